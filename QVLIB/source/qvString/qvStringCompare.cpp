// qvStringCompare: compares, searches and classification of wide and 8-bit text that need no
// pattern dialect (the pattern matcher is qvStringMatch.cpp).
//
// The case-insensitive members compare character by character on folded forms (the runtime's
// one-character case mapping, which maps one unit to one unit), which gives the same result as
// comparing or searching upper- or lower-cased copies, without the copies. The 8-bit twins fold
// bytes with the C library in the current locale.
#include "qvString/qvStringMatch.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTextCore.h"

namespace {

WChar upperW(WChar c) { return rt_towupper(c); }
WChar lowerW(WChar c) { return rt_towlower(c); }
WChar sameW(WChar c) { return c; }
// The cast to unsigned char is required: std::toupper is undefined for negative values other than
// EOF, and plain char may be signed.
char upperA(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Unit value used for ordering: code units compare unsigned, as the runtime's compares do.
int unitValue(WChar c) { return c; }
// Keeps bytes above 127 ordered after ASCII even where char is signed: 0xE9 counts as 233, not
// -23.
int unitValue(char c) { return static_cast<unsigned char>(c); }

// Returns the first match as a pointer into text, or null. Both lengths are passed in, so no
// terminator is read and a caller can limit the search to a window. An empty needle matches at
// once and returns text itself.
template <typename Ch, typename Fold>
const Ch* search(const Ch* text, size_t textLen, const Ch* needle, size_t needleLen, Fold fold) {
  if (needleLen > textLen) return nullptr;
  // Adding on the left avoids an unsigned subtraction. For 5 units of text and a needle of 3, i
  // runs from 0 to 2.
  for (size_t i = 0; i + needleLen <= textLen; ++i) {
    size_t j = 0;
    while (j < needleLen && fold(text[i + j]) == fold(needle[j])) ++j;
    if (j == needleLen) return text + i;
  }
  return nullptr;
}

// Here n limits the text only; the needle counts in full and a match must end inside the window.
// For "xxABC" and "abc", n 5 finds offset 2, while n 4 finds nothing.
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
  // A text shorter than n is taken from its start, so the pointer never moves before the buffer.
  // With n 3, "bc" against "abc" compares 'b' with 'a' and gives 1.
  const Ch* ta = a + lenA - std::min(n, lenA);
  const Ch* tb = b + lenB - std::min(n, lenB);
  for (;; ++ta, ++tb) {
    int d = unitValue(fold(*ta)) - unitValue(fold(*tb));
    // Testing one side for the end is enough: with d 0, a terminator in a means b has ended too.
    // Tails of unequal length differ at the shorter one's terminator.
    if (d != 0 || *ta == Ch(0)) return d;
  }
}

bool isWhite(WChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Classification: every character (all) or at least one character qualifies. The predicate sees
// the character and its position.
template <typename Ch, typename Pred>
bool classify(const Ch* text, bool all, Pred qualifies) {
  // Without this test an empty text would pass in all mode, since no character could fail.
  if (!text || !*text) return false;
  for (size_t i = 0; text[i]; ++i) {
    bool ok = qualifies(text[i], i);
    if (all && !ok) return false;
    if (!all && ok) return true;
  }
  // Getting here means that no character failed in all mode, or that none qualified in the other
  // mode, so the answer equals the flag.
  return all;
}

bool isAsciiLetter(unsigned c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// The wide test also accepts units 128 to 165, which the 8-bit test does not, so the two forms can
// disagree on the same values.
bool isLetterW(WChar c) { return isAsciiLetter(c) || (c >= 128 && c <= 165); }
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

// Judges characters one at a time and does not parse a number: a minus counts only at position 0,
// while dots may stand anywhere and repeat. With both flags set, "-1.5" passes in all mode.
template <typename Ch>
bool isNumeric(const Ch* text, bool all, bool allowDot, bool allowMinus) {
  return classify(text, all, [&](Ch c, size_t i) {
    unsigned u = static_cast<unsigned>(unitValue(c));
    return isDigit(u) || (allowDot && u == '.') || (allowMinus && i == 0 && u == '-');
  });
}

}  // namespace

extern "C" {

// The longer length is the limit, so the compare reaches the shorter text's terminator: "ab" and
// "abc" differ at the third character. Null gives 0, the same value as equal texts.
QV_EXPORT int qvStringMatch_cmpNoCase(WCharCP a, WCharCP b) {
  if (!a || !b) return 0;
  return rt_wcsnicmp(a, b, std::max(rt_wcslen(a), rt_wcslen(b)));
}

QV_EXPORT int qvStringMatch_cmpNoCaseA(const char* a, const char* b) {
  if (!a || !b) return 0;
  return rt_strnicmp(a, b, std::max(std::strlen(a), std::strlen(b)));
}

QV_EXPORT int qvStringMatch_cmpNoCaseN(WCharCP a, WCharCP b, size_t n) { return a && b ? rt_wcsnicmp(a, b, n) : 0; }
QV_EXPORT int qvStringMatch_cmpNoCaseNA(const char* a, const char* b, size_t n) {
  return a && b ? rt_strnicmp(a, b, n) : 0;
}

// Here n counts compared characters, not the white space skipped before them: "a b" equals "ab"
// for n 2. The skipping stops at the terminator, which is not white. Unless exact is set, both
// sides fold to lower case, so '_' sorts before letters, whereas the upper-casing compares put it
// after them.
QV_EXPORT int qvStringMatch_cmpNoWhiteSpace(WCharCP a, WCharCP b, size_t n, bool exact) {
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

// Only as many characters as the prefix has are compared, so the rest of text has no effect. Null
// gives -1, which a caller testing for 0 sees as no match.
QV_EXPORT int qvStringMatch_cmpPrefixNoCase(WCharCP text, WCharCP prefix) {
  return text && prefix ? rt_wcsnicmp(text, prefix, rt_wcslen(prefix)) : -1;
}
QV_EXPORT int qvStringMatch_cmpPrefixNoCaseA(const char* text, const char* prefix) {
  return text && prefix ? rt_strnicmp(text, prefix, std::strlen(prefix)) : -1;
}

// An n of 0 is treated like a null argument and gives -1, not equality.
QV_EXPORT int qvStringMatch_cmpSuffixN(WCharCP a, WCharCP b, size_t n) {
  return a && b && n ? compareTails(a, b, n, sameW) : -1;
}

QV_EXPORT int qvStringMatch_cmpSuffixNoCaseN(WCharCP a, WCharCP b, size_t n) {
  return a && b && n ? compareTails(a, b, n, upperW) : -1;
}
QV_EXPORT int qvStringMatch_cmpSuffixNoCaseNA(const char* a, const char* b, size_t n) {
  return a && b && n ? compareTails(a, b, n, upperA) : -1;
}
// The suffix length serves as n: "Report.TXT" with ".txt" compares the last 4 characters and gives
// 0. An empty suffix makes n 0 and so gives -1.
QV_EXPORT int qvStringMatch_cmpSuffixNoCase(WCharCP text, WCharCP suffix) {
  return text && suffix ? qvStringMatch_cmpSuffixNoCaseN(text, suffix, rt_wcslen(suffix)) : -1;
}
QV_EXPORT int qvStringMatch_cmpSuffixNoCaseA(const char* text, const char* suffix) {
  return text && suffix ? qvStringMatch_cmpSuffixNoCaseNA(text, suffix, std::strlen(suffix)) : -1;
}

// The result points into the caller's text and lives only as long as it does; the cast merely
// drops const for the return type.
QV_EXPORT WCharP qvStringMatch_findTStringI(WCharCP text, WCharCP needle) {
  if (!text || !needle) return nullptr;
  return const_cast<WCharP>(search(text, rt_wcslen(text), needle, rt_wcslen(needle), upperW));
}
QV_EXPORT char* qvStringMatch_findAStringI(const char* text, const char* needle) {
  if (!text || !needle) return nullptr;
  return const_cast<char*>(search(text, std::strlen(text), needle, std::strlen(needle), upperA));
}

QV_EXPORT WCharP qvStringMatch_findStringNI(WCharCP text, WCharCP needle, size_t n) {
  return const_cast<WCharP>(findNoCaseN(text, needle, n, upperW));
}
QV_EXPORT char* qvStringMatch_findStringNAI(const char* text, const char* needle, size_t n) {
  return const_cast<char*>(findNoCaseN(text, needle, n, upperA));
}

// Unlike the NI search, this one bounds the needle too: with m 3, "abcdef" is searched for as
// "abc".
QV_EXPORT WCharP qvStringMatch_findStringExt(WCharCP text, WCharCP needle, size_t n, size_t m, bool caseSensitive) {
  if (!text || !needle || n == 0 || m == 0) return nullptr;
  size_t window = qvText::lengthN(text, n), part = qvText::lengthN(needle, m);
  return const_cast<WCharP>(search(text, window, needle, part, caseSensitive ? sameW : upperW));
}

// Finds the first character of text that occurs anywhere in set; set is not matched as a sequence.
QV_EXPORT WCharP qvStringMatch_findSubString(WCharCP text, WCharCP set) {
  return text && set ? rt_wcspbrk(text, set) : nullptr;
}

QV_EXPORT bool qvStringMatch_isAlpha(WCharCP text, bool all) {
  return classify(text, all, [](WChar c, size_t) { return isLetterW(c); });
}
QV_EXPORT bool qvStringMatch_isAlphaA(const char* text, bool all) {
  return classify(text, all, [](char c, size_t) { return isAsciiLetter(static_cast<unsigned char>(c)); });
}
QV_EXPORT bool qvStringMatch_isAlphaNumeric(WCharCP text, bool all) {
  return classify(text, all, [](WChar c, size_t) { return isLetterW(c) || isDigit(c); });
}
QV_EXPORT bool qvStringMatch_isNumeric(WCharCP text, bool all, bool allowDot, bool allowMinus) {
  return isNumeric(text, all, allowDot, allowMinus);
}
QV_EXPORT bool qvStringMatch_isNumericA(const char* text, bool all, bool allowDot, bool allowMinus) {
  return isNumeric(text, all, allowDot, allowMinus);
}
QV_EXPORT bool qvStringMatch_isNumericW(WCharCP text, bool all, bool allowDot, bool allowMinus) {
  return isNumeric(text, all, allowDot, allowMinus);
}

QV_EXPORT bool qvStringMatch_isPrintable(WCharCP text, bool all) {
  // classify rejects empty text in both modes, so it is answered here first: true in all mode,
  // false otherwise. Null falls through and gives false.
  if (text && !*text) return all;
  return classify(text, all, [](WChar c, size_t) {
    // Only the low byte decides, so 0x0141 is judged like 0x41.
    unsigned low = c & 0xFFu;
    return !(low < 32 || low == 127 || low == 255);
  });
}

QV_EXPORT bool qvStringMatch_isQuoted(WCharCP text, WChar quote) {
  size_t len = qvText::length(text);
  // The length test comes first and keeps the indexes in range. At least one character must stand
  // between the quotes, and none may be doubled: with quote ', 'a' passes while '' and ''a'' fail.
  return len > 2 && text[0] == quote && text[len - 1] == quote && text[1] != quote && text[len - 2] != quote;
}

// Counts the fewest single-character insertions, deletions and substitutions that turn a into b,
// case-sensitively. If either text is empty, the distance is the other's length and nothing is
// allocated. A failed allocation gives -1, which no real distance can be.
QV_EXPORT int qvStringMatch_calcLevenshteinDistance(WCharCP a, WCharCP b) {
  size_t lenA = qvText::length(a), lenB = qvText::length(b);
  if (lenA == 0 || lenB == 0) return static_cast<int>(std::max(lenA, lenB));
  // Two rows of the classic table suffice: row i needs only row i - 1.
  int* prev = static_cast<int*>(dlmSystem_mdlMalloc((lenB + 1) * sizeof(int)));
  int* cur = static_cast<int*>(dlmSystem_mdlMalloc((lenB + 1) * sizeof(int)));
  int result = -1;
  if (prev && cur) {
    // Row 0: building the first j characters of b from nothing takes j insertions.
    for (size_t j = 0; j <= lenB; ++j) prev[j] = static_cast<int>(j);
    for (size_t i = 1; i <= lenA; ++i) {
      cur[0] = static_cast<int>(i);
      for (size_t j = 1; j <= lenB; ++j) {
        int substitution = prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
        // The three candidates are deleting from a, inserting from b, and substituting or keeping.
        // For "ab" and "b", the rows run 0 1, then 1 1, then 2 1, so the distance is 1.
        cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, substitution});
      }
      // The finished row becomes prev for the next round, which is why the result is read from
      // prev and not from cur.
      std::swap(prev, cur);
    }
    result = prev[lenB];
  }
  // The swaps may have exchanged the two pointers, but together they still hold both blocks, so
  // each block is released once, also when only one allocation succeeded.
  dlmSystem_mdlFree(prev);
  dlmSystem_mdlFree(cur);
  return result;
}

}  // extern "C"
