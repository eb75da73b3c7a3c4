// Fuzz target: image files of arbitrary bytes. The bytes are written to a file of the fuzzer's
// own folder and read by type detection and at the file's size and a requested size.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/image/mdlImage.h"
#include "host/text/HostAlloc.h"

namespace {

const std::string& file() {
  static const std::string made = [] {
    char tmpl[] = "/tmp/fuzzimageXXXXXX";
    std::string dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    static std::string keep = dir;
    atexit([] { std::filesystem::remove_all(keep); });
    return dir + "/image.bin";
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(file(), std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), std::streamsize(size));
  std::u16string path(file().begin(), file().end());
  Point2d const small{3, 2};
  for (Point2d const* want : {static_cast<Point2d const*>(nullptr), &small}) {
    UInt8* buffer = nullptr;
    Point2d got{};
    if (mdlImage_readFileToRGB(&buffer, &got, path.c_str(), IMAGEFILE_UNKNOWN, want) == 0) {
      volatile UInt8 sink = buffer[size_t(got.x) * size_t(got.y) * 3 - 1];
      (void)sink;
    }
    dlmSystem_mdlFree(buffer);
  }
  return 0;
}
