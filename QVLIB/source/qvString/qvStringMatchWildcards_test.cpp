// The wildcard and pattern matcher: one table over all six levels for the wide matcher and its
// 8-bit twin, the regular-expression levels beside PCRE2 itself, the hint texts, rewriting with
// wildcards, the literal-prefix search and the numeric range member.
#include "qvString/qvStringMatch.h"

#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <string>

#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvStringMatchWildcards_posix.h"
#include "qvTChar/qvTextTesting.h"

namespace {

using qvTextTesting::HostHeapBalance;

using qv::kError;

QVSTRING_WILDCARD_Level L(int level) { return static_cast<QVSTRING_WILDCARD_Level>(level); }

std::u16string wide(const char* utf8) { return rt::fromUtf8(utf8); }

enum Width { Both, WideOnly, NarrowOnly };

struct MatchCase {
  const char* pattern;  // UTF-8; the wide matcher sees its UTF-16 form
  const char* text;
  int level;
  bool caseSensitive;
  int status;
  bool matched;
  Width width = Both;
};

const MatchCase kMatchCases[] = {
    // Level 0: the exact text; ignoring case only through the equal-length short-cut.
    {"ABC", "abc", 0, false, 0, true},
    {"ABC", "abcd", 0, false, 0, false},
    {"ABC", "abc", 0, true, 0, false},
    {"A*", "AB", 0, true, 0, false},
    {"A*", "A*", 0, true, 0, true},
    {"", "", 0, true, 0, true},
    // Level 1: '?' and '*'; '[' and '|' are ordinary characters.
    {"A?C", "ABC", 1, true, 0, true},
    {"A?C", "AC", 1, true, 0, false},
    {"A?", "A", 1, true, 0, false},
    {"*", "", 1, true, 0, true},
    {"A*", "A", 1, true, 0, true},
    {"A*", "ABC", 1, true, 0, true},
    {"*C", "ABC", 1, true, 0, true},
    {"*C", "ABD", 1, true, 0, false},
    {"*a*b", "xxaybab", 1, true, 0, true},
    {"*a*b", "xxaybaba", 1, true, 0, false},
    {"**", "", 1, true, 0, true},
    {"a*c", "ABC", 1, false, 0, true},
    {"a?c", "ABC", 1, true, 0, false},
    {"[AB]", "[AB]", 1, true, 0, true},
    {"[AB]", "A", 1, true, 0, false},
    {"A|B", "AB", 1, true, 0, false},
    {"LEVEL-*", "level-12", 1, false, 0, true},
    // Level 2: sets, ranges either way round, excluded sets.
    {"[ABC]1", "B1", 2, true, 0, true},
    {"[A-C]1", "B1", 2, true, 0, true},
    {"[A-C]1", "D1", 2, true, 0, false},
    {"[C-A]1", "B1", 2, true, 0, true},
    {"[^A-C]1", "D1", 2, true, 0, true},
    {"[^A-C]1", "B1", 2, true, 0, false},
    {"[A-C-E]", "D", 2, true, 0, true},
    {"[-A]", "-", 2, true, 0, true},
    {"[-A]", "A", 2, true, 0, true},
    {"[-A]", "B", 2, true, 0, false},
    {"[A-]", "-", 2, true, 0, true},
    {"[*]", "x", 2, true, 0, true},
    {"[?]", "x", 2, true, 0, true},
    {"[^*]", "x", 2, true, 0, false},
    {"A[^B]", "A", 2, true, 0, false},
    {"[AB]", "", 2, true, 0, false},
    {"[]A", "xA", 2, true, 0, false},
    {"[^]A", "xA", 2, true, 0, true},
    {"[a-c]", "B", 2, false, 0, true},
    {"[a-c]", "B", 2, true, 0, false},
    {"[ab]", "B", 2, false, 0, true},
    // Nested brackets pair up: the content of "[[A]]" is "[A]".
    {"[[A]]", "A", 2, true, 0, true},
    {"[[A]]", "]", 2, true, 0, true},
    // An unclosed '[' stands for one character and passes over the pattern character after it.
    {"A[BC", "AXC", 2, true, 0, true},
    {"A[BC", "AC", 2, true, 0, false},
    {"A[^BC", "AXC", 2, true, 0, true},
    {"A[", "AX", 2, true, 0, true},
    {"A|B", "A|B", 2, true, 0, true},
    {"A|B", "AB", 2, true, 0, false},
    // The short-cut: a '[' after a backslash is not special, so equal texts match at once even
    // though the walk would read a set.
    {"\\[A]", "\\[A]", 2, true, 0, true},
    {"\\[A]", "\\A", 2, true, 0, true},
    // Level 3: '|' is zero or one character.
    {"A|B", "AB", 3, true, 0, true},
    {"A|B", "AXB", 3, true, 0, true},
    {"A|B", "AXYB", 3, true, 0, false},
    {"A||B", "AB", 3, true, 0, true},
    {"A||B", "AXB", 3, true, 0, true},
    {"A||B", "AXYB", 3, true, 0, true},
    {"A||B", "AXYZB", 3, true, 0, false},
    {"AB|", "AB", 3, true, 0, true},
    {"AB|", "ABC", 3, true, 0, true},
    {"AB|", "ABCD", 3, true, 0, false},
    // Runs of '|' checked first as "*" + rest.
    {"A|||BC", "AXYBC", 3, true, 0, true},
    {"A|||BC", "AXYZBC", 3, true, 0, true},
    {"A|||BC", "AXYZWBC", 3, true, 0, false},
    {"A||BC", "AXYZ", 3, true, 0, false},
    // A long run is one choice of 0 to r units, not one choice per '|' (which took minutes).
    {"||||||||||||||||||||||||||||||||||||||||||||||a", "WALL-01", 3, true, 0, false},
    {"||||||||||||||||||||||||||||||||||||||||||||||a", "WALL-0a", 3, true, 0, true},
    {"||||||||||||||||||||||||||||||||||||||||||||||A||||||||||||||||||||||||||||||||||||||||||||||B", "xAyyB", 3, true, 0, true},
    {"********************|||********************|||********************a", "xyzb", 3, true, 0, false},
    {"********************|||********************|||********************a********************|||********************|||********************|", "xyzaq", 3, true, 0, true},
    {"|||", "", 3, true, 0, true},
    {"|||", "XYZ", 3, true, 0, true},
    {"|||", "WXYZ", 3, true, 0, false},
    // Alternatives: in order, the first that matches is consumed, never undone.
    {"[ABC,DEF]1", "ABC1", 3, true, 0, true},
    {"[ABC,DEF]1", "DEF1", 3, true, 0, true},
    {"[ABC,DEF]1", "AB1", 3, true, 0, false},
    {"[abc,def]", "DEF", 3, false, 0, true},
    {"[A*,X]", "A", 3, true, 0, true},
    {"[A*,X]", "AZZZ", 3, true, 0, true},
    {"[A*,X]", "X", 3, true, 0, true},
    {"[A*,B]C", "AxxC", 3, true, 0, false},
    {"[A*,B]C", "BC", 3, true, 0, true},
    {"[A|,B]C", "AXC", 3, true, 0, true},
    {"[AB,A]B", "AB", 3, true, 0, false},
    {"[A,AB]B", "AB", 3, true, 0, true},
    // A fixed alternative takes as many characters as its countSetItems length: a bare 'A-C'
    // stands for one character it can never match, a nested set for one it can.
    {"[A-C,X]", "B", 3, true, 0, false},
    {"[[A-C],XY]1", "B1", 3, true, 0, true},
    {"[[A-C],XY]1", "XY1", 3, true, 0, true},
    {"[[A-C],XY]1", "D1", 3, true, 0, false},
    {"[AB,,CD]", "CD", 3, true, 0, true},
    {"[AB,]", "AB", 3, true, 0, true},
    {"[AB,]", "A", 3, true, 0, false},
    // An excluded set of alternatives consumes one character when none matches; a matching
    // alternative is consumed as in a normal set.
    {"[^AB,CD]X", "ZX", 3, true, 0, true},
    {"[^AB,CD]X", "ABX", 3, true, 0, true},
    {"[^AB,CD]X", "X", 3, true, 0, false},
    // A leading comma is no separator: a plain set of ',' and 'A'.
    {"[,A]", ",", 3, true, 0, true},
    {"[,A]", "A", 3, true, 0, true},
    {"[,A]", ",A", 3, true, 0, false},
    {"[|]", "x", 3, true, 0, true},
    // Levels above 5 match as level 3 but take no short-cut.
    {"A|B", "AXB", 6, true, 0, true},
    {"\\[A]", "\\[A]", 3, true, 0, true},
    {"\\[A]", "\\[A]", 6, true, 0, false},
    // Level 4: a Perl-compatible expression matched anywhere in the text.
    {"^ab", "abc", 4, true, 0, true},
    {"^ab", "cab", 4, true, 0, false},
    {"ab", "cab", 4, true, 0, true},
    {"^ab$", "ab", 4, true, 0, true},
    {"LEVEL", "a level", 4, false, 0, true},
    {"LEVEL", "a level", 4, true, 0, false},
    {"^caf\xC3\xA9$", "CAF\xC3\x89", 4, false, 0, true},
    {"^...$", "\xC3\xA9t\xC3\xA9", 4, true, 0, true},
    {"a(b", "ab", 4, true, kError, false},
    {"ab", "ab", 4, true, 0, true},
    // Level 5: a POSIX extended expression matched anywhere in the text.
    {"^ab", "abc", 5, true, 0, true},
    {"ab$", "cab", 5, true, 0, true},
    {"^x", "abc", 5, true, 0, false},
    {"^L[[:digit:]]+$", "L12", 5, true, 0, true},
    {"LEVEL", "a level", 5, false, 0, true},
    {"LEVEL", "a level", 5, true, 0, false},
    {"(ab", "ab", 5, true, -1, false},  // -1: the POSIX error for an unbalanced "("
    // Case folding goes character by character: the runtime folds wide letters, the 8-bit twin
    // folds single bytes only.
    {"caf\xC3\xA9*", "CAF\xC3\x89S", 1, false, 0, true, WideOnly},
    {"caf\xC3\xA9*", "CAF\xC3\x89S", 1, false, 0, false, NarrowOnly},
    // The 8-bit twin compares codes as signed values: 0xE0 lies below 'A'.
    {"[\xE0-\x7F]", "A", 2, true, 0, true, NarrowOnly},
    {"[\xE0-\x7F]", "\xF0", 2, true, 0, true, NarrowOnly},
};

std::string describe(const MatchCase& c) {
  return std::string("'") + c.pattern + "' / '" + c.text + "' level " + std::to_string(c.level) +
         (c.caseSensitive ? " exact" : " no case");
}

}  // namespace

TEST(QvStringMatchWildcards, TableOfAllLevels) {
  HostHeapBalance balance;
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(describe(c));
    const int status = c.status == -1 ? kPosixUnbalancedParenthesis : c.status;
    if (c.width != NarrowOnly) {
      std::u16string p = wide(c.pattern), t = wide(c.text);
      bool matched = !c.matched;
      EXPECT_EQ(qvStringMatch_withWildcards(&matched, p.c_str(), t.c_str(), L(c.level), c.caseSensitive), status);
      EXPECT_EQ(matched, c.matched) << "wide";
    }
    if (c.width != WideOnly) {
      bool matched = !c.matched;
      EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, c.pattern, c.text, L(c.level), c.caseSensitive), status);
      EXPECT_EQ(matched, c.matched) << "8-bit";
    }
  }
}

TEST(QvStringMatchWildcards, NullArgumentsLeaveMatchedAlone) {
  for (int level : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE(level);
    for (bool preset : {false, true}) {
      bool matched = preset;
      EXPECT_EQ(qvStringMatch_withWildcards(&matched, nullptr, u"a", L(level), true), kError);
      EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"a", nullptr, L(level), true), kError);
      EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, nullptr, "a", L(level), true), kError);
      EXPECT_EQ(matched, preset);
    }
    EXPECT_EQ(qvStringMatch_withWildcards(nullptr, u"a", u"a", L(level), true), kError);
    EXPECT_EQ(qvStringMatch_withWildcardsA(nullptr, "a", "a", L(level), true), kError);
  }
}

TEST(QvStringMatchWildcards, SetContentIsCappedAt255Characters) {
  const std::string inside = "[" + std::string(254, 'a') + "Z]";
  const std::string beyond = "[" + std::string(255, 'a') + "Z]";
  for (int level : {2, 3}) {
    SCOPED_TRACE(level);
    bool matched = false;
    EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, inside.c_str(), "Z", L(level), true), 0);
    EXPECT_TRUE(matched);
    EXPECT_EQ(qvStringMatch_withWildcards(&matched, wide(beyond.c_str()).c_str(), u"Z", L(level), true), 0);
    EXPECT_FALSE(matched);
  }
  // An alternative holding '*' is tried on at most 255 characters of the text.
  const std::string longText = "A" + std::string(300, 'x');
  bool matched = true;
  EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, "[A*,B]", longText.c_str(), L(3), true), 0);
  EXPECT_FALSE(matched);
  EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, "[A*,B]*", longText.c_str(), L(3), true), 0);
  EXPECT_TRUE(matched);
}

// The run check's copy is the only heap block of the walk; without it the check is skipped and
// the walk alone decides, with the same result.
TEST(QvStringMatchWildcards, OptionalRunWithoutHeap) {
  HostHeapBalance balance;
  const struct {
    const char16_t* text;
    bool matched;
  } cases[] = {{u"AXYBC", true}, {u"AXYZ", false}, {u"ABC", true}};
  for (const auto& c : cases) {
    for (int failAfter : {-1, 0}) {
      dlmSystem_failAllocationsAfter(failAfter);
      bool matched = !c.matched;
      EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"A||BC", c.text, L(3), true), 0);
      EXPECT_EQ(matched, c.matched);
      dlmSystem_failAllocationsAfter(-1);
    }
  }
}

namespace {

// PCRE2 itself with the wrapper's options: 1 match, 0 no match, -1 no compile.
int pcre2Reference(const std::string& pattern, const std::string& subject, bool caseless) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.c_str()), PCRE2_ZERO_TERMINATED,
                                   PCRE2_UTF | (caseless ? PCRE2_CASELESS : 0u), &error, &offset, nullptr);
  if (!code) return -1;
  pcre2_match_data* data = pcre2_match_data_create_from_pattern(code, nullptr);
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject.c_str()), subject.size(), 0, 0, data, nullptr);
  pcre2_match_data_free(data);
  pcre2_code_free(code);
  return rc >= 0 ? 1 : 0;
}

}  // namespace

TEST(QvStringMatchWildcards, PerlLevelAgreesWithPcre2) {
  const char* patterns[] = {"ab",        "^ab",       "ab$",          "^ab$",       "^L[0-9]{2}-.*$", "(?i)wall",
                            "W(ALL|IN)", "^$",        "\\d+",         "caf\xC3\xA9", "[^a-z]",         "a(b",
                            "*a",        "^.{3}$",    "\\bdoor\\b"};
  const char* subjects[] = {"ab",     "cab",    "abc",      "AB",        "L12-Walls", "L1-x", "",
                            "WALL-1", "wIn",    "level 42", "CAF\xC3\x89", "caf\xC3\xA9", "a door", "\xC3\xA9t\xC3\xA9"};
  for (const char* pattern : patterns) {
    for (const char* subject : subjects) {
      for (bool caseSensitive : {true, false}) {
        SCOPED_TRACE(std::string(pattern) + " / " + subject + (caseSensitive ? " exact" : " no case"));
        const int expected = pcre2Reference(pattern, subject, !caseSensitive);
        bool matched = true;
        std::u16string p = wide(pattern), t = wide(subject);
        int status = qvStringMatch_withWildcards(&matched, p.c_str(), t.c_str(), L(4), caseSensitive);
        EXPECT_EQ(status, expected < 0 ? kError : 0);
        EXPECT_EQ(matched, expected == 1);
        matched = true;
        status = qvStringMatch_withWildcardsA(&matched, pattern, subject, L(4), caseSensitive);
        EXPECT_EQ(status, expected < 0 ? kError : 0);
        EXPECT_EQ(matched, expected == 1);
      }
    }
  }
}

// Pattern and text go to UTF-8 whole; a text or pattern with no UTF-8 form is an error, not the
// empty text.
TEST(QvStringMatchWildcards, PerlLevelConversion) {
  bool matched = false;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"^\u00FCber\u00DF$", u"\u00DCBER\u00DF", L(4), false), 0);
  EXPECT_TRUE(matched);
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"\u20AC\u20AC$", u"cost \u20AC\u20AC", L(4), true), 0);
  EXPECT_TRUE(matched);
  const char16_t lone[] = {u'a', 0xDC00, 0};
  matched = true;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"^$|a", lone, L(4), true), kError);
  EXPECT_FALSE(matched);
  matched = true;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, lone, u"a", L(4), true), kError);
  EXPECT_FALSE(matched);
}

// Compiled expressions are kept per thread by pattern, case option and level, in a table of
// bounded size: many more patterns than it holds, each asked again with the other option and at
// the other level in between, keep their own results, and a pattern that does not compile keeps
// its status whether it was just kept or not.
TEST(QvStringMatchWildcards, KeptExpressionsKeepTheirResults) {
  const int posixError = posixReferenceCompile("(ab");
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 300; ++k) {
      const std::string pattern = "^L" + std::to_string(k) + "$";
      const std::string lower = "l" + std::to_string(k), other = "L" + std::to_string(k + 1);
      const std::u16string p = wide(pattern.c_str());
      for (int level : {4, 5}) {
        SCOPED_TRACE(pattern + " level " + std::to_string(level));
        bool matched = false;
        EXPECT_EQ(qvStringMatch_withWildcards(&matched, p.c_str(), wide(lower.c_str()).c_str(), L(level), false), 0);
        EXPECT_TRUE(matched);
        EXPECT_EQ(qvStringMatch_withWildcards(&matched, p.c_str(), wide(lower.c_str()).c_str(), L(level), true), 0);
        EXPECT_FALSE(matched);
        EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, pattern.c_str(), lower.c_str(), L(level), false), 0);
        EXPECT_TRUE(matched);
        EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, pattern.c_str(), other.c_str(), L(level), false), 0);
        EXPECT_FALSE(matched);
      }
      if (k % 50 == 0) {
        bool matched = true;
        EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"(ab", u"ab", L(4), true), kError);
        EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, "(ab", "ab", L(5), true), posixError);
        EXPECT_FALSE(matched);
      }
    }
  }
}

TEST(QvStringMatchWildcards, PosixLevelReturnsTheCompileErrorNumber) {
  HostHeapBalance balance;
  for (const char* pattern : {"(ab", "a{2,1}", "[z-a]", "x**", "[[:nope:]]", "a\\"}) {
    SCOPED_TRACE(pattern);
    const int expected = posixReferenceCompile(pattern);
    ASSERT_NE(expected, 0);
    EXPECT_LT(expected, kPosixNoMatch);
    bool matched = true;
    EXPECT_EQ(qvStringMatch_withWildcards(&matched, wide(pattern).c_str(), u"ab", L(5), true), expected);
    EXPECT_FALSE(matched);
    matched = true;
    EXPECT_EQ(qvStringMatch_withWildcardsA(&matched, pattern, "ab", L(5), true), expected);
    EXPECT_FALSE(matched);
  }
  // A long text's buffer comes from the host heap; without it the match reads as no match, with
  // status 0. A short text is converted on the stack and still matches.
  const std::u16string longText(1000, u'a');
  bool matched = false;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"a", u"a", L(5), true), 0);
  dlmSystem_failAllocationsAfter(0);
  matched = false;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"a", u"a", L(5), true), 0);
  EXPECT_TRUE(matched);
  matched = true;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"a", longText.c_str(), L(5), true), 0);
  EXPECT_FALSE(matched);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"a", longText.c_str(), L(5), true), 0);
  EXPECT_TRUE(matched);
  // A text the locale cannot represent does not match.
  const char16_t lone[] = {u'a', 0xD800, 0};
  matched = true;
  EXPECT_EQ(qvStringMatch_withWildcards(&matched, u"a", lone, L(5), true), 0);
  EXPECT_FALSE(matched);
}

TEST(QvStringMatchWildcards, SpecialCharacters) {
  struct Case {
    const char16_t* pattern;
    int level;
    bool isRegEx;
  } cases[] = {
      {u"ABC", 3, false}, {u"A*", 0, false},   {u"A*", 1, true},    {u"A?", 1, true},    {u"A[B]", 1, false},
      {u"A[B]", 2, true}, {u"A\\[B]", 2, false}, {u"[B]", 2, true}, {u"A|B", 2, false},  {u"A|B", 3, true},
      {u"A.B", 3, false}, {u"A.B", 4, true},   {u"A-B", 4, true},   {u"A+B", 5, true},   {u"{2}", 4, true},
      {u"A\\B", 4, true}, {u"(A)", 5, true},   {u"A$", 4, true},    {u"^A", 4, true},    {u"A*", 6, true},
      {u"AB", 5, false},  {nullptr, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern ? rt::toUtf8(c.pattern) + " " + std::to_string(c.level) : "null");
    EXPECT_EQ(qvStringMatch_isRegEx(c.pattern, L(c.level)), c.isRegEx);
    std::string narrow = c.pattern ? rt::toUtf8(c.pattern) : "";
    EXPECT_EQ(qvStringMatch_isRegExA(c.pattern ? narrow.c_str() : nullptr, L(c.level)), c.isRegEx);
  }

  WCharCP p = u"ab|c*d?";
  EXPECT_EQ(qvStringMatch_findFirstWildCard(p, L(3)), p + 2);
  EXPECT_EQ(qvStringMatch_findFirstWildCard(p, L(2)), p + 4);
  EXPECT_EQ(qvStringMatch_findFirstWildCard(p, L(0)), nullptr);
  EXPECT_EQ(qvStringMatch_findFirstWildCard(u"abc", L(3)), nullptr);
  EXPECT_EQ(qvStringMatch_findFirstWildCard(nullptr, L(3)), nullptr);
  EXPECT_FALSE(qvStringMatch_charIsWildcard(u'|', L(2)));
  EXPECT_TRUE(qvStringMatch_charIsWildcard(u'|', L(5)));
  EXPECT_FALSE(qvStringMatch_charIsWildcard(u'[', L(5)));

  const struct {
    const char16_t* text;
    int at;  // -1: none
  } ranges[] = {{u"[x]", 2}, {u"a[]b]", 4}, {u"a[b[]c]", 6}, {u"[]", -1}, {u"]x[", -1}, {u"x]", -1}, {u"", -1}};
  for (const auto& r : ranges) {
    SCOPED_TRACE(rt::toUtf8(r.text));
    WCharCP found = qvStringMatch_findFirstRange(r.text);
    EXPECT_EQ(found ? found - r.text : -1, r.at);
  }
  EXPECT_EQ(qvStringMatch_findFirstRange(nullptr), nullptr);

  const struct {
    const char* alternative;
    int count;
  } counts[] = {{"ABC", 3}, {"A-C", 1}, {"[A-C]X", 2}, {"-A", 2}, {"A-", 2}, {"1-9", 1},
                {"a-b-c", 1}, {"[]", 0}, {"A--B", 4}, {"*-?", 3}, {"", 0}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.alternative);
    EXPECT_EQ(qvStringMatch_countSetItemsA(c.alternative), c.count);
    EXPECT_EQ(qvStringMatch_countSetItems(wide(c.alternative).c_str()), c.count);
  }
  EXPECT_TRUE(qvStringMatch_charsEqual(u'a', u'A', false));
  EXPECT_FALSE(qvStringMatch_charsEqual(u'a', u'A', true));
}

namespace {

const char16_t kHint1[] =
    u"? - Represents any single letter or number\n"
    u"* - Represents zero or more characters";
const char16_t kHint2[] =
    u"? - Represents any single letter or number\n"
    u"* - Represents zero or more characters\n"
    u"| - Represents either zero or one character\n"
    u"[ABC] - Represents a subset of allowed characters (A, B or C)\n"
    u"[A-Z] - Represents a range of allowed characters (from A to Z)\n"
    u"[^A-Z] - Represents a range of disallowed characters (from A to Z)";
const char16_t kRegExBlock[] =
    u"\n"
    u"NB: To match the RE with the entire string, start the expression with ^ and end it with $.\n"
    u"\n"
    u"? - Matches the preceding character 0 or 1 times only, e.g. 'colou?r' will match 'colour' or 'color'.\n"
    u"* - Matches the preceding character 0 or more times, e.g. fre*d will match 'frd', 'fred', 'freed', etc.\n"
    u"+ - Matches the previous character 1 or more times, e.g. fre+d will match 'fred', 'freed', 'freeed', etc.\n"
    u"{n} - Matches the preceding character, or character range, n times exactly.\n"
    u"{n,m} - Matches the preceding character at least n times but not more than m times.\n"
    u"{n,} - Matches the preceding character at least n times.\n"
    u"[A-Z] - Represents a range of allowed characters (from A to Z)\n"
    u"[ABC] - Represents a subset of allowed characters (A, B or C)\n"
    u"^ - Outside square brackets matches only at the beginning of the target string.\n"
    u"$ - Match only at the end of the target string.\n"
    u". - Matches any character(s) in this position.\n"
    u"() - Used to form a discrete group, e.g. '(ABC|DEF)' will match either 'ABC' or 'DEF'\n"
    u"| - Match left OR right values, e.g. 'gr(a|e)y' will match 'gray' or 'grey'.\n"
    u"[:digit:] - Only the digits 0 to 9\n"
    u"[:alnum:] - Any alphanumeric character 0-9 OR A-Z or a-z.\n"
    u"[:alpha:] - Any alpha character A-Z or a-z.\n"
    u"[:space:] - Any whitespace characters (space, tab, NL, FF, VT, CR).\n";

std::u16string regExHint(const char16_t* first, const char16_t* reference) {
  return std::u16string(first) + u"\nFor examples and further details, see:\n" + reference + u"\n" + kRegExBlock;
}

}  // namespace

TEST(QvStringMatchWildcards, HintTexts) {
  HostHeapBalance balance;
  const std::u16string expected[] = {
      u"No wildcards allowed",
      kHint1,
      kHint2,
      std::u16string(kHint2) + u"\n[ABC,DEF] - Represents either the string ABC or DEF",
      regExHint(u"Enter any Perl regular expression.", u"https://www.pcre.org/current/doc/html/pcre2pattern.html"),
      regExHint(u"Enter any POSIX (extended) regular expression.",
                u"https://pubs.opengroup.org/onlinepubs/9799919799/basedefs/V1_chap09.html"),
  };
  for (int level = 0; level <= 5; ++level) {
    SCOPED_TRACE(level);
    WCharP text = nullptr;
    ASSERT_EQ(qvStringDynamic_add(&text, u"Hints:\n"), 0);
    EXPECT_EQ(qvStringMatch_buildWildcardHints(&text, L(level)), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"Hints:\n" + expected[level]);
    qvStringDynamic_free(&text);
  }
  for (int level : {-1, 6}) {
    WCharP text = nullptr;
    EXPECT_EQ(qvStringMatch_buildWildcardHints(&text, L(level)), kError);
    EXPECT_EQ(text, nullptr);
  }
  EXPECT_EQ(qvStringMatch_buildWildcardHints(nullptr, L(1)), kError);
}

TEST(QvStringMatchWildcards, ReplaceWithWildcards) {
  HostHeapBalance balance;
  struct Case {
    const char16_t* text;
    const char16_t* pattern;
    const char16_t* replacement;
    int level;
    bool caseSensitive;
    int status;
    const char16_t* out;
  } cases[] = {
      {u"report.txt", u"*.txt", u"*.bak", 1, true, 0, u"report.bak"},
      {u"abc", u"a?c", u"x?z", 1, true, 0, u"xbz"},
      {u"ABC", u"a*c", u"x*z", 1, false, 0, u"xBz"},
      {u"abcd", u"a?c?", u"x?y?", 1, true, 0, u"xbyd"},
      {u"plan-01.dgn", u"plan-??.dgn", u"old-??.dgn", 1, true, 0, u"old-01.dgn"},
      {u"report.doc", u"*.txt", u"*.bak", 1, true, kError, u"report.doc"},
      {u"abc", u"abc", u"xyz", 0, true, 0, u"xyz"},
      // Each wildcard takes what its counterpart matched, with more wildcards after a '*' too, at
      // every wildcard level and through sets and alternatives before it.
      {u"data_01.dgn", u"*_??.dgn", u"*_??.bak", 1, true, 0, u"data_01.bak"},
      {u"data_01.dgn", u"*_??.dgn", u"*_??.bak", 2, true, 0, u"data_01.bak"},
      {u"data_01.dgn", u"*_??.dgn", u"*_??.bak", 3, true, 0, u"data_01.bak"},
      {u"PLAN_07.DGN", u"*_??.dgn", u"*-??.bak", 1, false, 0, u"PLAN-07.bak"},
      {u"abc", u"a*", u"x*", 2, true, 0, u"xbc"},
      {u"a.b.c", u"*.*", u"*-*", 1, true, 0, u"a-b.c"},
      {u"S-WALL-EXT", u"[AS]-*-???", u"X-*-?", 2, true, 0, u"X-WALL-E"},
      {u"A-DOOR-12", u"A-[WALL,DOOR]-*", u"B-*", 3, true, 0, u"B-12"},
      {u"ab", u"a|", u"x|", 3, true, 0, u"xb"},
      {u"a", u"a|", u"x|y", 3, true, 0, u"xy"},
      {u"abc", u"a|c", u"<|>", 3, true, 0, u"<b>"},
      {u"ac", u"a|c", u"<|>", 3, true, 0, u"<>"},
      // A '|' takes nothing when the rest still matches so.
      {u"l12-x", u"l|*-?", u"[|][*][?]", 3, true, 0, u"[][12][x]"},
      // A replacement with more wildcards than the pattern stops at the first one left over.
      {u"abc", u"a?c", u"x??", 1, true, kError, u"xb"},
      // Levels without a renaming rule leave the text as it is.
      {u"abc", u"^a", u"x", 4, true, kError, u"abc"},
      {u"abc", u"a(", u"x", 4, true, kError, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.text) + " " + rt::toUtf8(c.pattern) + " -> " + rt::toUtf8(c.replacement));
    WChar out[512] = u"junk";
    EXPECT_EQ(qvStringMatch_replaceWithWildcards(c.text, out, c.pattern, c.replacement, L(c.level), c.caseSensitive),
              c.status);
    EXPECT_EQ(std::u16string(out), c.out);
  }
  // The rewritten text is cut at 511 characters.
  std::u16string longName(600, u'n');
  WChar out[512];
  EXPECT_EQ(qvStringMatch_replaceWithWildcards((longName + u".txt").c_str(), out, u"*.txt", u"*.bak", L(1), true), 0);
  EXPECT_EQ(std::u16string(out), longName.substr(0, 511));

  WChar untouched[4] = u"abc";
  EXPECT_EQ(qvStringMatch_replaceWithWildcards(nullptr, untouched, u"*", u"*", L(1), true), kError);
  EXPECT_EQ(untouched[0], u'\0');
  EXPECT_EQ(qvStringMatch_replaceWithWildcards(u"a", nullptr, u"*", u"*", L(1), true), kError);
}

TEST(QvStringMatchWildcards, ExpandFirstWildcardAndPrefixSearch) {
  struct Find {
    const char16_t* text;
    const char16_t* pattern;
    int level;
    int at;  // -1: null
  } finds[] = {
      {u"ABC", u"A*", 1, 0},         // the whole text matches
      {u"xxABzCD", u"AB?CD", 1, 2},  // one character between prefix and segment
      {u"ABzzCD", u"AB?CD", 1, -1},
      {u"xxABzzCD", u"AB*CD", 1, 2},
      {u"xxAB", u"AB*CD", 1, -1},
      {u"xABCD", u"AB|CD", 3, 1},
      {u"xABzCD", u"AB|CD", 3, 1},
      {u"xABzzCD", u"AB|CD", 3, -1},
      {u"xAB", u"AB", 1, -1},        // no wildcard
      {u"xab?", u"AB?", 1, -1},      // the prefix is searched exactly
      {u"abAB1", u"AB?", 1, 2},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(rt::toUtf8(f.text) + " " + rt::toUtf8(f.pattern));
    WCharCP found = qvStringMatch_findSubStringWithWildcards(f.text, f.pattern, L(f.level), true);
    EXPECT_EQ(found ? found - f.text : -1, f.at);
  }
  EXPECT_EQ(qvStringMatch_findSubStringWithWildcards(nullptr, u"a*", L(1), true), nullptr);

  struct Expand {
    const char16_t* text;
    const char16_t* pattern;
    int level;
    int status;
    const char16_t* out;
    int next;
  } expands[] = {
      {u"report.txt", u"*.txt", 1, 0, u"report", 6},
      {u"abc", u"a?c", 1, 0, u"b", 2},
      {u"xxABzCD", u"AB?CD", 1, 0, u"z", 5},
      {u"abc", u"a*", 2, 0, u"", 1},
      {u"abc", u"abc", 1, kError, u"", -1},  // no wildcard
      {u"xyz", u"a*", 1, kError, u"", -1},   // prefix not found
      // The expansion never runs past the text, whatever the pattern's prefix stands for.
      {u"A", u"[ABC]*", 2, 0, u"", 1},
  };
  for (const Expand& e : expands) {
    SCOPED_TRACE(rt::toUtf8(e.text) + " " + rt::toUtf8(e.pattern));
    WChar out[64] = u"junk";
    WCharCP next = nullptr;
    EXPECT_EQ(qvStringMatch_expandFirstWildcard(out, e.pattern, e.text, &next, L(e.level), true), e.status);
    EXPECT_EQ(std::u16string(out), e.out);
    EXPECT_EQ(next ? next - e.text : -1, e.next);
  }
  WChar out[8];
  EXPECT_EQ(qvStringMatch_expandFirstWildcard(out, u"a?", u"ab", nullptr, L(1), true), 0);
  EXPECT_EQ(std::u16string(out), u"b");
  EXPECT_EQ(qvStringMatch_expandFirstWildcard(nullptr, u"a?", u"ab", nullptr, L(1), true), kError);
}

TEST(QvStringMatchWildcards, NumericRangeMember) {
  struct Case {
    const char16_t* text;
    bool allowSingle;
    int lowIn, highIn;
    bool valid;
    int lowOut, highOut;
    bool isRange;
  } cases[] = {
      {u"3", true, 0, 0, true, 3, 3, false},
      {u"3", false, 0, 0, false, 3, 3, false},
      {u" 2 - 7 ", true, 0, 0, true, 2, 7, true},
      {u"7-2", true, 0, 0, true, 7, 2, true},
      {u"-5--3", true, 0, 0, true, -5, -3, true},
      {u"-5-8", true, 0, 0, true, -5, 8, true},
      {u"3--2", true, 0, 0, true, 3, 3, false},
      {u"-5", true, 0, 0, true, -5, -5, false},
      {u"x-3", true, 0, 0, false, 0, 0, false},
      {u"2-x", true, 0, 0, false, 2, 0, false},
      {u"", true, 0, 0, false, 0, 0, false},
      // low keeps its entry value when the number lies below it; a high entry value above the
      // low entry value bounds the range. Both compare as unsigned: a negative number is large.
      {u"5-15", true, 10, 20, true, 10, 15, true},
      {u"12-15", true, 10, 20, true, 12, 15, true},
      {u"12-25", true, 10, 20, false, 12, 20, true},
      {u"-1-5", true, 0, 20, true, -1, 5, true},
      {u"-5--3", true, 0, 20, false, -5, 20, true},
      {u"12-25", true, 30, 20, true, 30, 25, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.text) + " in " + std::to_string(c.lowIn) + "," + std::to_string(c.highIn));
    int low = c.lowIn, high = c.highIn;
    bool isRange = !c.isRange;
    EXPECT_EQ(qvStringMatch_isValidNumericRange(c.text, c.allowSingle, &low, &high, &isRange), c.valid);
    EXPECT_EQ(low, c.lowOut);
    EXPECT_EQ(high, c.highOut);
    EXPECT_EQ(isRange, c.isRange);
  }
  // Without low and high a range must ascend.
  EXPECT_TRUE(qvStringMatch_isValidNumericRange(u"2-7", true, nullptr, nullptr, nullptr));
  EXPECT_FALSE(qvStringMatch_isValidNumericRange(u"7-2", true, nullptr, nullptr, nullptr));
  EXPECT_FALSE(qvStringMatch_isValidNumericRange(nullptr, true, nullptr, nullptr, nullptr));
}
