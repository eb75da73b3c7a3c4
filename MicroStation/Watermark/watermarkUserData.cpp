// watermarkUserData: record builders, tamper digest and reader (see watermarkUserData.h).
#include "MicroStation/Watermark/watermarkUserData.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "MicroStation/Watermark/watermarkCodePage.h"
#include "MicroStation/Watermark/watermarkInfoBuild.h"
#include "MicroStation/Watermark/watermarkTexts.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvCell/qvCell.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvElm/qvElmdscr.h"
#include "qvInput/qvInput.h"
#include "qvMath/qvMathChecksum.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// --- writing ------------------------------------------------------------------------------------

struct Writer {
  // The record as it grows. It opens with two zero bytes held for the host's header, then the
  // linkage id, type and version as words, so fields begin at byte 8. openRecord and decode rely
  // on these same offsets: id at 2, type at 4, version at 6.
  std::vector<uint8_t> b;
  Writer(uint16_t type, uint16_t version) : b(2, 0) { u16(WATERMARK_LINKAGE_ID), u16(type), u16(version); }
  void raw(void const* p, size_t n) { b.insert(b.end(), (uint8_t const*)p, (uint8_t const*)p + n); }
  void u8(uint8_t v) { b.push_back(v); }
  // Little-endian words, byte by byte (GCC 12 misjudges the bounds of a two-byte insert).
  void le(uint32_t v, int bytes) {
    // Shifts out the lowest byte first, so the stored order doesn't depend on the machine. The
    // linkage id 20223 is 0x4EFF and goes out as FF 4E.
    for (int i = 0; i < bytes; ++i) b.push_back(uint8_t(v >> (8 * i)));
  }
  void u16(uint16_t v) { le(v, 2); }
  void u32(uint32_t v) { le(v, 4); }
  void i32(int32_t v) { le(uint32_t(v), 4); }
  void text(WCharCP t) {
    // A null text is stored like an empty one. The terminating zero is written too, because
    // Reader::text finds the end of a field by it; there is no length prefix.
    std::string s = wmCodePage::toAnsi(t ? std::u16string_view(t) : std::u16string_view());
    raw(s.c_str(), s.size() + 1);
  }
  // Frames the bytes as a host linkage on the host heap.
  int finish(uint8_t** buffer, int* length) {
    LinkageHeader h{};
    // The host works out the linkage size from the byte count, and its word count is then taken as
    // the true length. The record is padded with zeros up to that length, so a reader may meet a
    // few zero bytes after the last field.
    if (qvLinkage_setHeader(&h, WATERMARK_LINKAGE_ID, int(b.size())) != 0) return kError;
    size_t total = size_t(mdlLinkage_getWords(&h)) * 2;
    // A word count smaller than the data means the header could not express the size. Stopping
    // here, before the allocation, keeps a cut-off record from being handed out.
    if (total < b.size()) return kError;
    b.resize(total, 0);
    // Overwrites the start of the record, including the two bytes held back by the constructor.
    // This has to follow the resize, since the header describes the padded length.
    std::memcpy(b.data(), &h, sizeof h);
    *buffer = static_cast<uint8_t*>(dlmSystem_mdlMalloc(total));
    // On success the caller owns the block, which lies on the host heap and not the C++ heap. The
    // length is set only once the copy has succeeded.
    if (!*buffer) return kError;
    std::memcpy(*buffer, b.data(), total);
    *length = int(total);
    return 0;
  }
};

// Shared frame for the record builders. Callers pass their source pointer as "have", which turns
// into a bool, so a null source is refused before "fields" runs and dereferences it. The lambda
// appends the fields in stored order, and finish adds the header and padding.
template <typename F>
int build(uint8_t** buffer, int* length, bool have, uint16_t type, uint16_t version, F&& fields) {
  return rt::guarded(kError, [&]() -> int {
    if (!buffer || !length || !have) return kError;
    Writer w(type, version);
    fields(w);
    return w.finish(buffer, length);
  });
}

// --- reading ------------------------------------------------------------------------------------

struct Reader {
  // A cursor over one linkage. It doesn't own the bytes, so they must outlive it. "at" may run
  // past "size" after a short record; left() then gives 0 instead of wrapping round.
  uint8_t const* p;
  size_t size, at;
  size_t left() const { return at < size ? size - at : 0; }
  template <typename T>
  T num() {
    T v{};
    // A number that doesn't fit in the remaining bytes reads as zero, yet the cursor still moves
    // on. With size 10 and at 8, a four-byte read gives 0 and sets at to 12, so later fields read
    // as zero too and don't pick up the two stray bytes. memcpy is used because fields need not be
    // aligned.
    if (left() >= sizeof(T)) std::memcpy(&v, p + at, sizeof(T));
    at += sizeof(T);
    return v;
  }
  // Keeps at most room - 1 characters and moves past the whole stored text.
  template <size_t N>
  void text(WChar (&out)[N], size_t room = N) {
    // Clamped because an earlier read may have left the cursor beyond the end. A text with no
    // terminator ends at the end of the record.
    size_t start = std::min(at, size), end = start;
    while (end < size && p[end]) ++end;
    std::u16string t = wmCodePage::fromAnsi(std::string_view((char const*)p + start, end - start));
    room = std::min(room, N);
    // The limit is applied after conversion, so it counts output characters and not stored bytes.
    // room must be at least 1 to leave space for the zero.
    size_t n = std::min(t.size(), room - 1);
    std::copy_n(t.data(), n, out);
    out[n] = 0;
    // Steps over the whole stored text even when the output was cut, so the next field is still
    // found at its proper place.
    at = end + 1;
  }
  // A zero-terminated UTF-16 text.
  template <size_t N>
  void wide(WChar (&out)[N], size_t room = N) {
    size_t n = 0;
    room = std::min(room, N);
    for (;;) {
      // Fewer than two bytes can't hold a character, so an unterminated text ends here and an odd
      // last byte is dropped.
      if (left() < 2) {
        at = size;
        break;
      }
      WChar c = num<WChar>();
      if (!c) break;
      // Characters beyond the room are still consumed up to the zero, which keeps the following
      // fields aligned. With room 31, at most 30 are kept.
      if (n + 1 < room) out[n++] = c;
    }
    out[n] = 0;
  }
};

size_t linkageBytes(LinkageHeader const* h) {
  int words = mdlLinkage_getWords(h);
  // A word count of zero is taken as 4 words, or 8 bytes: just the header, type and version. A
  // Reader on such a linkage has nothing left, and its fields read as zero or empty.
  return size_t(words ? words : 4) * 2;
}

// A reader past the type and version of a record of linkage id 20223; false for another id.
bool openRecord(LinkageHeader const* linkage, Reader& r, uint16_t& type, uint16_t& version) {
  if (!linkage || linkage->primaryID != WATERMARK_LINKAGE_ID) return false;
  auto p = reinterpret_cast<uint8_t const*>(linkage);
  r = Reader{p, linkageBytes(linkage), 8};
  std::memcpy(&type, p + 4, 2), std::memcpy(&version, p + 6, 2);
  return true;
}

// Ignored-reference and clear-modify records report to the message center, the other types to the
// error log. The caller still has to return or record its own failure.
void reportVersion(uint16_t type, int version, int maximum) {
  WChar text[512];
  rt_snwprintf(text, 512, wmText::kUnsupportedVersion, version, maximum);
  if (type == WATERMARK_TYPE_IGNORED_REFS || type == WATERMARK_TYPE_CLEAR_MODIFY)
    mdlOutput_messageCenter(15, text, text, 0);
  else
    errorMsg_logMessage(text, -120, 0, true);
}

std::u16string activeFileName() {
  WChar name[1024] = {};
  qvDgnFile_getDisplayName(name, mdlModelRef_getActive(), true, false);
  return name;
}

// Lays the fields out at fixed offsets for the version 420 digest. The image is cleared first so
// that gaps and unused text space have known values; otherwise the same info could hash
// differently. The offsets and field widths are part of the digest and must stay as they are.
void fillV420(uint8_t* image, WatermarkInfo const* info) {
  std::memset(image, 0, WATERMARK_V420_IMAGE_BYTES);
  auto put = [&](size_t at, auto v) { std::memcpy(image + at, &v, sizeof v); };
  auto wide = [&](size_t at, WCharCP t, size_t chars) {
    for (size_t i = 0; i < chars && t[i]; ++i) std::memcpy(image + at + 2 * i, &t[i], 2);
  };
  put(0, uint16_t(info->version));
  put(4, info->masterElementCount), put(8, info->masterChecksum), put(12, info->timePlaced);
  // The character limits leave a zero before the next field: 63 characters from byte 16 end at
  // byte 142, and the next text starts at 144.
  wide(16, info->placedBy, 63);
  wide(144, info->reason, 109);
  put(364, info->state), put(366, info->checkFlags), put(368, info->modelCount);
  put(372, info->referenceElementCount);
  wide(376, info->computerName, 31);
  wide(440, info->excludedCells, 31);
  put(504, info->expiry), put(508, info->referenceChecksum), put(512, info->oldRecordCrc);
  image[516] = info->digestLength;
  wide(536, info->dictionaryVersions, 139);
}

// The text hashed for versions above 420: numbers in decimal and texts in the ANSI code page,
// joined without separators. Version 430, 12 elements, checksum 4294967295 and time 0 begin
// "43012-10". Changing the order or a conversion changes the digest of records already stored.
std::string digestText(WatermarkInfo const* info) {
  // Values are narrowed to signed 32 bits, so an unsigned checksum with its top bit set is written
  // as a negative number.
  auto d = [](int64_t v) { return std::to_string(int32_t(uint32_t(v))); };
  auto s = [](WCharCP t) { return wmCodePage::toAnsi(t); };
  std::string t = d(info->version) + d(info->masterElementCount) + d(info->masterChecksum) + d(info->timePlaced);
  if (info->placedBy[0]) t += s(info->placedBy);
  if (info->reason[0]) t += s(info->reason);
  t += d(info->state) + d(info->checkFlags) + d(info->modelCount) + d(info->referenceElementCount);
  t += s(info->computerName);
  if (info->excludedCells[0]) t += s(info->excludedCells);
  // The digest's kind and length are part of the text, though its bytes are not. Both must be set
  // in the info before the digest is computed.
  t += d(info->expiry) + d(info->referenceChecksum) + d(info->oldRecordCrc) + d(info->digestKind) +
       d(info->digestLength);
  if (info->dictionaryVersions[0]) t += s(info->dictionaryVersions);
  return t;
}

void sha1Bytes(uint8_t* digest, void const* bytes, size_t n) {
  uint32_t words[5] = {};
  qvMath_calcSHA1(words, bytes, n, false);
  std::memcpy(digest, words, WATERMARK_DIGEST_BYTES);   // the words as they lie in memory
}

// With n of 0 only the heading is printed and bytes may be null.
void logBytes(int level, WCharCP head, int n, uint8_t const* bytes) {
  comLog_print(false, level, head, n);
  for (int i = 0; i < n; ++i) comLog_print(false, level, wmText::kTamperByte, unsigned(bytes[i]));
}

// --- decoding one linkage -----------------------------------------------------------------------

struct ReadState {
  // Carries results from one linkage to the next while an element is walked. info, marker and both
  // status pointers may be null; decode skips work whose target is absent. The status fields start
  // at -1 for "no such record" and become 0 when one was read.
  WatermarkInfo* info;
  WatermarkMarkerEntry* marker;
  int* markerStatus;
  int* hashStatus;
  uint32_t filePos;
  DgnModelRefP model;
  WChar cellName[512] = {};
  DPoint3d origin{}, scale{};
  int certification = -1;   // status of the certification record; -1 when none
  int dictionaries = -1, digest = -1;
  // oldRecordRead marks an old-form record that was read in full; stop ends the walk after an
  // old-form record that failed.
  bool oldRecordRead = false, stop = false;
};

int readCertification(WatermarkInfo* info, Reader& r, uint16_t version) {
  if (version > WATERMARK_RECORD_VERSION) {
    reportVersion(WATERMARK_TYPE_CERTIFICATION, version, WATERMARK_RECORD_VERSION);
    return kError;
  }
  // Kept in the info because readDigest picks its method from it and readLinkagesOf uses it to
  // decide which companion records are required.
  info->version = version;
  info->masterElementCount = r.num<int32_t>();
  info->masterChecksum = r.num<uint32_t>();
  info->timePlaced = r.num<uint32_t>();
  r.text(info->placedBy);
  r.text(info->reason);
  info->state = r.num<int16_t>();
  info->checkFlags = r.num<uint16_t>();
  info->modelCount = r.num<int16_t>();
  info->referenceElementCount = r.num<int32_t>();
  r.text(info->computerName);
  info->expiry = r.num<uint32_t>();
  info->referenceChecksum = r.num<uint32_t>();
  // Records of earlier versions end before this text, so the field is read only from the current
  // version. The order of the reads mirrors watermarkUserData_build.
  if (version == WATERMARK_RECORD_VERSION) r.text(info->excludedCells);
  return 0;
}

// Compares the stored digest with one computed from the info as decoded so far, so the
// certification and dictionary records must come before this one in the element. A mismatch is
// reported through the tampered and digestMismatch flags, while the return value stays 0.
int readDigest(ReadState& st, Reader& r, uint16_t version) {
  WatermarkInfo* info = st.info;
  if (version != WATERMARK_RECORD_VERSION) {
    reportVersion(WATERMARK_TYPE_DIGEST, version, WATERMARK_RECORD_VERSION);
    return kError;
  }
  info->digestKind = r.num<uint8_t>();
  info->digestLength = r.num<uint8_t>();
  uint8_t expected[WATERMARK_DIGEST_BYTES] = {};
  bool defined = info->version >= 420;
  // The status is not used here: for version 420 the call fills in the digest and still returns
  // kError.
  if (defined) watermarkUserData_encodeWatermarkInfo(expected, info, info->version);
  // Releases the digest of an earlier digest record in the same element. digestLength is left
  // alone by the call and is read just below.
  watermarkUserData_free(info);
  int n = info->digestLength;
  if (n > 0) {
    info->digest = static_cast<uint8_t*>(dlmSystem_mdlCalloc(1, size_t(n)));
    if (!info->digest) return kError;
    for (int i = 0; i < n; ++i) info->digest[i] = r.num<uint8_t>();
  }
  // The length is tested before memcmp because a stored length can be up to 255, while "expected"
  // holds WATERMARK_DIGEST_BYTES.
  bool differs = !defined || n > WATERMARK_DIGEST_BYTES || (n > 0 && std::memcmp(info->digest, expected, size_t(n)) != 0);
  if (differs) {
    info->tampered = info->digestMismatch = true;
    if (comLog_getThreshold() >= 2) {
      comLog_begin(wmText::kTamperVerifySection, 2);
      comLog_print(false, 2, wmText::kTamperVerifyFailed, activeFileName().c_str(), info->cellName, int(st.filePos));
      logBytes(2, wmText::kTamperStoredBytes, n, info->digest);
      // Capped for the same reason: the computed digest may be shorter than the stored length.
      logBytes(2, wmText::kTamperComputedBytes, std::min(n, int(WATERMARK_DIGEST_BYTES)), expected);
      comLog_end(wmText::kTamperVerifySection, 2);
    }
  }
  return 0;
}

// Reads a record that grew at its end over time, so each group is read only if enough bytes are
// left. New fields can only go after the last one, here and in watermarkUserData_buildExtra.
void readExtra(WatermarkInfo* info, Reader& r) {
  info->timeInvalidated = r.num<uint32_t>();
  info->scanPeriodStart = r.num<uint32_t>();
  info->scanPeriodEnd = r.num<uint32_t>();
  info->oldScanMode = r.num<uint8_t>();
  info->options = r.num<uint32_t>();
  r.text(info->programVersion);
  // Older programs wrote shorter records; the record's zero padding is under six bytes.
  if (r.left() < 6) {
    // -1 marks a nesting depth that was not stored, as distinct from a stored 0.
    info->nestingDepth = -1;
    return;
  }
  info->nestingDepth = r.num<int32_t>();
  // No scan period switches follow, so the info is passed on to be converted from the old scan
  // mode read above.
  if (r.left() < 6) {
    watermarkInfo_convertFromOldScanMode(info);
    return;
  }
  for (auto& s : info->scanPeriod) s = r.num<uint8_t>();
  if (r.left() < 10) return;
  for (auto& v : info->hostVersion) v = r.num<uint16_t>();
  info->hostCode = r.num<uint32_t>();
  r.text(info->hostProduct);
}

void readIds(WatermarkInfo* info, Reader& r) {
  int n = 0;
  // Ends at a zero id, at a full array or at the end of the record. Array entries past the
  // resulting count are not cleared, so clearModifyCount is what tells which ids are valid.
  while (n < WATERMARK_CLEAR_MODIFY_MAX && r.left() >= 4) {
    uint32_t id = r.num<uint32_t>();
    if (!id) break;
    info->clearModifyIds[n++] = id;
  }
  info->clearModifyCount = n;
}

int readMarkerFields(MarkerCellRecord* m, Reader& r, uint16_t type, uint16_t version) {
  // Checked before the record is cleared, so on failure the caller's marker is left as it was.
  if (type != WATERMARK_TYPE_MARKER || version > WATERMARK_RECORD_VERSION) return kError;
  std::memset(m, 0, sizeof *m);
  r.text(m->watermarkCell);
  r.text(m->placedBy);
  r.text(m->text2);
  r.text(m->text3);
  m->flags = r.num<uint16_t>();
  return 0;
}

// Hands out a host heap copy of the stored hash, which the caller must release with
// dlmSystem_mdlFree. Kind and length are filled in even when there are no hash bytes, so a caller
// can still see the kind of a record built with a non-zero skip, although the result is kError.
int readHashFields(WatermarkInfo* info, Reader& r, uint16_t type, uint16_t version, uint8_t** hash, int* hashLength,
                   int* hashKind) {
  if (type != WATERMARK_TYPE_ELEMENT_HASH) return kError;
  if (version != WATERMARK_ELEMENT_HASH_VERSION) {
    reportVersion(type, version, WATERMARK_ELEMENT_HASH_VERSION);
    return kError;
  }
  if (!hash) return kError;
  int kind = r.num<uint8_t>(), n = r.num<uint8_t>();
  if (hashKind) *hashKind = kind;
  if (hashLength) *hashLength = n;
  if (n <= 0) return kError;
  *hash = static_cast<uint8_t*>(dlmSystem_mdlMalloc(size_t(n)));
  if (!*hash) return kError;
  for (int i = 0; i < n; ++i) (*hash)[i] = r.num<uint8_t>();
  if (info) info->hasElementHash = true;
  return 0;
}

// The element hash against the cell as it stands, without its watermark records and lock.
int checkElementHash(ReadState& st, uint8_t const* hash, int n, int kind) {
  WatermarkInfo* info = st.info;
  // A non-zero kind comes from a record built with skip set; it holds no checksum to compare with.
  if (kind != 0) {
    if (info) info->tampered = true;
    return kError;
  }
  MSElementDescrP cell = nullptr;
  if (mdlElmdscr_read(&cell, st.filePos, st.model, false, nullptr) <= 0 || !cell) return kError;
  // The hash was made before the records were added to the cell, so they must come off the
  // descriptor first or the checksum would cover them. This works on the descriptor just read,
  // which is freed below.
  watermarkUserData_removeAll(&cell);
  int unlocked = 0;
  qvElmdscr_setProperties(&cell, nullptr, nullptr, nullptr, &unlocked, nullptr, nullptr, nullptr, nullptr);
  MSElementDescrP copy = nullptr;
  mdlElmdscr_duplicate(&copy, cell);
  mdlElmdscr_freeAll(&cell);
  if (!copy) return kError;
  QVLIB_CHECKSUMOPTIONS options;
  // The options come from the info as decoded up to this linkage, so records that follow this one
  // in the element have no influence on them.
  watermark_setChecksumOptionsFromInfo(&options, info, false);
  options.flags &= ~uint32_t(QVCHECKSUM_SOUND_FORM);  // as the hash was built
  rt_FILE* log = comLog_openNamedLog(2, wmText::kCheckHashLog);
  uint32_t crc = 0;
  qvMath_addCheckSumForElmDescr(copy, st.model, true, &crc, &options, 0, log);
  comLog_closeNamedLog(&log);
  mdlElmdscr_freeAll(&copy);
  uint8_t computed[4];
  std::memcpy(computed, &crc, 4);
  // The length is compared first so that memcmp reads no more than the four bytes of the CRC.
  // Writer::u32 stored them lowest byte first, which matches memory order on a little-endian
  // machine: 0x12345678 is 78 56 34 12.
  if (n != 4 || std::memcmp(hash, computed, 4) != 0) {
    if (info) info->tampered = true;
    return kError;
  }
  return 0;
}

// Reads the old linkage form, which has no type word. Up to WATERMARK_OLD_WORD_FORM_MAX it holds
// 16-bit words and UTF-16 texts without a CRC; later versions hold 32-bit numbers and ANSI texts
// followed by one.
int readOld(WatermarkInfo* info, Reader& r, uint16_t version) {
  if (version > WATERMARK_RECORD_VERSION) {
    reportVersion(WATERMARK_TYPE_CERTIFICATION, version, WATERMARK_RECORD_VERSION);
    return kError;
  }
  info->version = version;
  WChar placed[256] = {};
  if (version <= WATERMARK_OLD_WORD_FORM_MAX) {
    auto pair = [&] {
      // The high word is stored first: words 1 and 2 give 0x00010002, or 65538. Separate
      // declarators fix the order of the two reads, which a single expression would not.
      uint32_t high = r.num<uint16_t>(), low = r.num<uint16_t>();
      return (high << 16) | low;
    };
    info->masterElementCount = int32_t(pair());
    info->masterChecksum = pair();
    r.wide(placed, 31);
    r.wide(info->placedBy);
    r.wide(info->reason);
    info->state = r.num<int16_t>();
    info->timePlaced = uint32_t(qvTime_getFromString(placed));
    return 0;
  }
  size_t start = r.at;
  info->masterElementCount = r.num<int32_t>();
  info->masterChecksum = r.num<uint32_t>();
  r.text(placed);
  r.text(info->placedBy);
  r.text(info->reason);
  info->state = r.num<int16_t>();
  info->checkFlags = r.num<uint16_t>();
  info->modelCount = int16_t(r.num<int32_t>());
  info->referenceElementCount = r.num<int32_t>();
  info->referenceChecksum = r.num<uint32_t>();
  // Taken before the CRC itself is read, so the range covers the stored fields alone. The clamp
  // keeps it inside the linkage when a short record has pushed the cursor past the end.
  size_t end = std::min(r.at, r.size);
  info->oldRecordCrc = r.num<uint32_t>();
  info->timePlaced = uint32_t(qvTime_getFromString(placed));
  // The earlier program checked this CRC over its own in-memory record, which cannot be rebuilt;
  // here it is compared with the CRC of the record's stored fields.
  return qvMath_calcCRC32(0, r.p + start, end - start) == info->oldRecordCrc ? 0 : kError;
}

// Sends one linkage to its reader by id and type. Linkages with other ids and unknown types are
// passed over without an error, so data from other programs can share the element.
void decode(ReadState& st, uint8_t const* p, size_t size) {
  if (size < 6) return;
  uint16_t id = 0, word2 = 0;
  std::memcpy(&id, p + 2, 2);
  std::memcpy(&word2, p + 4, 2);
  WatermarkInfo* info = st.info;
  if (id == WATERMARK_OLD_LINKAGE_ID) {
    if (!info) return;
    // In the old form the word at byte 4 is the version and the fields start at byte 6, two bytes
    // earlier than in the current form.
    Reader r{p, size, 6};
    int status = readOld(info, r, word2);
    st.certification = status;
    st.oldRecordRead = status == 0;
    if (status != 0) st.stop = true;
    return;
  }
  if (id != WATERMARK_LINKAGE_ID || size < 8) return;
  uint16_t type = word2, version = 0;
  std::memcpy(&version, p + 6, 2);
  Reader r{p, size, 8};
  // For record types without compatible earlier versions: any other version is reported and its
  // fields are left unread.
  auto exactly = [&](uint16_t wanted) {
    if (version == wanted) return true;
    reportVersion(type, version, wanted);
    return false;
  };
  switch (type) {
    case WATERMARK_TYPE_CERTIFICATION:
      if (info) st.certification = readCertification(info, r, version);
      break;
    case WATERMARK_TYPE_DICTIONARIES:
      if (!info) break;
      st.dictionaries = exactly(WATERMARK_DICTIONARIES_VERSION) ? (r.text(info->dictionaryVersions), 0) : kError;
      break;
    case WATERMARK_TYPE_DIGEST:
      if (info) st.digest = readDigest(st, r, version);
      break;
    case WATERMARK_TYPE_MARKER: {
      // Without a marker to fill, the caller learns just that a marker record is present.
      if (!st.marker) {
        if (st.markerStatus) *st.markerStatus = 0;
        break;
      }
      std::memset(st.marker, 0, sizeof *st.marker);
      int status = readMarkerFields(&st.marker->record, r, type, version);
      if (st.markerStatus) *st.markerStatus = status;
      if (status == 0) watermarkInfo_markerSetAsRead(st.marker, st.cellName, st.filePos, st.model, &st.origin, &st.scale);
      break;
    }
    case WATERMARK_TYPE_ELEMENT_HASH: {
      uint8_t* hash = nullptr;
      int n = 0, kind = 0;
      int status = readHashFields(info, r, type, version, &hash, &n, &kind);
      // A successful read isn't enough for status 0; the stored hash must also match the cell. The
      // copy is freed below whatever the result.
      if (status == 0 && hash) status = checkElementHash(st, hash, n, kind);
      if (st.hashStatus) *st.hashStatus = status;
      if (hash) dlmSystem_mdlFree(hash);
      break;
    }
    case WATERMARK_TYPE_EXTRA:
      // Earlier versions are accepted because readExtra copes with shorter records; a newer one is
      // skipped without a message.
      if (info && version <= WATERMARK_EXTRA_VERSION) readExtra(info, r);
      break;
    case WATERMARK_TYPE_LEVEL_EXCLUSIONS:
      if (info && exactly(WATERMARK_LEVEL_EXCLUSIONS_VERSION)) r.text(info->levelExclusions);
      break;
    case WATERMARK_TYPE_IGNORED_LEVELS:
      if (info && exactly(WATERMARK_IGNORED_LEVELS_VERSION)) r.text(info->ignoredLevels);
      break;
    case WATERMARK_TYPE_IGNORED_REFS:
      if (info && exactly(WATERMARK_IGNORED_REFS_VERSION)) r.text(info->ignoredRefFiles);
      break;
    case WATERMARK_TYPE_CLEAR_MODIFY:
      if (info && exactly(WATERMARK_CLEAR_MODIFY_VERSION)) readIds(info, r);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" {

QV_EXPORT int watermarkUserData_build(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_CERTIFICATION, WATERMARK_RECORD_VERSION, [&](Writer& w) {
    // The order and widths here must stay in step with readCertification, which has no field names
    // or offsets to go by.
    w.i32(info->masterElementCount), w.u32(info->masterChecksum), w.u32(info->timePlaced);
    w.text(info->placedBy), w.text(info->reason);
    w.u16(uint16_t(info->state)), w.u16(info->checkFlags), w.u16(uint16_t(info->modelCount));
    w.i32(info->referenceElementCount);
    w.text(info->computerName);
    w.u32(info->expiry), w.u32(info->referenceChecksum);
    w.text(info->excludedCells);
  });
}

QV_EXPORT int watermarkUserData_buildDictVersion(WCharCP versions, uint8_t** buffer, int* length) {
  return build(buffer, length, versions, WATERMARK_TYPE_DICTIONARIES, WATERMARK_DICTIONARIES_VERSION,
               [&](Writer& w) { w.text(versions); });
}

QV_EXPORT int watermarkUserData_buildEncryption(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_DIGEST, WATERMARK_RECORD_VERSION, [&](Writer& w) {
    // Without digest bytes the stored length is 0, whatever digestLength says, so the length byte
    // agrees with the data that follows.
    int n = info->digest ? info->digestLength : 0;
    w.u8(info->digestKind), w.u8(uint8_t(n));
    if (n) w.raw(info->digest, size_t(n));
  });
}

QV_EXPORT int watermarkUserData_buildExtra(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_EXTRA, WATERMARK_EXTRA_VERSION, [&](Writer& w) {
    w.u32(info->timeInvalidated), w.u32(info->scanPeriodStart), w.u32(info->scanPeriodEnd);
    w.u8(info->oldScanMode), w.u32(info->options);
    w.text(info->programVersion);
    w.i32(info->nestingDepth);
    w.raw(info->scanPeriod, WATERMARK_PERIOD_SWITCHES);
    for (uint16_t v : info->hostVersion) w.u16(v);
    w.u32(info->hostCode);
    w.text(info->hostProduct);
  });
}

QV_EXPORT int watermarkUserData_buildExclusionLevels(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_LEVEL_EXCLUSIONS, WATERMARK_LEVEL_EXCLUSIONS_VERSION,
               [&](Writer& w) { w.text(info->levelExclusions); });
}
QV_EXPORT int watermarkUserData_buildIgnoredLevels(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_IGNORED_LEVELS, WATERMARK_IGNORED_LEVELS_VERSION,
               [&](Writer& w) { w.text(info->ignoredLevels); });
}
QV_EXPORT int watermarkUserData_buildIgnoredRefFiles(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_IGNORED_REFS, WATERMARK_IGNORED_REFS_VERSION,
               [&](Writer& w) { w.text(info->ignoredRefFiles); });
}

QV_EXPORT int watermarkUserData_buildClearModifyAttribs(WatermarkInfo const* info, uint8_t** buffer, int* length) {
  return build(buffer, length, info, WATERMARK_TYPE_CLEAR_MODIFY, WATERMARK_CLEAR_MODIFY_VERSION, [&](Writer& w) {
    // One place is kept for the closing zero that readIds stops at. A count of 3 gives three ids
    // and a zero, 16 bytes after the header; a negative count gives the zero alone.
    int n = std::clamp(int(info->clearModifyCount), 0, int(WATERMARK_CLEAR_MODIFY_MAX) - 1);
    for (int i = 0; i < n; ++i) w.u32(info->clearModifyIds[i]);
    w.u32(0);
  });
}

QV_EXPORT int watermarkUserData_buildMarker(MarkerCellRecord const* m, uint8_t** buffer, int* length) {
  return build(buffer, length, m, WATERMARK_TYPE_MARKER, WATERMARK_RECORD_VERSION, [&](Writer& w) {
    w.text(m->watermarkCell), w.text(m->placedBy), w.text(m->text2), w.text(m->text3), w.u16(m->flags);
  });
}

QV_EXPORT int watermarkUserData_buildWMElmDHash(MSElementDescrP cell, DgnModelRefP model, int skip,
                                      QVLIB_CHECKSUMOPTIONS const* options, uint8_t** buffer, int* length) {
  return rt::guarded(kError, [&]() -> int {
    // A non-zero skip needs neither cell nor options: the record then holds skip as its kind and a
    // length of 0, and no checksum is made.
    if (!buffer || !length || (skip == 0 && (!cell || !options))) return kError;
    Writer w(WATERMARK_TYPE_ELEMENT_HASH, WATERMARK_ELEMENT_HASH_VERSION);
    if (skip != 0) {
      w.u8(uint8_t(skip)), w.u8(0);
      return w.finish(buffer, length);
    }
    MSElementDescrP copy = nullptr;
    if (mdlElmdscr_duplicate(&copy, cell) != 0 || !copy) return kError;
    rt_FILE* log = comLog_openNamedLog(2, wmText::kBuildHashLog);
    uint32_t crc = 0;
    // The cell's own hash is made before its records are appended to its header: the header is
    // never part of it, whatever form the certification takes.
    QVLIB_CHECKSUMOPTIONS own = *options;
    own.flags &= ~uint32_t(QVCHECKSUM_SOUND_FORM);
    qvMath_addCheckSumForElmDescr(copy, model, true, &crc, &own, 0, log);
    comLog_closeNamedLog(&log);
    mdlElmdscr_freeAll(&copy);
    // Kind 0, length 4 and the CRC: the one combination checkElementHash accepts for comparison.
    w.u8(0), w.u8(4), w.u32(crc);
    return w.finish(buffer, length);
  });
}

QV_EXPORT int watermarkUserData_digestText(char* out, int size, WatermarkInfo const* info) {
  if (!out || size <= 0 || !info) return kError;
  std::string t = digestText(info);
  // A text too long for the buffer is cut and still terminated, with status 0. A size of 4 and a
  // text starting "43012" gives "430".
  size_t n = std::min(t.size(), size_t(size - 1));
  std::memcpy(out, t.data(), n);
  out[n] = 0;
  return 0;
}

// Writes WATERMARK_DIGEST_BYTES bytes, so the caller's buffer must have that room. The method
// follows the version argument, not info->version: 420 hashes the fixed image, later versions the
// digest text. Below 420 the buffer is left untouched.
QV_EXPORT int watermarkUserData_encodeWatermarkInfo(uint8_t* digest, WatermarkInfo const* info, int version) {
  return rt::guarded(kError, [&]() -> int {
    if (!digest || !info || version < 420) return kError;
    if (version == 420) {
      uint8_t image[WATERMARK_V420_IMAGE_BYTES];
      fillV420(image, info);
      sha1Bytes(digest, image, sizeof image);
      return kError;
    }
    std::string text = digestText(info);
    sha1Bytes(digest, text.data(), text.size());
    if (comLog_getThreshold() >= 2) {
      WChar section[1200];
      rt_snwprintf(section, 1200, wmText::kTamperEncodeSection, activeFileName().c_str());
      comLog_begin(section, 2);
      comLog_print(false, 2, wmText::kDigestLine, int(text.size()), wmCodePage::fromAnsi(text).c_str());
      logBytes(2, wmText::kDigestHash, 0, nullptr);
      for (int i = 0; i < WATERMARK_DIGEST_BYTES; ++i) comLog_print(false, 2, wmText::kTamperByte, unsigned(digest[i]));
      comLog_end(wmText::kTamperEncodeEnd, 2);
    }
    return 0;
  });
}

QV_EXPORT void watermarkInfo_copyToV420(uint8_t* image, WatermarkInfo const* info) {
  // The image must have room for WATERMARK_V420_IMAGE_BYTES, as the whole of it is cleared first.
  if (image && info) fillV420(image, info);
}

QV_EXPORT int watermarkUserData_readLinkages(uint32_t filePos, WatermarkInfo* info, WatermarkMarkerEntry* marker,
                                   int* markerStatus, DgnModelRefP model, int* hashStatus) {
  // Set before the element is read, so both have a value on an early failure. The defaults differ:
  // an element without a marker record gives kError, one without a hash record gives 0.
  if (markerStatus) *markerStatus = kError;
  if (hashStatus) *hashStatus = 0;
  return rt::guarded(kError, [&]() -> int {
    if (info) info->digest = nullptr;
    MSElement el;
    if (mdlElement_read(&el, model, filePos) != 0) return kError;
    return watermarkUserData_readLinkagesOf(&el, filePos, info, marker, markerStatus, model, hashStatus);
  });
}

QV_EXPORT int watermarkUserData_readLinkagesOf(MSElementCP el, uint32_t filePos, WatermarkInfo* info,
                                               WatermarkMarkerEntry* marker, int* markerStatus, DgnModelRefP model,
                                               int* hashStatus) {
  if (markerStatus) *markerStatus = kError;
  if (hashStatus) *hashStatus = 0;
  return rt::guarded(kError, [&]() -> int {
    // The old pointer is dropped, not freed, since the info may be uninitialised. To reuse an
    // info, call watermarkUserData_free on it first.
    if (info) info->digest = nullptr;
    if (!el || !qvElm_hasAttributes(el)) return kError;
    std::vector<WChar> work(65535);
    int extracted = 0;
    // Only the returned count matters, as a sign that there are attributes to walk; the linkages
    // themselves are decoded from the element's own buffer.
    mdlElement_extractAttributes(&extracted, work.data(), int(work.size() * sizeof(WChar)), el);
    ReadState st{info, marker, markerStatus, hashStatus, filePos, model};
    if (info || marker) {
      qvCell_extract(&st.origin, nullptr, nullptr, &st.scale, st.cellName, 511, el);
      if (info) {
        // Clearing must come before watermarkInfo_setAsRead, which would otherwise lose what it
        // fills in.
        std::memset(info, 0, sizeof *info);
        watermarkInfo_setAsRead(info, nullptr, st.cellName, filePos, model, &st.origin, &st.scale);
        // A starting value taken from the element's modification time, divided by 1000. An extra
        // record found in the walk replaces it with the stored time.
        info->timeInvalidated = uint32_t(el->ehdr.lastModified / 1000.0);
      }
    }
    if (extracted > 0)
      dgnLinkage::walk(el, [&](size_t at, size_t size) {
        decode(st, el->buf + at, size);
        return !st.stop;
      });
    // An old-form record also gives kError, though its fields have been read into the info.
    if (st.oldRecordRead || st.certification < 0) return kError;
    // Above version 420 a certification counts only with a dictionary record and a digest record
    // that were both read. Version 430 with dictionaries 0 and digest -1 fails. A digest that was
    // read but differs passes this test and shows in info->tampered.
    if (st.certification == 0 && info && info->version > 420 && (st.dictionaries != 0 || st.digest != 0)) return kError;
    return st.certification;
  });
}

QV_EXPORT int watermarkUserData_readMarker(MarkerCellRecord* marker, LinkageHeader const* linkage) {
  return rt::guarded(kError, [&]() -> int {
    Reader r{};
    uint16_t type = 0, version = 0;
    if (!marker || !openRecord(linkage, r, type, version)) return kError;
    return readMarkerFields(marker, r, type, version);
  });
}

// Returns the stored hash without comparing it with the cell. info may be null; if given, it just
// gets hasElementHash set.
QV_EXPORT int watermarkUserData_readWMHash(WatermarkInfo* info, LinkageHeader const* linkage, uint8_t** hash, int* hashLength,
                                 int* hashKind) {
  return rt::guarded(kError, [&]() -> int {
    Reader r{};
    uint16_t type = 0, version = 0;
    if (!openRecord(linkage, r, type, version)) return kError;
    return readHashFields(info, r, type, version, hash, hashLength, hashKind);
  });
}

QV_EXPORT int watermarkUserData_readClearModifyOnAttribute(WatermarkInfo* info, LinkageHeader const* linkage) {
  return rt::guarded(kError, [&]() -> int {
    Reader r{};
    uint16_t type = 0, version = 0;
    if (!info || !openRecord(linkage, r, type, version) || type != WATERMARK_TYPE_CLEAR_MODIFY) return kError;
    if (version != WATERMARK_CLEAR_MODIFY_VERSION) {
      reportVersion(type, version, WATERMARK_CLEAR_MODIFY_VERSION);
      return kError;
    }
    readIds(info, r);
    return 0;
  });
}

// Clears the pointer after freeing, so a second call does nothing. Null is accepted.
QV_EXPORT int watermarkUserData_free(WatermarkInfo* info) {
  if (info && info->digest) {
    dlmSystem_mdlFree(info->digest);
    info->digest = nullptr;
  }
  return 0;
}

// Removes the records of both linkage ids, old and current. checkElementHash depends on this to
// get back the cell that was hashed.
QV_EXPORT void watermarkUserData_removeAll(MSElementDescrH descr) {
  if (!descr || !*descr) return;
  mdlLinkage_deleteUsingDescr(descr, WATERMARK_OLD_LINKAGE_ID);
  mdlLinkage_deleteUsingDescr(descr, WATERMARK_LINKAGE_ID);
}

// Fills in the cell name and placement but leaves entry->record alone, so decode can call it after
// reading the record. Names are cut at 63 characters; a null name, origin or scale becomes empty
// or zero.
QV_EXPORT int watermarkInfo_markerSetAsRead(WatermarkMarkerEntry* entry, WCharCP cellName, uint32_t filePos, DgnModelRefP model,
                                  DPoint3d const* origin, DPoint3d const* scale) {
  if (!entry) return kError;
  entry->cellName[0] = 0;
  if (cellName) {
    size_t n = 0;
    for (; n < 63 && cellName[n]; ++n) entry->cellName[n] = cellName[n];
    entry->cellName[n] = 0;
  }
  entry->origin = origin ? *origin : DPoint3d{};
  entry->scale = scale ? *scale : DPoint3d{};
  entry->filePos = filePos;
  entry->model = model;
  return 0;
}

}  // extern "C"
