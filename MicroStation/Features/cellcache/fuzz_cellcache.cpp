// Fuzz target of the cell-library cache reader: any bytes are read as a cache file (header and
// body) against fixed expectations, looking up a plain name and a pattern. Seeds
// (tests/fuzz/fuzz_cellcache) are a valid cache, one with quoted names and one with a short body.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "MicroStation/Features/cellcache/comSymbCellCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  comSymbCellCache::Expect expect;
  expect.libraryPath = "/lib/roads.cel";
  expect.libDate = 20260101;
  expect.libTime = 120000;
  expect.libSize = 8704;
  expect.checksumFlags = 3989808;
  expect.wantCount = true;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (const char16_t* cell : {u"ROAD", u"K*"}) {
    std::istringstream in(text);
    comSymbCellCache::ReadResult r = comSymbMatch_readCellCache(in, expect, cell, 3);
    if (r.found && r.verdict != comSymbCellCache::Verdict::Usable) __builtin_trap();
  }
  return 0;
}
