#include "host/text/HostConvert.h"

#include <gtest/gtest.h>

#include <string>

// Multibyte to wide in the UTF-8 test locale: the result counts what was written including the
// terminator; a cut never splits a surrogate pair; bad bytes become U+FFFD.
TEST(HostConvert, MultibyteToUnicode) {
  struct Case {
    const char* src;
    int srcLen;
    int dstChars;
    std::u16string expect;
    int result;
  } cases[] = {
      {"abc", -1, 10, u"abc", 4},
      {"abc", -1, 3, u"ab", 3},
      {"abc", 2, 10, u"ab", 3},
      {"abc", -1, 1, u"", 1},
      {"\xC3\xA9t\xC3\xA9", -1, 10, u"\u00E9t\u00E9", 4},
      {"\xF0\x9F\x98\x80z", -1, 10, u"\U0001F600z", 4},
      {"\xF0\x9F\x98\x80z", -1, 2, u"", 1},  // the pair does not fit in one unit
      {"a\xFF" "b", -1, 10, u"a\uFFFDb", 4},
  };
  for (const Case& c : cases) {
    WChar dst[16];
    std::fill(std::begin(dst), std::end(dst), u'#');
    EXPECT_EQ(mdlCnv_convertMultibyteToUnicode(c.src, c.srcLen, dst, c.dstChars), c.result) << c.src;
    EXPECT_EQ(std::u16string(dst), c.expect) << c.src;
  }
  EXPECT_EQ(mdlCnv_convertMultibyteToUnicode("abc", -1, nullptr, 0), 4);  // measure
  EXPECT_EQ(mdlCnv_convertMultibyteToUnicode(nullptr, -1, nullptr, 0), 0);
}

// Wide to multibyte: never part of a multibyte character; unencodable units become '?'.
TEST(HostConvert, UnicodeToMultibyte) {
  struct Case {
    const char16_t* src;
    int dstBytes;
    std::string expect;
    int result;
  } cases[] = {
      {u"abc", 10, "abc", 4},
      {u"abc", 2, "a", 2},
      {u"a\u00E9", 3, "a", 2},  // the two bytes of U+00E9 do not fit beside the terminator
      {u"a\u00E9", 4, "a\xC3\xA9", 4},
      {u"\u00E9\u00E9", 5, "\xC3\xA9\xC3\xA9", 5},  // exactly fits
      {u"\u00E9\u00E9", 4, "\xC3\xA9", 3},  // one byte short: the last character goes whole
      {u"\U0001F600", 10, "\xF0\x9F\x98\x80", 5},
      {u"x\xD800y", 10, "x?y", 4},  // a lone surrogate has no encoding
  };
  for (const Case& c : cases) {
    char dst[16];
    std::fill(std::begin(dst), std::end(dst), '#');
    EXPECT_EQ(mdlCnv_convertUnicodeToMultibyte(c.src, -1, dst, c.dstBytes), c.result);
    EXPECT_EQ(std::string(dst), c.expect);
  }
  EXPECT_EQ(mdlCnv_convertUnicodeToMultibyte(u"\u00E9", -1, nullptr, 0), 3);
  EXPECT_EQ(mdlCnv_convertUnicodeToMultibyte(nullptr, -1, nullptr, 0), 0);
}
