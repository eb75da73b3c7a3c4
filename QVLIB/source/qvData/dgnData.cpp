// The product's records in design files: tagged fields over the application-data store.
#include "qvData/dgnData.h"

#include <cstring>

#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvData/qvData.h"

namespace {

constexpr int kError = DGN_ERROR;
constexpr UInt8 kTagScale = 1, kTagMultiScale = 2, kTagPath = 3, kTagDataSource = 4, kTagUser = 9;
constexpr size_t kMultiScaleChars = 256;

// A record being encoded; frees its block unless handed on.
struct Encoder {
  QVLIB_DATA_BUFFER block = nullptr;
  size_t length = 0;
  bool failed = false;
  ~Encoder() { dlmSystem_mdlFree(block); }

  void header(UInt8 tag, size_t fieldLength) {
    uint16_t n = uint16_t(fieldLength);
    qvData_insertByte(&block, &length, tag);
    qvData_insertUnsignedShort(&block, &length, &n);
  }
  void text(UInt8 tag, WCharCP value) {
    size_t chars = rt_wcslen(value);
    if (chars > 0xFFFF) failed = true;   // the field length is 16 bits
    if (failed) return;
    header(tag, chars);
    qvData_insertString(&block, &length, value);
  }
  void number(UInt8 tag, double value) {
    header(tag, sizeof(double));
    qvData_insertDouble(&block, &length, &value);
  }
  int store(int dataId) {
    if (failed || !block) return kError;
    return qvData_StoreDataInDesignFile(dataId, block, length);
  }
};

// A record being decoded, never read past its end: a field whose value the block does not hold
// whole ends the walk.
struct Decoder {
  unsigned char* block = nullptr;
  size_t length = 0;
  size_t pos = 0;
  Decoder(int dataId, DgnModelRefP modelRef) { block = qvData_ConstructRawDataFromFile(&length, dataId, modelRef); }
  ~Decoder() { dlmSystem_mdlFree(block); }
  Decoder(Decoder const&) = delete;
  Decoder& operator=(Decoder const&) = delete;

  bool found() const { return block != nullptr; }
  bool next(UInt8* tag, uint16_t* fieldLength) {
    if (length - pos < 3) return false;
    *tag = block[pos++];
    qvData_decodeUnsignedShort(fieldLength, block, &pos);
    return true;
  }
  bool holdsText() const { return std::memchr(block + pos, 0, length - pos) != nullptr; }
  bool holds(size_t n) const { return length - pos >= n; }
  // Steps over a text to its zero byte (its 8-bit form may be longer than its character count).
  bool skipText() {
    auto* zero = static_cast<unsigned char*>(std::memchr(block + pos, 0, length - pos));
    if (!zero) return false;
    pos = size_t(zero - block) + 1;
    return true;
  }
  bool skip(size_t n) {
    if (!holds(n)) return false;
    pos += n;
    return true;
  }
};

// Walks the fields of a scale record until it ends. decode decodes the field's value when it is
// the one wanted and says whether it did; other fields are skipped (a multi-scale text to its
// zero byte, anything else by its length). 0 when a field was decoded, else DGN_ERROR.
template <typename F>
int readScaleRecord(int dataId, DgnModelRefP modelRef, F&& decode) {
  Decoder d(dataId, modelRef);
  if (!d.found()) return kError;
  int result = kError;
  UInt8 tag;
  uint16_t fieldLength;
  while (d.next(&tag, &fieldLength)) {
    if (decode(d, tag)) result = DGN_SUCCESS;
    else if (!(tag == kTagMultiScale ? d.skipText() : d.skip(fieldLength))) break;
  }
  return result;
}

}  // namespace

extern "C" {

QV_EXPORT int dgnData_storeDisciplineInDGN(WCharCP user, WCharCP databasePath, WCharCP dataSource, WCharCP tableNames,
                                 WCharCP versions, WCharCP modifiedTexts, WCharCP checksums) {
  WCharCP fields[] = {databasePath, dataSource, tableNames, versions, modifiedTexts, checksums, user};
  Encoder e;
  bool any = false;
  for (size_t i = 0; i < sizeof fields / sizeof fields[0]; i++) {
    if (!fields[i]) continue;
    e.text(UInt8(kTagPath + i), fields[i]);
    any = true;
  }
  return any ? e.store(DGNDATA_ID_Discipline) : kError;
}

QV_EXPORT int dgnData_readDisciplineFromDGN(DgnModelRefP modelRef, WCharP* user, WCharP* databasePath, WCharP* dataSource,
                                  WCharP* tableNames, WCharP* versions, WCharP* modifiedTexts, WCharP* checksums,
                                  int* storedAsPath) {
  Decoder d(DGNDATA_ID_Discipline, modelRef);
  if (!d.found()) return kError;
  WCharP* outputs[] = {databasePath, dataSource, tableNames, versions, modifiedTexts, checksums, user};
  bool wanted = false;
  for (WCharP* o : outputs) wanted = wanted || o;
  if (!wanted) return DGN_SUCCESS;
  int result = kError;
  bool pathRead = false, sourceRead = false;
  // Texts handed out by this call; the caller's outputs may hold anything before (they are left
  // untouched for absent fields), so only a text of this call is ever freed again.
  WCharP given[sizeof outputs / sizeof outputs[0]] = {};
  UInt8 tag;
  uint16_t fieldLength;
  while (d.next(&tag, &fieldLength)) {
    if (tag < kTagPath || tag > kTagUser) {
      // Never written by the product: a double by its length, anything else as a text.
      if (!(tag == kTagScale ? d.skip(fieldLength) : d.skipText())) break;
      continue;
    }
    size_t field = size_t(tag - kTagPath);
    WCharP* out = outputs[field];
    if (!out) {
      if (!d.skipText()) break;
      continue;
    }
    if (!d.holdsText()) break;
    auto* text = static_cast<WCharP>(dlmSystem_mdlMalloc((size_t(fieldLength) + 1) * sizeof(WChar)));
    if (!text) {
      result = kError;
      if (!d.skipText()) break;
      continue;
    }
    text[0] = u'\0';
    if (qvData_decodeString(text, d.block, &d.pos, size_t(fieldLength) + 1) == 0) {
      dlmSystem_mdlFree(text);
      result = kError;
      if (!d.skipText()) break;
      continue;
    }
    dlmSystem_mdlFree(given[field]);   // a field given twice keeps the last
    given[field] = *out = text;
    result = DGN_SUCCESS;
    if (tag == kTagPath) pathRead = text[0] != 0;
    if (tag == kTagDataSource) sourceRead = text[0] != 0;
  }
  if (storedAsPath) {
    if (pathRead) *storedAsPath = 1;
    else if (sourceRead) *storedAsPath = 0;
  }
  return result;
}

QV_EXPORT int dgnData_deleteAllDisciplineDataInDGN(void) {
  qvData_detachAllData(DGNDATA_ID_Discipline);
  return DGN_SUCCESS;
}

QV_EXPORT int dgnData_storeDrawingScaleInDGN(double scale) {
  Encoder e;
  e.number(kTagScale, scale);
  return e.store(DGNDATA_ID_DrawingScale);
}

QV_EXPORT int dgnData_readDrawingScaleFromDGN(double* scale, DgnModelRefP modelRef) {
  return readScaleRecord(DGNDATA_ID_DrawingScale, modelRef, [&](Decoder& d, UInt8 tag) {
    if (tag != kTagScale || !scale || !d.holds(sizeof(double))) return false;
    qvData_decodeDouble(scale, d.block, &d.pos);
    return true;
  });
}

QV_EXPORT int dgnData_deleteDrawingScaleInDGN(void) {
  qvData_detachAllData(DGNDATA_ID_DrawingScale);
  return DGN_SUCCESS;
}

QV_EXPORT int dgnData_storeMultiScaleInDGN(WCharCP text) {
  if (!text) return DGN_SUCCESS;
  Encoder e;
  e.text(kTagMultiScale, text);
  return e.store(DGNDATA_ID_MultiScale);
}

QV_EXPORT int dgnData_readMultiScaleFromDGN(WCharP out, DgnModelRefP modelRef) {
  return readScaleRecord(DGNDATA_ID_MultiScale, modelRef, [&](Decoder& d, UInt8 tag) {
    return tag == kTagMultiScale && out && d.holdsText() &&
           qvData_decodeString(out, d.block, &d.pos, kMultiScaleChars) > 0;
  });
}

QV_EXPORT int dgnData_deleteMultiScaleInDGN(void) {
  qvData_detachAllData(DGNDATA_ID_MultiScale);
  return DGN_SUCCESS;
}

}  // extern "C"
