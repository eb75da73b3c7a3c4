// dialogTools: what the element tools (MicroStation/Tools) ask of the shared dialogs, handed over
// when the plug-in loads: whether the feature table editor or a feature list box is open,
// refreshing every feature list box, and flagging the features selected in the open one.
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/dialogLinks.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Tools/toolsServices.h"

namespace {

bool editorOpen() {
  auto get = dialog_editorServices()->getDBP;
  return get && get();
}

bool featureListBoxOpen() {
  int kind = DIALOG_LISTKIND_None;
  return dialog_getFTEorDraftListBox(&kind) != nullptr;
}

int selectFeatureRow(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature) {
  return featureListBox_selectRowByFeature(tree, feature, false, true, true, true);
}

bool markListBoxSelections(QVLIB_SYMBOLOGYFEATURE* tree) {
  int kind = DIALOG_LISTKIND_None;
  RawItemHdr* listBox = dialog_getFTEorDraftListBox(&kind);
  if (!listBox) return false;
  featureListBox_getSelections(tree, listBox, true, false);
  return true;
}

const ToolsDialogServices kToolsDialogs{&featureListBoxOpen, &dialog_refreshAllFeatureListBoxes, &editorOpen,
                                        &selectFeatureRow, &dialog_displayFocusMLText, &dialog_noListBoxRow,
                                        &markListBoxSelections};

}  // namespace

// What this file hands over when the plug-in loads (dialogLinks.h).
ToolsDialogServices const* dialogTools_services() { return &kToolsDialogs; }
