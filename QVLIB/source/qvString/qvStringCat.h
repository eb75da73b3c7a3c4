// qvStringCat: appends to caller buffers without outgrowing a size, and pads texts.
//
// Owns the sized plain and formatted appends and the padding functions, each with an 8-bit twin
// (suffix A) that behaves alike on bytes. Sizes follow the plus-one convention: n characters of
// text, the terminator at index n at the latest.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

// Appends as much of src as fits in n characters: the new length, or n when the text was cut (a
// dst already longer than n is cut at n); 32768 for null arguments or n 0.
int qvStringCat_sized(WCharP dst, WCharCP src, size_t n);
int qvStringCat_sizedA(char* dst, const char* src, size_t n);

// Appends formatted text through a work area of m characters (the stack below 256, else the
// heap); a text longer than the work area is cut to m - 1 characters (bytes). At most
// n - length - 1 characters are appended, so the whole keeps at most n - 1. Returns the full
// length of the formatted text; n when dst was already longer than n (it is cut at n); 0 when m
// is 0 or the heap area cannot be had. The V forms return 32768 for a null dst or format or n 0,
// the VAList forms 0.
int qvStringCat_sizedV(WCharP dst, size_t n, size_t m, WCharCP format, ...);
int qvStringCat_sizedVA(char* dst, size_t n, size_t m, const char* format, ...);
int qvStringCat_sizedVAList(WCharP dst, size_t n, size_t m, WCharCP format, va_list args);
int qvStringCat_sizedAVAList(char* dst, size_t n, size_t m, const char* format, va_list args);

// Appends count copies of ch, at most so many that the text has size - 1 characters; the number
// appended (count itself for a null text).
size_t qvStringCat_padWithTChars(WCharP text, WChar ch, size_t count, size_t size);
// Fills the first count characters (bytes) of buf with ch and, with terminate, writes a
// terminator at index count; returns count (also for a null buf, which is not written).
size_t qvStringCat_padWithWChars(WCharP buf, WChar ch, size_t count, bool terminate);
size_t qvStringCat_padWithAChars(char* buf, char ch, size_t count, bool terminate);

}  // extern "C"
