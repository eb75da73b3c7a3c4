// Shapes with holes and associative regions over the real element model.
#include "host/dgn/mdlElementPaths.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlLinkage.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

// A descriptor of a square shape (side, at x0, y0) or of a line string when open.
MSElementDescrP square(double x0, double y0, double side, bool closed = true) {
  // The fifth point repeats the first to close the shape. The open form passes only the first
  // four, so its line string ends at (x0, y0 + side).
  DPoint3d p[5] = {{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}, {x0, y0, 0}};
  MSElement el;
  EXPECT_EQ(closed ? mdlShape_create(&el, nullptr, p, 5, 0) : mdlLineString_create(&el, nullptr, p, 4), 0);
  MSElementDescrP d = nullptr;
  EXPECT_EQ(mdlElmdscr_new(&d, nullptr, &el), 0);
  return d;
}

struct ElementPaths : ::testing::Test {
  // The builder is a temporary; what the tests use afterwards is the active file it leaves in the
  // session, until TearDown resets that.
  void SetUp() override { dgnTest::FileBuilder(u"paths.dgn").Activate(); }
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(ElementPaths, ShapeWithHolesIsAGroupedHoleThatSurvivesTheModel) {
  MSElementDescrP outer = square(0, 0, 10), holes = nullptr, out = nullptr;
  mdlElmdscr_addToChain(&holes, square(1, 1, 2));
  mdlElmdscr_addToChain(&holes, square(5, 5, 3));
  outer->el.hdr.dhdr.props |= MSELM_PROP_HOLE;   // the outer boundary is made solid
  ASSERT_EQ(mdlElmdscr_createShapeWithHoles(&out, outer, holes), DGN_SUCCESS);
  EXPECT_TRUE(mdlElmdscr_isGroupedHole(out));
  double area = 0;
  ASSERT_EQ(mdlElmdscr_areaProperties(&area, nullptr, nullptr, out, 0), DGN_SUCCESS);
  // The holes have sides 2 and 3, so 100 - 4 - 9 = 87 remains.
  EXPECT_DOUBLE_EQ(area, 100 - 4 - 9);
  UInt32 pos = mdlElmdscr_add(out);
  ASSERT_NE(pos, 0u);
  MSElementDescrP back = nullptr;
  ASSERT_GT(mdlElmdscr_read(&back, pos, mdlModelRef_getActive(), false, nullptr), 0);
  EXPECT_TRUE(mdlElmdscr_isGroupedHole(back));
  // The cell header and its three loops: the outer boundary and two holes.
  EXPECT_EQ(mdlElmdscr_countElements(back), 4);
  // All four are freed here: the shape was built from copies, so outer and holes still belong to
  // the test, and adding out to the model did not take its descriptor over.
  for (MSElementDescrP* d : {&outer, &holes, &out, &back}) mdlElmdscr_freeAll(d);
}

TEST_F(ElementPaths, ShapeWithHolesRefusesOpenBoundaries) {
  MSElementDescrP closed = square(0, 0, 10), open = square(1, 1, 2, false), out = nullptr;
  EXPECT_EQ(mdlElmdscr_createShapeWithHoles(&out, open, closed), DGN_ERROR);
  // A hole that is open is refused just like an open outer boundary; the next call covers the
  // empty chain.
  EXPECT_EQ(mdlElmdscr_createShapeWithHoles(&out, closed, open), DGN_ERROR);
  EXPECT_EQ(mdlElmdscr_createShapeWithHoles(&out, closed, nullptr), DGN_ERROR);
  EXPECT_EQ(out, nullptr);
  mdlElmdscr_freeAll(&closed);
  mdlElmdscr_freeAll(&open);
}

TEST_F(ElementPaths, RegionParametersRoundTripAndDamageIsDetected) {
  MSElement cell;
  DPoint3d origin{0, 0, 0};
  ASSERT_EQ(mdlCell_create(&cell, u"R", &origin, false), 0);
  AssocRegionParams params{}, back{};
  EXPECT_EQ(mdlAssocRegion_getParams(&back, &cell), DGN_LINKAGE_NOT_FOUND);
  EXPECT_FALSE(mdlAssocRegion_isAssocRegion(&cell));
  params.operation = ASSOCREGION_Difference;
  params.flags = ASSOCREGION_FLAG_Associative;
  params.gapTolerance = 0.5;
  params.rootCount = 3;
  ASSERT_EQ(mdlAssocRegion_setParams(&cell, &params), DGN_SUCCESS);
  ASSERT_EQ(mdlAssocRegion_setParams(&cell, &params), DGN_SUCCESS);   // replaces, does not add
  // Index 1 asks for a second linkage with this id; finding none shows that the second call
  // replaced the first one's linkage.
  EXPECT_EQ(mdlLinkage_findById(&cell, LINKAGEID_AssocRegion, 1), nullptr);
  ASSERT_EQ(mdlAssocRegion_getParams(&back, &cell), DGN_SUCCESS);
  // params.version was left at 0, so the version read back is the one that setParams filled in.
  EXPECT_EQ(back.version, ASSOCREGION_VERSION);
  EXPECT_EQ(back.operation, ASSOCREGION_Difference);
  EXPECT_EQ(back.rootCount, 3u);
  EXPECT_DOUBLE_EQ(back.gapTolerance, 0.5);

  // The last valid operation is 3. The refused call leaves the cell's earlier linkage in place,
  // and the steps below go on to change it.
  params.operation = 9;
  EXPECT_EQ(mdlAssocRegion_setParams(&cell, &params), DGN_ERROR);
  // A linkage with the region id but a foreign version is a region whose parameters are unreadable.
  auto* stored = reinterpret_cast<UInt8*>(const_cast<LinkageHeader*>(mdlLinkage_findById(&cell, LINKAGEID_AssocRegion, 0)));
  UInt16 foreign = 7;
  std::memcpy(stored + sizeof(LinkageHeader) + offsetof(AssocRegionParams, version), &foreign, 2);
  // Being a region depends only on the cell type and the linkage id, so the damaged version shows
  // up in getParams alone.
  EXPECT_TRUE(mdlAssocRegion_isAssocRegion(&cell));
  EXPECT_EQ(mdlAssocRegion_getParams(&back, &cell), DGN_BAD_ELEMENT);

  MSElement line;
  DPoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(mdlLine_create(&line, nullptr, pts), 0);
  EXPECT_EQ(mdlAssocRegion_setParams(&line, &params), DGN_ERROR);
}

}  // namespace
