// The session beyond the active file: units, graphic groups, work design files, design
// libraries, opening a file at a model, the dictionary model and locks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlParams.h"
#include "host/dgn/mdlWorkMode.h"
#include "host/itemtype/ItemTypes.h"
#include "host/testing/DgnFixture.h"

namespace {

// Session state is process-wide rather than held in the fixture, so whatever a test opens, adds or
// switches would still be there for the next one. Tests that need an active file make their own;
// several rely on starting with none.
class SessionTest : public ::testing::Test {
 protected:
  // gtest calls this even when a failed ASSERT leaves the test body early, so the tests can leave
  // work files, libraries and locks behind without cleaning up on each path.
  void TearDown() override { dgnHost_resetSession(); }
};

TEST_F(SessionTest, WorkingUnitsReadBackAsMasterAndSubUnits) {
  dgnTest::FileBuilder().Activate();
  DgnModelRefP m = mdlModelRef_getActive();
  // With 254 UORs per sub unit and 12 sub units per master unit, one foot is 254 * 12 = 3048 UORs,
  // which is the product checked below.
  ASSERT_EQ(mdlModelRef_setWorkingUnits(m, 254, 12, u"ft", u"in"), DGN_SUCCESS);
  double uorPerSub = 0, subPerMaster = 0;
  WChar master[32], sub[32];
  ASSERT_EQ(mdlModelRef_getMasterUnit(m, &uorPerSub, master, 32), DGN_SUCCESS);
  ASSERT_EQ(mdlModelRef_getSubUnit(m, &subPerMaster, sub, 32), DGN_SUCCESS);
  EXPECT_EQ(uorPerSub, 254);
  EXPECT_EQ(subPerMaster, 12);
  EXPECT_EQ(std::u16string(master), u"ft");
  EXPECT_EQ(std::u16string(sub), u"in");
  EXPECT_EQ(mdlModelRef_getUorPerMaster(m), 254.0 * 12);

  // Each row breaks one rule: a zero factor, a negative one, a NaN, and a label of more than 31
  // characters. The last row has valid factors, so only its label can cause the refusal; had its
  // factors been stored anyway, the UORs per master unit would read 1 instead of 3048.
  struct Bad {
    double uorPerSub, subPerMaster;
    WCharCP label;
  } const bad[] = {{0, 12, nullptr}, {254, -1, nullptr}, {NAN, 12, nullptr}, {1, 1, u"a label longer than thirty-one chars"}};
  for (auto const& b : bad) EXPECT_NE(mdlModelRef_setWorkingUnits(m, b.uorPerSub, b.subPerMaster, b.label, nullptr), 0);
  EXPECT_EQ(mdlModelRef_getUorPerMaster(m), 254.0 * 12) << "a refused change keeps the units";
  EXPECT_EQ(mdlModelRef_getSubUnit(nullptr, &subPerMaster, nullptr, 0), DGN_ERROR);
}

TEST_F(SessionTest, WorkModeIsDgnUntilSetAndAgainAfterAReset) {
  EXPECT_EQ(dgnHost_getWorkMode(), DGNHOST_WORKMODE_Dgn);
  EXPECT_EQ(dgnHost_setWorkMode(DGNHOST_WORKMODE_Dwg), DGN_SUCCESS);
  EXPECT_EQ(dgnHost_getWorkMode(), DGNHOST_WORKMODE_Dwg);
  EXPECT_EQ(dgnHost_setWorkMode(7), DGN_ERROR);
  EXPECT_EQ(dgnHost_getWorkMode(), DGNHOST_WORKMODE_Dwg) << "a bad mode changes nothing";
  dgnHost_resetSession();
  EXPECT_EQ(dgnHost_getWorkMode(), DGNHOST_WORKMODE_Dgn);
}

TEST_F(SessionTest, GraphicGroupsAdvancePerActiveFile) {
  // Real numbers start at 1, so 0 cannot be mistaken for a graphic group.
  EXPECT_EQ(mdlSystem_advanceGraphicGroup(), 0u) << "no active file";
  dgnTest::FileBuilder().Activate();
  // Reading the next number does not use it up: the first advance still returns 1, the second 2,
  // and the next read gives 3.
  EXPECT_EQ(mdlSystem_getNextGraphicGroup(), 1u);
  EXPECT_EQ(mdlSystem_advanceGraphicGroup(), 1u);
  EXPECT_EQ(mdlSystem_advanceGraphicGroup(), 2u);
  EXPECT_EQ(mdlSystem_getNextGraphicGroup(), 3u);
}

TEST_F(SessionTest, WorkFilesOpenBesideTheActiveFileAndRead) {
  std::string path = dgnTest::tempPath("work.dgn");
  dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
  dgnTest::ModelBuilder m = fb.Model();   // the cell builder refers to it
  auto cell = m.Cell(u"C", {0, 0, 0});
  cell.Line({0, 0, 0}, {1, 0, 0}).Line({1, 0, 0}, {1, 1, 0});
  // The cell is added before the separate line, so the line's position is also the position just
  // past the cell and its two components. The read below is checked against it.
  UInt32 cellPos = cell.Add();
  UInt32 after = m.Line({5, 5, 0}, {6, 6, 0});
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  // A second file is made active so that the work file can be told apart from it, and so that
  // closing the active model's reference can be tried at the end.
  dgnTest::FileBuilder().Activate();

  DgnModelRefP work = nullptr;
  int format = -1;
  BoolInt readOnly = false;
  WChar full[512];
  ASSERT_EQ(mdlWorkDgn_openFile(&work, &format, &readOnly, dgnTest::wide(path).c_str(), full, 512, true), DGN_SUCCESS);
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(format, DGNFILE_FORMAT_V8);
  EXPECT_EQ(std::u16string(full), dgnTest::wide(path));
  EXPECT_FALSE(mdlModelRef_isActiveModel(work));
  EXPECT_TRUE(mdlModelRef_isReadOnly(work));

  MSElementDescrP d = nullptr;
  UInt32 next = 0;
  // The position is that of the cell's first component, not its header. The read goes back to the
  // whole cell, and the next position lies after the last component, so a caller stepping through
  // the file does not meet the components again.
  ASSERT_EQ(mdlWorkDgn_read(&d, cellPos + 1, work, &next), DGN_SUCCESS) << "a component reads its cell";
  EXPECT_EQ(d->el.GetType(), MSELM_TYPE_CellHeader);
  EXPECT_EQ(next, after);
  // The caller owns the descriptor it was given and must free it before the variable is used for
  // another read.
  mdlElmdscr_freeAll(&d);
  EXPECT_EQ(mdlWorkDgn_read(&d, 99, work, &next), DGN_BAD_FILE_POSITION);
  EXPECT_EQ(d, nullptr);

  EXPECT_EQ(mdlWorkDgn_closeFile(work), DGN_SUCCESS);
  // The reference is stale after the first close, so a second close has to be refused.
  EXPECT_EQ(mdlWorkDgn_closeFile(work), DGN_ERROR) << "closed once";
  EXPECT_EQ(mdlWorkDgn_closeFile(mdlModelRef_getActive()), DGN_ERROR) << "the active file is no work file";
}

TEST_F(SessionTest, AWorkFileTheSystemWillNotLetUsWriteOpensReadOnly) {
  // Permission bits do not stop root from writing, so the chmod below would have no effect and the
  // check would fail.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
  std::string path = dgnTest::tempPath("locked.dgn");
  ASSERT_EQ(dgnTest::FileBuilder(dgnTest::wide(path).c_str()).Write(path), DGN_SUCCESS);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  DgnModelRefP work = nullptr;
  BoolInt readOnly = false;
  // The call asks for write access, so a read-only result can come only from the file's
  // permissions.
  ASSERT_EQ(mdlWorkDgn_openFile(&work, nullptr, &readOnly, dgnTest::wide(path).c_str(), nullptr, 0, false), DGN_SUCCESS);
  EXPECT_TRUE(readOnly);
}

TEST_F(SessionTest, AWritableWorkFileKeepsItsChangesOnClose) {
  std::string path = dgnTest::tempPath("edit.dgn");
  ASSERT_EQ(dgnTest::FileBuilder(dgnTest::wide(path).c_str()).Write(path), DGN_SUCCESS);
  DgnModelRefP work = nullptr;
  ASSERT_EQ(mdlWorkDgn_openFile(&work, nullptr, nullptr, dgnTest::wide(path).c_str(), nullptr, 0, false), DGN_SUCCESS);
  LevelId id;
  // The new level is the unsaved change that closing the file has to write.
  ASSERT_EQ(mdlLevel_create(work, u"Added", &id, -1), DGN_SUCCESS);
  ASSERT_EQ(mdlWorkDgn_closeFile(work), DGN_SUCCESS);
  // Opening the file again reads it from disk, so finding the level shows that the close saved it.
  ASSERT_EQ(mdlWorkDgn_openFile(&work, nullptr, nullptr, dgnTest::wide(path).c_str(), nullptr, 0, true), DGN_SUCCESS);
  EXPECT_EQ(mdlLevel_getIdFromName(&id, work, u"Added"), DGN_SUCCESS);
  // The variable still holds the reference from the previous open; a failed open must clear it so
  // that the caller does not go on using the wrong file.
  EXPECT_EQ(mdlWorkDgn_openFile(&work, nullptr, nullptr, u"/no/such/file.dgn", nullptr, 0, true), DGN_FILE_NOT_FOUND);
  EXPECT_EQ(work, nullptr);
}

TEST_F(SessionTest, OpeningAtAModelAndFileFacts) {
  std::string path = dgnTest::tempPath("two.dgn");
  dgnTest::FileBuilder fb(dgnTest::wide(path).c_str());
  fb.AddModel(u"Sheet 1", false, DgnModelType_Sheet);
  ASSERT_EQ(fb.Write(path), DGN_SUCCESS);
  WChar name[64];
  ASSERT_EQ(mdlDgnFile_getDefaultModelNameFromFile(name, 64, dgnTest::wide(path).c_str()), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Default");

  EXPECT_EQ(mdlSystem_newDesignFileAndModel(dgnTest::wide(path).c_str(), u"Nope"), DGN_MODEL_NOT_FOUND);
  EXPECT_EQ(mdlSystem_getActiveDgnFile(), nullptr) << "a refused open changes nothing";
  // The model was added as "Sheet 1"; the lower-case name finds it because the lookup ignores
  // case.
  ASSERT_EQ(mdlSystem_newDesignFileAndModel(dgnTest::wide(path).c_str(), u"sheet 1"), DGN_SUCCESS);
  DgnModelRefP active = mdlModelRef_getActive();
  EXPECT_TRUE(mdlModelRef_isSheet(active));
  DgnFileP file = mdlSystem_getActiveDgnFile();
  DgnModelRefP def = mdlDgnFile_getDefaultModelRef(file);
  EXPECT_FALSE(mdlModelRef_areSame(active, def));
  EXPECT_EQ(mdlModelItem_getModelID(mdlDgnFile_getModelItemById(file, 1)), 1);
  DgnModelRefP dict = mdlDgnFile_getDictionaryModel(file);
  EXPECT_EQ(mdlModelRef_getDgnFile(dict), file);
  EXPECT_FALSE(mdlModelRef_isActiveModel(dict));
  EXPECT_EQ(dgnModel_getSectionEof(mdlModelRef_getDgnModel(active), 4), mdlModelRef_getEof(active));
  // Only sections 1 and 4 have an end, so any other number gives 0.
  EXPECT_EQ(dgnModel_getSectionEof(mdlModelRef_getDgnModel(active), 7), 0u);
}

TEST_F(SessionTest, DesignLibrariesWalkInOrderAndStopOnRequest) {
  std::string a = dgnTest::tempPath("liba.dgn"), b = dgnTest::tempPath("libb.dgn");
  dgnTest::FileBuilder la(dgnTest::wide(a).c_str());
  // One library gets only a level and the other only an item type library, so each kind filter
  // below must pick exactly one of them.
  la.Level(u"LibLevel");
  ASSERT_EQ(la.Write(a), DGN_SUCCESS);
  dgnTest::FileBuilder lb(dgnTest::wide(b).c_str());
  lb.ItemTypeLibrary({u"Assets", {{u"Pump", {{u"Tag", ITEMTYPE_String}}}}});
  ASSERT_EQ(lb.Write(b), DGN_SUCCESS);
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(a).c_str()), DGN_SUCCESS);
  ASSERT_EQ(dgnHost_addDgnLib(dgnTest::wide(b).c_str()), DGN_SUCCESS);
  EXPECT_EQ(dgnHost_addDgnLib(dgnTest::wide(b).c_str()), DGN_DUPLICATE_NAME);

  // Passed through the walk's user argument. The count is compared after a name is added, so it is
  // at least 1 and the default stopAt of 0 never stops the walk.
  struct Seen {
    std::vector<std::u16string> names;
    int stopAt = 0;
  };
  // The lambda captures nothing because it has to convert to the plain function pointer the walk
  // takes; its state comes in through arg.
  auto collect = [](DgnModelRefP ref, WCharCP fileName, void* arg) -> int {
    auto* s = static_cast<Seen*>(arg);
    EXPECT_TRUE(mdlModelRef_isReadOnly(ref));
    s->names.push_back(fileName);
    return int(s->names.size()) == s->stopAt ? 7 : 0;
  };
  Seen all;
  EXPECT_EQ(mdlDgnLib_iterate(collect, DGNLIB_ITERATE_All, &all), DGN_SUCCESS);
  EXPECT_EQ(all.names, (std::vector<std::u16string>{dgnTest::wide(a), dgnTest::wide(b)}));
  Seen levels;
  // A kind bit narrows the walk even when the All bit is set with it.
  mdlDgnLib_iterate(collect, DGNLIB_ITERATE_Levels | DGNLIB_ITERATE_All, &levels);
  EXPECT_EQ(levels.names, (std::vector<std::u16string>{dgnTest::wide(a)})) << "only libraries with levels";
  Seen items;
  mdlDgnLib_iterate(collect, DGNLIB_ITERATE_ItemTypes | DGNLIB_ITERATE_All, &items);
  EXPECT_EQ(items.names, (std::vector<std::u16string>{dgnTest::wide(b)})) << "only libraries with item types";
  // With stopAt at 1 the first call returns 7, which ends the walk before the second library and
  // comes back as the walk's own result.
  Seen first{{}, 1};
  EXPECT_EQ(mdlDgnLib_iterate(collect, DGNLIB_ITERATE_All, &first), 7);
  EXPECT_EQ(first.names.size(), 1u);

  // Removing one library leaves the other registered, so the reset still has something to drop.
  EXPECT_EQ(dgnHost_removeDgnLib(dgnTest::wide(a).c_str()), DGN_SUCCESS);
  dgnHost_resetSession();
  Seen none;
  mdlDgnLib_iterate(collect, DGNLIB_ITERATE_All, &none);
  EXPECT_TRUE(none.names.empty());
}

TEST_F(SessionTest, LocksAreSessionSwitches) {
  EXPECT_FALSE(mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE));
  EXPECT_EQ(mdlParams_setLock(ACTIVELOCK_ANNOTATIONSCALE, true), DGN_SUCCESS);
  EXPECT_TRUE(mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE));
  EXPECT_FALSE(mdlParams_getLock(ACTIVELOCK_GRID));
  // The two refused numbers lie just outside either end of the lock range.
  EXPECT_EQ(mdlParams_setLock(-1, true), DGN_ERROR);
  EXPECT_EQ(mdlParams_setLock(ACTIVELOCK_MAX + 1, true), DGN_ERROR);
  dgnHost_resetSession();
  EXPECT_FALSE(mdlParams_getLock(ACTIVELOCK_ANNOTATIONSCALE));
}

TEST_F(SessionTest, AModelIsRenamedOnlyToAValidFreeName) {
  dgnTest::FileBuilder fb(u"names.dgn");
  fb.AddModel(u"Sheet", false);
  fb.Activate();
  DgnModelRefP m = mdlModelRef_getActive();
  struct Case {
    WCharCP name;
    int status;
  };
  // The rows run in order on the same model, each against the name the previous row left. "Sheet"
  // belongs to the other model and is refused, while "Default" is accepted because a model's own
  // name does not count as a duplicate. "Plan 2" must stay last, since the final check expects it.
  const Case cases[] = {{u"", DGN_BAD_NAME},          {u"bad\tname", DGN_BAD_NAME},
                        {u"Sheet", DGN_DUPLICATE_NAME}, {u"Default", DGN_SUCCESS},
                        {u"Plan 2", DGN_SUCCESS}};
  for (Case const& c : cases) {
    // Checking comes before renaming, so the check sees the model under its old name; both must
    // give the same status.
    EXPECT_EQ(mdlModelRef_checkModelName(m, c.name), c.status);
    EXPECT_EQ(mdlModelRef_setModelName(m, c.name), c.status);
  }
  WChar name[64];
  ASSERT_EQ(mdlModelRef_getModelName(m, name, 64), DGN_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"Plan 2") << "only the valid names were taken";
  EXPECT_EQ(mdlModelRef_checkModelName(nullptr, u"x"), DGN_ERROR);
  // A null name is a bad argument and gives DGN_ERROR, unlike the empty name above, which gives
  // DGN_BAD_NAME.
  EXPECT_EQ(mdlModelRef_setModelName(m, nullptr), DGN_ERROR);
}

}  // namespace
