// win_internal: helpers shared by the Windows stand-ins of platform/win (not exported).
//
// Path conversions between the Windows syntax the services speak (UTF-16, `\` separators) and
// the operating system's 8-bit paths, bounded copies into caller buffers, case-insensitive
// comparison as the Windows services compare names, and an atomic whole-file writer.
#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/rt_convert.h"
#include "platform/rt_string.h"

namespace win {

// The operating-system path of a Windows-syntax path (UTF-8, `\` turned into `/`).
inline std::string osPath(const char16_t* path) { return rt::osPath(rt::view(path)); }

// A path of the operating system in the Windows syntax the services return (`/` turned into `\`).
inline std::u16string windowsPath(std::string_view os) {
  std::u16string out = rt::fromUtf8(os);
  for (char16_t& c : out)
    if (c == u'/') c = u'\\';
  return out;
}

// Copies text into out of outSize units, cutting it to leave room for the terminator. Returns
// the number of units written; nothing is written to a null or empty buffer.
inline size_t copyOut(std::u16string_view text, char16_t* out, size_t outSize) {
  if (!out || outSize == 0) return 0;
  size_t n = text.size() < outSize - 1 ? text.size() : outSize - 1;
  text.copy(out, n);
  out[n] = u'\0';
  return n;
}

// Case-insensitive equality in the manner of the Windows services (lower-cased forms).
inline bool equalsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (rt_towlower(a[i]) != rt_towlower(b[i])) return false;
  return true;
}

inline std::u16string lowerCase(std::u16string_view s) {
  std::u16string out(s);
  for (char16_t& c : out) c = rt_towlower(c);
  return out;
}

// Replaces the file at path with content, atomically: a temporary file beside it is written,
// flushed to disk and renamed over the target, so readers see the old or the new file whole.
// Creates missing parent folders when makeParents is set. Returns 0 or an errno value.
int writeFileAtomic(const std::string& path, std::string_view content, bool makeParents);
// The same with the content written by a function into the open temporary file (it returns 0
// or an errno value).
// newMode, when not -1, is the exact mode of a new file (see createReplacementTemp).
int writeFileAtomic(const std::string& path, const std::function<int(int fd)>& writeContent,
                    bool makeParents, int newMode = -1);

// Creates the temporary file that a rewrite of path writes before renaming it over path:
// "<path>.tmp-<pid>-<8 hex digits>" beside it, with the permissions and (where this process may
// set it) the owner of the file it will replace, or for a new one 0666 less the umask (newMode
// -1) or exactly newMode with the folder's group (where this process may set it). First
// removes the temporaries of the same path that this user's processes left when they ended
// (killed mid-write), so they cannot pile up. 0 (fd open, close-on-exec) or an errno value.
int createReplacementTemp(const std::string& path, int& fd, std::string& temp, int newMode = -1);

// Writes all of data to a descriptor, retrying interrupted writes. 0 or an errno value.
int writeAll(int fd, const char* data, size_t length);

// Reads a whole regular file (at most maxBytes) through rt::readWholeOsFile: never blocks on a
// FIFO. Returns 0 or an errno value (EFBIG when larger, EISDIR for a folder, EINVAL for another
// special file).
int readFile(const std::string& path, std::string& content, size_t maxBytes = 64u << 20);

// A bare program name along the absolute folders of PATH (never the current folder); empty
// when not found.
std::string findOnPath(const std::string& name);

// Creates a folder and its missing parents (mode 0777 less the umask). 0 or an errno value.
int makeDirectories(const std::string& path);

// A folder or file that the stand-ins let a setter or an environment variable name, the setter
// winning. Thread-safe.
class Setting {
 public:
  explicit Setting(const char* envVar) : env_(envVar) {}
  // Sets the value (Windows or system syntax); null or empty goes back to the environment.
  void set(const char16_t* value);
  // The system path the setter or the environment gives, or empty when neither gives one.
  std::string osPath() const;

 private:
  const char* env_;
  mutable std::mutex lock_;
  std::u16string value_;
};

// Serialises the writers of the files of one folder, across processes: holds an exclusive
// advisory lock on the folder of the given file for its lifetime (nothing is created beside the
// file). A folder that cannot be opened leaves the lock empty and the caller unserialised.
class FolderLock {
 public:
  explicit FolderLock(const std::string& filePath);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace win
