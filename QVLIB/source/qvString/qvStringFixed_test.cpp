// List strings in caller buffers: appending within a size, integer lists in compressed range
// form, mixed lists, and lists of real ranges read, normalised and scaled.
#include "qvString/qvStringFixed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvMisc/qvMiscTesting.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvTChar/qvTextTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvTextTesting::HostHeapBalance;
using RealRanges = qvMiscTesting::UserRegionalSettings;

// Keeps the low byte of each character, which is enough for the plain ASCII texts used here. The
// tests also build their 8-bit inputs and expected results with it, so new cases should stay
// within ASCII.
std::string narrow(std::u16string const& s) { return std::string(s.begin(), s.end()); }

TEST(QvStringFixed, AppendsMembers) {
  // The buffer is far larger than the first texts need because the unbounded append is later given
  // a member that fills 1023 characters.
  WChar list[2048] = u"";
  EXPECT_EQ(qvStringFixed_listAppend(list, u"%s", u"level"), 0);
  EXPECT_EQ(qvStringFixed_listAppend(list, u"%s", u"colour"), 0);
  EXPECT_EQ(std::u16string(list), u"Level, colour");  // only the first member is capitalised
  // An empty format returns before the separator is written, so no trailing ", " appears.
  EXPECT_EQ(qvStringFixed_listAppend(list, u""), 0);
  EXPECT_EQ(std::u16string(list), u"Level, colour");
  qvString_copyN(list, u"first\n", 100);
  EXPECT_EQ(qvStringFixed_listAppendExt(list, u"; ", false, u"%d", 7), 0);
  EXPECT_EQ(std::u16string(list), u"first\n7");  // no separator after a line feed
  // A null separator joins the member directly to the text before it.
  EXPECT_EQ(qvStringFixed_listAppendExt(list, nullptr, false, u"x"), 0);
  EXPECT_EQ(std::u16string(list), u"first\n7x");
  list[0] = 0;
  EXPECT_EQ(qvStringFixed_listAppendExt(list, u";", false, u"%s", u"weight"), 0);
  EXPECT_EQ(std::u16string(list), u"weight");
  // A member is cut to 1023 characters.
  list[0] = 0;
  std::u16string longMember(1500, u'm');
  qvStringFixed_listAppend(list, u"%s", longMember.c_str());
  // The cut member has 1023 characters: the capital M and 1022 of the 1500 letters passed in.
  EXPECT_EQ(std::u16string(list), u"M" + std::u16string(1022, u'm'));
  EXPECT_EQ(qvStringFixed_listAppend(nullptr, u"x"), kError);
  EXPECT_EQ(qvStringFixed_listAppendExt(list, u",", true, nullptr), kError);

  char list8[64] = "";
  EXPECT_EQ(qvStringFixed_listAppendA(list8, "%s", "level"), 0);
  // Capitalising is asked for but has nothing to do, since the list already has a member. The
  // separator is used as given, without a blank.
  EXPECT_EQ(qvStringFixed_listAppendAExt(list8, ";", true, "%d", 3), 0);
  EXPECT_STREQ(list8, "Level;3");
}

TEST(QvStringFixed, AppendsWithinASizeCuttingWholeMembers) {
  struct Case {
    const char16_t* list;
    const char16_t* member;
    size_t n;
    const char16_t* result;
  } const cases[] = {
      {u"1, 2, 3", u"44", 10, u"1, 2, 3"},
      {u"1, 2, 3", u"44", 11, u"1, 2, 3, 44"},
      {u"", u"abc", 10, u"Abc"},
      {u"1, 2", u"3", 3, u"1, "},  // below four characters the list is only cut
  };
  // "1, 2, 3" has 7 characters, and ", 44" would make 11. A limit of 10 therefore drops the new
  // member whole, while 11 keeps it.
  for (Case const& c : cases) {
    WChar list[64];
    qvString_copyN(list, c.list, 63);
    EXPECT_EQ(qvStringFixed_listAppendN(list, u"%s", c.n, 8, c.member), 0);
    EXPECT_EQ(std::u16string(list), c.result) << narrow(c.list) << " + " << narrow(c.member) << " in " << c.n;
  }
  WChar list[64] = u"a;b;c";
  // The joined text "a;b;c;dd" has 8 characters against a limit of 6, and the cut falls at the
  // last ';' instead of a comma because the separator's first character marks the cuts.
  EXPECT_EQ(qvStringFixed_listAppendExtN(list, u";", false, u"%s", 6, 8, u"dd"), 0);
  EXPECT_EQ(std::u16string(list), u"a;b;c");
  // A member longer than the work area is cut to fit it, and then dropped as a whole.
  WChar wide[64] = u"ab";
  // The work area takes 6 + 4 characters, so the member is first clipped to "ab,0123456". That is
  // still over 6, and the cut at the comma leaves "ab".
  EXPECT_EQ(qvStringFixed_listAppendExtN(wide, u",", false, u"%s", 6, 4, u"0123456789"), 0);
  EXPECT_EQ(std::u16string(wide), u"ab");
  wide[0] = 0;
  // With an empty list there is no separator to cut at, so the text is shortened to n characters.
  EXPECT_EQ(qvStringFixed_listAppendExtN(wide, u",", false, u"%s", 6, 4, u"0123456789"), 0);
  EXPECT_EQ(std::u16string(wide), u"012345");  // a single member is cut at n
  char list8[32] = "1, 2, 3";
  EXPECT_EQ(qvStringFixed_listAppendNA(list8, "%s", 10, 8, "44"), 0);
  EXPECT_STREQ(list8, "1, 2, 3");
  // Here 7 characters plus ",7" make 9, which fits within 12. Separator and number go in
  // unchanged.
  EXPECT_EQ(qvStringFixed_listAppendAExtN(list8, ",", false, "%d", 12, 8, 7), 0);
  EXPECT_STREQ(list8, "1, 2, 3,7");
  EXPECT_EQ(qvStringFixed_listAppendN(nullptr, u"%s", 10, 8, u"x"), kError);
}

TEST(QvStringFixed, IntegerListsInCompressedRangeForm) {
  struct Case {
    const char16_t* list;
    // Both at 0 let the function find the bounds in the list.
    int low, high;
    const char16_t* result;
  } const cases[] = {
      {u"5, 3, 4, 9", 0, 0, u"3-5,9"},
      {u"1-3, 2, 10", 0, 0, u"1-3,10"},
      {u"7", 0, 0, u"7"},
      {u"1,4,5,20", 4, 6, u"4-5"},  // values below low and beyond the mask are dropped
      {u"1,4,5,20", 6, 4, u"4-5"},  // bounds the wrong way round are swapped
      {u"-3--1,0", 0, 0, u"-3-0"},
      {u"9-7", 0, 0, u"7-9"},
      {u"", 0, 0, u""},
      // Members at and past the end of the int range (the mask starts at its last value).
      {u"2147483648-2147483648", 0, 0, u"2147483648"},
      {u"2147483646-2147483650", 0, 0, u"2147483646-2147483650"},
  };
  // For "1,4,5,20" with bounds 4 and 6 the mask is one byte covering 4 to 11, so 1 and 20 fall
  // outside it and 4-5 remains. Every row runs through both widths and must give the same text.
  for (Case const& c : cases) {
    WChar list[64];
    qvString_copyN(list, c.list, 63);
    EXPECT_EQ(qvStringFixed_listFormatNumericRange(list, c.low, c.high), 0);
    EXPECT_EQ(std::u16string(list), c.result) << narrow(c.list);
    char list8[64];
    std::strcpy(list8, narrow(c.list).c_str());
    EXPECT_EQ(qvStringFixed_listFormatNumericRangeA(list8, c.low, c.high), 0);
    EXPECT_EQ(std::string(list8), narrow(c.result)) << narrow(c.list);
  }
  EXPECT_EQ(qvStringFixed_listFormatNumericRange(nullptr, 0, 0), kError);
  EXPECT_EQ(qvStringFixed_listFormatNumericRangeA(nullptr, 0, 0), kError);
  // Without a mask the list stays as it is.
  HostHeapBalance heap;
  WChar list[16] = u"5, 3, 4";
  // From here the allocation of the mask fails, and -1 lifts that again before the list is
  // checked. The call still returns 0, so only the unchanged text shows that nothing was
  // rewritten.
  dlmSystem_failAllocationsAfter(0);
  EXPECT_EQ(qvStringFixed_listFormatNumericRange(list, 0, 0), 0);
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(std::u16string(list), u"5, 3, 4");
}

TEST(QvStringFixed, LowestAndHighestInteger) {
  struct Case {
    const char16_t* list;
    int low, high;
  } const cases[] = {
      {u"5, 3-1, 9", 1, 9}, {u"12, 7-", 12, 12},  {u"5,x", 0, 5},   {u"-4--8, 2", -8, 2},
      {u" 6 ", 6, 6},       {u"", 0, 0},
  };
  for (Case const& c : cases) {
    // Both start at 0 because the empty list leaves them unwritten, and its row expects 0. In
    // "5,x" the 0 comes from the member that is no number, while "7-" in "12, 7-" adds nothing.
    int low = 0, high = 0;
    EXPECT_EQ(qvStringFixed_listFindNumericRangeLowHigh(c.list, &low, &high), 0);
    EXPECT_EQ(low, c.low) << narrow(c.list);
    EXPECT_EQ(high, c.high) << narrow(c.list);
    EXPECT_EQ(qvStringFixed_listFindNumericRangeLow(c.list), c.low) << narrow(c.list);
    EXPECT_EQ(qvStringFixed_listFindNumericRangeHigh(c.list), c.high) << narrow(c.list);
  }
  // The value 77 shows that a null list does not write to the output; the null pointer for high is
  // accepted as well.
  int low = 77;
  EXPECT_EQ(qvStringFixed_listFindNumericRangeLowHigh(nullptr, &low, nullptr), 0);
  EXPECT_EQ(low, 77);
  EXPECT_EQ(qvStringFixed_listFindNumericRangeLow(nullptr), 0);
}

TEST(QvStringFixed, MixedListsOfNumbersAndNames) {
  HostHeapBalance heap;
  struct Case {
    const char16_t* list;
    int low, high;
    bool numbersFirst;
    size_t size;
    const char16_t* result;
  } const cases[] = {
      {u"3, abc, 1, 2, abc", 0, 10, true, 255, u"1-3, Abc"},
      {u"3, abc, 1, 2, ABC", 0, 10, false, 255, u"Abc, 1-3"},
      {u"\"x,y\", 12, 4", 0, 10, true, 255, u"4, X,y, 12"},  // 12 lies beyond high
      {u"5-7, 6", 0, 10, true, 255, u"5-7"},
      {u"door, window", 0, 10, true, 255, u"Door, Window"},
      {u"3, abc, 1, 2", 0, 10, true, 5, u"1-3, "},
  };
  // In the first row 3, 1 and 2 collapse to "1-3" and the second "abc" is dropped as a repeat. The
  // row with "ABC" shows that the comparison ignores case. The quoted "x,y" stays one member
  // although it contains a comma, and loses its quotes.
  for (Case const& c : cases) {
    WChar list[64];
    qvString_copyN(list, c.list, 63);
    EXPECT_EQ(qvStringFixed_listFormatAlphaNumericRange(list, c.low, c.high, c.numbersFirst, false, c.size), 0);
    EXPECT_EQ(std::u16string(list), c.result) << narrow(c.list);
    // The 8-bit form reads the list within the size of its buffer.
    if (std::u16string(c.list).size() > c.size) continue;
    char list8[64];
    std::strcpy(list8, narrow(c.list).c_str());
    // The fifth argument is true here and false in the wide call above, yet the same result is
    // expected, because it has no effect.
    EXPECT_EQ(qvStringFixed_listFormatAlphaNumericRangeA(list8, c.low, c.high, c.numbersFirst, true, c.size), 0);
    EXPECT_EQ(std::string(list8), narrow(c.result)) << narrow(c.list);
  }
  // Blanks around a comma give only empty members, so neither the numeric nor the other list is
  // started and nothing is copied back.
  WChar list[16] = u" , ";
  EXPECT_EQ(qvStringFixed_listFormatAlphaNumericRange(list, 0, 10, true, false, 15), 0);
  EXPECT_EQ(std::u16string(list), u" , ");  // nothing to rewrite: left as it is
  // The bounds are refused when low is negative, and in the next line when low equals high.
  EXPECT_EQ(qvStringFixed_listFormatAlphaNumericRange(list, -1, 10, true, false, 15), kError);
  EXPECT_EQ(qvStringFixed_listFormatAlphaNumericRange(list, 10, 10, true, false, 15), kError);
  EXPECT_EQ(qvStringFixed_listFormatAlphaNumericRange(nullptr, 0, 10, true, false, 15), kError);
}

TEST(QvStringFixed, ReadsRealRanges) {
  struct Case {
    const char16_t* text;
    // Characters consumed, including blanks and the comma behind the member: " 2.5 , 4" gives 6
    // and "0.5 - 0.75,x" gives 11.
    size_t used;
    double low, high;
  } const cases[] = {
      {u"3-1", 3, 1, 3},        {u" 2.5 , 4", 6, 2.5, 2.5}, {u"10", 2, 10, 10},
      {u"-5", 2, -5, 5},        // a leading '-' starts a range
      {u"1.5-", 4, 1.5, 1.5},   {u"0.5 - 0.75,x", 11, 0.5, 0.75},
  };
  for (Case const& c : cases) {
    // No row expects -99, so an output that was not written would show up.
    double low = -99, high = -99;
    EXPECT_EQ(qvStringFixed_listReadDoubleRange(c.text, &low, &high, false, nullptr), c.used) << narrow(c.text);
    EXPECT_DOUBLE_EQ(low, c.low) << narrow(c.text);
    EXPECT_DOUBLE_EQ(high, c.high) << narrow(c.text);
  }
  double low = 0, high = 0;
  EXPECT_EQ(qvStringFixed_listReadDoubleRange(u"", &low, &high, false, nullptr), 0u);
  // A null output gives 0, the same answer as the end of the text, and nothing is read.
  EXPECT_EQ(qvStringFixed_listReadDoubleRange(u"1", nullptr, &high, false, nullptr), 0u);
}

TEST_F(RealRanges, AddsRealRangeMembers) {
  WChar list[256] = u"";
  // Zero decimals still give "2.0", since at least one decimal is kept. In the next call two
  // decimals are allowed, but 1.5 and 3 come out as "1.5-3.0" without further zeros.
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 2, 2, 0, false), 0);
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 1.5, 3, 2, false), 0);
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 5, 4, 3, false), 0);  // low not below high: low alone
  EXPECT_EQ(std::u16string(list), u"2.0, 1.5-3.0, 5.0");
  list[0] = 0;
  // Written out, 1e100 has 101 digits before the point, so the limit on a bound takes effect. The
  // two values are equal, which leaves a single bound and no dash.
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 1e100, 1e100, 2, false), 0);
  EXPECT_EQ(std::u16string(list).size(), 63u);  // a bound has at most 63 characters
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(nullptr, 1, 2, 1, false), kError);

  HostHeapBalance heap;
  // The growing form starts from a null pointer, must give the same member texts as the fixed
  // form, and leaves the string for the caller to free.
  WCharP grown = nullptr;
  EXPECT_EQ(qvStringAsList_dynamicAddDoubleRange(&grown, 2, 2, 0, false), 0);
  EXPECT_EQ(qvStringAsList_dynamicAddDoubleRange(&grown, 1.5, 3, 2, false), 0);
  EXPECT_EQ(std::u16string(grown), u"2.0, 1.5-3.0");
  qvStringDynamic_free(&grown);
  EXPECT_EQ(qvStringAsList_dynamicAddDoubleRange(nullptr, 1, 2, 1, false), kError);
}

TEST_F(RealRanges, NormalisesRealRangeLists) {
  struct Case {
    const char16_t* list;
    const char16_t* result;
  } const cases[] = {
      {u"2.5, 1-3, 0.5-0.75", u"0.5-0.75, 1.0-3.0"},  // 2.5 lies inside 1-3
      {u"1-3, 2-4", u"1.0-3.0, 2.0-4.0"},             // overlapping ranges stay
      {u"3-1, 1-2", u"1.0-3.0"},
      {u"1-2, 1-5", u"1.0-2.0, 1.0-5.0"},  // equal lows keep their order; only later ones go
      {u"7, 7", u"7.0"},
      {u"", u""},
  };
  for (Case const& c : cases) {
    // Rewriting can lengthen a list, "7, 7" aside, so the buffers have room for the 511 characters
    // the normaliser may write and not just for the input.
    WChar list[512];
    qvString_copyN(list, c.list, 511);
    EXPECT_EQ(qvStringFixed_listFormatDoubleRange(list, false), 0);
    EXPECT_EQ(std::u16string(list), c.result) << narrow(c.list);
    char list8[512];
    std::strcpy(list8, narrow(c.list).c_str());
    EXPECT_EQ(qvStringFixed_listFormatDoubleRangeA(list8, false), 0);
    EXPECT_EQ(std::string(list8), narrow(c.result)) << narrow(c.list);
  }
  // The normaliser keeps its lists within 511 characters, dropping whole members.
  std::u16string many;
  // The numbers 1 to 200 with their commas make 691 characters, so the input too is longer than
  // the normaliser takes.
  for (int i = 1; i <= 200; ++i) {
    std::string number = std::to_string(i);
    many += (i > 1 ? u"," : u"") + std::u16string(number.begin(), number.end());
  }
  std::vector<WChar> list(1024, 0);
  qvString_copyN(list.data(), many.c_str(), 1023);
  qvStringFixed_listFormatDoubleRange(list.data(), false);
  std::u16string result(list.data());
  EXPECT_LE(result.size(), 511u);
  EXPECT_EQ(result.substr(0, 10), u"1.0, 2.0, ");
  // "1.0" to "9.0" with their separators take 43 characters, and each number of two digits adds 6.
  // The 78 numbers from 10 to 87 add 468, which makes exactly 511; 88 would need 517 and is left
  // out whole.
  EXPECT_EQ(result.substr(result.size() - 6), u", 87.0");
  EXPECT_EQ(qvStringFixed_listFormatDoubleRange(nullptr, false), 0);
}

TEST_F(RealRanges, DecimalsFollowTheActiveModel) {
  dgnTest::FileBuilder fb(u"ranges.dgn");
  ModelUnits units;
  units.uorPerMaster = 10000;  // four decimal places, six decimals in the list
  ASSERT_EQ(fb.Model().Model().SetUnits(units), 0);
  // The model has to be active, because the normaliser asks the active model for its decimal
  // places.
  fb.Activate();
  WChar list[64] = u"1.23456789, 0.5";
  qvStringFixed_listFormatDoubleRange(list, false);
  // Six decimals round 1.23456789 to 1.234568, while 0.5 gets no padding zeros. The sort puts it
  // first.
  EXPECT_EQ(std::u16string(list), u"0.5, 1.234568");
}

TEST_F(RealRanges, ScalesRealRangeLists) {
  struct Case {
    const char16_t* list;
    size_t size;
    double factor;
    int removed;
    const char16_t* result;
  } const cases[] = {
      {u"1, 2-3", 100, 2, 0, u"2.0, 4.0-6.0"},
      {u"1, 2-3", 10, 2, 9, u"2.0"},       // cut at the ',' before the member that does not fit
      {u"0.5-0.25", 100, -4, 0, u"-1.0"},  // scaled bounds are not reordered: low alone
      {u"", 100, 2, 0, u""},
  };
  for (Case const& c : cases) {
    WChar buffer[128];
    qvString_copyN(buffer, c.list, 127);
    // In the second row the scaled text "2.0, 4.0-6.0" has 12 characters and does not fit within
    // 10. It is cut back to "2.0", and the 9 characters lost are the result. In the third row 0.25
    // and 0.5 become -1 and -2, so low is no longer below high and stands alone.
    EXPECT_EQ(qvStringAsList_fixedScaleDoubleRange(buffer, c.size, c.factor, false), c.removed) << narrow(c.list);
    EXPECT_EQ(std::u16string(buffer), c.result) << narrow(c.list);
    char buffer8[128];
    std::strcpy(buffer8, narrow(c.list).c_str());
    EXPECT_EQ(qvStringAsList_fixedScaleDoubleRangeA(buffer8, c.size, c.factor, false), c.removed) << narrow(c.list);
    EXPECT_EQ(std::string(buffer8), narrow(c.result)) << narrow(c.list);
  }
  WChar buffer[16] = u"1, 2";
  // A factor of 0, a size of 0 and a null list each give -1, and the final check shows that the
  // buffer was not touched.
  EXPECT_EQ(qvStringAsList_fixedScaleDoubleRange(buffer, 15, 0, false), -1);
  EXPECT_EQ(qvStringAsList_fixedScaleDoubleRange(buffer, 0, 2, false), -1);
  EXPECT_EQ(qvStringAsList_fixedScaleDoubleRange(nullptr, 15, 2, false), -1);
  EXPECT_EQ(std::u16string(buffer), u"1, 2");
}

// Real ranges in working units: an active model in metres and millimetres (10000 UORs per metre)
// and a second model of 1000 UORs per metre.
class WorkingUnitRanges : public RealRanges {
 protected:
  void SetUp() override {
    RealRanges::SetUp();
    dgnTest::FileBuilder fb(u"ranges.dgn");
    small = fb.AddModel(u"Small", true).Ref();
    fb.Activate();
    // The numbers multiply to the resolution: 10 UORs per millimetre and 1000 millimetres per
    // metre give 10000 UORs per metre. The small model gets 1 and 1000, hence 1000.
    ASSERT_EQ(mdlModelRef_setWorkingUnits(mdlModelRef_getActive(), 10, 1000, u"m", u"mm"), 0);
    ASSERT_EQ(mdlModelRef_setWorkingUnits(small, 1, 1000, u"m", u"mm"), 0);
  }
  void TearDown() override {
    // The host session is reset before the base fixture is taken down, the reverse of the order in
    // SetUp.
    dgnHost_resetSession();
    RealRanges::TearDown();
  }
  // An ASSERT needs a function returning void, and on failure it leaves only this helper, not the
  // test that called it.
  static void precision(int code) { ASSERT_EQ(mdlModelRef_setLinearPrecision(mdlModelRef_getActive(), code), 0); }
  DgnModelRefP small = nullptr;
};

TEST_F(WorkingUnitRanges, AddsAndReadsWorkingUnitRanges) {
  WChar list[256] = u"";
  // 25000 UORs at 10000 per metre are 2.5. The 6 passed as decimals has no influence, because
  // working-unit texts take their form from the model's precision.
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 25000, 25000, 6, true), 0);
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 12345, 30000, 6, true), 0);
  // The precision set here changes the form of later members only: 12345 was written as 1.2345
  // before and comes out as 1:234.5 now.
  precision(201);
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 12345, 12345, 6, true), 0);
  EXPECT_EQ(std::u16string(list), u"2.5, 1.2345-3.0, 1:234.5");

  struct Case {
    const char16_t* text;
    bool otherModel;
    double low, high;
  } const cases[] = {
      {u"1:500-2", false, 15000, 20000},
      {u"3-1:0", false, 10000, 30000},
      {u"2.5", true, 2500, 2500},  // read in the active model's units, scaled to the other's
      {u"x-1", false, -1, -1},     // a member that cannot be read leaves the bounds alone
  };
  for (Case const& c : cases) {
    // No readable row expects -1, so the row "x-1" can show that an unreadable first bound leaves
    // both outputs alone. Its count is still above 0, which lets a caller move on to the next
    // member.
    double low = -1, high = -1;
    DgnModelRefP model = c.otherModel ? small : mdlModelRef_getActive();
    EXPECT_GT(qvStringFixed_listReadDoubleRange(c.text, &low, &high, true, model), 0u) << narrow(c.text);
    EXPECT_DOUBLE_EQ(low, c.low) << narrow(c.text);
    EXPECT_DOUBLE_EQ(high, c.high) << narrow(c.text);
  }

  HostHeapBalance heap;
  WCharP grown = nullptr;
  precision(104);
  EXPECT_EQ(qvStringAsList_dynamicAddDoubleRange(&grown, 25000, 40000, 2, true), 0);
  EXPECT_EQ(std::u16string(grown), u"2.5-4.0");
  qvStringDynamic_free(&grown);
}

TEST_F(WorkingUnitRanges, NormalisesAndScalesWorkingUnitLists) {
  precision(201);
  // "1:500" is 1 metre and 500 millimetres, thus 1.5. The list mixes both notations, and the
  // result has every bound in the one that the precision calls for.
  WChar list[512] = u"1:500, 1-3, 0.5";
  EXPECT_EQ(qvStringFixed_listFormatDoubleRange(list, true), 0);
  EXPECT_EQ(std::u16string(list), u"0:500.0, 1:0.0-3:0.0");  // 1.5 lies inside 1-3
  char list8[512] = "1:500, 1-3, 0.5";
  EXPECT_EQ(qvStringFixed_listFormatDoubleRangeA(list8, true), 0);
  EXPECT_STREQ(list8, "0:500.0, 1:0.0-3:0.0");

  precision(104);
  WChar buffer[64] = u"1-2, 0:250";
  // Scaling doubles 1-2 to 2-4 and 0:250, a quarter of a metre, to 0.5. The members keep their
  // places, as scaling does not sort, and 0 says that no characters were dropped.
  EXPECT_EQ(qvStringAsList_fixedScaleDoubleRange(buffer, 63, 2, true), 0);
  EXPECT_EQ(std::u16string(buffer), u"2.0-4.0, 0.5");
  char buffer8[64] = "1-2, 0:250";
  EXPECT_EQ(qvStringAsList_fixedScaleDoubleRangeA(buffer8, 63, 2, true), 0);
  EXPECT_STREQ(buffer8, "2.0-4.0, 0.5");
}

TEST_F(WorkingUnitRanges, WorkingUnitsNeedAnActiveModel) {
  dgnHost_resetSession();
  WChar list[64] = u"1";
  // The bound cannot be turned into working-unit text without an active model. That is found out
  // before the append, so the list keeps its single member.
  EXPECT_EQ(qvStringFixed_listAddDoubleRange(list, 25000, 25000, 6, true), kError);
  EXPECT_EQ(std::u16string(list), u"1");
}

}  // namespace
