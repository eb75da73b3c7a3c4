// The base library's wildcard matcher on the toolkit matcher's case table (levels 0 to 3 and
// above), with its own columns where the two differ: no exact short-cut, "?" only for letters
// and digits, ordinary set members, alternatives as long as they are written; and the toolkit
// set rules of the Plus form. Then the renaming helpers and the renaming itself.
#include "nlStatus.h"
#include "nlStringMatch.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rt_convert.h"
#include "qvString/qvStringMatch.h"

namespace {

using nl::kError;

enum Expect { Same = -1, No = 0, Yes = 1 };
enum Width { Both, WideOnly, NarrowOnly };

struct Row {
  const char* pattern;  // UTF-8; the wide matcher sees its UTF-16 form
  const char* text;
  int level;
  bool caseSensitive;
  bool toolkit;         // qvStringMatch_withWildcards
  Expect base = Same;   // nlString_matchWithWildcards and its Ext forms, where they differ
  Expect plus = Same;   // nlString_matchWithWildcardsPlus, where it differs from the base form
  Width width = Both;
};

// The toolkit's rows for levels 0 to 3 and above (levels 4 and 5 are regular expressions, which
// the base matcher does not have), followed by rows of the base matcher's own.
const Row kRows[] = {
    // Level 0: the base walk compares exactly whatever the case flag (no short-cut).
    {"ABC", "abc", 0, false, true, No},
    {"ABC", "abcd", 0, false, false},
    {"ABC", "abc", 0, true, false},
    {"A*", "AB", 0, true, false},
    {"A*", "A*", 0, true, true},
    {"", "", 0, true, true},
    // Level 1.
    {"A?C", "ABC", 1, true, true},
    {"A?C", "AC", 1, true, false},
    {"A?", "A", 1, true, false},
    {"*", "", 1, true, true},
    {"A*", "A", 1, true, true},
    {"A*", "ABC", 1, true, true},
    {"*C", "ABC", 1, true, true},
    {"*C", "ABD", 1, true, false},
    {"*a*b", "xxaybab", 1, true, true},
    {"*a*b", "xxaybaba", 1, true, false},
    {"**", "", 1, true, true},
    {"a*c", "ABC", 1, false, true},
    {"a?c", "ABC", 1, true, false},
    {"[AB]", "[AB]", 1, true, true},
    {"[AB]", "A", 1, true, false},
    {"A|B", "AB", 1, true, false},
    {"LEVEL-*", "level-12", 1, false, true},
    // Level 2.
    {"[ABC]1", "B1", 2, true, true},
    {"[A-C]1", "B1", 2, true, true},
    {"[A-C]1", "D1", 2, true, false},
    {"[C-A]1", "B1", 2, true, true},
    {"[^A-C]1", "D1", 2, true, true},
    {"[^A-C]1", "B1", 2, true, false},
    {"[A-C-E]", "D", 2, true, true},
    {"[-A]", "-", 2, true, true},
    {"[-A]", "A", 2, true, true},
    {"[-A]", "B", 2, true, false},
    {"[A-]", "-", 2, true, true},
    // Inside a set "*", "?" and "|" match only themselves in the base form.
    {"[*]", "x", 2, true, true, No, Yes},
    {"[?]", "x", 2, true, true, No, Yes},
    {"[^*]", "x", 2, true, false, Yes, No},
    {"A[^B]", "A", 2, true, false},
    {"[AB]", "", 2, true, false},
    {"[]A", "xA", 2, true, false},
    {"[^]A", "xA", 2, true, true},
    {"[a-c]", "B", 2, false, true},
    {"[a-c]", "B", 2, true, false},
    {"[ab]", "B", 2, false, true},
    {"[[A]]", "A", 2, true, true},
    {"[[A]]", "]", 2, true, true},
    {"A[BC", "AXC", 2, true, true},
    {"A[BC", "AC", 2, true, false},
    {"A[^BC", "AXC", 2, true, true},
    {"A[", "AX", 2, true, true},
    {"A|B", "A|B", 2, true, true},
    {"A|B", "AB", 2, true, false},
    // Equal texts match in the toolkit through its short-cut; the base walk reads the set.
    {"\\[A]", "\\[A]", 2, true, true, No},
    {"\\[A]", "\\A", 2, true, true},
    // Level 3.
    {"A|B", "AB", 3, true, true},
    {"A|B", "AXB", 3, true, true},
    {"A|B", "AXYB", 3, true, false},
    {"A||B", "AB", 3, true, true},
    {"A||B", "AXB", 3, true, true},
    {"A||B", "AXYB", 3, true, true},
    {"A||B", "AXYZB", 3, true, false},
    {"AB|", "AB", 3, true, true},
    {"AB|", "ABC", 3, true, true},
    {"AB|", "ABCD", 3, true, false},
    {"A|||BC", "AXYBC", 3, true, true},
    {"A|||BC", "AXYZBC", 3, true, true},
    {"A|||BC", "AXYZWBC", 3, true, false},
    {"A||BC", "AXYZ", 3, true, false},
    {"|||", "", 3, true, true},
    {"|||", "XYZ", 3, true, true},
    {"|||", "WXYZ", 3, true, false},
    {"[ABC,DEF]1", "ABC1", 3, true, true},
    {"[ABC,DEF]1", "DEF1", 3, true, true},
    {"[ABC,DEF]1", "AB1", 3, true, false},
    {"[abc,def]", "DEF", 3, false, true},
    {"[A*,X]", "A", 3, true, true},
    {"[A*,X]", "AZZZ", 3, true, true},
    {"[A*,X]", "X", 3, true, true},
    {"[A*,B]C", "AxxC", 3, true, false},
    {"[A*,B]C", "BC", 3, true, true},
    {"[A|,B]C", "AXC", 3, true, true},
    {"[AB,A]B", "AB", 3, true, false},
    {"[A,AB]B", "AB", 3, true, true},
    {"[A-C,X]", "B", 3, true, false},
    // A fixed alternative holding a set takes as many characters as it is written with (5 for
    // "[A-C]"), so it cannot match one character; the Plus form counts 1.
    {"[[A-C],XY]1", "B1", 3, true, true, No, Yes},
    {"[[A-C],XY]1", "XY1", 3, true, true},
    {"[[A-C],XY]1", "D1", 3, true, false},
    {"[AB,,CD]", "CD", 3, true, true},
    {"[AB,]", "AB", 3, true, true},
    {"[AB,]", "A", 3, true, false},
    {"[^AB,CD]X", "ZX", 3, true, true},
    {"[^AB,CD]X", "ABX", 3, true, true},
    {"[^AB,CD]X", "X", 3, true, false},
    {"[,A]", ",", 3, true, true},
    {"[,A]", "A", 3, true, true},
    {"[,A]", ",A", 3, true, false},
    {"[|]", "x", 3, true, true, No, Yes},
    // Levels above 3 match as level 3; the toolkit takes its short-cut up to level 3 only.
    {"A|B", "AXB", 6, true, true},
    {"\\[A]", "\\[A]", 3, true, true, No},
    {"\\[A]", "\\[A]", 6, true, false},
    // Case folding character by character: wide letters fold, 8-bit text byte by byte.
    {"caf\xC3\xA9*", "CAF\xC3\x89S", 1, false, true, Same, Same, WideOnly},
    {"caf\xC3\xA9*", "CAF\xC3\x89S", 1, false, false, Same, Same, NarrowOnly},
    // 8-bit codes compare as signed values: 0xE0 lies below 'A'.
    {"[\xE0-\x7F]", "A", 2, true, true, Same, Same, NarrowOnly},
    {"[\xE0-\x7F]", "\xF0", 2, true, true, Same, Same, NarrowOnly},

    // The base matcher's own rows. "?" takes a letter or a digit only.
    {"A?B", "A1B", 1, true, true},
    {"A?B", "AXB", 1, true, true},
    {"A?B", "A-B", 1, true, true, No},
    {"A?B", "A B", 1, true, true, No},
    {"", "a", 1, true, false},
    {"[*]1", "*1", 2, true, true},
    {"[*]1", "x1", 2, true, true, No, Yes},
    // "[A-D]1" is compared with six text characters; the Plus form counts two.
    {"[[A-D]1,X]Z", "B1Z", 3, true, true, No, Yes},
    // The Plus form's toolkit sets hold at the top level only: the rest after "*" follows the
    // base rules.
    {"*[*]", "ax", 2, true, true, No, No},
    {"[*]*", "xy", 2, true, true, No, Yes},
};

std::string describe(const Row& r) {
  return std::string("'") + r.pattern + "' / '" + r.text + "' level " + std::to_string(r.level) +
         (r.caseSensitive ? " exact" : " no case");
}

bool baseExpected(const Row& r) { return r.base == Same ? r.toolkit : r.base == Yes; }
bool plusExpected(const Row& r) { return r.plus == Same ? baseExpected(r) : r.plus == Yes; }

TEST(nlStringMatch, TableOfLevelsZeroToThree) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(describe(r));
    const int flag = r.caseSensitive ? 1 : 0;
    const int base = baseExpected(r) ? 1 : 0;
    if (r.width != WideOnly) {
      EXPECT_EQ(nlString_matchWithWildcards(r.pattern, r.text, r.level, flag), base) << "base";
      EXPECT_EQ(nlString_matchWithWildcardsExtA(r.pattern, r.text, r.level, flag), base) << "ExtA";
      EXPECT_EQ(nlString_matchWithWildcardsPlus(r.pattern, r.text, r.level, flag),
                plusExpected(r) ? 1 : 0)
          << "Plus";
    }
    if (r.width != NarrowOnly) {
      const std::u16string p = rt::fromUtf8(r.pattern), t = rt::fromUtf8(r.text);
      EXPECT_EQ(nlString_matchWithWildcardsExtW(p.c_str(), t.c_str(), r.level, flag), base)
          << "ExtW";
    }
  }
}

// The toolkit column is the toolkit matcher's own result, so the two tables stay one table.
TEST(nlStringMatch, ToolkitColumnIsTheToolkitMatcher) {
  for (const Row& r : kRows) {
    SCOPED_TRACE(describe(r));
    bool matched = !r.toolkit;
    if (r.width == WideOnly) {
      const std::u16string p = rt::fromUtf8(r.pattern), t = rt::fromUtf8(r.text);
      ASSERT_EQ(qvStringMatch_withWildcards(&matched, p.c_str(), t.c_str(),
                                            static_cast<QVSTRING_WILDCARD_Level>(r.level),
                                            r.caseSensitive),
                0);
    } else {
      ASSERT_EQ(qvStringMatch_withWildcardsA(&matched, r.pattern, r.text,
                                             static_cast<QVSTRING_WILDCARD_Level>(r.level),
                                             r.caseSensitive),
                0);
    }
    EXPECT_EQ(matched, r.toolkit);
  }
}

TEST(nlStringMatch, NullArgumentsAndCaps) {
  EXPECT_EQ(nlString_matchWithWildcards(nullptr, "a", 1, 1), 0);
  EXPECT_EQ(nlString_matchWithWildcardsExtA("a", nullptr, 1, 1), 0);
  EXPECT_EQ(nlString_matchWithWildcardsExtW(nullptr, u"a", 1, 1), 0);
  EXPECT_EQ(nlString_matchWithWildcardsPlus("*", nullptr, 1, 1), 0);

  // Set contents take part up to 255 characters; an alternative holding "*" is tried on at
  // most 255 text characters.
  const std::string inside = "[" + std::string(254, 'a') + "Z]";
  const std::string beyond = "[" + std::string(255, 'a') + "Z]";
  EXPECT_EQ(nlString_matchWithWildcards(inside.c_str(), "Z", 2, 1), 1);
  EXPECT_EQ(nlString_matchWithWildcards(beyond.c_str(), "Z", 2, 1), 0);
  const std::string longText = "A" + std::string(300, 'x');
  EXPECT_EQ(nlString_matchWithWildcards("[A*,B]", longText.c_str(), 3, 1), 0);
  EXPECT_EQ(nlString_matchWithWildcards("[A*,B]*", longText.c_str(), 3, 1), 1);
}

TEST(nlStringMatch, SubStringLengthAndCharacterHelpers) {
  struct Case {
    const char* alternative;
    int offsetIn;
    int length;
    int offsetOut;
  } const cases[] = {
      {"A-D1", 0, 2, 0},  {"[A-D]1", 0, 2, 0}, {"A-D-F", 0, 3, 0}, {"-AB", 0, 3, 0},
      {"AB-", 0, 3, 0},   {"A-.", 0, 3, 0},    {"A]B", 0, 1, 0},   {"x^A-D", 1, 1, 2},
      {"^ABC", 0, 3, 1},  {"", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alternative);
    int offset = c.offsetIn;
    EXPECT_EQ(nlString_matchWithWildcardsSubStringLen(c.alternative, &offset), c.length);
    EXPECT_EQ(offset, c.offsetOut);
  }
  EXPECT_EQ(nlString_matchWithWildcardsSubStringLen("^A-D", nullptr), 1);
  EXPECT_EQ(nlString_matchWithWildcardsSubStringLen(nullptr, nullptr), 0);

  EXPECT_EQ(nlString_matchChar('a', 'A', 0), 1);
  EXPECT_EQ(nlString_matchChar('a', 'A', 1), 0);
  EXPECT_EQ(nlString_charIsWildCard('*', 1), 1);
  EXPECT_EQ(nlString_charIsWildCard('?', 1), 1);
  EXPECT_EQ(nlString_charIsWildCard('*', 2), 0);
  EXPECT_EQ(nlString_charIsWildCard('|', 3), 0);
  const char* text = "ab*c?";
  EXPECT_EQ(nlString_findFirstWildCard(text, 1), text + 2);
  EXPECT_EQ(nlString_findFirstWildCard(text, 2), nullptr);
  EXPECT_EQ(nlString_findFirstWildCard(nullptr, 1), nullptr);
}

TEST(nlStringMatch, PrefixSearchAndExpansion) {
  struct Find {
    const char* text;
    const char* pattern;
    int level;
    int at;  // -1: null
  } const finds[] = {
      {"ABC", "A*", 1, 0},          // the whole text matches
      {"xxABzCD", "AB?CD", 1, 2},   // the segment one character after the prefix
      {"ABzzCD", "AB?CD", 1, -1},
      {"xxABzzCD", "AB*CD", 1, 2},  // the segment anywhere after it
      {"xxAB", "AB*CD", 1, -1},
      {"abAB1", "AB?", 1, 2},       // the prefix is searched exactly
      {"xAB", "AB?", 1, -1},        // "?" needs a character after the prefix
      {"xAB", "AB", 1, -1},         // no wildcard
      {"ABC", "A[B]C", 2, 0},
      {"xxABC", "AB[C]", 2, -1},    // no wildcards beyond level 1
      {"xABCD", "AB|CD", 3, -1},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(std::string(f.text) + " " + f.pattern);
    const char* found = nlString_findSubStringWithWildcards(f.text, f.pattern, f.level);
    EXPECT_EQ(found ? found - f.text : -1, f.at);
  }
  EXPECT_EQ(nlString_findSubStringWithWildcards(nullptr, "a*", 1), nullptr);
  EXPECT_EQ(nlString_findSubStringWithWildcards("a", nullptr, 1), nullptr);

  struct Expand {
    const char* text;
    const char* pattern;
    int level;
    int status;
    const char* out;
    int next;  // -1: not written
  } const expands[] = {
      {"report.txt", "*.txt", 1, 0, "report", 6},
      {"abc", "a?c", 1, 0, "b", 2},
      {"xxABzCD", "AB?CD", 1, 0, "z", 5},
      {"xxABzzzCD", "AB*CD", 1, 0, "zzz", 7},
      {"abc", "abc", 1, kError, "", -1},  // no wildcard
      {"xyz", "a*", 1, kError, "", -1},   // the prefix is not found
      {"abc", "a*", 2, kError, "", -1},   // no wildcards beyond level 1
  };
  for (const Expand& e : expands) {
    SCOPED_TRACE(std::string(e.text) + " " + e.pattern);
    char out[64] = "junk";
    const char* next = nullptr;
    EXPECT_EQ(nlString_expandFirstWildcard(out, e.pattern, e.text, &next, e.level), e.status);
    EXPECT_STREQ(out, e.out);
    EXPECT_EQ(next ? next - e.text : -1, e.next);
  }
  char out[8] = "junk";
  EXPECT_EQ(nlString_expandFirstWildcard(out, nullptr, "ab", nullptr, 1), kError);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(nlString_expandFirstWildcard(out, "a?", "ab", nullptr, 1), 0);
  EXPECT_STREQ(out, "b");
  EXPECT_EQ(nlString_expandFirstWildcard(nullptr, "a?", "ab", nullptr, 1), kError);
}

TEST(nlStringMatch, ReplaceWithWildcards) {
  struct Case {
    const char* text;
    const char* pattern;
    const char* replacement;
    int level;
    int status;
    const char* out;
  } const cases[] = {
      {"report.txt", "*.txt", "*.bak", 1, 0, "report.bak"},
      {"abc", "a?c", "x?z", 1, 0, "xbz"},
      {"abcd", "a?c?", "x?y?", 1, 0, "xbyd"},
      {"plan-01.dgn", "plan-??.dgn", "old-??.dgn", 1, 0, "old-01.dgn"},
      {"abc", "abc", "xyz", 0, 0, "xyz"},
      // A text that does not match leaves the output empty.
      {"report.doc", "*.txt", "*.bak", 1, kError, ""},
      {"ABC", "a*c", "x*z", 1, kError, ""},  // the match is case-sensitive
      // More wildcards in the replacement than in the pattern: what was built stays.
      {"abc", "a?c", "x??", 1, kError, "xb"},
      // Levels without a rewriting rule.
      {"abc", "a[b]c", "x", 2, kError, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + c.pattern + " -> " + c.replacement);
    char out[512] = "junk";
    EXPECT_EQ(nlString_replaceWithWildcards(c.text, out, c.pattern, c.replacement, c.level),
              c.status);
    EXPECT_STREQ(out, c.out);
  }
  // The rewritten text is cut at 511 characters.
  const std::string longName(600, 'n');
  char out[512];
  EXPECT_EQ(nlString_replaceWithWildcards((longName + ".txt").c_str(), out, "*.txt", "*.bak", 1),
            0);
  EXPECT_EQ(std::string(out), longName.substr(0, 511));
  char untouched[4] = "abc";
  EXPECT_EQ(nlString_replaceWithWildcards(nullptr, untouched, "*", "*", 1), kError);
  EXPECT_STREQ(untouched, "");
  EXPECT_EQ(nlString_replaceWithWildcards("a", nullptr, "*", "*", 1), kError);
}

}  // namespace
