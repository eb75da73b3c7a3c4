// Geometry helpers of the document model: rotations as stored in elements (3-D bodies keep a
// unit quaternion, 2-D bodies an angle), ranges, and the range of an element computed from its
// body.
#pragma once

#include "host/dgn/MSElement.h"

namespace dgnGeom {

void identity(RotMatrix* m);
// Unit quaternion (w, x, y, z) of a rotation matrix whose columns are the local axes; and back.
void quatFromMatrix(double quat[4], RotMatrix const& m);
void matrixFromQuat(RotMatrix* m, double const quat[4]);
// The angle of the local x axis in the xy plane.
double angleFromMatrix(RotMatrix const& m);
void matrixFromAngle(RotMatrix* m, double angle);

// The empty range (low above high) and growing it.
void rangeInit(DRange3d* r);
void rangeExtend(DRange3d* r, DPoint3d const& p);
void rangeExtend(DRange3d* r, DRange3d const& other);
bool rangeIsEmpty(DRange3d const& r);

// The range of an element computed from its body. False for elements whose range comes from
// their components (complex headers) or from outside (shared cells, opaque bodies); the stored
// range is then left as the element has it.
bool computeRange(MSElementCP el, DRange3d* out);

}  // namespace dgnGeom
