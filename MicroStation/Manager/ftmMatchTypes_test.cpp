// The match-type clean-up: the new code lists by feature type (a table of cases), the rewrite of
// a database table (SQLite and PostgreSQL), and the command that needs a logged-in administrator.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Common/loginState.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBTesting.h"
#include "platform/testing/rt_temp_dir.h"

// Checks the clean-up at three levels: the pure list builder, the database rewrite that calls it,
// and the key-in in front of it. The builder cases need no database, while the rewrite runs once
// per driver in kDrivers and reads the rows back in Id order. The command test works on
// process-wide state (login, privileges, message mode, shown boxes), which it puts back at its
// end. A last test feeds stored seed files to the linked fuzz entry point.
extern "C" void cmd_0x03120d00(WCharCP);

namespace {

// A refused call becomes "<error>", which no code list can equal, so a failure never passes for an
// empty result.
std::string fresh(int type, const char16_t* old) {
  WChar out[256] = {0};
  return ftm_buildCleanMatchTypes(out, 256, type, old) == 0 ? qvdbtest::n(out) : "<error>";
}

// Output follows the order of the rule's tests, not that of the old list: in the last case 14-17
// hits the test that gives "14-16,", which stands before the one for "14-15,".
TEST(FtmMatchTypes, TheNewListsFollowTheTableOfEachType) {
  struct Case {
    int type;
    const char16_t* old;
    const char* expected;
  } cases[] = {
      {FTM_CLEAN_Cells, u",11-12,34,35,", "34-35"},  // no trailing comma after 34-35
      {FTM_CLEAN_Cells, u"2,11-12,34,35", "2,34-35"},
      {FTM_CLEAN_Cells, u"11-12,2-3", "2,"},       // a range's end counts where ranges split
      {FTM_CLEAN_Dimensions, u",11-12,33,", "33,"},
      {FTM_CLEAN_Texts, u",11-12,7,17,37", "7,17,37,"},
      {FTM_CLEAN_Shapes, u"6,14-16,27", "6,14-15,27,"},
      {FTM_CLEAN_Shapes, u"15-16", "15,"},          // ranges stay tokens in these tests
      {FTM_CLEAN_Lines, u"2-3,2-4,6,11-12,16-17,15-17,27", "3,3-4,6,11-12,16,15-16,27,"},
      {FTM_CLEAN_Lines, u"4,11,12,14,15,14-17,14-15", "4,11,12,14,15,14-16,14-15,"},
  };
  for (const Case& c : cases) EXPECT_EQ(fresh(c.type, c.old), c.expected) << qvdbtest::n(c.old);
  // No rule has type 99, so the builder returns an error instead of an empty list.
  EXPECT_EQ(fresh(99, u"1"), "<error>");
}

class FtmMatchTypesDatabase : public qvdbtest::DriverTest {
 protected:
  bool PrivateDatabase() const override { return true; }
};

TEST_P(FtmMatchTypesDatabase, TheRowsOfOneTypeWithTheOldListAreRewritten) {
  const std::u16string table = u"Table_Roads";
  created_.push_back(table);
  Exec(u"CREATE TABLE " + table + u" (Id INTEGER, Type INTEGER, Match_Types VARCHAR(255))");
  Exec(u"INSERT INTO " + table + u" VALUES (1, 2, ',11-12,34,35,')");
  Exec(u"INSERT INTO " + table + u" VALUES (2, 2, '2,11-12,34,35,')");
  Exec(u"INSERT INTO " + table + u" VALUES (3, 6, ',11-12,34,35,')");  // another type: unchanged
  Exec(u"INSERT INTO " + table + u" VALUES (4, 2, ',11-12,34'' OR 1=1 --,')");  // not a code list
  // The call takes the short name "Roads"; the clean-up itself derives the database name
  // Table_Roads from it.
  ASSERT_EQ(ftm_CleanType_Cells(u"Roads"), 0);
  uint16_t cursor = 0;
  ASSERT_EQ(qvDB_openCursorWithID(&cursor, (u"SELECT Match_Types FROM " + table + u" ORDER BY Id").c_str()), 0);
  std::vector<std::string> values;
  MS_sqlda row{};
  while (qvDB_fetchRowByID(&row, cursor) == 0) {
    values.push_back(qvdbtest::n(row.value[0]));
    // Each fetched row is released before the next fetch reuses the same descriptor, so its value
    // is copied out first.
    qvDB_freeSQLDADescriptor(&row);
  }
  qvDB_closeCursorByID(cursor);
  // Row 4 holds one quote (doubled only in the INSERT) and letters, so it fails the code-list
  // check and keeps its text without making the call fail.
  EXPECT_EQ(values, (std::vector<std::string>{"34-35", "2,34-35", ",11-12,34,35,", ",11-12,34' OR 1=1 --,"}));
  EXPECT_NE(ftm_CleanType_Cells(u"Missing"), 0);
}

INSTANTIATE_TEST_SUITE_P(Drivers, FtmMatchTypesDatabase, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FtmMatchTypesCommand, NeedsALoggedInAdministrator) {
  dlgHost_reset();
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;
  errorMsg_setMode(&mode);
  login_setLoggedInForTests(true, false);
  // The right to edit feature tables is granted on purpose: it shows that this privilege alone
  // does not satisfy the command.
  gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
  cmd_0x03120d00(nullptr);
  DlgHostMessageBox box{};
  ASSERT_EQ(dlgHost_shownCount(), 1);
  ASSERT_TRUE(dlgHost_getShownBox(0, &box));
  EXPECT_NE(std::u16string(box.text).find(u"'Administrator' privilege"), std::u16string::npos);
  login_clearLoggedIn();
  gSettings.currentUser.ulPrivileges = 0;
  errorMsg_setMode(nullptr);
  dlgHost_reset();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size);

namespace {

// The name and code-list fuzz seeds read without a fault (the fuzz target is linked into this test).
TEST(FtmNamesSeeds, EverySeedReads) {
  for (const auto& file : std::filesystem::directory_iterator(QV_FTMNAMES_SEEDS)) {
    // Names the seed file in any failure reported from this pass of the loop.
    SCOPED_TRACE(file.path().string());
    std::string bytes = rt::testing::readBytes(file.path().string());
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

}  // namespace
