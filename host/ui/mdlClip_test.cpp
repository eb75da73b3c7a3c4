// Clip tests of elements against a clip polygon, with and without overlap, and the clip
// boundaries of reference attachments.
#include "host/ui/mdlClip.h"

#include <gtest/gtest.h>

#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/testing/DgnFixture.h"

namespace {

struct Clip {
  ClipVectorP v = nullptr;
  Clip(std::initializer_list<DPoint3d> pts) {
    EXPECT_EQ(mdlClipVector_fromPoints(&v, pts.begin(), int(pts.size())), 0);
  }
  ~Clip() { mdlClipVector_free(&v); }
};

struct Read {
  MSElementDescrP d = nullptr;
  explicit Read(UInt32 pos) { EXPECT_GT(mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr), 0); }
  ~Read() { mdlElmdscr_freeAll(&d); }
};

TEST(mdlClip, ElementsInsideOutsideAndAcrossTheBoundary) {
  dgnTest::FileBuilder fb(u"clip.dgn");
  auto m = fb.Model();
  struct Case {
    char const* what;
    UInt32 pos;
    bool overlap;
    bool inside;   // with overlap not counted
  } const cases[] = {
      {"line inside", m.Line({2, 2, 0}, {8, 3, 0}), false, true},
      {"line on the boundary", m.Line({0, 0, 0}, {0, 10, 0}), false, true},
      {"line across", m.Line({2, 2, 0}, {15, 2, 0}), true, false},
      {"line outside", m.Line({20, 20, 0}, {30, 30, 0}), false, false},
      {"line through the notch", m.Line({2, 9, 0}, {9, 2, 0}), true, false},
      {"shape around the clip", m.Shape({{-5, -5, 0}, {15, -5, 0}, {15, 15, 0}, {-5, 15, 0}, {-5, -5, 0}}), true,
       false},
      {"arc inside", m.Arc({1.5, 1.5, 0}, 1, 0, 3), false, true},
      {"text inside", m.Text(u"AB", {1, 0.5, 0}, 0.5), false, true},
      {"cell partly inside", m.CellOfThree(u"C3", {1, 1, 0}), true, false},
  };
  fb.Activate();
  // An L: the square 0..10 less its corner 5..10 x 5..10.
  Clip clip{{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {5, 5, 0}, {5, 10, 0}, {0, 10, 0}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    Read r(c.pos);
    BoolInt overlap = -1;
    EXPECT_EQ(bool(mdlClip_isElemInside(&overlap, r.d, clip.v, 0, false)), c.inside);
    EXPECT_EQ(bool(mdlClip_isElemInside(nullptr, r.d, clip.v, 0, true)), c.inside || c.overlap);
    if (c.inside || c.overlap) {
      EXPECT_EQ(bool(overlap), c.overlap);
    }
  }
  Read line(cases[0].pos);
  EXPECT_FALSE(mdlClip_isElemInside(nullptr, nullptr, clip.v, 0, true));
  EXPECT_FALSE(mdlClip_isElemInside(nullptr, line.d, nullptr, 0, true));
  EXPECT_FALSE(mdlClip_isElemInside(nullptr, line.d, clip.v, 8, true));
}

TEST(mdlClip, ClipVectorsNeedThreePointsAndCloseThemselves) {
  ClipVectorP v = nullptr;
  DPoint3d two[2] = {{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(mdlClipVector_fromPoints(&v, two, 2), DGN_ERROR);
  EXPECT_EQ(v, nullptr);
  Clip tri{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
  DPoint3d const* pts = nullptr;
  int n = 0;
  ASSERT_EQ(mdlClipVector_getPoints(tri.v, &pts, &n), DGN_SUCCESS);
  EXPECT_EQ(n, 4);
  DPoint3d in{1, 1, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(tri.v, &in, 0), 1);
}

void activateParent() {
  dgnTest::FileBuilder fb(u"parent.dgn");
  fb.Model().Line({0, 0, 0}, {1, 0, 0});
  fb.Reference(u"child.dgn", nullptr, u"child");
  fb.Activate();
}

TEST(mdlClip, ReferenceBoundariesBelongToAttachmentsAndTheSession) {
  activateParent();
  DgnModelRefP ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  ASSERT_NE(ref, nullptr);
  ClipVectorP clip = nullptr;
  EXPECT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_ERROR);
  DPoint3d square[4] = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 5, 0}};
  EXPECT_EQ(mdlRefFile_setClipBoundary(mdlModelRef_getActive(), square, 4), DGN_ERROR);   // no attachment
  EXPECT_EQ(mdlRefFile_setClipBoundary(ref, square, 2), DGN_ERROR);
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), DGN_SUCCESS);
  ASSERT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_SUCCESS);
  DPoint3d in{2, 2, 0}, out{6, 2, 0};
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &in, 0), 1);
  EXPECT_EQ(mdlClipVector_classifyPoint(clip, &out, 0), -1);
  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, nullptr, 0), DGN_SUCCESS);
  EXPECT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_ERROR);

  ASSERT_EQ(mdlRefFile_setClipBoundary(ref, square, 4), DGN_SUCCESS);
  dgnHost_resetSession();
  activateParent();
  ref = mdlRefFile_getByIndex(mdlModelRef_getActive(), 0);
  EXPECT_EQ(mdlRefFile_getClipBoundary(&clip, ref, false), DGN_ERROR);
}

}  // namespace
