// The host's fence: the one closed area of the session that tools clip to, headless.
//
// The fence is defined either by points (a closed polygon in the xy plane of the view) or by a
// closed element, which is kept as a copy of its descriptor and stroked into the polygon; it
// belongs to a view (0..7) and has a clip flag. Defining a fence replaces the one before.
// Point arrays handed out are host-heap blocks (free with dlmSystem_mdlFree); a clip vector is
// freed with mdlClipVector_free.
#pragma once

#include "host/dgn/mdlElmdscr.h"

struct ClipVector;
typedef ClipVector* ClipVectorP;

extern "C" {

// Defines the fence by at least three points (closed by the host when the last differs from the
// first); DGN_ERROR for fewer points or a bad view.
int mdlFence_fromPoints(DPoint3d const* points, int numPoints, int view);
// Defines the fence by a closed element (mdlElmdscr_isClosed); DGN_ERROR otherwise.
int mdlFence_fromElement(MSElementDescrCP descr, DgnModelRefP modelRef, int view);
BoolInt mdlFence_isDefined(void);
BoolInt mdlFence_isDefinedByElement(void);
// The polygon of the fence (closed); DGN_ERROR without a fence.
int mdlFence_getPoints(DPoint3d** points, int* numPoints);
// A copy of the fence element; DGN_ERROR without a fence defined by an element.
int mdlFence_getElement(MSElementDescrH out);
int mdlFence_getView(void);   // -1 without a fence
int mdlFence_setView(int view);
BoolInt mdlFence_getClip(void);
void mdlFence_setClip(BoolInt clip);
// The overlap flag of the fence mode: elements that cross the fence boundary are taken too.
BoolInt mdlFence_getOverlap(void);
void mdlFence_setOverlap(BoolInt overlap);
// The void flag of the fence mode (kept beside the overlap flag): tools take what lies outside
// the fence instead of inside.
BoolInt mdlFence_getVoid(void);
void mdlFence_setVoid(BoolInt voidMode);
void mdlFence_clear(BoolInt redraw);

// The fence as a clip vector: a copy of its polygon.
int mdlFence_getClipVector(ClipVectorP* out);
int mdlClipVector_getPoints(ClipVector const* clip, DPoint3d const** points, int* numPoints);
// 1 inside the polygon, 0 on its boundary within tolerance, -1 outside (mdlPolygon_pointInsideXY).
int mdlClipVector_classifyPoint(ClipVector const* clip, DPoint3d const* point, double tolerance);
void mdlClipVector_free(ClipVectorP* clip);

// Tests: no fence, view 0, clip, overlap and void off.
void uiHost_resetFence(void);

}  // extern "C"
