// Associative patterns: stored and read back whole, several per element, damaged ones refused.
#include <gtest/gtest.h>

#include <cstring>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlLinkage.h"
#include "host/pattern/mdlPattern.h"

namespace {

MSElement square() {
  MSElement el;
  DPoint3d pts[5] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}};
  EXPECT_EQ(dgnCreate::points(&el, nullptr, MSELM_TYPE_Shape, pts, 5, true), DGN_SUCCESS);
  return el;
}

TEST(HostPatterns, PatternsReadBackInOrder) {
  MSElement el = square();
  PatternParams cross{};
  cross.modifiers = PATTERNPARAMS_Space1 | PATTERNPARAMS_Angle1 | PATTERNPARAMS_Space2 | PATTERNPARAMS_Angle2;
  cross.primarySpacing = 100;
  cross.primaryAngle = 0.785;
  cross.secondarySpacing = 200;
  cross.secondaryAngle = 2.356;
  PatternParams cell{};
  cell.modifiers = PATTERNPARAMS_Cell | PATTERNPARAMS_Scale;
  cell.scale = 2;
  std::memcpy(cell.cellName, u"BRICK", 12);
  ASSERT_EQ(mdlPattern_addAssociative(&el, &cross), DGN_SUCCESS);
  ASSERT_EQ(mdlPattern_addAssociative(&el, &cell), DGN_SUCCESS);

  PatternParams got;
  ASSERT_EQ(mdlPattern_extractAssociative(&got, 0, &el), DGN_SUCCESS);
  EXPECT_EQ(std::memcmp(&got, &cross, sizeof got), 0);
  ASSERT_EQ(mdlPattern_extractAssociative(&got, 1, &el), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(got.cellName), u"BRICK");
  EXPECT_EQ(got.scale, 2);
  EXPECT_EQ(mdlPattern_extractAssociative(&got, 2, &el), DGN_ERROR);
}

TEST(HostPatterns, ShortOrOverlongPatternsAreRefused) {
  MSElement el = square();
  PatternParams p{};
  for (auto& c : p.cellName) c = u'x';   // no terminator within the field
  EXPECT_EQ(mdlPattern_addAssociative(&el, &p), DGN_ERROR);

  // A pattern linkage of only a header and a modifier word.
  UInt16 stub[4] = {0, LINKAGEID_Pattern, 1, 0};
  mdlLinkage_setWords(reinterpret_cast<LinkageHeader*>(stub), 4);
  ASSERT_EQ(mdlElement_appendAttributes(&el, 8, stub), DGN_SUCCESS);
  PatternParams got;
  EXPECT_EQ(mdlPattern_extractAssociative(&got, 0, &el), DGN_ERROR);
  EXPECT_EQ(mdlPattern_extractAssociative(nullptr, 0, &el), DGN_ERROR);
}

}  // namespace
