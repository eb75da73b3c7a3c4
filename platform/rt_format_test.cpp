/*
 * Tests the printf engine in two ways: against a table of hand-written MSVC dialect expectations,
 * and against the C library's own output where the two dialects agree. In the table, a stored call
 * writes into a prefilled buffer and what it leaves is reduced to a result, a UTF-8 text and a
 * terminated flag, so one comparison loop serves wide, 8-bit and counting forms. The comparisons
 * with the C library draw formats and values from generators with fixed seeds, so a failing case
 * comes back on the next run. Smaller tests cover reuse of a va_list, output through a stream and
 * the string-returning form.
 */
#include "platform/rt_format.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/rt_stream.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// What a call left behind: its result, the buffer's text up to the terminator or the '#' fill
// (UTF-8 for wide buffers), and whether a terminator ends it.
struct Observed {
  int result;
  std::string text;
  bool terminated;
};

// The scan ends at the first zero or '#', so an expected text must not contain '#'. The array has
// 64 units: a call run through here must not pass a larger n, and the unbounded forms must produce
// short texts.
template <class C>
Observed observe(const std::function<int(C*)>& call) {
  constexpr size_t kSize = 64;
  C buf[kSize];
  // The fill shows where writing stopped. With n = 5, "abcde" leaves '#' at index 5, so the scan
  // ends there and terminated is false; "abc" has a zero at index 3, so it is true. A call that
  // writes nothing gives an empty, unterminated text.
  std::fill(buf, buf + kSize, C('#'));
  int r = call(buf);
  size_t i = 0;
  while (i < kSize && buf[i] != 0 && buf[i] != C('#')) ++i;
  std::string text;
  // The branch has to be chosen at compile time, because std::string cannot be built from a
  // char16_t pointer and length.
  if constexpr (std::is_same_v<C, char16_t>)
    text = rt::toUtf8(std::u16string_view(buf, i));
  else
    text = std::string(buf, i);
  // The index is tested before the read, since a buffer with neither a zero nor a '#' leaves i at
  // 64, one past the end.
  return {r, text, i < kSize && buf[i] == 0};
}

using Run = std::function<Observed()>;
// Captures f by value: the returned closure is kept in a static table and runs long after this
// parameter is gone.
Run wide(std::function<int(char16_t*)> f) {
  return [f] { return observe<char16_t>(f); };
}
Run narrow(std::function<int(char*)> f) {
  return [f] { return observe<char>(f); };
}
// For calls without a buffer. Only the result carries information; the empty text and the true
// flag are constants, so rows using this must expect exactly those.
Run count(std::function<int()> f) {
  return [f] { return Observed{f(), "", true}; };
}

double defaultNaN() {
  // volatile keeps the division at run time. A compiler folding 0.0 / 0.0 could produce a NaN with
  // another sign, and the "-nan(ind)" row depends on the sign bit.
  volatile double zero = 0.0;
  return zero / zero;  // the processor's default NaN: sign set, quiet bit only
}

struct Rule {
  const char* rule;
  // Counted in output units, not in bytes of the expected text: "[héllo]" is 7 UTF-16 units in a
  // wide buffer, while the same text below takes 8 bytes as UTF-8.
  int result;
  const char* text;
  bool terminated;
  Run run;
};

const std::vector<Rule>& msvcRules() {
  // Built once, on the first call, and returned by reference. The closures only run when the test
  // loop invokes them, so building the table formats nothing.
  static const std::vector<Rule> rules = {
      // Text width of %s and %c by format width and modifier.
      {"wide %s is char16_t", 7, "[héllo]", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"[%s]", u"héllo"); })},
      {"wide %c is a wide char", 2, "é中", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%c%c", u'é', u'\x4E2D'); })},
      {"wide %S is narrow", 5, "héllo", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%S", "héllo"); })},
      {"wide %hs is narrow", 8, "ab|    é", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%hs|%5hs", "ab", "é"); })},
      {"wide %hc and %C are narrow", 2, "xy", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%hc%C", 'x', 'y'); })},
      {"wide %ls %ws %lc %wc are wide", 4, "abcd", true, wide([](char16_t* b) {
         return rt_swprintf(b, 64, u"%ls%ws%lc%wc", u"a", u"b", u'c', u'd');
       })},
      {"8-bit %s %c are narrow", 4, "abcd", true,
       narrow([](char* b) { return rt_snprintf(b, 64, "%s%c%hs", "ab", 'c', "d"); })},
      {"8-bit %S converts UTF-16 with a surrogate pair", 7, "[a\U0001F600]", true,
       narrow([](char* b) { return rt_snprintf(b, 64, "[%S]", u"a\U0001F600"); })},
      {"8-bit %ls %ws are wide", 4, "éü", true,
       narrow([](char* b) { return rt_snprintf(b, 64, "%ls%ws", u"é", u"ü"); })},
      {"8-bit %C %lc are wide chars", 3, "éx", true,
       narrow([](char* b) { return rt_snprintf(b, 64, "%C%lc", u'é', u'x'); })},
      // Precision counts output units and never cuts a converted character.
      {"wide precision on narrow text counts UTF-16 units", 5, "hé|\U0001F600", true,
       wide([](char16_t* b) {
         // "hé" uses 2 units of the first precision. The emoji is 4 bytes on input but a surrogate
         // pair on output, so it fills the second precision alone and the x is dropped: 2 + 1 + 2
         // = 5.
         return rt_swprintf(b, 64, u"%.2S|%.2hs", "héllo", "\xF0\x9F\x98\x80x");
       })},
      {"8-bit precision on wide text keeps whole characters", 2, "h|", true,
       narrow([](char* b) { return rt_snprintf(b, 64, "%.2S|%.3S", u"héllo", u"\U0001F600"); })},
      {"0 pads strings and chars with zeros", 16, "000ab|00x|cd   |", true, wide([](char16_t* b) {
         // With '-' the padding goes to the right and is made of spaces, so the 0 flag has no
         // effect on "cd". The three fields take 5, 3 and 5 units, plus three bars, which gives
         // 16.
         return rt_swprintf(b, 64, u"%05s|%03c|%-05s|", u"ab", u'x', u"cd");
       })},
      // Integer sizes.
      {"%I64d %I64u", 41, "-9223372036854775808 18446744073709551615", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%I64d %I64u", INT64_MIN, UINT64_MAX); })},
      {"%I32d reads 32 bits", 13, "-7|ffffffff|9", true, wide([](char16_t* b) {
         // The plain %d at the end checks that the sized conversions before it consumed one
         // argument apiece; otherwise it would not find the 9.
         return rt_swprintf(b, 64, u"%I32d|%I32x|%d", int32_t{-7}, uint32_t{0xFFFFFFFF}, 9);
       })},
      {"%Id %Iu %Ix are pointer-sized", 44, "1099511627776 18446744073709551615 abcdef012", true,
       wide([](char16_t* b) {
         // The low 32 bits of 1 << 40 are all zero, so an engine reading only 32 bits would print
         // 0 here instead of 1099511627776.
         return rt_swprintf(b, 64, u"%Id %Iu %Ix", int64_t{1} << 40, SIZE_MAX, size_t{0xABCDEF012});
       })},
      {"%lld %llx", 32, "9223372036854775807 DEADBEEFCAFE", true, wide([](char16_t* b) {
         return rt_swprintf(b, 64, u"%lld %llX", INT64_MAX, uint64_t{0xDEADBEEFCAFE});
       })},
      {"%ld %lu %lx read 32-bit values", 24, "-5|4294967295|80000000|3", true,
       wide([](char16_t* b) {
         // The arguments are fixed 32-bit types rather than long, because long is 64 bits wide on
         // some platforms while l means 32 bits in this dialect.
         return rt_swprintf(b, 64, u"%ld|%lu|%lx|%d", int32_t{-5}, UINT32_MAX, uint32_t{0x80000000},
                            3);
       })},
      {"%hd %hhd %hu truncate", 13, "-1 -1 4464 44", true, wide([](char16_t* b) {
         // The arguments arrive as int and are narrowed by the size: 65535 as a short and 255 as a
         // signed char are both -1, 70000 - 65536 = 4464, and 300 - 256 = 44.
         return rt_swprintf(b, 64, u"%hd %hhd %hu %hhu", 65535, 255, 70000, 300);
       })},
      {"%jd %zu %td", 25, "-9223372036854775808 7 -2", true, narrow([](char* b) {
         return rt_snprintf(b, 64, "%jd %zu %td", INTMAX_MIN, size_t{7}, ptrdiff_t{-2});
       })},
      // Pointers, refused and invalid conversions.
      {"%p is 16 upper-case hex digits", 52, "000000001234ABCD|0000000000000000|  0000000000000001",
       true, wide([](char16_t* b) {
         // The 16 digits act as a minimum inside the field width, so %18p adds two spaces in front
         // and not two more zeros. The total is 16 + 1 + 16 + 1 + 18 = 52.
         return rt_swprintf(b, 64, u"%p|%p|%18p", reinterpret_cast<void*>(0x1234ABCD), nullptr,
                            reinterpret_cast<void*>(1));
       })},
      {"%n is refused", -1, "", true, wide([](char16_t* b) {
         int n = 0;
         // The pointer is valid, so the failure comes from the conversion itself. The "ab" ahead
         // of it must not survive either: the expected text is empty.
         return rt_swprintf(b, 64, u"ab%n", &n);
       })},
      {"8-bit %n is refused", -1, "", true, narrow([](char* b) {
         int n = 0;
         return rt_snprintf(b, 64, "ab%n", &n);
       })},
      {"unknown conversion", -1, "", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%y", 1); })},
      {"size a conversion does not take", -1, "", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%wd", 1); })},
      {"format ending in %", -1, "", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"abc%"); })},
      // Null strings.
      {"null wide string", 10, "(null)|(nu", true, wide([](char16_t* b) {
         // Precision applies to the substitute text as well, so %.3s cuts it to "(nu". The casts
         // give the variadic call the pointer type that %s reads.
         return rt_swprintf(b, 64, u"%s|%.3s", static_cast<char16_t*>(nullptr),
                            static_cast<char16_t*>(nullptr));
       })},
      {"null narrow string in wide format", 6, "(null)", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%hs", static_cast<char*>(nullptr)); })},
      {"null strings in 8-bit format", 13, "(null)|(null)", true, narrow([](char* b) {
         return rt_snprintf(b, 64, "%s|%S", static_cast<char*>(nullptr),
                            static_cast<char16_t*>(nullptr));
       })},
      // Floating point spellings and forms.
      {"infinity", 17, "inf|-inf|inf|+inf", true, wide([](char16_t* b) {
         double inf = HUGE_VAL;
         return rt_swprintf(b, 64, u"%f|%e|%g|%+f", inf, -inf, inf, inf);
       })},
      {"upper-case infinity", 12, "INF|-INF|INF", true, wide([](char16_t* b) {
         double inf = HUGE_VAL;
         return rt_swprintf(b, 64, u"%E|%G|%F", inf, -inf, inf);
       })},
      {"default NaN is -nan(ind)", 19, "-nan(ind)|-NAN(IND)", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%f|%E", defaultNaN(), defaultNaN()); })},
      {"other NaNs", 22, "nan|-nan|NAN|nan(snan)", true, narrow([](char* b) {
         // A clear sign gives plain "nan". The negated std::nan("1") has its sign set but is
         // expected to carry a payload beyond the quiet bit, so it prints "-nan" without the
         // "(ind)" of the default NaN.
         double q = std::numeric_limits<double>::quiet_NaN();
         return rt_snprintf(b, 64, "%f|%f|%G|%f", q, -std::nan("1"), q,
                            std::numeric_limits<double>::signaling_NaN());
       })},
      {"0 does not pad inf with zeros", 14, "   inf|-inf  |", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%06f|%-6f|", HUGE_VAL, -HUGE_VAL); })},
      {"%a prints 13 hex digits", 30, "0x1.0000000000000p+0|-0X1.8P+0", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%a|%.1A", 1.0, -1.5); })},
      {"%Lf and %lf take a double", 17, "1.500000 2.250000", true,
       wide([](char16_t* b) { return rt_swprintf(b, 64, u"%Lf %lf", 1.5, 2.25); })},
      // Bounded forms.
      {"_vsnwprintf: shorter text is terminated", 3, "abc", true,
       wide([](char16_t* b) { return rt_snwprintf(b, 5, u"%s", u"abc"); })},
      {"_vsnwprintf: text of exactly n is not terminated", 5, "abcde", false,
       wide([](char16_t* b) { return rt_snwprintf(b, 5, u"%s", u"abcde"); })},
      {"_vsnwprintf: longer text keeps n units, not terminated", -1, "12345", false,
       wide([](char16_t* b) { return rt_snwprintf(b, 5, u"%d", 1234567); })},
      {"_vsnwprintf: null buffer and 0 count the text", 7, "", true,
       count([] { return rt_snwprintf(nullptr, 0, u"%d", 1234567); })},
      {"_vsnwprintf: format error leaves an empty text", -1, "", true,
       wide([](char16_t* b) { return rt_snwprintf(b, 5, u"%n", nullptr); })},
      {"vswprintf: text that fits", 4, "abcd", true,
       wide([](char16_t* b) { return rt_swprintf(b, 5, u"%s", u"abcd"); })},
      {"vswprintf: longer text is cut and terminated", -1, "abcd", true,
       wide([](char16_t* b) { return rt_swprintf(b, 5, u"%s", u"abcde"); })},
      {"vswprintf: zero size", -1, "", false,
       wide([](char16_t* b) { return rt_swprintf(b, 0, u"x"); })},
      {"vsnprintf: cut text, full length", 7, "abcd", true,
       narrow([](char* b) { return rt_snprintf(b, 5, "%s", "abcdefg"); })},
      {"vsnprintf: zero size counts", 4, "", true,
       count([] { return rt_snprintf(nullptr, 0, "%S", u"\U0001F600"); })},
      {"_vscwprintf counts UTF-16 units", 5, "", true,
       count([] { return rt_scwprintf(u"%s-%d", u"\U0001F600", 42); })},
      {"_vscprintf counts bytes", 6, "", true,
       count([] { return rt_scprintf("%S", u"é\U0001F600"); })},
      {"null format", -1, "", true, count([] { return rt_scwprintf(nullptr); })},
      {"unbounded wide", 4, "n=-3", true,
       wide([](char16_t* b) { return rt_swprintfUnbounded(b, u"%s=%I64d", u"n", int64_t{-3}); })},
      {"unbounded 8-bit", 4, "é=7", true,
       narrow([](char* b) { return rt_sprintfUnbounded(b, "%S=%lu", u"é", uint32_t{7}); })},
  };
  return rules;
}

TEST(RtFormat, MsvcDialectRules) {
  // The checks are EXPECT, so one failing row does not hide the rest, and the rule text names the
  // row. Rows that feed accented narrow strings expect those bytes to be read as UTF-8.
  for (const Rule& r : msvcRules()) {
    Observed o = r.run();
    EXPECT_EQ(o.result, r.result) << r.rule;
    EXPECT_EQ(o.text, r.text) << r.rule;
    EXPECT_EQ(o.terminated, r.terminated) << r.rule;
  }
}

// The caller's va_list is left as it was: a second pass over the same list gives the same text.
int formatTwice(char16_t* a, char16_t* b, const char16_t* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  // One va_start serves all three calls, with no va_copy here. If a callee advanced the list
  // itself, the next call would start past the 12 and read the wrong arguments.
  int n = rt_vscwprintf(fmt, ap);
  // The bound 32 has to match the caller's arrays. The results of these two calls are dropped, as
  // the caller compares the texts and takes the length from the counting call.
  rt_vswprintf(a, 32, fmt, ap);
  rt_vsnwprintf(b, 32, fmt, ap);
  va_end(ap);
  return n;
}

TEST(RtFormat, VaListCanBeReused) {
  char16_t a[32], b[32];
  EXPECT_EQ(formatTwice(a, b, u"%d-%s", 12, u"x"), 4);
  EXPECT_EQ(std::u16string(a), u"12-x");
  EXPECT_EQ(std::u16string(b), u"12-x");
}

// Stream output goes through the stream's mode: text mode turns LF into CR LF.
TEST(RtFormat, StreamsApplyTheStreamMode) {
  rt::testing::TempDir dir;
  const std::string path = dir.file("out.txt");
  rt_FILE* f = rt_fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The result is 4 UTF-16 units, although the line takes 6 bytes in the file: two for é, then =,
  // 5, CR and LF. The CR added by text mode is not counted.
  EXPECT_EQ(rt_fwprintf(f, u"%s=%d\n", u"é", 5), 4);
  EXPECT_EQ(rt_fprintf(f, "%S|%s\n", u"ü", "x"), 5);
  // The byte comparison below also proves that this failed call put nothing into the file.
  EXPECT_EQ(rt_fwprintf(f, u"%n", nullptr), -1);
  // Closing must come before reading the file back, since output may still sit in the stream's
  // buffer.
  EXPECT_EQ(rt_fclose(f), 0);
  EXPECT_EQ(rt::testing::readBytes(path), "é=5\r\nü|x\r\n");
  EXPECT_EQ(rt_fprintf(nullptr, "x"), -1);
}

// --- cross-check of the common subset against the C library ----------------------------------

// A text argument in both dialects: ours takes char16_t* for wide %s, the C library wchar_t*.
struct TextArg {
  // The three members must spell the same text, and in ASCII, because the cross-check compares
  // outputs made from different members.
  const char16_t* ours;
  const wchar_t* theirs;
  const char* narrow;
};
template <class T>
T oursArg(T v) {
  return v;
}
// For a TextArg this non-template overload wins over the template, so a string pointer reaches the
// variadic call instead of the struct. Numbers take the template and pass unchanged. The two pairs
// below work the same way.
const char16_t* oursArg(TextArg t) { return t.ours; }
template <class T>
T theirsArg(T v) {
  return v;
}
const wchar_t* theirsArg(TextArg t) { return t.theirs; }
template <class T>
T narrowArg(T v) {
  return v;
}
const char* narrowArg(TextArg t) { return t.narrow; }

// Formats one conversion with our wide and 8-bit engines and with the C library: `ours` is the
// format in our dialect (the same text for both widths), `theirs` the C library's wide spelling,
// `theirs8` its 8-bit spelling. The texts and the results must be identical.
template <class... A>
void crossCheck(const std::string& ours, const std::string& theirs, const std::string& theirs8,
                A... args) {
  constexpr size_t kSize = 1024;
  // Widens byte by byte, which is correct only while the formats are ASCII.
  std::u16string fmt16(ours.begin(), ours.end());
  std::wstring fmtW(theirs.begin(), theirs.end());
  char16_t got[kSize];
  wchar_t want[kSize];
  int n = rt_swprintf(got, kSize, fmt16.c_str(), oursArg(args)...);
  int m = std::swprintf(want, kSize, fmtW.c_str(), theirsArg(args)...);
  // Must stop here on failure: swprintf returns a negative value when the text does not fit, and
  // want + m below would then be an invalid range.
  ASSERT_GE(m, 0) << theirs;
  EXPECT_EQ(n, m) << ours;
  // wchar_t units are copied one to one into char16_t. That holds because the values and formats
  // used here give ASCII output.
  EXPECT_EQ(rt::toUtf8(got), rt::toUtf8(std::u16string(want, want + m))) << ours;

  char got8[kSize], want8[kSize];
  n = rt_snprintf(got8, kSize, ours.c_str(), narrowArg(args)...);
  m = std::snprintf(want8, kSize, theirs8.c_str(), narrowArg(args)...);
  EXPECT_EQ(n, m) << ours;
  EXPECT_EQ(std::string(got8), std::string(want8)) << ours;
}

TEST(RtFormat, CommonSubsetMatchesTheCLibrary) {
  std::mt19937_64 rng(20240611);
  // Takes the list by reference so that an array keeps its size for std::size, and returns a
  // reference to the chosen element.
  auto pick = [&](auto& list) -> decltype(list[0])& { return list[rng() % std::size(list)]; };
  auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };

  const int ints[] = {0, 1, -1, 42, -42, 255, 256, 65535, 70000, INT_MAX, INT_MIN, 1000000007};
  // Includes values whose low half misleads: cut to 32 bits, 4294967296 would print as 0 and
  // -4294967297 as -1.
  const long long longs[] = {0,
                             -1,
                             LLONG_MAX,
                             LLONG_MIN,
                             4294967296LL,
                             -4294967297LL,
                             static_cast<long long>(ULLONG_MAX),
                             123456789012345LL};
  // Mixes signed zeros, subnormals (1e-310, 5e-324), the extremes of the range, ties at precision
  // 0 (0.5, 2.5) and numbers that carry into a new digit, such as 999.9995 at three decimals
  // giving 1000.000 or 999.999 by its exact stored value.
  const double doubles[] = {0.0,     -0.0,        1.0,   -1.5,     0.1,
                            2.5,     0.5,         1e-5,  1e-310,   DBL_MIN,
                            DBL_MAX, 123456.789,  1e15,  1e22,     -9.999999,
                            5e-324,  0.000123456, 1e100, 999.9995, 3.14159265358979};
  struct Conv {
    const char* conv;
    enum { Int, Double, Char, Text } kind;
  };
  const Conv convs[] = {{"d", Conv::Int},    {"i", Conv::Int},    {"u", Conv::Int},
                        {"o", Conv::Int},    {"x", Conv::Int},    {"X", Conv::Int},
                        {"e", Conv::Double}, {"E", Conv::Double}, {"f", Conv::Double},
                        {"F", Conv::Double}, {"g", Conv::Double}, {"G", Conv::Double},
                        {"a", Conv::Double}, {"c", Conv::Char},   {"s", Conv::Text}};
  // Integer sizes: ours, the C library's wide spelling (the same as its 8-bit one).
  const std::pair<const char*, const char*> intSizes[] = {
      {"", ""}, {"h", "h"}, {"hh", "hh"}, {"l", ""}, {"I32", ""}};
  // Kept apart from the 32-bit sizes because these need a long long argument; passing an int would
  // not match what the conversion reads.
  const std::pair<const char*, const char*> longSizes[] = {{"ll", "ll"}, {"I64", "ll"}};
  const TextArg texts[] = {{u"", L"", ""},
                           {u"a", L"a", "a"},
                           {u"hello world", L"hello world", "hello world"},
                           {u"x y\tz", L"x y\tz", "x y\tz"}};
  const char16_t chars[] = {u'a', u'Z', u' ', u'0'};

  for (int iter = 0; iter < 20000; ++iter) {
    const Conv& c = pick(convs);
    const bool isText = c.kind == Conv::Char || c.kind == Conv::Text;
    std::string flags;
    for (char f : std::string("-+ #0")) {
      // '#' and '0' are not defined for text; MSVC pads text with zeros.
      if (isText && (f == '#' || f == '0')) continue;
      if (chance(20)) flags += f;
    }
    int starWidth = 0, starPrec = 0;
    std::string width, prec;
    // A drawn width of 0 is parsed as the 0 flag. With no width there is nothing to pad, so it
    // does no harm even for text. Star widths run from -20 to 20, and a negative one means
    // left-justify in its absolute value.
    if (chance(50))
      width = std::to_string(rng() % 25);
    else if (chance(20))
      width = "*", starWidth = static_cast<int>(rng() % 41) - 20;
    // %a without a precision differs by design (MSVC prints 13 digits); %c takes no precision.
    bool needPrec = std::string(c.conv) == "a";
    // %a always takes this branch and gets explicit digits, so it never reaches the star form
    // below, where a negative value would remove its precision. A lone "." means precision 0.
    if (c.kind != Conv::Char && (needPrec || chance(50))) {
      if (chance(80) || needPrec)
        prec = "." + std::to_string(rng() % 21);
      else
        prec = ".";
    } else if (c.kind != Conv::Char && chance(15)) {
      // Ranges from -3 to 20. A negative star precision counts as no precision at all, which both
      // sides must agree on.
      prec = ".*", starPrec = static_cast<int>(rng() % 24) - 3;
    }
    std::string head = "<%" + flags + width + prec;
    auto run = [&](const std::string& ours, const std::string& theirs, const std::string& theirs8,
                   auto value) {
      // Star values are passed ahead of the converted value, width first and then precision. The
      // number of variadic arguments is fixed at compile time, hence one call for each
      // combination.
      bool ws = width == "*", ps = prec == ".*";
      if (ws && ps)
        crossCheck(ours, theirs, theirs8, starWidth, starPrec, value);
      else if (ws)
        crossCheck(ours, theirs, theirs8, starWidth, value);
      else if (ps)
        crossCheck(ours, theirs, theirs8, starPrec, value);
      else
        crossCheck(ours, theirs, theirs8, value);
    };
    switch (c.kind) {
      case Conv::Int: {
        auto [o, t] = pick(intSizes);
        // For example, the pair I32 and empty turns into <%I32d> for our engine and <%d> for the C
        // library, both reading the same int.
        std::string ours = head + o + c.conv + ">", theirs = head + t + c.conv + ">";
        run(ours, theirs, theirs, pick(ints));
        break;
      }
      case Conv::Double: {
        // The random branch scales a number in [0.5, 1.5) by a power of two from -300 to 299,
        // covering magnitudes the fixed list leaves out.
        double v = chance(70) ? pick(doubles)
                              : std::ldexp(static_cast<double>(rng() % 1000000) / 1000000.0 + 0.5,
                                           static_cast<int>(rng() % 600) - 300);
        if (chance(30)) v = -v;
        std::string f = head + c.conv + ">";
        run(f, f, f, v);
        break;
      }
      case Conv::Char:
        // In the C library's wide functions a plain %c takes a narrow character, so its wide
        // spelling needs lc. The 8-bit spelling is the same on both sides.
        run(head + "c>", head + "lc>", head + "c>", static_cast<int>(pick(chars)));
        break;
      case Conv::Text:
        // Likewise %s reads a char string in the C library's wide functions; ls makes it read the
        // wchar_t text.
        run(head + "s>", head + "ls>", head + "s>", pick(texts));
        break;
    }
    // Reuses the flags, width and precision just tested, now with a 64-bit value and size.
    if (c.kind == Conv::Int && chance(30)) {
      auto [o, t] = pick(longSizes);
      std::string ours = head + o + c.conv + ">", theirs = head + t + c.conv + ">";
      run(ours, theirs, theirs, pick(longs));
    }
  }
}

}  // namespace

// Floating-point conversions against the C library on numbers made to meet the exact paths'
// edges: random bit patterns, short decimals (ties like 0.125 and near-ties like 2.675), values
// around the powers of two and ten where the digits carry, tiny and huge magnitudes, every
// precision up to 20; then the same under a rounding mode other than to nearest.
TEST(RtFormat, FloatsMatchTheCLibrary) {
  std::mt19937_64 rng(7);
  std::vector<double> values;
  for (int k = 0; k < 3000; ++k) {
    uint64_t bits = rng();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    // Infinities and NaNs are left out because this dialect has its own NaN spellings, which the
    // table covers.
    if (std::isfinite(d)) values.push_back(d);
    // Steps of 0.001 from -1000 to 1000. The cast to a signed type comes before the subtraction,
    // which would otherwise wrap around in unsigned arithmetic.
    values.push_back(static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 1000.0);
    // A small integer times a power of two is exact in binary, so its decimal expansion ends and
    // true rounding ties occur.
    values.push_back(std::ldexp(static_cast<double>(rng() % 1024), static_cast<int>(rng() % 140) - 100));
    values.push_back(std::pow(10.0, static_cast<int>(rng() % 40) - 20) * (rng() % 2 ? 1 : -1));
  }
  for (double d : {0.125, 2.675, 0.5, 1.5, 2.5, 9.9995, 999.9995, 0.05, 1e-7, 9.5e-5, 4503599627370495.5,
                   9007199254740993.0, 1e21, 5e-324, -0.0})
    values.push_back(d);
  const char* const convs[] = {"f", "e", "g", "E", "G", "F"};
  auto check = [&](const char* label) {
    // Reseeded on each call, so both passes pair a value with the same conversion, precision and
    // flag, and differ only in the rounding mode.
    std::mt19937 pickRng(11);
    for (double d : values) {
      const char* conv = convs[pickRng() % 6];
      const int prec = static_cast<int>(pickRng() % 21);
      const std::string flags = pickRng() % 4 == 0 ? "+" : pickRng() % 4 == 0 ? " " : "";
      const std::string fmt = "%" + flags + "." + std::to_string(prec) + conv;
      // The longest case fits: DBL_MAX in %f has 309 digits, and a sign, a point and 20 decimals
      // bring it to 331.
      char want[512], got[512];
      const int m = std::snprintf(want, sizeof want, fmt.c_str(), d);
      const int n = rt_snprintf(got, sizeof got, fmt.c_str(), d);
      // A failed ASSERT leaves only this lambda. It ends the current pass, while the test body
      // goes on and still restores the rounding mode.
      ASSERT_EQ(n, m) << label << " " << fmt << " of " << want;
      ASSERT_STREQ(got, want) << label << " " << fmt;
    }
  };
  check("to nearest");
  const int mode = std::fegetround();
  // The mode changes expected digits: 0.125 at two decimals is 0.12 to nearest but 0.13 upward. It
  // is state of the thread, so it must be put back before other tests run.
  std::fesetround(FE_UPWARD);
  check("upward");
  std::fesetround(mode);
}

// The string form takes what the text needs, also past the bounded forms' usual 1024 units, and
// gives an empty text for a format error.
TEST(RtFormat, TheStringFormTakesTheWholeText) {
  // With "=42" added the text needs 3003 units, so a fixed buffer of 1024 would not hold it.
  const std::u16string many(3000, u'x');
  EXPECT_EQ(rt::wformat(u"%s=%d", many.c_str(), 42), many + u"=42");
  EXPECT_EQ(rt::wformat(u"%S and %s", "narrow", u"wide"), u"narrow and wide");
  EXPECT_EQ(rt::wformat(u"bad %n"), u"");
}
