// qvRMatrix: rotation matrices built from points (and a host view), and rotations of points.
#include "qvVec/qvRMatrix.h"

#include <cmath>

#include "host/geom/mdlGeom.h"
#include "host/geom/mdlView.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

struct Vec {
  double x, y, z;
};

Vec between(const DPoint3d& from, const DPoint3d& to) { return {to.x - from.x, to.y - from.y, to.z - from.z}; }
Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// v scaled to unit length; false when it is shorter than the host's tolerance.
bool normalise(Vec* v) {
  double len = length(*v);
  // The negated >= also refuses a NaN length, which compares false with everything. On failure v
  // keeps its old value.
  if (!(len >= fc_epsilon)) return false;
  *v = {v->x / len, v->y / len, v->z / len};
  return true;
}

// The axes go into the rows, so multiplying a point by the matrix takes its dot product with x, y
// and z in turn, which gives its local coordinates.
void setRows(RotMatrix* m, Vec x, Vec y, Vec z) {
  const Vec rows[] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    m->form3d[r][0] = rows[r].x;
    m->form3d[r][1] = rows[r].y;
    m->form3d[r][2] = rows[r].z;
  }
}

// The point multiplied by the matrix, or by its transpose, in place.
void multiply(DPoint3d* point, const RotMatrix* matrix, bool transpose) {
  if (!point || !matrix) return;
  // Swapping the indices reads the transpose without building it. When the rows are perpendicular
  // unit vectors the transpose is the inverse, so it undoes the plain multiplication.
  auto at = [&](int r, int c) { return transpose ? matrix->form3d[c][r] : matrix->form3d[r][c]; };
  const double p[3] = {point->x, point->y, point->z};
  double out[3];
  for (int r = 0; r < 3; ++r) out[r] = at(r, 0) * p[0] + at(r, 1) * p[1] + at(r, 2) * p[2];
  *point = DPoint3d{out[0], out[1], out[2]};
}

}  // namespace

extern "C" QV_EXPORT int qvRMatrix_from2PtsAndView(RotMatrix* matrix, const DPoint3d* p1, const DPoint3d* p2, int view) {
  if (!matrix || !p1 || !p2) return kError;
  RotMatrix viewRotation;
  if (mdlView_getRotation(&viewRotation, view) != 0) return kError;
  Vec x = between(*p1, *p2);
  if (!normalise(&x)) return kError;
  Vec z0{viewRotation.form3d[2][0], viewRotation.form3d[2][1], viewRotation.form3d[2][2]};
  // The product's length is the sine of the angle between the view's z axis and the line, near 0
  // for a line along that axis. In a top view, z0 (0, 0, 1) and x (0, 1, 0) give y (-1, 0, 0).
  Vec y = cross(z0, x);
  if (!normalise(&y)) return kError;
  // Perpendicular unit vectors have a unit product, so z needs no scaling. It equals z0 only when
  // the line lies in the view's plane.
  setRows(matrix, x, y, cross(x, y));
  return 0;
}

extern "C" QV_EXPORT int qvRMatrix_from3Pts(RotMatrix* matrix, const DPoint3d* origin, const DPoint3d* p2, const DPoint3d* p3) {
  if (!matrix || !origin || !p2 || !p3) return kError;
  Vec x = between(*origin, *p2), v = between(*origin, *p3);
  if (!normalise(&x) || !normalise(&v)) return kError;
  // Both inputs have unit length, so the tolerance here limits the angle between them, not a
  // distance.
  Vec z = cross(x, v);
  if (!normalise(&z)) return kError;
  setRows(matrix, x, cross(z, x), z);
  return 0;
}

extern "C" QV_EXPORT void qvRMatrix_rotatePoint(DPoint3d* point, const RotMatrix* matrix) { multiply(point, matrix, false); }

extern "C" QV_EXPORT void qvRMatrix_unrotatePoint(DPoint3d* point, const RotMatrix* matrix) { multiply(point, matrix, true); }
