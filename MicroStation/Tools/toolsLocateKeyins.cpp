// toolsLocateKeyins: the locate key-ins (locate, identify, add, find) and the default locate
// function that identifies, adds or matches features by a located element (see toolsLocate.h).
//
// The locate mode (gSettings.dialog.feature.iLocateMode) is read at every accepted element, so a
// change in the tool settings while the tool runs takes effect at once.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Tools/toolsLocate.h"
#include "MicroStation/Tools/toolsServices.h"
#include "MicroStation/Tools/toolsSet.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dgn/mdlElement.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/InputQueue.h"
#include "host/input/ModifyCommand.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"

namespace {

namespace T = toolsLocateTexts;

constexpr uint64_t kLocateCommand = 0x0311010000000000ull;
constexpr uint64_t kIdentifyCommand = 0x03111b0200000000ull;
constexpr uint64_t kFindCommand = 0x0311050000000000ull;
constexpr int kAddMessage = 1;
constexpr int kWatermarkMessage = 8;
constexpr int kPromptPick = 100;
// Detail texts shorter than this are padded with 26 blanks before the description.
constexpr size_t kDetailPadBelow = 30;

// The setting is returned by reference, so assigning to mode() changes the tool setting itself and
// a later call sees the new value.
int& mode() { return gSettings.dialog.feature.iLocateMode; }

// The command goes onto the input queue instead of being run here, so the calling key-in finishes
// its own setup first.
void queue(uint64_t command) { mdlDialog_cmdNumberQueue(0, command, nullptr, 1); }

// Handed to the modify command as its restart function. Going back through toolsLocate_locate
// means the mode is read again, so a mode changed since the last start leads to another tool.
void locateAgain() { toolsLocate_locate(u""); }

// Without a feature list box the locate tools find instead; the report viewer has no such tool.
void notSupported() {
  // The mode changes to Find in either case; the message box appears only while the report viewer
  // is open, so elsewhere the change is silent.
  mode() = TOOLSLOCATE_Find;
  if (toolsLocate_reportViewerOpen())
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kNotSupported, MessageBoxIconType_Warning);
}

// Reads the mode itself, so callers must have settled the mode before the call: notSupported and
// the default case of toolsLocate_locate both change it.
void setSearch() {
  // Resets the locate criteria, so it has to come before the search types are set, or it would
  // undo them.
  mdlLocate_init();
  if (mode() == TOOLSLOCATE_Watermark)
    toolsLocate_setForCellSearch(true, false, false);
  else
    toolsLocate_setScanSearch(true, true);
}

std::u16string fullPath(QVLIB_SYMBOLOGYFEATURE const* feature, bool withTable) {
  // Starts zeroed, so the result is an empty string if nothing is written. The limit passed below
  // counts characters, not bytes.
  WChar path[2048] = {};
  feature_buildFullPathNameN(path, feature, withTable, false, 2048);
  return path;
}

// Climbs to the feature without a parent, which stands for the table. Null gives null; identify
// passes a match already known to exist and uses the result directly.
QVLIB_SYMBOLOGYFEATURE const* tableRoot(QVLIB_SYMBOLOGYFEATURE const* feature) {
  while (feature && feature->parent) feature = feature->parent;
  return feature;
}

// Mode 0 with a match: its row selected, or why it cannot be shown. An element located singly
// starts drafting with its feature when the tools settings ask for it: the drafting status, else 0.
int identify(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_SYMBOLOGYFEATURE* match, bool single) {
  const std::u16string path = fullPath(match, true);
  const bool suggested = std::strcmp(tableRoot(match)->options.name, T::kSuggestionTable) == 0;
  // The order matters: the row is selected only when the feature is neither hidden nor in the
  // suggestion table. If the selection itself fails (nonzero), the user gets the same message as
  // for a hidden feature.
  if ((match->flags & FEATURE_FLAG_AnyHidden) || suggested || toolsServices_selectFeatureRow(tree, match) != 0) {
    WString detail;
    detail.Sprintf(suggested ? T::kInSuggestionListDetail : T::kHiddenFeatureDetail, path.c_str());
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, suggested ? T::kInSuggestionList : T::kHiddenFeature,
                            detail.c_str(), OUTPUT_ALERT_None);
    return 0;
  }
  WString formatted;
  formatted.Sprintf(T::kFeatureIs, path.c_str());
  const std::u16string brief = formatted.c_str();
  std::u16string detail = brief;
  // Example: "Feature: 'T.note'" has 17 characters, so the detail grows to 43 before the line
  // break and the description; a text of 30 characters stays as it is. The brief text is not
  // padded.
  if (detail.size() < kDetailPadBelow) detail.append(26, u' ');
  // The description is allocated by the call below and owned here. It is copied into the detail
  // first and then freed, also when the call reports an error but has set the pointer.
  WChar* description = nullptr;
  if (featureText_getFullDescription(&description, &match->options, u"\n", 0, false, false, FEATURETEXT_HEADING_None,
                                     false, false, false) == 0 && description)
    detail += std::u16string(u"\n") + description;
  if (description) dlmSystem_mdlFree(description);
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, brief.c_str(), detail.c_str(), OUTPUT_ALERT_None);
  // Reads as (single && iDraftOnIdentify) ? ... : 0, so elements of a selection set do not start
  // drafting, whatever the setting is.
  return single && gSettings.tools.iDraftOnIdentify ? toolsServices_startDrafting(tree, match) : 0;
}

// Modes 1 and 2 without a match: the element's options block (scaled back by the drawing scale).
std::unique_ptr<QVLIB_SYMBOLOGYDIALOG> optionsFromElement(QVLIB_ELEMENTSYMBOLOGY* symbology) {
  // The scale is applied to the caller's symbology in place, before the options are derived from
  // it. A zero or negative active scale is ignored, as if scaling were off.
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  if (ds.UseScale && ds.ActiveScale > 0)
    qvSymb_applyDrawingScale(symbology, ds.ActiveScale, false,
                             gSettings.dialog.conform.chooseCell.iApplyDrawingScale != 0, false);
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  featureDefine_dialogFromSymbology(options.get(), symbology);
  return options;
}

}  // namespace

extern "C" {

// Starts the tool for the current mode; the key-in argument is ignored. Identify and Find are
// passed on as queued commands, while Add and Watermark start their modify command here. Without a
// feature list box, Identify and Add fall back to the default command.
QV_EXPORT void toolsLocate_locate(WCharCP) {
  rt::guarded([] {
    toolsServices_stopConform();
    toolsLocate_setLocateFuncP(&toolsLocate_processElement);
    const bool list = toolsServices_featureListBoxOpen();
    switch (mode()) {
      case TOOLSLOCATE_Identify:
        if (list) {
          queue(kIdentifyCommand);
        } else {
          notSupported();
          mdlState_startDefaultCommand();
        }
        break;
      case TOOLSLOCATE_Add:
        if (list) {
          mdlState_startModifyCommand(&locateAgain, &toolsLocate_acceptElement, kAddMessage, kPromptPick);
        } else {
          notSupported();
          mdlState_startDefaultCommand();
        }
        break;
      case TOOLSLOCATE_Watermark:
        mdlState_startModifyCommand(&locateAgain, &toolsLocate_showWatermark, kWatermarkMessage, kPromptPick);
        break;
      default:
        // Modes without a case of their own, Match among them, are turned into Find here, so the
        // stored mode agrees with the command that is queued.
        mode() = TOOLSLOCATE_Find;
        queue(kFindCommand);
        break;
    }
    // Comes after the switch because the branches above may have changed the mode to Find, and the
    // search types depend on it.
    setSearch();
    return 0;
  });
}

QV_EXPORT void toolsLocate_identify(WCharCP) {
  rt::guarded([] {
    // Leaves before the locate function is set or the Conform tool is stopped, so without a list
    // box only the mode changes.
    if (!toolsServices_featureListBoxOpen()) {
      notSupported();
      return 0;
    }
    mode() = TOOLSLOCATE_Identify;
    toolsLocate_setLocateFuncP(&toolsLocate_processElement);
    toolsServices_stopConform();
    // Add starts its command with the same accept function and message number. What happens to a
    // picked element is decided later by the mode, in toolsLocate_processElement.
    mdlState_startModifyCommand(&locateAgain, &toolsLocate_acceptElement, kAddMessage, kPromptPick);
    setSearch();
    return 0;
  });
}

// Does not check for the feature list box; the mode is set even without one, and the fallback is
// left to toolsLocate_locate.
QV_EXPORT void toolsLocate_add(WCharCP) {
  mode() = TOOLSLOCATE_Add;
  queue(kLocateCommand);
}

QV_EXPORT void toolsLocate_showSingleClickHelp(void) {
  auto& draft = gSettings.dialog.draft;
  if (draft.biSingleClickActivate && draft.biShowSingleClickHelp) {
    qvDialog_openMessageBox(DIALOGID_MsgBox, T::kSingleClickHelp, MessageBoxIconType_Information);
    // Cleared once the box has been shown, so the help appears one time until the setting is
    // turned on again.
    draft.biShowSingleClickHelp = 0;
  }
}

QV_EXPORT void toolsLocate_find(WCharCP) {
  rt::guarded([] {
    mode() = TOOLSLOCATE_Find;
    toolsServices_stopConform();
    toolsLocate_showSingleClickHelp();
    queue(kLocateCommand);
    return 0;
  });
}

// The locate function for one element. True ends the processing of a selection set, false lets it
// go on to the next element; single is nonzero for an element picked by itself.
QV_EXPORT bool toolsLocate_processElement(QVLIB_SYMBOLOGYFEATURE* tree, UInt32 filePos, DgnModelRefP model, int single) {
  return rt::guarded<bool>(true, [&] {
    MSElement el{};
    // Checked from left to right: the element must be read before the support and selection checks
    // can look at it. An element that fails is skipped with false, so the rest of a set is still
    // processed.
    if (!tree || mdlElement_read(&el, model, filePos) != 0 || !qvSymb_elmIsSupported(&el, false, filePos, model, false) ||
        !comSymb_elmIsSelectable(&el) || !toolsServices_featureListBoxOpen())
      return false;
    const int m = mode();
    const bool interactive = single != 0;
    QVLIB_SYMBOLOGYFEATURE* reference = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected);
    if (!reference && m == TOOLSLOCATE_Match) {
      qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, T::kNoFeatureSelected, MessageBoxIconType_Warning);
      return true;
    }
    if (!reference && m == TOOLSLOCATE_Add) {
      // An empty table raises no question, since there is only one place to insert. Otherwise
      // Cancel returns true and so ends a whole selection set, not just this element.
      if (tree->firstChild && qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, T::kNoInsertionPoint,
                                                      MessageBoxIconType_Question) != ACTIONBUTTON_OK)
        return true;
      reference = tree;
    }
    auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    qvSymb_readFromElement(nullptr, &el, filePos, model, symbology.get());
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    // Add allows ranges whatever the conform setting says, so an element already covered by a
    // feature with a range counts as matched and is not added again.
    const bool ranges = m == TOOLSLOCATE_Add || gSettings.dialog.conform.scanType.iAllowRanges != 0;
    QVLIB_SYMBOLOGYFEATURE* match = qvSymb_findMatchingFeatureExt(
        tree, symbology.get(), ranges, ds.UseScale != 0, ds.ActiveScale, gSettings.config.dMaxErrorUors,
        tools_getErrorScale(model), ds.MultiScale != 0, nullptr, model);
    // In Match mode a matching feature means nothing is done: the selected feature takes over
    // symbology only from an element that matches no feature yet.
    if (match) {
      if (m == TOOLSLOCATE_Add && interactive)
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, T::kAlreadyMatches,
                                 fullPath(match, true).c_str());
      else if (m == TOOLSLOCATE_Identify)
        identify(tree, match, interactive);
    } else if (m == TOOLSLOCATE_Identify) {
      if (interactive) mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, T::kNoMatch, nullptr, OUTPUT_ALERT_None);
    } else if (m == TOOLSLOCATE_Add) {
      auto options = optionsFromElement(symbology.get());
      featureTable_setModifiedByFeature(featureModel_getSettings()->loadedTables, reference, true);
      reference->flags |= FEATURE_FLAG_Open;
      // A feature added outside the editor, or by a user who may not edit features, lasts until
      // the Conform tool ends.
      uint32_t flags = FEATURE_FLAG_AutoName;
      if (!(toolsServices_editorOpen() && tools_allowFeatureEdit())) flags |= FEATURE_FLAG_Temporary;
      QVLIB_SYMBOLOGYFEATURE* added = feature_addNewExt(tree, options.get(), reference, FEATURE_ADD_After, flags);
      toolsServices_refreshFeatureListBoxes();
      // After a single pick the new feature's row is selected; within a selection set the row goes
      // back to the reference feature.
      if (added) toolsServices_selectFeatureRow(tree, interactive ? added : reference);
    } else if (m == TOOLSLOCATE_Match) {
      // A group is refused with a message but without returning, so the result still comes from
      // the abort check below.
      if (reference->flags & FEATURE_FLAG_Group) {
        mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, T::kMatchGroup, nullptr, OUTPUT_ALERT_None);
      } else {
        toolsSet_takeElementSymbology(reference, symbology.get(), ds.UseScale != 0, ds.ActiveScale);
        toolsServices_refreshFeatureListBoxes();
      }
    }
    return mainUtility_handleUserAbort(T::kAbortProcessing, true);
  });
}

}  // extern "C"

// The picked cell in the watermark dialog, as the watermark area shows it; the modify command
// stays active, so the next cell can be picked at once.
extern "C" QV_EXPORT void toolsLocate_showWatermark(void) {
  rt::guarded([] {
    DgnModelRefP model = nullptr;
    // A position of 0 means there is no current element, and the dialog is then left as it was.
    const UInt32 pos = mdlElement_getFilePos(FILEPOS_CURRENT, &model);
    WatermarkInfo info;
    if (pos) watermarkRead_showDialog(&info, pos, model);
    return 0;
  });
}
