// Clip tests of elements against clip vectors, clip vectors made from points and the clip
// boundaries of reference attachments.
//
// The test works in the coordinates of a view: element and clip polygon are turned by the view's
// rotation and compared in the view's xy plane. An element is inside when every point of its
// linear form lies inside the polygon or on its boundary and none of its segments crosses the
// boundary; it overlaps when it lies partly inside and partly outside, crosses the boundary, or
// (a closed element) surrounds the polygon. Linear forms: strokes of curves and lines (tolerance
// 1 UOR), the box of a text, the range of other graphic elements; cells and other complex
// elements are tested component by component, complex chains and shapes as one path.
// mdlClip_element cuts an element at the boundary in the same coordinates.
#pragma once

#include "host/ui/Fence.h"

extern "C" {

// A new clip vector of the closed polygon through the points (at least three; closed when the
// last differs from the first); free it with mdlClipVector_free. DGN_ERROR otherwise.
int mdlClipVector_fromPoints(ClipVectorP* out, DPoint3d const* points, int numPoints);

// True when the descriptor's element lies inside the clip in the view, counting elements that
// overlap the boundary as inside when overlapCounts is set; *overlap (may be null) says whether
// it overlaps. False for a null descriptor or clip, a bad view or an element without a linear
// form (a non-graphic one).
BoolInt mdlClip_isElemInside(BoolInt* overlap, MSElementDescrCP descr, ClipVector const* clip, int view,
                             BoolInt overlapCounts);

// Cuts the descriptor's element at the clip in the view: *inside receives what lies inside the
// clip polygon (or on its boundary), *outside what lies outside; either is null when nothing lies
// there, and a chain of descriptors when several pieces do (each null pointer may be left out).
// An element that does not cross the boundary is copied whole to its side. A crossing open
// linear element (lines, line strings, curves, arcs, complex chains: their strokes, tolerance
// 1 UOR) is cut into line strings (lines for two points); a crossing closed one (shapes,
// ellipses, complex shapes) into shapes, when the clip polygon is convex. Pieces keep the
// element's level, symbology and other properties. DGN_ERROR for null arguments, a bad view, an
// element without a linear form, and a crossing element that cannot be cut: text, cells and
// other complex elements, a closed element against a concave clip; the outputs are then null.
int mdlClip_element(MSElementDescrH inside, MSElementDescrH outside, MSElementDescrCP descr, DgnModelRefP model,
                    ClipVector const* clip, int view);

// Sets the clip boundary of a reference attachment (at least three points, in the coordinates of
// the attachment's parent); null points or a count of 0 remove it. The boundary belongs to the
// session, not to the file. DGN_ERROR for a model that is no attachment or too few points.
int mdlRefFile_setClipBoundary(DgnModelRefP attachment, DPoint3d const* points, int numPoints);
// The attachment's clip boundary as a clip vector owned by the host (do not free it; it stays
// valid until the boundary is set again or removed, or the session is reset). flag is reserved.
// DGN_ERROR for a model that is no attachment or one without a boundary.
int mdlRefFile_getClipBoundary(ClipVectorP* out, DgnModelRefP attachment, BoolInt flag);

}  // extern "C"
