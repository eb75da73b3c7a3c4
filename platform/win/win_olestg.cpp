// win_olestg: compound files through libgsf, property-set streams decoded here.
//
// libgsf opens the compound file and hands out the streams of its root storage; the
// property-set format (byte-order mark, section table, per section a table of property ids and
// offsets, typed values, the dictionary of names and the code page) is decoded by the bounded
// reader below, so every stored variant type reaches the caller unchanged. Every offset and
// length read from a stream is checked against the data before it is used.
#include "platform/win/win_olestg.h"

#include <gsf/gsf.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "platform/rt_wholefile.h"
#include "platform/win/win_error.h"
#include "platform/win/win_internal.h"

extern "C" {
// Reads compound files and hands the properties of one property set to a caller's visitor.
// openCompound turns a path into a libgsf root storage, and win_stgReadPropertySet loads candidate
// streams from it into memory. readStream then finds the section for an FMTID, and readSection
// goes over its table in passes: code page, dictionary, values, since names and strings cannot be
// decoded until the code page is known. Stream bytes are read through Bytes, which holds the
// bounds test. Decoded pointers refer to the stream's memory or to the current Decoded, so they do
// not outlast the visitor call.
const win_FMTID WIN_FMTID_SummaryInformation = {
    0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const win_FMTID WIN_FMTID_DocSummaryInformation = {
    0xD5CDD502, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};
// Differs from the document-summary identifier only in the last digit of data1.
const win_FMTID WIN_FMTID_UserDefinedProperties = {
    0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};
}

namespace {

constexpr size_t kMaxStream = 16u << 20;  // property sets are small; larger streams are refused
constexpr uint32_t kCodePageUnicode = 1200;
constexpr uint32_t kCodePageUtf8 = 65001;

// Bounded little-endian reads over one block of bytes.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  size_t size() const { return size_; }
  // Subtracts instead of testing off + n, which could wrap around for a huge offset. With size 10
  // and offset 8, two bytes fit and four do not, as 4 > 10 - 8.
  bool has(size_t off, size_t n) const { return off <= size_ && n <= size_ - off; }
  // On failure v keeps its old value, here and in u32; readDictionary relies on that with its
  // preset non-zero units.
  bool u16(size_t off, uint16_t& v) const {
    if (!has(off, 2)) return false;
    v = static_cast<uint16_t>(data_[off] | data_[off + 1] << 8);
    return true;
  }
  bool u32(size_t off, uint32_t& v) const {
    if (!has(off, 4)) return false;
    // Each byte is widened to unsigned before the shift, because a byte of 0x80 or more shifted by
    // 24 as an int would run into the sign bit.
    v = static_cast<uint32_t>(data_[off]) | static_cast<uint32_t>(data_[off + 1]) << 8 |
        static_cast<uint32_t>(data_[off + 2]) << 16 | static_cast<uint32_t>(data_[off + 3]) << 24;
    return true;
  }
  bool u64(size_t off, uint64_t& v) const {
    uint32_t lo, hi;
    if (!u32(off, lo) || !u32(off + 4, hi)) return false;
    v = static_cast<uint64_t>(hi) << 32 | lo;
    return true;
  }
  const uint8_t* at(size_t off) const { return data_ + off; }
  // Neither at nor slice checks anything: the caller must have proved the range with has. Offsets
  // into a slice count from its own start, as the offsets in a section's table do.
  Bytes slice(size_t off, size_t n) const { return Bytes(data_ + off, n); }

 private:
  const uint8_t* data_;
  size_t size_;
};

bool fmtidAt(const Bytes& b, size_t off, win_FMTID& id) {
  if (!b.has(off, 16)) return false;
  b.u32(off, id.data1);
  b.u16(off + 4, id.data2);
  b.u16(off + 6, id.data3);
  memcpy(id.data4, b.at(off + 8), 8);
  return true;
}

bool sameFmtid(const win_FMTID& a, const win_FMTID& b) {
  return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
         memcmp(a.data4, b.data4, 8) == 0;
}

std::u16string fromCodePage(const char* bytes, size_t n, uint32_t codePage) {
  if (codePage == kCodePageUnicode) {
    // Two bytes make one unit; an odd last byte is dropped.
    std::u16string w(n / 2, u'\0');
    memcpy(w.data(), bytes, w.size() * 2);
    return w;
  }
  if (codePage == kCodePageUtf8) return rt::fromUtf8(std::string_view(bytes, n));
  char charset[32];
  // A code page of 0 is taken as 1252, giving "CP1252".
  snprintf(charset, sizeof charset, "CP%u", codePage ? codePage : 1252);
  gsize written = 0;
  // The result is null for an unknown charset and also for bytes that are invalid in a known one;
  // both end in the Latin-1 fallback, so a string is always returned.
  gchar* utf8 = g_convert(bytes, static_cast<gssize>(n), "UTF-8", charset, nullptr, &written, nullptr);
  if (utf8) {
    std::u16string w = rt::fromUtf8(std::string_view(utf8, written));
    g_free(utf8);
    return w;
  }
  return rt::fromLatin1(std::string_view(bytes, n));  // a code page iconv does not know
}

// v.text may point into text of the same object, so a copied or moved Decoded would carry a
// pointer to the old one. Keep it in place while v is in use.
struct Decoded {
  win_PropVariant v{};
  std::u16string text;
};

// Decodes the typed value at off of the section. False when it runs outside the section.
bool decodeValue(const Bytes& sec, size_t off, uint32_t codePage, Decoded& d) {
  uint16_t vt;
  if (!sec.u16(off, vt)) return false;
  d.v = win_PropVariant{};
  d.v.vt = vt;
  // The type takes two bytes and the value starts four bytes in; the two bytes between are not
  // looked at.
  size_t p = off + 4;
  // Vectors, arrays and references succeed with only vt set, so one such property does not make
  // the rest of the section unreadable.
  if (vt & (WIN_VT_VECTOR | WIN_VT_ARRAY | WIN_VT_BYREF)) return true;  // type only
  uint32_t u32 = 0;
  uint16_t u16 = 0;
  uint64_t u64 = 0;
  switch (vt) {
    case WIN_VT_EMPTY:
    case WIN_VT_NULL:
      return true;
    case WIN_VT_I1:
    case WIN_VT_UI1:
      if (!sec.has(p, 1)) return false;
      d.v.intValue = vt == WIN_VT_I1 ? static_cast<int8_t>(*sec.at(p)) : *sec.at(p);
      return true;
    case WIN_VT_I2:
    case WIN_VT_UI2:
    case WIN_VT_BOOL:
      if (!sec.u16(p, u16)) return false;
      // The same bits 0xFFFF give -1 as I2, 65535 as UI2 and 1 as BOOL, where any non-zero value
      // counts as true.
      d.v.intValue = vt == WIN_VT_I2 ? static_cast<int16_t>(u16) : vt == WIN_VT_BOOL ? (u16 != 0) : u16;
      return true;
    case WIN_VT_I4:
    case WIN_VT_INT:
    case WIN_VT_UI4:
    case WIN_VT_UINT:
    case WIN_VT_ERROR:
      if (!sec.u32(p, u32)) return false;
      d.v.intValue = (vt == WIN_VT_I4 || vt == WIN_VT_INT) ? static_cast<int32_t>(u32) : u32;
      return true;
    case WIN_VT_I8:
    case WIN_VT_UI8:
    case WIN_VT_CY:
      if (!sec.u64(p, u64)) return false;
      // A UI8 above the signed range comes out negative; the caller can cast it back, since vt
      // still names the type.
      d.v.intValue = static_cast<int64_t>(u64);
      return true;
    case WIN_VT_R4: {
      if (!sec.u32(p, u32)) return false;
      float f;
      // Copies the bit pattern; a cast would convert the integer's value instead.
      memcpy(&f, &u32, 4);
      d.v.realValue = f;
      return true;
    }
    case WIN_VT_R8:
    case WIN_VT_DATE:
      if (!sec.u64(p, u64)) return false;
      memcpy(&d.v.realValue, &u64, 8);
      return true;
    case WIN_VT_FILETIME:
      return sec.u64(p, d.v.fileTime);
    case WIN_VT_BSTR:
    case WIN_VT_LPSTR: {
      // The length counts bytes, even when the code page is Unicode, and must fit in the section
      // before the string is touched.
      if (!sec.u32(p, u32) || !sec.has(p + 4, u32)) return false;
      size_t n = u32;
      const char* s = reinterpret_cast<const char*>(sec.at(p + 4));
      // Terminators are removed in whole characters. In UTF-16 the bytes 41 00 00 00 lose one pair
      // and keep 41 00; going byte by byte would also strip the high half of the letter.
      size_t unit = codePage == kCodePageUnicode ? 2 : 1;
      while (n >= unit && std::all_of(s + n - unit, s + n, [](char c) { return c == 0; })) n -= unit;
      d.v.bytes = s;
      d.v.byteCount = static_cast<uint32_t>(n);
      d.text = fromCodePage(s, n, codePage);
      d.v.text = d.text.c_str();
      return true;
    }
    case WIN_VT_LPWSTR: {
      // Here the length counts UTF-16 units. Comparing it with half the section size first keeps
      // the doubled value small.
      if (!sec.u32(p, u32) || u32 > sec.size() / 2 || !sec.has(p + 4, size_t(u32) * 2)) return false;
      d.text.assign(u32, u'\0');
      memcpy(d.text.data(), sec.at(p + 4), size_t(u32) * 2);
      while (!d.text.empty() && d.text.back() == u'\0') d.text.pop_back();
      d.v.text = d.text.c_str();
      return true;
    }
    case WIN_VT_BLOB:
      if (!sec.u32(p, u32) || !sec.has(p + 4, u32)) return false;
      d.v.bytes = reinterpret_cast<const char*>(sec.at(p + 4));
      d.v.byteCount = u32;
      return true;
    case WIN_VT_CF:
      // Size, then the format, then the data (the size counts the format).
      if (!sec.u32(p, u32) || u32 < 4 || !sec.has(p + 4, u32) || !sec.u32(p + 4, d.v.clipboardFormat))
        return false;
      // A size of 12 means 4 bytes of format and 8 of data, so the data starts at p + 8. The test
      // for at least 4 keeps the subtraction below from wrapping.
      d.v.bytes = reinterpret_cast<const char*>(sec.at(p + 8));
      d.v.byteCount = u32 - 4;
      return true;
    default:
      return true;  // a type without a decoded form: its number alone
  }
}

// The dictionary (property 0): id -> name.
bool readDictionary(const Bytes& sec, size_t off, uint32_t codePage,
                    std::vector<std::pair<uint32_t, std::u16string>>& names) {
  uint32_t count;
  // The dictionary has no type field: off points straight at the count. An entry needs at least 8
  // bytes for id and length, so a larger count is refused before the loop.
  if (!sec.u32(off, count) || count > sec.size() / 8) return false;
  size_t p = off + 4;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t id, length;
    if (!sec.u32(p, id) || !sec.u32(p + 4, length)) return false;
    p += 8;
    size_t bytes = codePage == kCodePageUnicode ? size_t(length) * 2 : length;
    if (length > sec.size()) return false;
    // Some writers (libgsf, which design-file saves use) give a Unicode name's length in bytes
    // instead of characters: a name whose terminator stands at half the length is read so.
    uint16_t last = 1, half = 1;
    // For "Ab" with its terminator, 6 bytes, such a writer stores 6 where 3 is meant. The first
    // reading spans 12 bytes; if no zero unit ends it, or it leaves the section, the unit at p + 4
    // is tried, and being zero it sets the length to 6 bytes. A zero at the full length wins, so
    // correctly counted names are not cut.
    if (codePage == kCodePageUnicode && length >= 2 && length % 2 == 0 &&
        !(sec.u16(p + bytes - 2, last) && last == 0) && sec.u16(p + length - 2, half) && half == 0)
      bytes = length;
    if (!sec.has(p, bytes)) return false;
    std::u16string name = fromCodePage(reinterpret_cast<const char*>(sec.at(p)), bytes, codePage);
    while (!name.empty() && name.back() == u'\0') name.pop_back();
    names.emplace_back(id, std::move(name));
    p += bytes;
    // Unicode names are padded to a multiple of 4 counted from the section start: a name ending at
    // 22 is followed by an entry at 24. In other code pages entries follow each other directly.
    if (codePage == kCodePageUnicode) p = (p + 3) & ~size_t(3);
  }
  return true;
}

// Damage can surface late: properties before a bad value have already been visited when the error
// is returned. A caller that needs all or nothing must collect first and commit on WIN_S_OK.
uint32_t readSection(const Bytes& stream, size_t off, win_PropertyVisitor visitor, void* context) {
  uint32_t secSize, count;
  // The section size includes its own 8-byte header. The test for at least 8 stands before the
  // subtraction, which would otherwise wrap; after it the whole table is known to fit, so the
  // table reads below need no checks.
  if (!stream.u32(off, secSize) || !stream.has(off, secSize) || !stream.u32(off + 4, count) ||
      secSize < 8 || count > (secSize - 8) / 8)
    return WIN_STG_E_INVALIDHEADER;
  Bytes sec = stream.slice(off, secSize);
  std::vector<std::pair<uint32_t, uint32_t>> table(count);
  for (uint32_t i = 0; i < count; ++i) {
    sec.u32(8 + 8 * i, table[i].first);
    sec.u32(12 + 8 * i, table[i].second);
  }
  // Used when the section names no code page. Property 1 may stand anywhere in the table, hence a
  // pass of its own; 65001 arrives as -535 and the cast to 16 bits restores it.
  uint32_t codePage = 1252;
  for (auto& [id, poff] : table) {
    Decoded d;
    if (id == 1 && decodeValue(sec, poff, 0, d) && d.v.vt == WIN_VT_I2)
      codePage = static_cast<uint16_t>(d.v.intValue);  // 65001 is stored as a negative I2
  }
  std::vector<std::pair<uint32_t, std::u16string>> names;
  // A broken dictionary fails the section before the visitor has seen anything.
  for (auto& [id, poff] : table)
    if (id == 0 && !readDictionary(sec, poff, codePage, names)) return WIN_STG_E_INVALIDHEADER;
  for (auto& [id, poff] : table) {
    if (id == 0 || id == 1) continue;
    Decoded d;
    if (!decodeValue(sec, poff, codePage, d)) return WIN_STG_E_INVALIDHEADER;
    const char16_t* name = nullptr;
    // Without a break, the last entry wins when the dictionary holds an id twice. The vector no
    // longer changes here, so the name pointer stays valid during the visit.
    for (auto& [nid, n] : names)
      if (nid == id) name = n.c_str();
    // With a null visitor the loop still decodes each value, which makes the call a check of the
    // section. Stopping early counts as success.
    if (visitor && visitor(context, id, name, &d.v)) break;
  }
  return WIN_S_OK;
}

uint32_t readStream(const Bytes& stream, const win_FMTID& fmtid, win_PropertyVisitor visitor,
                    void* context) {
  uint16_t order;
  uint32_t sets;
  // The header is 28 bytes with the section count at 24; each table entry takes 20, an FMTID and a
  // 4-byte offset. Testing the whole table here lets the loop ignore the results of its reads.
  if (!stream.u16(0, order) || order != 0xFFFE || !stream.u32(24, sets) || sets > 64 ||
      !stream.has(28, size_t(sets) * 20))
    return WIN_STG_E_INVALIDHEADER;
  for (uint32_t i = 0; i < sets; ++i) {
    win_FMTID id{};
    uint32_t off = 0;
    fmtidAt(stream, 28 + 20 * i, id);
    // The offset follows the 16 bytes of the FMTID and counts from the start of the stream. For
    // the second section the FMTID is at 48 and the offset at 64.
    stream.u32(44 + 20 * i, off);
    if (sameFmtid(id, fmtid)) return readSection(stream, off, visitor, context);
  }
  return WIN_STG_E_FILENOTFOUND;
}

// --- libgsf ---------------------------------------------------------------------------------

template <typename T>
struct GObjectRef {
  T* p = nullptr;
  explicit GObjectRef(T* obj = nullptr) : p(obj) {}
  ~GObjectRef() {
    if (p) g_object_unref(p);
  }
  // Not copyable, because two holders of one pointer would each drop the single reference.
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
};

// Opens the compound file; the result tells why it cannot be had.
uint32_t openCompound(const char16_t* path, GObjectRef<GsfInfile>& out) {
  // libgsf is initialised on first use, once even when several threads arrive together.
  static std::once_flag init;
  std::call_once(init, [] { gsf_init(); });
  if (!path || !*path) return WIN_E_INVALIDARG;
  std::string os = win::osPath(path);
  // Opened without blocking and only as a regular file (a FIFO under the name must not hang).
  int fd = -1;
  const int opened = rt_openWholeFile(os.c_str(), kRtWholeFileLimit, &fd, nullptr);
  if (opened == RT_WHOLEFILE_NOT_FOUND) return WIN_STG_E_FILENOTFOUND;
  // Every failure other than a missing file is reported as denied access.
  if (opened != RT_WHOLEFILE_OK) return WIN_STG_E_ACCESSDENIED;
  FILE* stream = fdopen(fd, "rb");
  // Ownership of the descriptor moves step by step: until fdopen succeeds it must be closed
  // directly, afterwards only through the stream.
  if (!stream) {
    close(fd);
    return WIN_STG_E_READFAULT;
  }
  GObjectRef<GsfInput> input(gsf_input_stdio_new_FILE(os.c_str(), stream, FALSE));  // closed with the input
  if (!input.p) {
    fclose(stream);
    return WIN_STG_E_READFAULT;
  }
  GError* err = nullptr;
  // out must come in empty, since its pointer is overwritten without a release. The new object
  // takes its own reference to the input, so the local one may be dropped on return.
  out.p = gsf_infile_msole_new(input.p, &err);
  if (err) g_error_free(err);
  return out.p ? WIN_S_OK : WIN_STG_E_FILEALREADYEXISTS;
}

}  // namespace

extern "C" {

uint32_t win_stgIsCompoundFile(const char16_t* path) {
  GObjectRef<GsfInfile> file;
  return openCompound(path, file);
}

uint32_t win_stgFindRootElement(const char16_t* path, const char16_t* name, int* found) {
  // Set before the argument checks and the opening, so a failed call also leaves a defined value.
  if (found) *found = 0;
  if (!name || !found) return WIN_E_INVALIDARG;
  GObjectRef<GsfInfile> file;
  uint32_t hr = openCompound(path, file);
  if (hr != WIN_S_OK) return hr;
  std::string wanted = rt::toUtf8(rt::view(name));
  int n = gsf_infile_num_children(file.p);
  for (int i = 0; i < n; ++i) {
    const char* child = gsf_infile_name_by_index(file.p, i);
    if (!child || wanted != child) continue;
    GObjectRef<GsfInput> element(gsf_infile_child_by_index(file.p, i));
    // libgsf may give a plain stream the infile type too, so the type alone does not decide; a
    // negative number of children marks it as no storage.
    bool storage = element.p && GSF_IS_INFILE(element.p) &&
                   gsf_infile_num_children(GSF_INFILE(element.p)) >= 0;
    *found = storage ? 1 : 2;
    break;
  }
  return WIN_S_OK;
}

uint32_t win_stgReadPropertySet(const char16_t* path, const struct win_FMTID* fmtid,
                                win_PropertyVisitor visitor, void* context) {
  if (!fmtid) return WIN_E_INVALIDARG;
  GObjectRef<GsfInfile> file;
  uint32_t hr = openCompound(path, file);
  if (hr != WIN_S_OK) return hr;
  int n = gsf_infile_num_children(file.p);
  // Doubles as the loop condition: the search goes on only while no stream had the section.
  // Success or a malformed stream ends it, so a later stream is not tried after an error.
  uint32_t result = WIN_STG_E_FILENOTFOUND;
  for (int i = 0; i < n && result == WIN_STG_E_FILENOTFOUND; ++i) {
    const char* child = gsf_infile_name_by_index(file.p, i);
    if (!child || child[0] != '\005') continue;
    GObjectRef<GsfInput> stream(gsf_infile_child_by_index(file.p, i));
    if (!stream.p || (GSF_IS_INFILE(stream.p) && gsf_infile_num_children(GSF_INFILE(stream.p)) >= 0))
      continue;
    gsf_off_t size = gsf_input_size(stream.p);
    // Checked before the buffer is allocated, so the size a file claims cannot ask for more than
    // kMaxStream. Such a stream is passed over, and the search continues.
    if (size < 0 || static_cast<uint64_t>(size) > kMaxStream) continue;
    std::vector<uint8_t> data(static_cast<size_t>(size));
    if (size && !gsf_input_read(stream.p, data.size(), data.data())) {
      result = WIN_STG_E_READFAULT;
      break;
    }
    // data lives for this iteration only, and the visitor runs inside this call, so its byte
    // pointers are still valid then.
    result = readStream(Bytes(data.data(), data.size()), *fmtid, visitor, context);
  }
  return result;
}

uint32_t win_propertySetStreamRead(const uint8_t* data, size_t size, const struct win_FMTID* fmtid,
                                   win_PropertyVisitor visitor, void* context) {
  // A null data is refused even with size 0. The block is not copied: the bytes of visited values
  // point into the caller's memory, and kMaxStream is not applied here.
  if (!data || !fmtid) return WIN_E_INVALIDARG;
  return readStream(Bytes(data, size), *fmtid, visitor, context);
}

int win_fileTimeToLocalTime(uint64_t fileTime, struct win_SystemTime* out) {
  constexpr uint64_t kTicksPerSecond = 10000000ull;
  constexpr uint64_t kEpochDifference = 11644473600ull;  // seconds from 1601 to 1970
  // Compares whole seconds before subtracting, as the unsigned difference would wrap for times
  // before 1970.
  if (!out || fileTime / kTicksPerSecond < kEpochDifference) return WIN_ERROR_INVALID_PARAMETER;
  time_t t = static_cast<time_t>(fileTime / kTicksPerSecond - kEpochDifference);
  struct tm tm;
  // localtime_r fills the caller's struct, so concurrent calls do not share a result; it converts
  // by the process's time zone.
  if (!localtime_r(&t, &tm)) return WIN_ERROR_INVALID_PARAMETER;
  // Even the largest fileTime falls near the year 60056, which still fits 16 bits.
  out->year = static_cast<uint16_t>(tm.tm_year + 1900);
  out->month = static_cast<uint16_t>(tm.tm_mon + 1);
  out->dayOfWeek = static_cast<uint16_t>(tm.tm_wday);
  out->day = static_cast<uint16_t>(tm.tm_mday);
  out->hour = static_cast<uint16_t>(tm.tm_hour);
  out->minute = static_cast<uint16_t>(tm.tm_min);
  out->second = static_cast<uint16_t>(tm.tm_sec);
  // Taken from the original ticks, since t holds only whole seconds. 116444736012345678 gives t =
  // 1 and 234 milliseconds; the remainder is cut, not rounded.
  out->milliseconds = static_cast<uint16_t>(fileTime / 10000 % 1000);
  return 0;
}

}  // extern "C"
