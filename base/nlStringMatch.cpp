// nlStringMatch: the base library's wildcard matcher (levels 0 to 3), the helpers of renaming
// with wildcards, and the renaming itself.
//
// One recursive walk serves every matcher; Rules says where they differ: whether runs of "|"
// are rejected early (an optimisation that never changes a result), whether "|", "?" and "*"
// inside a set stand for any character, how many text characters a fixed alternative takes,
// and which rules the recursive steps follow. Set contents, alternatives and the text prefixes
// tried for them live in fixed buffers of 256 characters, so these parts are capped at 255. The
// only heap block is the early rejection's copy, which is skipped when it cannot be made.
// Nothing here keeps state; the walk recurses on the caller's stack.
#include "nlStringMatch.h"

#include "host/text/HostTypes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "nlStatus.h"
#include "nlTextChars.h"

namespace {

using nlText::Chars;

using nl::kError;
constexpr size_t kPartMax = 255;    // set contents, alternatives, prefixes tried
constexpr size_t kRenameMax = 511;  // characters of a renamed text

enum class Rules {
  Base,      // nlString_matchWithWildcards
  NoRunCut,  // the Ext forms: no early rejection of "|" runs
  Toolkit,   // nlString_matchWithWildcardsPlus at the top level
};

// The rules of the recursive steps: the Ext forms keep theirs, the others use the base rules.
Rules inner(Rules rules) { return rules == Rules::NoRunCut ? Rules::NoRunCut : Rules::Base; }

template <class C>
bool charsEqual(C a, C b, bool exact) {
  return exact ? a == b : Chars<C>::upper(a) == Chars<C>::upper(b);
}

// The wildcard count of a fixed alternative under the toolkit's set rules (see the header).
template <class C>
int subStringLength(const C* alternative, int* offset) {
  if (!alternative) return 0;
  const size_t length = Chars<C>::length(alternative);
  size_t at = offset ? static_cast<size_t>(std::max(*offset, 0)) : 0;
  if (at < length && alternative[at] == C('^')) ++at;
  int count = 0;
  for (size_t k = at, depth = 1; k < length; ++k) {
    if (alternative[k] == C('[')) {
      ++depth;
    } else if (alternative[k] == C(']')) {
      if (depth == 1) break;
      --depth;
    } else {
      ++count;
    }
  }
  const C* dash = nullptr;
  for (size_t k = 0; k < length && !dash; ++k)
    if (alternative[k] == C('-')) dash = alternative + k;
  if (dash && dash != alternative && dash[1] && Chars<C>::isAlnum(dash[-1]) &&
      Chars<C>::isAlnum(dash[1]))
    count -= 2;
  if (offset) *offset = static_cast<int>(at);
  return count;
}

template <class C>
bool walk(const C* pattern, const C* text, int level, bool exact, Rules rules);

// A terminated copy of n characters (n at most kPartMax).
template <class C>
struct Part {
  C chars[kPartMax + 1];
  Part(const C* from, size_t n) {
    std::copy(from, from + n, chars);
    chars[n] = C(0);
  }
};

// Whether the plain set content (n characters) holds c.
template <class C>
bool setHolds(const C* content, size_t n, C c, bool exact, Rules rules) {
  const C folded = exact ? c : Chars<C>::upper(c);
  for (size_t q = 0; q < n; ++q) {
    const C m = content[q];
    if (m == C('-') && q > 0 && q + 1 < n) {
      C lo = content[q - 1], hi = content[q + 1];
      if (!exact) {
        lo = Chars<C>::upper(lo);
        hi = Chars<C>::upper(hi);
      }
      int low = Chars<C>::code(lo), high = Chars<C>::code(hi);
      if (low > high) std::swap(low, high);
      const int code = Chars<C>::code(folded);
      if (code >= low && code <= high) return true;
      ++q;  // the range's upper end is done
      continue;
    }
    if (rules == Rules::Toolkit && (m == C('|') || m == C('?') || m == C('*'))) return true;
    if (charsEqual(m, c, exact)) return true;
  }
  return false;
}

// Tries the comma alternatives of a set content against the text at j; the characters consumed
// by the first that matches, or -1 when none does.
template <class C>
long matchAlternatives(const C* content, size_t n, const C* text, size_t j, size_t textLength,
                       int level, bool exact, Rules rules) {
  const size_t left = textLength - j;
  for (size_t start = 0; start <= n;) {
    size_t end = start;
    while (end < n && content[end] != C(',')) ++end;
    const size_t altLength = end - start;
    if (altLength > 0) {
      const Part<C> alternative(content + start, altLength);
      const C* alt = alternative.chars;
      const bool open = std::find_if(alt, alt + altLength, [](C c) {
                          return c == C('*') || c == C('|');
                        }) != alt + altLength;
      if (open) {
        // Prefixes of the rest of the text, longest first, down to one character.
        for (size_t take = std::min(left, kPartMax); take >= 1; --take)
          if (walk(alt, Part<C>(text + j, take).chars, level, exact, inner(rules)))
            return static_cast<long>(take);
      } else {
        const int want = rules == Rules::Toolkit ? subStringLength(alt, nullptr)
                                                 : static_cast<int>(altLength);
        if (want >= 0 && static_cast<size_t>(want) <= left &&
            walk(alt, Part<C>(text + j, static_cast<size_t>(want)).chars, level, exact,
                 inner(rules)))
          return want;
      }
    }
    start = end + 1;
  }
  return -1;
}

// The early rejection of a run of two or more "|" followed by at least two pattern characters:
// false when "*" and the pattern after the run cannot match the rest of the text, which the run
// could never lead to either. A copy that cannot be made skips the check.
template <class C>
bool runCanMatch(const C* afterRun, const C* rest, int level, bool exact) {
  const size_t n = Chars<C>::length(afterRun);
  C* star = static_cast<C*>(std::malloc((n + 2) * sizeof(C)));
  if (!star) return true;
  star[0] = C('*');
  std::copy(afterRun, afterRun + n + 1, star + 1);
  const bool can = walk(star, rest, level, exact, Rules::Base);
  std::free(star);
  return can;
}

template <class C>
bool walk(const C* pattern, const C* text, int level, bool exact, Rules rules) {
  level = std::clamp(level, 0, 3);
  const size_t patternLength = Chars<C>::length(pattern);
  const size_t textLength = Chars<C>::length(text);
  size_t i = 0, j = 0;
  while (i < patternLength) {
    const C c = pattern[i];
    if (level == 0) {
      if (j >= textLength || text[j] != c) return false;
      ++i, ++j;
      continue;
    }
    if (c == C('?')) {
      if (j >= textLength || !Chars<C>::isAlnum(text[j])) return false;
      ++i, ++j;
      continue;
    }
    if (c == C('*')) {
      if (i + 1 == patternLength) return true;
      for (size_t k = j; k <= textLength; ++k)
        if (walk(pattern + i + 1, text + k, level, exact, inner(rules))) return true;
      return false;
    }
    if (c == C('|') && level >= 3) {
      if (i + 1 == patternLength) {
        if (j < textLength) ++j;
        ++i;
        break;
      }
      if (rules != Rules::NoRunCut) {
        size_t run = 0;
        while (i + run + 1 < patternLength && pattern[i + run] == C('|')) ++run;
        if (run >= 2 && patternLength - (i + run) >= 2 &&
            !runCanMatch(pattern + i + run, text + j, level, exact))
          return false;
      }
      if (walk(pattern + i + 1, text + j, level, exact, inner(rules))) return true;
      if (j >= textLength) return false;
      ++i, ++j;
      continue;
    }
    if (c == C('[') && level >= 2) {
      size_t open = i + 1;
      const bool excluded = open < patternLength && pattern[open] == C('^');
      if (excluded) ++open;
      size_t close = open;
      for (size_t depth = 1; close < patternLength; ++close) {
        if (pattern[close] == C('[')) ++depth;
        else if (pattern[close] == C(']') && --depth == 0) break;
      }
      if (j >= textLength) return false;
      if (close >= patternLength) {
        // An unclosed "[" stands for one character and passes over the pattern character
        // after it.
        ++j;
        i = open + 1;
        continue;
      }
      const C* content = pattern + open;
      const size_t n = std::min(close - open, kPartMax);
      size_t consumed = 1;
      const bool alternatives =
          level >= 3 && n > 1 && std::find(content + 1, content + n, C(',')) != content + n;
      if (alternatives) {
        const long taken =
            matchAlternatives(content, n, text, j, textLength, level, exact, rules);
        if (taken >= 0) consumed = static_cast<size_t>(taken);
        else if (!excluded) return false;
      } else if (setHolds(content, n, text[j], exact, rules) == excluded) {
        return false;
      }
      j += consumed;
      i = close + 1;
      continue;
    }
    if (j >= textLength || !charsEqual(c, text[j], exact)) return false;
    ++i, ++j;
  }
  return j == textLength;
}

template <class C>
int match(const C* pattern, const C* text, int level, int caseFlag, Rules rules) {
  if (!pattern || !text) return 0;
  return walk(pattern, text, level, caseFlag != 0, rules) ? 1 : 0;
}

bool isWildcard(char c, int level) { return level == 1 && (c == '?' || c == '*'); }

// The pattern split at its first wildcard: the literal prefix, the wildcard and the segment up
// to the next wildcard.
struct Split {
  size_t prefixLength = 0;
  const char* wildcard = nullptr;
  size_t segmentLength = 0;
};

Split splitAtFirstWildcard(const char* pattern, int level) {
  Split split;
  split.wildcard = nlString_findFirstWildCard(pattern, level);
  if (!split.wildcard) return split;
  split.prefixLength = static_cast<size_t>(split.wildcard - pattern);
  const char* segment = split.wildcard + 1;
  while (segment[split.segmentLength] && !isWildcard(segment[split.segmentLength], level))
    ++split.segmentLength;
  return split;
}

}  // namespace

extern "C" {

QV_EXPORT int nlString_matchWithWildcards(const char* pattern, const char* text, int level, int caseFlag) {
  return match(pattern, text, level, caseFlag, Rules::Base);
}

QV_EXPORT int nlString_matchWithWildcardsExtA(const char* pattern, const char* text, int level,
                                    int caseFlag) {
  return match(pattern, text, level, caseFlag, Rules::NoRunCut);
}

QV_EXPORT int nlString_matchWithWildcardsExtW(const char16_t* pattern, const char16_t* text, int level,
                                    int caseFlag) {
  return match(pattern, text, level, caseFlag, Rules::NoRunCut);
}

QV_EXPORT int nlString_matchWithWildcardsPlus(const char* pattern, const char* text, int level,
                                    int caseFlag) {
  return match(pattern, text, level, caseFlag, Rules::Toolkit);
}

QV_EXPORT int nlString_matchWithWildcardsSubStringLen(const char* alternative, int* offset) {
  return subStringLength(alternative, offset);
}

QV_EXPORT int nlString_matchChar(char a, char b, int caseFlag) {
  return charsEqual(a, b, caseFlag != 0) ? 1 : 0;
}

QV_EXPORT int nlString_charIsWildCard(char c, int level) { return isWildcard(c, level) ? 1 : 0; }

QV_EXPORT char* nlString_findFirstWildCard(const char* text, int level) {
  if (!text) return nullptr;
  for (; *text; ++text)
    if (isWildcard(*text, level)) return const_cast<char*>(text);
  return nullptr;
}

QV_EXPORT char* nlString_findSubStringWithWildcards(const char* text, const char* pattern, int level) {
  if (!text || !pattern) return nullptr;
  if (nlString_matchWithWildcards(pattern, text, level, 1)) return const_cast<char*>(text);
  const Split split = splitAtFirstWildcard(pattern, level);
  if (!split.wildcard) return nullptr;
  const std::string_view prefix(pattern, split.prefixLength);
  const std::string_view segment(split.wildcard + 1, split.segmentLength);
  const std::string_view whole(text);
  for (size_t at = whole.find(prefix); at != std::string_view::npos;
       at = whole.find(prefix, at + 1)) {
    const std::string_view after = whole.substr(at + prefix.size());
    // "?" needs its one character before the segment; "*" finds the segment anywhere after.
    const bool qualifies = *split.wildcard == '?'
                               ? !after.empty() && after.substr(1, segment.size()) == segment
                               : after.find(segment) != std::string_view::npos;
    if (qualifies) return const_cast<char*>(text + at);
  }
  return nullptr;
}

QV_EXPORT int nlString_expandFirstWildcard(char* out, const char* pattern, const char* text,
                                 const char** next, int level) {
  if (out) *out = '\0';
  if (!out || !pattern || !text) return kError;
  const char* start = nlString_findSubStringWithWildcards(text, pattern, level);
  if (!start) return kError;
  const Split split = splitAtFirstWildcard(pattern, level);
  if (!split.wildcard) return kError;
  const size_t rest = std::strlen(start);
  const size_t fixed = split.prefixLength + split.segmentLength;
  size_t length = *split.wildcard == '?' ? 1 : (rest > fixed ? rest - fixed : 0);
  // The expansion never runs past the text, whatever the prefix and segment stand for.
  const char* from = start + std::min(rest, split.prefixLength);
  length = std::min(length, std::strlen(from));
  std::memcpy(out, from, length);
  out[length] = '\0';
  if (next) *next = from + length;
  return 0;
}

QV_EXPORT int nlString_replaceWithWildcards(const char* text, char* out, const char* pattern,
                                  const char* replacement, int level) {
  // The result is built in a work buffer of 512 characters; a longer one is cut at 511.
  char built[kRenameMax + 1] = "";
  size_t length = 0;
  auto append = [&](const char* from, size_t n) {
    n = std::min(n, kRenameMax - length);
    std::memcpy(built + length, from, n);
    length += n;
    built[length] = '\0';
  };
  int status = kError;
  if (text && out && pattern && replacement && (level == 0 || level == 1) &&
      nlString_matchWithWildcards(pattern, text, level, 1)) {
    status = 0;
    if (level == 0) append(replacement, std::strlen(replacement));
    const char* currentPattern = pattern;
    const char* currentText = text;
    for (const char* r = replacement; level == 1 && *r; ++r) {
      if (!isWildcard(*r, level)) {
        append(r, 1);
        continue;
      }
      // An expansion is never longer than the text it comes from.
      char* expansion = static_cast<char*>(std::malloc(std::strlen(currentText) + 1));
      const char* after = nullptr;
      const Split split = splitAtFirstWildcard(currentPattern, level);
      const int expanded =
          expansion ? nlString_expandFirstWildcard(expansion, currentPattern, currentText, &after,
                                                   level)
                    : kError;
      if (expanded == 0) append(expansion, std::strlen(expansion));
      std::free(expansion);
      if (expanded != 0) {
        status = kError;
        break;
      }
      currentPattern = split.wildcard + 1;
      currentText = after;
    }
  }
  if (out) std::memcpy(out, built, length + 1);
  return status;
}

}  // extern "C"
