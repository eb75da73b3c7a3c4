#include "qvTChar/qvTChar.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "qvTChar/qvTextTesting.h"

namespace {

using qvTextTesting::HostHeapBalance;

int vsnprintfOf(WCharP buf, size_t n, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int result = qvTChar_vsnprintf(buf, n, format, args);
  va_end(args);
  return result;
}

int vsnprintfAOf(char* buf, size_t n, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = qvTChar_vsnprintfA(buf, n, format, args);
  va_end(args);
  return result;
}

}  // namespace

// Null arguments are answered by the result alone, each member its own way.
TEST(QvTChar, NullArgumentsTouchNothing) {
  WChar buf[8] = u"keep";
  EXPECT_EQ(qvTChar_strlen(nullptr), 0u);
  EXPECT_EQ(qvTChar_strcpy(buf, nullptr), nullptr);
  EXPECT_EQ(qvTChar_strcpy(nullptr, u"x"), nullptr);
  EXPECT_EQ(qvTChar_strcat(buf, nullptr), nullptr);
  EXPECT_EQ(qvTChar_strncpy(buf, nullptr, 3), nullptr);
  EXPECT_EQ(qvTChar_strcmp(nullptr, u"a"), 0);  // as for equal texts
  EXPECT_EQ(qvTChar_strcmpi(u"a", nullptr), 0);
  EXPECT_EQ(qvTChar_strspn(nullptr, u"a"), 0u);
  EXPECT_EQ(qvTChar_strdup(nullptr), nullptr);
  EXPECT_EQ(qvTChar_sprintf(nullptr, u"%d", 1), 0);
  EXPECT_EQ(qvTChar_scprintf(nullptr), -1);
  EXPECT_EQ(qvTChar_sscanf(nullptr, u"%d"), 0);
  EXPECT_EQ(qvTChar_atoi(nullptr), 0);
  EXPECT_EQ(qvTChar_strchr(nullptr, u'a'), nullptr);
  EXPECT_EQ(qvTChar_copyN(nullptr, u"a", 3), 0u);
  EXPECT_EQ(std::u16string(buf), u"keep");
}

// The wrappers keep the runtime's semantics: wcsncpy padding, 32-bit long, the runtime's
// tokeniser position, case-insensitive order and heap copies from the host heap.
TEST(QvTChar, WrappersBehaveAsTheRuntime) {
  HostHeapBalance heap;
  WChar pad[6];
  std::fill(std::begin(pad), std::end(pad), u'#');
  qvTChar_strncpy(pad, u"ab", 5);
  EXPECT_EQ(std::u16string(pad, 6), std::u16string(u"ab\0\0\0#", 6));
  qvTChar_strncpy(pad, u"abcdef", 3);  // a full copy is not terminated
  EXPECT_EQ(std::u16string(pad, 4), std::u16string(u"abc\0", 4));

  EXPECT_EQ(qvTChar_strtol(u"99999999999", nullptr, 10), INT32_MAX);
  EXPECT_EQ(qvTChar_atoi64(u"-9000000000"), -9000000000LL);
  EXPECT_LT(qvTChar_strcmpi(u"ABC", u"abd"), 0);

  WChar list[] = u"a,b;c";
  EXPECT_EQ(std::u16string(qvTChar_strtok(list, u",;")), u"a");
  EXPECT_EQ(std::u16string(qvTChar_strtok(nullptr, u",;")), u"b");  // continues the text
  EXPECT_EQ(std::u16string(qvTChar_strtok(nullptr, u",;")), u"c");
  EXPECT_EQ(qvTChar_strtok(nullptr, u",;"), nullptr);

  WCharP copy = qvTChar_strdup(u"dup");
  ASSERT_TRUE(copy);
  EXPECT_EQ(std::u16string(copy), u"dup");
  dlmSystem_mdlFree(copy);

  int number = 0;
  WChar word[8] = {};
  EXPECT_EQ(qvTChar_sscanf(u"12 ab", u"%d %s", &number, word), 2);  // %s is wide
  EXPECT_EQ(number, 12);
  EXPECT_EQ(std::u16string(word), u"ab");

  WChar upper[] = u"mIx";
  EXPECT_EQ(std::u16string(qvTChar_strupr(upper)), u"MIX");
  WChar filled[4] = u"abc";
  qvTChar_memclr(filled, 2);
  EXPECT_EQ(filled[0], u'\0');
  EXPECT_EQ(filled[2], u'c');
}

TEST(QvTChar, AtofExtReplacesTheDecimalSeparator) {
  HostHeapBalance heap;
  EXPECT_DOUBLE_EQ(qvTChar_atofExt(u"1,25", u",", u"."), 1.25);
  EXPECT_DOUBLE_EQ(qvTChar_atofExt(u"1,25", nullptr, u"."), 1.0);  // converted as it stands
  EXPECT_DOUBLE_EQ(qvTChar_atofExt(u"2;5", u";", u""), 25.0);     // an empty replacement removes
}

// The bounded formatter all bounded wide formatting rests on (plus-one convention).
TEST(QvTChar, VsnprintfTerminatesAtNAndReportsTheFullLength) {
  struct Case {
    size_t n;
    const char16_t* arg;
    int result;
    std::u16string kept;
  } cases[] = {
      {5, u"abc", 3, u"abc"},
      {5, u"abcde", 5, u"abcde"},
      {5, u"abcdefghi", 9, u"abcde"},
      {1, u"xy", 2, u"x"},
  };
  for (const Case& c : cases) {
    WChar buf[16];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(vsnprintfOf(buf, c.n, u"%s", c.arg), c.result) << c.n;
    EXPECT_EQ(std::u16string(buf), c.kept);
    EXPECT_LE(std::u16string(buf).size(), c.n);
  }
  WChar untouched[4] = u"old";
  EXPECT_EQ(vsnprintfOf(untouched, 0, u"%s", u"x"), -1);
  EXPECT_EQ(std::u16string(untouched), u"old");
  EXPECT_EQ(qvTChar_snprintf(untouched, 0, u"%s", u"x"), 0);
  EXPECT_EQ(vsnprintfOf(untouched, 3, u"%n", nullptr), -1);  // a format error
  EXPECT_EQ(qvTChar_snprintf(untouched, 3, u"%d%s", 7, u"ab"), 3);
  EXPECT_EQ(std::u16string(untouched), u"7ab");
  EXPECT_EQ(qvTChar_scprintf(u"%s-%d", u"ab", 42), 5);
}

TEST(QvTChar, EightBitFormatterIsStandard) {
  char buf[4];
  EXPECT_EQ(vsnprintfAOf(buf, sizeof buf, "%s", "abcdef"), 6);
  EXPECT_STREQ(buf, "abc");  // terminated inside n, the full length returned
  EXPECT_EQ(vsnprintfAOf(buf, sizeof buf, "%S", u"ab"), 2);  // %S is wide in an 8-bit format
  EXPECT_STREQ(buf, "ab");
}

// 600 characters go through the heap and all reach the 8-bit text; multibyte characters are
// converted whole.
TEST(QvTChar, SprintfToAConvertsLongAndMultibyteText) {
  HostHeapBalance heap;
  std::u16string wide(600, u'w');
  std::string out(700, '#');
  EXPECT_EQ(qvTChar_sprintfToA(out.data(), u"%s", wide.c_str()), 600);
  EXPECT_EQ(std::string(out.c_str()), std::string(600, 'w'));

  char small[32];
  EXPECT_EQ(qvTChar_sprintfToA(small, u"%s=%d", u"\u00E9t\u00E9", 5), 5);
  EXPECT_STREQ(small, "\xC3\xA9t\xC3\xA9=5");
  EXPECT_EQ(qvTChar_sprintfToA(small, u"%s", u""), 0);
  EXPECT_STREQ(small, "");
  EXPECT_EQ(qvTChar_sprintfToA(nullptr, u"x"), 0);

  dlmSystem_failAllocationsAfter(0);  // the heap area cannot be had
  EXPECT_EQ(qvTChar_sprintfToA(out.data(), u"%s", wide.c_str()), 600);
  EXPECT_STREQ(out.c_str(), "");
}

TEST(QvTChar, CatSizedVCutsTheWholeToN) {
  WChar buf[16] = u"abc";
  EXPECT_EQ(qvTChar_catSizedV(buf, 6, 999, u"%d%s", 12, u"xyz"), 6);
  EXPECT_EQ(std::u16string(buf), u"abc12x");
  EXPECT_EQ(qvTChar_catSizedV(buf, 10, 0, u"%s", u"!"), 7);
  EXPECT_EQ(std::u16string(buf), u"abc12x!");
}

TEST(QvTChar, BoundedCopies) {
  WChar buf[8];
  std::fill(std::begin(buf), std::end(buf), u'#');
  EXPECT_EQ(qvTChar_copyN(buf, u"abc", 0), 0u);  // only the terminator
  EXPECT_EQ(buf[0], u'\0');
  EXPECT_EQ(qvTChar_copyN(buf, u"abcdef", 4), 4u);
  EXPECT_EQ(std::u16string(buf), u"abcd");
  WChar kept[4] = u"old";
  EXPECT_EQ(qvTChar_towcs(kept, u"new", 0), 0u);
  EXPECT_EQ(std::u16string(kept), u"old");
  EXPECT_EQ(qvTChar_fromwcs(kept, u"new", 3), 3u);
  EXPECT_EQ(qvTChar_toMSWideChar(buf, u"xyz", 2), 2u);
  EXPECT_EQ(std::u16string(buf), u"xy");
}

// Whole-buffer conversions: a full buffer loses its last unit to the terminator, and a cut never
// leaves part of a character behind.
TEST(QvTChar, FrommbsAndTombs) {
  WChar wide[8];
  EXPECT_EQ(qvTChar_frommbs(wide, "abcdef", 4), 4u);
  EXPECT_EQ(std::u16string(wide), u"abc");
  EXPECT_EQ(qvTChar_frommbs(wide, "ab", 8), 2u);
  EXPECT_EQ(std::u16string(wide), u"ab");
  EXPECT_EQ(qvTChar_frommbs(wide, "a\xFF", 8), static_cast<size_t>(-1));
  EXPECT_EQ(wide[0], u'\0');
  EXPECT_EQ(qvTChar_frommbs(wide, "\xF0\x9F\x98\x80" "abc", 2), 2u);
  EXPECT_EQ(wide[0], u'\0');  // half a surrogate pair is not kept

  char narrow[16];
  EXPECT_EQ(qvTChar_tombs(narrow, u"abcdef", 4), 4u);
  EXPECT_STREQ(narrow, "abc");
  // Lowered to the bytes the text needs, not its character count: both characters arrive.
  EXPECT_EQ(qvTChar_tombs(narrow, u"\u00E9\u00E9", sizeof narrow), 4u);
  EXPECT_STREQ(narrow, "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(qvTChar_tombs(narrow, u"\u00E9\u00E9", 4), 4u);
  EXPECT_STREQ(narrow, "\xC3\xA9");
  EXPECT_EQ(qvTChar_tombs(narrow, u"a\xD800", sizeof narrow), static_cast<size_t>(-1));
  EXPECT_STREQ(narrow, "");
  EXPECT_EQ(qvTChar_tombs(narrow, u"x", 0), 0u);
}

TEST(QvTChar, Utf8MembersPassTheHostConverterResultThrough) {
  WChar wide[8];
  EXPECT_EQ(qvTChar_fromUTF8(wide, "\xC3\xA9t\xC3\xA9", 8), 4);
  EXPECT_EQ(std::u16string(wide), u"\u00E9t\u00E9");
  char narrow[8];
  EXPECT_EQ(qvTChar_toUTF8(narrow, u"\u00E9t", 8), 4);
  EXPECT_STREQ(narrow, "\xC3\xA9t");
  EXPECT_EQ(qvTChar_toUTF8(narrow, u"\u00E9t", 3), 3);
  EXPECT_STREQ(narrow, "\xC3\xA9");
}

TEST(QvTChar, SetlocaleQueriesAndSets) {
  WCharP name = qvTChar_setlocale(LC_CTYPE, nullptr);
  ASSERT_TRUE(name);
  std::u16string before(name);
  EXPECT_NE(before.find(u"UTF-8"), std::u16string::npos);
  EXPECT_TRUE(qvTChar_setlocale(LC_CTYPE, u"C"));
  EXPECT_EQ(std::u16string(qvTChar_setlocale(LC_CTYPE, nullptr)), u"C");
  EXPECT_EQ(qvTChar_setlocale(LC_CTYPE, u"no_SUCH.locale"), nullptr);
  std::string restore(before.begin(), before.end());
  std::setlocale(LC_CTYPE, restore.c_str());
}

TEST(QvTChar, TimeTexts) {
  struct tm t = {};
  t.tm_year = 124;
  t.tm_mon = 1;
  t.tm_mday = 29;
  WChar out[16];
  EXPECT_EQ(qvTChar_strftime(out, 16, u"%Y-%m-%d", &t), 10u);
  EXPECT_EQ(std::u16string(out), u"2024-02-29");
  EXPECT_EQ(qvTChar_strftime(out, 5, u"%Y-%m-%d", &t), 0u);  // does not fit
  int64_t when = 0;
  ASSERT_TRUE(qvTChar_ctime(&when));
  EXPECT_EQ(std::u16string(qvTChar_ctime(&when)).size(), 25u);  // "Thu Jan 01 ... 1970\n"
}
