// rt_format: the MSVC runtime's printf family on UTF-16 `char16_t` and on 8-bit text.
//
// Owns one formatting engine that serves the wide and the 8-bit functions, with the MSVC
// dialect:
//   - In a wide format `%s`/`%c` are wide (char16_t string, char16_t passed as int), `%S`/`%C`
//     narrow; in an 8-bit format `%s`/`%c` are narrow, `%S`/`%C` wide. `h` forces narrow,
//     `l`/`w` force wide. Narrow text reaching wide output is converted from the current C
//     locale with rt_mbstowcs; wide text reaching 8-bit output with rt_wcstombs. A null string
//     prints "(null)".
//   - Integer sizes: `hh` char, `h` short, none int, `l` 32 bits (Windows long: the caller passes
//     int32_t/uint32_t), `ll`/`I64`/`j`/`L` 64 bits, `I32` 32 bits, `I`/`z`/`t` pointer-sized
//     (64 bits).
//   - `%p` prints 16 upper-case hex digits, zero-padded. `%n` is refused: the call fails with -1,
//     as does any conversion or size the runtime does not know.
//   - `0` pads strings and characters with zeros too, as the MSVC runtime does.
//   - Floating point: the digits come from the C library on the rebuilt conversion, always with
//     '.' as the decimal point. `%a` without a precision prints 13 hex digits. Infinity prints
//     "inf"/"-inf"; NaN prints "nan", "-nan" by its sign, the default NaN of 0.0/0.0 (sign set,
//     quiet bit only) "-nan(ind)" and a signalling NaN "nan(snan)"; the upper-case conversions
//     (%E %F %G %A) print them upper-case. The `0` flag does not pad these texts with zeros.
//   - Precision on a string counts units of the output text (UTF-16 units of wide output, bytes
//     of 8-bit output). Text of the output's own width is cut at exactly that many units; text
//     converted from the other width loses a multibyte character or surrogate pair that would
//     not fit whole.
// A format error (unknown conversion, `%n`, a null format, a width or length past INT_MAX, text
// that cannot be converted) returns -1 and leaves an empty text in a bounded buffer.
// Relies on rt_convert for the locale conversions and rt_stream for the stream writers.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "platform/rt_stream.h"

extern "C" {

// Standard bounded vswprintf: writes a terminated text inside n units (n > 0); returns its
// length, or -1 when it does not fit (the buffer holds the cut text, terminated).
int rt_vswprintf(char16_t* buf, size_t n, const char16_t* fmt, va_list ap);
int rt_swprintf(char16_t* buf, size_t n, const char16_t* fmt, ...);

// Legacy bounded _vsnwprintf: writes at most n units and a terminator only when the text has
// fewer than n; returns the length when it fits (n for exactly n units, not terminated) and -1
// when it is longer (the first n units written, not terminated). A null buffer with n == 0
// returns the length the text needs.
int rt_vsnwprintf(char16_t* buf, size_t n, const char16_t* fmt, va_list ap);
int rt_snwprintf(char16_t* buf, size_t n, const char16_t* fmt, ...);

// Legacy unbounded vswprintf: the caller's buffer must hold the text and its terminator.
int rt_vswprintfUnbounded(char16_t* buf, const char16_t* fmt, va_list ap);
int rt_swprintfUnbounded(char16_t* buf, const char16_t* fmt, ...);

// _vscwprintf: the number of units the text needs, without the terminator.
int rt_vscwprintf(const char16_t* fmt, va_list ap);
int rt_scwprintf(const char16_t* fmt, ...);

// C99 vsnprintf: at most n-1 bytes and a terminator inside n; returns the full length. With
// n == 0 nothing is written and buf may be null.
int rt_vsnprintf(char* buf, size_t n, const char* fmt, va_list ap);
int rt_snprintf(char* buf, size_t n, const char* fmt, ...);

// _vscprintf: the number of bytes the 8-bit text needs, without the terminator.
int rt_vscprintf(const char* fmt, va_list ap);
int rt_scprintf(const char* fmt, ...);

// Legacy unbounded vsprintf (8-bit).
int rt_vsprintfUnbounded(char* buf, const char* fmt, va_list ap);
int rt_sprintfUnbounded(char* buf, const char* fmt, ...);

// Stream output: the text goes through the stream's mode (rt_fwriteWide for wide text, the
// byte writer for 8-bit text). Returns the units (bytes) formatted, -1 on a format or write
// error or a null stream.
int rt_vwprintf(const char16_t* fmt, va_list ap);
int rt_wprintf(const char16_t* fmt, ...);
int rt_vfwprintf(rt_FILE* f, const char16_t* fmt, va_list ap);
int rt_fwprintf(rt_FILE* f, const char16_t* fmt, ...);
int rt_vfprintf(rt_FILE* f, const char* fmt, va_list ap);
int rt_fprintf(rt_FILE* f, const char* fmt, ...);

}  // extern "C"

#include <string>

namespace rt {

// The wide printf form as a string of whatever length it needs (empty on a format error).
std::u16string wformat(const char16_t* fmt, ...);
// The same over a va_list (left as it was: the function works on its own copies).
std::u16string wvformat(const char16_t* fmt, va_list args);

}  // namespace rt
