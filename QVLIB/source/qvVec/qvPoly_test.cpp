// The even-odd point-in-polygon walk: a square with points inside, outside and on its horizontal
// edges, runs of vertices on the ray's line, and a cross-check against a plain crossing-number test.
#include "qvVec/qvPoly.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/geom/mdlGeom.h"

namespace {

DPoint3d pt(double x, double y) { return DPoint3d{x, y, 0}; }

TEST(qvPolyPointInPolygon, SquareInsideOutsideAndHorizontalEdges) {
  std::vector<DPoint3d> square = {pt(0, 0), pt(2, 0), pt(2, 2), pt(0, 2), pt(0, 0)};
  struct Case {
    DPoint3d p;
    bool inside;
  } const cases[] = {
      {pt(1, 1), true},  {pt(3, 1), false}, {pt(-1, 1), false}, {pt(1, 2), false},  // top edge
      {pt(1, 0), false},                                                              // bottom edge
      {pt(1, 3), false}, {pt(1.999, 0.001), true},
  };
  for (Case const& c : cases)
    EXPECT_EQ(qvPoly_pointInPolygon(square.data(), static_cast<int>(square.size()), &c.p), c.inside)
        << c.p.x << "," << c.p.y;
  DPoint3d p = pt(1, 1);
  EXPECT_FALSE(qvPoly_pointInPolygon(nullptr, 5, &p));
  EXPECT_FALSE(qvPoly_pointInPolygon(square.data(), 0, &p));
  // Every vertex on the ray's line.
  std::vector<DPoint3d> flat = {pt(0, 1), pt(5, 1), pt(0, 1)};
  EXPECT_FALSE(qvPoly_pointInPolygon(flat.data(), 3, &p));
}

TEST(qvPolyPointInPolygon, RunsOfVerticesOnTheRaysLine) {
  // A shape with a horizontal step at y = 1 right of the point: the ray runs along it.
  std::vector<DPoint3d> step = {pt(0, 0), pt(4, 0), pt(4, 1), pt(6, 1), pt(6, 3), pt(0, 3), pt(0, 0)};
  DPoint3d left = pt(1, 1);   // inside; the ray passes along the step (2 vertices on its line)
  DPoint3d right = pt(7, 1);  // outside, right of the step
  EXPECT_TRUE(qvPoly_pointInPolygon(step.data(), static_cast<int>(step.size()), &left));
  EXPECT_FALSE(qvPoly_pointInPolygon(step.data(), static_cast<int>(step.size()), &right));
  // A spike whose tip touches the ray's line: the two edges meet there and are not crossed.
  std::vector<DPoint3d> spike = {pt(0, 0), pt(4, 0), pt(5, 2), pt(6, 0), pt(8, 0), pt(8, 4), pt(0, 4), pt(0, 0)};
  DPoint3d below = pt(1, 2);
  EXPECT_TRUE(qvPoly_pointInPolygon(spike.data(), static_cast<int>(spike.size()), &below));
  // The ray passing through a vertex where the boundary crosses it counts once.
  std::vector<DPoint3d> diamond = {pt(2, 0), pt(4, 2), pt(2, 4), pt(0, 2), pt(2, 0)};
  DPoint3d centre = pt(2, 2), outsideLeft = pt(-1, 2);
  EXPECT_TRUE(qvPoly_pointInPolygon(diamond.data(), 5, &centre));
  EXPECT_FALSE(qvPoly_pointInPolygon(diamond.data(), 5, &outsideLeft));
}

// Random polygons against the host's crossing-number test, away from the boundary.
TEST(qvPolyPointInPolygon, AgreesWithTheHostsTestOnRandomPolygons) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> coord(0, 20);
  int compared = 0;
  for (int round = 0; round < 300; ++round) {
    std::vector<DPoint3d> poly;
    int n = 3 + round % 8;
    for (int i = 0; i < n; ++i) poly.push_back(pt(coord(rng), coord(rng)));
    poly.push_back(poly.front());
    for (int k = 0; k < 20; ++k) {
      DPoint3d p = pt(coord(rng) + 0.5, coord(rng));  // on grid rows: vertices on the ray's line
      int host = mdlPolygon_pointInsideXY(&p, poly.data(), n + 1, 1e-9);
      if (host == 0) continue;  // on the boundary
      ++compared;
      EXPECT_EQ(qvPoly_pointInPolygon(poly.data(), n + 1, &p), host == 1) << "round " << round << " point " << p.x
                                                                          << "," << p.y;
    }
  }
  EXPECT_GT(compared, 3000);
}

}  // namespace
