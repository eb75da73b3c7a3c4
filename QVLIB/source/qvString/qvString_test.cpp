/*
 * Pins down the qvString functions by their results: editing and counting characters, replacing,
 * escaping, composite texts such as bit mask lists, version numbers and mail links, and distances
 * in working units. Most tests walk a table of cases and then try null, empty or refused input,
 * often on a prefilled buffer to show whether a failure leaves it alone. Forced allocation
 * failures cover the paths that need heap memory. The last tests share a fixture that activates a
 * model with known units, so their expected texts can be worked out by hand.
 */
#include "qvString/qvString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;

// qvString_vsscanf takes a va_list, which a test cannot write directly, so this variadic wrapper
// builds one from its arguments. The result is held in a variable because va_end has to run before
// the return.
int vsscanfOf(const char* text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = qvString_vsscanf(text, format, args);
  va_end(args);
  return result;
}

}  // namespace

TEST(QvString, CopyNAndDelete) {
  WChar wide[8];
  char narrow[8];
  // The count leaves out the terminator: four characters are copied and a fifth place is written,
  // so a buffer needs n + 1 places.
  EXPECT_EQ(qvString_copyN(wide, u"abcdef", 4), 4u);
  EXPECT_EQ(std::u16string(wide), u"abcd");
  EXPECT_EQ(qvString_copyNA(narrow, "abcdef", 2), 2u);
  EXPECT_STREQ(narrow, "ab");
  EXPECT_EQ(qvString_copyNA(nullptr, "a", 2), 0u);

  // A count that runs past the end is cut to what is there: from position 4 of six characters only
  // 2 can go, although 9 are asked for. A position equal to the length, a negative position and a
  // zero count remove nothing.
  struct Case {
    int pos;
    int n;
    int removed;
    std::u16string rest;
  } cases[] = {
      {1, 2, 2, u"adef"}, {4, 9, 2, u"abcd"}, {0, 6, 6, u""},
      {6, 1, 0, u"abcdef"}, {-1, 1, 0, u"abcdef"}, {2, 0, 0, u"abcdef"},
  };
  for (const Case& c : cases) {
    // The deletion works in place, so each case needs a fresh writable array.
    WChar text[] = u"abcdef";
    EXPECT_EQ(qvString_delete(text, c.pos, c.n), c.removed) << c.pos << "," << c.n;
    EXPECT_EQ(std::u16string(text), c.rest);
  }
  EXPECT_EQ(qvString_delete(nullptr, 0, 1), 0);
}

TEST(QvString, TrimsQuotesAndUnderscores) {
  // The second trim works on the result of the first. The blank between the letters must survive
  // both.
  WChar lead[] = u" \t a b \t";
  qvString_TrimLeadingWhiteSpace(lead);
  EXPECT_EQ(std::u16string(lead), u"a b \t");
  qvString_TrimTrailingWhiteSpace(lead);
  EXPECT_EQ(std::u16string(lead), u"a b");
  qvString_TrimTrailingWhiteSpace(nullptr);

  // Quotes come off in pairs until none encloses the text, so a doubled pair goes completely. A
  // lone quote, or the odd one left from three, also vanishes, but a quote on one side of other
  // text stays.
  struct Case {
    const char* text;
    const char* expect;
  } quotes[] = {
      {"\"\"a\"\"", "a"}, {"\"a b\"", "a b"}, {"\"", ""}, {"\"\"\"", ""}, {"\"a", "\"a"}, {"a\"", "a\""},
  };
  for (const Case& c : quotes) {
    char narrow[16];
    std::strcpy(narrow, c.text);
    EXPECT_EQ(qvString_stripOuterQuotesA(narrow), 0);
    EXPECT_STREQ(narrow, c.expect) << c.text;
    WChar wide[16];
    // Widens the ASCII text one character at a time; the loop ends only after the terminator has
    // been stored.
    for (size_t i = 0;; ++i)
      if (!(wide[i] = static_cast<WChar>(c.text[i]))) break;
    qvString_stripOuterQuotes(wide);
    EXPECT_EQ(std::u16string(wide), std::u16string(c.expect, c.expect + std::strlen(c.expect)));
  }

  // Blanks are replaced one for one, so two in a row give two underscores and the length stays the
  // same.
  WChar spaced[] = u"a b  c";
  EXPECT_EQ(qvString_spaceToUnderscore(spaced), 0);
  EXPECT_EQ(std::u16string(spaced), u"a_b__c");
  // An empty text counts as a failure here, not as a text with nothing to replace.
  WChar empty[] = u"";
  EXPECT_EQ(qvString_spaceToUnderscore(empty), kError);
  char spacedA[] = "x y";
  EXPECT_EQ(qvString_spaceToUnderscoreA(spacedA), 0);
  EXPECT_STREQ(spacedA, "x_y");
}

TEST(QvString, Counting) {
  // The second argument is a set of characters, not a text to find: three commas and one semicolon
  // make 4.
  EXPECT_EQ(qvString_countChars(u"a,b;c,,", u",;"), 4u);
  EXPECT_EQ(qvString_countChars(u"aaa", u"aa"), 6u);  // each character of the set counts
  EXPECT_EQ(qvString_countCharsA("a.b.c", "."), 2u);
  EXPECT_EQ(qvString_countChars(nullptr, u"a"), 0u);
  EXPECT_EQ(qvString_countTrailingDigits(u"level12"), 2u);
  // Leading zeros count as digits too, so the result is a number of characters and not related to
  // the numeric value.
  EXPECT_EQ(qvString_countTrailingDigits(u"0042"), 4u);
  EXPECT_EQ(qvString_countTrailingDigits(u"x"), 0u);
  EXPECT_EQ(qvString_countTrailingDigits(nullptr), 0u);
  // With false as the last argument the search ignores case, so "a" finds the "A". The result
  // points into the searched text itself.
  WCharCP text = u"xAb";
  EXPECT_EQ(qvString_findChars(text, u"a", false), text + 1);
}

TEST(QvString, ReplaceChars) {
  HostHeapBalance heap;
  // A null replacement acts like an empty one and removes the characters. The flag extends the set
  // to control characters, which get the same replacement: the tab stays in the third row and
  // becomes "+" in the fourth. The last row shows that the result can be longer than the source.
  struct Case {
    const char16_t* src;
    const char16_t* chars;
    const char16_t* replacement;
    bool controls;
    std::u16string expect;
  } cases[] = {
      {u"a-b-c", u"-", u"", false, u"abc"},
      {u"a-b-c", u"-", nullptr, false, u"abc"},
      {u"a-b\tc", u"-", u"+", false, u"a+b\tc"},
      {u"a-b\tc", u"-", u"+", true, u"a+b+c"},
      {u"a\u0100b\u00FFc", nullptr, u"?", true, u"a?b?c"},  // low byte 0 and 255 count as control
      {u"1,5", u",", u"::", false, u"1::5"},
  };
  for (const Case& c : cases) {
    WChar dst[32];
    EXPECT_EQ(qvString_replaceChars(dst, c.src, c.chars, c.replacement, c.controls), 0);
    EXPECT_EQ(std::u16string(dst), c.expect);
  }
  WChar same[] = u"a.b";  // dst may be src
  qvString_replaceChars(same, same, u".", u"", false);
  EXPECT_EQ(std::u16string(same), u"ab");
  // An empty source is refused as an error, just like a null destination.
  WChar dst[4] = u"old";
  EXPECT_EQ(qvString_replaceChars(dst, u"", u"a", u"b", false), kError);
  EXPECT_EQ(qvString_replaceChars(nullptr, u"a", u"a", u"b", false), kError);

  // Beyond 768 characters of output the work area comes from the host heap.
  std::u16string longText(300, u'x');
  // 300 characters replaced by three each give 900, which is past the 768 that fit without the
  // heap, so the next call depends on an allocation that can be made to fail.
  std::u16string out(1000, u'\0');
  EXPECT_EQ(qvString_replaceChars(out.data(), longText.c_str(), u"x", u"abc", false), 0);
  EXPECT_EQ(std::u16string(out.c_str()).size(), 900u);
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvString_replaceChars(out.data(), longText.c_str(), u"x", u"abc", false), kError);
  EXPECT_EQ(std::u16string(out.c_str()).size(), 900u);  // dst unchanged

  // With an empty set and the flag on, only the control character is replaced.
  char narrow[16];
  EXPECT_EQ(qvString_replaceCharsA(narrow, "a\tb", "", "_", true), 0);
  EXPECT_STREQ(narrow, "a_b");
}

TEST(QvString, ReplaceString) {
  HostHeapBalance heap;
  // When nothing is found the result is kError, yet dst still receives the source, so a caller can
  // use the text in either case. The last row would grow to 8 characters and is cut to 5 without
  // an error.
  struct Case {
    const char16_t* src;
    const char16_t* find;
    const char16_t* replacement;
    size_t n;
    bool caseSensitive;
    int result;
    std::u16string expect;
  } cases[] = {
      {u"a.b.c", u".", u"::", 100, true, 0, u"a::b::c"},
      {u"aXbxc", u"x", u"-", 100, false, 0, u"a-b-c"},
      {u"aXbxc", u"x", u"-", 100, true, 0, u"aXb-c"},
      {u"abc", u"q", u"-", 100, true, kError, u"abc"},
      {u"ab", u"abc", u"-", 100, true, kError, u"ab"},  // find longer than the source
      {u"aaaa", u"a", u"bb", 5, true, 0, u"bbbbb"},   // cut to n
  };
  for (const Case& c : cases) {
    WChar dst[32] = u"junk";
    EXPECT_EQ(qvString_replaceString(dst, c.src, c.find, c.replacement, c.n, c.caseSensitive), c.result);
    EXPECT_EQ(std::u16string(dst), c.expect);
  }
  char narrow[16];
  EXPECT_EQ(qvString_replaceStringA(narrow, "One one", "ONE", "2", 15, false), 0);
  EXPECT_STREQ(narrow, "2 2");
  // A null replacement is refused here and dst keeps its text, whereas qvString_replaceChars takes
  // null as empty.
  WChar dst[8] = u"keep";
  EXPECT_EQ(qvString_replaceString(dst, u"abc", u"b", nullptr, 7, true), kError);
  EXPECT_EQ(std::u16string(dst), u"keep");
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvString_replaceString(dst, u"abc", u"b", u"x", 7, true), kError);
  EXPECT_EQ(std::u16string(dst), u"keep");
}

TEST(QvString, ReplaceOnceAndIterative) {
  WChar dst[16];
  EXPECT_EQ(qvString_replaceStringOnce(dst, u"a-b-c", u"-", u"+", 10, true), 0);
  EXPECT_EQ(std::u16string(dst), u"a+b-c");
  // The result would have 6 characters, not fewer than n: the source is kept.
  EXPECT_EQ(qvString_replaceStringOnce(dst, u"a-b-c", u"-", u"++", 6, true), kError);
  EXPECT_EQ(std::u16string(dst), u"a-b-c");
  EXPECT_EQ(qvString_replaceStringOnce(dst, u"ab", u"abc", u"x", 10, true), kError);

  // Two replacements take "aaaa" to "baa" and then "bb".
  EXPECT_EQ(qvString_replaceIterative(dst, u"aaaa", u"aa", u"b", 15, true), 0);
  EXPECT_EQ(std::u16string(dst), u"bb");
  // The search also covers text made by earlier replacements: three blanks become two and then
  // one. A single pass would leave two blanks before the "c".
  EXPECT_EQ(qvString_replaceIterative(dst, u"a  b   c", u"  ", u" ", 15, true), 0);
  EXPECT_EQ(std::u16string(dst), u"a b c");
  // The second replacement would not fit: it stops with the first one kept.
  EXPECT_EQ(qvString_replaceIterative(dst, u"x.y.", u".", u"--", 6, true), 0);
  EXPECT_EQ(std::u16string(dst), u"x--y.");

  // Prefilled because a refused call must leave the destination alone, without even copying the
  // source.
  WChar kept[16] = u"untouched";
  // Each pair would never come to an end: the replacement contains the search text again, in the
  // second and fourth rows only when case is ignored, or the search text is empty and matches
  // anywhere.
  struct Refusal {
    const char16_t* find;
    const char16_t* replacement;
    bool caseSensitive;
  } refusals[] = {
      {u"a", u"a", true}, {u"a", u"A", false}, {u"a", u"ba", true}, {u"a", u"bA", false}, {u"", u"x", true},
  };
  for (const Refusal& r : refusals) {
    EXPECT_EQ(qvString_replaceIterative(kept, u"banana", r.find, r.replacement, 15, r.caseSensitive), kError);
    EXPECT_EQ(std::u16string(kept), u"untouched");
  }
}

TEST(QvString, Escapes) {
  // Escaping works in place and lengthens the text, here from 10 to 12 characters, so the array
  // must have room for the growth.
  WChar dos[32] = u"50% & more";
  EXPECT_EQ(qvString_escapeDos(dos), 0);
  EXPECT_EQ(std::u16string(dos), u"50%% ^& more");
  // The 12 source characters grow to 31. The ampersand and angle brackets become names without a
  // closing semicolon; the quotes, backslash, line ends and blank become a percent sign with two
  // lower-case hex digits.
  WChar html[64] = u"a&b'<>\"\\\r\n c";
  EXPECT_EQ(qvString_escapeHtml(html), 0);
  EXPECT_EQ(std::u16string(html), u"a&ampb%27&lt&gt%22%5c%0d%0a%20c");
  // Null gives 0 here, not kError as in many of the other functions.
  EXPECT_EQ(qvString_escapeHtml(nullptr), 0);
}

TEST(QvString, SymbolsToAlpha) {
  WChar dst[32];
  // The result is the length written: the foot and inch marks grow to two letters each, and the
  // accented letter and the control character become one "?" each, which makes 9.
  EXPECT_EQ(qvString_symbolsToAlpha(dst, u"5'6\" \u00E9\x01", false), 9u);
  EXPECT_EQ(std::u16string(dst), u"5ft6in ??");
  // With true the accented letter is kept, but U+00FF still becomes "?". U+0141 stays, so not
  // everything above the 8-bit range is replaced.
  EXPECT_EQ(qvString_symbolsToAlpha(dst, u"\u00E9\u00FF\u0141", true), 3u);
  EXPECT_EQ(std::u16string(dst), u"\u00E9?\u0141");
  EXPECT_EQ(qvString_symbolsToAlpha(nullptr, u"a", true), 0u);
}

TEST(QvString, Vsscanf) {
  int a = 0;
  // The %s conversion has no width limit, so the array must be large enough for the word and its
  // terminator.
  char word[8] = {};
  EXPECT_EQ(vsscanfOf("7 ab", "%d %s", &a, word), 2);
  EXPECT_EQ(a, 7);
  EXPECT_STREQ(word, "ab");
}

// --- composite texts --------------------------------------------------------------------------

TEST(QvStringComposite, BitMaskListsBothWays) {
  // The mask has two bytes, so it covers the 16 values from offset to offset + 15. A reversed
  // range is put in order and two neighbours are already written as a range. In "-5--3" the first
  // and third minus are signs and the second is the range mark; with offset -8 those values land
  // on bits 3 to 5.
  struct Case {
    const char16_t* text;
    int offset;
    const char16_t* list;
  } const cases[] = {
      {u"1,2,3,5", 0, u"1-3,5"},
      {u"5-3", 0, u"3-5"},
      {u" 7 , 1-2, x, 9-, 4x", 0, u"1-2,7"},  // members that are neither are ignored
      {u"12 , 1 3", 0, u"12-13"},                // blanks are removed within members too
      {u"0-100", 0, u"0-15"},                    // values beyond the mask are dropped
      {u"-5--3,-1", -8, u"-5--3,-1"},
      {u"2,4,6", 1, u"2,4,6"},
      {u"", 0, u""},
      {u"1-2000000000", 1, u"1-16"},
  };
  for (Case const& c : cases) {
    // Filled with alternating bits so that a build which only sets bits, without clearing the
    // others, would fail.
    uint8_t mask[2] = {0xAA, 0xAA};
    EXPECT_EQ(qvString_buildBitMaskFromString(mask, c.text, 2, c.offset), 0);
    WChar list[64] = u"old";
    EXPECT_EQ(qvString_buildStringFromBitMask(list, mask, 2, c.offset), 0);
    // The text is narrowed to char for the failure message, which works because the cases hold
    // only ASCII.
    EXPECT_EQ(std::u16string(list), c.list) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  uint8_t mask[1];
  ASSERT_EQ(qvString_buildBitMaskFromString(mask, u"1,2,3,5", 1, 1), 0);
  // Values 1, 2, 3 and 5 with offset 1 set bits 0, 1, 2 and 4: 1 + 2 + 4 + 16 = 23, or 0x17.
  EXPECT_EQ(mask[0], 0x17);  // value v is bit v - offset, lowest bit first
  EXPECT_EQ(qvString_buildBitMaskFromString(nullptr, u"1", 1, 0), kError);
  EXPECT_EQ(qvString_buildBitMaskFromString(mask, nullptr, 1, 0), kError);
  WChar list[8];
  EXPECT_EQ(qvString_buildStringFromBitMask(list, nullptr, 1, 0), kError);
}

TEST(QvStringComposite, SplitsVersionNumbers) {
  // Starting at 9 shows that parts absent from the text are really set to 0.
  int major = 9, minor = 9, build = 9;
  EXPECT_EQ(qvString_splitVersionNumber(u"8.01.80", u".", &major, &minor, &build), 0);
  // Packs the three parts into one number for a single comparison: 8, 1 and 80 give 80000 + 100 +
  // 80. This is unambiguous while minor and build stay below 100.
  EXPECT_EQ(major * 10000 + minor * 100 + build, 80180);
  EXPECT_EQ(qvString_splitVersionNumber(u"10", u".", &major, &minor, &build), 0);
  EXPECT_EQ(major * 10000 + minor * 100 + build, 100000);
  // Each character of the second argument separates, so "-" and "_" both split. The third part is
  // "5.6" and is read as 5, because the point is no separator here. A null minor is simply
  // skipped.
  EXPECT_EQ(qvString_splitVersionNumber(u"3-4_5.6", u"-_", &major, nullptr, &build), 0);
  EXPECT_EQ(major, 3);
  EXPECT_EQ(build, 5);
  // A part is cut to 15 characters: the sixteenth digit is not read.
  EXPECT_EQ(qvString_splitVersionNumber(u"00000000000000042.1", u".", &major, &minor, nullptr), 0);
  EXPECT_EQ(major, 0);
  EXPECT_EQ(minor, 1);
  EXPECT_EQ(qvString_splitVersionNumber(u"", u".", &major, &minor, &build), kError);
  EXPECT_EQ(major + minor + build, 0);  // zeroed first
  EXPECT_EQ(qvString_splitVersionNumber(u"1.2", nullptr, &major, &minor, &build), kError);
  // Only minor and build may be null; without major the call fails.
  EXPECT_EQ(qvString_splitVersionNumber(u"1.2", u".", nullptr, &minor, &build), kError);
}

TEST(QvStringComposite, GroupsTheDigitsOfNumbers) {
  // Grouping starts only at four integer digits, and a shorter number is not even given the
  // requested decimals. From there on the fraction is rounded or padded: 12345.678 with two
  // decimals ends in .68, and 1234.5 with three ends in .500. The minus sign does not count as a
  // digit, so "-123" gets no separator.
  struct Case {
    const char16_t* in;
    WChar separator;
    int decimals;
    const char16_t* out;
  } const cases[] = {
      {u"1234567", u',', 0, u"1,234,567"},
      {u"12345", u'.', 0, u"12.345"},
      {u"999.5", u',', 2, u"999.5"},  // three integer digits: left exactly as given
      {u"999.5", u',', 0, u"999.5"},
      {u"12345.678", u'\'', 2, u"12'345.68"},
      {u"1234.5", u' ', 3, u"1 234.500"},
      {u"-123", u',', 0, u"-123"},    // only digits are grouped
      {u"-1234", u',', 0, u"-1,234"},
      {u"-123456", u',', 0, u"-123,456"},
  };
  for (Case const& c : cases) {
    // The text grows in place, so the array is much larger than the input.
    WChar text[64];
    qvString_copyN(text, c.in, 63);
    qvString_formatNumberWithSeparator(text, c.separator, c.decimals);
    EXPECT_EQ(std::u16string(text), c.out) << std::string(c.in, c.in + std::char_traits<char16_t>::length(c.in));
  }
  WChar text[16] = u"123456";
  // A separator of 0 leaves the text as it is.
  qvString_formatNumberWithSeparator(text, 0, 0);
  EXPECT_EQ(std::u16string(text), u"123456");
  qvString_formatNumberWithSeparator(nullptr, u',', 0);
  // At most 255 characters are written back.
  WChar big[400];
  // Written out, the number has 301 digits and 100 separators, 401 characters in all, which this
  // array could not hold. The limit of 255 is what keeps the write inside it.
  qvString_copyN(big, u"1e300", 10);
  qvString_formatNumberWithSeparator(big, u',', 0);
  EXPECT_EQ(std::u16string(big).size(), 255u);
  EXPECT_EQ(std::u16string(big).substr(0, 6), u"1,000,");
}

TEST(QvStringComposite, BuildsMailLinks) {
  HostHeapBalance heap;
  // The parts appear in the order subject, cc, bcc, body, which differs from the argument order.
  // The first three each end in "&", so a link without a body keeps one at its end; an empty body
  // acts like a null one. Characters outside ASCII are escaped as UTF-8 bytes: the emoji, two
  // UTF-16 units in the source, becomes four escapes.
  struct Case {
    const char16_t *to, *cc, *bcc, *subject, *body;
    const char16_t* link;
  } const cases[] = {
      {u"a@b.c", nullptr, nullptr, u"Tea & cake 100%", u"Line1\nLine2",
       u"mailto:a@b.c?subject=Tea%20%26%20cake%20100%25&body=Line1%0ALine2"},
      {nullptr, u"x@y.z", nullptr, nullptr, nullptr, u"mailto:?cc=x@y.z&"},
      {u"a@b.c", u"c@d.e", u"f@g.h", u"Hi", u"", u"mailto:a@b.c?subject=Hi&cc=c@d.e&bcc=f@g.h&"},
      {u"a b@c.d", nullptr, nullptr, u"Gr\u00f6\u00dfe \U0001F600", nullptr,
       u"mailto:a%20b@c.d?subject=Gr%C3%B6%C3%9Fe%20%F0%9F%98%80&"},
  };
  for (Case const& c : cases) {
    // The size passed leaves out the terminator, so it is one less than the array.
    WChar link[256];
    EXPECT_EQ(qvString_buildMailTo(link, 255, c.to, c.cc, c.bcc, c.subject, c.body), 0);
    EXPECT_EQ(std::u16string(link), c.link);
  }
  // A link that is too long is cut to 10 characters and still reported as a success, so the result
  // code does not tell a caller that the link is incomplete.
  WChar small[11];
  EXPECT_EQ(qvString_buildMailTo(small, 10, u"a@b.c", nullptr, nullptr, u"Hi", nullptr), 0);
  EXPECT_EQ(std::u16string(small), u"mailto:a@b");
  // A long part is cut to 1023 characters, before and after its escape, at a whole character.
  std::u16string subject = std::u16string(1021, u'a') + u"&&";
  std::vector<WChar> link(2048);
  EXPECT_EQ(qvString_buildMailTo(link.data(), 2047, nullptr, nullptr, nullptr, subject.c_str(), nullptr), 0);
  EXPECT_EQ(std::u16string(link.data()), u"mailto:?subject=" + std::u16string(1021, u'a') + u"&");
  EXPECT_EQ(qvString_buildMailTo(nullptr, 10, u"a@b.c", nullptr, nullptr, nullptr, nullptr), kError);
  WChar untouched[16] = u"untouched";
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvString_buildMailTo(untouched, 15, u"a@b.c", nullptr, nullptr, u"Hi", nullptr), kError);
  // Ends the forced failure so that it does not reach later allocations.
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(std::u16string(untouched), u"untouched");
}

namespace {

// An active model in metres and millimetres (10000 UORs per metre, 10 per millimetre) with the
// given linear precision code.
class WorkingUnits : public ::testing::Test {
 protected:
  // Every test gets its own model. The builder is a local object, yet the tests go on using the
  // activated model after it is gone. If the ASSERT fails, the test body is not run, so no test
  // works with wrong units.
  void SetUp() override {
    dgnTest::FileBuilder fb(u"units.dgn");
    fb.Activate();
    ASSERT_EQ(mdlModelRef_setWorkingUnits(mdlModelRef_getActive(), 10, 1000, u"m", u"mm"), 0);
  }
  // Drops the active model so that the next test does not inherit it or its precision.
  void TearDown() override { dgnHost_resetSession(); }
  // ASSERT needs a function returning void, and on failure it leaves only this helper; the calling
  // test continues.
  static void precision(int code) { ASSERT_EQ(mdlModelRef_setLinearPrecision(mdlModelRef_getActive(), code), 0); }
  static int precision() {
    int code = 0;
    mdlModelRef_getLinearPrecision(mdlModelRef_getActive(), &code);
    return code;
  }
};

}  // namespace

TEST_F(WorkingUnits, DistancesAsWorkingUnitText) {
  // Expected texts follow from 10000 UORs per metre and 10 per millimetre: 12345.6 is one metre
  // with 2345.6 UORs left, which is 234.56 mm. The decimals asked for are a minimum, so a model
  // that already writes more keeps them, while -1 leaves the choice to the model.
  struct Case {
    int code;
    double value;
    bool inMaster;
    int decimals;
    const char16_t* text;
  } const cases[] = {
      {104, 12345, false, -1, u"1.2345"},  // the host's text as it stands
      {104, 1.5, true, 1, u"1.5"},         // master units, trailing zeros trimmed to one
      {104, 12345, false, 2, u"1.2345"},   // fewer decimals than the model's: nothing cut
      {102, 12345, false, 4, u"1.2345"},   // more: the host writes them for the call
      {104, 12345, false, 12, u"1.234500000000"},  // past the host's eight: padded
      {201, 12345.6, false, 2, u"1:234.56"},       // raised in the model's own form
      {201, 15000, false, 1, u"1:500.0"},
      {302, 12345, false, -1, u"1:234:5.00"},
  };
  for (Case const& c : cases) {
    // Set before each call because the text depends on the active model's precision as well as on
    // the arguments.
    precision(c.code);
    WChar text[256] = u"junk";
    qvString_fromUors(text, c.value, c.inMaster, c.decimals);
    EXPECT_EQ(std::u16string(text), c.text) << c.code << " " << c.value;
    // Getting more decimals may change the model's precision for the time of the call, so it has
    // to be put back before the return.
    EXPECT_EQ(precision(), c.code);  // the model's precision is as it was
  }
  qvString_fromUors(nullptr, 1, false, 1);

  // Reading: any of the forms, into UORs or master units.
  double uors = 0;
  // One metre and 500 mm are 10000 + 5000 UORs.
  EXPECT_EQ(qvString_toUors(&uors, u"1:500", false), 0);
  EXPECT_DOUBLE_EQ(uors, 15000);
  // Two millimetres and 5 UORs are 25 UORs; divided by 10000 that is 0.0025 master units.
  EXPECT_EQ(qvString_toUors(&uors, u"0:2:5", true), 0);
  EXPECT_DOUBLE_EQ(uors, 0.0025);
  // A known value, so that a failed read can be seen to leave the output alone.
  uors = 7;
  EXPECT_EQ(qvString_toUors(&uors, u"wide", false), kError);
  EXPECT_EQ(uors, 7);
  EXPECT_EQ(qvString_toUors(nullptr, u"1", false), kError);
  EXPECT_EQ(qvString_toUors(&uors, nullptr, false), kError);
}

TEST_F(WorkingUnits, ResolutionUnitsInTheThreeFormats) {
  // Format 0 is the bare UOR value, 1 splits it into master and sub units, and 2 adds the
  // remaining UORs. Rounding has to carry: 19999 is 1 m and 999.9 mm, which rounds to 1000 mm and
  // so becomes 2:0. The sign is written once in front, and a value that rounds to zero has none.
  struct Case {
    double value;
    int format, decimals;
    const char16_t* text;
  } const cases[] = {
      {12345, 0, 2, u"12345.00"},      {12345, 1, 1, u"1:234.5"},
      {12345, 2, 2, u"1:234:5.00"},    {19999, 1, 0, u"2:0"},        // rounding carries up
      {-15000, 1, 1, u"-1:500.0"},     {9999.996, 2, 2, u"1:0:0.00"},
      {-0.001, 2, 1, u"0:0:0.0"},      {25, 2, 0, u"0:2:5"},
  };
  for (Case const& c : cases) {
    WChar text[256] = u"junk";
    EXPECT_EQ(qvString_uorToWorkingUnit(text, c.value, c.format, c.decimals), 0) << c.value;
    EXPECT_EQ(std::u16string(text), c.text) << c.value << " format " << c.format;
  }
  // Feet of 30.48 UORs and inches of 2.54: a rest a hair below a whole foot is that foot.
  ASSERT_EQ(mdlModelRef_setWorkingUnits(mdlModelRef_getActive(), 2.54, 12, u"ft", u"in"), 0);
  WChar text[256] = u"junk";
  // 45 feet less one part in a billion. Plain truncation would give 44 feet and then a rest that
  // rounds to 12 inches, so the split must tolerate such a tiny shortfall.
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 45 * 30.48 * (1 - 1e-9), 1, 0), 0);
  EXPECT_EQ(std::u16string(text), u"45:0");
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 5, 2, 0), 0);  // 5 UORs: an inch and 2.46 UORs
  EXPECT_EQ(std::u16string(text), u"0:1:2");
  // Formats outside 0 to 2 are refused on both sides.
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 1, 3, 0), kError);
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 1, -1, 0), kError);
  EXPECT_EQ(qvString_uorToWorkingUnit(nullptr, 1, 0, 0), kError);
  // This would take 301 digits, the point and two decimals, 304 characters. The text is left
  // empty, not cut, since a number without its last digits would be wrong.
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 1e300, 0, 2), kError);  // longer than 255 characters
  EXPECT_EQ(text[0], 0);
}

TEST_F(WorkingUnits, NothingInWorkingUnitsWithoutAModel) {
  // Undoes the activation made in SetUp. TearDown resets the session a second time, so a repeated
  // reset has to work.
  dgnHost_resetSession();
  WChar text[256] = u"junk";
  // This function returns nothing, so the emptied text is the caller's only sign of failure.
  qvString_fromUors(text, 12345, false, 2);
  EXPECT_EQ(text[0], 0);
  double uors = 7;
  EXPECT_EQ(qvString_toUors(&uors, u"1", false), kError);
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 12345, 1, 1), kError);
  EXPECT_EQ(qvString_uorToWorkingUnit(text, 12345, 0, 1), 0);  // the value alone needs no model
  EXPECT_EQ(std::u16string(text), u"12345.0");
}
