// conform: the Conform loop: starting a check, one step, the loop over host scan steps, the end
// summary and showing the located element with its flash timer (see conform.h).
//
// Design notes. States: idle (scanFilePos 0, nothing located) -> running (conform_start) ->
// standing on a located element (locatedElementId != 0, scanFilePos at the located element's
// top-level position) -> each further step (conform_findNextError) -> ... -> end of the range
// (summary; scanFilePos, locatedFilePos, locatedElementId and skipElementId 0, so that the next
// step starts a new pass). The host's scan goes on after the element its callback stopped on;
// a step must come back to it so that the components after a located component are tested, so
// after a stop the position is set to the located element's top-level position and the next
// step passes over the located element itself (skipElementId) or the components up to it
// (resumeComponentOffset).
#include "MicroStation/Conform/conform.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Conform/conformDialogLink.h"
#include "MicroStation/Conform/conformFormat.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Conform/scanTexts.h"
#include "MicroStation/Conform/conformTrack.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Conform/scanTypes.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/descriptions/featureDesc.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/tools.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/events/HostTimers.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/system/SystemServices.h"
#include "host/ui/Fence.h"
#include "host/ui/LocateHilite.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvDialog/qvDialog.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmRef.h"
#include "qvLevel/qvLevel.h"
#include "qvMath/qvMath.h"
#include "qvMisc/qvMisc.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"
#include "qvView/qvView.h"
#include "MicroStation/Common/mainCommandNumber.h"

using qv::kError;

void conformCallback_resetLastVisited();
// A pass begins: the host's messages are pumped at its first element tested.
void conformCallback_startPass();
// Gives the step's record (ConformGetNextErrorS::symbology) the record of the element scanned last.
void conformCallback_settle();

namespace {

constexpr uint64_t kScanAreaCommand = mainCommandNumber(0x03180f00);
constexpr int kFlashTicks = 20;
constexpr int kConformDialogId = 30;
constexpr Int32 kScaleIcon = 39115;

std::u16string gLastMessage;
ConformDialogLink gDialog{};  // conformDialogLink_set
bool gFlashOn = false;
uint64_t gFlashElementId = 0;

bool interactive() { return gSettings.runtime.bBatchActive == 0; }

// The message of a stop: the located element's description under its heading.
std::u16string stopHeading(std::u16string const& prefix, std::u16string const& noun,
                           QVLIB_ELEMENTSYMBOLOGY const& symbology, uint64_t elementId) {
  auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  featureDefine_featureFromSymbology(feature.get(), &symbology);
  if (feature->options.featureType == FEATURE_TYPE_Cell)
    feature->options.switches.scaleXOn = feature->options.switches.scaleYOn = 1;
  WCharP description = nullptr;
  featureText_getFullDescription(&description, &feature->options, u"; ", 0, false, false, 0, false, false, false);
  WChar idText[64];
  qvTChar_snprintf(idText, 63, conformTexts::kElementId, elementId);
  std::u16string body = std::u16string(description ? description : u"") + u"\n" + idText;
  qvStringDynamic_free(&description);
  WCharCP typeName = feature_getFeatureTypeName(feature->options.featureType);
  std::u16string heading(64 + prefix.size() + noun.size() + body.size() + 64, u'\0');
  qvTChar_snprintf(heading.data(), heading.size() - 1, conformTexts::kUnmatchedHeading, prefix.c_str(),
                   typeName ? typeName : u"", noun.c_str(), body.c_str());
  heading.resize(std::char_traits<char16_t>::length(heading.c_str()));
  return heading;
}

// A stop's message while the dialog is closed: nothing shows it, so it is made when it is first
// read (conform_getLastMessageText) from what the stop noted; another message replaces it.
struct PendingHeading {
  bool active = false;
  std::u16string prefix, noun;
  uint64_t elementId = 0;
  // The stop's record: the copy its candidates were noted with, or a copy of its own.
  std::shared_ptr<QVLIB_ELEMENTSYMBOLOGY const> symbology;
  void drop() {
    active = false;
    symbology.reset();
  }
};
PendingHeading& pendingHeading() {
  static auto* p = new PendingHeading;  // kept to the end of the process
  return *p;
}
void makePendingHeading() {
  PendingHeading& p = pendingHeading();
  if (!p.active) return;
  gLastMessage = rt::guarded<std::u16string>(std::u16string(), [&] {
    return stopHeading(p.prefix, p.noun, *p.symbology, p.elementId);
  });
  p.drop();
}

// The dialog through its link (conformDialogLink.h).
MSDialogP dialogOpen() { return gDialog.get ? gDialog.get() : nullptr; }
void refreshDialog() {
  if (gDialog.updateDialog) gDialog.updateDialog();
}
void stopDisplay(bool clear) {
  if (gDialog.stop) gDialog.stop(clear);
}

bool fenceScan() { return gSettings.dialog.conform.iClipFence && mdlFence_isDefined(); }

bool anyScanType() {
  auto const& t = gSettings.dialog.conform.scanType;
  return t.iLinear || t.iShape || t.iText || t.iCells || t.iDim || t.iTags || t.iHatch || t.iLeader || t.iSolid;
}

bool bordersWanted() {
  auto const& c = gSettings.config;
  return c.cBordersheetsPlotShapeP && c.cBordersheetsPlotShapeP[0] &&
         (c.bBordersheetsPlotshapeExists || c.bBordersheetsIgnoreOutside || c.bBordersheetsDisallowOutside);
}

// A valid list of level numbers and ranges ("1-5,8", "<ALL>", "<NONE>").
bool isNumericLevelList(WCharCP text) {
  if (!text || !text[0]) return false;
  std::u16string t = text;
  if (t == u"<ALL>" || t == u"<NONE>") return true;
  bool digit = false;
  for (char16_t ch : t) {
    if (ch >= u'0' && ch <= u'9') digit = true;
    else if (ch != u',' && ch != u'-' && ch != u' ') return false;
  }
  return digit;
}

void appendLine(std::u16string& text, WCharCP format, int value) {
  if (value <= 0) return;
  WChar line[128];
  qvTChar_snprintf(line, 127, format, value);
  text += line;
  text += u"\n";
}

double rangeDiagonal(MSElementCP el) {
  DRange3d r = el->hdr.dhdr.range;
  double dz = el->Is3d() ? r.high.z - r.low.z : 0;
  return std::sqrt((r.high.x - r.low.x) * (r.high.x - r.low.x) + (r.high.y - r.low.y) * (r.high.y - r.low.y) + dz * dz);
}

// The element with the id inside the top-level element read from the model (the caller frees top).
MSElementDescrP readById(MSElementDescrP* top, uint64_t id, DgnModelRefP model) {
  UInt32 pos = 0;
  if (!id || qvElm_getFilePosFromElmIDAndModel(&pos, id, model) != 0) return nullptr;
  if (mdlElmdscr_read(top, pos, model, false, nullptr) <= 0 || !*top) return nullptr;
  return qvElm_findByIDInElmDescr(*top, id);
}

void endOfRange(UInt32* position, bool show, QVX_Clip_Array_Struct const* borders) {
  *position = 0;
  auto& c = gSettings.conform;
  if (show) {
    stopDisplay(true);
    conform_showMatches();
    feature_promptMultiDeleteFlag(0, true);
    featureList_deleteAndClearByFlag(conform_getFeatureTree(), FEATURE_FLAG_Flagged);
    auto const& cfg = gSettings.config;
    bool bordersUsed = cfg.cBordersheetsPlotShapeP && cfg.cBordersheetsPlotShapeP[0] && borders &&
                       borders->count > 0 && (cfg.bBordersheetsIgnoreOutside || cfg.bBordersheetsDisallowOutside);
    WChar summary[2048];
    conform_composeSummary(summary, 2048, gSettings.dialog.conform.iSelectionSet != 0, fenceScan(), bordersUsed);
    conform_displayMessageText(summary);
  }
  c.locatedFilePos = 0;
  c.locatedElementId = 0;
  c.skipElementId = 0;
}

// The scan iterator of a pass. Each step of a pass makes the same iterator (the model, the scan
// types) and places it where the step starts, so the pass keeps the iterator its first step made
// and the later steps place it again instead of making their own. A step with a level restriction
// or excluded levels makes its own: their masks are made from the model's levels at its start.
struct PassScan {
  ScanCriteriaP scan = nullptr;
  bool busy = false;  // a step scans with it (a step started inside that one makes its own)
  DgnModelRefP modelRef = nullptr;
  DgnModelP model = nullptr;
  QVS_DIALOG_CONFORM_SCANTYPE types{};
  bool shapesAsLinear = false;

  bool madeFor(DgnModelRefP ref) const {
    return scan && ref == modelRef && mdlModelRef_getDgnModel(ref) == model &&
           std::memcmp(&types, &gSettings.dialog.conform.scanType, sizeof types) == 0 &&
           shapesAsLinear == (gSettings.config.bCheckShapesaslinear != 0);
  }
  void keep(ScanCriteriaP made, DgnModelRefP ref) {
    drop();
    scan = made;
    modelRef = ref;
    model = mdlModelRef_getDgnModel(ref);
    std::memcpy(&types, &gSettings.dialog.conform.scanType, sizeof types);
    shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
  }
  void drop() {
    if (busy) return;
    if (scan) qvScan_destroyScanItem(&scan);
    scan = nullptr;
    modelRef = nullptr;
    model = nullptr;
  }
};
PassScan& passScan() {
  static auto* p = new PassScan;  // kept to the end of the process
  return *p;
}

// Where a new iterator from start begins: where the host reads the element at start from (the
// outermost element of a component), or start itself when nothing is read there.
UInt32 iteratorStart(DgnModelRefP model, UInt32 start) {
  DgnModelP m = mdlModelRef_getDgnModel(model);
  MSElementCP raw = m ? m->PeekElement(start) : nullptr;
  if (!raw || !mdlElement_isComplexComponent(raw)) return start;
  MSElementDescrP read = nullptr;
  UInt32 at = start;
  bool ok = mdlElmdscr_read(&read, start, model, false, &at) > 0;
  mdlElmdscr_freeAll(&read);
  return ok ? at : start;
}

// Shows the located element (conform_showUnmatched); stopRecord, when given, holds what symbology
// holds and is kept for the stop's message instead of a copy.
int showUnmatched(uint64_t elementId, DgnModelRefP model, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                  std::shared_ptr<QVLIB_ELEMENTSYMBOLOGY const> stopRecord, bool zoom, double zoomFactorPercent,
                  double minimumRange, int view, bool select, bool highlight, int flashes, int* timerHandle,
                  UInt32 headerFilePos, int dialogId) {
  return rt::guarded<int>(qv::kError, [&]() -> int {
    std::u16string noun = conformTexts::kNounFeature, prefix;
    MSElementDescrP top = nullptr;
    MSElementDescrP element = readById(&top, elementId, model);
    if (!element) {
      mdlElmdscr_freeAll(&top);
      return 0;
    }
    auto& c = gSettings.conform;
    LevelId level = element->el.ehdr.level;
    if (level && !mdlView_getLevelDisplay(model, view, level, LEVEL_DISPLAY_TYPE_View)) {
      WChar name[512] = u"";
      mdlLevel_getName(name, 511, model, level);
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxYesNo, 1, conformTexts::kLevelOff, name) == ACTIONBUTTON_YES)
        mdlView_setLevelDisplay(model, view, level, true);
    }
    UInt32 pos = top->h.filePos;
    if (select && !mdlSelect_isElementSelected(pos, model)) mdlSelect_addElement(pos, model, false);
    if (zoom) {
      double factor = zoomFactorPercent > 0 ? 100.0 / zoomFactorPercent - 1 : 1;
      int r = qvView_windowElement(&element->el, factor, minimumRange, view, model);
      if (r == 1 || r == 2) {
        WChar detail[512];
        if (r == 1) qvTChar_snprintf(detail, 511, conformTexts::kMinimumZoomDetail, rangeDiagonal(&element->el), minimumRange);
        mdlOutput_messageCenter(OUTPUT_MESSAGE_Warning, conformTexts::kMinimumZoom,
                                r == 1 ? detail : conformTexts::kZeroSize, OUTPUT_ALERT_None);
      } else {
        mdlOutput_clearMessageCenter();
      }
    }
    ElementRefP ref = nullptr;
    qvElmRef_getFromIDAndModel(&ref, elementId, model);
    if (highlight && ref) qvElmRef_setPersistHilite(ref, model, true);
    if (timerHandle) {
      c.locatedModel = model;
      c.locatedElementId = elementId;
      c.locatedFilePos = pos;
      c.flashCount = flashes;
      c.flashDialogId = dialogId;
      c.locatedHeaderFilePos = headerFilePos;
      if (*timerHandle > 0) mdlSystem_cancelTimer(*timerHandle);
      gFlashElementId = elementId;
      mdlSystem_setTimerFunction(timerHandle, kFlashTicks, conform_showUnmatchedTimer, &gFlashElementId, true);
    }
    if (headerFilePos && (element->el.ehdr.flags & MSELM_FLAG_COMPLEX_COMPONENT)) {
      ElementRefP headerRef = nullptr;
      if (qvElmRef_getFromIDAndModel(&headerRef, top->el.GetID(), model) == 0 && headerRef)
        qvElmRef_setPersistHilite(headerRef, model, true);
      if (symbology) {
        char typeName[64] = "";
        comSymb_readElmTypeName(typeName, top->el.ehdr.type);
        WChar nounText[700];
        qvTChar_snprintf(nounText, 699, conformTexts::kNounComponent, rt::fromUtf8(typeName).c_str());
        noun = nounText;
        WChar cellName[512] = u"";
        if (top->el.ehdr.type == MSELM_TYPE_CellHeader && mdlCell_extractName(cellName, 511, &top->el) == 0 && cellName[0])
          noun += u" '" + std::u16string(cellName) + u"'";
      }
    }
    if (symbology) {
      if (!qvElm_isVisible(&element->el)) prefix = conformTexts::kInvisible;
      if (dialogOpen()) {
        conform_displayMessageText(stopHeading(prefix, noun, *symbology, c.locatedElementId).c_str());
      } else {
        PendingHeading& p = pendingHeading();
        p.prefix = prefix;
        p.noun = noun;
        p.elementId = c.locatedElementId;
        p.symbology = stopRecord ? std::move(stopRecord) : std::make_shared<QVLIB_ELEMENTSYMBOLOGY const>(*symbology);
        p.active = true;
      }
    }
    mdlElmdscr_freeAll(&top);
    return 0;
  });
}

void stopFlash() {
  int& timer = gSettings.dialog.conform.iTimerHandle;
  if (timer > 0) mdlSystem_cancelTimer(timer);
  timer = 0;
}

}  // namespace

extern "C" {

QV_EXPORT void conformDialogLink_set(ConformDialogLink const* link) {
  handOver_record(__func__);
  gDialog = link ? *link : ConformDialogLink{};
}
QV_EXPORT ConformDialogLink const* conformDialogLink_get(void) { return &gDialog; }

QV_EXPORT void conform_displayMessageText(WCharCP text) {
  if (!text) return;
  pendingHeading().drop();
  gLastMessage = text;
  if (gDialog.displayMLText) gDialog.displayMLText(text);
}

QV_EXPORT WCharCP conform_getLastMessageText(void) {
  makePendingHeading();
  return gLastMessage.c_str();
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* conform_getFeatureTree(void) { return featureModel_getSettings()->loadedTree; }

QV_EXPORT void conform_resetModuleStateForTests(void) {
  passScan().drop();
  conformCallback_resetLastVisited();
  gLastMessage.clear();
  pendingHeading().drop();
  gFlashOn = false;
  gFlashElementId = 0;
}

QV_EXPORT int conform_composeSummary(WCharP out, int outChars, bool selectionOnly, bool fence, bool bordersUsed) {
  if (!out || outChars < 1) return kError;
  std::u16string text;
  if (selectionOnly) text = conformTexts::kEndSelection;
  else if (gSettings.dialog.conform.period.bActiveDate1) text = conformTexts::kEndPeriod;
  else if (fence) text = conformTexts::kEndFence;
  else if (bordersUsed) text = conformTexts::kEndBoundary;
  else text = conformTexts::kEndFile;
  WChar counts[256];
  qvTChar_snprintf(counts, 255, conformTexts::kSummaryCounts, gScanStats.unmatched, gScanStats.changed,
                   gScanStats.ignored);
  text += counts;
  appendLine(text, conformTexts::kSummaryAdded, gScanStats.added);
  appendLine(text, conformTexts::kSummaryDropped, gScanStats.dropped);
  appendLine(text, conformTexts::kSummaryDeleted, gScanStats.deleted);
  appendLine(text, conformTexts::kSummaryOutside, gScanStats.outsideScanPeriod);
  qvTChar_snprintf(out, size_t(outChars), u"%s", text.c_str());
  return 0;
}

QV_EXPORT int conform_start(DgnModelRefP model) {
  return rt::guarded<int>(qv::kError, [&]() -> int {
    auto& c = gSettings.conform;
    // A pass starts from fresh precomputed first-match tests.
    feature_optionsChanged();
    scan_clearStats(&gScanStats);
    c.scanFilePos = c.locatedHeaderFilePos = c.resumeComponentOffset = 0;
    c.locatedElementId = c.skipElementId = 0;
    UInt32 first = 0, end = 0;
    qvDgnFile_getGraphicElmPos(model, &first, &end);
    c.endOfFilePos = end;
    gSettings.dialog.conform.cDifferenceA[0] = 0;
    refreshDialog();
    gSettings.dialog.conform.iZoomMode = gSettings.dialog.conform.bZoom ? 1 : 0;
    qvView_fitAllModels(gSettings.dialog.conform.iWindow);
    if (!anyScanType()) {
      errorMsg_logMessage(conformTexts::kNoScanTypes, DIALOGID_MsgBox, 2, true);
      mdlDialog_cmdNumberQueue(false, kScanAreaCommand, nullptr, false);
      return 0;
    }
    int status = 0;
    qvMisc_displayMSPrompts(false);
    if (gSettings.config.bReportTracking) status = conform_createTrackTable();
    qvMisc_displayMSPrompts(true);
    mdlSystem_extendedAbortEnable(1);
    std::u16string levels = rt::fromUtf8(gSettings.dialog.conform.cLevelDescrA);
    conform_findNextError(conform_getFeatureTree(), model, &c.scanFilePos, levels.c_str(), true);
    mdlSystem_extendedAbortEnable(0);
    return status;
  });
}

QV_EXPORT int conform_findNextError(QVLIB_SYMBOLOGYFEATURE* featureTree, DgnModelRefP model, UInt32* position,
                          WCharCP levelText, bool show) {
  return rt::guarded<int>(qv::kError, [&]() -> int {
    bool fence = fenceScan();
    if (fence) {
      conform_setGlobalSettings(&gSettings, 1);
    } else if (!position || *position == 0) {
      if (int r = conform_checkGlobalSettings(&gSettings)) return r;
    }
    BitMaskP mask = nullptr;
    WCharCP levelNames = levelText;
    if (isNumericLevelList(levelText) && (mask = qvLevel_createLevelIDMask(model, false, false, false)) != nullptr) {
      qvLevel_buildMaskFromRangeString(levelText, mask, 1);
      levelNames = nullptr;
    }
    auto ctx = std::make_unique<ConformGetNextErrorS>();
    std::u16string excluded = conformFormat::cfg(gSettings.config.cCheckIgnoredLevelsP);
    UInt32 start = position ? *position : 0;
    if (start == 0) conformCallback_startPass();
    bool const levelTest = mask || (levelNames && levelNames[0]) || !excluded.empty();
    PassScan& kept = passScan();
    bool const keepable = !levelTest && !kept.busy;
    ScanCriteriaP scan = nullptr;
    if (keepable && start != 0 && kept.madeFor(model)) {
      scan = kept.scan;
      mdlScanCriteria_setElmDscrCallback(scan, conformCallback_elmDscr, ctx.get());
      mdlScanCriteria_setFilePositionRange(scan, iteratorStart(model, start), 0);
    } else {
      scan = qvScan_createScanElmDSPIterator(
          model, nullptr, levelNames && levelNames[0] ? levelNames : nullptr, excluded.c_str(), mask, start,
          scan_setLastSavedElementTypes, QVSTRING_WILDCARD_Level(gSettings.config.iWildcardType), true,
          conformCallback_elmDscr, ctx.get());
      if (!scan) {
        qvLevel_destroyLevelMask(&mask);
        return 0;
      }
      if (keepable) kept.keep(scan, model);
    }
    struct Busy {
      PassScan& kept;
      bool const on;
      ~Busy() {
        if (on) kept.busy = false;
      }
    } busy{kept, scan == kept.scan};
    if (busy.on) kept.busy = true;
    if (fence) toolsFence_getClipByMode(&ctx->fenceClip, gSettings.dialog.feature.iFenceMode);
    if (bordersWanted()) conform_findScanBorders(&gSettings, &ctx->borders);
    auto& period = gSettings.dialog.conform.period;
    if (period.bActiveDate1) {
      QVLIB_TIME_AND_DATE d1 = comConfig_dateOf(period.date1), d2 = comConfig_dateOf(period.date2);
      comConfig_getScanPeriod(&ctx->period1Start, &ctx->period1End, &ctx->period2Start, &ctx->period2End, model,
                              period.iSegment1, period.iSegment2, period.iMode1, period.iMode2, period.iOperator,
                              period.iOrSelector, &d1, &d2, period.bActiveDate2 != 0, &ctx->periodFlag);
    }
    qvDgnFile_getGraphicElmPos(model, &ctx->firstGraphicPos, &ctx->endPos);
    ctx->selectionOnly = gSettings.dialog.conform.iSelectionSet != 0;
    ctx->outsideSelection = gSettings.dialog.conform.iSelectionSetInvert != 0;
    ctx->featureTree = featureTree;
    ctx->symbology = &gSettings.conform.conformSymbology;
    ctx->buildCandidates = show;
    UInt32 local = start;
    conform_getNextUnmatched(scan, position ? position : &local, model, &ctx->borders, show);
    auto& c = gSettings.conform;
    if (c.locatedElementId && show) {
      conform_showMatches();
      refreshDialog();
      auto const& d = gSettings.dialog.conform;
      // The stop's candidates were noted with the located record: its message shares that copy.
      showUnmatched(c.locatedElementId, model, &c.conformSymbology, flatList_deferredSymbology(), d.bZoom,
                    d.dZoomFactor, d.dMinimumRange, d.iWindow, d.bSelect, d.bHighlight, -1,
                    &gSettings.dialog.conform.iTimerHandle, c.locatedHeaderFilePos, kConformDialogId);
    }
    if (busy.on) {
      // The pass keeps its iterator for its next step; the step's context goes.
      mdlScanCriteria_setElmDscrCallback(scan, conformCallback_elmDscr, nullptr);
      kept.busy = false;
      if (!c.locatedElementId) kept.drop();  // the end of the range ends the pass
    } else {
      qvScan_destroyScanItem(&scan);
    }
    mdlClipVector_free(&ctx->fenceClip);
    qvClip_freeClipArray(&ctx->borders);
    qvLevel_destroyLevelMask(&mask);
    return 0;
  });
}

QV_EXPORT int conform_getNextUnmatched(ScanCriteriaP scan, UInt32* position, DgnModelRefP model,
                             QVX_Clip_Array_Struct const* borders, bool show) {
  if (!scan || !position) return 0;
  UInt32 first = 0, end = 0;
  qvDgnFile_getGraphicElmPos(model, &first, &end);
  if (qvScan_initialiseAtFilePos(scan, model, position) != 0) {
    endOfRange(position, show, borders);
    return 0;
  }
  auto& c = gSettings.conform;
  for (;;) {
    if (qvMisc_handleUserAbort(scanTexts::kAbortPrompt, interactive())) {
      gSettings.dialog.report.biAbortReport = 1;
      break;
    }
    UInt32 p = *position;
    c.locatedElementId = 0;
    int words = 0;
    int status = 0;
    {
      // Nothing changes the feature tree while the host scans up to the next stop; the steps
      // share the tree's precomputed tests while its options revision stands.
      comSymbMatch::FirstMatchSession session(true);
      status = mdlScanCriteria_scan(scan, nullptr, &words, position);
      conformCallback_settle();
    }
    if (status == DGN_SCAN_BUFFER_FULL) {
      // The next step starts again at the located element (see the design notes).
      if (c.locatedElementId) *position = c.locatedFilePos;
      return 0;
    }
    if (status == DGN_SCAN_END_OF_MODEL) break;
    if (status == DGN_BAD_FILE_POSITION) {
      // The host cannot go on from p (a damaged element): step over it while inside the model.
      if (p >= end) return 0;
      *position = p + 1;
      mdlScanCriteria_setFilePositionRange(scan, *position, 0);
    }
    // Any other status (the host stopped before a damaged element) repeats from *position.
  }
  endOfRange(position, show, borders);
  return 0;
}

QV_EXPORT int conform_showUnmatched(uint64_t elementId, DgnModelRefP model, QVLIB_ELEMENTSYMBOLOGY const* symbology, bool zoom,
                          double zoomFactorPercent, double minimumRange, int view, bool select, bool highlight,
                          int flashes, int* timerHandle, UInt32 headerFilePos, int dialogId) {
  return showUnmatched(elementId, model, symbology, nullptr, zoom, zoomFactorPercent, minimumRange, view, select,
                       highlight, flashes, timerHandle, headerFilePos, dialogId);
}

QV_EXPORT void conform_showUnmatchedTimer(void* elementIdArg, int) {
  rt::guarded<int>(0, [&] {
    auto& c = gSettings.conform;
    uint64_t id = elementIdArg ? *static_cast<uint64_t*>(elementIdArg) : 0;
    bool vanished = false;
    if (c.flashCount < 0 && !dialogOpen()) {
      // Neither the Conform dialog nor the host's -79 dialog (which the headless host never
      // shows) keeps the flash alive.
      stopDisplay(false);
      vanished = true;
    }
    MSElementDescrP top = nullptr;
    MSElementDescrP element = vanished || id < 1 ? nullptr : readById(&top, id, c.locatedModel);
    if (!element) {
      stopDisplay(true);
      stopFlash();
      conform_showMatches();
      refreshDialog();
      conform_displayMessageText(conformTexts::kVanished);
      mdlElmdscr_freeAll(&top);
      return 0;
    }
    if (gSettings.dialog.conform.bFlash) {
      gFlashOn = !gFlashOn;
      mdlElmdscr_display(element, c.locatedModel, gFlashOn ? 2 : 0);
    }
    mdlElmdscr_freeAll(&top);
    if (c.flashCount != -1 && --c.flashCount <= 0) stopFlash();
    return 0;
  });
}

QV_EXPORT int conform_initialise(WCharCP) {
  if (!dialogOpen()) return 0;
  gSettings.conform.scanFilePos = 0;
  stopDisplay(true);
  conform_showMatches();
  refreshDialog();
  if (gDialog.initialiseMLText) gDialog.initialiseMLText();
  return 0;
}

QV_EXPORT ListModelP conform_buildActiveScaleListModel(void) {
  return rt::guarded<ListModelP>(nullptr, [&]() -> ListModelP {
    auto const& ds = gSettings.tools.ToolsDrawingScale;
    std::u16string scales = rt::fromUtf8(ds.MultiScale ? ds.MultiScales : ds.cActiveScale);
    ListModelP model = mdlListModel_create(1);
    if (!model) return nullptr;
    size_t start = 0;
    while (start <= scales.size()) {
      size_t end = scales.find(u',', start);
      if (end == std::u16string::npos) end = scales.size();
      std::u16string member = scales.substr(start, end - start);
      start = end + 1;
      if (member.find_first_not_of(u" \t") == std::u16string::npos) continue;
      double value = rt::parseLeadingDouble(member);
      WChar text[64];
      qvTChar_snprintf(text, 40, u"%lf", value);
      qvMath_trimDoubleAsTString(text, 0);
      size_t n = std::char_traits<char16_t>::length(text);
      if (n && (text[n - 1] == u'.' || text[n - 1] == u',')) text[n - 1] = 0;  // "100." shows as "100"
      ListRowP row = mdlListRow_create(model);
      ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
      ValueDescr v{};
      v.formatType = VALUEFORMAT_Double;
      v.value.doubleValue = value;
      mdlListCell_setValue(cell, &v, false);
      mdlListCell_setDisplayText(cell, text);
      mdlListCell_setIcon(cell, kScaleIcon, RTYPE_Icon, nullptr);
      mdlListModel_addRow(model, row);
    }
    return model;
  });
}

}  // extern "C"
