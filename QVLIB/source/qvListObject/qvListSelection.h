// Internal: the selected cells of a host list box, as (row, column) pairs in host order.
#pragma once

#include <utility>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostAlloc.h"

namespace qvListSelection {

inline std::vector<std::pair<int, int>> cells(RawItemHdr* listBox) {
  std::vector<std::pair<int, int>> out;
  int count = 0;
  Point2d* points = nullptr;
  if (listBox && mdlDialog_listBoxGetSelections(&count, &points, listBox) == 0 && points) {
    for (int i = 0; i < count; ++i) out.emplace_back(points[i].y, points[i].x);
    dlmSystem_mdlFree(points);
  }
  return out;
}

}  // namespace qvListSelection
