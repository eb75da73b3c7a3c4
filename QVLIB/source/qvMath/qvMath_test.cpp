// Tolerance comparisons with their descriptions, number texts, bit arrays, integer lists and
// conversions.
#include "qvMath/qvMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvMath/qvMathConvert.h"
#include "qvMisc/qvMiscTesting.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Activates a design file whose default model has these units.
void activateUnits(double uorPerMaster, WCharCP masterLabel) {
  dgnTest::FileBuilder fb(u"math.dgn");
  ModelUnits units;
  // The ratio decides how master-unit values turn into UORs. Each test chooses it so that its
  // cases fall on the intended side of the rounding.
  units.uorPerMaster = uorPerMaster;
  units.subPerMaster = 1;
  units.masterLabel = WString(masterLabel);
  // Master and sub unit share one label, so a description can show no other unit text.
  units.subLabel = WString(masterLabel);
  ASSERT_EQ(fb.Model().Model().SetUnits(units), 0);
  fb.Activate();
}

using UserLocale = qvMiscTesting::UserRegionalSettings;

// The comparisons read the active model's units: every case starts and ends without one.
class qvMathCompare : public ::testing::Test {
 protected:
  // The active model belongs to the session, which outlives a single test. Resetting on both sides
  // keeps units set by one case from reaching the next.
  void SetUp() override { dgnHost_resetSession(); }
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(qvMathCompare, DoublesWithinATolerance) {
  EXPECT_TRUE(qvMath_compareDoubles(1.0, 1.5, 0.5));  // the bound is included
  EXPECT_FALSE(qvMath_compareDoubles(1.0, 1.75, 0.5));
  EXPECT_TRUE(qvMath_compareDoubles(-2, -2, 0));
  // A NaN counts as a match here, although every ordered comparison with it is false.
  EXPECT_TRUE(qvMath_compareDoubles(std::numeric_limits<double>::quiet_NaN(), 1, 0.1));
}

TEST_F(qvMathCompare, MasterUnitValuesDescribeTheirDifference) {
  // With 10000 UORs per metre, 0.00001 m is 0.1 UOR and rounds to 0, which is what the two cases
  // with that value rely on.
  activateUnits(10000, u"m");
  // The percentage is taken from the reference. 1.5 against 1 is 50%, and 1.02 is 2.000% with
  // decimals because it lies below 5. 20 against 1 would be 1900%, so the reference minus the
  // value is shown instead: 1 - 20 = -19m.
  struct Case {
    double value, reference, percent;
    const char16_t* description;  // null: they match
  } const cases[] = {
      {1.0, 1.01, 2, nullptr},
      {0.00001, 1.0, 1, u" 1.000m"},     // the value rounds to 0 UORs: the reference is shown
      {2.0, 0.00001, 1, u" 2.000m"},     // the reference rounds to 0 UORs: the value is shown
      {1000.00001, 1000, 0, u" 0.000PU"},  // equal in whole UORs: the UOR difference
      {20, 1, 1, u"-19m"},               // above 1000 per cent: master units
      {1.5, 1, 1, u"50%"},               // above 5 per cent: whole per cent
      {1.06, 1, 1, u" 6%"},
      {1.02, 1, 1, u"2.000%"},           // else three decimals
  };
  for (Case const& c : cases) {
    // The marker text shows that a match leaves the caller's buffer alone, and it starts afresh
    // for each case.
    WChar d[64] = u"untouched";
    bool match = qvMath_compareDoublesAsMaster(c.value, c.reference, c.percent, d);
    EXPECT_EQ(match, c.description == nullptr) << c.value << " vs " << c.reference;
    EXPECT_EQ(std::u16string(d), c.description ? c.description : u"untouched") << c.value << " vs " << c.reference;
  }
  // The description is optional: with a null buffer the result is still reported.
  EXPECT_FALSE(qvMath_compareDoublesAsMaster(20, 1, 1, nullptr));
}

TEST_F(qvMathCompare, MasterUnitValuesWithoutAModelMatch) {
  WChar d[32] = u"untouched";
  // The values 1 and 2 differ at a tolerance of 0 and still match, because without an active model
  // there are no units to compare in. The buffer stays untouched as for any match.
  EXPECT_TRUE(qvMath_compareDoublesAsMaster(1, 2, 0, d));
  EXPECT_EQ(std::u16string(d), u"untouched");
}

TEST_F(qvMathCompare, LengthsWithinUorsDescribeTheirDifference) {
  // 1024 is a power of two, so 1 + 1.0 / 1024 is exact in a double and the difference can be
  // exactly one UOR. A ratio such as 1000 would bring in rounding errors.
  activateUnits(1024, u"ft");
  DgnModelRefP model = mdlModelRef_getActive();
  // With inUors set, the values are taken as they stand: 10 and 13 differ by 3, above the
  // tolerance of 2. Otherwise they are master units, so 1 and 1.5 lie 512 UORs apart and are
  // described as 0.500ft, while 7.0 / 1024 is described as 7 UORs.
  struct Case {
    double a, b, tolerance;
    bool inUors;
    DgnModelRefP model;
    const char16_t* description;
  } const cases[] = {
      {10, 13, 2, true, model, u" 3.000ft"},             // UORs as given, the model's label
      {10, 12, 2, true, model, nullptr},                 // the tolerance is included
      {10, 13, 2, true, nullptr, u" 3.000MU"},           // no model: no label
      {0, 2.5, 1, false, model, u" 2.500ft"},            // a is 0: b is shown
      {4, 0, 1, false, model, u" 4.000ft"},              // b is 0: a is shown
      {1, 1.5, 1, false, model, u" 0.500ft"},            // large: master units
      {1, 1 + 0.5 / 1024, 0.25, false, model, u"0.500 UORs"},
      {1, 1 + 1.0 / 1024, 0.5, false, model, u"1 UOR"},  // exactly one
      {1, 1 + 7.0 / 1024, 0.5, false, model, u"7 UORs"},
  };
  for (Case const& c : cases) {
    WChar d[64] = u"untouched";
    bool match = qvMath_compareDoublesWithinUOR(c.a, c.b, c.model, c.tolerance, d, c.inUors);
    EXPECT_EQ(match, c.description == nullptr) << c.a << " vs " << c.b;
    EXPECT_EQ(std::u16string(d), c.description ? c.description : u"untouched") << c.a << " vs " << c.b;
  }
  EXPECT_FALSE(qvMath_compareDoublesWithinUOR(10, 13, model, 2, nullptr, true));
}

TEST_F(qvMathCompare, IntegersByOperator) {
  // The last two cases use codes that name no operator. They yield false even though 3 equals 3,
  // so an unknown code does not fall back to equality.
  struct Case {
    int a, op, b;
    bool result;
  } const cases[] = {
      {2, QVMATH_LOGIC_LessThan, 3, true},        {3, QVMATH_LOGIC_LessThan, 3, false},
      {3, QVMATH_LOGIC_LessOrEqual, 3, true},     {4, QVMATH_LOGIC_LessOrEqual, 3, false},
      {3, QVMATH_LOGIC_Equal, 3, true},           {3, QVMATH_LOGIC_GreaterOrEqual, 3, true},
      {2, QVMATH_LOGIC_GreaterOrEqual, 3, false}, {4, QVMATH_LOGIC_GreaterThan, 3, true},
      {3, QVMATH_LOGIC_GreaterThan, 3, false},    {3, 7, 3, false},
      {3, -1, 3, false},
  };
  for (Case const& c : cases) EXPECT_EQ(qvMath_matchIntByOperator(c.a, c.op, c.b), c.result) << c.a << " " << c.op;
}

TEST(qvMathNumbers, RoundsToOneDecimalMoreThanAsked) {
  // Asking for 2 places keeps three: 1.23456 becomes 1.235.
  EXPECT_DOUBLE_EQ(qvMath_roundToDecimalPlaces(1.23456, 2), 1.235);
  // One more than -1 is 0 decimals, so 2.5 becomes the whole number 3.
  EXPECT_DOUBLE_EQ(qvMath_roundToDecimalPlaces(2.5, -1), 3);
  // Asking for 0 places keeps one. Scaled by 10 the value is -12.5, and half up moves it towards
  // positive infinity to -12, hence -1.2 and not -1.3.
  EXPECT_DOUBLE_EQ(qvMath_roundToDecimalPlaces(-1.25, 0), -1.2);  // half up, also below zero
}

TEST_F(UserLocale, FormatsAndTrimsNumbers) {
  // The first count is the fewest decimals to keep, the second how many to format. 2.5 with three
  // decimals is trimmed back to one, and 12 without decimals is padded to 12.0. A negative second
  // count means significant figures: -3 turns 0.001234 into 0.00123, but digits before the point
  // are not dropped, so 1234.5678 gives 1235.0.
  struct Case {
    double x;
    int minDecimals, decimals;
    const char16_t* text;
  } const cases[] = {
      {2.5, 1, 3, u"2.5"},        {2, 0, 0, u"2"},          {12, 1, 0, u"12.0"},
      {-3.14159, 0, 2, u"-3.14"}, {1.0, 0, 2, u"1"},        {1234.5678, 1, -3, u"1235.0"},
      {0.001234, 0, -3, u"0.00123"}, {0, 1, -3, u"0.0"},    {123456, 0, -3, u"123456"},
  };
  for (Case const& c : cases) {
    WChar text[64];
    EXPECT_EQ(qvMath_formatDoubleAsString(text, c.x, c.minDecimals, c.decimals), 0);
    EXPECT_EQ(std::u16string(text), c.text) << c.x << " " << c.decimals;
  }
  EXPECT_EQ(qvMath_formatDoubleAsString(nullptr, 1, 0, 0), kError);
  EXPECT_EQ(qvMath_formatDoubleToSigFigsAsString(nullptr, 1, 3), kError);
}

TEST_F(UserLocale, TrimsBothWidthsAlike) {
  // Trailing zeros go until the minimum is reached, and missing ones are added: 0.0 with a minimum
  // of 2 becomes 0.00. Other digits are not cut, blanks at both ends are removed, and a minimum of
  // 0 or less leaves the bare separator, as in 12 followed by a point.
  struct Case {
    const char* in;
    int minDecimals;
    const char* out;
  } const cases[] = {
      {"12.500", 1, "12.5"}, {"12.000", 1, "12.0"}, {"12.000", 0, "12."}, {"12", 1, "12.0"},
      {"  7.250  ", 0, "7.25"}, {"100", 0, "100."}, {"0.0", 2, "0.00"}, {"3.14159", 2, "3.14159"},
      {"5", -2, "5."},
  };
  for (Case const& c : cases) {
    // The function works in place and may lengthen the text, as with 12 becoming 12.0, so the
    // buffer has to be larger than the input.
    char narrow[32];
    std::strcpy(narrow, c.in);
    EXPECT_EQ(qvMath_trimDoubleAsAString(narrow, c.minDecimals), 0);
    EXPECT_STREQ(narrow, c.out) << c.in;
    WChar wide[32];
    // The bound includes the terminating null, so the wide copy is a complete string.
    for (size_t i = 0; i <= std::strlen(c.in); ++i) wide[i] = static_cast<WChar>(c.in[i]);
    EXPECT_EQ(qvMath_trimDoubleAsTString(wide, c.minDecimals), 0);
    std::u16string expected(c.out, c.out + std::strlen(c.out));
    EXPECT_EQ(std::u16string(wide), expected) << c.in;
  }
  EXPECT_EQ(qvMath_trimDoubleAsTString(nullptr, 1), kError);
  EXPECT_EQ(qvMath_trimDoubleAsAString(nullptr, 1), kError);
}

TEST_F(UserLocale, TrimmingUsesTheUsersDecimalSeparator) {
  setDecimalSymbol(u",");
  WChar text[32] = u"12,500";
  qvMath_trimDoubleAsTString(text, 1);
  EXPECT_EQ(std::u16string(text), u"12,5");
  // The runtime's formatter writes the C locale's point; the user's comma is then appended.
  WChar formatted[32];
  // The formatted 2.50 contains no comma, so the trim finds no decimals in it, leaves its last
  // zero and adds the one decimal that is asked for.
  qvMath_formatDoubleAsString(formatted, 2.5, 1, 2);
  EXPECT_EQ(std::u16string(formatted), u"2.50,0");
}

TEST_F(UserLocale, TrimLeavesTheTextWhenItsWorkCopyCannotBeHad) {
  qvTextTesting::HostHeapBalance balance;
  WChar text[16] = u"1.500";
  // The value 0 makes the next allocation fail and -1 switches the failures off again. That has to
  // happen before the text is checked, since building a string for the comparison could allocate
  // too.
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvMath_trimDoubleAsTString(text, 1), kError);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(std::u16string(text), u"1.500");
}

TEST(qvMathBits, BitArrayOperations) {
  uint8_t bytes[2] = {0, 0};
  // Two result conventions meet here: yes-or-no operations answer 0 or kError, while the lowest
  // and highest searches answer a bit index, or -1 when no bit is set. The bit number passed along
  // is ignored by the searches, hence the arbitrary 9.
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_AnySet), kError);
  EXPECT_EQ(qvMath_setBitMask(9, bytes, 2, QVMATH_BITMASK_LowestSet), -1);
  EXPECT_EQ(qvMath_setBitMask(9, bytes, 2, QVMATH_BITMASK_HighestSet), -1);
  EXPECT_EQ(qvMath_setBitMask(9, bytes, 2, QVMATH_BITMASK_Set), 0);
  EXPECT_EQ(bytes[0], 0);
  // Bits count from the lowest bit of the first byte: 9 is byte 1, bit 1, which is 0x02.
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_LowestSet), 9);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_HighestSet), 9);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_AnySet), 0);
  // Two bytes hold bits 0 to 15, so 16 is the first one out of range.
  EXPECT_EQ(qvMath_setBitMask(16, bytes, 2, QVMATH_BITMASK_Set), kError);
  EXPECT_EQ(qvMath_setBitMask(-1, bytes, 2, QVMATH_BITMASK_Set), kError);
  EXPECT_EQ(qvMath_setBitMask(9, bytes, 2, QVMATH_BITMASK_Test), 0);
  EXPECT_EQ(qvMath_setBitMask(8, bytes, 2, QVMATH_BITMASK_Test), kError);
  // Out of range and not set give the same kError, so a caller cannot tell the two apart from the
  // result.
  EXPECT_EQ(qvMath_setBitMask(16, bytes, 2, QVMATH_BITMASK_Test), kError);
  // Bit 3 goes on and then off again. In between it becomes the lowest set bit, ahead of bit 9,
  // which shows that the toggle reached the first byte.
  EXPECT_EQ(qvMath_setBitMask(3, bytes, 2, QVMATH_BITMASK_Toggle), 0);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_LowestSet), 3);
  EXPECT_EQ(qvMath_setBitMask(3, bytes, 2, QVMATH_BITMASK_Toggle), 0);
  EXPECT_EQ(qvMath_setBitMask(9, bytes, 2, QVMATH_BITMASK_Clear), 0);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_Invert), 0);
  EXPECT_EQ(bytes[0], 0xFF);
  // Inverting two empty bytes sets all 16 bits, so the highest index is 15.
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_HighestSet), 15);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_ClearAll), 0);
  EXPECT_EQ(bytes[0] | bytes[1], 0);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 2, QVMATH_BITMASK_SetAll), 0);
  // The AND of both bytes is 0xFF only if each of them is full, just as the OR above is 0 only if
  // both are empty.
  EXPECT_EQ(bytes[0] & bytes[1], 0xFF);
  // Unknown operations only check the bit.
  EXPECT_EQ(qvMath_setBitMask(15, bytes, 2, 42), 0);
  EXPECT_EQ(qvMath_setBitMask(16, bytes, 2, 42), kError);
  EXPECT_EQ(qvMath_setBitMask(0, nullptr, 2, QVMATH_BITMASK_SetAll), kError);
  EXPECT_EQ(qvMath_setBitMask(0, bytes, 0, QVMATH_BITMASK_SetAll), kError);
}

TEST(qvMathBits, BitFields) {
  // Both bounds are included and the field is moved down to bit 0: bits 4 to 7 of 0xF0 give 15.
  EXPECT_EQ(qvMath_extractBitsFromLong(0xF0, 4, 7), 15u);
  EXPECT_EQ(qvMath_extractBitsFromLong(0x80000000u, 31, 31), 1u);
  // The full width is an edge case of its own, because shifting a 32-bit value by 32 to build a
  // mask is undefined in C++.
  EXPECT_EQ(qvMath_extractBitsFromLong(0xFFFFFFFFu, 0, 31), 0xFFFFFFFFu);
  // A range whose end lies before its start yields 0.
  EXPECT_EQ(qvMath_extractBitsFromLong(0xFFu, 5, 2), 0u);
  EXPECT_EQ(qvMath_extractBitsFromByte(0xAB, 0, 3), 0xB);
  // Only 0xF0 remains of 0x1F0, so the bits from 8 upwards read as 0 and bits 4 to 9 give 0xF.
  EXPECT_EQ(qvMath_extractBitsFromByte(0x1F0, 4, 9), 0xF);  // the low byte only
}

TEST(qvMathIntList, GrowsFindsAndFrees) {
  qvTextTesting::HostHeapBalance balance;
  // The caller holds both the pointer and the count, and each successful add updates them through
  // their addresses. An empty list is a null pointer with a count of 0.
  int* list = nullptr;
  int count = 0;
  for (int v : {5, 9, 2}) EXPECT_EQ(qvMath_addIntToList(&list, v, &count), 0);
  EXPECT_EQ(count, 3);
  // Only positive values are accepted; 0 and negative ones are refused without changing the count.
  EXPECT_EQ(qvMath_addIntToList(&list, 0, &count), kError);
  EXPECT_EQ(qvMath_addIntToList(&list, -4, &count), kError);
  EXPECT_EQ(qvMath_addIntToList(nullptr, 4, &count), kError);
  dlmSystem_failAllocationsAfter(0);
  // Remembers the list so that the failed add can be shown to leave both the pointer and the count
  // as they were, with the old entries still usable.
  int* before = list;
  EXPECT_EQ(qvMath_addIntToList(&list, 4, &count), kError);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(list, before);
  EXPECT_EQ(count, 3);
  EXPECT_TRUE(qvMath_isIntInList(list, count, 9));
  EXPECT_FALSE(qvMath_isIntInList(list, 2, 2));  // only the first count entries
  EXPECT_FALSE(qvMath_isIntInList(nullptr, 3, 9));
  // Freeing sets the caller's pointer to null, so the second call finds nothing to release and
  // answers kError. The count is passed by value and keeps its old number.
  EXPECT_EQ(qvMath_freeIntList(&list, count), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(qvMath_freeIntList(&list, count), kError);
}

TEST(qvMathConvert, WordsPointsAndAngles) {
  // The word at index 0 is the low half and the one at index 1 the high half, so the pair reads
  // back as 0x0123456789ABCDEF.
  UInt32 words[2] = {0x89ABCDEFu, 0x01234567u};
  UInt64 value = 0;
  ASSERT_EQ(qvMath_convert32BitTo64Bit(&value, words), 0);
  EXPECT_EQ(value, 0x0123456789ABCDEFull);
  UInt32 back[2] = {0, 0};
  ASSERT_EQ(qvMath_convert64BitTo32Bit(back, &value), 0);
  EXPECT_EQ(back[0], words[0]);
  EXPECT_EQ(back[1], words[1]);
  EXPECT_EQ(qvMath_convert32BitTo64Bit(nullptr, words), kError);
  EXPECT_EQ(qvMath_convert64BitTo32Bit(back, nullptr), kError);

  WChar text[32];
  qvMath_convert64BitToStringA(text, 1234567890123LL);
  EXPECT_EQ(std::u16string(text), u"1234567890123");
  qvMath_convert64BitToStringA(text, -5);
  EXPECT_EQ(std::u16string(text), u"-5");

  DPoint2d flat[2] = {{1, 2}, {3, 4}};
  // The nines make sure that z is really written as 0 and not just left over from an empty array.
  DPoint3d solid[2] = {{9, 9, 9}, {9, 9, 9}};
  ASSERT_EQ(qvMath_convertDPoint2dTo3d(solid, flat, 2), 0);
  EXPECT_EQ(solid[1].x, 3);
  EXPECT_EQ(solid[1].z, 0);
  EXPECT_EQ(qvMath_convertDPoint2dTo3d(solid, flat, 0), kError);

  // Whole turns are taken off only while the angle exceeds 360 in size, and the sign is kept: 725
  // becomes 5 and -400 becomes -40, but 360 stays 360 and 720 ends at 360 rather than 0. The last
  // case removes 10000 turns.
  EXPECT_DOUBLE_EQ(qvMathConvert_normaliseAngleDeg(725), 5);
  EXPECT_DOUBLE_EQ(qvMathConvert_normaliseAngleDeg(360), 360);
  EXPECT_DOUBLE_EQ(qvMathConvert_normaliseAngleDeg(720), 360);
  EXPECT_DOUBLE_EQ(qvMathConvert_normaliseAngleDeg(-400), -40);
  EXPECT_DOUBLE_EQ(qvMathConvert_normaliseAngleDeg(-360), -360);
  EXPECT_DOUBLE_EQ(qvMathConvert_normaliseAngleDeg(-3600090), -90);
}

TEST(qvMathConvert, AngleBetweenThreePoints) {
  const double pi = std::numbers::pi;
  // The angle is the change of direction at the second point, not the inner angle. Going straight
  // on from o through x to xx gives 0, turning straight up gives a right angle, and going back to
  // o gives pi.
  DPoint3d o{0, 0, 0}, x{1, 0, 0}, xx{2, 0, 0}, up{1, 0, 5};
  EXPECT_DOUBLE_EQ(qvMath_angleBetweenThreePoints(&o, &x, &up), pi / 2);
  EXPECT_DOUBLE_EQ(qvMath_angleBetweenThreePoints(&o, &x, &xx), 0);
  EXPECT_DOUBLE_EQ(qvMath_angleBetweenThreePoints(&o, &x, &o), pi);
  // Two equal points have no direction between them, and the result is then 0, the same as for a
  // null point. A caller cannot tell these from a straight line.
  EXPECT_EQ(qvMath_angleBetweenThreePoints(&o, &o, &x), 0);
  EXPECT_EQ(qvMath_angleBetweenThreePoints(nullptr, &o, &x), 0);
}

}  // namespace
