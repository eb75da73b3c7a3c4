// The host's plane-geometry services: rounding of doubles to the host's integers, the tolerance
// of geometric tests, the intersection of two lines and the point-in-polygon test.
//
// Everything here is a pure function of its arguments. "Long" is the host's 32-bit integer (the
// Windows long). Lines and polygons are taken in the xy plane; z only carries through.
#pragma once

#include "host/dgn/DgnTypes.h"

// The smallest length and the smallest cross product the geometry functions accept as non-zero.
inline constexpr double fc_epsilon = 1.0e-10;

// A line segment from point[0] to point[1].
struct DSegment3d {
  DPoint3d point[2];
};

extern "C" {

// The nearest 32-bit integer, halves away from zero; values beyond the range give its nearest
// end; not-a-number gives 0.
Int32 mdlCnv_roundDoubleToLong(double value);
// The nearest unsigned 32-bit integer, halves up; negative values give 0, values beyond the
// range 4294967295; not-a-number gives 0.
UInt32 mdlCnv_roundDoubleToULong(double value);

// The point where the lines through the two segments cross, in xy; its z is that of the first
// line at that point. 0; DGN_ERROR for a null argument, a segment shorter than fc_epsilon or
// parallel lines (*intersection then untouched).
int mdlVec_intersect(DPoint3d* intersection, DSegment3d const* line1, DSegment3d const* line2);

// Where point lies against the polygon of numVertices vertices in xy (even-odd rule; the last
// vertex joins the first when they differ): 1 inside, 0 within tolerance of an edge, -1 outside
// (also for a null argument or fewer than three vertices).
int mdlPolygon_pointInsideXY(DPoint3d const* point, DPoint3d const* vertices, int numVertices, double tolerance);

}  // extern "C"
