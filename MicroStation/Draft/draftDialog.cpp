// draftDialog: the drafting menu dialogs' records, windows and list boxes (see draftDialog.h).
// Relies on the dialog manager for open dialogs and their ids, on the feature list boxes for
// filling a list box (handed over, draftDialog_setListBoxFill) and on Conform's link
// (draft_getConformLink) to stop a running check before a dialog closes; the menus, their hooks
// and the items of a selection are draftMenu's.
#include "MicroStation/Draft/draftDialog.h"

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftMenu.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/listmodel/TreeModel.h"
#include "host/text/HostAlloc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

MSDialogP gDialogs[DRAFTDIALOG_COUNT] = {};
int gCurrent = -1;
DraftListBoxFill gListBoxFill = nullptr;
DraftListBoxRowFeature gRowFeature = nullptr;

bool validIndex(int index) { return index >= 0 && index < DRAFTDIALOG_COUNT; }

DRAFT_DIALOG_SETTINGS* record(int index) { return validIndex(index) ? &gSettings.dialog.draft.dialog[index] : nullptr; }

// The window of a record, or null; a slot whose dialog the manager no longer holds is emptied
// (the manager refuses closed handles, so a stale one is never used).
MSDialogP slot(int index) {
  MSDialogP d = validIndex(index) ? gDialogs[index] : nullptr;
  for (int i = 0; d; ++i) {
    MSDialogP open = dialogMgr_openDialogAt(i);
    if (!open) return gDialogs[index] = nullptr;
    if (open == d) return d;
  }
  return nullptr;
}

QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }

// The first selected row of a list box and the number selected.
int firstListSelection(RawItemHdr* box, int* count) {
  int selected = 0;
  Point2d* cells = nullptr;
  mdlDialog_listBoxGetSelections(&selected, &cells, box);
  const int row = selected > 0 && cells ? cells[0].y : -1;
  dlmSystem_mdlFree(cells);
  *count = selected;
  return row;
}

// The feature of the first selected node of a tree (its value is the feature id; the root of
// the loaded tables carries none) and the number of selected rows.
QVLIB_SYMBOLOGYFEATURE* firstTreeSelection(RawItemHdr* tree, QVLIB_SYMBOLOGYFEATURE* list, int* count) {
  QVLIB_SYMBOLOGYFEATURE* first = nullptr;
  *count = 0;
  const int rows = mdlDialog_treeGetDisplayRowCount(tree);
  for (int row = 0; row < rows; ++row) {
    if (!mdlDialog_treeIsRowSelected(tree, row)) continue;
    ++*count;
    if (first) continue;
    ValueDescr value{};
    if (mdlTreeNode_getValue(mdlDialog_treeGetDisplayRowNode(tree, row), &value) == 0 &&
        value.formatType == VALUEFORMAT_Long && value.value.sLong >= 0)
      first = feature_getById(list, value.value.sLong);
  }
  return first;
}

}  // namespace

extern "C" {

QV_EXPORT bool draftDialog_isDraftDialog(MSDialogP dialog) {
  if (!dialog) return false;
  const int id = mdlDialog_getId(dialog);
  return id >= DRAFTDIALOG_FIRST_ID && id < DRAFTDIALOG_FIRST_ID + DRAFTDIALOG_COUNT;
}

QV_EXPORT MSDialogP draftDialog_get(bool fallback) {
  if (MSDialogP current = slot(gCurrent)) return current;
  for (int i = 0; fallback && i < DRAFTDIALOG_COUNT; ++i)
    if (MSDialogP d = slot(i)) return d;
  return nullptr;
}

QV_EXPORT int draftDialog_getIndex(MSDialogP dialog) {
  return draftDialog_isDraftDialog(dialog) ? mdlDialog_getId(dialog) - DRAFTDIALOG_FIRST_ID : -1;
}

QV_EXPORT DRAFT_DIALOG_SETTINGS* draftDialog_getSettings(MSDialogP dialog) { return record(draftDialog_getIndex(dialog)); }

QV_EXPORT DRAFT_DIALOG_SETTINGS* draftDialog_getCurrentSettings(void) {
  return draftDialog_getSettings(draftDialog_get(false));
}

QV_EXPORT uint32_t* draftDialog_getFlagMaskField(int index) {
  DRAFT_DIALOG_SETTINGS* s = record(index);
  return s ? &s->ulFeatureFlagMask : nullptr;
}

QV_EXPORT int32_t* draftDialog_getTypeMaskField(int index) {
  DRAFT_DIALOG_SETTINGS* s = record(index);
  return s ? &s->stringFilter.iFeatureTypes : nullptr;
}

QV_EXPORT const char* draftDialog_getStringFilter(int index) {
  DRAFT_DIALOG_SETTINGS* s = record(index);
  return s && s->stringFilter.cStringFilterA[0] ? s->stringFilter.cStringFilterA : nullptr;
}

QV_EXPORT int draftDialog_getFilterMode(int index) {
  DRAFT_DIALOG_SETTINGS* s = record(index);
  return s ? s->stringFilter.iFilterMode : 0;
}

QV_EXPORT int draftDialog_close(MSDialogP dialog, bool) {
  if (dialog) {
    const int index = draftDialog_getIndex(dialog);
    if (index < 0 || slot(index) != dialog) return kError;
    // A Conform check that the dialog drafted into must not go on over a closed dialog.
    if (DraftConformLink const* conform = draft_getConformLink(); conform && conform->stop) conform->stop(false);
    gDialogs[index] = nullptr;
    mdlDialog_closeDialog(dialog);
    return 0;
  }
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i) {
    MSDialogP d = slot(i);
    if (!d) continue;
    gDialogs[i] = nullptr;
    mdlDialog_closeDialog(d);
  }
  return 0;
}

QV_EXPORT int draftDialog_process(DraftDialogCallback callback, QVLIB_SYMBOLOGYFEATURE* list, intptr_t value1,
                                  intptr_t value2) {
  bool any = false;
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i) {
    MSDialogP d = slot(i);
    if (!d) continue;
    any = true;
    if (!callback) continue;
    if (const int r = callback(d, i, list, value1, value2)) return r;
  }
  return any ? 0 : kError;
}

QV_EXPORT int draftDialog_refreshListBoxCallback(MSDialogP dialog, int index, QVLIB_SYMBOLOGYFEATURE* list, intptr_t,
                                                 intptr_t) {
  draftDialog_refreshListBox(dialog, index, list);
  return 0;
}

QV_EXPORT void draftDialog_setListBoxFill(DraftListBoxFill fill) {
  handOver_record(__func__);
  gListBoxFill = fill;
}

QV_EXPORT void draftDialog_setListBoxRowFeature(DraftListBoxRowFeature rowFeature) {
  handOver_record(__func__);
  gRowFeature = rowFeature;
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draftDialog_getListBoxRowFeature(RawItemHdr* listBox, int row) {
  return gRowFeature && listBox && row >= 0 ? gRowFeature(listBox, row) : nullptr;
}

QV_EXPORT int draftDialog_refreshListBox(MSDialogP dialog, int, QVLIB_SYMBOLOGYFEATURE* list) {
  const int index = draftDialog_getIndex(dialog);
  DRAFT_DIALOG_SETTINGS* s = record(index);
  if (!s) return kError;
  if (!s->iListBox) return 0;
  DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0);
  if (!item || !gListBoxFill) return kError;
  if (!list) list = draftDialog_getFeatureList(index);
  if (!list) list = loadedTree();
  return gListBoxFill(list, item->rawItemP, draftDialog_getFlagMaskField(index), draftDialog_getTypeMaskField(index),
                      draftDialog_getStringFilter(index), draftDialog_getFilterMode(index), s->iShowEmptyGroups != 0);
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draftDialog_getFirstSelectedFeature(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE* list,
                                                                      int* count) {
  int selected = 0;
  QVLIB_SYMBOLOGYFEATURE* first = nullptr;
  if (DRAFT_DIALOG_SETTINGS* s = draftDialog_getSettings(dialog)) {
    if (s->iUseTree) {
      if (DialogItem* tree = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_Tree, DRAFTDIALOG_TREE_ID, 0))
        first = firstTreeSelection(tree->rawItemP, list ? list : loadedTree(), &selected);
    } else if (DialogItem* box = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0)) {
      first = draftDialog_getListBoxRowFeature(box->rawItemP, firstListSelection(box->rawItemP, &selected));
    }
  }
  if (count) *count = selected;
  return first;
}

QV_EXPORT int draftDialog_updateListBoxItems(MSDialogP dialog) {
  if (!draftDialog_getSettings(dialog)) return kError;
  int selected = 0;
  QVLIB_SYMBOLOGYFEATURE* first = draftDialog_getFirstSelectedFeature(dialog, nullptr, &selected);
  draftDialog_updateByFeature(dialog, first, gSettings.dialog.draft.iActiveMenuType, selected);
  return mdlDialog_itemsSynch(dialog);
}

QV_EXPORT bool draftDialog_isFeatureHidden(const QVLIB_SYMBOLOGYFEATURE* record, bool countHiddenThroughGroup) {
  if (!record) return false;
  const uint32_t mask =
      FEATURE_FLAG_Hidden | FEATURE_FLAG_HiddenByUser | (countHiddenThroughGroup ? FEATURE_FLAG_HiddenAlt : 0u);
  return (record->flags & mask) != 0;
}

QV_EXPORT bool draftDialog_usesAlternateMenuType(void) { return gSettings.dialog.draft.iActiveMenuType == 0; }

QV_EXPORT int draftDialog_getCurrentIndex(void) { return gCurrent; }

QV_EXPORT void draftDialog_setCurrentIndex(int index) { gCurrent = validIndex(index) ? index : -1; }

QV_EXPORT void draftDialog_setDialog(int index, MSDialogP dialog) {
  if (!validIndex(index)) return;
  gDialogs[index] = dialog;
  // A record's list belongs to the window it was built for: a window set here (the one the menus
  // just built sets its list again) never shows a list left from an earlier one.
  draftDialog_forgetFeatureList(index);
}

}  // extern "C"
