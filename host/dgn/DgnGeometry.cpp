// Rotations, ranges and the computed range of an element body (see DgnGeometry.h). All reads of
// variable parts are bounded by the element's own size.
#include "host/dgn/DgnGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/dgn/DgnElementTypes.h"

namespace dgnGeom {

void identity(RotMatrix* m) {
  std::memset(m, 0, sizeof *m);
  m->form3d[0][0] = m->form3d[1][1] = m->form3d[2][2] = 1.0;
}

// Divides by whichever component is far from zero: the trace when it is positive, otherwise the
// largest diagonal term. In each branch s is four times that component. Identity has trace 3, so s
// is 4 and w is 1; a half turn about z (diagonal -1, -1, 1) reaches the last branch, where s is 4,
// z is 1 and w is 0.
void quatFromMatrix(double q[4], RotMatrix const& r) {
  double const (&m)[3][3] = r.form3d;
  double trace = m[0][0] + m[1][1] + m[2][2];
  double w, x, y, z;
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2;
    w = 0.25 * s;
    x = (m[2][1] - m[1][2]) / s;
    y = (m[0][2] - m[2][0]) / s;
    z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
    w = (m[2][1] - m[1][2]) / s;
    x = 0.25 * s;
    y = (m[0][1] + m[1][0]) / s;
    z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
    w = (m[0][2] - m[2][0]) / s;
    x = (m[0][1] + m[1][0]) / s;
    y = 0.25 * s;
    z = (m[1][2] + m[2][1]) / s;
  } else {
    double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
    w = (m[1][0] - m[0][1]) / s;
    x = (m[0][2] + m[2][0]) / s;
    y = (m[1][2] + m[2][1]) / s;
    z = 0.25 * s;
  }
  q[0] = w, q[1] = x, q[2] = y, q[3] = z;
}

// Normalises first, so a stored quaternion that is slightly off unit length still gives a proper
// rotation.
void matrixFromQuat(RotMatrix* r, double const q[4]) {
  double n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  // Written as !(n > 0) so that a NaN length takes this path along with zero; the second test
  // catches infinity. Such quaternions become the identity instead of filling the matrix with NaN.
  if (!(n > 0) || !std::isfinite(n)) {
    identity(r);
    return;
  }
  double w = q[0] / n, x = q[1] / n, y = q[2] / n, z = q[3] / n;
  double (&m)[3][3] = r->form3d;
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * (x * y - z * w);
  m[0][2] = 2 * (x * z + y * w);
  m[1][0] = 2 * (x * y + z * w);
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * (y * z - x * w);
  m[2][0] = 2 * (x * z - y * w);
  m[2][1] = 2 * (y * z + x * w);
  m[2][2] = 1 - 2 * (x * x + y * y);
}

// Uses the first column alone, so it undoes matrixFromAngle up to whole turns, but any tilt out of
// the xy plane is lost. The result lies between -pi and pi.
double angleFromMatrix(RotMatrix const& m) { return std::atan2(m.form3d[1][0], m.form3d[0][0]); }

void matrixFromAngle(RotMatrix* m, double angle) {
  identity(m);
  double c = std::cos(angle), s = std::sin(angle);
  m->form3d[0][0] = c, m->form3d[0][1] = -s;
  m->form3d[1][0] = s, m->form3d[1][1] = c;
}

void rangeInit(DRange3d* r) {
  r->low = {1e300, 1e300, 1e300};
  r->high = {-1e300, -1e300, -1e300};
}

// The stored bound is the first argument of min and max, so a NaN coordinate compares false and
// leaves that bound as it was.
void rangeExtend(DRange3d* r, DPoint3d const& p) {
  r->low = {std::min(r->low.x, p.x), std::min(r->low.y, p.y), std::min(r->low.z, p.z)};
  r->high = {std::max(r->high.x, p.x), std::max(r->high.y, p.y), std::max(r->high.z, p.z)};
}

// An empty range must be skipped: its low of 1e300 would otherwise become the new high of r.
void rangeExtend(DRange3d* r, DRange3d const& o) {
  if (rangeIsEmpty(o)) return;
  rangeExtend(r, o.low);
  rangeExtend(r, o.high);
}

// Testing x is enough for ranges made by rangeInit, which empties the three axes together.
bool rangeIsEmpty(DRange3d const& r) { return r.low.x > r.high.x; }

namespace {

DPoint3d point3(MSElementCP el, size_t at, bool is3d) {
  DPoint3d p{dgnRecord::get<double>(el, at), dgnRecord::get<double>(el, at + 8), 0};
  if (is3d) p.z = dgnRecord::get<double>(el, at + 16);
  return p;
}

// Points of `count` vertices starting at `at`, clipped to the element's body.
void extendPoints(DRange3d* r, MSElementCP el, size_t at, size_t count, bool is3d) {
  // The count comes from the element and may promise more than the body holds, so the loop stops
  // at the first vertex that does not fit whole. With 40 bytes left, a 2-D list yields two points,
  // as the third would end at 48.
  size_t step = is3d ? 24 : 16;
  size_t end = dgnRecord::bodyEnd(el);
  for (size_t i = 0; i < count && at + (i + 1) * step <= end; i++) rangeExtend(r, point3(el, at + i * step, is3d));
}

RotMatrix rotation(MSElementCP el, size_t quatAt, size_t angleAt, bool is3d) {
  RotMatrix m;
  if (is3d) {
    double q[4];
    for (int i = 0; i < 4; i++) q[i] = dgnRecord::get<double>(el, quatAt + 8 * i);
    matrixFromQuat(&m, q);
  } else {
    matrixFromAngle(&m, dgnRecord::get<double>(el, angleAt));
  }
  return m;
}

// Maps the local point (x, y, 0) to the element's space; the third column of m is not needed
// because local z is 0.
DPoint3d along(DPoint3d const& o, RotMatrix const& m, double x, double y) {
  return {o.x + m.form3d[0][0] * x + m.form3d[0][1] * y, o.y + m.form3d[1][0] * x + m.form3d[1][1] * y,
          o.z + m.form3d[2][0] * x + m.form3d[2][1] * y};
}

// Arc from start over sweep of the ellipse with semi-axes a, b; sweep 2*pi or more is whole.
void extendArc(DRange3d* r, DPoint3d const& c, RotMatrix const& m, double a, double b, double start, double sweep) {
  auto at = [&](double t) { return along(c, m, a * std::cos(t), b * std::sin(t)); };
  // Leaves r untouched, so computeRange finds it empty and returns false.
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  bool whole = std::fabs(sweep) >= 2 * M_PI;
  if (!whole) {
    rangeExtend(r, at(start));
    rangeExtend(r, at(start + sweep));
  }
  // Extremes of each coordinate lie where its derivative vanishes.
  for (int i = 0; i < 3; i++) {
    // Coordinate i runs as u*cos(t) + v*sin(t) about the centre, with its extremes at atan2(v, u)
    // and half a turn further. For an unrotated circle x gives 0 and pi, and y gives pi/2 and
    // 3pi/2.
    double u = m.form3d[i][0] * a, v = m.form3d[i][1] * b;
    double t0 = std::atan2(v, u);
    for (double t : {t0, t0 + M_PI}) {
      if (!whole) {
        // Measures t from the lower end of the arc, which makes negative sweeps work. For start 0
        // and sweep -pi/2, lo is -pi/2: t = 0 gives pi/2 and counts, t = pi gives 3pi/2 and is
        // skipped. fmod keeps the sign of its first argument, hence the correction below.
        double lo = std::min(start, start + sweep), rel = std::fmod(t - lo, 2 * M_PI);
        if (rel < 0) rel += 2 * M_PI;
        if (rel > std::fabs(sweep)) continue;
      }
      rangeExtend(r, at(t));
    }
  }
}

void extendBox(DRange3d* r, DPoint3d const& o, RotMatrix const& m, double w, double h) {
  for (auto [x, y] : {std::pair{0.0, 0.0}, {w, 0.0}, {w, h}, {0.0, h}}) rangeExtend(r, along(o, m, x, y));
}

}  // namespace

// Writes out only on success. The byte offsets below must agree with the table in layoutOf of
// DgnJson.cpp.
bool computeRange(MSElementCP el, DRange3d* out) {
  if (!el->IsGraphic()) return false;
  bool d3 = el->Is3d();
  DRange3d r;
  rangeInit(&r);
  using dgnRecord::get;
  switch (dgnElementType_getInfo(el->GetType())->body) {
    case DgnBody_Line:
      extendPoints(&r, el, 104, 2, d3);
      break;
    case DgnBody_Points:
      extendPoints(&r, el, 112, get<UInt32>(el, 104), d3);
      break;
    case DgnBody_Poles:
      extendPoints(&r, el, 112, get<UInt32>(el, 104), true);
      break;
    case DgnBody_Ellipse:
    case DgnBody_Arc: {
      // An arc stores its two angles at 104 and 112, ahead of the axes, so its remaining fields
      // lie 16 bytes later than those of an ellipse.
      bool arc = el->GetType() == MSELM_TYPE_Arc;
      size_t axes = arc ? 120 : 104;
      size_t rot = arc ? 136 : 120;
      size_t origin = d3 ? (arc ? 168 : 152) : (arc ? 144 : 128);
      RotMatrix m = rotation(el, rot, rot, d3);
      double start = arc ? get<double>(el, 104) : 0, sweep = arc ? get<double>(el, 112) : 2 * M_PI;
      extendArc(&r, point3(el, origin, d3), m, get<double>(el, axes), get<double>(el, axes + 8), start, sweep);
      break;
    }
    case DgnBody_Text: {
      RotMatrix m = rotation(el, 144, 144, d3);
      // The length at 110 is in bytes, two for each UTF-16 unit: 10 bytes count as 5 characters.
      // Empty text still gets a box one character wide.
      double chars = std::max(1, get<UInt16>(el, 110) / 2);
      extendBox(&r, point3(el, d3 ? 176 : 152, d3), m, get<double>(el, 112) * chars, get<double>(el, 120));
      break;
    }
    case DgnBody_Tag: {
      RotMatrix m = rotation(el, 144, 144, d3);
      extendBox(&r, point3(el, d3 ? 176 : 152, d3), m, get<double>(el, 128), get<double>(el, 136));
      break;
    }
    case DgnBody_Cone: {
      // Puts a cube of the larger radius round both centres. That encloses the end circles
      // whatever the orientation, at the price of a range larger than the tight one.
      double rad = std::max(std::fabs(get<double>(el, 168)), std::fabs(get<double>(el, 200)));
      for (size_t at : {144, 176}) {
        DPoint3d c = point3(el, at, true);
        rangeExtend(&r, DPoint3d{c.x - rad, c.y - rad, c.z - rad});
        rangeExtend(&r, DPoint3d{c.x + rad, c.y + rad, c.z + rad});
      }
      break;
    }
    case DgnBody_Dimension:
      extendPoints(&r, el, d3 ? 176 : 152, get<UInt16>(el, 110), d3);
      break;
    case DgnBody_Multiline: {
      UInt16 lines = get<UInt16>(el, 104);
      double off = 0;
      // Finds the largest profile offset, by which the range of the points is widened on both
      // sides.
      for (size_t i = 0; i < lines && 176 + (i + 1) * 24 <= dgnRecord::bodyEnd(el); i++)
        off = std::max(off, std::fabs(get<double>(el, 176 + i * 24)));
      DRange3d pts;
      rangeInit(&pts);
      extendPoints(&pts, el, 176 + size_t(lines) * 24, get<UInt16>(el, 106), d3);
      // Must come before the widening: the inverted bounds of an empty range, added as points,
      // would produce a huge range instead of none.
      if (rangeIsEmpty(pts)) return false;
      rangeExtend(&r, DPoint3d{pts.low.x - off, pts.low.y - off, pts.low.z - (d3 ? off : 0)});
      rangeExtend(&r, DPoint3d{pts.high.x + off, pts.high.y + off, pts.high.z + (d3 ? off : 0)});
      break;
    }
    case DgnBody_RasterHeader: {
      DPoint3d o = point3(el, 128, true);
      rangeExtend(&r, o);
      rangeExtend(&r, DPoint3d{o.x + get<UInt32>(el, 112) * get<double>(el, 152),
                               o.y + get<UInt32>(el, 116) * get<double>(el, 160), o.z});
      break;
    }
    case DgnBody_TextNode:
      rangeExtend(&r, point3(el, d3 ? 176 : 152, d3));
      break;
    default:
      return false;
  }
  if (rangeIsEmpty(r)) return false;
  // Infinite coordinates pass through min and max, so they are caught here before out is written.
  for (double v : {r.low.x, r.low.y, r.low.z, r.high.x, r.high.y, r.high.z})
    if (!std::isfinite(v)) return false;
  *out = r;
  return true;
}

}  // namespace dgnGeom
