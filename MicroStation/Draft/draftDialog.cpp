// draftDialog: least forms of the drafting dialogs' services (see draftDialog.h). Every
// definition is weak: the drafting menus replace them.
#include "MicroStation/Draft/draftDialog.h"

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Features/featureTable.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

MSDialogP gDialogs[DRAFTDIALOG_COUNT] = {};
int gCurrent = -1;

// A slot whose dialog has closed counts as empty: the manager refuses closed handles.
MSDialogP slot(int index) {
  MSDialogP d = gDialogs[index];
  for (int i = 0; d; ++i) {
    MSDialogP open = dialogMgr_openDialogAt(i);
    if (!open) return gDialogs[index] = nullptr;
    if (open == d) return d;
  }
  return nullptr;
}

}  // namespace

extern "C" {

QV_EXPORT __attribute__((weak)) void draft_initialise(void) {}

QV_EXPORT __attribute__((weak)) MSDialogP draftDialog_get(void) {
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i)
    if (MSDialogP d = slot(i)) return d;
  return nullptr;
}

QV_EXPORT __attribute__((weak)) int draftDialog_getIndex(MSDialogP dialog) {
  if (!dialog) return -1;
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i)
    if (slot(i) == dialog) return i;
  return -1;
}

QV_EXPORT __attribute__((weak)) DRAFT_DIALOG_SETTINGS* draftDialog_getSettings(MSDialogP dialog) {
  int i = draftDialog_getIndex(dialog);
  return i < 0 ? nullptr : &gSettings.dialog.draft.dialog[i];
}

QV_EXPORT __attribute__((weak)) int draftDialog_close(MSDialogP dialog, bool) {
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i) {
    MSDialogP d = slot(i);
    if (!d || (dialog && d != dialog)) continue;
    gDialogs[i] = nullptr;
    mdlDialog_closeDialog(d);
  }
  return 0;
}

QV_EXPORT __attribute__((weak)) int draftDialog_process(DraftDialogCallback callback, ...) {
  if (!callback) return 0;
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i) {
    MSDialogP d = slot(i);
    if (!d) continue;
    va_list args;
    va_start(args, callback);
    int r = callback(d, i, args);
    va_end(args);
    if (r) return r;
  }
  return 0;
}

QV_EXPORT __attribute__((weak)) int draftDialog_refreshListBoxCallback(MSDialogP dialog, int index, va_list) {
  draftDialog_refreshListBox(dialog, index, 0);
  return 0;
}

namespace {
QV_EXPORT DraftListBoxFill gListBoxFill = nullptr;
}  // namespace

QV_EXPORT void draftDialog_setListBoxFill(DraftListBoxFill fill) {
  handOver_record(__func__);
  gListBoxFill = fill;
}

namespace {
DraftListBoxRowFeature gRowFeature = nullptr;
}  // namespace

QV_EXPORT void draftDialog_setListBoxRowFeature(DraftListBoxRowFeature rowFeature) {
  handOver_record(__func__);
  gRowFeature = rowFeature;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draftDialog_getListBoxRowFeature(RawItemHdr* listBox, int row) {
  return gRowFeature && listBox ? gRowFeature(listBox, row) : nullptr;
}

QV_EXPORT __attribute__((weak)) int draftDialog_refreshListBox(MSDialogP dialog, int, int) {
  DRAFT_DIALOG_SETTINGS* s = draftDialog_getSettings(dialog);
  DialogItem* item = dialog ? mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0) : nullptr;
  if (!s || !item || !gListBoxFill) return kError;
  uint32_t mask = s->ulFeatureFlagMask;
  int32_t types = s->stringFilter.iFeatureTypes;
  return gListBoxFill(featureModel_getSettings()->loadedTree, item->rawItemP, &mask, &types,
                      s->stringFilter.cStringFilterA, s->stringFilter.iFilterMode, s->iShowEmptyGroups != 0);
}

QV_EXPORT __attribute__((weak)) int draftDialog_updateListBoxItems(MSDialogP dialog) {
  return dialog ? mdlDialog_itemsSynch(dialog) : kError;
}

QV_EXPORT __attribute__((weak)) bool draftDialog_isFeatureHidden(const QVLIB_SYMBOLOGYFEATURE* record, bool alternate) {
  if (!record) return false;
  uint32_t mask = FEATURE_FLAG_Hidden | FEATURE_FLAG_HiddenByUser | (alternate ? FEATURE_FLAG_HiddenAlt : 0u);
  return (record->flags & mask) != 0;
}

QV_EXPORT __attribute__((weak)) bool draftDialog_usesAlternateMenuType(void) { return false; }

QV_EXPORT __attribute__((weak)) int draftDialog_getCurrentIndex(void) { return gCurrent; }

QV_EXPORT __attribute__((weak)) void draftDialog_setCurrentIndex(int index) { gCurrent = index; }

QV_EXPORT __attribute__((weak)) void draftDialog_setDialog(int index, MSDialogP dialog) {
  if (index >= 0 && index < DRAFTDIALOG_COUNT) gDialogs[index] = dialog;
}

}  // extern "C"
