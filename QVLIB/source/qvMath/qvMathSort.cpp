// qvMathSort: a stable neighbour-swap sort of points by one coordinate, and the runtime's
// quicksort of doubles.
#include "qvMath/qvMathSort.h"
#include "qvStatus/qvStatus.h"

#include <cstdlib>
#include <utility>

using qv::kError;

namespace {

// Order codes: the coordinate and the direction.
struct PointOrder {
  int code;
  // A pointer to member lets one loop sort by x, y or z without a branch for each coordinate.
  double DPoint3d::*coordinate;
  bool descending;
};
constexpr PointOrder kPointOrders[] = {
    {QVMATHSORT_AscendingX, &DPoint3d::x, false}, {QVMATHSORT_DescendingX, &DPoint3d::x, true},
    {QVMATHSORT_AscendingY, &DPoint3d::y, false}, {QVMATHSORT_DescendingY, &DPoint3d::y, true},
    {QVMATHSORT_AscendingZ, &DPoint3d::z, false}, {QVMATHSORT_DescendingZ, &DPoint3d::z, true},
};

// Compares instead of subtracting, because a difference such as 0.5 would be cut to 0 as an int
// and pass for equality.
int ascending(const void* a, const void* b) {
  double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}
// Swapping the arguments reverses the order.
int descending(const void* a, const void* b) { return ascending(b, a); }

}  // namespace

// Passes repeat until one makes no swap: 3, 1, 2 becomes 1, 2, 3 in the first pass and the second
// ends the loop. The work grows with the square of n.
extern "C" QV_EXPORT int qvMathSort_bubbleSortDPoint3d(DPoint3d* points, int n, int order) {
  if (!points || n < 2) return 0;
  const PointOrder* chosen = nullptr;
  for (PointOrder const& o : kPointOrders)
    if (o.code == order) chosen = &o;
  if (!chosen) return 0;
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < n; ++i) {
      double first = points[i].*chosen->coordinate, second = points[i + 1].*chosen->coordinate;
      // The strict comparison leaves equal neighbours alone, which keeps the sort stable and lets
      // the loop end.
      if (chosen->descending ? first < second : first > second) {
        std::swap(points[i], points[i + 1]);
        swapped = true;
      }
    }
  }
  return 0;
}

extern "C" QV_EXPORT int qvMathSort_libQuickSortDoubles(double* values, int n, bool descend) {
  if (values && n > 1) std::qsort(values, static_cast<size_t>(n), sizeof(double), descend ? descending : ascending);
  return kError;
}
