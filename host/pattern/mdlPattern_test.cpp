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
  cell.cellId = 0x1234567890ull, cell.minLine = 1, cell.maxLine = 4, cell.holeStyle = 1;
  ASSERT_EQ(mdlPattern_addAssociative(&el, &cross), DGN_SUCCESS);
  ASSERT_EQ(mdlPattern_addAssociative(&el, &cell), DGN_SUCCESS);

  PatternParams got;
  ASSERT_EQ(mdlPattern_extractAssociative(&got, 0, &el), DGN_SUCCESS);
  EXPECT_EQ(std::memcmp(&got, &cross, sizeof got), 0);
  ASSERT_EQ(mdlPattern_extractAssociative(&got, 1, &el), DGN_SUCCESS);
  EXPECT_EQ(std::memcmp(&got, &cell, sizeof got), 0);
  EXPECT_EQ(mdlPattern_extractAssociative(&got, 2, &el), DGN_ERROR);
}

// A pattern stored before the cell id, lines and hole style followed the name (layout word 0)
// reads with those as 0; one that says it has them but stops short is refused.
TEST(HostPatterns, PatternsOfTheFirstLayoutReadWithoutTheLaterFields) {
  for (UInt16 layout : {0, 1}) {
    MSElement el = square();
    UInt16 words[4 + 2 + 20 + 6 + 2 + 2 + 2] = {0, LINKAGEID_Pattern};
    UInt32 modifiers = PATTERNPARAMS_Cell;
    std::memcpy(&words[2], &modifiers, 4);
    words[30] = 2;        // the name's length
    words[31] = layout;
    words[32] = u'A', words[33] = u'B';
    mdlLinkage_setWords(reinterpret_cast<LinkageHeader*>(words), int(sizeof words / 2));
    ASSERT_EQ(mdlElement_appendAttributes(&el, int(sizeof words), words), DGN_SUCCESS);
    PatternParams got;
    std::memset(&got, 0x5A, sizeof got);
    if (layout == 1) {
      EXPECT_EQ(mdlPattern_extractAssociative(&got, 0, &el), DGN_ERROR);
      continue;
    }
    ASSERT_EQ(mdlPattern_extractAssociative(&got, 0, &el), DGN_SUCCESS);
    EXPECT_EQ(std::u16string(got.cellName), u"AB");
    EXPECT_EQ(got.cellId, 0u);
    EXPECT_EQ(got.minLine, 0);
    EXPECT_EQ(got.maxLine, 0);
    EXPECT_EQ(got.holeStyle, 0);
  }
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
