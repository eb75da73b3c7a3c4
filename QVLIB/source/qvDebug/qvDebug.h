// qvDebug: diagnostic dumps of host objects to text streams, exported for other programs.
//
// qvDebug_dimensionStyle writes every property of a dimension style, one line per property in a
// fixed order of 265 properties, and marks the lines whose property bit a mask sets. The dumps
// keep no state; they never open, flush or close the stream.
#pragma once

#include <cstdio>

#include "host/dimstyle/DimensionStyle.h"

extern "C" {

// Writes the 265 property lines of style to out; template flags are read for dimType, distances
// in the units of model. A property the style cannot give leaves its line out. 0, or 32768 (0x8000)
// for a missing stream or style (nothing written). Write errors of the stream are not looked at.
int qvDebug_dimensionStyle(FILE* out, DimensionStyleP style, DimensionType dimType, DgnModelP model,
                           DimStylePropMask const* mask);

}  // extern "C"
