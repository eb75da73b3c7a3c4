// fileDictLoad: loading a dictionary file of format 2, 3 or 4 into a feature tree, with the
// header and body checks and the version floor of cache files.
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictInternal.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "errorMsg/errorMsg.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvFile/qvFile.h"
#include "qvMath/qvMathChecksum.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

namespace T = fileDictText;
using namespace fileDict;

namespace {

using qv::kError;
constexpr int kCancel = 4;

// Writer version from "Version a.b.c" in line 1; false without it.
bool writerVersion(const std::string& line, int v[3]) {
  std::string lower;
  for (char c : line) lower += char(std::tolower(static_cast<unsigned char>(c)));
  size_t at = lower.find("version ");
  if (at == std::string::npos || at + 8 >= line.size()) return false;
  const char* p = line.c_str() + at + 8;
  for (int i = 0; i < 3; ++i) {
    while (*p == ' ' || *p == '.') ++p;
    v[i] = int(std::strtol(p, const_cast<char**>(&p), 10));
  }
  return true;
}

bool atLeast(const int v[3], int a, int b, int c) {
  if (v[0] != a) return v[0] > a;
  if (v[1] != b) return v[1] > b;
  return v[2] >= c;
}

struct Load {
  WCharCP path;
  std::u16string base;
  QVLIB_SYMBOLOGYFEATURE* root = nullptr;
  ~Load() {
    if (root) featureTable_destroyList(&root);
  }
};

// A line of the data: its text without the line feed, whether it is all ASCII, and where the
// next line starts (the last line of the data may lack its feed).
struct Line {
  std::string_view text;
  bool ascii;
  size_t next;
};

// The line at pos (< data.size()), found in one pass over its bytes: the feed and the high bits
// of 16 bytes at a time.
Line lineAt(const std::string& data, size_t pos) {
  const char* const start = data.data() + pos;
  const char* const end = data.data() + data.size();
  const char* at = start;
  unsigned high = 0;
#if defined(__SSE2__)
  const __m128i feed = _mm_set1_epi8('\n');
  for (; end - at >= 16; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const unsigned feeds = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
    const unsigned bits = unsigned(_mm_movemask_epi8(bytes));
    if (feeds) {
      const unsigned n = unsigned(__builtin_ctz(feeds));
      high |= bits & ((1u << n) - 1);
      return {std::string_view(start, size_t(at + n - start)), high == 0, size_t(at + n + 1 - data.data())};
    }
    high |= bits;
  }
#endif
  for (; at < end && *at != '\n'; ++at) high |= static_cast<unsigned char>(*at) & 0x80u;
  const std::string_view text(start, size_t(at - start));
  return {text, high == 0, at < end ? size_t(at + 1 - data.data()) : data.size()};
}

void terminateTexts(QVLIB_SYMBOLOGYDIALOG& o) {
  o.name[sizeof o.name - 1] = 0;
  o.description[sizeof o.description - 1] = 0;
  o.keyinScript[sizeof o.keyinScript - 1] = 0;
}

int loadBody(Load& L, QVLIB_SYMBOLOGYFEATURE* destination, int position, const int* minMajor,
             const int* minMinor, const int* minBuild) {
  std::string data;
  if (!readWholeFile(L.path, data)) {
    errorMsg_logMessageV(-120, 3, true, T::kNotFound, L.path);
    return kError;
  }
  size_t pos = 0;
  Header h;
  int status = parseHeader(data, pos, h);
  if (!h.hasMagic) {
    errorMsg_logMessageV(-120, 3, true, T::kNotDictionary, L.path);
    return kError;
  }
  if (status) {
    errorMsg_logMessageV(-119, 3, true, T::kCorrupt, L.path);
    return kError;
  }
  bool accepted = true, certified = false;
  uint32_t crc = 0;
  std::u16string modified;
  if (h.textLines.size() >= 4) {
    int v[3] = {0, 0, 0};
    if (writerVersion(h.firstLine, v)) {
      if (minMajor && minMinor && minBuild) accepted = atLeast(v, *minMajor, *minMinor, *minBuild);
      certified = atLeast(v, 4, 0, 17);
    }
    modified = decode(stripLineFeed(h.textLines[2]), h.codePage);
    if (accepted && h.checksum != 0) {
      crc = qvMath_calcCRC32(0, h.firstLine.data(), h.firstLine.size());
      for (const std::string& l : h.textLines) crc = qvMath_calcCRC32(crc, l.data(), l.size());
      if (crc != uint32_t(h.checksum)) {
        errorMsg_logMessageV(-119, 4, true, T::kHeaderTampered, L.path);
        return kError;
      }
    }
  }
  if (h.format < 2 || h.format > 4) {
    errorMsg_logMessageV(-120, 3, true, T::kVersionError, L.path, h.format, FDICT_FORMAT);
    return kError;
  }
  if (!accepted) return kError;
  if (h.format < 4 && h.recordSize != FDICT_RECORD_SIZE)
    errorMsg_logMessageV(-97, 1, true, T::kConverted, h.format, FDICT_FORMAT);
  std::string codePage = h.codePage;
  const char* locale = std::setlocale(LC_ALL, nullptr);
  if (codePage.empty() || (locale && codePage == locale)) codePage.clear();
  WChar userDecimal[2] = {u'.', 0};
  qvMisc_getDecimalSeparator(userDecimal);
  std::u16string fileDecimal = rt::fromUtf8(h.decimal.substr(0, 1));
  bool convert = !fileDecimal.empty() && fileDecimal[0] != userDecimal[0];

  L.root = featureTable_createList(L.base.c_str());
  if (!L.root) return kError;
  QVLIB_SYMBOLOGYFEATURE* record =
      static_cast<QVLIB_SYMBOLOGYFEATURE*>(dlmSystem_mdlCalloc(1, sizeof(QVLIB_SYMBOLOGYFEATURE)));
  if (!record) throw std::bad_alloc();
  struct Free {
    void* p;
    ~Free() { dlmSystem_mdlFree(p); }
  } freeRecord{record};

  if (h.format == 4) {
    int columns = h.recordSize;
    MS_sqlda row{};
    if (columns <= 0 || fDict_allocSqlData(&row, columns)) throw std::bad_alloc();
    // The row descriptor names the columns; each row's values are its lines in place when they
    // are ASCII (every code page reads them as they stand), else decoded into these buffers,
    // reused for every row.
    std::vector<std::u16string> wide(static_cast<size_t>(columns), std::u16string());
    std::vector<FtmIOValue> values(static_cast<size_t>(columns));
    struct FreeRow {
      MS_sqlda* d;
      ~FreeRow() { fDict_freeSqlData(d, true); }
    } freeRow{&row};
    for (int c = 0; c < columns; ++c) {
      std::u16string name = size_t(4 + c) < h.textLines.size() ? decode(stripLineFeed(h.textLines[4 + c]), "")
                            : c < FDICT_COLUMNS                ? rt::fromUtf8(T::kColumns[c])
                                                               : std::u16string();
      fDict_allocSqlString(&row, name.c_str(), nullptr, c);
    }
    const FtmIORowLayout layout(&row);
    // The rows' scripts name few levels, and nothing changes the model's levels while they are
    // read; each is read into a record the placer hands over all zero.
    struct ReadRun {
      ReadRun() { featureKeyin_beginClearedReadRun(); }
      ~ReadRun() { featureKeyin_endReadRun(); }
    } readRun;
    RowPlacer placer(L.root);
    // A row has a line feed per column at least: the file holds no more rows than that allows.
    placer.reserve(std::min(size_t(std::max(h.count, 0)), (data.size() - pos) / size_t(columns)));
    Progress progress(L.base, h.count);
    const size_t bodyStart = pos;
    for (int i = 0; i < h.count; ++i) {
      progress.step(i);
      const size_t rowStart = pos;
      for (int c = 0; c < columns; ++c) {
        // One line with its line feed (the last line of the file may lack it).
        if (pos >= data.size()) {
          errorMsg_logMessageV(-119, 3, true, T::kCorrupt, L.path);
          return kError;
        }
        const Line line = lineAt(data, pos);
        FtmIOValue& value = values[size_t(c)];
        if (line.ascii) {
          value = FtmIOValue{line.text.data(), line.text.size(), nullptr};
        } else {
          decodeInto(line.text, codePage, wide[size_t(c)]);
          value = FtmIOValue{nullptr, 0, wide[size_t(c)].c_str()};
        }
        pos = line.next;
      }
      // The row is read straight into the node it becomes, which the placer hands over all zero.
      QVLIB_SYMBOLOGYFEATURE* node = placer.spare();
      if (!node) throw std::bad_alloc();
      int parentId = 0;
      if (ftmIO_copyFeatureFromValuesCleared(node, layout, values.data(), &parentId,
                                             convert ? fileDecimal.c_str() : nullptr, convert ? userDecimal : nullptr))
        continue;
      // New records take the id after their neighbour's: the largest id would overflow it.
      if (!fileDict::idLeavesRoom(node->id)) {
        const int line = 1 + int(std::count(data.begin(), data.begin() + std::ptrdiff_t(rowStart), '\n'));
        errorMsg_logMessageV(-119, 3, true, T::kIdNoRoom, L.path, line, node->id);
        return kError;
      }
      if (!placer.place(parentId)) throw std::bad_alloc();
    }
    std::string trailer = data.substr(pos);
    if (certified) {
      // The rows' lines lie one after another: the body checksum continues over them at once.
      crc = qvMath_calcCRC32(crc, data.data() + bodyStart, pos - bodyStart);
      int answer = 0;
      if (trailer.empty())
        answer = errorMsg_logMessageV(-100, 4, true, T::kNotCertified, L.path, modified.c_str());
      else if (trailer != "0") {
        char* end = nullptr;
        unsigned long long stored = std::strtoull(trailer.c_str(), &end, 16);
        if (*end != 0 || stored != crc)
          answer = errorMsg_logMessageV(-100, 4, true, T::kBodyTampered, L.path, modified.c_str());
      }
      if (answer == kCancel) return 0;
    }
  } else {
    Progress progress(L.base, h.count);
    for (int i = 0; i < h.count; ++i) {
      progress.step(i);
      if (data.size() - pos < size_t(h.recordSize)) {
        bool batch = errorMsg_logMessageV(-112, 3, true, T::kCorruptContinue, L.path) == kCancel;
        if (batch) return 0;
        break;
      }
      std::memset(record, 0, sizeof *record);
      if (h.recordSize == FDICT_RECORD_SIZE) {
        std::memcpy(&record->options, data.data() + pos + 32, sizeof record->options);
        std::memcpy(&record->flags, data.data() + pos + 27296, 4);
        std::memcpy(&record->parentId, data.data() + pos + 27304, 4);
        terminateTexts(record->options);
      } else if (fDict_copyOldFeature(record, data.data() + pos, h.recordSize, h.format)) {
        break;
      }
      pos += size_t(h.recordSize);
      featureKeyin_getKeyinFromDialog(&record->options, record->options.keyinScript);
      if (!feature_addNew(L.root, &record->options, record->parentId, record->flags)) throw std::bad_alloc();
      featureTable_addListIds(L.root);
    }
  }
  return pasteTree(L.root, destination, position);
}

}  // namespace

QV_EXPORT int fDict_loadDictionary(QVLIB_SYMBOLOGYFEATURE* destination, int position, WCharCP path, const int* minMajor,
                         const int* minMinor, const int* minBuild) {
  if (!path || !*path) return kError;
  Load L;
  L.path = path;
  WChar name[256] = {0};
  qvFile_parseName(path, nullptr, nullptr, name, nullptr);
  L.base = name;
  return rt::guarded(kError, [&]() -> int {
    try {
      return loadBody(L, destination, position, minMajor, minMinor, minBuild);
    } catch (const std::bad_alloc&) {
      errorMsg_logMessageV(-119, 4, true, T::kOutOfMemory, path);
      return kError;
    }
  });
}
