// nlStringFixed: lists in caller-owned fixed buffers of the base library: appending formatted
// members, decimal ranges, normalising decimal and numeric range lists, and truncation at a
// separator.
//
// No size is passed: the caller's buffer must have room for what is appended or rewritten
// (normalised decimal lists are written up to 511 characters, so those buffers hold 512).
// 8-bit forms have the suffix A, wide forms W. Status results are 0 and 0x8000.
#pragma once

#include <cstdarg>

extern "C" {

// Appends the formatted text (at most 1023 characters) after separator (when given, and the
// list is neither empty nor ends with a line feed); with capitalise, a first member that begins
// with a letter gets it upper case. 0x8000 for a null list or format; an empty format changes
// nothing. nlStringFixed_listAppend* use ", " and capitalise.
int nlStringFixed_listAppendExtVA(char* list, const char* separator, int capitalise,
                                  const char* format, va_list args);
int nlStringFixed_listAppendExtVW(char16_t* list, const char16_t* separator, int capitalise,
                                  const char16_t* format, va_list args);
int nlStringFixed_listAppendExtA(char* list, const char* separator, int capitalise,
                                 const char* format, ...);
int nlStringFixed_listAppendExtW(char16_t* list, const char16_t* separator, int capitalise,
                                 const char16_t* format, ...);
int nlStringFixed_listAppendA(char* list, const char* format, ...);
int nlStringFixed_listAppendW(char16_t* list, const char16_t* format, ...);

// Appends "low-high" (or low alone when it is not below high), each written with the given
// number of decimals and then trimmed to at least one (nlMath_trimDoubleAsString*). 0x8000 for a
// null list.
int nlStringFixed_listAddDoubleRangeA(char* list, double low, double high, int decimals);
int nlStringFixed_listAddDoubleRangeW(char16_t* list, double low, double high, int decimals);
// Reads one comma-separated member "a" or "a-b" (blanks removed; a minus sign at the start of a
// number or of an exponent belongs to it) into *low and *high, ordered. The characters consumed,
// so a caller loops until 0; 0 for null arguments or an empty text.
int nlStringFixed_listReadDoubleRangeA(const char* text, double* low, double* high);
int nlStringFixed_listReadDoubleRangeW(const char16_t* text, double* low, double* high);
// Rewrites a list of decimal ranges with the given decimals, sorted by low end, without the
// ranges that lie inside an earlier one. Always 0 (nothing happens for a null list).
int nlStringFixed_listFormatDoubleRangeA(char* list, int decimals);
int nlStringFixed_listFormatDoubleRangeW(char16_t* list, int decimals);
// Rewrites a list of integers and ranges sorted, without duplicates, runs joined ("1-3,9") and
// without the numbers below lowest or beyond the mask of (highest + 7) / 8 bytes. 0x8000 for a
// null list, a negative lowest or a lowest not below highest.
int nlStringFixed_listFormatNumericRangeA(char* list, int lowest, int highest);
int nlStringFixed_listFormatNumericRangeW(char16_t* list, int lowest, int highest);
// Cuts a list longer than maxLength at its last separator until it is no longer than maxLength
// less the ellipsis's length, never inside a quoted member (quote set may be null), and writes
// the ellipsis at the cut. A list without a separator left is cut only when its rest beyond
// maxLength less the ellipsis is shorter than that. 0x8000 without change for a null list, a
// maximum below 4 or a list not longer than the maximum. The plain form uses "..." and no quotes.
int nlStringFixed_listTruncateBySeparatorExtA(char* list, const char* ellipsis, char separator,
                                              int maxLength, const char* quotes);
int nlStringFixed_listTruncateBySeparatorExtW(char16_t* list, const char16_t* ellipsis,
                                              char16_t separator, int maxLength,
                                              const char16_t* quotes);
int nlStringFixed_listTruncateBySeparatorA(char* list, char separator, int maxLength);
int nlStringFixed_listTruncateBySeparatorW(char16_t* list, char16_t separator, int maxLength);

}  // extern "C"
