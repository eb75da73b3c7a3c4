// win_error: Windows error numbers of the stand-ins and their message texts.
//
// One table pairs each errno value of the C library with the Windows error number that the
// service would report for the same cause; both directions read the same table (the first row
// of a Windows number gives its errno).
#include "platform/win/win_error.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/win_internal.h"

namespace {

struct ErrnoRow {
  int err;
  uint32_t code;
};

constexpr ErrnoRow kErrnoTable[] = {
    {ENOENT, WIN_ERROR_FILE_NOT_FOUND},
    {ENOTDIR, WIN_ERROR_PATH_NOT_FOUND},
    {EMFILE, WIN_ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, WIN_ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, WIN_ERROR_ACCESS_DENIED},
    {EPERM, WIN_ERROR_ACCESS_DENIED},
    {EBADF, WIN_ERROR_INVALID_HANDLE},
    {ENOMEM, WIN_ERROR_NOT_ENOUGH_MEMORY},
    {EILSEQ, WIN_ERROR_INVALID_DATA},
    {EROFS, WIN_ERROR_WRITE_PROTECT},
    {EBUSY, WIN_ERROR_SHARING_VIOLATION},
    {EWOULDBLOCK, WIN_ERROR_LOCK_VIOLATION},
    {ENOTSUP, WIN_ERROR_NOT_SUPPORTED},
    {EHOSTUNREACH, WIN_ERROR_BAD_NETPATH},
    {EEXIST, WIN_ERROR_FILE_EXISTS},
    {EINVAL, WIN_ERROR_INVALID_PARAMETER},
    {ENOSPC, WIN_ERROR_DISK_FULL},
    {ERANGE, WIN_ERROR_INSUFFICIENT_BUFFER},
    {ENAMETOOLONG, WIN_ERROR_FILENAME_EXCED_RANGE},
    {ENOTEMPTY, WIN_ERROR_DIR_NOT_EMPTY},
    {ENOEXEC, WIN_ERROR_BAD_EXE_FORMAT},
    {EISDIR, WIN_ERROR_DIRECTORY},
    {ESRCH, WIN_ERROR_NONE_MAPPED},
};

// Windows numbers without an errno counterpart in the table above get their own texts.
struct TextRow {
  uint32_t code;
  const char* text;
};

constexpr TextRow kOwnTexts[] = {
    {WIN_ERROR_HANDLE_EOF, "Reached the end of the file"},
    {WIN_ERROR_MORE_DATA, "More data is available than the buffer holds"},
    {WIN_ERROR_NO_MORE_ITEMS, "No more data is available"},
    {WIN_ERROR_INVALID_NAME, "The file name, folder name or volume label syntax is incorrect"},
    {WIN_ERROR_NO_ASSOCIATION, "No application is associated with the specified file"},
    {WIN_ERROR_BAD_CONFIGURATION, "The configuration data for this product is corrupt"},
    {WIN_NERR_UserNotFound, "The user name could not be found"},
    {WIN_NERR_InvalidComputer, "This computer name is invalid"},
};

}  // namespace

extern "C" {

uint32_t win_errorFromErrno(int err) {
  if (err == 0) return WIN_ERROR_SUCCESS;
  for (const ErrnoRow& row : kErrnoTable)
    if (row.err == err) return row.code;
  return WIN_ERROR_INVALID_FUNCTION;
}

int win_errnoFromError(uint32_t code) {
  if (code == WIN_ERROR_SUCCESS) return 0;
  for (const ErrnoRow& row : kErrnoTable)
    if (row.code == code) return row.err;
  return EIO;
}

size_t win_formatMessage(uint32_t code, char16_t* out, size_t outSize) {
  return rt::guarded<size_t>(0, [&]() -> size_t {
    if (!out || outSize == 0) return 0;
    std::string text;
    for (const TextRow& row : kOwnTexts)
      if (row.code == code) text = row.text;
    if (text.empty()) {
      char buf[256];
      // GNU strerror_r returns the text, which need not be buf.
      text = strerror_r(win_errnoFromError(code), buf, sizeof buf);
    }
    return win::copyOut(rt::fromUtf8(text), out, outSize);
  });
}

}  // extern "C"
