// The views' display sets: a view with its flag on shows, lists and lets a pick take only the
// elements of its set (a complex element with its components); the selection set fills a set;
// entries go with their file.
#include "host/ui/DisplaySet.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/geom/mdlView.h"
#include "host/image/mdlImage.h"
#include "host/input/ModifyCommand.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// Checks the display sets on a small file of two lines and a cell, by direct queries, by the text
// and PNG pictures and by picks. The fixture builds the file anew for each test and afterwards
// clears the sets, selection, views and session, which are shared by the whole process. This
// counter links the pick test to its callback, a plain function that cannot capture a local
// variable, so the test zeroes it before picking.
int gPicks = 0;
void countPick() { ++gPicks; }

class DisplaySetTest : public ::testing::Test {
 protected:
  // The lines are horizontal, at y 0 and y 1, which lets the picture test count rows. The
  // components of the cell take the positions right after its header, cell + 1 to cell + 3.
  void SetUp() override {
    dgnTest::FileBuilder fb;
    a = fb.Model().Line({0, 0, 0}, {1, 0, 0});
    b = fb.Model().Line({0, 1, 0}, {1, 1, 0});
    cell = fb.Model().CellOfThree(u"DOOR", {5, 5, 0});
    fb.Activate();
    model = mdlModelRef_getActive();
  }
  // Clearing a set leaves its flag on, so the views are reset as well; otherwise a later test
  // could start with a view that shows nothing.
  void TearDown() override {
    for (int v = 0; v < MAX_VIEWS; ++v) mdlView_clearDisplaySet(v);
    mdlSelect_freeAll();
    dgnHost_resetViews();
    dgnHost_resetSession();
  }
  UInt32 a = 0, b = 0, cell = 0;
  DgnModelRefP model = nullptr;
};

TEST_F(DisplaySetTest, AViewWithItsFlagShowsOnlyItsSetAndAComplexElementWithItsComponents) {
  ASSERT_EQ(mdlView_addToDisplaySet(2, a, nullptr), DGN_SUCCESS);
  // The null model above stands for the active one, so this names the same element again and adds
  // no entry.
  ASSERT_EQ(mdlView_addToDisplaySet(2, a, model), DGN_SUCCESS);
  ASSERT_EQ(mdlView_addToDisplaySet(2, cell, model), DGN_SUCCESS);
  EXPECT_EQ(mdlView_displaySetCount(2), 2) << "an element is in a set once";
  EXPECT_TRUE(mdlView_showsElement(2, b, model)) << "the flag is off: everything is shown";

  ASSERT_EQ(mdlView_setDisplaySetOnly(2, true), DGN_SUCCESS);
  ViewFlags flags{};
  ASSERT_EQ(mdlView_getFlags(&flags, 2), DGN_SUCCESS);
  EXPECT_EQ(flags.words[1], 1u << 21);
  EXPECT_TRUE(mdlView_showsElement(2, a, model));
  EXPECT_FALSE(mdlView_showsElement(2, b, model));
  EXPECT_TRUE(mdlView_showsElement(2, cell + 1, model)) << "a component with its cell";
  EXPECT_TRUE(mdlView_showsElement(0, b, model)) << "another view shows everything";
  // The set holds two entries, yet five lines follow the heading: the three components are listed
  // through their parent, and b is absent.
  EXPECT_EQ(viewHost_textOfView(2), "view 2 display set\n" + std::to_string(a) + " 3\n" + std::to_string(cell) +
                                        " 2\n" + std::to_string(cell + 1) + " 3\n" + std::to_string(cell + 2) +
                                        " 16\n" + std::to_string(cell + 3) + " 6\n");

  ASSERT_EQ(mdlView_clearDisplaySet(2), DGN_SUCCESS);
  EXPECT_FALSE(mdlView_showsElement(2, a, model)) << "an empty set with the flag on shows nothing";
  ASSERT_EQ(mdlView_setDisplaySetOnly(2, false), DGN_SUCCESS);
  EXPECT_TRUE(mdlView_showsElement(2, a, model));
}

// The rows of a view's picture that hold a pixel other than the background; -1 when it was not
// written.
int litRows(int view, std::string const& path) {
  // The fixed 64 x 48 size meets the minimum of 16 a side. A failure returns -1, which cannot be
  // mistaken for a picture with no lit row.
  if (viewHost_writePng(view, rt::fromUtf8(path).c_str(), 64, 48) != 0) return -1;
  UInt8* rgb = nullptr;
  Point2d size{};
  if (mdlImage_readFileToRGB(&rgb, &size, rt::fromUtf8(path).c_str(), IMAGEFILE_PNG, nullptr) != 0 || !rgb) return -1;
  int rows = 0;
  for (int y = 0; y < size.y; ++y) {
    // Stays true once a channel differs from 0, so a row counts at most once. Comparing with 0
    // presumes a black background.
    bool lit = false;
    for (int x = 0; x < size.x && !lit; ++x)
      for (int c = 0; c < 3; ++c) lit = lit || rgb[(size_t(y) * size_t(size.x) + size_t(x)) * 3 + size_t(c)] != 0;
    rows += lit;
  }
  dlmSystem_mdlFree(rgb);
  return rows;
}

TEST_F(DisplaySetTest, TheViewsPictureDrawsWhatItShows) {
  rt::testing::TempDir dir;
  const std::string file = dir.path() + "/view.png";
  const int everything = litRows(0, file);
  EXPECT_GT(everything, 2) << "two lines and a cell on the black background";
  mdlView_addToDisplaySet(2, a, model);
  mdlView_setDisplaySetOnly(2, true);
  // A horizontal line has no height, so offsetY is 48 / 2 = 24 and all its points land in row 48 -
  // 1 - 24 = 23.
  EXPECT_EQ(litRows(2, file), 1) << "the one horizontal line";
  mdlView_clearDisplaySet(2);
  EXPECT_EQ(litRows(2, file), 0) << "an empty display set shows nothing";
  EXPECT_EQ(viewHost_writePng(MAX_VIEWS, rt::fromUtf8(file).c_str(), 64, 48), DGN_ERROR);
  EXPECT_EQ(viewHost_writePng(0, rt::fromUtf8(file).c_str(), 8, 48), DGN_ERROR) << "too small";
  // View and size are valid here, so the error comes from writing into a directory that does not
  // exist.
  EXPECT_NE(viewHost_writePng(0, rt::fromUtf8(dir.path() + "/missing/view.png").c_str(), 64, 48), 0);
}

TEST_F(DisplaySetTest, ThePicksOfTheCurrentViewTakeOnlyWhatItShows) {
  ASSERT_EQ(mdlState_startModifyCommand(nullptr, countPick, 11, 0), 0);
  mdlLocate_init();
  gPicks = 0;
  mdlView_setCurrent(1);
  mdlView_addToDisplaySet(1, a, model);
  mdlView_setDisplaySetOnly(1, true);
  EXPECT_EQ(stateHost_pickElement(b, model), 32768) << "not shown";
  EXPECT_EQ(stateHost_pickElement(a, model), 0);
  mdlView_setCurrent(0);
  EXPECT_EQ(stateHost_pickElement(b, model), 0) << "view 0 shows everything";
  // Three picks were tried; the refused one must not have reached the callback.
  EXPECT_EQ(gPicks, 2);
}

TEST_F(DisplaySetTest, TheSelectionFillsASetAndEntriesGoWithTheirFile) {
  // b goes in before a, against their order in the file, so finding b at index 0 shows that the
  // set keeps the order of selection.
  mdlSelect_addElement(b, model, false);
  mdlSelect_addElement(a, model, false);
  ASSERT_EQ(mdlView_addSelectionToDisplaySet(3), DGN_SUCCESS);
  UInt32 pos = 0;
  DgnModelRefP through = nullptr;
  ASSERT_EQ(mdlView_getDisplaySetElement(&pos, &through, 3, 0), DGN_SUCCESS);
  EXPECT_EQ(pos, b);
  EXPECT_EQ(through, model);
  EXPECT_EQ(mdlView_getDisplaySetElement(&pos, &through, 3, 2), DGN_ERROR);

  // The calls run while the array is being initialised, and the loop only compares their results.
  // The literal 8 is outside the views only while MAX_VIEWS is no more than 8.
  struct Bad {
    int status;
    const char* why;
  } const bad[] = {{mdlView_addToDisplaySet(MAX_VIEWS, a, model), "a view outside the views"},
                   {mdlView_addToDisplaySet(-1, a, model), "a negative view"},
                   {mdlView_clearDisplaySet(8), "clearing a view outside"},
                   {mdlView_setDisplaySetOnly(8, true), "the flag of a view outside"}};
  for (Bad const& c : bad) EXPECT_EQ(c.status, DGN_ERROR) << c.why;
  EXPECT_EQ(mdlView_addToDisplaySet(3, 9999, model), DGN_BAD_FILE_POSITION);
  ASSERT_EQ(mdlElement_undoableDelete(nullptr, b, false), DGN_SUCCESS);
  // A deleted element can still be read at its position, so it gets its own error, unlike position
  // 9999, where there is nothing.
  EXPECT_EQ(mdlView_addToDisplaySet(4, b, model), DGN_ELEMENT_DELETED);
  EXPECT_EQ(viewHost_textOfView(8), "");

  // Deleting b did not take it out of set 3; the entries go only now, when the lifetime listener
  // hears that the file is gone.
  dgnHost_resetSession();
  EXPECT_EQ(mdlView_displaySetCount(3), 0);
}

}  // namespace
