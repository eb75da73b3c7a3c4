// qvStringMatch: compares, searches and classification that need no pattern dialect, then the
// wildcard and pattern matcher with the rewriting, hint and numeric-member operations around it.
//
// The case-insensitive members compare character by character on folded forms (the runtime's
// one-character case mapping, which maps one unit to one unit), which gives the same result as
// comparing or searching upper- or lower-cased copies, without the copies. The 8-bit twins fold
// bytes with the C library in the current locale.
//
// The matcher relies on nlRegex (level 4) and PCRE2's POSIX interface (level 5; its header
// renames regcomp and the rest, so the system's <regex.h> must not be included here), on the
// token reader for alternatives and range members, and on growing strings for the hints.
#include "qvString/qvStringMatch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include <pcre2posix.h>

#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "nlRegex.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTextCore.h"

namespace {

WChar upperW(WChar c) { return rt_towupper(c); }
WChar lowerW(WChar c) { return rt_towlower(c); }
WChar sameW(WChar c) { return c; }
char upperA(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Unit value used for ordering: code units compare unsigned, as the runtime's compares do.
int unitValue(WChar c) { return c; }
int unitValue(char c) { return static_cast<unsigned char>(c); }

template <typename Ch, typename Fold>
const Ch* search(const Ch* text, size_t textLen, const Ch* needle, size_t needleLen, Fold fold) {
  if (needleLen > textLen) return nullptr;
  for (size_t i = 0; i + needleLen <= textLen; ++i) {
    size_t j = 0;
    while (j < needleLen && fold(text[i + j]) == fold(needle[j])) ++j;
    if (j == needleLen) return text + i;
  }
  return nullptr;
}

template <typename Ch, typename Fold>
const Ch* findNoCaseN(const Ch* text, const Ch* needle, size_t n, Fold fold) {
  if (!text || !needle || n == 0) return nullptr;
  size_t window = qvText::lengthN(text, n);
  return search(text, window, needle, qvText::length(needle), fold);
}

// The last n characters of each text, folded, compared like the runtime's compare.
template <typename Ch, typename Fold>
int compareTails(const Ch* a, const Ch* b, size_t n, Fold fold) {
  size_t lenA = qvText::length(a), lenB = qvText::length(b);
  const Ch* ta = a + lenA - std::min(n, lenA);
  const Ch* tb = b + lenB - std::min(n, lenB);
  for (;; ++ta, ++tb) {
    int d = unitValue(fold(*ta)) - unitValue(fold(*tb));
    if (d != 0 || *ta == Ch(0)) return d;
  }
}

bool isWhite(WChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Classification: every character (all) or at least one character qualifies. The predicate sees
// the character and its position.
template <typename Ch, typename Pred>
bool classify(const Ch* text, bool all, Pred qualifies) {
  if (!text || !*text) return false;
  for (size_t i = 0; text[i]; ++i) {
    bool ok = qualifies(text[i], i);
    if (all && !ok) return false;
    if (!all && ok) return true;
  }
  return all;
}

bool isAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isLetterW(WChar c) { return isAsciiLetter(c) || (c >= 128 && c <= 165); }
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

template <typename Ch>
bool isNumeric(const Ch* text, bool all, bool allowDot, bool allowMinus) {
  return classify(text, all, [&](Ch c, size_t i) {
    unsigned u = static_cast<unsigned>(unitValue(c));
    return isDigit(u) || (allowDot && u == '.') || (allowMinus && i == 0 && u == '-');
  });
}

}  // namespace

extern "C" {

int qvStringMatch_cmpNoCase(WCharCP a, WCharCP b) {
  if (!a || !b) return 0;
  return rt_wcsnicmp(a, b, std::max(rt_wcslen(a), rt_wcslen(b)));
}

int qvStringMatch_cmpNoCaseA(const char* a, const char* b) {
  if (!a || !b) return 0;
  return rt_strnicmp(a, b, std::max(std::strlen(a), std::strlen(b)));
}

int qvStringMatch_cmpNoCaseN(WCharCP a, WCharCP b, size_t n) { return a && b ? rt_wcsnicmp(a, b, n) : 0; }
int qvStringMatch_cmpNoCaseNA(const char* a, const char* b, size_t n) {
  return a && b ? rt_strnicmp(a, b, n) : 0;
}

int qvStringMatch_cmpNoWhiteSpace(WCharCP a, WCharCP b, size_t n, bool exact) {
  if (!a || !b) return 0;
  WChar (*fold)(WChar) = exact ? sameW : lowerW;
  for (size_t i = 0; i < n; ++i) {
    while (isWhite(*a)) ++a;
    while (isWhite(*b)) ++b;
    int d = unitValue(fold(*a)) - unitValue(fold(*b));
    if (d != 0 || *a == u'\0') return d;
    ++a;
    ++b;
  }
  return 0;
}

int qvStringMatch_cmpPrefixNoCase(WCharCP text, WCharCP prefix) {
  return text && prefix ? rt_wcsnicmp(text, prefix, rt_wcslen(prefix)) : -1;
}
int qvStringMatch_cmpPrefixNoCaseA(const char* text, const char* prefix) {
  return text && prefix ? rt_strnicmp(text, prefix, std::strlen(prefix)) : -1;
}

int qvStringMatch_cmpSuffixN(WCharCP a, WCharCP b, size_t n) {
  return a && b && n ? compareTails(a, b, n, sameW) : -1;
}

int qvStringMatch_cmpSuffixNoCaseN(WCharCP a, WCharCP b, size_t n) {
  return a && b && n ? compareTails(a, b, n, upperW) : -1;
}
int qvStringMatch_cmpSuffixNoCaseNA(const char* a, const char* b, size_t n) {
  return a && b && n ? compareTails(a, b, n, upperA) : -1;
}
int qvStringMatch_cmpSuffixNoCase(WCharCP text, WCharCP suffix) {
  return text && suffix ? qvStringMatch_cmpSuffixNoCaseN(text, suffix, rt_wcslen(suffix)) : -1;
}
int qvStringMatch_cmpSuffixNoCaseA(const char* text, const char* suffix) {
  return text && suffix ? qvStringMatch_cmpSuffixNoCaseNA(text, suffix, std::strlen(suffix)) : -1;
}

WCharP qvStringMatch_findTStringI(WCharCP text, WCharCP needle) {
  if (!text || !needle) return nullptr;
  return const_cast<WCharP>(search(text, rt_wcslen(text), needle, rt_wcslen(needle), upperW));
}
char* qvStringMatch_findAStringI(const char* text, const char* needle) {
  if (!text || !needle) return nullptr;
  return const_cast<char*>(search(text, std::strlen(text), needle, std::strlen(needle), upperA));
}

WCharP qvStringMatch_findStringNI(WCharCP text, WCharCP needle, size_t n) {
  return const_cast<WCharP>(findNoCaseN(text, needle, n, upperW));
}
char* qvStringMatch_findStringNAI(const char* text, const char* needle, size_t n) {
  return const_cast<char*>(findNoCaseN(text, needle, n, upperA));
}

WCharP qvStringMatch_findStringExt(WCharCP text, WCharCP needle, size_t n, size_t m, bool caseSensitive) {
  if (!text || !needle || n == 0 || m == 0) return nullptr;
  size_t window = qvText::lengthN(text, n), part = qvText::lengthN(needle, m);
  return const_cast<WCharP>(search(text, window, needle, part, caseSensitive ? sameW : upperW));
}

WCharP qvStringMatch_findSubString(WCharCP text, WCharCP set) {
  return text && set ? rt_wcspbrk(text, set) : nullptr;
}

bool qvStringMatch_isAlpha(WCharCP text, bool all) {
  return classify(text, all, [](WChar c, size_t) { return isLetterW(c); });
}
bool qvStringMatch_isAlphaA(const char* text, bool all) {
  return classify(text, all, [](char c, size_t) { return isAsciiLetter(static_cast<unsigned char>(c)); });
}
bool qvStringMatch_isAlphaNumeric(WCharCP text, bool all) {
  return classify(text, all, [](WChar c, size_t) { return isLetterW(c) || isDigit(c); });
}
bool qvStringMatch_isNumeric(WCharCP text, bool all, bool allowDot, bool allowMinus) {
  return isNumeric(text, all, allowDot, allowMinus);
}
bool qvStringMatch_isNumericA(const char* text, bool all, bool allowDot, bool allowMinus) {
  return isNumeric(text, all, allowDot, allowMinus);
}
bool qvStringMatch_isNumericW(WCharCP text, bool all, bool allowDot, bool allowMinus) {
  return isNumeric(text, all, allowDot, allowMinus);
}

bool qvStringMatch_isPrintable(WCharCP text, bool all) {
  if (text && !*text) return all;
  return classify(text, all, [](WChar c, size_t) {
    unsigned low = c & 0xFFu;
    return !(low < 32 || low == 127 || low == 255);
  });
}

bool qvStringMatch_isQuoted(WCharCP text, WChar quote) {
  size_t len = qvText::length(text);
  return len > 2 && text[0] == quote && text[len - 1] == quote && text[1] != quote && text[len - 2] != quote;
}

int qvStringMatch_calcLevenshteinDistance(WCharCP a, WCharCP b) {
  size_t lenA = qvText::length(a), lenB = qvText::length(b);
  if (lenA == 0 || lenB == 0) return static_cast<int>(std::max(lenA, lenB));
  // Two rows of the classic table suffice: row i needs only row i - 1.
  int* prev = static_cast<int*>(dlmSystem_mdlMalloc((lenB + 1) * sizeof(int)));
  int* cur = static_cast<int*>(dlmSystem_mdlMalloc((lenB + 1) * sizeof(int)));
  int result = -1;
  if (prev && cur) {
    for (size_t j = 0; j <= lenB; ++j) prev[j] = static_cast<int>(j);
    for (size_t i = 1; i <= lenA; ++i) {
      cur[0] = static_cast<int>(i);
      for (size_t j = 1; j <= lenB; ++j) {
        int substitution = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
        cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitution});
      }
      std::swap(prev, cur);
    }
    result = prev[lenB];
  }
  dlmSystem_mdlFree(prev);
  dlmSystem_mdlFree(cur);
  return result;
}

}  // extern "C"

// ---------------------------------------------------------------------------------------------
// The wildcard and pattern matcher.
//
// Levels 0 to 3 (and above 5) walk pattern P with i and text T with j; every recursive call is a
// whole match again (exact short-cut included), on a suffix of P against a suffix or a copied
// prefix of T. '*' retries the rest of P at every text position up to the end; '|' first tries
// the rest of P without consuming, then consumes one character; a run of two or more '|' is
// first checked as "*" + rest, whose failure rules out every way through the run. Sets take
// their content (at most 255 characters) into a stack buffer; alternatives are tried in order
// and the first that matches is consumed, so a later alternative or a shorter prefix is never
// tried once one has matched. The wide matcher and its 8-bit twin share the templates below and
// differ in MatchOps and in the regular-expression levels.
//
// Level 4 converts pattern and text to UTF-8, the encoding the wrapper compiles for, in buffers
// sized for UTF-8; a text with no UTF-8 form is an error, never matched as the empty text.

namespace {

using qv::kError;
// Set contents, alternatives and the text prefixes tried for them hold at most this many
// characters (fixed buffers of one more).
constexpr size_t kSetChars = 255;
// Match slots handed to the POSIX matcher.
constexpr size_t kPosixSlots = 45;

template <typename Ch>
struct MatchOps;

template <>
struct MatchOps<WChar> {
  static int code(WChar c) { return c; }
  static WChar upper(WChar c) { return rt_towupper(c); }
  static bool isAlnum(WChar c) { return rt_iswalnum(c) != 0; }
  static bool equalNoCase(const WChar* a, const WChar* b) { return rt_wcsicmp(a, b) == 0; }
  static size_t readAlternative(WChar* dst, const WChar* src) {
    return qvStringToken_getTTokenN(dst, src, nullptr, nullptr, nullptr, u",", nullptr, kSetChars);
  }
};

template <>
struct MatchOps<char> {
  static int code(char c) { return static_cast<signed char>(c); }
  static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
  static bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
  static bool equalNoCase(const char* a, const char* b) { return rt_stricmp(a, b) == 0; }
  static size_t readAlternative(char* dst, const char* src) {
    return qvStringToken_getATokenN(dst, src, nullptr, nullptr, nullptr, ",", nullptr, kSetChars);
  }
};

template <typename Ch>
bool isWildcard(Ch c, int level) {
  return (level >= 1 && (c == Ch('*') || c == Ch('?'))) || (level >= 3 && c == Ch('|'));
}

template <typename Ch>
bool charsEqual(Ch a, Ch b, bool caseSensitive) {
  return caseSensitive ? a == b : MatchOps<Ch>::upper(a) == MatchOps<Ch>::upper(b);
}

template <typename Ch>
bool isRegEx(const Ch* pattern, int level) {
  if (!pattern) return false;
  static constexpr char kRegExSpecials[] = "\\^.$({+-";
  for (size_t k = 0; pattern[k]; ++k) {
    const Ch c = pattern[k];
    if (isWildcard(c, level)) return true;
    if (level >= 2 && c == Ch('[') && (k == 0 || pattern[k - 1] != Ch('\\'))) return true;
    if (level >= 4 && static_cast<unsigned>(c) < 128 && std::strchr(kRegExSpecials, static_cast<int>(c))) return true;
  }
  return false;
}

template <typename Ch>
int countSetItems(const Ch* alt) {
  if (!alt) return 0;
  int count = 0;
  for (size_t k = 0; alt[k]; ++k) {
    if (alt[k] != Ch('[') && alt[k] != Ch(']')) ++count;
    if (alt[k] == Ch('-') && k > 0 && alt[k + 1] && MatchOps<Ch>::isAlnum(alt[k - 1]) &&
        MatchOps<Ch>::isAlnum(alt[k + 1]))
      count -= 2;
  }
  return count;
}

template <typename Ch>
int matchPattern(bool* matched, const Ch* pattern, const Ch* text, int level, bool caseSensitive);

// A recursive step: the whole matcher on a pattern and text of levels 0 to 3 (no status).
template <typename Ch>
bool matches(const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  bool matched = false;
  matchPattern(&matched, pattern, text, level, caseSensitive);
  return matched;
}

// T[j] in the range between lo and hi (either order); codes compare exactly, or upper-cased.
template <typename Ch>
bool inRange(Ch lo, Ch hi, Ch t, bool caseSensitive) {
  using Ops = MatchOps<Ch>;
  int a = Ops::code(caseSensitive ? lo : Ops::upper(lo));
  int b = Ops::code(caseSensitive ? hi : Ops::upper(hi));
  int c = Ops::code(caseSensitive ? t : Ops::upper(t));
  return std::min(a, b) <= c && c <= std::max(a, b);
}

// A plain set: the first member or range holding t decides.
template <typename Ch>
bool setHolds(const Ch* content, size_t len, Ch t, bool caseSensitive) {
  for (size_t m = 0; m < len; ++m) {
    const Ch c = content[m];
    if (c == Ch('-') && m != 0 && m + 1 != len) {
      if (inRange(content[m - 1], content[m + 1], t, caseSensitive)) return true;
      ++m;  // the range's upper end is done with
      continue;
    }
    if (c == Ch('|') || c == Ch('?') || c == Ch('*') || charsEqual(c, t, caseSensitive)) return true;
  }
  return false;
}

// Alternatives: the text characters the first matching alternative consumes, or -1.
template <typename Ch>
long matchAlternatives(const Ch* content, const Ch* text, size_t textLen, int level, bool caseSensitive) {
  Ch alt[kSetChars + 1];
  Ch piece[kSetChars + 1];
  size_t pos = 0;
  while (size_t used = MatchOps<Ch>::readAlternative(alt, content + pos)) {
    pos += used;
    if (!alt[0]) continue;
    if (qvText::inSet(alt, Ch('*')) || qvText::inSet(alt, Ch('|'))) {
      // Prefixes of the rest of the text, longest first; the first one that fits is consumed.
      for (size_t len = std::min(textLen, kSetChars); len >= 1; --len) {
        std::memcpy(piece, text, len * sizeof(Ch));
        piece[len] = Ch(0);
        if (matches(alt, piece, level, caseSensitive)) return static_cast<long>(len);
      }
    } else {
      size_t len = static_cast<size_t>(countSetItems(alt));
      if (len > textLen) continue;
      std::memcpy(piece, text, len * sizeof(Ch));
      piece[len] = Ch(0);
      if (matches(alt, piece, level, caseSensitive)) return static_cast<long>(len);
    }
  }
  return -1;
}

struct Step {
  bool ok;
  size_t nextPattern;
  size_t nextText;
};

// The set that opens at p[i] against t[j]: where pattern and text go on, or not ok.
template <typename Ch>
Step matchSet(const Ch* p, size_t plen, size_t i, const Ch* t, size_t tlen, size_t j, int level,
              bool caseSensitive) {
  size_t k = i + 1;
  const bool excluded = k < plen && p[k] == Ch('^');
  if (excluded) ++k;
  size_t close = plen;
  for (size_t m = k, depth = 1; m < plen; ++m) {
    if (p[m] == Ch('['))
      ++depth;
    else if (p[m] == Ch(']') && --depth == 0) {
      close = m;
      break;
    }
  }
  // A set needs a character of the text, whatever its content.
  if (j >= tlen) return {false, 0, 0};
  // An unclosed '[' stands for any one character and passes over the pattern character after it.
  if (close == plen) return {true, k + 1, j + 1};

  Ch content[kSetChars + 1];
  const size_t len = std::min(close - k, kSetChars);
  std::memcpy(content, p + k, len * sizeof(Ch));
  content[len] = Ch(0);

  size_t consumed = 1;
  if (level >= 3 && len > 1 && qvText::inSet(content + 1, Ch(','))) {
    long used = matchAlternatives(content, t + j, tlen - j, level, caseSensitive);
    if (used >= 0)
      consumed = static_cast<size_t>(used);
    else if (!excluded)
      return {false, 0, 0};
  } else if (setHolds(content, len, t[j], caseSensitive) == excluded) {
    return {false, 0, 0};
  }
  return {true, close + 1, j + consumed};
}

// Before trying a run of two or more '|' character by character: "*" followed by the pattern
// after the run must match the rest of the text, or nothing through the run can. Without the
// copy's heap block the check is skipped.
template <typename Ch>
bool optionalRunCanMatch(const Ch* p, size_t plen, size_t i, const Ch* text, int level, bool caseSensitive) {
  size_t k = i;
  while (k + 1 < plen && p[k] == Ch('|')) ++k;
  if (k - i < 2 || plen - k < 2) return true;
  const size_t rest = plen - k;
  Ch* probe = static_cast<Ch*>(dlmSystem_mdlMalloc((rest + 2) * sizeof(Ch)));
  if (!probe) return true;
  probe[0] = Ch('*');
  std::memcpy(probe + 1, p + k, rest * sizeof(Ch));
  probe[rest + 1] = Ch(0);
  bool ok = matches(probe, text, level, caseSensitive);
  dlmSystem_mdlFree(probe);
  return ok;
}

// Levels 0 to 3 (and above 5): the walk.
template <typename Ch>
bool walk(const Ch* p, const Ch* t, int level, bool caseSensitive) {
  const size_t plen = qvText::length(p), tlen = qvText::length(t);
  size_t i = 0, j = 0;
  while (i < plen) {
    const Ch c = p[i];
    if (level <= 0) {
      if (j >= tlen || c != t[j]) return false;
    } else if (c == Ch('?')) {
      if (j >= tlen) return false;
    } else if (c == Ch('|') && level >= 3) {
      if (i + 1 == plen) {
        if (j < tlen) ++j;
        break;
      }
      if (!optionalRunCanMatch(p, plen, i, t + j, level, caseSensitive)) return false;
      if (matches(p + i + 1, t + j, level, caseSensitive)) return true;
      if (j >= tlen) return false;
    } else if (c == Ch('*')) {
      if (i + 1 == plen) return true;
      for (size_t from = j; from <= tlen; ++from)
        if (matches(p + i + 1, t + from, level, caseSensitive)) return true;
      return false;
    } else if (c == Ch('[') && level >= 2) {
      Step s = matchSet(p, plen, i, t, tlen, j, level, caseSensitive);
      if (!s.ok) return false;
      i = s.nextPattern;
      j = s.nextText;
      continue;
    } else if (j >= tlen || !charsEqual(c, t[j], caseSensitive)) {
      return false;
    }
    ++i;
    ++j;
  }
  return j == tlen;
}

// Level 4 on wide text.
int matchPerl(bool* matched, const WChar* pattern, const WChar* text, bool caseSensitive) {
  char* pattern8 = nlRegex_toUtf8(pattern);
  if (!pattern8) return kError;
  nlRegex_Compiled* regex = nlRegex_create(pattern8, caseSensitive ? 0 : 1, 0, nullptr);
  nlRegex_freeUtf8(pattern8);
  if (!regex) return kError;
  char* text8 = nlRegex_toUtf8(text);
  int status = kError;
  if (text8) {
    *matched = nlRegex_matchString(regex, text8) == 1;
    status = 0;
  }
  nlRegex_freeUtf8(text8);
  nlRegex_destroy(regex);
  return status;
}

int matchPerl(bool* matched, const char* pattern, const char* text, bool caseSensitive) {
  nlRegex_Compiled* regex = nlRegex_create(pattern, caseSensitive ? 0 : 1, 0, nullptr);
  if (!regex) return kError;
  *matched = nlRegex_matchString(regex, text) == 1;
  nlRegex_destroy(regex);
  return 0;
}

// Level 5: compile with the POSIX interface; a compile error number is the status. A null
// subject (its conversion failed) and execution errors read as no match.
int matchPosixSubject(bool* matched, const char* pattern, const char* subject, bool caseSensitive) {
  regex_t regex;
  int rc = regcomp(&regex, pattern, caseSensitive ? 0 : REG_ICASE);
  if (rc != 0) return rc;
  if (subject) {
    regmatch_t slots[kPosixSlots];
    *matched = regexec(&regex, subject, kPosixSlots, slots, 0) == 0;
  }
  regfree(&regex);
  return 0;
}

int matchPosix(bool* matched, const char* pattern, const char* text, bool caseSensitive) {
  return matchPosixSubject(matched, pattern, text, caseSensitive);
}

// The wide pattern goes to UTF-8, the text to locale text in a host-heap buffer of four bytes per
// character plus four; without the buffer, or for a text the locale cannot represent, there is
// no match.
int matchPosix(bool* matched, const WChar* pattern, const WChar* text, bool caseSensitive) {
  return qvText::guarded(kError, [&] {
    Utf8String pattern8(pattern);
    size_t size = 4 * rt_wcslen(text) + 4;
    char* subject = static_cast<char*>(dlmSystem_mdlMalloc(size));
    bool converted = subject && rt_wcstombs(subject, text, size) != static_cast<size_t>(-1);
    int status = matchPosixSubject(matched, pattern8.c_str(), converted ? subject : nullptr, caseSensitive);
    dlmSystem_mdlFree(subject);
    return status;
  });
}

template <typename Ch>
int matchPattern(bool* matched, const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  if (!matched || !pattern || !text) return kError;
  if (level <= 3) {
    const std::basic_string_view<Ch> p(pattern), t(text);
    if (p.size() == t.size() && !isRegEx(pattern, level) &&
        (caseSensitive ? p == t : MatchOps<Ch>::equalNoCase(pattern, text))) {
      *matched = true;
      return 0;
    }
  }
  if (level == QVSTRING_WILDCARD_PerlRegEx || level == QVSTRING_WILDCARD_PosixRegEx) {
    *matched = false;
    return level == QVSTRING_WILDCARD_PerlRegEx ? matchPerl(matched, pattern, text, caseSensitive)
                                                : matchPosix(matched, pattern, text, caseSensitive);
  }
  *matched = walk(pattern, text, level, caseSensitive);
  return 0;
}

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

// --- rewriting with wildcards ------------------------------------------------------------------

// The pattern split at its first wildcard: the literal prefix before it and the segment after it
// up to the next wildcard.
struct WildcardSplit {
  const WChar* wildcard = nullptr;
  std::u16string_view prefix, segment;
};

WildcardSplit splitAtFirstWildcard(const WChar* pattern, int level) {
  WildcardSplit s;
  s.wildcard = qvStringMatch_findFirstWildCard(pattern, static_cast<QVSTRING_WILDCARD_Level>(level));
  if (!s.wildcard) return s;
  const WChar* end = qvStringMatch_findFirstWildCard(s.wildcard + 1, static_cast<QVSTRING_WILDCARD_Level>(level));
  if (!end) end = s.wildcard + 1 + rt_wcslen(s.wildcard + 1);
  s.prefix = std::u16string_view(pattern, static_cast<size_t>(s.wildcard - pattern));
  s.segment = std::u16string_view(s.wildcard + 1, static_cast<size_t>(end - s.wildcard - 1));
  return s;
}

// Appends to a fixed work area of `cap` characters, cutting what does not fit.
struct BoundedText {
  WChar* data;
  size_t cap;
  size_t len = 0;
  void add(std::u16string_view s) {
    size_t n = std::min(s.size(), cap - len);
    std::memcpy(data + len, s.data(), n * sizeof(WChar));
    len += n;
    data[len] = u'\0';
  }
};

// --- numeric range members ---------------------------------------------------------------------

constexpr size_t kRangeTokenChars = 63;

uint64_t asUnsigned(int v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }

bool isInteger(const WChar* s) { return qvStringMatch_isNumeric(s, true, false, true); }

bool parseRangeMember(WCharCP text, bool allowSingle, int* low, int* high, bool* isRange) {
  if (!text) return false;
  WChar token[4][kRangeTokenChars + 1];
  size_t pos = 0;
  for (auto& t : token) {
    t[0] = u'\0';
    pos += qvStringToken_getTTokenN(t, text + pos, u" \t", u" \t", nullptr, u"-", nullptr, kRangeTokenChars);
  }
  // A leading '-' belongs to the first number; a second '-' after it to the second number.
  std::u16string first = token[0], second = token[1];
  if (first.empty() && !second.empty()) {
    first = u"-" + second;
    // A lone negative number stays a single number: the '-' goes to the second number only when a
    // fourth token follows it.
    second = token[2][0] || !token[3][0] ? std::u16string(token[2]) : u"-" + std::u16string(token[3]);
  }
  if (first.empty() || !isInteger(first.c_str())) return false;
  const int lowValue = rt_wtoi(first.c_str());
  const int lowEntry = low ? *low : 0;
  if (low && !(asUnsigned(lowValue) < asUnsigned(lowEntry))) *low = lowValue;
  if (second.empty()) {
    if (high) *high = lowValue;
    return allowSingle;
  }
  if (!isInteger(second.c_str())) return false;
  const int highValue = rt_wtoi(second.c_str());
  if (isRange) *isRange = true;
  if (!high) return lowValue <= highValue;
  if (*high > lowEntry && asUnsigned(highValue) > asUnsigned(*high)) return false;
  *high = highValue;
  return true;
}

}  // namespace

extern "C" {

int qvStringMatch_withWildcards(bool* matched, WCharCP pattern, WCharCP text, QVSTRING_WILDCARD_Level level,
                                bool caseSensitive) {
  return matchPattern(matched, pattern, text, level, caseSensitive);
}

int qvStringMatch_withWildcardsA(bool* matched, const char* pattern, const char* text,
                                 QVSTRING_WILDCARD_Level level, bool caseSensitive) {
  return matchPattern(matched, pattern, text, level, caseSensitive);
}

bool qvStringMatch_isRegEx(WCharCP pattern, QVSTRING_WILDCARD_Level level) { return isRegEx(pattern, level); }
bool qvStringMatch_isRegExA(const char* pattern, QVSTRING_WILDCARD_Level level) { return isRegEx(pattern, level); }

bool qvStringMatch_charIsWildcard(WChar c, QVSTRING_WILDCARD_Level level) { return isWildcard(c, level); }

WCharP qvStringMatch_findFirstWildCard(WCharCP pattern, QVSTRING_WILDCARD_Level level) {
  if (!pattern) return nullptr;
  for (WCharCP p = pattern; *p; ++p)
    if (isWildcard(*p, level)) return const_cast<WCharP>(p);
  return nullptr;
}

WCharP qvStringMatch_findFirstRange(WCharCP text) {
  if (!text) return nullptr;
  WCharCP open = nullptr;
  for (WCharCP p = text; *p; ++p) {
    if (*p == u'[')
      open = p;
    else if (*p == u']' && open && p - open >= 2)
      return const_cast<WCharP>(p);
  }
  return nullptr;
}

int qvStringMatch_buildWildcardHints(WCharP* text, QVSTRING_WILDCARD_Level level) {
  if (!text || level < QVSTRING_WILDCARD_Exact || level > QVSTRING_WILDCARD_PosixRegEx) return kError;
  return qvText::guarded(kError, [&] { return qvStringDynamic_addV(text, u"%s", hintText(level).c_str()); });
}

int qvStringMatch_replaceWithWildcards(WCharCP text, WCharP out, WCharCP pattern, WCharCP replacement,
                                       QVSTRING_WILDCARD_Level level, bool caseSensitive) {
  if (!out) return kError;
  out[0] = u'\0';
  if (!text || !pattern || !replacement) return kError;
  bool matched = false;
  if (qvStringMatch_withWildcards(&matched, pattern, text, level, caseSensitive) != 0) return kError;
  if (!matched) {
    rt_wcscpy(out, text);
    return kError;
  }
  if (level == QVSTRING_WILDCARD_Exact) {
    rt_wcscpy(out, replacement);
    return 0;
  }
  // Renaming is defined for the wildcard levels only; elsewhere the text stays as it is.
  if (level < QVSTRING_WILDCARD_Simple || level > QVSTRING_WILDCARD_Alternatives) {
    rt_wcscpy(out, text);
    return kError;
  }
  qvText::WorkBuffer<WChar, 512> expansion(rt_wcslen(text) + 1);
  if (!expansion.data()) return kError;
  WChar work[512];
  BoundedText built{work, 511};
  work[0] = u'\0';
  WCharCP curPattern = pattern;
  WCharCP curText = text;
  int status = 0;
  for (WCharCP r = replacement; *r; ++r) {
    if (!qvStringMatch_charIsWildcard(*r, level)) {
      built.add(std::u16string_view(r, 1));
      continue;
    }
    WCharCP next = nullptr;
    if (qvStringMatch_expandFirstWildcard(expansion.data(), curPattern, curText, &next, level, caseSensitive) != 0) {
      status = kError;
      break;
    }
    built.add(expansion.data());
    curText = next;
    curPattern = qvStringMatch_findFirstWildCard(curPattern, level) + 1;
  }
  rt_wcscpy(out, work);
  return status;
}

int qvStringMatch_expandFirstWildcard(WCharP out, WCharCP pattern, WCharCP text, WCharCP* next,
                                      QVSTRING_WILDCARD_Level level, bool caseSensitive) {
  if (!out) return kError;
  out[0] = u'\0';
  if (!pattern || !text) return kError;
  WCharCP start = qvStringMatch_findSubStringWithWildcards(text, pattern, level, caseSensitive);
  if (!start) return kError;
  WildcardSplit split = splitAtFirstWildcard(pattern, level);
  if (!split.wildcard) return kError;
  const long available = static_cast<long>(rt_wcslen(start));
  long width = 0;
  if (level == QVSTRING_WILDCARD_Simple)
    width = *split.wildcard == u'?'
                ? 1
                : available - static_cast<long>(split.segment.size()) - static_cast<long>(split.prefix.size());
  // The expansion stays inside the text, whatever the pattern's prefix stood for.
  const long from = std::min(static_cast<long>(split.prefix.size()), available);
  width = std::clamp(width, 0L, available - from);
  std::memcpy(out, start + from, static_cast<size_t>(width) * sizeof(WChar));
  out[width] = u'\0';
  if (next) *next = start + from + width;
  return 0;
}

WCharP qvStringMatch_findSubStringWithWildcards(WCharCP text, WCharCP pattern, QVSTRING_WILDCARD_Level level,
                                                bool caseSensitive) {
  if (!text || !pattern) return nullptr;
  bool matched = false;
  if (qvStringMatch_withWildcards(&matched, pattern, text, level, caseSensitive) == 0 && matched)
    return const_cast<WCharP>(text);
  WildcardSplit split = splitAtFirstWildcard(pattern, level);
  if (!split.wildcard) return nullptr;
  const std::u16string_view t(text);
  for (size_t x = t.find(split.prefix); x != std::u16string_view::npos; x = t.find(split.prefix, x + 1)) {
    const std::u16string_view after = t.substr(x + split.prefix.size());
    bool qualifies = false;
    switch (*split.wildcard) {
      case u'?':
        qualifies = !after.empty() && after.substr(1).starts_with(split.segment);
        break;
      case u'*':
        qualifies = after.find(split.segment) != std::u16string_view::npos;
        break;
      default:  // '|'
        qualifies = after.starts_with(split.segment) || (!after.empty() && after.substr(1).starts_with(split.segment));
        break;
    }
    if (qualifies) return const_cast<WCharP>(text + x);
  }
  return nullptr;
}

bool qvStringMatch_isValidNumericRange(WCharCP text, bool allowSingle, int* low, int* high, bool* isRange) {
  if (isRange) *isRange = false;
  return qvText::guarded(false, [&] { return parseRangeMember(text, allowSingle, low, high, isRange); });
}

bool qvStringMatch_charsEqual(WChar a, WChar b, bool caseSensitive) { return charsEqual(a, b, caseSensitive); }
int qvStringMatch_countSetItems(WCharCP alternative) { return countSetItems(alternative); }
int qvStringMatch_countSetItemsA(const char* alternative) { return countSetItems(alternative); }

}  // extern "C"
