// watermarkMarker: marker records, the two switches and the marker and watermark searches (see
// watermarkMarker.h).
#include "MicroStation/Watermark/watermarkMarker.h"

#include <string>

#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/watermarkShared.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlReference.h"
#include "host/dgn/mdlScanCriteria.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_format.h"
#include "qvCell/qvCell.h"
#include "qvElm/qvElm.h"
#include "qvClip/qvClip.h"
#include "qvScan/qvScan.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"

using qv::kError;

namespace {

bool gTestForMarkerCell = false;
bool gWaitForDataPoint = false;

int toggle(bool& flag, int mode) {
  if (mode == 0 || mode == 1) flag = mode == 1;
  return flag ? 1 : 0;
}

using wmShared::copyText;
using wmShared::expanded;
using wmShared::wildcard;

// What one search looks for, and what it found.
struct Search {
  std::u16string markerName, watermarkName;  // expanded; empty: not looked for
  bool anyWatermark = false;                 // neither name: any cell with watermark records
  UInt32 pos = 0, nextPos = 0;
  bool isMarker = false;
  bool found = false;
  bool aborted = false;
  ClipVectorP clip = nullptr;                // the reference's clip boundary while one is searched
};

// The cell's verdict: 1 stops the scan with the cell found, 0 passes over it.
int examineCell(MSElementDescrP d, void* arg, ScanCriteriaP) {
  auto& s = *static_cast<Search*>(arg);
  if (mainUtility_handleUserAbort(wmText::kAbortMarkerSearch, true)) {
    gSettings.dialog.report.biAbortReport = 1;
    s.aborted = true;
    return 1;
  }
  if (!d || d->el.GetType() != MSELM_TYPE_CellHeader) return 0;
  // A search for any watermark passes over a cell without attributes: it holds no records.
  if (s.anyWatermark && s.markerName.empty() && s.watermarkName.empty() && !qvElm_hasAttributes(&d->el)) return 0;
  WChar name[512];   // read only when the extraction wrote it (terminated)
  name[0] = 0;
  if (qvCell_extract(nullptr, nullptr, nullptr, nullptr, name, 512, &d->el) != 0 || !name[0]) return 0;
  const UInt32 pos = d->h.filePos;
  DgnModelRefP model = d->h.dgnModelRef;
  if (s.clip && !qvClip_isCellInside(d, s.clip, false, nullptr, model, 0)) return 0;
  if (!s.markerName.empty()) {
    bool matched = false;
    qvStringMatch_withWildcards(&matched, s.markerName.c_str(), name, wildcard(), false);
    if (matched) {
      WatermarkInfo info;
      WatermarkMarkerEntry marker{};
      int markerStatus = kError;
      const int full = watermarkUserData_readLinkagesOf(&d->el, pos, &info, &marker, &markerStatus, model, nullptr);
      watermarkUserData_free(&info);
      if (full != 0 && (markerStatus == 0 || gSettings.config.bWatermarksAllowInvalidMarkers)) {
        s.pos = pos, s.isMarker = true, s.found = true;
        return 1;
      }
      return 0;
    }
  }
  if (!s.watermarkName.empty()) {
    if (rt_wcsicmp(name, s.watermarkName.c_str()) != 0) return 0;
    s.pos = pos, s.found = true;
    return 1;
  }
  if (s.anyWatermark) {
    WatermarkInfo info;
    const int full = watermarkUserData_readLinkagesOf(&d->el, pos, &info, nullptr, nullptr, model, nullptr);
    watermarkUserData_free(&info);
    if (full == 0) {
      s.pos = pos, s.found = true;
      return 1;
    }
  }
  return 0;
}

// A reference takes part only when asked for, displayed and loaded.
bool searchable(DgnModelRefP model, bool searchRefs) {
  if (mdlModelRef_getNestDepth(model) == 0) return true;
  if (!searchRefs) return false;
  BoolInt displayed = true, missing = false;
  mdlRefFile_getBooleanParameters(&displayed, REFERENCE_DISPLAY, model);
  mdlRefFile_getBooleanParameters(&missing, REFERENCE_FILENOTFOUND, model);
  return displayed != 0 && missing == 0;
}

// One model from startPos: the cells left after the globally ignored levels.
bool searchModel(Search& s, DgnModelRefP model, UInt32 startPos) {
  const std::u16string ignored = gSettings.config.cCheckIgnoredLevelsP ? rt::fromUtf8(gSettings.config.cCheckIgnoredLevelsP) : u"";
  ScanCriteriaP scan = qvScan_createScanElmDSPIterator(model, nullptr, nullptr, ignored.c_str(), nullptr, startPos,
                                                       nullptr, wildcard(), true, examineCell, &s);
  if (!scan) return false;
  // Only cell headers can be markers or watermarks: the host passes over every other element.
  qvScan_addElementTypeToScan(scan, model, MSELM_TYPE_CellHeader);
  // Elements outside a clipped reference's boundary are not looked at.
  s.clip = nullptr;
  if (mdlModelRef_getNestDepth(model) > 0 && gSettings.dialog.report.iClipReference &&
      qvClip_getRefBoundary(&s.clip, model, true) != 0)
    s.clip = nullptr;
  int words = 0;
  UInt32 next = 0;
  mdlScanCriteria_scan(scan, nullptr, &words, &next);
  qvScan_destroyScanItem(&scan);
  if (s.clip) qvClip_free(s.clip);
  s.clip = nullptr;
  s.nextPos = next;
  return s.found || s.aborted;
}

// The walk over the active model (and its references at every depth with refs), beginning at the
// filter model when one is given; found is the model the search stopped in.
void walk(Search& s, DgnModelRefP filter, UInt32 startPos, bool refs, bool searchRefs, DgnModelRefP* found) {
  ModelRefIteratorP it = nullptr;
  const int options = MODELREF_ITERATE_Root | (refs ? MODELREF_ITERATE_References : 0);
  if (mdlModelRefIterator_create(&it, mdlModelRef_getActive(), options, MODELREF_ITERATE_AllDepths) != 0) return;
  bool reached = filter == nullptr;
  for (DgnModelRefP m = mdlModelRefIterator_getFirst(it); m; m = mdlModelRefIterator_getNext(it)) {
    if (!reached) {
      if (m != filter) continue;
      reached = true;
    } else {
      startPos = 0;  // the models after the first are searched from their beginning
    }
    if (!searchable(m, searchRefs)) continue;
    if (searchModel(s, m, startPos)) {
      if (found) *found = m;
      break;
    }
  }
  mdlModelRefIterator_free(&it);
}


}  // namespace

extern "C" {

QV_EXPORT void marker_buildInfo(MarkerCellRecord* record, WCharCP text1, WCharCP text2, WCharCP text3, WCharCP text4,
                                bool signature, bool transient, bool trueScale) {
  if (!record) return;
  *record = MarkerCellRecord{};
  copyText(record->watermarkCell, text1);
  copyText(record->placedBy, text2);
  copyText(record->text2, text3);
  copyText(record->text3, text4);
  record->flags = MARKER_FLAG_Always | (signature ? MARKER_FLAG_Signature : 0) |
                  (transient ? MARKER_FLAG_Transient : 0) | (trueScale ? MARKER_FLAG_TrueScale : 0);
}

QV_EXPORT int marker_buildUserLinkage(MarkerCellRecord const* record, uint8_t** buffer, int* length) {
  if (!record || !buffer || !length) return kError;
  return watermarkUserData_buildMarker(record, buffer, length);
}

QV_EXPORT bool marker_findLibCells(WCharCP markerName, WCharCP watermarkName, WCharCP libraryPath, bool warn) {
  return rt::guarded(false, [&] {
    const std::u16string library = expanded(libraryPath, 511);
    auto attach = [&] {
      if (!library.empty()) qvCell_attachLibrary(nullptr, library.c_str(), nullptr, warn, false);
    };
    auto warning = [&](WCharCP text, std::u16string const& name) {
      if (!warn) return;
      WChar message[2048];
      rt_snwprintf(message, 2048, text, name.c_str());
      errorMsg_logMessage(message, DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, true);
    };
    attach();
    bool found = true;
    const std::u16string marker = expanded(markerName, 1023);
    if (!marker.empty() &&
        qvCell_findCellWithWildcards(nullptr, nullptr, marker.c_str(), nullptr, nullptr, true, true, wildcard()) != 0) {
      warning(wmText::kMarkerNotInLibraries, marker);
      return false;
    }
    if (!watermarkName || !*watermarkName) return found;
    attach();
    const std::u16string watermark = expanded(watermarkName, 1023);
    found = !watermark.empty() && qvCell_findCell(watermark.c_str(), nullptr, 1) == 0;
    if (!found) warning(wmText::kWatermarkNotInLibraries, watermark);
    return found;
  });
}

QV_EXPORT int marker_testForMarkerCell(int mode) { return toggle(gTestForMarkerCell, mode); }
QV_EXPORT int marker_waitForDataPoint(int mode) { return toggle(gWaitForDataPoint, mode); }

QV_EXPORT bool marker_checkForMarkerCell(WCharCP markerName, WCharCP watermarkName, UInt32* markerPos,
                                         DgnModelRefP* markerModel, UInt32* watermarkPos, DgnModelRefP* watermarkModel,
                                         bool searchRefs) {
  return rt::guarded(false, [&] {
    Search s;
    s.markerName = expanded(markerName, 1023);
    s.watermarkName = expanded(watermarkName, 1023);
    if (s.markerName.empty() && s.watermarkName.empty()) s.anyWatermark = true;
    DgnModelRefP found = nullptr;
    walk(s, nullptr, 0, true, searchRefs, &found);
    if (!s.found && !s.aborted) return false;
    if (markerPos) *markerPos = s.found && s.isMarker ? s.pos : 0;
    if (markerModel) *markerModel = s.found && s.isMarker ? found : nullptr;
    if (watermarkPos) *watermarkPos = s.found && !s.isMarker ? s.pos : 0;
    if (watermarkModel) *watermarkModel = s.found && !s.isMarker ? found : nullptr;
    return s.found;
  });
}

QV_EXPORT int marker_findAnyWatermark(UInt32 startPos, DgnModelRefP model, bool walkRefs, UInt32* pos,
                                      DgnModelRefP* foundModel, UInt32* nextPos, bool searchRefs) {
  return rt::guarded(kError, [&]() -> int {
    Search s;
    s.anyWatermark = true;
    DgnModelRefP found = nullptr;
    walk(s, model, startPos, walkRefs, searchRefs, &found);
    if (!s.found) return kError;
    if (pos) *pos = s.pos;
    if (foundModel) *foundModel = found;
    if (nextPos) *nextPos = s.nextPos;
    return 0;
  });
}

}  // extern "C"
