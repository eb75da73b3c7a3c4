// toolsServices: the hand-over of the areas above the tools (see toolsServices.h).
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Common/handOver.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {
// Zero-initialised, so before any hand-over each member is null and the calls below take their
// null branch instead of jumping through an unset pointer.
ToolsConformServices gConform{};
ToolsDialogServices gDialogs{};
ToolsCommitChange gCommit = nullptr;
ToolsDraftingServices gDrafting{};
}  // namespace

extern "C" {

QV_EXPORT void toolsServices_setConform(ToolsConformServices const* services) {
  handOver_record(__func__);
  // The table is copied, so the caller's struct need not outlive the call. Null empties the whole
  // table again, and a second hand-over replaces the first completely; members are not merged.
  gConform = services ? *services : ToolsConformServices{};
}
QV_EXPORT void toolsServices_setDialogs(ToolsDialogServices const* services) {
  handOver_record(__func__);
  gDialogs = services ? *services : ToolsDialogServices{};
}
QV_EXPORT void toolsServices_setCommit(ToolsCommitChange commit) {
  handOver_record(__func__);
  gCommit = commit;
}
QV_EXPORT void toolsServices_setDrafting(ToolsDraftingServices const* services) {
  handOver_record(__func__);
  gDrafting = services ? *services : ToolsDraftingServices{};
}
// The address is that of the static table itself, so a pointer kept by a caller shows later
// hand-overs too. Members may be null and must be tested before each call, as
// toolsSet_writeByFeature does with validateWritten.
QV_EXPORT ToolsConformServices const* toolsServices_conform(void) { return &gConform; }
QV_EXPORT ToolsDialogServices const* toolsServices_dialogs(void) { return &gDialogs; }

QV_EXPORT void toolsServices_stopConform(void) {
  if (gConform.stop) gConform.stop(false);
}
QV_EXPORT void toolsServices_rememberDialog(MSDialogP dialog) {
  if (gConform.rememberDialog) gConform.rememberDialog(dialog);
}
QV_EXPORT MSDialogP toolsServices_conformRunDialog(void) { return gConform.runDialog ? gConform.runDialog() : nullptr; }
// The null test comes first in the && and short-circuits, so a missing member gives false without
// a call.
QV_EXPORT bool toolsServices_featureListBoxOpen(void) { return gDialogs.featureListBoxOpen && gDialogs.featureListBoxOpen(); }
QV_EXPORT void toolsServices_refreshFeatureListBoxes(void) {
  if (gDialogs.refreshAllFeatureListBoxes) gDialogs.refreshAllFeatureListBoxes();
}
QV_EXPORT bool toolsServices_editorOpen(void) { return gDialogs.editorOpen && gDialogs.editorOpen(); }
QV_EXPORT bool toolsServices_markListBoxSelections(QVLIB_SYMBOLOGYFEATURE* tree) {
  return gDialogs.markListBoxSelections && gDialogs.markListBoxSelections(tree);
}
QV_EXPORT MSDialogP toolsServices_draftingDialog(bool fallback) {
  return gDrafting.dialog ? gDrafting.dialog(fallback) : nullptr;
}
QV_EXPORT int toolsServices_startDrafting(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature) {
  return gDrafting.startWithFeature ? gDrafting.startWithFeature(tree, feature) : 0;
}

}  // extern "C"

extern "C" QV_EXPORT int toolsServices_selectFeatureRow(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* feature) {
  // A missing member gives kError and not 0, because 0 would tell the caller that the row is
  // shown.
  return gDialogs.selectFeatureRow ? gDialogs.selectFeatureRow(tree, feature) : kError;
}
extern "C" QV_EXPORT void toolsServices_commitChange(QVLIB_SYMBOLOGYFEATURE* tree) {
  // The commit's int result is dropped here, so callers cannot learn from this call whether
  // anything was committed.
  if (gCommit) gCommit(tree);
}
extern "C" QV_EXPORT void toolsServices_noListBoxRow(WCharCP text) {
  if (gDialogs.noListBoxRow) gDialogs.noListBoxRow(text);
}
