// nlStringMatch: the base library's wildcard matcher for 8-bit and wide texts, and renaming
// with wildcards.
//
// Levels: 0 the exact text; 1 "?" (one letter or digit) and "*" (any run); 2 adds sets "[...]"
// with ranges "x-y" and "^" for an excluded set; 3 adds "|" (zero or one character) and comma
// alternatives inside sets ("[ABC,DEF]"). Levels above 3 behave as 3, a level below 0 as 0;
// there are no regular-expression levels here. The case flag non-zero compares characters
// exactly; 0 compares them upper-cased with the runtime's one-character conversion (level 0
// always compares exactly). Matchers give 1 or 0; a null pattern or text gives 0. Malformed
// sets are never errors. The walk is not memoised: each "*" and "|" retries the rest of the
// pattern at every text position.
#pragma once

extern "C" {

// Sets hold ordinary members only ("|", "?" and "*" match themselves); a comma alternative
// without "*" or "|" is matched against as many text characters as it has as written.
int nlString_matchWithWildcards(const char* pattern, const char* text, int level, int caseFlag);
// The same results, without the early rejection of runs of "|".
int nlString_matchWithWildcardsExtA(const char* pattern, const char* text, int level,
                                    int caseFlag);
int nlString_matchWithWildcardsExtW(const char16_t* pattern, const char16_t* text, int level,
                                    int caseFlag);
// The toolkit's sets at the top level: "|", "?" and "*" inside a set stand for any character
// and a fixed alternative takes nlString_matchWithWildcardsSubStringLen characters. The rest
// after "*" or "|" and the alternatives themselves are matched by nlString_matchWithWildcards.
int nlString_matchWithWildcardsPlus(const char* pattern, const char* text, int level,
                                    int caseFlag);
// The number of text characters a fixed alternative stands for, counted from *offset (0 when
// offset is null; a "^" there is passed over and *offset moved past it): the characters that are
// not "[" or "]" up to the "]" that closes the count, less 2 when the alternative's first "-" is
// not its first character and stands between two letters or digits. 0 for a null alternative.
int nlString_matchWithWildcardsSubStringLen(const char* alternative, int* offset);

// 1 when the characters are equal under the case flag.
int nlString_matchChar(char a, char b, int caseFlag);
// 1 only at level 1 for "?" and "*".
int nlString_charIsWildCard(char c, int level);
// The first character of text for which nlString_charIsWildCard holds, or null.
char* nlString_findFirstWildCard(const char* text, int level);
// Where the pattern's literal prefix starts in text: text itself when the whole text matches
// the pattern (case-sensitive), else the first occurrence of the prefix (the pattern before its
// first wildcard) that, at level 1, is followed by the pattern's next segment one character after
// it ("?") or anywhere after it ("*"). Null when nothing qualifies, at other levels unless the
// whole text matches, and for null arguments.
char* nlString_findSubStringWithWildcards(const char* text, const char* pattern, int level);
// Writes into out the text the pattern's first wildcard stands for (at level 1: one character
// for "?", the rest less the prefix and the segment for "*"), and points *next (when given) just
// after it. out is emptied first. 0x8000 for null arguments, a pattern without wildcard or a
// prefix not found.
int nlString_expandFirstWildcard(char* out, const char* pattern, const char* text,
                                 const char** next, int level);
// Rewrites a text that matches pattern (case-sensitive) by replacement: at level 0 out receives
// the replacement; at level 1 each "?" or "*" of the replacement takes the text the pattern's
// next wildcard stands for. out always receives the result (empty when the text does not match;
// what was built when an expansion fails) and must hold 512 characters: a longer result is cut
// at 511. 0 on success, else 0x8000; other levels have no rewriting rule and give 0x8000 with an
// empty out.
int nlString_replaceWithWildcards(const char* text, char* out, const char* pattern,
                                  const char* replacement, int level);

}  // extern "C"
