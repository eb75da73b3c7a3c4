// rt_files: wide file-system and environment functions over POSIX calls.
#include "platform/win/rt_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_internal.h"

namespace {

std::string os(const char16_t* path) { return win::osPath(path); }

// Shared argument check that also sets errno: EINVAL for a null path, ENOENT for an empty one.
// Callers return their failure value straight away.
bool bad(const char16_t* path) {
  if (path && *path) return false;
  errno = path ? ENOENT : EINVAL;
  return true;
}

// Guards gEnvTexts, the map behind the pointers that rt_wgetenv hands out.
std::mutex gEnvLock;
// Each name keeps its last text here. The text sits behind its own pointer, so replacing one
// name's value leaves the pointers returned for other names valid.
std::map<std::u16string, std::unique_ptr<std::u16string>> gEnvTexts;

}  // namespace

extern "C" {

int rt_wmkdir(const char16_t* path) {
  if (bad(path)) return -1;
  return mkdir(os(path).c_str(), 0777) == 0 ? 0 : -1;
}

int rt_wrmdir(const char16_t* path) {
  if (bad(path)) return -1;
  return rmdir(os(path).c_str()) == 0 ? 0 : -1;
}

// Folders are refused before unlink to get a fixed EACCES. stat follows links, so a link to a
// folder is refused as well, while a link to a file is itself removed and its target stays.
int rt_wremove(const char16_t* path) {
  return rt::guarded<int>(-1, [&]() -> int {
    if (bad(path)) return -1;
    struct stat st;
    std::string p = os(path);
    if (stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      errno = EACCES;  // the runtime's remove takes files only
      return -1;
    }
    return unlink(p.c_str()) == 0 ? 0 : -1;
  });
}

int rt_wrename(const char16_t* oldPath, const char16_t* newPath) {
  if (bad(oldPath) || bad(newPath)) return -1;
  // RENAME_NOREPLACE leaves the existence test to the kernel as part of the rename; a separate
  // check beforehand would let another process create the target in between.
  return renameat2(AT_FDCWD, os(oldPath).c_str(), AT_FDCWD, os(newPath).c_str(), RENAME_NOREPLACE) == 0 ? 0 : -1;
}

int rt_waccess(const char16_t* path, int mode) {
  if (bad(path)) return -1;
  // Maps the runtime's mode numbers to the POSIX flags; -1 marks any other number, such as 1,
  // which ends in EINVAL.
  int m = mode == 0 ? F_OK : mode == 2 ? W_OK : mode == 4 ? R_OK : mode == 6 ? (R_OK | W_OK) : -1;
  if (m < 0) {
    errno = EINVAL;
    return -1;
  }
  return access(os(path).c_str(), m) == 0 ? 0 : -1;
}

int rt_wstat64(const char16_t* path, struct rt_stat64* out) {
  return rt::guarded<int>(-1, [&]() -> int {
    if (bad(path) || !out) {
      if (!out) errno = EINVAL;
      return -1;
    }
    std::string p = os(path);
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return -1;
    // The mode is rebuilt from what this process may do, not copied from the POSIX permission
    // bits. Read is always set, write follows access, and execute is set for every folder.
    // Anything that is not a folder is reported as a regular file.
    out->st_mode = (S_ISDIR(st.st_mode) ? RT_S_IFDIR : RT_S_IFREG) | RT_S_IREAD |
                   (access(p.c_str(), W_OK) == 0 ? RT_S_IWRITE : 0) |
                   ((S_ISDIR(st.st_mode) || access(p.c_str(), X_OK) == 0) ? RT_S_IEXEC : 0);
    out->st_size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    out->st_atime_ = st.st_atime;
    out->st_mtime_ = st.st_mtime;
    // The last write stands in for the creation time and is overwritten below when a birth time is
    // available.
    out->st_ctime_ = st.st_mtime;
  #ifdef STATX_BTIME
    struct statx sx;
    // statx can succeed without supplying a birth time, so the returned mask has to be checked
    // too.
    if (statx(AT_FDCWD, p.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
      out->st_ctime_ = sx.stx_btime.tv_sec;
  #endif
    return 0;
  });
}

int rt_wchdir(const char16_t* path) {
  if (bad(path)) return -1;
  return chdir(os(path).c_str()) == 0 ? 0 : -1;
}

char16_t* rt_wgetcwd(char16_t* buf, int size) {
  return rt::guarded<char16_t*>(nullptr, [&]() -> char16_t* {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return nullptr;
    std::u16string w = win::windowsPath(cwd);
    if (!buf) {
      // Takes the larger of the needed length and size. For a path of 9 units, a size of 0 or 4
      // gives 10 units and a size of 20 gives 20; a negative size counts as 0.
      size_t n = w.size() + 1 > static_cast<size_t>(size > 0 ? size : 0) ? w.size() + 1 : static_cast<size_t>(size);
      buf = static_cast<char16_t*>(malloc(n * sizeof(char16_t)));
      if (!buf) {
        errno = ENOMEM;
        return nullptr;
      }
      win::copyOut(w, buf, n);
      return buf;
    }
    // The terminator needs room as well, so a path of 9 units is refused with a size of 9. A
    // caller's buffer is never replaced by a larger one.
    if (size <= 0 || w.size() + 1 > static_cast<size_t>(size)) {
      errno = ERANGE;
      return nullptr;
    }
    win::copyOut(w, buf, static_cast<size_t>(size));
    return buf;
  });
}

const char16_t* rt_wgetenv(const char16_t* name) {
  return rt::guarded<const char16_t*>(nullptr, [&]() -> const char16_t* {
    if (!name || !*name) return nullptr;
    const char* v = getenv(rt::toLocaleOrUtf8(name).c_str());
    std::lock_guard<std::mutex> guard(gEnvLock);
    // The slot is found or created even for a variable that is not set; its old text is then
    // dropped, which ends the life of pointers returned earlier for this name.
    auto& slot = gEnvTexts[std::u16string(rt::view(name))];
    if (!v) {
      slot.reset();
      return nullptr;
    }
    std::u16string value = rt::fromLocaleOrUtf8(v);
    // An unchanged value keeps its buffer, so repeated calls return the same pointer and earlier
    // ones stay usable.
    if (!slot || *slot != value) slot = std::make_unique<std::u16string>(value);
    return slot->c_str();
  });
}

int rt_wputenv(const char16_t* assignment) {
  return rt::guarded<int>(-1, [&]() -> int {
    std::u16string_view a = rt::view(assignment);
    size_t eq = a.find(u'=');
    // A position of 0 means an empty name, as in "=x".
    if (!assignment || eq == std::u16string_view::npos || eq == 0) {
      errno = EINVAL;
      return -1;
    }
    // Only the first '=' separates: "A=b=c" sets A to "b=c".
    std::u16string name(a.substr(0, eq)), value(a.substr(eq + 1));
    std::string n = rt::toLocaleOrUtf8(name.c_str());
    // An empty value must go to unsetenv, because setenv would keep the variable with an empty
    // text.
    int rc = value.empty() ? unsetenv(n.c_str()) : setenv(n.c_str(), rt::toLocaleOrUtf8(value.c_str()).c_str(), 1);
    return rc == 0 ? 0 : -1;
  });
}

}  // extern "C"
