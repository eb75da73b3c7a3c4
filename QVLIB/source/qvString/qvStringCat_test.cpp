/*
 * Checks the sized appends and the padding functions against caller buffers whose final text and
 * return value are both known. Plain and formatted appends run through tables of start length,
 * limit and expected result, so a boundary shift shows up as one failing row. Wide and 8-bit forms
 * are compared where their rules agree and tested apart where the formatters differ. Argument
 * errors and a failed work area come last in the formatted test.
 */
#include "qvString/qvStringCat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;

// Turns variadic arguments into a va_list, because the VAList form has its own error result: 0 for
// a null dst, where the V form returns kError.
int sizedVAListOf(char* dst, size_t n, size_t m, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = qvStringCat_sizedAVAList(dst, n, m, format, args);
  va_end(args);
  return result;
}

}  // namespace

TEST(QvStringCat, SizedKeepsAtMostNCharacters) {
  struct Case {
    const char* dst;
    const char* src;
    size_t n;
    int result;
    const char* expect;
  } cases[] = {
      {"abc", "defgh", 6, 6, "abcdef"}, {"abc", "de", 6, 5, "abcde"}, {"abc", "de", 5, 5, "abcde"},
      {"abcdefgh", "x", 5, 5, "abcde"}, {"ab", "", 5, 2, "ab"},
  };
  // The third row lands exactly on n: 3 + 2 is not below 5, so the cutting branch copies 2
  // characters and still yields the whole text.
  for (const Case& c : cases) {
    char narrow[16];
    std::strcpy(narrow, c.dst);
    EXPECT_EQ(qvStringCat_sizedA(narrow, c.src, c.n), c.result) << c.dst << "+" << c.src;
    EXPECT_STREQ(narrow, c.expect);
    WChar wide[16];
    std::u16string start(c.dst, c.dst + std::strlen(c.dst)), add(c.src, c.src + std::strlen(c.src));
    // The extra unit copies the terminator, which the append needs to find the end of dst.
    std::copy(start.c_str(), start.c_str() + start.size() + 1, wide);
    EXPECT_EQ(qvStringCat_sized(wide, add.c_str(), c.n), c.result);
    EXPECT_EQ(std::u16string(wide), std::u16string(c.expect, c.expect + std::strlen(c.expect)));
  }
  WChar buf[4] = u"a";
  EXPECT_EQ(qvStringCat_sized(buf, nullptr, 3), kError);
  EXPECT_EQ(qvStringCat_sized(buf, u"b", 0), kError);
}

TEST(QvStringCat, SizedVFormatsThroughTheWorkArea) {
  HostHeapBalance heap;
  struct Case {
    size_t startLength;
    size_t n;
    size_t m;
    int result;
    size_t endLength;
  } cases[] = {
      {510, 511, 100, 5, 510},  // already n - 1 characters: nothing appended
      {500, 511, 100, 5, 505},
      {508, 511, 100, 5, 510},  // at most n - length - 1 appended
      {600, 511, 100, 511, 511},  // longer than n: cut at n
      {0, 511, 0, 0, 0},
      {0, 511, 300, 5, 5},  // a heap work area
  };
  for (const Case& c : cases) {
    std::u16string buf(c.startLength, u'x');
    // Zero units after the start text end it at startLength and leave room for the 600-character
    // row, which is cut at index 511.
    buf.resize(700, u'\0');
    EXPECT_EQ(qvStringCat_sizedV(buf.data(), c.n, c.m, u"%d", 12345), c.result) << c.startLength;
    EXPECT_EQ(std::u16string(buf.c_str()).size(), c.endLength) << c.startLength;
  }
  // A text longer than the work area keeps m - 1 characters; one of exactly m stays whole in
  // the wide form, while the standard 8-bit formatter keeps m - 1 of it.
  WChar wide[32] = u"";
  EXPECT_EQ(qvStringCat_sizedV(wide, 30, 3, u"%s", u"12345"), 5);
  EXPECT_EQ(std::u16string(wide), u"12");
  wide[0] = u'\0';
  // The result 5 is not above m, so nothing is cut; the work area holds m + 1 units in the wide
  // form.
  EXPECT_EQ(qvStringCat_sizedV(wide, 30, 5, u"%s", u"12345"), 5);
  EXPECT_EQ(std::u16string(wide), u"12345");
  char narrow[32] = "";
  EXPECT_EQ(qvStringCat_sizedVA(narrow, 30, 5, "%s", "12345"), 5);
  EXPECT_STREQ(narrow, "1234");

  EXPECT_EQ(qvStringCat_sizedV(nullptr, 5, 5, u"%d", 1), kError);
  EXPECT_EQ(qvStringCat_sizedV(wide, 0, 5, u"%d", 1), kError);
  EXPECT_EQ(sizedVAListOf(nullptr, 5, 5, "%d", 1), 0);
  // With m 400 the work area must come from the heap, so the refused allocation gives 0 and leaves
  // dst as it was.
  dlmSystem_failAllocationsAfter(0);
  wide[0] = u'\0';
  EXPECT_EQ(qvStringCat_sizedV(wide, 30, 400, u"%d", 7), 0);
  EXPECT_EQ(std::u16string(wide), u"");
}

TEST(QvStringCat, Padding) {
  WChar text[16] = u"1234567";
  // 7 + 5 reaches size 10, so count drops to 10 - 7 - 1 = 2.
  EXPECT_EQ(qvStringCat_padWithTChars(text, u'.', 5, 10), 2u);
  EXPECT_EQ(std::u16string(text), u"1234567..");
  EXPECT_EQ(qvStringCat_padWithTChars(text, u'.', 5, 10), 0u);  // already size - 1
  EXPECT_EQ(qvStringCat_padWithTChars(nullptr, u'.', 5, 10), 5u);
  WChar fresh[8] = u"ab";
  EXPECT_EQ(qvStringCat_padWithTChars(fresh, u'-', 3, 8), 3u);
  EXPECT_EQ(std::u16string(fresh), u"ab---");

  WChar fill[8] = u"abcdefg";
  // Without terminate the old text after the filled part stays visible; the next call ends it at
  // index 2.
  EXPECT_EQ(qvStringCat_padWithWChars(fill, u'*', 3, false), 3u);
  EXPECT_EQ(std::u16string(fill), u"***defg");
  EXPECT_EQ(qvStringCat_padWithWChars(fill, u'#', 2, true), 2u);
  EXPECT_EQ(std::u16string(fill), u"##");
  char bytes[8] = "abc";
  EXPECT_EQ(qvStringCat_padWithAChars(bytes, 'z', 2, true), 2u);
  EXPECT_STREQ(bytes, "zz");
  EXPECT_EQ(qvStringCat_padWithAChars(nullptr, 'z', 4, true), 4u);
}
