// featureApply: one feature and design-file elements brought together: the test of a feature
// against an element's symbology (the building block of the first-match walk, whose visitor is
// feature_matchBySymbologyVAList), rewriting one element or the selected elements with a
// feature's symbology, whether a feature may be placed in a model, and the preview element that
// shows what a feature draws.
//
// The comparison is the symbology engine's (comSymb_match); rewriting one element is the element
// tools' (toolsSet_setElementByFeature).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"

extern "C" {

bool feature_matchBySymbology(const QVLIB_SYMBOLOGYFEATURE* record, const QVLIB_ELEMENTSYMBOLOGY* symbology,
                              bool useRanges, bool useDrawingScale, double drawingScale, double tolerance,
                              double errorScale, bool useMultiScale, WCharCP multiScaleList,
                              QVLIB_MISMATCHFLAGS* mismatchFlags, QVLIB_MATCHSCORE* score, DgnModelRefP model);
bool feature_matchBySymbologyExt(const QVLIB_SYMBOLOGYFEATURE* record, const QVLIB_ELEMENTSYMBOLOGY* symbology,
                                 bool useRanges, bool useDrawingScale, double drawingScale, double tolerance,
                                 double errorScale, bool useMultiScale, WCharCP multiScaleList,
                                 WCharP* mismatchTexts, bool stopAtFirst, DgnModelRefP model);
// The visitor: the list holds, one 64-bit slot each, the element symbology, use ranges, use
// drawing scale, drawing scale (double), tolerance (double), error scale (double), use
// multi-scale list, multi-scale list, mismatch flags out and the model. 0x8000 on a match.
int feature_matchBySymbologyVAList(QVLIB_SYMBOLOGYFEATURE* record, va_list args);

// 0 rewritten, 1 not rewritten but reported by the tools, 0x8000 failed.
int feature_writeToElement(QVLIB_SYMBOLOGYDIALOG const* options, UInt32 filePos, uint64_t componentId,
                           DgnModelRefP model, bool switch1, bool switch2, bool switch3, WCharCP text);
// Rewrites every selected element of the active model; the outcome goes to the message centre.
void feature_setBySelection(QVLIB_SYMBOLOGYDIALOG const* options);
// message (may be null) receives the warning, FEATUREAPPLY_MESSAGE_SIZE characters.
bool feature_isAllowedInModel(const QVLIB_SYMBOLOGYFEATURE* record, DgnModelRefP model, WCharP message);
// A new descriptor (the caller frees it with mdlElmdscr_freeAll) or null.
MSElementDescrP feature_getPreviewElmDSP(const QVLIB_SYMBOLOGYFEATURE* record, WCharCP cellLibrary, WCharCP text);

}  // extern "C"

enum { FEATUREAPPLY_MESSAGE_SIZE = 2048 };
