// watermarkInfo: the fields of a watermark record that other areas read (the scan period's
// watermark modes). The reader is the watermark area's (MicroStation/Watermark/watermarkRead.h);
// the record sits here, below every area that reads it.
#pragma once

#include <cstdint>

extern "C" {

// The fields of a watermark record that other areas read.
enum { WATERMARK_STATE_VALID = 1, WATERMARK_STATE_INVALIDATED = 2 };
enum { WATERMARK_CHECK_SIGNATURE = 8 };  // check flag: a digital signature
enum { WATERMARK_READ_MAX = 8 };
typedef struct WatermarkInfo {
  uint32_t timePlaced;       // seconds since 1970
  uint32_t timeInvalidated;  // seconds since 1970
  uint16_t state;            // WATERMARK_STATE_...
  uint16_t checkFlags;
} WatermarkInfo;

}  // extern "C"
