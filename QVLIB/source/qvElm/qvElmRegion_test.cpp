// The associative-region test over cell headers with and without region parameters.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementPaths.h"
#include "host/dgn/mdlLinkage.h"
#include "qvElm/qvElm.h"

namespace {

TEST(QvElmRegion, OnlyCellsWithReadableRegionParametersAreRegions) {
  MSElement cell, plain, line;
  DPoint3d origin{0, 0, 0}, pts[2] = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(mdlCell_create(&cell, u"REGION", &origin, false), 0);
  ASSERT_EQ(mdlCell_create(&plain, u"REGION", &origin, false), 0);
  ASSERT_EQ(mdlLine_create(&line, nullptr, pts), 0);
  AssocRegionParams params{};
  params.operation = ASSOCREGION_Union;
  ASSERT_EQ(mdlAssocRegion_setParams(&cell, &params), 0);

  EXPECT_TRUE(qvElm_isAssociativeRegion(&cell, nullptr));
  EXPECT_FALSE(qvElm_isAssociativeRegion(&plain, nullptr));
  EXPECT_FALSE(qvElm_isAssociativeRegion(&line, nullptr));
  EXPECT_FALSE(qvElm_isAssociativeRegion(nullptr, nullptr));

  // A region linkage that cannot be read (a damaged operation) does not make a region.
  auto* stored = reinterpret_cast<UInt8*>(const_cast<LinkageHeader*>(mdlLinkage_findById(&cell, LINKAGEID_AssocRegion, 0)));
  UInt16 damaged = 40;
  std::memcpy(stored + sizeof(LinkageHeader) + offsetof(AssocRegionParams, operation), &damaged, 2);
  EXPECT_FALSE(qvElm_isAssociativeRegion(&cell, nullptr));
}

}  // namespace
