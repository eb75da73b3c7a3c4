/*
 * Checks the typed GetValue and SetValue calls on the active parameters: the values they start
 * with, round trips for strings, integers, doubles and a struct, the limits on parameter numbers
 * and the return to the starting values. The values belong to the session and outlast a single
 * test, so dgnHost_resetSession ends each test and is itself under test. Outputs mostly start at a
 * value the call must not return, so that a call that writes nothing is noticed.
 */
#include "host/params/ActiveParams.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlModelRef.h"

namespace {

class ActiveParamsTest : public ::testing::Test {
 protected:
  // Undoes what the test set. Otherwise a level of 7 or the value at number 500 could still be
  // there for the next test, and the checks on starting values would depend on the order of the
  // tests.
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(ActiveParamsTest, DefaultsSetValuesAndSessionReset) {
  UInt32 level = 0;
  double height = 0, slant = 5;
  DPoint3d scale{};
  WString cell(u"x");
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL));
  EXPECT_EQ(64u, level);
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::GetValue(height, ACTIVEPARAM_TEXTHEIGHT));
  EXPECT_EQ(10000.0, height);
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::GetValue(slant, ACTIVEPARAM_TEXTSLANT));
  EXPECT_EQ(0.0, slant);
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::GetValue(scale, ACTIVEPARAM_SCALE));
  EXPECT_EQ(1.0, scale.y);
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME));
  EXPECT_TRUE(cell.empty());

  EXPECT_EQ(DGN_SUCCESS, ActiveParams::SetValue(u"NORTH", ACTIVEPARAM_CELLNAME));
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::SetValue(UInt32(7), ACTIVEPARAM_LEVEL));
  // A null string is accepted as a value; only the status is checked here, not what is stored.
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::SetValue(nullptr, ACTIVEPARAM_TEXTSTYLENAME));
  LineStyleParams ls;
  ls.modifiers = STYLEMOD_SCALE;
  ls.scale = 2.5;
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::SetValue(ls, ACTIVEPARAM_LINESTYLEPARAMS));
  ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME);
  EXPECT_EQ(WString(u"NORTH"), cell);
  ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
  EXPECT_EQ(7u, level);
  LineStyleParams back;
  ActiveParams::GetValue(back, ACTIVEPARAM_LINESTYLEPARAMS);
  EXPECT_EQ(2.5, back.scale);

  dgnHost_resetSession();
  ActiveParams::GetValue(cell, ACTIVEPARAM_CELLNAME);
  EXPECT_TRUE(cell.empty());
  ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL);
  EXPECT_EQ(64u, level);
}

TEST_F(ActiveParamsTest, HatchSettingsAreParametersOfTheirOwn) {
  // Spacings and angles of the two hatch directions and the hatch flags start at 0, never alias
  // one another or the area-pattern delta, and go back to 0 with the session.
  const ActiveDoubleParams doubles[] = {ACTIVEPARAM_PATTERNSPACING1, ACTIVEPARAM_PATTERNSPACING2,
                                        ACTIVEPARAM_PATTERNANGLE1, ACTIVEPARAM_PATTERNANGLE2};
  double v = -1;
  for (auto which : doubles) {
    EXPECT_EQ(DGN_SUCCESS, ActiveParams::GetValue(v, which));
    EXPECT_EQ(0.0, v);
  }
  // All four are written before any is read back. With the distinct values 1 to 4, two parameters
  // sharing a slot would show the later value in place of the earlier one.
  for (int i = 0; i < 4; ++i) ActiveParams::SetValue(double(i + 1), doubles[i]);
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::SetValue(UInt32(HATCHFLAG_OPTIONS), ACTIVEPARAM_HATCHFLAGS));
  for (int i = 0; i < 4; ++i) {
    ActiveParams::GetValue(v, doubles[i]);
    EXPECT_EQ(double(i + 1), v);
  }
  DPoint3d delta{1, 1, 1};
  ActiveParams::GetValue(delta, ACTIVEPARAM_PATTERNDELTA);
  EXPECT_EQ(0.0, delta.x);
  dgnHost_resetSession();
  UInt32 flags = 1;
  ActiveParams::GetValue(flags, ACTIVEPARAM_HATCHFLAGS);
  EXPECT_EQ(0u, flags);
  // v still holds 4 from the loop above, so reading 0 shows that the reset reached this parameter.
  ActiveParams::GetValue(v, ACTIVEPARAM_PATTERNANGLE2);
  EXPECT_EQ(0.0, v);
}

TEST_F(ActiveParamsTest, NumbersOutsideTheRangeAreRefusedAndLeaveTheOutput) {
  UInt32 v = 99;
  EXPECT_EQ(DGN_ERROR, ActiveParams::GetValue(v, ActiveUInt32Params(-1)));
  EXPECT_EQ(DGN_ERROR, ActiveParams::GetValue(v, ActiveUInt32Params(ACTIVEPARAM_MAX + 1)));
  // Both refused reads, one below the range and one just above it, must have left the 99 alone.
  EXPECT_EQ(99u, v);
  EXPECT_EQ(DGN_ERROR, ActiveParams::SetValue(1.0, ActiveDoubleParams(ACTIVEPARAM_MAX + 1)));
  // An unnamed number of the range is a parameter like any other.
  EXPECT_EQ(DGN_SUCCESS, ActiveParams::SetValue(Int32(-3), ActiveInt32Params(500)));
  Int32 i = 0;
  ActiveParams::GetValue(i, ActiveInt32Params(500));
  EXPECT_EQ(-3, i);
}

}  // namespace
