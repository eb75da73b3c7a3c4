// The persistent locate highlight and the record of element display.
#include "host/ui/LocateHilite.h"

#include <gtest/gtest.h>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

// Checks the highlight set and the display record against two lines in the active model. SetUp
// builds the lines and keeps their file positions, from which the tests look up element
// references. Highlights and display records are static state of the host, so TearDown clears them
// as well as the session.
class LocateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnTest::FileBuilder fb;
    a = fb.Model().Line({0, 0, 0}, {1, 0, 0});
    b = fb.Model().Line({0, 1, 0}, {1, 1, 0});
    fb.Activate();
    model = mdlModelRef_getDgnModel(mdlModelRef_getActive());
  }
  void TearDown() override {
    uiHost_resetLocate();
    dgnHost_resetSession();
  }
  UInt32 a = 0, b = 0;
  DgnModelP model = nullptr;
};

TEST_F(LocateTest, HighlightsStayUntilCleared) {
  ElementRefP ra = dgnModel_findElemByFilePos(model, a, 0), rb = dgnModel_findElemByFilePos(model, b, 0);
  ASSERT_EQ(mdlLocate_hilitePersistent(ra, nullptr), DGN_SUCCESS);
  // The repeat succeeds but adds no entry, so callers need not check first whether an element is
  // already highlighted.
  ASSERT_EQ(mdlLocate_hilitePersistent(ra, nullptr), DGN_SUCCESS);
  ASSERT_EQ(mdlLocate_hilitePersistent(rb, mdlModelRef_getActive()), DGN_SUCCESS);
  EXPECT_EQ(uiHost_hiliteCount(), 2) << "an element is highlighted once";
  ElementRefP got = nullptr;
  DgnModelRefP through = nullptr;
  ASSERT_EQ(uiHost_getHilited(&got, &through, 1), DGN_SUCCESS);
  EXPECT_EQ(got, rb);
  EXPECT_EQ(through, mdlModelRef_getActive());
  // Indexes count from 0, so with two entries 2 is the first one refused.
  EXPECT_EQ(uiHost_getHilited(&got, &through, 2), DGN_ERROR);
  mdlLocate_clearHilite(true);
  EXPECT_EQ(uiHost_hiliteCount(), 0);
  EXPECT_FALSE(uiHost_isHilited(ra));

  // The reference rb is still held after the delete; the highlight is refused because its element
  // no longer exists.
  ASSERT_EQ(mdlElement_undoableDelete(nullptr, b, false), DGN_SUCCESS);
  EXPECT_EQ(mdlLocate_hilitePersistent(rb, nullptr), DGN_ERROR) << "a deleted element";
  EXPECT_EQ(mdlLocate_hilitePersistent(nullptr, nullptr), DGN_ERROR);
}

TEST_F(LocateTest, HighlightsGoWithTheirFile) {
  ASSERT_EQ(mdlLocate_hilitePersistent(dgnModel_findElemByFilePos(model, a, 0), nullptr), DGN_SUCCESS);
  // uiHost_resetLocate is not called here, so the count can reach 0 only because the entries are
  // dropped when their file goes.
  dgnHost_resetSession();
  EXPECT_EQ(uiHost_hiliteCount(), 0);
}

TEST_F(LocateTest, DisplayIsRecordedWithItsDrawMode) {
  MSElementDescrP d = nullptr;
  ASSERT_GT(mdlElmdscr_read(&d, b, nullptr, false, nullptr), 0);
  EXPECT_EQ(mdlElmdscr_display(d, mdlModelRef_getActive(), DRAW_MODE_Hilite), DGN_SUCCESS);
  // 9 lies above the last draw mode, DRAW_MODE_Flash (4). The refused calls must leave no record,
  // hence the count of 1 below.
  EXPECT_EQ(mdlElmdscr_display(d, nullptr, 9), DGN_ERROR);
  EXPECT_EQ(mdlElmdscr_display(nullptr, nullptr, DRAW_MODE_Normal), DGN_ERROR);
  mdlElmdscr_freeAll(&d);
  ASSERT_EQ(uiHost_displayCount(), 1);
  ElementDisplayRecord const* r = uiHost_getDisplay(0);
  // The descriptor is already freed at this point; the record holds copied values and does not
  // point into it.
  EXPECT_EQ(r->filePos, b);
  EXPECT_EQ(r->type, MSELM_TYPE_Line);
  EXPECT_EQ(r->drawMode, DRAW_MODE_Hilite);
  EXPECT_EQ(uiHost_getDisplay(1), nullptr);
}

}  // namespace
