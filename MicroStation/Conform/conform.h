// conform: the Conform check. One step walks the model with the host's element scan from a file
// position, hands every top-level element to the per-element callback (conformCallback_elmDscr)
// and stops at the first element that no feature of the loaded tree matches: the located
// element, which is shown with its candidates; at the end of the range a summary is shown.
// The run-time state lives in gSettings.conform (mainSettingsTable.h); ConformGetNextErrorS is
// the context of one step, and also of a feature search (conformFind.h).
#pragma once

#include <cstdint>

#include "MicroStation/Conform/clipBorder.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Common/qvSymb.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/listmodel/ListModel.h"
#include "com/comLog.h"

typedef struct ConformGetNextErrorS {
  uint64_t locatedElementId;              // 0 while nothing is located; the innermost one
  MSElementDescrP currentComplexHeader;   // borrowed: the top-level complex element being walked
  ClipVectorP fenceClip;                  // only elements inside it are tested
  ClipVectorP referenceClip;              // search: a reference's clip boundary
  QVX_Clip_Array_Struct borders;          // scan borders
  QVLIB_SYMBOLOGYFEATURE* featureTree;    // borrowed: the tree (scan) or the feature sought (search)
  QVLIB_ELEMENTSYMBOLOGY* symbology;      // borrowed: receives each tested element's symbology
  double errorTolerance, errorScale;      // search
  bool buildCandidates;                   // scan
  bool useCompletionBar;                  // search
  bool selectionOnly;
  bool outsideSelection;
  bool allowRanges;                       // search
  bool searchAll;                         // search
  double period1Start, period1End, period2Start, period2End;  // scan
  bool periodFlag;                        // scan: the flag the period computation returned
  bool cellNamePatternTest;               // search
  uint32_t firstGraphicPos, endPos;
  uint32_t* scanPos;                      // search
  uint32_t* foundPos;                     // search
  uint32_t progressEnd;                   // search
  uint32_t resumeComponentOffset;         // search
  uint64_t lastFoundId;                   // search
  uint64_t* componentIdMap;               // scan: element id -> component offset
  uint64_t componentIdMapSize;
  rt_FILE* logFile;                        // search: the diagnostic log, or null
  int shownPercent = -1;                   // scan: the progress shown last in this step
} ConformGetNextErrorS;

extern "C" {

// Starts a check of the model from its beginning and runs the first step. 0, or the database
// error code when the tracking table cannot be created (the check still runs).
int conform_start(DgnModelRefP model);
// One step from *position (gSettings.conform.scanFilePos). levelText: a level restriction, or
// null. show: build the candidate list, show the located element and the end summary. 0, or
// 32768 when a global check at the start refused.
int conform_findNextError(QVLIB_SYMBOLOGYFEATURE* featureTree, DgnModelRefP model, UInt32* position,
                          WCharCP levelText, bool show);
// The loop of one step over a built scan. Always 0.
int conform_getNextUnmatched(ScanCriteriaP scan, UInt32* position, DgnModelRefP model,
                             QVX_Clip_Array_Struct const* borders, bool show);
// Shows the located element (level on, select, zoom, highlight, flash timer, heading). 0.
int conform_showUnmatched(uint64_t elementId, DgnModelRefP model, QVLIB_ELEMENTSYMBOLOGY const* symbology, bool zoom,
                          double zoomFactorPercent, double minimumRange, int view, bool select, bool highlight,
                          int flashes, int* timerHandle, UInt32 headerFilePos, int dialogId);
// The flash timer's tick.
void conform_showUnmatchedTimer(void* elementId, int handle);
// Resets the open Conform dialog for a new scan (nothing when it is not open). 0.
int conform_initialise(WCharCP tableNames);
// The drawing scales of the Conform dialog's scale combo box: the multi-scale list or the active
// scale text, one row per comma member (its number as the value, "%lf" trimmed as the text).
ListModelP conform_buildActiveScaleListModel(void);

// The per-element callback of the Conform scan: 0 goes on, 32768 stops on a located element.
int conformCallback_elmDscr(MSElementDescrP element, void* context, ScanCriteriaP scan);
// Whether every component of the cell matches a feature; failedComponentId receives the id of
// the first one that does not. stats may be null.
bool conform_matchCellComponents(MSElementDescrP cell, DgnModelRefP model, UInt32 filePos,
                                 QVLIB_SYMBOLOGYFEATURE* featureTree, bool allowRanges, double errorUors,
                                 double errorScale, QVS_TOOLS_TOOLSDRAWINGSCALE const* drawingScale,
                                 struct ScanStats* stats, uint64_t* failedComponentId);

// The end-of-range summary text of the current statistics (first line by the kind of scan).
int conform_composeSummary(WCharP out, int outChars, bool selectionOnly, bool fenceScan, bool bordersUsed);
// The last text the Conform loop sent to the dialog's message text (tests and the batch log).
WCharCP conform_getLastMessageText(void);
// Puts a text into the Conform dialog's message text (kept for conform_getLastMessageText).
void conform_displayMessageText(WCharCP text);
// The loaded feature tree the Conform commands check against.
QVLIB_SYMBOLOGYFEATURE* conform_getFeatureTree(void);

// Tests: forget the module state (last visited position, flash toggle, last message).
void conform_resetModuleStateForTests(void);

}  // extern "C"
