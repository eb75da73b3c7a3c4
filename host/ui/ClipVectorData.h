// The clip vector's contents, shared by the host files that make and read clip vectors (not
// exported): the closed boundary polygon in UORs.
#pragma once

#include <vector>

#include "host/dgn/DgnTypes.h"

struct ClipVector {
  std::vector<DPoint3d> points;
};

// Closes a boundary polygon (at least one point): repeats the first point when the last differs.
inline void closeClipPolygon(std::vector<DPoint3d>& p) {
  DPoint3d const &a = p.front(), &b = p.back();
  if (a.x != b.x || a.y != b.y || a.z != b.z) p.push_back(a);
}
