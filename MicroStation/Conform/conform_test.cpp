// The Conform loop on fixture drawings with a small dictionary: where a step stops, resuming
// after the located element or component, the kind rules of cells, the ignore list and the end
// summary.
#include "MicroStation/Conform/conform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Conform/conformTexts.h"
#include "MicroStation/Features/tree/featureFunc.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlModelRef.h"
#include "host/file/mdlSystemTicks.h"
#include "host/ui/Fence.h"
#include "MicroStation/Tools/tools.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using conformTest::onLevel;
using conformTest::Session;

struct Drawing {
  dgnTest::FileBuilder fb{u"conform.dgn"};
  LevelId good = fb.Level(u"Good"), bad = fb.Level(u"Bad"), other = fb.Level(u"Other");
  dgnTest::ModelBuilder m = fb.Model();
  ElementId id(UInt32 pos) { return m.IdAt(pos); }
};

TEST(ConformLoop, StopsOnEachUnmatchedElementOnceThenSummarises) {
  Drawing d;
  d.m.OnLevel(d.good).Line({0, 0, 0}, {1, 0, 0});
  UInt32 bad1 = d.m.OnLevel(d.bad).Line({0, 1, 0}, {1, 1, 0});
  d.m.OnLevel(d.good).Line({0, 2, 0}, {1, 2, 0});
  UInt32 bad2 = d.m.OnLevel(d.other).Line({0, 3, 0}, {1, 3, 0});
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);

  EXPECT_EQ(conform_start(mdlModelRef_getActive()), 0);
  EXPECT_EQ(s.located(), d.id(bad1)) << "the first element no feature matches";
  EXPECT_EQ(gScanStats.matched, 1);
  ASSERT_NE(flatList_candidates(), nullptr) << "candidates are built for the located element";
  s.next();
  EXPECT_EQ(s.located(), d.id(bad2)) << "Next goes on after the located element";
  s.next();
  EXPECT_EQ(s.located(), 0u) << "the end of the range";
  EXPECT_EQ(gSettings.conform.scanFilePos, 0u);
  EXPECT_EQ(gScanStats.unmatched, 2);
  EXPECT_EQ(gScanStats.matched, 2);
  EXPECT_EQ(std::u16string(conform_getLastMessageText()),
            u"End of design file.\n\n2 unmatched feature(s)\n0 changed\n0 ignored\n");
}

// A stop's candidates are made when first read; whatever happens to the dictionary or to the
// located symbology in between, the list read holds the rows and scores it had at the stop.
TEST(ConformLoop, CandidatesReadLaterAreThoseOfTheStop) {
  struct Row {
    int id, m, x;
    bool operator==(Row const&) const = default;
  };
  auto rows = [](QVLIB_LINKEDLISTNODE* list) {
    std::vector<Row> r;
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
      auto const* e = static_cast<QVLIB_FLATFEATURE const*>(n->data);
      r.push_back({e->featureId, e->score.matchWeight, e->score.mismatchWeight});
    }
    return r;
  };
  struct Case {
    const char* name;
    void (*change)(featureTest::Tree&);
  };
  const Case cases[] = {
      {"a feature added", [](featureTest::Tree& t) { feature_addNew(t.head, &t["A"]->options, -1, 0); }},
      {"a feature deleted", [](featureTest::Tree& t) { featureFunc_delete(t["B"], nullptr); }},
      {"a feature moved", [](featureTest::Tree& t) { feature_moveFeature(t.head, t["C"], t["A"], FEATURE_PASTE_Before); }},
      {"the features sorted", [](featureTest::Tree& t) { featureTable_sortSiblings(t.head->firstChild, 0); }},
      {"the located symbology rewritten",
       [](featureTest::Tree&) { std::strcpy(gSettings.conform.conformSymbology.levelName, "Good"); }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    d.m.OnLevel(d.bad).Line({0, 1, 0}, {1, 1, 0});
    d.fb.Activate();
    featureTest::Tree tree("T\n  C\n  B\n  A\n");
    onLevel(tree["A"], "Good");
    onLevel(tree["B"], "Bad");
    tree["B"]->options.switches.colourOn = 1;
    tree["B"]->options.symbology.colour = 7;
    onLevel(tree["C"], "Other");
    Session s(tree.head);
    ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
    ASSERT_NE(s.located(), 0u);
    QVLIB_LINKEDLISTNODE* atStop =
        flatList_createList(tree.head, feature_getFeatureTypeBySym(&gSettings.conform.conformSymbology));
    flatList_scoreAll(atStop, &gSettings.conform.conformSymbology);
    const std::vector<Row> expected = rows(atStop);
    flatList_destroyList(&atStop);
    ASSERT_EQ(expected.size(), 3u);
    c.change(tree);
    EXPECT_EQ(rows(flatList_candidates()), expected);
  }
}

// The scan steps of a pass share the dictionary's precomputed first-match tests; a feature whose
// options change in place between two steps (through a writer that says so) or a feature added
// between them changes what the next step matches. The drawing has enough elements before the
// first stop for the tests to have been made by then.
TEST(ConformLoop, AFeatureChangedBetweenStepsChangesTheNextMatch) {
  struct Case {
    const char* name;
    void (*change)(featureTest::Tree&);
  };
  const Case cases[] = {
      {"the level edited in place",
       [](featureTest::Tree& t) {
         std::strcpy(t["A"]->options.symbology.levelName, "Bad");
         feature_optionsChanged();
       }},
      {"the element types set from the feature's type",
       [](featureTest::Tree& t) {
         QVLIB_SYMBOLOGYDIALOG& o = t["B"]->options;
         o.symbology.elementType = 3;
         feature_setElmTypeMask(&o);
       }},
      {"a feature on the level added",
       [](featureTest::Tree& t) {
         QVLIB_SYMBOLOGYDIALOG options = t["A"]->options;
         std::strcpy(options.symbology.levelName, "Bad");
         ASSERT_NE(feature_addNew(t.head, &options, -1, 0), nullptr);
       }},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    for (int i = 0; i < 40; ++i) d.m.OnLevel(d.good).Line({0, double(i), 0}, {1, double(i), 0});
    UInt32 bad1 = d.m.OnLevel(d.bad).Line({0, 50, 0}, {1, 50, 0});
    for (int i = 0; i < 40; ++i) d.m.OnLevel(d.bad).Line({2, double(i), 0}, {3, double(i), 0});
    UInt32 last = d.m.OnLevel(d.other).Line({0, 60, 0}, {1, 60, 0});
    d.fb.Activate();
    featureTest::Tree tree("T\n  A\n  B\n");
    onLevel(tree["A"], "Good");
    // B accepts elements on Bad once it allows lines.
    tree["B"]->options.featureType = FEATURE_TYPE_Linear;
    tree["B"]->options.switches.levelOn = 1;
    std::strcpy(tree["B"]->options.symbology.levelName, "Bad");
    Session s(tree.head);
    ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
    ASSERT_EQ(s.located(), d.id(bad1));
    c.change(tree);
    s.next();
    EXPECT_EQ(s.located(), d.id(last)) << "the elements on Bad match now";
  }
}

// Without the dialog a stop's message is made when first read; it is the message of the stop even
// when the located symbology has been rewritten since (as Change does), and a later message
// replaces it.
TEST(ConformLoop, AStopMessageReadLaterIsThatOfTheStop) {
  Drawing d;
  d.m.OnLevel(d.bad).Line({0, 1, 0}, {1, 1, 0});
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
  ASSERT_NE(s.located(), 0u);
  const std::u16string atStop = conform_getLastMessageText();
  EXPECT_NE(atStop.find(u"Bad"), std::u16string::npos) << "the located element's level";
  ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
  std::strcpy(gSettings.conform.conformSymbology.levelName, "Good");
  gSettings.conform.conformSymbology.elementType = 17;
  EXPECT_EQ(std::u16string(conform_getLastMessageText()), atStop);
  ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
  conform_displayMessageText(u"later");
  EXPECT_EQ(std::u16string(conform_getLastMessageText()), u"later");
}

// The scan-type toggles pass over the elements of the feature types they switch off, as each
// element reads: a cell named "Smart Solid" is a 3D object, so the solids toggle passes over it
// while the cells toggle lets the other cell through.
TEST(ConformLoop, ScanTypeTogglesPassOverTheElementsOfTheirFeatureType) {
  using ScanTypes = decltype(gSettings.dialog.conform.scanType);
  struct Case {
    const char* name;
    decltype(ScanTypes::iLinear) ScanTypes::*off;  // null: every type scanned
    bool line, cell, solid;                         // the elements located
    const char* lastScanned;                        // the cell whose record the pass leaves
  };
  const Case cases[] = {
      {"every type", nullptr, true, true, true, "Smart Solid"},
      {"no solids", &ScanTypes::iSolid, true, true, false, "DOOR"},
      {"no linear", &ScanTypes::iLinear, false, true, true, "Smart Solid"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    const ElementId line = d.id(d.m.OnLevel(d.bad).Line({0, 1, 0}, {1, 1, 0}));
    const ElementId cell = d.id(d.m.OnLevel(d.bad).CellOfThree(u"DOOR", {0, 2, 0}));
    const ElementId solid = d.id(d.m.OnLevel(d.bad).CellOfThree(u"Smart Solid", {0, 4, 0}));
    d.fb.Activate();
    featureTest::Tree tree("T\n  A\n");
    onLevel(tree["A"], "Good");
    Session s(tree.head);
    gSettings.config.bCheckCellcomponents = 0;
    if (c.off) gSettings.dialog.conform.scanType.*c.off = 0;
    ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
    std::vector<ElementId> located;
    auto const& record = gSettings.conform.conformSymbology;
    while (s.located() && located.size() < 10) {
      // The stop's record is the located element's, whatever was passed over before it.
      located.push_back(s.located());
      if (s.located() == line) EXPECT_EQ(record.elementType, 3);
      else EXPECT_STREQ(record.cellName, s.located() == cell ? "DOOR" : "Smart Solid");
      s.next();
    }
    auto found = [&](ElementId id) { return std::find(located.begin(), located.end(), id) != located.end(); };
    EXPECT_EQ(found(line), c.line);
    EXPECT_EQ(found(cell), c.cell);
    EXPECT_EQ(found(solid), c.solid);
    // At the end the record is that of the last element scanned, not of one passed over.
    EXPECT_STREQ(record.cellName, c.lastScanned);
  }
}

// The steps of a pass share one scan iterator; what changes between two steps still takes effect
// at the next one: scan types switched off, the located element deleted, a level excluded.
TEST(ConformLoop, WhatChangesBetweenStepsTakesEffectAtTheNextStep) {
  struct Case {
    const char* name;
    void (*change)(UInt32 locatedPos);
    bool lineOnOther, cell;  // located after the change
  };
  static char excluded[] = "Other";
  const Case cases[] = {
      {"nothing", [](UInt32) {}, true, true},
      {"linear types off", [](UInt32) { gSettings.dialog.conform.scanType.iLinear = 0; }, false, true},
      {"the located element deleted", [](UInt32 pos) { mdlElement_undoableDelete(nullptr, pos, false); }, true, true},
      {"its level and the next one's excluded", [](UInt32) { gSettings.config.cCheckIgnoredLevelsP = excluded; }, false,
       true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Drawing d;
    d.m.OnLevel(d.good).Line({0, 0, 0}, {1, 0, 0});
    const UInt32 first = d.m.OnLevel(d.other).Line({0, 1, 0}, {1, 1, 0});
    d.m.OnLevel(d.good).Line({0, 2, 0}, {1, 2, 0});
    const ElementId lineOnOther = d.id(d.m.OnLevel(d.other).Line({0, 3, 0}, {1, 3, 0}));
    const ElementId cell = d.id(d.m.OnLevel(d.bad).CellOfThree(u"DOOR", {0, 4, 0}));
    d.fb.Activate();
    featureTest::Tree tree("T\n  A\n");
    onLevel(tree["A"], "Good");
    Session s(tree.head);
    char* const ignored = gSettings.config.cCheckIgnoredLevelsP;
    gSettings.config.cCheckIgnoredLevelsP = nullptr;
    gSettings.config.bCheckCellcomponents = 0;

    ASSERT_EQ(conform_start(mdlModelRef_getActive()), 0);
    ASSERT_EQ(s.located(), d.id(first));
    c.change(first);
    std::vector<ElementId> located;
    for (s.next(); s.located() && located.size() < 10; s.next()) located.push_back(s.located());
    gSettings.config.cCheckIgnoredLevelsP = ignored;
    auto found = [&](ElementId id) { return std::find(located.begin(), located.end(), id) != located.end(); };
    EXPECT_EQ(found(lineOnOther), c.lineOnOther);
    EXPECT_EQ(found(cell), c.cell);
    EXPECT_FALSE(found(d.id(first))) << "the located element is passed over";
  }
}

// A step started while another scans (here from the host's message pump, which the loop pumps at
// the first element of a pass) scans with an iterator of its own; both end, and the pass goes on.
TEST(ConformLoop, AStepInsideAStepScansWithAnIteratorOfItsOwn) {
  Drawing d;
  d.m.OnLevel(d.good).Line({0, 0, 0}, {1, 0, 0});
  const UInt32 inner = d.m.OnLevel(d.bad).Line({0, 1, 0}, {1, 1, 0});
  const ElementId last = d.id(d.m.OnLevel(d.bad).Line({0, 2, 0}, {1, 2, 0}));
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  struct Nested {
    UInt32 from;
    int steps = 0;
    static void pump(void* arg) {
      auto* n = static_cast<Nested*>(arg);
      if (n->steps++ > 0) return;
      UInt32 at = n->from;
      conform_findNextError(conform_getFeatureTree(), mdlModelRef_getActive(), &at, nullptr, false);
    }
  } nested{inner};
  ASSERT_EQ(mdlSystem_addMessagePumpHandler(&Nested::pump, &nested), 0);
  EXPECT_EQ(conform_start(mdlModelRef_getActive()), 0);
  mdlSystem_removeMessagePumpHandler(&Nested::pump, &nested);
  EXPECT_GT(nested.steps, 0) << "the inner step ran";
  // The inner step located the second line, so the outer one passes over it to the last.
  EXPECT_EQ(s.located(), last) << "the outer step went on with its own iterator";
  for (int k = 0; k < 10 && s.located(); ++k) s.next();
  EXPECT_EQ(s.located(), 0u) << "the pass ends";
}

// A fence scan takes the fence mode of the feature settings: inside only passes over an element
// that crosses the fence, overlap locates it.
TEST(ConformLoop, FenceScanAppliesTheFenceMode) {
  Drawing d;
  d.m.OnLevel(d.bad).Line({1, 1, 0}, {2, 1, 0});
  UInt32 crossing = d.m.OnLevel(d.bad).Line({5, 2, 0}, {20, 2, 0});
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  DPoint3d fence[] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};
  ASSERT_EQ(mdlFence_fromPoints(fence, 4, 0), 0);
  gSettings.dialog.conform.iClipFence = 1;
  struct Case {
    int mode;
    int unmatched;
  };
  for (Case c : {Case{0, 1}, Case{1, 2}}) {
    gSettings.dialog.feature.iFenceMode = c.mode;
    conform_start(mdlModelRef_getActive());
    EXPECT_EQ(tools_getActiveFenceMode(), c.mode) << "the scan applies the fence mode";
    while (s.located()) {
      if (c.mode == 0) { EXPECT_NE(s.located(), d.id(crossing)) << "inside only"; }
      s.next();
    }
    EXPECT_EQ(gScanStats.unmatched, c.unmatched) << "fence mode " << c.mode;
  }
  uiHost_resetFence();
}

TEST(ConformLoop, ResumesAfterALocatedComponentOfAComplexChain) {
  Drawing d;
  d.m.OnLevel(d.good);
  auto chain = d.m.ComplexChain();
  chain.Line({0, 0, 0}, {1, 0, 0});
  d.m.OnLevel(d.bad);
  chain.Line({1, 0, 0}, {2, 0, 0});
  chain.Line({2, 0, 0}, {3, 0, 0});
  UInt32 header = chain.Add();
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  gSettings.config.bCheckComplexcomponents = 1;

  conform_start(mdlModelRef_getActive());
  EXPECT_EQ(s.located(), d.id(header + 2)) << "the second component";
  EXPECT_EQ(gSettings.conform.resumeComponentOffset, 2u);
  EXPECT_EQ(gSettings.conform.locatedHeaderFilePos, header);
  s.next();
  EXPECT_EQ(s.located(), d.id(header + 3)) << "the step resumes after the located component";
  s.next();
  EXPECT_EQ(s.located(), 0u);
  EXPECT_EQ(gScanStats.unmatched, 2);
}

TEST(ConformLoop, CellsFollowTheirSwitches) {
  struct Case {
    const char* name;
    bool allowUnknown, checkComponents;
    bool orphan;
    bool locatesCell, locatesComponent;
  };
  const Case cases[] = {
      {"an unknown cell is located", false, false, false, true, false},
      {"an unknown cell whose components match counts as matched", true, false, false, false, false},
      {"an orphan cell is never located itself", false, false, true, false, false},
      {"an orphan cell's failing component is located", true, false, true, false, true},
  };
  for (Case const& c : cases) {
    Drawing d;
    auto cell = d.m.OnLevel(d.other).Cell(c.orphan ? nullptr : u"DOOR", {0, 0, 0});
    d.m.OnLevel(d.good);
    cell.Line({0, 0, 0}, {1, 0, 0});
    if (c.locatesComponent) d.m.OnLevel(d.bad);
    cell.Line({0, 1, 0}, {1, 1, 0});
    UInt32 pos = cell.Add();
    d.fb.Activate();
    featureTest::Tree tree("T\n  A\n");
    onLevel(tree["A"], "Good");
    Session s(tree.head);
    gSettings.config.bAllowUnknownConformingCells = c.allowUnknown;
    gSettings.config.bCheckCellcomponents = c.checkComponents;
    conform_start(mdlModelRef_getActive());
    uint64_t expected = c.locatesCell ? d.id(pos) : c.locatesComponent ? d.id(pos + 2) : 0;
    EXPECT_EQ(s.located(), expected) << c.name;
  }
}

TEST(ConformLoop, SharedCellDefinitionsAreNeverLocatedThemselves) {
  Drawing d;
  auto def = d.m.OnLevel(d.other).SharedCellDefinition(u"SHARED", {0, 0, 0});
  d.m.OnLevel(d.bad);
  def.Line({0, 0, 0}, {1, 0, 0});
  UInt32 pos = def.Add();
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  gSettings.config.bCheckSharedcelldef = 1;
  conform_start(mdlModelRef_getActive());
  EXPECT_EQ(s.located(), 0u) << "its components are not walked without the component switch";
  gSettings.config.bCheckCellcomponents = 1;
  conform_start(mdlModelRef_getActive());
  EXPECT_EQ(s.located(), d.id(pos + 1)) << "with it the component is tested and located";
}

TEST(ConformLoop, IgnoreListMatchesCountAsIgnoredAndUnmatched) {
  Drawing d;
  d.m.OnLevel(d.bad).Line({0, 0, 0}, {1, 0, 0});
  d.m.OnLevel(d.good).Line({0, 1, 0}, {1, 1, 0});
  d.fb.Activate();
  featureTest::Tree tree("T\n  Ignore/\n    I\n  A\n");
  onLevel(tree["I"], "Bad");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  gSettings.conform.ignoreListId = tree["Ignore"]->id;
  conform_start(mdlModelRef_getActive());
  EXPECT_EQ(s.located(), 0u) << "an ignored element does not stop the scan";
  EXPECT_EQ(gScanStats.ignored, 1);
  EXPECT_EQ(gScanStats.unmatched, 1);
  EXPECT_EQ(gScanStats.matched, 1);
}

TEST(ConformLoop, NoScanTypesWarnsAndScansNothing) {
  Drawing d;
  d.m.OnLevel(d.bad).Line({0, 0, 0}, {1, 0, 0});
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);
  auto& t = gSettings.dialog.conform.scanType;
  t.iLinear = t.iShape = t.iText = t.iCells = t.iDim = t.iTags = t.iHatch = t.iLeader = t.iSolid = 0;
  EXPECT_EQ(conform_start(mdlModelRef_getActive()), 0);
  EXPECT_EQ(s.located(), 0u);
  EXPECT_EQ(gScanStats.unmatched, 0);
}

TEST(ConformSummary, FirstLineByScanKindAndCounterLines) {
  mainSettings_setTableDefaults(&gSettings);
  scan_clearStats(&gScanStats);
  gScanStats.unmatched = 4, gScanStats.changed = 1, gScanStats.added = 3, gScanStats.dropped = 2;
  struct Case {
    bool selection, fence, borders, period;
    std::u16string first;
  };
  const Case cases[] = {
      {true, true, true, true, u"End of selection."},
      {false, true, true, true, u"End of scan period."},
      {false, true, true, false, u"End of Fence scan."},
      {false, false, true, false, u"End of scan boundary"},
      {false, false, false, false, u"End of design file."},
  };
  for (Case const& c : cases) {
    gSettings.dialog.conform.period.bActiveDate1 = c.period;
    WChar text[1024];
    ASSERT_EQ(conform_composeSummary(text, 1024, c.selection, c.fence, c.borders), 0);
    EXPECT_EQ(std::u16string(text),
              c.first + u"\n\n4 unmatched feature(s)\n1 changed\n0 ignored\n3 added to the table\n2 dropped\n");
  }
}

TEST(ConformScales, OneRowPerScaleOfTheList) {
  mainSettings_setTableDefaults(&gSettings);
  std::strcpy(gSettings.tools.ToolsDrawingScale.cActiveScale, "100, 2.5,50");
  ListModelP model = conform_buildActiveScaleListModel();
  ASSERT_EQ(mdlListModel_getRowCount(model), 3);
  std::vector<std::u16string> texts;
  for (int i = 0; i < 3; ++i) {
    WCharCP text = nullptr;
    mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, i, 0), &text);
    texts.push_back(text);
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"100", u"2.5", u"50"}));
  mdlListModel_destroy(model, true);
}

// A damaged element that the host's scan cannot go on from: the loop steps one position on and
// finds the unmatched element behind it, every element before it counted once; a step that
// starts beyond the model's end (the host cannot go on there either) ends silently, leaving the
// position as it was.
TEST(ConformLoop, StepsOverAPositionTheHostCannotGoOnFrom) {
  Drawing d;
  d.m.OnLevel(d.good).Line({0, 0, 0}, {1, 0, 0});
  d.m.OnLevel(d.good).Line({0, 1, 0}, {1, 1, 0});
  UInt32 damaged = d.m.OnLevel(d.good).Line({0, 2, 0}, {1, 2, 0});
  d.m.OnLevel(d.good).Line({0, 3, 0}, {1, 3, 0});
  UInt32 bad = d.m.OnLevel(d.bad).Line({0, 4, 0}, {1, 4, 0});
  dgnTest::damageElement(d.m.Model(), damaged);
  d.fb.Activate();
  featureTest::Tree tree("T\n  A\n");
  onLevel(tree["A"], "Good");
  Session s(tree.head);

  EXPECT_EQ(conform_start(mdlModelRef_getActive()), 0);
  EXPECT_EQ(s.located(), d.id(bad)) << "the element behind the damaged one";
  EXPECT_EQ(gScanStats.matched, 3) << "no element is tested twice";

  UInt32 beyond = d.m.Model().GetEof() + 5;
  conform_displayMessageText(u"kept");
  gSettings.conform.scanFilePos = beyond;
  s.next();
  EXPECT_EQ(gSettings.conform.scanFilePos, beyond) << "the position stays";
  EXPECT_EQ(std::u16string(conform_getLastMessageText()), u"kept") << "no summary";
}

}  // namespace
