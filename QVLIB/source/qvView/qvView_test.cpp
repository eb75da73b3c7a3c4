// Zoom arithmetic, element and cell previews drawn into a dialog rectangle, dialogs found by
// title and reopened, tab pages and nested items, grey-scale pictures, the fit to every
// attached model and transient sets erased.
#include "qvView/qvView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "host/dgn/MSElement.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/geom/mdlView.h"
#include "host/system/ControlBlock.h"
#include "host/testing/DgnFixture.h"
#include "qvElm/qvElm.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Page list 10 has pages 11, 21, 41 and 51 at indexes 0 to 3. Page 21 holds a second list, 30,
// whose page 31 carries items 32 and 33, so these are reached through both lists. The tests repeat
// these ids, positions and the title as literals, so a change here has to be carried into their
// expectations.
constexpr const char* kDialog = R"({"title": "Cell Preview", "extent": [0, 0, 240, 240], "items": [
  {"type": "gnrc", "id": 1, "extent": [0, 0, 168, 168]},
  {"type": "dTxt", "id": 2, "extent": [180, 10, 40, 12]},
  {"type": "gBox", "id": 3, "extent": [0, 0, 10, 10]},
  {"type": "tbPL", "id": 10, "extent": [0, 180, 200, 50], "pages": [
    {"id": 11, "label": "One", "items": [{"type": "tBtn", "id": 12, "extent": [4, 190, 40, 12]}]},
    {"id": 21, "label": "Two", "items": [
      {"type": "tbPL", "id": 30, "extent": [4, 190, 180, 30], "pages": [
        {"id": 31, "label": "Inner", "items": [{"type": "tBtn", "id": 32, "extent": [8, 200, 40, 12]},
                                              {"type": "mTxt", "id": 33, "extent": [50, 200, 40, 12]}]}]}]},
    {"id": 41, "label": "Three", "items": []},
    {"id": 51, "label": "Four", "items": []}]}]})";

// Resets session, dialogs and views before each test, and offers helpers that open the shared
// dialog and read back a view's fit.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    dialogMgr_reset();
    dgnHost_resetViews();
    // Set after the resets. Its z range of -500 to 500 is the depth an unrotated zoom must report.
    tcb->designPlane = DRange3d{{-1000, -1000, -500}, {1000, 1000, 500}};
  }
  void TearDown() override {
    dialogMgr_reset();
    dgnHost_resetSession();
  }
  // Registers kDialog on each call, so it works again after dialogMgr_reset. The check is an
  // EXPECT because the fatal ASSERT macros need a function returning void; callers test the
  // pointer themselves.
  static MSDialogP openDialog(int id = 700) {
    Utf8CP error = nullptr;
    EXPECT_EQ(0, dialogMgr_registerDefinition(id, kDialog, &error)) << (error ? error : "");
    return mdlDialog_open(nullptr, id);
  }
  struct Fit {
    DPoint3d low, high, centre;
    UInt32 option;
  };
  // The centre is read separately from the box because qvView_windowArea sets it in a call of its
  // own after the fit.
  static Fit fitOf(int view) {
    Fit f{};
    dgnHost_getViewFit(view, &f.low, &f.high, &f.option);
    mdlView_getCenter(&f.centre, view);
    return f;
  }
};

// In the last row the sizes 1 and 0 both rise to the minimum 4, and half of that goes on each
// side: x from 2 to 3 becomes 0 to 5, and y at 2 becomes 0 to 4.
TEST_F(ViewTest, ZoomWidensByTheFactorWithAMinimumPerAxis) {
  struct Case {
    const char* name;
    DPoint3d low, high;
    double factor, minimum;
    double lowX, highX, lowY, highY, centreX;
  } cases[] = {
      {"line", {0, 0, 0}, {10, 4, 0}, 0.5, 1, -5, 15, -2, 6, 5},
      {"negative factor acts as 1.0", {0, 0, 0}, {10, 4, 0}, -3, 1, -10, 20, -4, 8, 5},
      {"minimum below 1 acts as 1", {0, 0, 0}, {10, 0.5, 0}, 1, 0.2, -10, 20, -1, 1.5, 5},
      {"small axes grow to the minimum", {2, 2, 0}, {3, 2, 0}, 0.5, 4, 0, 5, 0, 4, 2.5},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(0, qvView_windowArea(&c.low, &c.high, c.factor, c.minimum, 1));
    Fit f = fitOf(1);
    EXPECT_DOUBLE_EQ(c.lowX, f.low.x);
    EXPECT_DOUBLE_EQ(c.highX, f.high.x);
    EXPECT_DOUBLE_EQ(c.lowY, f.low.y);
    EXPECT_DOUBLE_EQ(c.highY, f.high.y);
    // Both sides widen equally, so the centre stays in the middle of the input area.
    EXPECT_DOUBLE_EQ(c.centreX, f.centre.x);
    EXPECT_EQ(-500.0, f.low.z);   // z spans the design plane
    EXPECT_EQ(500.0, f.high.z);
    EXPECT_EQ(2u, f.option);
  }
}

// The three lines are 0, 5 and 50 units long, set against minimums 4, 6 and 6, which gives one
// case for each result.
TEST_F(ViewTest, ElementZoomsReportZeroSizeAndTheMinimumAndTurnTheViewOn) {
  dgnTest::FileBuilder fb(u"zoom.dgn");
  auto m = fb.Model();
  UInt32 point = m.Line({5, 5, 0}, {5, 5, 0});
  UInt32 shortLine = m.Line({0, 0, 0}, {3, 4, 0});
  UInt32 longLine = m.Line({0, 0, 0}, {30, 40, 0});
  fb.Activate();
  struct Case {
    UInt32 pos;
    double minimum;
    int result;
  } cases[] = {{point, 4, QVVIEW_ZeroSize}, {shortLine, 6, QVVIEW_BelowMinimum}, {longLine, 6, 0}};
  for (auto const& c : cases) {
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, c.pos, mdlModelRef_getActive(), false, nullptr), 0);
    // Turned off so that the zoom has to turn it on. The redraw count is taken afterwards, so it
    // measures the zoom alone.
    mdlView_turnOn(3, false);
    int redraws = dgnHost_getViewRedrawCount(3);
    EXPECT_EQ(c.result, qvView_windowElmDescrP(d, 0.5, c.minimum, 3, mdlModelRef_getActive()));
    EXPECT_TRUE(mdlView_isActive(3));
    EXPECT_EQ(redraws + 1, dgnHost_getViewRedrawCount(3));
    // The element route ends in the same range zoom as the descriptor route, so the results must
    // agree. It does not use the model, hence the null.
    EXPECT_EQ(c.result, qvView_windowElement(&d->el, 0.5, c.minimum, 3, nullptr));
    if (c.pos == point) {
      // The point still gets a box of the minimum size (0.5 x 4 on each side).
      Fit f = fitOf(3);
      EXPECT_DOUBLE_EQ(4.0, f.high.x - f.low.x);
      EXPECT_DOUBLE_EQ(5.0, f.centre.x);
    }
    mdlElmdscr_freeAll(&d);
  }
}

// Measures the bounds of what was drawn, which checks the minimum box, the 5 % growth and the
// centring together.
TEST_F(ViewTest, PreviewsFitTheElementIntoTheRectangle) {
  dgnTest::FileBuilder fb(u"preview.dgn");
  auto m = fb.Model();
  UInt32 small = m.Line({100, 100, 0}, {102, 100, 0});
  UInt32 wide = m.Line({0, 0, 0}, {100, 50, 0});
  UInt32 cell = m.CellOfThree(u"DOOR", {20, 20, 0});
  fb.Activate();
  MSDialogP db = openDialog();
  ASSERT_NE(nullptr, db);
  // Corners are inclusive: 0 to 209 is 210 pixels with the middle at 104.5. The + 1 in the width
  // and height below has the same reason.
  BSIRect rect{0, 0, 209, 209};   // 210 pixels square
  struct Case {
    const char* name;
    UInt32 pos;
    bool asCell;
    int minWidth, maxWidth, minHeight, maxHeight;
  } cases[] = {
      // A 2-unit line in the 10.5-unit box: 2 x 210 / 10.5 = 40 pixels wide.
      {"small element", small, false, 39, 41, 1, 2},
      // 100 x 50 grown by 5 %: 200 x 100 pixels of 210.
      {"element", wide, false, 199, 201, 99, 101},
      {"cell", cell, true, 0, 0, 0, 0},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh dialog for each case keeps earlier drawing out of the measured bounds. The pointer
    // from before the reset must not be used again, so db is assigned anew.
    dialogMgr_reset();
    db = openDialog();
    MSElementDescrP d = nullptr;
    ASSERT_GT(mdlElmdscr_read(&d, c.pos, mdlModelRef_getActive(), false, nullptr), 0);
    int status = c.asCell ? qvElm_drawCellToWindow(d, db, &rect, nullptr, nullptr, nullptr, nullptr, false, false, 0)
                          : qvElm_drawToWindow(d, mdlModelRef_getActive(), db, &rect, false, false, 0);
    ASSERT_EQ(0, status);
    BSIRect drawn{};
    ASSERT_EQ(0, dialogMgr_drawnBounds(db, -1, &drawn));
    int width = drawn.cornerX - drawn.originX + 1, height = drawn.cornerY - drawn.originY + 1;
    // The cell's expected pixels are computed from its range; the zeros in its table row are not
    // compared.
    if (c.asCell) {
      // The cell's own extents in a box of at least 10.5 units per axis.
      DRange3d r{};
      ASSERT_EQ(0, qvElm_getRange(d, &r, mdlModelRef_getActive(), true));
      double ex = r.high.x - r.low.x, ey = r.high.y - r.low.y;
      // The rectangle is square, so the larger extent decides the scale. Up to 10 units it is 210
      // / 10.5 = 20 pixels per unit.
      double scale = 210 / (std::max({10.0, ex, ey}) * 1.05);
      EXPECT_GT(ex, 1.0);
      EXPECT_NEAR(ex * scale, width, 2);
      EXPECT_NEAR(ey * scale, height, 2);
      // Freed here because continue skips the call at the end of the loop; the preview leaves a
      // descriptor it was given to its caller.
      mdlElmdscr_freeAll(&d);
      continue;
    }
    EXPECT_GE(width, c.minWidth);
    EXPECT_LE(width, c.maxWidth);
    EXPECT_GE(height, c.minHeight);
    EXPECT_LE(height, c.maxHeight);
    // Centred in the rectangle.
    EXPECT_NEAR(104.5, (drawn.originX + drawn.cornerX) / 2.0, 1.5);
    EXPECT_NEAR(104.5, (drawn.originY + drawn.cornerY) / 2.0, 1.5);
    mdlElmdscr_freeAll(&d);
  }
  // With neither a descriptor nor a cell name there is nothing to draw. The dialog is the one from
  // the last pass of the loop.
  EXPECT_EQ(kError, qvElm_drawCellToWindow(nullptr, db, &rect, nullptr, nullptr, nullptr, nullptr, false, false, 0));
  EXPECT_EQ(kError, qvElm_drawToWindow(nullptr, nullptr, db, &rect, false, false, 0));
}

TEST_F(ViewTest, DialogsAreFoundByTitleClosedAndReopened) {
  MSDialogP db = openDialog();
  ASSERT_NE(nullptr, db);
  EXPECT_TRUE(qvWindow_isValid(db));
  // At level 1 the star matches the rest of the title. At level 0 the star-free pattern must equal
  // the title, and case counts.
  EXPECT_EQ(db, qvDialog_findByTitle(u"Cell*", QVSTRING_WILDCARD_Level(1)));
  EXPECT_EQ(nullptr, qvDialog_findByTitle(u"cell preview", QVSTRING_WILDCARD_Level(0)));
  EXPECT_EQ(db, qvDialog_findByTitle(u"Cell Preview", QVSTRING_WILDCARD_Level(0)));
  // The size passed below counts characters without the terminator, so 4 characters need an array
  // of 5.
  WChar title[5];
  EXPECT_EQ(0, qvWindow_titleGet(title, 4, db));
  EXPECT_EQ(std::u16string(u"Cell"), title);
  EXPECT_EQ(kError, qvWindow_titleGet(title, 0, db));

  EXPECT_EQ(0, qvDialog_close(700));
  EXPECT_FALSE(qvWindow_isValid(db));
  EXPECT_EQ(kError, qvDialog_close(700));
  // With onlyIfOpen set, a closed dialog stays closed, as the find below confirms; without it the
  // dialog is opened.
  EXPECT_EQ(nullptr, qvDialog_reopen(700, true));
  EXPECT_EQ(nullptr, mdlDialog_find(700, nullptr));
  MSDialogP again = qvDialog_reopen(700, false);
  ASSERT_NE(nullptr, again);
  MSDialogP third = qvDialog_reopen(700, true);
  ASSERT_NE(nullptr, third);
  // Reopening closes the open one first: one dialog 700 is open, the new one. (The allocator may
  // hand the closed dialog's address to the new one, so the old pointer is tested only when the
  // two differ.)
  EXPECT_TRUE(qvWindow_isValid(third));
  EXPECT_EQ(third, mdlDialog_find(700, nullptr));
  if (again != third) { EXPECT_FALSE(qvWindow_isValid(again)); }

  // The group box goes around the text field with a margin of 2 pixels.
  Point2d margin{2, 2};
  // The null item makes the function look up text item 2 by type and id. That item starts at x 180
  // and is 40 wide, so a margin of 2 gives about 178 and 44.
  ASSERT_EQ(0, qvDialog_drawGroupBoxAroundItem(third, nullptr, RTYPE_Text, 2, 3, &margin));
  Sextent box{};
  DialogItem* gbox = mdlDialog_itemGetByTypeAndId(third, RTYPE_GroupBox, 3, 0);
  box = gbox->rawItemP->itemRect;
  EXPECT_NEAR(180 - 2, box.x, 2);
  EXPECT_NEAR(40 + 4, box.width, 3);
  EXPECT_EQ(0, qvDialog_drawGroupBoxAroundItem(third, nullptr, RTYPE_Text, 99, 3, &margin));
}

TEST_F(ViewTest, TabPagesAndNestedItems) {
  MSDialogP db = openDialog();
  ASSERT_NE(nullptr, db);
  ASSERT_EQ(0, qvTabPage_setActiveTabPageByIndex(db, 10, 3));
  EXPECT_EQ(3, qvTabPage_getActiveTabPageIndex(db, 10));
  EXPECT_EQ(51, qvTabPage_getActiveTabPageId(db, 10));
  EXPECT_TRUE(qvTabPage_isActive(db, 10, 51));
  EXPECT_FALSE(qvTabPage_isActive(db, 10, 11));
  // An id the list does not have must fail and leave the active page as it was.
  EXPECT_EQ(kError, qvTabPage_setActiveTabPageById(db, 10, 99));
  EXPECT_EQ(3, qvTabPage_getActiveTabPageIndex(db, 10));
  EXPECT_EQ(0, qvTabPage_setActiveTabPageById(db, 10, 21));
  EXPECT_EQ(1, qvTabPage_getActiveTabPageIndex(db, 10));
  // Index 0 is a real page, so an unknown list gives -1, while the id lookup answers a null dialog
  // with 0.
  EXPECT_EQ(-1, qvTabPage_getActiveTabPageIndex(db, 99));
  EXPECT_EQ(0, qvTabPage_getActiveTabPageId(nullptr, 10));

  // The path runs through list 10, page 21, list 30 and page 31. List 0 ends it, so the page
  // number 77 after it is ignored.
  DialogItem* inner = qvTabPage_itemFindNested(db, 10, 21, 30, 31, 0, 77, 32, RTYPE_ToggleButton);
  ASSERT_NE(nullptr, inner);
  EXPECT_EQ(32, inner->id);
  // The search does not descend by itself: item 32 lies on page 31, so a path that stops at page
  // 21 misses it.
  EXPECT_EQ(nullptr, qvTabPage_itemFindNested(db, 10, 21, 0, 0, 0, 0, 32, RTYPE_ToggleButton));
  EXPECT_NE(nullptr, qvTabPage_itemFindNested(db, 10, 11, 0, 5, 0, 0, 12, RTYPE_ToggleButton));
  ASSERT_EQ(0, qvTabPage_itemEnableNested(db, 10, 21, 30, 31, 0, 0, 32, RTYPE_ToggleButton, false));
  // The pointer found before the call shows the change, so the nested functions act on that same
  // raw item.
  EXPECT_FALSE(dialogMgr_rItemIsEnabled(inner->rawItemP));
  ASSERT_EQ(0, qvTabPage_itemVisibleNested(db, 10, 21, 30, 31, 0, 0, 32, RTYPE_ToggleButton, false));
  EXPECT_FALSE(dialogMgr_rItemIsVisible(inner->rawItemP));
  EXPECT_EQ(kError, qvTabPage_itemVisibleNested(db, 10, 21, 30, 31, 0, 0, 99, RTYPE_ToggleButton, true));

  // List 30 is itself an item on page 21. It is found as one and then asked for page 31, which the
  // page functions below take directly.
  RawItemHdr* page = mdlDialog_tabPageListGetPageById(
      qvTabPage_itemFindNested(db, 10, 21, 0, 0, 0, 0, 30, RTYPE_TabPageList)->rawItemP, 31);
  ASSERT_EQ(0, qvTabPage_setMLText(page, 33, u"two\nlines"));
  ValueDescr value{};
  ASSERT_EQ(0, mdlDialog_rItemValueGet(qvTabPage_itemGetByTypeAndId(page, RTYPE_MultilineText, 33)->rawItemP, &value));
  EXPECT_EQ(std::u16string(u"two\nlines"), value.value.wideString);
  // The string fetched into the value is the test's to free, once it has been compared.
  mdlValueDescr_freeStringValue(&value);
  int x = 20;
  // Null pointers leave their values alone: x goes from 8 to 20 while y stays at 200.
  ASSERT_EQ(0, qvTabPage_itemMoveAndResize(page, 32, RTYPE_ToggleButton, &x, nullptr, nullptr, nullptr));
  EXPECT_EQ(20, inner->rawItemP->itemRect.x);
  EXPECT_EQ(200, inner->rawItemP->itemRect.y);
}

TEST_F(ViewTest, GreyScalePicturesGoThroughTheGammaRamp) {
  MSDialogP db = openDialog();
  ASSERT_NE(nullptr, db);
  Point2d size{2, 1};
  // Row-planar data holds a row of red values, then one of green, then one of blue. For 2 pixels
  // these are {255, 0}, {0, 0} and {0, 0}.
  UInt8 rgb[] = {255, 0, 0, 0, 0, 0};   // red, black
  BSIRect rect{10, 10, 11, 10};
  ASSERT_EQ(0, qvWindow_drawRGBSeparateAsGreyScale(db, &rect, rgb, &size, 0, 0, nullptr, 1.0));
  DialogMgrDrawOp op{};
  // Looks at the latest operation only, so drawing done before the picture does not matter.
  ASSERT_TRUE(dialogMgr_getDrawOp(db, dialogMgr_drawOpCount(db) - 1, &op));
  EXPECT_EQ(DIALOGMGR_DRAW_IMAGE, op.kind);
  EXPECT_EQ(kError, qvWindow_drawRGBSeparateAsGreyScale(db, &rect, nullptr, &size, 0, 0, nullptr, 1.0));
  EXPECT_EQ(kError, qvWindow_drawRGBSeparateAsGreyScale(nullptr, &rect, rgb, &size, 0, 0, nullptr, 1.0));
}

}  // namespace

namespace {

TEST_F(ViewTest, FitAllModelsTakesEveryAttachmentAtAnyDepth) {
  dgnTest::ReferenceSet set = dgnTest::writeReferenceSet(dgnTest::tempDir());
  ASSERT_EQ(0, mdlSystem_newDesignFile(dgnTest::wide(set.master).c_str()));
  // The master's line runs along x; only the deep file's line (through Mid, and as Hidden) has
  // height.
  ASSERT_EQ(0, qvView_fitAllModels(2));
  Fit f = fitOf(2);
  EXPECT_DOUBLE_EQ(0, f.low.x);
  EXPECT_DOUBLE_EQ(100, f.high.x);
  EXPECT_DOUBLE_EQ(5, f.high.y);
  // View indexes end at MAX_VIEWS - 1. The result is DGN_ERROR and not kError because the host's
  // fit status is passed on unchanged.
  EXPECT_EQ(DGN_ERROR, qvView_fitAllModels(MAX_VIEWS));
}

TEST_F(ViewTest, ErasingATransientSetLeavesItsElements) {
  MSElement el{};
  DPoint3d points[2] = {{0, 0, 0}, {5, 0, 0}};
  ASSERT_EQ(0, mdlLine_create(&el, nullptr, points));
  MSElementDescrP line = nullptr;
  ASSERT_EQ(0, mdlElmdscr_new(&line, nullptr, &el));
  TransDescrP set = nullptr;
  ASSERT_EQ(0, mdlTransient_addElemDescr(&set, line));
  // Freed before the set is used, so the checks below also show that the set does not depend on
  // this descriptor.
  mdlElmdscr_freeAll(&line);
  EXPECT_EQ(0, qvTransient_eraseDisplay(set, true));
  EXPECT_FALSE(mdlTransient_isDisplayed(set));
  // Erasing ends the display but keeps the contents, so the set still has to be freed at the end.
  EXPECT_EQ(1, mdlTransient_getCount(set));
  EXPECT_EQ(1, dgnHost_getViewRedrawCount(0));
  mdlTransient_free(&set);
}

}  // namespace
