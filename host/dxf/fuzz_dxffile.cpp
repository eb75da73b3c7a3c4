// Fuzz target of the DXF reader and converter: any bytes are read as a DXF file and, when they
// read, converted into a design file; a converted file must be written and read back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/dgn/DgnFileIO.h"
#include "host/dxf/DxfConvert.h"

// libgsf leaks directory entries of malformed compound files (see fuzz_dgnfile.cpp); the write
// and read back go through it.
extern "C" char const* __lsan_default_suppressions() { return "leak:libglib-2.0.so\nleak:libgsf-1.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
  int status = 0;
  std::string reason;
  auto file = dgnDxf::open(std::string_view(reinterpret_cast<char const*>(data), size), u"fuzz.dxf", &status, &reason);
  if (!file) {
    if (reason.empty()) {
      std::fprintf(stderr, "a refused file has no reason\n");
      std::abort();
    }
    return 0;
  }
  std::vector<uint8_t> written;
  if (dgnFileIO::writeMemory(*file, &written) != DGN_SUCCESS ||
      !dgnFileIO::openMemory(written.data(), written.size(), u"fuzz.dgn", &status, nullptr)) {
    std::fprintf(stderr, "a converted drawing is not a valid design file\n");
    std::abort();
  }
  return 0;
}
