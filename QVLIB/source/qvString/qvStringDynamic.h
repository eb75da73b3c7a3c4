// qvStringDynamic: growing texts on the host heap.
//
// A growing string is a terminated wide (or, with suffix A, 8-bit) text on the host heap held by
// a caller's pointer that starts null; null stands for the empty text. Every function that
// changes it takes the address of that pointer, and the text may move with every append. The
// caller releases it with qvStringDynamic_free (8-bit: qvStringDynamic_freeA), which nulls the
// pointer. When the heap cannot grow a text, the text is given up (released), the pointer set to
// null and the append returns 32768 (-1 for the N forms).
//
// List members: members are appended with a separator text between them (", " by default, ","
// for a null separator); no separator is written before the first member or right after a line
// feed, so a list may span lines.
//
// A second form of string array lives here too: an array of growing strings ended by a null
// entry (qvStringDynamic_array*); the counted form is qvStringArray.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

// --- plain appends ----------------------------------------------------------------------------
// Appends a wide text; an empty addition to a null text creates an empty text. 0, or 32768 for
// null arguments or an exhausted heap.
int qvStringDynamic_add(WCharP* text, WCharCP addition);
int qvStringDynamic_addW(WCharP* text, WCharCP addition);
// The 8-bit form refuses an empty addition (32768, nothing created).
int qvStringDynamic_addA(char** text, const char* addition);
// Appends so that the whole has at most n characters (bytes), the addition taken as plain text;
// the new length, -1 for null arguments or an exhausted heap.
int qvStringDynamic_addN(WCharP* text, WCharCP addition, size_t n);
int qvStringDynamic_addAN(char** text, const char* addition, size_t n);

// --- formatted appends ------------------------------------------------------------------------
// printf-style text of any length (the stack for up to 510 characters, else formatted again on
// the heap). 0, also when the text formats to nothing; 32768 for null arguments, an empty format,
// an exhausted heap or an empty second formatting.
int qvStringDynamic_addV(WCharP* text, WCharCP format, ...);
int qvStringDynamic_addVList(WCharP* text, WCharCP format, va_list args);
int qvStringDynamic_addAV(char** text, const char* format, ...);
// The formatted text cut to n + 255 characters. 0; 32768 for null arguments, a text of no
// characters or an exhausted heap.
int qvStringDynamic_addVSized(WCharP* text, WCharCP format, size_t n, ...);
int qvStringDynamic_addVListSized(WCharP* text, WCharCP format, size_t n, va_list args);

// --- list members -----------------------------------------------------------------------------
// Appends a formatted member (cut to the 8192-character work area) after the separator. With
// capitalise, the member's first letter is upper-cased when it stands at the start of the text,
// after a line feed or after a character of the separator. The quote argument has no effect.
// 0; 32768 for a null text address or format or when the member cannot be appended; 0 without
// change for an empty format.
int qvStringDynamic_listAppendV(WCharP* text, WCharCP format, ...);
int qvStringDynamic_listAppendExtV(WCharP* text, WCharCP separator, WCharCP quote, bool capitalise,
                                   WCharCP format, ...);
int qvStringDynamic_listAppendExtVAList(WCharP* text, WCharCP separator, WCharCP quote, bool capitalise,
                                        WCharCP format, va_list args);
int qvStringDynamic_listAppendA(char** text, const char* format, ...);
int qvStringDynamic_listAppendAExtV(char** text, const char* separator, const char* quote, bool capitalise,
                                    const char* format, ...);
// Appends an already formatted member (the step shared by the wide forms); 32768 for a null
// member, else the result of appending it.
int qvStringDynamic_listAppendCore(WCharP* text, WCharCP separator, WCharCP quote, bool capitalise,
                                   WCharCP member);
// Appends first, then second, with one separator between them: the part of the separator that
// text already ends with is not repeated, and separator characters leading second (within the
// separator's length) are dropped. 0; 32768 for any null argument.
int qvStringDynamic_listJoinWithSeparator(WCharP* text, WCharCP first, WCharCP second, WCharCP separator);

// --- other ------------------------------------------------------------------------------------
// Releases the text and nulls the pointer; 0, or 32768 when the pointer or the text is null.
int qvStringDynamic_free(WCharP* text);
int qvStringDynamic_freeW(WCharP* text);
int qvStringDynamic_freeA(char** text);
// A new growing text: text without its outer pair of quote[0] when qvStringMatch_isQuoted says
// it is quoted, else a plain copy; null for a null text.
WCharP qvStringDynamic_getUnquoted(WCharCP text, WCharCP quote);

// --- null-ended arrays of growing strings -----------------------------------------------------
// Appends a copy of text, creating the array when null; the append's result, or 32768.
int qvStringDynamic_arrayAdd(WCharP** array, WCharCP text);
// Entries before the null entry; 0 for a null array.
int qvStringDynamic_arrayGetSize(WCharP* array);
// Frees every text and the array and nulls the pointer; 32768 in every case.
int qvStringDynamic_arrayFree(WCharP** array);

}  // extern "C"
