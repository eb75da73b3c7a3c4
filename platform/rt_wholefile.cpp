// rt_wholefile: see rt_wholefile.h.
#include "platform/rt_wholefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rt_convert.h"

namespace {

// ENOTDIR means that a folder part of the path is something else, so nothing can exist under the
// name; it counts as not found, like ENOENT.
int outcomeOfErrno(int e) { return e == ENOENT || e == ENOTDIR ? RT_WHOLEFILE_NOT_FOUND : RT_WHOLEFILE_ERROR; }

}  // namespace

extern "C" {

// Opens first and judges the open descriptor afterwards, so the type and size checks apply to the
// very file that will be read, even if the name is pointed elsewhere meanwhile. The caller owns
// *fd on success and must close it.
int rt_openWholeFile(const char* osPath, uint64_t limit, int* fd, uint64_t* size) {
  // The outputs get their failure values before any check, so every early return leaves them
  // defined.
  if (fd) *fd = -1;
  if (size) *size = 0;
  if (!osPath || !*osPath || !fd) {
    errno = EINVAL;
    return RT_WHOLEFILE_ERROR;
  }
  // Non-blocking: the open of a FIFO without a writer returns at once instead of waiting.
  const int f = open(osPath, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (f < 0) return outcomeOfErrno(errno);
  struct stat st;
  int outcome = RT_WHOLEFILE_OK;
  if (fstat(f, &st) != 0) outcome = RT_WHOLEFILE_ERROR;
  else if (!S_ISREG(st.st_mode)) outcome = RT_WHOLEFILE_NOT_REGULAR;
  else if (uint64_t(st.st_size) > limit) outcome = RT_WHOLEFILE_TOO_LARGE;
  else {
    // O_NONBLOCK was needed only for the open; the caller gets a descriptor with ordinary blocking
    // reads.
    const int flags = fcntl(f, F_GETFL);
    if (flags < 0 || fcntl(f, F_SETFL, flags & ~O_NONBLOCK) != 0) outcome = RT_WHOLEFILE_ERROR;
  }
  if (outcome != RT_WHOLEFILE_OK) {
    // errno is picked before close, which may overwrite it. RT_WHOLEFILE_ERROR is tested first
    // because st is not filled in when fstat failed.
    const int saved = outcome == RT_WHOLEFILE_ERROR         ? errno
                      : outcome == RT_WHOLEFILE_TOO_LARGE ? EFBIG
                      : S_ISDIR(st.st_mode)               ? EISDIR
                                                          : EINVAL;
    close(f);
    errno = saved;
    return outcome;
  }
  *fd = f;
  if (size) *size = uint64_t(st.st_size);
  return RT_WHOLEFILE_OK;
}

rt_FILE* rt_wfopenWholeFile(const char16_t* path, uint64_t limit, int* status) {
  if (status) *status = RT_WHOLEFILE_ERROR;
  if (!path) {
    errno = EINVAL;
    return nullptr;
  }
  int fd = -1;
  int outcome = RT_WHOLEFILE_ERROR;
  // Building the path allocates and may throw; outcome then still holds RT_WHOLEFILE_ERROR, and no
  // exception leaves this C function.
  try {
    outcome = rt_openWholeFile(rt::osPath(path).c_str(), limit, &fd, nullptr);
  } catch (...) {
    errno = ENOMEM;
  }
  if (status) *status = outcome;
  if (outcome != RT_WHOLEFILE_OK) return nullptr;
  rt_FILE* stream = rt_fdopen(fd, "rb");
  // Without a stream nothing else owns the descriptor, so it is closed here.
  if (!stream) {
    close(fd);
    if (status) *status = RT_WHOLEFILE_ERROR;
  }
  return stream;
}

}  // extern "C"

namespace rt {

int readWholeFile(std::u16string_view path, std::string& out, uint64_t limit) {
  return readWholeOsFile(osPath(path), out, limit);
}

// Reads in 64 KiB pieces until end of file instead of trusting the size found at open, which
// serves only to reserve memory.
int readWholeOsFile(const std::string& path, std::string& out, uint64_t limit) {
  out.clear();
  int fd = -1;
  uint64_t size = 0;
  const int outcome = rt_openWholeFile(path.c_str(), limit, &fd, &size);
  if (outcome != RT_WHOLEFILE_OK) return outcome;
  int result = RT_WHOLEFILE_OK;
  try {
    out.reserve(size_t(size));
    char buffer[1 << 16];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      // A signal interrupted the read before any data came; it is simply tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = RT_WHOLEFILE_ERROR;
        break;
      }
      if (n == 0) break;
      // Catches a file that grew after the open. With a limit of 10, 8 bytes held and 4 just read,
      // 12 exceeds the bound and the piece is not appended.
      if (out.size() + size_t(n) > limit) {
        result = RT_WHOLEFILE_TOO_LARGE;
        errno = EFBIG;
        break;
      }
      out.append(buffer, size_t(n));
    }
  } catch (...) {
    result = RT_WHOLEFILE_ERROR;
    errno = ENOMEM;
  }
  // The reason for a failure must survive close, since callers read it from errno.
  const int saved = errno;
  close(fd);
  errno = saved;
  // A partial text is never handed out with a failure.
  if (result != RT_WHOLEFILE_OK) out.clear();
  return result;
}

}  // namespace rt
