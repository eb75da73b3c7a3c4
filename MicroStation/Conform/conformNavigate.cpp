// conformNavigate: Start, Next, Ignore, Ignore All and the option switches (see conformNavigate.h).
#include "MicroStation/Conform/conformNavigate.h"

#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/ui/Fence.h"
#include "host/dialog/MessageBox.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"
#include "qvTime/qvTime.h"

namespace {

namespace T = conformTexts;

// The file-wide checks in the order Ignore passes them.
constexpr uint8_t DICTIONARY_SETTINGS_CONFORM::*kGlobalChecks[] = {
    &DICTIONARY_SETTINGS_CONFORM::bModelNameDone,     &DICTIONARY_SETTINGS_CONFORM::bFileNameDone,
    &DICTIONARY_SETTINGS_CONFORM::bColourTableDone,   &DICTIONARY_SETTINGS_CONFORM::bSignatureCellDone,
    &DICTIONARY_SETTINGS_CONFORM::bTitleBlockDone,    &DICTIONARY_SETTINGS_CONFORM::bBorderSheetDone,
    &DICTIONARY_SETTINGS_CONFORM::bScanBorderShapesDone, &DICTIONARY_SETTINGS_CONFORM::bOutsideElementsDone,
};

// Marks the first file-wide check that is not passed as passed; false when all were passed.
bool passFirstPendingCheck() {
  // Goes through the flags in table order and sets at most one per call. With bModelNameDone at 1
  // and the rest at 0, it sets bFileNameDone, returns true and leaves the later ones pending.
  for (auto member : kGlobalChecks)
    if (!(gSettings.conform.*member)) {
      gSettings.conform.*member = 1;
      return true;
    }
  return false;
}


// Ends hiding and sets the zoom mode back to the dialog's own choice, with a nonzero bZoom giving
// 1. Ignore and Ignore All also drop the selection; conformCommands_findNext passes false and
// keeps it.
void viewReset(bool freeSelection) {
  gSettings.dialog.conform.iHideMode = 0;
  if (freeSelection) mdlSelect_freeAll();
  gSettings.dialog.conform.iZoomMode = gSettings.dialog.conform.bZoom ? 1 : 0;
}

// The scan goes on from the resume position with the host's extended abort enabled.
void continueScan() {
  mdlSystem_extendedAbortEnable(1);
  // The converted text is held in a local, because the search receives only a pointer to its
  // characters and the string has to last for the whole call.
  std::u16string levels = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA);
  conform_findNextError(conform_getFeatureTree(), mdlModelRef_getActive(), &gSettings.conform.scanFilePos,
                        levels.c_str(), true);
  mdlSystem_extendedAbortEnable(0);
  conformDialog_refresh();
}

// Searches depth first: a record, then all that lies below it, then its next sibling. A null tree
// gives null, which also ends the recursion at records without children.
QVLIB_SYMBOLOGYFEATURE* featureById(QVLIB_SYMBOLOGYFEATURE* tree, int id) {
  for (QVLIB_SYMBOLOGYFEATURE* r = tree; r; r = r->next) {
    if (r->id == id) return r;
    if (QVLIB_SYMBOLOGYFEATURE* in = featureById(r->firstChild, id)) return in;
  }
  return nullptr;
}

// The temporary table of the ignored symbologies, created after the last table when missing.
QVLIB_SYMBOLOGYFEATURE* ignoreList(QVLIB_SYMBOLOGYFEATURE* tree) {
  auto& run = gSettings.conform;
  // The table is remembered by id and looked up each time, not kept as a pointer. When the id is
  // no longer in the tree, the code falls through and creates a new table.
  if (run.ignoreListId >= 0)
    if (QVLIB_SYMBOLOGYFEATURE* found = featureById(tree, run.ignoreListId)) return found;
  WChar name[300];
  rt_snwprintf(name, 299, T::kIgnoreListName, qvTime_getAsString());
  // Cuts the name to at most 254 characters, whatever the length of the formatted text.
  name[254] = 0;
  QVLIB_SYMBOLOGYFEATURE* table = featureTable_createList(name);
  if (table) {
    // The table is linked after the last top-level table, so it comes behind the loaded ones. This
    // needs a tree that is not null, which ignoreLocatedSymbology checks first.
    QVLIB_SYMBOLOGYFEATURE* last = feature_getLastSibling(tree);
    last->next = table;
    table->prev = last;
    // The Flagged bit is what lets the next Start find this table and delete it with its contents.
    table->flags = FEATURE_FLAG_Group | FEATURE_FLAG_Open | FEATURE_FLAG_Flagged;
  }
  if (!table) return nullptr;
  // The ids are given out afresh over the whole tree, and only then is the new table's id read and
  // stored for the next lookup.
  int counter = 0;
  featureTable_modifyFeatureList(tree, (FeatureCallback)featureFunc_addId, &counter);
  run.ignoreListId = table->id;
  return table;
}

// Turns the symbology stored for the located element into a feature and files it in the ignore
// table. Without a tree or a table it returns and changes nothing.
void ignoreLocatedSymbology() {
  QVLIB_SYMBOLOGYFEATURE* tree = conform_getFeatureTree();
  if (!tree) return;
  QVLIB_SYMBOLOGYFEATURE* table = ignoreList(tree);
  if (!table) return;
  auto record = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  featureDefine_featureFromSymbology(record.get(), &gSettings.conform.conformSymbology);
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  if (ds.UseScale) qvSymb_applyDrawingScale(&record->options.symbology, ds.ActiveScale, false, false, false);
  // Ids are given out again only when a record was really added. The list boxes are refreshed
  // either way, since ignoreList() may have added its table already.
  if (feature_addNewUnderFeature(tree, &record->options, table,
                                 FEATURE_FLAG_AutoName | FEATURE_FLAG_Flagged)) {
    int counter = 0;
    featureTable_modifyFeatureList(tree, (FeatureCallback)featureFunc_addId, &counter);
  }
  dialog_refreshAllFeatureListBoxes();
}

// Clears the display while the run still holds the position and id, then drops both. The resume
// position scanFilePos is left alone, so the scan can go on from there.
void forgetLocated() {
  auto& run = gSettings.conform;
  conform_clearDisplay();
  run.locatedFilePos = 0;
  run.locatedElementId = 0;
}


// Any nonzero value becomes 0, and 0 becomes 1. A warning, where one is given, appears only on
// switching on; the dialog is updated in both directions so that its marks follow the setting.
void flip(int32_t* value, const char16_t* warningWhenOn = nullptr) {
  *value = *value ? 0 : 1;
  if (*value && warningWhenOn) mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, warningWhenOn, MessageBoxIconType_Warning);
  conformDialog_updateDialog();
}

}  // namespace

extern "C" QV_EXPORT void conformCommands_clearGlobalChecks(void) {
  for (auto member : kGlobalChecks) gSettings.conform.*member = 0;
}

extern "C" QV_EXPORT int conformCommands_findNext(void) {
  return rt::guarded<int>(qv::kError, [] {
    auto& run = gSettings.conform;
    // With three null pointers the call only asks whether the match list is there, and 0 means
    // yes. It is asked before the search, and without a list the final refresh is skipped.
    bool hasList = conformDialog_getMatchesPtrs(nullptr, nullptr, nullptr) == 0;
    viewReset(false);
    // One switch governs both the display during the search and the refresh after it, so a caller
    // can step through errors without redrawing the dialog.
    bool show = !run.bSuppressDialogRefresh;
    std::u16string levels = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA);
    conform_findNextError(conform_getFeatureTree(), mdlModelRef_getActive(), &run.scanFilePos, levels.c_str(), show);
    if (hasList && show) conformDialog_refresh();
    return 0;
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_start(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& run = gSettings.conform;
    feature_promptMultiDeleteFlag(0, true);
    // Temporary features, and the transient ones of the previous scan's ignore list.
    for (uint32_t mask : {uint32_t(FEATURE_FLAG_Temporary), uint32_t(FEATURE_FLAG_Flagged)})
      if (QVLIB_SYMBOLOGYFEATURE* tree = conform_getFeatureTree()) featureList_deleteAndClearByFlag(tree, mask);
    // The table was deleted just above. Its old id must go too, because ids are reassigned and it
    // could then name some other feature.
    run.ignoreListId = -1;
    dialog_refreshAllFeatureListBoxes();
    // The candidates are rebuilt after the deletions and before the scan starts, so that the list
    // does not hold features that have just been removed.
    flatList_replaceCandidates(flatList_createList(conform_getFeatureTree(), -1));
    conform_stop(true);
    conformDialog_initialiseMLText();
    // The flags must be cleared before conform_checkGlobalSettings runs below, or checks passed in
    // the last scan would still count as passed.
    conformCommands_clearGlobalChecks();
    run.bFixPending = 0;  // a new scan offers the rows of the checks it fails again
    run.bScanStarted = 1;
    auto const& d = gSettings.dialog.conform;
    // A scan limited to a defined fence leaves out the file-wide checks. With iClipFence on but no
    // fence defined, they still run.
    if (!(d.iClipFence && mdlFence_isDefined())) conform_checkGlobalSettings(&gSettings);
    conform_start(mdlModelRef_getActive());
    return 0;
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_next(WCharCP) {
  rt::guarded<int>(0, [] {
    mdlSystem_extendedAbortEnable(1);
    // Next drops a pending fix and searches on, but passes no file-wide check itself; that is left
    // to Ignore and Ignore All.
    gSettings.conform.bFixPending = 0;
    conformCommands_findNext();
    mdlSystem_extendedAbortEnable(0);
    return 0;
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_ignore(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& run = gSettings.conform;
    forgetLocated();
    viewReset(true);
    conformDialog_updateDialog();
    // With no resume position and no scan started there is nothing to ignore, so Ignore acts as
    // Start and the ignored count stays as it is.
    if (!run.scanFilePos && !run.bScanStarted) {
      cmd_quorvex_conform_start(nullptr);
      return 0;
    }
    ++gScanStats.ignored;
    // At most one check is passed for each Ignore. The result is not needed, because the scan goes
    // on whether or not a check was pending.
    passFirstPendingCheck();
    continueScan();
    return 0;
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_ignoreall(WCharCP) {
  rt::guarded<int>(0, [] {
    auto& run = gSettings.conform;
    gSettings.dialog.conform.iHideMode = 0;
    conformDialog_updateDialog();
    viewReset(true);
    // Counts and files a symbology only when an element is located. It is filed before
    // forgetLocated() clears the run's hold on that element.
    if (run.locatedElementId) {
      ++gScanStats.ignored;
      ignoreLocatedSymbology();
      forgetLocated();
    }
    if (run.scanFilePos) {
      continueScan();
      return 0;
    }
    // Without a resume position the command acts on the file-wide checks: each call passes one and
    // returns without scanning. Once all are passed, the next call starts the scan anew, which
    // clears the flags again.
    if (!passFirstPendingCheck()) cmd_quorvex_conform_start(nullptr);
    return 0;
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_batch(WCharCP) {}

extern "C" QV_EXPORT void cmd_quorvex_conform_autofixtagvalues(WCharCP) {
  flip(&gSettings.dialog.conform.iAutoFixTagValues);
}
extern "C" QV_EXPORT void cmd_quorvex_conform_mldimrepair(WCharCP) {
  flip(&gSettings.dialog.conform.iAttemptMultiLineDimRepair, T::kMultiLineDimWarning);
}
extern "C" QV_EXPORT void cmd_quorvex_conform_prompt_cellsettings(WCharCP) {
  flip(&gSettings.dialog.conform.display.iPromptCellSettings);
}
extern "C" QV_EXPORT void cmd_quorvex_conform_prompt_colourtable(WCharCP) {
  flip(&gSettings.dialog.prompts.enabled.iColourTableChanged);
}
extern "C" QV_EXPORT void cmd_quorvex_conform_prompt_duplicatecells(WCharCP) {
  // flip() works through an int32_t pointer; this setting is toggled in place instead, followed by
  // the same dialog update.
  auto& v = gSettings.dialog.conform.display.biPromptDuplicateCellLibs;
  v = v ? 0 : 1;
  conformDialog_updateDialog();
}
extern "C" QV_EXPORT void cmd_quorvex_conform_prompt_dropcell(WCharCP) {
  flip(&gSettings.dialog.prompts.enabled.iDropCell);
}
// The Options entry that the dialog marks by this switch has no other way to change it.
extern "C" QV_EXPORT void cmd_quorvex_conform_prompt_localstyledef(WCharCP) {
  flip(&gSettings.dialog.prompts.enabled.iLocalStyleDef);
}
