// conformKeyins: Open, Add, Match, Levels, Scan area, Zoom, Find border, Show differences, the
// colour-table check, the preview switch and the selection by scan period (see conformKeyins.h).
#include "MicroStation/Conform/conformKeyins.h"

#include <cstddef>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformColourTable.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformNavigate.h"
#include "MicroStation/Conform/conformScanOptions.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/conformTrack.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsSuggestDialog.h"
#include "MicroStation/Tools/toolsText.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Watermark/newHisto.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/geom/mdlModelRefList.h"
#include "host/geom/mdlView.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "host/ui/Fence.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvString/qvStringDynamic.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = conformTexts;

constexpr int kTableCheckFailed = kError;  // the branding check could not run

constexpr int kMatchCommandName = 11;  // host command-name message of Match
// Queued by Find border once its dialog is open, so the command starts after the dialog exists.
constexpr uint64_t kShowBorderCommand = mainCommandNumber(0x03111e01);

// One record serves every Add and keeps its contents between commands. fillAddRecord overwrites
// all fields except targetGroup, so the group confirmed last is proposed again for the next
// suggestion.
CONFORM_ADDFEATURE gAddRecord;

// Clears the whole field, then copies at most size - 1 bytes, so the result is zero-terminated for
// a size of at least 1. The limit counts UTF-8 bytes, not characters, so callers that must keep
// whole names shorten the text first.
void copyNarrow(char* out, size_t size, std::u16string const& text) {
  std::memset(out, 0, size);
  std::strncpy(out, rt::toUtf8(text).c_str(), size - 1);
}

// A null setting becomes an empty text. The result is a temporary: a c_str() taken from it holds
// only until the end of the calling expression.
std::u16string configText(const char* value) { return rt::fromUtf8(value ? value : ""); }

// The scan borders of the configured plot shape; false when none were found.
bool findBorders(QVX_Clip_Array_Struct* borders, WCharP message) {
  // The caller releases the borders with clipBorder_freeClipArray whatever the result. The message
  // may be null when no text is wanted, as Zoom does.
  auto const& cfg = gSettings.config;
  return clipBorder_findAll(borders, configText(cfg.cBordersheetsPlotShapeP).c_str(),
                            configText(cfg.cBordersheetsP).c_str(), cfg.bBordersheetsPlotshapeExists, message) == 0;
}

// Windows the view on the fence with the Conform zoom factor (a margin of 100/p - 1 of the
// fence's size around it, as the located element's zoom uses); false for a fence of no size.
bool zoomToFence(int view) {
  auto const& d = gSettings.dialog.conform;
  DPoint3d* points = nullptr;
  int count = 0;
  // The host allocates the points, so they go back through dlmSystem_mdlFree once the range is
  // built.
  if (mdlFence_getPoints(&points, &count) != 0 || !points || count < 1) return false;
  DRange3d range;
  dgnGeom::rangeInit(&range);
  for (int i = 0; i < count; ++i) dgnGeom::rangeExtend(&range, points[i]);
  dlmSystem_mdlFree(points);
  DPoint3d low = range.low, high = range.high;
  const double width = high.x - low.x, height = high.y - low.y;
  // Only a fence without extent in both directions is refused. A flat one, say 200 by 0, passes
  // and gets its other dimension from the margin.
  if (width <= 0 && height <= 0) return false;
  // For example, a zoom factor of 50 gives 100/50 - 1 = 1. A fence of 200 by 100 then gets a
  // margin of 200 * 1 / 2 = 100 on each side, and the view covers 400 by 300. A factor of 0 or
  // less counts as 1 here, which avoids the division by zero.
  const double factor = d.dZoomFactor > 0 ? 100.0 / d.dZoomFactor - 1.0 : 1.0;
  // The larger side sets the margin for both directions. Half the minimum range is its lower
  // limit, which takes over for tiny fences and for zoom factors of 100 or more, where the
  // computed margin is zero or negative.
  const double margin = std::max(std::max(width, height) * factor / 2, d.dMinimumRange / 2);
  low.x -= margin, low.y -= margin, high.x += margin, high.y += margin;
  if (mdlView_fitToBox(view, &low, &high, nullptr) != 0) return false;
  mdlView_updateSingle(view);
  return true;
}

// Uses a temporary list holding just the active model. If the list cannot be created, the view
// stays as it was.
void fitToActiveModel(int view) {
  ModelRefListP list = nullptr;
  if (mdlModelRefList_create(&list) != 0) return;
  mdlModelRefList_add(list, mdlModelRef_getActive());
  mdlView_fitToModelRefList(view, list);
  mdlModelRefList_free(&list);
  mdlView_updateSingle(view);
}

// The start position an Open argument gives: its decimal value; 0 without one (or for text that
// is not a number).
UInt32 startPosition(WCharCP unparsed) {
  // used stays 0 when no digits were read, which tells a missing number from a parsed one. The
  // caller cannot see the difference: a typed 0 acts like no argument. "1200" gives 1200, "abc"
  // gives 0.
  size_t used = 0;
  const int64_t value = rt::parseLeadingInt(std::u16string_view(unparsed ? unparsed : u""), &used);
  return used ? UInt32(value) : 0;
}

// The record of a new suggestion: the feature's default name and full description, the model,
// the user, and the first loaded table as the target group until one is chosen.
void fillAddRecord(QVLIB_SYMBOLOGYFEATURE const* feature, QVLIB_SYMBOLOGYFEATURE const* tree) {
  CONFORM_ADDFEATURE& r = gAddRecord;
  std::memset(r.featureName, 0, sizeof r.featureName);
  std::strncpy(r.featureName, feature->options.name, sizeof r.featureName - 1);
  WCharP description = nullptr;
  featureText_getFullDescription(&description, &feature->options, u";", 0, false, false, 0, false, false, false);
  std::u16string text = description ? description : u"";
  qvStringDynamic_free(&description);
  // The description is cut at its last ';' so that it fits the record's field whole.
  const size_t room = sizeof r.featureDescription - 1;
  // The length is measured in UTF-8 bytes because the field is narrow: 200 two-byte letters take
  // 400 bytes and do not fit 255. Each pass drops the last part, so "a;b;c" becomes "a;b". Without
  // a usable ';' the text is halved, so every pass shortens it and the loop ends.
  while (rt::toUtf8(text).size() > room) {
    size_t cut = text.rfind(u';', text.size() - 1);
    text.resize(cut == std::u16string::npos || cut == 0 ? text.size() / 2 : cut);
  }
  copyNarrow(r.featureDescription, sizeof r.featureDescription, text);
  WChar model[QVDGNFILE_DISPLAYNAME_SIZE] = {};
  qvDgnFile_getDisplayName(model, mdlModelRef_getActive(), false, false);
  copyNarrow(r.modelName, sizeof r.modelName, model);
  auto const& user = gSettings.currentUser;
  std::memset(r.login, 0, sizeof r.login);
  std::strncpy(r.login, user.cLoginNameA, sizeof r.login - 1);
  std::memset(r.fullName, 0, sizeof r.fullName);
  std::strncpy(r.fullName, user.cFullNameA, sizeof r.fullName - 1);
  // Filled only while empty, so that a group the user confirmed earlier is not replaced by the
  // name of the tree's root.
  if (!r.targetGroup[0] && tree) std::strncpy(r.targetGroup, tree->options.name, sizeof r.targetGroup - 1);
}

// The suggestion dialog of the tools over the record: what the user confirmed is taken back.
int confirmSuggestion(QVLIB_SYMBOLOGYFEATURE* feature) {
  // Carries the record through the entry the suggestion dialog works on: reset, filled, shown,
  // then read back. Any status other than 0 leaves gAddRecord as fillAddRecord made it.
  CONFORM_ADDFEATURE& r = gAddRecord;
  SuggestionEntry& e = *toolsSuggestFeature_record();
  e = SuggestionEntry{};
  toolsText::copyCut(e.name, r.featureName, sizeof e.name);
  toolsText::copyCut(e.description, r.featureDescription, sizeof e.description);
  toolsText::copyCut(e.destination, r.targetGroup, sizeof e.destination);
  toolsText::copyCut(e.designFile, r.modelName, sizeof e.designFile);
  toolsText::copyCut(e.login, r.login, sizeof e.login);
  toolsText::copyCut(e.fullName, r.fullName, sizeof e.fullName);
  e.feature = feature;
  const int status = toolsSuggestFeature_runSuggestDialog();
  // Cleared before the status is tested, so neither outcome leaves the shared entry pointing at a
  // feature that Add destroys when it returns.
  e.feature = nullptr;  // the feature is the caller's
  if (status != 0) return status;
  // Only the name, the description and the target group are taken back. The model and user fields
  // keep the values filled in before the dialog.
  toolsText::copyCut(r.featureName, e.name, sizeof r.featureName);
  toolsText::copyCut(r.featureDescription, e.description, sizeof r.featureDescription);
  toolsText::copyCut(r.targetGroup, e.destination, sizeof r.targetGroup);
  return 0;
}

}  // namespace

extern "C" {

// The record is static: the caller must not free it, and the next Add changes its contents.
QV_EXPORT CONFORM_ADDFEATURE* conformAdd_record(void) { return &gAddRecord; }

// Writes the level list of the default level mode into the Conform settings. When the list cannot
// be built, the previous text stays and the status is returned.
QV_EXPORT int conformKeyin_setLevelsByDefaultMode(void) {
  auto& c = gSettings.dialog.conform;
  char16_t levels[768] = {};
  int count = 0, total = 0;
  // The limit of 767 leaves room for the terminator in the 768-character buffer.
  int status = dialog_levelStringSetByMode(mdlModelRef_getActive(), levels, c.iDefaultLevelMode, nullptr, 767, &count,
                                           &total);
  if (status == 0) copyNarrow(c.cLevelDescrA, sizeof c.cLevelDescrA, levels);
  return status;
}

QV_EXPORT void cmd_quorvex_conform_single(WCharCP unparsed) {
  rt::guarded<int>(0, [&] {
    // Without a login the connect dialog must succeed first. If it does not, the command ends here
    // and a run in progress is left untouched.
    if (!loginDialog_loggedIn() && server_openConnectDialog() != 0) return 0;
    auto& run = gSettings.conform;
    // The running scan is stopped before its state is reset below, so that the new start position
    // is not mixed with the old run.
    conform_stop(false);
    conformCommands_clearGlobalChecks();
    run.ignoreListId = -1;
    conformDialog_state()->featureAdded = false;
    const UInt32 start = startPosition(unparsed);
    run.scanFilePos = start;
    // An open dialog only gets the reset state and the new start position. The branding check, the
    // default levels and the drawing scale are passed over.
    if (conformDialog_get()) {
      mdlDialog_open(nullptr, CONFORMDIALOG_Id);  // brings the open dialog to the front
      return 0;
    }
    dialog_closeAllWindows(true, false);
    // Without a start position the loaded tables are checked against the design's branding
    // first; a failed check leaves the dialog closed.
    bool checked = start || ftm_checkDesignBranding() != kTableCheckFailed;
    if (!start) draft_initialise();
    // The privilege is looked at only after the check went through, so a failed check does not
    // also bring up the privilege message.
    if (checked && !(gSettings.currentUser.ulPrivileges & USERPRIV_Conform)) {
      errorMsg_noPrivilege(T::kPrivilegeConform);
    } else if (checked) {
      // Levels and scale are set before the dialog opens, so it finds them in the settings when it
      // is created.
      conformKeyin_setLevelsByDefaultMode();
      double scale = 0;
      // The active scale is replaced only when the model yields one; otherwise the previous value
      // stays.
      if (toolsDrawingScale_get(&scale, nullptr, mdlModelRef_getActive()) == 0)
        gSettings.tools.ToolsDrawingScale.ActiveScale = scale;
      mdlDialog_open(nullptr, CONFORMDIALOG_Id);
    }
    if (!start) conform_initialise(nullptr);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_add(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& run = gSettings.conform;
    auto& d = gSettings.dialog.conform;
    // These two resets come before the privilege test, so they take effect even when the rest of
    // the command is refused.
    toolsDisplay_resetAndUpdateConform(false, false);  // hide mode off, the selection kept
    // The Zoom command flips iZoomMode on its own; here it returns to the user's bZoom setting.
    d.iZoomMode = d.bZoom ? 1 : 0;
    if (!(gSettings.currentUser.ulPrivileges & USERPRIV_SuggestFeatures)) return 0;
    // The suggestion is made from conformSymbology, which belongs to the located element, so there
    // must be one.
    if (!conformDialog_get() || !run.locatedFilePos) return 0;
    QVLIB_SYMBOLOGYFEATURE* tree = conform_getFeatureTree();
    if (!tree) return 0;
    // Owned by this command: every early return below frees it, including a cancelled dialog.
    auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    featureDefine_featureFromSymbology(feature.get(), &run.conformSymbology);
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    // Applied before fillAddRecord, so the description shown to the user already reflects the
    // scaled symbology.
    if (ds.UseScale) qvSymb_applyDrawingScale(&feature->options.symbology, ds.ActiveScale, false, false, false);
    fillAddRecord(feature.get(), tree);
    if (confirmSuggestion(feature.get()) != 0) return 0;
    if (conformAdd_fileSuggestedFeature(&gAddRecord, nullptr, nullptr, tree, feature.get()) != 0) return 0;
    // The tree has gained entries. Their list ids are added first and the candidate list is then
    // rebuilt from the tree, because Match picks its feature from those candidates.
    featureTable_addListIds(tree);
    flatList_replaceCandidates(flatList_createList(tree, -1));
    WChar text[1024];
    rt_snwprintf(text, 1023, T::kFeatureAdded, rt::fromUtf8(gAddRecord.featureName).c_str());
    conform_displayMessageText(text);
    // Reached only after the feature was filed, so cancelled or failed suggestions are not
    // counted.
    ++gScanStats.added;
    conformDialog_state()->featureAdded = true;
    conform_trackEvent(T::kTrackAdd, u"", u"");
    dialog_refreshAllFeatureListBoxes();
    conform_clearDisplay();
    conformDialog_refresh();
    return 0;
  });
}

// Runs for the element picked under Match. A file position of 0 means there is no current element
// and nothing happens; an element without a model is taken to be in the active one.
QV_EXPORT void conformMatch_locateCallback(void) {
  rt::guarded<int>(0, [] {
    DgnModelRefP model = nullptr;
    UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
    if (!pos) return 0;
    conformMatch_selectMatchingFeature(conform_getFeatureTree(), flatList_candidates(), pos,
                                       model ? model : mdlModelRef_getActive());
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_match(WCharCP) {
  rt::guarded<int>(0, [] {
    // The locate callback does the matching; this command only starts the picking.
    mdlState_startModifyCommand(nullptr, conformMatch_locateCallback, kMatchCommandName, 0);
    mdlLocate_init();
    QVLIB_ELMSEARCHTYPES const& t = gSettings.conform.searchTypes;
    // Set after mdlLocate_init, so the mask applies to the freshly initialised locate. It limits
    // picking to the element types that Conform searches for.
    mdlLocate_setElemSearchMask(SCAN_SUPPORTED_TYPE_SLOTS, t.types);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_levels(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& c = gSettings.dialog.conform;
    DgnModelRefP model = mdlModelRef_getActive();
    std::u16string current = rt::fromUtf8(c.cLevelDescrA);
    // Allocated from the host because dialog_getLevelNames receives the pointer's address and may
    // exchange the buffer. Whatever pointer is left is freed at the end.
    WCharP list = static_cast<WCharP>(dlmSystem_mdlMalloc((current.size() + 1) * sizeof(WChar)));
    if (!list) return 0;
    std::memcpy(list, current.c_str(), (current.size() + 1) * sizeof(WChar));
    int count = 0, total = 0;
    if (dialog_getLevelNames(&list, model, 0, 0, 0, 0, &count, &total) == 0 && list) {
      std::u16string chosen = list;
      // The clipping works in place with a size of 768, so the string is first grown to at least
      // 769 characters. The padding is zeros, and the later c_str() read stops at the first one.
      chosen.resize(std::max<size_t>(chosen.size(), 768) + 1);
      comSymb_levelStringClipToSize(chosen.data(), model, 768, false, true, false);
      // The field keeps whole names: a list longer than it is cut at its last ','.
      std::u16string text = chosen.c_str();
      // Measured in UTF-8 bytes, with room kept for the terminator. "A,B,C" becomes "A,B"; a
      // single name that is too long leaves an empty list instead of a partial name.
      while (rt::toUtf8(text).size() >= sizeof c.cLevelDescrA) {
        size_t cut = text.rfind(u',');
        text.resize(cut == std::u16string::npos ? 0 : cut);
      }
      copyNarrow(c.cLevelDescrA, sizeof c.cLevelDescrA, text);
      // Run only after a new list was stored; a cancelled or failed choice leaves the settings and
      // the scan state alone.
      conform_initialise(nullptr);
      if (MSDialogP options = mdlDialog_find(SCANOPTIONS_DialogId, nullptr)) mdlDialog_itemsSynch(options);
    }
    dlmSystem_mdlFree(list);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_scanarea(WCharCP) {
  rt::guarded<int>(0, [] {
    if (mdlDialog_find(SCANOPTIONS_DialogId, nullptr)) {
      mdlDialog_open(nullptr, SCANOPTIONS_DialogId);  // to the front
      return 0;
    }
    // Only a newly created dialog has its items updated; one already open is just brought forward
    // with its present contents.
    if (MSDialogP db = mdlDialog_open(nullptr, SCANOPTIONS_DialogId)) conformDialog_updateScanOptions(db);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_zoom(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& run = gSettings.conform;
    auto& d = gSettings.dialog.conform;
    auto const& cfg = gSettings.config;
    // Flipped first: everything below works with the new mode, so 0 means zooming has just been
    // switched off.
    d.iZoomMode = d.iZoomMode ? 0 : 1;
    QVX_Clip_Array_Struct borders{};
    bool haveBorders = false;
    // The borders are searched for only when a plot shape is configured and elements outside it
    // are ignored or disallowed, since only then do they limit the scan.
    if (cfg.cBordersheetsPlotShapeP && cfg.cBordersheetsPlotShapeP[0] &&
        (cfg.bBordersheetsIgnoreOutside || cfg.bBordersheetsDisallowOutside))
      haveBorders = findBorders(&borders, nullptr);
    // On switching off, the view goes out to the first area that applies: the fence if clipping to
    // it is on and one is defined, then the borders, then the whole model.
    if (run.locatedFilePos && !d.iZoomMode) {
      if (d.iClipFence && mdlFence_isDefined()) {
        if (zoomToFence(d.iWindow)) mdlOutput_prompt(u"");
        else {
          mdlOutput_error(T::kCannotZoomFence);
          fitToActiveModel(d.iWindow);
        }
      } else if (haveBorders) {
        // The borders are the area the scan covers: the view shows them, not the whole model.
        qvClip_zoomToClipArray(&borders, d.dZoomFactor, d.dMinimumRange, d.iWindow);
      } else {
        fitToActiveModel(d.iWindow);
      }
    }
    // Done in both directions and after the view change, so the located element is displayed again
    // under the new mode.
    if (run.locatedFilePos) {
      DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
      conform_showUnmatched(run.locatedElementId, model, &run.conformSymbology, d.iZoomMode != 0, d.dZoomFactor,
                            d.dMinimumRange, d.iWindow, d.bSelect, d.bHighlight, -1, &d.iTimerHandle,
                            run.locatedHeaderFilePos, CONFORMDIALOG_Id);
    }
    // The array starts zeroed and is released on this one path, whether or not a search filled it.
    clipBorder_freeClipArray(&borders);
    conformDialog_updateDialog();
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_findborder(WCharCP) {
  rt::guarded<int>(0, [] {
    QVX_Clip_Array_Struct borders{};
    WChar message[512] = {};
    // On failure the search has put its reason into message, which the box shows.
    if (!findBorders(&borders, message)) {
      mdlDialog_openMessageBox(DIALOGID_MsgBox, message, MessageBoxIconType_Critical);
    } else {
      // The dialog opens first, then the command that shows the border is queued behind it.
      mdlDialog_open(nullptr, CONFORMBORDER_DialogId);
      mdlDialog_cmdNumberQueue(false, kShowBorderCommand, nullptr, false);
    }
    clipBorder_freeClipArray(&borders);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_showdiffs(WCharCP) {
  rt::guarded<int>(0, [] {
    mdlDialog_open(nullptr, CONFORMPREVIEW_Id);
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_conform_checkcolourtable(WCharCP) {
  rt::guarded<int>(0, [] {
    bool tableOk = false;
    // An attach with a remap rewrites elements of every model: one undo step takes it back.
    mdlUndo_startGroup();
    conformKeyin_checkColourTable(&tableOk);
    mdlUndo_endGroup();
    // Set only when the check reports success; a failed check does not clear an earlier mark.
    if (tableOk) gSettings.conform.bColourTableDone = 1;
    conformDialog_updateDialog();
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_dialog_displaypreview(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& display = gSettings.dialog.conform.display;
    // Switched even while the dialog is closed, so the setting holds for the next time it opens.
    display.iDisplayPreview = display.iDisplayPreview ? 0 : 1;
    MSDialogP db = conformDialog_get();
    if (!db) return 0;
    // With the preview now off, the match list and the differences text are redrawn before the new
    // layout.
    if (!display.iDisplayPreview) {
      mdlDialog_itemDraw(db, mdlDialog_itemIndexGet(db, RTYPE_ListBox, CONFORMDLG_MatchList, 0));
      mdlDialog_itemDraw(db, mdlDialog_itemIndexGet(db, RTYPE_MultilineText, CONFORMDLG_Differences, 0));
    }
    // The resize hook lays the dialog out again and raises it to the least size of the new
    // state.
    int width = 0, height = 0;
    // The present size is passed on unchanged: what matters is that the resize handling runs, not
    // a different size.
    mdlWindow_extentGet(&width, &height, db);
    dialogMgr_resize(db, 0, width, height);
    return 0;
  });
}

// Differs from the outside variant only in the second argument: true selects within the scan
// period, false outside it.
QV_EXPORT void cmd_quorvex_tools_selectinsideperiod(WCharCP) {
  rt::guarded<int>(0, [] { return newHisto_selectWithinScanPeriod(true, true); });
}

QV_EXPORT void cmd_quorvex_tools_selectoutsideperiod(WCharCP) {
  rt::guarded<int>(0, [] { return newHisto_selectWithinScanPeriod(true, false); });
}

}  // extern "C"
