// The locale-free number forms: each agrees with the C library in the "C" locale (the oracle),
// the leading readers stop where strtod stops, and the exact reader refuses a partial number.
#include "platform/rt_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

std::string cFormat(const char* format, double v) {
  // The longest text here is 1e300 under "%f": 301 integer digits, a point and 6 decimals, well
  // within 512.
  char buf[512];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

TEST(RtNumber, FormatsAsTheCLocaleDoes) {
  // snprintf and strtod follow the process's locale, so they can serve as the oracle only while
  // its decimal point is '.'; the assertion ends the test otherwise.
  ASSERT_STREQ(std::localeconv()->decimal_point, ".");
  double const values[] = {0.0, -0.0, 1.5, 2.25, -0.125, 1e-7, 123456789.0, 1e300, -3.75e-12, 0.1, 2.5, 1.0 / 3};
  for (double v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(rt::formatFixed(v), cFormat("%f", v));
    EXPECT_EQ(rt::formatFixed(v, 3), cFormat("%.3f", v));
    EXPECT_EQ(rt::formatFixed(v, 0), cFormat("%.0f", v));
    EXPECT_EQ(rt::formatGeneral(v), cFormat("%g", v));
    EXPECT_EQ(rt::formatGeneral(v, 12), cFormat("%.12g", v));
    double back = 0;
    ASSERT_TRUE(rt::parseDouble(rt::formatShortest(v), back));
    EXPECT_EQ(back, v);
  }
  EXPECT_EQ(rt::formatFixedU16(1.5, 2), u"1.50");
  EXPECT_EQ(rt::formatGeneralU16(-2.0), u"-2");
}

// One text per value, however many decimals it was written with or which store gave it back.
TEST(RtNumber, DecimalFormIsOneTextPerValue) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // -2.25 is exact in binary, so one decimal is a true tie and goes to the even digit, "-2.2". The
  // sum 0.1 + 0.2 needs 17 digits to read back as the same double, and infinity ignores the
  // decimals.
  Case const cases[] = {
      {1.0, 6, "1.0"},       {1.0, -1, "1.0"},     {12.5, 3, "12.5"},       {12.5, -1, "12.5"},
      {0.001, 6, "0.001"},   {1e-5, -1, "0.00001"}, {1e20, -1, "100000000000000000000.0"},
      {-2.25, 1, "-2.2"},    {12.3456, 3, "12.346"}, {-0.0001, 3, "0.0"},   {-0.0, -1, "0.0"},
      {1200.0, 0, "1200.0"}, {0.1 + 0.2, -1, "0.30000000000000004"},       {HUGE_VAL, 6, "inf"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::formatDecimal(c.value, c.decimals), c.text);
  }
}

TEST(RtNumber, LeadingReadersStopWhereStrtodStops) {
  struct Case {
    const char* text;
    double value;
    // Counted from the start of the text, skipped white space included: "  -2.25,3" gives 2 + 5 =
    // 7.
    size_t used;
  };
  // An exponent without digits is not part of the number, so "1e" and "1e+" both stop after the 1.
  // White space after a number is left unread, hence 2 for "\t3\n".
  Case const cases[] = {
      {"1.5", 1.5, 3},      {"  -2.25,3", -2.25, 7}, {"+4e2x", 400, 4},  {".5", 0.5, 2},    {"7.", 7, 2},
      {"1e", 1, 1},         {"1e+", 1, 1},           {"", 0, 0},         {"abc", 0, 0},     {"+-1", 0, 0},
      {"-", 0, 0},          {"1,5", 1, 1},           {"\t3\n", 3, 2},    {"1e999", HUGE_VAL, 5},
      {"-1e999", -HUGE_VAL, 6}, {"1e-999", 0, 6},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects 99, so a reader that fails to set the count is noticed.
    size_t used = 99;
    EXPECT_EQ(rt::parseLeadingDouble(std::string_view(c.text), &used), c.value);
    EXPECT_EQ(used, c.used);
    char* end = nullptr;
    // Running strtod on the same rows checks the expected values themselves, not just the reader.
    EXPECT_EQ(std::strtod(c.text, &end), c.value);
    EXPECT_EQ(size_t(end - c.text), c.used);
  }
  size_t used = 0;
  EXPECT_EQ(rt::parseLeadingDouble(std::u16string_view(u"  12.5\u00e9"), &used), 12.5);
  // Two spaces and the four characters of "12.5"; the é ends the number.
  EXPECT_EQ(used, 6u);
  EXPECT_EQ(rt::parseLeadingInt(std::string_view(" -42abc"), &used), -42);
  EXPECT_EQ(used, 4u);
  EXPECT_EQ(rt::parseLeadingInt(std::u16string_view(u"+7")), 7);
  // Twenty nines exceed the 64-bit maximum of about 9.2e18, so the result is clamped instead of
  // wrapping.
  EXPECT_EQ(rt::parseLeadingInt(std::string_view("99999999999999999999")), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(rt::parseLeadingInt(std::string_view("x")), 0);
  // Base 16 takes digits in either case and stops at the comma, after one space and three digits.
  EXPECT_EQ(rt::parseLeadingInt(std::string_view(" 1aF,"), &used, 16), 0x1af);
  EXPECT_EQ(used, 4u);
}

TEST(RtNumber, ExactReaderRefusesPartialNumbers) {
  double v = 9;
  EXPECT_TRUE(rt::parseDouble(std::string_view(" 2.5 "), v));
  EXPECT_EQ(v, 2.5);
  for (const char* bad : {"", " ", "2,5", "2.5x", "x", "1 2"}) {
    // Reset for each row, so that the check for 9 shows this call left v alone.
    v = 9;
    EXPECT_FALSE(rt::parseDouble(std::string_view(bad), v)) << bad;
    EXPECT_EQ(v, 9);
  }
  EXPECT_TRUE(rt::parseDouble(std::u16string_view(u"-0.125"), v));
  EXPECT_EQ(v, -0.125);
}

}  // namespace
