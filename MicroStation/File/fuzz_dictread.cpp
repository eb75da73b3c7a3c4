// Fuzz target of the dictionary reader: any bytes are loaded as a dictionary file (every format
// the reader knows is reached through line 1), with and without the cache version floor. Seeds
// (tests/fuzz/fuzz_dictread) are files of formats 2, 3 and 4.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>

#include "MicroStation/File/fileDict.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "platform/rt_convert.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  static const std::string path = [] {
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/fuzz_dictread." + std::to_string(getpid()) + ".dict";
  }();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  QVLIB_SYMBOLOGYFEATURE* dest = featureTable_createList(u"Fuzz");
  const int floor[3] = {8, 1, 36};
  bool withFloor = size > 0 && (data[size - 1] & 1);
  std::u16string w = rt::fromUtf8(path);
  fDict_loadDictionary(dest, 0, w.c_str(), withFloor ? &floor[0] : nullptr, &floor[1], &floor[2]);
  featureTable_destroyList(&dest);
  return 0;
}
