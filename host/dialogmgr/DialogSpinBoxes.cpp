// The dialog manager's spin boxes: a number within a range, stepped with the arrows or typed.
//
// A spin box's value is a number (long or double, as its variable gives it) that every user
// change keeps within minimum..maximum: a typed or set number is moved to the nearer end, a step
// past an end stops there, or wraps round to the other end when the box wraps. Setting the range
// moves the shown value into it and stores nothing (as a scroll bar does): the variable changes
// only when the user changes the value.
#include <algorithm>
#include <cmath>

#include "host/dialog/DialogHost.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"

namespace dlgmgr {

namespace {

// A value this close to an end of the range is at it (steps of fractions add up unevenly).
constexpr double kAtEnd = 1e-9;

Item* spinBox(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_SpinBox ? it : nullptr;
}

double numberOf(const Val& v) { return v.fmt == VALUEFORMAT_Double ? v.d : static_cast<double>(v.i); }

// A number in the value's own format (a long stays a long).
Val withNumber(const Val& like, double n) {
  if (like.fmt == VALUEFORMAT_Long) return Val::ofLong(static_cast<Int64>(std::llround(n)));
  Val v;
  v.fmt = VALUEFORMAT_Double;
  v.d = n;
  return v;
}

void keepShownInRange(Item& it) {
  if (it.value.fmt != VALUEFORMAT_Long && it.value.fmt != VALUEFORMAT_Double) return;
  it.value = withNumber(it.value, std::clamp(numberOf(it.value), it.spinMin, it.spinMax));
}

}  // namespace

Val spinBoxValue(const Item& it, const Val& v) {
  if (it.di.type != RTYPE_SpinBox) return v;
  Val number = v;
  if (v.fmt == VALUEFORMAT_WideString) {
    double d = 0;
    if (!rt::parseDouble(rt::toUtf8(v.s), d)) return Val();   // no number: refused by the caller
    number = withNumber(it.value, d);   // typed text takes the box's own number format
  }
  if (number.fmt != VALUEFORMAT_Long && number.fmt != VALUEFORMAT_Double) return Val();
  return withNumber(number, std::clamp(numberOf(number), it.spinMin, it.spinMax));
}

int userSpin(Item& it, int steps) {
  if (it.di.type != RTYPE_SpinBox || !it.enabled || !it.visible) return DIALOGMGR_ERROR;
  int direction = steps < 0 ? -1 : 1;
  Dialog* d = it.dialog;
  for (int k = 0; k < std::abs(steps); ++k) {
    sendItem(it, DITEM_MESSAGE_BUTTON, [](DialogItemMessage& m, void* dir) {
      m.u.button.buttonTrans = BUTTONTRANS_UP;
      m.u.button.clickCount = 1;
      m.u.button.x = *static_cast<int*>(dir);
    }, &direction);
    if (!dialogOf(reinterpret_cast<MSDialogP>(d)) || d->queueClosed) return 0;   // the hook closed it
    const double now = numberOf(it.value.fmt ? it.value : Val::ofLong(0));
    double next = now + direction * it.spinStep;
    if (next > it.spinMax + kAtEnd) next = it.spinWrap && now >= it.spinMax - kAtEnd ? it.spinMin : it.spinMax;
    if (next < it.spinMin - kAtEnd) next = it.spinWrap && now <= it.spinMin + kAtEnd ? it.spinMax : it.spinMin;
    const int status = userSetValue(it, withNumber(it.value.fmt ? it.value : Val::ofLong(0), next));
    if (status) return status;
    if (!dialogOf(reinterpret_cast<MSDialogP>(d)) || d->queueClosed) return 0;
  }
  return 0;
}

}  // namespace dlgmgr

using namespace dlgmgr;

extern "C" {

int mdlDialog_spinBoxSetInfo(RawItemHdr* raw, DialogSpinBoxInfo const* info) {
  return guarded([&] {
    Item* it = spinBox(raw);
    if (!it || !info || !(info->maximum >= info->minimum) || !(info->step > 0)) return DIALOGMGR_ERROR;
    it->spinMin = info->minimum;
    it->spinMax = info->maximum;
    it->spinStep = info->step;
    it->spinWrap = info->wrap != 0;
    keepShownInRange(*it);
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_spinBoxGetInfo(RawItemHdr* raw, DialogSpinBoxInfo* info) {
  Item* it = spinBox(raw);
  if (!it || !info) return DIALOGMGR_ERROR;
  *info = DialogSpinBoxInfo{it->spinMin, it->spinMax, it->spinStep, it->spinWrap};
  return 0;
}

int mdlDialog_spinBoxSetMaximum(RawItemHdr* raw, double maximum) {
  Item* it = spinBox(raw);
  if (!it || std::isnan(maximum)) return DIALOGMGR_ERROR;
  DialogSpinBoxInfo info{std::min(it->spinMin, maximum), maximum, it->spinStep, it->spinWrap};
  return mdlDialog_spinBoxSetInfo(raw, &info);
}

int dialogMgr_spinBoxStep(RawItemHdr* raw, int steps) {
  return guarded([&] {
    Item* it = spinBox(raw);
    return it ? userSpin(*it, steps) : DIALOGMGR_ERROR;
  }, DIALOGMGR_ERROR);
}

}  // extern "C"
