// rt_time: the runtime's wide time texts and 64-bit time functions.
//
// Owns wcsftime on UTF-16, ctime in its wide and 8-bit forms, and the 64-bit localtime/mktime,
// all in local time of the process (TZ) and the current C locale. Relies on the C library's
// strftime/localtime_r/mktime.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

extern "C" {

// wcsftime: the count of units written without the terminator, or 0 (buffer contents
// unspecified) when the result and its terminator do not fit.
size_t rt_wcsftime(char16_t* dst, size_t max, const char16_t* fmt, const struct tm* t);

// ctime of a 64-bit time: "Wed Jan 02 02:03:55 1980\n", in a per-thread buffer the next call
// overwrites. Null (errno EINVAL) for a null pointer, a negative time or a time past MSVC's
// limit, 3001-01-01 07:59:59 UTC.
char16_t* rt_wctime64(const int64_t* t);
char* rt_ctime64(const int64_t* t);

// localtime of a 64-bit time into a per-thread struct; null for the times rt_ctime64 refuses.
struct tm* rt_localtime64(const int64_t* t);
// mktime: normalises *t and returns its time; -1 for a null pointer or a time out of range.
int64_t rt_mktime64(struct tm* t);

}  // extern "C"
