// The zoom factor and the show-by-selection display: cycles, the end on a rewritten element, an
// empty selection, and a second display started while one runs.
#include "MicroStation/Tools/toolsDisplay.h"

#include <gtest/gtest.h>

#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Tools/toolsHide.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dgn/mdlElement.h"
#include "host/events/HostTimers.h"
#include "host/geom/mdlView.h"
#include "host/ui/DisplaySet.h"
#include "host/file/mdlSystemTicks.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/LocateHilite.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Checks the zoom factor, the blinking display, the selection of flagged features and the layout
// of the tools dialog. The display tests share a fixture that switches the host to manual ticks,
// so a timer runs only when a test advances the clock. The feature tests build a drawing and a
// feature tree, flag a feature and compare the selection set with what should be found. Settings,
// selection, timers and session are global, so the tests put back what they change.
TEST(ZoomFactor, OfAPercentage) {
  struct Case {
    double percent, factor;
  } cases[] = {{25, 3}, {100, 0}, {0, 1}, {-5, 1}, {50, 1}};
  for (Case c : cases) EXPECT_DOUBLE_EQ(toolsDisplay_getZoomFactor(c.percent), c.factor) << c.percent;
}

// Two parallel lines in a new drawing, with no selection and no timers at the start of each test.
struct ShowBySelection : ::testing::Test {
  UInt32 a = 0, b = 0;
  DgnModelRefP model = nullptr;
  void SetUp() override {
    dgnTest::FileBuilder fb(u"blink.dgn");
    auto m = fb.Model();
    a = m.Line({0, 0, 0}, {10, 0, 0});
    b = m.Line({0, 5, 0}, {10, 5, 0});
    fb.Activate();
    // Taken after Activate, since it is the active model the tests work in.
    model = mdlModelRef_getActive();
    mdlSelect_freeAll();
    timerHost_reset();
    mdlSystem_setManualTicks(true);
  }
  void TearDown() override {
    // The timers go first, so no pending tick can outlive the elements and the session it refers
    // to.
    timerHost_reset();
    mdlSelect_freeAll();
    mdlLocate_clearHilite(false);
    mdlSystem_setManualTicks(false);
    dgnHost_resetSession();
  }
  void select() {
    // A failed ASSERT returns from this helper only; the test that called it goes on.
    for (UInt32 pos : {a, b}) ASSERT_EQ(mdlSelect_addElement(pos, model, false), 0);
  }
  void tick() {
    // Advances by 20, the period tools_showBySelection gives its timer, so one call runs one tick
    // of the display.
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
  // The third tick brings the count to 0: it highlights, clears the highlight again, selects both
  // lines and cancels the timer, all in one call.
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0) << "three cycles";
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  EXPECT_EQ(uiHost_hiliteCount(), 0);
}

TEST_F(ShowBySelection, NoCyclesEndOnTheFirstTickAndAnEmptySelectionStartsNothing) {
  // Nothing is selected yet, so the call returns before it sets a timer.
  EXPECT_EQ(tools_showBySelection(false, 100, 0, 0, 0), kError);
  EXPECT_EQ(timerHost_activeCount(), 0);
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 0), 0);
  // With 0 cycles the first tick is already the last.
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 2);
}

TEST_F(ShowBySelection, ADeletedElementEndsTheDisplay) {
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 10), 0);
  tick();
  // Removed after the first of 10 cycles, so the end on the next tick can only come from the
  // missing element, not from the count.
  ASSERT_EQ(mdlElement_deleteInModel(b, model), 0);
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 1) << "only the element still there";
}

TEST_F(ShowBySelection, ASecondDisplayCancelsTheRunningTimer) {
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 5), 0);
  tick();
  // The first display has freed the selection, so the lines are selected again for the second one
  // to take.
  select();
  ASSERT_EQ(tools_showBySelection(false, 100, 0, 0, 1), 0);
  EXPECT_EQ(timerHost_activeCount(), 1) << "one timer for the one context";
  // The first display had 4 cycles left; the refilled context holds 1, so this single tick ends
  // it.
  tick();
  EXPECT_EQ(timerHost_activeCount(), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  // A timer left over from the first display would run here and could disturb the restored
  // selection.
  tick();
  EXPECT_EQ(mdlSelect_numSelected(), 2) << "no timer left to touch the freed context";
}

}  // namespace

namespace {

TEST(SelectFlaggedFeatures, TheElementsOfFlaggedFeaturesJoinAndLeaveTheSelection) {
  mainSettings_setTableDefaults(&gSettings);
  dgnTest::FileBuilder fb(u"flagged.dgn");
  auto m = fb.Model();
  const UInt32 first = m.Text(u"one", {0, 0, 0}, 1), second = m.Text(u"two", {0, 5, 0}, 1);
  // A line that the flagged feature must not pick up: the count below stays at the 2 texts.
  m.Line({0, 9, 0}, {10, 9, 0});
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  mdlSelect_freeAll();
  QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build("T\n  note:3\n  road\n");
  QVLIB_SYMBOLOGYFEATURE* note = featureTest::find(tree, "note");
  // Ties the feature to element type 17, the type of the two texts.
  note->options.switches.allowedElementTypes[17] = 1;
  note->options.symbology.elementType = 17;
  ToolsSelectContext context{tree, true, 0};
  // The same call before the flag is set shows that a matching feature alone selects nothing.
  EXPECT_EQ(toolsDisplay_modifyFuncByModel(model, &context), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 0) << "no feature flagged";
  note->flags |= FEATURE_FLAG_Selected;
  EXPECT_EQ(toolsDisplay_modifyFuncByModel(model, &context), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  EXPECT_TRUE(mdlSelect_isElementSelected(first, model) && mdlSelect_isElementSelected(second, model));
  // The same context with add off makes the search remove the elements it finds.
  context.add = false;
  EXPECT_EQ(toolsDisplay_modifyFuncByModel(model, &context), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  ToolsSelectContext none{nullptr, true, 0};
  EXPECT_EQ(toolsDisplay_modifyFuncByModel(model, &none), kError);
  featureTable_destroyList(&tree);
  mainSettings_freeHeapTexts(&gSettings);
  dgnHost_resetSession();
}

// The plot borders limit what the flagged features select and what the hide mode shows, while
// elements outside them are ignored or refused; otherwise the whole model counts.
TEST(SelectFlaggedFeatures, ThePlotBordersLimitTheSelectionAndTheHideSearch) {
  mainSettings_setTableDefaults(&gSettings);
  dgnTest::FileBuilder fb(u"bordered.dgn");
  LevelId border = fb.Level(u"Border"), work = fb.Level(u"Work");
  auto m = fb.Model();
  // The plot border is a square from 0 to 10. One work line lies within it at 2 to 3, the other
  // beyond it at x 12 to 13.
  m.OnLevel(border).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  const UInt32 inside = m.OnLevel(work).Line({2, 2, 0}, {3, 3, 0});
  const UInt32 outside = m.OnLevel(work).Line({12, 2, 0}, {13, 3, 0});
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  featureTest::Tree tree{"T\n  Frame:2\n  W\n"};
  conformTest::onLevel(tree["Frame"], "Border", FEATURE_TYPE_Shape);
  conformTest::onLevel(tree["W"], "Work");
  tree["W"]->flags |= FEATURE_FLAG_Selected;
  featureModel_getSettings()->loadedTree = tree.head;
  // The settings keep a pointer into this string, so it has to live until the pointer is set back
  // to null below.
  std::string shape = "Frame";
  auto& config = gSettings.config;
  config.cBordersheetsPlotShapeP = shape.data();
  // Either switch alone is enough to leave the outside line out; with both off it counts.
  struct Case {
    uint8_t ignoreOutside, disallowOutside;
    bool outsideCounts;
  } const cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  constexpr int kView = 1;
  for (Case c : cases) {
    // The trace reads 0, 10 or 1 for the three cases.
    SCOPED_TRACE(c.ignoreOutside * 10 + c.disallowOutside);
    config.bBordersheetsIgnoreOutside = c.ignoreOutside;
    config.bBordersheetsDisallowOutside = c.disallowOutside;
    mdlSelect_freeAll();
    ToolsSelectContext context{tree.head, true, 0};
    EXPECT_EQ(toolsDisplay_modifyFuncByModel(model, &context), 0);
    EXPECT_TRUE(mdlSelect_isElementSelected(inside, model));
    EXPECT_EQ(mdlSelect_isElementSelected(outside, model) != 0, c.outsideCounts);

    // Starts the hide half afresh, so what the view shows comes from the next call and not from
    // the selection or an earlier case.
    mdlSelect_freeAll();
    mdlView_clearDisplaySet(kView);
    toolsHide_showMatchingFeatures(tree["W"], model, false, kView);
    EXPECT_TRUE(mdlView_showsElement(kView, inside, model));
    EXPECT_EQ(mdlView_showsElement(kView, outside, model) != 0, c.outsideCounts);
  }
  // Drops the pointer to the local string before the settings' texts are freed.
  config.cBordersheetsPlotShapeP = nullptr;
  mdlView_clearDisplaySet(kView);
  mdlView_setDisplaySetOnly(kView, false);
  mdlSelect_freeAll();
  // The tree belongs to this test, so the global settings must not go on pointing to it.
  featureModel_getSettings()->loadedTree = nullptr;
  mainSettings_freeHeapTexts(&gSettings);
  dgnHost_resetViews();
  dgnHost_resetSession();
}

TEST(ToolsDialog, TheTextPartFollowsTheDialogSizeAndTheEntryMode) {
  dialogMgr_reset();
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_registerDefinition(TOOLSDIALOG_Id, R"({"title": "Tools", "extent": [0, 0, 246, 84], "items": [
      {"type": "mTxt", "id": 40424, "extent": [3, 10, 100, 20]},
      {"type": "cmbo", "id": 38053, "extent": [3, 10, 100, 12]},
      {"type": "gBox", "id": 42104, "extent": [100, 2, 30, 30]}]})", &error), 0) << error;
  // The definition is registered but no dialog is open yet, so none is found.
  EXPECT_EQ(toolsDialog_getDialogP(), nullptr);
  MSDialogP db = mdlDialog_open(nullptr, TOOLSDIALOG_Id);
  ASSERT_EQ(toolsDialog_getDialogP(), db);
  auto extent = [&](UInt32 type, int id) {
    Sextent e{};
    mdlDialog_itemGetExtent(&e, db, mdlDialog_itemGetByTypeAndId(db, type, id, 0)->itemIndex);
    return e;
  };
  auto visible = [&](UInt32 type, int id) {
    return mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, type, id, 0)->itemIndex) != 0;
  };
  *toolsDialog_textEntryMode() = 1;
  // From 300 by 120 the text gets 300 - 6 = 294 by 120 - 39 = 81, the combo box 300 - 42 = 258 and
  // the group box its left edge at 300 - 36 = 264.
  toolsDialog_resize(db, 300, 120);
  Sextent text = extent(RTYPE_MultilineText, 40424);
  EXPECT_EQ(text.y, 27);
  EXPECT_EQ(text.width, 294);
  EXPECT_EQ(text.height, 81);
  EXPECT_EQ(extent(RTYPE_ComboBox, 38053).width, 258);
  EXPECT_EQ(extent(RTYPE_GroupBox, 42104).x, 264);
  EXPECT_TRUE(visible(RTYPE_MultilineText, 40424));
  EXPECT_FALSE(visible(RTYPE_ComboBox, 38053));
  *toolsDialog_textEntryMode() = 0;
  // Called without a resize, to show that this alone swaps the two items after a change of mode.
  toolsDialog_showTextItem(db);
  EXPECT_FALSE(visible(RTYPE_MultilineText, 40424));
  EXPECT_TRUE(visible(RTYPE_ComboBox, 38053));
  mdlDialog_closeDialog(db);
  dialogMgr_reset();
}

}  // namespace
