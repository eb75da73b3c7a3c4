// mainHooks: the host callbacks of the plug-in (mainHooks.h) and their state.
//
// State: the watermark-update block (true from the start-up until the unblock key-in, and from a
// file's close to the next open; while set the model-changed callback does not re-apply the
// design file), the change-tracking record (cleared when a file closes), the workspace names
// seen last (in gSettings.runtime). Work that belongs to areas not built yet (branded tables,
// the ribbon library, reports, the drawing scale prompt) is queued by command number, so their
// handlers (or the frame's stubs) run it.
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Admin/adminMenuFile.h"
#include "MicroStation/Draft/draftCmd.h"

#include <cmath>
#include <cstring>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformKeyins.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/ftePickersByLevel.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Main/menu.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Reports/report.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/events/HostTimers.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvData/dgnData.h"
#include "qvStatus/qvStatus.h"

namespace {

using namespace mainInternal;

// Each constant equals the upper 32 bits of a 64-bit command number, one byte a key-in word. For
// example, 0x030b0000 is the upper half of 0x030b000000000000, the row in mainCommands.h whose
// handler is cmd_quorvex_setfencetoggle below. A number changed here must change in its command
// row too, or the queued command no longer reaches its handler.
constexpr unsigned kCmdFenceToggle = 0x030b0000, kCmdUpdateWatermarks = 0x031e0800, kCmdCheckColourTable = 0x03181a00,
                   kCmdReorderWindows = 0x03111a00, kCmdDrawingScale = 0x03190300, kCmdDeleteScale = 0x03111c02,
                   kCmdSaveScale = 0x03111c01, kCmdDisconnect = 0x03140200, kCmdAutoLogin = 0x03140900,
                   kCmdConnect = 0x03140100;
// Item ids that mainHooks_findFenceButtons looks up in whichever dialog it is given.
constexpr int kItemUseFence = 35361, kItemFenceMode = 37174;
constexpr int kLockDrawingScale = 20;
constexpr int kInputKeyin = 515;
constexpr int kDialogViewReport = 36, kDialogScanOptions = 38;
constexpr int kCompressFinished = 2;

// What the callbacks share between calls. Everything else they remember lives in gSettings.
struct State {
  // Set when a watermark update is queued or a file closes, and cleared when a file opens or
  // through mainHooks_setBlockUpdateWatermarksFromHooks.
  bool blockWatermarks = false;
  MainChangeTrack track{};
};

// The one State object, built on first use. It is returned by reference, so callers assign
// straight into it.
State& state() {
  static State s;
  return s;
}

bool graphics() { return gSettings.runtime.bGraphicsActive != 0; }
bool generatingReport() { return gSettings.dialog.report.bGenerating != 0; }

// The watermark update-all command, unless updates are blocked; blocks them until it runs.
void queueWatermarkUpdate() {
  // A set flag means an update is already queued or updates are held back, so a burst of events
  // queues one command. For example, a file open queues the update and sets the flag, and an undo
  // that follows returns here until the flag is cleared.
  if (state().blockWatermarks) return;
  state().blockWatermarks = true;
  queueFront(kCmdUpdateWatermarks);
}

// The feature table editor's pickers follow the ByLevel values of its current level in the model.
void syncEditorByLevel(DgnModelRefP model) {
  // Without an open editor there are no pickers to follow, so callers need not test for it first.
  MSDialogP editor = fteDialog_getDBP();
  if (!editor) return;
  // Level 0 stands for "no level": an empty name or a failed lookup ends with 0, and the sync
  // below then gets a null pointer instead of the id.
  LevelId level = 0;
  if (QVLIB_SYMBOLOGYDIALOG* options = fteDialog_getSymbologyDialog()) {
    const std::u16string name = rt::fromUtf8(options->symbology.levelName);
    if (!name.empty() && mdlLevel_getIdFromName(&level, model ? model : mdlModelRef_getActive(), name.c_str()) != 0)
      level = 0;
  }
  fteHooks_syncV8SymbologyByLevel(model ? model : mdlModelRef_getActive(), level ? &level : nullptr, true);
}

// The watermark cross symbology from its key-in: colour names may stand for other indices after
// a design file or colour table change.
void rederiveWatermarkCross() {
  // With no key-in text stored, the present cross symbology is kept.
  auto& c = gSettings.config;
  if (c.cWatermarkCrossP)
    featureDefine_symbologyFromKeyin(&c.watermarkCrossSymbology, rt::fromUtf8(c.cWatermarkCrossP).c_str(), 1,
                                     c.bCheckShapesaslinear);
}

// The scan options of the Conform dialog follow the attachments.
void refreshScanOptions() {
  if (MSDialogP db = mdlDialog_find(kDialogScanOptions, nullptr)) conformDialog_updateScanOptions(db);
}

// The drawing scale of the active model, read again into the active scale.
void readDrawingScale() {
  // The active scale is overwritten only when the read reports success (0). After a failure the
  // previous value stays in force.
  double scale = 0;
  if (toolsDrawingScale_get(&scale, nullptr, mdlModelRef_getActive()) == 0)
    gSettings.tools.ToolsDrawingScale.ActiveScale = scale;
}

// The report viewer's icons follow the design file and its colours.
void refreshViewerIcons() {
  if (mdlDialog_find(kDialogViewReport, nullptr)) viewRep_updateAllIcons();
}

// The loaded tables against the levels, line styles and fonts of the design file now active.
void checkTableMapping() {
  // Without a loaded feature tree the check is skipped.
  if (QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree())
    featureTable_checkFeatureTableMapping(tree, true, false, true, true, false, false, graphics(), false);
}

}  // namespace

extern "C" {

// Connects the callbacks below to their host events. The casts to SystemFunc switch off the
// compiler's check of the parameters, so a callback whose signature is changed must still match
// what the host passes for its event.
QV_EXPORT void mainHooks_registerCallbacks(void) {
  rt::guarded([] {
    mdlSystem_setFunction(SYSTEM_UNLOAD_PROGRAM, reinterpret_cast<SystemFunc>(&mainHooks_unload));
    mdlSystem_setFunction(SYSTEM_RELOAD_PROGRAM, reinterpret_cast<SystemFunc>(&mainHooks_reload));
    mdlSystem_setFunction(SYSTEM_NEW_DESIGN_FILE, reinterpret_cast<SystemFunc>(&mainHooks_newDesignFile));
    mdlSystem_setFunction(SYSTEM_FENCE_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_systemFenceChanged));
    mdlSystem_setFunction(SYSTEM_ELMDSCR_TO_FILE, reinterpret_cast<SystemFunc>(&mainHooks_elmDSPWritten));
    mdlSystem_setFunction(SYSTEM_COLOR_TABLE_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_colourTableChanged));
    mdlSystem_setFunction(SYSTEM_KEYIN_PREPROCESS, reinterpret_cast<SystemFunc>(&mainHooks_preprocessKeyin));
    // This one is passed without a cast, so the compiler still checks its signature.
    mdlInput_setMonitorFunction(3, &mainHooks_monitorFunc);
    mdlSystem_setFunction(SYSTEM_REFERENCE_ATTACHED, reinterpret_cast<SystemFunc>(&mainHooks_refAttached));
    mdlSystem_setFunction(SYSTEM_REFERENCE_DETACHED, reinterpret_cast<SystemFunc>(&mainHooks_refDetached));
    mdlSystem_setFunction(SYSTEM_REFERENCE_MODIFIED, reinterpret_cast<SystemFunc>(&mainHooks_refModified));
    mdlSystem_setFunction(SYSTEM_MODEL_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_modelChanged));
    mdlSystem_setFunction(SYSTEM_LEVEL_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_levelChange));
    mdlSystem_setFunction(SYSTEM_WORKSPACE_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_workspaceChanged));
    mdlSystem_setFunction(SYSTEM_DGNCACHE_FILL, reinterpret_cast<SystemFunc>(&mainHooks_dgnCacheFill));
    mdlSystem_setFunction(SYSTEM_DGNCACHE_FILLED, reinterpret_cast<SystemFunc>(&mainHooks_dgnCacheFilled));
    mdlSystem_setFunction(SYSTEM_UNDO_FINISHED, reinterpret_cast<SystemFunc>(&mainHooks_undoCommand));
    mdlSystem_setFunction(SYSTEM_CHANGE_TRACK, reinterpret_cast<SystemFunc>(&mainHooks_changeTrackChanged));
    mdlSystem_setFunction(SYSTEM_COMPRESS_DGNFILE, reinterpret_cast<SystemFunc>(&mainHooks_compressDgnFile));
    mdlSystem_setFunction(SYSTEM_ACTIVE_PARAM_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_activeParamChanged));
    mdlSystem_setFunction(SYSTEM_LOCK_CHANGED, reinterpret_cast<SystemFunc>(&mainHooks_lockChanged));
    mdlSystem_setFunction(SYSTEM_SAVE_SETTINGS, reinterpret_cast<SystemFunc>(&mainHooks_saveSettings));
  });
}

QV_EXPORT void mainHooks_reload(void) {}

QV_EXPORT bool mainHooks_checkBlockUpdateWatermarksFromHooks(void) { return state().blockWatermarks; }
QV_EXPORT void mainHooks_setBlockUpdateWatermarksFromHooks(bool block) { state().blockWatermarks = block; }
// The pointer leads into the shared state. It stays valid, but the contents change with each
// tracked element and are reset when a file closes, so a caller that needs the values later must
// copy them.
QV_EXPORT MainChangeTrack const* mainHooks_getChangeTrack(void) { return &state().track; }

// Handles the host's file event in two halves: any reason other than Opened is treated as a close,
// and Opened does the full set-up for the new file.
QV_EXPORT void mainHooks_newDesignFile(WCharCP fileName, int reason) {
  rt::guarded([&] {
    if (reason != NEWDGNFILE_Opened) {
      // Set for the time between close and open, so that a model activated meanwhile does not run
      // the open path of mainHooks_applyDesignFile.
      state().blockWatermarks = true;
      mainHooks_applyDesignFile(fileName, NEWDGNFILE_Closing);
      return;
    }
    // This must come before mainHooks_applyDesignFile: queueWatermarkUpdate returns at once while
    // the block is set, and the new file would get no watermark update.
    state().blockWatermarks = false;
    char menuFile[512] = {}, templateFile[256] = {};
    adminMenuFile_getPath(menuFile, templateFile, "QUORVEX_MENU_FILE");
    mainHooks_checkRibbonLibrary();
    mainHooks_applyDesignFile(fileName, NEWDGNFILE_Opened);
    checkTableMapping();
  });
}

// Brings the plug-in's state in line with a design file. mainHooks_newDesignFile calls it for both
// close and open, and mainHooks_modelChanged calls it with a null file name when another model is
// activated, so the open path must cope with having no name.
QV_EXPORT void mainHooks_applyDesignFile(WCharCP fileName, int reason) {
  rt::guarded([&] {
    if (reason == NEWDGNFILE_Closing) {
      // A reference, so the zero written below lands in the settings and a second close does not
      // cancel the same timer again. Only a handle above 0 counts as a running timer.
      int& timer = gSettings.dialog.conform.iTimerHandle;
      if (timer > 0) mdlSystem_cancelTimer(timer);
      timer = 0;
      // The recorded file positions describe elements of the file being closed and mean nothing in
      // the next one.
      state().track = MainChangeTrack{};
      // Both flags make mainHooks_monitorFunc act at the next key-in. Cleared here, a chain begun
      // in the closed file is not restarted in the next.
      gSettings.runtime.bChainWait = 0;
      gSettings.runtime.bMonitorRestart = 0;
      return;
    }
    dialog_closeAllWindows(false, false);
    // The Conform level filter of the new model, and Conform started afresh on it.
    conformKeyin_setLevelsByDefaultMode();
    conform_initialise(nullptr);
    syncEditorByLevel(mdlModelRef_getActive());
    // While a report is being generated, the menu, the active scale, the watermark list and the
    // prompts are left as they are. The steps after this block run in either case.
    if (!generatingReport()) {
      dialogMenu_updateQVXMainMenu();
      readDrawingScale();
      // Only the count is reset. Readers such as mainHooks_colourTableChanged stop at the count,
      // so the old entries are no longer seen.
      if (MainWatermarkList* list = mainHooks_getActiveWatermarkList()) list->count = 0;
      // The prompt and the queued commands of this block are left out when no graphics are active.
      if (graphics()) {
        toolsDrawingScale_checkForScalePrompt();
        queueWatermarkUpdate();
        // The check is queued only if the prompt is switched on, no certification is running,
        // arbitrary colour tables are not allowed and a list of colour tables is defined.
        if (configOn(u"_QUORVEX_PROMPT_COLOURTABLE_ON_FILE_OPEN") && !certify_isInProgress() &&
            !configOn(u"_QUORVEX_ALLOW_ANY_COLOURTABLE") && mdlSystem_isCfgVarDefined(u"_QUORVEX_COLOURTABLES"))
          queueFront(kCmdCheckColourTable);
      }
    }
    rederiveWatermarkCross();
    mainHooks_applyBrandedTables(fileName);
    if (draftDialog_get(true)) draft_initialise();
    refreshViewerIcons();
    if (configOn(u"_QUORVEX_TOOLS_REORDERALLWINDOWS")) queueFront(kCmdReorderWindows);
  });
}

// The event only queues the command. The buttons themselves are updated when
// cmd_quorvex_setfencetoggle runs.
QV_EXPORT void mainHooks_systemFenceChanged(void) {
  if (mainUtility_checkFenceHookEnabled()) queueFront(kCmdFenceToggle);
}

QV_EXPORT void mainHooks_colourTableChanged(DgnFileP) {
  rt::guarded([&] {
    MainWatermarkList* list = mainHooks_getActiveWatermarkList();
    bool present = false;
    // True when at least one listed watermark has a file position. Positions 0, 0 and 512 give
    // true, all zeros give false, and a null list skips the loop.
    for (int i = 0; list && i < list->count; ++i) present = present || list->entries[i].filePos != 0;
    // Tests the block but does not set it, unlike queueWatermarkUpdate, so a model activated
    // afterwards is still applied.
    if (configOn(u"_QUORVEX_WATERMARKS_INSTANTINVALIDATE") && list && list->count > 0 && !certify_isInProgress() &&
        !state().blockWatermarks && present)
      queueFront(kCmdUpdateWatermarks);
    rederiveWatermarkCross();
    refreshViewerIcons();
  });
}

// Every key-in is accepted unchanged (0): the product rewrites no key-in before the host runs it.
QV_EXPORT int mainHooks_preprocessKeyin(WCharCP) { return 0; }

// Looks at key-ins as they pass and uses them to restart a waiting feature chain. Every path
// returns 0, whether or not a restart took place.
QV_EXPORT int mainHooks_monitorFunc(int queueElementType, void const*) {
  return rt::guarded(0, [&] {
    if (queueElementType != kInputKeyin) return 0;
    QVLIB_SYMBOLOGYFEATURE* tree = main_getFeatureTree();
    // A reference into the settings: setting it to -1 below drops the active feature for the rest
    // of the plug-in too.
    int& active = gSettings.dialog.draft.iActiveFeatureID;
    // The wait is used up by the first key-in, whatever the outcome. If the feature is found and
    // still matches the active settings its chain restarts, otherwise no feature stays active.
    if (gSettings.runtime.bChainWait && active > 0) {
      QVLIB_SYMBOLOGYFEATURE* feature = tree ? feature_getById(tree, active) : nullptr;
      if (feature && feature_matchActiveSettings(feature, nullptr, 0, nullptr, false, nullptr, nullptr)) {
        // Cleared before the restart, so a wait that the restart itself sets up is not wiped out
        // afterwards.
        gSettings.runtime.bChainWait = 0;
        feature_restartChain(feature, tree, gSettings.runtime.iChainFirstFeatureID);
      } else {
        gSettings.runtime.bChainWait = 0;
        active = -1;
      }
    }
    // The value of active is read again after the step above. If that step changed 12 to -1, this
    // one is skipped and bMonitorRestart stays set for a later key-in.
    if (gSettings.runtime.bMonitorRestart && active > 0) {
      gSettings.runtime.bMonitorRestart = 0;
      QVLIB_SYMBOLOGYFEATURE* feature = tree ? feature_getById(tree, active) : nullptr;
      // A feature that is not in the tree leaves the active id unchanged here, whereas the
      // chain-wait step sets it to -1.
      if (!feature) return 0;
      if (!feature_matchActiveSettings(feature, nullptr, 0, nullptr, false, nullptr, nullptr))
        active = -1;
      else
        feature_restartChainMonitor(feature, tree, gSettings.runtime.iChainFirstFeatureID);
    }
    return 0;
  });
}

QV_EXPORT void mainHooks_refAttached(DgnModelRefP attachment) {
  rt::guarded([&] {
    // The host keeps no string parameter 13 of an attachment: the callback goes on for every
    // attachment it is given.
    if (!attachment) return;
    // Done for every attachment. The steps that follow concern border references only.
    refreshScanOptions();
    if (!toolsDrawingScale_isBorderRefByModel(attachment)) return;
    auto& scale = gSettings.tools.ToolsDrawingScale;
    double stored = 0;
    // The question is asked only if the scale source is 0, the design file holds a stored scale
    // above 0 and the prompt is switched on. A stored 50 leads to the question, while a stored 0
    // only leads to the scale being read again.
    if (scale.DrawingScaleSource == 0 && dgnData_readDrawingScaleFromDGN(&stored, mdlModelRef_getActive()) == 0 &&
        stored > 0 && configOn(u"_QUORVEX_PROMPT_REF_ATTACHED")) {
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxFileRetry, mainTexts::kBorderAttached, MessageBoxIconType_Question) ==
          ACTIONBUTTON_OK)
        queueFront(kCmdDeleteScale);
      // Queued whatever the answer. The answer decides only whether the delete-scale command is
      // queued as well.
      queueFront(kCmdDrawingScale);
    }
    readDrawingScale();
  });
}

QV_EXPORT void mainHooks_refDetached(DgnModelRefP attachment, WCharCP fileName) {
  rt::guarded([&] {
    // A detachment reported without a file name is ignored altogether, including the refresh of
    // the scan options.
    if (!fileName) return;
    refreshScanOptions();
    auto& scale = gSettings.tools.ToolsDrawingScale;
    // Only a border reference matters, and only while the scale source is 2. With another source
    // the detachment leaves the scale alone.
    if (!toolsDrawingScale_isBorderRefByModel(attachment) || scale.DrawingScaleSource != 2) return;
    // With the prompt switched off the scale is read again without asking, and no command is
    // queued.
    if (!configOn(u"_QUORVEX_PROMPT_REF_DETACHED")) {
      readDrawingScale();
      return;
    }
    // The offer to save the scale is made for a single scale only. With MultiScale set the test
    // stops before the message box opens.
    if (!scale.MultiScale &&
        mdlDialog_openMessageBox(DIALOGID_MsgBoxFileRetry, mainTexts::kBorderDetached, MessageBoxIconType_Question) ==
            ACTIONBUTTON_OK)
      queueFront(kCmdSaveScale);
    queueFront(kCmdDrawingScale);
  });
}

QV_EXPORT void mainHooks_refModified(DgnModelRefP attachment) {
  rt::guarded([&] {
    // Modifications during report generation are ignored, for the drawing scale as well as for the
    // scan options.
    if (generatingReport()) return;
    if (gSettings.tools.ToolsDrawingScale.DrawingScaleSource == 2 && toolsDrawingScale_isBorderRefByModel(attachment)) {
      if (configOn(u"_QUORVEX_PROMPT_REF_MODIFIED"))
        queueFront(kCmdDrawingScale);
      else
        readDrawingScale();
    }
    // Goes further than refreshScanOptions: the dialog's items are also synchronised, so that they
    // show the updated options.
    if (MSDialogP db = mdlDialog_find(kDialogScanOptions, nullptr)) {
      conformDialog_updateScanOptions(db);
      mdlDialog_itemsSynch(db);
    }
  });
}

// An activated model gets the same treatment as a newly opened file, and a change of model
// properties queues the drawing scale command.
QV_EXPORT void mainHooks_modelChanged(DgnModelRefP, int changeType) {
  rt::guarded([&] {
    if (changeType == MODEL_CHANGE_Activated) {
      // In a graphics session outside a report, opening a file queues a watermark update and so
      // sets the block. A model activation that arrives before the block is cleared therefore does
      // not repeat the whole set-up.
      if (!state().blockWatermarks) {
        mainHooks_applyDesignFile(nullptr, NEWDGNFILE_Opened);
        checkTableMapping();
      }
    } else if (changeType == MODEL_CHANGE_Properties && !generatingReport()) {
      queueFront(kCmdDrawingScale);
    }
  });
}

QV_EXPORT void mainHooks_levelChange(DgnModelRefP model, LevelId, int changeType) {
  rt::guarded([&] {
    // Other kinds of level change do nothing here, not even refresh the viewer's icons.
    if (changeType != LEVEL_CHANGE_Attributes) return;
    // The pickers and the feature table are brought up to date only while the editor is open.
    if (fteDialog_getDBP()) {
      syncEditorByLevel(model);
      featureTable_initialise();
    }
    refreshViewerIcons();
  });
}

// Reloads the settings when the workspace or work set has really changed, and logs in again if the
// new configuration locks a discipline or a standard.
QV_EXPORT void mainHooks_workspaceChanged(void) {
  rt::guarded([&] {
    WChar workspace[256] = {}, workSet[256] = {};
    qvConfig_getWorkspaceName(workspace);
    qvConfig_getWorkSetName(workSet);
    auto& rt = gSettings.runtime;
    // Both names must equal the ones seen last for the event to be ignored. A new work set in the
    // same workspace still goes on.
    if (rt_wcscmp(workspace, rt.cWorkspaceName) == 0 && rt_wcscmp(workSet, rt.cWorkSetName) == 0) return;
    // Copies all 256 characters, not just the text up to its terminator, so source and destination
    // must both hold at least 256.
    std::char_traits<char16_t>::copy(rt.cWorkspaceName, workspace, 256);
    std::char_traits<char16_t>::copy(rt.cWorkSetName, workSet, 256);
    // The names are already recorded at this point. A change seen while logged out is thus not
    // handled again by a later event with the same names.
    if (!loginDialog_loggedIn()) return;
    main_loadSettingsFile(nullptr);
    // The locks are read after the settings file is loaded and written into the login fields
    // below, so they take precedence over what the file supplied.
    std::string disciplineLock = firstToken(u"QUORVEX_LOCK_DISCIPLINE_NAME");
    std::string standardLock = firstToken(u"QUORVEX_LOCK_STANDARD_NAME");
    if (disciplineLock.empty() && standardLock.empty()) return;
    queueFront(kCmdDisconnect);
    // An empty lock leaves its login field as loaded, so a configuration may fix the standard, the
    // discipline or both.
    if (!standardLock.empty()) setText(gSettings.login.cStandardA, standardLock);
    if (!disciplineLock.empty()) setText(gSettings.login.Discipline, disciplineLock);
    // The condition groups as (AutoLogin or no graphics). Without graphics the automatic login is
    // used even if AutoLogin is off. The connect command is used only with graphics active and
    // AutoLogin off.
    queueFront(gSettings.login.AutoLogin || !graphics() ? kCmdAutoLogin : kCmdConnect);
  });
}

QV_EXPORT void mainHooks_dgnCacheFill(DgnModelRefP) {}
QV_EXPORT void mainHooks_dgnCacheFilled(DgnModelRefP) {}

// An undo may have changed the stored scale or the watermarks, so both are checked again after it.
QV_EXPORT void mainHooks_undoCommand(int) {
  rt::guarded([&] {
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    double active = 1.0;
    const char* activeMulti = nullptr;
    comSymb_getActiveScale(&active, &activeMulti);
    // A null text becomes an empty string, so that the comparison below works on text in either
    // case.
    const std::string readText = activeMulti ? activeMulti : "";
    double modelScale = 0;
    toolsDrawingScale_get(&modelScale, nullptr, mdlModelRef_getActive());
    // A multi-scale text that is new or changed, or a single scale that moved, makes Conform
    // start again from the scale now in force.
    const bool multiChanged = (ds.MultiScale || activeMulti) && (!activeMulti || readText != ds.MultiScales);
    // A multi-scale text that has gone while MultiScale is still set counts as changed too. For a
    // single scale the tolerance is 0.01: an active 50 against a model's 50.005 does nothing,
    // against 100 it restarts Conform.
    if (multiChanged || (ds.UseScale && std::fabs(active - modelScale) > 0.01)) conform_initialise(nullptr);
    queueWatermarkUpdate();
    newHisto_closeDialog();
  });
}

// Keeps the file position of the element last added and last modified, overall and by kind, for
// readers of mainHooks_getChangeTrack.
QV_EXPORT void mainHooks_changeTrackChanged(MSElementDescr const* element, ChangeTrackInfo const* info) {
  rt::guarded([&] {
    if (!element || !info) return;
    MainChangeTrack& t = state().track;
    const int type = mdlElement_getType(&element->el);
    const bool cell = type == MSELM_TYPE_CellHeader || type == MSELM_TYPE_SharedCellDefinition;
    // The index into the by-type arrays: 0 for cell headers and shared cell definitions, 3 for
    // texts and text nodes, 1 for everything else. Index 2 is not produced here, and both arrays
    // must have room for index 3.
    const int featureType = cell ? 0 : type == MSELM_TYPE_Text || type == MSELM_TYPE_TextNode ? 3 : 1;
    if (info->action == CHANGE_TRACK_Add) {
      t.lastAppended = info->filePos;
      t.appendedByType[featureType] = info->filePos;
      // The draft chain is told only of elements added to the active model. The record above takes
      // additions in any model.
      if (info->model == mdlModelRef_getActive()) draftChain_noteAdded(info->filePos, featureType, info->model);
    } else if (info->action == CHANGE_TRACK_Modify) {
      t.lastModified = info->filePos;
      t.modifiedByType[featureType] = info->filePos;
    } else {
      // Any other action leaves the record untouched, including its model and its any flag.
      return;
    }
    t.model = info->model;
    t.any = true;
  });
}

QV_EXPORT int mainHooks_compressDgnFile(DgnFileP, int phase) {
  // Other phases are passed over, so the icons are refreshed once the compression is finished and
  // not during it.
  if (phase == kCompressFinished) rt::guarded([] { refreshViewerIcons(); });
  return 0;
}
// The product keeps no copy of the host's active parameters, so a change needs no action here.
QV_EXPORT int mainHooks_activeParamChanged(int, int) { return 0; }

QV_EXPORT int mainHooks_lockChanged(int lockName, BoolInt) {
  return rt::guarded(0, [&] {
    // The scale lock affects the scale in force, so the active scale is read again. Other locks
    // are ignored.
    if (lockName == kLockDrawingScale) readDrawingScale();
    return 0;
  });
}

// The host's save-settings event: the settings file is written at the unload and by the frame's
// key-ins (main_writeSettingsXml), not with the host's settings, so there is nothing to add here.
QV_EXPORT int mainHooks_saveSettings(void) { return 0; }

QV_EXPORT void mainHooks_symbologyChanged(void) {}
QV_EXPORT void mainHooks_dgnLoaded(void) {}
QV_EXPORT void mainHooks_dgnUnLoading(void) {}

// Enables the fence items of a dialog to suit the present fence. An item the dialog does not have
// is skipped, so dialogs with one or both of them can share this.
QV_EXPORT void mainHooks_findFenceButtons(MSDialogP db) {
  rt::guarded([&] {
    if (!db) return;
    const bool fence = mdlFence_isDefined();
    if (DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ToggleButton, kItemUseFence, 0))
      mdlDialog_itemSetEnabledState(db, item->itemIndex, fence, false);
    // The mode needs both a fence and clipping switched on. With a fence defined and iClipFence 0,
    // the toggle is enabled and the mode option stays disabled.
    if (DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_OptionButton, kItemFenceMode, 0))
      mdlDialog_itemSetEnabledState(db, item->itemIndex, fence && gSettings.dialog.conform.iClipFence, false);
    mdlDialog_itemsSynch(db);
  });
}

// The handler of the fence toggle command, queued by mainHooks_systemFenceChanged and also open to
// the key-in.
QV_EXPORT void cmd_quorvex_setfencetoggle(WCharCP) {
  rt::guarded([&] {
    // With a fence defined the temporary message is blanked, which removes an earlier "cleared"
    // notice. Without one the notice appears only if clipping was on. The clip setting itself is
    // not changed here.
    if (mdlFence_isDefined())
      mdlOutput_printf(MSG_FIELD_Temporary, u"");
    else if (gSettings.dialog.conform.iClipFence)
      mdlOutput_printf(MSG_FIELD_Temporary, u"%s", mainTexts::kFenceCleared);
    // Dialogs that are not open are not found and are skipped. 38 is the scan options dialog
    // (kDialogScanOptions).
    for (int id : {34, 46, 82, 38})
      if (MSDialogP db = mdlDialog_find(id, nullptr)) mainHooks_findFenceButtons(db);
  });
}

QV_EXPORT void mainHooks_toggleUseFence(DialogItemMessage* m) {
  rt::guarded([&] {
    if (!m) return;
    // Assumed handled first, then taken back in the default case, so a message type added to the
    // switch is reported as understood without further work.
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_FOCUSIN:
        mdlOutput_printf(MSG_FIELD_Prompt, u"%s", mainTexts::kFenceHelp);
        break;
      case DITEM_MESSAGE_STATECHANGED:
      // The fence mode depends on the toggle, so both items are evaluated again when the toggle is
      // set up or changes.
      case DITEM_MESSAGE_INIT:
        mainHooks_findFenceButtons(m->db);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

QV_EXPORT void mainHooks_toolsFenceMode(DialogItemMessage* m) {
  rt::guarded([&] {
    if (!m) return;
    m->msgUnderstood = true;
    switch (m->messageType) {
      case DITEM_MESSAGE_FOCUSIN:
        mdlOutput_printf(MSG_FIELD_Prompt, u"%s", mainTexts::kFenceModeHelp);
        break;
      // Reported as understood with no work of its own: the enabled state of this item is set by
      // mainHooks_findFenceButtons.
      case DITEM_MESSAGE_SYNCHRONIZE:
      case DITEM_MESSAGE_STATECHANGED:
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

// Resets the block and the change track only. Values the callbacks have put into gSettings remain.
QV_EXPORT void mainHooks_resetForTests(void) { state() = State{}; }

}  // extern "C"
