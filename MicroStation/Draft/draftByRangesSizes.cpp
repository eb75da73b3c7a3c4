// draftByRangesSizes: see draftByRangesSizes.h.
#include "MicroStation/Draft/draftByRangesSizes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"

using qv::kError;

namespace {

// Limits in characters, without the closing zero. rescaled() works in a buffer of 512, so a limit
// passed to it must not exceed 511.
constexpr size_t kHintRange = 56, kMessageLimit = 511;

// One number into a format that holds one "%lf" (or "%.5lf").
std::u16string format(WCharCP fmt, double value) {
  // The format must take exactly one double, as nothing here checks it. Output beyond 127
  // characters is cut off.
  char buf[128] = {};
  std::snprintf(buf, sizeof buf, rt::toUtf8(fmt).c_str(), value);
  return rt::fromUtf8(buf);
}

// Replaces every occurrence and continues the search behind the inserted text, so a replacement
// that contains the searched text is not replaced again. The searched text must not be empty, or
// the loop would keep inserting.
std::u16string replaced(std::u16string text, std::u16string const& from, std::u16string const& to) {
  for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// printf-style "%s" arguments in order.
std::u16string fill(WCharCP fmt, std::initializer_list<std::u16string> args) {
  // Each search starts behind the last inserted argument, so a "%s" inside an argument stays as it
  // is. Surplus arguments are dropped and surplus placeholders remain in the text.
  std::u16string out = fmt;
  size_t at = 0;
  for (std::u16string const& a : args) {
    at = out.find(u"%s", at);
    if (at == std::u16string::npos) break;
    out.replace(at, 2, a);
    at += a.size();
  }
  return out;
}

// The range text rescaled by factor (working units kept as the feature writes them).
std::string rescaled(const char* range, double factor, size_t limit) {
  // The scaling call edits its text in place, so it is given a copy and the feature's own range
  // stays unchanged.
  char buf[512] = {};
  std::snprintf(buf, sizeof buf, "%s", range);
  qvStringAsList_fixedScaleDoubleRangeA(buf, limit + 1, factor, false);
  return buf;
}

// The output is emptied first, so a feature without a range clears the hint of the one before. The
// range is limited before the parentheses go on, so a long range does not cost the closing one.
void hint(char* out, size_t size, bool on, const char* range, double scale) {
  out[0] = 0;
  if (!on || !range[0]) return;
  std::snprintf(out, size, "(%s)", rescaled(range, scale, kHintRange).c_str());
}

std::u16string units(double masterValue) {
  WChar text[256] = {};
  qvString_fromUors(text, masterValue, true, 1);
  return text;
}

// The key-in goes out on behalf of whichever feature is active at the time of the call.
int sendFormatted(WCharCP fmt, double value) {
  return draft_callFeatureKeyin(format(fmt, value).c_str(), gSettings.dialog.draft.iActiveFeatureID);
}

}  // namespace

extern "C" {

// Rewrites all five hints from the feature's original ranges, so repeated calls do not multiply
// the scales. Without a feature the old hints stay.
QV_EXPORT void draftByRanges_updateHintsByScale(QVLIB_SYMBOLOGYDIALOG const* f, double scale) {
  if (!f) return;
  auto& r = gSettings.dialog.draft.byRanges;
  hint(r.cTextHeightHintA, sizeof r.cTextHeightHintA, f->switches.textHeightRangeOn, f->textHeightRange, scale);
  hint(r.cTextWidthHintA, sizeof r.cTextWidthHintA, f->switches.textWidthRangeOn, f->textWidthRange, scale);
  hint(r.cCellScaleXHintA, sizeof r.cCellScaleXHintA, f->switches.scaleXRangeOn, f->scaleXRange, scale);
  hint(r.cCellScaleYHintA, sizeof r.cCellScaleYHintA, f->switches.scaleYRangeOn, f->scaleYRange, scale);
  hint(r.cCellScaleZHintA, sizeof r.cCellScaleZHintA, f->switches.scaleZRangeOn, f->scaleZRange, scale);
}

// Inserts one row for each leading number of a text separated by commas or spaces and returns how
// many went in: "1, 2 5" gives three rows. Rows already in the model are moved, not replaced.
QV_EXPORT int draftByRanges_insertMultiscaleStringToListModel(ListModelP model, WCharCP text, int row, int column) {
  if (!model || !text || column < 0) return 0;
  // A negative row, or one past the end, means append.
  int at = row < 0 || row > mdlListModel_getRowCount(model) ? mdlListModel_getRowCount(model) : row;
  int inserted = 0;
  for (std::u16string_view rest = text;;) {
    while (!rest.empty() && (rest.front() == u',' || rest.front() == u' ')) rest.remove_prefix(1);
    size_t used = 0;
    // For an empty rest, or one that does not start with a number, used stays 0 and the loop ends.
    // "1,2,x,5" therefore gives only 1 and 2.
    const double value = rest.empty() ? 0 : rt::parseLeadingDouble(rest, &used);
    if (used == 0) break;
    rest.remove_prefix(used);
    ListRowP added = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(added, column), format(draftText::kFmtScaleRow, value).c_str(), false);
    if (mdlListModel_insertRow(model, added, at) != 0) {
      // A row the model did not take still belongs to this function and has to be destroyed here.
      // Rows inserted before it stay and are counted.
      mdlListRow_destroy(added);
      break;
    }
    // Moving on by one keeps the rows in the order of the text.
    ++at, ++inserted;
  }
  return inserted;
}

// Appends the allowed scales and marks the effective one as active. When the text is missing or
// yields no number, the effective scale becomes the only row, so the list is not left empty.
QV_EXPORT int draftByRanges_fillScaleList(ListModelP model, const char* multiScales, double effective) {
  if (!model) return 0;
  // Remembers where the new rows begin, so rows that were there before are not marked.
  const int first = mdlListModel_getRowCount(model);
  int rows = 0;
  if (multiScales && multiScales[0])
    rows = draftByRanges_insertMultiscaleStringToListModel(model, rt::fromUtf8(multiScales).c_str(), -1, 0);
  if (rows == 0)
    rows = draftByRanges_insertMultiscaleStringToListModel(model, format(draftText::kFmtScaleRow, effective).c_str(), -1, 0);
  for (int r = first; r < first + rows; ++r) {
    ListCellP cell = mdlListModel_getCellAtIndexes(model, r, 0);
    WCharCP text = nullptr;
    if (mdlListCell_getStringValue(cell, &text) != 0 || !text) continue;
    // The number is read back from the row's text, so the tolerance absorbs the rounding of the
    // format. With scales 1, 2 and 5 and an effective 2.0004, the row for 2 is marked.
    if (std::fabs(rt::parseLeadingDouble(std::u16string_view(text)) - effective) <= 0.001)
      mdlListCell_setStringValue(cell, fill(draftText::kFmtActiveScaleRow, {text, draftText::kActive}).c_str(), false);
  }
  return rows;
}

QV_EXPORT void draftByRanges_dialogSize(QVLIB_SYMBOLOGYDIALOG const* f, int* width, int* height) {
  // The size for no feature and for the types not named below.
  int w = 222, h = 90;
  if (f) {
    switch (f->featureType) {
      case FEATURE_TYPE_Text:
      case FEATURE_TYPE_Dimension:
      case FEATURE_TYPE_Note:
        w = 240, h = 240;
        break;
      case FEATURE_TYPE_Cell:
        // A cell drafted in mode 1 has no actual size toggle and no scale list to show, so its
        // dialog is lower.
        w = 240, h = f->symbology.cellDraftScaleMode == 1 ? 156 : 204;
        break;
      default:
        break;
    }
  }
  // Either pointer may be null when the caller wants only one of the sizes.
  if (width) *width = w;
  if (height) *height = h;
}

QV_EXPORT int draftByRanges_sendTextHeightCmd(double height, bool isDimension) {
  return sendFormatted(isDimension ? draftText::kFmtDimThByRanges : draftText::kFmtThByRanges, height);
}

QV_EXPORT int draftByRanges_sendTextWidthCmd(double width, bool isDimension) {
  return sendFormatted(isDimension ? draftText::kFmtDimTwByRanges : draftText::kFmtTwByRanges, width);
}

QV_EXPORT int draftByRanges_sendTextSizesCmd(double width, double height, bool isDimension) {
  char buf[256] = {};
  // The width is passed before the height, and the two combined formats must name them in that
  // order.
  std::snprintf(buf, sizeof buf, rt::toUtf8(isDimension ? draftText::kFmtDimTwThByRanges : draftText::kFmtTwThByRanges).c_str(),
                width, height);
  return draft_callFeatureKeyin(rt::fromUtf8(buf).c_str(), gSettings.dialog.draft.iActiveFeatureID);
}

// Returns true when the entered size, in master units, fits or when there is nothing to check
// against. On false it fills in the message, the box to show it in and the value to use instead;
// each of these pointers may be null.
QV_EXPORT bool draftByRanges_checkTextSize(QVLIB_SYMBOLOGYDIALOG const* f, bool height, double entered,
                                           double compareScale, double resetScale, std::u16string* message,
                                           int* box, double* sendValue) {
  // Set before the early returns, so the caller has a usable value on each path: its own entry
  // unless the size is refused.
  if (sendValue) *sendValue = entered;
  if (message) message->clear();
  if (!f) return true;
  const bool dimension = f->featureType == FEATURE_TYPE_Dimension;
  const bool on = height ? f->switches.textHeightOn : f->switches.textWidthOn;
  if (!on) return true;
  // Dimensions keep their text sizes in fields of their own, while the switches and ranges are
  // shared with the other types.
  const double required = height ? (dimension ? f->symbology.dimTextHeight : f->symbology.textHeight)
                                 : (dimension ? f->symbology.dimTextWidth : f->symbology.textWidth);
  const bool ranged = height ? f->switches.textHeightRangeOn : f->switches.textWidthRangeOn;
  // An empty range text is treated below like no range at all, so only the required size then
  // counts.
  const char* range = ranged ? (height ? f->textHeightRange : f->textWidthRange) : nullptr;
  const char* multi = nullptr;
  comSymb_getActiveScale(nullptr, &multi);
  const std::u16string multiW = multi ? rt::fromUtf8(multi) : u"";
  DgnModelRefP model = mdlModelRef_getActive();
  const bool ok = comSymb_matchTwoDoublesInRangeWithMultiScale(
      entered, required, range && range[0] ? range : nullptr, compareScale, multi ? multiW.c_str() : nullptr,
      comSymb_getGlobalErrorUors(), tools_getErrorScale(model), nullptr, false, nullptr, model);
  if (ok) return true;
  const std::u16string word = height ? draftText::kHeightWord : draftText::kWidthWord;
  std::u16string text;
  if (range && range[0]) {
    // The range is scaled before it is shown, so its numbers can be compared with the entered
    // size. The list commas are replaced by the wording for alternatives.
    const std::u16string list = replaced(rt::fromUtf8(rescaled(range, compareScale, kMessageLimit)), u", ",
                                         draftText::kRangeOr);
    text = fill(draftText::kFmtNotInRange, {word, units(entered), list});
    if (multi) text += fill(draftText::kFmtAtAllowedScales, {multiW});
    if (box) *box = DIALOGID_MsgBox;
  } else {
    // A required 3 at a comparison scale of 2 is named as 6 in the message.
    const std::u16string need = units(required * compareScale);
    text = multi ? fill(draftText::kFmtNoMatchAtScales, {word, units(entered), word, need, multiW})
                 : fill(draftText::kFmtNoMatch, {word, units(entered), word, need});
    if (box) *box = DIALOGID_MsgBoxLarge;
  }
  // Cut only after the allowed scales have been added, so the limit covers the whole message.
  if (text.size() > kMessageLimit) text.resize(kMessageLimit);
  if (message) *message = text;
  // The replacement is the required size itself, not the nearest end of the range: 3 with a reset
  // scale of 2 gives 6.
  if (sendValue) *sendValue = required * resetScale;
  return false;
}

}  // extern "C"

// --- the size fields' hook (text height 36612, width 36613) ------------------------------------------

namespace {

constexpr int kHeightField = 36612, kWidthField = 36613;

// The options of the active feature in the loaded tree, or null when the id is not found there.
// The pointer leads into the feature itself, so it must not outlive it.
QVLIB_SYMBOLOGYDIALOG const* activeFeature() {
  QVLIB_SYMBOLOGYFEATURE* f = feature_getById(featureModel_getSettings()->loadedTree, gSettings.dialog.draft.iActiveFeatureID);
  return f ? &f->options : nullptr;
}

bool textType(int type) {
  return type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note;
}

// A typed text height or width: checked at its comparison scale, a refused one explained and put
// back, then the value (or both with the scale lock) sent at the drawing scale.
void typedTextSize(MSDialogP db, QVLIB_SYMBOLOGYDIALOG const* f, bool height) {
  auto& r = gSettings.dialog.draft.byRanges;
  double effective = 1.0;
  comSymb_getActiveScale(&effective, nullptr);
  // The effective scale is a divisor below, so zero is taken as 1.
  if (effective == 0) effective = 1.0;
  const double current = r.dCurrentScale > 0 ? r.dCurrentScale : 1.0;
  double factor = textType(f->featureType) ? 1.0 / effective : 1.0;
  double compareScale = 1.0, resetScale = current;
  if (!r.iShowActualSize) {
    // Without the actual size the field shows the size at scale 1, so the chosen scale is applied
    // only on sending: 3 at a current scale of 2 and an effective scale of 1 goes out as 6.
    factor = current / effective;
    compareScale = current;
    resetScale = 1.0;
  }
  const double uorPerMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  const double perMaster = uorPerMaster > 0 ? uorPerMaster : 1.0;
  // A reference into the shared record, so a corrected size written to it is what the dialog shows
  // after the synchronising at the end.
  double& field = height ? r.dTextHeight : r.dTextWidth;
  std::u16string message;
  int box = DIALOGID_MsgBox;
  double value = field / perMaster;
  // The value serves as both input and output. The entry is passed by copy, so after a refusal the
  // variable holds the replacement, and that is what goes back into the field and is sent.
  if (!draftByRanges_checkTextSize(f, height, value, compareScale, resetScale, &message, &box, &value)) {
    mdlDialog_openMessageBox(box, message.c_str(), 3);
    field = value * perMaster;
  }
  const bool dimension = f->featureType == FEATURE_TYPE_Dimension;
  const double send = value * factor;
  // With the lock on, the other field takes over the same size and both go out in one key-in, so
  // height and width cannot drift apart.
  if (r.iScaleLock) {
    (height ? r.dTextWidth : r.dTextHeight) = field;
    draftByRanges_sendTextSizesCmd(send, send, dimension);
  } else if (height) {
    draftByRanges_sendTextHeightCmd(send, dimension);
  } else {
    draftByRanges_sendTextWidthCmd(send, dimension);
  }
  // Shows the corrected or copied sizes; without this the items would keep the typed text.
  if (db) mdlDialog_itemsSynch(db);
}

}  // namespace

extern "C" {

// Handles only a real change of the two size fields. Any other message is reported as not
// understood, which leaves it to the dialog manager.
QV_EXPORT void draftByRangesHooks_general(DialogItemMessage* m) {
  m->msgUnderstood = true;
  // Without an item the id becomes 0, which matches neither field, so the message is declined.
  const int id = m->dialogItemP ? m->dialogItemP->id : 0;
  if (m->messageType != DITEM_MESSAGE_STATECHANGED || !m->u.stateChanged.reallyChanged ||
      (id != kHeightField && id != kWidthField)) {
    m->msgUnderstood = false;
    return;
  }
  // When no active feature is found nothing is checked or sent, but the message still counts as
  // understood.
  if (QVLIB_SYMBOLOGYDIALOG const* f = activeFeature()) typedTextSize(m->db, f, id == kHeightField);
}

}  // extern "C"
