// qvScan: building scan criteria and running scans (see qvScan.h).
//
// Design notes. The level test of new criteria is decided once, in this order: the caller's
// mask; else a mask made from the code ranges (converted to level ids) or, without them, from
// the level names; the excluded names make a mask of every level but the named ones, which is
// combined (bit-mask operation 2, "and") with whichever of the others is used, or stands alone.
// Masks made here are handed to the criteria; the caller's mask stays the caller's and is only
// read (the combination is made in the exclusion mask).
//
// The scanner gives no way to ask criteria for their model, so the constructors note the model
// of the criteria they make (states: made -> noted, destroyed -> forgotten; criteria made
// elsewhere scan the active model as far as the completion bar is concerned).
#include "qvScan/qvScan.h"

#include <unordered_map>

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTChar.h"
#include "qvTime/qvTime.h"

namespace {

using qv::kError;
constexpr UInt16 kSkippedProperty = 128;
constexpr WCharCP kAbortPrompt = u"Abort Scanning Design file ?";
constexpr WCharCP kMasterTitle = u"Scanning Master File";
constexpr WCharCP kReferenceTitle = u"Scanning Reference Model: '%s'";

std::unordered_map<ScanCriteriaP, DgnModelRefP>& models() {
  static std::unordered_map<ScanCriteriaP, DgnModelRefP> m;
  return m;
}

DgnModelRefP modelOf(ScanCriteriaP scan) {
  auto it = models().find(scan);
  return it != models().end() ? it->second : mdlModelRef_getActive();
}

bool given(WCharCP text) { return text && text[0]; }

BitMaskP displayMaskOf(DgnModelRefP model) {
  BitMaskP mask = nullptr;
  if (mdlLevelTable_getDisplayMask(&mask, model) != 0) return nullptr;
  return mask;
}

// The position at which the host reads an element descriptor at pos; pos when nothing is read.
bool readPosition(DgnModelRefP model, UInt32 pos, UInt32* readPos) {
  MSElementDescrP d = nullptr;
  UInt32 at = pos;
  bool read = mdlElmdscr_read(&d, pos, model, false, &at) > 0;
  mdlElmdscr_freeAll(&d);
  if (read) *readPos = at;
  return read;
}

void setLevelTest(ScanCriteriaP scan, DgnModelRefP model, WCharCP codeRanges, WCharCP levelNames,
                  WCharCP excludedNames, BitMaskP mask, QVSTRING_WILDCARD_Level level) {
  BitMaskP exclusion = nullptr;
  if (given(excludedNames) && (exclusion = displayMaskOf(model)) != nullptr) {
    // The mask holds exactly the named levels that exist, so its inverse leaves out just those,
    // also when some of the names name no level.
    qvLevel_buildIDMaskFromNames(excludedNames, exclusion, model, level);
    mdlBitMask_invertAll(exclusion);
  }
  BitMaskP selection = nullptr;
  bool own = false;
  if (mask) {
    selection = mask;
  } else if (given(codeRanges) || given(levelNames)) {
    selection = displayMaskOf(model);
    own = true;
    if (selection && given(codeRanges)) {
      WCharP ids = nullptr;
      qvLevel_convertCodeToIDString(&ids, codeRanges, model, level, true);
      if (ids) qvLevel_buildMaskFromRangeString(ids, selection, 1);
      else mdlBitMask_clearAll(selection);
      qvStringDynamic_free(&ids);
    } else if (selection) {
      qvLevel_buildIDMaskFromNames(levelNames, selection, model, level);
    }
  }
  if (exclusion && selection) {
    mdlBitMask_logicalOperation(exclusion, selection, BITMASK_OP_AND);
    if (own) mdlBitMask_free(&selection);
    mdlScanCriteria_setLevelTest(scan, exclusion, false, true);
  } else if (exclusion) {
    mdlScanCriteria_setLevelTest(scan, exclusion, false, true);
  } else if (selection) {
    mdlScanCriteria_setLevelTest(scan, selection, false, own);
  }
}

ScanCriteriaP createCriteria(DgnModelRefP model, WCharCP codeRanges, WCharCP levelNames, WCharCP excludedNames,
                             BitMaskP mask, UInt32 startPos, QVScan_TypeTestFunc typeTest,
                             QVSTRING_WILDCARD_Level level, bool includeProp128, bool descriptors, bool nest,
                             ScanElmDscrFunc callback, void* data) {
  ScanCriteriaP scan = mdlScanCriteria_create();
  if (!scan) return nullptr;
  if (mdlScanCriteria_setModel(scan, model) != 0) {
    mdlScanCriteria_free(scan);
    return nullptr;
  }
  models()[scan] = model;
  if (!typeTest)
    mdlScanCriteria_clearElementTypeTest(scan);
  else if (typeTest(scan, model) != 0)
    mdlScanCriteria_setDrawnElements(scan, true);
  if (descriptors) {
    mdlScanCriteria_setReturnType(scan, SCAN_RETURN_ELMDSCR, false, false);
    mdlScanCriteria_setElmDscrCallback(scan, callback, data);
  } else {
    mdlScanCriteria_setReturnType(scan, SCAN_RETURN_FILEPOS, true, nest);
  }
  setLevelTest(scan, model, codeRanges, levelNames, excludedNames, mask, level);
  if (startPos != 0) {
    UInt32 at = startPos;
    readPosition(model, startPos, &at);
    mdlScanCriteria_setFilePositionRange(scan, at, 0);
  }
  if (!includeProp128) mdlScanCriteria_setPropertiesTest(scan, 0, kSkippedProperty);
  return scan;
}

}  // namespace

extern "C" {

QV_EXPORT ScanCriteriaP qvScan_createScanItem(DgnModelRefP model, WCharCP codeRanges, WCharCP levelNames, WCharCP excludedNames,
                                    BitMaskP mask, UInt32 startPos, QVScan_TypeTestFunc typeTest, bool nest,
                                    QVSTRING_WILDCARD_Level level, bool includeProp128) {
  return createCriteria(model, codeRanges, levelNames, excludedNames, mask, startPos, typeTest, level,
                        includeProp128, false, nest, nullptr, nullptr);
}

QV_EXPORT ScanCriteriaP qvScan_createScanElmDSPIterator(DgnModelRefP model, WCharCP codeRanges, WCharCP levelNames,
                                              WCharCP excludedNames, BitMaskP mask, UInt32 startPos,
                                              QVScan_TypeTestFunc typeTest, QVSTRING_WILDCARD_Level level,
                                              bool includeProp128, ScanElmDscrFunc callback, void* data) {
  return createCriteria(model, codeRanges, levelNames, excludedNames, mask, startPos, typeTest, level,
                        includeProp128, true, false, callback, data);
}

QV_EXPORT int qvScan_destroyScanItem(ScanCriteriaP* scan) {
  if (!scan || !*scan) return kError;
  models().erase(*scan);
  int status = mdlScanCriteria_free(*scan);
  *scan = nullptr;
  return status;
}

QV_EXPORT int qvScan_addElementTypeToScan(ScanCriteriaP scan, DgnModelRefP, int type) {
  return scan ? mdlScanCriteria_addSingleElementTypeTest(scan, type) : kError;
}

QV_EXPORT int qvScan_addAttributeTest(ScanCriteriaP scan, DgnModelRefP, ExtendedAttrBuf const* buffer) {
  if (!scan || !buffer) return kError;
  return mdlScanCriteria_setAttributeTest(scan, 0, 0, buffer);
}

QV_EXPORT int qvScan_addGraphicGroupTest(ScanCriteriaP scan, DgnModelRefP, UInt32 graphicGroup) {
  return scan ? mdlScanCriteria_setGraphicGroupTest(scan, true, graphicGroup) : kError;
}

QV_EXPORT int qvScan_addPeriodTest(ScanCriteriaP scan, DgnModelRefP, int mode, int year, int month, int day, int hour,
                         int minute, int second) {
  if (!scan) return kError;
  double start = 0, end = 0;
  if (qvTime_getPeriodFromSettings(&start, &end, mode, year, month, day, hour, minute, second) != 0) return kError;
  return mdlScanCriteria_setTimeTest(scan, start, end);
}

QV_EXPORT int qvScan_initialiseAtFilePos(ScanCriteriaP scan, DgnModelRefP model, UInt32* filePos) {
  if (!scan || !filePos) return kError;
  if (mdlScanCriteria_getCurrentPosition(scan) == *filePos) return 0;
  UInt32 at = *filePos;
  if (!readPosition(model, *filePos, &at)) return kError;
  *filePos = at;
  return mdlScanCriteria_setFilePositionRange(scan, at, 0);
}

QV_EXPORT int qvScan_scanByScanItem(ScanCriteriaP scan, UInt32* buffer, int, int* bufferSize, UInt32* scanPos) {
  if (!scan) return 0;
  return mdlScanCriteria_scan(scan, buffer, bufferSize, scanPos);
}

QV_EXPORT int qvScan_processElementsV(ScanCriteriaP scan, QVScan_ElementFunc callback, bool allowAbort, BoolInt showProgress,
                            ...) {
  if (!scan || !callback) return kError;
  DgnModelRefP model = modelOf(scan);
  CompletionBarP bar = nullptr;
  if (showProgress) {
    if (mdlModelRef_isActiveModel(model)) {
      bar = mdlDialog_completionBarOpen(kMasterTitle);
    } else {
      WChar name[QVDGNFILE_DISPLAYNAME_SIZE] = u"", title[QVDGNFILE_DISPLAYNAME_SIZE + 40];
      qvDgnFile_getDisplayName(name, model, false, true);
      qvTChar_snprintf(title, QVDGNFILE_DISPLAYNAME_SIZE + 39, kReferenceTitle, name);
      bar = mdlDialog_completionBarOpen(title);
    }
  }
  UInt32 first = 0, end = 0;
  qvDgnFile_getGraphicElmPos(model, &first, &end);
  mdlSystem_extendedAbortEnable(allowAbort);

  va_list context;
  va_start(context, showProgress);
  int result = kError, shown = -1;
  bool handedAny = false;
  UInt32 lastHanded = 0;
  for (;;) {
    UInt32 pos = 0;
    int words = 2;
    int status = mdlScanCriteria_scan(scan, &pos, &words, nullptr);
    // The scanner gives the last element of the model together with the end status, so a
    // position it filled is processed whatever the status.
    bool filled = words > 0 && (status == DGN_SCAN_BUFFER_FULL || status == DGN_SCAN_END_OF_MODEL);
    if (filled) {
      if (allowAbort && qvMisc_handleUserAbort(kAbortPrompt, true)) break;
      MSElementDescrP descr = nullptr;
      UInt32 readPos = pos;
      // An element that cannot be read (the model's control element) is passed over; the scan
      // goes on, so that no later element is left unprocessed.
      bool read = mdlElmdscr_readToMaster(&descr, pos, model, false, &readPos) > 0 && descr;
      // The components of a complex element follow it: the element is handed over once.
      if (read && (!handedAny || readPos != lastHanded)) {
        handedAny = true;
        lastHanded = readPos;
        va_list args;
        va_copy(args, context);
        result = callback(descr, readPos, model, args);
        va_end(args);
        if (result != 0) {
          mdlElmdscr_freeAll(&descr);
          break;
        }
      }
      mdlElmdscr_freeAll(&descr);
      if (read && bar) {
        int percent = qvDgnFile_getFilePercProgress(readPos, first, end);
        if (percent > shown) {
          shown = percent;
          mdlDialog_completionBarUpdate(bar, nullptr, percent);
        }
      }
    }
    if (status == DGN_SCAN_END_OF_MODEL) {
      result = 0;
      break;
    }
    if (status != DGN_SCAN_BUFFER_FULL) break;
  }
  va_end(context);
  if (bar) mdlDialog_completionBarClose(bar);
  return result;
}

QV_EXPORT void qvScan_resetForTests(void) { models().clear(); }

}  // extern "C"
