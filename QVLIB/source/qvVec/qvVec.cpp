// qvVec: point, segment and range operations over the host's geometry types and services.
#include "qvVec/qvVec.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "host/geom/mdlGeom.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;
constexpr double kPi = std::numbers::pi;

// A coordinate rounded to a whole UOR. The host's rounding gives a 32-bit integer; coordinates
// beyond that range are rounded in double precision rather than clamped to its ends.
double roundToUor(double v) {
  // A NaN fails both comparisons and takes the second path, so it is not handed to the integer
  // conversion.
  if (v >= INT32_MIN && v <= INT32_MAX) return mdlCnv_roundDoubleToLong(v);
  return std::round(v);
}

DSegment3d segmentOf(const DRange3d& r) { return DSegment3d{{r.low, r.high}}; }

}  // namespace

extern "C" QV_EXPORT bool qvVec_DpointIsNull(const DPoint3d* point) {
  return point && point->x == 0 && point->y == 0 && point->z == 0;
}

extern "C" QV_EXPORT double qvVec_angleOfLine(const DPoint3d* a, const DPoint3d* b) {
  if (!a || !b) return 0;
  double dx = a->x - b->x, dy = a->y - b->y;
  // Vertical lines are settled first because the ratio below divides by dx. Coinciding points also
  // end here, and give pi / 2.
  if (dx == 0) return b->y < a->y ? 3 * kPi / 2 : kPi / 2;
  if (dy == 0) return a->x > b->x ? kPi : 0;
  // The absolute ratio gives the acute angle to the x axis, and the quadrant is then put back from
  // the signs. From (0, 0) to (-1, 1), e is pi / 4 and the line runs up and left, so the result is
  // 3 pi / 4.
  double e = std::fabs(std::atan(dy / dx));
  bool up = b->y > a->y, right = b->x > a->x;
  if (up) return right ? e : kPi - e;
  return right ? 2 * kPi - e : kPi + e;
}

extern "C" QV_EXPORT double qvVec_calcAngleBetweenPoints(const DPoint3d* p1, const DPoint3d* vertex, const DPoint3d* p3,
                                               double* bisector) {
  if (!p1 || !vertex || !p3) return 0;
  double first = qvVec_angleOfLine(vertex, p1);
  // Adding a full turn first keeps the difference from going negative, so one subtraction below is
  // enough. From north to east this is 0 + 2 pi - pi / 2 = 3 pi / 2. Equal directions give exactly
  // one full turn, which the strict comparison leaves at 2 pi instead of 0.
  double r = qvVec_angleOfLine(vertex, p3) + 2 * kPi - first;
  if (r > 2 * kPi) r -= 2 * kPi;
  // The sum is not brought back under a full turn: a first direction of 3 pi / 2 with an angle of
  // 3 pi / 2 gives 9 pi / 4.
  if (bisector) *bisector = first + r / 2;
  return r;
}

extern "C" QV_EXPORT int qvVec_getMidPoint(DPoint3d* mid, const DPoint3d* a, const DPoint3d* b) {
  if (!mid || !a || !b) return kError;
  *mid = DPoint3d{(a->x + b->x) / 2, (a->y + b->y) / 2, (a->z + b->z) / 2};
  return 0;
}

extern "C" QV_EXPORT void qvVec_scalePt(DPoint3d* point, double factor) {
  if (!point) return;
  point->x *= factor;
  point->y *= factor;
  point->z *= factor;
}

extern "C" QV_EXPORT void qvVec_roundDpointToUOR(DPoint3d* point) {
  if (!point) return;
  point->x = roundToUor(point->x);
  point->y = roundToUor(point->y);
  point->z = roundToUor(point->z);
}

extern "C" QV_EXPORT void qvVec_roundAngleToSeconds(Int32* value) {
  if (!value) return;
  // The division truncates towards zero: 89 gives 119 / 60 * 60 = 60, 90 gives 120, and -45 gives
  // -15 / 60 * 60 = 0.
  int64_t v = *value;  // no overflow near the top of the range
  *value = static_cast<Int32>((v + 30) / 60 * 60);
}

extern "C" QV_EXPORT int qvVec_isCCW(const DPoint3d* a, const DPoint3d* b, const DPoint3d* c) {
  if (!a || !b || !c) return 0;
  double d1x = b->x - a->x, d1y = b->y - a->y;
  double d2x = c->x - a->x, d2y = c->y - a->y;
  double left = d1x * d2y, right = d1y * d2x;
  // Compares the two halves of the cross product of b - a and c - a, with no tolerance, so only
  // exactly equal products count as collinear.
  if (left > right) return 1;
  if (left < right) return -1;
  // For collinear points, a negative product on either axis means that c lies in the opposite
  // direction from b as seen from a.
  if (d1x * d2x < 0 || d1y * d2y < 0) return -1;
  // c is now on b's side of a, so squared distances from a decide whether it lies beyond b. If a
  // and b coincide, the result is 0 only for c at the same place.
  if (d1x * d1x + d1y * d1y >= d2x * d2x + d2y * d2y) return 0;
  return 1;
}

extern "C" QV_EXPORT int qvVec_convertTo3D(DPoint3d* out, const DPoint2d* in, int n, double z) {
  if (!out || !in || n < 1) return kError;
  for (int i = 0; i < n; ++i) out[i] = DPoint3d{in[i].x, in[i].y, z};
  return 0;
}

extern "C" QV_EXPORT bool qvVec_linesIntersect(DPoint3d* point, const DRange3d* s, const DRange3d* t) {
  if (!s || !t) return false;
  // A positive product puts both ends of t on the same side of s, or beyond the same end of it
  // when all are collinear. A 0 means an end lies on s, which lets touching segments through.
  if (qvVec_isCCW(&s->low, &s->high, &t->low) * qvVec_isCCW(&s->low, &s->high, &t->high) > 0) return false;
  // The first test alone would accept a t that crosses the line of s outside the segment, so the
  // roles are swapped and tested again.
  if (qvVec_isCCW(&t->low, &t->high, &s->low) * qvVec_isCCW(&t->low, &t->high, &s->high) > 0) return false;
  if (!point) return true;
  DSegment3d a = segmentOf(*s), b = segmentOf(*t);
  return mdlVec_intersect(point, &a, &b) == 0;
}

extern "C" QV_EXPORT bool qvVec_pointOnVec(const DPoint3d* point, const DRange3d* segment) {
  if (!point || !segment) return false;
  // This settles x and y only; the height of the point is checked by the box test below.
  if (qvVec_isCCW(&segment->low, &segment->high, point) != 0) return false;
  // low and high are a segment's ends here, so either one may hold the smaller coordinate.
  auto within = [](double v, double a, double b) { return v >= std::fmin(a, b) && v <= std::fmax(a, b); };
  return within(point->x, segment->low.x, segment->high.x) && within(point->y, segment->low.y, segment->high.y) &&
         within(point->z, segment->low.z, segment->high.z);
}

extern "C" QV_EXPORT int qvVec_getOuterLimits(DRange3d* range, const DRange3d* other, bool reset) {
  if (!range) return kError;
  if (reset) {
    // The lows start above and the highs below real coordinates, so the first merge replaces all
    // six.
    range->low = DPoint3d{QVVEC_RESET_RANGE_VALUE, QVVEC_RESET_RANGE_VALUE, QVVEC_RESET_RANGE_VALUE};
    range->high = DPoint3d{-QVVEC_RESET_RANGE_VALUE, -QVVEC_RESET_RANGE_VALUE, -QVVEC_RESET_RANGE_VALUE};
  }
  if (!other) return reset ? 0 : kError;
  // fmin and fmax return the other operand when one is NaN, so a NaN coordinate in other leaves
  // the range's own value in place.
  range->low = DPoint3d{std::fmin(range->low.x, other->low.x), std::fmin(range->low.y, other->low.y),
                        std::fmin(range->low.z, other->low.z)};
  range->high = DPoint3d{std::fmax(range->high.x, other->high.x), std::fmax(range->high.y, other->high.y),
                         std::fmax(range->high.z, other->high.z)};
  return 0;
}

extern "C" QV_EXPORT bool qvVec_isOuterLimits(const DRange3d* range) {
  if (!range) return false;
  // Doubles next to 2^56 are at least 8 apart, so this tolerance accepts just the reset value
  // itself.
  auto near = [](double v, double reset) { return std::fabs(v - reset) < 1e-4; };
  const double r = QVVEC_RESET_RANGE_VALUE;
  return near(range->low.x, r) || near(range->low.y, r) || near(range->low.z, r) || near(range->high.x, -r) ||
         near(range->high.y, -r) || near(range->high.z, -r);
}

extern "C" QV_EXPORT bool qvVec_rangeInsideRange(const DRange3d* inner, const DRange3d* outer, int) {
  if (!inner || !outer) return false;
  const DPoint3d rectangle[] = {outer->low,
                                {outer->high.x, outer->low.y, outer->low.z},
                                outer->high,
                                {outer->low.x, outer->high.y, outer->high.z}};
  // The rectangle is convex, so two inside corners put the whole of inner inside in xy. Heights
  // play no part, and a corner on an edge does not give 1.
  return mdlPolygon_pointInsideXY(&inner->low, rectangle, 4, 0.0) == 1 &&
         mdlPolygon_pointInsideXY(&inner->high, rectangle, 4, 0.0) == 1;
}
