// The headless fence (see Fence.h).
//
// Design notes. State: no fence, or a fence by points or by element (a descriptor copy owned
// here) with its polygon, view and clip flag. Defining replaces the state; clearing drops the
// polygon and element but keeps the view and clip flag, which belong to the fence tool.
#include "host/ui/Fence.h"

#include <cstring>
#include <vector>

#include "host/dgn/mdlElementGeometry.h"
#include "host/events/HostEvents.h"
#include "host/geom/mdlGeom.h"
#include "host/geom/mdlView.h"
#include "host/text/HostAlloc.h"
#include "host/ui/ClipVectorData.h"
#include "platform/rt_guard.h"

namespace {

// Holds the one fence of the process and the settings of its tool, and hands out copies of the
// shape rather than pointers into it. A definition checks its input before dropping the old shape,
// so a rejected call leaves the former fence in force. It then stores the new polygon and view and
// raises the fence-changed event. An element fence also keeps its own descriptor, released through
// dropShape.
struct State {
  bool defined = false;
  MSElementDescrP element = nullptr;
  std::vector<DPoint3d> points;
  int view = 0;
  bool clip = false;
  bool overlap = false;
  bool voidMode = false;
};

State& state() {
  static State s;
  return s;
}

// Raises no event itself, so each caller decides whether listeners are told.
void dropShape() {
  State& s = state();
  mdlElmdscr_freeAll(&s.element);
  s.points.clear();
  s.defined = false;
}

bool validView(int view) { return view >= 0 && view < MAX_VIEWS; }

}  // namespace

extern "C" {

int mdlFence_fromPoints(DPoint3d const* points, int numPoints, int view) {
  if (!points || numPoints < 3 || !validView(view)) return DGN_ERROR;
  dropShape();
  State& s = state();
  s.points.assign(points, points + numPoints);
  closeClipPolygon(s.points);
  s.view = view;
  s.defined = true;
  eventsHost_raiseFenceChanged();
  return DGN_SUCCESS;
}

int mdlFence_fromElement(MSElementDescrCP descr, DgnModelRefP, int view) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!descr || !mdlElmdscr_isClosed(descr) || !validView(view)) return DGN_ERROR;
    DPoint3d* pts = nullptr;
    int n = 0;
    if (mdlElmdscr_stroke(&pts, &n, descr, 1.0) != DGN_SUCCESS) return DGN_ERROR;
    // Copied and freed at once, so the error return below has no stroked points to release.
    std::vector<DPoint3d> polygon(pts, pts + n);
    dlmSystem_mdlFree(pts);
    MSElementDescrP copy = nullptr;
    // The copy is made while the old fence still stands; if it fails, nothing has been lost.
    if (polygon.size() < 3 || mdlElmdscr_duplicate(&copy, descr) != DGN_SUCCESS) return DGN_ERROR;
    dropShape();
    State& s = state();
    s.element = copy;
    s.points = std::move(polygon);
    closeClipPolygon(s.points);
    s.view = view;
    s.defined = true;
    eventsHost_raiseFenceChanged();
    return DGN_SUCCESS;
  });
}

BoolInt mdlFence_isDefined(void) { return state().defined; }

BoolInt mdlFence_isDefinedByElement(void) { return state().element != nullptr; }

// The caller receives its own array from dlmSystem_mdlMalloc and releases it with
// dlmSystem_mdlFree. Without a fence the outputs are null and 0.
int mdlFence_getPoints(DPoint3d** points, int* numPoints) {
  if (!points || !numPoints) return DGN_ERROR;
  *points = nullptr;
  *numPoints = 0;
  State& s = state();
  if (!s.defined) return DGN_ERROR;
  auto* out = static_cast<DPoint3d*>(dlmSystem_mdlMalloc(s.points.size() * sizeof(DPoint3d)));
  if (!out) return DGN_ERROR;
  std::memcpy(out, s.points.data(), s.points.size() * sizeof(DPoint3d));
  *points = out;
  *numPoints = int(s.points.size());
  return DGN_SUCCESS;
}

// Gives the caller a duplicate to free. A fence made from points has no element and returns
// DGN_ERROR with a null output.
int mdlFence_getElement(MSElementDescrH out) {
  if (!out) return DGN_ERROR;
  *out = nullptr;
  return state().element ? mdlElmdscr_duplicate(out, state().element) : DGN_ERROR;
}

// The stored view outlives the fence but is reported only while one is defined: after
// mdlFence_setView(3) with no fence this still returns -1.
int mdlFence_getView(void) { return state().defined ? state().view : -1; }

int mdlFence_setView(int view) {
  if (!validView(view)) return DGN_ERROR;
  state().view = view;
  return DGN_SUCCESS;
}

BoolInt mdlFence_getClip(void) { return state().clip; }

// Any non-zero value is stored as true, so setting 2 reads back as 1.
void mdlFence_setClip(BoolInt clip) { state().clip = clip != 0; }

BoolInt mdlFence_getOverlap(void) { return state().overlap; }

void mdlFence_setOverlap(BoolInt overlap) { state().overlap = overlap != 0; }

BoolInt mdlFence_getVoid(void) { return state().voidMode; }

void mdlFence_setVoid(BoolInt voidMode) { state().voidMode = voidMode != 0; }

void mdlFence_clear(BoolInt) {
  // Read before dropShape resets it; clearing when there is no fence then raises no event.
  bool was = state().defined;
  dropShape();
  if (was) eventsHost_raiseFenceChanged();
}

// The clip vector takes a copy of the polygon, so later changes to the fence do not alter it. The
// caller releases it with mdlClipVector_free.
int mdlFence_getClipVector(ClipVectorP* out) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!out) return DGN_ERROR;
    *out = nullptr;
    State& s = state();
    if (!s.defined) return DGN_ERROR;
    *out = new ClipVector{s.points};
    return DGN_SUCCESS;
  });
}

// Lends a pointer into the clip vector, valid only until that vector is freed.
int mdlClipVector_getPoints(ClipVector const* clip, DPoint3d const** points, int* numPoints) {
  if (!clip || !points || !numPoints) return DGN_ERROR;
  *points = clip->points.data();
  *numPoints = int(clip->points.size());
  return DGN_SUCCESS;
}

int mdlClipVector_classifyPoint(ClipVector const* clip, DPoint3d const* point, double tolerance) {
  if (!clip || !point) return -1;
  return mdlPolygon_pointInsideXY(point, clip->points.data(), int(clip->points.size()), tolerance);
}

// Nulls the caller's pointer after the delete, which makes a second call harmless.
void mdlClipVector_free(ClipVectorP* clip) {
  if (!clip) return;
  delete *clip;
  *clip = nullptr;
}

// Unlike mdlFence_clear, this also resets the view and the tool settings, and it raises no event.
void uiHost_resetFence(void) {
  dropShape();
  state().view = 0;
  state().clip = false;
  state().overlap = false;
  state().voidMode = false;
}

}  // extern "C"
