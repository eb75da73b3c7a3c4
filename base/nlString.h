// nlString: the base library's string layer, in 8-bit (A, or no suffix) and wide (W) forms.
//
// Owns token reading with character sets, case-folded compares and searches, bounded copies,
// character counts and classes, replacing, trimming, filtering, truncation, the logical-name
// glob compare and the wide-to-narrow conversions. 8-bit text is multibyte text of the current
// C locale, wide text UTF-16. Case folding converts to upper case in the current locale (byte by
// byte for 8-bit text).
//
// The base library takes its memory from the runtime heap (malloc/free), never from the host
// allocator: what it returns is freed only by its own free functions (nlString_freeNarrow here,
// nlStringDynamic_free* for growing strings). Output buffers belong to the caller and, unless a
// function takes a size, must have room for the result. A null character set is the empty set.
// Status results are 0 and 0x8000.
#pragma once

#include <cstddef>

extern "C" {

// --- tokens -----------------------------------------------------------------------------------
// Reads one token from source into token (which may be null, to measure a field) and returns
// the number of source characters consumed: skipped leading characters, the characters taken
// (removed ones included) and the ending separator; 0 at the end of the text. A stop character
// ends the token and stays in the source. Characters of the remove set are dropped, characters
// of the trim set are cut from the token's end. maxLength greater than 0 limits the characters
// examined, so a longer member is read in pieces. A null source gives 0 and leaves token as it
// was. The Ext forms add a quote set: any quote character opens or closes a quoted stretch (not
// paired by kind, never copied, a doubled quote has no meaning) inside which every character is
// copied as it is.
int nlString_getTokenSizedA(char* token, const char* source, const char* skip, const char* trim,
                            const char* remove, const char* separators, const char* stop,
                            int maxLength);
int nlString_getTokenA(char* token, const char* source, const char* skip, const char* trim,
                       const char* remove, const char* separators, const char* stop);
int nlString_getTokenSizedExtA(char* token, const char* source, const char* skip,
                               const char* trim, const char* remove, const char* separators,
                               const char* stop, const char* quotes, int maxLength);
int nlString_getTokenExtA(char* token, const char* source, const char* skip, const char* trim,
                          const char* remove, const char* separators, const char* stop,
                          const char* quotes);
int nlString_getTokenSizedW(char16_t* token, const char16_t* source, const char16_t* skip,
                            const char16_t* trim, const char16_t* remove,
                            const char16_t* separators, const char16_t* stop, int maxLength);
int nlString_getTokenW(char16_t* token, const char16_t* source, const char16_t* skip,
                       const char16_t* trim, const char16_t* remove, const char16_t* separators,
                       const char16_t* stop);
int nlString_getTokenSizedExtW(char16_t* token, const char16_t* source, const char16_t* skip,
                               const char16_t* trim, const char16_t* remove,
                               const char16_t* separators, const char16_t* stop,
                               const char16_t* quotes, int maxLength);
int nlString_getTokenExtW(char16_t* token, const char16_t* source, const char16_t* skip,
                          const char16_t* trim, const char16_t* remove,
                          const char16_t* separators, const char16_t* stop,
                          const char16_t* quotes);

// --- case-folded compares and searches ---------------------------------------------------------
// Compares give -1, 0 or 1 like the standard compare.
// The first n characters; -1 when a or b is null or n is 0 or less.
int nlString_cmpNoCaseNA(const char* a, const char* b, int n);
int nlString_cmpNoCaseNW(const char16_t* a, const char16_t* b, int n);
// Whole texts; 0 when a or b is null, and for two empty texts.
int nlString_cmpNoCaseA(const char* a, const char* b);
int nlString_cmpNoCaseW(const char16_t* a, const char16_t* b);
// 0 when text begins with prefix (an empty prefix always); -1 when either is null.
int nlString_cmpPrefixNoCaseA(const char* text, const char* prefix);
// Compares the last n characters of each text (the whole text when shorter) in full; -1 when a
// or b is null or n is 0 or less.
int nlString_cmpSuffixNoCaseNA(const char* a, const char* b, int n);
int nlString_cmpSuffixNoCaseNW(const char16_t* a, const char16_t* b, int n);
// 0 when text ends with suffix (an empty suffix always); -1 when either is null.
int nlString_cmpSuffixNoCase(const char* text, const char* suffix);
// The first occurrence of sought within the first n characters of text, as a pointer into text;
// null when there is none, an argument is null or n is below 1.
char* nlString_strNoCaseNA(const char* text, const char* sought, int n);
char16_t* nlString_strNoCaseNW(const char16_t* text, const char16_t* sought, int n);
char* nlString_strNoCaseA(const char* text, const char* sought);
char16_t* nlString_strNoCaseW(const char16_t* text, const char16_t* sought);
// The first character of text that belongs to set, or null.
char* nlString_findSubString(const char* text, const char* set);

// --- copy, count and classify ------------------------------------------------------------------
// Copies the first min(n, length) characters and terminates (dst holds n + 1); the number
// copied. 0 and no write when an argument is null or n is 0 or less.
int nlString_copyNA(char* dst, const char* src, int n);
int nlString_copyNW(char16_t* dst, const char16_t* src, int n);
// Number of characters of text that belong to set; 0 for null arguments.
int nlString_countCharsA(const char* text, const char* set);
int nlString_countCharsW(const char16_t* text, const char16_t* set);
// Classifiers: 0 for a null or empty text; with all set 1 when every character is of the class,
// else 1 when at least one is.
int nlString_isAlpha(const char* text, int all);            // A-Z, a-z
int nlString_isAlphaNumeric(const char* text, int all);     // A-Z, a-z, 0-9
int nlString_isNumericA(const char* text, int all);         // 0-9
int nlString_isNumericW(const char16_t* text, int all);     // decimal digits of the runtime
// 0-9, "." when allowPoint, "-" as the first character when allowMinus.
int nlString_isNumericExtA(const char* text, int all, int allowPoint, int allowMinus);
int nlString_isNumericExtW(const char16_t* text, int all, int allowPoint, int allowMinus);
int nlString_isPrintable(const char* text, int all);        // bytes 32-254 except 127

// --- edit, trim and filter ---------------------------------------------------------------------
// Replaces every occurrence of oldText by newText (exactly, or case folded when caseSensitive is
// 0), also occurrences that a replacement creates, writing at most maxLength characters to dst
// (which holds maxLength + 1). A replacement that would make the text maxLength long or longer
// is not made. 0 when at least one replacement was made; 0x8000 when none was (dst then holds
// the source), for null arguments or a negative maxLength, and, with nothing written, when old
// and new texts are equal or the new text contains the old one.
int nlString_replace(char* dst, const char* src, const char* oldText, const char* newText,
                     int maxLength, int caseSensitive);
// Every character of src in set, and with dropControl every character that is not printable
// (below 32, 127, 255; the wide form tests the low 8 bits), becomes replacement, or is dropped
// when replacement is null or empty. dst may be src. 0x8000 for a null or empty source, a null
// destination or an exhausted heap.
int nlString_replaceCharsA(char* dst, const char* src, const char* set, const char* replacement,
                           int dropControl);
int nlString_replaceCharsW(char16_t* dst, const char16_t* src, const char16_t* set,
                           const char16_t* replacement, int dropControl);
// Blanks become underscores in place; 0x8000 for a null or empty text.
int nlString_spaceToUnderscoreA(char* text);
int nlString_spaceToUnderscoreW(char16_t* text);
// Remove blanks and tabs at the start (moving the rest forward) or at the end, in place.
void nlString_TrimLeadingWhiteSpace(char* text);
void nlString_TrimTrailingWhiteSpace(char* text);
// Formats into at most n characters and appends them to dst; the number of characters appended,
// -1 for a format error, 0 when dst or format is null, n is 0 or less or the heap is exhausted.
int nlString_catSizedV(char* dst, int n, const char* format, ...);
// Copies at most maxLength characters of src into dst (which holds maxLength + 1); a longer src
// ends in the ellipsis ("..." when null) so that the result is exactly maxLength long. The
// result's length; 0 and no write when dst or src is null, maxLength is below 4 or the ellipsis
// is not shorter than maxLength.
int nlString_truncate(char* dst, const char* src, const char* ellipsis, int maxLength);
// Apostrophes become "ft" and double quotes "in"; without keepHigh a character outside 32-126
// becomes "?", with it a character below 32, 127 or 255. The length written; 0 for null
// arguments.
int nlString_symbolsToAlpha(char* dst, const char* src, int keepHigh);
// Every character that is not one byte of the current code page, and every U+00F8, becomes "~".
void FilterNonANSIWChar(char16_t* text);
// Glob compare of a logical name: "?" takes one character, "*" runs to the first occurrence of
// the pattern character after it (no backtracking); blanks and tabs around both are ignored.
// With several set the pattern is a list of alternatives separated by separator. 1 when the
// name matches, else 0. nlString_CompareLogicalNames compares case-sensitively.
int nlString_CompareLogicalNames(const char* pattern, const char* name, int several,
                                 char separator);
int nlString_CompareLogicalNames2(const char* pattern, const char* name, int several,
                                  char separator, int caseSensitive);

// --- conversions -------------------------------------------------------------------------------
// A new 8-bit text in the current code page (runtime heap; free with nlString_freeNarrow); a
// character the code page cannot hold becomes "?". Null for a null text or an exhausted heap.
char* nlString_wideToNewNarrow(const char16_t* text);
void nlString_freeNarrow(char* text);
// Converts into dst, which must have room, and terminates it; the bytes written, 0 for null
// arguments.
int nlString_wideToNarrow(char* dst, const char16_t* text);

}  // extern "C"
