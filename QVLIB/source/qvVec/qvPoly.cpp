// qvPoly: the even-odd point-in-polygon walk over the host's closed shapes.
//
// The walk follows a ray from the point towards +x. Vertices on the ray's line form runs; a run
// whose ends lie on different sides of the point means the point sits on a horizontal edge
// (not inside); a run between vertices on opposite sides of the line counts as one crossing
// when it lies to the right of the point. Other edges count when they cross the ray.
#include "qvVec/qvPoly.h"

#include "qvVec/qvVec.h"

namespace {

constexpr double kRayEnd = 1e100;

}  // namespace

extern "C" QV_EXPORT bool qvPoly_pointInPolygon(const DPoint3d* vertices, int n, const DPoint3d* point) {
  if (!vertices || !point || n <= 0) return false;
  const DPoint3d& p = *point;
  int start = -1;
  for (int i = 0; i < n && start < 0; ++i)
    if (vertices[i].y != p.y) start = i;
  if (start < 0) return false;

  const DRange3d ray{p, {kRayEnd, p.y, p.z}};
  const DPoint3d* previous = &vertices[start];
  bool inRun = false, runFirstRight = false, runLastRight = false;
  int crossings = 0;
  for (int k = 1; k <= n; ++k) {
    const DPoint3d& v = vertices[(start + k) % n];
    if (v.y == p.y) {
      if (!inRun) runFirstRight = v.x > p.x;
      runLastRight = v.x > p.x;
      inRun = true;
      continue;
    }
    if (inRun && runFirstRight != runLastRight) return false;
    if ((previous->y > p.y) != (v.y > p.y)) {
      if (inRun) {
        if (runFirstRight) ++crossings;
      } else {
        const DRange3d edge{*previous, v};
        if (qvVec_linesIntersect(nullptr, &edge, &ray)) ++crossings;
      }
    }
    inRun = false;
    previous = &v;
  }
  return crossings % 2 == 1;
}
