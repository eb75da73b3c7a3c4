// fteDialog: least forms of the editor's dialog services (see fteDialog.h). Every definition is
// weak: the editor replaces them.
#include "MicroStation/FTE/fteDialog.h"

#include <memory>

#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

QV_EXPORT __attribute__((weak)) MSDialogP fteDialog_getDBP(void) { return mdlDialog_find(FTEDIALOG_ID, nullptr); }

QV_EXPORT __attribute__((weak)) RawItemHdr* fteDialog_getListBoxP(void) {
  MSDialogP db = fteDialog_getDBP();
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, FTEDIALOG_LISTBOX_ID, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

QV_EXPORT __attribute__((weak)) QVLIB_SYMBOLOGYDIALOG* fteDialog_getSymbologyDialog(void) {
  static auto* record = new QVLIB_SYMBOLOGYDIALOG{};
  return record;
}

QV_EXPORT __attribute__((weak)) void fteDialog_clearFilter(void) {
  gSettings.dialog.fte.stringFilter.cStringFilterA[0] = 0;
  dialog_refreshAllFeatureListBoxes();
}

QV_EXPORT __attribute__((weak)) int fteDialog_showOptions(void) { return 0; }

QV_EXPORT __attribute__((weak)) int fteDialog_saveChanges(void) {
  QVLIB_SYMBOLOGYFEATURE* selected = featureListBox_getSelectedFeature(fteDialog_getListBoxP(),
                                                                      featureModel_getSettings()->loadedTree);
  if (!selected) return kError;
  selected->options = *fteDialog_getSymbologyDialog();
  // The options change in place: work kept on the tree's options (the first-match arrays) is stale.
  feature_optionsChanged();
  return 0;
}

QV_EXPORT __attribute__((weak)) int fteDialog_updateItems(MSDialogP dialog, bool) {
  return dialog ? mdlDialog_itemsSynch(dialog) : kError;
}

}  // extern "C"

// The shared dialogs reach the editor's dialog through these (MicroStation/Dialog/dialog.h).
namespace {
const DialogEditorServices kEditor{&fteDialog_getDBP,     &fteDialog_getListBoxP, &fteDialog_getSymbologyDialog,
                                   &fteDialog_clearFilter, &fteDialog_showOptions, &fteDialog_updateItems};
[[maybe_unused]] const bool kEditorHandedOver = (dialog_setEditorServices(&kEditor), true);
}  // namespace
