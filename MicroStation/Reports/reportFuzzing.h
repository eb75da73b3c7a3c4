// reportFuzzing: what the reports area's fuzz targets share: quiet batch message boxes, a folder
// of the process under the temporary folder removed at exit, and writing the input to a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/dialog/MessageBox.h"

namespace reportFuzzing {

inline void quiet(WCharCP, void*) {}

// <tmp>/qv-fuzz-<name>-<pid>, made once and removed at exit; message boxes answer quietly.
inline std::string folder(const char* name) {
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  dlgHost_setLogCallback(quiet, nullptr);
  static std::string kept;
  kept = "/tmp/qv-fuzz-" + std::string(name) + "-" + std::to_string(getpid());
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(kept, ignored);
  });
  std::filesystem::create_directories(kept);
  return kept;
}

inline void write(const std::string& path, uint8_t const* data, size_t size) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

}  // namespace reportFuzzing
