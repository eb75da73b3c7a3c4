// qvStringFixed: comma-separated lists held in caller buffers.
//
// Owns appending formatted members with a separator (optionally within a size, cutting whole
// members from the right), the lowest and highest integer of a list, integer lists rewritten in
// ascending compressed range form ("1-3,5"), mixed lists of integers and names, and lists of
// real-number ranges ("1.5-2.5, 10"), optionally in the host's working units. Lists built here
// separate members with ", "; any "," separates when reading, and blanks around members are
// ignored. Functions without a size argument need a caller buffer that holds the result; the N
// forms take the largest text length n (plus-one). Members are formatted into 1023 characters;
// the real-range normaliser keeps its lists within 511 characters. Status results are 0 for
// success and 32768 for failure.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// --- appending members ------------------------------------------------------------------------
// Appends the formatted member (cut to 1023 characters), after the separator unless the list is
// empty or ends with a line feed (no separator when it is null); with capitalise the first
// letter of the list's first member is upper-cased. An empty format changes nothing. 0; 32768
// for a null list or format. listAppend uses ", " and capitalises.
int qvStringFixed_listAppend(WCharP list, WCharCP format, ...);
int qvStringFixed_listAppendExt(WCharP list, WCharCP separator, bool capitalise, WCharCP format, ...);
int qvStringFixed_listAppendExtV(WCharP list, WCharCP separator, bool capitalise, WCharCP format, va_list args);
// The same within n characters: the list (cut to n) and the member are put together in a work
// area of n + extra characters (the member cut to fit it), whole members are then dropped from
// the right at the separator's first character until at most n characters remain, and the
// result is copied back (plus-one). listAppendN uses ", ", capitalises and cuts at ','.
int qvStringFixed_listAppendN(WCharP list, WCharCP format, size_t n, size_t extra, ...);
int qvStringFixed_listAppendExtN(WCharP list, WCharCP separator, bool capitalise, WCharCP format, size_t n,
                                 size_t extra, ...);
// The 8-bit twins (members formatted into 1022 bytes).
int qvStringFixed_listAppendA(char* list, const char* format, ...);
int qvStringFixed_listAppendAExt(char* list, const char* separator, bool capitalise, const char* format, ...);
int qvStringFixed_listAppendAExtV(char* list, const char* separator, bool capitalise, const char* format,
                                  va_list args);
int qvStringFixed_listAppendNA(char* list, const char* format, size_t n, size_t extra, ...);
int qvStringFixed_listAppendAExtN(char* list, const char* separator, bool capitalise, const char* format, size_t n,
                                  size_t extra, ...);

// --- real-number ranges -----------------------------------------------------------------------
// Appends low alone when it is not below high, else "low-high", as one member: each bound with
// the decimals and at least one decimal kept (qvMath_formatDoubleAsString), or with workingUnits
// as the host's working-unit text of a distance in UORs, trimmed to one decimal; each bound at
// most 63 characters. The append's result; 32768 for a null list.
int qvStringFixed_listAddDoubleRange(WCharP list, double low, double high, int decimals, bool workingUnits);
// Reads the next member "a" or "a-b" (blanks removed, at most 255 characters considered) into
// *low and *high, ordered; a member beginning with "-" reads as the range from its value to the
// value after that sign. With workingUnits the numbers are working-unit texts read into UORs of
// the active model, scaled to model when it is another model. The characters consumed; 0 at the
// end of the text or for null arguments.
size_t qvStringFixed_listReadDoubleRange(WCharCP text, double* low, double* high, bool workingUnits,
                                         DgnModelRefP model);
// Normalises a list of real ranges in place: every member rewritten with the active model's
// decimal places plus two, sorted by low (stably), ranges contained in an earlier one removed
// (ranges that only overlap stay). Always 0; the 8-bit form 32768 when its wide copy cannot be
// made.
int qvStringFixed_listFormatDoubleRange(WCharP list, bool workingUnits);
int qvStringFixed_listFormatDoubleRangeA(char* list, bool workingUnits);

// --- integer lists ----------------------------------------------------------------------------
// The lowest and highest integer of a list of numbers and ranges "a-b" (either order); a member
// "a-" is ignored and any other member counts as 0. Either output may be null; a null list
// leaves them as they are. Always 0.
int qvStringFixed_listFindNumericRangeLowHigh(WCharCP list, int* low, int* high);
// The lowest, the highest; 0 for a null or empty list.
int qvStringFixed_listFindNumericRangeLow(WCharCP list);
int qvStringFixed_listFindNumericRangeHigh(WCharCP list);
// Rewrites an integer list in ascending compressed range form ("5, 3, 4, 9" -> "3-5,9"), keeping
// the values from low up to the end of a mask of (high - low + 8) / 8 bytes; with low and high
// both 0 they are found from the list. The list is left as it is when the mask cannot be had.
// 0; 32768 for a null list.
int qvStringFixed_listFormatNumericRange(WCharP list, int low, int high);
int qvStringFixed_listFormatNumericRangeA(char* list, int low, int high);
// Rewrites a mixed list: members whose leading number lies in low to high and that are valid
// integer ranges go, compressed, into a numeric list; the other members (quotes honoured) into a
// list without repeats (compared ignoring case), with capitalised first letters. Both are
// joined with ", ", the numeric list first when numbersFirst is set; the result is copied back
// within size characters (plus-one). The fifth argument has no effect. 0; 32768 for a null list
// or low outside 0 to high - 1.
int qvStringFixed_listFormatAlphaNumericRange(WCharP list, int low, int high, bool numbersFirst, bool ignored,
                                              size_t size);
int qvStringFixed_listFormatAlphaNumericRangeA(char* list, int low, int high, bool numbersFirst, bool ignored,
                                               size_t size);

}  // extern "C"
