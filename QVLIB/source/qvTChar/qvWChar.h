// qvWChar: small wide-text functions of the toolkit.
//
// Owns the sized formatted append with a work area, the token reader, the character-set search,
// one-character lower-casing and in-place case change, compares, heap duplicates and bounded
// copies of wide text.
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

// Appends formatted text to dst (a text of at most n-1 characters results) through a work area
// of m characters (the stack for m up to 256, else the heap); the text is cut to fit the work
// area. 32768 for a null dst or format, n 0 or a work area that cannot be had; 0 when m is 0 or
// when dst already had more than n characters (it is then cut at n); otherwise the formatter's
// result, -1 when the formatted text was cut to the work area.
int qvWChar_catSizedV(WCharP dst, size_t n, size_t m, WCharCP format, ...);

// Reads one token from the first maxLen characters of src (0: all): skips leading skip
// characters, ends at a separator (consumed) or a stop character (not consumed), drops remove
// characters and trims trailing trim characters from dst. Returns the characters consumed, 0 at
// the end of the text. Any set and dst may be null.
size_t qvWChar_getToken(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                        WCharCP separators, WCharCP stop, size_t maxLen);

// The first occurrence in text of the first character of set (in set's order) that occurs in it;
// without case sensitivity both are compared lower-cased. Null for null arguments or no match.
WCharP qvWChar_findChars(WCharCP text, WCharCP set, bool caseSensitive);

int qvWChar_cmpi(WCharCP a, WCharCP b);
int qvWChar_ncmpi(WCharCP a, WCharCP b, size_t n);

// A copy on the host heap; null for null.
WCharP qvWChar_dup(WCharCP text);
// Empties dst, copies min(length, n) characters and terminates (plus-one); the count.
size_t qvWChar_ncpy(WCharP dst, WCharCP src, size_t n);

// The host converters, as qvTChar_fromUTF8 and qvTChar_toUTF8.
int qvWChar_fromUTF8(WCharP dst, const char* src8, int n);
int qvWChar_toUTF8(char* dst8, WCharCP src, int n);

// Lower-case form of one character in the current locale.
WChar qvWChar_towlower(WChar c);
// In-place case change; null does nothing. Return the text.
WCharP qvWChar_lwr(WCharP text);
WCharP qvWChar_upr(WCharP text);

}  // extern "C"
