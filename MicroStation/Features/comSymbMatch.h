// comSymbMatch: the interfaces of the feature matcher that the element reader calls. The matcher
// lands with its own module; until then comSymbMatchStandIn.cpp holds the least stand-ins, each
// marked as such. The options block is qvSymbDialog.h; featureDefine_dialogFromSymbology is
// featureDefine.h.
#pragma once

#include <cstdint>

#include "MicroStation/Features/qvSymb.h"
#include "MicroStation/Features/qvSymbDialog.h"
#include "host/dgn/DgnTypes.h"


typedef struct QVLIB_MATCHSCORE QVLIB_MATCHSCORE;

extern "C" {

// Whether the element conforms to the feature whose options block is given (true when every test
// run passed). STAND-IN: compares level, colour, weight, line style, font and text size of the
// block's symbology with the element's.
bool comSymb_match(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element, double drawScale,
                   double tolUors, double errScale, WCharCP multiScaleList, WCharP* mismatchList, bool useRanges,
                   QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst, QVLIB_MATCHSCORE* score,
                   DgnModelRefP model);

// The property groups of a text that equal its text style. STAND-IN: no group (mask 0, 32768).
int comSymbMatch_getTextStyleEqualMask(uint32_t* mask, QVLIB_ELEMENTSYMBOLOGY const* element,
                                       TextParamWide const* styleParams, double styleWidth, double styleHeight,
                                       double tolUors, double errScale, DgnModelRefP model, bool overridesOnly);

}  // extern "C"
