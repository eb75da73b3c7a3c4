// qvMathSort: sorting of points by one coordinate and of doubles.
#pragma once

#include "host/dgn/DgnTypes.h"

// Order codes of qvMathSort_bubbleSortDPoint3d (exactly one).
enum QVMATHSORT_Order : int {
  QVMATHSORT_AscendingX = 1,
  QVMATHSORT_DescendingX = 2,
  QVMATHSORT_AscendingY = 4,
  QVMATHSORT_DescendingY = 8,
  QVMATHSORT_AscendingZ = 16,
  QVMATHSORT_DescendingZ = 32,
};

extern "C" {

// Sorts n points in place by the coordinate the order code names, stably (equal coordinates keep
// their order); any other code leaves them as they are. 0.
int qvMathSort_bubbleSortDPoint3d(DPoint3d* points, int n, int order);
// Sorts n doubles with the runtime's quicksort, descending with the flag, else ascending. The
// status carries no information: 32768 in every case.
int qvMathSort_libQuickSortDoubles(double* values, int n, bool descending);

}  // extern "C"
