/*
 * Pins down the return values and terminator positions of the mixed-width compares, conversions,
 * duplicates and formatter. Literal inputs go through each function, and the checks cover both the
 * returned count and the text left in a small stack buffer. The accented cases expect the bytes C3
 * A9 to become U+00E9, so they hold only where the runtime locale and the host converter read
 * 8-bit text as UTF-8. Buffers are reused within a test, so some checks depend on what the
 * previous call left.
 */
#include "qvTChar/qvMSWChar.h"

#include <gtest/gtest.h>

#include <string>

#include "qvTChar/qvTextTesting.h"

namespace {
using qvTextTesting::HostHeapBalance;
}

// The mixed compares are not orderings: the shorter text first, then 1 for any difference.
TEST(QvMSWChar, MixedComparesOrderByLengthThenFlagDifferences) {
  struct Case {
    const char* text8;
    const char16_t* wide;
    int strcmpResult;
    int strcmpiResult;
  } cases[] = {
      {"ab", u"abc", -1, -1},
      {"abc", u"ab", 1, 1},
      {"abc", u"abd", 1, 1},
      {"abd", u"abc", 1, 1},
      {"abc", u"abc", 0, 0},
      {"ABC", u"abc", 1, 0},
      {"", u"", 0, 0},
      {"\xE9", u"\u00E9", 1, 1},  // a byte is signed, a wide character is not the same value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qvMSWChar_strcmp(c.text8, c.wide), c.strcmpResult) << c.text8;
    EXPECT_EQ(qvMSWChar_strcmpi(c.text8, c.wide), c.strcmpiResult) << c.text8;
  }
  EXPECT_EQ(qvMSWChar_strncmp("abcX", u"abcY", 3), 0);
  // The bounded form has no length check: index 2 holds a terminator against 'c', which gives 1
  // where qvMSWChar_strcmp gives -1.
  EXPECT_EQ(qvMSWChar_strncmp("ab", u"abc", 5), 1);
  EXPECT_EQ(qvMSWChar_strncmpi("aBx", u"Aby", 2), 0);
  EXPECT_EQ(qvMSWChar_strcmp(nullptr, u"a"), -1);
  EXPECT_EQ(qvMSWChar_strncmp("a", nullptr, 1), -1);
}

// The host converters: the destination is emptied first and the count includes the terminator.
TEST(QvMSWChar, MonoConversionsThroughTheHostConverter) {
  WChar wide[8];
  // The filler makes the later check of index 0 prove that the call wrote a terminator.
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(qvMSWChar_fromMonoN(wide, nullptr, 8), 0);
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(qvMSWChar_fromMonoN(wide, "abcdef", 4), 4);
  EXPECT_EQ(std::u16string(wide), u"abc");
  // Five bytes become three characters, and the count of 4 adds the terminator.
  EXPECT_EQ(qvMSWChar_fromMono(wide, "\xC3\xA9t\xC3\xA9"), 4);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");

  char narrow[8];
  EXPECT_EQ(qvMSWChar_toMonoN(narrow, u"abc", 8), 4);
  EXPECT_STREQ(narrow, "abc");
  // The whole-text form sizes by the wide length, so multibyte text is cut on a character.
  EXPECT_EQ(qvMSWChar_toMono(narrow, u"a\u00E9"), 2);
  EXPECT_STREQ(narrow, "a");
  EXPECT_EQ(qvMSWChar_toMonoN(nullptr, u"abc", 8), 0);
}

TEST(QvMSWChar, FromUtf8UsesThePlusOneConvention) {
  WChar wide[8];
  std::fill(std::begin(wide), std::end(wide), u'#');
  EXPECT_EQ(qvMSWChar_fromUTF8(wide, "abcdef", 3), 3u);
  EXPECT_EQ(std::u16string(wide), u"abc");  // terminator at index 3
  // n 0 becomes 4, three bytes plus one. The result 2 leaves out the terminator, unlike the Mono
  // conversions.
  EXPECT_EQ(qvMSWChar_fromUTF8(wide, "\xC3\xA9z", 0), 2u);
  EXPECT_EQ(std::u16string(wide), u"\u00E9z");
  EXPECT_EQ(qvMSWChar_fromUTF8(wide, "a\xFF", 0), static_cast<size_t>(-1));
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(qvMSWChar_fromUTF8(nullptr, "a", 2), 0u);
}

TEST(QvMSWChar, ToUtf8CutsOnACharacterBoundary) {
  char out[8];
  EXPECT_EQ(qvMSWChar_toUTF8(out, sizeof out, u"a\u00E9"), 3u);
  EXPECT_STREQ(out, "a\xC3\xA9");
  EXPECT_EQ(qvMSWChar_toUTF8(out, 3, u"a\u00E9"), 1u);  // the two-byte character does not fit
  EXPECT_STREQ(out, "a");
  // The first dropped byte is 'd', which starts a character, so all three bytes that fit are kept.
  EXPECT_EQ(qvMSWChar_toUTF8(out, 4, u"abcdef"), 3u);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(qvMSWChar_toUTF8(out, 0, u"a"), 0u);
}

TEST(QvMSWChar, DuplicatesComeFromTheHostHeap) {
  // Declared before the first allocation, so it outlives the three copies and their release.
  HostHeapBalance heap;
  WCharP wide = qvMSWChar_mbsDup("\xC3\xA9t\xC3\xA9");
  WCharP copy = qvMSWChar_tcsDup(u"copy");
  char* narrow = qvMSWChar_toMbsDup(u"\u00E9t\u00E9");
  // Must stop the test on a null, because the string constructors below would read through it.
  ASSERT_TRUE(wide && copy && narrow);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
  EXPECT_EQ(std::u16string(copy), u"copy");
  EXPECT_STREQ(narrow, "\xC3\xA9t\xC3\xA9");
  dlmSystem_mdlFree(wide);
  dlmSystem_mdlFree(copy);
  dlmSystem_mdlFree(narrow);
  EXPECT_EQ(qvMSWChar_mbsDup(nullptr), nullptr);
  EXPECT_EQ(qvMSWChar_toMbsDup(nullptr), nullptr);
}

TEST(QvMSWChar, SwprintfIsTheStandardBoundedFormatter) {
  WChar buf[6];
  EXPECT_EQ(qvMSWChar_swprintf(buf, 6, u"%s", u"abcde"), 5);
  EXPECT_EQ(std::u16string(buf), u"abcde");
  // Six characters need seven units with the terminator, one more than the buffer has.
  EXPECT_EQ(qvMSWChar_swprintf(buf, 6, u"%s", u"abcdef"), -1);
  EXPECT_LT(std::u16string(buf).size(), 6u);  // the terminator stays inside n
  EXPECT_EQ(qvMSWChar_swprintf(buf, 0, u"%s", u"a"), 0);
  EXPECT_EQ(qvMSWChar_cmpi(u"ABC", u"abc"), 0);
  EXPECT_EQ(qvMSWChar_wtoi(u"42x"), 42);
}
