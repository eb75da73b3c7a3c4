// qvStringToken: the tokeniser and CSV fields.
//
// Two readers take one token from the start of the text they are given and return how many
// characters they consumed; callers add the count to their position and call again until it is
// 0. Arguments, in order: destination (may be null), source, skip (passed over before the token),
// trim (removed from the token's end), remove (dropped wherever they occur), separators (end the
// token and are consumed), stop (end the token and are not consumed), then for the quote-aware
// reader the quote string (its first character Q; null: no quoting) and for the N variants a
// count. Any set may be null. N means different things in the two readers: the simple reader
// considers only the first N characters of the source; the quote-aware reader writes at most N
// characters (0: the source's length). The destination must hold the token and its terminator.
//
// The quote-aware reader honours Q with CSV rules: a field enclosed in Q may hold separators and
// line ends, and QQ stands for one Q (inside or outside quotes). Trim characters at the very end
// of the source are not consumed by the last token, so a list ending in blanks yields one more,
// empty, token.
//
// Writers: qvStringToken_formatCSV (fixed buffer), qvStringToken_formatCSVExt (growing string)
// and qvStringToken_formatForXLS (spreadsheet export). The CSV writers enclose a field in Q when
// asked to or when it holds Q, the separator, a character of the line separator, a carriage
// return or a line feed, and double every Q inside, so that RFC 4180 readers read the field back;
// the quote-aware reader reads that form and the older one with doubled but unenclosed quotes.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "host/text/HostTypes.h"

extern "C" {

// --- simple reader ----------------------------------------------------------------------------
size_t qvStringToken_getATokenN(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                                const char* separators, const char* stop, size_t n);
size_t qvStringToken_getAToken(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                               const char* separators, const char* stop);
size_t qvStringToken_getWTokenN(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                WCharCP separators, WCharCP stop, size_t n);
size_t qvStringToken_getWToken(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                               WCharCP separators, WCharCP stop);
size_t qvStringToken_getTTokenN(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                WCharCP separators, WCharCP stop, size_t n);
size_t qvStringToken_getTToken(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                               WCharCP separators, WCharCP stop);

// --- quote-aware reader -----------------------------------------------------------------------
// The destination is emptied first unless it is the source itself (a buffer may be read into
// itself); null or empty sources give 0.
size_t qvStringToken_getCSV(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                            WCharCP separators, WCharCP stop, WCharCP quote, size_t n);
size_t qvStringToken_getTTokenExtN(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                   WCharCP separators, WCharCP stop, WCharCP quote, size_t n);
size_t qvStringToken_getTTokenExt(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                  WCharCP separators, WCharCP stop, WCharCP quote);
size_t qvStringToken_getCSVA(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                             const char* separators, const char* stop, const char* quote, size_t n);
size_t qvStringToken_getATokenExtN(char* dst, const char* src, const char* skip, const char* trim,
                                   const char* remove, const char* separators, const char* stop, const char* quote,
                                   size_t n);
size_t qvStringToken_getATokenExt(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                                  const char* separators, const char* stop, const char* quote);
// The same into a new host-heap text stored in *out (room for min(source length, n) characters,
// the source length when n is 0); the caller frees it with dlmSystem_mdlFree. 0 for a null out
// or source; when the text cannot be allocated *out is null and the count is still returned.
size_t qvStringToken_getCSVP(WCharP* out, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                             WCharCP separators, WCharCP stop, WCharCP quote, size_t n);

// When text begins with prefix (exactly, or ignoring case), copies the rest (at most n
// characters, plus-one) into dst (which may be null) and returns 0; otherwise 32768.
int qvStringToken_getAfterPrefixN(WCharP dst, WCharCP text, WCharCP prefix, bool caseSensitive, size_t n);

// --- writers ----------------------------------------------------------------------------------
// One CSV field into a buffer of n characters plus the terminator (a null quote means '"'); dst
// may be the field itself. Always 0.
int qvStringToken_formatCSV(WCharP dst, WCharCP field, WCharCP separator, WCharCP lineSeparator, WCharCP quote,
                            bool forceQuote, size_t n);
// One CSV field appended to a growing string; a null quote means no quoting and no doubling.
// Always 0.
int qvStringToken_formatCSVExt(WCharP* text, WCharCP field, WCharCP separator, WCharCP lineSeparator,
                               WCharCP quote, bool forceQuote);
// printf-style text appended as one field; 0 (also for a null or empty format or an empty text).
int qvStringToken_formatCSVExtV(WCharP* text, WCharCP separator, WCharCP lineSeparator, WCharCP quote,
                                bool forceQuote, WCharCP format, ...);
int qvStringToken_formatCSVExtVAList(WCharP* text, WCharCP separator, WCharCP lineSeparator, WCharCP quote,
                                     bool forceQuote, WCharCP format, va_list args);
// One field for a spreadsheet export: copied as it is when it holds neither the quote nor the
// separator character and quoting is not forced; otherwise enclosed in the quote text, and (when
// not forced) every quote character inside replaced by the other kind (an apostrophe by '"',
// anything else by an apostrophe). The field is cut to fit n. Always 0.
int qvStringToken_formatForXLS(WCharP dst, WCharCP field, WCharCP quote, WCharCP separator, bool forceQuote,
                               size_t n);

}  // extern "C"
