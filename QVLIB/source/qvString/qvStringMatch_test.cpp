/*
 * Checks the qvStringMatch functions with GoogleTest: case-insensitive, prefix, suffix and
 * whitespace-skipping compares, substring searches, character classification, quote detection and
 * edit distance. Larger groups run a table of inputs and expected results through a loop, while
 * single assertions cover null, empty, zero-count and narrow-character input. The tests share no
 * data, so each can run alone. Only the edit-distance test has an inner order to keep, because it
 * makes allocations fail after its table has run.
 */
#include "qvString/qvStringMatch.h"

#include <gtest/gtest.h>

#include <string>

#include "qvTChar/qvTextTesting.h"

namespace {

using qvTextTesting::HostHeapBalance;

// Reduces a compare result to -1, 0 or 1, so the checks don't depend on how large a nonzero result
// is.
int sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// The compare family: the sign of each result over one table of pairs.
TEST(QvStringMatch, ComparesIgnoringCase) {
  struct Case {
    const char16_t* a;
    const char16_t* b;
    // noCase, noCaseN2 and suffixN2 hold signs; prefix and suffixNoCase hold 0 for a match and 1
    // for any nonzero result. N2 means a count of two: "Level" and "LEVEL" give 1 in suffixN2
    // because the exact compare sees "el" against "EL", and 'e' sorts after 'E'.
    int noCase, noCaseN2, prefix, suffixNoCase, suffixN2;
  } cases[] = {
      {u"Level", u"LEVEL", 0, 0, 0, 0, 1},
      {u"abc", u"abd", -1, 0, 1, 1, -1},
      {u"abc", u"ab", 1, 0, 0, 1, 1},
      {u"xab", u"AB", 1, 1, 1, 0, 1},
      // Ignoring case compares the lower-cased forms, where '_' sorts before the letters; the
      // upper-cased suffix compare and the exact one see '_' after 'Z'.
      {u"a_", u"aZ", -1, -1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    // Copies the UTF-16 units one by one into a narrow string for the failure message, which works
    // because the table's texts are ASCII.
    SCOPED_TRACE(std::string(c.a, c.a + std::u16string(c.a).size()));
    EXPECT_EQ(sign(qvStringMatch_cmpNoCase(c.a, c.b)), c.noCase);
    EXPECT_EQ(sign(qvStringMatch_cmpNoCaseN(c.a, c.b, 2)), c.noCaseN2);
    EXPECT_EQ(qvStringMatch_cmpPrefixNoCase(c.a, c.b) == 0 ? 0 : 1, c.prefix);
    EXPECT_EQ(qvStringMatch_cmpSuffixNoCase(c.a, c.b) == 0 ? 0 : 1, c.suffixNoCase);
    EXPECT_EQ(sign(qvStringMatch_cmpSuffixN(c.a, c.b, 2)), c.suffixN2);
  }
  EXPECT_EQ(qvStringMatch_cmpNoCaseA("Dgn", "dGN"), 0);
  EXPECT_EQ(qvStringMatch_cmpPrefixNoCaseA("PD=0.5", "pd="), 0);
  EXPECT_EQ(qvStringMatch_cmpSuffixNoCaseA("file.DGN", ".dgn"), 0);
  EXPECT_EQ(qvStringMatch_cmpSuffixNoCaseNA("aXY", "bxy", 2), 0);
  EXPECT_EQ(qvStringMatch_cmpSuffixNoCaseN(u"ab", u"xab", 3) == 0, false);  // whole text when shorter
  // Null arguments: no-case compares 0, prefix and suffix compares -1.
  EXPECT_EQ(qvStringMatch_cmpNoCase(nullptr, u"a"), 0);
  EXPECT_EQ(qvStringMatch_cmpNoCaseN(u"a", nullptr, 1), 0);
  EXPECT_EQ(qvStringMatch_cmpPrefixNoCase(nullptr, u"a"), -1);
  // A count of zero gives -1 even for equal texts, so it is not an empty match.
  EXPECT_EQ(qvStringMatch_cmpSuffixN(u"a", u"a", 0), -1);
  EXPECT_EQ(qvStringMatch_cmpSuffixNoCase(u"a", nullptr), -1);
}

TEST(QvStringMatch, CompareWithoutWhiteSpace) {
  EXPECT_EQ(qvStringMatch_cmpNoWhiteSpace(u"a b\tc\r\n", u"abc", 3, true), 0);
  EXPECT_EQ(qvStringMatch_cmpNoWhiteSpace(u"A b C", u"abc", 3, false), 0);
  EXPECT_NE(qvStringMatch_cmpNoWhiteSpace(u"A b C", u"abc", 3, true), 0);
  // The count covers only characters that are not white space: 'a' and 'b' match on both sides,
  // and the differing 'x' and 'Y' are never reached.
  EXPECT_EQ(qvStringMatch_cmpNoWhiteSpace(u"ab x", u"a bY", 2, true), 0);
  // The first text runs out before the count of 5 is used up, so it sorts before the one that
  // still has 'c'.
  EXPECT_LT(qvStringMatch_cmpNoWhiteSpace(u"ab", u"a b c", 5, true), 0);
  EXPECT_EQ(qvStringMatch_cmpNoWhiteSpace(nullptr, u"a", 1, true), 0);
}

TEST(QvStringMatch, SearchesIgnoringCase) {
  WCharCP text = u"Find the NEEDLE, needle";
  EXPECT_EQ(qvStringMatch_findTStringI(text, u"needle"), text + 9);
  EXPECT_EQ(qvStringMatch_findTStringI(text, u"absent"), nullptr);
  // "NEEDLE" starts at index 9 and is 6 long, so 15 is the smallest window that holds it whole.
  EXPECT_EQ(qvStringMatch_findStringNI(text, u"needle", 15), text + 9);
  EXPECT_EQ(qvStringMatch_findStringNI(text, u"needle", 14), nullptr);  // window too short
  EXPECT_EQ(qvStringMatch_findStringNI(text, u"needle", 0), nullptr);
  EXPECT_EQ(qvStringMatch_findStringNI(u"ab", u"abc", 99), nullptr);
  // Only the first 6 characters of "needlework" are sought. The exact search passes "NEEDLE" at 9
  // and stops at 17; ignoring case stops at 9.
  EXPECT_EQ(qvStringMatch_findStringExt(text, u"needlework", 100, 6, true), text + 17);
  EXPECT_EQ(qvStringMatch_findStringExt(text, u"needlework", 100, 6, false), text + 9);
  EXPECT_EQ(qvStringMatch_findStringExt(text, u"needle", 100, 0, false), nullptr);
  // The hit is the 'N' at index 9, although the comma at 15 is followed by a space, so ",N" is not
  // matched as one unit. The lowercase 'n' at index 2 is passed over.
  EXPECT_EQ(qvStringMatch_findSubString(text, u",N"), text + 9);
  EXPECT_EQ(qvStringMatch_findSubString(text, u"#"), nullptr);
  const char* narrow = "Level ABC";
  EXPECT_EQ(qvStringMatch_findAStringI(narrow, "abc"), narrow + 6);
  EXPECT_EQ(qvStringMatch_findStringNAI(narrow, "abc", 8), nullptr);
  EXPECT_EQ(qvStringMatch_findTStringI(nullptr, u"a"), nullptr);
}

TEST(QvStringMatch, Classification) {
  struct Case {
    const char16_t* text;
    // With all set, every character must qualify; without it one digit is enough, as in "x1". A
    // minus counts only at the front, so "1-2" fails, yet a lone "-" passes and the number of dots
    // is not limited.
    bool all;
    bool dot;
    bool minus;
    bool numeric;
  } numbers[] = {
      {u"-12", true, false, true, true},  {u"-", true, false, true, true},
      {u"1-2", true, false, true, false}, {u"1.2.3", true, true, false, true},
      {u"1.2", true, false, false, false}, {u"x1", false, false, false, true},
      {u"", true, true, true, false},     {nullptr, true, false, false, false},
  };
  for (const Case& c : numbers) {
    EXPECT_EQ(qvStringMatch_isNumeric(c.text, c.all, c.dot, c.minus), c.numeric);
    EXPECT_EQ(qvStringMatch_isNumericW(c.text, c.all, c.dot, c.minus), c.numeric);
  }
  EXPECT_TRUE(qvStringMatch_isNumericA("-1.5", true, true, true));

  EXPECT_TRUE(qvStringMatch_isAlpha(u"ab\u0081\u00A5", true));  // codes 128 to 165 are letters
  EXPECT_FALSE(qvStringMatch_isAlpha(u"ab\u00A6", true));
  EXPECT_FALSE(qvStringMatch_isAlphaA("ab\xE9", true));
  EXPECT_TRUE(qvStringMatch_isAlphaA("1a", false));
  EXPECT_TRUE(qvStringMatch_isAlphaNumeric(u"a1", true));
  EXPECT_FALSE(qvStringMatch_isAlphaNumeric(u"a-1", true));

  // Empty text passes when all characters must qualify and fails when one is required, unlike
  // isNumeric, which rejects it even with all set.
  EXPECT_TRUE(qvStringMatch_isPrintable(u"", true));
  EXPECT_FALSE(qvStringMatch_isPrintable(u"", false));
  EXPECT_FALSE(qvStringMatch_isPrintable(nullptr, true));
  EXPECT_FALSE(qvStringMatch_isPrintable(u"ab\u0100", true));  // low byte 0
  // The literal is split so that the hex escape ends at 01 and doesn't take in the 'a' as another
  // digit.
  EXPECT_TRUE(qvStringMatch_isPrintable(u"\x01" u"a", false));
}

// The characters just inside the outer quotes must exist and must not be quotes themselves, which
// rules out "''", "'''", "''a'" and "'a''".
TEST(QvStringMatch, IsQuoted) {
  struct Case {
    const char16_t* text;
    bool quoted;
  } cases[] = {
      {u"'a'", true}, {u"'ab'", true}, {u"''", false}, {u"'''", false},
      {u"''a'", false}, {u"'a''", false}, {u"'a", false}, {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(qvStringMatch_isQuoted(c.text, u'\''), c.quoted);
}

TEST(QvStringMatch, LevenshteinDistance) {
  // Declared first, so its lifetime spans every distance call below, including the failing one.
  HostHeapBalance heap;
  struct Case {
    const char16_t* a;
    const char16_t* b;
    int distance;
  } cases[] = {
      {u"flaw", u"lawn", 2}, {u"kitten", u"sitting", 3}, {u"", u"abc", 3},
      {u"abcd", u"", 4},     {u"same", u"same", 0},      {u"Case", u"case", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvStringMatch_calcLevenshteinDistance(c.a, c.b), c.distance);
    // Swapping the arguments must not change the distance: "flaw" to "lawn" drops 'f' and adds
    // 'n', and the way back also takes two edits.
    EXPECT_EQ(qvStringMatch_calcLevenshteinDistance(c.b, c.a), c.distance);
  }
  // Must stay after the table, whose cases need working allocations. The failure shows as -1,
  // which no real distance can be; "ab" and "cd" would otherwise give 2.
  dlmSystem_failAllocationsAfter(1);
  EXPECT_EQ(qvStringMatch_calcLevenshteinDistance(u"ab", u"cd"), -1);
}
