// Clip tests, clip vectors from points and reference clip boundaries (see mdlClip.h).
#include "host/ui/mdlClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "host/geom/mdlGeom.h"
#include "host/geom/mdlView.h"
#include "host/text/HostAlloc.h"
#include "host/ui/ClipVectorData.h"

namespace {

constexpr double kTolerance = 1.0e-6;   // UORs: points this close to an edge lie on it

using Points = std::vector<DPoint3d>;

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

double cross(DPoint3d const& a, DPoint3d const& b, DPoint3d const& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The segments cross at a point inside both (touching at an end does not count).
bool crossProperly(DPoint3d const& a, DPoint3d const& b, DPoint3d const& c, DPoint3d const& d) {
  double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
  auto strict = [](double u, double v) {
    return (u > kTolerance && v < -kTolerance) || (u < -kTolerance && v > kTolerance);
  };
  return strict(d1, d2) && strict(d3, d4);
}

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
    int where = mdlPolygon_pointInsideXY(&p, polygon.data(), int(polygon.size()), kTolerance);
    if (where > 0) s.anyInside = true;
    if (where < 0) s.anyOutside = true;
  }
  for (size_t i = 0; i + 1 < path.size() && !s.crossing; i++)
    for (size_t j = 0; j + 1 < polygon.size() && !s.crossing; j++)
      s.crossing = crossProperly(path[i], path[i + 1], polygon[j], polygon[j + 1]);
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
  if (!d->el.IsGraphic()) return false;
  // The range box seen in the view: the rectangle around its eight corners.
  DRange3d const& g = d->el.hdr.dhdr.range;
  double lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY, z = 0;
  for (int i = 0; i < 8; i++) {
    DPoint3d c{(i & 1) ? g.high.x : g.low.x, (i & 2) ? g.high.y : g.low.y, (i & 4) ? g.high.z : g.low.z};
    DPoint3d v = toView(r, c);
    lx = std::min(lx, v.x), ly = std::min(ly, v.y), hx = std::max(hx, v.x), hy = std::max(hy, v.y), z = v.z;
  }
  out = {{lx, ly, z}, {hx, ly, z}, {hx, hy, z}, {lx, hy, z}, {lx, ly, z}};
  closed = true;
  return true;
}

// Complex chains and shapes are one path; cells and other headers are tested by component.
void addElement(Summary& s, MSElementDescrCP d, RotMatrix const& r, int view, Points const& polygon) {
  int type = d->el.GetType();
  bool onePath = type == MSELM_TYPE_ComplexChain || type == MSELM_TYPE_ComplexShape;
  if (d->h.isHeader && d->h.firstElem && !onePath) {
    for (MSElementDescrCP c = d->h.firstElem; c; c = c->h.next) addElement(s, c, r, view, polygon);
    return;
  }
  Points path;
  bool closed = false;
  if (linearForm(path, closed, d, r, view)) addPath(s, path, closed, polygon);
}

struct RefBoundaries {
  std::map<DgnModelRefP, std::unique_ptr<ClipVector>> byAttachment;
};

RefBoundaries& refBoundaries() {
  static RefBoundaries b;
  return b;
}

void resetRefBoundaries() { refBoundaries().byAttachment.clear(); }

dgnSession::ResetHook resetHook(&resetRefBoundaries);

bool closedPolygon(Points& out, DPoint3d const* points, int numPoints) {
  if (!points || numPoints < 3) return false;
  out.assign(points, points + numPoints);
  closeClipPolygon(out);
  return true;
}

}  // namespace

extern "C" {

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
  bool overlaps = s.crossing || (s.anyInside && s.anyOutside) || (!s.anyInside && s.surrounds);
  bool inside = !overlaps && !s.anyOutside;
  if (overlap) *overlap = overlaps;
  return inside || (overlaps && overlapCounts);
}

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

int mdlRefFile_getClipBoundary(ClipVectorP* out, DgnModelRefP attachment, BoolInt) {
  if (!out) return DGN_ERROR;
  auto& map = refBoundaries().byAttachment;
  auto it = attachment && mdlModelRef_isReference(attachment) ? map.find(attachment) : map.end();
  if (it == map.end()) return DGN_ERROR;
  *out = it->second.get();
  return DGN_SUCCESS;
}

}  // extern "C"
