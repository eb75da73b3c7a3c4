/*
 * Checks the rt_ string functions and rt::trimmed by comparing their results on fixed inputs with
 * literal expectations, often held in tables whose rows a loop walks. Positions are checked as
 * pointer offsets into the input, so a result must point into the caller's own text. The tests
 * share two pieces of state, errno and the process-wide C locale. The non-ASCII case and class
 * expectations need a locale that maps beyond ASCII to be current already, and errno is cleared
 * before the calls whose effect on it is checked.
 */
#include "platform/rt_string.h"
#include "platform/rt_trim.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// A null result becomes the text "(null)", so it fails a comparison normally; building a
// std::u16string from a null pointer would be undefined.
std::u16string str(const char16_t* s) { return s ? std::u16string(s) : u"(null)"; }

TEST(RtString, LengthCopyConcatenate) {
  EXPECT_EQ(rt_wcslen(u"abc\u00E9"), 4u);
  EXPECT_EQ(rt_wcsnlen(u"abcdef", 3), 3u);
  EXPECT_EQ(rt_wcsnlen(u"ab", 5), 2u);

  char16_t buf[16];
  EXPECT_EQ(rt_wcscpy(buf, u"ab"), buf);
  EXPECT_EQ(str(rt_wcscat(buf, u"cd")), u"abcd");
  EXPECT_EQ(str(rt_wcsncat(buf, u"efgh", 2)), u"abcdef");  // always terminated
  // The limit of 5 exceeds the source, so copying ends at the source's terminator.
  EXPECT_EQ(str(rt_wcsncat(buf, u"x", 5)), u"abcdefx");

  // The last character is a surrogate pair, so the copy must hold five units before its
  // terminator.
  char16_t* copy = rt_wcsdup(u"dup\U0001F600");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(str(copy), u"dup\U0001F600");
  std::free(copy);
}

TEST(RtString, CompareOrders) {
  struct Case {
    const char16_t *a, *b;
    int cmp, icmp;
  } cases[] = {
      {u"abc", u"abc", 0, 0},  {u"abc", u"abd", -1, -1}, {u"ab", u"abc", -1, -1},
      {u"ABC", u"abc", -1, 0}, {u"\u00C9", u"\u00E9", -1, 0},
      {u"\uFFFF", u"a", 1, 1},  // code units compare unsigned
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt_wcscmp(c.a, c.b), c.cmp) << str(c.a).size();
    // rt_wcsicmp returns a difference, not -1/0/1, so only its sign is compared: 0xFFFF against
    // 'a' gives 65438, which reduces to 1.
    EXPECT_EQ((rt_wcsicmp(c.a, c.b) > 0) - (rt_wcsicmp(c.a, c.b) < 0), c.icmp);
  }
  EXPECT_EQ(rt_wcsncmp(u"abX", u"abY", 2), 0);
  EXPECT_EQ(rt_wmemcmp(u"a\0b", u"a\0c", 3), -1);  // memory compares go past terminators
}

TEST(RtString, SearchAndSpan) {
  const char16_t* s = u"path\\to\\file.ext";
  EXPECT_EQ(rt_wcschr(s, u'\\'), s + 4);
  EXPECT_EQ(rt_wcschr(s, 0), s + 16);  // the terminator is part of the string
  EXPECT_EQ(rt_wcsrchr(s, u'\\'), s + 7);
  EXPECT_EQ(rt_wcsrchr(s, u'#'), nullptr);
  EXPECT_EQ(rt_wcsstr(s, u"file"), s + 8);
  EXPECT_EQ(rt_wcsstr(s, u""), s);
  const char16_t* aaab = u"aaab";
  // The match tried at index 0 fails on its third unit; the search must retry from index 1, not
  // skip the units already read.
  EXPECT_EQ(rt_wcsstr(aaab, u"aab"), aaab + 1);
  EXPECT_EQ(rt_wcspbrk(s, u".\\"), s + 4);
  EXPECT_EQ(rt_wcspbrk(s, u"#"), nullptr);
  EXPECT_EQ(rt_wcsspn(u"  \tx", u" \t"), 3u);
  EXPECT_EQ(rt_wcscspn(s, u"."), 12u);
}

TEST(RtString, TokeniseWithContext) {
  // Tokenising writes terminators into the text, so this has to be a writable array, not a pointer
  // to a literal. Leading, doubled and trailing delimiters must yield no empty tokens.
  char16_t text[] = u",,one,,two;three,";
  char16_t* context = nullptr;
  std::u16string tokens;
  for (char16_t* t = rt_wcstok_s(text, u",;", &context); t; t = rt_wcstok_s(nullptr, u",;", &context))
    tokens += str(t) + u"|";
  EXPECT_EQ(tokens, u"one|two|three|");
  EXPECT_EQ(rt_wcstok_s(nullptr, u",", &context), nullptr);  // stays at the end

  char16_t legacy[] = u"a b";
  EXPECT_EQ(str(rt_wcstok(legacy, u" ")), u"a");
  EXPECT_EQ(str(rt_wcstok(nullptr, u" ")), u"b");
  EXPECT_EQ(rt_wcstok(nullptr, u" "), nullptr);
}

TEST(RtString, MemoryFunctions) {
  char16_t buf[6];
  rt_wmemset(buf, u'z', 6);
  EXPECT_EQ(std::u16string(buf, 6), u"zzzzzz");
  rt_wmemcpy(buf, u"abcdef", 6);
  // The source abcd overlaps its destination by three units. A plain forward copy would smear the
  // first unit and leave "aaaaaf".
  rt_wmemmove(buf + 1, buf, 4);  // overlapping
  EXPECT_EQ(std::u16string(buf, 6), u"aabcdf");
  EXPECT_EQ(rt_wmemchr(buf, u'c', 6), buf + 3);
  EXPECT_EQ(rt_wmemchr(buf, u'c', 3), nullptr);
}

// C.UTF-8 classifies and maps beyond ASCII; "C" only ASCII; surrogates are nothing.
TEST(RtString, CaseAndClassFollowTheLocale) {
  EXPECT_EQ(rt_towupper(u'\u00E9'), u'\u00C9');
  EXPECT_EQ(rt_towlower(u'\u00C9'), u'\u00E9');
  EXPECT_TRUE(rt_iswalpha(u'\u00E9'));
  EXPECT_TRUE(rt_iswspace(u'\u3000'));
  EXPECT_FALSE(rt_iswalpha(0xD83D));
  EXPECT_EQ(rt_towupper(0xD83D), 0xD83D);
  struct Class {
    int (*test)(char16_t);
    char16_t yes, no;
  } classes[] = {
      {rt_iswdigit, u'7', u'a'}, {rt_iswupper, u'Q', u'q'},  {rt_iswlower, u'q', u'Q'},
      {rt_iswalnum, u'z', u'-'}, {rt_iswpunct, u'-', u'z'},  {rt_iswprint, u' ', u'\n'},
      {rt_iswcntrl, u'\n', u' '}, {rt_iswxdigit, u'F', u'G'}, {rt_iswspace, u'\t', u'x'},
  };
  for (const Class& c : classes) {
    EXPECT_TRUE(c.test(c.yes)) << char(c.yes);
    EXPECT_FALSE(c.test(c.no)) << char(c.no);
  }

  // The locale belongs to the whole process, so it is switched back below for tests that run
  // later. The EXPECT checks in between do not end the test on failure, so that line is still
  // reached.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(rt_towupper(u'\u00E9'), u'\u00E9');
  EXPECT_EQ(rt_towupper(u'e'), u'E');
  char16_t mixed[] = u"Ab\u00C9";
  EXPECT_EQ(str(rt_wcslwr(mixed)), u"ab\u00C9");
  std::setlocale(LC_ALL, "C.UTF-8");
}

TEST(RtString, IntegerParsing) {
  // endAt counts the units consumed and is 0 when no number was found, as for a lone sign or the
  // invalid base 1. "zz" in base 36 is 35 * 36 + 35 = 1295. The last row is one above INT64_MAX:
  // the value clamps, yet all 19 digits are consumed.
  struct Case {
    const char16_t* text;
    int base;
    int64_t value;  // of rt_wcstoll
    size_t endAt;
  } cases[] = {
      {u"  -42xyz", 10, -42, 5}, {u"+17", 10, 17, 3},       {u"0x1F", 16, 31, 4},
      {u"0x1F", 0, 31, 4},       {u"017", 0, 15, 3},        {u"0xZ", 16, 0, 1},  // "0" then 'x'
      {u"zz", 36, 1295, 2},      {u"abc", 10, 0, 0},        {u"-", 10, 0, 0},
      {u"\u3000 9", 10, 9, 3},   {u"12", 1, 0, 0},          {u"101", 2, 5, 3},
      {u"9223372036854775808", 10, INT64_MAX, 19},
  };
  for (const Case& c : cases) {
    char16_t* end = nullptr;
    EXPECT_EQ(rt_wcstoll(c.text, &end, c.base), c.value) << rt_wcslen(c.text);
    EXPECT_EQ(static_cast<size_t>(end - c.text), c.endAt) << c.value;
  }
  errno = 0;
  EXPECT_EQ(rt_wcstoul(u"4294967296", nullptr, 10), UINT32_MAX);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  // A minus sign negates modulo 2^64, so "-1" is the largest value and not a range error; errno
  // must still be 0 after both calls.
  EXPECT_EQ(rt_wcstoull(u"-1", nullptr, 10), UINT64_MAX);
  EXPECT_EQ(rt_wcstoui64(u"18446744073709551615", nullptr, 10), UINT64_MAX);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(rt_wcstol(u"-2147483648", nullptr, 10), INT32_MIN);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(rt_wtol(u"12abc"), 12);
  EXPECT_EQ(rt_wtoi64(u"-5000000000"), -5000000000LL);
}

TEST(RtString, FloatParsing) {
  char16_t* end = nullptr;
  const char16_t* text = u" 1.5e3 rest";
  EXPECT_DOUBLE_EQ(rt_wcstod(text, &end), 1500.0);
  EXPECT_EQ(end, text + 6);
  EXPECT_DOUBLE_EQ(rt_wtof(u"-0.25\u00E9"), -0.25);
  EXPECT_TRUE(std::isinf(rt_wtof(u"inf")));
  const char16_t* none = u"x1";
  EXPECT_EQ(rt_wcstod(none, &end), 0.0);
  EXPECT_EQ(end, none);
}

TEST(RtString, EightBitExtras) {
  EXPECT_EQ(rt_stricmp("Hello", "hELLO"), 0);
  // '_' is 0x5F, below 'a' (0x61) but above 'A' (0x41), so comparing upper-cased forms would
  // reverse the sign.
  EXPECT_LT(rt_stricmp("_", "A"), 0);  // lower-case compare, as _wcsicmp
  EXPECT_EQ(rt_strnicmp("abX", "ABy", 2), 0);
  char s[] = "MiXed";
  EXPECT_STREQ(rt_strlwr(s), "mixed");
  EXPECT_STREQ(rt_strupr(s), "MIXED");
  char* copy = rt_strdup("copy");
  EXPECT_STREQ(copy, "copy");
  std::free(copy);
}

// Where the C library would crash on a null pointer we return a neutral value instead.
TEST(RtString, NullPointersAreHarmless) {
  char16_t buf[4] = {u'a', 0};
  EXPECT_EQ(rt_wcslen(nullptr), 0u);
  EXPECT_EQ(rt_wcscpy(buf, nullptr), buf);
  EXPECT_EQ(rt_wcscpy(nullptr, u"x"), nullptr);
  EXPECT_EQ(rt_wcsncpy(buf, nullptr, 3), buf);
  EXPECT_EQ(rt_wcscat(buf, nullptr), buf);
  // Still "a" after the three calls with a null source, so rt_wcsncpy must not pad either.
  EXPECT_EQ(str(buf), u"a");
  EXPECT_EQ(rt_wcsdup(nullptr), nullptr);
  EXPECT_EQ(rt_wcscmp(nullptr, u"a"), -1);
  EXPECT_EQ(rt_wcscmp(nullptr, nullptr), 0);
  errno = 0;
  EXPECT_EQ(rt_wcsicmp(nullptr, u"a"), INT_MAX);  // MSVC's _NLSCMPERROR
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(rt_stricmp("a", nullptr), INT_MAX);
  EXPECT_EQ(rt_wcschr(nullptr, u'a'), nullptr);
  EXPECT_EQ(rt_wcsstr(u"a", nullptr), nullptr);
  EXPECT_EQ(rt_wcsspn(nullptr, u"a"), 0u);
  EXPECT_EQ(rt_wcstok_s(buf, u",", nullptr), nullptr);
  EXPECT_EQ(rt_wcslwr(nullptr), nullptr);
  EXPECT_EQ(rt_wmemcpy(buf, nullptr, 2), buf);
  // Starts non-null, so the null seen afterwards proves that the call stored it.
  char16_t* end = buf;
  EXPECT_EQ(rt_wcstol(nullptr, &end, 10), 0);
  EXPECT_EQ(end, nullptr);
  EXPECT_EQ(rt_wtof(nullptr), 0.0);
  EXPECT_EQ(rt::view(nullptr).size(), 0u);
}

// rt::trimmed, with one set of blanks for both ends and with a set of its own for each end.
TEST(RtTrim, TrimsTheNamedBlanksAtEachEnd) {
  struct Case {
    std::u16string_view text, front, back, expected;
  };
  const Case cases[] = {
      {u"  a b \t", u" \t", u" \t", u"a b"},
      {u" \t ", u" \t", u" \t", u""},
      {u"", u" \t", u" \t", u""},
      {u"\nvalue \r\n", u" \t", u" \t\r\n", u"\nvalue"},  // the front keeps a line end
      {u"  \r\n", u" \t", u" \t\r\n", u""},
      {u"\r\n", u" \t", u" \t\r\n", u""},  // nothing left once the end is trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rt::trimmed(c.text, c.front, c.back), c.expected) << std::u16string(c.text).size();
    // Rows with equal sets also go through the two-argument form, which must apply its one set to
    // both ends.
    if (c.front == c.back) {
      EXPECT_EQ(rt::trimmed(c.text, c.front), c.expected);
    }
  }
  EXPECT_EQ(rt::trimmed(std::string_view(" x\t")), "x");
}

}  // namespace
