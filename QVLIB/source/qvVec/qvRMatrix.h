// qvRMatrix: rotation matrices from points, and points rotated by them.
//
// A rotation matrix's rows are the local x, y and z axes (unit vectors, right-handed).
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// The matrix whose x axis runs from p1 to p2 in the plane of the view (host view number): y is
// the view's z axis (third row of its rotation) crossed with x, z is x crossed with y. 0; 32768
// for a null argument, an unknown view, or a segment or cross product shorter than fc_epsilon.
int qvRMatrix_from2PtsAndView(RotMatrix* matrix, const DPoint3d* p1, const DPoint3d* p2, int view);
// The matrix with x from origin towards p2 and p3 in the xy plane (z = x cross the direction
// to p3, y = z cross x). 0; 32768 for a null argument or any length below fc_epsilon.
int qvRMatrix_from3Pts(RotMatrix* matrix, const DPoint3d* origin, const DPoint3d* p2, const DPoint3d* p3);
// In place: the point multiplied by the matrix, or by its transpose (nothing for null).
void qvRMatrix_rotatePoint(DPoint3d* point, const RotMatrix* matrix);
void qvRMatrix_unrotatePoint(DPoint3d* point, const RotMatrix* matrix);

}  // extern "C"
