// Points, segments and ranges: directions, orientation, intersection, outer limits.
#include "qvVec/qvVec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "qvMath/qvMath.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

const double kPi = std::numbers::pi;

DPoint3d pt(double x, double y, double z = 0) { return DPoint3d{x, y, z}; }
DRange3d seg(DPoint3d a, DPoint3d b) { return DRange3d{a, b}; }

// The first four targets lie on the axes and take the early returns for dx or dy equal to 0. The
// next four, one in each quadrant, go through the arctangent.
TEST(qvVecAngles, DirectionOfALineInEachQuadrant) {
  DPoint3d o = pt(0, 0);
  struct Case {
    DPoint3d to;
    double angle;
  } const cases[] = {
      {pt(0, -1), 3 * kPi / 2}, {pt(0, 1), kPi / 2},       {pt(-1, 0), kPi},          {pt(1, 0), 0},
      {pt(1, 1), kPi / 4},      {pt(-1, 1), 3 * kPi / 4},  {pt(-1, -1), 5 * kPi / 4}, {pt(1, -1), 7 * kPi / 4},
      {pt(0, 0), kPi / 2},  // coinciding points
  };
  for (Case const& c : cases) EXPECT_NEAR(qvVec_angleOfLine(&o, &c.to), c.angle, 1e-12) << c.to.x << "," << c.to.y;
}

TEST(qvVecAngles, AngleAtAVertexCounterClockwiseWithBisector) {
  DPoint3d v = pt(0, 0), east = pt(1, 0), north = pt(0, 1), south = pt(0, -1);
  // Starts at a value that no bisector below takes, so a call that failed to write it would show.
  double bisector = -1;
  EXPECT_NEAR(qvVec_calcAngleBetweenPoints(&east, &v, &north, &bisector), kPi / 2, 1e-12);
  EXPECT_NEAR(bisector, kPi / 4, 1e-12);
  // Swapping the arms gives the rest of the turn, 2 pi - pi / 2, because the angle is always
  // measured counter-clockwise from the first one.
  EXPECT_NEAR(qvVec_calcAngleBetweenPoints(&north, &v, &east, nullptr), 3 * kPi / 2, 1e-12);
  EXPECT_NEAR(qvVec_calcAngleBetweenPoints(&east, &v, &east, nullptr), 2 * kPi, 1e-12);  // (0, 2 pi]
  // The first direction is 3 pi / 2 and the second 0, so the sum 0 + 2 pi - 3 pi / 2 gives pi / 2
  // across the wrap at the x axis. Half of that added to 3 pi / 2 gives the bisector 7 pi / 4.
  EXPECT_NEAR(qvVec_calcAngleBetweenPoints(&south, &v, &east, &bisector), kPi / 2, 1e-12);
  EXPECT_NEAR(bisector, 7 * kPi / 4, 1e-12);
}

TEST(qvVecPoints, SmallOperations) {
  // The tiny z shows that the null test compares exactly, without a tolerance.
  DPoint3d zero = pt(0, 0, 0), notZero = pt(0, 0, 1e-300);
  EXPECT_TRUE(qvVec_DpointIsNull(&zero));
  EXPECT_FALSE(qvVec_DpointIsNull(&notZero));
  EXPECT_FALSE(qvVec_DpointIsNull(nullptr));

  DPoint3d a = pt(1, 2, 3), b = pt(3, 6, -3), mid{};
  ASSERT_EQ(qvVec_getMidPoint(&mid, &a, &b), 0);
  EXPECT_EQ(mid.x, 2);
  EXPECT_EQ(mid.y, 4);
  EXPECT_EQ(mid.z, 0);
  EXPECT_EQ(qvVec_getMidPoint(&mid, nullptr, &b), kError);

  qvVec_scalePt(&a, 2);
  EXPECT_EQ(a.z, 6);

  // The halves in x and y show rounding away from zero on both signs. The z value is too large for
  // a 32-bit integer and takes the double-precision path.
  DPoint3d r = pt(1.5, -2.5, 1e12 + 0.5);
  qvVec_roundDpointToUOR(&r);
  EXPECT_EQ(r.x, 2);
  EXPECT_EQ(r.y, -3);
  EXPECT_EQ(r.z, 1e12 + 1);  // beyond 32 bits: rounded, not clamped

  // 89 and 90 sit on either side of a rounding step, and 29 is the largest value that still falls
  // to 0.
  Int32 seconds[] = {89, 90, 29, 0, -45};
  Int32 const rounded[] = {60, 120, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    qvVec_roundAngleToSeconds(&seconds[i]);
    EXPECT_EQ(seconds[i], rounded[i]);
  }

  DPoint2d flat[1] = {{1, 2}};
  DPoint3d raised[1];
  ASSERT_EQ(qvVec_convertTo3D(raised, flat, 1, 7.5), 0);
  EXPECT_EQ(raised[0].z, 7.5);
  EXPECT_EQ(qvVec_convertTo3D(raised, flat, 0, 7.5), kError);
  EXPECT_EQ(qvVec_convertTo3D(nullptr, flat, 1, 7.5), kError);
}

// Four of the cases past the first two put c on the line beyond, behind or at the end of the
// segment. The last one uses a vertical line, where the x products are 0 and only the y product
// shows that c is behind a.
TEST(qvVecSegments, OrientationOfThreePoints) {
  struct Case {
    DPoint3d a, b, c;
    int ccw;
  } const cases[] = {
      {pt(0, 0), pt(1, 0), pt(0, 1), 1},   {pt(0, 0), pt(1, 0), pt(0, -1), -1},
      {pt(0, 0), pt(2, 0), pt(1, 0), 0},   {pt(0, 0), pt(1, 0), pt(2, 0), 1},
      {pt(0, 0), pt(1, 0), pt(-1, 0), -1}, {pt(0, 0), pt(2, 0), pt(2, 0), 0},
      {pt(0, 0), pt(0, 1), pt(0, -2), -1},
  };
  for (Case const& c : cases) EXPECT_EQ(qvVec_isCCW(&c.a, &c.b, &c.c), c.ccw) << c.c.x << "," << c.c.y;
}

TEST(qvVecSegments, IntersectionAndPointOnSegment) {
  DRange3d s = seg(pt(0, 0), pt(2, 2)), t = seg(pt(0, 2), pt(2, 0)), apart = seg(pt(3, 0), pt(4, 1));
  // touching shares just the end (2, 2) with s, while overlapping lies on the same line and shares
  // the stretch from (1, 1) to (2, 2).
  DRange3d touching = seg(pt(2, 2), pt(3, 0)), overlapping = seg(pt(1, 1), pt(3, 3));
  EXPECT_TRUE(qvVec_linesIntersect(nullptr, &s, &t));
  EXPECT_FALSE(qvVec_linesIntersect(nullptr, &s, &apart));
  EXPECT_TRUE(qvVec_linesIntersect(nullptr, &s, &touching));
  DPoint3d p{};
  EXPECT_TRUE(qvVec_linesIntersect(&p, &s, &t));
  EXPECT_DOUBLE_EQ(p.x, 1);
  EXPECT_DOUBLE_EQ(p.y, 1);
  // Collinear overlapping segments intersect, but the host has no single point for them.
  EXPECT_TRUE(qvVec_linesIntersect(nullptr, &s, &overlapping));
  EXPECT_FALSE(qvVec_linesIntersect(&p, &s, &overlapping));

  DRange3d onX = seg(pt(0, 0), pt(2, 0));
  // high has the same x and y as in, so only its z can make the result differ.
  DPoint3d in = pt(1, 0), beyond = pt(3, 0), end = pt(2, 0), off = pt(1, 0.1), high = pt(1, 0, 1);
  EXPECT_TRUE(qvVec_pointOnVec(&in, &onX));
  EXPECT_TRUE(qvVec_pointOnVec(&end, &onX));
  EXPECT_FALSE(qvVec_pointOnVec(&beyond, &onX));
  EXPECT_FALSE(qvVec_pointOnVec(&off, &onX));
  EXPECT_FALSE(qvVec_pointOnVec(&high, &onX));  // outside the box in z
}

TEST(qvVecRanges, OuterLimitsAndTheResetRange) {
  DRange3d r{};
  EXPECT_EQ(qvVec_getOuterLimits(&r, nullptr, true), 0);
  EXPECT_TRUE(qvVec_isOuterLimits(&r));
  EXPECT_EQ(r.low.x, 72057594037927936.0);
  EXPECT_EQ(r.high.z, -72057594037927936.0);
  // Neither range contains the other, so the merged one takes low x -1 and high y 5 from b but
  // high z 1 from a.
  DRange3d a = seg(pt(0, 0, 0), pt(2, 3, 1)), b = seg(pt(-1, 1, 0), pt(1, 5, 0));
  EXPECT_EQ(qvVec_getOuterLimits(&r, &a, false), 0);
  EXPECT_FALSE(qvVec_isOuterLimits(&r));
  EXPECT_EQ(qvVec_getOuterLimits(&r, &b, false), 0);
  EXPECT_EQ(r.low.x, -1);
  EXPECT_EQ(r.high.y, 5);
  EXPECT_EQ(r.high.z, 1);
  // With nothing to merge and no reset, the call fails and r keeps its merged value.
  EXPECT_EQ(qvVec_getOuterLimits(&r, nullptr, false), kError);
  // The null range is refused before the reset flag is looked at.
  EXPECT_EQ(qvVec_getOuterLimits(nullptr, &a, true), kError);
  // Resetting first replaces the range by the other one.
  EXPECT_EQ(qvVec_getOuterLimits(&r, &a, true), 0);
  // The low x is 0 again rather than -1, so nothing of b is left.
  EXPECT_EQ(r.low.x, 0);
  EXPECT_FALSE(qvVec_isOuterLimits(nullptr));

  // inside runs from z 5 down to -5 while outer is flat at z 0, and it still counts as inside
  // because only x and y are tested.
  DRange3d outer = seg(pt(0, 0), pt(10, 10)), inside = seg(pt(1, 1, 5), pt(9, 9, -5));
  // sticking fails through its high corner at x 11, and onEdge through its low corner on the edge
  // x = 0.
  DRange3d sticking = seg(pt(1, 1), pt(11, 9)), onEdge = seg(pt(0, 1), pt(9, 9));
  EXPECT_TRUE(qvVec_rangeInsideRange(&inside, &outer, 0));
  EXPECT_FALSE(qvVec_rangeInsideRange(&sticking, &outer, 0));
  EXPECT_FALSE(qvVec_rangeInsideRange(&onEdge, &outer, 1));
}

}  // namespace
