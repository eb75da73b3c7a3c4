// rt_files: the runtime's wide file-system and environment functions, with MSVC semantics.
//
// Owns _wmkdir, _wrmdir, _wremove, _wrename, _waccess, _wstat64, _wchdir, _wgetcwd, _wgetenv and
// _wputenv on UTF-16 text. Paths are Windows syntax, reaching the system through rt_osPath;
// _wgetcwd answers in Windows syntax. Failures return -1 (or null) and set errno, as the runtime
// does. Where the MSVC runtime and POSIX differ, the MSVC rule holds: _wremove removes files only,
// _wrename never replaces an existing target, "NAME=" given to _wputenv removes NAME.
// Environment texts are multibyte text of the current C locale.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

int rt_wmkdir(const char16_t* path);
int rt_wrmdir(const char16_t* path);
int rt_wremove(const char16_t* path);
// Fails with EEXIST when newPath exists (files and folders alike).
int rt_wrename(const char16_t* oldPath, const char16_t* newPath);
// mode: 0 existence, 2 write, 4 read, 6 read and write; any other mode gives EINVAL.
int rt_waccess(const char16_t* path, int mode);

// The runtime's _stat64 record. st_ctime is the creation time (the birth time where the file
// system keeps one, else the last write), as on Windows.
enum { RT_S_IFDIR = 0x4000, RT_S_IFREG = 0x8000, RT_S_IREAD = 0x0100, RT_S_IWRITE = 0x0080, RT_S_IEXEC = 0x0040 };
struct rt_stat64 {
  uint32_t st_mode;
  int64_t st_size;
  int64_t st_atime_;
  int64_t st_mtime_;
  int64_t st_ctime_;
};
int rt_wstat64(const char16_t* path, struct rt_stat64* out);

int rt_wchdir(const char16_t* path);
// The current folder in Windows syntax into buf (size units); with buf null a new buffer of at
// least size units (or the length needed) on the runtime heap (free with free). Null with ERANGE
// when it does not fit.
char16_t* rt_wgetcwd(char16_t* buf, int size);

// The value of an environment variable, or null. The text stays valid until the next
// rt_wgetenv or rt_wputenv of the same name.
const char16_t* rt_wgetenv(const char16_t* name);
// "NAME=value" sets NAME, "NAME=" removes it. 0, or -1 with EINVAL for a text without '=' or an
// empty name.
int rt_wputenv(const char16_t* assignment);

}  // extern "C"
