// qvStringMatch: case-insensitive compares and searches, classification, quoted texts, the
// edit distance, and the wildcard and pattern matcher with the operations around it.
//
// Compares return 0 for equal and a negative or positive value otherwise, like the runtime's
// compares; ignoring case means the runtime's case-insensitive compare of the current locale.
// Searches return a pointer into the searched text or null. Wide functions take UTF-16 text,
// the A twins 8-bit text.
//
// The matcher (qvStringMatch_withWildcards) decides every comparison of a user-written pattern
// with a name in the product. Its dialect is a QVSTRING_WILDCARD_Level:
//   0 exact text;
//   1 '?' one character, '*' any run of characters;
//   2 as 1, plus sets '[ABC]', ranges '[A-Z]' and excluded sets '[^A-Z]';
//   3 as 2, plus '|' zero or one character and alternatives '[ABC,DEF]';
//   4 a Perl-compatible regular expression (nlRegex), matched anywhere in the text;
//   5 a POSIX extended regular expression (PCRE2's POSIX interface), matched anywhere.
// Levels above 5 match as level 3. Levels 1 to 3 are a recursive walk without memo: '*' and
// '|' retry the rest of the pattern at each text position, and alternatives are taken in
// order, first match wins, without going back. Malformed patterns at these levels are never
// errors. The regular-expression levels compile, match and free within one call.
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

// --- wildcard and pattern matching ------------------------------------------------------------
// The pattern dialect; the value is also what configuration files and feature records store.
enum QVSTRING_WILDCARD_Level : int {
  QVSTRING_WILDCARD_Exact = 0,
  QVSTRING_WILDCARD_Simple = 1,
  QVSTRING_WILDCARD_Sets = 2,
  QVSTRING_WILDCARD_Alternatives = 3,
  QVSTRING_WILDCARD_PerlRegEx = 4,
  QVSTRING_WILDCARD_PosixRegEx = 5,
};

// Matches text against pattern at level, exactly when caseSensitive, else ignoring case. 0 with
// *matched telling the result; 32768 for a null argument (*matched not written) or, at level 4,
// a pattern or text without a UTF-8 form or a pattern that does not compile; at level 5 a
// pattern that does not compile gives the POSIX error number (a small positive value). Match
// errors of the engines read as no match with status 0. *matched is clear after any error
// past the argument checks.
int qvStringMatch_withWildcards(bool* matched, WCharCP pattern, WCharCP text, QVSTRING_WILDCARD_Level level,
                                bool caseSensitive);
// The same on 8-bit text: level 4 compiles the pattern as it is (UTF-8) and level 5 hands
// pattern and text to the POSIX interface unchanged; characters compare as signed 8-bit values.
int qvStringMatch_withWildcardsA(bool* matched, const char* pattern, const char* text,
                                 QVSTRING_WILDCARD_Level level, bool caseSensitive);

// True when the pattern holds a character that is special at level: a wildcard of the level;
// from level 2 a '[' not preceded by a backslash; from level 4 any of \^.$({+-. Null: false.
bool qvStringMatch_isRegEx(WCharCP pattern, QVSTRING_WILDCARD_Level level);
bool qvStringMatch_isRegExA(const char* pattern, QVSTRING_WILDCARD_Level level);
// '*' and '?' from level 1, '|' from level 3; nothing at level 0.
bool qvStringMatch_charIsWildcard(WChar c, QVSTRING_WILDCARD_Level level);
// The first wildcard of the level in pattern; null when none or for a null pattern.
WCharP qvStringMatch_findFirstWildCard(WCharCP pattern, QVSTRING_WILDCARD_Level level);
// The first ']' that follows a '[' with at least one character between them (the last '['
// seen counts); null when none.
WCharP qvStringMatch_findFirstRange(WCharCP text);

// Appends the help text for a level to the growing string *text (qvStringDynamic). The status of
// the append; 32768 for a null text address or a level outside 0 to 5 (nothing appended).
int qvStringMatch_buildWildcardHints(WCharP* text, QVSTRING_WILDCARD_Level level);

// Rewrites text the way file names are changed with wildcards: each wildcard of replacement
// stands for what the corresponding wildcard of pattern matched in text ('*.txt' -> '*.bak'
// turns 'report.txt' into 'report.bak'). 0 when text matched and was rewritten. 32768 when it
// does not match (out receives text), when the match fails with an error or an argument is null
// (out empty), or when an expansion fails (out holds what was built). Levels 1 to 3 build at most
// 511 characters; level 0 gives the replacement itself; at other levels nothing is rewritten:
// out receives text and the result is 32768. out is written only when given; it must hold 512
// characters, the text and the replacement.
int qvStringMatch_replaceWithWildcards(WCharCP text, WCharP out, WCharCP pattern, WCharCP replacement,
                                       QVSTRING_WILDCARD_Level level, bool caseSensitive);
// Writes to out what pattern's first wildcard stands for in text: at level 1 one character for
// '?' and, for '*', what is left after the pattern's literal prefix and the literal segment
// behind the wildcard; nothing at other levels. *next (when given) receives the text position
// after the expansion. 0, or 32768 when the pattern has no wildcard, its literal prefix is not
// found or an argument is null. out must hold the text.
int qvStringMatch_expandFirstWildcard(WCharP out, WCharCP pattern, WCharCP text, WCharCP* next,
                                      QVSTRING_WILDCARD_Level level, bool caseSensitive);
// text itself when it matches pattern; otherwise the first place where pattern's literal prefix
// (up to its first wildcard) occurs exactly and is followed as the wildcard demands by the
// literal segment after it; null when none qualifies, the pattern has no wildcard or an
// argument is null.
WCharP qvStringMatch_findSubStringWithWildcards(WCharCP text, WCharCP pattern, QVSTRING_WILDCARD_Level level,
                                                bool caseSensitive);

// Parses one member of a numeric list: a number, or a range 'a-b' (blanks around the parts are
// ignored, '-5--3' is -5 to -3). low and high are in/out: low receives the first number unless
// it lies below low's entry value, and when high's entry value is above low's entry value a
// range must end at or below it; these two comparisons take the values as unsigned 64-bit, so a
// negative number counts as larger than any other. A single number is valid when allowSingle
// and also goes to high; isRange tells a range. low, high and isRange may be null.
bool qvStringMatch_isValidNumericRange(WCharCP text, bool allowSingle, int* low, int* high, bool* isRange);

// Building blocks of the matcher. Two characters are equal exactly, or after upper-casing both
// with the runtime's one-character mapping.
bool qvStringMatch_charsEqual(WChar a, WChar b, bool caseSensitive);
// The number of text characters a fixed alternative of a set stands for: its characters other
// than '[' and ']', less 2 for each '-' between two letters or digits. 0 for null.
int qvStringMatch_countSetItems(WCharCP alternative);
int qvStringMatch_countSetItemsA(const char* alternative);

}  // extern "C"
