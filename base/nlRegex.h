// nlRegex: Perl-compatible regular expressions, compiled once and tested against any number of
// texts.
//
// A thin wrapper over PCRE2 with 8-bit code units: patterns are always compiled in UTF mode, so
// pattern and 8-bit subjects are UTF-8; wide subjects are converted to UTF-8 first. A match is
// an unanchored search (the pattern may match anywhere in the subject; "^" and "$" make it a
// whole-text test), and every match error (a subject that is not valid UTF-8, a resource limit)
// reads as no match. Callers hold an opaque handle; nothing of PCRE2 crosses this interface.
// All memory comes from the runtime heap. The wrapper keeps no state between calls.
#pragma once

#include <cstddef>

extern "C" {

// A compiled pattern, owned by the caller from nlRegex_create to nlRegex_destroy. It holds no
// per-match state, so one handle may be matched any number of times.
typedef struct nlRegex_Compiled nlRegex_Compiled;

// Size of the caller's error-text buffer; the message is at most one byte shorter.
constexpr size_t NLREGEX_ERRORTEXT_SIZE = 256;

// Compiles a zero-terminated UTF-8 pattern, ignoring case when caseless is non-zero (reserved
// plays no part; callers pass 0). Null for a null pattern (errorText untouched) or a pattern
// that does not compile: PCRE2's message for the error then goes to errorText when it is given
// (a buffer of NLREGEX_ERRORTEXT_SIZE bytes).
nlRegex_Compiled* nlRegex_create(const char* pattern, int caseless, int reserved, char* errorText);
// Releases a compiled pattern; null does nothing.
void nlRegex_destroy(nlRegex_Compiled* regex);

// 1 when the pattern matches anywhere in the UTF-8 subject, else 0 (also for a null handle or
// subject, and for any match error).
int nlRegex_matchString(const nlRegex_Compiled* regex, const char* subject);
// The same for a wide subject, converted to UTF-8 first. A subject that cannot be converted
// (an unpaired surrogate) or a conversion buffer that cannot be allocated gives 0: such a text is
// never matched as the empty text.
int nlRegex_matchStringW(const nlRegex_Compiled* regex, const char16_t* subject);

// The UTF-8 form of a wide text on the runtime heap, released with nlRegex_freeUtf8. Null for a
// null text, a text holding an unpaired surrogate (it has no UTF-8 form) or an exhausted heap.
char* nlRegex_toUtf8(const char16_t* text);
void nlRegex_freeUtf8(char* text);

}  // extern "C"
