// qvStringMatchHints: the help texts of the wildcard levels and the regular-expression levels,
// shown beside a pattern field.
#include "qvString/qvStringMatch.h"

#include <string>

#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;

// --- help texts ---------------------------------------------------------------------------------

const char16_t* const kWildcardHints[] = {
    u"? - Represents any single letter or number",
    u"* - Represents zero or more characters",
    u"| - Represents either zero or one character",
    u"[ABC] - Represents a subset of allowed characters (A, B or C)",
    u"[A-Z] - Represents a range of allowed characters (from A to Z)",
    u"[^A-Z] - Represents a range of disallowed characters (from A to Z)",
    u"[ABC,DEF] - Represents either the string ABC or DEF",
};
// The hint lines each of levels 1 to 3 shows, from the start of kWildcardHints.
constexpr size_t kWildcardHintCount[] = {0, 2, 6, 7};

const char16_t kRegExHintSee[] = u"For examples and further details, see:";
// The regular-expression block after its first three lines; null entries stand for the range and
// subset lines of the wildcard hints (kRegExHintShared), which read the same there.
const char16_t* const kRegExHintBody[] = {
    u"",
    u"NB: To match the RE with the entire string, start the expression with ^ and end it with $.",
    u"",
    u"? - Matches the preceding character 0 or 1 times only, e.g. 'colou?r' will match 'colour' or 'color'.",
    u"* - Matches the preceding character 0 or more times, e.g. fre*d will match 'frd', 'fred', 'freed', etc.",
    u"+ - Matches the previous character 1 or more times, e.g. fre+d will match 'fred', 'freed', 'freeed', etc.",
    u"{n} - Matches the preceding character, or character range, n times exactly.",
    u"{n,m} - Matches the preceding character at least n times but not more than m times.",
    u"{n,} - Matches the preceding character at least n times.",
    nullptr,
    nullptr,
    u"^ - Outside square brackets matches only at the beginning of the target string.",
    u"$ - Match only at the end of the target string.",
    u". - Matches any character(s) in this position.",
    u"() - Used to form a discrete group, e.g. '(ABC|DEF)' will match either 'ABC' or 'DEF'",
    u"| - Match left OR right values, e.g. 'gr(a|e)y' will match 'gray' or 'grey'.",
    u"[:digit:] - Only the digits 0 to 9",
    u"[:alnum:] - Any alphanumeric character 0-9 OR A-Z or a-z.",
    u"[:alpha:] - Any alpha character A-Z or a-z.",
    u"[:space:] - Any whitespace characters (space, tab, NL, FF, VT, CR).",
};
// The wildcard hints that fill the null entries, in order: "[A-Z] ..." then "[ABC] ...".
constexpr size_t kRegExHintShared[] = {4, 3};
// First line and reference page of the two regular-expression levels.
struct RegExHint {
  const char16_t* first;
  const char16_t* reference;
};
const RegExHint kRegExHints[] = {
    {u"Enter any Perl regular expression.", u"https://www.pcre.org/current/doc/html/pcre2pattern.html"},
    {u"Enter any POSIX (extended) regular expression.",
     u"https://pubs.opengroup.org/onlinepubs/9799919799/basedefs/V1_chap09.html"},
};

std::u16string hintText(int level) {
  if (level == QVSTRING_WILDCARD_Exact) return u"No wildcards allowed";
  std::u16string out;
  if (level <= QVSTRING_WILDCARD_Alternatives) {
    for (size_t k = 0; k < kWildcardHintCount[level]; ++k) {
      if (k) out += u'\n';
      out += kWildcardHints[k];
    }
    return out;
  }
  const RegExHint& hint = kRegExHints[level - QVSTRING_WILDCARD_PerlRegEx];
  for (const char16_t* line : {hint.first, kRegExHintSee, hint.reference}) (out += line) += u'\n';
  size_t shared = 0;
  for (const char16_t* line : kRegExHintBody)
    (out += line ? line : kWildcardHints[kRegExHintShared[shared++]]) += u'\n';
  return out;
}

}  // namespace

extern "C" {

QV_EXPORT int qvStringMatch_buildWildcardHints(WCharP* text, QVSTRING_WILDCARD_Level level) {
  if (!text || level < QVSTRING_WILDCARD_Exact || level > QVSTRING_WILDCARD_PosixRegEx) return kError;
  return qvText::guarded(kError, [&] { return qvStringDynamic_addV(text, u"%s", hintText(level).c_str()); });
}

}  // extern "C"
