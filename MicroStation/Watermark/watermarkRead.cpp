// watermarkRead: stand-in for the watermark-record reader (see watermarkRead.h). It answers
// "neither marker nor watermark" until the watermark records are built.
#include "MicroStation/Watermark/watermarkRead.h"

extern "C" {

bool watermarkRead_isMarkerOrWatermark(UInt32, DgnModelRefP, bool* isMarker) {
  if (isMarker) *isMarker = false;
  return false;
}

}  // extern "C"
