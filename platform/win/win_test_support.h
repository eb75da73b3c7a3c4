// Test support for the Windows stand-ins: a temporary folder removed with its content, files
// written and read whole, and UTF-16 <-> UTF-8 shorthands.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace wintest {

using rt::testing::TempDir;

inline void writeFile(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string u8(const char16_t* s) { return s ? rt::toUtf8(s) : std::string("<null>"); }

}  // namespace wintest
