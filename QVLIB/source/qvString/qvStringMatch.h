// qvStringMatch: case-insensitive compares and searches, classification, quoted texts and the
// edit distance.
//
// Compares return 0 for equal and a negative or positive value otherwise, like the runtime's
// compares; ignoring case means the runtime's case-insensitive compare of the current locale.
// Searches return a pointer into the searched text or null. Wide functions take UTF-16 text,
// the A twins 8-bit text. The wildcard and pattern matcher of the same module lives elsewhere.
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

// --- compares ---------------------------------------------------------------------------------
// Whole texts ignoring case; 0 for a null argument.
int qvStringMatch_cmpNoCase(WCharCP a, WCharCP b);
int qvStringMatch_cmpNoCaseA(const char* a, const char* b);
// At most n characters ignoring case; 0 for a null argument.
int qvStringMatch_cmpNoCaseN(WCharCP a, WCharCP b, size_t n);
int qvStringMatch_cmpNoCaseNA(const char* a, const char* b, size_t n);
// Compares n characters of both texts with every blank, tab, CR and LF deleted; exactly when
// exact is set, else ignoring case. 0 for a null argument or a failed copy.
int qvStringMatch_cmpNoWhiteSpace(WCharCP a, WCharCP b, size_t n, bool exact);
// 0 when text starts with prefix ignoring case; -1 for a null argument.
int qvStringMatch_cmpPrefixNoCase(WCharCP text, WCharCP prefix);
int qvStringMatch_cmpPrefixNoCaseA(const char* text, const char* prefix);
// Exact compare of the last n characters of each text (the whole text when shorter); -1 for a
// null argument or n 0.
int qvStringMatch_cmpSuffixN(WCharCP a, WCharCP b, size_t n);
// 0 when text ends with suffix ignoring case; -1 for a null argument.
int qvStringMatch_cmpSuffixNoCase(WCharCP text, WCharCP suffix);
int qvStringMatch_cmpSuffixNoCaseA(const char* text, const char* suffix);
// The last n characters of each, upper-cased, compared exactly; -1 for a null argument, n 0 or
// a failed copy.
int qvStringMatch_cmpSuffixNoCaseN(WCharCP a, WCharCP b, size_t n);
int qvStringMatch_cmpSuffixNoCaseNA(const char* a, const char* b, size_t n);

// --- searches ---------------------------------------------------------------------------------
// First occurrence of needle in the whole text ignoring case; null for a null argument.
WCharP qvStringMatch_findTStringI(WCharCP text, WCharCP needle);
char* qvStringMatch_findAStringI(const char* text, const char* needle);
// First occurrence of needle within the first n characters of text ignoring case; null for a
// null argument, n 0 or a needle longer than the text.
WCharP qvStringMatch_findStringNI(WCharCP text, WCharCP needle, size_t n);
char* qvStringMatch_findStringNAI(const char* text, const char* needle, size_t n);
// First occurrence of the first m characters of needle within the first n characters of text,
// ignoring case unless caseSensitive; null for null arguments or n or m 0.
WCharP qvStringMatch_findStringExt(WCharCP text, WCharCP needle, size_t n, size_t m, bool caseSensitive);
// First character of text that belongs to set; null when none.
WCharP qvStringMatch_findSubString(WCharCP text, WCharCP set);

// --- classification ---------------------------------------------------------------------------
// With all set: true when every character qualifies; with all clear: when one does. Null or
// empty texts give false, except that an empty text is printable with all set.
// Letters: A-Z, a-z and the codes 128 to 165 (the A twin: A-Z and a-z only).
bool qvStringMatch_isAlpha(WCharCP text, bool all);
bool qvStringMatch_isAlphaA(const char* text, bool all);
bool qvStringMatch_isAlphaNumeric(WCharCP text, bool all);
// Digits; with allowDot also '.'; with allowMinus a '-' as the first character.
bool qvStringMatch_isNumeric(WCharCP text, bool all, bool allowDot, bool allowMinus);
bool qvStringMatch_isNumericA(const char* text, bool all, bool allowDot, bool allowMinus);
bool qvStringMatch_isNumericW(WCharCP text, bool all, bool allowDot, bool allowMinus);
// Printable unless the low byte of the code is below 32, or is 127 or 255.
bool qvStringMatch_isPrintable(WCharCP text, bool all);
// True for a text of more than two characters that starts and ends with quote and whose second
// and second-last characters are not quote.
bool qvStringMatch_isQuoted(WCharCP text, WChar quote);
// Edit distance (insertions, deletions, substitutions of cost 1, exact characters); the longer
// length when one text is empty (a null text counts as empty); -1 when the host heap is
// exhausted.
int qvStringMatch_calcLevenshteinDistance(WCharCP a, WCharCP b);

}  // extern "C"
