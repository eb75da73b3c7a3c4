// The Conform display modes (see toolsHide.h).
#include "MicroStation/Tools/toolsHide.h"

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/system/SystemServices.h"
#include "errorMsg/errorMsg.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/rt_guard.h"

namespace {

// Sets how Conform displays a found element and hides features without elements from the feature
// lists. The three mode key-ins go through setMode, which writes the flags and the mode number
// together and refreshes the dialog. Hiding works on the loaded feature tree: marks are cleared,
// set again through the handed-over search, and the open list boxes are refreshed to follow them.
// Key-ins and tool calls share these settings, so the lists and the dialog must be refreshed after
// a change.
void synchronise(int dialogId) {
  if (MSDialogP db = mdlDialog_find(dialogId, nullptr)) mdlDialog_itemsSynch(db);
}

// highlight, select, flash: the three flags; mode: the display mode they make.
void setMode(bool highlight, bool select, bool flash, int mode) {
  auto& d = gSettings.dialog.conform;
  d.bHighlight = highlight;
  d.bSelect = select;
  d.bFlash = flash;
  d.iDisplayMode = mode;
  synchronise(TOOLSDIALOG_Id);
}

// Null until toolsHide_setSearch is called; toolsHide_unusedOn tests it before marking, and mark
// relies on that.
ToolsHideSearch& search() {
  static ToolsHideSearch s = nullptr;
  return s;
}

void clearMarks(QVLIB_SYMBOLOGYFEATURE* r) {
  for (; r; r = r->next) {
    // Only this one bit is dropped, the other flags stay; siblings are walked in the loop and
    // children by recursion.
    r->flags &= ~uint32_t(FEATURE_FLAG_NotFound);
    clearMarks(r->firstChild);
  }
}

// Marks the features without elements; false when the user aborted.
bool mark(QVLIB_SYMBOLOGYFEATURE* r, DgnModelRefP model) {
  for (; r; r = r->next) {
    // The abort is asked for before each feature, as a search may take long. Marks made up to then
    // stay set, and the false result ends the recursion at all levels.
    if (mdlSystem_extendedAbortRequested()) return false;
    if (!feature_isGroup(r) && r->options.featureType != FEATURE_TYPE_Separator && !search()(r, model))
      r->flags |= FEATURE_FLAG_NotFound;
    if (!mark(r->firstChild, model)) return false;
  }
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT void toolsHide_setSearch(ToolsHideSearch s) {
  handOver_record(__func__);
  search() = s;
}

QV_EXPORT void toolsDisplay_showAll(WCharCP) {
  rt::guarded([] {
    toolsDisplay_resetViewDisplaySet(gSettings.dialog.conform.iWindow, true, true);
    mdlView_updateSingle(mdlView_getCurrent());
  });
}

QV_EXPORT int toolsHide_clearHideMode(int, int keep) {
  // A nonzero keep leaves the display alone; the result is 0 either way.
  if (!keep) rt::guarded([] { toolsDisplay_resetAndUpdateConform(false, true); });
  return 0;
}

QV_EXPORT int toolsHide_unusedOn(void) {
  return rt::guarded<int>(0, [] {
    // The setting is stored even when no feature list box is open; only the marking and the
    // refresh depend on one.
    gSettings.tools.Display.HideUnusedFeatures = 1;
    if (!toolsServices_featureListBoxOpen()) return 0;
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    // Old marks go first, since mark only sets the flag: a feature that has gained an element
    // would otherwise stay marked.
    clearMarks(tree);
    if (DgnModelRefP model = mdlModelRef_getActive(); model && search()) mark(tree, model);
    toolsServices_refreshFeatureListBoxes();
    return 0;
  });
}

QV_EXPORT int toolsHide_unusedOff(void) {
  return rt::guarded<int>(0, [] {
    gSettings.tools.Display.HideUnusedFeatures = 0;
    if (!toolsServices_featureListBoxOpen()) return 0;
    clearMarks(featureModel_getSettings()->loadedTree);
    toolsServices_refreshFeatureListBoxes();
    return 0;
  });
}

QV_EXPORT void toolsHide_keyinUnusedOn(WCharCP) { toolsHide_unusedOn(); }
QV_EXPORT void toolsHide_keyinUnusedOff(WCharCP) { toolsHide_unusedOff(); }

QV_EXPORT void toolsDisplay_setHighlightMode(WCharCP) { rt::guarded([] { setMode(true, false, false, 1); }); }

QV_EXPORT void toolsDisplay_setFlashMode(WCharCP) { rt::guarded([] { setMode(false, false, true, 0); }); }

QV_EXPORT void toolsDisplay_setSelectMode(WCharCP) {
  rt::guarded([] {
    auto& d = gSettings.dialog.conform;
    // The selection set cannot be scanned and used for display at once, so its scan option is
    // turned off, and its dialog refreshed if open, before the select mode is set.
    if (d.iSelectionSet) {
      errorMsg_logInfo(toolsHideTexts::kSelectNotWithSelectionSet);
      d.iSelectionSet = 0;
      synchronise(TOOLSHIDE_ScanCriteriaDialogId);
    }
    setMode(false, true, false, 2);
  });
}

}  // extern "C"
