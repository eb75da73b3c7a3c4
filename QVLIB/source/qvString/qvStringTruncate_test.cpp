/*
 * Checks the truncation functions through fixed texts, comparing result code and text so that a
 * wrong length and a wrong cut both show. Most tests run a table through the wide function and
 * then repeat a case or two on the 8-bit twin. The first three tests write into a separate buffer;
 * the last two shorten the text in place, so they start from writable arrays.
 */
#include "qvString/qvStringTruncate.h"
#include "qvStatus/qvStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using qv::kError;

TEST(QvStringTruncate, SimpleCutsAtTheAlignedPlace) {
  // With n = 10 and a three-character ellipsis, 10 - 3 - 1 = 6 characters are kept, so a cut text
  // has 9 characters, not 10. The middle cut halves what is kept and drops an odd one.
  struct Case {
    const char16_t* src;
    size_t n;
    int align;
    int result;
    std::u16string expect;
  } cases[] = {
      {u"abcdefghijk", 10, QVSTRING_TRUNCATE_Left, 9, u"...fghijk"},
      {u"abcdefghijk", 10, QVSTRING_TRUNCATE_Middle, 9, u"abc...ijk"},
      {u"abcdefghijk", 10, QVSTRING_TRUNCATE_Right, 9, u"abcdef..."},
      {u"abcdefghijk", 9, QVSTRING_TRUNCATE_Middle, 7, u"ab...jk"},  // keep 5: two on each side
      {u"abcdefghij", 10, QVSTRING_TRUNCATE_Right, 0, u"abcdefghij"},  // exactly n stays whole
  };
  for (const Case& c : cases) {
    WChar dst[32];
    EXPECT_EQ(qvStringTruncate_simple(dst, c.src, u"...", c.n, c.align), c.result);
    EXPECT_EQ(std::u16string(dst), c.expect);
  }
  // The unknown align is refused only after the work area is set up, but before the copy back, so
  // dst must still hold its old text.
  WChar dst[16] = u"untouched";
  EXPECT_EQ(qvStringTruncate_simple(dst, u"abcdefghijk", u"...", 10, 7), -1);
  EXPECT_EQ(qvStringTruncate_simple(dst, u"abcdefghijk", u"...", 3, 2), -1);  // ellipsis of n
  EXPECT_EQ(std::u16string(dst), u"untouched");
  char narrow[16];
  EXPECT_EQ(qvStringTruncate_simpleA(narrow, "abcdefghijk", nullptr, 10, QVSTRING_TRUNCATE_Left), 9);
  EXPECT_STREQ(narrow, "cdefghijk");  // a null ellipsis is empty
}

TEST(QvStringTruncate, AtSeparatorKeepsTheLongerSide) {
  // In the first row the separator is at 8 and 6 characters remain from it on; the left side is
  // longer and 8 + 3 is below 12, so it stays. In the third the right side would need 3 + 13, so
  // the middle cut takes over with four characters on each side.
  struct Case {
    const char16_t* src;
    const char16_t* ellipsis;
    size_t n;
    int align;
    int result;
    std::u16string expect;
  } cases[] = {
      {u"abcdefgh.ijklm", u"...", 12, 1, 11, u"abcdefgh..."},
      {u"abc.defghi", u"~", 10, 1, 7, u"~defghi"},
      {u"a.bcdefghijklm", u"...", 12, 1, 11, u"a.bc...jklm"},  // the right side does not fit
      {u"ab.cd.efghijkl", u"...", 12, 1, 11, u"ab.c...ijkl"},  // two separators: the middle cut
      {u"abcdefghijklmn", u"...", 12, 1, 11, u"abcd...klmn"},  // no separator: simple
      {u"abcdefgh.ijklm", u"...", 12, 2, 11, u"abcdefgh..."},  // align right: simple
      {u"short.txt", u"...", 12, 1, 9, u"short.txt"},          // shorter than n: its length
  };
  for (const Case& c : cases) {
    WChar dst[32];
    EXPECT_EQ(qvStringTruncate_atSeparator(dst, c.src, c.ellipsis, u'.', c.n, nullptr, 0, c.align), c.result);
    EXPECT_EQ(std::u16string(dst), c.expect);
  }
  char narrow[32];
  EXPECT_EQ(qvStringTruncate_atSeparatorA(narrow, "abcdefgh.ijklm", "...", '.', 12, nullptr, 0, 1), 11);
  EXPECT_STREQ(narrow, "abcdefgh...");
}

TEST(QvStringTruncate, RightEndsInTheEllipsis) {
  WChar dst[16];
  // Unlike the simple cut, this one fills all n characters: 8 are copied, then the last three are
  // overwritten. The buffer therefore needs n + 1 places.
  EXPECT_EQ(qvStringTruncate_right(dst, u"abcdefghijkl", nullptr, 8), 8);
  EXPECT_EQ(std::u16string(dst), u"abcde...");
  EXPECT_EQ(qvStringTruncate_right(dst, u"abcdefghijkl", u"~", 8), 8);
  EXPECT_EQ(std::u16string(dst), u"abcdefg~");
  EXPECT_EQ(qvStringTruncate_right(dst, u"abc", nullptr, 8), 3);
  EXPECT_EQ(std::u16string(dst), u"abc");
  EXPECT_EQ(qvStringTruncate_right(dst, u"abcdefghijkl", nullptr, 3), 0);
  char narrow[16];
  EXPECT_EQ(qvStringTruncate_rightA(narrow, "abcdefghijkl", nullptr, 6), 6);
  EXPECT_STREQ(narrow, "abc...");
}

TEST(QvStringTruncate, AtRightSeparatorRemovesWholeMembers) {
  // In the first row the limit is 16 - 3 = 13: "red,green,blue" still has 14 characters, so a
  // second member goes. In the quoted row the comma at 8 has one quote after it, an odd count, so
  // the cut moves back to the opening quote at 6 and then to the comma at 5.
  struct Case {
    const char16_t* text;
    const char16_t* ellipsis;
    size_t n;
    const char16_t* quotes;
    std::u16string expect;
  } cases[] = {
      {u"red,green,blue,yellow", u"...", 16, nullptr, u"red,green..."},
      {u"abcdefghijklmnop", u"...", 10, nullptr, u"abcdefg..."},  // no separator: cut at n - 3
      {u"alpha,'b,c',delta", u"...", 12, u"'", u"alpha..."},    // the quoted member goes whole
      {u"alpha,'b,c',delta", u"...", 12, nullptr, u"alpha,'b..."},
      {u"red,green,blue", nullptr, 10, nullptr, u"red,green"},
      {u"red,green", u"...", 9, nullptr, u"red,green"},  // fits: unchanged
  };
  for (const Case& c : cases) {
    WChar text[32];
    std::u16string start(c.text);
    std::copy(start.c_str(), start.c_str() + start.size() + 1, text);
    EXPECT_EQ(qvStringTruncate_atRightSeparatorExt(text, c.ellipsis, u',', c.n, c.quotes), 0);
    EXPECT_EQ(std::u16string(text), c.expect);
    EXPECT_LE(std::u16string(text).size(), c.n);
  }
  WChar list[] = u"one;two;three";
  EXPECT_EQ(qvStringTruncate_atRightSeparator(list, u';', 10), 0);
  EXPECT_EQ(std::u16string(list), u"one;two...");
  EXPECT_EQ(qvStringTruncate_atRightSeparatorExt(nullptr, u"...", u',', 10, nullptr), kError);
  EXPECT_EQ(qvStringTruncate_atRightSeparatorExt(list, u"...", u',', 3, nullptr), kError);

  // A text that already fits gives kError in this 8-bit form, while the wide form returns 0.
  char fits[] = "a,b";
  EXPECT_EQ(qvStringTruncate_atRightSeparatorAExt(fits, "...", ',', 5, nullptr), kError);
  char narrow[] = "red,green,blue,yellow";
  EXPECT_EQ(qvStringTruncate_atRightSeparatorAExt(narrow, "...", ',', 16, nullptr), 0);
  EXPECT_STREQ(narrow, "red,green...");
}

// The 8-bit form shortens a wide copy; multibyte characters come back whole.
TEST(QvStringTruncate, AtRightSeparatorAKeepsMultibyteCharacters) {
  char text[] = "\xC3\xA9t\xC3\xA9,caf\xC3\xA9,na\xC3\xAFve";  // "été,café,naïve", 14 characters
  EXPECT_EQ(qvStringTruncate_atRightSeparatorA(text, ',', 10), 0);
  EXPECT_STREQ(text, "\xC3\xA9t\xC3\xA9...");
  // Here a fitting text gives 0, because the work is done by the wide function.
  char shortText[] = "a,b";
  EXPECT_EQ(qvStringTruncate_atRightSeparatorA(shortText, ',', 10), 0);
  EXPECT_STREQ(shortText, "a,b");
}
