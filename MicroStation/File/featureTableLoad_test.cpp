// Loading feature tables: two tables numbered as one tree, a name listed twice, a missing
// dictionary among others, fresh and stale caches, and the empty table of initList and flush.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/ftm.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileDictTestSupport.h"
#include "MicroStation/File/fileDictTexts.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverTables.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/UserPrefs.h"
#include "platform/win/win_registry.h"
#include "qvDB/qvDB.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using rt::testing::TempDir;

namespace {

class FeatureTableLoad : public fileDictTest::BoxFixture {
 protected:
  void SetUp() override {
    BoxFixture::SetUp();
    featureModel_resetSettingsForTests();
    featureModel_getSettings()->storageType = 1;
    std::filesystem::create_directories(dir / "Civil");
    disciplines_setFolder(dir.win().c_str());
    std::strcpy(gSettings.login.Discipline, "Civil");
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win("cache").c_str(), ConfigurationVariableLevel::User);
    fDict_setProductVersion(8, 1);
    write("A", "A\n  a1\n  G/\n    a2\n", "Mon Jan  5 10:00:00 2026 by ann.");
    write("B", "B\n  b1\n  b2\n", "Tue Jan  6 11:00:00 2026 by bob.");
  }
  void TearDown() override {
    FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
    featureTable_destroyList(&s->loadedTree);
    qvList_destroy(&s->loadedTables);
    featureModel_resetSettingsForTests();
    mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
    disciplines_resetForTests();
    std::memset(gSettings.login.Discipline, 0, sizeof gSettings.login.Discipline);
    BoxFixture::TearDown();
  }

  // A dictionary file of the table in the discipline's folder.
  void write(const char* name, const char* text, const char* modified) {
    QVLIB_SYMBOLOGYFEATURE* tree = featureTest::build(text);
    FeatureTableEntry e{};
    std::strcpy(e.name, name);
    std::snprintf(e.description, sizeof e.description, "Table %s", name);
    std::strcpy(e.created, "Sun Jan  4 09:00:00 2026 by ann.");
    std::strcpy(e.modified, modified);
    e.root = tree;
    std::u16string path = dir.win(std::string("Civil/") + name + ".dict");
    ASSERT_EQ(fDict_saveDictionary(&e, path.c_str(), u"Norlith", 4), 0);
    featureTable_destroyList(&tree);
  }

  int load(const char16_t* names, bool replace = true) {
    FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
    return featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, names, nullptr, u"Civil", false,
                                            replace);
  }
  QVLIB_SYMBOLOGYFEATURE* tree() { return featureModel_getSettings()->loadedTree; }
  int tables() { return qvList_getSize(featureModel_getSettings()->loadedTables); }
  FeatureTableEntry* entry(const char16_t* name) { return ftm_findTableByName(featureModel_getSettings()->loadedTables, name); }
  std::string cache(const char* name) { return dir / (std::string("cache/8.1/Civil/") + name + ".DICT"); }

  TempDir dir;
};

TEST_F(FeatureTableLoad, TablesLoadedOneAfterTheOtherAreNumberedAsOneTree) {
  ASSERT_EQ(load(u" A , B, A"), 0);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  ASSERT_EQ(tables(), 2);  // A named twice loads once
  QVLIB_SYMBOLOGYFEATURE* a = tree();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->next, nullptr);
  QVLIB_SYMBOLOGYFEATURE* b = a->next;
  EXPECT_STREQ(a->options.name, "A");
  EXPECT_STREQ(b->options.name, "B");
  EXPECT_EQ(a->id, 0);
  // A: root 0, a1 1, G 2, a2 3; B follows: root 4, b1 5, b2 6.
  EXPECT_EQ(a->firstChild->next->firstChild->id, 3);
  EXPECT_EQ(b->id, 4);
  EXPECT_EQ(b->firstChild->id, 5);
  EXPECT_STREQ(b->options.description, "Table B");
  EXPECT_EQ(entry(u"A")->root, a);
  EXPECT_EQ(entry(u"B")->root, b);
  EXPECT_EQ(entry(u"B")->selectedMark, 1);
  EXPECT_STREQ(entry(u"A")->zurezuText, "ZUREZU=False");
  EXPECT_EQ(entry(u"A")->featureCount, 3);
  // Both caches were written with the dictionaries' dates.
  EXPECT_TRUE(std::filesystem::exists(cache("A")));
  EXPECT_TRUE(std::filesystem::exists(cache("B")));

  // Loading B again without replacing only marks it.
  entry(u"B")->selectedMark = 0;
  ASSERT_EQ(load(u"B", false), 0);
  EXPECT_EQ(tables(), 2);
  EXPECT_EQ(entry(u"B")->selectedMark, 1);
  EXPECT_EQ(fileDictTest::countNodes(tree()), 7);
}

TEST_F(FeatureTableLoad, AMissingDictionaryStopsOnlyItsTable) {
  EXPECT_EQ(load(u"A,Missing,B"), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  std::u16string expected = u"ERROR: Couldn't find Feature Dictionary:\n '" + dir.win("Civil") + u"\\Missing.dict'";
  EXPECT_EQ(box(0), expected);
  EXPECT_EQ(tables(), 2);
  EXPECT_EQ(entry(u"Missing"), nullptr);
  ASSERT_NE(tree(), nullptr);
  EXPECT_STREQ(tree()->next->options.name, "B");
  EXPECT_EQ(tree()->next->next, nullptr);
  // A name that is no safe file name is reported as such, never looked up outside the folder.
  dlgHost_reset();
  EXPECT_EQ(load(u"..\\A"), kError);
  ASSERT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(box(0), u"ERROR: '..\\A' can not be used as a file or folder name.");
  EXPECT_EQ(tree(), nullptr);
}

// Saving the loaded tables' settings writes each table's cache file for the discipline logged in
// to; after a table whose cache cannot be written, the question decides whether the tables after
// it are still saved.
TEST_F(FeatureTableLoad, SavingTheLoadedTablesWritesEachCacheAndAFailureAsksWhetherToGoOn) {
  gSettings.login.Type = LOGINTYPE_Native;
  ASSERT_EQ(load(u"A,B"), 0);
  static std::vector<std::u16string> asked;
  static bool goOn = false;
  auto answer = [](WCharCP table) {
    asked.push_back(table ? table : u"");
    return goOn;
  };
  struct Case {
    bool blockA;   // a folder stands where A's cache file goes
    bool goOn;
    int result;
    bool bSaved;
  } cases[] = {{false, false, 0, true}, {true, true, 0, true}, {true, false, kError, false}};
  for (const Case& c : cases) {
    std::filesystem::remove_all(cache("A"));
    std::filesystem::remove(cache("B"));
    if (c.blockA) std::filesystem::create_directories(cache("A"));
    asked.clear();
    goOn = c.goOn;
    EXPECT_EQ(fDict_saveLoadedCacheFiles(answer), c.result);
    EXPECT_EQ(asked, c.blockA ? std::vector<std::u16string>{u"A"} : std::vector<std::u16string>{});
    EXPECT_EQ(std::filesystem::is_regular_file(cache("A")), !c.blockA);
    EXPECT_EQ(std::filesystem::exists(cache("B")), c.bSaved);
  }
  std::filesystem::remove_all(cache("A"));
  gSettings.login.Type = LOGINTYPE_Database;
}

TEST_F(FeatureTableLoad, AFreshCacheIsUsedAndAStaleOneIsReadAgainAndRewritten) {
  ASSERT_EQ(load(u"A"), 0);
  ASSERT_TRUE(std::filesystem::exists(cache("A")));
  // The dictionary changes but keeps its modified text: the cache is fresh and is what loads.
  write("A", "A\n  a1\n  G/\n    a2\n  a3\n", "Mon Jan  5 10:00:00 2026 by ann.");
  ASSERT_EQ(load(u"A"), 0);
  EXPECT_EQ(fileDictTest::countNodes(tree()), 4);
  // A new modified text makes the cache stale: the dictionary is read and the cache rewritten.
  write("A", "A\n  a1\n  G/\n    a2\n  a3\n", "Wed Jan  7 12:00:00 2026 by ann.");
  ASSERT_EQ(load(u"A"), 0);
  EXPECT_EQ(fileDictTest::countNodes(tree()), 5);
  char created[256], modified[256];
  ASSERT_EQ(fileDict_getCacheDates(created, modified, nullptr, u"Civil", 1, u"A", nullptr), 0);
  EXPECT_STREQ(modified, "Wed Jan  7 12:00:00 2026 by ann.");
  EXPECT_STREQ(entry(u"A")->cacheCreated, "Wed Jan  7 12:00:00 2026 by ann.");
}

TEST_F(FeatureTableLoad, TheOpenEditorShowsTheLoadedTablesAndTheirNames) {
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_registerDefinition(FTEDIALOG_ID, R"({"title": "Editor", "extent": [0, 0, 200, 120], "items": [
      {"type": "lBox", "id": 36910, "extent": [5, 5, 190, 100]}]})", &error), 0) << error;
  MSDialogP editor = mdlDialog_open(nullptr, FTEDIALOG_ID);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(load(u"A,B"), 0);
  WChar title[128] = {};
  mdlWindow_titleGet(title, 128, editor);
  EXPECT_EQ(std::u16string(title), u"Feature Tables: 'A,B'");
  RawItemHdr* list = fteDialog_getListBoxP();
  ListModelP model = mdlDialog_listBoxGetListModelP(list);
  EXPECT_EQ(mdlListModel_getRowCount(model), 6);  // both roots open: A a1 G, B b1 b2
  mdlDialog_closeDialog(editor);
  dialogMgr_reset();
}

TEST_F(FeatureTableLoad, InitListAndFlushLeaveOneEmptyTable) {
  ASSERT_EQ(load(u"A,B"), 0);
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  ASSERT_EQ(featureTable_flush(s, true), 0);
  ASSERT_NE(tree(), nullptr);
  EXPECT_STREQ(tree()->options.name, "A");
  EXPECT_EQ(tree()->firstChild, nullptr);
  EXPECT_EQ(tree()->next, nullptr);
  ASSERT_EQ(tables(), 1);
  EXPECT_EQ(entry(u"A")->root, tree());
  EXPECT_EQ(entry(u"A")->featureCount, 0);
  ASSERT_EQ(featureTable_initList(s, u"Empty"), 0);
  EXPECT_STREQ(tree()->options.name, "Empty");
  ASSERT_EQ(featureTable_flush(s, false), 0);
  EXPECT_EQ(tree(), nullptr);
  EXPECT_EQ(entry(u"A")->root, nullptr);
  EXPECT_EQ(featureTable_initList(nullptr, u"x"), kError);
  EXPECT_EQ(featureTable_importTable(nullptr, &s->loadedTree, nullptr, nullptr, 1, false, false), kError);
}

TEST_F(FeatureTableLoad, TablesOfTheStandardsDatabaseLoadInIdOrder) {
  TempDir registry, prefs;
  qvDBWin_resetForTests();
  win_regSetStoreFolder(registry.win().c_str());
  dlgHost_setUserPrefFolder(prefs.win().c_str());
  rt::testing::writeBytes(dir / "Roads.dsn", "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" + (dir / "roads.db") + "\r\n");
  ASSERT_EQ(qvDB_attachDatabase(u"Roads", (dir.win() + u"\\*.dsn").c_str()), 0);
  std::u16string columns;
  for (const char* c : fileDictText::kColumns) columns += (columns.empty() ? u"" : u", ") + rt::fromUtf8(c) + u" VARCHAR(255)";
  ASSERT_EQ(qvDB_processSQL((u"CREATE TABLE Table_Kerbs (" + columns + u");").c_str()), 0);
  // Rows out of id order: the root, a group with a feature and a feature at the top.
  for (const char16_t* row : {u"'inner', '', '0', '3', '3', '2'", u"'Kerbs', '', '24', '0', '0', '0'",
                              u"'G', '', '8', '0', '2', '0'", u"'kerb', 'A kerb', '0', '3', '1', '0'"})
    ASSERT_EQ(qvDB_processSQL((u"INSERT INTO Table_Kerbs (Feature, Description, Flags, Type, Id, ParentId) VALUES (" +
                               std::u16string(row) + u");").c_str()),
              0);
  ASSERT_EQ(qvDB_processSQL(u"CREATE TABLE iTable_Kerbs (Report_Number INTEGER, User_Name VARCHAR(255), Action_Date "
                            u"VARCHAR(255), Action VARCHAR(255), Num_Features INTEGER, Table_Version VARCHAR(255), "
                            u"Table_Info VARCHAR(255));"),
            0);
  ASSERT_EQ(qvDB_processSQL(u"INSERT INTO iTable_Kerbs VALUES (1, 'ann', 'Mon Jan  5 2026', 'Kerb lines', 0, '1.0', "
                            u"'ZUREZU=False');"),
            0);
  ASSERT_EQ(qvDB_processSQL(u"INSERT INTO iTable_Kerbs VALUES (2, 'bob', 'Tue Jan  6 2026', 'Export', 3, '1.1', "
                            u"'ZUREZU=True');"),
            0);
  featureModel_getSettings()->storageType = 0;
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  ASSERT_EQ(featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, u"Kerbs", u"Roads", nullptr, false, true),
            0);
  EXPECT_EQ(featureTest::text(tree()), "Kerbs\n  kerb\n  G/\n    inner\n");
  FeatureTableEntry* e = entry(u"Kerbs");
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->description, "Kerb lines");
  EXPECT_STREQ(e->created, "Mon Jan  5 2026 by ann.");
  EXPECT_STREQ(e->modified, "Tue Jan  6 2026 by bob.");
  EXPECT_STREQ(e->versionText, "1.1");
  EXPECT_EQ(e->zurezu, 1);
  EXPECT_STREQ(tree()->options.description, "Kerb lines");
  // The read wrote the table's cache under the database's name, dated by the latest info row.
  ASSERT_TRUE(std::filesystem::exists(dir / "cache/8.1/Roads/Kerbs.DICT"));
  EXPECT_STREQ(e->cacheCreated, "Tue Jan  6 2026 by bob.");
  char cacheDate[128] = {}, latest[16] = {};
  ASSERT_EQ(server_getSingleTableInfoA("Kerbs", "Roads", nullptr, nullptr, nullptr, nullptr, cacheDate, latest,
                                       sizeof latest, nullptr, nullptr),
            0);
  EXPECT_STREQ(cacheDate, "Tue Jan  6 2026 by bob.");
  EXPECT_STREQ(latest, "Tue Jan  6 2026");
  // A row added without a new info row: the cache is as new as the table says and is what loads.
  ASSERT_EQ(qvDB_processSQL(u"INSERT INTO Table_Kerbs (Feature, Description, Flags, Type, Id, ParentId) VALUES "
                            u"('late', '', '0', '3', '4', '0');"),
            0);
  ftmIO_resetProgress(0, nullptr);
  ASSERT_EQ(featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, u"Kerbs", u"Roads", nullptr, false, true),
            0);
  EXPECT_EQ(featureTest::text(tree()), "Kerbs\n  kerb\n  G/\n    inner\n");
  EXPECT_EQ(ftmIO_getProgress()->rowsDone, 0);  // no row was read or written
  // A newer info row makes the cache stale: the table is read again and the cache rewritten.
  ASSERT_EQ(qvDB_processSQL(u"INSERT INTO iTable_Kerbs VALUES (3, 'cy', 'Wed Jan  7 2026', 'Export', 4, '1.2', "
                            u"'ZUREZU=True');"),
            0);
  ASSERT_EQ(featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, u"Kerbs", u"Roads", nullptr, false, true),
            0);
  EXPECT_EQ(featureTest::text(tree()), "Kerbs\n  kerb\n  G/\n    inner\n  late\n");
  EXPECT_STREQ(entry(u"Kerbs")->cacheCreated, "Wed Jan  7 2026 by cy.");
  // A table the database does not hold is reported and loads nothing.
  dlgHost_reset();
  EXPECT_EQ(featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, u"Rail", u"Roads", nullptr, false,
                                             true),
            kError);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_EQ(tree(), nullptr);
  qvDB_disconnectDatabase();
  qvDBWin_resetForTests();
  dlgHost_setUserPrefFolder(nullptr);
  win_regSetStoreFolder(nullptr);
}

}  // namespace
