// qvStringAsList: one string that holds a list of members.
//
// A string-as-list holds members separated by any of the separator characters passed to each
// function (usually ","). Blanks around members are ignored where a blank set is passed (it serves
// as the reader's skip and trim set). Functions that take a quote string honour it: a quoted
// member may hold separators and a doubled quote stands for one (qvStringToken's quote-aware
// reader); the others read with the simple reader and take quotes as ordinary characters.
// Numeric members may be integers or ranges "a-b"; members may be wildcard patterns of a
// QVSTRING_WILDCARD_Level. Members are counted from 0, and empty members (two separators in a
// row, or a list ending in blanks) exist: each function says whether it skips or counts them.
//
// Each function reads one member at a time into a fixed buffer. Where the member is read whole,
// a longer member is cut to the buffer and the reading moves past all of it: 1023 characters for
// membership, comparison and list building, 511 for the wide wildcard walks, 255 for the 8-bit
// wildcard walk and the range count. Where the reader is limited, a longer member is read as
// several members: 255 characters for qvStringAsList_isValidNumericRange, 63 for
// qvStringAsList_findDouble, 31 for qvStringAsList_readToIntegerArray.
//
// Lists built here are growing strings (qvStringDynamic); members are appended with the list
// append, which puts the separator text before each member unless the list is empty or ends
// with a line feed. No state lives between calls.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/text/HostTypes.h"
#include "qvString/qvStringMatch.h"

// The callback of the process functions: the whole list, the member, its 0-based number among
// the non-empty members and the caller's variable arguments; 0 goes on, anything else stops the
// walk and is returned.
typedef int (*QVStringAsList_ProcessFunc)(WCharCP list, WCharCP member, int number, va_list args);

extern "C" {

// --- counting and reading members -------------------------------------------------------------
// Number of members (quote-aware); empty members count only with countEmpty. 0 for a null list
// or separators.
int qvStringAsList_getCount(WCharCP list, WCharCP separators, WCharCP quote, bool countEmpty);
// Number of tokens the quote-aware reader finds with these skip and trim sets, empty ones
// included.
int qvStringAsList_countMembers(WCharCP list, WCharCP separators, WCharCP quote, WCharCP skip, WCharCP trim);
// How many integers the list covers: 1 for each number, the span of each range (both ends
// included, in either order); the count stops at the first empty or invalid member.
int qvStringAsList_countAllMembersOfIntRangeList(WCharCP list, WCharCP separators, WCharCP quote, WCharCP skip,
                                                WCharCP trim);
// Pointer to the start of member index (empty members counted) inside the list; null when the
// list has fewer members or an argument is null (index below 0 included).
WCharCP qvStringAsList_getEntryP(WCharCP list, WCharCP separators, WCharCP quote, int index);
const char* qvStringAsList_getEntryAP(const char* list, const char* separators, const char* quote, int index);
// The growing string *entry (empty on entry) receives the list's text from the start of member
// index up to the first separator character, as it stands (quotes not honoured, nothing
// trimmed). 0; 32768 when the member is missing or empty, an argument is null or the heap is
// exhausted.
int qvStringAsList_getEntry(WCharP* entry, WCharCP list, WCharCP separators, WCharCP quote, int index);
// Member index read with the quote-aware reader (no skip or trim) into dst, which must hold it.
// 0, or 32768 when the member is missing or an argument is null.
int qvStringAsList_getEntryToken(WCharP dst, WCharCP list, WCharCP separators, WCharCP quote, int index);
// The 8-bit form reads the member with the simple reader, the separators stopping it (quotes
// not honoured). 0, or 32768 when the member is missing or empty.
int qvStringAsList_getEntryTokenA(char* dst, const char* list, const char* separators, const char* quote, int index);
// Length of the longest member, quote characters counted (a separator inside quotes belongs to
// the member). 0 for a null list.
int qvStringAsList_getLongestToken(WCharCP list, WCharCP separators, WCharCP quote);
// Position (0-based, empty members counted) of the first member equal to value, value's own
// enclosing pair of quote characters removed first; -1 when absent or an argument is null.
int qvStringAsList_findMemberOrder(WCharCP list, WCharCP value, WCharCP separators, WCharCP blanks, WCharCP quote,
                                   bool ignoreCase);
// Character position of the first member whose number lies strictly within tolerance of value
// (blanks skipped and trimmed); -1 when none or an argument is null.
int qvStringAsList_findDouble(double value, WCharCP list, WCharCP separators, double tolerance);
// Reads up to capacity members into values with the integer conversion (with numeric, a member
// that is not a number gives 0; without, such members are passed over); *count (when given)
// receives the number stored. 0; 32768 when nothing was stored or an argument is null.
int qvStringAsList_readToIntegerArray(int* values, int* count, int capacity, WCharCP list, WCharCP skip, WCharCP trim,
                                      WCharCP remove, WCharCP separators, WCharCP stop, bool numeric);
// Calls the callback for each non-empty member (simple reader, no quotes); the first non-zero
// callback result stops the walk and is returned. 0 when all were processed; 32768 for a null
// callback, list or separators, an empty list or an exhausted heap.
int qvStringAsList_processMembers(QVStringAsList_ProcessFunc callback, WCharCP list, WCharCP separators, ...);
// The same with quotes honoured and at most maxMembers members (0 or less: all); members are
// read into a buffer as long as the longest member. 32768 for a list without characters in a
// member; 0 when the buffer cannot be had.
int qvStringAsList_processMembersExt(QVStringAsList_ProcessFunc callback, WCharCP list, WCharCP separators,
                                     WCharCP quote, int maxMembers, ...);
// The start of the member that holds the character at position (the character after the
// nearest separator before it, or the list's start); null when position lies outside the list
// or an argument is null.
WCharCP qvStringAsList_findEntryFromPtr(WCharCP list, WCharCP position, WCharCP separators);

// --- membership and comparison ----------------------------------------------------------------
// True when some member (empty ones included) equals value, exactly or (ignoreCase) with the
// runtime's case-insensitive compare. The Ext forms honour quotes.
bool qvStringAsList_isMember(WCharCP list, WCharCP value, WCharCP separators, WCharCP blanks, bool ignoreCase);
bool qvStringAsList_isMemberExt(WCharCP list, WCharCP value, WCharCP separators, WCharCP blanks, WCharCP quote,
                                bool ignoreCase);
bool qvStringAsList_isMemberA(const char* list, const char* value, const char* separators, const char* blanks,
                              bool ignoreCase);
bool qvStringAsList_isMemberAExt(const char* list, const char* value, const char* separators, const char* blanks,
                                 const char* quote, bool ignoreCase);
// True when the text, blanks and tabs left out, holds at least one digit and nothing but digits,
// ',' and '-'. *hasSeparators (when given) tells whether a ',' or '-' occurs, whatever the result.
bool qvStringAsList_isNumericRange(WCharCP text, bool* hasSeparators);
bool qvStringAsList_isNumericRangeA(const char* text, bool* hasSeparators);
// True when the list has at least one member and every member up to the first empty one is an
// integer or a range "a-b" (qvStringMatch_isValidNumericRange); *lowest and *highest (each may
// be null) then receive the smallest low and the largest high.
bool qvStringAsList_isValidNumericRange(WCharCP list, int* lowest, int* highest);
// Whether A and B hold the same non-empty members: with anyOrder as sets, otherwise member by
// member in order (members of B after the last member of A are not examined). Equal texts match;
// lists without members do not.
bool qvStringAsList_match(WCharCP a, WCharCP b, WCharCP separators, WCharCP blanks, bool ignoreCase, bool anyOrder);
bool qvStringAsList_matchA(const char* a, const char* b, const char* separators, const char* blanks, bool ignoreCase,
                           bool anyOrder);
// Whether every non-empty member of B is a member of A (anyOrder; at least one member needed);
// without anyOrder, B's members are paired with A's in order, A running out fails, and one equal
// pair is enough. Equal texts give true.
bool qvStringAsList_isSubset(WCharCP a, WCharCP b, WCharCP separators, WCharCP blanks, bool ignoreCase, bool anyOrder);
// Matches text against each member taken as a pattern of level (quote-aware reader with the
// given sets). The first match stops the walk with 0 and *member (when asked for) at the
// member's position in the list; a match that reports an error stops the walk with that status
// when a member position is asked for, and is passed over otherwise. At the end of the list the
// status of the last match (*matched clear). 32768 for a null list, text or matched, or a list
// without members (*matched not written).
int qvStringAsList_matchWithWildcards(bool* matched, WCharCP* member, WCharCP list, WCharCP text,
                                      QVSTRING_WILDCARD_Level level, WCharCP skip, WCharCP trim, WCharCP remove,
                                      WCharCP separators, WCharCP quote, bool caseSensitive);
int qvStringAsList_matchWithWildcardsA(bool* matched, const char** member, const char* list, const char* text,
                                       QVSTRING_WILDCARD_Level level, const char* skip, const char* trim,
                                       const char* remove, const char* separators, const char* quote,
                                       bool caseSensitive);
// The same walk with the roles turned: pattern is matched against each member as the text.
int qvStringAsList_findMatchingMember(bool* matched, WCharCP* member, WCharCP list, WCharCP pattern,
                                      QVSTRING_WILDCARD_Level level, WCharCP skip, WCharCP trim, WCharCP remove,
                                      WCharCP separators, WCharCP quote, bool caseSensitive);
// True when text lies in a member: an integer text inside a member's number or range (*low and
// *high, also entry values of the range parser, receive that member's bounds and *isRange tells
// a range), or any text matching a member taken as a pattern of level. Each argument after
// quote may be null.
bool qvStringAsList_matchStringInAlphaNumericRange(WCharCP list, WCharCP text, QVSTRING_WILDCARD_Level level,
                                                   WCharCP skip, WCharCP trim, WCharCP remove, WCharCP separators,
                                                   WCharCP quote, int* low, int* high, bool* isRange,
                                                   bool caseSensitive);

// --- building lists ---------------------------------------------------------------------------
// Appends the non-empty members of add to *out (the separators are the separator text, with
// capitalise). With checkExisting a plain member is left out when a member of *out, taken as a
// pattern of level, matches it (or that match reports an error), and a pattern member when *out
// already holds it as text. The number appended; 0 for a null out or add.
int qvStringAsList_appendListsWithWildcards(WCharP* out, WCharCP add, WCharCP separators, WCharCP quote,
                                            WCharCP blanks, bool capitalise, bool checkExisting, bool caseFlag,
                                            QVSTRING_WILDCARD_Level level);
// Appends to *out the non-empty members of A that are not in B (anyOrder: not members of B;
// otherwise: not equal to B's member at the same position), both read with the simple reader.
// The number appended; 0 for a null out, A or B.
int qvStringAsList_subtractLists(WCharP* out, WCharCP a, WCharCP b, WCharCP separators, WCharCP quote, WCharCP blanks,
                                 bool ignoreCase, bool anyOrder);
// Counts the non-empty members the pattern matches (at level, case-sensitive unless ignoreCase)
// and appends the others to *out; members whose match reports an error are neither. The count;
// 0 for a null out, list or pattern.
int qvStringAsList_removeMatchingMembers(WCharP* out, WCharCP list, WCharCP pattern, WCharCP separators,
                                         WCharCP quote, WCharCP blanks, bool ignoreCase,
                                         QVSTRING_WILDCARD_Level level);
// Appends low, or "low-high" when low is below high, as one member after ", ": each number with
// the decimals and at least one decimal kept (qvMath_formatDoubleAsString), or with inUors as
// the host's working-unit text of a distance in UORs. The append's status; 32768 for a null out.
int qvStringAsList_dynamicAddDoubleRange(WCharP* out, double low, double high, int decimals, bool inUors);
// Rewrites the list of doubles and ranges in buffer (at most size characters) with every bound
// multiplied by factor (qvStringFixed_listReadDoubleRange and qvStringAsList_dynamicAddDoubleRange
// with the active model's decimal places plus two; inUors reads and writes working units). A
// result longer than size is cut at a ',' before the last member that fits. The number of
// characters cut; -1 (nothing changed) for a null buffer, a size of 0 or a factor of 0.
int qvStringAsList_fixedScaleDoubleRange(WCharP buffer, size_t size, double factor, bool inUors);
// The same on an 8-bit buffer of text of the current locale.
int qvStringAsList_fixedScaleDoubleRangeA(char* buffer, size_t size, double factor, bool inUors);

}  // extern "C"
