// qvStringArray: counted arrays of growing strings on the host heap.
//
// An array of qvStringDynamic texts with a separate int count kept by the caller: exactly count
// entries, no terminating entry. Built with qvStringArray_addString, released with
// qvStringArray_free (the address of the array and the count), which frees every text and the
// array and nulls the caller's pointer. The count must be passed unchanged to the free. Arrays
// are also matched against texts as pattern lists (qvStringMatch) and built from string-as-lists.
#pragma once

#include <cstdarg>

#include "host/text/HostTypes.h"
#include "qvString/qvStringMatch.h"

// The callback of qvStringArray_filterV: non-zero keeps the entry at position (its index before
// filtering); args are the variable arguments given to the filter.
typedef int (*QVStringArray_KeepFunc)(WCharCP text, int position, va_list args);

extern "C" {

// Grows the array by one entry holding a copy of text and increments count; 0 or 32768. When
// the array cannot grow it is released (every text with it), the pointer nulled and count left.
int qvStringArray_addString(WCharCP text, WCharP** array, int* count);
// As addString unless an equal text is present (compared case-sensitively or not): 32768.
int qvStringArray_addUniqueString(WCharCP text, WCharP** array, int* count, bool caseSensitive);
// True when an equal text is present; its position goes to index when index is given.
bool qvStringArray_findString(int* index, WCharCP text, WCharP* array, int count, bool caseSensitive);
// Entry i, or null for a null array or i outside 0 to count - 1.
WCharP qvStringArray_findByIndex(WCharP* array, int i, int count);
// Frees the entries keep answers with 0 and closes the gaps, keeping the order; count is lowered
// accordingly. Always 0 (nothing happens for a null array or count, count 0 or less, or a null
// keep).
int qvStringArray_filterV(WCharP* array, int* count, QVStringArray_KeepFunc keep, ...);
// Appends every entry to the growing string, each followed by the separator when one is given;
// the number of entries appended.
int qvStringArray_format(WCharP* text, WCharP* array, int count, WCharCP separator);
// The same as a status: 0 when at least one entry was appended, else 32768.
int qvStringArray_toStringAsList(WCharP* text, WCharP* array, int count, WCharCP separator);
// Frees the texts and the array and nulls the pointer; 0 when at least one entry was freed, else
// 32768 (also for a null address).
int qvStringArray_free(WCharP** array, int count);

// Matches text against each pattern in order (qvStringMatch_withWildcards at level); the first
// pattern that matches or whose match reports an error ends the search, and its position goes to
// index when given. The status of the last match (0 or the error); *matched tells whether a
// pattern matched. 32768 for a null matched, text or patterns or a count below 1.
int qvStringArray_matchWithWildcards(bool* matched, int* index, WCharCP text, WCharP* patterns, int count,
                                     QVSTRING_WILDCARD_Level level, bool caseSensitive);
// A keep callback for qvStringArray_filterV: its variable arguments are the pattern array
// (WCharP*), its count (int), the wildcard level (int) and the case flag (bool); keeps (1) the
// texts that match a pattern, drops (0) the others and those whose match reports an error.
int qvStringArray_filterByWildcards(WCharCP text, int position, va_list context);
// A new array of the non-empty members of a string-as-list, read with the quote-aware reader
// (skip and trim sets, separators, quote string; members cut to 1023 characters); with quoteEach
// every member is stored in double quotes. *count receives the number of entries. Null (count 0)
// for a null list or count, a list without members or an exhausted heap.
WCharP* qvStringArray_fromStringAsList(WCharCP list, int* count, WCharCP skip, WCharCP trim, WCharCP separators,
                                       WCharCP quotes, bool quoteEach);

}  // extern "C"
