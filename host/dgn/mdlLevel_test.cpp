// Levels: the default level, creation rules, lookups, iteration and read-only files.
#include <gtest/gtest.h>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlTag.h"
#include "host/dimstyle/mdlDimStyleList.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"

namespace {

// Exercises the level functions on files made by dgnTest::FileBuilder, along with line styles, tag
// sets, dimension style lists and a bare LevelCache. LevelTest starts from a plain file,
// LevelUseTest from one with two used levels, a library level and a second model. Activate() must
// run before the calls that pass a null model reference, because null means the active model. Both
// fixtures end with dgnHost_resetSession(), so each test starts from its own file.
class LevelTest : public ::testing::Test {
 protected:
  void SetUp() override { dgnTest::FileBuilder().Activate(); }
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(LevelTest, EveryFileHasTheDefaultLevel) {
  LevelId id = 0;
  ASSERT_EQ(mdlLevel_getIdFromName(&id, nullptr, u"default"), DGN_SUCCESS) << "names compare without case";
  EXPECT_EQ(id, 64u);
  // Starts at 99 so that the expected 0 can only come from the getter.
  LevelCode code = 99;
  ASSERT_EQ(mdlLevel_getCode(&code, nullptr, 64), DGN_SUCCESS);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(mdlLevel_getIdFromCode(&id, nullptr, 0), DGN_SUCCESS);
  // The default level exists, so this is a refusal and not a failed lookup.
  EXPECT_EQ(mdlLevel_delete(nullptr, 64), DGN_ERROR);
}

TEST_F(LevelTest, CreationAssignsIdsAndCodesAndRefusesBadNames) {
  LevelId a = 0, b = 0;
  // The file holds only level 64 with code 0, so -1 gives this level id 65 and code 1.
  ASSERT_EQ(mdlLevel_create(nullptr, u"Walls", &a, -1), DGN_SUCCESS);
  ASSERT_EQ(mdlLevel_create(nullptr, u"Doors", &b, 40), DGN_SUCCESS);
  EXPECT_EQ(a, 65u);
  EXPECT_EQ(b, 66u);
  LevelCode code;
  mdlLevel_getCode(&code, nullptr, a);
  EXPECT_EQ(code, 1u);
  LevelId c;
  // The code continues from the highest one, 40 + 1 = 41; the gap from 2 to 39 is not filled.
  ASSERT_EQ(mdlLevel_create(nullptr, u"Windows", &c, -1), DGN_SUCCESS);
  mdlLevel_getCode(&code, nullptr, c);
  EXPECT_EQ(code, 41u) << "the next code above the highest";

  // One character over the limit of 511. substr(1) in the table below cuts it to exactly 511, the
  // longest name accepted.
  std::u16string tooLong(512, u'x');
  struct Case {
    std::u16string name;
    Int64 code;
    int status;
  } const cases[] = {{u"", -1, DGN_BAD_NAME},          {tooLong, -1, DGN_BAD_NAME},
                     {tooLong.substr(1), -1, DGN_SUCCESS}, {u"WALLS", -1, DGN_DUPLICATE_NAME},
                     {u"Roof", 40, DGN_LEVEL_CODE_IN_USE}};
  // The order counts: the one accepted case adds a level, and the totals checked afterwards
  // include it.
  for (auto const& k : cases) {
    LevelId id;
    EXPECT_EQ(mdlLevel_create(nullptr, k.name.c_str(), &id, k.code), k.status) << k.name.size();
  }
  LevelId high;
  mdlLevelTable_getHighestLevelId(&high, nullptr);
  // Walls, Doors and Windows have 65 to 67 and the 511-character name takes 68; the four refused
  // names use up no id.
  EXPECT_EQ(high, 68u);
  LevelCode highCode;
  mdlLevelTable_getHighestLevelCode(&highCode, nullptr);
  // The accepted case asked for the next code after 41.
  EXPECT_EQ(highCode, 42u);
}

TEST_F(LevelTest, IteratorLeavesOutLibraryLevelsUnlessAsked) {
  DgnFile& f = *mdlSystem_getActiveDgnFile();
  // Built by hand and put in with Add, since mdlLevel_create offers no way to set the library
  // flag.
  LevelDefinition lib;
  lib.id = 300;
  lib.code = 300;
  lib.name.assign(u"From Library");
  lib.flags = LEVEL_FROM_LIBRARY;
  ASSERT_EQ(f.GetLevelCache().Add(lib), DGN_SUCCESS);
  // Created after the library level, so that it lies behind it in the table and the iterator has
  // to skip an entry in the middle.
  LevelId walls;
  mdlLevel_create(nullptr, u"Walls", &walls, -1);
  EXPECT_EQ(walls, 301u) << "new ids follow the highest, library levels included";
  auto ids = [](bool library) {
    std::vector<LevelId> out;
    LevelIteratorP it = mdlLevelIterator_create(nullptr);
    mdlLevelIterator_setIncludeLibraryLevels(it, library);
    // An id of 0 marks the end, so it serves as the loop condition.
    for (LevelId id = mdlLevelIterator_getFirst(it); id; id = mdlLevelIterator_getNext(it)) out.push_back(id);
    mdlLevelIterator_free(&it);
    return out;
  };
  EXPECT_EQ(ids(false), (std::vector<LevelId>{64, 301}));
  EXPECT_EQ(ids(true), (std::vector<LevelId>{64, 300, 301}));
  EXPECT_TRUE(mdlLevel_isFromLibrary(nullptr, 300));
}

TEST_F(LevelTest, SymbologyDisplayMaskAndReadOnlyFiles) {
  LevelId id;
  ASSERT_EQ(mdlLevel_create(nullptr, u"Text", &id, -1), DGN_SUCCESS);
  UInt32 colour = 5, weight = 2;
  Int32 style = 3;
  ASSERT_EQ(mdlLevel_setSymbology(nullptr, id, &colour, &style, &weight), DGN_SUCCESS);
  UInt32 c = 0, w = 0;
  Int32 s = 0;
  // Starts as true so that the getter has to clear it; a new level has its overrides off.
  BoolInt on = true;
  // The three override outputs are null, which the getter must accept.
  ASSERT_EQ(mdlLevel_getSymbology(&c, &s, &w, nullptr, nullptr, nullptr, &on, nullptr, id), DGN_SUCCESS);
  EXPECT_EQ(std::tuple(c, s, w, on), std::tuple(5u, 3, 2u, BoolInt(false)));
  ASSERT_EQ(mdlLevel_setDisplay(nullptr, 64, false), DGN_SUCCESS);
  BitMaskP mask = nullptr;
  ASSERT_EQ(mdlLevelTable_getDisplayMask(&mask, nullptr), DGN_SUCCESS);
  // Level 64 is bit 63. It was hidden just above, while the new level is still displayed.
  EXPECT_FALSE(mdlBitMask_testBit(mask, 63));
  EXPECT_TRUE(mdlBitMask_testBit(mask, id - 1));
  mdlBitMask_free(&mask);

  // From here on changes must fail while reading still works.
  mdlSystem_getActiveDgnFile()->SetReadOnly(true);
  LevelId other;
  EXPECT_EQ(mdlLevel_create(nullptr, u"More", &other, -1), DGN_READ_ONLY);
  EXPECT_EQ(mdlLevel_setName(nullptr, id, u"Renamed"), DGN_READ_ONLY);
  // The level exists, so the status can only come from the read-only check.
  EXPECT_EQ(mdlLevel_setSymbology(nullptr, id, &colour, nullptr, nullptr), DGN_READ_ONLY);
  WChar name[8];
  // Room for three characters holds two letters and the terminator.
  ASSERT_EQ(mdlLevel_getName(name, 3, nullptr, id), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Te") << "names are cut to the buffer";
  EXPECT_EQ(mdlLevel_getName(name, 8, nullptr, 999), DGN_LEVEL_NOT_FOUND);
}

// The main model has a line on Walls and the sheet has one on Doors, while no element lies on the
// library level. Each level is thus used in one model at most, which lets the tests tell use in a
// model from use in the file.
class LevelUseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnTest::FileBuilder fb;
    walls = fb.CodedLevel(u"Walls", 7);
    doors = fb.CodedLevel(u"Doors", 9);
    // Has the highest code, 12, but no elements, so it must not show up as the highest used code.
    lib = fb.CodedLevel(u"Lib Grid", 12, u"standards.dgnlib");
    fb.Model().OnLevel(walls).Line({0, 0, 0}, {1, 0, 0});
    dgnTest::ModelBuilder sheet = fb.AddModel(u"Sheet", false);
    // Keeps what Line returns, which mdlElement_deleteInModel later takes to delete this element.
    deleted = sheet.OnLevel(doors).Line({0, 0, 0}, {1, 1, 0});
    // The tests need the reference to reach a model that is not the active one.
    sheetRef = sheet.Ref();
    fb.Activate();
  }
  void TearDown() override { dgnHost_resetSession(); }
  LevelId walls = 0, doors = 0, lib = 0;
  UInt32 deleted = 0;
  DgnModelRefP sheetRef = nullptr;
};

TEST_F(LevelUseTest, CacheLookupsShowLibraryLevelsOnlyWhenAsked) {
  LevelCacheP cache = mdlModelRef_getLevelCache(nullptr);
  // Both ways to the cache must give the same object, not merely equal contents.
  ASSERT_EQ(cache, mdlDgnFile_getLevelCache(mdlSystem_getActiveDgnFile()));
  EXPECT_EQ(mdlLevelCache_getDgnFile(cache), mdlSystem_getActiveDgnFile());
  // The handles are compared by id. A null handle gives LEVEL_NULL_ID, so that value stands for a
  // level not found.
  struct Case {
    LevelHandle found;
    LevelId expected;
  } const cases[] = {
      {mdlLevelCache_getLevelByName(cache, u"WALLS", false), walls},
      {mdlLevelCache_getLevelById(cache, doors, false), doors},
      {mdlLevelCache_getLevelByCode(cache, 0, false), LEVEL_DEFAULT_ID},
      {mdlLevelCache_getLevelByName(cache, u"Lib Grid", false), LEVEL_NULL_ID},
      {mdlLevelCache_getLevelByName(cache, u"Lib Grid", true), lib},
      {mdlLevelCache_getLevelByCode(cache, 12, false), LEVEL_NULL_ID},
      {mdlLevelCache_getLevelByCode(cache, 12, true), lib},
      {mdlLevelCache_getLevelById(cache, 999, true), LEVEL_NULL_ID},
      {mdlLevelCache_getLevelByName(nullptr, u"Walls", true), LEVEL_NULL_ID},
  };
  for (size_t i = 0; i < std::size(cases); i++) EXPECT_EQ(mdlLevelHandle_getId(cases[i].found), cases[i].expected) << i;
  // The handle stays valid for the checks below because nothing changes the table in between.
  LevelHandle h = mdlLevelCache_getLevelById(cache, lib, true);
  EXPECT_TRUE(mdlLevelHandle_isFromLibrary(h));
  EXPECT_EQ(std::u16string(mdlLevelHandle_getName(h)), u"Lib Grid");
  EXPECT_EQ(mdlLevelHandle_getCode(h), 12u);
  EXPECT_EQ(mdlLevelHandle_getName(nullptr), nullptr);
}

TEST_F(LevelUseTest, UsedLevelsCountLiveElementsOfTheirModel) {
  EXPECT_TRUE(mdlLevel_isUsedInModel(nullptr, walls));
  // Doors has a live element, but in another model than the active one.
  EXPECT_FALSE(mdlLevel_isUsedInModel(nullptr, doors)) << "used in the sheet only";
  EXPECT_TRUE(mdlLevel_isUsedInModel(sheetRef, doors));
  LevelCacheP cache = mdlModelRef_getLevelCache(nullptr);
  EXPECT_EQ(mdlLevelCache_getHighestUsedLevelId(cache), doors) << "over every model of the file";
  // Walls has 7 and Doors 9; the library level's 12 is left out because no element uses it.
  EXPECT_EQ(mdlLevelCache_getHighestUsedLevelCode(cache), 9u);

  LevelIteratorP it = mdlLevelIterator_create(sheetRef);
  ASSERT_EQ(mdlLevelIterator_setIterateType(it, LEVEL_ITERATE_TYPE_UsedLevels), DGN_SUCCESS);
  EXPECT_EQ(mdlLevelIterator_getFirst(it), doors);
  // Walls and the default level have no elements in the sheet, so Doors is the only result.
  EXPECT_EQ(mdlLevelIterator_getNext(it), LEVEL_NULL_ID);
  // A refused type leaves the iterator usable; it is freed as usual afterwards.
  EXPECT_EQ(mdlLevelIterator_setIterateType(it, 9), DGN_ERROR);
  mdlLevelIterator_free(&it);

  ASSERT_EQ(mdlElement_deleteInModel(deleted, sheetRef), DGN_SUCCESS);
  EXPECT_FALSE(mdlLevel_isUsedInModel(sheetRef, doors)) << "deleted elements use no level";
  // With the only element on Doors gone, the highest used level falls back to Walls in the main
  // model.
  EXPECT_EQ(mdlLevelCache_getHighestUsedLevelId(cache), walls);
}

TEST_F(LevelUseTest, ViewDisplayOverridesTheLevelFlagPerViewAndModel) {
  // No override is set yet, so the view follows the level's own flag.
  EXPECT_TRUE(mdlView_getLevelDisplay(nullptr, 0, walls, LEVEL_DISPLAY_TYPE_View));
  // Stores one override, for view 2 of the active model. The checks that follow each change one
  // thing about the query, its display type, view or model, and must get the level's flag.
  ASSERT_EQ(mdlView_setLevelDisplay(nullptr, 2, walls, false), DGN_SUCCESS);
  EXPECT_FALSE(mdlView_getLevelDisplay(nullptr, 2, walls, LEVEL_DISPLAY_TYPE_View));
  EXPECT_TRUE(mdlView_getLevelDisplay(nullptr, 2, walls, LEVEL_DISPLAY_TYPE_Normal)) << "the level's own flag";
  EXPECT_TRUE(mdlView_getLevelDisplay(nullptr, 1, walls, LEVEL_DISPLAY_TYPE_View)) << "another view";
  EXPECT_TRUE(mdlView_getLevelDisplay(sheetRef, 2, walls, LEVEL_DISPLAY_TYPE_View)) << "another model";
  // Views run from 0 to 7, so 8 is the first one out of range.
  EXPECT_FALSE(mdlView_getLevelDisplay(nullptr, 8, walls, LEVEL_DISPLAY_TYPE_View));
  EXPECT_EQ(mdlView_setLevelDisplay(nullptr, -1, walls, true), DGN_ERROR);
  // The view is valid here, which leaves the unknown level as the reason for the failure.
  EXPECT_EQ(mdlView_setLevelDisplay(nullptr, 0, 999, true), DGN_LEVEL_NOT_FOUND);
  dgnHost_resetViewLevelDisplay();
  // With the override forgotten the same query that gave false gives the level's flag again.
  EXPECT_TRUE(mdlView_getLevelDisplay(nullptr, 2, walls, LEVEL_DISPLAY_TYPE_View));
}

TEST_F(LevelTest, LineStylesByNumberAndName) {
  // A second file, activated over the one from SetUp, so that null now stands for a file with
  // these line styles.
  dgnTest::FileBuilder fb(u"styles.dgn");
  fb.LineStyle(8, u"Dash Dot").LineStyle(9, u"Border");
  fb.Activate();
  // Six characters hold five and the terminator, so "Dash Dot" is cut after its space.
  WChar name[6];
  ASSERT_EQ(0, mdlLineStyle_nameFromNumber(name, 6, 8, nullptr));
  EXPECT_EQ(std::u16string(u"Dash "), name);
  EXPECT_EQ(DGN_ERROR, mdlLineStyle_nameFromNumber(name, 6, 10, nullptr));
  EXPECT_EQ(9, mdlLineStyle_numberFromName(u"border", nullptr, false));
  EXPECT_EQ(-1, mdlLineStyle_numberFromName(u"Dots", nullptr, false));

  // The -5 and "-" are the values info starts with; finding them again shows that a failed query
  // writes nothing. The name "3" is found only with LINESTYLE_QUERY_Standard, and a match is
  // spelled as the file has it, "Border" for "BORDER".
  struct Case {
    WCharCP name;
    int flags;
    int status;
    Int32 number;
    std::u16string spelled;
  } cases[] = {
      {u"BORDER", 0, 0, 9, u"Border"},
      {u"3", LINESTYLE_QUERY_Standard, 0, 3, u"3"},
      {u"3", 0, DGN_ERROR, -5, u"-"},
      {u"Dots", LINESTYLE_QUERY_Standard, DGN_ERROR, -5, u"-"},
  };
  for (auto const& c : cases) {
    // Only the first character of the name goes into the trace.
    SCOPED_TRACE(std::string(c.name, c.name + 1));
    LineStyleNameInfo info{-5, u"-"};
    EXPECT_EQ(c.status, mdlLineStyle_nameQuery(&info, c.name, nullptr, c.flags));
    EXPECT_EQ(c.number, info.number);
    EXPECT_EQ(c.spelled, info.name);
  }
  EXPECT_EQ(DGN_ERROR, mdlLineStyle_nameQuery(nullptr, nullptr, nullptr, 0));
}

TEST_F(LevelTest, TagSetNamesAndDimensionStyleListsOfTheFile) {
  dgnTest::FileBuilder fb(u"tables.dgn");
  DgnTagSetDefinition a, b;
  a.name = WString(u"Doors");
  b.name = WString(u"Windows");
  // The tables are filled before Activate(), so the queries below see them through the active
  // model.
  fb.File().Tables().tagSets = {a, b};
  fb.File().Tables().dimStyles.push_back(DgnStyleRecord{4, WString(u"Site"), {}});
  fb.Activate();
  StringListP names = nullptr;
  int count = 0;
  ASSERT_EQ(0, mdlTag_getSetNames(&names, &count, nullptr));
  EXPECT_EQ(2, count);
  WCharCP text = nullptr;
  // Members count from 0, so 1 is the second tag set.
  mdlStringList_getMember(&text, nullptr, names, 1);
  EXPECT_EQ(std::u16string(u"Windows"), text);
  // The text is compared before this, while the list still exists.
  mdlStringList_destroy(names);
  EXPECT_EQ(DGN_ERROR, mdlTag_getSetNames(nullptr, nullptr, nullptr));

  ListModelP list = mdlDimStyle_createListModel(nullptr, 0, 1);
  ASSERT_NE(nullptr, list);
  // The file's one dimension style makes one row, and its name is in the first cell.
  ASSERT_EQ(1, mdlListModel_getRowCount(list));
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, 0, 0), &text);
  EXPECT_EQ(std::u16string(u"Site"), text);
  mdlListModel_destroy(list, true);
}

}  // namespace

namespace {

// The level table's name index follows every change of names: creation, renaming, removal,
// a replaced default level and a reset.
TEST(LevelCacheNames, LookupByNameFollowsEveryChange) {
  // Used without a file, so only the table itself is under test.
  LevelCache c;
  LevelId walls = 0, doors = 0;
  ASSERT_EQ(c.Create(u"Walls", -1, &walls), DGN_SUCCESS);
  ASSERT_EQ(c.Create(u"Doors", -1, &doors), DGN_SUCCESS);
  // Refused although no output is given; the duplicate is found without regard to case.
  EXPECT_EQ(c.Create(u"WALLS", -1, nullptr), DGN_DUPLICATE_NAME) << "names compare without case";
  ASSERT_NE(c.FindByName(u"wAlLs"), nullptr);
  EXPECT_EQ(c.FindByName(u"wAlLs")->id, walls);
  ASSERT_EQ(c.Rename(walls, u"Partitions"), DGN_SUCCESS);
  // The old name must leave the index, or it would still lead to the renamed level.
  EXPECT_EQ(c.FindByName(u"Walls"), nullptr);
  EXPECT_EQ(c.FindByName(u"partitions")->id, walls);
  // Doors takes over the name that Walls gave up, so the index must now lead to the other id.
  ASSERT_EQ(c.Rename(doors, u"Walls"), DGN_SUCCESS) << "a freed name can be given again";
  EXPECT_EQ(c.FindByName(u"walls")->id, doors);
  ASSERT_EQ(c.Remove(doors), DGN_SUCCESS);
  EXPECT_EQ(c.FindByName(u"Walls"), nullptr);
  // A copy, since FindById gives only const access and the table itself changes in Add. Adding a
  // definition with an id already present replaces that level, here the default one under a new
  // name.
  LevelDefinition def = *c.FindById(LEVEL_DEFAULT_ID);
  def.name.assign(u"Base");
  ASSERT_EQ(c.Add(def), DGN_SUCCESS);
  EXPECT_EQ(c.FindByName(u"Default"), nullptr);
  EXPECT_EQ(c.FindByName(u"base")->id, LevelId(LEVEL_DEFAULT_ID));
  LevelDefinition added;
  added.id = 200;
  // Given an id and code of its own, so Add makes a new level here instead of replacing one.
  added.code = 77;
  added.name.assign(u"Added");
  ASSERT_EQ(c.Add(added), DGN_SUCCESS);
  EXPECT_EQ(c.FindByName(u"ADDED")->id, 200u);
  // Empty and null names find nothing, and neither is an error.
  EXPECT_EQ(c.FindByName(u""), nullptr);
  EXPECT_EQ(c.FindByName(nullptr), nullptr);
  // Drops the added levels and brings the default level back under its first name, although it had
  // been renamed to "Base".
  c.Reset();
  EXPECT_EQ(c.FindByName(u"Added"), nullptr);
  EXPECT_EQ(c.FindByName(u"default")->id, LevelId(LEVEL_DEFAULT_ID));
}

}  // namespace
