// rt_wholefile: opening and reading files that are read whole (the users file, dictionaries,
// the settings file, the remembered login, drawings).
//
// Such a file is named by configuration or lies in a shared folder, so what is found under its
// name need not be a file: a FIFO would hang the reader at open or read, a device such as
// /dev/zero (or a link to it) would be read until memory runs out. Every reader of a whole file
// opens it through here: the open never blocks (O_NONBLOCK, cleared once the file is known to
// be regular), anything but a regular file is refused, and the size is bounded before and while
// reading (a file that grows past the bound during the read is refused too).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rt_stream.h"

extern "C" {

// Outcomes of the open and the read.
enum {
  RT_WHOLEFILE_OK = 0,
  RT_WHOLEFILE_NOT_FOUND = 1,    // nothing under the name
  RT_WHOLEFILE_NOT_REGULAR = 2,  // a folder, FIFO, device or socket
  RT_WHOLEFILE_TOO_LARGE = 3,    // larger than the bound
  RT_WHOLEFILE_ERROR = 4,        // no right to read it, or a read error
};

// The bound a reader takes unless it has a smaller one of its own: 1 GiB.
inline constexpr uint64_t kRtWholeFileLimit = uint64_t(1) << 30;

// Opens the file at an operating-system path for reading as described above: an outcome, with
// *fd (close on exec, blocking) open on RT_WHOLEFILE_OK and -1 otherwise; *size (may be null)
// receives the size found at open.
int rt_openWholeFile(const char* osPath, uint64_t limit, int* fd, uint64_t* size);

// The same for a path in Windows syntax, as a binary read stream ("rb"); null with the outcome
// in *status (may be null) when refused.
rt_FILE* rt_wfopenWholeFile(const char16_t* path, uint64_t limit, int* status);

}  // extern "C"

namespace rt {

// Reads the whole file at path (Windows syntax) into out (emptied first, and on failure):
// an outcome as above, with errno set on failure (EISDIR for a folder, EINVAL for another
// special file, EFBIG when too large).
int readWholeFile(std::u16string_view path, std::string& out, uint64_t limit = kRtWholeFileLimit);
// The same for an operating-system path (UTF-8, '/').
int readWholeOsFile(const std::string& path, std::string& out, uint64_t limit = kRtWholeFileLimit);

}  // namespace rt
