// The selection set: by position and by element reference, refusals, and entries dropped when
// their model or file goes away.
#include <gtest/gtest.h>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/testing/DgnFixture.h"

namespace {

class SelectTest : public ::testing::Test {
 protected:
  // fb ends with this function, so the tests reach the file through the session: Activate makes it
  // the active one, and sheetRef names its second model.
  void SetUp() override {
    dgnTest::FileBuilder fb;
    a = fb.Model().Line({0, 0, 0}, {1, 0, 0});
    b = fb.Model().Line({0, 1, 0}, {1, 1, 0});
    dgnTest::ModelBuilder sheet = fb.AddModel(u"Sheet", false);
    s = sheet.Line({0, 0, 0}, {2, 2, 0});
    sheetRef = sheet.Ref();
    fb.Activate();
  }
  // The selection belongs to the session and not to the test; resetting drops the file and with it
  // the entries, so the next test starts empty.
  void TearDown() override { dgnHost_resetSession(); }
  UInt32 a = 0, b = 0, s = 0;
  DgnModelRefP sheetRef = nullptr;
};

TEST_F(SelectTest, PositionsAndReferencesNameTheSameSelection) {
  EXPECT_FALSE(mdlSelectionSet_isActive());
  ASSERT_EQ(mdlSelect_addElement(a, nullptr, true), DGN_SUCCESS);
  ASSERT_EQ(mdlSelect_addElement(a, nullptr, true), DGN_SUCCESS) << "adding twice keeps one entry";
  // A null model reference means the active model, so b is looked up there to get the reference
  // for the same element that position b names.
  ElementRefP refB = dgnModel_findElemByFilePos(mdlModelRef_getDgnModel(mdlModelRef_getActive()), b, 0);
  ASSERT_EQ(mdlSelectionSet_addElementRef(refB, nullptr), DGN_SUCCESS);
  EXPECT_EQ(mdlSelect_numSelected(), 2);
  EXPECT_TRUE(mdlSelectionSet_isActive());
  EXPECT_TRUE(mdlSelect_isElementSelected(b, nullptr));
  EXPECT_TRUE(mdlSelectionSet_isElementRefSelected(refB));
  // Positions start over in the second model, so the first line of both has the same number;
  // without this the next check would prove nothing about the model.
  ASSERT_EQ(s, a);
  EXPECT_FALSE(mdlSelect_isElementSelected(s, sheetRef)) << "the same position in another model";

  UInt32 pos = 0;
  DgnModelRefP ref = nullptr;
  // Index 1 is b because the second add of a took no slot of its own.
  ASSERT_EQ(mdlSelect_getElement(&pos, &ref, 1), DGN_SUCCESS);
  EXPECT_EQ(pos, b);
  EXPECT_EQ(ref, mdlModelRef_getActive());
  EXPECT_EQ(mdlSelect_getElement(&pos, &ref, 2), DGN_ERROR);

  EXPECT_EQ(mdlSelect_removeElement(b, nullptr, false), DGN_SUCCESS);
  EXPECT_FALSE(mdlSelectionSet_isElementRefSelected(refB));
  EXPECT_EQ(mdlSelectionSet_removeElementRef(refB, nullptr), DGN_ERROR) << "not selected";
  mdlSelect_freeAll();
  EXPECT_FALSE(mdlSelectionSet_isActive());
}

TEST_F(SelectTest, OnlyLiveElementsCanBeSelected) {
  ASSERT_EQ(mdlElement_undoableDelete(nullptr, b, false), DGN_SUCCESS);
  // 0 is the control position, 99 lies past the end, b was deleted above; a comes last, and the
  // count of 1 below shows that the refusals left nothing behind.
  struct Case {
    UInt32 pos;
    int status;
  } const cases[] = {{0, DGN_BAD_FILE_POSITION}, {99, DGN_BAD_FILE_POSITION}, {b, DGN_ELEMENT_DELETED}, {a, DGN_SUCCESS}};
  for (auto const& c : cases) EXPECT_EQ(mdlSelect_addElement(c.pos, nullptr, false), c.status) << c.pos;
  EXPECT_EQ(mdlSelectionSet_addElementRef(nullptr, nullptr), DGN_ERROR);
  EXPECT_EQ(mdlSelect_numSelected(), 1);
}

// Select all takes the live graphic elements of the active model, a complex element once by its
// header (its components are not entries of their own); the deleted and non-graphic are left out.
TEST(SelectAll, TakesEachLiveGraphicElementOfTheActiveModelOnce) {
  dgnTest::FileBuilder fb;
  const UInt32 line = fb.Model().Line({0, 0, 0}, {1, 0, 0});
  // The header is at cell and its first component at cell + 1, which is the position checked
  // below.
  const UInt32 cell = fb.Model().CellOfThree(u"DOOR", {5, 0, 0});
  const UInt32 gone = fb.Model().Line({0, 2, 0}, {1, 2, 0});
  fb.Model().ApplicationData(22, 1, {1, 2, 3, 4});
  // Its line is outside the active model and must not raise the count of 2 below.
  fb.AddModel(u"Sheet", false).Line({0, 0, 0}, {2, 2, 0});
  fb.Activate();
  ASSERT_EQ(mdlElement_undoableDelete(nullptr, gone, false), DGN_SUCCESS);
  ASSERT_EQ(mdlSelect_allElements(), DGN_SUCCESS);
  ASSERT_EQ(mdlSelect_numSelected(), 2);
  EXPECT_TRUE(mdlSelect_isElementSelected(line, nullptr));
  EXPECT_TRUE(mdlSelect_isElementSelected(cell, nullptr));
  EXPECT_FALSE(mdlSelect_isElementSelected(cell + 1, nullptr)) << "a component goes with its header";
  ASSERT_EQ(mdlSelect_allElements(), DGN_SUCCESS);
  EXPECT_EQ(mdlSelect_numSelected(), 2) << "selecting all again adds nothing";
  dgnHost_resetSession();
  EXPECT_EQ(mdlSelect_allElements(), DGN_ERROR) << "no active model";
}

TEST_F(SelectTest, EntriesGoWithTheirModelAndFile) {
  ASSERT_EQ(mdlSelect_addElement(a, nullptr, false), DGN_SUCCESS);
  ASSERT_EQ(mdlSelect_addElement(s, sheetRef, false), DGN_SUCCESS);
  // Deleting the sheet drops s alone; a stays until the file goes.
  ASSERT_EQ(mdlSystem_getActiveDgnFile()->DeleteModel(mdlModelRef_getModelID(sheetRef)), DGN_SUCCESS);
  EXPECT_EQ(mdlSelect_numSelected(), 1);
  dgnHost_resetSession();   // the file goes
  EXPECT_EQ(mdlSelect_numSelected(), 0);
}

}  // namespace
