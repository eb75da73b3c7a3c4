// Symbology list models over a design file: their rows and the ByLevel row resolved through a
// level, again after a synchronisation with another level or none.
#include "host/color/mdlLevelList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

// Builds a design file with two levels of different symbology and checks the list builders against
// it. One table-driven test creates each kind of list through the first level, compares its
// leading rows, then moves the ByLevel row to the second level and to an id that names no level.
// SetUp has to activate the file before a test asks for the active model, and TearDown resets the
// session after each test.
struct LevelLists : ::testing::Test {
  LevelId walls = 0, roads = 0;
  void SetUp() override {
    dgnTest::FileBuilder fb(u"levels.dgn");
    // The numbers are colour, weight and style: the cases below expect 3, 5 and 2 through Walls
    // and 7, 9 and 4 through Roads.
    walls = fb.Level(u"Walls", 3, 5, 2);
    roads = fb.Level(u"Roads", 7, 9, 4);
    fb.LineStyle(12, u"Dashes");
    fb.Activate();
  }
  void TearDown() override { dgnHost_resetSession(); }

  struct Row {
    // Signed, so unsigned symbology values compare by their bit pattern: 0xFFFFFF00 for the "None"
    // fill reads as -256.
    Int32 value;
    std::u16string text;
    bool operator==(Row const&) const = default;
  };
  static Row row(ListModelP list, int r) {
    ListCellP cell = mdlListModel_getCellAtIndexes(list, r, 0);
    Int32 v = 0;
    WCharCP t = nullptr;
    mdlListCell_getLongValue(cell, &v);
    mdlListCell_getDisplayText(cell, &t);
    return {v, t ? t : u""};
  }
  // The ByLevel row's resolved value and mark (info fields 0 and 1).
  static std::pair<Int64, Int64> byLevel(ListModelP list, int r) {
    // Starting at -1 keeps a field that was not written apart from the expected marks 0 and 1.
    Int64 value = -1, mark = -1;
    mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(list, r, 0), 0, &value);
    mdlListCell_getInfoField(mdlListModel_getCellAtIndexes(list, r, 0), 1, &mark);
    return {value, mark};
  }
};

TEST_F(LevelLists, EachKindListsItsRowsAndResolvesByLevelThroughTheLevel) {
  DgnModelRefP model = mdlModelRef_getActive();
  struct Case {
    const char* name;
    ListModelP (*create)(DgnModelRefP, LevelId, UInt32, int);
    int (*sync)(ListModelP, DgnModelRefP, LevelId);
    // 0x1006 joins Extended, ByCell and ByLevel; 0x32 joins Named, Standard and ByLevel.
    UInt32 options;
    std::vector<Row> first;   // the first rows
    // Colours give 2 option rows plus 256 indexes, 258; fills add "None", 259; weights 2 + 32, 34;
    // styles ByLevel, 8 standard and 1 named, 10.
    int rows;
    int byLevelRow;
    Int64 walls, roads;
  } cases[] = {
      {"colours", mdlLevelList_createColorListModel, mdlLevelList_synchronizeColorListModel, 0x1006,
       {{-1, u"ByLevel"}, {-2, u"ByCell"}, {0, u"0"}}, 258, 0, 3, 7},
      {"fills", mdlLevelList_createFillListModel, mdlLevelList_synchronizeFillListModel, 0x1006,
       {{-256, u"None"}, {-1, u"ByLevel"}, {-2, u"ByCell"}, {0, u"0"}}, 259, 1, 3, 7},
      {"weights", mdlLevelList_createWeightListModel, mdlLevelList_synchronizeWeightListModel, 0x6,
       {{-1, u"ByLevel"}, {-2, u"ByCell"}, {0, u"0"}}, 34, 0, 5, 9},
      {"styles", mdlLevelList_createStyleListModel, mdlLevelList_synchronizeStyleListModel, 0x32,
       {{2147483647, u"ByLevel"}, {0, u"0"}}, 10, 0, 2, 4},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(c.name);
    ListModelP list = c.create(model, walls, c.options, 2);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2, mdlListModel_getColumnCount(list));
    ASSERT_EQ(c.rows, mdlListModel_getRowCount(list));
    for (size_t r = 0; r < c.first.size(); ++r) EXPECT_EQ(c.first[r], row(list, int(r)));
    EXPECT_EQ((std::pair<Int64, Int64>{c.walls, 1}), byLevel(list, c.byLevelRow));
    EXPECT_EQ(0, c.sync(list, model, roads));
    EXPECT_EQ((std::pair<Int64, Int64>{c.roads, 1}), byLevel(list, c.byLevelRow));
    EXPECT_EQ(0, c.sync(list, model, 999));   // an invalid level: not resolved
    EXPECT_EQ((std::pair<Int64, Int64>{0, 0}), byLevel(list, c.byLevelRow));
    mdlListModel_destroy(list, true);
  }
  // The named style follows the standard ones; a list without a ByLevel row cannot be synchronised.
  ListModelP styles = mdlLevelList_createStyleListModel(model, 0, 0x20, 1);
  ASSERT_EQ(1, mdlListModel_getRowCount(styles));
  EXPECT_EQ((Row{12, u"Dashes"}), row(styles, 0));
  EXPECT_EQ(DGN_ERROR, mdlLevelList_synchronizeStyleListModel(styles, model, walls));
  EXPECT_EQ(DGN_ERROR, mdlLevelList_synchronizeColorListModel(nullptr, model, walls));
  mdlListModel_destroy(styles, true);
}

}  // namespace
