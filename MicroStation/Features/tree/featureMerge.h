// featureMerge: merges a second feature's options into a first so that the first accepts what
// either accepted (the feature table editor merges the selected features into the first).
#pragma once

#include "MicroStation/Features/symbology/qvSymbDialog.h"

extern "C" {

// Merges other into target: with mergeRanges the differing values of level, colour, weight,
// line style, font, text size, text style, dimension style and cell scale join the target's
// range lists; every other test both have on whose values differ goes off. 0; 32768 (nothing
// changed) for a null block or incompatible feature types.
int featureMerge_mergeTwoFeatures(QVLIB_SYMBOLOGYDIALOG* target, QVLIB_SYMBOLOGYDIALOG const* other, bool mergeRanges);

}  // extern "C"
