// Model-reference lists, model ranges and the fit of a view to a list of models.
#include "host/geom/mdlModelRefList.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/testing/DgnFixture.h"

namespace {

struct ModelRefLists : ::testing::Test {
  // Views and session outlive a test, so both are put back for the next one.
  void TearDown() override {
    dgnHost_resetViews();
    dgnHost_resetSession();
  }
};

void expectPoint(DPoint3d expected, DPoint3d actual) {
  EXPECT_DOUBLE_EQ(expected.x, actual.x);
  EXPECT_DOUBLE_EQ(expected.y, actual.y);
  EXPECT_DOUBLE_EQ(expected.z, actual.z);
}

TEST_F(ModelRefLists, AViewFitsTheUnionOfTheListedModelsGraphics) {
  dgnTest::FileBuilder fb(u"fit.dgn");
  auto m = fb.Model();
  // Together the two lines span x -2 to 10, y 0 to 8 and z 0 to 2. No single line reaches all
  // these limits, so the range must be a true union.
  m.Line({0, 0, 0}, {10, 5, 0});
  m.Line({-2, 1, 0}, {3, 8, 2});
  auto empty = fb.AddModel(u"Empty", true);
  auto other = fb.AddModel(u"Other", true);
  other.Line({20, -4, 0}, {21, 0, 0});
  fb.Activate();

  DRange3d range{};
  ASSERT_EQ(0, mdlModelRef_getRange(&range, m.Ref()));
  expectPoint({-2, 0, 0}, range.low);
  expectPoint({10, 8, 2}, range.high);
  EXPECT_EQ(DGN_ERROR, mdlModelRef_getRange(&range, empty.Ref()));

  ModelRefListP list = nullptr;
  ASSERT_EQ(0, mdlModelRefList_create(&list));
  EXPECT_EQ(DGN_ERROR, mdlView_fitToModelRefList(0, list));   // nothing to fit
  mdlModelRefList_add(list, m.Ref());
  mdlModelRefList_add(list, m.Ref());   // listed once
  mdlModelRefList_add(list, empty.Ref());
  mdlModelRefList_add(list, other.Ref());
  // Four adds leave three entries, which puts the last model at index 2.
  EXPECT_EQ(3, mdlModelRefList_getCount(list));
  EXPECT_EQ(other.Ref(), mdlModelRefList_get(list, 2));
  ASSERT_EQ(0, mdlView_fitToModelRefList(1, list));
  DPoint3d low{}, high{};
  // Starts at 9 so that the 0 checked below must come from the fit.
  UInt32 option = 9;
  ASSERT_EQ(0, dgnHost_getViewFit(1, &low, &high, &option));
  // The other model pushes x out to 21 and y down to -4, and the empty one adds nothing. View 1 is
  // still a top view, so view and model coordinates agree.
  expectPoint({-2, -4, 0}, low);
  expectPoint({21, 8, 2}, high);
  EXPECT_EQ(0u, option);
  EXPECT_EQ(DGN_ERROR, mdlView_fitToModelRefList(MAX_VIEWS, list));
  mdlModelRefList_free(&list);
  EXPECT_EQ(nullptr, list);
}

}  // namespace
