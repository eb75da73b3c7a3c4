// comSymbCellCache: the cell-library cache files "<lib>.CELCache". Per library one text file:
// a header line recording what the cache was built from (library date, time, size and path,
// checksum options, hidden-cell setting, format and SDK versions), then one line per cell:
//   name, geometry checksum (hex), level checksum (hex), last-modified ms, data-field count, header word
// Names holding ',' or '"' are written in double quotes (quotes doubled) and read back.
// A cache is rebuilt when its library is newer than it, when any header value no longer holds,
// or when its body does not have CellCount lines; libraries of the same file name in different
// folders share the cache folder as "<lib>.CELCache", "<lib>_1.CELCache", ..., each recognised
// by its LibPath.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "host/text/HostTypes.h"

namespace comSymbCellCache {

inline constexpr int kVersion = 80131;
inline constexpr const char* kSdkVersion = "26.00.00.945";

// The values of one cell.
struct CellValues {
  uint32_t geometry = 0, levels = 0;
  double modified = 0;
  unsigned long fields = 0, header = 0;
};

// What a cache must have been built from to be used.
struct Expect {
  std::string libraryPath;  // compared ignoring case
  int libDate = 0, libTime = 0, libSize = 0;
  uint32_t checksumFlags = 0;  // with the enter-data bit 0x200 as asked
  std::string clearModifyOnAttrib;  // "%d" ids joined by "-"
  bool stripWM = false, hiddenCells = false, wantCount = false;
};

enum class Verdict { Usable, Rebuild, OtherLibrary };

struct ReadResult {
  Verdict verdict = Verdict::Rebuild;
  bool found = false;
  CellValues values;
  std::string reason;  // why a cache was refused (for the log)
};

// The values of the cell a cache build found (the last cell matching the pattern).
struct Lookup {
  bool found = false;
  CellValues values;
};

// The header line (without newline) and one cell line.
QV_EXPORT std::string headerLine(Expect const& built, bool edf, unsigned long cellCount);
QV_EXPORT std::string cellLine(std::string const& name, CellValues const& v);

// The library file's date (YYYYMMDD), time (HHMMSS, UTC) and size; false when it is missing.
QV_EXPORT bool fileStamp(std::string const& path, int* date, int* time, int* size);

}  // namespace comSymbCellCache

// Reads a cache from a stream: checks its header against what it must have been built from, then
// looks the cell up in its body (a pattern at the wildcard level, ignoring case). Never throws on
// bad input.
QV_EXPORT comSymbCellCache::ReadResult comSymbMatch_readCellCache(std::istream& in, comSymbCellCache::Expect const& expect,
                                                        std::u16string const& cell, int wildcardLevel);
// The body of a cache whose header holds: the first line of a cell matching the pattern makes the
// cache usable with its values; without one the cache is usable when the body has count lines,
// else it is to be rebuilt (r.reason says why).
void comSymbMatch_findCellInCacheFile(std::istream& in, std::u16string const& cell, int wildcardLevel,
                                      unsigned long count, comSymbCellCache::ReadResult& r);
// One cell of a library while its cache is built: its cache line is added, and *out takes its
// values when it matches the pattern (out may be null); a cell that cannot be read is left out.
void comSymbMatch_cacheCell(std::string const& name, std::string const& libraryPath, std::u16string const& cell,
                            int wildcardLevel, std::vector<std::string>& lines, comSymbCellCache::Lookup* out);

extern "C" {

// Looks a cell up in the cache of each library (a name, a path, a ';' list, or empty for the
// libraries of MS_CELLLIST), building or rebuilding caches when create is set. 0 when a cache
// could be used or built, else 32768. Every output may be null; cachePath holds 1024 characters.
int comSymbMatch_findCellInLibraryCached(WCharCP libraries, WCharCP cellName, int wildcardLevel, WCharP cachePath,
                                         bool* libraryFound, bool* cellFound, uint32_t* geometry, uint32_t* levels,
                                         double* modified, int* dataFieldCount, uint32_t* sixth, bool edf,
                                         bool stripWM, bool create, bool fallBack);
// Builds the cache of one library at cachePath; the values of the last cell matching cellName.
// 0, or 32768 when the library cannot be opened (nothing written).
int comSymbMatch_writeCellCache(WCharCP cachePath, WCharCP libraryPath, WCharCP cellName, int wildcardLevel,
                                bool* cellFound, uint32_t* geometry, uint32_t* levels, double* modified,
                                int* dataFieldCount, uint32_t* sixth, bool edf, bool stripWM);
// The first numbered variant of a cache path that does not exist ("_1", "_2", ... before the
// extension); the path holds 1024 characters. 32768 for names of 253 characters or more.
int comSymbMatch_getFreeCachePath(WCharP path);
// The cache folder of the current login (made when missing); out holds 1024 characters.
int comSymbMatch_getCacheFolder(WCharP out);

}  // extern "C"
