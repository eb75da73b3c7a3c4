// conformFind: the elements that match one given feature (the opposite of the Conform scan):
// the search walk with its component offsets, resume and diagnostic log, one search step, all
// matching elements of a model, cells by name, the report-driven search (conformFindSelection.cpp)
// and the per-component writer of Change All.
// A search works on a ConformGetNextErrorS record with its search fields (conform.h).
#pragma once

#include <cstdarg>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlScanCriteria.h"

// ScanMatchingFunc, the callback of scan_processMatchingFeatures, is the feature model's
// (MicroStation/Features/tree/featureServices.h), which calls the search through the services.

extern "C" {

int conformFind_setActiveSearchParams(ConformGetNextErrorS* params, DgnModelRefP model, QVLIB_SYMBOLOGYFEATURE* feature,
                                      QVLIB_ELEMENTSYMBOLOGY* symbologyBuffer, UInt32* scanPos, UInt32 progressEnd,
                                      UInt32* foundPos, uint64_t lastFoundId, UInt32 resumeOffset, bool allowRanges,
                                      bool fenceFlag, bool referenceClipFlag, bool reserved, bool selectionOnly,
                                      bool outsideSelection, bool useCompletionBar, double errorUors,
                                      double errorScale);
// One search step: 11 on a found element, 10 at the end of the model, 0 without a scan.
int conformFind_elmByFeature(ScanCriteriaP scan, UInt32* position, DgnModelRefP model);
int conformFind_scanCallbackFunc(MSElementDescrP element, void* params, ScanCriteriaP scan);
// Component walk callback (qvElm_modifyElementDescr shape): 32768 on the first component that
// matches the search's feature.
int scan_findMatchingComponentCallback(MSElementP component, void* params, DgnModelRefP model, MSElementDescrP chain);
// The element id of the next element from *position that matches the feature, 0 when none;
// *lastFoundId and *resumeOffset are updated for the next call.
uint64_t conformFind_byFeature(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY* symbologyBuffer,
                               DgnModelRefP model, UInt32* position, UInt32 progressEnd, UInt32* foundPos,
                               void* reserved, uint64_t* lastFoundId, UInt32* resumeOffset, bool levelRange,
                               bool fenceFlag, bool referenceClipFlag, bool bordersFlag, bool selectionOnly,
                               bool outsideSelection, bool useCompletionBar, bool searchAll, double errorUors,
                               double errorScale);
// conformFind_byFeature with the Conform dialog's current options (ranges, fence clip, the global
// tolerance and the model's error scale), for the drafting text selection.
uint64_t conformFind_nextByFeature(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, UInt32* position,
                                   UInt32* found, uint64_t* lastFoundId, UInt32* resumeOffset);
// Whether any element of the model matches the feature (the feature-table checks).
bool conformFind_anyByFeature(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model);
// Every element of the model that matches the feature, each handed to callback (only counted
// without one). 0, the first non-zero callback result, or 32768 without a feature. skipOthers is
// an int: the parameter before the variable arguments must be of a type that is not promoted.
// With bordersFlag only elements inside the scan borders count: the borders held
// (conformFind_holdScanBorders), else those found for this search; none found limits nothing.
int scan_processMatchingFeatures(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double reserved1,
                                 bool fenceFlag, bool referenceClipFlag, bool bordersFlag, bool allowRanges,
                                 bool selectionOnly, bool outsideSelection, int reserved3, ScanMatchingFunc callback,
                                 QVLIB_SYMBOLOGYFEATURE* otherTree, int skipOthers, ...);
// Finds the scan borders (_QUORVEX_BORDERSHEETS_PLOT_SHAPE) once for the searches with the
// borders switch that follow, until the last hold is released; the number of borders found.
int conformFind_holdScanBorders(void);
void conformFind_releaseScanBorders(void);
// The cells of a name (and library) in the model, each handed to callback with the arguments
// callbackFlag, callbackData, callbackCount.
int conform_processCells(WCharCP cellName, WCharCP library, bool nameTest, bool sharedCells, int callbackFlag,
                         ScanMatchingFunc callback, DgnModelRefP model, void* callbackData, bool fenceFlag,
                         bool referenceClipFlag, int reserved, int selectionOption, int32_t* callbackCount);

// The report-driven search: the feature given (*feature), else the feature table's selected
// feature (useSelectedFeature or useSelectedTableFeature), else the selected report row
// (fromReport), which may name another design file (opened first) and an element. From
// continuePos (0: a new search; skipId and resumeOffset carry on an earlier one) the next
// matching element is made the located element (gSettings.conform) and, with show, shown; with
// checkConforming, elements that also match the loaded tree are offered or passed over. endPos
// (0: the end of the model) bounds the search. 0 when an element was found; 32768 otherwise,
// with *feature cleared and *rowValue given back as the row lookup left it. *rowReadOut: the
// element a report row named was read and compared.
int conformFind_bySelection(UInt32 continuePos, UInt32 endPos, uint64_t skipId, UInt32 resumeOffset,
                            bool allowRanges, bool fenceFlag, bool referenceClipFlag, bool selectionOnly,
                            bool outsideSelection, UInt32 progressEnd, bool useSelectedFeature,
                            bool useSelectedTableFeature, bool fromReport, bool show, bool* rowReadOut,
                            bool useCompletionBar, int* rowValue, QVLIB_SYMBOLOGYFEATURE** feature, double errorUors,
                            double errorScale, bool checkConforming, bool searchAll);
// Tests: forget the remembered answer of the "Show Conforming Features?" box.
void conformFind_resetSelectionStateForTests(void);

}  // extern "C"
