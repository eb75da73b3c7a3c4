// comSymbScore: the match-score record and the likeness functions that turn two differing
// symbology values into a number from 0 (nothing alike) to 100 (equal).
//
// The arithmetic is the product's own and is kept exactly: integer divisions, unsigned where the
// string measure divides, and the "x 0.9, truncated" of a comparison made through a ByLevel value.
// A candidate list ranks features by these numbers, so changing one rounding reorders lists.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"

// The score of one comparison of an element with a feature. A test of weight w counts as w + 1
// tests: a pass adds w + 1 to matchWeight and (w + 1) x 100 to scoreSum (x 99 through a range
// string or an alternative), a failure w + 1 to mismatchWeight and (w + 1) x likeness to scoreSum.
typedef struct QVLIB_MATCHSCORE {
  int32_t matchWeight;     // total weight of the tests that passed
  int32_t mismatchWeight;  // total weight of the tests that failed
  int32_t scoreSum;        // sum of the likenesses, each times its test's weight
} QVLIB_MATCHSCORE;
static_assert(sizeof(QVLIB_MATCHSCORE) == 12, "three 32-bit integers");

extern "C" {

// Texts (8-bit): 100 identical, 99 identical ignoring case, else the shorter text's share of the
// longer or the common-piece measure. 0 for a missing or (with different lengths) empty text.
int comSymbMatch_getStringScore(const char* a, const char* b, bool caseSensitive);
// Colours (-1 ByLevel, -2 ByCell, 0..255 indexes, higher true colours). With rgb the RGB values of
// the active file's colour table are compared (index 255 the background entry, a true colour its
// own RGB); the level colours stand in for ByLevel sides.
int comSymbMatch_getColourScore(int32_t featureColour, int32_t elementColour, int32_t featureLevelColour,
                                int32_t elementLevelColour, bool rgb);
// 100 - (|dr| + |dg| + |db|) x 100 / 768; 0 when a triple is missing.
int comSymbMatch_getRGBColourScore(RgbColorDef const* a, RgbColorDef const* b);
// Weights 0..31 (-1 ByLevel, -2 ByCell), the level weights standing in for ByLevel sides.
int comSymbMatch_getWeightScore(int32_t featureWeight, int32_t elementWeight, int32_t featureLevelWeight,
                                int32_t elementLevelWeight);
// Line-style texts ("ByLevel", "ByCell", "0".."7" or a custom style name) with the style names of
// the two levels standing in for ByLevel sides (may be null when no side is ByLevel).
int comSymbMatch_getLineStyleScore(const char* featureStyle, const char* elementStyle, const char* featureLevelStyle,
                                   const char* elementLevelStyle);
// 100 within 0.00001; 0 when one side is 0; else the smaller magnitude over the larger (99 for
// equal magnitudes of opposite sign).
int comSymbMatch_getDoubleScore(double a, double b);
// (range - |a - b|) x 100 / range; 100 for a range of 0.
int comSymbMatch_getUIntScore(uint32_t a, uint32_t b, uint32_t range);

}  // extern "C"

namespace comSymbScore {

// Adds one test of weight w to a score (null: nothing): a pass with likeness 100 (or 99 through
// a range), a failure with the likeness of the miss.
QV_EXPORT void add(QVLIB_MATCHSCORE* score, bool passed, int likeness, int weight = 0);

}  // namespace comSymbScore
