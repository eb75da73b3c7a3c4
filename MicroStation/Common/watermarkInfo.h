// watermarkInfo: the in-memory certification record of one watermark cell. The watermark area
// builds, reads, verifies and describes it (MicroStation/Watermark/watermarkInfoBuild.h,
// watermarkUserData.h); the record sits here, below every area that reads it.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// State of a watermark; also the cross drawn over an invalidated one.
enum {
  WATERMARK_STATE_INVALID = 0,
  WATERMARK_STATE_VALID = 1,
  WATERMARK_STATE_INVALIDATED = 2,      // by a change: a single diagonal
  WATERMARK_STATE_CONFORM_FAILED = 4,   // by conformance errors: two diagonals
};

// WatermarkCheckFlags (checkFlags).
enum : uint16_t {
  WATERMARK_CHECK_FLAGS_VALID = 1u << 0,   // version 4.01 or later: the other flags are valid
  WATERMARK_CHECK_REFERENCES = 1u << 1,
  WATERMARK_CHECK_METADATA = 1u << 2,
  WATERMARK_CHECK_SIGNATURE = 1u << 3,     // a digital signature rather than a certification stamp
  WATERMARK_CHECK_TRANSIENT = 1u << 4,
  WATERMARK_CHECK_TRUE_SCALE = 1u << 5,
  WATERMARK_CHECK_REF_CLIPPING = 1u << 6,
  WATERMARK_CHECK_ORPHAN_COUNT = 1u << 7,  // orphan cell components counted (6.03.06)
  WATERMARK_CHECK_MARKERS = 1u << 8,       // found marker cells left out of the checksums (6.04.02)
  WATERMARK_CHECK_V60403 = 1u << 9,
  WATERMARK_CHECK_V60410 = 1u << 10,
  WATERMARK_CHECK_NO_DEPENDENCIES = 1u << 11,
  WATERMARK_CHECK_NO_ARCHIVE = 1u << 12,
  WATERMARK_CHECK_NO_RASTER_FRAMES = 1u << 13,
  WATERMARK_CHECK_NO_RASTER_ATTACHMENTS = 1u << 14,
  // The checksum version that hashes complex headers and the definitions of the levels the
  // certified elements use; a watermark without it is checked by the form it was made with.
  WATERMARK_CHECK_HEADERS_AND_LEVELS = 1u << 15,
};

// WatermarkOptions (options).
enum : uint32_t {
  WATERMARK_OPT_NO_FONT_NUM = 1u << 0,
  WATERMARK_OPT_FONT_NAME = 1u << 1,
  WATERMARK_OPT_CLEAR_COORDS = 1u << 2,
  WATERMARK_OPT_CLEAR_CUSTOM_STYLE = 1u << 3,
  WATERMARK_OPT_IGNORE_GEOREFS = 1u << 4,
  WATERMARK_OPT_NO_UNDISPLAYED_REFS = 1u << 5,
  WATERMARK_OPT_CLEAR_CUSTOM_STYLE_NAME = 1u << 6,
  WATERMARK_OPT_IGNORE_CLIPPED = 1u << 7,
  WATERMARK_OPT_IGNORE_EXTRACTED = 1u << 8,
  WATERMARK_OPT_IGNORE_HIDDEN = 1u << 9,
  WATERMARK_OPT_CLEAR_SOLID_HOLE = 1u << 10,
  WATERMARK_OPT_DIM_HDR_ONLY = 1u << 11,
  WATERMARK_OPT_CLEAR_MODTIME_DEP_LINKS = 1u << 12,
};

// Verification flags (set by the certification scan).
enum : uint32_t {
  WATERMARK_VERIFIED = 1u << 0,       // compared with a fresh scan
  WATERMARK_UNDETERMINED = 1u << 1,   // matched only under the legacy allowance
};

enum {
  WATERMARK_READ_MAX = 8,
  WATERMARK_CLEAR_MODIFY_MAX = 64,   // room of the id list; the builders keep at most 63
};

// Scan-period switches, in their stored order.
enum {
  WATERMARK_PERIOD_ENABLED = 0,
  WATERMARK_PERIOD_SECOND_USED = 1,
  WATERMARK_PERIOD_FIRST_REFERENCE = 2,
  WATERMARK_PERIOD_SECOND_REFERENCE = 3,
  WATERMARK_PERIOD_FIRST_MODE = 4,
  WATERMARK_PERIOD_SECOND_MODE = 5,
  WATERMARK_PERIOD_COMBINATION = 6,
  WATERMARK_PERIOD_WHICHEVER_LAST = 7,
  WATERMARK_PERIOD_SWITCHES = 8,
};

// Texts are wide and zero-terminated; sizes are in characters, terminator included. Times are
// seconds since 1 January 1970 (UTC), 0 for none.
typedef struct WatermarkInfo {
  uint16_t version;              // of the certification record (421)
  int32_t masterElementCount;
  uint32_t masterChecksum;
  uint32_t timePlaced;
  uint32_t timeInvalidated;
  uint32_t expiry;
  uint32_t scanPeriodStart, scanPeriodEnd;
  uint8_t oldScanMode;           // 255 for none
  uint8_t scanPeriod[WATERMARK_PERIOD_SWITCHES];
  WChar placedBy[64];
  WChar reason[256];             // the dictionaries certified against, or a signature's reasons
  int16_t state;                 // WATERMARK_STATE_...
  uint16_t checkFlags;           // WATERMARK_CHECK_...
  uint32_t options;              // WATERMARK_OPT_...
  WChar programVersion[32];      // empty for old watermarks
  int16_t modelCount;            // master plus certified references
  int32_t referenceElementCount;
  WChar computerName[32];
  WChar excludedCells[256];
  uint32_t referenceChecksum;    // wrapping sum of the references' checksums
  uint32_t oldRecordCrc;
  uint8_t digestKind, digestLength;
  uint8_t* digest;               // host heap, digestLength bytes; null when none
  WChar dictionaryVersions[256];
  bool hasElementHash;
  bool tampered;
  bool digestMismatch;
  WChar levelExclusions[512];
  WChar ignoredLevels[512];
  WChar ignoredRefFiles[512];
  int32_t nestingDepth;          // -1 for all
  uint16_t hostVersion[4];       // generation, major, minor, build
  uint32_t hostCode;
  WChar hostProduct[32];
  uint32_t clearModifyIds[WATERMARK_CLEAR_MODIFY_MAX];
  int32_t clearModifyCount;
  WChar label[255];
  WChar cellName[255];
  uint32_t filePos;
  DgnModelRefP model;
  DPoint3d origin, scale;
  uint32_t verificationFlags;    // WATERMARK_VERIFIED, WATERMARK_UNDETERMINED
} WatermarkInfo;

}  // extern "C"
