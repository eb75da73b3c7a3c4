// The zoom factor and the show-by-selection display: cycles, the end on a rewritten element, an
// empty selection, and a second display started while one runs.
#include "MicroStation/Tools/toolsDisplay.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlElement.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/LocateHilite.h"

namespace {

TEST(ZoomFactor, OfAPercentage) {
  struct Case {
    double percent, factor;
  } cases[] = {{25, 3}, {100, 0}, {0, 1}, {-5, 1}, {50, 1}};
  for (Case c : cases) EXPECT_DOUBLE_EQ(toolsDisplay_getZoomFactor(c.percent), c.factor) << c.percent;
}

struct ShowBySelection : ::testing::Test {
  UInt32 a = 0, b = 0;
  DgnModelRefP model = nullptr;
  void SetUp() override {
    dgnTest::FileBuilder fb(u"blink.dgn");
    auto m = fb.Model();
    a = m.Line({0, 0, 0}, {10, 0, 0});
    b = m.Line({0, 5, 0}, {10, 5, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
    mdlSelect_freeAll();
    timerHost_reset();
    mdlSystem_setManualTicks(true);
  }
  void TearDown() override {
    timerHost_reset();
    mdlSelect_freeAll();
    mdlLocate_clearHilite(false);
    mdlSystem_setManualTicks(false);
    dgnHost_resetSession();
  }
  void select() {
    for (UInt32 pos : {a, b}) ASSERT_EQ(mdlSelect_addElement(pos, model, false), 0);
  }
  void tick() {
    mdlSystem_advanceTicks(20);
    timerHost_runDue();
  }
};

TEST_F(ShowBySelection, BlinksForItsCyclesAndEndsWithTheElementsSelected) {
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 3), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 0) << "the selection is freed while blinking";
  EXPECT_EQ(timerHost_activeCount(), 1);
  tick();
  EXPECT_EQ(uiHost_hiliteCount(), 2) << "first cycle: on";
  tick();
  EXPECT_EQ(uiHost_hiliteCount(), 0) << "second cycle: off";
  EXPECT_EQ(timerHost_activeCount(), 1);
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0) << "three cycles";
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  EXPECT_EQ(uiHost_hiliteCount(), 0);
}

TEST_F(ShowBySelection, NoCyclesEndOnTheFirstTickAndAnEmptySelectionStartsNothing) {
  EXPECT_EQ(tools_showBySelection(false, 100, 0, 0, 0), 32768);
  EXPECT_EQ(timerHost_activeCount(), 0);
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 0), 0);
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 2);
}

TEST_F(ShowBySelection, ADeletedElementEndsTheDisplay) {
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 10), 0);
  tick();
  ASSERT_EQ(mdlElement_deleteInModel(b, model), 0);
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 1) << "only the element still there";
}

TEST_F(ShowBySelection, ASecondDisplayCancelsTheRunningTimer) {
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 5), 0);
  tick();
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 1), 0);
  EXPECT_EQ(timerHost_activeCount(), 1) << "one timer for the one context";
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  tick();
  EXPECT_EQ(mdlSelect_numSelected(), 2) << "no timer left to touch the freed context";
}

}  // namespace
