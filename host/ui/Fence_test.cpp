// The fence: defined by points or by a closed element, its view and clip flag, the clip vector.
#include "host/ui/Fence.h"

#include <gtest/gtest.h>

#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"

namespace {

// Exercises the fence through its C functions, from definition to the polygon and clip vector read
// back from it. The fence is one piece of session-wide state, so each test starts from whatever
// the last one left unless TearDown resets it. One test feeds points and the other a closed
// element, and both then classify points against the clip vector. Blocks, descriptors and clip
// vectors handed out belong to the test, which frees each with its own function.
class FenceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    uiHost_resetFence();
    dgnHost_resetSession();
  }
};

TEST_F(FenceTest, PointsMakeAClosedPolygonInAView) {
  DPoint3d const square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  // Two points enclose no area, and view 8 is one past the last view, 7. Neither refused call may
  // leave a fence behind.
  EXPECT_EQ(mdlFence_fromPoints(square, 2, 0), DGN_ERROR);
  EXPECT_EQ(mdlFence_fromPoints(square, 4, 8), DGN_ERROR);
  EXPECT_FALSE(mdlFence_isDefined());
  EXPECT_EQ(mdlFence_getView(), -1);
  ASSERT_EQ(mdlFence_fromPoints(square, 4, 3), DGN_SUCCESS);
  EXPECT_TRUE(mdlFence_isDefined());
  EXPECT_FALSE(mdlFence_isDefinedByElement());
  EXPECT_EQ(mdlFence_getView(), 3);

  DPoint3d* pts = nullptr;
  int n = 0;
  ASSERT_EQ(mdlFence_getPoints(&pts, &n), DGN_SUCCESS);
  // The last corner (0, 10) differs from the first (0, 0), so the first is repeated: 4 points
  // become 5 and pts[4] equals pts[0].
  EXPECT_EQ(n, 5) << "closed by the host";
  EXPECT_EQ(pts[4].x, 0);
  dlmSystem_mdlFree(pts);

  ClipVectorP clip = nullptr;
  ASSERT_EQ(mdlFence_getClipVector(&clip), DGN_SUCCESS);
  DPoint3d in{5, 5, 0}, out{15, 5, 0}, edge{10, 5, 0};
  // With the right side at x = 10, x = 5 is inside, x = 15 outside, and x = 10 exactly on the
  // boundary.
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &in, 0.01), 1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &out, 0.01), -1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &edge, 0.01), 0);
  mdlClipVector_free(&clip);
  EXPECT_EQ(clip, nullptr);

  mdlFence_setClip(true);
  // Only the fence itself goes; the clip flag survives, which is why TearDown needs
  // uiHost_resetFence and not just a clear.
  mdlFence_clear(true);
  EXPECT_FALSE(mdlFence_isDefined());
  EXPECT_TRUE(mdlFence_getClip()) << "clearing keeps the tool's settings";
  EXPECT_EQ(mdlFence_getPoints(&pts, &n), DGN_ERROR);
  EXPECT_EQ(mdlFence_getClipVector(&clip), DGN_ERROR);
}

TEST_F(FenceTest, AClosedElementDefinesTheFenceAndIsKept) {
  dgnTest::FileBuilder fb;
  auto m = fb.Model();
  UInt32 l = m.LShape();
  UInt32 line = m.Line({0, 0, 0}, {1, 1, 0});
  fb.Activate();
  MSElementDescrP shape = nullptr, open = nullptr;
  ASSERT_GT(mdlElmdscr_read(&shape, l, nullptr, false, nullptr), 0);
  ASSERT_GT(mdlElmdscr_read(&open, line, nullptr, false, nullptr), 0);
  EXPECT_EQ(mdlFence_fromElement(open, nullptr, 0), DGN_ERROR);
  ASSERT_EQ(mdlFence_fromElement(shape, nullptr, 1), DGN_SUCCESS);
  mdlElmdscr_freeAll(&shape);   // the fence keeps its own copy
  mdlElmdscr_freeAll(&open);
  EXPECT_TRUE(mdlFence_isDefinedByElement());
  MSElementDescrP copy = nullptr;
  ASSERT_EQ(mdlFence_getElement(&copy), DGN_SUCCESS);
  EXPECT_EQ(copy->el.GetType(), MSELM_TYPE_Shape);
  mdlElmdscr_freeAll(&copy);

  ClipVectorP clip = nullptr;
  ASSERT_EQ(mdlFence_getClipVector(&clip), DGN_SUCCESS);
  // The centroid, about (3.22, 3.22), falls in the notch of the L, so the result shows that the
  // real outline is used and not the range box.
  DPoint3d centroid{29.0 / 9, 29.0 / 9, 0}, arm{1, 8, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &centroid, 0.01), -1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &arm, 0.01), 1);
  mdlClipVector_free(&clip);

  DPoint3d const tri[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ASSERT_EQ(mdlFence_fromPoints(tri, 3, 0), DGN_SUCCESS);
  EXPECT_FALSE(mdlFence_isDefinedByElement()) << "a new fence replaces the old";
}

}  // namespace
