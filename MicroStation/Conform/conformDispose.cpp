// conformDispose: Delete, Delete All, Drop, Drop All, Select and Select All (see
// conformDispose.h).
//
// Design notes. Every command runs as a host primitive command named by its command-name number
// (kCommandName) and ends by restarting the default command; its changes form one undo group.
// Delete All and Drop All walk the rest of the scan with the find-next step under the
// dialog-refresh suppression flag, then put the resume position, the located position and id
// back, so that Next finds the remaining unmatched elements from where the scan stood.
#include "MicroStation/Conform/conformDispose.h"

#include <memory>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformNavigate.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/conformTrack.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/tree/featureApply.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/cell/mdlCell.h"
#include "host/input/CommandState.h"
#include "host/ui/Fence.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/output/MessageCenter.h"
#include "host/system/SystemServices.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace T = conformTexts;
constexpr int kCellHeader = 2;
constexpr int kSharedCell = 35;
constexpr int kRadioOK = 3;  // the answer of the radio box's OK

// The host command-name message numbers of the commands' primitive commands.
enum kCommandName : int {
  kNameDelete = 4,
  kNameDeleteAll = 5,
  kNameDrop = 6,  // also Delete when it drops a complex element first
  kNameDropAll = 7,
};

// The located element's top-level descriptor and whether the located element is a component.
struct Located {
  MSElementDescrP top = nullptr;
  bool component = false;
  ~Located() {
    if (top) mdlElmdscr_freeAll(&top);
  }
};

bool readLocated(Located& out) {
  auto& run = gSettings.conform;
  if (!conformDialog_get() || !run.locatedFilePos) return false;
  DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
  if (mdlElmdscr_read(&out.top, run.locatedFilePos, model, false, nullptr) <= 0 || !out.top) return false;
  out.component = mdlElement_getID(&out.top->el) != run.locatedElementId &&
                  qvElm_findByIDInElmDescr(out.top, run.locatedElementId) != nullptr;
  return true;
}

// The start of every command: the Conform view reset without freeing the selection, the zoom
// mode, and the selection set freed unless the scan is limited to it.
void begin() {
  uint8_t& suppress = gSettings.conform.bSuppressDialogRefresh;
  uint8_t saved = suppress;
  suppress = 1;
  toolsDisplay_resetAndUpdateConform(false, false);
  suppress = saved;
  gSettings.dialog.conform.iZoomMode = gSettings.dialog.conform.bZoom ? 1 : 0;
  if (conformDialog_get() && gSettings.conform.locatedFilePos && mdlSelectionSet_isActive() &&
      !gSettings.dialog.conform.iSelectionSet)
    mdlSelect_freeAll();
}

// Runs a command's body and restarts the host's default command after it, whatever it did.
template <typename F>
void command(F&& body) {
  rt::guarded([&] {
    begin();
    body();
  });
  mdlState_startDefaultCommand();
}

void startPrimitive(int name) { mdlState_startPrimitive(nullptr, nullptr, name, 0); }

DgnModelRefP locatedModel() {
  auto const& run = gSettings.conform;
  return run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
}

// The feature that defines the located symbology, the search feature of the "All" commands.
std::unique_ptr<QVLIB_SYMBOLOGYFEATURE> searchFeature() {
  auto search = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  featureDefine_featureFromSymbology(search.get(), &gSettings.conform.conformSymbology);
  return search;
}

// Whether the located symbology passes the search feature (scale 1, no ranges).
bool locatedMatches(QVLIB_SYMBOLOGYFEATURE* search, DgnModelRefP model) {
  return feature_matchBySymbology(search, &gSettings.conform.conformSymbology, false, false, 1.0,
                                  gSettings.config.dMaxErrorUors, tools_getErrorScale(model), false, nullptr, nullptr,
                                  nullptr, model);
}

// The question of an "All" command with the search feature's description (at most 511
// characters); true on OK.
bool confirmAll(const char16_t* question, const char16_t* separator, QVLIB_SYMBOLOGYFEATURE* search) {
  WCharP description = nullptr;
  featureText_getFullDescription(&description, &search->options, separator, 0, false, false, 0, false, false, false);
  std::u16string text = description ? std::u16string(description).substr(0, 511) : std::u16string();
  qvStringDynamic_free(&description);
  WChar buffer[2048];
  rt_snwprintf(buffer, 2047, question, text.c_str());
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, buffer, MessageBoxIconType_Warning) == ACTIONBUTTON_OK;
}

// The run state an "All" command walks over and puts back.
struct SavedScan {
  UInt32 scan, located;
  uint64_t id;
  SavedScan() : scan(gSettings.conform.scanFilePos), located(gSettings.conform.locatedFilePos),
                id(gSettings.conform.locatedElementId) {}
  void restore() const {
    auto& run = gSettings.conform;
    run.scanFilePos = scan;
    run.locatedFilePos = located;
    run.locatedElementId = id;
  }
};

// One find-next step of an "All" command, without refreshing the dialog.
void stepQuietly() {
  auto& run = gSettings.conform;
  run.bSuppressDialogRefresh = 1;
  conformCommands_findNext();
  run.bSuppressDialogRefresh = 0;
}

// How a shared-cell instance is to be dropped: the radio question when it is enabled (its choice
// remembered in iDefaultDropCellAction, "Do not show me again." switching it off). False when the
// user cancelled.
bool askSharedCellDrop() {
  auto& enabled = gSettings.dialog.prompts.enabled.iDropCell;
  auto& choice = gSettings.dialog.conform.change.iDefaultDropCellAction;
  if (!enabled) return true;
  int radio = choice ? 1 : 0, notAgain = 0;
  if (qvDialogMsgBox_radioOKCancel(&radio, &notAgain, T::kDropSharedTitle, T::kDropSharedQuestion,
                                   T::kDropToNormalCell, T::kDropToPrimitives, nullptr, nullptr, T::kDoNotShowAgain,
                                   MessageBoxIconType_Question) != kRadioOK)
    return false;
  choice = radio;
  if (notAgain) enabled = 0;
  return true;
}

// Drops the cell or shared-cell instance d at pos: a cell into its components; an instance into
// a normal cell (iDefaultDropCellAction 0) or into the normal cell's components (1). 0 when done.
int dropElement(MSElementDescrH d, UInt32 pos, DgnModelRefP model) {
  if ((*d)->el.ehdr.type != kSharedCell) return qvElm_dropComplex(d, pos);
  MSElementDescrP cell = nullptr;
  if (mdlSharedCell_toNormalCell(&cell, &(*d)->el, model) != 0 || !cell) return kError;
  cell->h.dgnModelRef = (*d)->h.dgnModelRef;
  int status;
  if (gSettings.dialog.conform.change.iDefaultDropCellAction == 0) {
    status = mdlElmdscr_rewrite(cell, *d, pos) ? 0 : kError;
  } else {
    // The normal cell's components take the instance's place.
    status = qvElm_dropComplex(&cell, pos);
  }
  mdlElmdscr_freeAll(&cell);
  return status;
}

void track(std::u16string const& action) {
  conform_trackEvent(action.c_str(), rt::fromUtf8(gSettings.dialog.conform.cDescrNameA).c_str(), u"");
}

// The drop of the located cell or shared-cell instance e at the located position, as Drop and
// Drop All do it; counts it. 0 when dropped.
int dropLocated(MSElementDescrH d) {
  if (dropElement(d, gSettings.conform.locatedFilePos, locatedModel()) != 0) return kError;
  ++gScanStats.dropped;
  return 0;
}

}  // namespace

extern "C" QV_EXPORT void cmd_quorvex_conform_delete(WCharCP) {
  command([] {
    Located e;
    if (!readLocated(e)) return;
    auto& run = gSettings.conform;
    if (e.component) {
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, T::kDropComplexFirst, MessageBoxIconType_Question) ==
          ACTIONBUTTON_OK) {
        startPrimitive(kNameDrop);
        mdlUndo_startGroup();
        qvElm_dropComplex(&e.top, run.locatedFilePos);
        mdlUndo_endGroup();
      }
      conformDialog_refresh();
      return;
    }
    startPrimitive(kNameDelete);
    mdlUndo_startGroup();
    bool deleted = mdlElmdscr_undoableDelete(e.top, run.locatedFilePos, true) == 0;
    mdlUndo_endGroup();
    if (!deleted) {
      mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, T::kDeleteFailed, MessageBoxIconType_Warning);
    } else {
      track(T::kTrackDelete);
      conform_displayMessageText(T::kFeatureDeleted);
      ++gScanStats.deleted;
      conform_clearDisplay();
    }
    conformDialog_refresh();
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_deleteall(WCharCP) {
  command([] {
    Located e;
    if (!readLocated(e)) return;
    if (e.component) {
      mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, T::kDeleteAllComponent, MessageBoxIconType_Warning);
      return;
    }
    auto& run = gSettings.conform;
    auto search = searchFeature();
    if (!confirmAll(T::kDeleteAllQuestion, T::kDeleteAllSeparator, search.get())) return conformDialog_refresh();
    startPrimitive(kNameDeleteAll);
    DgnModelRefP model = locatedModel();
    int unmatchedBefore = gScanStats.unmatched;
    SavedScan saved;
    int total = 0;
    mdlUndo_startGroup();
    mdlSystem_extendedAbortEnable(1);
    while (run.locatedFilePos) {
      Located at;
      if (readLocated(at) && !at.component && locatedMatches(search.get(), model)) {
        if (mdlElmdscr_undoableDelete(at.top, run.locatedFilePos, true) != 0) {
          mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, T::kDeleteAllFailed, MessageBoxIconType_Warning);
          break;
        }
        ++total;
        ++gScanStats.deleted;
      }
      stepQuietly();
    }
    mdlSystem_extendedAbortEnable(0);
    mdlUndo_endGroup();
    saved.restore();
    gScanStats.unmatched = unmatchedBefore + total - 1;
    WChar action[64];
    rt_snwprintf(action, 63, T::kTrackDeleteAll, total);
    track(action);
    WChar text[256];
    rt_snwprintf(text, 255, total == 1 ? T::kOneDeleted : T::kSomeDeleted, total);
    conform_displayMessageText(text);
    conform_clearDisplay();
    conformDialog_refresh();
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_drop(WCharCP) {
  command([] {
    Located e;
    if (!readLocated(e)) return;
    int type = e.top->el.ehdr.type;
    if (e.component || (type != kCellHeader && type != kSharedCell)) return conformDialog_refresh();
    startPrimitive(kNameDrop);
    if (type == kSharedCell && !askSharedCellDrop()) return conformDialog_refresh();
    mdlUndo_startGroup();
    int status = dropLocated(&e.top);
    mdlUndo_endGroup();
    if (status == 0) {
      track(T::kTrackDrop);
      conform_displayMessageText(T::kFeatureDropped);
      conform_clearDisplay();
    }
    conformDialog_refresh();
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_dropall(WCharCP) {
  command([] {
    Located e;
    if (!readLocated(e)) return;
    auto& run = gSettings.conform;
    int locatedType = e.top->el.ehdr.type;
    bool cells = !e.component && (locatedType == kCellHeader || locatedType == kSharedCell);
    auto search = searchFeature();
    if (cells) {
      if (!confirmAll(T::kDropAllQuestion, T::kDropAllSeparator, search.get())) return conformDialog_refresh();
      if (locatedType == kSharedCell && !askSharedCellDrop()) return conformDialog_refresh();
    }
    startPrimitive(kNameDropAll);
    DgnModelRefP model = locatedModel();
    int unmatchedBefore = gScanStats.unmatched - 1;
    SavedScan saved;
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(model, &first, &end);
    int total = 0;
    mdlUndo_startGroup();
    mdlSystem_extendedAbortEnable(1);
    // Located elements of another type are passed over: a run on a line drops nothing.
    while (run.locatedFilePos && run.locatedFilePos <= end) {
      Located at;
      if (cells && readLocated(at) && !at.component && at.top->el.ehdr.type == locatedType &&
          locatedMatches(search.get(), model) && dropLocated(&at.top) == 0)
        ++total;
      stepQuietly();
    }
    mdlSystem_extendedAbortEnable(0);
    mdlUndo_endGroup();
    saved.restore();
    gScanStats.unmatched = unmatchedBefore + total;
    WChar action[64];
    rt_snwprintf(action, 63, T::kTrackDropAll, total);
    track(action);
    WChar text[256];
    if (total == 1) rt_snwprintf(text, 255, u"%s", T::kOneDropped);
    else rt_snwprintf(text, 255, T::kSomeDropped, total);
    conform_displayMessageText(text);
    conform_clearDisplay();
    conformDialog_refresh();
  });
}

extern "C" QV_EXPORT void cmd_quorvex_conform_select(WCharCP) {
  command([] {
    Located e;
    if (!readLocated(e)) return;
    if (e.component && mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, T::kSelectComponent,
                                                MessageBoxIconType_Critical) != ACTIONBUTTON_OK)
      return conformDialog_refresh();
    mdlSelect_addElement(gSettings.conform.locatedFilePos, locatedModel(), true);
    const char16_t* text = e.component ? T::kComponentSelected : T::kOneSelected;
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, text, text, OUTPUT_ALERT_None);
    conformDialog_refresh();
  });
}

namespace {

// Select All's callback: adds the element (a component through its top-level element) to the
// selection set and counts the components in the int* of the arguments.
int selectMatching(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t, DgnModelRefP model, int,
                   va_list args) {
  int* components = va_arg(args, int*);
  MSElementDescrP top = element;
  while (top->h.myHeader) top = top->h.myHeader;
  if (top != element) ++*components;
  mdlSelect_addElement(top->h.filePos, model, true);
  return 0;
}

}  // namespace

extern "C" QV_EXPORT void cmd_quorvex_conform_selectall(WCharCP) {
  command([] {
    Located e;
    if (!readLocated(e)) return;
    DgnModelRefP model = locatedModel();
    auto search = searchFeature();
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    if (ds.UseScale) {
      // The cell scale follows the cell selector's apply-drawing-scale switch.
      DPoint3d cellScale = search->options.symbology.scale;
      qvSymb_applyDrawingScale(&search->options.symbology, ds.ActiveScale, false, false, false);
      if (!gSettings.dialog.conform.chooseCell.iApplyDrawingScale) search->options.symbology.scale = cellScale;
    }
    auto const& c = gSettings.dialog.conform;
    int components = 0;
    scan_processMatchingFeatures(search.get(), model, tools_getErrorScale(model), c.iClipFence && mdlFence_isDefined(),
                                 gSettings.dialog.report.iClipReference != 0,
                                 gSettings.config.bBordersheetsIgnoreOutside || gSettings.config.bBordersheetsDisallowOutside,
                                 c.scanType.iAllowRanges != 0,
                                 false, false, 0, selectMatching, conform_getFeatureTree(), true, &components);
    if (components > 0) {
      WChar text[128];
      if (components == 1) rt_snwprintf(text, 127, u"%s", T::kComponentSelected);
      else rt_snwprintf(text, 127, T::kSomeComponentsSelected, components);
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, text, text, OUTPUT_ALERT_None);
    }
    conformDialog_refresh();
  });
}
