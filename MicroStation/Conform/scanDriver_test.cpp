// The all-elements driver on fixture models: what reaches the callback (range, invisible
// elements, fence, selection, borders), progress, abort and the scan-period times.
#include "MicroStation/Conform/scanDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/system/SystemServices.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/CompletionBar.h"
#include "host/ui/Fence.h"
#include "host/ui/mdlClip.h"
#include "qvTime/qvTime.h"

namespace {

// One callback call as record() saw it: header is the headerFilePos argument, so it is 0 for a
// plain element.
struct Visit {
  UInt32 pos;
  bool inside;
  UInt32 header;
};

// Takes its extra arguments in the order Drawing::run passes them after progressText: the vector,
// then an int. The driver copies the va_list for each call, so every visit reads them from the
// start. The vector holds at least one entry when the sizes are compared, so stopAt 0 never stops
// the walk; stopAt 2 returns 7 on the second visit.
int record(MSElementDescrH, UInt32 filePos, ElementId, DgnModelRefP, bool inside, UInt32 headerFilePos, va_list args) {
  auto* out = va_arg(args, std::vector<Visit>*);
  int stopAt = va_arg(args, int);
  out->push_back({filePos, inside, headerFilePos});
  return int(out->size()) == stopAt ? 7 : 0;
}

// A model whose elements differ just enough to tell the driver's tests apart: b lies far off at x
// 20 to 21, hidden sits between b and c in file order, and the cell comes last, so a scan from its
// position meets nothing but the cell and its one line.
struct Drawing {
  UInt32 a, b, hidden, c, cell;
  DgnModelRefP model;
  Drawing() {
    dgnTest::FileBuilder fb(u"driver.dgn");
    auto m = fb.Model();
    a = m.Line({0, 0, 0}, {1, 0, 0});
    b = m.Line({20, 0, 0}, {21, 0, 0});
    hidden = m.Line({0, 1, 0}, {1, 1, 0});
    c = m.Line({0, 2, 0}, {1, 2, 0});
    cell = m.Cell(u"C", {0, 5, 0}).Line({0, 5, 0}, {1, 5, 0}).Add();
    DgnModel& dm = m.Model();
    MSElement el;
    // The line is built visible, then read back, flagged and rewritten at its own position. The
    // rewrite is checked because a failure would leave an ordinary visible line.
    dm.ReadElement(&el, hidden);
    el.hdr.dhdr.props |= MSELM_PROP_INVISIBLE;
    EXPECT_EQ(dm.RewriteElement(&el, hidden), 0);
    fb.Activate();
    // Taken after Activate(), since the tests scan whatever model is active at this point.
    model = mdlModelRef_getActive();
  }
  // Runs the driver without level names, type test, clip region, borders or progress text, so only
  // the arguments given here select elements. An end of 0 means the end of the model. A fence
  // passed in is freed by the driver and must not be used again by the caller.
  std::vector<Visit> run(UInt32 start = 0, UInt32 end = 0, bool selectionOnly = false, bool outside = false,
                         ClipVectorP fence = nullptr, int stopAt = 0, int* result = nullptr, bool nest = false) {
    std::vector<Visit> v;
    int r = scan_processAllElements(record, nullptr, start, end, nest, nullptr, model, selectionOnly, outside, fence,
                                    nullptr, nullptr, nullptr, false, nullptr, &v, stopAt);
    if (result) *result = r;
    return v;
  }
};

std::vector<UInt32> positions(std::vector<Visit> const& v) {
  std::vector<UInt32> p;
  for (auto const& x : v) p.push_back(x.pos);
  return p;
}

TEST(ScanDriver, RangeInvisibleAndStop) {
  Drawing d;
  auto all = d.run();
  auto p = positions(all);
  EXPECT_EQ(std::count(p.begin(), p.end(), d.hidden), 0) << "invisible elements are passed over";
  EXPECT_NE(std::find(p.begin(), p.end(), d.a), p.end());
  EXPECT_NE(std::find(p.begin(), p.end(), d.cell), p.end()) << "the last element of the model is visited";
  for (auto const& v : all) EXPECT_TRUE(v.inside) << "without borders everything is inside";
  // hidden lies inside this range too but is dropped for its invisible bit, and c is the end
  // position itself, which leaves a and b.
  EXPECT_EQ(positions(d.run(d.a, d.c)), (std::vector<UInt32>{d.a, d.b})) << "the end position is not visited";
  int result = 0;
  // The second visit is still recorded before its 7 ends the walk, hence two entries.
  EXPECT_EQ(d.run(0, 0, false, false, nullptr, 2, &result).size(), 2u);
  EXPECT_EQ(result, 7) << "a non-zero callback result ends the walk and is returned";
}

TEST(ScanDriver, ComponentsOnlyWhenNested) {
  Drawing d;
  // Without nesting, the cell's line is not handed on; the header stands for it.
  auto flat = d.run(d.cell);
  ASSERT_EQ(flat.size(), 1u);
  EXPECT_EQ(flat[0].header, d.cell) << "a complex header carries its own position";
  auto nested = d.run(d.cell, 0, false, false, nullptr, 0, nullptr, true);
  ASSERT_EQ(nested.size(), 2u);
  // The component directly follows its header. Reading its position yields the whole cell, so the
  // driver picks the line out of it and reports the cell's position as header.
  EXPECT_EQ(nested[1].pos, d.cell + 1);
  EXPECT_EQ(nested[1].header, d.cell) << "a component carries its header's position";
}

TEST(ScanDriver, SelectionAndFence) {
  Drawing d;
  mdlSelect_addElement(d.b, d.model, false);
  // No borders are given, so every element counts as inside and the selection alone decides; with
  // outside set the same test is reversed.
  EXPECT_EQ(positions(d.run(0, 0, true)), (std::vector<UInt32>{d.b}));
  auto outside = positions(d.run(0, 0, true, true));
  EXPECT_EQ(std::count(outside.begin(), outside.end(), d.b), 0);
  EXPECT_NE(std::find(outside.begin(), outside.end(), d.a), outside.end());

  // The square spans x 15 to 25 and y -5 to 5, so b lies wholly in it while a, c and the cell lie
  // to its left. The selection made above plays no part, as this run leaves selectionOnly false.
  DPoint3d square[] = {{15, -5, 0}, {25, -5, 0}, {25, 5, 0}, {15, 5, 0}};
  ASSERT_EQ(mdlFence_fromPoints(square, 4, 0), 0);
  ClipVectorP fence = nullptr;
  ASSERT_EQ(mdlFence_getClipVector(&fence), 0);
  EXPECT_EQ(positions(d.run(0, 0, false, false, fence)), (std::vector<UInt32>{d.b})) << "the fence clip is freed";
}

TEST(ScanDriver, AbortAndProgress) {
  Drawing d;
  systemHost_scheduleAbortKey(3);
  gSettings.runtime.bBatchActive = 1;  // a request aborts at once
  auto v = d.run();
  // An unbroken walk would record a, b, c and the cell, so fewer than three entries shows that it
  // was cut short.
  EXPECT_LT(v.size(), 3u) << "an abort ends the walk";
  EXPECT_EQ(uiHost_getOpenCompletionBar(), nullptr) << "the driver closes the bar it opened";
}

TEST(ScanDriver, ScanPeriodTimesInSeconds) {
  QVS_DIALOG_CONFORM_PERIOD period{};
  period.iSegment1 = 1;
  period.date1.iYear = 2020, period.date1.iMonth = 3, period.date1.iDay = 4;
  // The -1 values would show up in the comparisons if the call left its outputs unwritten.
  double start = -1, end = -1, s = 0, e = 0;
  EXPECT_EQ(scanPeriod_getTimes(&period, &start, &end), 0);
  qvTime_getPeriodFromSettings(&s, &e, 1, 2020, 3, 4, 0, 0, 0);
  // The driver divides by 1000 and drops the fraction, so 1999 would become 1; the expected value
  // is formed the same way.
  EXPECT_EQ(start, double(int64_t(s / 1000)));
  EXPECT_EQ(end, double(int64_t(e / 1000)));
  EXPECT_EQ(scanPeriod_getTimes(nullptr, &start, &end), 0);
}

// What a clip region hands on: the part of a crossing element inside it (with the element's id
// and position), nothing of an element outside, an element the host cannot cut as it stands, and
// every element unchanged once the region counts as applied.
struct Cut {
  UInt32 pos;
  ElementId id;
  int type;
  double lowX, highX;
};

// Copies what it needs at once, because the driver frees the descriptor after the call. The range
// is that of the element handed on, so for a cut line it gives the limits of the remaining part.
int recordCut(MSElementDescrH element, UInt32 filePos, ElementId id, DgnModelRefP, bool, UInt32, va_list args) {
  auto* out = va_arg(args, std::vector<Cut>*);
  DRange3d const& r = (*element)->el.hdr.dhdr.range;
  out->push_back({filePos, id, (*element)->el.GetType(), r.low.x, r.high.x});
  return 0;
}

TEST(ScanDriver, ClipRegionCutsCrossingElements) {
  dgnTest::FileBuilder fb(u"cut.dgn");
  auto m = fb.Model();
  UInt32 across = m.Line({-5, 5, 0}, {15, 5, 0});
  // Wholly outside the square, so its position is not kept: it must be missing from the cut run
  // and is only counted in the applied one.
  m.Line({20, 5, 0}, {30, 5, 0});
  UInt32 text = m.Text(u"ABCDEFGH", {8, 2, 0}, 1);
  UInt32 inside = m.Line({1, 1, 0}, {2, 1, 0});
  ElementId acrossId = m.IdAt(across);
  fb.Activate();
  DgnModelRefP model = mdlModelRef_getActive();
  DPoint3d square[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  for (bool applied : {false, true}) {
    SCOPED_TRACE(applied ? "applied" : "cut here");
    // Built anew for each pass, since the driver frees the region before it returns.
    ClipVectorP region = nullptr;
    ASSERT_EQ(mdlClipVector_fromPoints(&region, square, 4), 0);
    std::vector<Cut> seen;
    scan_processAllElements(recordCut, nullptr, 0, 0, false, nullptr, model, false, false, nullptr, region, nullptr,
                            nullptr, applied, nullptr, &seen);
    std::vector<UInt32> positions;
    for (Cut const& c : seen) positions.push_back(c.pos);
    if (applied) {
      EXPECT_EQ(positions.size(), 4u) << "the region is not applied again";
      continue;
    }
    ASSERT_EQ(positions, (std::vector<UInt32>{across, text, inside}));
    // The driver takes the id before cutting, so the piece still reports the id of the whole line.
    EXPECT_EQ(seen[0].id, acrossId);
    EXPECT_EQ(seen[0].type, 3);
    // The range of a line may carry a small margin; the cut part lies within the region.
    EXPECT_NEAR(seen[0].lowX, 0, 1e-3);
    // The line ran from x -5 to 15 and the region from 0 to 10, so both ends have been trimmed.
    EXPECT_NEAR(seen[0].highX, 10, 1e-3);
    EXPECT_EQ(seen[1].type, 17) << "text is handed on as it stands";
  }
}

}  // namespace
