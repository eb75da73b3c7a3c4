// watermarkRead: what other areas ask of the watermark records of a cell.
//
// Stand-in until watermark cells can be found: a model holds no watermark.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlModelRef.h"
#include "MicroStation/Common/watermarkInfo.h"

extern "C" {

// Whether the element at filePos in the model carries a readable certification record (a
// watermark, *isMarker cleared) or a marker record (*isMarker set).
bool watermarkRead_isMarkerOrWatermark(UInt32 filePos, DgnModelRefP model, bool* isMarker);

// Reads the watermarks of the model into records (an array of at least WATERMARK_READ_MAX
// pointers), one new record each, at most WATERMARK_READ_MAX; *count receives their number. 0
// when the last read succeeded, 32768 when the model has no watermark (stand-in: always).
int watermarkRead_array(WatermarkInfo** records, int* count, DgnModelRefP model, int flags);
// Frees each record read and nulls its pointer.
void watermarkRead_freeArray(WatermarkInfo** records, int count);
// True when the record's state is valid; false for null or any other state.
bool watermarkInfo_isSetValid(WatermarkInfo const* record);
// Verifies the watermark the watermark dialog shows. 0 when exactly one watermark was verified,
// else 32768. Until the watermark dialog is built, a weak least form (reportKeyinsList.cpp) says
// that verification is not available.
int watermarkRead_verifyWatermark(void);

}  // extern "C"
