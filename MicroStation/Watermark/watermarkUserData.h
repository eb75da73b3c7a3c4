// watermarkUserData: the user-data records of watermark and marker cells (WatermarkLinkage),
// their builders, the tamper digest and the reader.
//
// Every record is one host user-data linkage: header word, linkage id 20223, record type,
// record version, fields (little-endian; texts as Windows-1252 bytes and a zero byte). The reader
// checks the tamper digest (type 15) against the certification fields and the element hash
// (type 19) against the cell itself. Both are unkeyed checksums: they detect change, not a
// deliberate forgery.
#pragma once

#include <cstdint>

#include "MicroStation/Common/watermarkInfo.h"
#include "qvMath/qvMathElmChecksum.h"
#include "host/dgn/mdlLinkage.h"

extern "C" {

enum : uint16_t {
  WATERMARK_LINKAGE_ID = 20223,
  WATERMARK_OLD_LINKAGE_ID = 20227,   // the old certification record, read only
};

// Record types and the versions written (and read: up to, for 13, 16 and 20; exactly, for the rest).
enum : uint16_t {
  WATERMARK_TYPE_CERTIFICATION = 13,
  WATERMARK_TYPE_DICTIONARIES = 14,
  WATERMARK_TYPE_DIGEST = 15,
  WATERMARK_TYPE_MARKER = 16,
  WATERMARK_TYPE_ELEMENT_HASH = 19,
  WATERMARK_TYPE_EXTRA = 20,
  WATERMARK_TYPE_LEVEL_EXCLUSIONS = 21,
  WATERMARK_TYPE_IGNORED_LEVELS = 22,
  WATERMARK_TYPE_IGNORED_REFS = 23,
  WATERMARK_TYPE_CLEAR_MODIFY = 24,
};
enum : uint16_t {
  WATERMARK_RECORD_VERSION = 421,   // certification, digest and marker records
  WATERMARK_DICTIONARIES_VERSION = 422,
  WATERMARK_ELEMENT_HASH_VERSION = 556,
  WATERMARK_EXTRA_VERSION = 60413,
  WATERMARK_LEVEL_EXCLUSIONS_VERSION = 60504,
  WATERMARK_IGNORED_LEVELS_VERSION = 7020,
  WATERMARK_IGNORED_REFS_VERSION = 7125,
  WATERMARK_CLEAR_MODIFY_VERSION = 8147,
  WATERMARK_OLD_WORD_FORM_MAX = 300,   // old records up to this version: the word form
};
enum { WATERMARK_DIGEST_BYTES = 20 };

// The record of a certification or signature marker cell.
typedef struct MarkerCellRecord {
  WChar watermarkCell[32];
  WChar placedBy[64];
  WChar text2[128];
  WChar text3[64];
  uint16_t flags;   // bit 0 always; bits 3 to 5 marker placement switches
} MarkerCellRecord;
// A marker as read from its cell.
typedef struct WatermarkMarkerEntry {
  MarkerCellRecord record;
  WChar cellName[64];
  DPoint3d origin, scale;
  uint32_t filePos;
  DgnModelRefP model;
} WatermarkMarkerEntry;

// Builders: *buffer receives one complete linkage on the host heap (the caller frees it with
// dlmSystem_mdlFree) and *length its size in bytes. 0; 32768 for a null argument.
int watermarkUserData_build(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildDictVersion(WCharCP versions, uint8_t** buffer, int* length);
int watermarkUserData_buildEncryption(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildExtra(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildExclusionLevels(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildIgnoredLevels(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildIgnoredRefFiles(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildClearModifyAttribs(WatermarkInfo const* info, uint8_t** buffer, int* length);
int watermarkUserData_buildMarker(MarkerCellRecord const* marker, uint8_t** buffer, int* length);
// Type 19: with skip 0 the CRC-32 of the cell (coordinates on, method 0, the options); otherwise
// hash kind = skip and no hash.
int watermarkUserData_buildWMElmDHash(MSElementDescrP cell, DgnModelRefP model, int skip,
                                      QVLIB_CHECKSUMOPTIONS const* options, uint8_t** buffer, int* length);

// The tamper digest (20 bytes) for the version: 0 after the version-421 text; 32768 for version
// 420 (the digest of the 816-byte image is still filled), below 420 or a null argument.
int watermarkUserData_encodeWatermarkInfo(uint8_t* digest, WatermarkInfo const* info, int version);
// The version-421 digest text (8-bit bytes), as the digest hashes it.
int watermarkUserData_digestText(char* out, int size, WatermarkInfo const* info);

// Reads the cell at filePos of the model and its records. Status 0 when a certification record
// (with, from version 421, its dictionary and digest records) was read; 32768 otherwise, also for
// an old id-20227 record. *markerStatus 0 when a marker record was read; *hashStatus 0 when no
// element-hash record was found or it matched. info, marker and both statuses are optional.
int watermarkUserData_readLinkages(uint32_t filePos, WatermarkInfo* info, WatermarkMarkerEntry* marker,
                                   int* markerStatus, DgnModelRefP model, int* hashStatus);
// The same for the cell el, the element at filePos of the model as read from it (a scan's
// descriptor), without reading it again.
int watermarkUserData_readLinkagesOf(MSElementCP el, uint32_t filePos, WatermarkInfo* info, WatermarkMarkerEntry* marker,
                                     int* markerStatus, DgnModelRefP model, int* hashStatus);
int watermarkUserData_readMarker(MarkerCellRecord* marker, LinkageHeader const* linkage);
int watermarkUserData_readWMHash(WatermarkInfo* info, LinkageHeader const* linkage, uint8_t** hash, int* hashLength,
                                 int* hashKind);
int watermarkUserData_readClearModifyOnAttribute(WatermarkInfo* info, LinkageHeader const* linkage);
// Frees the info's digest and nulls the pointer. Always 0.
int watermarkUserData_free(WatermarkInfo* info);
// Deletes every id-20227 and id-20223 linkage of the descriptor.
void watermarkUserData_removeAll(MSElementDescrH descr);

// The marker's as-read data. 0; 32768 for a null entry.
int watermarkInfo_markerSetAsRead(WatermarkMarkerEntry* entry, WCharCP cellName, uint32_t filePos, DgnModelRefP model,
                                  DPoint3d const* origin, DPoint3d const* scale);

}  // extern "C"
