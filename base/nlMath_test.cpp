// The base library's numeric functions: integer lists, compares and the difference texts, bit
// fields, bit-mask operations, the point sort and number texts.
#include "nlMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "nlStatus.h"
#include "nlTextTesting.h"
#include "platform/rt_convert.h"

namespace {

using nl::kError;

// Pins down the numeric functions by example, mostly through tables whose rows pair an input with
// the expected result and text. The loops name the current row with SCOPED_TRACE, so a failure
// says which row broke. Functions that write in place get a fresh buffer for each row, and where
// the narrow and wide forms are both called, the wide expectation is made from the narrow one
// through rt::fromUtf8. Refused input is expected to give kError, and several checks also confirm
// that a refused call left its output alone. The tests share no state and can run in any order.
TEST(nlMath, IntegerListRefusesNonPositiveValues) {
  int* list = nullptr;
  int count = 0;
  EXPECT_EQ(nlMath_addIntToList(&list, 0, &count), kError);
  EXPECT_EQ(nlMath_addIntToList(&list, -3, &count), kError);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0);
  // These adds are asserted rather than expected because list[0] and list[1] are read below; going
  // on after a failed add would read past the list.
  ASSERT_EQ(nlMath_addIntToList(&list, 3, &count), 0);
  ASSERT_EQ(nlMath_addIntToList(&list, 5, &count), 0);
  EXPECT_EQ(nlMath_addIntToList(&list, -1, &count), kError);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], 3);
  EXPECT_EQ(list[1], 5);
  EXPECT_EQ(nlMath_isIntInList(list, count, 5), 1);
  EXPECT_EQ(nlMath_isIntInList(list, 1, 5), 0);  // only the first count elements
  EXPECT_EQ(nlMath_isIntInList(nullptr, 2, 5), 0);
  EXPECT_EQ(nlMath_addIntToList(nullptr, 1, &count), kError);
  EXPECT_EQ(nlMath_addIntToList(&list, 1, nullptr), kError);
  // Freeing also clears the caller's pointer, so the second call below finds null and answers
  // kError instead of freeing twice.
  EXPECT_EQ(nlMath_freeIntList(&list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(nlMath_freeIntList(&list), kError);
  EXPECT_EQ(nlMath_freeIntList(nullptr), kError);
}

TEST(nlMath, CompareDoubles) {
  // The third argument is an absolute tolerance: a difference of 0.04 passes with 0.05 and fails
  // with 0.03. Equal values must pass even with tolerance 0, so a strict less-than would break the
  // last check.
  EXPECT_TRUE(nlMath_compareDoubles(1.0, 1.04, 0.05));
  EXPECT_FALSE(nlMath_compareDoubles(1.0, 1.04, 0.03));
  EXPECT_TRUE(nlMath_compareDoubles(-2.0, -2.0, 0.0));
}

TEST(nlMath, CompareAsMasterDescribesTheDifference) {
  // scale turns master units into positional units: at 1000, 10 and 10.1 become 10000 and 10100,
  // 100 apart. That 0.99 percent passes a limit of 1 and fails 0.5. The signed texts show b minus
  // a: 0.05 - 100 is -99.95, printed as "-100m".
  struct Case {
    double a, b, percent, scale;
    const char* unit;  // null: the default "MU"
    int result;
    const char* text;  // null: left untouched
  } const cases[] = {
      {10, 10.1, 1, 1000, nullptr, 1, nullptr},
      // 100 of 10100 positional units: about 0.99 percent.
      {10, 10.1, 0.5, 1000, nullptr, 0, "0.990%"},
      {10, 20, 1, 1, nullptr, 0, "50%"},
      {0, 2.5, 1, 1000, nullptr, 0, " 2.500MU"},  // a is 0: b is shown
      {2.5, 0, 1, 1000, "m", 0, " 2.500m"},       // b is 0: a is shown
      // Above 1000 percent the difference in master units; below 0.001 percent in positional
      // units.
      {100, 0.05, 1, 1000, "m", 0, "-100m"},
      {1e9 + 1, 1e9, 0, 1, nullptr, 0, "-1.000PU"},
      // The tolerance is a share of b's size, so a negative b still compares equal values as
      // equal.
      {-5, -5, 1, 1000, nullptr, 1, nullptr},
      {-5, -5.02, 1, 1000, nullptr, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
    // The marker shows whether the buffer was written at all; an empty start could not tell an
    // untouched buffer from an empty text.
    char text[256] = "untouched";
    EXPECT_EQ(nlMath_compareDoublesAsMasterA(c.a, c.b, c.percent, text, c.unit, c.scale), c.result);
    EXPECT_STREQ(text, c.text ? c.text : "untouched");

    char16_t wide[256] = u"untouched";
    const std::u16string unit = c.unit ? rt::fromUtf8(c.unit) : u"";
    EXPECT_EQ(nlMath_compareDoublesAsMasterW(c.a, c.b, c.percent, wide, c.unit ? unit.c_str() : nullptr,
                                             c.scale),
              c.result);
    EXPECT_EQ(std::u16string(wide), rt::fromUtf8(c.text ? c.text : "untouched"));
  }
  // The text buffer is optional: 10 and 20 differ by 50 percent, and that result still comes back
  // without a place for the text.
  EXPECT_EQ(nlMath_compareDoublesAsMasterA(10, 20, 1, nullptr, nullptr, 1), 0);
  const std::string longUnit(100, 'u');
  char text[256];
  // a is 0, so b is shown, and only 63 of the 100 unit characters are kept: 6 + 63 = 69 characters
  // in all.
  EXPECT_EQ(nlMath_compareDoublesAsMasterA(0, 1, 1, text, longUnit.c_str(), 1), 0);
  EXPECT_EQ(std::string(text), " 1.000" + std::string(63, 'u'));
}

TEST(nlMath, ExtractBits) {
  // Both bit numbers are inclusive and count from the low end: 0xB4 is 1011 0100, and its bits 5
  // down to 2 read 1101, which is 13.
  EXPECT_EQ(nlMath_extractBitsFromByte(0xB4, 2, 5), 13);
  EXPECT_EQ(nlMath_extractBitsFromByte(0xB4, 0, 7), 0xB4);
  EXPECT_EQ(nlMath_extractBitsFromLong(0x12345678u, 4, 11), 0x67u);
  // The full width is an edge case of its own, since a mask made by shifting a 32-bit 1 left by 32
  // is undefined in C++.
  EXPECT_EQ(nlMath_extractBitsFromLong(0xFFFFFFFFu, 0, 31), 0xFFFFFFFFu);
  EXPECT_EQ(nlMath_extractBitsFromLong(0xFFu, 0, 33), 3u);  // bit numbers modulo 32
}

TEST(nlMath, BitMaskOperations) {
  // Bits count from the low bit of the first byte, so bit 9 is 0x02 in the second. Test and AnySet
  // answer through the result, 0 for yes and kError for no. Lowest and Highest return a bit
  // number: 0x14 in the second byte has bits 10 and 12 set. Lowest gives -1 for an empty mask.
  struct Case {
    std::vector<unsigned char> before;
    int bit;
    int operation;
    int result;
    std::vector<unsigned char> after;
  } const cases[] = {
      {{0x00, 0x00}, 0, NLMATH_BITMASK_SetAll, 0, {0xFF, 0xFF}},
      {{0x5A, 0x01}, 0, NLMATH_BITMASK_ClearAll, 0, {0x00, 0x00}},
      {{0x00, 0x00}, 9, NLMATH_BITMASK_Set, 0, {0x00, 0x02}},
      {{0xFF, 0xFF}, 7, NLMATH_BITMASK_Clear, 0, {0x7F, 0xFF}},
      {{0x01, 0x00}, 0, NLMATH_BITMASK_Invert, 0, {0x00, 0x00}},
      {{0x00, 0x80}, 15, NLMATH_BITMASK_Test, 0, {0x00, 0x80}},
      {{0x00, 0x80}, 14, NLMATH_BITMASK_Test, kError, {0x00, 0x80}},
      {{0x0F, 0xF0}, 0, NLMATH_BITMASK_InvertAll, 0, {0xF0, 0x0F}},
      {{0x00, 0x10}, 0, NLMATH_BITMASK_AnySet, 0, {0x00, 0x10}},
      {{0x00, 0x00}, 0, NLMATH_BITMASK_AnySet, kError, {0x00, 0x00}},
      {{0x00, 0x00}, 0, NLMATH_BITMASK_Lowest, -1, {0x00, 0x00}},
      {{0x00, 0x14}, 0, NLMATH_BITMASK_Lowest, 10, {0x00, 0x14}},
      {{0x01, 0x00}, 0, NLMATH_BITMASK_Highest, 0, {0x01, 0x00}},
      {{0x01, 0x14}, 0, NLMATH_BITMASK_Highest, 12, {0x01, 0x14}},
      // One-bit operations beyond the mask (a negative number lies beyond) change nothing.
      {{0x00, 0x00}, 16, NLMATH_BITMASK_Set, kError, {0x00, 0x00}},
      {{0x00, 0x00}, -1, NLMATH_BITMASK_Set, kError, {0x00, 0x00}},
      {{0xFF, 0xFF}, 16, NLMATH_BITMASK_Test, kError, {0xFF, 0xFF}},
      // Unknown operations do nothing: 0 inside the mask, 0x8000 beyond.
      {{0x12, 0x34}, 3, 42, 0, {0x12, 0x34}},
      {{0x12, 0x34}, 99, 42, kError, {0x12, 0x34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("operation " + std::to_string(c.operation) + " bit " + std::to_string(c.bit));
    std::vector<unsigned char> mask = c.before;
    EXPECT_EQ(nlMath_setBitMask(c.bit, mask.data(), static_cast<int>(mask.size()), c.operation),
              c.result);
    // The whole mask is compared for queries and refused calls too, because neither may change a
    // byte.
    EXPECT_EQ(mask, c.after);
  }
  unsigned char one = 0;
  // One byte holds bits 0 to 7, so 8 is the first number beyond it.
  EXPECT_EQ(nlMath_setBitMask(8, &one, 1, NLMATH_BITMASK_Set), kError);
  EXPECT_EQ(nlMath_setBitMask(0, nullptr, 1, NLMATH_BITMASK_SetAll), kError);
  EXPECT_EQ(nlMath_setBitMask(0, &one, 0, NLMATH_BITMASK_SetAll), kError);
  EXPECT_EQ(one, 0);
}

TEST(nlMath, SortPointsIsStableForEveryKey) {
  // (x, y, z, tag): equal keys must keep the order of their tags.
  const std::vector<double> points = {2, 9, 1,  //
                                      5, 3, 1,  //
                                      2, 1, 7,  //
                                      7, 3, 0};
  // Keys 1, 4 and 16 sort ascending by x, y and z; 2, 8 and 32 sort descending. Each axis holds
  // one tie, such as x = 2 in triples 0 and 2, which must stay in that order both ways. Key 3
  // combines two keys and leaves the order as it was.
  struct Case {
    int key;
    std::vector<int> order;  // indices of the triples after the sort
  } const cases[] = {
      {1, {0, 2, 1, 3}},  {2, {3, 1, 0, 2}},  {4, {2, 1, 3, 0}}, {8, {0, 1, 3, 2}},
      {16, {3, 0, 1, 2}}, {32, {2, 0, 1, 3}}, {3, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::vector<double> sorted = points;
    EXPECT_EQ(nlMath_sortPoints(sorted.data(), 4, c.key), 0);
    for (size_t i = 0; i < c.order.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(sorted[3 * i + k], points[3 * c.order[i] + k]);
  }
  double one[3] = {1, 2, 3};
  // Having nothing to sort counts as success, even for a null array, unlike the list and mask
  // functions.
  EXPECT_EQ(nlMath_sortPoints(one, 1, 2), 0);
  EXPECT_EQ(nlMath_sortPoints(nullptr, 3, 1), 0);
}

TEST(nlMath, TrimDoubleText) {
  // least is the number of decimals that must remain: zeros go only beyond it, and "5." is filled
  // up to "5.00". A text without a point gains none, so " 7 " with 3 becomes "7". With 0 the point
  // itself stays, as in "2.".
  struct Case {
    const char* text;
    int least;
    const char* result;
  } const cases[] = {
      {"2.500", 1, "2.5"},   {"2.000", 1, "2.0"},     {"100", 1, "100"},
      {"  3.1400  ", 0, "3.14"}, {"5.", 2, "5.00"},   {"2.000", 0, "2."},
      {"0.0", 1, "0.0"},     {" 7 ", 3, "7"},         {"1200.0500", 2, "1200.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    nlTextTesting::Buffers text(c.text);
    EXPECT_EQ(nlMath_trimDoubleAsStringA(text.narrow, c.least), 0);
    EXPECT_STREQ(text.narrow, c.result);
    EXPECT_EQ(nlMath_trimDoubleAsStringW(text.wide, c.least), 0);
    EXPECT_EQ(std::u16string(text.wide), rt::fromUtf8(c.result));
  }
  char empty[1] = "";
  EXPECT_EQ(nlMath_trimDoubleAsStringA(empty, 1), kError);
  EXPECT_EQ(nlMath_trimDoubleAsStringA(nullptr, 1), kError);
  EXPECT_EQ(nlMath_trimDoubleAsStringW(nullptr, 1), kError);
}

TEST(nlMath, Convert64BitToString) {
  // The longest text here is INT64_MIN with 20 characters, plus the terminator.
  char text[32];
  EXPECT_EQ(nlMath_convert64BitToStringA(text, -42), 0);
  EXPECT_STREQ(text, "42");
  EXPECT_EQ(nlMath_convert64BitToStringA(text, INT64_MAX), 0);
  EXPECT_STREQ(text, "9223372036854775807");
  EXPECT_EQ(nlMath_convert64BitToStringA(text, INT64_MIN), 0);
  EXPECT_STREQ(text, "-9223372036854775808");
  EXPECT_EQ(nlMath_convert64BitToStringA(nullptr, 1), kError);
}

}  // namespace
