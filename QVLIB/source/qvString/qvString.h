// qvString: operations on texts in caller-owned buffers.
//
// Owns bounded copies, trimming and small edits, character and substring replacement, the
// command-line and web-text escapes, and the composite texts built with the token reader, the
// matcher and the numeric functions: integer lists as bit masks, version numbers, numbers with a
// thousands separator, mail links and distances in the host's working units. Most functions have
// an 8-bit twin with the suffix A that behaves alike on bytes. Status results are 0 for success and 32768 for failure. Buffers follow
// the plus-one convention where a function takes a size n (n characters of text, terminator at
// index n); functions without a size need a caller buffer that holds the whole result.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// --- copies and small edits -------------------------------------------------------------------
// Copy min(length, n) characters (bytes) and terminate after them; the count, 0 for null.
size_t qvString_copyN(WCharP dst, WCharCP src, size_t n);
size_t qvString_copyNW(WCharP dst, WCharCP src, size_t n);
size_t qvString_copyNA(char* dst, const char* src, size_t n);
// Removes n characters at pos (n lowered to what remains); the count removed, 0 for a null or
// empty text, n 0 or less, a negative pos or pos at or past the end.
int qvString_delete(WCharP text, int pos, int n);
// Remove leading / trailing blanks and tabs in place; null does nothing.
void qvString_TrimLeadingWhiteSpace(WCharP text);
void qvString_TrimTrailingWhiteSpace(WCharP text);
// While the text begins and ends with a double quote, removes both (a lone quote becomes
// empty); always 0.
int qvString_stripOuterQuotes(WCharP text);
int qvString_stripOuterQuotesA(char* text);
// Every blank becomes "_"; 0, or 32768 for an empty or null text.
int qvString_spaceToUnderscore(WCharP text);
int qvString_spaceToUnderscoreA(char* text);
// A copy on the host heap (release with dlmSystem_mdlFree); null for null.
char* qvString_strdupA(const char* text);
// Occurrences in text of the characters of set, each counted separately; 0 for null.
size_t qvString_countChars(WCharCP text, WCharCP set);
size_t qvString_countCharsA(const char* text, const char* set);
// Decimal digits at the end of the text; 0 for null or empty.
size_t qvString_countTrailingDigits(WCharCP text);
// As qvWChar_findChars.
WCharP qvString_findChars(WCharCP text, WCharCP set, bool caseSensitive);

// --- replacement and escaping -----------------------------------------------------------------
// dst gets src with each character of chars (and with controlsToo each control character: low
// 8 bits below 32, 127 or 255) replaced by the replacement (null or empty: removed). dst may be
// src. 0, or 32768 for a null or empty src, a null dst or no work area.
int qvString_replaceChars(WCharP dst, WCharCP src, WCharCP chars, WCharCP replacement, bool controlsToo);
int qvString_replaceCharsA(char* dst, const char* src, const char* chars, const char* replacement,
                           bool controlsToo);
// Every occurrence of find replaced; dst gets the result cut to n. 0 when at least one was
// replaced, else 32768 (dst then gets src cut to n, unless find is empty or longer than src and
// dst is src).
int qvString_replaceString(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                           bool caseSensitive);
int qvString_replaceStringA(char* dst, const char* src, const char* find, const char* replacement,
                            size_t n, bool caseSensitive);
// The first occurrence replaced when the result has fewer than n characters: 0; otherwise dst
// gets src cut to n and the result is 32768.
int qvString_replaceStringOnce(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                               bool caseSensitive);
// Replaces one occurrence at a time, searching the result again, until none is left or the next
// does not fit. Refuses (32768, nothing changed) when find equals the replacement or the
// replacement contains find. 0 when at least one replacement was made.
int qvString_replaceIterative(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                              bool caseSensitive);
// In place: "%" becomes "%%", "&" becomes "^&"; always 0. Not a safe quoting for a command line:
// the system never builds shell command lines from it.
int qvString_escapeDos(WCharP text);
// In place: & ' < > " \ CR LF and blank become "&amp" "%27" "&lt" "&gt" "%22" "%5c" "%0d" "%0a"
// "%20"; always 0.
int qvString_escapeHtml(WCharP text);
// dst gets src with "'" as "ft", '"' as "in" and characters outside the allowed range as "?"
// (32-126; with wideRange every character whose low 8 bits are at least 32 and neither 127 nor
// 255); the length written, 0 for null.
size_t qvString_symbolsToAlpha(WCharP dst, WCharCP src, bool wideRange);

// 8-bit vsscanf of the runtime.
int qvString_vsscanf(const char* text, const char* format, va_list args);

// --- composite texts --------------------------------------------------------------------------
// Bit masks of integers: value v is bit (v - offset), bit n being bit n mod 8 of byte n / 8;
// values outside the mask's size bytes are ignored.
// Clears the mask and sets the bit of every number and every range "a-b" (either order, an
// optional leading "-" belonging to a) of the comma-separated text (blanks removed); other members
// are ignored. 0, or 32768 for null arguments or a size below 1.
int qvString_buildBitMaskFromString(uint8_t* mask, WCharCP text, int size, int offset);
// Writes the set bits as an ascending list with runs of neighbours as ranges ("1-3,5"); an empty
// text when none is set. The text must hold the list. 0, or 32768 for null arguments.
int qvString_buildStringFromBitMask(WCharP text, const uint8_t* mask, int size, int offset);
// Splits "a.b.c" at any of the separators into up to three integers (each part cut to 15
// characters); the outputs given are zeroed first, minor and build may be null. 0 when the first
// part was read; 32768 otherwise or for a null text, separators or major.
int qvString_splitVersionNumber(WCharCP text, WCharCP separators, int* major, int* minor, int* build);
// In place: the number is written again with the decimals ("%.*lf") and the digits of its
// integer part are grouped in threes from the right with the separator ("1234567" -> "1,234,567",
// "-1234" -> "-1,234"); a text with three integer digits or fewer, as given or as formatted, is
// left exactly as given. At most 255 characters are written back. Nothing happens for a null text or a separator of 0.
void qvString_formatNumberWithSeparator(WCharP text, WChar separator, int decimals);
// A mail link: "mailto:" and the recipient (HTML-escaped), "?", then for each part given, in this
// order, "subject=" part "&", "cc=" part "&", "bcc=" part "&", "body=" part; subject and body are
// percent-encoded as UTF-8, copy and blind copy HTML-escaped; each part is cut to 1023 characters
// before and after escaping. dst receives at most n characters (plus-one). 0; 32768 for a null
// dst or when the link cannot be built (dst then untouched).
int qvString_buildMailTo(WCharP dst, size_t n, WCharCP recipient, WCharCP copy, WCharCP blindCopy, WCharCP subject,
                         WCharCP body);

// Distances in the active model's working units (see README.md). Texts are at most 255
// characters; the caller's buffer must hold them.
//
// The host's working-unit text of value (UORs; master units with valueInMasterUnits). When
// decimals exceeds the model's accuracy the host writes with that many decimals (at most 8) for
// the call, in the model's own form; with decimals 0 or more trailing zeros are then trimmed down
// to decimals. text is emptied when the host cannot write the distance.
void qvString_fromUors(WCharP text, double value, bool valueInMasterUnits, int decimals);
// Reads a working-unit text into UORs (master units with resultInMasterUnits). 0; 32768 for a
// null result or text, or a text the host cannot read (result untouched).
int qvString_toUors(double* result, WCharCP text, bool resultInMasterUnits);
// value (UORs) as text: format 0 the value itself ("%.*lf"), 1 whole master units ":" sub units,
// 2 whole master units ":" whole sub units ":" positional units (UORs); the last part has the
// decimals (0 to 15; others are taken as the nearest). 0; 32768 for a null text, another format,
// formats 1 and 2 without an active model, or a text longer than 255 characters (text emptied).
int qvString_uorToWorkingUnit(WCharP text, double value, int format, int decimals);

}  // extern "C"
