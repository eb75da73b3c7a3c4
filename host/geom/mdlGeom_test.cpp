// The host's rounding, line intersection, point-in-polygon test and view rotations.
#include "host/geom/mdlGeom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/geom/mdlView.h"

namespace {

TEST(HostRounding, NearestWithHalvesAwayFromZeroAndSaturation) {
  struct Case {
    double value;
    Int32 asLong;
    UInt32 asULong;
  } const cases[] = {
      {2.5, 3, 3},
      {2.4999999, 2, 2},
      {-2.5, -3, 0},
      {-0.4, 0, 0},
      {0.5, 1, 1},
      {3e9, INT32_MAX, 3000000000u},
      {-3e9, INT32_MIN, 0},
      {4294967294.6, INT32_MAX, 4294967295u},
      {1e20, INT32_MAX, UINT32_MAX},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  // Each value goes through both functions, because the ranges differ: 3e9 saturates the signed
  // result but fits the unsigned one, and -2.5 gives -3 signed but 0 unsigned.
  for (Case const& c : cases) {
    EXPECT_EQ(mdlCnv_roundDoubleToLong(c.value), c.asLong) << c.value;
    EXPECT_EQ(mdlCnv_roundDoubleToULong(c.value), c.asULong) << c.value;
  }
}

// The heights come last and default to 0, so flat cases can leave them out.
DSegment3d seg(double x0, double y0, double x1, double y1, double z0 = 0, double z1 = 0) {
  return DSegment3d{{{x0, y0, z0}, {x1, y1, z1}}};
}

TEST(HostLineIntersection, CrossingLinesMeetInXYWithZOfTheFirstLine) {
  DPoint3d p{};
  // Line a climbs from z 0 to 4 and is crossed halfway, so z must be 2. Line b stays at z 0, so
  // taking the height from the wrong line would show.
  DSegment3d a = seg(0, 0, 2, 2, 0, 4), b = seg(0, 2, 2, 0);
  ASSERT_EQ(mdlVec_intersect(&p, &a, &b), 0);
  EXPECT_DOUBLE_EQ(p.x, 1);
  EXPECT_DOUBLE_EQ(p.y, 1);
  EXPECT_DOUBLE_EQ(p.z, 2);
  // The lines, not the segments: the crossing may lie beyond both ends.
  DSegment3d c = seg(0, 0, 1, 0), d = seg(5, 1, 5, 2);
  // The crossing is at t = 5 along c, far past its end at t = 1, and also below the start of d.
  ASSERT_EQ(mdlVec_intersect(&p, &c, &d), 0);
  EXPECT_DOUBLE_EQ(p.x, 5);
  EXPECT_DOUBLE_EQ(p.y, 0);
}

TEST(HostLineIntersection, ParallelOrDegenerateLinesAreRefused) {
  // The sevens are markers that show whether a refused call wrote to the result.
  DPoint3d p{7, 7, 7};
  // Both ends of the last segment coincide, so its length is 0 and it has no direction to
  // intersect with.
  DSegment3d a = seg(0, 0, 1, 1), parallel = seg(0, 1, 2, 3), point = seg(3, 3, 3, 3);
  EXPECT_EQ(mdlVec_intersect(&p, &a, &parallel), DGN_ERROR);
  EXPECT_EQ(mdlVec_intersect(&p, &a, &point), DGN_ERROR);
  EXPECT_EQ(mdlVec_intersect(&p, &a, nullptr), DGN_ERROR);
  EXPECT_EQ(p.x, 7);
}

TEST(HostPointInPolygon, InsideOnTheBoundaryAndOutside) {
  // The repeated first vertex makes a closing edge of zero length, which must not change the
  // answer. The open square below relies on the function joining the last vertex to the first.
  DPoint3d const closedSquare[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  DPoint3d const openSquare[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  // An L: the notch (1.5, 1.5) lies outside though it is inside the bounding box.
  DPoint3d const ell[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}, {0, 0, 0}};
  // The table includes a point at z 9, which must count as inside because height is ignored, and a
  // two-vertex polygon, which must give -1 although the point lies within the full square.
  struct Case {
    DPoint3d const* polygon;
    int n;
    DPoint3d point;
    int expected;
  } const cases[] = {
      {closedSquare, 5, {1, 1, 9}, 1},   {closedSquare, 5, {3, 1, 0}, -1}, {closedSquare, 5, {1, 2, 0}, 0},
      {closedSquare, 5, {0, 0, 0}, 0},   {closedSquare, 5, {1, 0, 0}, 0},  {openSquare, 4, {1, 1, 0}, 1},
      {openSquare, 4, {0, 1, 0}, 0},     {ell, 7, {1.5, 1.5, 0}, -1},      {ell, 7, {0.5, 1.5, 0}, 1},
      {ell, 7, {1.5, 0.5, 0}, 1},        {closedSquare, 2, {1, 1, 0}, -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(mdlPolygon_pointInsideXY(&c.point, c.polygon, c.n, 1e-9), c.expected)
        << c.point.x << "," << c.point.y << " n=" << c.n;
  DPoint3d p{1, 1, 0};
  EXPECT_EQ(mdlPolygon_pointInsideXY(&p, nullptr, 4, 0), -1);
  // A tolerance widens the boundary.
  DPoint3d near{1, 1.99, 0};
  // The point is 0.01 below the top edge, so a tolerance of 0.05 makes it a boundary point; with
  // the 1e-9 used above it would be inside.
  EXPECT_EQ(mdlPolygon_pointInsideXY(&near, closedSquare, 5, 0.05), 0);
}

TEST(HostViews, ViewsStartAsTopViewsAndKeepTheirRotation) {
  // The views are shared by the whole process, so the test resets them before it starts and again
  // to check the reset itself.
  dgnHost_resetViews();
  RotMatrix m{};
  ASSERT_EQ(mdlView_getRotation(&m, 3), 0);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(m.form3d[r][c], r == c ? 1.0 : 0.0);
  RotMatrix front{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
  ASSERT_EQ(mdlView_setRotation(3, &front), 0);
  ASSERT_EQ(mdlView_getRotation(&m, 3), 0);
  // This element tells a faithful copy from a transposed one, which would have 1 here instead of
  // -1.
  EXPECT_EQ(m.form3d[2][1], -1.0);
  RotMatrix zeroRow{{{1, 0, 0}, {0, 0, 0}, {0, 0, 1}}};
  EXPECT_EQ(mdlView_setRotation(3, &zeroRow), DGN_ERROR);
  // MAX_VIEWS is the first number past the end and -1 the last one before the start.
  EXPECT_EQ(mdlView_setRotation(MAX_VIEWS, &front), DGN_ERROR);
  EXPECT_EQ(mdlView_getRotation(&m, -1), DGN_ERROR);
  EXPECT_EQ(mdlView_getRotation(nullptr, 0), DGN_ERROR);
  dgnHost_resetViews();
  ASSERT_EQ(mdlView_getRotation(&m, 3), 0);
  EXPECT_EQ(m.form3d[2][2], 1.0);
}

TEST(HostViews, ViewsTurnOnAndOffAndKeepTheirLastFit) {
  dgnHost_resetViews();
  EXPECT_TRUE(mdlView_isActive(2));
  ASSERT_EQ(0, mdlView_turnOn(2, false));
  EXPECT_FALSE(mdlView_isActive(2));
  DPoint3d low{-1, -2, -3}, high{4, 5, 6}, centre{1, 1, 0}, got{};
  // Only the first option word is kept, so 2 is what must come back.
  UInt32 options[2] = {2, 0};
  // View 2 is off at this point; its fit and centre must still be stored.
  ASSERT_EQ(0, mdlView_fitToBox(2, &low, &high, options));
  ASSERT_EQ(0, mdlView_setCenter(2, &centre));
  DPoint3d l{}, h{};
  UInt32 option = 0;
  ASSERT_EQ(0, dgnHost_getViewFit(2, &l, &h, &option));
  EXPECT_EQ(-2.0, l.y);
  EXPECT_EQ(6.0, h.z);
  EXPECT_EQ(2u, option);
  ASSERT_EQ(0, mdlView_getCenter(&got, 2));
  EXPECT_EQ(1.0, got.x);
  // A single coordinate that is not a number is enough to refuse the whole box.
  DPoint3d bad{std::nan(""), 0, 0};
  EXPECT_EQ(DGN_ERROR, mdlView_fitToBox(2, &bad, &high, nullptr));
  EXPECT_EQ(DGN_ERROR, mdlView_turnOn(8, true));
  dgnHost_resetViews();
  EXPECT_TRUE(mdlView_isActive(2));
}

}  // namespace
