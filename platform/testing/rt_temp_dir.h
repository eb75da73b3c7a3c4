// The one temporary folder of the tests that write real files: made with mkdtemp under $TMPDIR
// (or /tmp) and removed with its contents when the object goes; plus whole-file byte helpers.
// Every test layer (platform, host fixtures, toolkit) takes its folders from here.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rt_convert.h"

namespace rt::testing {

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qvrt-XXXXXX";
    if (const char* made = mkdtemp(pattern.data())) path_ = made;
  }
  ~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return file(name); }
  // The folder, or a name in it, in the Windows syntax the services take.
  std::u16string win(const std::string& name = "") const {
    std::u16string w = rt::fromUtf8(name.empty() ? path_ : file(name));
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
    return w;
  }

 private:
  std::string path_;
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// What a hostile folder may hold in place of a file that is read whole: a FIFO without a writer
// (an open or read that blocks hangs), a link to /dev/zero (a read never ends) and a folder.
enum class SpecialFile { Fifo, LinkToDevZero, Folder };
inline constexpr SpecialFile kSpecialFiles[] = {SpecialFile::Fifo, SpecialFile::LinkToDevZero, SpecialFile::Folder};
inline const char* specialFileName(SpecialFile kind) {
  return kind == SpecialFile::Fifo ? "a FIFO" : kind == SpecialFile::LinkToDevZero ? "a link to /dev/zero" : "a folder";
}
// Replaces whatever is at path by the special file; true when it was made.
inline bool makeSpecialFile(const std::string& path, SpecialFile kind) {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
  switch (kind) {
    case SpecialFile::Fifo: return mkfifo(path.c_str(), 0600) == 0;
    case SpecialFile::LinkToDevZero: {
      std::error_code ec;
      std::filesystem::create_symlink("/dev/zero", path, ec);
      return !ec;
    }
    case SpecialFile::Folder: return std::filesystem::create_directory(path, ignored);
  }
  return false;
}

}  // namespace rt::testing
