// rt_scan: the MSVC runtime's sscanf family on UTF-16 `char16_t` and on 8-bit text.
//
// Owns one scanning engine for both widths, with the MSVC dialect:
//   - Integers %d %i %u %o %x %X (and %p, 64 bits) store by size: `hh` 8 bits, `h` 16, none 32,
//     `l` 32 (Windows long: int32_t/uint32_t), `I32` 32, `ll`/`I64`/`j`/`L`/`I`/`z`/`t` 64.
//     Digits past the destination's range wrap, as in the MSVC runtime.
//   - Floating point %e %f %g %a (and upper case) store a float, with `l` or `L` a double; the
//     decimal point is '.'. Infinity, NaN and hexadecimal forms are read.
//   - Text: %s %c %[set] %[^set] store wide text in wide scanning and narrow text in 8-bit
//     scanning; %S/%C store the other width, `h` forces narrow and `l`/`w` wide destinations.
//     Text of the other width is converted with rt_wcstombs / rt_mbstowcs (current C locale).
//     %s and %[ store a terminator, %c does not. Destinations are not bounded: a width limits
//     the units read. Ranges "a-z" in a set are inclusive.
//   - `*` suppresses the store; %n stores the units read so far (int, or the size given) and is
//     not counted; %% matches '%'.
// Result: the number of values stored; EOF (-1) when the text ends before the first conversion
// (a suppressed one included) completes; -1 for a null text or format or a conversion the
// runtime does not know (values stored before it stay stored).
#pragma once

#include <cstdarg>

extern "C" {

int rt_vswscanf(const char16_t* text, const char16_t* fmt, va_list ap);
int rt_swscanf(const char16_t* text, const char16_t* fmt, ...);
int rt_vsscanf(const char* text, const char* fmt, va_list ap);
int rt_sscanf(const char* text, const char* fmt, ...);

}  // extern "C"
