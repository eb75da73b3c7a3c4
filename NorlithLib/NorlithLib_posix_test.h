// PCRE's POSIX interface as NorlithLib exports it, reached from a file of its own: the POSIX
// header of PCRE clashes with the C library's <regex.h>, which the test framework includes.
#pragma once

#include <cstddef>

namespace norlithPosix {

// regcomp with the case-insensitive flag when noCase, then regexec with 45 match slots and no
// flags, then regfree: the regexec result, or the regcomp error when the pattern fails.
int match(const char* pattern, const char* text, bool noCase);
// The compile error of a pattern (0 when it compiles) and its regerror text.
int compileError(const char* pattern, char* text, size_t size);
// The POSIX interface's "no match" value.
int noMatch();

}  // namespace norlithPosix
