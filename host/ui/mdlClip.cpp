// Clip tests, clip vectors from points and reference clip boundaries (see mdlClip.h).
#include "host/ui/mdlClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/geom/mdlGeom.h"
#include "host/geom/mdlView.h"
#include "host/text/HostAlloc.h"
#include "host/ui/ClipVectorData.h"

namespace {

// Tests elements against a closed clip polygon, cuts them at its edges, and keeps one clip
// boundary for each reference attachment. Polygon and element are first rotated into the view, and
// all tests then work on x and y there. Cutting starts with the inside test and goes on to the
// geometry only when the element overlaps the boundary; each cut point also carries its world
// position, from which the new elements are built. The edge loops rely on the polygon's last point
// repeating its first.
constexpr double kTolerance = 1.0e-6;   // UORs: points this close to an edge lie on it

using Points = std::vector<DPoint3d>;

// Rotates only, with no origin or scale, so results compare only with points turned by the same
// matrix.
DPoint3d toView(RotMatrix const& r, DPoint3d const& p) {
  auto row = [&](int i) { return r.form3d[i][0] * p.x + r.form3d[i][1] * p.y + r.form3d[i][2] * p.z; };
  return {row(0), row(1), row(2)};
}

Points toView(RotMatrix const& r, DPoint3d const* p, size_t n) {
  Points out;
  out.reserve(n);
  for (size_t i = 0; i < n; i++) out.push_back(toView(r, p[i]));
  return out;
}

// Twice the signed area of the triangle a, b, c: positive when c lies left of a to b. For (0,0),
// (10,0), (0,5) it is 10 * 5 - 0 = 50. The value grows with the length of a-b, so it is not a
// distance.
double cross(DPoint3d const& a, DPoint3d const& b, DPoint3d const& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The segments cross at a point inside both (touching at an end does not count).
bool crossProperly(DPoint3d const& a, DPoint3d const& b, DPoint3d const& c, DPoint3d const& d) {
  // Each segment must have the other's ends on opposite sides. For (5,5)-(15,5) and (10,0)-(10,10)
  // the values are -50, 50, 50 and -50, so they cross.
  double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  auto strict = [](double u, double v) {
    return (u > kTolerance && v < -kTolerance) || (u < -kTolerance && v > kTolerance);
  };
  return strict(d1, d2) && strict(d3, d4);
}

// Findings gathered over all paths of an element and its components. Once a flag is set it stays
// set, so the order of the paths does not change the outcome.
struct Summary {
  bool anyInside = false;
  bool anyOutside = false;
  bool crossing = false;
  bool surrounds = false;
  bool anyPath = false;
};

// One path of the element (view coordinates) against the polygon.
void addPath(Summary& s, Points const& path, bool closed, Points const& polygon) {
  if (path.empty()) return;
  s.anyPath = true;
  for (DPoint3d const& p : path) {
    // A point on the boundary (0) sets neither flag, so an element that touches the edge from
    // within still counts as inside.
    int where = mdlPolygon_pointInsideXY(&p, polygon.data(), int(polygon.size()), kTolerance);
    if (where > 0) s.anyInside = true;
    if (where < 0) s.anyOutside = true;
  }
  // Vertices alone would miss a line that runs right through the polygon with both ends outside,
  // so the edges are compared too.
  for (size_t i = 0; i + 1 < path.size() && !s.crossing; i++)
    for (size_t j = 0; j + 1 < polygon.size() && !s.crossing; j++)
      s.crossing = crossProperly(path[i], path[i + 1], polygon[j], polygon[j + 1]);
  // A closed path around the whole polygon has no vertex inside and no crossing edge. One polygon
  // corner is enough to detect it, since without crossings all corners lie on the same side.
  if (closed && path.size() >= 3 &&
      mdlPolygon_pointInsideXY(&polygon.front(), path.data(), int(path.size()), kTolerance) > 0)
    s.surrounds = true;
}

// The linear form of one element: its strokes, a text's box, or its range.
bool linearForm(Points& out, bool& closed, MSElementDescrCP d, RotMatrix const& r, int view) {
  DPoint3d* pts = nullptr;
  int n = 0;
  if (mdlElmdscr_stroke(&pts, &n, d, 1.0) == DGN_SUCCESS && pts) {
    out = toView(r, pts, size_t(n));
    dlmSystem_mdlFree(pts);
    closed = mdlElmdscr_isClosed(d);
    return true;
  }
  DPoint3d box[5];
  int type = d->el.GetType();
  if ((type == MSELM_TYPE_Text) && mdlText_extractShape(box, &d->el, view) == DGN_SUCCESS) {
    out = toView(r, box, 5);
    closed = true;
    return true;
  }
  // Returning false here leaves anyPath unset, which the callers read as nothing to test.
  if (!d->el.IsGraphic()) return false;
  // The range box seen in the view: the rectangle around its eight corners.
  DRange3d const& g = d->el.hdr.dhdr.range;
  double lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY, z = 0;
  for (int i = 0; i < 8; i++) {
    // The bits of i choose low or high for each axis: i = 5 (binary 101) gives high x, low y, high
    // z.
    DPoint3d c{(i & 1) ? g.high.x : g.low.x, (i & 2) ? g.high.y : g.low.y, (i & 4) ? g.high.z : g.low.z};
    DPoint3d v = toView(r, c);
    lx = std::min(lx, v.x), ly = std::min(ly, v.y), hx = std::max(hx, v.x), hy = std::max(hy, v.y), z = v.z;
  }
  // The rectangle follows the view axes and can be larger than the element: a 10 by 10 box turned
  // by 45 degrees becomes about 14.14 wide.
  out = {{lx, ly, z}, {hx, ly, z}, {hx, hy, z}, {lx, hy, z}, {lx, ly, z}};
  closed = true;
  return true;
}

// Complex chains and shapes are one path; cells and other headers are tested by component.
bool byComponents(MSElementDescrCP d) {
  int type = d->el.GetType();
  return d->h.isHeader && d->h.firstElem && type != MSELM_TYPE_ComplexChain && type != MSELM_TYPE_ComplexShape;
}

void addElement(Summary& s, MSElementDescrCP d, RotMatrix const& r, int view, Points const& polygon) {
  if (byComponents(d)) {
    // All components add to the same summary, so a cell with one part inside and another outside
    // comes out as overlapping.
    for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next) addElement(s, c, r, view, polygon);
    return;
  }
  Points path;
  bool closed = false;
  if (linearForm(path, closed, d, r, view)) addPath(s, path, closed, polygon);
}

// ---- cutting at the boundary ---------------------------------------------------------------

// A point of the element with its place in the view.
struct CutPoint {
  // Crossings are computed on seen, while the new elements take world; both must always describe
  // the same point.
  DPoint3d world, seen;
};
using CutPath = std::vector<CutPoint>;

// One t serves both positions because a rotation keeps the proportions along a segment.
CutPoint between(CutPoint const& a, CutPoint const& b, double t) {
  auto mix = [t](DPoint3d const& p, DPoint3d const& q) {
    return DPoint3d{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
  };
  return {mix(a.world, b.world), mix(a.seen, b.seen)};
}

// The parameter along a-b where it crosses c-d, when it does inside both (0 < t < 1).
bool crossing(DPoint3d const& a, DPoint3d const& b, DPoint3d const& c, DPoint3d const& d, double& t) {
  // Solves a + t * r = c + u * s. For (5,5)-(15,5) against (10,0)-(10,10): denom = 100, t = 50 /
  // 100 = 0.5 and u = 50 / 100 = 0.5, the point (10,5).
  double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
  double denom = rx * sy - ry * sx;
  // Parallel segments, including ones on the same line, give no cut; t is left as it was.
  if (std::fabs(denom) < 1e-12) return false;
  double qx = c.x - a.x, qy = c.y - a.y;
  t = (qx * sy - qy * sx) / denom;
  double u = (qx * ry - qy * rx) / denom;
  // A cut at an end of a-b is left out because it would split nothing off; the ends of c-d count,
  // so a path through a polygon corner is still cut.
  return t > 1e-9 && t < 1 - 1e-9 && u >= -1e-9 && u <= 1 + 1e-9;
}

// The boundary counts as inside, so a stretch running along an edge goes to the inside pieces.
bool insidePolygon(DPoint3d const& p, Points const& polygon) {
  return mdlPolygon_pointInsideXY(&p, polygon.data(), int(polygon.size()), kTolerance) >= 0;
}

// An open path cut at every crossing of the boundary into runs inside and runs outside.
void cutOpen(CutPath const& path, Points const& polygon, std::vector<CutPath>& in, std::vector<CutPath>& out) {
  CutPath run;
  // -1 matches neither side, so the first piece always starts a run; the run is still empty then,
  // and the size check keeps it from being stored.
  int side = -1;   // 1 inside, 0 outside of the current run
  auto piece = [&](CutPoint const& a, CutPoint const& b) {
    // No crossing lies between two neighbouring cuts, so the midpoint speaks for the whole piece.
    // The ends would not do, as a cut point lies on the boundary.
    DPoint3d mid{(a.seen.x + b.seen.x) / 2, (a.seen.y + b.seen.y) / 2, 0};
    int s = insidePolygon(mid, polygon) ? 1 : 0;
    if (s != side) {
      if (run.size() >= 2) (side ? in : out).push_back(run);
      // The new run starts at the point where the last one ended, so inside and outside pieces
      // meet without a gap.
      run.assign({a});
      side = s;
    }
    run.push_back(b);
  };
  for (size_t i = 0; i + 1 < path.size(); i++) {
    std::vector<double> ts;
    for (size_t j = 0; j + 1 < polygon.size(); j++) {
      double t = 0;
      if (crossing(path[i].seen, path[i + 1].seen, polygon[j], polygon[j + 1], t)) ts.push_back(t);
    }
    // Cuts are found in the order of the polygon's edges; they must follow the direction of the
    // segment, or the pieces would run back and forth.
    std::sort(ts.begin(), ts.end());
    CutPoint from = path[i];
    for (double t : ts) {
      CutPoint at = between(path[i], path[i + 1], t);
      piece(from, at);
      from = at;
    }
    // The stretch after the last cut, or the whole segment when nothing crosses it.
    piece(from, path[i + 1]);
  }
  // Runs are stored only when the side changes, so the last one is still open here.
  if (run.size() >= 2) (side ? in : out).push_back(run);
}

// The polygon's orientation in the view: +1 counter-clockwise, -1 clockwise, 0 when it is not
// convex (or degenerate).
int convexOrientation(Points const& polygon) {
  int sign = 0;
  // Needs a polygon that is not empty, or the subtraction wraps around; the caller has already
  // refused fewer than four points.
  size_t n = polygon.size() - 1;   // closed: the last point repeats the first
  for (size_t i = 0; i < n; i++) {
    double c = cross(polygon[i], polygon[(i + 1) % n], polygon[(i + 2) % n]);
    // Corners in line with their neighbours have no turn, so extra points along an edge do not
    // spoil convexity.
    if (std::fabs(c) < kTolerance) continue;
    int s = c > 0 ? 1 : -1;
    if (sign && s != sign) return 0;
    sign = s;
  }
  return sign;
}

// The part of a closed path on one side of the line p-q (keep: +1 left, -1 right), by
// Sutherland-Hodgman. The path is not closed (no repeated point).
CutPath halfPlane(CutPath const& path, DPoint3d const& p, DPoint3d const& q, int keep) {
  CutPath out;
  // Multiplying by keep makes the wanted side positive for either direction. The scale cancels out
  // in the ratio used for the cut below.
  auto side = [&](CutPoint const& x) { return cross(p, q, x.seen) * keep; };
  for (size_t i = 0; i < path.size(); i++) {
    CutPoint const& a = path[i];
    CutPoint const& b = path[(i + 1) % path.size()];
    double sa = side(a), sb = side(b);
    // Points on the line are kept whichever side is asked for, so the two halves share the cut
    // edge.
    if (sa >= 0) out.push_back(a);
    // Strict signs avoid adding a point on the line twice. With sa = 30 and sb = -10 the cut lies
    // at 30 / 40 = 0.75 of the way from a to b.
    if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) out.push_back(between(a, b, sa / (sa - sb)));
  }
  return out;
}

// Shoelace sum over the path as seen in the view, without regard to its direction; used to discard
// slivers.
double areaOf(CutPath const& path) {
  double a = 0;
  for (size_t i = 0; i < path.size(); i++) {
    DPoint3d const &p = path[i].seen, &q = path[(i + 1) % path.size()].seen;
    a += p.x * q.y - q.x * p.y;
  }
  return std::fabs(a) / 2;
}

// A closed path against a convex polygon: the part inside, and the parts outside as the slices
// beyond each edge of the part not yet cut away.
void cutClosed(CutPath path, Points const& polygon, int orientation, std::vector<CutPath>& in,
               std::vector<CutPath>& out) {
  // halfPlane joins the last point to the first itself, so a repeated closing point would add an
  // edge of no length.
  if (path.size() > 1) {
    DPoint3d const &f = path.front().seen, &l = path.back().seen;
    if (f.x == l.x && f.y == l.y && f.z == l.z) path.pop_back();
  }
  CutPath rest = path;
  for (size_t j = 0; j + 1 < polygon.size() && !rest.empty(); j++) {
    // Each slice is taken from what earlier edges left over, so the outside pieces do not overlap.
    // A rectangle x 5..15, y 2..8 against a square 0..10 loses x 10..15 at the right edge (area
    // 30) and keeps x 5..10 (area 30).
    CutPath beyond = halfPlane(rest, polygon[j], polygon[j + 1], -orientation);
    // A path that merely touches the line leaves points or a flat strip beyond it, which must not
    // become an element.
    if (beyond.size() >= 3 && areaOf(beyond) > kTolerance) out.push_back(beyond);
    rest = halfPlane(rest, polygon[j], polygon[j + 1], orientation);
  }
  if (rest.size() >= 3 && areaOf(rest) > kTolerance) in.push_back(rest);
}

// New elements of the pieces, chained; the template gives their properties.
int piecesToChain(MSElementDescrH chain, std::vector<CutPath> const& pieces, MSElementCP tpl, bool closed) {
  for (CutPath const& piece : pieces) {
    std::vector<DPoint3d> pts;
    for (CutPoint const& p : piece) pts.push_back(p.world);
    // Cut paths carry no repeated point, while a shape is built from a closed list.
    if (closed) pts.push_back(pts.front());
    auto el = std::make_unique<MSElement>();
    // An open piece of exactly two points becomes a line, a longer one a line string. The template
    // also decides between 2D and 3D.
    int status = closed ? dgnCreate::points(el.get(), tpl, MSELM_TYPE_Shape, pts.data(), int(pts.size()), tpl->Is3d())
                 : pts.size() == 2 ? dgnCreate::line(el.get(), tpl, pts.data(), tpl->Is3d())
                                   : dgnCreate::points(el.get(), tpl, MSELM_TYPE_LineString, pts.data(),
                                                       int(pts.size()), tpl->Is3d());
    MSElementDescrP d = nullptr;
    // Pieces chained so far stay in the chain on failure; the caller has to free them.
    if (status != DGN_SUCCESS || mdlElmdscr_new(&d, nullptr, el.get()) != DGN_SUCCESS) return DGN_ERROR;
    d->h.dgnModelRef = nullptr;
    mdlElmdscr_addToChain(chain, d);
  }
  return DGN_SUCCESS;
}

// Owns the boundaries. Replacing or erasing an entry destroys its clip vector along with it.
struct RefBoundaries {
  std::map<DgnModelRefP, std::unique_ptr<ClipVector>> byAttachment;
};

RefBoundaries& refBoundaries() {
  static RefBoundaries b;
  return b;
}

void resetRefBoundaries() { refBoundaries().byAttachment.clear(); }

// The keys are model references of the session, so the map is emptied with it and no entry
// outlives its attachment that way.
dgnSession::ResetHook resetHook(&resetRefBoundaries);

bool closedPolygon(Points& out, DPoint3d const* points, int numPoints) {
  // Three points are the least that enclose an area; closed, an open triangle holds four, the
  // minimum the clip functions check for.
  if (!points || numPoints < 3) return false;
  out.assign(points, points + numPoints);
  closeClipPolygon(out);
  return true;
}

}  // namespace

extern "C" {

// The new clip vector belongs to the caller. The output is cleared first, so it is null after any
// failure, and running out of memory becomes a status so that no exception leaves the C interface.
int mdlClipVector_fromPoints(ClipVectorP* out, DPoint3d const* points, int numPoints) {
  if (!out) return DGN_ERROR;
  *out = nullptr;
  try {
    Points polygon;
    if (!closedPolygon(polygon, points, numPoints)) return DGN_ERROR;
    *out = new ClipVector{std::move(polygon)};
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
  return DGN_SUCCESS;
}

// Writes overlap only when the element had something to test; on the earlier returns the caller's
// value stays, so it should be set beforehand. False can mean outside, overlapping but not
// counted, or not testable.
BoolInt mdlClip_isElemInside(BoolInt* overlap, MSElementDescrCP descr, ClipVector const* clip, int view,
                             BoolInt overlapCounts) {
  RotMatrix r;
  if (!descr || !clip || clip->points.size() < 4 || mdlView_getRotation(&r, view) != DGN_SUCCESS) return false;
  Summary s;
  try {
    Points polygon = toView(r, clip->points.data(), clip->points.size());
    addElement(s, descr, r, view, polygon);
  } catch (std::bad_alloc const&) {
    return false;
  }
  if (!s.anyPath) return false;
  // Mixed vertices catch what the strict crossing test lets through, such as an edge leaving
  // exactly through a corner. The surrounding case counts only when no vertex lies inside.
  bool overlaps = s.crossing || (s.anyInside && s.anyOutside) || (!s.anyInside && s.surrounds);
  // An element with all its points on the boundary has no vertex outside and so counts as inside.
  bool inside = !overlaps && !s.anyOutside;
  if (overlap) *overlap = overlaps;
  return inside || (overlaps && overlapCounts);
}

// Either output may be null when that side is not wanted. Both are cleared first and filled only
// on success, and the chains then belong to the caller.
int mdlClip_element(MSElementDescrH inside, MSElementDescrH outside, MSElementDescrCP descr, DgnModelRefP,
                    ClipVector const* clip, int view) {
  if (inside) *inside = nullptr;
  if (outside) *outside = nullptr;
  RotMatrix r;
  if (!descr || !clip || clip->points.size() < 4 || mdlView_getRotation(&r, view) != DGN_SUCCESS) return DGN_ERROR;
  MSElementDescrP in = nullptr, out = nullptr;
  auto fail = [&] {
    mdlElmdscr_freeAll(&in);
    mdlElmdscr_freeAll(&out);
    return DGN_ERROR;
  };
  try {
    Points polygon = toView(r, clip->points.data(), clip->points.size());
    // Must start false, because the test below leaves it alone when it finds nothing to test.
    BoolInt overlaps = false;
    bool whole = mdlClip_isElemInside(&overlaps, descr, clip, view, false);
    if (!overlaps) {
      // A false result above does not tell outside from untestable, so the paths are gathered
      // again: without one this is an error, not an element outside.
      Summary s;
      addElement(s, descr, r, view, polygon);
      if (!s.anyPath) return DGN_ERROR;
      MSElementDescrP copy = nullptr;
      if (mdlElmdscr_duplicate(&copy, descr) != DGN_SUCCESS) return DGN_ERROR;
      // An element that does not overlap is copied whole, keeping its type, and the other side
      // stays null.
      MSElementDescrH side = whole ? inside : outside;
      if (side) *side = copy;
      else mdlElmdscr_freeAll(&copy);
      return DGN_SUCCESS;
    }
    // Cells and text have no single path to cut, so they are handled only when they lie wholly on
    // one side.
    if (byComponents(descr) || descr->el.GetType() == MSELM_TYPE_Text) return DGN_ERROR;
    DPoint3d* pts = nullptr;
    int n = 0;
    if (mdlElmdscr_stroke(&pts, &n, descr, 1.0) != DGN_SUCCESS || !pts) return DGN_ERROR;
    CutPath path;
    for (int i = 0; i < n; i++) path.push_back({pts[i], toView(r, pts[i])});
    dlmSystem_mdlFree(pts);
    bool closed = mdlElmdscr_isClosed(descr);
    std::vector<CutPath> inPieces, outPieces;
    if (closed) {
      int orientation = convexOrientation(polygon);
      // Closed paths are cut edge by edge, which is right only for a convex polygon; open paths
      // take the other branch and accept any shape.
      if (!orientation) return DGN_ERROR;
      cutClosed(path, polygon, orientation, inPieces, outPieces);
    } else {
      cutOpen(path, polygon, inPieces, outPieces);
    }
    // Only the requested sides are built. A failure on the second also frees the first, so no half
    // result gets out.
    if ((inside && piecesToChain(&in, inPieces, &descr->el, closed) != DGN_SUCCESS) ||
        (outside && piecesToChain(&out, outPieces, &descr->el, closed) != DGN_SUCCESS))
      return fail();
  } catch (std::bad_alloc const&) {
    return fail();
  }
  if (inside) *inside = in;
  if (outside) *outside = out;
  return DGN_SUCCESS;
}

// Null points or a count of 0 remove the boundary, and succeed even when none was set. One or two
// points are an error that leaves the present boundary in place.
int mdlRefFile_setClipBoundary(DgnModelRefP attachment, DPoint3d const* points, int numPoints) {
  if (!attachment || !mdlModelRef_isReference(attachment)) return DGN_ERROR;
  auto& map = refBoundaries().byAttachment;
  if (!points || numPoints == 0) {
    map.erase(attachment);
    return DGN_SUCCESS;
  }
  try {
    Points polygon;
    if (!closedPolygon(polygon, points, numPoints)) return DGN_ERROR;
    map[attachment] = std::make_unique<ClipVector>(ClipVector{std::move(polygon)});
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
  return DGN_SUCCESS;
}

// The pointer handed out stays owned by the map: the caller must not free it, and it is good only
// until the boundary is replaced or removed or the session is reset. On error the output is not
// touched.
int mdlRefFile_getClipBoundary(ClipVectorP* out, DgnModelRefP attachment, BoolInt) {
  if (!out) return DGN_ERROR;
  auto& map = refBoundaries().byAttachment;
  auto it = attachment && mdlModelRef_isReference(attachment) ? map.find(attachment) : map.end();
  if (it == map.end()) return DGN_ERROR;
  *out = it->second.get();
  return DGN_SUCCESS;
}

}  // extern "C"
