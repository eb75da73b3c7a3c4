// watermarkRead: what other areas ask of the watermark records of a cell.
//
// Stand-in until the watermark records land: no cell is taken for a marker or watermark cell.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlModelRef.h"

extern "C" {

// Whether the element at filePos in the model is a marker cell (*isMarker set) or a watermark
// (*isMarker cleared). Stand-in: always false.
bool watermarkRead_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker);

}  // extern "C"
