// The clip vector's contents, shared by the host files that make and read clip vectors (not
// exported): the closed boundary polygon in UORs.
#pragma once

#include <vector>

#include "host/dgn/DgnTypes.h"

struct ClipVector {
  std::vector<DPoint3d> points;
};
