// qvPoly: points against polygons.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// Whether the point lies inside the polygon of n vertices (a closed shape: its last vertex
// repeats the first; no closing edge is added), in xy, by the even-odd rule on a ray towards +x.
// A point on a horizontal edge is not inside; on other edges the ray's crossing decides. False for
// null arguments.
bool qvPoly_pointInPolygon(const DPoint3d* vertices, int n, const DPoint3d* point);

}  // extern "C"
