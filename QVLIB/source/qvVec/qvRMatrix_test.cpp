// Rotation matrices from points and from a view's plane; rotating points with them.
#include "qvVec/qvRMatrix.h"

#include <gtest/gtest.h>

#include "host/geom/mdlView.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

void expectRows(RotMatrix const& m, double const (&rows)[3][3]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.form3d[r][c], rows[r][c], 1e-12) << "row " << r << " col " << c;
}

TEST(qvRMatrix, FromTwoPointsInATopViewAndAFrontView) {
  dgnHost_resetViews();
  RotMatrix m{};
  DPoint3d p1{1, 1, 0}, p2{1, 3, 0};  // along +y
  ASSERT_EQ(qvRMatrix_from2PtsAndView(&m, &p1, &p2, 0), 0);
  expectRows(m, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});
  // A front view looks along +y (its z axis is -y); a line along x stays in the xz plane.
  RotMatrix front{{{1, 0, 0}, {0, 0, 1}, {0, -1, 0}}};
  ASSERT_EQ(mdlView_setRotation(1, &front), 0);
  DPoint3d q2{5, 1, 0};
  ASSERT_EQ(qvRMatrix_from2PtsAndView(&m, &p1, &q2, 1), 0);
  expectRows(m, {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}});
  // Degenerate: coinciding points, or a line along the view's own z axis.
  EXPECT_EQ(qvRMatrix_from2PtsAndView(&m, &p1, &p1, 0), kError);
  DPoint3d above{1, 1, 4};
  EXPECT_EQ(qvRMatrix_from2PtsAndView(&m, &p1, &above, 0), kError);
  EXPECT_EQ(qvRMatrix_from2PtsAndView(&m, &p1, &p2, MAX_VIEWS), kError);
}

TEST(qvRMatrix, FromThreePoints) {
  RotMatrix m{};
  DPoint3d o{0, 0, 0}, onX{2, 0, 0}, inPlane{5, 3, 0}, below{5, -3, 0};
  ASSERT_EQ(qvRMatrix_from3Pts(&m, &o, &onX, &inPlane), 0);
  expectRows(m, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  ASSERT_EQ(qvRMatrix_from3Pts(&m, &o, &onX, &below), 0);
  expectRows(m, {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}});
  DPoint3d collinear{7, 0, 0};
  EXPECT_EQ(qvRMatrix_from3Pts(&m, &o, &onX, &collinear), kError);
  EXPECT_EQ(qvRMatrix_from3Pts(&m, &o, &o, &inPlane), kError);
  EXPECT_EQ(qvRMatrix_from3Pts(nullptr, &o, &onX, &inPlane), kError);
}

TEST(qvRMatrix, RotateAndUnrotateAreInverse) {
  RotMatrix m{};
  DPoint3d o{0, 0, 0}, x{0, 1, 0}, inPlane{-1, 1, 0};  // x axis along +y
  ASSERT_EQ(qvRMatrix_from3Pts(&m, &o, &x, &inPlane), 0);
  DPoint3d p{0, 2, 1};
  qvRMatrix_rotatePoint(&p, &m);
  EXPECT_NEAR(p.x, 2, 1e-12);
  EXPECT_NEAR(p.y, 0, 1e-12);
  EXPECT_NEAR(p.z, 1, 1e-12);
  qvRMatrix_unrotatePoint(&p, &m);
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 2, 1e-12);
  qvRMatrix_rotatePoint(&p, nullptr);  // nothing happens
  EXPECT_NEAR(p.y, 2, 1e-12);
}

}  // namespace
