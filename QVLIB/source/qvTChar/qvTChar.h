// qvTChar: the build's text character (one UTF-16 unit) and its string functions.
//
// Owns a null-safe counterpart of each runtime string, memory, conversion and formatting
// function the toolkit uses, the bounded copies and conversions, and the bounded wide formatter
// qvTChar_vsnprintf that all bounded wide formatting of the toolkit rests on.
//
// Null arguments never make a member touch memory: lengths, spans and counts give 0, compares 0
// (equal), copies and searches null, conversions 0. Otherwise a member behaves as its runtime
// counterpart (rt_*, MSVC semantics). Buffer sizes follow one of two conventions, named per
// member: plus-one (n characters of text, the terminator may go to index n, so the buffer holds
// n + 1) or whole-buffer (n includes the terminator). Heap results come from the host allocator
// and are released with dlmSystem_mdlFree.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"

// The Windows wide character (wchar_t of the Windows runtime): the same UTF-16 unit here.
typedef char16_t MSWideChar;

extern "C" {

// --- runtime counterparts ---------------------------------------------------------------------
size_t qvTChar_strlen(WCharCP text);
WCharP qvTChar_strcpy(WCharP dst, WCharCP src);
// wcsncpy: pads with terminators up to n and does not terminate a copy of n or more characters.
WCharP qvTChar_strncpy(WCharP dst, WCharCP src, size_t n);
WCharP qvTChar_strcat(WCharP dst, WCharCP src);
WCharP qvTChar_strncat(WCharP dst, WCharCP src, size_t n);
int qvTChar_strcmp(WCharCP a, WCharCP b);
int qvTChar_wcscmp(WCharCP a, WCharCP b);
int qvTChar_strcmpi(WCharCP a, WCharCP b);
int qvTChar_strncmp(WCharCP a, WCharCP b, size_t n);
WCharP qvTChar_strchr(WCharCP text, WChar c);
WCharP qvTChar_strrchr(WCharCP text, WChar c);
WCharP qvTChar_strstr(WCharCP text, WCharCP find);
size_t qvTChar_strspn(WCharCP text, WCharCP set);
size_t qvTChar_strcspn(WCharCP text, WCharCP set);
// wcstok with the runtime's own position: a null text continues the previous text.
WCharP qvTChar_strtok(WCharP text, WCharCP delims);
// Windows long is 32 bits.
int32_t qvTChar_strtol(WCharCP text, WCharP* end, int base);
uint32_t qvTChar_strtoul(WCharCP text, WCharP* end, int base);
int qvTChar_atoi(WCharCP text);
int qvTChar_toi(WCharCP text);
int32_t qvTChar_atol(WCharCP text);
int64_t qvTChar_atoi64(WCharCP text);
double qvTChar_atof(WCharCP text);
// atof of a copy of text in which each character of chars is replaced by the replacement text
// (for a decimal separator); the copy is cut to 63 characters. Without chars or replacements the
// text itself is converted.
double qvTChar_atofExt(WCharCP text, WCharCP chars, WCharCP replacements);
WCharP qvTChar_strlwr(WCharP text);
WCharP qvTChar_strupr(WCharP text);
// Copies on the host heap.
WCharP qvTChar_strdup(WCharCP text);
WCharP qvTChar_wcsdup(WCharCP text);
WCharP qvTChar_memcpy(WCharP dst, WCharCP src, size_t n);
WCharP qvTChar_memset(WCharP dst, WChar c, size_t n);
WCharP qvTChar_memclr(WCharP dst, size_t n);
WCharP qvTChar_fgets(WCharP buf, int n, rt_FILE* stream);
int qvTChar_fputs(WCharCP text, rt_FILE* stream);
// Wide ctime of a 64-bit time, in the runtime's per-thread buffer.
WCharP qvTChar_ctime(const int64_t* time);
// wcsftime: the count written, 0 when the result does not fit.
size_t qvTChar_strftime(WCharP dst, size_t max, WCharCP format, const struct tm* time);
// swscanf; 0 when the text is null.
int qvTChar_sscanf(WCharCP text, WCharCP format, ...);
// wprintf to standard output.
int qvTChar_printf(WCharCP format, ...);
// Unbounded formatting: the buffer must hold the text. qvTChar_sprintf gives 0 for a null buffer.
int qvTChar_vsprintf(WCharP buf, WCharCP format, va_list args);
int qvTChar_sprintf(WCharP buf, WCharCP format, ...);
// Characters (bytes) the formatted wide (8-bit) text needs; qvTChar_scprintf is -1 for a null
// format.
int qvTChar_vscprintf(WCharCP format, va_list args);
int qvTChar_vscprintfA(const char* format, va_list args);
int qvTChar_scprintf(WCharCP format, ...);
// _wsetlocale: sets or (with a null locale) queries the runtime's locale; the name is returned in
// a per-thread buffer the next call overwrites, null when the locale is refused.
WCharP qvTChar_setlocale(int category, WCharCP locale);

// --- bounded formatting -----------------------------------------------------------------------
// Plus-one convention. -1 for n 0 (nothing written) or a format error; otherwise the text is
// terminated at index n at the latest and the result is its full length, so a result greater
// than n shows a cut text.
int qvTChar_vsnprintf(WCharP buf, size_t n, WCharCP format, va_list args);
// qvTChar_vsnprintf, or 0 when the buffer or format is null or n is 0.
int qvTChar_snprintf(WCharP buf, size_t n, WCharCP format, ...);
// Standard 8-bit vsnprintf (whole-buffer): at most n-1 bytes and a terminator; the full length,
// or -1 for a format error.
int qvTChar_vsnprintfA(char* buf, size_t n, const char* format, va_list args);
// Formats wide text and stores it converted to 8-bit locale text in out8, which must hold it;
// the wide character count (0 or less for an empty text or a format error, out8 then empty).
int qvTChar_sprintfToA(char* out8, WCharCP format, ...);
// Appends formatted text (without limit) to dst and cuts the whole to n characters (plus-one);
// the new length. The third argument has no effect.
int qvTChar_catSizedV(WCharP dst, size_t n, size_t ignored, WCharCP format, ...);

// --- bounded copies and conversions -----------------------------------------------------------
// Copies min(length of src, n) characters and a terminator after them (plus-one); the count.
size_t qvTChar_copyN(WCharP dst, WCharCP src, size_t n);
size_t qvTChar_towcs(WCharP dst, WCharCP src, size_t n);
size_t qvTChar_fromwcs(WCharP dst, WCharCP src, size_t n);
size_t qvTChar_fromMSWideChar(WCharP dst, const MSWideChar* src, size_t n);
size_t qvTChar_toMSWideChar(MSWideChar* dst, WCharCP src, size_t n);
// mbstowcs / wcstombs in the runtime's locale (whole-buffer). n is lowered to the source's byte
// length plus one (frommbs) or to the bytes the converted text needs plus one (tombs); when the
// converter fills all n units (bytes), the last becomes the terminator.
// The converter's result, (size_t)-1 for text it cannot convert (dst then empty); 0 for null
// arguments or n 0.
size_t qvTChar_frommbs(WCharP dst, const char* src8, size_t n);
size_t qvTChar_tombs(char* dst8, WCharCP src, size_t n);
// The host converters (whole-buffer); their result, the count written including the terminator.
int qvTChar_fromUTF8(WCharP dst, const char* src8, int n);
int qvTChar_toUTF8(char* dst8, WCharCP src, int n);

}  // extern "C"
