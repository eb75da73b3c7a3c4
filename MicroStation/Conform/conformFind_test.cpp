// The feature search: every element that matches a feature, components of cells through their
// header, resuming from step to step, all matching elements with a callback, cells by name.
#include "MicroStation/Conform/conformFind.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Conform/conformFunc.h"
#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Tools/tools.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using conformTest::onLevel;
using conformTest::Session;

struct Search {
  dgnTest::FileBuilder fb{u"search.dgn"};
  LevelId good = fb.Level(u"Good"), other = fb.Level(u"Other");
  dgnTest::ModelBuilder m = fb.Model();
  UInt32 line1, cell, line2;
  featureTest::Tree tree{"T\n  A\n"};
  Search() {
    line1 = m.OnLevel(good).Line({0, 0, 0}, {1, 0, 0});
    m.OnLevel(other).Line({0, 1, 0}, {1, 1, 0});
    // The cell is on the feature's level (the host's level test passes it); its first
    // component is not.
    auto c = m.OnLevel(good).Cell(u"DOOR", {0, 5, 0});
    m.OnLevel(other);
    c.Line({0, 5, 0}, {1, 5, 0});
    m.OnLevel(good);
    c.Line({0, 6, 0}, {1, 6, 0});
    cell = c.Add();
    m.OnLevel(other).Cell(u"DOOR", {9, 9, 0}).Line({9, 9, 0}, {10, 9, 0}).Add();  // left out by the level test
    line2 = m.OnLevel(good).Line({0, 9, 0}, {1, 9, 0});
    fb.Activate();
    onLevel(tree["A"], "Good");
  }
  ElementId id(UInt32 pos) { return m.IdAt(pos); }
};

TEST(ConformFind, StepsThroughEveryMatchIncludingCellComponents) {
  Search s;
  Session session(s.tree.head);
  DgnModelRefP model = mdlModelRef_getActive();
  QVLIB_ELEMENTSYMBOLOGY* buffer = new QVLIB_ELEMENTSYMBOLOGY{};
  UInt32 pos = 0, found = 0, resume = 0;
  uint64_t last = 0;
  std::vector<uint64_t> ids;
  for (int guard = 0; guard < 10; ++guard) {
    uint64_t id = conformFind_byFeature(s.tree["A"], buffer, model, &pos, 0, &found, nullptr, &last, &resume, false,
                                        false, false, false, false, false, false, false, 0, tools_getErrorScale(model));
    if (!id) break;
    ids.push_back(id);
    pos = found;  // the next step starts at the found element's top-level element
  }
  EXPECT_EQ(ids, (std::vector<uint64_t>{s.id(s.line1), s.id(s.cell + 2), s.id(s.line2)}));
  delete buffer;
}

int count(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t, DgnModelRefP, int, va_list args) {
  auto* seen = va_arg(args, std::vector<UInt32>*);
  seen->push_back(element ? element->h.filePos : 0);
  return 0;
}

TEST(ConformFind, AllMatchingElementsAndCellsByName) {
  Search s;
  Session session(s.tree.head);
  DgnModelRefP model = mdlModelRef_getActive();
  std::vector<UInt32> seen;
  EXPECT_EQ(scan_processMatchingFeatures(s.tree["A"], model, 0, false, false, false, true, false, false, 0, count,
                                         nullptr, false, &seen),
            0);
  EXPECT_EQ(seen, (std::vector<UInt32>{s.line1, s.cell + 2, s.line2})) << "the found component is handed on";
  EXPECT_EQ(scan_processMatchingFeatures(nullptr, model, 0, false, false, false, true, false, false, 0, count, nullptr,
                                         false, &seen),
            kError);
  int32_t cells = 0;
  conform_processCells(u"DOOR", nullptr, false, false, 0, conformFunc_checkCellCountIsOne, model, nullptr, false,
                       false, 0, 0, &cells);
  EXPECT_EQ(cells, 2);
  cells = 0;
  conform_processCells(u"DOOR", nullptr, false, false, 1, conformFunc_checkCellCountIsOne, model, nullptr, false,
                       false, 0, 0, &cells);
  EXPECT_EQ(cells, 2) << "with the one-cell rule the count stops at two";
}

// A plain cell name is the host's cell-name test; a pattern in the feature's wildcard mode is
// tested by the walk, so it still finds the cells it matches.
TEST(ConformFind, CellNamesByTheHostTestOrAsPatterns) {
  Search s;
  Session session(s.tree.head);
  struct Case {
    const char* name;
    int level;
    size_t found;
  };
  for (Case c : {Case{"DOOR", QVSTRING_WILDCARD_Exact, 2}, Case{"DO*", QVSTRING_WILDCARD_Simple, 2},
                 Case{"WIN*", QVSTRING_WILDCARD_Simple, 0}, Case{"DO*", QVSTRING_WILDCARD_Exact, 0}}) {
    SCOPED_TRACE(c.name);
    auto cell = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
    *cell = QVLIB_SYMBOLOGYFEATURE{};
    cell->options.featureType = FEATURE_TYPE_Cell;
    cell->options.switches.allowedElementTypes[2] = 1;
    cell->options.switches.cellNameOn = 1;
    cell->options.selectCellRegex = c.level;
    std::strcpy(cell->options.symbology.cellName, c.name);
    std::vector<UInt32> seen;
    scan_processMatchingFeatures(cell.get(), mdlModelRef_getActive(), 0, false, false, false, true, false, false, 0,
                                 count, nullptr, false, &seen);
    EXPECT_EQ(seen.size(), c.found);
  }
}

// A damaged element does not end the search: the search steps over it to the matches behind it.
TEST(ConformFind, StepsOverADamagedElement) {
  dgnTest::FileBuilder fb{u"damaged.dgn"};
  LevelId good = fb.Level(u"Good");
  dgnTest::ModelBuilder m = fb.Model();
  UInt32 first = m.OnLevel(good).Line({0, 0, 0}, {1, 0, 0});
  UInt32 damaged = m.OnLevel(good).Line({0, 1, 0}, {1, 1, 0});
  UInt32 last = m.OnLevel(good).Line({0, 2, 0}, {1, 2, 0});
  dgnTest::damageElement(m.Model(), damaged);
  fb.Activate();
  featureTest::Tree tree{"T\n  A\n"};
  onLevel(tree["A"], "Good");
  Session session(tree.head);
  std::vector<UInt32> seen;
  EXPECT_EQ(scan_processMatchingFeatures(tree["A"], mdlModelRef_getActive(), 0, false, false, false, true, false,
                                         false, 0, count, nullptr, false, &seen),
            0);
  EXPECT_EQ(seen, (std::vector<UInt32>{first, last}));
}

}  // namespace

namespace {

// With the borders switch only the elements inside the scan borders are found: the borders a
// caller holds over several searches, else those found for the one search; no border found
// limits nothing.
TEST(ConformFind, TheBordersSwitchKeepsTheSearchInsideTheScanBorders) {
  dgnTest::FileBuilder fb{u"bordered.dgn"};
  LevelId border = fb.Level(u"Border"), work = fb.Level(u"Work");
  dgnTest::ModelBuilder m = fb.Model();
  m.OnLevel(border).Shape({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 0}});
  const UInt32 inside = m.OnLevel(work).Line({2, 2, 0}, {3, 3, 0});
  const UInt32 outside = m.OnLevel(work).Line({12, 2, 0}, {13, 3, 0});
  fb.Activate();
  featureTest::Tree tree{"T\n  Frame:2\n  W\n"};
  onLevel(tree["Frame"], "Border", FEATURE_TYPE_Shape);
  onLevel(tree["W"], "Work");
  Session session(tree.head);
  std::string shape = "Frame";
  gSettings.config.cBordersheetsPlotShapeP = shape.data();
  auto found = [&](bool borders) {
    std::vector<UInt32> seen;
    scan_processMatchingFeatures(tree["W"], mdlModelRef_getActive(), 0, false, false, borders, true, false, false, 0,
                                 count, nullptr, false, &seen);
    return seen;
  };
  EXPECT_EQ(found(false), (std::vector<UInt32>{inside, outside}));
  EXPECT_EQ(found(true), std::vector<UInt32>{inside}) << "borders found for the one search";
  EXPECT_EQ(conformFind_holdScanBorders(), 1);
  EXPECT_EQ(conformFind_holdScanBorders(), 1) << "a second hold keeps the borders found";
  conformFind_releaseScanBorders();
  EXPECT_EQ(found(true), std::vector<UInt32>{inside}) << "the held borders";
  conformFind_releaseScanBorders();
  conformFind_releaseScanBorders();  // one release too many changes nothing
  shape = "W";  // a feature without a closed shape: no border
  EXPECT_EQ(found(true), (std::vector<UInt32>{inside, outside}));
  gSettings.config.cBordersheetsPlotShapeP = nullptr;
}

}  // namespace
