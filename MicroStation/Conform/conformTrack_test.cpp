// The tracking table in SQLite through ODBC: its name, creation, a row whose symbology text
// comes from a hostile level name, and no rows for a login to native dictionary files.
#include "MicroStation/Conform/conformTrack.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Features/qvSymbRead.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBUtils.h"

namespace {

struct Tracking : ::testing::Test {
  rt::testing::TempDir dir;
  featureTest::Tree tree{"T\n  A\n"};
  std::unique_ptr<conformTest::Session> session;
  void SetUp() override {
    ASSERT_EQ(qvDBWin_attachDatabaseW(qvdbtest::sqliteConnect(dir.path()).c_str()), 0);
    ASSERT_EQ(qvDB_processSQL(u"CREATE TABLE x (a INTEGER)"), 0);
  }
  void TearDown() override {
    qvDBWin_disconnectDatabase();
    session.reset();
    dgnHost_resetSession();  // the drawing lives in this test's folder, which goes with it
  }
  void drawing(WCharCP file, WCharCP level) {
    std::string folder = dir.path() + "/Road A";
    ::mkdir(folder.c_str(), 0755);
    std::u16string path = rt::fromUtf8(folder) + u"/" + file;
    dgnTest::FileBuilder fb(path.c_str());
    LevelId l = fb.Level(level);
    auto m = fb.Model();
    UInt32 pos = m.OnLevel(l).Line({0, 0, 0}, {1, 0, 0});
    fb.Activate();
    session = std::make_unique<conformTest::Session>(tree.head);
    gSettings.config.bReportTracking = 1;
    gSettings.login.Type = LOGINTYPE_Database;
    std::strcpy(gSettings.currentUser.cLoginNameA, "o'brien");
    MSElementDescrP d = nullptr;
    mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr);
    qvSymb_readFromElement(d, &d->el, pos, mdlModelRef_getActive(), &gSettings.conform.conformSymbology);
    mdlElmdscr_freeAll(&d);
  }
};

TEST_F(Tracking, TableNameFromFolderAndFile) {
  drawing(u"plan-01.dgn", u"Walls");
  WChar name[256];
  ASSERT_EQ(conform_buildTrackTableName(name, 256), 0);
  WChar expected[256] = u"Track_Road A_plan-01";
  qvDBUtils_convertTableName(expected);
  EXPECT_EQ(std::u16string(name), std::u16string(expected));
}

TEST_F(Tracking, RowsAreBoundValues) {
  drawing(u"plan-01.dgn", u"'); DROP TABLE x; --");
  ASSERT_EQ(conform_createTrackTable(), 0);
  WCharCP table = gSettings.conform.cTrackTableName;
  ASSERT_TRUE(qvDB_findTable(table));
  EXPECT_EQ(conform_createTrackTable(), 0) << "an existing table is kept";
  ASSERT_EQ(conform_trackEvent(u"Change", u"it's new", nullptr), 0);
  EXPECT_EQ(qvDB_getNumTableRows(table), 1);
  EXPECT_TRUE(qvDB_findTable(u"x")) << "the level name stays text";
  uint16_t cursor = 0;
  std::u16string sql = u"SELECT Login, Action, Original_Symbology, New_Symbology, Feature FROM \"" +
                       std::u16string(table) + u"\"";
  ASSERT_EQ(qvDB_openCursorWithID(&cursor, sql.c_str()), 0);
  MS_sqlda row{};
  ASSERT_EQ(qvDB_fetchRowByID(&row, cursor), 0);
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataP(&row, u"Login")), u"o'brien");
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataP(&row, u"Action")), u"Change");
  EXPECT_NE(std::u16string(qvDBUtils_getSqlColumnDataP(&row, u"Original_Symbology")).find(u"DROP TABLE x"),
            std::u16string::npos);
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataP(&row, u"New_Symbology")), u"it's new");
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataP(&row, u"Feature")), u"");
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);
}

TEST_F(Tracking, LongValuesAreCutWholeAndNativeLoginsWriteNothing) {
  drawing(u"plan-02.dgn", u"Walls");
  ASSERT_EQ(conform_createTrackTable(), 0);
  std::u16string longText(510, u'a');
  longText += u"\U0001F600";  // a surrogate pair across the limit
  ASSERT_EQ(conform_trackEvent(u"Add", longText.c_str(), u""), 0);
  uint16_t cursor = 0;
  std::u16string sql = u"SELECT New_Symbology FROM \"" + std::u16string(gSettings.conform.cTrackTableName) + u"\"";
  ASSERT_EQ(qvDB_openCursorWithID(&cursor, sql.c_str()), 0);
  MS_sqlda row{};
  ASSERT_EQ(qvDB_fetchRowByID(&row, cursor), 0);
  EXPECT_EQ(std::u16string(qvDBUtils_getSqlColumnDataP(&row, u"New_Symbology")), std::u16string(510, u'a'));
  qvDB_freeSQLDADescriptor(&row);
  qvDB_closeCursorByID(cursor);

  gSettings.login.Type = LOGINTYPE_Native;
  EXPECT_EQ(conform_trackEvent(u"Add", u"", u""), 32768);
  EXPECT_EQ(qvDB_getNumTableRows(gSettings.conform.cTrackTableName), 1);
}

}  // namespace
