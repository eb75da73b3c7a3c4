// The feature display tool and the Conform hide toggle (see toolsHide.h).
#include <cstring>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsHide.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlSelect.h"
#include "host/geom/mdlView.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/ui/DisplaySet.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"

namespace T = toolsHideTexts;

namespace {

constexpr uint64_t kEndFeatureDisplay = 0x0311040000000000ull;

int gDisplayMode = TOOLSDISPLAY_ShowOnly;
bool gDisplayActive = false;
ToolsShowLocated gShowLocated = nullptr;

// The variable dialog 46 binds, published before each opening (a session reset forgets it).
void publishDisplayMode() {
  mdlDialog_publishBasicVariable(mdlCExpression_initializeSet(0, 0, false), CEXPR_TYPE_INT, T::kDisplayModeVariable,
                                 &gDisplayMode);
}

void warnIfMarrowtype() {
  if (toolsDisplay_checkForMarrowtype(false) == qv::kError)
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kMarrowtypeLoaded, MessageBoxIconType_Warning);
}

// The find-feature button of every open feature dialog in its state while the tool runs, or back.
void showDisplayButtons(bool active) {
  for (int i = 0; MSDialogP db = dialogMgr_openDialogAt(i); ++i) {
    DialogItem* find = mdlDialog_itemGetByTypeAndId(db, RTYPE_IconPopup, TOOLSHIDE_FindFeatureButtonId, 0);
    DialogItem* end = mdlDialog_itemGetByTypeAndId(db, RTYPE_IconPopup, TOOLSHIDE_EndDisplayButtonId, 0);
    if (!find || !end) continue;
    if (active) {
      mdlDialog_itemHide(db, find->itemIndex);
      mdlDialog_itemShow(db, end->itemIndex);
    } else {
      mdlDialog_itemShow(db, find->itemIndex);
      mdlDialog_itemHide(db, end->itemIndex);
    }
  }
}

// Selects every live element of the model that is not a component.
void selectAll(DgnModelRefP modelRef) {
  DgnModelP model = mdlModelRef_getDgnModel(modelRef);
  for (UInt32 pos = model ? model->GetGraphicStart() : 0; model && pos < model->GetEof(); ++pos) {
    MSElementCP el = model->PeekElement(pos);
    if (el && el->IsGraphic() && !(el->ehdr.flags & (MSELM_FLAG_DELETED | MSELM_FLAG_COMPLEX_COMPONENT)))
      mdlSelect_addElement(pos, modelRef, false);
  }
}

// The display callback over the active model and, when FilterRefFiles is on, its references.
void selectByModels(DgnModelRefP active, ToolsSelectContext* context) {
  if (!gSettings.tools.Display.FilterRefFiles) {
    toolsDisplay_modifyFuncByModel(active, context);
    return;
  }
  ModelRefIteratorP walk = nullptr;
  if (mdlModelRefIterator_create(&walk, active, MODELREF_ITERATE_Root | MODELREF_ITERATE_References,
                                 MODELREF_ITERATE_AllDepths) != 0)
    return;
  for (DgnModelRefP ref = mdlModelRefIterator_getFirst(walk); ref; ref = mdlModelRefIterator_getNext(walk))
    toolsDisplay_modifyFuncByModel(ref, context);
  mdlModelRefIterator_free(&walk);
}

void reportComponents(int count) {
  if (count <= 0) return;
  WChar brief[256];
  if (count == 1)
    qvTChar_snprintf(brief, 255, u"%s", T::kOneComponent);
  else
    qvTChar_snprintf(brief, 255, T::kComponents, count);
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, brief, T::kComponentsDetail, OUTPUT_ALERT_Balloon);
}

}  // namespace

extern "C" {

QV_EXPORT int* toolsDisplay_featureDisplayMode(void) { return &gDisplayMode; }
QV_EXPORT bool toolsDisplay_featureDisplayActive(void) { return gDisplayActive; }
QV_EXPORT void toolsHide_setShowLocated(ToolsShowLocated show) {
  handOver_record(__func__);
  gShowLocated = show;
}

QV_EXPORT void toolsDisplay_showSelectedFeatures(WCharCP) {
  rt::guarded([] {
    const int mode = gDisplayMode, view = gSettings.dialog.conform.iWindow;
    const bool keepSelection = mode == TOOLSDISPLAY_AddToSelection || mode == TOOLSDISPLAY_RemoveFromSelection;
    toolsDisplay_resetViewDisplaySet(view, !keepSelection, true);
    DgnModelRefP active = mdlModelRef_getActive();
    QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
    if (!active || !tree || !toolsServices_markListBoxSelections(tree)) return 0;
    if (mode == TOOLSDISPLAY_HideThem) selectAll(active);
    ToolsSelectContext context{tree, mode != TOOLSDISPLAY_HideThem && mode != TOOLSDISPLAY_RemoveFromSelection, 0};
    selectByModels(active, &context);
    if (mode == TOOLSDISPLAY_ShowOnly || mode == TOOLSDISPLAY_HideThem) {
      mdlView_addSelectionToDisplaySet(view);
      mdlSelect_freeAll();
      mdlView_setDisplaySetOnly(view, true);
    }
    mdlView_updateSingle(view);
    return 0;
  });
}

QV_EXPORT void toolsDisplay_startFeatureDisplay(WCharCP) {
  rt::guarded([] {
    gDisplayActive = true;
    toolsLocate_showSingleClickHelp();
    showDisplayButtons(true);
    publishDisplayMode();
    if (MSDialogP db = mdlDialog_find(TOOLSHIDE_FeatureDisplayDialogId, nullptr))
      mdlWindow_toFront(db);
    else
      mdlDialog_open(nullptr, TOOLSHIDE_FeatureDisplayDialogId);
    mdlState_startDefaultCommand();
    warnIfMarrowtype();
    return 0;
  });
}

QV_EXPORT void toolsDisplay_endFeatureDisplay(WCharCP unparsed) {
  rt::guarded([&] {
    gDisplayActive = false;
    showDisplayButtons(false);
    const bool closing = unparsed && unparsed[0] == u'1';
    if (!closing)
      if (MSDialogP db = mdlDialog_find(TOOLSHIDE_FeatureDisplayDialogId, nullptr)) mdlDialog_closeDialog(db);
    toolsDisplay_resetViewDisplaySet(gSettings.dialog.conform.iWindow, true, false);
    mdlView_updateSingle(mdlView_getCurrent());
    mdlState_startDefaultCommand();
    return 0;
  });
}

QV_EXPORT void toolsHooks_featureDisplayDialog(DialogMessage* message) {
  if (!message) return;
  message->msgUnderstood = message->messageType == DIALOG_MESSAGE_DESTROY;
  // Closed by the user: the tool ends without closing the dialog again. The end command closing
  // it has made the tool inactive first, so nothing is queued then.
  if (message->messageType == DIALOG_MESSAGE_DESTROY && gDisplayActive)
    mdlDialog_cmdNumberQueue(true, kEndFeatureDisplay, "1", false);
}

QV_EXPORT int toolsHide_showMatchingFeatures(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, bool allowRanges,
                                             int view) {
  auto const* search = featureServices_search();
  if (!feature || !model || !search->processMatchingFeatures) return 0;
  return rt::guarded<int>(0, [&] {
    auto const& conform = gSettings.dialog.conform;
    const bool fence = toolsDisplay_takeFenceClip();
    ToolsSelectContext context{nullptr, true, 0};
    search->processMatchingFeatures(feature, model, tools_getErrorScale(model), fence,
                                    gSettings.dialog.report.iClipReference != 0, toolsDisplay_bordersLimitSearch(),
                                    allowRanges, false, false, 0,
                                    &toolsDisplay_selectElmFunc, nullptr, false, &context);
    if (fence) tools_freeGlobalFenceClip();
    reportComponents(context.componentCount);
    mdlView_addSelectionToDisplaySet(view);
    if (!conform.bSelect) mdlSelect_freeAll();
    mdlView_setDisplaySetOnly(view, true);
    return context.componentCount;
  });
}

QV_EXPORT void toolsHide_toggle(WCharCP) {
  rt::guarded([] {
    auto& conform = gSettings.dialog.conform;
    conform.iHideMode = !conform.iHideMode;
    warnIfMarrowtype();
    const int view = conform.iWindow;
    if (conform.iHideMode) {
      QVLIB_SYMBOLOGYFEATURE feature{};
      featureDefine_featureFromSymbology(&feature, &gSettings.conform.conformSymbology);
      auto const& ds = gSettings.tools.ToolsDrawingScale;
      if (ds.UseScale) qvSymb_applyDrawingScale(&feature.options.symbology, ds.ActiveScale, false, false, false);
      toolsDisplay_resetViewDisplaySet(view, true, true);
      if (DgnModelRefP active = mdlModelRef_getActive())
        toolsHide_showMatchingFeatures(&feature, active, conform.scanType.iAllowRanges != 0, view);
      mdlView_updateSingle(view);
    } else {
      toolsDisplay_resetViewDisplaySet(view, false, true);
    }
    if (gSettings.conform.locatedFilePos && gShowLocated) gShowLocated();
    toolsDisplay_refreshConform();
    return 0;
  });
}

}  // extern "C"
