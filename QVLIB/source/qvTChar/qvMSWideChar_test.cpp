/*
 * Checks the copies between the two wide types and the UTF-8 wrappers, mainly how each reads n.
 * Copying to Windows text treats n as characters, copying back treats it as the buffer size, and
 * the two directions also refuse bad arguments with different values, (size_t)-1 and 0.
 */
#include "qvTChar/qvMSWideChar.h"

#include <gtest/gtest.h>

#include <string>

TEST(QvMSWideChar, FromMSWCharCopiesPlusOneAndRefusesBadArguments) {
  MSWideChar dst[8];
  // Three characters plus a terminator at index 3 use four units.
  EXPECT_EQ(qvMSWideChar_fromMSWChar(dst, u"abcdef", 3), 3u);
  EXPECT_EQ(std::u16string(dst), u"abc");
  const size_t refused = static_cast<size_t>(-1);
  EXPECT_EQ(qvMSWideChar_fromMSWChar(nullptr, u"a", 3), refused);
  EXPECT_EQ(qvMSWideChar_fromMSWChar(dst, dst, 3), refused);
  EXPECT_EQ(qvMSWideChar_fromMSWChar(dst, u"a", 0), refused);
}

// Windows text loses its byte-order mark; the buffer size includes the terminator.
TEST(QvMSWideChar, ToMSWCharSkipsTheByteOrderMark) {
  MSWChar dst[8];
  EXPECT_EQ(qvMSWideChar_toMSWChar(dst, u"\uFEFFabc", 8), 3u);
  EXPECT_EQ(std::u16string(dst), u"abc");
  EXPECT_EQ(qvMSWideChar_toMSWChar(dst, u"abcdef", 4), 3u);
  EXPECT_EQ(std::u16string(dst), u"abc");
  // Skipping the mark leaves an empty text, which is still written as a terminator.
  EXPECT_EQ(qvMSWideChar_toMSWChar(dst, u"\uFEFF", 8), 0u);
  EXPECT_EQ(std::u16string(dst), u"");
  EXPECT_EQ(qvMSWideChar_toMSWChar(dst, dst, 8), 0u);
  EXPECT_EQ(qvMSWideChar_toMSWChar(dst, u"a", 0), 0u);
}

TEST(QvMSWideChar, Utf8Conversions) {
  MSWideChar wide[8];
  EXPECT_EQ(qvMSWideChar_fromUTF8(wide, "\xC3\xA9t\xC3\xA9", 0), 3u);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
  EXPECT_EQ(qvMSWideChar_fromUTF8(nullptr, "a", 0), 0u);
  char out[8];
  // The wrapper passes n 4, the wide length plus one, which is just enough for one byte per
  // character.
  EXPECT_EQ(qvMSWideChar_toUTF8(out, u"abc"), 3u);
  EXPECT_STREQ(out, "abc");
  // Sized by the wide length: a character needing more bytes than that is left out.
  EXPECT_EQ(qvMSWideChar_toUTF8(out, u"a\u00E9"), 1u);
  EXPECT_STREQ(out, "a");
}
