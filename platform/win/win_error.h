// win_error: the Windows error numbers the stand-ins report, and their message texts.
//
// Owns the table that turns an errno value of the C library into the Windows error number a
// caller of the service would see, and the message text of a Windows error number. The texts
// are the C library's strerror texts of the errno the number stands for, so they read like the
// system's own messages on this platform.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Windows error numbers used by the stand-ins (the values of the services they stand for).
enum {
  WIN_ERROR_SUCCESS = 0,
  WIN_ERROR_INVALID_FUNCTION = 1,
  WIN_ERROR_FILE_NOT_FOUND = 2,
  WIN_ERROR_PATH_NOT_FOUND = 3,
  WIN_ERROR_TOO_MANY_OPEN_FILES = 4,
  WIN_ERROR_ACCESS_DENIED = 5,
  WIN_ERROR_INVALID_HANDLE = 6,
  WIN_ERROR_NOT_ENOUGH_MEMORY = 8,
  WIN_ERROR_INVALID_DATA = 13,
  WIN_ERROR_WRITE_PROTECT = 19,
  WIN_ERROR_SHARING_VIOLATION = 32,
  WIN_ERROR_LOCK_VIOLATION = 33,
  WIN_ERROR_HANDLE_EOF = 38,
  WIN_ERROR_NOT_SUPPORTED = 50,
  WIN_ERROR_BAD_NETPATH = 53,
  WIN_ERROR_FILE_EXISTS = 80,
  WIN_ERROR_INVALID_PARAMETER = 87,
  WIN_ERROR_DISK_FULL = 112,
  WIN_ERROR_INSUFFICIENT_BUFFER = 122,
  WIN_ERROR_INVALID_NAME = 123,
  WIN_ERROR_DIR_NOT_EMPTY = 145,
  WIN_ERROR_BAD_EXE_FORMAT = 193,
  WIN_ERROR_FILENAME_EXCED_RANGE = 206,
  WIN_ERROR_MORE_DATA = 234,
  WIN_ERROR_NO_MORE_ITEMS = 259,
  WIN_ERROR_DIRECTORY = 267,
  WIN_ERROR_NO_ASSOCIATION = 1155,
  WIN_ERROR_NONE_MAPPED = 1332,
  WIN_ERROR_BAD_CONFIGURATION = 1610,
  WIN_NERR_UserNotFound = 2221,
  WIN_NERR_InvalidComputer = 2351,
};

// The Windows error number for an errno value (WIN_ERROR_INVALID_FUNCTION for one the table
// does not know; 0 for 0).
uint32_t win_errorFromErrno(int err);

// The errno value a Windows error number stands for (0 for 0, EIO for one the table does not
// know).
int win_errnoFromError(uint32_t code);

// The message text of a Windows error number into out (at most outSize units with the
// terminator, cut when longer). Returns the length written; 0 for a null or empty buffer.
size_t win_formatMessage(uint32_t code, char16_t* out, size_t outSize);

}  // extern "C"
