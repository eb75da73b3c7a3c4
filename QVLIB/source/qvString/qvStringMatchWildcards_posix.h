// Test support: PCRE2's POSIX interface without its header, which clashes with <regex.h>.
#pragma once

// regcomp's result for pattern with no flags: 0, or the POSIX error number.
int posixReferenceCompile(const char* pattern);
extern const int kPosixUnbalancedParenthesis;
extern const int kPosixNoMatch;
