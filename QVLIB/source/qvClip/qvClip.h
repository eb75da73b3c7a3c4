// qvClip: clip tests of elements and cells against clip vectors, reference clip boundaries, the
// view flags switched while clip tests run, and the annotation scale of cells (msapiCell_*),
// read, set and removed through the host's current transaction so that each change is one undo
// step.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/ui/Fence.h"

extern "C" {

// ---- annotation scale ----------------------------------------------------------------------------

// 0 and the element's annotation scale; DGN_ERROR when it has none, has no annotation handler,
// or an argument is null (*scale then untouched).
int msapiCell_getAnnotationScale(double* scale, ElementRefP ref, DgnModelRefP modelRef);
// For a cell header only: sets bit 0 of its flag word to bit 0 of *annotationFlag (when given)
// and its annotation scale to *scale (when given), in one replacement of the element. The
// element's file position; 0 when nothing was written (not a cell, nothing given, a host
// failure; the element is then unchanged).
UInt32 msapiCell_setAnnotationScale(ElementRefP ref, DgnModelRefP modelRef, int const* annotationFlag,
                                    double const* scale);
// Removes the element's annotation-scale attribute in one replacement (from any element that
// carries it): its file position; DGN_ERROR when the replacement fails or the reference is null.
// Without the attribute: its file position, unchanged.
UInt32 msapiCell_deleteAnnotationScale(ElementRefP ref, DgnModelRefP modelRef);
// The same for the element with that id in the model (null: the active model); its file
// position, or DGN_ERROR when no element has that id.
UInt32 msapiCell_deleteAnnotationScaleByElmId(ElementId elementId, DgnModelRefP modelRef);

// ---- clip tests ------------------------------------------------------------------------------

// True when the element lies inside the clip in the fence's view (view 0 without a fence) and
// does not overlap its boundary, or overlaps and overlapCounts is set. *overlap (may be null)
// receives the host's overlap flag when the host reports the element inside. False for a null
// descriptor or clip.
bool qvClip_isElemInside(MSElementDescrCP descr, ClipVector const* clip, bool overlapCounts, bool* overlap,
                         DgnModelRefP modelRef);
// True when every element of the descriptor below its headers (B-spline poles and knots left
// out) passes qvClip_isElemInside, with overlap counting unless insideOnly; *overlap (may be null)
// becomes true when any of them overlaps. False for a null descriptor or when one fails.
bool qvClip_isCellInside(MSElementDescrCP descr, ClipVector const* clip, bool insideOnly, bool* overlap,
                         DgnModelRefP modelRef, int unused);
// The clip boundary of a reference attachment (owned by the host); the host's status.
int qvClip_getRefBoundary(ClipVectorP* clip, DgnModelRefP attachment, BoolInt flag);
// Releases nothing (clip vectors from the host are the host's); 0, or DGN_ERROR for null.
int qvClip_free(ClipVectorP clip);

// With set, saves the view's flags (one slot for the process), switches on bits 4, 5, 12 and 13
// and off bit 1 of the first word and off bit 12 of the second, and redraws the view when that
// changed anything; without set, gives a changed view its saved flags back and redraws it.
// Whether the view's flags are changed now (true after a set that changed them).
bool qvClip_setViewParamsForClip(int view, bool set);

}  // extern "C"
