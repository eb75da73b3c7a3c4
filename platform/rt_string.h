// rt_string: the MSVC runtime's wide string family on UTF-16 `char16_t`.
//
// Owns the string, memory, search, span, tokenise and compare functions, one-character case
// mapping and classification, and the wide number parsers, with the MSVC runtime's semantics
// (32-bit `long`, _wcsicmp comparing lower-cased forms, wcsncpy padding). Also the 8-bit MSVC
// extras (_stricmp, _strlwr, ...). Case mapping and classification follow the current C locale
// through the C library; multibyte conversions live in rt_convert, streams in rt_stream.
//
// Null pointers: where the C library would crash, these functions return 0, a null pointer or
// leave the buffer untouched instead (documented per group below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" {

// --- length, copy, concatenate --------------------------------------------------------------
// A null string has length 0; copies to or from null do nothing and return dst.
size_t rt_wcslen(const char16_t* s);
size_t rt_wcsnlen(const char16_t* s, size_t max);
char16_t* rt_wcscpy(char16_t* dst, const char16_t* src);
// Copies at most n units; pads the rest of dst[0..n) with terminators; a copy of n or more units
// is not terminated.
char16_t* rt_wcsncpy(char16_t* dst, const char16_t* src, size_t n);
char16_t* rt_wcscat(char16_t* dst, const char16_t* src);
// Appends at most n units and always terminates.
char16_t* rt_wcsncat(char16_t* dst, const char16_t* src, size_t n);
// A copy on the runtime heap (malloc; release with free). Null for null or out of memory.
char16_t* rt_wcsdup(const char16_t* s);

// --- compare ---------------------------------------------------------------------------------
// Code-unit order, -1/0/1. A null string sorts before every other; two nulls are equal.
int rt_wcscmp(const char16_t* a, const char16_t* b);
int rt_wcsncmp(const char16_t* a, const char16_t* b, size_t n);
// MSVC _wcsicmp: compares the rt_towlower forms, so '_' (0x5F) sorts before letters. Returns
// the difference of the first differing lowered units; a null argument gives 0x7FFFFFFF (MSVC's
// _NLSCMPERROR) with errno EINVAL.
int rt_wcsicmp(const char16_t* a, const char16_t* b);
int rt_wcsnicmp(const char16_t* a, const char16_t* b, size_t n);

// --- search, span, tokenise ------------------------------------------------------------------
// Null strings find nothing (null result, span 0).
char16_t* rt_wcschr(const char16_t* s, char16_t c);
char16_t* rt_wcsrchr(const char16_t* s, char16_t c);
char16_t* rt_wcsstr(const char16_t* s, const char16_t* find);
char16_t* rt_wcspbrk(const char16_t* s, const char16_t* set);
size_t rt_wcsspn(const char16_t* s, const char16_t* set);
size_t rt_wcscspn(const char16_t* s, const char16_t* set);
// Legacy wcstok: the position is kept per thread, as the MSVC runtime does.
char16_t* rt_wcstok(char16_t* s, const char16_t* delims);
// wcstok_s: the position is kept in *context. Null delims or context give null.
char16_t* rt_wcstok_s(char16_t* s, const char16_t* delims, char16_t** context);

// --- in-place case change --------------------------------------------------------------------
char16_t* rt_wcslwr(char16_t* s);
char16_t* rt_wcsupr(char16_t* s);

// --- wide memory -----------------------------------------------------------------------------
char16_t* rt_wmemset(char16_t* dst, char16_t c, size_t n);
char16_t* rt_wmemcpy(char16_t* dst, const char16_t* src, size_t n);
char16_t* rt_wmemmove(char16_t* dst, const char16_t* src, size_t n);
int rt_wmemcmp(const char16_t* a, const char16_t* b, size_t n);
char16_t* rt_wmemchr(const char16_t* s, char16_t c, size_t n);

// --- one character: case and class of the current C locale -----------------------------------
// Surrogate units map to themselves and belong to no class.
char16_t rt_towlower(char16_t c);
char16_t rt_towupper(char16_t c);
int rt_iswalpha(char16_t c);
int rt_iswdigit(char16_t c);
int rt_iswspace(char16_t c);
int rt_iswupper(char16_t c);
int rt_iswlower(char16_t c);
int rt_iswalnum(char16_t c);
int rt_iswpunct(char16_t c);
int rt_iswprint(char16_t c);
int rt_iswcntrl(char16_t c);
int rt_iswxdigit(char16_t c);

// --- numbers ---------------------------------------------------------------------------------
// Windows long is 32 bits: out-of-range values clamp to INT32_MIN/INT32_MAX (UINT32_MAX for the
// unsigned forms) with errno ERANGE. *end gets the first unparsed unit (the start when nothing
// was parsed). A null string gives 0 with *end null.
int32_t rt_wcstol(const char16_t* s, char16_t** end, int base);
uint32_t rt_wcstoul(const char16_t* s, char16_t** end, int base);
int64_t rt_wcstoll(const char16_t* s, char16_t** end, int base);
int64_t rt_wcstoi64(const char16_t* s, char16_t** end, int base);
uint64_t rt_wcstoull(const char16_t* s, char16_t** end, int base);
uint64_t rt_wcstoui64(const char16_t* s, char16_t** end, int base);
// Decimal point of the current C locale.
double rt_wcstod(const char16_t* s, char16_t** end);
int rt_wtoi(const char16_t* s);
int32_t rt_wtol(const char16_t* s);
int64_t rt_wtoi64(const char16_t* s);
double rt_wtof(const char16_t* s);

// --- 8-bit MSVC extras -----------------------------------------------------------------------
// _stricmp: compares the tolower forms (current C locale, byte by byte); null as rt_wcsicmp.
int rt_stricmp(const char* a, const char* b);
int rt_strnicmp(const char* a, const char* b, size_t n);
char* rt_strlwr(char* s);
char* rt_strupr(char* s);
char* rt_strdup(const char* s);

}  // extern "C"

namespace rt {

// The text of a possibly null UTF-16 string as a view (empty for null).
inline std::u16string_view view(const char16_t* s) {
  return s ? std::u16string_view(s, rt_wcslen(s)) : std::u16string_view();
}

}  // namespace rt
