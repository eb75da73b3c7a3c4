// conformDispose: Delete, Drop All and Select (see conformDispose.h).
#include "MicroStation/Conform/conformDispose.h"

#include <memory>
#include <string>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Conform/conformHooks.h"
#include "MicroStation/Conform/conformNavigate.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/conformTrack.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/featureApply.h"
#include "MicroStation/Features/featureDefine.h"
#include "MicroStation/Features/featureDesc.h"
#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Tools/tools.h"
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
#include "qvElm/qvElm.h"
#include "qvString/qvStringDynamic.h"

namespace {

namespace T = conformTexts;
constexpr int kCellHeader = 2;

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

void begin() {
  gSettings.dialog.conform.iHideMode = 0;
  gSettings.dialog.conform.iZoomMode = gSettings.dialog.conform.bZoom ? 1 : 0;
  if (mdlSelectionSet_isActive() && !gSettings.dialog.conform.iSelectionSet) mdlSelect_freeAll();
}

void refresh() {
  conformDialog_updateDialog();
  conform_showMatches();
}

void track(std::u16string const& action) {
  conform_trackEvent(action.c_str(), rt::fromUtf8(gSettings.dialog.conform.cDescrNameA).c_str(), u"");
}

void show(std::u16string const& text) {
  conformDialog_displayMLText(text.c_str());
  conform_displayMessageText(text.c_str());
}

}  // namespace

extern "C" void cmd_quorvex_conform_delete(WCharCP) {
  rt::guarded<int>(0, [] {
    begin();
    Located e;
    if (!readLocated(e)) return 0;
    auto& run = gSettings.conform;
    if (e.component) {
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, T::kDropComplexFirst, MessageBoxIconType_Question) ==
          ACTIONBUTTON_OK) {
        mdlUndo_startGroup();
        qvElm_dropComplex(&e.top, run.locatedFilePos);
        mdlUndo_endGroup();
      }
      refresh();
      return 0;
    }
    mdlUndo_startGroup();
    bool deleted = mdlElmdscr_undoableDelete(e.top, run.locatedFilePos, true) == 0;
    mdlUndo_endGroup();
    if (!deleted) {
      mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, T::kDeleteFailed, MessageBoxIconType_Warning);
    } else {
      track(T::kTrackDelete);
      show(T::kFeatureDeleted);
      ++gScanStats.deleted;
      conform_clearDisplay();
    }
    refresh();
    return 0;
  });
}

extern "C" void cmd_quorvex_conform_dropall(WCharCP) {
  rt::guarded<int>(0, [] {
    begin();
    Located e;
    if (!readLocated(e)) return 0;
    auto& run = gSettings.conform;
    int locatedType = e.top->el.ehdr.type;
    auto search = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    featureDefine_featureFromSymbology(search.get(), &run.conformSymbology);
    if (locatedType == kCellHeader) {
      WCharP description = nullptr;
      featureText_getFullDescription(&description, &search->options, u"\n", 0, false, false, 0, false, false, false);
      std::u16string text = description ? std::u16string(description).substr(0, 511) : std::u16string();
      qvStringDynamic_free(&description);
      WChar question[2048];
      rt_snwprintf(question, 2047, T::kDropAllQuestion, text.c_str());
      if (mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, question, MessageBoxIconType_Warning) != ACTIONBUTTON_OK) {
        refresh();
        return 0;
      }
    }
    DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
    int unmatchedBefore = gScanStats.unmatched - 1;
    UInt32 savedScan = run.scanFilePos, savedLocated = run.locatedFilePos;
    uint64_t savedId = run.locatedElementId;
    double errorScale = tools_getErrorScale(model);
    int total = 0;
    mdlUndo_startGroup();
    mdlSystem_extendedAbortEnable(1);
    // Shared-cell instances are left to Drop (their way of dropping is a question of its own).
    while (run.locatedFilePos) {
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, run.locatedFilePos, model, false, nullptr) > 0 && d) {
        if (d->el.ehdr.type == locatedType && locatedType == kCellHeader &&
            mdlElement_getID(&d->el) == run.locatedElementId &&
            feature_matchBySymbology(search.get(), &run.conformSymbology, false, false, 1.0,
                                     gSettings.config.dMaxErrorUors, errorScale, false, nullptr, nullptr, nullptr,
                                     model) &&
            qvElm_dropComplex(&d, run.locatedFilePos) == 0) {
          ++total;
          ++gScanStats.dropped;
        }
        if (d) mdlElmdscr_freeAll(&d);
      }
      run.bSuppressDialogRefresh = 1;
      conformCommands_findNext();
      run.bSuppressDialogRefresh = 0;
    }
    mdlSystem_extendedAbortEnable(0);
    mdlUndo_endGroup();
    run.scanFilePos = savedScan;
    run.locatedFilePos = savedLocated;
    run.locatedElementId = savedId;
    gScanStats.unmatched = unmatchedBefore + total;
    WChar action[64];
    rt_snwprintf(action, 63, T::kTrackDropAll, total);
    track(action);
    WChar text[256];
    if (total == 1) rt_snwprintf(text, 255, u"%s", T::kOneDropped);
    else rt_snwprintf(text, 255, T::kSomeDropped, total);
    show(text);
    conform_clearDisplay();
    refresh();
    return 0;
  });
}

extern "C" void cmd_quorvex_conform_select(WCharCP) {
  rt::guarded<int>(0, [] {
    begin();
    Located e;
    if (!readLocated(e)) return 0;
    auto& run = gSettings.conform;
    if (e.component && mdlDialog_openMessageBox(DIALOGID_MsgBoxConfirm, T::kSelectComponent,
                                                MessageBoxIconType_Critical) != ACTIONBUTTON_OK) {
      refresh();
      return 0;
    }
    DgnModelRefP model = run.locatedModel ? run.locatedModel : mdlModelRef_getActive();
    mdlSelect_addElement(run.locatedFilePos, model, true);
    const char16_t* text = e.component ? T::kComponentSelected : T::kOneSelected;
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, text, text, OUTPUT_ALERT_None);
    refresh();
    return 0;
  });
}
