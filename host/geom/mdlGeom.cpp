// The host's rounding, line intersection and point-in-polygon services.
#include "host/geom/mdlGeom.h"

#include <cmath>
#include <cstdint>

namespace {

// The z part of the cross product, which equals both lengths times the sine of the angle from a to
// b. It is zero for parallel vectors.
double crossXY(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Distance in xy from p to the segment a-b.
double distanceToSegmentXY(DPoint3d const& p, DPoint3d const& a, DPoint3d const& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // The position of p's projection along the segment, 0 at a and 1 at b. A zero-length edge, as
  // when a polygon repeats its first vertex at the end, takes t = 0 and so measures to a.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  // Keeps the nearest point on the segment. For p (3, 1) and the segment (0, 0)-(2, 0), t = 6 / 4
  // = 1.5 becomes 1, and the distance is taken to (2, 0).
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

}  // namespace

extern "C" Int32 mdlCnv_roundDoubleToLong(double value) {
  if (std::isnan(value)) return 0;
  // The range is checked before the cast because converting a double that does not fit the integer
  // type is undefined behaviour.
  if (value >= 2147483647.0) return INT32_MAX;
  if (value <= -2147483648.0) return INT32_MIN;
  return static_cast<Int32>(std::round(value));
}

extern "C" UInt32 mdlCnv_roundDoubleToULong(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  if (value >= 4294967295.0) return UINT32_MAX;
  return static_cast<UInt32>(std::round(value));
}

extern "C" int mdlVec_intersect(DPoint3d* intersection, DSegment3d const* line1, DSegment3d const* line2) {
  if (!intersection || !line1 || !line2) return DGN_ERROR;
  DPoint3d const& a = line1->point[0];
  DPoint3d const& c = line2->point[0];
  double d1x = line1->point[1].x - a.x, d1y = line1->point[1].y - a.y;
  double d2x = line2->point[1].x - c.x, d2y = line2->point[1].y - c.y;
  double len1 = std::hypot(d1x, d1y), len2 = std::hypot(d2x, d2y);
  // Written as a negated >= so that a not-a-number length is refused as well.
  if (!(len1 >= fc_epsilon) || !(len2 >= fc_epsilon)) return DGN_ERROR;
  double denom = crossXY(d1x, d1y, d2x, d2y);
  // Parallel when the sine of the angle between the lines is below the tolerance.
  if (!(std::fabs(denom) >= fc_epsilon * len1 * len2)) return DGN_ERROR;
  // Solves a + t * d1 = c + s * d2 for t. For (0, 0)-(2, 2) and (0, 2)-(2, 0), t = -4 / -8 = 0.5,
  // which gives (1, 1). t may lie outside 0 to 1, as the lines are unbounded.
  double t = crossXY(c.x - a.x, c.y - a.y, d2x, d2y) / denom;
  intersection->x = a.x + t * d1x;
  intersection->y = a.y + t * d1y;
  intersection->z = a.z + t * (line1->point[1].z - a.z);
  return DGN_SUCCESS;
}

extern "C" int mdlPolygon_pointInsideXY(DPoint3d const* point, DPoint3d const* vertices, int numVertices,
                                        double tolerance) {
  if (!point || !vertices || numVertices < 3) return -1;
  DPoint3d const& p = *point;
  bool inside = false;
  for (int i = 0; i < numVertices; ++i) {
    DPoint3d const& a = vertices[i];
    DPoint3d const& b = vertices[(i + 1) % numVertices];
    // The boundary wins over the crossing count, so a point near a later edge still returns 0
    // whatever the count is so far.
    if (distanceToSegmentXY(p, a, b) <= tolerance) return 0;
    // An end exactly at p.y counts as not above, so a ray passing through a vertex shared by a
    // rising pair of edges is counted once. Horizontal edges never pass this test, which keeps the
    // divisor below from being zero.
    if ((a.y > p.y) != (b.y > p.y)) {
      double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (x > p.x) inside = !inside;
    }
  }
  return inside ? 1 : -1;
}
