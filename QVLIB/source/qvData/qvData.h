// qvData: application data blobs in design files, the byte serialiser that composes them, raw
// data files and removing linkages by signature.
//
// A blob is kept under a data id (0..65535) as one or more type-66 elements on level id 20 of a
// model, each carrying the signature 20223, the id, its chunk index and up to 65535 payload bytes
// (QVLIB_DATA_ELEMENT below). The chunks of an id follow each other in scan order; a reader joins
// their payloads in that order. Blobs handed out are host-heap blocks (dlmSystem_mdlFree).
//
// The serialiser appends untagged fields to a growing host-heap block held by the caller as a
// pointer and a length, and decodes them at a caller-held read position:
//   byte 1; unsigned short 2 (LE); int 4 (signed LE); long int 4 (unsigned LE); double 8 (the
//   design-file double format); string: 8-bit locale text and a zero byte; wide string: UTF-16
//   code units and a zero unit; byte array: the bytes as given.
// A blob's reader decodes the same sequence its writer used; the decoders do not know the blob's
// length, so the caller keeps the position inside it.
//
// Raw data file: i32 data id (LE), u32 blob length L (LE), then the L bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/dgn/MSElement.h"

enum : int {
  QVDATA_SIGNATURE = 20223,       // 0x4EFF
  QVDATA_LEVEL = 20,              // level id of the chunk elements
  QVDATA_CHUNK_BYTES = 65535,     // payload bytes of every chunk but the last
  QVDATA_HEADER_BYTES = 42,       // bytes before the payload
};

// One chunk as it lies in the raw element (all integers little-endian).
struct QVLIB_DATA_ELEMENT {
  UInt16 type;           // 0: 66
  UInt16 zero0;          // 2
  UInt32 sizeWords;      // 4: (n + 43) / 2
  UInt32 attrOffset;     // 8: equals sizeWords (no linkages)
  UInt32 level;          // 12: 20
  UInt8 zero1[16];       // 16
  UInt16 signature;      // 32: 20223
  UInt16 zero2;          // 34
  UInt16 dataId;         // 36
  UInt16 chunkIndex;     // 38
  UInt16 chunkLength;    // 40: n, 1..65535
  UInt8 payload[2];      // 42: n bytes
};
static_assert(offsetof(QVLIB_DATA_ELEMENT, signature) == 32 && offsetof(QVLIB_DATA_ELEMENT, dataId) == 36 &&
              offsetof(QVLIB_DATA_ELEMENT, chunkLength) == 40 && offsetof(QVLIB_DATA_ELEMENT, payload) == 42);

// The caller's blob: a host-heap block and its length in bytes.
typedef unsigned char* QVLIB_DATA_BUFFER;

extern "C" {

// ---- store, find, delete -----------------------------------------------------------------------

// Replaces the blob of the id in the active model with length bytes of data: existing chunks are
// rewritten in scan order, missing ones added at the end of the model, and chunks left over
// deleted, all in one undo step. 0; DGN_ERROR for null data or an id outside 0..65535 (nothing
// changes); the host's status of the first change it refuses, with every change before it
// reverted, so the model holds the old blob or the new one, never a mixture. A length of 0
// changes nothing and gives 0.
int qvData_StoreDataInDesignFile(int dataId, const void* data, size_t length);
// The blob of the id in the model (the active model when null): the chunks' payloads joined in
// scan order into a new host-heap block; *length receives its size (callers set it to 0 before,
// and a length left over from before never makes it claim more than the block holds). Null when
// the id has no chunks (*length untouched) or the block cannot be made.
unsigned char* qvData_ConstructRawDataFromFile(size_t* length, int dataId, DgnModelRefP modelRef);
// Deletes every chunk of the id in the active model, undoably.
void qvData_detachAllData(int dataId);
// 1 when the model (null: the active model) holds at least one chunk of the id, else 0.
int qvData_doesDataExist(int dataId, DgnModelRefP modelRef);
// The file positions of the id's chunks in scan order. With positions, *positions receives a
// host-heap array (free it with dlmSystem_mdlFree) and *count its length (count is then
// required). 0 when at least one chunk was found, else DGN_ERROR; without a model DGN_ERROR with
// the outputs untouched.
int qvData_findDataElements(UInt32** positions, int* count, int dataId, DgnModelRefP modelRef);

// ---- serialiser --------------------------------------------------------------------------------
// Inserts grow *buffer (a null pointer starts a block) and add the field's size to *length. When
// the block cannot grow, *buffer becomes null (its contents are lost) and *length stays.

void qvData_insertByte(QVLIB_DATA_BUFFER* buffer, size_t* length, int value);
void qvData_insertUnsignedShort(QVLIB_DATA_BUFFER* buffer, size_t* length, const uint16_t* value);
void qvData_insertInt(QVLIB_DATA_BUFFER* buffer, size_t* length, const int32_t* value);
void qvData_insertLongInt(QVLIB_DATA_BUFFER* buffer, size_t* length, const uint32_t* value);
void qvData_insertDouble(QVLIB_DATA_BUFFER* buffer, size_t* length, const double* value);
// The 8-bit form and a zero byte: the wide length plus one bytes for single-byte text, more when
// the locale needs several bytes for a character (the text is always kept whole); text the
// locale cannot convert is stored empty.
void qvData_insertString(QVLIB_DATA_BUFFER* buffer, size_t* length, WCharCP text);
void qvData_insertWideCharString(QVLIB_DATA_BUFFER* buffer, size_t* length, WCharCP text);
// 0, or DGN_ERROR for a null argument, a count of 0 or a block that cannot grow.
int qvData_insertByteArray(QVLIB_DATA_BUFFER* buffer, size_t* length, const void* bytes, size_t count);

void qvData_decodeUnsignedShort(uint16_t* out, const unsigned char* blob, size_t* position);
void qvData_decodeInt(int32_t* out, const unsigned char* blob, size_t* position);
void qvData_decodeLongInt(uint32_t* out, const unsigned char* blob, size_t* position);
void qvData_decodeDouble(double* out, const unsigned char* blob, size_t* position);
// Keeps k = min(stored bytes with the zero, limit) bytes of the 8-bit text at the position,
// converted to wide text in out (the last kept byte's place holds the terminator when the text
// was cut), and moves past the whole stored text. k; 0 for a null argument or a limit of 0.
size_t qvData_decodeString(WCharP out, const unsigned char* blob, size_t* position, size_t limit);
void qvData_decodeWideCharString(WCharP out, const unsigned char* blob, size_t* position);
// Note the order: destination, position, source, count. 0, or DGN_ERROR for a null argument or
// a count of 0.
int qvData_decodeByteArray(void* out, size_t* position, const unsigned char* blob, size_t count);
void qvData_convertDoublesToRawFormat(unsigned char* out, const double* values, size_t count);
void qvData_convertRawFormatToDoubles(double* out, const unsigned char* bytes, size_t count);

// ---- raw data files and linkages ---------------------------------------------------------------

// Writes id, length and blob to path, or to a file the user chooses (save dialog with the filter,
// title and preference id) when path is null. 0 when every byte was written, else DGN_ERROR.
int qvData_saveRawDataToFile(const void* blob, size_t length, int dataId, WCharCP title, WCharCP filter,
                             WCharCP path, int userPrefId);
// Reads a raw data file (path, or one the user chooses when null). 0 with *blob a new host-heap
// block and *length its size; DGN_ERROR when the file is missing, short or unreadable: a short
// header leaves *blob as it was, a short or unallocatable blob sets it to null. *dataId is set as
// soon as it is read.
int qvData_loadRawDataFromFile(unsigned char** blob, size_t* length, int* dataId, WCharCP title, WCharCP filter,
                               WCharCP path, int userPrefId);
// Removes every linkage whose id is the signature from the element; the host's status (0 for a
// null element).
int qvData_stripAttributesBySignature(MSElementP element, unsigned int signature);

}  // extern "C"
