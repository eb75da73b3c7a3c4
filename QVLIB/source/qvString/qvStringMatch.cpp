// qvStringMatch: the wildcard and pattern matcher and the rewriting with wildcards. The compares
// and searches that need no pattern dialect are qvStringCompare.cpp, the level help texts
// qvStringMatchHints.cpp, the numeric range members qvStringMatchRanges.cpp.
//
// The matcher relies on PCRE2 (level 4, compiled as the nlRegex wrapper compiles, whose UTF-8
// conversion it uses) and PCRE2's POSIX interface (level 5; its header renames regcomp and the
// rest, so the system's <regex.h> must not be included here).
#include "qvString/qvStringMatch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#include <pcre2posix.h>

// The expression levels read wide pattern and text by aligned 16-byte blocks, some bytes of which
// lie outside the string (never outside its page); the address sanitizer would report those, so
// sanitized builds keep the loops over units.
#if defined(__SANITIZE_ADDRESS__)
#define QV_MATCH_BY_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define QV_MATCH_BY_BLOCKS 0
#endif
#endif
#if !defined(QV_MATCH_BY_BLOCKS) && defined(__SSE2__)
#define QV_MATCH_BY_BLOCKS 1
#include <emmintrin.h>
#endif
#ifndef QV_MATCH_BY_BLOCKS
#define QV_MATCH_BY_BLOCKS 0
#endif
// Reads of whole blocks inside a string need no such care.
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "nlRegex.h"
#include "platform/rt_convert.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTextCore.h"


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
  static bool isAscii(WChar c) { return c < 0x80; }
  static WChar upper(WChar c) { return rt_towupper(c); }
  static WChar lower(WChar c) { return rt_towlower(c); }
  static bool isAlnum(WChar c) { return rt_iswalnum(c) != 0; }
};

template <>
struct MatchOps<char> {
  static int code(char c) { return static_cast<signed char>(c); }
  static bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
  static char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
  static char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
  static bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
};

template <typename Ch>
bool isWildcard(Ch c, int level) {
  return (level >= 1 && (c == Ch('*') || c == Ch('?'))) || (level >= 3 && c == Ch('|'));
}

// Case folding without the C library where it cannot change the answer. The library's case
// mappings take an ASCII unit to itself, to its ASCII counterpart of the other case, or (as the
// Turkish dotted and dotless i do) out of ASCII, and they map no two ASCII units to one unit
// outside it; so two different ASCII units that are not a letter and its other case fold to
// different forms in every locale, and an ASCII unit that is no lower-case letter is its own
// upper-case form. Everything else goes through the library, so the locale still decides.
template <typename Ch>
bool isAsciiCasePair(Ch a, Ch b) {
  const unsigned folded = static_cast<unsigned>(MatchOps<Ch>::code(a)) | 0x20u;
  return (a ^ b) == 0x20 && folded >= 'a' && folded <= 'z';
}

template <typename Ch>
Ch upperFast(Ch c) {
  return MatchOps<Ch>::isAscii(c) && !(c >= Ch('a') && c <= Ch('z')) ? c : MatchOps<Ch>::upper(c);
}

// a and b equal once upper-cased (fold Upper) or lower-cased (fold Lower). Of an ASCII letter and
// its other case, the upper-case one is its own upper-case form and the lower-case one its own
// lower-case form in every locale, so one mapping decides: the other one's.
// The units are equal or ASCII units that are no case pair are decided inline; the rest asks the
// library.
enum class Fold { Upper, Lower };
template <typename Ch, Fold F>
[[gnu::noinline]] bool equalFoldedByLibrary(Ch a, Ch b) {
  if (MatchOps<Ch>::isAscii(a) && MatchOps<Ch>::isAscii(b)) {
    const Ch lowerOne = a > b ? a : b, upperOne = a > b ? b : a;  // 'a'..'z' lie above 'A'..'Z'
    if constexpr (F == Fold::Upper)
      return MatchOps<Ch>::upper(lowerOne) == upperOne;
    else
      return MatchOps<Ch>::lower(upperOne) == lowerOne;
  }
  if constexpr (F == Fold::Upper)
    return MatchOps<Ch>::upper(a) == MatchOps<Ch>::upper(b);
  else
    return MatchOps<Ch>::lower(a) == MatchOps<Ch>::lower(b);
}

template <typename Ch, Fold F = Fold::Upper>
[[gnu::always_inline]] inline bool equalFolded(Ch a, Ch b) {
  if (a == b) return true;
  if (MatchOps<Ch>::isAscii(a) && MatchOps<Ch>::isAscii(b) && !isAsciiCasePair(a, b)) return false;
  return equalFoldedByLibrary<Ch, F>(a, b);
}

template <typename Ch>
bool charsEqual(Ch a, Ch b, bool caseSensitive) {
  return caseSensitive ? a == b : equalFolded(a, b);
}

// The runtime's case-blind equality (it lowers both units) of two texts of n units each.
template <typename Ch>
bool equalNoCaseN(const Ch* a, const Ch* b, size_t n) {
  for (size_t k = 0; k < n; ++k)
    if (!equalFolded<Ch, Fold::Lower>(a[k], b[k])) return false;
  return true;
}

// Whether the first n units of pattern hold a wildcard or a set of this level (levels 4 and 5:
// any special character of a regular expression).
template <typename Ch>
bool isRegExN(const Ch* pattern, size_t n, int level) {
  static constexpr char kRegExSpecials[] = "\\^.$({+-";
  for (size_t k = 0; k < n; ++k) {
    const Ch c = pattern[k];
    if (isWildcard(c, level)) return true;
    if (level >= 2 && c == Ch('[') && (k == 0 || pattern[k - 1] != Ch('\\'))) return true;
    if (level >= 4 && static_cast<unsigned>(c) < 128 && std::strchr(kRegExSpecials, static_cast<int>(c))) return true;
  }
  return false;
}

template <typename Ch>
bool isRegEx(const Ch* pattern, int level) {
  return pattern && isRegExN(pattern, qvText::length(pattern), level);
}

// The text units an alternative of n units stands for: its units less the brackets, a range
// "a-z" between two letters or digits counting as one.
template <typename Ch>
int countSetItemsN(const Ch* alt, size_t n) {
  int count = 0;
  for (size_t k = 0; k < n; ++k) {
    if (alt[k] != Ch('[') && alt[k] != Ch(']')) ++count;
    if (alt[k] == Ch('-') && k > 0 && k + 1 < n && MatchOps<Ch>::isAlnum(alt[k - 1]) &&
        MatchOps<Ch>::isAlnum(alt[k + 1]))
      count -= 2;
  }
  return count;
}

template <typename Ch>
int countSetItems(const Ch* alt) {
  return alt ? countSetItemsN(alt, qvText::length(alt)) : 0;
}

template <typename Ch>
bool walk(const Ch* p, size_t plen, const Ch* t, size_t tlen, int level, bool caseSensitive);

// A unit that the walk takes as itself at this level (no wildcard, no set).
template <typename Ch>
bool isPlain(Ch c, int level) {
  return !isWildcard(c, level) && !(level >= 2 && c == Ch('['));
}

// A pattern opening with plain unit p0 cannot match a text opening with t0 (0 for the empty
// text) when the two are equal in neither the walk's comparison nor the short-cut's.
template <typename Ch>
bool firstUnitFails(Ch p0, Ch t0, int level, bool caseSensitive) {
  return isPlain(p0, level) && p0 != t0 &&
         (caseSensitive || !(equalFolded(p0, t0) || equalFolded<Ch, Fold::Lower>(p0, t0)));
}

// A whole match at levels 0 to 3 (and above 5) of pattern p[0, plen) against text t[0, tlen)
// (neither needs a terminator there): the exact short-cut (an equal text of the same length, for a pattern without
// wildcards), else the walk. Every recursive step is such a whole match.
template <typename Ch>
bool matchesN(const Ch* p, size_t plen, const Ch* t, size_t tlen, int level, bool caseSensitive) {
  if (level <= 3 && plen == tlen && !isRegExN(p, plen, level) &&
      (caseSensitive ? std::equal(p, p + plen, t) : equalNoCaseN(p, t, plen)))
    return true;
  return walk(p, plen, t, tlen, level, caseSensitive);
}

template <typename Ch>
bool matches(const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  return matchesN(pattern, qvText::length(pattern), text, qvText::length(text), level, caseSensitive);
}

// T[j] in the range between lo and hi (either order); codes compare exactly, or upper-cased.
template <typename Ch>
bool inRange(Ch lo, Ch hi, Ch t, bool caseSensitive) {
  using Ops = MatchOps<Ch>;
  int a = Ops::code(caseSensitive ? lo : upperFast(lo));
  int b = Ops::code(caseSensitive ? hi : upperFast(hi));
  int c = Ops::code(caseSensitive ? t : upperFast(t));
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

// Alternatives: the text characters the first matching alternative consumes, or -1. The
// alternatives are the comma-separated parts of content[0, len), empty ones passed over; each is
// matched whole against a prefix of the text.
template <typename Ch>
long matchAlternatives(const Ch* content, size_t len, const Ch* text, size_t textLen, int level,
                       bool caseSensitive) {
  for (size_t pos = 0; pos < len;) {
    const Ch* const alt = content + pos;
    const size_t altLen = static_cast<size_t>(std::find(alt, content + len, Ch(',')) - alt);
    pos += altLen + 1;
    if (altLen == 0) continue;
    // One look at the alternative: a '*' or '|' in it, or any unit but plain ones standing for
    // themselves (a '?', a bracket, a '-' that may make a range).
    bool open = false, plain = true;
    for (size_t k = 0; k < altLen; ++k) {
      switch (alt[k]) {
        case Ch('*'):
        case Ch('|'): open = true; break;
        case Ch('?'):
        case Ch('['):
        case Ch(']'):
        case Ch('-'): plain = false; break;
        default: break;
      }
    }
    if (open) {
      // Prefixes of the rest of the text, longest first; the first one that fits is consumed.
      for (size_t n = std::min(textLen, kSetChars); n >= 1; --n)
        if (matchesN(alt, altLen, text, n, level, caseSensitive)) return static_cast<long>(n);
    } else if (plain) {
      // Plain units stand for as many text units, equal in the short-cut's comparison (up to level
      // 3) or the walk's.
      if (altLen > textLen) continue;
      if ((level <= 3 && (caseSensitive ? std::equal(alt, alt + altLen, text) : equalNoCaseN(alt, text, altLen))) ||
          std::equal(alt, alt + altLen, text, [&](Ch a, Ch b) { return charsEqual(a, b, caseSensitive); }))
        return static_cast<long>(altLen);
    } else {
      size_t n = static_cast<size_t>(countSetItemsN(alt, altLen));
      if (n > textLen) continue;
      if (matchesN(alt, altLen, text, n, level, caseSensitive)) return static_cast<long>(n);
    }
  }
  return -1;
}

// The ']' closing the set whose content starts at p[k] (nested sets counted), or plen.
template <typename Ch>
size_t setClose(const Ch* p, size_t plen, size_t k) {
  for (size_t m = k, depth = 1; m < plen; ++m) {
    if (p[m] == Ch('['))
      ++depth;
    else if (p[m] == Ch(']') && --depth == 0)
      return m;
  }
  return plen;
}

// Whether a set's content (its first kSetChars units) is a list of alternatives at this level.
template <typename Ch>
bool holdsAlternatives(const Ch* content, size_t len, int level) {
  return level >= 3 && len > 1 && std::find(content + 1, content + len, Ch(',')) != content + len;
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
  const size_t close = setClose(p, plen, k);
  // A set needs a character of the text, whatever its content.
  if (j >= tlen) return {false, 0, 0};
  // An unclosed '[' stands for any one character and passes over the pattern character after it.
  if (close == plen) return {true, k + 1, j + 1};

  const Ch* const content = p + k;
  const size_t len = std::min(close - k, kSetChars);

  size_t consumed = 1;
  if (holdsAlternatives(content, len, level)) {
    long used = matchAlternatives(content, len, t + j, tlen - j, level, caseSensitive);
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
bool optionalRunCanMatch(const Ch* p, size_t plen, size_t i, const Ch* text, size_t tlen, int level,
                         bool caseSensitive) {
  size_t k = i;
  while (k + 1 < plen && p[k] == Ch('|')) ++k;
  if (k - i < 2 || plen - k < 2) return true;
  const size_t rest = plen - k;
  Ch* probe = static_cast<Ch*>(dlmSystem_mdlMalloc((rest + 2) * sizeof(Ch)));
  if (!probe) return true;
  probe[0] = Ch('*');
  std::memcpy(probe + 1, p + k, rest * sizeof(Ch));
  probe[rest + 1] = Ch(0);
  bool ok = matchesN(probe, rest + 1, text, tlen, level, caseSensitive);
  dlmSystem_mdlFree(probe);
  return ok;
}

constexpr size_t kNoWidth = static_cast<size_t>(-1);

// The walk's step at p[i] when it takes exactly one text unit (a plain unit, '?', a set without
// alternatives, an unclosed '[' with the unit after it): where the pattern goes on (at most
// plen). kNoWidth for '*', for '|' at level 3 and for a set of alternatives.
template <typename Ch>
size_t oneUnitStep(const Ch* p, size_t plen, size_t i, int level) {
  const Ch c = p[i];
  if (c == Ch('*') || (c == Ch('|') && level >= 3)) return kNoWidth;
  if (c != Ch('[') || level < 2) return i + 1;
  size_t k = i + 1;
  if (k < plen && p[k] == Ch('^')) ++k;
  const size_t close = setClose(p, plen, k);
  if (close == plen) return std::min(k + 1, plen);
  if (holdsAlternatives(p + k, std::min(close - k, kSetChars), level)) return kNoWidth;
  return close + 1;
}

// The text units a pattern consumes when every step takes exactly one, else kNoWidth.
template <typename Ch>
size_t fixedWidth(const Ch* p, size_t plen, int level) {
  size_t width = 0;
  for (size_t i = 0; i < plen; ++width)
    if ((i = oneUnitStep(p, plen, i, level)) == kNoWidth) return kNoWidth;
  return width;
}

// The fewest and the most text units a whole match of p[0, plen) takes in the walk (most kNoWidth
// when a '*' or an alternative holding one leaves it open), known only for a pattern without '\\':
// then every part the exact short-cut can take is plain, as long as the text it takes. A plain unit,
// '?', a set without alternatives and an unclosed '[' take one unit, a '|' none or one, a set of
// alternatives what one of them stands for (an excluded one also one unit).
struct WidthRange {
  bool known;
  size_t least, most;
};

template <typename Ch>
WidthRange widthRange(const Ch* p, size_t plen, int level) {
  WidthRange r{false, 0, 0};
  auto add = [&r](size_t lo, size_t hi) {
    r.least += lo;
    r.most = r.most == kNoWidth || hi == kNoWidth ? kNoWidth : r.most + hi;
  };
  for (size_t i = 0; i < plen;) {
    const Ch c = p[i];
    if (c == Ch('\\')) return r;
    if (c == Ch('*')) {
      add(0, kNoWidth);
      ++i;
    } else if (c == Ch('|') && level >= 3) {
      add(0, 1);
      ++i;
    } else if (c != Ch('[') || level < 2) {
      add(1, 1);
      ++i;
    } else {
      size_t k = i + 1;
      const bool excluded = k < plen && p[k] == Ch('^');
      if (excluded) ++k;
      const size_t close = setClose(p, plen, k);
      if (close == plen) {
        add(1, 1);
        i = k + 1;
        continue;
      }
      const size_t len = close - k;
      if (len > kSetChars) return r;
      i = close + 1;
      if (!holdsAlternatives(p + k, len, level)) {
        add(1, 1);
        continue;
      }
      size_t lo = excluded ? 1 : kNoWidth, hi = excluded ? 1 : 0;
      for (size_t pos = 0; pos < len;) {
        const Ch* const alt = p + k + pos;
        const size_t altLen = static_cast<size_t>(std::find(alt, p + k + len, Ch(',')) - alt);
        pos += altLen + 1;
        if (altLen == 0) continue;
        if (std::find_if(alt, alt + altLen, [](Ch u) { return u == Ch('*') || u == Ch('|'); }) != alt + altLen) {
          lo = std::min<size_t>(lo, 1);
          hi = kNoWidth;
          continue;
        }
        const int n = countSetItemsN(alt, altLen);
        if (n < 0) return r;
        lo = std::min(lo, static_cast<size_t>(n));
        if (hi != kNoWidth) hi = std::max(hi, static_cast<size_t>(n));
      }
      if (lo == kNoWidth) return r;  // a set that can never match: the walk finds that out
      add(lo, hi);
    }
  }
  r.known = true;
  return r;
}

// A one-unit step of the walk, read once: a plain unit, any unit ('?' or an unclosed '['), a set
// (content p[k, k + len), maybe excluded) or a '*'.
struct UnitStep {
  enum Kind : unsigned char { Plain, Any, Set, Star } kind;
  bool excluded;
  unsigned short len;
  size_t at;  // the unit (Plain), the content (Set) or the '*' (Star)
};

// One step of steps[] against text unit c.
template <typename Ch>
bool stepHolds(const Ch* p, const UnitStep& s, Ch c, bool caseSensitive) {
  switch (s.kind) {
    case UnitStep::Plain: return charsEqual(p[s.at], c, caseSensitive);
    case UnitStep::Set: return setHolds(p + s.at, s.len, c, caseSensitive) != s.excluded;
    default: return true;
  }
}

// Steps [from, to) against the text from t: the units they took (one each), or kNoWidth.
template <typename Ch>
size_t stepsHold(const Ch* p, const UnitStep* steps, size_t from, size_t to, const Ch* t, size_t tlen,
                 bool caseSensitive) {
  if (to - from > tlen) return kNoWidth;
  for (size_t s = from; s < to; ++s)
    if (!stepHolds(p, steps[s], t[s - from], caseSensitive)) return kNoWidth;
  return to - from;
}

constexpr size_t kMaxSteps = 64;

// The steps of a pattern of one-unit steps and '*' (at most kMaxSteps) into steps[]: their
// number, or -1 where the pattern has another form. *stars receives the number of '*'.
template <typename Ch>
int readSteps(const Ch* p, size_t plen, int level, UnitStep* steps, size_t* starCount) {
  if (level < 1) return -1;
  size_t count = 0, stars = 0;
  for (size_t i = 0; i < plen; ++count) {
    if (count == kMaxSteps) return -1;
    const Ch c = p[i];
    UnitStep& s = steps[count];
    s = {UnitStep::Plain, false, 0, i};
    if (c == Ch('*')) {
      s.kind = UnitStep::Star;
      ++stars;
      ++i;
    } else if (c == Ch('?')) {
      s.kind = UnitStep::Any;
      ++i;
    } else if (c == Ch('|') && level >= 3) {
      return -1;
    } else if (c != Ch('[') || level < 2) {
      ++i;
    } else {
      size_t k = i + 1;
      s.excluded = k < plen && p[k] == Ch('^');
      if (s.excluded) ++k;
      const size_t close = setClose(p, plen, k);
      if (close == plen) {
        s.kind = UnitStep::Any;
        i = std::min(k + 1, plen);
        continue;
      }
      const size_t len = std::min(close - k, kSetChars);
      if (holdsAlternatives(p + k, len, level)) return -1;
      s = {UnitStep::Set, s.excluded, static_cast<unsigned short>(len), k};
      i = close + 1;
    }
  }
  *starCount = stars;
  return static_cast<int>(count);
}

// The first and the last '*' of steps[0, count), which hold one.
inline void starSteps(const UnitStep* steps, size_t count, size_t* firstStar, size_t* lastStar) {
  *firstStar = 0, *lastStar = count - 1;
  while (steps[*firstStar].kind != UnitStep::Star) ++*firstStar;
  while (steps[*lastStar].kind != UnitStep::Star) --*lastStar;
}

// The walk of steps[0, count), whose first '*' is steps[firstStar] and last steps[lastStar],
// against t[0, tlen).
template <typename Ch>
bool runSteps(const Ch* p, size_t plen, const UnitStep* steps, size_t count, size_t firstStar, size_t lastStar,
              const Ch* t, size_t tlen, int level, bool caseSensitive) {
  const size_t headEnd = stepsHold(p, steps, 0, firstStar, t, tlen, caseSensitive);
  if (headEnd == kNoWidth) return false;
  const size_t lastAt = steps[lastStar].at + 1;
  const Ch* last = p + lastAt;
  const size_t lastLen = plen - lastAt, width = count - lastStar - 1;
  size_t tailStart;
  if (tlen - headEnd >= width && stepsHold(p, steps, lastStar + 1, count, t + tlen - width, width, caseSensitive) != kNoWidth)
    tailStart = tlen - width;
  else if (level <= 3 && tlen - headEnd >= lastLen &&
           matchesN(last, lastLen, t + tlen - lastLen, lastLen, level, caseSensitive))
    tailStart = tlen - lastLen;  // the short-cut (it folds to lower case, the walk to upper case)
  else
    return false;
  size_t from = headEnd;
  for (size_t a = firstStar + 1; a < lastStar;) {
    size_t b = a;
    while (steps[b].kind != UnitStep::Star) ++b;
    if (a < b) {
      // A part opening with a plain unit is tried only where the text has that unit.
      const UnitStep& first = steps[a];
      size_t took = kNoWidth;
      for (; from < tailStart; ++from) {
        if (first.kind == UnitStep::Plain && !charsEqual(p[first.at], t[from], caseSensitive)) continue;
        if ((took = stepsHold(p, steps, a, b, t + from, tailStart - from, caseSensitive)) != kNoWidth) break;
      }
      if (took == kNoWidth) return false;
      from += took;
    }
    a = b + 1;
  }
  return true;
}

// The walk without recursion for a pattern of one-unit steps and at least one '*' (at most
// kMaxSteps steps). The steps before the first '*' take the head of the text and those after the
// last '*' its tail (through the exact short-cut too, which may take a tail as long as that part
// itself); each part between takes the first place after the part before it. Any match of the
// parts between can move to those first places, so this finds a match whenever the recursive
// walk does. 1 or 0 for the match, -1 where the pattern has another form.
template <typename Ch>
int walkStars(const Ch* p, size_t plen, const Ch* t, size_t tlen, int level, bool caseSensitive) {
  UnitStep steps[kMaxSteps];
  size_t stars = 0;
  const int count = readSteps(p, plen, level, steps, &stars);
  if (count < 0 || stars == 0) return -1;
  size_t firstStar, lastStar;
  starSteps(steps, static_cast<size_t>(count), &firstStar, &lastStar);
  return runSteps(p, plen, steps, static_cast<size_t>(count), firstStar, lastStar, t, tlen, level, caseSensitive) ? 1
                                                                                                                  : 0;
}

// The first place in t[from, end) whose unit can equal the plain unit first as charsEqual
// compares (end where there is none): the unit itself, its other case for an ASCII letter, and
// (without case) any unit outside ASCII, which the library compares. Wide texts are read eight
// units at a time within [from, end).
template <typename Ch>
size_t nextCandidate(const Ch* t, size_t from, size_t end, Ch first, bool caseSensitive) {
  if (!caseSensitive && !MatchOps<Ch>::isAscii(first)) return from;
  const unsigned folded = static_cast<unsigned>(MatchOps<Ch>::code(first)) | 0x20u;
  const Ch other = !caseSensitive && folded >= 'a' && folded <= 'z' ? static_cast<Ch>(first ^ 0x20) : first;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<Ch, WChar>) {
    const __m128i a = _mm_set1_epi16(static_cast<short>(first)), b = _mm_set1_epi16(static_cast<short>(other));
    const __m128i high = _mm_set1_epi16(static_cast<short>(caseSensitive ? 0 : 0xFF80)), zero = _mm_setzero_si128();
    for (; from + 8 <= end; from += 8) {
      const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + from));
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(units, a), _mm_cmpeq_epi16(units, b)),
                                       _mm_andnot_si128(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero),
                                                        _mm_cmpeq_epi16(zero, zero)));
      if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit))) return from + __builtin_ctz(mask) / 2;
    }
  }
#endif
  for (; from < end; ++from) {
    const Ch c = t[from];
    if (c == first || c == other || (!caseSensitive && !MatchOps<Ch>::isAscii(c))) return from;
  }
  return end;
}

// seg[0, n) against text[0, n) as the walk compares them: '?' takes any unit, every other unit
// compares through charsEqual.
template <typename Ch>
bool segmentHolds(const Ch* seg, const Ch* text, size_t n, bool caseSensitive) {
  for (size_t k = 0; k < n; ++k)
    if (seg[k] != Ch('?') && !charsEqual(seg[k], text[k], caseSensitive)) return false;
  return true;
}

// The walk for a pattern of plain units, '?' and at least one '*' (level 1 and up, no set, no
// '|'), without recursion, on the pattern's units themselves. The part before the first '*' takes the head of the text and the part
// after the last '*' its tail (through the exact short-cut too, where that part has no '?' and
// the level has the short-cut); each part between takes the first place after the part before
// it. Any match of the parts between can move to those first places, so this finds a match
// whenever the recursive walk does.
//
// A caller that knows the pattern's last '*' and whether the part after it holds a '?' passes
// them (the part is then plain units and '?': the short-cut takes it when it has no '?', else the
// walk compares unit by unit).
struct PlainTail {
  size_t lastStar;
  bool hasAny;
};

template <typename Ch>
bool walkPlainStars(const Ch* p, size_t plen, const Ch* t, size_t tlen, size_t firstStar, int level,
                    bool caseSensitive, const PlainTail* known = nullptr) {
  if (tlen < firstStar || !segmentHolds(p, t, firstStar, caseSensitive)) return false;
  size_t lastStar = plen - 1;
  if (known)
    lastStar = known->lastStar;
  else
    while (p[lastStar] != Ch('*')) --lastStar;
  const Ch* last = p + lastStar + 1;
  const size_t lastLen = plen - lastStar - 1;
  if (tlen - firstStar < lastLen) return false;
  const size_t tailStart = tlen - lastLen;
  if (known) {
    if (!segmentHolds(last, t + tailStart, lastLen, caseSensitive) &&
        (known->hasAny || !(caseSensitive ? std::equal(last, last + lastLen, t + tailStart)
                                          : equalNoCaseN(last, t + tailStart, lastLen))))
      return false;
  } else if (!matchesN(last, lastLen, t + tailStart, lastLen, level, caseSensitive)) {
    return false;
  }
  size_t from = firstStar;
  for (size_t i = firstStar + 1; i < lastStar;) {
    size_t end = i;
    while (p[end] != Ch('*')) ++end;
    const size_t n = end - i;
    if (n) {
      size_t at = from;
      if (p[i] == Ch('?')) {
        while (at + n <= tailStart && !segmentHolds(p + i, t + at, n, caseSensitive)) ++at;
      } else {
        // Only where the text can have the segment's first unit.
        while ((at = nextCandidate(t, at, tailStart - std::min(tailStart, n - 1), p[i], caseSensitive)) + n <= tailStart &&
               !segmentHolds(p + i, t + at, n, caseSensitive))
          ++at;
      }
      if (at + n > tailStart) return false;
      from = at + n;
    }
    i = end + 1;
  }
  return true;
}

// What the walk learns from the pattern's units up to the first that is neither plain, '?' nor
// '*': the first '*' before it (npos without one), whether there is no such unit (then
// walkPlainStars serves a pattern with a '*'), and whether walkStars is ruled out before it reads
// its steps: that unit is a '|' of level 3, or a ',' follows it at level 3 (it may part the
// alternatives of a set). Either loop finds what the recursive walk finds, so passing one over
// changes no result.
struct PatternForm {
  size_t firstStar = std::u16string_view::npos;
  bool starsOnly = true;
  bool noStarSteps = false;
};

template <typename Ch>
PatternForm patternForm(const Ch* p, size_t plen, int level) {
  PatternForm form;
  if (level < 1) return form;
  for (size_t k = 0; k < plen; ++k) {
    const Ch c = p[k];
    if (c == Ch('*')) {
      if (form.firstStar == std::u16string_view::npos) form.firstStar = k;
    } else if (c != Ch('?') && !isPlain(c, level)) {
      form.starsOnly = false;
      form.noStarSteps = level >= 3 && (c == Ch('|') || std::find(p + k, p + plen, Ch(',')) != p + plen);
      return form;
    }
  }
  return form;
}

// Whether the one-unit steps that open the pattern (up to its first '*' or '|') rule a match out,
// read on the terminated texts before anything is measured. Plain units count as failing only
// where neither the walk's comparison nor the exact short-cut's holds, until a '?' or a set has
// ruled the short-cut out; an escaped '[' before that ends the check, as the short-cut would take
// it as itself. A pattern of such steps alone also fails on a longer text. A pattern of such steps
// and one '*' at its end matches exactly when every step held as the walk compares (the '*' rules
// the short-cut out), so the head decides that form too.
enum class Head { Fails, Matches, Open };

template <typename Ch>
Head readHead(const Ch* p, const Ch* t, int level, bool caseSensitive) {
  bool shortCutOut = level > 3;
  bool walkHolds = true;  // every plain unit so far equal as the walk compares
  size_t i = 0, j = 0;
  while (p[i]) {
    const Ch c = p[i];
    if (level >= 1 && c == Ch('*')) return walkHolds && !p[i + 1] ? Head::Matches : Head::Open;
    if (level >= 3 && c == Ch('|')) return Head::Open;
    if (level >= 1 && c == Ch('?')) {
      if (!t[j]) return Head::Fails;
      shortCutOut = true;
      ++i;
      ++j;
      continue;
    }
    if (level >= 2 && c == Ch('[')) {
      if (!shortCutOut && i > 0 && p[i - 1] == Ch('\\')) return Head::Open;
      shortCutOut = true;
      size_t k = i + 1;
      const bool excluded = p[k] == Ch('^');
      if (excluded) ++k;
      size_t m = k;
      for (size_t depth = 1; p[m]; ++m)
        if (p[m] == Ch('['))
          ++depth;
        else if (p[m] == Ch(']') && --depth == 0)
          break;
      if (!t[j]) return Head::Fails;
      if (!p[m]) {  // unclosed: any one unit, and the pattern unit after it is passed over
        i = p[k] ? k + 1 : k;
        ++j;
        continue;
      }
      const size_t len = std::min(m - k, kSetChars);
      size_t consumed = 1;
      if (holdsAlternatives(p + k, len, level)) {
        // As the walk's set step: the first alternative that matches, else one unit when excluded.
        const long used = matchAlternatives(p + k, len, t + j, qvText::length(t + j), level, caseSensitive);
        if (used >= 0)
          consumed = static_cast<size_t>(used);
        else if (!excluded)
          return Head::Fails;
      } else if (setHolds(p + k, len, t[j], caseSensitive) == excluded) {
        return Head::Fails;
      }
      i = m + 1;
      j += consumed;
      continue;
    }
    if (!t[j]) return Head::Fails;
    const bool equal = charsEqual(c, t[j], caseSensitive);
    if (shortCutOut ? !equal : firstUnitFails(c, t[j], level, caseSensitive)) return Head::Fails;
    walkHolds = walkHolds && equal;
    ++i;
    ++j;
  }
  return t[j] != Ch(0) ? Head::Fails : Head::Open;
}

// Levels 0 to 3 (and above 5): the walk. Lengths are measured once by the caller.
template <typename Ch>
bool walk(const Ch* p, size_t plen, const Ch* t, size_t tlen, int level, bool caseSensitive) {
  if (const PatternForm form = patternForm(p, plen, level); form.starsOnly) {
    if (form.firstStar != std::u16string_view::npos)
      return walkPlainStars(p, plen, t, tlen, form.firstStar, level, caseSensitive);
  } else if (!form.noStarSteps) {
    if (const int stars = walkStars(p, plen, t, tlen, level, caseSensitive); stars >= 0) return stars == 1;
  }
  size_t i = 0, j = 0;
  while (i < plen) {
    const Ch c = p[i];
    if (level <= 0) {
      if (j >= tlen || c != t[j]) return false;
    } else if (c == Ch('?')) {
      if (j >= tlen) return false;
    } else if (c == Ch('|') && level >= 3) {
      // A closing run of r '|' takes what the steps below take: at most r units left.
      if (std::all_of(p + i + 1, p + plen, [](Ch u) { return u == Ch('|'); })) return tlen - j <= plen - i;
      if (!optionalRunCanMatch(p, plen, i, t + j, tlen - j, level, caseSensitive)) return false;
      // Each '|' of a run takes one unit or none, so a run of r takes 0 to r units: the rest after
      // the run is tried once at each of those (trying each '|' in turn is exponential). As one
      // '|' at a time would, the rest is matched (exact short-cut included) after fewer than r
      // units and walked on after all r.
      size_t run = 1;
      while (p[i + run] == Ch('|')) ++run;
      for (size_t k = 0; k < run && k <= tlen - j; ++k)
        if (matchesN(p + i + run, plen - i - run, t + j + k, tlen - j - k, level, caseSensitive)) return true;
      if (tlen - j < run) return false;
      i += run;
      j += run;
      continue;
    } else if (c == Ch('*')) {
      // Further '*' (and at level 3 '|') right after a '*' take nothing it does not take already;
      // trying them one by one multiplies the work by the text's length at each.
      while (i + 1 < plen && (p[i + 1] == Ch('*') || (level >= 3 && p[i + 1] == Ch('|')))) ++i;
      if (i + 1 == plen) return true;
      const Ch* rest = p + i + 1;
      const size_t restLen = plen - i - 1;
      // A rest that consumes a fixed number of text units can only match the text's tail of that
      // width, or (through the short-cut) the tail as long as the rest itself.
      if (const size_t width = fixedWidth(rest, restLen, level); width != kNoWidth) {
        if (tlen - j >= width && matchesN(rest, restLen, t + tlen - width, width, level, caseSensitive)) return true;
        return width != restLen && tlen - j >= restLen &&
               matchesN(rest, restLen, t + tlen - restLen, restLen, level, caseSensitive);
      }
      // A rest opening with a plain unit fails at once where the text's unit differs, unless the
      // short-cut (same length) could still take it.
      const bool plainFirst = isPlain(rest[0], level);
      // Nor can it match a tail shorter or longer than it can take.
      size_t from = j, to = tlen;
      if (const WidthRange range = widthRange(rest, restLen, level); range.known) {
        if (range.most != kNoWidth && tlen - j > range.most) from = tlen - range.most;
        if (tlen - j < range.least) return false;
        to = tlen - range.least;
      }
      for (; from <= to; ++from) {
        if (plainFirst && tlen - from != restLen && (from == tlen || !charsEqual(rest[0], t[from], caseSensitive)))
          continue;
        if (matchesN(rest, restLen, t + from, tlen - from, level, caseSensitive)) return true;
      }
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

// --- levels 4 and 5: compiled expressions kept per thread --------------------------------------
//
// A Conform run matches the same few expressions against every name, so each thread keeps what
// it compiled in a table of kRegExSlots entries, keyed by level, case option and the pattern's
// units: the key's hash picks a set of kRegExWays entries, and a new pattern takes the set's
// empty or least recently looked-up entry (a hit on an address's recent entry leaves its age
// alone, which keeps the hit path to the key compare), so the table never grows and a few patterns that share a
// set do not throw each other out. Compile failures are kept with the status they give. Level 4 compiles as the nlRegex
// wrapper does (UTF, caseless on request) and level 5 through PCRE2's POSIX interface; both are
// then JIT-compiled where the machine allows. A JIT match that fails for want of JIT stack runs
// again in the interpreter, so no result depends on the JIT.

constexpr size_t kRegExSlots = 64;
constexpr size_t kRegExWays = 4;
constexpr size_t kRegExRecent = 256;
// Texts up to this many units are converted on the stack; longer ones on the heap, as before.
constexpr size_t kStackSubjectUnits = 255;
// Zero units around a wide key, so that a block read of it at any offset the pattern's blocks
// need stays inside it.
constexpr size_t kKeyPad = 8;
// Bytes before and after a converted subject that a block store may write.
constexpr size_t kSubjectHead = 8, kSubjectTail = 8;

// Expressions that are plain units apart from an anchor: a literal run of letters, digits and a
// few punctuation units that stand for themselves, with a leading '^' (neither multi-line matching
// nor any '|' in the expression, so it anchors at the start only) and maybe a closing '$'. On an
// ASCII subject the literal decides: at the start ('^'), at the end ('$', on a subject without a
// line feed, before which '$' would also match) or as the whole subject (both), compared ignoring
// ASCII case where the expression does (its own tables compare ASCII so); a literal anywhere is
// left to the expression, whose search is faster. An
// anchored run that other syntax follows only rules out a subject that does not open with it; a
// unit that a quantifier follows is not part of the run.
struct LiteralForm {
  enum Kind : unsigned char { None, Opens, Starts, Ends, Whole } kind = None;
  std::string units;
};

LiteralForm literalForm(std::string const& expression) {
  LiteralForm form;
  const bool anchored = !expression.empty() && expression[0] == '^';
  if (expression.find('|') != std::string::npos) return form;
  static constexpr char kPlain[] = "-_ ,:/=@";
  size_t end = anchored ? 1 : 0;
  while (end < expression.size()) {
    const unsigned char c = static_cast<unsigned char>(expression[end]);
    if (!(c < 0x80 && std::isalnum(c)) && !std::strchr(kPlain, c)) break;
    ++end;
  }
  const size_t from = anchored ? 1 : 0;
  const bool closes = end + 1 == expression.size() && expression[end] == '$';
  if (end == expression.size() || closes) {
    form.units = expression.substr(from, end - from);
    if (!form.units.empty())
      form.kind = anchored ? (closes ? LiteralForm::Whole : LiteralForm::Starts)
                           : (closes ? LiteralForm::Ends : LiteralForm::None);
    return form;
  }
  if (!anchored) return form;
  if (std::strchr("?*+{", expression[end])) --end;
  form.units = expression.substr(1, end - 1);
  if (!form.units.empty()) form.kind = LiteralForm::Opens;
  return form;
}

// Whether the ASCII units a[0, n) and b[0, n) are equal, ignoring ASCII case unless caseSensitive.
inline bool sameAscii(const char* a, const char* b, size_t n, bool caseSensitive) {
  for (size_t k = 0; k < n; ++k)
    if (a[k] != b[k] && (caseSensitive || (a[k] ^ b[k]) != 0x20 || !std::isalpha(static_cast<unsigned char>(a[k]))))
      return false;
  return true;
}

// What the literal form says of an ASCII subject of len units: 1 match, 0 none, -1 the expression
// must decide.
inline int literalAnswer(const LiteralForm& form, const char* subject, size_t len, bool caseSensitive) {
  const std::string& lit = form.units;
  const size_t n = lit.size();
  switch (form.kind) {
    case LiteralForm::Opens:
      return n <= len && sameAscii(lit.data(), subject, n, caseSensitive) ? -1 : 0;
    case LiteralForm::Starts:
      return n <= len && sameAscii(lit.data(), subject, n, caseSensitive);
    case LiteralForm::Ends:
    case LiteralForm::Whole:
      if (std::memchr(subject, '\n', len)) return -1;
      if (form.kind == LiteralForm::Whole) return n == len && sameAscii(lit.data(), subject, n, caseSensitive);
      return n <= len && sameAscii(lit.data(), subject + len - n, n, caseSensitive);
    default:
      return -1;
  }
}

template <typename Ch>
struct RegExEntry {
  uint64_t hash = 0;
  uint64_t lastUse = 0;
  std::basic_string<Ch> pattern;
  // The pattern between kKeyPad zero units on either side, compared by blocks (wide keys).
  std::basic_string<Ch> padded;
  int level = 0;  // 0: the slot is empty
  bool caseSensitive = false;
  int status = 0;  // the compile status: 0, kError, or level 5's error number
  pcre2_code* code = nullptr;  // level 4
  bool jit = false;            // compiled by the JIT as well
  std::string posixPattern;    // level 5: the pattern as compiled, for a compile without JIT
  regex_t posix{};
  bool posixCompiled = false;
  LiteralForm literal;  // see literalForm

  RegExEntry() = default;
  RegExEntry(const RegExEntry&) = delete;
  RegExEntry& operator=(const RegExEntry&) = delete;
  ~RegExEntry() { clear(); }
  void clear() {
    pcre2_code_free(code);
    code = nullptr;
    jit = false;
    if (posixCompiled) regfree(&posix);
    posixCompiled = false;
    level = 0;
  }
};

template <typename Ch>
struct RegExCache {
  RegExEntry<Ch> slots[kRegExSlots];
  // One pair suffices: only whether a match exists is asked (PCRE2 then returns 0, not a count).
  pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
  uint64_t clock = 0;
  // The entries last found for pattern addresses, two per hash of the address (the newer first),
  // so that two addresses of one hash in turn both keep theirs.
  RegExEntry<Ch>* byAddress[kRegExRecent] = {};
  ~RegExCache() { pcre2_match_data_free(data); }
};

// Each thread's table lives on the heap from its first match to the thread's end. The pointer
// to it is reached with one initial-exec thread-local load (eight bytes of static TLS), where a
// thread-local table with a destructor would cost a look-up call on every match.
template <typename Ch>
struct RegExCacheOwner {
  RegExCache<Ch>* cache = nullptr;
  ~RegExCacheOwner() { delete cache; }
};

template <typename Ch>
inline thread_local RegExCache<Ch>* currentCache __attribute__((tls_model("initial-exec"))) = nullptr;

template <typename Ch>
[[gnu::noinline]] RegExCache<Ch>& newRegExCache() {
  thread_local RegExCacheOwner<Ch> owner;
  owner.cache = new RegExCache<Ch>();
  currentCache<Ch> = owner.cache;
  return *owner.cache;
}

template <typename Ch>
inline RegExCache<Ch>& regExCache() {
  if (RegExCache<Ch>* current = currentCache<Ch>) [[likely]]
    return *current;
  return newRegExCache<Ch>();
}

// The key's hash picks the set only, so it mixes the length, the options and the first and last
// eight bytes of the pattern; the entries compare the whole key.
template <typename Ch>
uint64_t regExHash(const Ch* pattern, size_t len, int level, bool caseSensitive) {
  const size_t bytes = len * sizeof(Ch);
  uint64_t head = 0, tail = 0;
  std::memcpy(&head, pattern, std::min<size_t>(bytes, 8));
  if (bytes > 8) std::memcpy(&tail, reinterpret_cast<const char*>(pattern) + bytes - 8, 8);
  uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^
               (static_cast<uint64_t>(len) << 3 | static_cast<uint64_t>(level) << 1 | caseSensitive);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

// UTF-8 of a level-4 pattern: 8-bit patterns are UTF-8 already; a wide one without a UTF-8 form
// has none.
bool perlPattern(const char* pattern, std::string& out) {
  out = pattern;
  return true;
}
bool perlPattern(const WChar* pattern, std::string& out) {
  char* pattern8 = nlRegex_toUtf8(pattern);
  if (!pattern8) return false;
  out = pattern8;
  nlRegex_freeUtf8(pattern8);
  return true;
}

std::string posixPattern(const char* pattern) { return pattern; }
std::string posixPattern(const WChar* pattern) { return Utf8String(pattern).c_str(); }

template <typename Ch>
void compileInto(RegExEntry<Ch>& e, const Ch* pattern, int level, bool caseSensitive) {
  e.literal = LiteralForm();
  if (level == QVSTRING_WILDCARD_PerlRegEx) {
    std::string pattern8;
    e.status = kError;
    if (!perlPattern(pattern, pattern8)) return;
    int error = 0;
    PCRE2_SIZE offset = 0;
    e.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern8.c_str()), PCRE2_ZERO_TERMINATED,
                           PCRE2_UTF | (caseSensitive ? 0u : PCRE2_CASELESS), &error, &offset, nullptr);
    if (!e.code) return;
    e.jit = pcre2_jit_compile(e.code, PCRE2_JIT_COMPLETE) == 0;
    e.status = 0;
    e.literal = literalForm(pattern8);
    return;
  }
  e.posixPattern = posixPattern(pattern);
  e.status = regcomp(&e.posix, e.posixPattern.c_str(), caseSensitive ? 0 : REG_ICASE);
  if (e.status != 0) return;
  e.posixCompiled = true;
  e.literal = literalForm(e.posixPattern);
  e.jit = pcre2_jit_compile(static_cast<pcre2_code*>(e.posix.re_pcre2_code), PCRE2_JIT_COMPLETE) == 0;
}

template <typename Ch>
[[gnu::noinline]] RegExEntry<Ch>& lookUp(RegExCache<Ch>& cache, const Ch* pattern, int level, bool caseSensitive);

// Whether a[0, n) and b[0, n) hold the same units: eight bytes at a time, the last eight
// overlapping the ones before, so a short key costs a few loads and no loop per unit.
template <typename Ch>
bool sameUnits(const Ch* a, const Ch* b, size_t n) {
  const char* x = reinterpret_cast<const char*>(a);
  const char* y = reinterpret_cast<const char*>(b);
  const size_t bytes = n * sizeof(Ch);
  if (bytes < 8) return std::memcmp(x, y, bytes) == 0;
  auto word = [](const char* at) {
    uint64_t w;
    std::memcpy(&w, at, 8);
    return w;
  };
  for (size_t k = 0; k + 8 < bytes; k += 8)
    if (word(x + k) != word(y + k)) return false;
  return word(x + bytes - 8) == word(y + bytes - 8);
}

// Whether the terminated pattern is the key of n units: measured, then compared as a whole.
template <typename Ch>
bool isKeyOf(const Ch* key, size_t n, const Ch* pattern) {
  const size_t len = qvText::length(pattern);
  return len == n && sameUnits(pattern, key, len);
}

#if QV_MATCH_BY_BLOCKS
// A wide pattern against its key without measuring it: the pattern's units up to the key's
// terminator, eight at a time from aligned blocks (which never cross into another page) against
// the key, which has kKeyPad zero units before it and kKeyPad + 1 after it. A shorter pattern
// differs at its terminator, so no block after the one holding it is read.
[[gnu::always_inline]] inline bool isKeyOf(const WChar* key, size_t keyUnits, const WChar* pattern) {
  const auto address = reinterpret_cast<uintptr_t>(pattern);
  if (address & 1) return isKeyOf<WChar>(key, keyUnits, pattern);
  const auto n = static_cast<ptrdiff_t>(keyUnits);
  const auto* block = reinterpret_cast<const __m128i*>(address & ~uintptr_t{15});
  ptrdiff_t at = -static_cast<ptrdiff_t>((address & 15) / 2);  // the block's first unit
  unsigned wanted = 0xFFFFu << (2 * -at) & 0xFFFFu;
  for (;; ++block, at += 8) {
    const __m128i units = _mm_load_si128(block);
    const __m128i keyUnits = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + at));
    if (n - at < 8) wanted &= (1u << (2 * (n - at + 1))) - 1;  // up to the key's terminator
    const unsigned same = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, keyUnits)));
    if ((same & wanted) != wanted) return false;
    if (n - at < 8) return true;
    wanted = 0xFFFFu;
  }
}
#endif

// Whether the terminated pattern is the entry's key.
template <typename Ch>
[[gnu::always_inline]] inline bool isKey(const RegExEntry<Ch>& e, const Ch* pattern) {
  return isKeyOf(e.padded.data() + kKeyPad, e.pattern.size(), pattern);
}

// The entry for a pattern, compiled on first use. The hit on the recent entry is inlined into
// every match; the look-up behind it is not.
template <typename Ch>
[[gnu::always_inline]] inline RegExEntry<Ch>& compiled(RegExCache<Ch>& cache, const Ch* pattern, int level, bool caseSensitive) {
  // Callers pass the same pattern texts again and again: the entries last found for this address's
  // hash are tried first, their keys compared with the pattern as a whole.
  const uint64_t address = reinterpret_cast<uintptr_t>(pattern);
  RegExEntry<Ch>** const recent = cache.byAddress + ((address * 0x9E3779B97F4A7C15ull) >> 57 << 1);
  static_assert(kRegExRecent == 2 << 7);
  for (RegExEntry<Ch>* e : {recent[0], recent[1]})
    if (e && e->level == level && e->caseSensitive == caseSensitive && isKey(*e, pattern)) return *e;
  RegExEntry<Ch>& found = lookUp(cache, pattern, level, caseSensitive);
  recent[1] = recent[0];
  recent[0] = &found;
  return found;
}

template <typename Ch>
[[gnu::noinline]] RegExEntry<Ch>& lookUp(RegExCache<Ch>& cache, const Ch* pattern, int level, bool caseSensitive) {
  const size_t len = qvText::length(pattern);
  const uint64_t hash = regExHash(pattern, len, level, caseSensitive);
  RegExEntry<Ch>* const set = cache.slots + hash % (kRegExSlots / kRegExWays) * kRegExWays;
  RegExEntry<Ch>* oldest = set;
  for (RegExEntry<Ch>* e = set; e != set + kRegExWays; ++e) {
    if (e->hash == hash && e->level == level && e->caseSensitive == caseSensitive && e->pattern.size() == len &&
        std::equal(pattern, pattern + len, e->pattern.data())) {
      e->lastUse = ++cache.clock;
      return *e;
    }
    if (e->lastUse < oldest->lastUse) oldest = e;
  }
  RegExEntry<Ch>& e = *oldest;
  e.clear();
  e.hash = hash;
  e.lastUse = ++cache.clock;
  e.pattern.assign(pattern, len);
  e.padded.assign(kKeyPad, Ch(0));
  (e.padded += e.pattern).append(kKeyPad + 1, Ch(0));
  e.caseSensitive = caseSensitive;
  compileInto(e, pattern, level, caseSensitive);
  e.level = level;
  return e;
}

// A match of a level-4 expression. A subject known to be valid UTF-8 (converted here) skips the
// check and goes straight to the JIT code where there is some.
constexpr size_t kNotAscii = static_cast<size_t>(-1);

// A short ASCII text as bytes in out (kStackSubjectUnits + 1 bytes, with kSubjectHead bytes
// before and kSubjectTail after it that may be overwritten), terminated: its length, or kNotAscii
// for a longer text or one with other units. ASCII is the same bytes in UTF-8 and in every
// locale's character set.
[[gnu::always_inline]] inline size_t asciiSubject(const WChar* text, char* out) {
#if QV_MATCH_BY_BLOCKS
  // Eight units at a time from aligned blocks: the terminator, any unit above 0x7F and the eight
  // bytes found at once, the units of the first block before the text masked off.
  const auto address = reinterpret_cast<uintptr_t>(text);
  if ((address & 1) == 0) {
    const auto* block = reinterpret_cast<const __m128i*>(address & ~uintptr_t{15});
    ptrdiff_t at = -static_cast<ptrdiff_t>((address & 15) / 2);
    unsigned wanted = 0xFFFFu << (2 * -at) & 0xFFFFu;
    const __m128i zero = _mm_setzero_si128(), high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (;; ++block, at += 8) {
      const __m128i units = _mm_load_si128(block);
      const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, zero))) & wanted;
      const unsigned wide =
          ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), zero))) & wanted;
      if (ends) {
        const unsigned before = (1u << __builtin_ctz(ends)) - 1;
        if (wide & before) return kNotAscii;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(units, zero));
        return static_cast<size_t>(at) + __builtin_ctz(ends) / 2;
      }
      if (wide || at + 8 > static_cast<ptrdiff_t>(kStackSubjectUnits)) return kNotAscii;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), _mm_packus_epi16(units, zero));
      wanted = 0xFFFFu;
    }
  }
#endif
  for (size_t k = 0;; ++k) {
    const WChar c = text[k];
    out[k] = static_cast<char>(c);
    if (!c) return k;
    if (c >= 0x80 || k == kStackSubjectUnits) return kNotAscii;
  }
}

template <typename Ch>
bool perlMatches(RegExCache<Ch>& cache, const RegExEntry<Ch>& e, const char* subject, size_t len, bool valid) {
  pcre2_match_data* data = cache.data;
  auto s = reinterpret_cast<PCRE2_SPTR>(subject);
  int rc = valid && e.jit ? pcre2_jit_match(e.code, s, len, 0, 0, data, nullptr)
                          : pcre2_match(e.code, s, len, 0, valid ? PCRE2_NO_UTF_CHECK : 0u, data, nullptr);
  if (rc == PCRE2_ERROR_JIT_STACKLIMIT)
    rc = pcre2_match(e.code, s, len, 0, PCRE2_NO_JIT | (valid ? PCRE2_NO_UTF_CHECK : 0u), data, nullptr);
  return rc >= 0;
}

// Level 4 on 8-bit text (UTF-8).
[[gnu::noinline]] int matchPerl(bool* matched, const char* pattern, const char* text, bool caseSensitive) {
  return qvText::guarded(kError, [&] {
    RegExCache<char>& cache = regExCache<char>();
    const RegExEntry<char>& e = compiled(cache, pattern, QVSTRING_WILDCARD_PerlRegEx, caseSensitive);
    if (e.status != 0) return e.status;
    *matched = perlMatches(cache, e, text, std::strlen(text), false);
    return 0;
  });
}

// Level 4 on wide text: the text goes to UTF-8 (ASCII on the stack, anything else through the
// wrapper's conversion); a text without a UTF-8 form is an error.
[[gnu::noinline]] int matchPerl(bool* matched, const WChar* pattern, const WChar* text, bool caseSensitive) {
  return qvText::guarded(kError, [&] {
    RegExCache<WChar>& cache = regExCache<WChar>();
    const RegExEntry<WChar>& e = compiled(cache, pattern, QVSTRING_WILDCARD_PerlRegEx, caseSensitive);
    if (e.status != 0) return e.status;
    char buffer[kSubjectHead + kStackSubjectUnits + 1 + kSubjectTail];
    char* const ascii = buffer + kSubjectHead;
    if (const size_t len = asciiSubject(text, ascii); len != kNotAscii) {
      const int answer = literalAnswer(e.literal, ascii, len, caseSensitive);
      *matched = answer < 0 ? perlMatches(cache, e, ascii, len, true) : answer == 1;
      return 0;
    }
    char* text8 = nlRegex_toUtf8(text);
    if (!text8) return kError;
    *matched = perlMatches(cache, e, text8, std::strlen(text8), true);
    nlRegex_freeUtf8(text8);
    return 0;
  });
}

// Level 5 on a converted subject; execution errors read as no match. A JIT match that fails for
// another reason than no match runs once more on a compile without JIT.
// With JIT code the match runs it directly, as regexec would run it with no flags given.
// The POSIX interface's own match, and the compile without JIT where that fails.
template <typename Ch>
[[gnu::noinline]] bool posixMatchesSlowly(const RegExEntry<Ch>& e, const char* subject, bool caseSensitive) {
  regmatch_t slots[kPosixSlots];
  if (!e.jit) {
    const int rc = regexec(&e.posix, subject, kPosixSlots, slots, 0);
    if (rc == 0 || rc == REG_NOMATCH) return rc == 0;
  }
  regex_t plain;
  if (regcomp(&plain, e.posixPattern.c_str(), caseSensitive ? 0 : REG_ICASE) != 0) return false;
  const bool ok = regexec(&plain, subject, kPosixSlots, slots, 0) == 0;
  regfree(&plain);
  return ok;
}

template <typename Ch>
[[gnu::always_inline]] inline bool posixMatches(RegExCache<Ch>& cache, const RegExEntry<Ch>& e, const char* subject,
                                                size_t len, bool caseSensitive) {
  if (e.jit) {
    const int rc = pcre2_jit_match(static_cast<const pcre2_code*>(e.posix.re_pcre2_code),
                                   reinterpret_cast<PCRE2_SPTR>(subject), len, 0, 0, cache.data, nullptr);
    if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH) return rc >= 0;
  }
  return posixMatchesSlowly(e, subject, caseSensitive);
}

// Level 5: compile with the POSIX interface; a compile error number is the status.
[[gnu::noinline]] int matchPosix(bool* matched, const char* pattern, const char* text, bool caseSensitive) {
  return qvText::guarded(kError, [&] {
    RegExCache<char>& cache = regExCache<char>();
  const RegExEntry<char>& e = compiled(cache, pattern, QVSTRING_WILDCARD_PosixRegEx, caseSensitive);
    if (e.status != 0) return e.status;
    *matched = posixMatches(cache, e, text, std::strlen(text), caseSensitive);
    return 0;
  });
}

// The wide pattern goes to UTF-8, the text to locale text in a buffer of four bytes per
// character plus four (on the stack for short texts, else on the host heap); without the heap
// buffer, or for a text the locale cannot represent, there is no match.
[[gnu::noinline]] int matchPosix(bool* matched, const WChar* pattern, const WChar* text, bool caseSensitive) {
  return qvText::guarded(kError, [&] {
    RegExCache<WChar>& cache = regExCache<WChar>();
    const RegExEntry<WChar>& e = compiled(cache, pattern, QVSTRING_WILDCARD_PosixRegEx, caseSensitive);
    if (e.status != 0) return e.status;
    char buffer[kSubjectHead + 4 * kStackSubjectUnits + 4 + kSubjectTail];
    char* const local = buffer + kSubjectHead;
    if (const size_t len = asciiSubject(text, local); len != kNotAscii) {
      const int answer = literalAnswer(e.literal, local, len, caseSensitive);
      *matched = answer < 0 ? posixMatches(cache, e, local, len, caseSensitive) : answer == 1;
      return 0;
    }
    const size_t units = rt_wcslen(text);
    const size_t size = 4 * units + 4;
    char* subject = units <= kStackSubjectUnits ? local : static_cast<char*>(dlmSystem_mdlMalloc(size));
    if (subject && rt_wcstombs(subject, text, size) != static_cast<size_t>(-1))
      *matched = posixMatches(cache, e, subject, std::strlen(subject), caseSensitive);
    if (subject != local) dlmSystem_mdlFree(subject);
    return 0;
  });
}

// --- levels 1 to 3: the forms of wide patterns kept per thread ---------------------------------
//
// The walk reads a pattern's form again at every match: its length, whether the exact short-cut
// can take it, where its '*' are and, for one-unit steps, each step. A Conform run matches the
// same few patterns against every name, so each thread keeps the forms of the wide patterns it
// met last, kFormSets sets of two picked by the pattern's address, each checked against the
// pattern's units. A pattern whose form one of the loops serves runs that loop directly, with the
// steps read once; any other pattern (and one too long to keep) goes through the walk.

constexpr size_t kFormSets = 64;
constexpr size_t kFormMaxUnits = 255;

struct PatternProgram {
  enum Kind : unsigned char { Walk, PlainStars, Steps };
  Kind kind = Walk;
  int level = 0;             // 0: the entry is empty
  bool shortCut = false;     // the exact short-cut can take the pattern (no wildcard of the level)
  size_t firstStar = 0;      // PlainStars: the unit; Steps: the step (the step count without one)
  size_t lastStar = 0;       // PlainStars: the unit; Steps: the step
  bool tailHasAny = false;   // PlainStars: a '?' after the last '*'

  size_t starCount = 0;      // Steps
  std::u16string padded;     // the pattern between kKeyPad zero units before and kKeyPad + 1 after
  size_t len = 0;
  std::vector<UnitStep> steps;
  const WChar* key() const { return padded.data() + kKeyPad; }
};

struct FormCache {
  PatternProgram entries[2 * kFormSets];
};

inline thread_local FormCache* currentForms __attribute__((tls_model("initial-exec"))) = nullptr;

// Frees the thread's table at its end; a match in a later thread-exit handler finds none and
// makes another, which is then left to the process's end.
struct FormCacheOwner {
  FormCache* cache = nullptr;
  ~FormCacheOwner() {
    delete cache;
    currentForms = nullptr;
  }
};

[[gnu::noinline]] FormCache* newFormCache() {
  thread_local FormCacheOwner owner;
  owner.cache = new (std::nothrow) FormCache();
  currentForms = owner.cache;
  return owner.cache;
}

// The form of the pattern (plen units) as the walk would take it.
void readProgram(PatternProgram& e, const WChar* p, size_t plen, int level) {
  e.kind = PatternProgram::Walk;
  e.shortCut = !isRegExN(p, plen, level);
  const PatternForm form = patternForm(p, plen, level);
  if (form.starsOnly && form.firstStar != std::u16string_view::npos) {
    e.kind = PatternProgram::PlainStars;
    e.firstStar = form.firstStar;
    e.lastStar = plen - 1;
    while (p[e.lastStar] != u'*') --e.lastStar;
    e.tailHasAny = std::find(p + e.lastStar + 1, p + plen, u'?') != p + plen;
    return;
  }
  if (!form.starsOnly && form.noStarSteps) return;
  UnitStep steps[kMaxSteps];
  size_t stars = 0;
  const int count = readSteps(p, plen, level, steps, &stars);
  // An escaped '[' is plain to the short-cut but a set to the walk: the walk decides.
  if (count < 0 || (e.shortCut && stars == 0 && static_cast<size_t>(count) != plen)) return;
  e.steps.assign(steps, steps + count);
  e.starCount = stars;
  e.firstStar = e.lastStar = static_cast<size_t>(count);
  if (stars) starSteps(steps, static_cast<size_t>(count), &e.firstStar, &e.lastStar);
  e.kind = PatternProgram::Steps;
}

// The kept form of a wide pattern of level 1 to 3, read on first use; null where none can be kept.
[[gnu::noinline]] const PatternProgram* newProgram(PatternProgram* set, const WChar* pattern, int level) {
  const size_t plen = qvText::length(pattern);
  if (plen > kFormMaxUnits) return nullptr;
  PatternProgram& e = set[1];
  try {
    e.level = 0;
    e.len = plen;
    e.padded.assign(kKeyPad, u'\0');
    (e.padded.append(pattern, plen)).append(kKeyPad + 1, u'\0');
    readProgram(e, pattern, plen, level);
    e.level = level;
  } catch (...) {
    e.level = 0;
    return nullptr;
  }
  std::swap(set[0], set[1]);
  return &set[0];
}

[[gnu::always_inline]] inline const PatternProgram* programOf(const WChar* pattern, int level) {
  FormCache* cache = currentForms;
  if (!cache && !(cache = newFormCache())) [[unlikely]]
    return nullptr;
  const uint64_t address = reinterpret_cast<uintptr_t>(pattern);
  PatternProgram* const set = cache->entries + ((address * 0x9E3779B97F4A7C15ull) >> 58 << 1);
  static_assert(kFormSets == 1 << 6);
  if (set[0].level == level && isKeyOf(set[0].key(), set[0].len, pattern)) return &set[0];
  if (set[1].level == level && isKeyOf(set[1].key(), set[1].len, pattern)) {
    std::swap(set[0], set[1]);
    return &set[0];
  }
  return newProgram(set, pattern, level);
}

// A whole match through a kept form: the exact short-cut, then the loop of its kind (the walk
// itself where the form has no loop). Steps without a '*' each take one unit of the text. Where
// the short-cut cannot take the pattern, the units or steps before its first '*' are first held
// against the terminated text, so a text that differs there is never measured.
bool matchesProgram(const PatternProgram& e, const WChar* p, const WChar* t, int level, bool caseSensitive) {
  const size_t plen = e.len;
  if (e.kind == PatternProgram::Steps && !e.starCount) {
    // One text unit per step, each holding as the walk compares; failing that, where the
    // short-cut can take the pattern (whose steps are then its plain units), the text as long as
    // the pattern and equal as the short-cut compares.
    const UnitStep* const steps = e.steps.data();
    const size_t count = e.steps.size();
    size_t k = 0;
    for (; k < count; ++k) {
      const WChar c = t[k];
      if (!c) return false;
      if (!stepHolds(p, steps[k], c, caseSensitive)) break;
    }
    if (k == count) return t[count] == 0;
    if (!e.shortCut) return false;
    for (size_t m = k; m < count; ++m)
      if (!t[m]) return false;
    return t[count] == 0 && (caseSensitive ? std::equal(p, p + plen, t) : equalNoCaseN(p, t, plen));
  }
  // A pattern with a '*' (the short-cut never takes it): the part before the first '*' on the
  // terminated text, which decides alone where that '*' is the last unit or step.
  if (e.kind == PatternProgram::PlainStars) {
    for (size_t k = 0; k < e.firstStar; ++k)
      if (!t[k] || (p[k] != u'?' && !charsEqual(p[k], t[k], caseSensitive))) return false;
    if (e.firstStar + 1 == plen) return true;
  } else if (e.kind == PatternProgram::Steps) {
    for (size_t k = 0; k < e.firstStar; ++k)
      if (!t[k] || !stepHolds(p, e.steps[k], t[k], caseSensitive)) return false;
    if (e.firstStar + 1 == e.steps.size()) return true;
  }
  const size_t tlen = qvText::length(t);
  switch (e.kind) {
    case PatternProgram::PlainStars: {
      const PlainTail tail{e.lastStar, e.tailHasAny};
      return walkPlainStars(p, plen, t, tlen, e.firstStar, level, caseSensitive, &tail);
    }
    case PatternProgram::Steps:
      return runSteps(p, plen, e.steps.data(), e.steps.size(), e.firstStar, e.lastStar, t, tlen, level,
                      caseSensitive);
    default:
      if (e.shortCut && plen == tlen && (caseSensitive ? std::equal(p, p + plen, t) : equalNoCaseN(p, t, plen)))
        return true;
      return walk(p, plen, t, tlen, level, caseSensitive);
  }
}

// The walk, where the pattern's head leaves it open: no need to measure pattern and text when
// the head decides.
template <typename Ch>
inline bool matchesByHead(const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  const Head head = readHead(pattern, text, level, caseSensitive);
  return head == Head::Open ? matches(pattern, text, level, caseSensitive) : head == Head::Matches;
}

// Levels 1 to 3 on wide text once the first units have not decided: the kept form's loop, else
// the walk.
[[gnu::noinline]] bool matchesKeptForm(const WChar* pattern, const WChar* text, int level, bool caseSensitive) {
  if (const PatternProgram* program = programOf(pattern, level); program && program->kind != PatternProgram::Walk)
    return matchesProgram(*program, pattern, text, level, caseSensitive);
  return matchesByHead(pattern, text, level, caseSensitive);
}

template <typename Ch>
[[gnu::noinline]] int matchOtherLevels(bool* matched, const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  *matched = matchesByHead(pattern, text, level, caseSensitive);
  return 0;
}

// The entry keeps the common case small: wide text at levels 1 to 3, where a plain first unit
// that the text's first unit equals in neither comparison decides (as at the head's first step).
// Level 0 on wide text: the walk compares exactly and the short-cut takes a text as long as the
// pattern and equal as the runtime's case-blind comparison (or exactly), so the short-cut's
// answer is the answer.
[[gnu::noinline]] bool matchesExactly(const WChar* p, const WChar* t, bool caseSensitive) {
  size_t k = 0;
  for (; p[k]; ++k)
    if (!t[k] || (p[k] != t[k] && (caseSensitive || !equalFolded<WChar, Fold::Lower>(p[k], t[k])))) return false;
  return t[k] == 0;
}

template <typename Ch>
int matchPattern(bool* matched, const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  if (!matched || !pattern || !text) return kError;
  if constexpr (std::is_same_v<Ch, WChar>) {
    if (level == QVSTRING_WILDCARD_Exact) {
      *matched = matchesExactly(pattern, text, caseSensitive);
      return 0;
    }
    if (level >= 1 && level <= 3) {
      *matched = !firstUnitFails(pattern[0], text[0], level, caseSensitive) &&
                 matchesKeptForm(pattern, text, level, caseSensitive);
      return 0;
    }
  }
  if (level == QVSTRING_WILDCARD_PerlRegEx || level == QVSTRING_WILDCARD_PosixRegEx) {
    *matched = false;
    return level == QVSTRING_WILDCARD_PerlRegEx ? matchPerl(matched, pattern, text, caseSensitive)
                                                : matchPosix(matched, pattern, text, caseSensitive);
  }
  return matchOtherLevels(matched, pattern, text, level, caseSensitive);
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

// The text each wildcard of the pattern took, in pattern order, in the match the walk finds (levels
// 1 to 3; the pattern matches the text). The walk is followed step by step: a '*' takes the
// shortest run after which the rest of the pattern still matches, a '|' takes nothing when the
// rest matches so, the last '|' takes a unit if one is left, '?' takes one unit, and plain units
// and sets take what the walk's own steps take. Once no wildcard is left, nothing more is taken.
std::vector<std::u16string_view> wildcardSpans(const WChar* pattern, const WChar* text, int level,
                                               bool caseSensitive) {
  const WChar* const p = pattern;
  const WChar* const t = text;
  const size_t plen = rt_wcslen(p), tlen = rt_wcslen(t);
  const std::u16string_view all(t, tlen);
  size_t lastWildcard = plen;
  for (size_t k = 0; k < plen; ++k)
    if (isWildcard(p[k], level)) lastWildcard = k;
  std::vector<std::u16string_view> spans;
  size_t i = 0, j = 0;
  while (lastWildcard != plen && i <= lastWildcard && i < plen) {
    const WChar c = p[i];
    const WChar* const rest = p + i + 1;
    const size_t restLen = plen - i - 1;
    if (c == u'?') {
      spans.push_back(all.substr(j, 1));
      ++j;
    } else if (c == u'|' && level >= 3) {
      const size_t n = (restLen == 0 ? j < tlen : !matchesN(rest, restLen, t + j, tlen - j, level, caseSensitive)) ? 1 : 0;
      spans.push_back(all.substr(j, n));
      j += n;
    } else if (c == u'*') {
      size_t from = j;
      if (restLen == 0)
        from = tlen;
      else
        while (from < tlen && !matchesN(rest, restLen, t + from, tlen - from, level, caseSensitive)) ++from;
      spans.push_back(all.substr(j, from - j));
      j = from;
    } else if (c == u'[' && level >= 2) {
      const Step step = matchSet(p, plen, i, t, tlen, j, level, caseSensitive);
      i = step.nextPattern;
      j = std::min(step.nextText, tlen);
      continue;
    } else {
      ++j;
    }
    ++i;
  }
  return spans;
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

}  // namespace

extern "C" {

QV_EXPORT int qvStringMatch_withWildcards(bool* matched, WCharCP pattern, WCharCP text, QVSTRING_WILDCARD_Level level,
                                bool caseSensitive) {
  return matchPattern(matched, pattern, text, level, caseSensitive);
}

QV_EXPORT int qvStringMatch_withWildcardsA(bool* matched, const char* pattern, const char* text,
                                 QVSTRING_WILDCARD_Level level, bool caseSensitive) {
  return matchPattern(matched, pattern, text, level, caseSensitive);
}

QV_EXPORT bool qvStringMatch_isRegEx(WCharCP pattern, QVSTRING_WILDCARD_Level level) { return isRegEx(pattern, level); }
QV_EXPORT bool qvStringMatch_isRegExA(const char* pattern, QVSTRING_WILDCARD_Level level) { return isRegEx(pattern, level); }

QV_EXPORT bool qvStringMatch_charIsWildcard(WChar c, QVSTRING_WILDCARD_Level level) { return isWildcard(c, level); }

QV_EXPORT WCharP qvStringMatch_findFirstWildCard(WCharCP pattern, QVSTRING_WILDCARD_Level level) {
  if (!pattern) return nullptr;
  for (WCharCP p = pattern; *p; ++p)
    if (isWildcard(*p, level)) return const_cast<WCharP>(p);
  return nullptr;
}

QV_EXPORT WCharP qvStringMatch_findFirstRange(WCharCP text) {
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


QV_EXPORT int qvStringMatch_replaceWithWildcards(WCharCP text, WCharP out, WCharCP pattern, WCharCP replacement,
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
  return qvText::guarded(kError, [&] {
    const std::vector<std::u16string_view> spans = wildcardSpans(pattern, text, level, caseSensitive);
    WChar work[512];
    BoundedText built{work, 511};
    work[0] = u'\0';
    int status = 0;
    size_t next = 0;
    for (WCharCP r = replacement; *r; ++r) {
      if (!qvStringMatch_charIsWildcard(*r, level)) {
        built.add(std::u16string_view(r, 1));
        continue;
      }
      // A replacement with more wildcards than the pattern stops at the first one left over.
      if (next == spans.size()) {
        status = kError;
        break;
      }
      built.add(spans[next++]);
    }
    rt_wcscpy(out, work);
    return status;
  });
}

QV_EXPORT int qvStringMatch_expandFirstWildcard(WCharP out, WCharCP pattern, WCharCP text, WCharCP* next,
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

QV_EXPORT WCharP qvStringMatch_findSubStringWithWildcards(WCharCP text, WCharCP pattern, QVSTRING_WILDCARD_Level level,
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


QV_EXPORT bool qvStringMatch_charsEqual(WChar a, WChar b, bool caseSensitive) { return charsEqual(a, b, caseSensitive); }
QV_EXPORT int qvStringMatch_countSetItems(WCharCP alternative) { return countSetItems(alternative); }
QV_EXPORT int qvStringMatch_countSetItemsA(const char* alternative) { return countSetItems(alternative); }

}  // extern "C"
