// reportKeyins: deleting a report on SQLite and PostgreSQL (owner, administrator, a missing
// information table, a cancelled confirmation, a table that cannot be dropped), and the prompt
// key-ins with the report dialog's menu marks.
#include "MicroStation/Reports/reportKeyins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Reports/reportsTable.h"
#include "host/text/HostAlloc.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBParams.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"

// reportKeyins.h does not declare these three prompt key-ins, so they are declared here; the C
// linkage has to match their definitions or the test will not link.
extern "C" void cmd_quorvex_report_prompt_maxloggable(WCharCP);
extern "C" void cmd_quorvex_report_prompt_continue(WCharCP);
extern "C" void cmd_quorvex_report_prompt_scanperioddefined(WCharCP);

using qv::kError;

namespace {

using namespace reporttest;
using qvdbtest::n;

// Runs once per database driver as the Reporting user "ann" (full name "Ann Smith"), with report
// "Roads" chosen. MakeReport builds the tables a deletion has to remove, and Indexed reads back
// whether the index row survived. The number 7 ties the parts together: it is the stored report
// name, the index row's number and the suffix of Report_Inf_7 and Report_All_7.
class ReportDelete : public ReportDbTest {
 protected:
  void SetUp() override {
    ReportDbTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is tested
    // here before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    db_ = useActiveDatabase();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    auto& u = gSettings.currentUser;
    // Login and full name differ on purpose, so a case can match the owner by one without matching
    // by the other: "ANN" fits only the login, "Ann Smith" only the full name.
    std::strcpy(u.cLoginNameA, "ann");
    std::strcpy(u.cFullNameA, "Ann Smith");
    u.ulPrivileges = USERPRIV_Reporting;
    std::strcpy(gSettings.dialog.report.cUserReportNameA, "Roads");
    std::strcpy(gSettings.dialog.report.cReportNameA, "7");
  }
  void TearDown() override {
    reportKeyins_resetForTests();
    ReportDbTest::TearDown();
  }
  // The index row of "Roads" (owner indexOwner) and, unless infoOwner is null, its information
  // table with one row of that owner; the detailed-error table always.
  void MakeReport(const char16_t* indexOwner, const char16_t* infoOwner) {
    ListModelP list = reportNames_createList();
    ASSERT_EQ(reportsTable_createReportsTable(list, db_.c_str()), 0);
    mdlListModel_destroy(list, true);
    ASSERT_EQ(reportsTable_addEntry(u"Roads", indexOwner, u"d1", 7), 0);
    WCharP sql = nullptr;
    if (infoOwner) {
      // The create functions only produce the statement text; Exec runs it, and the text is freed
      // before sql is filled again for the next table.
      ASSERT_EQ(report_createInfoTable(&sql, u"Report_Inf_7"), 0);
      Exec(sql);
      qvStringDynamic_free(&sql);
      const QVDB_PARAMETER row[] = {{u"1", 4}, {infoOwner, 12}, {u"d1", 12}};
      ASSERT_EQ(qvDB_processSQLWithParameters(
                    u"INSERT INTO Report_Inf_7 (Report_Number, User_Name, Action_Date) VALUES (?, ?, ?);", row, 3),
                0);
    }
    ASSERT_EQ(report_createDetailedErrorTable(&sql, u"Report_All_7"), 0);
    Exec(sql);
    qvStringDynamic_free(&sql);
  }
  // Reads the index afresh from the database on each call. A failed read is recorded by EXPECT,
  // since ASSERT cannot be used in a function that returns a value, and then counts as not
  // indexed.
  bool Indexed() {
    ListModelP list = nullptr;
    EXPECT_EQ(reportsTable_getReportsTable(&list, db_.c_str()), 0);
    const bool found = list && reportNames_getEntryByName(list, u"Roads", nullptr, nullptr, nullptr) == 0;
    if (list) mdlListModel_destroy(list, true);
    return found;
  }
  std::u16string db_;
};

// Each case makes the report anew, scripts the answers to the boxes and compares the return value,
// both tables and the index row. With the information table missing, the index row decides the
// owner, and the successful case there needs two confirmations instead of one.
TEST_P(ReportDelete, OnlyTheOwnerOrAnAdministratorDeletesAndTheIndexRowGoesLast) {
  struct Case {
    const char* what;
    const char16_t* indexOwner;
    const char16_t* infoOwner;  // null: no information table
    uint32_t privileges;
    std::vector<int> answers;
    bool deleted;
    const char* shown;  // a text the boxes must hold
  } cases[] = {
      {"the owner by full name", u"Ann Smith", u"Ann Smith", USERPRIV_Reporting, {ACTIONBUTTON_OK}, true,
       "This will delete all tables for the report named 'Roads'."},
      {"the owner by login, any case", u"ANN", u"ANN", USERPRIV_Reporting, {ACTIONBUTTON_OK}, true, ""},
      {"another user's report", u"bob", u"bob", USERPRIV_Reporting, {}, false,
       "Error: this report belongs to user: 'bob'."},
      {"an administrator, another user's report", u"bob", u"bob", USERPRIV_Reporting | USERPRIV_Administrator,
       {ACTIONBUTTON_OK}, true, ""},
      {"the owner cancels", u"Ann Smith", u"Ann Smith", USERPRIV_Reporting, {ACTIONBUTTON_CANCEL}, false, ""},
      {"no information table, the index names another user", u"bob", nullptr, USERPRIV_Reporting,
       {ACTIONBUTTON_OK}, false, "ERROR: Couldn't find report 'Roads'."},
      {"no information table, the index names the user", u"Ann Smith", nullptr, USERPRIV_Reporting,
       {ACTIONBUTTON_OK, ACTIONBUTTON_OK}, true, ""},
      {"without the Reporting privilege", u"Ann Smith", u"Ann Smith", 0, {}, false, "Delete Reports"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A refused or cancelled case leaves its tables behind, and creating them again would fail, so
    // the leftovers are dropped first.
    for (const char16_t* t : {u"Report_Inf_7", u"Report_All_7", u"Reports_Table"})
      if (qvDB_findTable(t)) Exec(std::u16string(u"DROP TABLE ") + t);
    MakeReport(c.indexOwner, c.infoOwner);
    gSettings.currentUser.ulPrivileges = c.privileges;
    // The reset has to come before the answers are pushed, so that one case's boxes and answers do
    // not reach the next.
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    for (int a : c.answers) dlgHost_pushAnswer(a);
    EXPECT_EQ(reportKeyins_deleteReport(), c.deleted ? 0 : kError);
    EXPECT_EQ(qvDB_findTable(u"Report_All_7"), !c.deleted);
    // The information table can only remain where the case made one: for "bob" without it, nothing
    // is deleted, yet the table is still expected to be absent.
    EXPECT_EQ(qvDB_findTable(u"Report_Inf_7"), !c.deleted && c.infoOwner != nullptr);
    EXPECT_EQ(Indexed(), !c.deleted);
    EXPECT_NE(shownTexts().find(c.shown), std::string::npos) << shownTexts();
  }
}

TEST_P(ReportDelete, ATableThatCannotBeDroppedIsNamedAndKeepsTheIndexRow) {
  MakeReport(u"Ann Smith", u"Ann Smith");
  // A view over the detailed-error table keeps PostgreSQL from dropping it; SQLite refuses to drop
  // a parent table whose rows a foreign key still needs.
  if (postgres()) {
    Exec(u"CREATE VIEW Keeper AS SELECT * FROM Report_All_7");
  } else {
    Exec(u"DROP TABLE Report_All_7");
    // The table is rebuilt with just a primary key, because the foreign key in Keeper needs a key
    // to refer to.
    Exec(u"CREATE TABLE Report_All_7 (Id INTEGER PRIMARY KEY)");
    Exec(u"INSERT INTO Report_All_7 (Id) VALUES (1)");
    Exec(u"CREATE TABLE Keeper (Ref INTEGER REFERENCES Report_All_7(Id))");
    Exec(u"INSERT INTO Keeper (Ref) VALUES (1)");
    // SQLite by default ignores foreign keys until the connection turns them on; without this the
    // drop would succeed.
    Exec(u"PRAGMA foreign_keys = ON");
  }
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(reportKeyins_deleteReport(), kError);
  if (!qvDB_findTable(u"Report_All_7")) GTEST_SKIP() << "this driver dropped the table";
  // One table that cannot be dropped does not stop the others from going.
  EXPECT_FALSE(qvDB_findTable(u"Report_Inf_7"));
  EXPECT_TRUE(Indexed());
  EXPECT_NE(shownTexts().find("could not be dropped:\n\nReport_All_7\n"), std::string::npos) << shownTexts();
  // Keeper still depends on Report_All_7, which cannot be dropped while it stands.
  if (postgres()) Exec(u"DROP VIEW Keeper");
  else Exec(u"DROP TABLE Keeper");
}

// The driver's name becomes the suffix of each test name, so googletest needs it to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportDelete, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

class ReportDeleteFiles : public ReportTest {};

// Even an administrator deletes nothing here. With a name chosen the call fails without a box;
// with the name blank it shows an error, so the name is checked before the store.
TEST_F(ReportDeleteFiles, ANativeStoreAndAMissingNameDeleteNothing) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Reporting | USERPRIV_Administrator;
  ASSERT_EQ(reportsTable_addEntry(u"Roads", u"ann", u"d1", 1), 0);
  std::strcpy(gSettings.dialog.report.cUserReportNameA, "Roads");
  EXPECT_EQ(reportKeyins_deleteReport(), kError);
  EXPECT_EQ(dlgHost_shownCount(), 0);
  gSettings.dialog.report.cUserReportNameA[0] = 0;
  EXPECT_EQ(reportKeyins_deleteReport(), kError);
  EXPECT_NE(shownTexts().find("ERROR: No Report has been chosen to delete."), std::string::npos);
  ListModelP list = nullptr;
  ASSERT_EQ(reportsTable_getReportsTable(&list, nullptr), 0);
  EXPECT_EQ(mdlListModel_getRowCount(list), 1);
  mdlListModel_destroy(list, true);
}

// The index is the key-in's place in reportKeyins_promptMarks, one less than its last byte: index
// 9 is 03 16 07 0A. The setting is read through the table's own pointer, which also proves that
// the menu mark and the key-in share one field. It goes 0, 1, 0, whether the key-in gets null or
// empty text.
TEST_F(ReportDeleteFiles, EachPromptKeyinTwiceRestoresItsSetting) {
  struct Case {
    void (*keyin)(WCharCP);
    int index;
  } cases[] = {{cmd_quorvex_report_prompt_continue, 0},
               {cmd_quorvex_report_prompt_maxloggable, 9},
               {cmd_quorvex_report_prompt_scanperioddefined, 11}};
  for (const Case& c : cases) {
    int32_t* setting = reportKeyins_promptMarks()[c.index].setting;
    *setting = 0;
    c.keyin(nullptr);
    EXPECT_EQ(*setting, 1);
    c.keyin(u"");
    EXPECT_EQ(*setting, 0);
  }
}

}  // namespace
