#include "host/text/HostStrings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Text passes between the three classes without loss when every target can represent it,
// including characters outside the BMP.
TEST(HostStrings, ConversionsRoundTrip) {
  const char* utf8 = "Stra\xC3\x9F" "e \xF0\x9F\x98\x80";
  WString fromUtf8(utf8, HOST_CHARENCODING_Utf8);
  EXPECT_EQ(fromUtf8, u"Stra\u00DFe \U0001F600");
  EXPECT_EQ(Utf8String(fromUtf8.c_str()).str(), utf8);
  // The test locale is UTF-8, so locale text and UTF-8 agree.
  EXPECT_EQ(AString(fromUtf8.c_str()).str(), utf8);
  WString back;
  back.AssignA(AString(fromUtf8.c_str()).c_str());
  EXPECT_EQ(back, fromUtf8);
  back.AssignUtf8(nullptr);
  EXPECT_TRUE(back.empty());
  EXPECT_STREQ(AString(static_cast<WCharCP>(nullptr)).c_str(), "");
  EXPECT_EQ(WString(static_cast<WCharCP>(nullptr)).size(), 0u);
  // Bad input is replaced, not refused.
  EXPECT_EQ(WString("a\xFF", HOST_CHARENCODING_Locale), u"a\uFFFD");
  EXPECT_EQ(Utf8String(u"\xDC00").str(), "\xEF\xBF\xBD");
}

TEST(HostStrings, AppendHonoursCountsAndNull) {
  WString s(u"abcdef", 3);
  s.append(u"xyz", 2).append(static_cast<WCharCP>(nullptr));
  s += u'!';
  s += WString(u"?");
  EXPECT_EQ(s, u"abcxy!?");
  EXPECT_EQ(s.size(), 7u);
}

// Formatting without a size limit in the runtime's wide dialect: %s wide, %S narrow, %ld 32 bits.
TEST(HostStrings, SprintfUsesTheWideDialectWithoutLimit) {
  WString s(u"old");
  EXPECT_EQ(s.Sprintf(u"%s|%S|%ld|%I64d", u"w", "n", int32_t(-5), int64_t(1) << 40), 20);
  EXPECT_EQ(s, u"w|n|-5|1099511627776");
  std::u16string longText(3000, u'x');
  EXPECT_EQ(s.Sprintf(u"<%s>", longText.c_str()), 3002);
  EXPECT_EQ(s.str(), u"<" + longText + u">");
  EXPECT_EQ(s.Sprintf(u"%n", nullptr), -1);  // refused conversion: error and empty
  EXPECT_TRUE(s.empty());
}
