// comSymbCellCache: building, validating and searching the cell-library cache files (see the
// header for the format and the rebuild rules).
#include "MicroStation/Features/cellcache/comSymbCellCache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <vector>

#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Common/mainSettings.h"
#include "qvMath/qvMathElmChecksum.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/DgnFile.h"
#include "host/text/HostStrings.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvCell/qvCell.h"
#include "qvString/qvStringMatch.h"
#include "qvStatus/qvStatus.h"

namespace fs = std::filesystem;

namespace comSymbCellCache {
namespace {

using qv::kError;
// expectFor sets or clears this bit from the caller's edf argument, whatever the checksum options
// hold.
constexpr uint32_t kEdfBit = 0x200;
// 1328 is 0x530, so bit 0x200 is clear in it and has to come from elsewhere.
constexpr uint32_t kOldFlags = 1328;  // the flags word of headers written before ChecksumFlags
// getLine cuts a longer line to this length; the excess is dropped, not returned as a next line.
constexpr size_t kMaxLine = 1023;
constexpr int kBarAbove = 50;         // cells above which building shows a completion bar

bool getLine(std::istream& in, std::string* line) {
  if (!std::getline(in, *line)) return false;
  if (line->size() > kMaxLine) line->resize(kMaxLine);
  // A trailing carriage return is removed so that files with CRLF line ends compare equal to those
  // with plain newlines.
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

// The header's fields: text up to each ',' (double quotes protect separators).
std::vector<std::string> headerFields(std::string const& line) {
  std::vector<std::string> out;
  std::string f;
  bool quoted = false;
  for (char c : line) {
    // The quotes stay in the field, so a quoted LibPath comes out with them and the callers strip
    // them.
    if (c == '"') quoted = !quoted, f.push_back(c);
    else if (c == ',' && !quoted) out.push_back(f), f.clear();
    else f.push_back(c);
  }
  // The last field has no ',' after it and is added here. An empty line therefore gives one empty
  // field, not none.
  out.push_back(f);
  return out;
}

// The value of a field "key=value"; false when the field does not carry the key and a value.
bool value(std::vector<std::string> const& fields, size_t index, const char* key, std::string* out) {
  if (index >= fields.size()) return false;
  std::string const& f = fields[index];
  size_t n = std::strlen(key);
  // The length test asks for the key, '=' and at least one more character, and it runs first so
  // that f[n] is in range. "CellCount=" is refused, "CellCount=0" gives "0".
  if (f.size() < n + 2 || f.compare(0, n, key) != 0 || f[n] != '=') return false;
  *out = f.substr(n + 1);
  return true;
}

bool sameIgnoringCase(std::string const& a, std::string const& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The first field of a body line (quotes protect separators, doubled quotes are one quote) and
// the rest after its ','; false when the field is not followed by ','.
bool splitName(std::string const& line, std::string* name, std::string* rest) {
  name->clear();
  size_t i = 0;
  bool quoted = false;
  for (; i < line.size(); ++i) {
    char c = line[i];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote and the second is skipped. The line
      // "A""B",1F gives the name A"B and the rest 1F.
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') name->push_back('"'), ++i;
      else if (c == '"') quoted = false;
      else name->push_back(c);
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      *rest = line.substr(i + 1);
      return true;
    } else {
      name->push_back(c);
    }
  }
  // No ',' outside quotes was met, so this is not a cell line; name may already hold text, but
  // rest is untouched.
  return false;
}

bool matches(std::u16string const& pattern, std::string const& name, int level) {
  bool matched = false;
  std::u16string wname = qvSymb::widen(name.c_str());
  // Two conditions must hold: the matcher returns 0 and it sets the flag. A failing pattern thus
  // counts as no match.
  return qvStringMatch_withWildcards(&matched, pattern.c_str(), wname.c_str(), QVSTRING_WILDCARD_Level(level),
                                     false) == 0 &&
         matched;
}

// The values of a cell line, ", geometry, levels, modified, fields, header" after the name (the
// first two in hex), read without the C locale: under a decimal-comma locale a scanf "%lf" would
// take the separator as the number's decimal point.
bool readCellValues(std::string_view rest, CellValues* cv) {
  // Indexed by column: 0 and 1 are the hex checksums, 3 and 4 the decimal counts. Slot 2 stays 0
  // because the time is a double and goes straight into cv.
  int64_t numbers[5] = {};
  for (int k = 0; k < 5; ++k) {
    size_t used = 0;
    if (k == 2)
      cv->modified = rt::parseLeadingDouble(rest, &used);
    else
      numbers[k] = rt::parseLeadingInt(rest, &used, k < 2 ? 16 : 10);
    // Nothing consumed means that no number stands here, and the whole line is refused.
    if (used == 0) return false;
    rest.remove_prefix(used);
    // The fifth value ends the line's data, so no ',' is required after it and trailing text is
    // ignored.
    if (k == 4) break;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    if (rest.empty() || rest.front() != ',') return false;
    rest.remove_prefix(1);
  }
  // Reached when all five columns were read. On an earlier refusal cv may already carry the
  // modified time, so callers must use it only after true.
  cv->geometry = uint32_t(numbers[0]), cv->levels = uint32_t(numbers[1]);
  cv->fields = static_cast<unsigned long>(numbers[3]), cv->header = static_cast<unsigned long>(numbers[4]);
  return true;
}

}  // namespace

}  // namespace comSymbCellCache

using namespace comSymbCellCache;

// Checks the header here and leaves the body to comSymbMatch_findCellInCacheFile. The result
// starts out as Rebuild, so the early returns that set just a reason ask for a rebuild.
ReadResult comSymbMatch_readCellCache(std::istream& in, Expect const& expect, std::u16string const& cell,
                                      int wildcardLevel) {
  ReadResult r;
  std::string line;
  if (!getLine(in, &line)) {
    r.reason = "no header";
    return r;
  }
  std::vector<std::string> f = headerFields(line);
  std::string v;
  // LibPath first: a cache of another library is neither used nor rebuilt.
  if (!value(f, 9, "LibPath", &v) || v.size() < 9) {
    r.reason = "no library path";
    return r;
  }
  // The value still carries its quotes from headerFields; they go before the comparison with the
  // unquoted expected path.
  std::string path = v.size() >= 2 && v.front() == '"' && v.back() == '"' ? v.substr(1, v.size() - 2) : v;
  if (path.size() > 255) path.resize(255);
  if (!sameIgnoringCase(path, expect.libraryPath)) {
    r.verdict = Verdict::OtherLibrary;
    // The reason carries the path found in the header, which the library search puts in its log
    // line.
    r.reason = path;
    return r;
  }
  auto number = [&](size_t index, const char* key, long* out) {
    std::string text;
    if (!value(f, index, key, &text)) return false;
    char* end = nullptr;
    *out = std::strtol(text.c_str(), &end, 10);
    // The number must fill the whole field: "12" passes, "12x" is refused.
    return end && *end == 0;
  };
  long stripWM = 0, date = 0, time = 0, size = 0, flags = 0, version = 0, hidden = 0;
  unsigned long count = 0;
  std::string attrib;
  bool haveFlags = number(5, "ChecksumFlags", &flags);
  // A header without ChecksumFlags is taken to have the old flags, with bit 0x200 copied from the
  // expectation so that this bit cannot cause a mismatch. With 0x730 expected, 0x530 plus 0x200
  // gives 0x730 and the header holds; with 0x731 it does not.
  if (!haveFlags) flags = long((kOldFlags & ~kEdfBit) | (expect.checksumFlags & kEdfBit));
  // Each field is looked up at its fixed position and must carry its key there, so a header with
  // shifted fields fails. EDFCount is required only when the caller wants the data-field count,
  // and its value is not compared. The EDF field at position 0 is not read; bit 0x200 of the flags
  // stands for it.
  bool ok = number(1, "StripWM", &stripWM) && stripWM == long(expect.stripWM) && number(2, "LibDate", &date) &&
            date == expect.libDate && number(3, "LibTime", &time) && time == expect.libTime &&
            number(4, "LibSize", &size) && size == expect.libSize && uint32_t(flags) == expect.checksumFlags &&
            (!expect.wantCount || value(f, 6, "EDFCount", &v)) && number(7, "Version", &version) &&
            version == kVersion && number(10, "HiddenCells", &hidden) && hidden == long(expect.hiddenCells) &&
            value(f, 11, "SDKVersion", &v) && v == kSdkVersion;
  if (ok) {
    long c = 0;
    // A negative count is refused before the cast below would turn it into a huge unsigned number.
    ok = number(8, "CellCount", &c) && c >= 0;
    count = (unsigned long)c;
  }
  if (ok) {
    // ClearModifyOnAttrib may be empty: only its key is required.
    ok = f.size() > 12 && f[12].rfind("ClearModifyOnAttrib=", 0) == 0 &&
         f[12].substr(20) == expect.clearModifyOnAttrib;
  }
  if (!ok) {
    // This text does not begin with "BSIERROR", which is how the library search tells a header
    // mismatch from a wrong line count.
    r.reason = "settings differ";
    return r;
  }
  comSymbMatch_findCellInCacheFile(in, cell, wildcardLevel, count, r);
  return r;
}

void comSymbMatch_findCellInCacheFile(std::istream& in, std::u16string const& cell, int wildcardLevel,
                                      unsigned long count, ReadResult& r) {
  unsigned long lines = 0;
  std::string line, name, rest;
  while (getLine(in, &line)) {
    // Counted before parsing, so lines that are malformed or do not match still count towards
    // CellCount.
    ++lines;
    if (!splitName(line, &name, &rest) || !matches(cell, name, wildcardLevel)) continue;
    CellValues cv;
    // A matching line with unreadable values is passed over, and a later match can still be taken.
    if (!readCellValues(rest, &cv)) continue;
    r.verdict = Verdict::Usable;
    r.found = true;
    r.values = cv;
    // A hit returns before the line count is compared; the count is checked after a search that
    // reached the end without one.
    return;
  }
  // The body was read to its end without a hit. With CellCount 10 and 8 lines the cell may be
  // among the missing ones, so its absence proves nothing and a rebuild is asked for.
  if (lines != count) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "BSIERROR: !!!! Cell library count %lu does not match cache cell count %lu for cell '%s'.", count,
                  lines, qvSymb::narrow(cell).c_str());
    r.verdict = Verdict::Rebuild;
    r.reason = text;
    return;
  }
  // The body is complete and lacks the cell. Usable with found still false tells the caller not to
  // rebuild for a cell that is not there.
  r.verdict = Verdict::Usable;
}

namespace comSymbCellCache {

// The reader finds fields by position, 0 for EDF up to 12 for ClearModifyOnAttrib, so the order
// here and the indexes there must change together. LibPath is quoted because a ',' in a folder
// name would shift the fields after it.
std::string headerLine(Expect const& b, bool edf, unsigned long cellCount) {
  char text[2048];
  std::snprintf(text, sizeof text,
                "EDF=%d,StripWM=%d,LibDate=%d,LibTime=%d,LibSize=%d,ChecksumFlags=%d,EDFCount=1,Version=%d,"
                "CellCount=%lu,LibPath=\"%s\",HiddenCells=%d,SDKVersion=%s,ClearModifyOnAttrib=%s",
                int(edf), int(b.stripWM), b.libDate, b.libTime, b.libSize, int(b.checksumFlags), kVersion, cellCount,
                b.libraryPath.c_str(), int(b.hiddenCells), kSdkVersion, b.clearModifyOnAttrib.c_str());
  return text;
}

std::string cellLine(std::string const& name, CellValues const& v) {
  std::string field = name;
  // Quotes are added just for names that need them, in the form splitName undoes: A"B is written
  // as "A""B", and A,B as "A,B".
  if (name.find_first_of(",\"") != std::string::npos) {
    field = "\"";
    for (char c : name) field += c == '"' ? std::string("\"\"") : std::string(1, c);
    field += "\"";
  }
  char text[256];
  // The time is printed without decimals, so no locale-dependent decimal point reaches the file.
  std::snprintf(text, sizeof text, ", %lX, %lX, %.0lf, %lu, %lu", (unsigned long)v.geometry,
                (unsigned long)v.levels, v.modified, v.fields, v.header);
  return field + text;
}

bool fileStamp(std::string const& path, int* date, int* time, int* size) {
  std::error_code ec;
  // The error_code overloads report a missing file through ec instead of throwing; on failure the
  // outputs are left untouched.
  auto stamp = fs::last_write_time(path, ec);
  if (ec) return false;
  auto bytes = fs::file_size(path, ec);
  if (ec) return false;
  auto sys = std::chrono::file_clock::to_sys(stamp);
  std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(sys));
  std::tm tm{};
  // UTC keeps the stamp of an unchanged file the same when the time zone or daylight saving
  // changes. The fields are packed with the largest unit first, so 14:07:09 becomes 140709 and
  // later times compare greater as plain integers.
  gmtime_r(&t, &tm);
  *date = (tm.tm_year + 1900) * 10000 + (tm.tm_mon + 1) * 100 + tm.tm_mday;
  *time = tm.tm_hour * 10000 + tm.tm_min * 100 + tm.tm_sec;
  *size = int(bytes);
  return true;
}

namespace {

// What the current settings expect of the cache of a library.
Expect expectFor(std::string const& libraryPath, bool edf, bool stripWM, bool wantCount) {
  Expect e;
  e.libraryPath = libraryPath;
  // If the library cannot be stamped, date, time and size keep their 0 defaults.
  fileStamp(libraryPath, &e.libDate, &e.libTime, &e.libSize);
  QVLIB_CHECKSUMOPTIONS options{};
  comSymb_setCellChecksumOptions(&options);
  e.checksumFlags = edf ? options.flags | kEdfBit : options.flags & ~kEdfBit;
  // Stops at the given count, at the array's limit or at the first zero id. Ids 22 and 7 give
  // "22-7"; the header check compares this text, so another order counts as a difference. Joining
  // with '-' also keeps ',' out of the header field.
  for (int k = 0; k < options.attributeIdCount && k < QVLIB_CHECKSUM_MAX_ATTRIBUTE_IDS && options.attributeIds[k];
       ++k)
    e.clearModifyOnAttrib += (k ? "-" : "") + std::to_string(options.attributeIds[k]);
  e.stripWM = stripWM;
  e.hiddenCells = gSettings.config.bCheckHiddenCells != 0;
  e.wantCount = wantCount;
  return e;
}

void log(const char* format, std::string const& a, std::string const& b = "", std::string const& c = "") {
  char text[2048];
  std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
  // The finished text is passed as an argument to "%s", not as the format, so a '%' in a path is
  // printed as it stands.
  comLog_print(true, 2, u"%s", qvSymb::widen(text).c_str());
}

// Whether the cache file is older than its library (same second counts as older).
bool stale(std::string const& cachePath, std::string const& libraryPath) {
  int cd = 0, ct = 0, cs = 0, ld = 0, lt = 0, ls = 0;
  // A file that cannot be stamped counts as stale, which leads to a rebuild rather than to use of
  // an unverified cache.
  if (!fileStamp(cachePath, &cd, &ct, &cs) || !fileStamp(libraryPath, &ld, &lt, &ls)) return true;
  // Stamps have whole seconds, so at equal times the library may have changed after the cache was
  // written. Cache 101500 against library 101500 on the same day is therefore stale, 101501 is
  // not.
  return cd < ld || (cd == ld && ct <= lt);
}

}  // namespace
}  // namespace comSymbCellCache

void comSymbMatch_cacheCell(std::string const& name, std::string const& libraryPath, std::u16string const& cell,
                            int wildcardLevel, std::vector<std::string>& lines, comSymbCellCache::Lookup* out) {
  using namespace comSymbCellCache;
  CellValues v;
  int fields = 0;
  uint32_t header = 0;
  // A cell whose values cannot be read is left out of the cache.
  if (comSymb_readCellInfoFromLib(&v.geometry, &v.levels, &v.modified, &fields, &header, name.c_str(),
                                  libraryPath.c_str(), nullptr) != 0)
    return;
  // A negative count would become a huge value in the unsigned field, so it is raised to 0.
  v.fields = (unsigned long)std::max(0, fields);
  v.header = header;
  // The line is added whether or not the cell matches, since the cache has to serve later searches
  // for other cells.
  lines.push_back(cellLine(name, v));
  if (out && matches(cell, name, wildcardLevel)) out->found = true, out->values = v;  // the last match wins
}

namespace comSymbCellCache {
namespace {

// Collects the cell names, reads each cell into a line, then writes header and lines in one go.
// The order matters: the header needs the final number of lines. *out is filled during the
// reading, before the file is written.
int write(std::string const& cachePath, std::string const& libraryPath, std::u16string const& cell, int level,
          bool edf, bool stripWM, Lookup* out) {
  std::u16string wpath = qvSymb::widen(libraryPath.c_str());
  DgnFileP library = qvCell_getLibraryObject(wpath.c_str());
  if (!library) return kError;
  bool hidden = gSettings.config.bCheckHiddenCells != 0;
  std::vector<std::string> names;
  for (size_t i = 0; i < library->GetModelCount(); ++i) {
    ModelIndexItem* item = library->GetModelItemByIndex(i);
    // Hidden cells are taken only when the setting asks for them. The header records the same
    // setting, so switching it makes the existing caches fail their check.
    if (!item || !item->IsCell() || (item->IsHidden() && !hidden)) continue;
    names.push_back(qvSymb::narrow(item->GetName()));
  }
  CompletionBarP bar = nullptr;
  // With 50 cells or fewer bar stays null, and each later use tests it.
  if (names.size() > size_t(kBarAbove)) {
    std::string title = "Creating local cache for cell library '" + fs::path(libraryPath).filename().string() + "'";
    bar = mdlDialog_completionBarOpen(qvSymb::widen(title.c_str()).c_str());
  }
  std::vector<std::string> lines;
  int shown = 0;
  for (size_t i = 0; i < names.size(); ++i) {
    comSymbMatch_cacheCell(names[i], libraryPath, cell, level, lines, out);
    // The loop body runs only with at least one name, so the division is defined. Of 200 cells the
    // first gives 0 percent and the second 1; the bar is updated only when the whole percentage
    // rises.
    int percent = int((i + 1) * 100 / names.size());
    if (bar && percent > shown) mdlDialog_completionBarUpdate(bar, nullptr, shown = percent);
  }
  // Written to a temporary file and renamed, so a failed write leaves no half cache.
  std::string temporary = cachePath + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename below.
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    // The count is that of the lines, not of the names, because unreadable cells were left out.
    // With names.size() a complete body would fail the reader's count check.
    file << headerLine(expectFor(libraryPath, edf, stripWM, true), edf, (unsigned long)lines.size()) << "\n";
    for (auto const& l : lines) file << l << "\n";
    if (!file) {
      if (bar) mdlDialog_completionBarClose(bar);
      std::error_code ec;
      fs::remove(temporary, ec);
      return kError;
    }
  }
  std::error_code ec;
  // Renaming replaces an existing cache at that path, which is how a rebuild takes over the old
  // file's name.
  fs::rename(temporary, cachePath, ec);
  if (bar) mdlDialog_completionBarClose(bar);
  return ec ? kError : 0;
}

std::string configValue(WCharCP name) {
  WString value;
  // An undefined variable reads as empty, which the callers treat as not configured.
  if (mdlSystem_getCfgVar(&value, name) != 0) return "";
  return qvSymb::narrow(value.c_str());
}

std::vector<std::string> split(std::string const& list, char separator) {
  std::vector<std::string> out;
  std::string m;
  bool quoted = false;
  for (char c : list) {
    // Quotes are dropped here, unlike in headerFields, because the parts are used directly as
    // names and folders. The list a;;"b;c" gives a and b;c: the quoted separator is kept and the
    // empty part is removed below.
    if (c == '"') quoted = !quoted;
    else if (c == separator && !quoted) out.push_back(m), m.clear();
    else m.push_back(c);
  }
  out.push_back(m);
  std::vector<std::string> kept;
  for (auto& s : out)
    if (!s.empty()) kept.push_back(s.substr(0, 255));
  return kept;
}

// The library files of one list entry: as written when it holds a folder, else in MS_CELL.
std::vector<std::string> resolve(std::string const& entry) {
  std::vector<std::string> out;
  std::error_code ec;
  // Either kind of slash marks an entry with a folder; such an entry is not looked up in MS_CELL,
  // and a missing file gives an empty result.
  if (entry.find_first_of("\\/") != std::string::npos) {
    if (fs::is_regular_file(entry, ec)) out.push_back(entry);
    return out;
  }
  for (std::string const& folder : split(configValue(u"MS_CELL"), ';')) {
    // The name as written comes before the one with ".cel", and the break takes at most one file
    // per folder. The entry "parts" tries parts, then parts.cel, and folders later in the list can
    // add further libraries.
    for (std::string name : {entry, entry + ".cel"}) {
      std::string path = (fs::path(folder) / name).string();
      if (fs::is_regular_file(path, ec)) {
        out.push_back(path);
        break;
      }
    }
  }
  return out;
}

// The number after "_" at the end of a stem, or 0.
int numberSuffix(std::string const& rest) {
  // Digits must fill everything after the '_': "_12" gives 12, while "", "_", "_1a" and "_0" give
  // 0, which callers read as no number.
  if (rest.size() < 2 || rest[0] != '_') return 0;
  for (size_t i = 1; i < rest.size(); ++i)
    if (rest[i] < '0' || rest[i] > '9') return 0;
  return std::atoi(rest.c_str() + 1);
}

}  // namespace
}  // namespace comSymbCellCache

using namespace comSymbCellCache;

extern "C" {

QV_EXPORT int comSymbMatch_getCacheFolder(WCharP out) {
  if (!out) return kError;
  return rt::guarded(kError, [&] {
    std::string root = configValue(u"QUORVEX_CACHE_DIR");
    // Without the configured folder the cache goes below the home folder, or below /tmp when HOME
    // is not set.
    if (root.empty()) {
      const char* home = std::getenv("HOME");
      root = std::string(home ? home : "/tmp") + "/.cache/Quorvex";
    }
    auto const& login = gSettings.login;
    // Login type 1 keeps its caches under the discipline, other types under the database name.
    // With an empty name the folder is "1.0" itself.
    std::string area = login.Type == 1 ? login.Discipline : login.cDatabaseNameA;
    fs::path folder = fs::path(root) / "1.0";
    if (!area.empty()) folder /= area;
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::u16string w = qvSymb::widen(folder.string().c_str());
    // The limit counts the terminator: at most 1023 characters fit the caller's buffer.
    if (w.size() >= 1024) return kError;
    std::memcpy(out, w.c_str(), (w.size() + 1) * sizeof(WChar));
    // The path has already been copied out, so the caller receives it even when making the folder
    // failed.
    return ec ? kError : 0;
  });
}

// path is both input and output. It is rewritten only on success, and a path that is free already
// comes back unchanged.
QV_EXPORT int comSymbMatch_getFreeCachePath(WCharP path) {
  if (!path) return kError;
  return rt::guarded(kError, [&] {
    fs::path p(qvSymb::narrow(path));
    std::error_code ec;
    while (fs::exists(p, ec)) {
      std::string stem = p.stem().string(), ext = p.extension().string();
      size_t cut = stem.find_last_of('_');
      // Only a numeric ending is counted up: "lib_1" becomes "lib_2", while "my_lib" has the
      // ending "_lib", gives 0 and becomes "my_lib_1".
      int n = cut == std::string::npos ? 0 : numberSuffix(stem.substr(cut));
      stem = n > 0 ? stem.substr(0, cut) + "_" + std::to_string(n + 1) : stem + "_1";
      if (stem.size() + ext.size() >= 253) return kError;
      p = p.parent_path() / (stem + ext);
    }
    std::u16string w = qvSymb::widen(p.string().c_str());
    if (w.size() >= 1024) return kError;
    std::memcpy(path, w.c_str(), (w.size() + 1) * sizeof(WChar));
    return 0;
  });
}

QV_EXPORT int comSymbMatch_writeCellCache(WCharCP cachePath, WCharCP libraryPath, WCharCP cellName, int level,
                                          bool* cellFound, uint32_t* geometry, uint32_t* levels, double* modified,
                                          int* dataFieldCount, uint32_t* sixth, bool edf, bool stripWM) {
  if (!cachePath || !libraryPath) return kError;
  return rt::guarded(kError, [&] {
    comSymbCellCache::Lookup found;
    int status = comSymbCellCache::write(qvSymb::narrow(cachePath), qvSymb::narrow(libraryPath),
                                         cellName ? cellName : u"", level, edf, stripWM, &found);
    // Set even when the build failed; the value outputs below are written only for a found cell,
    // so the caller's earlier contents remain otherwise.
    if (cellFound) *cellFound = found.found;
    if (found.found) {
      if (geometry) *geometry = found.values.geometry;
      if (levels) *levels = found.values.levels;
      if (modified) *modified = found.values.modified;
      if (dataFieldCount) *dataFieldCount = int(found.values.fields);
      if (sixth) *sixth = uint32_t(found.values.header);
    }
    // This is the result of writing the file. The cells are read first, so the outputs can hold
    // values although the status is an error.
    return status;
  });
}

QV_EXPORT int comSymbMatch_findCellInLibraryCached(WCharCP libraries, WCharCP cellName, int level, WCharP cachePath,
                                                   bool* libraryFound, bool* cellFound, uint32_t* geometry,
                                                   uint32_t* levels, double* modified, int* dataFieldCount,
                                                   uint32_t* sixth, bool edf, bool stripWM, bool create,
                                                   bool fallBack) {
  if (!cellName) return kError;
  return rt::guarded(kError, [&] {
    comLog_begin(u"CellCache", 2);
    std::string list = libraries ? qvSymb::narrow(libraries) : "";
    bool fellBack = false;
    if (list.empty()) {
      list = configValue(u"MS_CELLLIST");
    } else if (fallBack && list.find(';') == std::string::npos && resolve(list).empty()) {
      // A single name that leads to no file is replaced by the configured list. A list with ';'
      // does not fall back.
      list = configValue(u"MS_CELLLIST");
      fellBack = true;
    }
    WChar folderText[1024] = {};
    comSymbMatch_getCacheFolder(folderText);
    fs::path folder(qvSymb::narrow(folderText));
    std::u16string pattern = cellName;
    bool libFound = false, found = false, used = false;
    comSymbCellCache::Lookup hit;
    std::string usedPath;
    for (std::string const& entry : split(list, ';')) {
      for (std::string const& library : resolve(entry)) {
        // After a fallback the flag stays false, since the library the caller named was not the
        // one found.
        if (!fellBack) libFound = true;
        std::string stem = fs::path(library).stem().string();
        // Passing dataFieldCount is what makes the EDFCount field a requirement for this search.
        Expect expect = expectFor(library, edf, stripWM, dataFieldCount != nullptr);
        std::string rebuild, plain = (folder / (stem + ".CELCache")).string();
        bool plainTaken = false, done = false;
        std::error_code ec;
        std::vector<fs::path> listed;
        for (auto const& file : fs::directory_iterator(folder, ec)) listed.push_back(file.path());
        // Directory order is unspecified; sorting makes the choice repeatable. '.' sorts before
        // '_', so the plain name is tried before the numbered ones.
        std::sort(listed.begin(), listed.end());
        for (fs::path const& file : listed) {
          std::string name = file.stem().string();
          if (file.extension() != ".CELCache" || name.rfind(stem, 0) != 0) continue;
          std::string rest = name.substr(stem.size());
          // For the stem "bolt" this accepts bolt and bolt_2 but skips bolts and bolt_m. A file
          // bolt_2 may also belong to a library of that very name, which its LibPath decides.
          if (!rest.empty() && numberSuffix(rest) < 1) continue;
          std::string path = file.string();
          if (stale(path, library)) {
            log("Cell lib '%s' updated since cache was made. ", path);
            // A stale cache of another library keeps its name for that library.
            std::ifstream in(path);
            std::string first;
            std::getline(in, first);
            std::vector<std::string> f = headerFields(first);
            std::string lp;
            if (value(f, 9, "LibPath", &lp) && lp.size() >= 2 && lp.front() == '"') lp = lp.substr(1, lp.size() - 2);
            // A different LibPath means the file belongs to another library, so it is left alone.
            // A header without a readable LibPath is treated as this library's own and may be
            // overwritten.
            if (!lp.empty() && !sameIgnoringCase(lp, library)) {
              if (path == plain) plainTaken = true;
              continue;
            }
            // The stale file becomes the target of the rebuild, so the library keeps its file name
            // and no further numbered file appears.
            rebuild = path;
            break;
          }
          std::ifstream in(path, std::ios::binary);
          ReadResult r = comSymbMatch_readCellCache(in, expect, pattern, level);
          if (r.verdict == Verdict::OtherLibrary) {
            log("Cache '%s' rejected due to lib path/name differing: '%s' vs '%s'\n", path, r.reason, library);
            if (path == plain) plainTaken = true;
            continue;
          }
          if (r.verdict == Verdict::Rebuild) {
            // The count mismatch is logged in full with both numbers; a header mismatch gets just
            // the general line that follows.
            if (r.reason.rfind("BSIERROR", 0) == 0) log("%s\n", r.reason);
            log("Cell lib '%s' returned error reading cache settings\n", path);
            rebuild = path;
            break;
          }
          // The cache answers for this library even when it lacks the cell: nothing is rebuilt,
          // and the search goes on with the next library.
          done = true, used = true, usedPath = path;
          if (r.found) found = true, hit.found = true, hit.values = r.values;
          break;
        }
        if (!done) {
          // Without create, stale or refused caches stay as they are and the library is passed
          // over.
          if (!create) continue;
          std::string target = rebuild;
          if (target.empty()) {
            WChar free[1024] = {};
            std::u16string w = qvSymb::widen(plain.c_str());
            std::memcpy(free, w.c_str(), (w.size() + 1) * sizeof(WChar));
            // The plain name is used when it is free. If a library of the same file name in
            // another folder holds it, lib.CELCache becomes lib_1.CELCache, or the next free
            // number.
            if (plainTaken || fs::exists(plain, ec)) comSymbMatch_getFreeCachePath(free);
            target = qvSymb::narrow(free);
          }
          comSymbCellCache::Lookup built;
          // A failed build does not end the search; the next library is tried, and used keeps what
          // earlier libraries set.
          if (comSymbCellCache::write(target, library, pattern, level, edf, stripWM, &built) == 0) {
            used = true, usedPath = target;
            if (built.found) found = true, hit = built;
          }
        }
        // The first library holding the cell wins, in list order and then in folder order; the two
        // breaks leave both loops.
        if (found) break;
      }
      if (found) break;
    }
    if (libraryFound) *libraryFound = libFound;
    if (cellFound) *cellFound = found;
    if (found) {
      if (geometry) *geometry = hit.values.geometry;
      if (levels) *levels = hit.values.levels;
      if (modified) *modified = hit.values.modified;
      if (dataFieldCount) *dataFieldCount = int(hit.values.fields);
      if (sixth) *sixth = uint32_t(hit.values.header);
    }
    if (cachePath && used) {
      // This is the cache used last: the one with the hit, or without a hit that of the last
      // library that could be served.
      std::u16string w = qvSymb::widen(usedPath.c_str());
      if (w.size() < 1024) std::memcpy(cachePath, w.c_str(), (w.size() + 1) * sizeof(WChar));
    }
    comLog_end(u"CellCache", 2);
    // 0 says that some cache could be consulted, not that the cell exists; cellFound carries that
    // answer.
    return used ? 0 : kError;
  });
}

}  // extern "C"
