// Sorting points by a coordinate (stable, every order code) and doubles.
#include "qvMath/qvMathSort.h"
#include "qvStatus/qvStatus.h"

#include <gtest/gtest.h>

#include <vector>

using qv::kError;

namespace {

TEST(qvMathSort, PointsByEachOrderCodeKeepingTiesInOrder) {
  // z tells the points apart; x and y hold ties.
  const std::vector<DPoint3d> points = {{2, 1, 0}, {1, 3, 1}, {2, 2, 2}, {0, 1, 3}};
  // Points are identified by their z. Ascending by x, the values 2, 1, 2, 0 give z 3, 1, 0, 2,
  // where 0 stays ahead of 2 because both have x = 2; descending keeps that pair in the same
  // order.
  struct Case {
    int order;
    std::vector<double> zInOrder;
  } const cases[] = {
      {QVMATHSORT_AscendingX, {3, 1, 0, 2}},  {QVMATHSORT_DescendingX, {0, 2, 1, 3}},
      {QVMATHSORT_AscendingY, {0, 3, 2, 1}},  {QVMATHSORT_DescendingY, {1, 2, 0, 3}},
      {QVMATHSORT_AscendingZ, {0, 1, 2, 3}},  {QVMATHSORT_DescendingZ, {3, 2, 1, 0}},
      {3, {0, 1, 2, 3}},  // not one code: unchanged
  };
  for (Case const& c : cases) {
    // Each case sorts a fresh copy, so stability is judged against the original order.
    std::vector<DPoint3d> p = points;
    EXPECT_EQ(qvMathSort_bubbleSortDPoint3d(p.data(), static_cast<int>(p.size()), c.order), 0);
    std::vector<double> z;
    for (DPoint3d const& q : p) z.push_back(q.z);
    EXPECT_EQ(z, c.zInOrder) << "order " << c.order;
  }
}

TEST(qvMathSort, DoublesEitherWayWithAFixedStatus) {
  std::vector<double> v = {3.5, -1, 2, 10};
  EXPECT_EQ(qvMathSort_libQuickSortDoubles(v.data(), 4, false), kError);
  EXPECT_EQ(v, (std::vector<double>{-1, 2, 3.5, 10}));
  // Reverses the ascending result of the first call, so the flag must really change the order.
  EXPECT_EQ(qvMathSort_libQuickSortDoubles(v.data(), 4, true), kError);
  EXPECT_EQ(v, (std::vector<double>{10, 3.5, 2, -1}));
  // A null array is left alone even with a count of 4.
  EXPECT_EQ(qvMathSort_libQuickSortDoubles(nullptr, 4, true), kError);
}

}  // namespace
