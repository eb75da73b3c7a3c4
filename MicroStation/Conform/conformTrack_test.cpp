// The tracking table in SQLite through ODBC: its name, creation, a row whose symbology text
// comes from a hostile level name, and no rows for a login to native dictionary files.
#include "MicroStation/Conform/conformTrack.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "MicroStation/Conform/conformTestDrawing.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"
#include "qvDB/qvDBUtils.h"
#include "qvMath/qvMathChecksum.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A drawing with one line on the level in folder (made), active, with a Conform session over
// tree and tracking on for a database login.
void openDrawing(const std::string& folder, WCharCP file, WCharCP level, featureTest::Tree& tree,
                 std::unique_ptr<conformTest::Session>& session) {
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
  void drawing(WCharCP file, WCharCP level) { openDrawing(dir.path() + "/Road A", file, level, tree, session); }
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
  EXPECT_EQ(conform_trackEvent(u"Add", u"", u""), kError);
  EXPECT_EQ(qvDB_getNumTableRows(gSettings.conform.cTrackTableName), 1);
}

// A server that keeps fewer bytes of a name than a tracking name has gets a fitted name: a prefix
// of whole characters and the CRC-32 of the whole name, within the limit, the same every time,
// and different for names that share a long beginning.
TEST(TrackTableName, ALongNameIsFittedStablyWithinTheLimit) {
  auto fit = [](const std::u16string& name, unsigned limit) {
    WChar out[256] = {};
    name.copy(out, name.size());
    EXPECT_EQ(conform_fitTrackTableName(out, 256, limit), 0);
    return std::u16string(out);
  };
  const std::u16string cjk = u"Track_p1_" + std::u16string(22, u'\u9053');  // 9 + 66 bytes
  const std::u16string emoji = u"Track_" + std::u16string(14, u'a') + u"\U0001F600\U0001F600\U0001F600\U0001F600"
                               u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600";
  for (const std::u16string& name : {cjk, emoji}) {
    const std::u16string fitted = fit(name, 63);
    EXPECT_LE(rt::toUtf8(fitted).size(), 63u);
    EXPECT_EQ(fitted, fit(name, 63)) << "stable";
    const std::string hash = rt::toUtf8(fitted.substr(fitted.size() - 9));
    char expected[16];
    const std::string whole = rt::toUtf8(name);
    std::snprintf(expected, sizeof expected, "_%08x", unsigned(qvMath_calcCRC32(0, whole.data(), whole.size())));
    EXPECT_EQ(hash, expected);
    EXPECT_EQ(name.compare(0, fitted.size() - 9, fitted, 0, fitted.size() - 9), 0) << "a prefix of the name";
    EXPECT_EQ(rt::fromUtf8(rt::toUtf8(fitted)), fitted) << "whole characters only";
    EXPECT_EQ(fit(name, 0), name) << "no limit";
    EXPECT_EQ(fit(name, 200), name) << "within the limit";
  }
  std::u16string other = cjk;
  other.back() = u'\u8def';
  EXPECT_NE(fit(other, 63), fit(cjk, 63)) << "names sharing a long beginning stay apart";
  EXPECT_EQ(conform_fitTrackTableName(nullptr, 256, 63), kError);
}

// The tracking table of a drawing whose name is longer than PostgreSQL keeps: created under the
// fitted name, its rows found there by this and every later Conform run, on both servers.
class TrackingOnServers : public qvdbtest::DriverTest {
 protected:
  void TearDown() override {
    session.reset();
    dgnHost_resetSession();
    DriverTest::TearDown();
  }
  featureTest::Tree tree{"T\n  A\n"};
  std::unique_ptr<conformTest::Session> session;
  rt::testing::TempDir drawings;
};

TEST_P(TrackingOnServers, ALongTrackingNameKeepsItsRows) {
  // The process id early in the name keeps the table apart from other test processes.
  const std::string folder = drawings.path() + "/p" + std::to_string(getpid());
  const std::u16string file = std::u16string(24, u'\u9053') + u".dgn";  // three bytes a character
  openDrawing(folder, file.c_str(), u"Walls", tree, session);
  WChar built[256] = {};
  ASSERT_EQ(conform_buildTrackTableName(built, 256), 0);
  ASSERT_GT(rt::toUtf8(built).size(), 63u);
  ASSERT_EQ(conform_createTrackTable(), 0);
  const std::u16string table = gSettings.conform.cTrackTableName;
  created_.push_back(table);
  if (postgres()) {
    EXPECT_LE(rt::toUtf8(table).size(), 63u);
    EXPECT_NE(table, std::u16string(built));
  } else {
    EXPECT_EQ(table, std::u16string(built)) << "SQLite keeps the whole name";
  }
  ASSERT_TRUE(qvDB_findTable(table.c_str()));
  ASSERT_EQ(conform_trackEvent(u"Change", u"new", nullptr), 0);
  // The next run fits the name again and finds the table with its row.
  ASSERT_EQ(conform_createTrackTable(), 0);
  EXPECT_EQ(std::u16string(gSettings.conform.cTrackTableName), table);
  ASSERT_EQ(conform_trackEvent(u"Add", u"new", nullptr), 0);
  EXPECT_EQ(qvDB_getNumTableRows(table.c_str()), 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, TrackingOnServers, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
