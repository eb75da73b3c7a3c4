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

namespace wintest {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qvwinXXXXXX").string();
    if (!mkdtemp(tmpl.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // The folder in the Windows syntax the services take.
  std::u16string win(const std::string& name = "") const {
    std::u16string w = rt::fromUtf8(name.empty() ? path_ : path_ + "/" + name);
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
    return w;
  }

 private:
  std::string path_;
};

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
