// Fuzz target of the design-file reader: any bytes are opened as a design file in memory; a
// file that opens is also written as JSON, which walks every element's decoder, and written
// again: the written file must open and dump exactly as the file it came from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/dgn/DgnFileIO.h"
#include "host/dgn/DgnJson.h"

// libgsf leaks the directory entries it has read when a compound file's directory is malformed;
// that leak is the library's, not the reader's. glib is built without frame pointers, so such an
// allocation's stack ends in glib's allocator, which is what the suppression names (the reader
// itself allocates nothing through glib).
extern "C" char const* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:libgsf-1.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  int status = 0;
  WString message;
  auto file = dgnFileIO::openMemory(data, size, u"fuzz.dgn", &status, &message);
  if (!file) return 0;
  std::string const dumped = dgnJson::dump(*file).dump();
  std::vector<uint8_t> written;
  if (dgnFileIO::writeMemory(*file, &written) != DGN_SUCCESS) {
    std::fprintf(stderr, "a file that opens cannot be written\n");
    std::abort();
  }
  auto back = dgnFileIO::openMemory(written.data(), written.size(), u"fuzz.dgn", &status, &message);
  if (!back || dgnJson::dump(*back).dump() != dumped) {
    std::fprintf(stderr, "a written file does not read back as it was written\n");
    std::abort();
  }
  return 0;
}
