// Feature tables of the standards database, on SQLite and on PostgreSQL: the 15-column table with
// its per-table unique index, information rows (the creation row, the older table name, added
// columns), writing a tree back and reading it again, a write-back that fails half-way leaving the
// stored table whole, renaming and dropping.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/File/fileDict.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_string.h"
#include "platform/testing/rt_temp_dir.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/userProfile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"

using qvdbtest::DriverTest;
using qvdbtest::n;
using qvdbtest::w;

namespace {

class ServerTables : public DriverTest {
 protected:
  void SetUp() override {
    std::setlocale(LC_ALL, "C.UTF-8");
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    DriverTest::SetUp();
    mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", w(dir_.path() + "/cache").c_str(), ConfigurationVariableLevel::User);
    ftmIO_isDBWrite(2);
  }
  void TearDown() override {
    mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
    DriverTest::TearDown();
    errorMsg_setMode(nullptr);
    dlgHost_reset();
  }

  // A short name of this test; its feature, information and older information tables are dropped
  // at the end.
  std::u16string Short(const std::string& base) {
    std::u16string s = w(base + suffix_);
    Table("Table_" + base);
    Table("iTable_" + base);
    Table("_Table_" + base);
    Table("New_Table_" + base);
    return s;
  }

  int Rows(const std::u16string& table) { return qvDB_getNumTableRows(table.c_str()); }

  // The column names of a table, joined by ",".
  std::string Columns(const std::u16string& table) {
    MS_sqlda d{};
    std::string out;
    if (qvDB_describeTable(&d, table.c_str()) == 0)
      for (int i = 0; i < d.numColumns; ++i) out += (i ? "," : "") + n(d.name[i]);
    qvDB_freeSQLDADescriptor(&d);
    return out;
  }

  // One column of the information row with that number.
  std::string Info(const std::u16string& table, int number, const char16_t* column) {
    MS_sqlda row{};
    uint16_t cursor = 0;
    std::u16string sql = u"SELECT * FROM " + table + u" WHERE Report_Number = " + w(std::to_string(number)) + u";";
    std::string out = "<none>";
    if (qvDB_openCursorWithID(&cursor, sql.c_str()) == 0) {
      if (qvDB_fetchRowByID(&row, cursor) == 0)
        for (int i = 0; i < row.numColumns; ++i)
          if (!rt_wcsicmp(row.name[i], column)) out = row.value[i] ? n(row.value[i]) : "";
      qvDB_closeCursorByID(cursor);
    }
    qvDB_freeSQLDADescriptor(&row);
    return out;
  }

  FeatureTableEntry Entry(const std::u16string& shortName) {
    FeatureTableEntry e{};
    std::snprintf(e.name, sizeof e.name, "%s", n(shortName).c_str());
    std::strcpy(e.versionText, "1.2");
    e.modifiedMark = 1;
    return e;
  }

  // Reads the table back into a fresh tree under a root of its name.
  std::string ReadBack(FeatureTableEntry* e) {
    featureTest::Tree root(e->name);
    // The cache was written with the export: read the database itself.
    std::strcpy(e->cacheCreated, "");
    if (server_importFeatureTable(e, nullptr, nullptr, LOGINTYPE_Database, root.head, false, false)) return "<failed>";
    return root.str();
  }
};

TEST(ServerTableNames, AreCutToTheirLimitsAndTheShortNameLosesItsPrefix) {
  WChar out[64];
  const std::u16string longName = u"abcdefghijklmnopqrstuvwxyz";  // 26 characters
  server_getDBTableName(out, longName.c_str(), 0);
  EXPECT_EQ(std::u16string(out), u"Table_abcdefghijklmnopqrstuvwx");
  server_getDBInfoName(out, longName.c_str(), 0);
  EXPECT_EQ(std::u16string(out), u"iTable_abcdefghijklmnopqrstuvwx");
  server_getDBTableName(out, u"Roads", 8);
  EXPECT_EQ(std::u16string(out), u"Table_Ro");
  server_getShortTableName(out, u"Table_Roads");
  EXPECT_EQ(std::u16string(out), u"Roads");
}

TEST_P(ServerTables, FeatureTablesHaveFifteenColumnsAndEachItsOwnUniqueIndex) {
  const std::u16string a = Table("Table_A"), b = Table("Table_B");
  WChar error[512] = {0};
  ASSERT_EQ(featureTableDB_createFeatureTableW(a.c_str(), nullptr, error), 0) << n(error);
  // A second table gets an index of its own name, where one fixed name would collide.
  ASSERT_EQ(featureTableDB_createFeatureTableW(b.c_str(), nullptr, error), 0) << n(error);
  std::string columns = Columns(a);
  for (char& c : columns) c = char(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(columns,
            "feature,description,flags,type,id,parentid,match_types,special_flags,elmtype_info,extra_info,"
            "userkeyin1,userkeyin2,userkeyin3,userkeyin4,icon_name");
  Exec(u"INSERT INTO " + a + u" (Id) VALUES (1);");
  EXPECT_NE(qvDB_processSQL((u"INSERT INTO " + a + u" (Id) VALUES (1);").c_str()), 0);
  // The long text columns take 2000 characters.
  Exec(u"INSERT INTO " + b + u" (Id, Extra_Info) VALUES (1, '" + std::u16string(2000, u'x') + u"');");
  // A name the database layer refuses creates nothing.
  EXPECT_NE(featureTableDB_createFeatureTableW(u"Table_x'; DROP TABLE y", nullptr, nullptr), 0);
}

TEST_P(ServerTables, InformationRowsCountFromOneAndRepairOlderTables) {
  const std::u16string s = Short("Info"), info = u"iTable_" + s, older = u"_Table_" + s;
  // Writing to a missing information table makes it with a creation row first.
  ASSERT_EQ(server_updateInfoTable(info.c_str(), u"Export", u"1.0", u"Ann O'Neil", u"Mon Jan  5 10:00:00 2026", 7,
                                   u"ZUREZU=False"),
            0);
  EXPECT_EQ(Rows(info), 2);
  EXPECT_EQ(Info(info, 1, u"Num_Features"), "0");
  EXPECT_EQ(Info(info, 2, u"Num_Features"), "7");
  EXPECT_EQ(Info(info, 2, u"User_Name"), "Ann O'Neil");
  EXPECT_EQ(Info(info, 2, u"Action"), "Export");
  EXPECT_EQ(Info(info, 2, u"Table_Info"), "ZUREZU=False");
  Exec(u"DROP TABLE " + info);
  // An older table without the version and info columns is renamed and given them.
  Exec(u"CREATE TABLE " + older +
       u" (Report_Number INTEGER, User_Name VARCHAR(255), Action_Date VARCHAR(255), Action VARCHAR(255), "
       u"Num_Features INTEGER);");
  Exec(u"INSERT INTO " + older + u" VALUES (1, 'bob', 'Sun Jan  4 2026', 'Old table', 0);");
  ASSERT_EQ(server_updateInfoTable(info.c_str(), u"Export", u"1.1", u"ann", u"Tue", 3, u"ZUREZU=True"), 0);
  EXPECT_FALSE(qvDB_findTable(older.c_str()));
  EXPECT_EQ(Rows(info), 2);
  EXPECT_EQ(Info(info, 1, u"Action"), "Old table");
  EXPECT_EQ(Info(info, 2, u"Table_Version"), "1.1");
  EXPECT_EQ(Info(info, 2, u"Table_Info"), "ZUREZU=True");
  // Missing arguments are refused.
  EXPECT_EQ(server_updateInfoTable(info.c_str(), nullptr, u"1", u"ann", u"Tue", 3, u"x"), 0x8000);
  EXPECT_EQ(server_createInfoTable(info.c_str(), u"a", u"1", nullptr, u"Tue", 0, u"x", false), 0x8000);
}

TEST_P(ServerTables, ATreeWrittenBackReadsTheSameAndReplacesTheOldRows) {
  const std::u16string s = Short("Roads");
  featureTest::Tree tree("Roads\n  kerb\n  Lines/\n    centre\n    edge\n  -\n  sign\n");
  FeatureTableEntry e = Entry(s);
  std::u16string db = w("Store" + suffix_);
  ASSERT_EQ(server_exportTable(&e, tree.head, u"Ann", db.c_str()), 0);
  EXPECT_TRUE(server_findFeatureTable(s.c_str()));
  EXPECT_EQ(e.modifiedMark, 0);
  EXPECT_EQ(e.featureCount, 7);
  EXPECT_EQ(Rows(u"Table_" + s), 7);
  EXPECT_EQ(Info(u"iTable_" + s, 2, u"Action"), "Export");
  EXPECT_EQ(Info(u"iTable_" + s, 2, u"Num_Features"), "7");
  EXPECT_EQ(Info(u"iTable_" + s, 2, u"Table_Version"), "1.2");
  EXPECT_NE(std::string(e.modified).find(" by Ann."), std::string::npos);
  EXPECT_EQ(ReadBack(&e), n(s) + "\n  kerb\n  Lines/\n    centre\n    edge\n  -\n  sign\n");
  // A second write replaces the rows; the index is made again under its name.
  featureTest::Tree smaller("Roads\n  kerb\n");
  e.modifiedMark = 1;
  ASSERT_EQ(server_exportTable(&e, smaller.head, u"Bob", db.c_str()), 0);
  EXPECT_EQ(Rows(u"Table_" + s), 2);
  EXPECT_EQ(Rows(u"iTable_" + s), 3);
  EXPECT_FALSE(qvDB_findTable((u"New_Table_" + s).c_str()));
  EXPECT_EQ(ReadBack(&e), n(s) + "\n  kerb\n");
  EXPECT_EQ(server_exportTable(nullptr, smaller.head, u"Bob", db.c_str()), 0x8000);
  EXPECT_EQ(server_exportTable(&e, smaller.head, u"Bob", nullptr), 0x8000);
}

// The import reads each row where the cursor lends it, the row format's columns found once for
// the whole read: every record it makes is byte for byte the one the row reader makes of the
// same row fetched on its own (texts with escaped quotes and non-ASCII letters, scripts,
// element-type and extra information, groups and separators).
TEST_P(ServerTables, ImportedRecordsAreTheRowReadersRecordsOfTheFetchedRows) {
  const std::u16string s = Short("Rich");
  featureTest::Tree tree("Rich\n  kerb\n  Lines/\n    centre\n    edge:3\n  -\n  sign:0\n  plain\n");
  QVLIB_SYMBOLOGYFEATURE* kerb = tree.head->firstChild;
  std::strcpy(kerb->options.description, "the \"kerb\" line \xC3\xA9t\xC3\xA9");
  std::strcpy(kerb->options.keyinScript, "lv=Kerb;co=3;wt=2;lc=0;active textstyle \"Notes\"");
  QVLIB_SYMBOLOGYFEATURE* lines = kerb->next;
  std::strcpy(lines->options.description, "Lines \\\" group");
  QVLIB_SYMBOLOGYFEATURE* edge = lines->firstChild->next;
  edge->options.symbology.elementType = 17;
  edge->options.switches.textStyleRangeOn = 1;
  std::strcpy(edge->options.textStyleRange, "Std.1,\"Q\"");
  edge->options.switches.colourRangeOn = 1;
  std::strcpy(edge->options.colourRange, "3,(5) ByLevel");
  std::strcpy(edge->options.keyinScript, "tx=2.5;th=1.25;ft=\"Arial\"");
  QVLIB_SYMBOLOGYFEATURE* sign = lines->next->next;
  sign->options.symbology.elementType = 2;
  std::strcpy(sign->options.symbology.cellName, "SIGN\xC3\x9F");
  std::strcpy(sign->options.name, "sign \xE2\x82\xAC");
  FeatureTableEntry e = Entry(s);
  ASSERT_EQ(server_exportTable(&e, tree.head, u"Ann", w("Store" + suffix_).c_str()), 0);
  featureTest::Tree root(e.name);
  std::strcpy(e.cacheCreated, "");
  ASSERT_EQ(server_importFeatureTable(&e, nullptr, nullptr, LOGINTYPE_Database, root.head, false, false), 0);
  std::vector<const QVLIB_SYMBOLOGYFEATURE*> imported;
  for (const QVLIB_SYMBOLOGYFEATURE* r = root.head->firstChild; r;) {
    imported.push_back(r);
    if (r->firstChild) r = r->firstChild;
    else {
      while (r && !r->next) r = r->parent;
      r = r && r != root.head ? r->next : nullptr;
    }
  }
  uint16_t cursor = 0;
  ASSERT_EQ(qvDB_openCursorWithID(&cursor, (u"SELECT * FROM Table_" + s + u" ORDER BY Id ASC;").c_str()), 0);
  MS_sqlda row{};
  size_t at = 0;
  for (bool first = true; qvDB_fetchRowByID(&row, cursor) == 0; first = false) {
    if (first) continue;  // the table root's row
    ASSERT_LT(at, imported.size());
    QVLIB_SYMBOLOGYFEATURE expected{};
    int parentId = 0;
    ASSERT_EQ(ftmIO_copyFeatureFromDB(&expected, &row, &parentId, nullptr, nullptr), 0);
    const QVLIB_SYMBOLOGYFEATURE* got = imported[at++];
    SCOPED_TRACE(expected.options.name);
    EXPECT_EQ(std::memcmp(&got->options, &expected.options, sizeof expected.options), 0);
    EXPECT_EQ(got->flags, expected.flags);
    EXPECT_EQ(got->parentId, parentId);
  }
  qvDB_closeCursorByID(cursor);
  qvDB_freeSQLDADescriptor(&row);
  EXPECT_EQ(at, imported.size());
  EXPECT_EQ(at, size_t(7));
}

TEST_P(ServerTables, AWriteThatFailsHalfWayLeavesTheStoredTableWhole) {
  const std::u16string s = Short("Big");
  std::string text = "Big\n";
  for (int i = 1; i < 100; ++i) text += "  f" + std::to_string(i) + "\n";
  featureTest::Tree tree(text.c_str());
  FeatureTableEntry e = Entry(s);
  std::u16string db = w("Store" + suffix_);
  ASSERT_EQ(server_exportTable(&e, tree.head, u"Ann", db.c_str()), 0);
  ASSERT_EQ(Rows(u"Table_" + s), 100);
  const int infoRows = Rows(u"iTable_" + s);
  // Row 50's key-in script does not fit the key-in columns: that row fails and stops the write.
  QVLIB_SYMBOLOGYFEATURE* bad = featureTest::find(tree.head, "f49");
  ASSERT_NE(bad, nullptr);
  std::memset(bad->options.keyinScript, 'k', sizeof bad->options.keyinScript - 1);
  FeatureTableEntry before = e;
  e.modifiedMark = 1;
  EXPECT_NE(server_exportTable(&e, tree.head, u"Bob", db.c_str()), 0);
  EXPECT_EQ(Rows(u"Table_" + s), 100);
  EXPECT_EQ(Rows(u"iTable_" + s), infoRows);
  EXPECT_FALSE(qvDB_findTable((u"New_Table_" + s).c_str()));
  EXPECT_EQ(e.modifiedMark, 1);
  EXPECT_STREQ(e.modified, before.modified);
  EXPECT_EQ(e.featureCount, before.featureCount);
  std::string read = ReadBack(&e);
  EXPECT_NE(read.find("  f99\n"), std::string::npos);
  // The table can still be written once the row is mended.
  bad->options.keyinScript[0] = 0;
  EXPECT_EQ(server_exportTable(&e, tree.head, u"Bob", db.c_str()), 0);
  EXPECT_EQ(Rows(u"Table_" + s), 100);
}

TEST_P(ServerTables, RenameMovesBothTablesAndTheDescriptionAndDeleteDropsThem) {
  const std::u16string s = Short("Old"), t = Short("New");
  featureTest::Tree tree("Old\n  a\n  b\n");
  FeatureTableEntry e = Entry(s);
  std::u16string db = w("Store" + suffix_);
  ASSERT_EQ(server_exportTable(&e, tree.head, u"Ann", db.c_str()), 0);
  ASSERT_EQ(server_renameFeatureTable((u"Table_" + t).c_str(), (u"Table_" + s).c_str(), nullptr, u"Renamed table"), 0);
  EXPECT_FALSE(server_findFeatureTable(s.c_str()));
  EXPECT_TRUE(server_findFeatureTable(t.c_str()));
  EXPECT_EQ(Rows(u"Table_" + t), 3);
  EXPECT_EQ(Info(u"iTable_" + t, 1, u"Action"), "Renamed table");
  EXPECT_EQ(Info(u"iTable_" + t, 2, u"Action"), "Export");
  // The old name is free again, its index name included.
  FeatureTableEntry again = Entry(s);
  EXPECT_EQ(server_exportTable(&again, tree.head, u"Ann", db.c_str()), 0);
  EXPECT_EQ(server_deleteFeatureTable(t.c_str(), nullptr), 0);
  EXPECT_FALSE(server_findFeatureTable(t.c_str()));
  EXPECT_FALSE(qvDB_findTable((u"iTable_" + t).c_str()));
  EXPECT_TRUE(server_findFeatureTable(s.c_str()));
}

TEST_P(ServerTables, TheTableListHoldsTablesWithInformationOnly) {
  const std::u16string roads = Short("Roads"), signs = Short("Signs"), bare = Short("Bare"), hidden = Short("Hidden");
  featureTest::Tree tree("Roads\n  a\n");
  std::u16string db = w("Store" + suffix_);
  for (const std::u16string& s : {roads, signs, hidden}) {
    FeatureTableEntry e = Entry(s);
    e.zurezu = s == signs;
    ASSERT_EQ(server_exportTable(&e, tree.head, u"Ann", db.c_str()), 0);
  }
  ASSERT_EQ(featureTableDB_createFeatureTableW((u"Table_" + bare).c_str(), nullptr, nullptr), 0);
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  int count = -1;
  const std::u16string locked = u"x, " + roads, leaveOut = u"y;" + hidden;
  ASSERT_EQ(server_readFeatureTableList(list, &count, locked.c_str(), nullptr, nullptr, leaveOut.c_str()), 0);
  EXPECT_GE(count, 2);  // PostgreSQL's shared database may hold other tests' tables
  FeatureTableEntry* r = ftm_findTableByName(list, roads.c_str());
  FeatureTableEntry* s = ftm_findTableByName(list, signs.c_str());
  ASSERT_NE(r, nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(ftm_findTableByName(list, bare.c_str()), nullptr);
  EXPECT_EQ(ftm_findTableByName(list, hidden.c_str()), nullptr);
  EXPECT_EQ(r->lockedMark, 1);
  EXPECT_EQ(s->lockedMark, 0);
  EXPECT_EQ(r->zurezu, 0);
  EXPECT_EQ(s->zurezu, 1);
  EXPECT_STREQ(s->zurezuText, "ZUREZU=True");
  EXPECT_EQ(r->featureCount, 2);
  EXPECT_EQ(r->majorVersion, 1);
  EXPECT_EQ(r->minorVersion, 2);
  EXPECT_NE(std::string(r->modified).find(" by Ann."), std::string::npos);
  // A table without information says so.
  FeatureTableEntry e{};
  EXPECT_NE(server_readTableInfo(&e, nullptr, bare.c_str(), nullptr), 0);
  EXPECT_STREQ(e.description, "[Information Table not found]");
  qvList_destroy(&list);
}

TEST_P(ServerTables, TableInformationReadsInBothFormsFromEitherTableName) {
  const std::u16string s = Short("Facts"), info = u"iTable_" + s;
  ASSERT_EQ(server_createInfoTable(info.c_str(), u"Roads and kerbs", u"1.0", u"Ann", u"Mon", 0, u"ZUREZU=False", false),
            0);
  ASSERT_EQ(server_updateInfoTable(info.c_str(), u"Export", u"1.12", u"Bob", u"Tue Jan  6 2026", 5, u"ZUREZU=True"),
            0);
  WChar description[256], version[64], created[128], modified[128], cache[128], latest[4], infoText[256];
  int count = -1;
  ASSERT_EQ(server_getSingleTableInfo(s.c_str(), nullptr, description, version, created, modified, cache, latest,
                                      int(sizeof latest / sizeof latest[0]), &count, infoText),
            0);
  EXPECT_EQ(n(description), "Roads and kerbs");
  EXPECT_EQ(n(created), "Mon by Ann.");
  EXPECT_EQ(n(modified), "Tue Jan  6 2026 by Bob.");
  EXPECT_EQ(n(latest), "Tue");  // cut to the caller's buffer
  EXPECT_EQ(n(version), "1.12");
  EXPECT_EQ(n(infoText), "ZUREZU=True");
  EXPECT_EQ(n(cache), "[Cache file not found]");
  EXPECT_EQ(count, 5);
  // The 8-bit form reads the same texts.
  char descriptionA[256], modifiedA[128], latestA[64];
  ASSERT_EQ(server_getSingleTableInfoA(n(s).c_str(), nullptr, descriptionA, nullptr, nullptr, modifiedA, nullptr,
                                       latestA, int(sizeof latestA), nullptr, nullptr),
            0);
  EXPECT_STREQ(descriptionA, "Roads and kerbs");
  EXPECT_STREQ(modifiedA, "Tue Jan  6 2026 by Bob.");
  EXPECT_STREQ(latestA, "Tue Jan  6 2026");
  // An info text with a control character reads as empty.
  ASSERT_EQ(server_updateInfoTable(info.c_str(), u"Export", u"1.13", u"Bob", u"Wed", 5, u"ZUREZU=\x01True"), 0);
  ASSERT_EQ(server_getSingleTableInfo(s.c_str(), nullptr, nullptr, version, nullptr, nullptr, nullptr, nullptr, 0,
                                      nullptr, infoText),
            0);
  EXPECT_EQ(n(version), "1.13");
  EXPECT_EQ(n(infoText), "");

  // A table known only under the older information table name is read from that.
  const std::u16string t = Short("Aged"), older = u"_Table_" + t;
  Exec(u"CREATE TABLE " + older +
       u" (Report_Number INTEGER, \"User\" VARCHAR(255), Action_Date VARCHAR(255), Action VARCHAR(255), "
       u"Num_Features INTEGER);");
  Exec(u"INSERT INTO " + older + u" VALUES (1, 'carl', 'Sun', 'Old roads', 4);");
  ASSERT_EQ(server_getSingleTableInfo(t.c_str(), nullptr, description, nullptr, created, nullptr, nullptr, nullptr, 0,
                                      &count, nullptr),
            0);
  EXPECT_EQ(n(description), "Old roads");
  EXPECT_EQ(n(created), "Sun by carl.");
  EXPECT_EQ(count, 4);
  // Without either table the texts asked for are emptied and the failure returned.
  const std::u16string none = Short("None");
  std::fill(std::begin(description), std::end(description), u'x');
  EXPECT_NE(server_getSingleTableInfo(none.c_str(), nullptr, description, nullptr, nullptr, modified, nullptr, nullptr,
                                      0, nullptr, nullptr),
            0);
  EXPECT_EQ(n(description), "");
  EXPECT_EQ(n(modified), "");
  EXPECT_EQ(server_getSingleTableInfo(nullptr, nullptr, description, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                      nullptr, nullptr),
            0x8000);
}

// The list covers every table of the database, so on PostgreSQL it runs in a database of its own:
// tables other tests create and drop meanwhile are not part of it.
class ServerTableList : public ServerTables {
 protected:
  bool PrivateDatabase() const override { return true; }
};

TEST_P(ServerTableList, ListBoxRowsLeaveOutSuggestionsAndSortByNameOrDescription) {
  struct Stored {
    std::u16string shortName;
    const char16_t* description;
  } stored[] = {{Short("Beta"), u"A first"}, {Short("Alpha"), u"Z last"}, {Short("Gamma"), u"M middle"},
                {Short("Left"), u"B left out"}};
  // The suggestion table is left out by its name (on PostgreSQL the name carries this run's
  // suffix and is an ordinary table there).
  const std::u16string suggestions = Table("Table_Suggested_Features");
  ASSERT_EQ(featureTableDB_createFeatureTableW(suggestions.c_str(), nullptr, nullptr), 0);
  Table("iTable_Suggested_Features");
  for (const Stored& t : stored) {
    ASSERT_EQ(featureTableDB_createFeatureTableW((u"Table_" + t.shortName).c_str(), nullptr, nullptr), 0);
    ASSERT_EQ(server_createInfoTable((u"iTable_" + t.shortName).c_str(), t.description, u"1.0", u"Ann", u"Mon", 0,
                                     u"ZUREZU=False", false),
              0);
  }
  // This run's rows in list order, with the icon id and kind of the first (the first table
  // marked locked: Alpha).
  auto rows = [&](bool byDescription, int64_t* first = nullptr) {
    StringListP list = mdlStringList_create(0, 6);
    const std::u16string leaveOut = u"x; " + stored[3].shortName;
    EXPECT_EQ(server_copyTablesToSLP(list, stored[1].shortName.c_str(), nullptr, leaveOut.c_str(), byDescription ? 1 : 0), 0);
    std::vector<std::string> out;
    for (int i = 0, count = mdlStringList_size(list); i < count; ++i) {
      WCharCP text = nullptr;
      int64_t* info = nullptr;
      mdlStringList_getMember(&text, &info, list, i);
      // PostgreSQL folds the names to lower case.
      const std::string name = n(text);
      if (name == "Suggested_Features") out.push_back(name);
      for (const Stored& t : stored)
        if (!rt_wcsicmp(t.shortName.c_str(), text)) {
          out.push_back(n(t.shortName).substr(0, t.shortName.size() - suffix_.size()));
          if (first && info && out.size() == 1) first[0] = info[2], first[1] = info[3];
        }
    }
    mdlStringList_destroy(list);
    return out;
  };
  int64_t info[2] = {0, 0};
  EXPECT_EQ(rows(false, info), (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
  EXPECT_EQ(info[0], -4901);
  EXPECT_EQ(info[1], 8);
  EXPECT_EQ(rows(true), (std::vector<std::string>{"Beta", "Gamma", "Alpha"}));
  EXPECT_EQ(server_copyTablesToSLP(nullptr, nullptr, nullptr, nullptr, 0), 0x8000);
}

TEST_P(ServerTables, ARowThatCannotBeReadFailsTheImportAndIsNotCached) {
  const std::u16string s = Short("Torn");
  featureTest::Tree tree("Torn\n  a\n  b\n");
  FeatureTableEntry e = Entry(s);
  const std::u16string db = w("Store" + suffix_);
  ASSERT_EQ(server_exportTable(&e, tree.head, u"Ann", db.c_str()), 0);
  char cachedBefore[256] = {};
  ASSERT_EQ(fileDict_getCacheDates(nullptr, cachedBefore, db.c_str(), nullptr, LOGINTYPE_Database, s.c_str(), nullptr),
            0);
  // A row of no feature type after the good ones, and a newer information row, so that the read
  // goes to the database rather than the cache.
  Exec(u"INSERT INTO Table_" + s + u" (Feature, Flags, Id, ParentId) VALUES ('torn', 0, 1000, 0);");
  ASSERT_EQ(server_updateInfoTable((u"iTable_" + s).c_str(), u"Edited", u"1.2", u"Bob", u"Wed", 3, u"ZUREZU=False"), 0);
  featureTest::Tree root(e.name);
  EXPECT_NE(server_importFeatureTable(&e, db.c_str(), nullptr, LOGINTYPE_Database, root.head, false, false), 0);
  // The refusal names the table and the row; the cache still holds the last whole table.
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
  const std::string shown = n(box.text);
  EXPECT_NE(shown.find("'" + n(s) + "': the row with Id 1000 could not be read"), std::string::npos) << shown;
  char cachedAfter[256] = {};
  ASSERT_EQ(fileDict_getCacheDates(nullptr, cachedAfter, db.c_str(), nullptr, LOGINTYPE_Database, s.c_str(), nullptr),
            0);
  EXPECT_STREQ(cachedAfter, cachedBefore);
}

TEST_P(ServerTables, WritingAllTablesBackWritesExactlyTheModifiedOnesToTheDatabase) {
  const std::u16string names[] = {Short("First"), Short("Second"), Short("Third")};
  featureTest::Tree trees[] = {featureTest::Tree("First\n  a\n"), featureTest::Tree("Second\n  b\n  c\n"),
                               featureTest::Tree("Third\n  d\n")};
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  for (int i = 0; i < 3; ++i) {
    FeatureTableEntry e = Entry(names[i]);
    e.root = trees[i].head;
    ASSERT_EQ(qvList_insertAfterMemberIndex(list, -1, 1, &e), 0);
  }
  auto entry = [&](int i) { return static_cast<FeatureTableEntry*>(qvList_getMemberByIndex(list, i + 1)); };
  // Nobody logged in, or without the right to edit features: nothing is written.
  login_setLoggedInForTests(false, false);
  EXPECT_EQ(ftmIO_exportAllTables(list, trees[0].head, false, false), 0x8000);
  login_setLoggedInForTests(true, false);
  gSettings.login.Type = LOGINTYPE_Database;
  gSettings.currentUser.ulPrivileges = 0;
  EXPECT_EQ(ftmIO_exportAllTables(list, trees[0].head, false, false), 0x8000);
  EXPECT_FALSE(ftmIO_findTable(names[0].c_str(), true));
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  std::strcpy(gSettings.currentUser.cFullNameA, "Ann");
  gSettings.dialog.ftm.iAutoIncrementRevision = 0;

  // Every table, then only the one marked modified, with its revision raised.
  ASSERT_EQ(ftmIO_exportAllTables(list, trees[0].head, false, false), 0);
  for (const std::u16string& name : names) {
    EXPECT_TRUE(ftmIO_findTable(name.c_str(), true)) << n(name);
    EXPECT_TRUE(ftmIO_findTable((u"iTable_" + name).c_str(), false)) << n(name);
  }
  EXPECT_FALSE(ftmIO_findTable(Short("Absent").c_str(), true));
  const int before[] = {Rows(u"iTable_" + names[0]), Rows(u"iTable_" + names[1]), Rows(u"iTable_" + names[2])};
  entry(1)->modifiedMark = 1;
  gSettings.dialog.ftm.iAutoIncrementRevision = 1;
  ASSERT_EQ(ftmIO_exportAllTables(list, trees[0].head, true, false), 0);
  EXPECT_EQ(Rows(u"iTable_" + names[0]), before[0]);
  EXPECT_EQ(Rows(u"iTable_" + names[1]), before[1] + 1);
  EXPECT_EQ(Rows(u"iTable_" + names[2]), before[2]);
  EXPECT_STREQ(entry(1)->versionText, "1.3");
  EXPECT_STREQ(entry(0)->versionText, "1.2");
  EXPECT_EQ(Info(u"iTable_" + names[1], before[1] + 1, u"Table_Version"), "1.3");
  EXPECT_EQ(entry(1)->modifiedMark, 0);
  EXPECT_EQ(Rows(u"Table_" + names[1]), 3);
  login_setLoggedInForTests(false, false);
  gSettings.dialog.ftm.iAutoIncrementRevision = 0;
  qvList_destroy(&list);
}

TEST(FtmIOTablesNative, TablesAreFoundAndWrittenBackAsTheDisciplinesFiles) {
  std::setlocale(LC_ALL, "C.UTF-8");
  dlgHost_reset();
  rt::testing::TempDir dir;
  std::filesystem::create_directories(dir / "Civil");
  disciplines_setFolder(dir.win().c_str());
  mdlSystem_defineCfgVar(u"QUORVEX_CACHE_DIR", dir.win("cache").c_str(), ConfigurationVariableLevel::User);
  std::strcpy(gSettings.login.Discipline, "Civil");
  gSettings.login.Type = LOGINTYPE_Native;
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  login_setLoggedInForTests(false, true);
  featureTest::Tree kerbs("Kerbs\n  a\n"), signs("Signs\n  b\n");
  QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
  for (QVLIB_SYMBOLOGYFEATURE* root : {kerbs.head, signs.head}) {
    FeatureTableEntry e{};
    std::strcpy(e.name, root == kerbs.head ? "Kerbs" : "Signs");
    std::strcpy(e.versionText, "2.0");
    e.modifiedMark = root == signs.head;
    e.root = root;
    ASSERT_EQ(qvList_insertAfterMemberIndex(list, -1, 1, &e), 0);
  }
  EXPECT_EQ(ftmIO_exportAllTables(list, kerbs.head, true, false), 0);
  EXPECT_FALSE(ftmIO_findTable(u"Kerbs", true));
  EXPECT_TRUE(ftmIO_findTable(u"Signs", true));
  EXPECT_TRUE(std::filesystem::exists(dir / "Civil/Signs.dict"));
  // Other tables of a discipline are its XML files; a name that is no file name is none.
  EXPECT_FALSE(ftmIO_findTable(u"Signs", false));
  rt::testing::writeBytes(dir / "Civil/Signs.xml", "<x/>");
  EXPECT_TRUE(ftmIO_findTable(u"Signs", false));
  EXPECT_FALSE(ftmIO_findTable(u"..\\Civil\\Signs", true));
  login_setLoggedInForTests(false, false);
  EXPECT_FALSE(ftmIO_findTable(u"Signs", true));
  qvList_destroy(&list);
  mdlSystem_deleteCfgVar(u"QUORVEX_CACHE_DIR");
  disciplines_resetForTests();
  gSettings.login.Discipline[0] = 0;
}

TEST_P(ServerTables, AnotherProcessReadingWhileTablesAreWrittenFindsAWholeTableEachTime) {
  // Another process on the same SQLite file (a forked child would share the parent's PostgreSQL
  // session, whose socket it cannot use on its own).
  if (postgres()) GTEST_SKIP() << "the reader is a forked process on the SQLite file";
  const std::u16string s = Short("Shared");
  std::string big = "Shared\n", small = "Shared\n";
  for (int i = 1; i < 100; ++i) big += "  f" + std::to_string(i) + "\n";
  for (int i = 1; i < 60; ++i) small += "  g" + std::to_string(i) + "\n";
  featureTest::Tree bigTree(big.c_str()), smallTree(small.c_str());
  FeatureTableEntry e = Entry(s);
  ASSERT_EQ(server_exportTable(&e, bigTree.head, u"Ann", u""), 0);
  const std::u16string table = u"Table_" + s;
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The reader: its own connection; every count it gets is one of the two whole tables.
    int bad = 0, whole = 0;
    if (qvDBWin_attachDatabaseW(connect_.c_str()) != 0) _exit(3);
    for (int i = 0; i < 400 && whole < 40; ++i) {
      int rows = qvDB_getNumTableRows(table.c_str());
      if (rows == 100 || rows == 60) ++whole;
      else if (rows != -1) ++bad;  // -1: the file was busy for a moment
      usleep(2000);
    }
    _exit(bad ? 1 : whole ? 0 : 2);
  }
  for (int i = 0; i < 12; ++i) {
    FeatureTableEntry next = Entry(s);
    EXPECT_EQ(server_exportTable(&next, i % 2 ? bigTree.head : smallTree.head, u"Ann", u""), 0) << i;
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Rows(table), 100);
}

INSTANTIATE_TEST_SUITE_P(Drivers, ServerTables, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Drivers, ServerTableList, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
