#include "platform/rt_convert.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr size_t kError = static_cast<size_t>(-1);

TEST(RtConvert, Utf8RoundTrip) {
  const char16_t* texts[] = {u"", u"plain", u"\u00E9t\u00E9", u"\u20AC 5", u"\U0001F600\U00010000\U0010FFFF"};
  for (const char16_t* text : texts) {
    std::string utf8 = rt::toUtf8(text);
    EXPECT_EQ(rt::fromUtf8(utf8), text) << utf8;
  }
  EXPECT_EQ(rt::toUtf8(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

// A terminated text converts up to its terminator; a null one (an unset field) is empty.
TEST(RtConvert, TerminatedUtf8StopsAtTheTerminatorAndNullIsEmpty) {
  const char* unset = nullptr;
  EXPECT_EQ(rt::fromUtf8(unset), u"");
  const char field[16] = "\xC3\xA9t\0rest";
  EXPECT_EQ(rt::fromUtf8(field), u"\u00E9t");
}

// One U+FFFD per maximal invalid subpart, the rest of the text kept.
TEST(RtConvert, InvalidUtf8BecomesReplacement) {
  struct Case {
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"\xFF", u"\uFFFD"},
      {"a\x80z", u"a\uFFFDz"},
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                           // overlong lead
      {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},                 // overlong three bytes
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},                 // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},       // past U+10FFFF
      {"\xE2\x82", u"\uFFFD"},                                 // truncated at the end
      {"\xE2\x82z", u"\uFFFDz"},                               // truncated before ASCII
      {"\xF0\x9F\x98\xC3\xA9", u"\uFFFD\u00E9"},               // truncated before a character
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},    // nulls are text
  };
  for (const Case& c : cases) EXPECT_EQ(rt::fromUtf8(c.bytes), c.text) << c.bytes.size();
}

TEST(RtConvert, LoneSurrogatesBecomeReplacement) {
  EXPECT_EQ(rt::toUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
  EXPECT_EQ(rt::toUtf8(u"\xDC00\xD83D\xDE00"), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
  EXPECT_EQ(rt::toUtf8(u"\xD83Dx"), "\xEF\xBF\xBDx");
}

// The explicit-length converters measure the whole text and never write part of a character.
TEST(RtConvert, ExplicitLengthConvertersStopAtWholeCharacters) {
  char16_t units[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(rt_utf8ToUtf16("a\xF0\x9F\x98\x80" "b", 6, units, 2), 4u);
  EXPECT_EQ(std::u16string(units, 4), u"axxx");  // no half pair, nothing after the cut
  char bytes[6] = "xxxxx";
  EXPECT_EQ(rt_utf16ToUtf8(u"\u00E9\u20AC", 2, bytes, 4), 5u);
  EXPECT_EQ(std::string(bytes, 5), "\xC3\xA9xxx");
  EXPECT_EQ(rt_utf8ToUtf16(nullptr, 3, units, 4), 0u);
}

TEST(RtConvert, LocaleConversionsInUtf8) {
  char16_t wide[8];
  EXPECT_EQ(rt_mbstowcs(wide, "\xC3\xA9t\xC3\xA9", 8), 3u);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
  char narrow[8];
  EXPECT_EQ(rt_wcstombs(nullptr, u"\u00E9t\U0001F600", 0), 7u);
  EXPECT_EQ(rt_wcstombs(narrow, u"\u00E9t\U0001F600", 8), 7u);
  EXPECT_STREQ(narrow, "\xC3\xA9t\xF0\x9F\x98\x80");
  char exact[3] = {'x', 'x', 'x'};
  EXPECT_EQ(rt_wcstombs(exact, u"abc", 3), 3u);  // full: no terminator
  EXPECT_EQ(std::string(exact, 3), "abc");
  EXPECT_EQ(rt_mbstowcs(wide, "abc", 0), 0u);
}

TEST(RtConvert, LocaleConversionErrors) {
  struct Case {
    const char* locale;
    const char* narrow;
    const char16_t* wide;
  } cases[] = {
      {"C.UTF-8", "\xE2\x82", u"\xDFFF"},      // truncated character; lone low surrogate
      {"C.UTF-8", "\xED\xA0\x80", u"\xD800"},  // encoded surrogate; lone high surrogate
      {"C", "\xC3\xA9", u"\u00E9"},            // "C" is ASCII here
  };
  for (const Case& c : cases) {
    std::setlocale(LC_ALL, c.locale);
    errno = 0;
    EXPECT_EQ(rt_mbstowcs(nullptr, c.narrow, 0), kError) << c.locale;
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_EQ(rt_wcstombs(nullptr, c.wide, 0), kError) << c.locale;
  }
  std::setlocale(LC_ALL, "C.UTF-8");
  errno = 0;
  EXPECT_EQ(rt_mbstowcs(nullptr, nullptr, 0), kError);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(rt_wcstombs(nullptr, nullptr, 0), kError);
}

// The lossy locale form every layer uses: what the locale cannot hold becomes one '?' per
// character (a surrogate pair is one character), and the text ends at its first NUL.
TEST(RtConvert, ToLocaleReplacesWhatTheLocaleCannotHold) {
  struct Case {
    const char* locale;
    std::u16string_view wide;
    std::string narrow;
  } cases[] = {
      {"C.UTF-8", u"\u00E9t\U0001F600", "\xC3\xA9t\xF0\x9F\x98\x80"},
      {"C.UTF-8", u"a\xD800" u"b\xDC00", "a?b?"},
      {"C.UTF-8", std::u16string_view(u"ab\0cd", 5), "ab"},
      {"C", u"x\u00E9\U0001F600y", "x??y"},
      {"C", u"", ""},
  };
  for (const Case& c : cases) {
    std::setlocale(LC_ALL, c.locale);
    EXPECT_EQ(rt::toLocale(c.wide), c.narrow) << c.locale;
  }
  std::setlocale(LC_ALL, "C.UTF-8");
}

// The widening converters, one per meaning, on text the locale reads and text it does not: the
// lossy form gives U+FFFD per byte it cannot read, the exact form nothing, the UTF-8 fallback its
// UTF-8 reading (here the same bytes), Latin-1 every byte as its code point. 8-bit text ends at
// its first NUL for the locale forms; Latin-1 takes every byte of the view.
TEST(RtConvert, WideningConvertersKeepTheirMeaning) {
  std::setlocale(LC_ALL, "C.UTF-8");
  struct Case {
    std::string_view bytes;
    std::u16string_view lossy;
    bool exact;
    std::u16string_view latin1;
  } cases[] = {
      {"plain", u"plain", true, u"plain"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9", true, u"\u00C3\u00A9t\u00C3\u00A9"},
      {"\xF0\x9F\x98\x80", u"\U0001F600", true, u"\u00F0\u009F\u0098\u0080"},
      {"a\xFF" "b", u"a\uFFFDb", false, u"a\u00FFb"},
      {"\xE9t\xE9", u"\uFFFDt\uFFFD", false, u"\u00E9t\u00E9"},
      {"\xC3", u"\uFFFD", false, u"\u00C3"},  // cut inside a character
      {std::string_view("ab\0cd", 5), u"ab", true, std::u16string_view(u"ab\0cd", 5)},
      {"", u"", true, u""},
  };
  for (const Case& c : cases) {
    const std::string shown(c.bytes);
    EXPECT_EQ(rt::fromLocale(c.bytes), c.lossy) << shown;
    const std::optional<std::u16string> exact = rt::fromLocaleExact(c.bytes);
    EXPECT_EQ(exact.has_value(), c.exact) << shown;
    if (exact) {
      EXPECT_EQ(*exact, c.lossy) << shown;
    }
    EXPECT_EQ(rt::fromLocaleOrUtf8(c.bytes), c.exact ? c.lossy : rt::fromUtf8(shown.c_str())) << shown;
    EXPECT_EQ(rt::fromLatin1(c.bytes), c.latin1) << shown;
  }
  const char* none = nullptr;
  EXPECT_EQ(rt::fromLocale(none), u"");
  EXPECT_EQ(rt::fromLocaleOrUtf8(none), u"");
  EXPECT_EQ(rt::fromLatin1(none), u"");
  // Narrowing with the UTF-8 fallback: what the locale cannot represent (a lone surrogate) makes
  // the whole text UTF-8, where it becomes U+FFFD.
  EXPECT_EQ(rt::toLocaleOrUtf8(u"\u00E9t"), "\xC3\xA9t");
  EXPECT_EQ(rt::toLocaleOrUtf8(u"a\xD800"), "a\xEF\xBF\xBD");
}

// Under a locale without multibyte characters the locale forms read only ASCII: the other bytes
// are the lossy form's U+FFFD and the fallback's UTF-8 reading.
TEST(RtConvert, WideningInTheCLocale) {
  std::setlocale(LC_ALL, "C");
  if (rt_mbstowcs(nullptr, "\xC3\xA9", 0) == kError) {
    EXPECT_EQ(rt::fromLocale("x\xC3\xA9"), u"x\uFFFD\uFFFD");
    EXPECT_FALSE(rt::fromLocaleExact("x\xC3\xA9").has_value());
    EXPECT_EQ(rt::fromLocaleOrUtf8("x\xC3\xA9"), u"x\u00E9");
  }
  EXPECT_EQ(rt::fromLocale("ascii"), u"ascii");
  std::setlocale(LC_ALL, "C.UTF-8");
}

TEST(RtConvert, OsPathTurnsBackslashesIntoSlashes) {
  char path[32];
  EXPECT_EQ(rt_osPath(u"C:\\dir\\f\u00E9.txt", path, sizeof path), 14u);
  EXPECT_STREQ(path, "C:/dir/f\xC3\xA9.txt");
  EXPECT_EQ(rt::osPath(u"\\\\server\\share/x"), "//server/share/x");
  char small[4] = "abc";
  EXPECT_EQ(rt_osPath(u"long\\path", small, sizeof small), 9u);
  EXPECT_STREQ(small, "abc");  // too small: untouched
  EXPECT_EQ(rt_osPath(nullptr, path, sizeof path), 0u);
  EXPECT_STREQ(path, "");
}

}  // namespace
