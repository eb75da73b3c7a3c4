// conformFindSelection: the report-driven feature search (conformFind_bySelection, see
// conformFind.h).
//
// Relies on the feature search step (conformFind_byFeature), the report viewer's selected row
// (reportViewer.h), the Conform display (conform_showUnmatched, conform_stop) and the toolkit's
// design-file and file lookups.
//
// Design notes. The search state lives in gSettings.conform as the Conform loop keeps it:
// scanFilePos is the position the next step starts at, skipElementId the element found last
// (passed over by the next step) and resumeComponentOffset the component offset inside it. A
// report row may name another design file; it is located, opened, and the search runs once more
// in it (at most once: a file that does not become the active one ends the search). The answer
// of the "Show Conforming Features?" box is kept for the session: with its toggle set, the
// remembered choice is applied without asking again.
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/conformFind.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/scanTexts.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportViewer.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/file/mdlFile.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvElm/qvElm.h"
#include "qvFile/qvFile.h"
#include "qvMisc/qvMisc.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

constexpr uint64_t kDrawingScaleCommand = mainCommandNumber(0x03190300);
constexpr uint64_t kReportOptionsCommand = mainCommandNumber(0x03160605);
constexpr int kConformDialogId = 30;
constexpr int kIconInformation = 1, kIconWarning = 3;

// The remembered answer of the "Show Conforming Features?" box (radio 0 Show, 1 Skip).
struct ConformingChoice {
  int radio = 0;
  int dontAsk = 0;
} gChoice;

bool interactive() { return gSettings.runtime.bBatchActive == 0; }

struct Args {
  UInt32 endPos;
  bool allowRanges, fenceFlag, referenceClipFlag, selectionOnly, outsideSelection;
  UInt32 progressEnd;
  bool show, useCompletionBar, checkConforming, searchAll;
  double errorUors, errorScale;
};

// A found or named element: the top-level descriptor read to the master and the element in it.
struct Located {
  MSElementDescrP top = nullptr;
  MSElementDescrP element = nullptr;
  UInt32 topPos = 0;
  ~Located() { mdlElmdscr_freeAll(&top); }
  bool read(DgnModelRefP model, UInt32 pos, uint64_t id) {
    mdlElmdscr_freeAll(&top);
    element = nullptr;
    if (!pos && id) qvElm_getFilePosFromElmIDAndModel(&pos, id, model);
    if (!pos || mdlElmdscr_readToMaster(&top, pos, model, false, &topPos) <= 0 || !top) return false;
    element = id ? qvElm_findByIDInElmDescr(top, id) : nullptr;
    if (!element) element = top;
    return true;
  }
  bool component() const { return element && element != top; }
  UInt32 headerPos() const { return component() || top->h.isHeader ? topPos : 0; }
};

QVLIB_SYMBOLOGYFEATURE* firstConforming(QVLIB_ELEMENTSYMBOLOGY const* symbology, DgnModelRefP model, Args const& a) {
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  std::u16string multi = rt::fromUtf8(ds.MultiScales);
  return qvSymb_findMatchingFeatureExt(conform_getFeatureTree(), symbology, a.allowRanges, ds.UseScale != 0,
                                       ds.ActiveScale, a.errorUors, a.errorScale, ds.MultiScale != 0, multi.c_str(),
                                       model);
}

QVLIB_SYMBOLOGYFEATURE* conformingFeature(MSElementDescrP d, DgnModelRefP model, Args const& a,
                                          QVLIB_ELEMENTSYMBOLOGY* buffer) {
  if (qvSymb_readFromElement(d, &d->el, d->h.filePos, model, buffer) != 0) return nullptr;
  return firstConforming(buffer, model, a);
}

// Whether the Conform scan tests the components of this complex element, by the kind rules of
// the Conform callback.
bool componentsScanned(MSElementCP header) {
  auto const& cfg = gSettings.config;
  switch (header->ehdr.type) {
    case 2:
      return cfg.bCheckCells && (cfg.bAllowUnknownConformingCells || cfg.bCheckCellcomponents);
    case 34:
      return cfg.bCheckSharedcelldef && (cfg.bAllowUnknownConformingCells || cfg.bCheckCellcomponents);
    case 7:
    case 12:
    case 14:
      return cfg.bCheckComplexcomponents != 0;
    case 18:
    case 19:
    case 23:
    case 24:
    case 27:
    case 105:
      return false;
    default:
      return true;
  }
}

bool orphanCell(MSElementCP el) {
  if (el->ehdr.type != MSELM_TYPE_CellHeader) return false;
  WChar name[512] = u"";
  mdlCell_extractName(name, 511, el);
  return name[0] == 0;
}

std::u16string fullName(QVLIB_SYMBOLOGYFEATURE const* f) {
  WChar name[2048] = u"";
  feature_buildFullPathNameN(name, f, true, false, 2047);
  return name;
}

void showFound(Located const& at, DgnModelRefP model, QVLIB_SYMBOLOGYFEATURE const* feature,
               QVLIB_ELEMENTSYMBOLOGY const* symbology, bool show) {
  auto& c = gSettings.conform;
  uint64_t id = at.element->el.GetID();
  c.locatedElementId = c.skipElementId = id;
  c.locatedFilePos = at.topPos;
  c.locatedModel = model;
  c.locatedHeaderFilePos = at.headerPos();
  if (show) {
    auto const& d = gSettings.dialog.conform;
    conform_showUnmatched(id, model, symbology, d.bZoom != 0, d.dZoomFactor, d.dMinimumRange, d.iWindow,
                          d.bSelect != 0, d.bHighlight != 0, -1, &gSettings.dialog.conform.iTimerHandle,
                          at.headerPos(), kConformDialogId);
  }
  if (feature) {
    WChar text[2100];
    qvTChar_snprintf(text, 2099, conformTexts::kFoundFeature, fullName(feature).c_str());
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, text, nullptr, OUTPUT_ALERT_None);
  }
}

// The "Show Conforming Features?" decision for a found element that conforms to `conforming`:
// true to show it, false to search on.
bool showConforming(UInt32 pos, QVLIB_SYMBOLOGYFEATURE const* conforming) {
  if (gChoice.dontAsk) return gChoice.radio == 0;
  WChar question[2400];
  qvTChar_snprintf(question, 2399, conformTexts::kShowConformingQuestion, int(pos), fullName(conforming).c_str());
  int radio = gChoice.radio, toggle = gChoice.dontAsk;
  int answer = qvDialogMsgBox_radioOKCancel(&radio, &toggle, conformTexts::kShowConformingTitle, question,
                                            conformTexts::kShowConforming, conformTexts::kSkipConforming, nullptr,
                                            nullptr, conformDialogTexts::kDoNotShow, 0);
  MSDialogP viewer = nullptr;
  if (viewRep_getDialogItems(&viewer, nullptr, nullptr) == 0 && viewer) viewrep_updateDialog(viewer);
  if (answer != ACTIONBUTTON_OK || radio == 0) return true;
  gChoice.radio = radio;
  gChoice.dontAsk = toggle;
  return false;
}

struct Progress {
  CompletionBarP bar = nullptr;
  bool own = false;
  int shown = -1;
  ~Progress() {
    if (own && bar) mdlDialog_completionBarClose(bar);
  }
  void update(UInt32 pos, UInt32 first, UInt32 end) {
    if (!bar) {
      bar = uiHost_getOpenCompletionBar();
      if (!bar) bar = mdlDialog_completionBarOpen(nullptr), own = bar != nullptr;
      if (!bar) return;
    }
    int percent = qvDgnFile_getFilePercProgress(pos, first, end);
    if (percent <= shown) return;
    shown = percent;
    WChar text[128];
    qvTChar_snprintf(text, 127, conformTexts::kConformingMatches, gScanStats.matchedElements);
    mdlDialog_completionBarUpdate(bar, text, percent);
  }
};

// One search: steps of the feature search from scanFilePos until an element is to be shown.
// 0 with the element shown, 32768 when nothing (more) was found.
int searchFeature(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, Args const& a) {
  auto& c = gSettings.conform;
  auto buffer = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  auto tested = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  Progress progress;
  UInt32 first = 0, end = 0;
  qvDgnFile_getGraphicElmPos(model, &first, &end);
  for (;;) {
    UInt32 found = 0;
    uint64_t id = conformFind_byFeature(feature, buffer.get(), model, &c.scanFilePos, a.progressEnd, &found, nullptr,
                                        &c.skipElementId, &c.resumeComponentOffset, true, a.fenceFlag,
                                        a.referenceClipFlag, false, a.selectionOnly, a.outsideSelection,
                                        a.useCompletionBar, a.searchAll, a.errorUors, a.errorScale);
    if (!id || (a.endPos && found >= a.endPos)) return kError;
    c.scanFilePos = found;
    Located at;
    if (!at.read(model, found, id)) return kError;
    if (!a.checkConforming) {
      showFound(at, model, feature, nullptr, a.show);
      return 0;
    }
    if (a.useCompletionBar) progress.update(found, first, a.progressEnd ? a.progressEnd : end);
    if (qvMisc_handleUserAbort(scanTexts::kAbortPrompt, interactive())) {
      showFound(at, model, feature, nullptr, a.show);
      return 0;
    }
    if (QVLIB_SYMBOLOGYFEATURE* conforming = conformingFeature(at.element, model, a, tested.get())) {
      if (showConforming(found, conforming)) {
        showFound(at, model, feature, nullptr, a.show);
        return 0;
      }
      continue;
    }
    if (!at.component()) {
      showFound(at, model, feature, nullptr, a.show);
      return 0;
    }
    // A component: its complex element decides whether the Conform scan would reach it.
    bool passOver = !componentsScanned(&at.top->el);
    if (!passOver) passOver = conformingFeature(at.top, model, a, tested.get()) && !orphanCell(&at.top->el);
    if (!passOver) {
      showFound(at, model, feature, nullptr, a.show);
      return 0;
    }
    // Go on after the complex element: its components are not visited from the next position.
    c.scanFilePos = at.topPos + 1;
    c.resumeComponentOffset = 0;
  }
}

void notFound(QVLIB_SYMBOLOGYFEATURE const* feature, Args const& a, UInt32 continuePos) {
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, conformTexts::kEndFile, nullptr, OUTPUT_ALERT_None);
  conform_stop(true);
  if (!feature || !a.checkConforming || continuePos != 0) return;
  WCharP description = nullptr;
  featureText_getFullDescription(&description, &feature->options, u"\n", 0, false, false, 0, false, false, false);
  WCharCP typeName = feature_getFeatureTypeName(feature->options.featureType);
  errorMsg_logMessageV(DIALOGID_MsgBox, kIconWarning, true, conformTexts::kFeatureNotFound, typeName ? typeName : u"",
                       description ? description : u"");
  qvStringDynamic_free(&description);
}

// The file a report row names, found on disk: a compacted path by its full form, else the path
// itself, else along MS_DEF and then _DGNDIR. Empty when not found.
std::u16string locateFile(std::u16string const& named) {
  WChar out[1024] = u"";
  if (named.find(u"...") != std::u16string::npos)
    return qvFile_findByCompactedPath(out, named.c_str()) == 0 ? std::u16string(out) : std::u16string();
  if (qvFile_exists(named.c_str())) return named;
  WChar device[MAXDEVICELENGTH] = u"", folder[MAXDIRLENGTH] = u"", base[MAXNAMELENGTH] = u"",
        extension[MAXEXTENSIONLENGTH] = u"";
  mdlFile_parseName(named.c_str(), device, folder, base, extension);
  std::u16string name = std::u16string(base) + (extension[0] ? u"." + std::u16string(extension) : u"");
  for (WCharCP variable : {u"MS_DEF", u"_DGNDIR"})
    if (qvFile_find(out, name.c_str(), variable, u".dgn") == 0 && out[0]) return out;
  return {};
}

// Makes the row's design file and model the active ones. 0, or 32768 after the warning.
int openRowFile(REPORTVIEWER_ROW const& row) {
  if (!row.designFile[0] || qvDgnFile_isActive(row.designFile, nullptr)) {
    if (row.modelName[0] && !qvDgnFile_isModelActive(row.modelName)) qvDgnFile_activateModelByName(row.modelName);
    return 0;
  }
  std::u16string path = locateFile(row.designFile);
  if (path.empty()) {
    errorMsg_logMessageV(DIALOGID_MsgBox, kIconWarning, true, conformTexts::kCantLocateFile, row.designFile);
    return kError;
  }
  if (qvDgnFile_openDesignAndModel(path.c_str(), row.modelName[0] ? row.modelName : nullptr) != 0) {
    comLog_print(true, 0, conformTexts::kNotDesignFile, path.c_str());
    return kError;
  }
  return qvDgnFile_isActive(path.c_str(), nullptr) ? 0 : kError;
}

// "Found ELEMENT OUTSIDE BORDER SHAPE" with every letter after the first in lower case.
void foundKind(WCharCP kind) {
  std::u16string text = std::u16string(conformTexts::kFoundPrefix) + u" " + kind;
  for (size_t i = 1; i < text.size(); ++i) text[i] = char16_t(rt_towlower(text[i]));
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, text.c_str(), nullptr, OUTPUT_ALERT_None);
}

bool isKind(REPORTVIEWER_ROW const& row, WCharCP kind) { return rt_wcscmp(row.kind, kind) == 0; }

// A row without a feature: its element is shown, and its kind may ask for more.
int showRow(REPORTVIEWER_ROW const& row, DgnModelRefP model, Args const& a) {
  bool outside = isKind(row, conformTexts::kRowOutsideBorder) || isKind(row, conformTexts::kRowOutsideBorders);
  int result = kError;
  if (row.filePos || row.elementId) {
    Located at;
    if (at.read(model, row.filePos, row.elementId)) {
      auto symbology = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
      bool described =
          qvSymb_readFromElement(at.element, &at.element->el, at.element->h.filePos, model, symbology.get()) == 0;
      gSettings.conform.conformSymbology = described ? *symbology : QVLIB_ELEMENTSYMBOLOGY{};
      showFound(at, model, nullptr, described ? symbology.get() : nullptr, a.show);
      if (outside) foundKind(conformTexts::kRowOutsideBorder);
      result = 0;
    }
  } else if (outside) {
    if (a.show)
      errorMsg_logMessage(conformTexts::kOutsideOnlyFromErrorList, DIALOGID_MsgBox, kIconInformation, true);
    else
      mdlOutput_messageCenter(OUTPUT_MESSAGE_Info, conformTexts::kOutsideOnlyFromErrorList, nullptr,
                              OUTPUT_ALERT_None);
  }
  if (isKind(row, conformTexts::kRowInvalidFileName))
    errorMsg_logMessage(conformTexts::kRenameFromExplorer, DIALOGID_MsgBox, kIconInformation, true);
  else if (isKind(row, conformTexts::kRowNoScale))
    mdlDialog_cmdNumberQueue(false, kDrawingScaleCommand, nullptr, false);
  else if (isKind(row, conformTexts::kRowNoPlotBorder))
    mdlDialog_cmdNumberQueue(false, kReportOptionsCommand, nullptr, false);
  return result;
}

// A row that names an element and a feature: the element is read, made the located element and
// compared with the loaded tree.
int showRowElement(REPORTVIEWER_ROW const& row, QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, Args const& a,
                   bool* rowReadOut) {
  Located at;
  if (!at.read(model, row.filePos, row.elementId)) return kError;
  auto buffer = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
  conformingFeature(at.element, model, a, buffer.get());
  if (rowReadOut) *rowReadOut = true;
  gSettings.conform.scanFilePos = at.topPos;
  showFound(at, model, feature, nullptr, a.show);
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int conformFind_bySelection(UInt32 continuePos, UInt32 endPos, uint64_t skipId, UInt32 resumeOffset,
                            bool allowRanges, bool fenceFlag, bool referenceClipFlag, bool selectionOnly,
                            bool outsideSelection, UInt32 progressEnd, bool useSelectedFeature,
                            bool useSelectedTableFeature, bool fromReport, bool show, bool* rowReadOut,
                            bool useCompletionBar, int* rowValue, QVLIB_SYMBOLOGYFEATURE** feature, double errorUors,
                            double errorScale, bool checkConforming, bool searchAll) {
  if (rowReadOut) *rowReadOut = false;
  Args a{endPos,      allowRanges,      fenceFlag,       referenceClipFlag, selectionOnly, outsideSelection,
         progressEnd, show,             useCompletionBar, checkConforming,  searchAll,     errorUors,
         errorScale};
  auto& c = gSettings.conform;
  auto& multiFind = gSettings.tools.Scan.biInMultiFind;
  multiFind = 1;
  int result = rt::guarded<int>(kError, [&]() -> int {
    if (show) conform_stop(true);
    QVLIB_SYMBOLOGYFEATURE* sought = feature && *feature ? *feature : nullptr;
    if (!sought && (useSelectedFeature || useSelectedTableFeature))
      sought = featureTable_getSelectedFeature(conform_getFeatureTree());
    auto row = std::make_unique<REPORTVIEWER_ROW>();
    bool haveRow = false;
    int value = rowValue ? *rowValue : 0;
    if (!sought && fromReport) {
      if (viewRep_getSelectedFromReport(row.get(), &value) != 0) return kError;
      haveRow = true;
      sought = row->feature;
    }
    if (haveRow && openRowFile(*row) != 0) return kError;
    DgnModelRefP model = mdlModelRef_getActive();
    if (!model) return kError;
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(model, &first, &end);
    c.locatedModel = model;
    c.scanFilePos = continuePos;
    c.endOfFilePos = endPos ? endPos : end;
    if (continuePos) {
      c.skipElementId = skipId;
      c.resumeComponentOffset = resumeOffset;
    } else {
      c.skipElementId = 0;
      c.resumeComponentOffset = 0;
    }
    int r = kError;
    if (!sought && haveRow)
      r = showRow(*row, model, a);
    else if (sought && haveRow && (row->filePos || row->elementId))
      r = showRowElement(*row, sought, model, a, rowReadOut);
    else if (sought)
      r = searchFeature(sought, model, a);
    if (r != 0) {
      if (sought || !haveRow) notFound(sought, a, continuePos);
      if (feature) *feature = nullptr;
      if (rowValue) *rowValue = value;
    }
    return r;
  });
  multiFind = 0;
  return result;
}

QV_EXPORT void conformFind_resetSelectionStateForTests(void) { gChoice = ConformingChoice{}; }

}  // extern "C"
