// qvVec: points, segments and ranges of the host's geometry types.
//
// Owns tests and small operations on points (null point, midpoint, scaling, rounding to whole
// UORs), line directions and the angle at a vertex, the orientation of three points, segment
// intersection and point-on-segment tests, and bounding ranges with the reset range. A range
// also serves as a segment: low is its start, high its end. Directions and orientations are taken
// in xy; angles are radians.
#pragma once

#include "host/dgn/DgnTypes.h"

// The reset range: low coordinates at +2^56, high coordinates at -2^56; growing it by any real
// range replaces it.
inline constexpr double QVVEC_RESET_RANGE_VALUE = 72057594037927936.0;

extern "C" {

// True when x, y and z are all exactly 0 (false for null).
bool qvVec_DpointIsNull(const DPoint3d* point);
// Direction of the line from a to b, 0 to 2 pi (pi / 2 when the points coincide); 0 for null.
double qvVec_angleOfLine(const DPoint3d* a, const DPoint3d* b);
// The angle at the vertex from the line to p1 to the line to p3, counter-clockwise, in
// (0, 2 pi]; the bisector's direction (when asked) is the first line's direction plus half the
// angle. 0 for a null point.
double qvVec_calcAngleBetweenPoints(const DPoint3d* p1, const DPoint3d* vertex, const DPoint3d* p3, double* bisector);
// The midpoint of a and b (3-D). 0; 32768 for a null argument.
int qvVec_getMidPoint(DPoint3d* mid, const DPoint3d* a, const DPoint3d* b);
// Multiplies the three coordinates by the factor, in place (nothing for null).
void qvVec_scalePt(DPoint3d* point, double factor);
// Rounds each coordinate to the nearest whole UOR, in place (nothing for null).
void qvVec_roundDpointToUOR(DPoint3d* point);
// Replaces *value by (value + 30) / 60 * 60 in integer arithmetic (nothing for null).
void qvVec_roundAngleToSeconds(Int32* value);
// Orientation of c against the line a-b: 1 counter-clockwise, -1 clockwise; for collinear points
// -1 when c lies behind a, 0 when it lies between a and b (ends included), 1 beyond b.
int qvVec_isCCW(const DPoint3d* a, const DPoint3d* b, const DPoint3d* c);
// Copies n 2-D points into 3-D points with the given z. 0; 32768 for null arguments or n below 1.
int qvVec_convertTo3D(DPoint3d* out, const DPoint2d* in, int n, double z);
// Whether the segments s and t intersect (touching counts). With point, the host's intersection
// of the two lines is written there and the result is whether it could be computed.
bool qvVec_linesIntersect(DPoint3d* point, const DRange3d* s, const DRange3d* t);
// Whether the point lies on the segment: collinear in xy and within its box in x, y and z.
bool qvVec_pointOnVec(const DPoint3d* point, const DRange3d* segment);
// Grows range by other (smaller lows, larger highs), after setting range to the reset range
// when reset is set. 0 when other was merged or the range was reset; 32768 for a null range and
// without reset and other.
int qvVec_getOuterLimits(DRange3d* range, const DRange3d* other, bool reset);
// True when any coordinate of the range lies within 1e-4 of its reset value (false for null).
bool qvVec_isOuterLimits(const DRange3d* range);
// True when both corners of inner lie strictly inside the xy rectangle of outer (the host's
// point-in-polygon test). The flag has no effect.
bool qvVec_rangeInsideRange(const DRange3d* inner, const DRange3d* outer, int flag);

}  // extern "C"
