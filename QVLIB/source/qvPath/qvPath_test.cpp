// Stroked paths over real elements: shapes, grouped holes and long paths.
#include "qvPath/qvPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/dgn/mdlElementCreate.h"
#include "host/dgn/mdlElementGeometry.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "host/text/HostAlloc.h"

namespace {

// Turns real elements into stroked paths and paths back into elements, and compares counts,
// coordinates, types and area on the way. The fixture writes a file with a square, a square with
// holes and a text, and remembers their file positions for the tests to read. Descr and List free
// what the host heap gave them when they leave scope, also when a fatal check ends a test early.
// Paths made by hand cover the limits: too few points, exactly one full run, and more points than
// one run holds.
struct Descr {
  MSElementDescrP d = nullptr;
  ~Descr() { mdlElmdscr_freeAll(&d); }
};

// Owns its path list for the length of a scope. The arrays must come from the host heap, because
// qvPath_cleanUpPathList frees them there and closing a path reallocates its points.
struct List {
  QVPATH_LIST l;
  List() { qvPath_initPathList(&l); }
  ~List() { qvPath_cleanUpPathList(&l); }
  // Appends a path holding copies of the points.
  void add(std::vector<DPoint3d> const& pts) {
    l.paths = static_cast<QVPATH*>(dlmSystem_mdlRealloc(l.paths, size_t(l.count + 1) * sizeof(QVPATH)));
    // The extra byte keeps the request above zero for an empty vector.
    auto* p = static_cast<DPoint3d*>(dlmSystem_mdlMalloc(pts.size() * sizeof(DPoint3d) + 1));
    std::copy(pts.begin(), pts.end(), p);
    l.paths[l.count++] = QVPATH{int32_t(pts.size()), p};
  }
};

std::vector<DPoint3d> strokeOf(MSElementDescrCP d) {
  DPoint3d* pts = nullptr;
  int n = 0;
  EXPECT_EQ(mdlElmdscr_stroke(&pts, &n, d, 0), 0);
  std::vector<DPoint3d> v(pts, pts + n);
  dlmSystem_mdlFree(pts);
  return v;
}

// n points along a zig-zag, all distinct.
std::vector<DPoint3d> zigzag(int n) {
  std::vector<DPoint3d> v;
  // x is the index, so a point tells its place in the path. The first and last points differ, so a
  // closed path made from these gains one point.
  for (int i = 0; i < n; i++) v.push_back({double(i), double(i % 2), 0});
  return v;
}

struct QvPath : ::testing::Test {
  void SetUp() override {
    dgnTest::FileBuilder fb(u"paths.dgn");
    auto m = fb.Model();
    squarePos = m.Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
    holesPos = m.SquareWithHoles({20, 0, 0});
    textPos = m.Text(u"T", {0, 0, 0}, 1);
    fb.Activate();
  }
  // Ends the session so that the next test does not start with this one's active file.
  void TearDown() override { dgnHost_resetSession(); }
  Descr read(UInt32 pos) {
    Descr d;
    EXPECT_GT(mdlElmdscr_read(&d.d, pos, mdlModelRef_getActive(), false, nullptr), 0);
    return d;
  }
  UInt32 squarePos = 0, holesPos = 0, textPos = 0;
};

TEST_F(QvPath, ElementsBecomePathsAndAGroupedHoleOnePerComponent) {
  List list;
  Descr square = read(squarePos), holes = read(holesPos);
  ASSERT_EQ(qvPath_buildPathListFromElmDescr(square.d, &list.l, 0), 0);
  ASSERT_EQ(list.l.count, 1);
  EXPECT_EQ(list.l.paths[0].numPoints, 5);
  // Uses the same list without a cleanup, so the new paths are appended: 1 from the square plus 3
  // from the grouped hole give 4, each with 5 points, 20 in all.
  ASSERT_EQ(qvPath_buildPathListFromElmDescr(holes.d, &list.l, 0), 0);
  ASSERT_EQ(list.l.count, 4);
  EXPECT_EQ(qvPath_fullPathSize(&list.l), 20);
  EXPECT_EQ(list.l.paths[1].points[2].x, 30);   // the outer boundary comes first
  EXPECT_EQ(list.l.paths[2].points[0].x, 24);

  // An element without a linear form adds nothing.
  Descr text = read(textPos);
  EXPECT_EQ(qvPath_buildPathListFromElmDescr(text.d, &list.l, 0), QVPATH_ERROR);
  // The failed call may have grown the array by a cleared entry past count; the 4 paths already
  // there stay in use.
  EXPECT_EQ(list.l.count, 4);
  EXPECT_EQ(qvPath_buildPathListFromElmDescr(nullptr, &list.l, 0), QVPATH_ERROR);
  // The destructor of List cleans up again later, which is harmless because the list is left empty
  // with a null array.
  qvPath_cleanUpPathList(&list.l);
  EXPECT_EQ(list.l.count, 0);
  EXPECT_EQ(list.l.paths, nullptr);
  qvPath_cleanUpPathList(nullptr);
}

TEST_F(QvPath, AShapeWithHolesIsRebuiltFromItsPaths) {
  List list;
  Descr holes = read(holesPos);
  ASSERT_EQ(qvPath_buildPathListFromElmDescr(holes.d, &list.l, 0), 0);
  Descr made;
  // The open flag has no effect here: with several paths each one is made as a closed shape.
  ASSERT_EQ(qvPath_createElemFromPathList(&made.d, nullptr, &list.l, 0), 0);
  ASSERT_NE(made.d, nullptr);
  EXPECT_TRUE(mdlElmdscr_isGroupedHole(made.d));
  double area = 0;
  ASSERT_EQ(mdlElmdscr_areaProperties(&area, nullptr, nullptr, made.d, 0), 0);
  // A hole that cannot be made is left out and the status is still 0, so the area is what shows
  // that none was lost.
  EXPECT_DOUBLE_EQ(area, 92);
}

TEST_F(QvPath, ShortPathsGiveOneElement) {
  MSElement tpl;
  DPoint3d line[2] = {{0, 0, 0}, {1, 0, 0}};
  ASSERT_EQ(mdlLine_create(&tpl, nullptr, line), 0);
  tpl.hdr.dhdr.colour = 5;
  // pointsAfter is the length of the path in the list after the call, since closing appends to the
  // list's own array: 3 open points become 4, while a path that already ends at its start keeps
  // its 4.
  struct Case {
    std::vector<DPoint3d> points;
    int closed, status, type, pointsAfter;
  } cases[] = {
      // Three distinct points are closed to four and make a shape.
      {{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, 1, 0, MSELM_TYPE_Shape, 4},
      {{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}, {0, 0, 0}}, 1, 0, MSELM_TYPE_Shape, 4},
      {{{0, 0, 0}, {4, 0, 0}, {0, 3, 0}}, 0, 0, MSELM_TYPE_LineString, 3},
      {zigzag(101), 0, 0, MSELM_TYPE_LineString, 101},
      {{{0, 0, 0}, {4, 0, 0}}, 1, QVPATH_ERROR, 0, 3},
      {{{1, 1, 0}}, 0, QVPATH_ERROR, 0, 1},
  };
  for (auto const& c : cases) {
    List list;
    list.add(c.points);
    Descr made;
    EXPECT_EQ(qvPath_createElemFromPathList(&made.d, &tpl, &list.l, c.closed), c.status) << c.points.size();
    // Checked before the status because a refused path can have grown too: 2 points are closed to
    // 3, which is still short of the 4 a closed path needs.
    EXPECT_EQ(list.l.paths[0].numPoints, c.pointsAfter);
    if (c.status) {
      EXPECT_EQ(made.d, nullptr);
      continue;
    }
    ASSERT_NE(made.d, nullptr);
    EXPECT_EQ(made.d->el.GetType(), c.type);
    EXPECT_EQ(made.d->el.hdr.dhdr.colour, 5u);   // the template's symbology
  }
  Descr none;
  List empty;
  EXPECT_EQ(qvPath_createElemFromPathList(&none.d, nullptr, &empty.l, 0), QVPATH_ERROR);
}

TEST_F(QvPath, LongPathsBecomeComplexElementsThatFollowTheWholePath) {
  for (int closed : {0, 1}) {
    // 102 is the first length past the limit of 101 points; 250 needs a run in the middle that
    // joins others at both ends.
    for (int n : {102, 250}) {
      std::vector<DPoint3d> pts = zigzag(n);
      List list;
      list.add(pts);
      Descr made;
      ASSERT_EQ(qvPath_createElemFromPathList(&made.d, nullptr, &list.l, closed), 0);
      EXPECT_EQ(made.d->el.GetType(), closed ? MSELM_TYPE_ComplexShape : MSELM_TYPE_ComplexChain);
      // The path in the list gained its closing point during the call, so the copy needs it too
      // for the comparisons below.
      if (closed) pts.push_back(pts[0]);
      // Each line string starts where the one before ended, so no segment is missing.
      int runs = 0;
      std::vector<DPoint3d> previous;
      for (MSElementDescrP c = made.d->h.firstElem; c; c = c->h.next) {
        EXPECT_EQ(c->el.GetType(), MSELM_TYPE_LineString);
        std::vector<DPoint3d> run = strokeOf(c);
        EXPECT_LE(run.size(), size_t(QVPATH_MAX_RUN_POINTS));
        if (!previous.empty()) {
          EXPECT_EQ(run.front().x, previous.back().x) << "run " << runs;
        }
        previous = run;
        runs++;
      }
      // A full run of 101 points covers 100 segments. 102 points have 101 segments and need 2
      // runs; 250 have 249 and need 3.
      EXPECT_EQ(runs, int(std::ceil((pts.size() - 1) / 100.0))) << n;
      // Stroked as a whole the element gives the path back.
      std::vector<DPoint3d> back = strokeOf(made.d);
      // Neighbouring runs both store their joint, yet it must come out once: 102 points are kept
      // as runs of 101 and 2, and stroke back to 102.
      ASSERT_EQ(back.size(), pts.size()) << n << " closed " << closed;
      for (size_t i = 0; i < pts.size(); i++) {
        EXPECT_EQ(back[i].x, pts[i].x);
        EXPECT_EQ(back[i].y, pts[i].y);
      }
    }
  }
}

}  // namespace
