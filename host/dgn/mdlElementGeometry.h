// Geometry of elements: strokes, closure, areas and centroids, crossings with a line, text
// boxes, shared-cell range blocks, transforms and reading elements into root coordinates.
//
// Curves are stroked into chords no farther than the tolerance from the curve (at least 8 chords
// a full circle); a tolerance of 0 or less takes 1 UOR. A descriptor is stroked with its
// components: a complex chain or shape as its components end to end, a cell or grouped hole as
// its first closed component. Areas, centroids, crossings and containment work in the xy plane.
// Point arrays these functions allocate are host-heap blocks: free them with dlmSystem_mdlFree.
#pragma once

#include "host/dgn/mdlElmdscr.h"

enum : int {
  MAX_LINE_INTERSECTIONS = 1024,
};

extern "C" {

// The points of the descriptor's element (not of its chain); a closed element repeats its first
// point at the end. DGN_ERROR for elements without a linear form (text, tags, non-graphic ones)
// or no memory; *points is then null.
int mdlElmdscr_stroke(DPoint3d** points, int* numPoints, MSElementDescrCP descr, double tolerance);
// True for shapes, complex shapes, full ellipses, closed B-spline curves and grouped holes.
BoolInt mdlElmdscr_isClosed(MSElementDescrCP descr);
// A grouped hole: an unnamed cell whose first component is a solid closed element and whose
// other components are closed elements with the hole property.
BoolInt mdlElmdscr_isGroupedHole(MSElementDescrCP descr);
// Area, perimeter and area centroid of a closed element (a grouped hole less its holes); every
// output may be null. DGN_ERROR for an open element or a zero area (centroid untouched).
int mdlElmdscr_areaProperties(double* area, double* perimeter, DPoint3d* centroid, MSElementDescrCP descr,
                              double tolerance);
// Where the segment start-end crosses the stroked element in xy, ordered from start; at most
// maxPoints are written and *numPoints receives how many were written. 0 also without a crossing.
int mdlElmdscr_intersectLine(DPoint3d* points, int* numPoints, int maxPoints, MSElementDescrCP descr,
                             DPoint3d const* start, DPoint3d const* end, double tolerance);
// True for 3-D surfaces and solids (types 18, 19) and cells whose graphic components are all
// surfaces or solids.
BoolInt mdlElmdscr_isSolid(MSElementDescrCP descr, DgnModelRefP modelRef);
// Smart sheets are not part of this host: always false.
BoolInt mdlElmdscr_isSmartSheet(MSElementDescrCP descr, DgnModelRefP modelRef);

// The text box of a text element: box[0..3] the corners (low left, low right, high right, high
// left as the text reads) in model coordinates, box[4] = box[0]. The box spans the characters'
// width times their count and their height, placed by the justification. view (0..7, -1 none)
// turns view-independent text to that view. DGN_ERROR for other elements.
int mdlText_extractShape(DPoint3d box[5], MSElementCP text, int view);
// The eight corners of a shared cell's definition range placed by the instance (origin,
// rotation, scale); the definition is looked up in modelRef's model (the active model for null),
// then in the other models of its file.
// Without a definition the instance's stored range gives the corners. DGN_ERROR for other
// elements.
int mdlSharedCell_extractRangeBlock(DPoint3d corners[8], MSElementCP sharedCell, DgnModelRefP modelRef);

// Transforms every element of the descriptor and its chain (points, origins, rotations and
// sizes; ranges recomputed). DGN_ERROR for bodies the host cannot transform (opaque ones).
int mdlElmdscr_transform(MSElementDescrH descr, Transform const* transform);
// mdlElmdscr_read, with the element transformed into the coordinates of the root model when
// modelRef is a reference attachment. The bytes read, 0 on failure.
int mdlElmdscr_readToMaster(MSElementDescrH out, UInt32 filePos, DgnModelRefP modelRef, BoolInt expandShared,
                            UInt32* readFilePos);

// Transforms.
void mdlTMatrix_getIdentity(Transform* out);
// out = translate(origin) * rotation * scale.
void mdlTMatrix_fromRotMatrixOriginScale(Transform* out, RotMatrix const* rotation, DPoint3d const* origin,
                                         double scale);
// out = a * b (b applies first).
void mdlTMatrix_multiply(Transform* out, Transform const* a, Transform const* b);
void mdlTMatrix_transformPoint(DPoint3d* point, Transform const* t);

}  // extern "C"
