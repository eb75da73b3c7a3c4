// Geometry of elements (see mdlElementGeometry.h): strokes, areas, crossings, text boxes,
// shared-cell range blocks, transforms. Every read of a body goes through dgnRecord::get, so
// nothing reads past an element's own size.
#include "host/dgn/mdlElementGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "host/dgn/DgnElementTypes.h"
#include "host/dgn/DgnFile.h"
#include "host/dgn/DgnGeometry.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/geom/mdlView.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"

namespace {

using dgnRecord::get;
using dgnRecord::put;
using Polyline = std::vector<DPoint3d>;

// Upper bound on the chords of one arc or ellipse, so a tiny tolerance on a large radius cannot
// ask for an unbounded number of points.
constexpr int kMaxChords = 4096;

// ---- body access -----------------------------------------------------------------------------

DPoint3d getPoint(MSElementCP el, size_t at, bool d3) {
  // A 2-D point takes 16 bytes and has no z of its own; reading at + 16 would pick up the next
  // field, so z is given as 0.
  return {get<double>(el, at), get<double>(el, at + 8), d3 ? get<double>(el, at + 16) : 0.0};
}

// Counterpart of getPoint. In 2-D the z of p is dropped, since writing it would overwrite whatever
// follows the 16-byte point.
void putPoint(MSElement* el, size_t at, DPoint3d const& p, bool d3) {
  put(el, at, p.x), put(el, at + 8, p.y);
  if (d3) put(el, at + 16, p.z);
}

// Where the oriented bodies keep their origin, rotation and sizes.
struct Layout {
  // Byte offsets into the element body. An origin of 0 means the body has no single origin to
  // move, as for dimensions.
  size_t origin, rotation;   // rotation: a quaternion (3-D) or an angle (2-D) unless matrix
  bool matrix;               // cells and shared cells keep a matrix (3x3, or 2x2 in 2-D)
  size_t sizes[4];           // doubles scaled with the element (0 ends the list)
  size_t scale;              // cells: the scale vector (0: none)
};

// The 3-D offsets are larger because the rotation and origin before them take more room. A 2-D
// cell has its 2x2 matrix at 120, so its origin is at 120 + 32 = 152 and its scale at 152 + 16 =
// 168; in 3-D the 3x3 matrix puts them at 120 + 72 = 192 and 192 + 24 = 216. False means the type
// has no oriented body, and *out is then not set.
bool layoutOf(MSElementCP el, Layout* out) {
  bool d3 = el->Is3d();
  switch (el->GetType()) {
    case MSELM_TYPE_Ellipse: *out = {d3 ? 152u : 128u, 120, false, {104, 112}, 0}; return true;
    case MSELM_TYPE_Arc: *out = {d3 ? 168u : 144u, 136, false, {120, 128}, 0}; return true;
    case MSELM_TYPE_Text: *out = {d3 ? 176u : 152u, 144, false, {112, 120, 136}, 0}; return true;
    case MSELM_TYPE_TextNode: *out = {d3 ? 176u : 152u, 144, false, {120, 128, 136}, 0}; return true;
    case MSELM_TYPE_Tag: *out = {d3 ? 176u : 152u, 144, false, {128, 136}, 0}; return true;
    case MSELM_TYPE_Dimension: *out = {0, 144, false, {120, 128}, 0}; return true;
    case MSELM_TYPE_CellHeader:
    case MSELM_TYPE_CellLibraryHeader:
    case MSELM_TYPE_SharedCellDefinition: *out = {d3 ? 192u : 152u, 120, true, {}, d3 ? 216u : 168u}; return true;
    case MSELM_TYPE_SharedCell: *out = {d3 ? 184u : 144u, 112, true, {}, d3 ? 208u : 160u}; return true;
    default: return false;
  }
}

// Brings the stored forms (3x3, quaternion, 2x2, angle) to one 3x3 matrix, so callers need not
// know which one the element uses. Starting from identity matters for the 2x2 form, which fills
// just the upper left corner and leaves z unchanged.
RotMatrix getRotation(MSElementCP el, Layout const& l) {
  RotMatrix m;
  dgnGeom::identity(&m);
  if (el->Is3d()) {
    if (l.matrix) {
      for (int i = 0; i < 9; i++) m.form3d[i / 3][i % 3] = get<double>(el, l.rotation + 8 * size_t(i));
    } else {
      double q[4];
      for (int i = 0; i < 4; i++) q[i] = get<double>(el, l.rotation + 8 * size_t(i));
      dgnGeom::matrixFromQuat(&m, q);
    }
  } else if (l.matrix) {
    for (int i = 0; i < 4; i++) m.form3d[i / 2][i % 2] = get<double>(el, l.rotation + 8 * size_t(i));
  } else {
    dgnGeom::matrixFromAngle(&m, get<double>(el, l.rotation));
  }
  return m;
}

// Writes the matrix back in the form getRotation reads, at the same offsets and in the same row
// order; a change to one of the two needs the same change in the other.
void putRotation(MSElement* el, Layout const& l, RotMatrix const& m) {
  if (el->Is3d()) {
    if (l.matrix) {
      for (int i = 0; i < 9; i++) put(el, l.rotation + 8 * size_t(i), m.form3d[i / 3][i % 3]);
    } else {
      double q[4];
      dgnGeom::quatFromMatrix(q, m);
      for (int i = 0; i < 4; i++) put(el, l.rotation + 8 * size_t(i), q[i]);
    }
  } else if (l.matrix) {
    for (int i = 0; i < 4; i++) put(el, l.rotation + 8 * size_t(i), m.form3d[i / 2][i % 2]);
  } else {
    put(el, l.rotation, dgnGeom::angleFromMatrix(m));
  }
}

// The point at (x, y) in the element's own plane, seen from origin o. The local z is 0, so the
// third column of the matrix plays no part.
DPoint3d along(DPoint3d const& o, RotMatrix const& m, double x, double y) {
  return {o.x + m.form3d[0][0] * x + m.form3d[0][1] * y, o.y + m.form3d[1][0] * x + m.form3d[1][1] * y,
          o.z + m.form3d[2][0] * x + m.form3d[2][1] * y};
}

// ---- strokes -----------------------------------------------------------------------------------

// Vertices of a points body: a count at 104, the points from 112 (poles are always 3-D).
void strokeVertices(Polyline& out, MSElementCP el, bool d3) {
  // The stored count is not relied on alone: the loop also stops at the last point that fits whole
  // before the end of the body, so an overstated count yields fewer points.
  UInt32 n = get<UInt32>(el, 104);
  size_t step = d3 ? 24 : 16, end = dgnRecord::bodyEnd(el);
  for (size_t i = 0; i < n && 112 + (i + 1) * step <= end; i++) out.push_back(getPoint(el, 112 + i * step, d3));
}

// Samples the ellipse equation at equal parameter steps, then places each sample with the
// element's rotation and origin. An ellipse is handled as an arc from 0 over a full turn.
void strokeArc(Polyline& out, MSElementCP el, double tol) {
  Layout l;
  layoutOf(el, &l);
  bool arc = el->GetType() == MSELM_TYPE_Arc;
  double a = get<double>(el, l.sizes[0]), b = get<double>(el, l.sizes[1]);
  double start = arc ? get<double>(el, 104) : 0, sweep = arc ? get<double>(el, 112) : 2 * M_PI;
  // A non-finite value leaves out empty, which strokeOne reports as failure.
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(start) || !std::isfinite(sweep)) return;
  // More than one turn would trace the same curve again. The sign is kept, because a negative
  // sweep runs the other way round.
  if (std::fabs(sweep) > 2 * M_PI) sweep = std::copysign(2 * M_PI, sweep);
  double r = std::max(std::fabs(a), std::fabs(b));
  // A chord over the angle s lies r * (1 - cos(s / 2)) from its circle, which solved for s gives
  // this step. With r = 100 and tol = 1 the step is 2 * acos(0.99) = 0.283, so a full turn takes
  // ceil(6.283 / 0.283) = 23 chords. When tol reaches r the acos form is of no use, and an eighth
  // of a turn is taken.
  double step = tol < r ? 2 * std::acos(1 - tol / r) : M_PI / 4;
  int n = int(std::ceil(std::fabs(sweep) / std::min(step, M_PI / 4)));
  // At least one chord, so that a zero sweep does not divide by n = 0 below.
  n = std::clamp(n, 1, kMaxChords);
  DPoint3d o = getPoint(el, l.origin, el->Is3d());
  RotMatrix m = getRotation(el, l);
  // Runs to n inclusive: n chords need n + 1 points, and the last one falls on the end of the
  // sweep.
  for (int i = 0; i <= n; i++) {
    double t = start + sweep * i / n;
    out.push_back(along(o, m, a * std::cos(t), b * std::sin(t)));
  }
}

// Adds a component's points to the path and skips each one equal to the point before it, so a
// joint shared by two components appears once. The comparison is exact: ends that differ slightly
// are both kept and a short chord joins them.
void appendJoined(Polyline& out, Polyline const& part) {
  for (DPoint3d const& p : part) {
    if (!out.empty() && out.back().x == p.x && out.back().y == p.y && out.back().z == p.z) continue;
    out.push_back(p);
  }
}

bool samePoint(DPoint3d const& a, DPoint3d const& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// loopArea and the crossing search walk pairs of neighbouring points, so the closing edge exists
// for them just when the first point is repeated at the end. A loop that already ends on its first
// point is left alone.
void close(Polyline& p) {
  if (!p.empty() && !samePoint(p.front(), p.back())) p.push_back(p.front());
}

bool strokeOne(Polyline& out, MSElementDescrCP d, double tol);

// Closure is decided by type, or by the flag word at 112 for a B-spline curve, and not by
// comparing end points: a line string that ends where it began still counts as open.
bool isClosedElement(MSElementDescrCP d) {
  switch (d->el.GetType()) {
    case MSELM_TYPE_Shape:
    case MSELM_TYPE_ComplexShape:
    case MSELM_TYPE_Ellipse: return true;
    case MSELM_TYPE_BsplineCurve: return (get<UInt32>(&d->el, 112) & MSELM_BSPLINE_CLOSED) != 0;
    default: return false;
  }
}

// Appends the element's points to out and tells whether it has a linear form. It calls itself for
// the components of chains, shapes and cells, while d's own siblings are left to the caller.
bool strokeOne(Polyline& out, MSElementDescrCP d, double tol) {
  MSElementCP el = &d->el;
  bool d3 = el->Is3d();
  switch (el->GetType()) {
    case MSELM_TYPE_Line:
      // A line stores no count; its two points follow each other from 104, so the second is at 104
      // + 24 = 128 in 3-D and 104 + 16 = 120 in 2-D.
      out.push_back(getPoint(el, 104, d3));
      out.push_back(getPoint(el, d3 ? 128 : 120, d3));
      return true;
    case MSELM_TYPE_LineString:
    case MSELM_TYPE_Shape:
    case MSELM_TYPE_Curve:
    case MSELM_TYPE_Conic:
    case MSELM_TYPE_PointString:
      strokeVertices(out, el, d3);
      if (el->GetType() == MSELM_TYPE_Shape) close(out);
      return !out.empty();
    case MSELM_TYPE_BsplinePole:
      // Poles are read as 3-D whatever the element's own flag says, as transformBody does when it
      // moves them.
      strokeVertices(out, el, true);
      return !out.empty();
    case MSELM_TYPE_Ellipse:
    case MSELM_TYPE_Arc:
      strokeArc(out, el, tol);
      return !out.empty();
    case MSELM_TYPE_ComplexChain:
    case MSELM_TYPE_ComplexShape:
      for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next) {
        // Each component is stroked into its own list, so one that fails adds nothing to the path
        // and the others still join up.
        Polyline part;
        if (strokeOne(part, c, tol)) appendJoined(out, part);
      }
      if (el->GetType() == MSELM_TYPE_ComplexShape) close(out);
      return out.size() >= 2;
    case MSELM_TYPE_BsplineCurve:
      // The points are in a pole component, while the closed flag is in the curve header el; the
      // first pole component found supplies them all.
      for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next)
        if (c->el.GetType() == MSELM_TYPE_BsplinePole) {
          strokeVertices(out, &c->el, true);
          if (get<UInt32>(el, 112) & MSELM_BSPLINE_CLOSED) close(out);
          return !out.empty();
        }
      return false;
    case MSELM_TYPE_CellHeader:
      // Looks at direct components alone. A nested cell is not a closed element, so it is passed
      // over and not searched.
      for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next)
        if (isClosedElement(c)) return strokeOne(out, c, tol);
      return false;
    case MSELM_TYPE_Dimension:
      // The dimension's points start right after its rotation, at 176 or 152, with their count at
      // 110. Points that would run past the body are left out.
      for (UInt16 i = 0, n = get<UInt16>(el, 110); i < n; i++)
        if ((d3 ? 176 : 152) + size_t(i + 1) * (d3 ? 24 : 16) <= dgnRecord::bodyEnd(el))
          out.push_back(getPoint(el, (d3 ? 176 : 152) + size_t(i) * (d3 ? 24 : 16), d3));
      return !out.empty();
    default:
      return false;
  }
}

// Accepts null, since mdlElmdscr_isGroupedHole passes its argument straight on. The name length
// follows the cell's scale vector: 168 + 16 = 184 in 2-D, 216 + 24 = 240 in 3-D. At least two
// components are required, so a cell with a lone closed shape is no grouped hole.
bool isGroupedHole(MSElementDescrCP d) {
  if (!d || d->el.GetType() != MSELM_TYPE_CellHeader) return false;
  UInt16 nameLength = get<UInt16>(&d->el, d->el.Is3d() ? 240 : 184);
  MSElementDescrCP first = d->h.firstElem;
  if (nameLength != 0 || !first || !first->h.next || !isClosedElement(first)) return false;
  if (first->el.IsGraphic() && (first->el.hdr.dhdr.props & MSELM_PROP_HOLE)) return false;
  for (MSElementDescrCP c = first->h.next; c; c = c->h.next)
    if (!isClosedElement(c) || !(c->el.hdr.dhdr.props & MSELM_PROP_HOLE)) return false;
  return true;
}

// The closed loops of an area: the element itself, or a grouped hole's solid and holes.
std::vector<Polyline> loopsOf(MSElementDescrCP d, double tol) {
  // The loops keep the order of the components, which puts the solid first;
  // mdlElmdscr_areaProperties tells solid from holes by that position.
  std::vector<Polyline> loops;
  if (isGroupedHole(d)) {
    for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next) {
      Polyline p;
      if (strokeOne(p, c, tol)) loops.push_back(std::move(p));
    }
  } else {
    Polyline p;
    if (strokeOne(p, d, tol)) loops.push_back(std::move(p));
  }
  return loops;
}

// NaN fails tol > 0 and infinity fails isfinite, so both take the default along with zero and
// negative values.
double tolerance(double tol) { return tol > 0 && std::isfinite(tol) ? tol : 1.0; }

// Signed area and the area-weighted centroid sums of a closed loop in xy.
void loopArea(Polyline const& p, double* area, double* cx, double* cy, double* length) {
  *area = *cx = *cy = *length = 0;
  // Shoelace sums over the edges of a loop that repeats its first point. The counterclockwise
  // square (0,0) (2,0) (2,2) (0,2) has cross products 0, 4, 4, 0, so area = 8 / 2 = 4 and cx = 16
  // + 8 = 24. The centroid sums stay undivided so that several loops can be added first; here 24 /
  // (6 * 4) = 1 is the centre.
  for (size_t i = 0; i + 1 < p.size(); i++) {
    DPoint3d const &a = p[i], &b = p[i + 1];
    double cross = a.x * b.y - b.x * a.y;
    *area += cross;
    *cx += (a.x + b.x) * cross;
    *cy += (a.y + b.y) * cross;
    *length += std::hypot(b.x - a.x, b.y - a.y);
  }
  *area /= 2;
}

// ---- transforms --------------------------------------------------------------------------------

DPoint3d apply(Transform const& t, DPoint3d const& p) {
  DPoint3d q = p;
  mdlTMatrix_transformPoint(&q, &t);
  return q;
}

// The uniform scale of the transform's matrix, and the matrix without it.
double splitScale(Transform const& t, RotMatrix* rotation, bool d3) {
  double m[3][3];
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++) m[i][k] = t.form3d[i][k];
  // A uniform scale s multiplies the determinant by s cubed in 3-D and s squared in 2-D, hence the
  // cube or square root: a scale of 2 gives 8 or 4, and both lead back to 2. The absolute value
  // leaves a mirroring in the returned matrix. With unequal axis scales, s is their geometric mean
  // and the rest also stays in the matrix.
  double det = d3 ? m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                        m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0])
                  : m[0][0] * m[1][1] - m[0][1] * m[1][0];
  double s = d3 ? std::cbrt(std::fabs(det)) : std::sqrt(std::fabs(det));
  // Written so that NaN is caught as well as 0; the division below then runs with 1.
  if (!(s > 0)) s = 1;
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++) rotation->form3d[i][k] = m[i][k] / s;
  // A 2-D element turns in its plane alone, so the terms that mix z with x and y are cleared and z
  // keeps a factor of 1.
  if (!d3) rotation->form3d[2][0] = rotation->form3d[2][1] = rotation->form3d[0][2] = rotation->form3d[1][2] = 0,
           rotation->form3d[2][2] = 1;
  return s;
}

// The product a * b, which applies b first. The result is built in a local, so it may be assigned
// back to either argument.
RotMatrix multiply(RotMatrix const& a, RotMatrix const& b) {
  RotMatrix r;
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++) {
      r.form3d[i][k] = 0;
      for (int j = 0; j < 3; j++) r.form3d[i][k] += a.form3d[i][j] * b.form3d[j][k];
    }
  return r;
}

void transformVertices(MSElement* el, size_t countAt, size_t firstAt, Transform const& t, bool d3) {
  // A countAt of 0 stands for a body without a stored count, the line with its two points.
  UInt32 n = countAt ? get<UInt32>(el, countAt) : 2;
  size_t step = d3 ? 24 : 16, end = dgnRecord::bodyEnd(el);
  for (size_t i = 0; i < n && firstAt + (i + 1) * step <= end; i++)
    putPoint(el, firstAt + i * step, apply(t, getPoint(el, firstAt + i * step, d3)), d3);
}

// Transforms one element's body; false for a body the host cannot transform.
bool transformBody(MSElement* el, Transform const& t) {
  if (!el->IsGraphic()) return true;   // non-graphic data has no geometry
  bool d3 = el->Is3d();
  DgnBodyKind body = dgnElementType_getInfo(el->GetType())->body;
  switch (body) {
    case DgnBody_Line: transformVertices(el, 0, 104, t, d3); return true;
    case DgnBody_Points: transformVertices(el, 104, 112, t, d3); return true;
    case DgnBody_Poles: transformVertices(el, 104, 112, t, true); return true;
    case DgnBody_Multiline: {
        UInt16 lines = get<UInt16>(el, 104), points = get<UInt16>(el, 106);
        // The points come after a table of 24 bytes for each of the lines: with 3 lines they start
        // at 176 + 72 = 248.
        size_t first = 176 + size_t(lines) * 24, step = d3 ? 24 : 16;
        for (size_t i = 0; i < points && first + (i + 1) * step <= dgnRecord::bodyEnd(el); i++)
          putPoint(el, first + i * step, apply(t, getPoint(el, first + i * step, d3)), d3);
      return true;
    }
    case DgnBody_Complex:
    case DgnBody_Surface:
    case DgnBody_BsplineCurve:
    case DgnBody_BsplineSurface:
    case DgnBody_GraphicHeader:
      return true;   // the components carry the geometry
    default:
      break;
  }
  // The remaining bodies have an origin, a rotation and sizes instead of plain vertices, so the
  // transform is split: the origin takes all of it, the rotation takes the matrix without scale,
  // and the sizes take the scale.
  Layout l;
  if (!layoutOf(el, &l)) return false;
  RotMatrix q;
  double s = splitScale(t, &q, d3);
  if (l.origin) putPoint(el, l.origin, apply(t, getPoint(el, l.origin, d3)), d3);
  // q stands on the left because the element's own rotation applies first and the transform after
  // it.
  putRotation(el, l, multiply(q, getRotation(el, l)));
  for (size_t at : l.sizes)
    if (at) put(el, at, get<double>(el, at) * s);
  // Cells keep their scale apart from their matrix. putRotation has stored the matrix without s,
  // so s has to go in here or the cell would keep its old size.
  if (l.scale)
    for (int i = 0; i < (d3 ? 3 : 2); i++) put(el, l.scale + 8 * size_t(i), get<double>(el, l.scale + 8 * size_t(i)) * s);
  // A dimension has no layout origin; its position is in its points, which take the whole
  // transform here.
  if (body == DgnBody_Dimension) {
    UInt16 n = get<UInt16>(el, 110);
    size_t first = d3 ? 176 : 152, step = d3 ? 24 : 16;
    for (size_t i = 0; i < n && first + (i + 1) * step <= dgnRecord::bodyEnd(el); i++)
      putPoint(el, first + i * step, apply(t, getPoint(el, first + i * step, d3)), d3);
  }
  return true;
}

void transformRange(MSElement* el, Transform const& t) {
  DRange3d const r = el->hdr.dhdr.range;
  // An empty range has no real corners; transforming its bounds could turn it into a box that
  // looks valid.
  if (dgnGeom::rangeIsEmpty(r)) return;
  DRange3d out;
  dgnGeom::rangeInit(&out);
  // After a rotation any corner can become an extreme, so all eight are tried. The bits of c
  // choose high or low for x, y and z: c = 5 is high x, low y, high z.
  for (int c = 0; c < 8; c++)
    dgnGeom::rangeExtend(&out, apply(t, {c & 1 ? r.high.x : r.low.x, c & 2 ? r.high.y : r.low.y,
                                         c & 4 ? r.high.z : r.low.z}));
  el->hdr.dhdr.range = out;
}

// Handles d, its following siblings and, by recursion, their components. It stops at the first
// body that cannot be transformed, and the elements visited before it stay transformed, so after
// an error the descriptor is a mixture of old and new coordinates.
int transformTree(MSElementDescrP d, Transform const& t) {
  for (; d; d = d->h.next) {
    if (!transformBody(&d->el, t)) return DGN_ERROR;
    // Components go before their header's range, because that range is built below from the ranges
    // they have just been given.
    if (int s = transformTree(d->h.firstElem, t)) return s;
    if (!d->el.IsGraphic() || dgnGeom::computeRange(&d->el, &d->el.hdr.dhdr.range)) continue;
    // A header spans its components; other bodies without a computed range move their corners.
    DRange3d r;
    dgnGeom::rangeInit(&r);
    // Non-graphic components are left out, as they have no range to add.
    for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next)
      if (c->el.IsGraphic()) dgnGeom::rangeExtend(&r, c->el.hdr.dhdr.range);
    if (!dgnGeom::rangeIsEmpty(r))
      d->el.hdr.dhdr.range = r;
    else
      transformRange(&d->el, t);
  }
  return DGN_SUCCESS;
}

}  // namespace

extern "C" {

int mdlElmdscr_stroke(DPoint3d** points, int* numPoints, MSElementDescrCP descr, double tol) {
  // The outputs are cleared before the arguments are checked, so a failed call does not leave an
  // old pointer for the caller to free.
  if (points) *points = nullptr;
  if (numPoints) *numPoints = 0;
  if (!points || !numPoints || !descr) return DGN_ERROR;
  Polyline p;
  if (!strokeOne(p, descr, tolerance(tol)) || p.empty()) return DGN_ERROR;
  // The points are copied out of the vector because the caller owns the result and frees it with
  // the host's own heap function.
  auto* out = static_cast<DPoint3d*>(dlmSystem_mdlMalloc(p.size() * sizeof(DPoint3d)));
  if (!out) return DGN_ERROR;
  std::memcpy(out, p.data(), p.size() * sizeof(DPoint3d));
  *points = out;
  *numPoints = int(p.size());
  return DGN_SUCCESS;
}

// A cell that is not a grouped hole counts as open here, although strokeOne can stroke it through
// its first closed component.
BoolInt mdlElmdscr_isClosed(MSElementDescrCP descr) { return descr && (isClosedElement(descr) || isGroupedHole(descr)); }

BoolInt mdlElmdscr_isGroupedHole(MSElementDescrCP descr) { return isGroupedHole(descr); }

int mdlElmdscr_areaProperties(double* area, double* perimeter, DPoint3d* centroid, MSElementDescrCP descr,
                              double tol) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!mdlElmdscr_isClosed(descr)) return DGN_ERROR;
    std::vector<Polyline> loops = loopsOf(descr, tolerance(tol));
    double total = 0, sx = 0, sy = 0, length = 0, z = 0;
    for (size_t i = 0; i < loops.size(); i++) {
      double a, cx, cy, len;
      loopArea(loops[i], &a, &cx, &cy, &len);
      // The solid counts positive and holes negative, whatever their direction.
      double sign = (a < 0 ? -1 : 1) * (i == 0 ? 1 : -1);
      total += sign * a, sx += sign * cx, sy += sign * cy, length += len;
      // Areas are measured in xy, so the centroid simply takes the height of the solid's first
      // point.
      if (i == 0 && !loops[i].empty()) z = loops[i].front().z;
    }
    // The negated comparison rejects a NaN total as well as zero, before any output is written and
    // before the division by total.
    if (loops.empty() || !(std::fabs(total) > 0)) return DGN_ERROR;
    if (area) *area = total;
    if (perimeter) *perimeter = length;
    if (centroid) *centroid = {sx / (6 * total), sy / (6 * total), z};
    return DGN_SUCCESS;
  });
}

int mdlElmdscr_intersectLine(DPoint3d* points, int* numPoints, int maxPoints, MSElementDescrCP descr,
                             DPoint3d const* start, DPoint3d const* end, double tol) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (numPoints) *numPoints = 0;
    if (!points || !numPoints || maxPoints < 0 || !descr || !start || !end) return DGN_ERROR;
    // Open elements are accepted too: loopsOf then gives their stroke as a single path without a
    // closing edge.
    std::vector<Polyline> loops = loopsOf(descr, tolerance(tol));
    if (loops.empty()) return DGN_ERROR;
    double dx = end->x - start->x, dy = end->y - start->y;
    std::vector<std::pair<double, DPoint3d>> hits;   // parameter along the line, point
    for (Polyline const& p : loops)
      for (size_t i = 0; i + 1 < p.size(); i++) {
        DPoint3d const &a = p[i], &b = p[i + 1];
        double ex = b.x - a.x, ey = b.y - a.y;
        // The cross product of the two directions. For a line from (0,0) to (10,0) and an edge
        // from (4,-1) to (4,3), den = 10 * 4 = 40, t = 4 * 4 / 40 = 0.4 and u = 1 * 10 / 40 =
        // 0.25, which meets at (4,0).
        double den = dx * ey - dy * ex;
        if (std::fabs(den) < 1e-300) continue;   // parallel: no single crossing
        double t = ((a.x - start->x) * ey - (a.y - start->y) * ex) / den;
        double u = ((a.x - start->x) * dy - (a.y - start->y) * dx) / den;
        // Both ranges include their ends, so touching an end point counts as a crossing.
        if (t < 0 || t > 1 || u < 0 || u > 1) continue;
        // x and y come from the line, but z is interpolated along the element's edge; the heights
        // of start and end are not used.
        hits.push_back({t, {start->x + t * dx, start->y + t * dy, a.z + u * (b.z - a.z)}});
      }
    // The order matters beyond the result: the loop below compares a hit with the last written
    // point alone, so equal points must be neighbours.
    std::sort(hits.begin(), hits.end(), [](auto const& a, auto const& b) { return a.first < b.first; });
    int n = 0;
    for (size_t i = 0; i < hits.size() && n < maxPoints; i++) {
      // A crossing through a vertex is met by both of its edges; it counts once.
      if (n > 0 && std::fabs(hits[i].second.x - points[n - 1].x) < 1e-9 &&
          std::fabs(hits[i].second.y - points[n - 1].y) < 1e-9)
        continue;
      points[n++] = hits[i].second;
    }
    *numPoints = n;
    return DGN_SUCCESS;
  });
}

BoolInt mdlElmdscr_isSolid(MSElementDescrCP descr, DgnModelRefP) {
  if (!descr) return false;
  int type = descr->el.GetType();
  if (type == MSELM_TYPE_Surface || type == MSELM_TYPE_Solid) return true;
  if (type != MSELM_TYPE_CellHeader || !descr->h.firstElem) return false;
  // Without this flag a cell holding nothing but non-graphic components would pass as solid. A
  // nested cell is graphic but neither surface nor solid, so it makes the answer false.
  bool any = false;
  for (MSElementDescrCP c = descr->h.firstElem; c; c = c->h.next) {
    if (!c->el.IsGraphic()) continue;
    int t = c->el.GetType();
    if (t != MSELM_TYPE_Surface && t != MSELM_TYPE_Solid) return false;
    any = true;
  }
  return any;
}

BoolInt mdlElmdscr_isSmartSheet(MSElementDescrCP, DgnModelRefP) { return false; }

int mdlText_extractShape(DPoint3d box[5], MSElementCP text, int view) {
  if (!box || !text || text->GetType() != MSELM_TYPE_Text || !text->IsGraphic()) return DGN_ERROR;
  Layout l;
  layoutOf(text, &l);
  bool d3 = text->Is3d();
  RotMatrix m = getRotation(text, l);
  RotMatrix v;
  // With a negative view, or when the view's rotation cannot be had, the text keeps its stored
  // rotation.
  if (view >= 0 && (text->hdr.dhdr.props & MSELM_PROP_VIEW_INDEPENDENT) && mdlView_getRotation(&v, view) == 0) {
    // View-independent text reads as placed in the view: its axes are the view's turned back.
    RotMatrix vt;
    // The transpose of a rotation is its inverse, which is what turns the view's axes back into
    // model coordinates.
    for (int i = 0; i < 3; i++)
      for (int k = 0; k < 3; k++) vt.form3d[i][k] = v.form3d[k][i];
    m = multiply(vt, m);
  }
  // The character count is half the value at 110, and at least 1, so an empty text still gets a
  // box one character wide. A value of 10 with a character width of 20 gives 5 characters and w =
  // 100.
  double chars = std::max(1, get<UInt16>(text, 110) / 2);
  double w = get<double>(text, 112) * chars, h = get<double>(text, 120);
  if (!std::isfinite(w) || !std::isfinite(h)) return DGN_ERROR;
  DPoint3d o = getPoint(text, l.origin, d3);
  box[0] = o;
  box[1] = along(o, m, w, 0);
  box[2] = along(o, m, w, h);
  box[3] = along(o, m, 0, h);
  box[4] = box[0];
  return DGN_SUCCESS;
}

int mdlSharedCell_extractRangeBlock(DPoint3d corners[8], MSElementCP sc, DgnModelRefP modelRef) {
  if (!corners || !sc || sc->GetType() != MSELM_TYPE_SharedCell || !sc->IsGraphic()) return DGN_ERROR;
  if (!modelRef) modelRef = mdlModelRef_getActive();
  DgnModel* model = modelRef ? modelRef->GetDgnModelP() : nullptr;
  MSElementCP def = nullptr;
  // The definition in the model, else in another model of its file.
  DgnFile* file = model ? &model->GetDgnFile() : nullptr;
  // Step 0 tries the given model and step i tries index i - 1, which is why the loop includes the
  // model count itself. The given model is skipped when its own index comes up.
  for (size_t i = 0; file && !def && i <= file->GetModelCount(); i++) {
    DgnModel* m = i == 0 ? model : file->GetModelByIndex(i - 1);
    if (!m || (i > 0 && m == model)) continue;
    UInt32 pos = m->FindFilePosById(get<UInt64>(sc, 104));
    MSElementCP el = pos ? m->PeekElement(pos) : nullptr;
    // The id must lead to a shared cell definition; an element of another type under that id is
    // passed over and the search goes on.
    if (el && el->GetType() == MSELM_TYPE_SharedCellDefinition && el->IsGraphic()) def = el;
  }
  if (!def) {
    DRange3d const& r = sc->hdr.dhdr.range;
    for (int c = 0; c < 8; c++)
      corners[c] = {c & 1 ? r.high.x : r.low.x, c & 2 ? r.high.y : r.low.y, c & 4 ? r.high.z : r.low.z};
    return DGN_SUCCESS;
  }
  bool d3 = sc->Is3d();
  Layout li, ld;
  layoutOf(sc, &li);
  layoutOf(def, &ld);
  RotMatrix m = getRotation(sc, li);
  DPoint3d o = getPoint(sc, li.origin, d3), defOrigin = getPoint(def, ld.origin, def->Is3d());
  DPoint3d s = getPoint(sc, li.scale, d3);
  // A 2-D instance has no z scale and getPoint gives 0 for it, which would flatten the
  // definition's z extent.
  if (!d3) s.z = 1;
  DRange3d const& r = def->hdr.dhdr.range;
  // Each corner is taken relative to the definition's origin, then scaled, rotated and moved to
  // the instance. With definition origin x = 10, high x = 30, scale 2, no rotation and instance x
  // = 100, the corner is at 100 + (30 - 10) * 2 = 140.
  for (int c = 0; c < 8; c++) {
    double x = ((c & 1 ? r.high.x : r.low.x) - defOrigin.x) * s.x;
    double y = ((c & 2 ? r.high.y : r.low.y) - defOrigin.y) * s.y;
    double z = ((c & 4 ? r.high.z : r.low.z) - defOrigin.z) * s.z;
    corners[c] = {o.x + m.form3d[0][0] * x + m.form3d[0][1] * y + m.form3d[0][2] * z,
                  o.y + m.form3d[1][0] * x + m.form3d[1][1] * y + m.form3d[1][2] * z,
                  o.z + m.form3d[2][0] * x + m.form3d[2][1] * y + m.form3d[2][2] * z};
  }
  return DGN_SUCCESS;
}

int mdlElmdscr_transform(MSElementDescrH descr, Transform const* transform) {
  if (!descr || !*descr || !transform) return DGN_ERROR;
  return transformTree(*descr, *transform);
}

int mdlElmdscr_readToMaster(MSElementDescrH out, UInt32 filePos, DgnModelRefP modelRef, BoolInt expandShared,
                            UInt32* readFilePos) {
  int bytes = mdlElmdscr_read(out, filePos, modelRef, expandShared, readFilePos);
  // A failed read is passed on as it is, and an element of a model that is not a reference needs
  // no transform.
  if (bytes <= 0 || !mdlModelRef_isReference(modelRef)) return bytes;
  Transform t;
  mdlRefFile_getTransformToRoot(&t, modelRef);
  // The transform may have stopped halfway, so the whole descriptor is freed and 0 returned
  // instead of handing out mixed coordinates.
  if (transformTree(*out, t) != DGN_SUCCESS) {
    mdlElmdscr_freeAll(out);
    return 0;
  }
  return bytes;
}

void mdlTMatrix_getIdentity(Transform* out) {
  if (!out) return;
  std::memset(out, 0, sizeof *out);
  out->form3d[0][0] = out->form3d[1][1] = out->form3d[2][2] = 1;
}

void mdlTMatrix_fromRotMatrixOriginScale(Transform* out, RotMatrix const* rotation, DPoint3d const* origin,
                                         double scale) {
  if (!out) return;
  mdlTMatrix_getIdentity(out);
  // A null rotation counts as identity. The scale goes into the matrix alone, so the origin is
  // taken over unscaled.
  for (int i = 0; i < 3; i++)
    for (int k = 0; k < 3; k++) out->form3d[i][k] = (rotation ? rotation->form3d[i][k] : (i == k ? 1.0 : 0.0)) * scale;
  if (origin) out->form3d[0][3] = origin->x, out->form3d[1][3] = origin->y, out->form3d[2][3] = origin->z;
}

void mdlTMatrix_multiply(Transform* out, Transform const* a, Transform const* b) {
  if (!out || !a || !b) return;
  // The product is built in a local, so out may be the same transform as a or b.
  Transform r;
  for (int i = 0; i < 3; i++) {
    for (int k = 0; k < 4; k++) {
      // The 3x4 form leaves out a last row of 0 0 0 1, so a's translation enters in column 3
      // alone. If a scales by 2 and moves x by 5, and b moves x by 3, the result moves x by 5 + 2
      // * 3 = 11.
      double v = k == 3 ? a->form3d[i][3] : 0;
      for (int j = 0; j < 3; j++) v += a->form3d[i][j] * b->form3d[j][k];
      r.form3d[i][k] = v;
    }
  }
  *out = r;
}

void mdlTMatrix_transformPoint(DPoint3d* p, Transform const* t) {
  if (!p || !t) return;
  // The point is changed in place, so its old coordinates are kept until all three new ones are
  // ready.
  double const v[3] = {p->x, p->y, p->z};
  double r[3];
  for (int i = 0; i < 3; i++) r[i] = t->form3d[i][0] * v[0] + t->form3d[i][1] * v[1] + t->form3d[i][2] * v[2] + t->form3d[i][3];
  *p = {r[0], r[1], r[2]};
}

}  // extern "C"
