// qvMSWChar: the host's wide text against 8-bit text.
//
// Owns the conversions between the host's wide character and 8-bit text (through the host
// converters, or the runtime's mbstowcs for the UTF-8 member), comparisons of 8-bit with wide
// text, heap duplicates across the two widths, and the standard bounded wide formatter.
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

// Mixed compares. -1 when either text is null. qvMSWChar_strcmp orders by length first (-1 when
// the 8-bit text is shorter, 1 when the wide text is) and compares texts of equal length with
// qvMSWChar_strncmp. qvMSWChar_strncmp compares at most n positions, each byte as a signed 8-bit
// value and each wide character as a signed 16-bit value: 0 when they agree, 1 at the first
// difference (there is no "less"). The i forms upper-case both sides first.
int qvMSWChar_strcmp(const char* text8, WCharCP wide);
int qvMSWChar_strncmp(const char* text8, WCharCP wide, size_t n);
int qvMSWChar_strcmpi(const char* text8, WCharCP wide);
int qvMSWChar_strncmpi(const char* text8, WCharCP wide, size_t n);
// Case-insensitive wide compare of the runtime; 0 for a null argument.
int qvMSWChar_cmpi(WCharCP a, WCharCP b);

// The host converters into a buffer of n units (bytes) (whole-buffer). dst is emptied first; 0
// for a null dst or src or n 0; otherwise the converter's count including the terminator.
int qvMSWChar_fromMonoN(WCharP dst, const char* src8, int n);
int qvMSWChar_toMonoN(char* dst8, WCharCP src, int n);
// The whole text: n is the source's length plus one (for toMono the wide length, so 8-bit text
// that needs more bytes than the wide text has characters is cut).
int qvMSWChar_fromMono(WCharP dst, const char* src8);
int qvMSWChar_toMono(char* dst8, WCharCP src);

// 8-bit text through the runtime's mbstowcs (plus-one when the converter fills n units); n 0, or
// n not below the length of src8 plus one, becomes that length plus one. Text the locale cannot
// convert leaves dst empty and gives (size_t)-1; null arguments give 0.
size_t qvMSWChar_fromUTF8(WCharP dst, const char* src8, size_t n);
// Wide text as UTF-8 in an n-byte buffer: cut to at most n-1 bytes on a character boundary and
// terminated; the bytes stored. 0 for null pointers or n 0.
size_t qvMSWChar_toUTF8(char* dst8, size_t n, WCharCP wide);

// Heap copies on the host heap (release with dlmSystem_mdlFree); null for null.
WCharP qvMSWChar_mbsDup(const char* text8);
WCharP qvMSWChar_tcsDup(WCharCP text);
char* qvMSWChar_toMbsDup(WCharCP text);

int qvMSWChar_wtoi(WCharCP text);

// Standard bounded vswprintf (whole-buffer): the terminator always inside n, -1 when the text
// does not fit; 0 for a null argument or n 0.
int qvMSWChar_swprintf(WCharP buf, size_t n, WCharCP format, ...);

}  // extern "C"
