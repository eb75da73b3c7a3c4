// Application data blobs in type-66 elements, the byte serialiser, raw data files and linkage
// removal by signature (see qvData.h).
#include "qvData/qvData.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <memory>
#include <vector>

#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/dgn/mdlUndo.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_stream.h"
#include "platform/rt_string.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

constexpr int kError = DGN_ERROR;
constexpr int kScanWords = 400;

std::unique_ptr<MSElement> newElementBuffer() { return std::make_unique<MSElement>(); }

// The chunks of the id among the type-66 elements on level 20 of the model, in scan order:
// signature 20223 and the data id (the 16-bit field compared with the whole id, so ids outside
// 0..65535 are never found). A type-66 element too short to hold a chunk's header is never one:
// the buffer past its end still holds the element read before it.
std::vector<UInt32> findChunks(int dataId, DgnModelRefP modelRef, MSElement& el) {
  std::vector<UInt32> chunks;
  ScanCriteriaP scan = mdlScanCriteria_create();
  if (!scan) return chunks;
  mdlScanCriteria_setModel(scan, modelRef);
  mdlScanCriteria_setRangeTest(scan, nullptr);
  BitMaskP levels = nullptr;
  if (mdlBitMask_create(&levels, false) == DGN_SUCCESS && levels) {
    LevelId highest = 0;
    UInt32 bits = mdlLevelTable_getHighestLevelId(&highest, modelRef) == DGN_SUCCESS ? highest : 64;
    mdlBitMask_setNumValidBits(levels, std::max<UInt32>(bits, QVDATA_LEVEL));
    mdlBitMask_setBit(levels, QVDATA_LEVEL - 1, true);
    mdlScanCriteria_setLevelTest(scan, levels, false, true);   // the scan owns the mask
  }
  mdlScanCriteria_setReturnType(scan, SCAN_RETURN_FILEPOS, true, false);
  mdlScanCriteria_addSingleElementTypeTest(scan, MSELM_TYPE_ApplicationData);
  UInt32 buffer[kScanWords / 2];
  int status;
  do {
    int words = kScanWords;
    status = mdlScanCriteria_scan(scan, buffer, &words, nullptr);
    if (words < 2 || mdlElement_read(&el, modelRef, buffer[0]) != DGN_SUCCESS ||
        mdlElement_getType(&el) != MSELM_TYPE_ApplicationData ||
        size_t(mdlElement_size(&el)) < size_t(QVDATA_HEADER_BYTES))
      continue;
    if (el.app_data.signature == QVDATA_SIGNATURE && int(el.app_data.dataId) == dataId) chunks.push_back(buffer[0]);
  } while (status == DGN_SCAN_BUFFER_FULL);
  mdlScanCriteria_free(scan);
  return chunks;
}

// Builds chunk index of the blob in the zero-filled element buffer.
void buildChunk(MSElement& el, int dataId, UInt16 index, const unsigned char* payload, UInt16 n) {
  std::memset(el.buf, 0, QVDATA_HEADER_BYTES + size_t(n) + 2);
  auto* d = reinterpret_cast<QVLIB_DATA_ELEMENT*>(el.buf);
  d->type = MSELM_TYPE_ApplicationData;
  d->sizeWords = (UInt32(n) + 43) / 2;
  d->attrOffset = d->sizeWords;
  d->level = QVDATA_LEVEL;
  d->signature = QVDATA_SIGNATURE;
  d->chunkIndex = index;
  d->chunkLength = n;
  d->dataId = UInt16(dataId);
  std::memcpy(el.buf + QVDATA_HEADER_BYTES, payload, n);
}

// The changes of one store, kept so that a store the host stops half-way can be taken back.
struct StoreLog {
  std::vector<std::pair<UInt32, std::vector<uint8_t>>> rewritten;   // position, bytes before
  std::vector<UInt32> added;
  std::vector<std::vector<uint8_t>> deleted;                         // bytes of deleted chunks
};

std::vector<uint8_t> bytesOf(MSElement const& el) { return {el.buf, el.buf + mdlElement_size(&el)}; }

// Takes back the changes of a failed store, inside the store's undo group (so the group as a
// whole changes nothing, also when it is nested in a caller's group): rewritten chunks get their
// bytes back, added ones are deleted, deleted ones are added again. A store either adds or
// deletes chunks, and it deletes the chunks left over from the last one back, so the deleted
// ones always end the id's chunks and, added again at the end of the model in scan order, keep
// the blob's order.
void revert(StoreLog const& log, MSElement& el) {
  for (auto const& [pos, bytes] : log.rewritten) {
    std::memcpy(el.buf, bytes.data(), bytes.size());
    mdlElement_rewrite(&el, nullptr, pos);
  }
  for (UInt32 pos : log.added) mdlElement_undoableDelete(nullptr, pos, false);
  for (auto it = log.deleted.rbegin(); it != log.deleted.rend(); ++it) {
    std::memcpy(el.buf, it->data(), it->size());
    mdlElement_add(&el);
  }
}

int storeChunks(int dataId, const unsigned char* data, size_t length, std::vector<UInt32> const& existing,
                MSElement& el, StoreLog& log) {
  size_t chunks = (length - 1) / QVDATA_CHUNK_BYTES + 1;
  for (size_t i = 0; i < chunks; i++) {
    size_t offset = i * QVDATA_CHUNK_BYTES;
    UInt16 n = UInt16(std::min<size_t>(QVDATA_CHUNK_BYTES, length - offset));
    if (i < existing.size()) {
      UInt32 pos = existing[i];
      if (int s = mdlElement_read(&el, nullptr, pos)) return s;
      std::vector<uint8_t> before = bytesOf(el);
      buildChunk(el, dataId, UInt16(i), data + offset, n);
      if (mdlElement_rewrite(&el, nullptr, pos) == 0) return dgnHost_getLastStatus();
      log.rewritten.emplace_back(pos, std::move(before));
    } else {
      buildChunk(el, dataId, UInt16(i), data + offset, n);
      UInt32 pos = mdlElement_add(&el);
      if (pos == 0) return dgnHost_getLastStatus();
      log.added.push_back(pos);
    }
  }
  // The leftovers go from the last one back (the order makes no difference to the undo step).
  for (size_t i = existing.size(); i-- > chunks;) {
    int read = mdlElement_read(&el, nullptr, existing[i]);
    if (read == DGN_ELEMENT_DELETED) continue;
    if (read != DGN_SUCCESS) return read;
    std::vector<uint8_t> before = bytesOf(el);
    if (int s = mdlElement_undoableDelete(nullptr, existing[i], false)) return s;
    log.deleted.push_back(std::move(before));
  }
  return DGN_SUCCESS;
}

void deleteChunks(std::vector<UInt32> const& chunks) {
  for (UInt32 pos : chunks) mdlElement_undoableDelete(nullptr, pos, false);
}

// Grows the caller's block by size bytes; the place of the new bytes, or null when the block
// cannot grow (the block is then freed and the pointer nulled). A null pointer with a non-zero
// length is a block that failed to grow before: the insert is refused, so a blob never goes on
// with its beginning missing.
void dropBlock(QVLIB_DATA_BUFFER* buffer) {
  dlmSystem_mdlFree(*buffer);
  *buffer = nullptr;
}

unsigned char* grow(QVLIB_DATA_BUFFER* buffer, size_t* length, size_t size) {
  if (!*buffer && *length != 0) return nullptr;
  void* bigger = dlmSystem_mdlRealloc(*buffer, *length + size);
  if (!bigger) {
    dropBlock(buffer);
    return nullptr;
  }
  *buffer = static_cast<unsigned char*>(bigger);
  unsigned char* at = *buffer + *length;
  *length += size;
  return at;
}

template <typename T>
void insertValue(QVLIB_DATA_BUFFER* buffer, size_t* length, T value) {
  if (unsigned char* at = grow(buffer, length, sizeof(T))) std::memcpy(at, &value, sizeof(T));
}

template <typename T>
void decodeValue(T* out, const unsigned char* blob, size_t* position) {
  std::memcpy(out, blob + *position, sizeof(T));
  *position += sizeof(T);
}

// The file to use: the caller's path as it is, else the one the user chooses into chosen; null
// when the user cancels.
WCharCP requestPath(WChar (&chosen)[MAXFILELENGTH], WCharCP path, WCharCP title, WCharCP filter, bool save,
                    int userPrefId) {
  if (path) return path;
  return qvDialog_requestSingleFile(chosen, nullptr, filter, title, save, userPrefId) == 0 ? chosen : nullptr;
}

int acceptEveryLinkage(LinkageHeader const*, void*) { return 1; }

int findInto(UInt32** positions, int* count, int dataId, DgnModelRefP modelRef) {
  auto el = newElementBuffer();
  std::vector<UInt32> chunks = findChunks(dataId, modelRef, *el);
  if (positions) {
    auto* out = static_cast<UInt32*>(dlmSystem_mdlMalloc(std::max<size_t>(chunks.size() * sizeof(UInt32), 1)));
    if (!out) return kError;
    std::copy(chunks.begin(), chunks.end(), out);
    *positions = out;
    *count = int(chunks.size());
  }
  return chunks.empty() ? kError : DGN_SUCCESS;
}

int storeBlob(int dataId, const unsigned char* data, size_t length, DgnModelRefP active) {
  auto el = newElementBuffer();
  std::vector<UInt32> existing = findChunks(dataId, active, *el);
  size_t chunks = (length - 1) / QVDATA_CHUNK_BYTES + 1;
  StoreLog log;   // room reserved first: logging a change made must not fail
  log.rewritten.reserve(existing.size());
  log.added.reserve(chunks);
  log.deleted.reserve(existing.size());
  mdlUndo_startGroup();
  int status;
  try {
    status = storeChunks(dataId, data, length, existing, *el, log);
  } catch (std::bad_alloc const&) {
    status = DGN_OUT_OF_MEMORY;
  }
  if (status != DGN_SUCCESS) revert(log, *el);
  mdlUndo_endGroup();
  return status;
}

unsigned char* joinChunks(size_t* length, int dataId, DgnModelRefP modelRef) {
  auto el = newElementBuffer();
  std::vector<UInt32> chunks = findChunks(dataId, modelRef, *el);
  if (chunks.empty()) return nullptr;
  size_t total = 0;
  auto* blob = static_cast<unsigned char*>(dlmSystem_mdlMalloc(4));
  for (UInt32 pos : chunks) {
    if (!blob) return nullptr;
    if (mdlElement_read(el.get(), modelRef, pos) != DGN_SUCCESS) continue;
    // A damaged chunk never gives more payload than its element holds.
    size_t size = size_t(mdlElement_size(el.get()));
    size_t room = size > size_t(QVDATA_HEADER_BYTES) ? size - QVDATA_HEADER_BYTES : 0;
    size_t n = std::min<size_t>(el->app_data.chunkLength, room);
    if (n == 0) continue;
    void* bigger = dlmSystem_mdlRealloc(blob, std::max<size_t>(total + n, 4));
    if (!bigger) {
      dlmSystem_mdlFree(blob);
      return nullptr;
    }
    blob = static_cast<unsigned char*>(bigger);
    std::memcpy(blob + total, el->buf + QVDATA_HEADER_BYTES, n);
    total += n;
  }
  *length = total;
  return blob;
}

int detachChunks(int dataId, DgnModelRefP active) {
  auto el = newElementBuffer();
  std::vector<UInt32> chunks = findChunks(dataId, active, *el);
  mdlUndo_startGroup();
  deleteChunks(chunks);
  mdlUndo_endGroup();
  return DGN_SUCCESS;
}

// The active model when it has elements to work on; null otherwise.
DgnModelRefP modelOrActive(DgnModelRefP modelRef) {
  if (!modelRef) modelRef = mdlModelRef_getActive();
  return modelRef && mdlModelRef_getDgnModel(modelRef) ? modelRef : nullptr;
}

}  // namespace

extern "C" {

// ---- store, find, delete -----------------------------------------------------------------------

QV_EXPORT int qvData_findDataElements(UInt32** positions, int* count, int dataId, DgnModelRefP modelRef) {
  if (positions && !count) return kError;
  DgnModelRefP model = modelOrActive(modelRef);
  if (!model) return kError;
  return qvText::guarded(kError, [&] { return findInto(positions, count, dataId, model); });
}

QV_EXPORT int qvData_StoreDataInDesignFile(int dataId, const void* data, size_t length) {
  if (length == 0) return DGN_SUCCESS;
  // Ids outside 16 bits would be stored where no one finds them again.
  if (!data || dataId < 0 || dataId > 0xFFFF) return kError;
  DgnModelRefP active = modelOrActive(nullptr);
  if (!active) return DGN_NO_ACTIVE_MODEL;
  return qvText::guarded(int(DGN_OUT_OF_MEMORY), [&] {
    return storeBlob(dataId, static_cast<const unsigned char*>(data), length, active);
  });
}

QV_EXPORT unsigned char* qvData_ConstructRawDataFromFile(size_t* length, int dataId, DgnModelRefP modelRef) {
  DgnModelRefP model = modelOrActive(modelRef);
  if (!length || !model) return nullptr;
  return qvText::guarded(static_cast<unsigned char*>(nullptr), [&] { return joinChunks(length, dataId, model); });
}

QV_EXPORT void qvData_detachAllData(int dataId) {
  if (DgnModelRefP active = modelOrActive(nullptr))
    qvText::guarded(kError, [&] { return detachChunks(dataId, active); });
}

QV_EXPORT int qvData_doesDataExist(int dataId, DgnModelRefP modelRef) {
  UInt32* positions = nullptr;
  int count = 0;
  int status = qvData_findDataElements(&positions, &count, dataId, modelRef);
  dlmSystem_mdlFree(positions);
  return status == DGN_SUCCESS && count > 0 ? 1 : 0;
}

// ---- serialiser --------------------------------------------------------------------------------

QV_EXPORT void qvData_insertByte(QVLIB_DATA_BUFFER* buffer, size_t* length, int value) {
  insertValue(buffer, length, UInt8(value & 0xFF));
}

QV_EXPORT void qvData_insertUnsignedShort(QVLIB_DATA_BUFFER* buffer, size_t* length, const uint16_t* value) {
  if (buffer && length && value) insertValue(buffer, length, *value);
}

QV_EXPORT void qvData_insertInt(QVLIB_DATA_BUFFER* buffer, size_t* length, const int32_t* value) {
  if (buffer && length && value) insertValue(buffer, length, *value);
}

QV_EXPORT void qvData_insertLongInt(QVLIB_DATA_BUFFER* buffer, size_t* length, const uint32_t* value) {
  if (buffer && length && value) insertValue(buffer, length, *value);
}

QV_EXPORT void qvData_insertDouble(QVLIB_DATA_BUFFER* buffer, size_t* length, const double* value) {
  if (!buffer || !length || !value) return;
  double stored = *value;
  mdlCnv_doubleToFileFormat(&stored);
  insertValue(buffer, length, stored);
}

QV_EXPORT void qvData_insertString(QVLIB_DATA_BUFFER* buffer, size_t* length, WCharCP text) {
  if (!buffer || !length || !text) return;
  // The room is the character count plus one, or what the locale needs when it takes several
  // bytes for a character; the text is converted first so that exactly its bytes and one zero
  // byte are appended (the decoder moves past the text by its 8-bit length, so no padding may
  // follow it). Text the locale cannot convert is stored empty.
  size_t room = rt_wcslen(text) + 1;
  size_t needed = rt_wcstombs(nullptr, text, 0);
  if (needed != size_t(-1)) room = std::max(room, needed + 1);
  auto* converted = static_cast<char*>(dlmSystem_mdlCalloc(room, 1));
  if (!converted) {   // as when the block itself cannot grow
    dropBlock(buffer);
    return;
  }
  if (qvTChar_tombs(converted, text, room) == size_t(-1)) converted[0] = '\0';
  size_t bytes = std::strlen(converted) + 1;
  if (unsigned char* at = grow(buffer, length, bytes)) std::memcpy(at, converted, bytes);
  dlmSystem_mdlFree(converted);
}

QV_EXPORT void qvData_insertWideCharString(QVLIB_DATA_BUFFER* buffer, size_t* length, WCharCP text) {
  if (!buffer || !length || !text) return;
  size_t bytes = (rt_wcslen(text) + 1) * sizeof(WChar);
  if (unsigned char* at = grow(buffer, length, bytes)) std::memcpy(at, text, bytes);
}

QV_EXPORT int qvData_insertByteArray(QVLIB_DATA_BUFFER* buffer, size_t* length, const void* bytes, size_t count) {
  if (!buffer || !length || !bytes || count == 0) return kError;
  unsigned char* at = grow(buffer, length, count);
  if (!at) return kError;
  std::memcpy(at, bytes, count);
  return DGN_SUCCESS;
}

QV_EXPORT void qvData_decodeUnsignedShort(uint16_t* out, const unsigned char* blob, size_t* position) {
  decodeValue(out, blob, position);
}

QV_EXPORT void qvData_decodeInt(int32_t* out, const unsigned char* blob, size_t* position) { decodeValue(out, blob, position); }

QV_EXPORT void qvData_decodeLongInt(uint32_t* out, const unsigned char* blob, size_t* position) {
  decodeValue(out, blob, position);
}

QV_EXPORT void qvData_decodeDouble(double* out, const unsigned char* blob, size_t* position) {
  decodeValue(out, blob, position);
  mdlCnv_doubleFromFileFormat(out);
}

QV_EXPORT size_t qvData_decodeString(WCharP out, const unsigned char* blob, size_t* position, size_t limit) {
  if (!out || !blob || !position || limit == 0) return 0;
  const char* text = reinterpret_cast<const char*>(blob + *position);
  size_t stored = std::strlen(text) + 1;
  size_t keep = std::min(stored, limit);
  auto* copy = static_cast<char*>(dlmSystem_mdlMalloc(keep + 1));
  if (!copy) return 0;
  std::memcpy(copy, text, keep);
  copy[keep] = '\0';
  *position += stored;
  if (qvTChar_frommbs(out, copy, keep) == size_t(-1)) out[0] = u'\0';
  dlmSystem_mdlFree(copy);
  return keep;
}

QV_EXPORT void qvData_decodeWideCharString(WCharP out, const unsigned char* blob, size_t* position) {
  if (!out || !blob || !position) return;
  // The stored units may lie at any byte offset: copy them out unit by unit.
  size_t units = 0;
  for (;; units++) {
    WChar c;
    std::memcpy(&c, blob + *position + units * sizeof(WChar), sizeof c);
    if (c == 0) break;
  }
  size_t bytes = (units + 1) * sizeof(WChar);
  std::memcpy(out, blob + *position, bytes);
  *position += bytes;
}

QV_EXPORT int qvData_decodeByteArray(void* out, size_t* position, const unsigned char* blob, size_t count) {
  if (!out || !position || !blob || count == 0) return kError;
  std::memcpy(out, blob + *position, count);
  *position += count;
  return DGN_SUCCESS;
}

QV_EXPORT void qvData_convertDoublesToRawFormat(unsigned char* out, const double* values, size_t count) {
  if (!out || !values) return;
  for (size_t i = 0; i < count; i++) {
    double v = values[i];
    mdlCnv_doubleToFileFormat(&v);
    std::memcpy(out + 8 * i, &v, 8);
  }
}

QV_EXPORT void qvData_convertRawFormatToDoubles(double* out, const unsigned char* bytes, size_t count) {
  if (!out || !bytes) return;
  for (size_t i = 0; i < count; i++) {
    double v;
    std::memcpy(&v, bytes + 8 * i, 8);
    mdlCnv_doubleFromFileFormat(&v);
    out[i] = v;
  }
}

// ---- raw data files and linkages ---------------------------------------------------------------

QV_EXPORT int qvData_saveRawDataToFile(const void* blob, size_t length, int dataId, WCharCP title, WCharCP filter,
                             WCharCP path, int userPrefId) {
  if (!blob && length > 0) return kError;
  if (length > 0xFFFFFFFFu) return kError;   // the header holds a 32-bit length
  WChar chosen[MAXFILELENGTH] = u"";
  WCharCP file = requestPath(chosen, path, title, filter, true, userPrefId);
  if (!file) return kError;
  rt_FILE* f = qvFile_fopen(file, u"wb");
  if (!f) return kError;
  int32_t id = dataId;
  uint32_t size = uint32_t(length);
  bool ok = rt_fwrite(&id, 4, 1, f) == 1 && rt_fwrite(&size, 4, 1, f) == 1 &&
            (length == 0 || rt_fwrite(blob, 1, length, f) == length);
  ok = rt_fclose(f) == 0 && ok;
  return ok ? DGN_SUCCESS : kError;
}

QV_EXPORT int qvData_loadRawDataFromFile(unsigned char** blob, size_t* length, int* dataId, WCharCP title, WCharCP filter,
                               WCharCP path, int userPrefId) {
  if (!blob || !length || !dataId) return kError;
  WChar chosen[MAXFILELENGTH] = u"";
  WCharCP file = requestPath(chosen, path, title, filter, false, userPrefId);
  if (!file) return kError;
  rt_FILE* f = qvFile_fopen(file, u"rb");
  if (!f) return kError;
  int32_t id = 0;
  uint32_t size = 0;
  if (rt_fread(&id, 4, 1, f) != 1) {
    rt_fclose(f);
    return kError;
  }
  *dataId = id;
  if (rt_fread(&size, 4, 1, f) != 1) {
    rt_fclose(f);
    return kError;
  }
  *blob = nullptr;
  auto* data = static_cast<unsigned char*>(dlmSystem_mdlMalloc(size));
  if (!data || (size > 0 && rt_fread(data, 1, size, f) != size)) {
    dlmSystem_mdlFree(data);
    rt_fclose(f);
    return kError;
  }
  rt_fclose(f);
  *blob = data;
  *length = size;
  return DGN_SUCCESS;
}

QV_EXPORT int qvData_stripAttributesBySignature(MSElementP element, unsigned int signature) {
  if (!element) return DGN_SUCCESS;
  return mdlLinkage_deleteFromElement(element, UInt16(signature), 0, 0, acceptEveryLinkage, nullptr);
}

}  // extern "C"
