// The wildcard walk of levels 0 to 3 as it stood before the matcher measured once and compared
// without folding equal units: a test-only reference that the randomized cross-check runs beside
// the exported matcher. Kept verbatim apart from the namespace and the level-0-3 entry point;
// never linked into the product.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "host/text/HostAlloc.h"
#include "host/text/HostTypes.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTextCore.h"

namespace qvStringMatchReference {

constexpr int kMatchError = qv::kError;
// Set contents, alternatives and the text prefixes tried for them hold at most this many
// characters (fixed buffers of one more).
constexpr size_t kSetChars = 255;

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


// Levels 0 to 3 (and above 5): the exact short-cut, then the walk.
template <typename Ch>
int matchPattern(bool* matched, const Ch* pattern, const Ch* text, int level, bool caseSensitive) {
  if (!matched || !pattern || !text) return kMatchError;
  if (level <= 3) {
    const std::basic_string_view<Ch> p(pattern), t(text);
    if (p.size() == t.size() && !isRegEx(pattern, level) &&
        (caseSensitive ? p == t : MatchOps<Ch>::equalNoCase(pattern, text))) {
      *matched = true;
      return 0;
    }
  }
  *matched = walk(pattern, text, level, caseSensitive);
  return 0;
}

}  // namespace qvStringMatchReference
