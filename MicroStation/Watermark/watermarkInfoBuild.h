// watermarkInfoBuild: builders, switch tests, scan-period conversions and dialog texts of the
// certification record WatermarkInfo (MicroStation/Common/watermarkInfo.h).
//
// Certification builds one info in this order: waterMarkInfo_build1, waterMarkInfo_buildExtraInfo
// (it clears the options word), waterMarkInfo_build2 (switches, options and the tamper digest),
// then the list builders. The dialog texts decide the watermark's status word.
#pragma once

#include <cstdint>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/watermarkInfo.h"
#include "qvMath/qvMathElmChecksum.h"

extern "C" {

typedef QVS_DIALOG_CONFORM_PERIOD WatermarkScanPeriod;

// Clears the info and stores version 421, the master count and checksum (entry 0), the time now,
// placed by, reason, this computer's name, excluded cells, dictionary versions, state and model
// count; entries 1 to modelCount - 1 are summed into the reference totals. 0; 32768 for null.
int waterMarkInfo_build1(WatermarkInfo* info, int32_t const* counts, uint32_t const* checksums, WCharCP placedBy,
                         WCharCP reason, WCharCP excludedCells, WCharCP dictionaryVersions, void const* unused1,
                         void const* unused2, int modelCount, int state);
// Scan period (when given), nesting depth, time invalidated, expiry; options 0, program version,
// host version, product and code. Always 0.
int waterMarkInfo_buildExtraInfo(WatermarkInfo* info, uint32_t timeInvalidated, uint32_t expiry,
                                 WatermarkScanPeriod const* period, int nestingDepth);
// Check flags and options from the run's switches and checksum flag word, then the version-421
// digest (kind 1, length 20, a new host-heap buffer). Always 0.
int waterMarkInfo_build2(WatermarkInfo* info, bool references, bool metadata, bool signature, bool transient,
                         bool trueScale, bool orphanCount, bool referenceClipping, bool markers, uint32_t checksumFlags,
                         bool noRasterFrames, bool noRasterAttachments, bool ignoreGeoreferenced,
                         bool checkUndisplayedRefs, bool ignoreClipped, bool ignoreExtracted, bool ignoreHidden);
// At most 511 characters into the list. Always 0.
int waterMarkInfo_buildLevelExceptions(WatermarkInfo* info, WCharCP text);
int waterMarkInfo_buildIgnoredLevels(WatermarkInfo* info, WCharCP text);
int waterMarkInfo_buildIgnoredRefFiles(WatermarkInfo* info, WCharCP text);
// The ids and their count, at most 63. 0; 32768 for null.
int waterMarkInfo_buildClearModifyAttribs(WatermarkInfo* info, uint32_t const* ids, int count);

// Switch tests; false for a null info.
bool watermarkInfo_isSetValid(WatermarkInfo const* info);
bool watermarkInfo_isChecksumMarkers(WatermarkInfo const* info);
bool watermarkInfo_isCountOrphanCellComps(WatermarkInfo const* info);
bool watermarkInfo_isChecksumDependencies(WatermarkInfo const* info);
bool watermarkInfo_isChecksumArchive(WatermarkInfo const* info);
bool watermarkInfo_isChecksumRasterFrames(WatermarkInfo const* info);
bool watermarkInfo_isChecksumRasterAttachments(WatermarkInfo const* info);
bool watermarkInfo_isChecksumFontNum(WatermarkInfo const* info);
bool watermarkInfo_isChecksumFontName(WatermarkInfo const* info);
bool watermarkInfo_isClearCoords(WatermarkInfo const* info);
bool watermarkInfo_isClearCustomLineStyle(WatermarkInfo const* info);
bool watermarkInfo_isIgnoreGeorefs(WatermarkInfo const* info);
bool watermarkInfo_isCheckUndisplayedRefs(WatermarkInfo const* info);
bool watermarkInfo_isClearCustomLineStyleName(WatermarkInfo const* info);
bool watermarkInfo_isIgnoreClipped(WatermarkInfo const* info);
bool watermarkInfo_isIgnoreExtractedModels(WatermarkInfo const* info);
bool watermarkInfo_isIgnoreHiddenModels(WatermarkInfo const* info);
bool watermarkInfo_isClearSolidHole(WatermarkInfo const* info);
bool watermarkInfo_isDimHdrOnly(WatermarkInfo const* info);
bool watermarkInfo_isClearModTimeOnAllDepLinks(WatermarkInfo const* info);

// Scan period between the settings and the info. Always 0.
int watermarkInfo_setScanPeriod(WatermarkInfo* info, WatermarkScanPeriod const* period);
int watermarkInfo_getScanPeriod(WatermarkScanPeriod* period, WatermarkInfo* info);
void watermarkInfo_convertToOldScanMode(WatermarkInfo* info);
void watermarkInfo_convertFromOldScanMode(WatermarkInfo* info);

// As-read data of a cell: the texts at most 254 characters; null texts and points stay empty.
void watermarkInfo_setAsRead(WatermarkInfo* info, WCharCP label, WCharCP cellName, uint32_t filePos,
                             DgnModelRefP model, DPoint3d const* origin, DPoint3d const* scale);

// True when the version text is not empty and, compared number by number, at most bound.
bool watermark_isVersionEqualOrLower(WatermarkInfo const* info, WCharCP bound);
// The checksum options of a watermark being placed (placement true) or rejected and checked.
void watermark_setChecksumOptionsFromInfo(QVLIB_CHECKSUMOPTIONS* options, WatermarkInfo const* info, bool placement);
// The flag word of 19 switches: f0-f10 bits 0-10, f11 (font name) never stored, f12-f17 bits
// 12-17, f18 bit 21.
uint32_t watermark_checksumFlagsOf(bool const (&f)[19]);

// The watermark dialog's fields: 8-bit texts (Windows-1252) and the watermark shown.
typedef struct WatermarkDialogFields {
  char status[32];
  char modelText[256];
  char kind[256];
  char reason[256];
  char placedBy[128];
  char timePlaced[64];
  int32_t elementTotal;
  int32_t modelCount;
  int32_t referenceElementCount;
  char expiry[64];
  char computerName[64];
  char excludedCells[256];
  char description[1500];
  uint32_t filePos;
  DgnModelRefP model;
} WatermarkDialogFields;
extern WatermarkDialogFields gWatermarkDialog;

// Describes a stored scan period for the description (the Conform tool's describer, handed over
// by the area that has it): text into out (1024 characters).
typedef void (*WatermarkPeriodDescriber)(WCharP out, WatermarkScanPeriod const* period, DgnModelRefP model);
void watermarkInfo_setPeriodDescriber(WatermarkPeriodDescriber describer);

// "'%s' (%s): Pos = %ld" of the model's short name, its role and the position (out: 256 bytes).
int waterMarkInfo_getModelString(char* out, uint32_t filePos, DgnModelRefP model);
// Fills gWatermarkDialog from the info (kind, description, status word). 0; 32768 for null.
int watermarkInfo_copyToDialog(WatermarkInfo const* info, uint32_t filePos, DgnModelRefP model);
// The kind text and the description with the status word of an info, as copyToDialog builds
// them (wide), for callers that show them elsewhere; now is the time the expiry is tested at.
void watermarkInfo_describe(WatermarkInfo const* info, DgnModelRefP model, uint32_t now, WCharP kind, int kindSize,
                            WCharP status, int statusSize, WCharP description, int descriptionSize);

// The version-420 digest image.
enum { WATERMARK_V420_IMAGE_BYTES = 816 };
void watermarkInfo_copyToV420(uint8_t* image, WatermarkInfo const* info);

}  // extern "C"
