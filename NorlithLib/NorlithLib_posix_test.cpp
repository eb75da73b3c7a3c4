// PCRE's POSIX interface through NorlithLib (see NorlithLib_posix_test.h).
#include "NorlithLib_posix_test.h"

#include <pcreposix.h>

namespace norlithPosix {

int match(const char* pattern, const char* text, bool noCase) {
  regex_t compiled;
  const int error = regcomp(&compiled, pattern, noCase ? REG_ICASE : 0);
  // A pattern that failed to compile leaves nothing for regfree to release.
  if (error != 0) return error;
  regmatch_t slots[45];
  const int result = regexec(&compiled, text, 45, slots, 0);
  regfree(&compiled);
  return result;
}

int compileError(const char* pattern, char* text, size_t size) {
  regex_t compiled;
  const int error = regcomp(&compiled, pattern, 0);
  if (error == 0) {
    // Only a compiled pattern needs freeing; text stays untouched on this path.
    regfree(&compiled);
    return 0;
  }
  regerror(error, &compiled, text, size);
  return error;
}

// A function, since callers including the C library's <regex.h> would see that header's
// REG_NOMATCH, not PCRE's 17.
int noMatch() { return REG_NOMATCH; }

}  // namespace norlithPosix
