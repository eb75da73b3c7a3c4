// View windows with their backgrounds, and transient element sets erased from the views.
#include "host/geom/mdlView.h"

#include <gtest/gtest.h>

#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/geom/mdlTransient.h"

namespace {

// These tests drive the simulated host's views and a transient element set through the public
// calls, then read the effects back through getters and redraw counts. The views are state that
// outlives a single test, so the fixture resets them afterwards; otherwise a view turned off here,
// or a grey background, would carry into the next test.
struct ViewWindows : ::testing::Test {
  void TearDown() override { dgnHost_resetViews(); }
};

TEST_F(ViewWindows, AViewOnHasAWindowWithItsOwnBackground) {
  ASSERT_NE(nullptr, mdlView_getWindow(0));
  // View numbers start at 0, so MAX_VIEWS is the first number out of range.
  EXPECT_EQ(nullptr, mdlView_getWindow(MAX_VIEWS));
  BSIColorDescr grey{{128, 128, 128}, -1};
  ASSERT_EQ(0, mdlView_setBackgroundColor(3, &grey));
  BSIColorDescr* own = mdlWindow_getBackgroundColorDescr(mdlView_getWindow(3));
  ASSERT_NE(nullptr, own);
  EXPECT_EQ(128, own->rgb.green);
  EXPECT_EQ(-1, own->index);
  EXPECT_EQ(0, mdlWindow_getBackgroundColorDescr(mdlView_getWindow(2))->rgb.green);   // the default
  mdlView_turnOn(3, false);
  EXPECT_EQ(nullptr, mdlView_getWindow(3));
  mdlView_turnOn(3, true);
  EXPECT_EQ(128, mdlWindow_getBackgroundColorDescr(mdlView_getWindow(3))->rgb.red);   // kept while off
  EXPECT_EQ(nullptr, mdlWindow_getBackgroundColorDescr(nullptr));
  EXPECT_EQ(0, mdlColorDescr_getDefaultBackground()->index);
}

TEST_F(ViewWindows, ErasingATransientSetHidesItAndRedrawsTheViewsThatAreOn) {
  MSElement el{};
  DPoint3d points[2] = {{0, 0, 0}, {5, 0, 0}};
  ASSERT_EQ(0, mdlLine_create(&el, nullptr, points));
  MSElementDescrP line = nullptr;
  ASSERT_EQ(0, mdlElmdscr_new(&line, nullptr, &el));
  TransDescrP set = nullptr;
  ASSERT_EQ(0, mdlTransient_addElemDescr(&set, line));
  // The set starts as null and the first add creates it; adding the same line again gives a second
  // entry, hence the count of 2.
  ASSERT_EQ(0, mdlTransient_addElemDescr(&set, line));
  mdlElmdscr_freeAll(&line);   // the set keeps copies
  EXPECT_EQ(2, mdlTransient_getCount(set));
  EXPECT_TRUE(mdlTransient_isDisplayed(set));
  mdlView_turnOn(1, false);
  EXPECT_EQ(0, mdlTransient_eraseDisplay(set, false));
  EXPECT_FALSE(mdlTransient_isDisplayed(set));
  // Hiding without the redraw flag leaves the count at 0; the second call redraws although the set
  // is already hidden.
  EXPECT_EQ(0, dgnHost_getViewRedrawCount(0));
  EXPECT_EQ(0, mdlTransient_eraseDisplay(set, true));
  EXPECT_EQ(1, dgnHost_getViewRedrawCount(0));
  EXPECT_EQ(0, dgnHost_getViewRedrawCount(1));
  // Erasing hides the elements but keeps them in the set; mdlTransient_free is what releases it
  // and nulls the pointer.
  EXPECT_EQ(2, mdlTransient_getCount(set));
  EXPECT_EQ(DGN_ERROR, mdlTransient_eraseDisplay(nullptr, true));
  mdlTransient_free(&set);
  EXPECT_EQ(nullptr, set);
}

}  // namespace
