// Test support for the matcher's POSIX level: PCRE2's POSIX interface called directly. It lives
// apart from the tests because the test framework includes the system's <regex.h>, whose names
// the PCRE2 header redefines.
#include <pcre2posix.h>

#include "qvStringMatchWildcards_posix.h"

int posixReferenceCompile(const char* pattern) {
  regex_t regex;
  int rc = regcomp(&regex, pattern, 0);
  if (rc == 0) regfree(&regex);
  return rc;
}

const int kPosixUnbalancedParenthesis = REG_EPAREN;
const int kPosixNoMatch = REG_NOMATCH;
