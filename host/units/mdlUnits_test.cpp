// Tests of the working-unit conversions and texts on the active model of a fixture file.
#include "host/units/mdlUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

// Checks working-unit texts, their parsing and the plain conversions on a fixture model small
// enough to work by hand: 10 UORs per sub unit and 1000 sub units per master unit give 10000 UORs
// per master unit. A test that depends on the text form sets the linear precision code first,
// because the text calls read it from the active model each time. Results are compared as narrowed
// strings, and outputs are filled beforehand with marker values, so a refused call that still
// writes something is noticed.
std::string narrow(std::u16string const& s) { return std::string(s.begin(), s.end()); }

class UnitsTest : public ::testing::Test {
 protected:
  // An active model in metres and millimetres: 10000 UORs per metre, 10 UORs per millimetre.
  void SetUp() override {
    // ConversionsUseTheModelsUnits opens this second model by its name; the other tests do not
    // need it.
    dgnTest::FileBuilder fb(u"units.dgn");
    fb.AddModel(u"Feet", false);
    fb.Activate();
    active = mdlModelRef_getActive();
    // The arguments are UORs per sub unit and sub units per master unit, so 10 * 1000 = 10000 UORs
    // per metre.
    ASSERT_EQ(mdlModelRef_setWorkingUnits(active, 10, 1000, u"m", u"mm"), DGN_SUCCESS);
  }
  void TearDown() override { dgnHost_resetSession(); }

  // Returns the text, or "error:" followed by whatever the buffer holds. As the buffer starts as
  // "junk", an exact "error:" also proves that the failed call emptied it. maxChars must stay
  // within the 512 characters of out.
  std::string text(double uors, int maxChars = 128) {
    WChar out[512] = u"junk";
    int status = mdlString_fromUors(out, maxChars, uors);
    return status == DGN_SUCCESS ? narrow(out) : "error:" + narrow(out);
  }

  DgnModelRefP active = nullptr;
};

TEST_F(UnitsTest, TextFollowsThePrecisionCode) {
  struct Case {
    int code;
    double uors;
    const char* text;
  } const cases[] = {
      {104, 12345, "1.2345"},
      {102, 12345, "1.23"},
      {100, 15000, "2"},
      {104, -0.00001, "0.0000"},  // no negative zero
      {104, -12345, "-1.2345"},
      {201, 12345, "1:234.5"},
      {200, 19999, "2:0"},          // rounding carries into the master units
      {201, -15000, "-1:500.0"},    // one sign for the whole distance
      {302, 12345, "1:234:5.00"},
      {300, 9999.6, "1:0:0"},
      {301, 5, "0:0:5.0"},
  };
  // With code 201, 12345 UORs are 1234.5 mm, split by 1000 into 1 and 234.5. With code 300, 9999.6
  // is rounded to 10000 UORs before the split, hence "1:0:0" and not "0:999:10".
  for (Case const& c : cases) {
    ASSERT_EQ(mdlModelRef_setLinearPrecision(active, c.code), DGN_SUCCESS);
    EXPECT_EQ(text(c.uors), c.text) << c.code << " " << c.uors;
  }
}

TEST_F(UnitsTest, MoreDecimalsForOneText) {
  struct Case {
    int code, minDecimals;
    const char* text;
  } const cases[] = {
      {102, 4, "1.2345"},   {104, 2, "1.2345"},        {104, -1, "1.2345"},
      {104, 12, "1.23450000"},  // at most eight
      {201, 3, "1:234.500"},    {300, 1, "1:234:5.0"},  // the model's form stays
  };
  // The larger of the model's decimals and the request wins, with the request capped at 8: code
  // 104 asked for 12 gives max(4, 8) = 8, and asked for 2 stays at 4.
  for (Case const& c : cases) {
    ASSERT_EQ(mdlModelRef_setLinearPrecision(active, c.code), DGN_SUCCESS);
    WChar out[64];
    ASSERT_EQ(mdlString_fromUorsWithDecimals(out, 64, 12345, c.minDecimals), DGN_SUCCESS);
    EXPECT_EQ(narrow(out), c.text) << c.code << " " << c.minDecimals;
    int code = 0;
    // Reading the code back shows that the extra decimals applied to one text and left the model's
    // setting alone.
    mdlModelRef_getLinearPrecision(active, &code);
    EXPECT_EQ(code, c.code);
  }
}

TEST_F(UnitsTest, SubUnitsThatAreNotAPowerOfTen) {
  // Feet and inches: 12 inches per foot, 8000 UORs per inch.
  ASSERT_EQ(mdlModelRef_setWorkingUnits(active, 8000, 12, u"ft", u"in"), DGN_SUCCESS);
  ASSERT_EQ(mdlModelRef_setLinearPrecision(active, 201), DGN_SUCCESS);
  // 144000 UORs are 18.0 inches, which split by 12 into 1 foot and 6.0 inches.
  EXPECT_EQ(text(1.5 * 96000), "1:6.0");
  // 11.96 inches round to 12.0 at one decimal before the split, so they become a whole foot
  // instead of "0:12.0".
  EXPECT_EQ(text(11.96 * 8000), "1:0.0");
  // Feet of 30.48 UORs and inches of 2.54: a rest a hair below a whole foot is that foot.
  ASSERT_EQ(mdlModelRef_setWorkingUnits(active, 2.54, 12, u"ft", u"in"), DGN_SUCCESS);
  ASSERT_EQ(mdlModelRef_setLinearPrecision(active, 200), DGN_SUCCESS);
  EXPECT_EQ(text(45 * 30.48 * (1 - 1e-9)), "45:0");
  ASSERT_EQ(mdlModelRef_setLinearPrecision(active, 300), DGN_SUCCESS);
  EXPECT_EQ(text(5), "0:1:2");  // an inch and 2.46 UORs
  ASSERT_EQ(mdlModelRef_setLinearPrecision(active, 302), DGN_SUCCESS);
  // The length rounds to 1371.60 UORs, but dividing by 30.48 can land just under 45 in floating
  // point. The split tolerance then counts the rest as a full foot, which avoids "44:11:2.54" or
  // the like.
  EXPECT_EQ(text(45 * 30.48 * (1 - 1e-12)), "45:0:0.00");
  double uors = 0;
  EXPECT_EQ(mdlString_toUors(&uors, u"2:6"), DGN_SUCCESS);
  EXPECT_DOUBLE_EQ(uors, 2.5 * 30.48);
}

TEST_F(UnitsTest, TextThatDoesNotFitOrCannotBeMade) {
  EXPECT_EQ(text(1e300, 64), "error:");
  std::string huge = text(1e300, 512);  // some 300 digits, the point and four decimals
  EXPECT_GT(huge.size(), 290u);
  EXPECT_EQ(huge.find("error"), std::string::npos);
  // The refusal is all or nothing: no shortened text is left behind.
  EXPECT_EQ(text(12345, 6), "error:");          // "1.2345" needs 7 with the terminator
  EXPECT_EQ(text(12345, 7), "1.2345");
  EXPECT_EQ(text(std::numeric_limits<double>::infinity()), "error:");
  EXPECT_EQ(text(std::nan("")), "error:");
  EXPECT_EQ(mdlString_fromUors(nullptr, 10, 1), DGN_ERROR);
}

TEST_F(UnitsTest, ReadsEveryFormAndStopsAtTheEndOfTheDistance) {
  struct Case {
    const char16_t* text;
    double uors;
  } const cases[] = {
      {u"1.2345", 12345},     {u"1:234.5", 12345}, {u"1:234:5", 12345},  {u" -1:500", -15000},
      {u"+2", 20000},         {u":500", 5000},     {u"1:", 10000},       {u"2.5-3", 25000},
      {u"1:2:3:4", 10023},    {u".5", 5000},       {u"1e3", 10000},      {u"0", 0},
  };
  // The sign applies to the sum of the parts: " -1:500" is -(10000 + 500 * 10) = -15000. "1:2:3:4"
  // stops after the third part with 10000 + 20 + 3, and "1e3" stops at the "e", since exponents
  // are not read.
  for (Case const& c : cases) {
    double uors = -1;
    EXPECT_EQ(mdlString_toUors(&uors, c.text), DGN_SUCCESS) << narrow(c.text);
    EXPECT_DOUBLE_EQ(uors, c.uors) << narrow(c.text);
  }
  // None of these has a digit where a number may stand; a lone point or colon does not count as
  // zero. The 7 must survive the failure.
  for (const char16_t* bad : {u"", u"abc", u"-", u":", u" . ", u"m"}) {
    double uors = 7;
    EXPECT_EQ(mdlString_toUors(&uors, bad), DGN_ERROR) << narrow(bad);
    EXPECT_EQ(uors, 7);
  }
  double uors = 0;
  EXPECT_EQ(mdlString_toUors(nullptr, u"1"), DGN_ERROR);
  EXPECT_EQ(mdlString_toUors(&uors, nullptr), DGN_ERROR);
}

TEST_F(UnitsTest, TextsReadBackAsTheirDistance) {
  for (int code : {104, 203, 302}) {
    ASSERT_EQ(mdlModelRef_setLinearPrecision(active, code), DGN_SUCCESS);
    // Whole UORs survive each of these codes: the last decimal is 1 UOR with code 104 and 0.01 UOR
    // with 203 and 302. For example, -98765 is written as "-9:876.500" with code 203 and reads
    // back as -(90000 + 8765).
    for (double value : {0.0, 12345.0, -98765.0, 1234567.0}) {
      WChar out[64];
      ASSERT_EQ(mdlString_fromUors(out, 64, value), DGN_SUCCESS);
      double back = 0;
      ASSERT_EQ(mdlString_toUors(&back, out), DGN_SUCCESS);
      EXPECT_DOUBLE_EQ(back, value) << code << " " << narrow(out);
    }
  }
}

TEST_F(UnitsTest, ConversionsUseTheModelsUnits) {
  EXPECT_DOUBLE_EQ(mdlCnv_uorsToMasterUnits(25000), 2.5);
  EXPECT_DOUBLE_EQ(mdlCnv_masterUnitsToUors(2.5), 25000);
  EXPECT_DOUBLE_EQ(mdlCnv_subUnitsToUors(3), 30);

  // A second model in feet: a distance moves through master units into the active model's UORs.
  DgnModelRefP feet = nullptr;
  ASSERT_EQ(mdlModelRef_createWorkingByName(&feet, nullptr, u"Feet", false, false), DGN_SUCCESS);
  ASSERT_EQ(mdlModelRef_setWorkingUnits(feet, 8000, 12, u"ft", u"in"), DGN_SUCCESS);
  double master = 0, uors = 0;
  // A foot is 8000 * 12 = 96000 UORs here, so 192000 UORs are 2 master units. The next conversion
  // takes that 2 as metres of the active model, 20000 UORs: only the number is carried over, with
  // no feet-to-metres factor.
  EXPECT_EQ(mdlCnv_UORToMaster(&master, 192000, feet), DGN_SUCCESS);
  EXPECT_DOUBLE_EQ(master, 2);
  EXPECT_EQ(mdlCnv_masterToUOR(&uors, master, active), DGN_SUCCESS);
  EXPECT_DOUBLE_EQ(uors, 20000);
  mdlModelRef_freeWorking(feet);

  // The 9 would be overwritten if a failing conversion touched its output.
  master = 9;
  EXPECT_EQ(mdlCnv_UORToMaster(&master, 1, nullptr), DGN_ERROR);
  EXPECT_EQ(master, 9);
  EXPECT_EQ(mdlCnv_UORToMaster(nullptr, 1, active), DGN_ERROR);
  EXPECT_EQ(mdlCnv_masterToUOR(&uors, 1, nullptr), DGN_ERROR);
  EXPECT_EQ(mdlCnv_masterToUOR(nullptr, 1, active), DGN_ERROR);
}

TEST_F(UnitsTest, NothingWithoutAnActiveModel) {
  // Leaves the session without an active model. TearDown resets it again afterwards.
  dgnHost_resetSession();
  WChar out[16] = u"junk";
  EXPECT_EQ(mdlString_fromUors(out, 16, 1), DGN_ERROR);
  EXPECT_EQ(out[0], 0);
  double uors = 3;
  EXPECT_EQ(mdlString_toUors(&uors, u"1"), DGN_ERROR);
  EXPECT_EQ(uors, 3);
  // These three return a plain double, so failure can only show as 0. The inputs would give 1,
  // 10000 and 10 in the fixture's units, so 0 cannot be a real result here.
  EXPECT_EQ(mdlCnv_uorsToMasterUnits(10000), 0);
  EXPECT_EQ(mdlCnv_masterUnitsToUors(1), 0);
  EXPECT_EQ(mdlCnv_subUnitsToUors(1), 0);
}

}  // namespace

// A point's text: its coordinates in working units, as many as the active model has axes; a text
// that does not fit is refused whole.
TEST(UnitsPointText, TwoOrThreeCoordinatesByTheModel) {
  struct Case {
    bool is3d;
    const char* expected;
  };
  const Case cases[] = {{true, "1.2500, -2.0000, 0.5000"}, {false, "1.2500, -2.0000"}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.is3d);
    dgnTest::FileBuilder fb(u"point.dgn", c.is3d);
    fb.Activate();
    ASSERT_EQ(mdlModelRef_setWorkingUnits(mdlModelRef_getActive(), 10, 1000, u"m", u"mm"), DGN_SUCCESS);
    // The z value is given in both passes; the 2D model must leave it out of the text.
    const DPoint3d p{12500, -20000, 5000};
    WChar out[64] = u"junk";
    ASSERT_EQ(mdlString_fromPoint(out, 64, &p), DGN_SUCCESS);
    EXPECT_EQ(narrow(out), c.expected);
    // Eight characters would hold "1.2500" alone, so this shows that the point is refused whole
    // rather than cut after x. The buffer still held the previous text, which must be gone.
    EXPECT_EQ(mdlString_fromPoint(out, 8, &p), DGN_ERROR);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(mdlString_fromPoint(out, 64, nullptr), DGN_ERROR);
    // This test has no fixture and thus no TearDown, so each pass closes its own session before
    // the next file is built.
    dgnHost_resetSession();
  }
}
