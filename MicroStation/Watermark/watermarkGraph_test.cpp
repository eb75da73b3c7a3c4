// The file-history chart: its axes against their tables (local time pinned to UTC), the entries
// collected from a drawing, the dialog texts, what the drawing area draws (read back from the
// dialog's drawing record), the selection by scan period, and a picture for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Watermark/newHisto.h"
#include "MicroStation/Watermark/watermarkGraph.h"
#include "MicroStation/Watermark/watermarkGraphTexts.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/testing/DgnFixture.h"
#include "host/ui/CompletionBar.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

using watermarkGraph::Entry;
namespace G = watermarkGraph;

struct PinnedTime : ::testing::Test {
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
  }
};

constexpr uint32_t kT0 = 1700000000u;   // 14 Nov 2023 22:13:20 UTC

using AxisTest = PinnedTime;

TEST_F(AxisTest, TheDateAxisAdaptsItsUnitToTheSpanAndKeepsAStoredCoarseness) {
  struct Case {
    uint32_t span;
    int stored, level, minorCode;
    uint32_t majorStep;
  } const cases[] = {
      {59, 0, 1, 0, 10},                         // 10-second majors
      {61, 0, 2, 1, 60},
      {3 * 86400, 0, 6, 5, 86400},               // day majors
      {20 * 86400, 0, 7, 6, 604800},
      {150 * 86400, 0, 9, 6, 2629800},
      {40u * 31557600u, 0, 14, 12, 126230400},   // four-year majors
      {86400, 13, 13, 12, 63115200},             // a stored two-year level wins over one day
      {30, 5, 5, 4, 21600},                      // a stored level 5 keeps six-hour majors
  };
  for (Case const& c : cases) {
    G::DateAxis a = G::dateAxis(kT0, kT0 + c.span, c.stored);
    EXPECT_EQ(a.level, c.level) << c.span;
    EXPECT_EQ(a.minorCode, c.minorCode) << c.span;
    EXPECT_EQ(a.majorStep, c.majorStep) << c.span;
    EXPECT_EQ(a.start, kT0 - kT0 % c.majorStep) << c.span;
    EXPECT_GE(a.majors, 2) << c.span;
    EXPECT_GE(uint64_t(a.start) + uint64_t(a.majors) * a.majorStep, uint64_t(kT0) + c.span) << c.span;
    EXPECT_EQ(a.minors, int(a.majors * a.minorsPerMajor)) << c.span;
  }
  // Month majors have 30.4375 minors of a day each.
  G::DateAxis months = G::dateAxis(kT0, kT0 + 150 * 86400, 0);
  EXPECT_EQ(months.minorStep, 86400u);
}

TEST_F(AxisTest, MajorLabelsFollowTheLevel) {
  struct Case {
    int level;
    char16_t const* first;
    char16_t const* second;
  } const cases[] = {
      {1, u"22:13:20", u"14 Nov 23"}, {6, u"Tue 22:13", u"14 Nov 23"}, {9, u"14 Nov", u"2023"},
      {12, u"Nov 2023", u""},         {14, u"2023", u""},              {15, u"Invalid Date", u""},
  };
  for (Case const& c : cases) {
    std::u16string one, two;
    G::majorLabel(c.level, kT0, &one, &two);
    EXPECT_EQ(one, c.first) << c.level;
    EXPECT_EQ(two, c.second) << c.level;
  }
}

TEST(CountAxis, TicksAndStepsByTheLargestCount) {
  struct Case {
    long largest;
    int code, ticks;
    long step;
  } const cases[] = {
      {0, 0, 5, 1},        {4, 0, 5, 1},          {5, 1, 10, 1},         {19, 2, 10, 2},
      {20, 3, 5, 10},      {499, 6, 5, 100},      {1999, 8, 10, 200},    {4999, 9, 5, 1000},
      {5000, 10, 10, 1000}, {10000, 10, 10, 1000}, {12345, 10, 10, 2000}, {100000, 10, 10, 11000},
      {100001, 11, 10, 20000},
  };
  for (Case const& c : cases) {
    G::CountAxis a = G::countAxis(c.largest);
    EXPECT_EQ(a.code, c.code) << c.largest;
    EXPECT_EQ(a.ticks, c.ticks) << c.largest;
    EXPECT_EQ(a.step, c.step) << c.largest;
    EXPECT_GE(a.top(), c.largest) << c.largest;
  }
}

TEST(Bars, EveryEntryFallsInExactlyOneBar) {
  // 59 seconds: 10-second majors with 1-second minors from an aligned start.
  const uint32_t start = kT0 - kT0 % 10;
  G::DateAxis a = G::dateAxis(start, start + 59, 0);
  std::vector<Entry> entries{{start, 1}, {start + 1, 2}, {start + 2, 3}, {start + 59, 4}, {start + 59, 5}};
  std::vector<long> bars = G::barCounts(a, entries);
  ASSERT_EQ(int(bars.size()), a.minors);
  EXPECT_EQ(bars[0], 2);        // the axis start and the first second
  EXPECT_EQ(bars[1], 1);
  EXPECT_EQ(bars[58], 2);       // up to and including start + 59
  long total = 0;
  for (long b : bars) total += b;
  EXPECT_EQ(total, 5);
}

TEST(Sorting, TheBoundedSortStopsAtItsPassesOrWhenSorted) {
  std::vector<Entry> e{{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}};
  std::vector<Entry> once = e;
  EXPECT_TRUE(G::boundedSort(once, 1, nullptr));
  EXPECT_EQ(once.back().time, 5u);   // one pass moves the latest to the end only
  EXPECT_EQ(once.front().time, 4u);
  EXPECT_TRUE(G::boundedSort(e, 100, nullptr));
  for (size_t i = 1; i < e.size(); ++i) EXPECT_LE(e[i - 1].time, e[i].time);
  std::vector<Entry> aborted{{2, 0}, {1, 1}};
  EXPECT_FALSE(G::boundedSort(aborted, 4, [](int, int) { return true; }));
}

// ---- the dialog over a drawing ------------------------------------------------------------------

auto& histo() { return gSettings.dialog.histo; }
auto& period() { return gSettings.dialog.conform.period; }

struct History : PinnedTime {
  std::unique_ptr<qvtest::DialogResources> resources;
  std::unique_ptr<dgnTest::FileBuilder> fb;
  std::unique_ptr<dgnTest::ModelBuilder> m;
  rt::testing::TempDir dir;
  void SetUp() override {
    PinnedTime::SetUp();
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mainSettings_setTableDefaults(&gSettings);
    fb = std::make_unique<dgnTest::FileBuilder>(u"history.dgn");
    m = std::make_unique<dgnTest::ModelBuilder>(fb->Model());
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  void TearDown() override {
    newHisto_closeDialog();
    newHisto_releaseAll();
    mdlSelect_freeAll();
    dialogMgr_reset();
    dlgHost_reset();
    uiHost_resetCompletionBar();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
  // Sets the element's modification time (seconds since 1970) as a change long ago would have.
  void stamp(UInt32 pos, uint32_t seconds) {
    const_cast<MSElement*>(m->Model().PeekElement(pos))->ehdr.lastModified = double(seconds) * 1000.0;
  }
  UInt32 lineAt(uint32_t seconds) {
    const double x = double(m->Model().GetEof());
    UInt32 pos = m->Line({x, 0, 0}, {x + 1, 1, 0});
    stamp(pos, seconds);
    return pos;
  }
  bool active = false;
  void activate() {
    if (!active) fb->Activate();
    active = true;
  }
  MSDialogP open() {
    activate();
    EXPECT_EQ(newHisto_showDialog(histo().iChartType, 0, 0, 0), 0);
    MSDialogP db = mdlDialog_find(NEWHISTO_DialogId, nullptr);
    EXPECT_NE(db, nullptr);
    return db;
  }
  void draw(MSDialogP db) {
    DialogItem* area = mdlDialog_itemGetByTypeAndId(db, RTYPE_Generic, NEWHISTO_GraphId, 0);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(mdlDialog_itemDraw(db, area->itemIndex), 0);
  }
  std::vector<DialogMgrDrawOp> ops(MSDialogP db, int kind) {
    std::vector<DialogMgrDrawOp> out;
    for (int i = 0, n = dialogMgr_drawOpCount(db); i < n; ++i) {
      DialogMgrDrawOp op{};
      if (dialogMgr_getDrawOp(db, i, &op) && op.kind == kind && op.itemId == NEWHISTO_GraphId) out.push_back(op);
    }
    return out;
  }
  bool drewText(MSDialogP db, std::u16string const& prefix) {
    for (DialogMgrDrawOp const& op : ops(db, DIALOGMGR_DRAW_TEXT))
      if (std::u16string(op.text).rfind(prefix, 0) == 0) return true;
    return false;
  }
  bool visible(MSDialogP db, UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return it && mdlDialog_itemIsVisible(db, it->itemIndex);
  }
  // A scan period from one day until another: after the first date, joined ("until") with
  // before the second.
  void scanPeriod(int y1, int m1, int d1, int y2, int m2, int d2) {
    auto& p = period();
    p.bActiveDate1 = 1, p.bActiveDate2 = 1, p.iOperator = 2;
    p.iMode1 = 0, p.iSegment1 = 1, p.iMode2 = 0, p.iSegment2 = 0;
    p.date1.iYear = y1, p.date1.iMonth = m1, p.date1.iDay = d1;
    p.date2.iYear = y2, p.date2.iMonth = m2, p.date2.iDay = d2;
  }
};

TEST_F(History, TheTextsNameTheEarliestAndLatestEntryAndTheShareBefore2000) {
  const uint32_t y1995 = 800000000u;   // 9 May 1995
  lineAt(y1995);
  lineAt(y1995 + 86400);
  lineAt(kT0);
  lineAt(kT0 + 60);
  lineAt(kT0 + 3600);
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(histo().iTotalElmCount, 5);
  EXPECT_STREQ(histo().cFirstElmCreateDateA, "On 09 May 1995 at 06:13:20");
  EXPECT_STREQ(histo().cLastElmModifyDateA, "On 14 Nov 2023 at 23:13:20");
  EXPECT_STREQ(histo().cElmsNotWrittenA, "2 (40.00% of all elements, shown in red)");
  EXPECT_TRUE(visible(db, RTYPE_Text, NEWHISTO_NotWrittenId));
  // Without a file property the dates come from the file or the current time.
  EXPECT_EQ(std::string(histo().cCreationDateA).rfind("On ", 0), 0u);
  EXPECT_NE(std::string(histo().cCreationDateA).find("from a MicroStation v8 seed file"), std::string::npos);
  // The segment between the old entries of the cumulative line is red.
  histo().iChartType = 1;
  draw(db);
  bool red = false;
  for (DialogMgrDrawOp const& op : ops(db, DIALOGMGR_DRAW_LINES))
    if (op.rgb == dialogMgr_paletteRgb(DIALOGMGR_COLOR_RED)) red = true;
  EXPECT_TRUE(red);
}

TEST_F(History, WithoutOldEntriesTheYear2000TextIsHidden) {
  lineAt(kT0);
  lineAt(kT0 + 10);
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(visible(db, RTYPE_Text, NEWHISTO_NotWrittenId));
  EXPECT_STREQ(histo().cElmsNotWrittenA, "");
}

TEST_F(History, EntriesWithinThirtySecondsDrawOneDotOnTheCumulativeLine) {
  for (uint32_t t : {kT0, kT0 + 5, kT0 + 30}) lineAt(t);
  histo().iChartType = 1;
  histo().iShowScanPeriod = 0;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  draw(db);
  // A dot is a stack of short horizontal strokes in the line's colour; no sloped segment.
  int blue = 0;
  for (DialogMgrDrawOp const& op : ops(db, DIALOGMGR_DRAW_LINES))
    if (op.rgb == dialogMgr_paletteRgb(DIALOGMGR_COLOR_BLUE)) {
      ++blue;
      EXPECT_EQ(op.bounds.originY, op.bounds.cornerY);
    }
  EXPECT_EQ(blue, 9);   // radius 4: rows -4..4
  // The axis codes of the drawing are kept: 30 seconds is level 1, 3 entries the count axis 0-5.
  EXPECT_EQ(histo().iXMajorInterval, 1);
  EXPECT_EQ(histo().iYInterval, 0);
  EXPECT_TRUE(drewText(db, u"4"));   // ticks 0 to 4 of the axis 0..5
  EXPECT_FALSE(drewText(db, u"5"));
}

TEST_F(History, ScanMarkersAndTheCountInsideThePeriodFollowTheSwitch) {
  lineAt(kT0 - 10 * 86400);
  lineAt(kT0);
  lineAt(kT0 + 86400);
  // 10 Nov 2023 to 20 Nov 2023.
  scanPeriod(2023, 11, 10, 2023, 11, 20);
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  histo().iShowScanPeriod = 1;
  draw(db);
  EXPECT_TRUE(drewText(db, u"Scan Start: 10-Nov-2023"));
  EXPECT_TRUE(drewText(db, u"Scan End: 20-Nov-2023"));
  EXPECT_EQ(histo().iTotalElmsInScanRange, 2);
  EXPECT_TRUE(visible(db, RTYPE_ToggleButton, NEWHISTO_ShowScanPeriodId));
  // Switched off: no markers, and the count is left as it was.
  histo().iShowScanPeriod = 0;
  histo().iTotalElmsInScanRange = 77;
  draw(db);
  EXPECT_FALSE(drewText(db, u"Scan Start"));
  EXPECT_EQ(histo().iTotalElmsInScanRange, 77);
  // Without a period the period's items are hidden.
  period().bActiveDate1 = 0;
  draw(db);
  EXPECT_FALSE(visible(db, RTYPE_ToggleButton, NEWHISTO_ShowScanPeriodId));
}

TEST_F(History, TheHistogramDrawsOneBarPerBusyIntervalAndMarksTheWatermark) {
  activate();
  for (int k = 0; k < 6; ++k) lineAt(kT0 + uint32_t(k) * 3600);
  WatermarkInfo info = wmTest::sampleInfo();
  info.timePlaced = kT0 + 3 * 3600;
  const UInt32 cell = wmTest::addRecords(m->CellOfThree(u"WMARK", {5, 5, 0}), m->Ref(), info);
  watermarkUserData_free(&info);
  ASSERT_NE(cell, 0u);
  stamp(cell, kT0 + 3 * 3600);
  histo().iChartType = 0;
  histo().iShowScanPeriod = 0;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  draw(db);
  EXPECT_EQ(histo().iTotalElmCount, 7);
  // Six busy hours: 6 filled bars (the hour of the watermark holds two entries).
  EXPECT_EQ(ops(db, DIALOGMGR_DRAW_RECTFILL).size(), 1u + 6u);   // the cleared area and the bars
  EXPECT_TRUE(drewText(db, wmGraphText::kPlaced));
  EXPECT_FALSE(drewText(db, wmGraphText::kInvalidated));
  // Invalidated since (the entries collected again, as after any write): both markers. Its
  // records gone since the collection: none.
  UInt32 at = cell;
  ASSERT_EQ(watermark_rejectWaterMark(&at, nullptr, nullptr, nullptr, 2), 0);
  newHisto_releaseAll();
  draw(db);
  EXPECT_TRUE(drewText(db, wmGraphText::kPlaced));
  EXPECT_TRUE(drewText(db, wmGraphText::kInvalidated));
  ASSERT_EQ(m->Model().DeleteElement(at), 0);
  draw(db);
  EXPECT_FALSE(drewText(db, wmGraphText::kPlaced));
}

// A scan period switched on in Conform's scan options redraws the open chart: its period items
// show and the count inside the period follows; while drawing is not allowed nothing is drawn.
TEST_F(History, ConformsScanOptionsRedrawTheOpenChart) {
  lineAt(kT0);
  lineAt(kT0 + 86400);
  scanPeriod(2023, 11, 10, 2023, 11, 20);
  period().bAllow = 1;
  period().bActiveDate1 = 0;
  histo().iShowScanPeriod = 1;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  draw(db);
  ASSERT_FALSE(visible(db, RTYPE_ToggleButton, NEWHISTO_ShowScanPeriodId));
  MSDialogP options = mdlDialog_open(nullptr, 38);
  ASSERT_NE(options, nullptr);
  newHisto_allowDraw(0);
  ASSERT_EQ(dialogMgr_runScript(options, "toggle tBtn 35065", nullptr), 0);
  EXPECT_EQ(period().bActiveDate1, 1);
  EXPECT_FALSE(visible(db, RTYPE_ToggleButton, NEWHISTO_ShowScanPeriodId)) << "drawing not allowed";
  newHisto_allowDraw(1);
  histo().iTotalElmsInScanRange = 77;
  ASSERT_EQ(dialogMgr_runScript(options, "toggle tBtn 35065\ntoggle tBtn 35065", nullptr), 0);
  EXPECT_TRUE(visible(db, RTYPE_ToggleButton, NEWHISTO_ShowScanPeriodId));
  EXPECT_TRUE(visible(db, RTYPE_Text, NEWHISTO_InScanRangeId));
  EXPECT_EQ(histo().iTotalElmsInScanRange, 2);
  mdlDialog_closeDialog(options);
}

TEST_F(History, ThePictureOfTheFileHistory) {
  for (int k = 0; k < 40; ++k) lineAt(kT0 + uint32_t(k * k) * 900);
  scanPeriod(2023, 11, 16, 2023, 11, 30);
  histo().iChartType = 1;
  histo().iShowScanPeriod = 1;
  MSDialogP db = open();
  ASSERT_NE(db, nullptr);
  draw(db);
  const char* out = std::getenv("QV_PNG_DIR");
  const std::string path = (out && *out ? std::string(out) : dir.path()) + "/file-history.png";
  ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

TEST_F(History, SelectingInsideOrOutsideTheScanPeriod) {
  const UInt32 before = lineAt(kT0 - 30 * 86400);
  const UInt32 inside = lineAt(kT0);
  activate();
  // No period: nothing is selected.
  EXPECT_EQ(newHisto_selectWithinScanPeriod(true, false), 0);
  EXPECT_EQ(mdlSelect_numSelected(), 0);
  scanPeriod(2023, 11, 10, 2023, 11, 20);
  EXPECT_EQ(newHisto_selectWithinScanPeriod(true, true), 0);
  EXPECT_TRUE(mdlSelect_isElementSelected(inside, m->Ref()));
  EXPECT_FALSE(mdlSelect_isElementSelected(before, m->Ref()));
  EXPECT_EQ(newHisto_selectWithinScanPeriod(true, false), 0);
  EXPECT_TRUE(mdlSelect_isElementSelected(before, m->Ref()));
  EXPECT_EQ(newHisto_selectWithinScanPeriod(false, true), 0);
  EXPECT_FALSE(mdlSelect_isElementSelected(inside, m->Ref()));
  EXPECT_TRUE(mdlSelect_isElementSelected(before, m->Ref()));
}

}  // namespace
