// reportsTable and reportNames: the report index in both stores (numbering, a lagging index that
// must not hand out an existing report's number, names with apostrophes kept whole, the rebuild
// from information tables, the information-row update with the older layouts), the report-name
// list and the naming macros.
#include "MicroStation/Reports/reportsTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "MicroStation/Reports/reportNames.h"
#include "MicroStation/Reports/reportTesting.h"
#include "host/text/HostAlloc.h"
#include "qvDB/qvDB.h"
#include "qvDB/qvDBParams.h"
#include "qvXML/qvXMLDomElement.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace reporttest;
using qvdbtest::n;
using qvdbtest::w;

// One index row as plain values. The defaulted equality compares all four fields, so a test can
// pin the whole index, row order included, with a single EXPECT_EQ.
struct Entry {
  std::string name, user, date;
  int64_t number;
  bool operator==(const Entry&) const = default;
};
// GoogleTest finds this operator through Entry's namespace and prints readable rows when a
// comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.name << ", " << e.user << ", " << e.date << ", " << e.number << "}";
}

// Copies the rows into Entry values; the list stays the caller's to destroy. The checks are EXPECT
// because ASSERT macros cannot be used in a function that returns a value.
std::vector<Entry> entries(ListModelP list) {
  std::vector<Entry> out;
  for (int i = 0; i < mdlListModel_getRowCount(list); ++i) {
    WCharP name = nullptr, user = nullptr, date = nullptr;
    int64_t number = 0;
    EXPECT_EQ(reportNames_getEntryByRow(list, &name, &user, &date, &number, i), 0);
    out.push_back({n(name), n(user), n(date), number});
    // Each call hands out newly allocated texts. They are released here, after n() has made the
    // copies kept in out.
    for (WCharP t : {name, user, date}) dlmSystem_mdlFree(t);
  }
  return out;
}

// The report database of the test: the attached one (file storage ignores it).
std::u16string gDatabase = u"Audit";

// Reads the whole index through the public function, from the store and database set at the time
// of the call. An index must already exist, since the expected status is 0; tests therefore add an
// entry or call CreateIndex first.
std::vector<Entry> index() {
  ListModelP list = nullptr;
  EXPECT_EQ(reportsTable_getReportsTable(&list, gDatabase.c_str()), 0);
  std::vector<Entry> out = list ? entries(list) : std::vector<Entry>{};
  if (list) mdlListModel_destroy(list, true);
  return out;
}

// True only when xmllint exits with 0, so a machine without xmllint also gets false. Its messages
// are discarded.
bool wellFormed(const std::string& path) {
  return std::system(("xmllint --noout --encode UTF-8 '" + path + "' 2>/dev/null").c_str()) == 0;
}

class ReportIndexFiles : public ReportTest {};

TEST_F(ReportIndexFiles, NumbersNeverMeetAnExistingReportEvenWhenTheIndexLags) {
  EXPECT_EQ(reportsTable_getNextReportNumber(true), -1);  // no index yet
  for (const char16_t* name : {u"Roads", u"Rivers", u"Kerbs"}) {
    const int64_t number = reportsTable_getNextReportNumber(true);
    // In the first round there is no index, so number is -1 and 0 is passed instead. With file
    // storage the argument has no effect on the result: the rows still come out as 1, 2 and 3.
    EXPECT_EQ(reportsTable_addEntry(name, u"O'Brien", u"Mon Dec 28 10:00:00 2026", number < 0 ? 0 : number), 0);
    // The run writes its information document under that number.
    std::filesystem::create_directories(env.dir / "Reports/Audit");
    // The document's existence is what reserves the number, so a stub is enough. The temporary
    // stream closes at the end of the statement, which puts the file in place before the next
    // round asks for a number.
    std::ofstream(env.fileOf("Report_Inf_" + std::to_string(index().back().number))) << "<ECSchema/>";
  }
  EXPECT_EQ(index(), (std::vector<Entry>{{"Roads", "O'Brien", "Mon Dec 28 10:00:00 2026", 1},
                                         {"Rivers", "O'Brien", "Mon Dec 28 10:00:00 2026", 2},
                                         {"Kerbs", "O'Brien", "Mon Dec 28 10:00:00 2026", 3}}));
  EXPECT_TRUE(wellFormed(env.fileOf("Reports_Table")));
  // A row removed from the index: the next report still gets a number of its own.
  EXPECT_EQ(reportTables_deleteEntry(u"Rivers"), 0);
  EXPECT_EQ(index().size(), 2u);
  // Kerbs still holds 3, the highest number in the index, so the answer is 4 and the gap left by
  // Rivers is not refilled.
  EXPECT_EQ(reportsTable_getNextReportNumber(false), 4);
  std::filesystem::remove(env.fileOf("Report_Inf_3"));
  EXPECT_EQ(reportTables_deleteEntry(u"Kerbs"), 0);
  // Only Roads with 1 is left in the index. The candidate 2 is passed over because Report_Inf_2
  // exists, and 3 is free again now that its document is gone. The false argument does not switch
  // this check off with file storage.
  EXPECT_EQ(reportsTable_getNextReportNumber(false), 3);  // Rivers' documents are still there
  std::filesystem::remove(env.fileOf("Report_Inf_2"));
  EXPECT_EQ(reportsTable_getNextReportNumber(false), 2);

  int64_t number = 0;
  EXPECT_EQ(reportsTable_getReportNumber(&number, u"Roads"), 0);
  EXPECT_EQ(number, 1);
  // A recognisable value shows that a failed lookup leaves the output alone. The lookup fails
  // because names are matched with their case: "roads" is not "Roads".
  number = 77;
  EXPECT_EQ(reportsTable_getReportNumber(&number, u"roads"), kError);
  EXPECT_EQ(number, 77);
}

TEST_F(ReportIndexFiles, UpdatesTouchOnlyTheRowOfThatNameAndNumber) {
  ASSERT_EQ(reportsTable_addEntry(u"Roads", u"ann", u"d1", 1), 0);
  // The name matches but the number does not, so this succeeds without changing the row; both must
  // agree for an update.
  EXPECT_EQ(reportsTable_updateEntry(u"Roads", u"bob", u"d2", 5), 0);
  EXPECT_EQ(index().front(), (Entry{"Roads", "ann", "d1", 1}));
  EXPECT_EQ(reportsTable_updateEntry(u"Roads", u"O'Neil", u"d3", 1), 0);
  EXPECT_EQ(index().front(), (Entry{"Roads", "O'Neil", "d3", 1}));
  EXPECT_EQ(reportsTable_addEntry(nullptr, u"a", u"b", 1), kError);
  // Neither 0 nor 1, so no store is selected. The setting is read at each call, which is why
  // changing it mid-test takes effect at once; the numbering function has no status to return and
  // answers -1.
  gSettings.dialog.report.iType = 2;
  EXPECT_EQ(reportsTable_addEntry(u"Roads", u"a", u"b", 1), kError);
  EXPECT_EQ(reportsTable_getNextReportNumber(false), -1);
}

TEST_F(ReportIndexFiles, InfoRowOfThatUserAndDateGetsItsCounts) {
  ASSERT_EQ(reportXml_initDomRefAndRootNode(REPORT_KIND_Info, u"Report_Inf_1", false), 0);
  XmlDomRef* dom = nullptr;
  XmlNodeRef *root = nullptr, *rows = nullptr;
  ASSERT_EQ(reportXml_getDomRefAndRootNode(REPORT_KIND_Info, &dom, &root, &rows), 0);
  // Two rows share the date d1 and differ only in the user, so the update has to match both fields
  // to find the right one.
  for (const char16_t* user : {u"ann", u"O'Brien"}) {
    XmlNodeRef row = nullptr;
    ASSERT_EQ(mdlXMLDom_createElement(&row, *dom, u"Row"), 0);
    // The returned element reference is released straight away; the element itself stays in the
    // row.
    mdlXMLDomNode_free(qvXMLDomElement_addElementMSWCharP("User_Name", user, row, *dom));
    mdlXMLDomNode_free(qvXMLDomElement_addElementMSWCharP("Action_Date", u"d1", row, *dom));
    mdlXMLDomElement_appendChild(*rows, row);
    mdlXMLDomNode_free(row);
  }
  mdlXMLDomElement_appendChild(*root, *rows);
  ASSERT_EQ(reportXml_exportFile(u"Report_Inf_1", *dom, false), 0);
  // The status reports only the database update, hence kError here, although the document and the
  // index row are both written.
  EXPECT_EQ(report_updateInfoTable(u"1", u"Roads", u"d1", u"O'Brien", 7, 9), kError);  // file storage
  const std::string saved = rt::testing::readBytes(env.fileOf("Report_Inf_1"));
  EXPECT_NE(saved.find("<User_Name>O'Brien</User_Name>\n      <Action_Date>d1</Action_Date>\n      <Num_Errors>7</Num_Errors>\n"
                       "      <Num_Passed>9</Num_Passed>"),
            std::string::npos)
      << saved;
  // First and last occurrence coincide, so the counts were written once and ann's row did not get
  // them.
  EXPECT_EQ(saved.find("<Num_Errors>7</Num_Errors>"), saved.rfind("<Num_Errors>7</Num_Errors>"));
  // The run's index row is added under the internal name's number.
  EXPECT_EQ(index(), (std::vector<Entry>{{"Roads", "O'Brien", "d1", 1}}));
}

class ReportIndexDb : public ReportDbTest {
 protected:
  // The base set-up runs first, so that the active database is asked for only once the fixture is
  // ready. index() and CreateIndex then use that name.
  void SetUp() override {
    ReportDbTest::SetUp();
    WChar active[300] = {0};
    qvDB_getActiveDatabase(active);
    gDatabase = active;
  }
  // gDatabase is shared by the whole test program, so the default is put back for suites that run
  // later.
  void TearDown() override {
    gDatabase = u"Audit";
    ReportDbTest::TearDown();
  }
  // An empty name list yields an index without rows. A failed ASSERT leaves only this helper, not
  // the calling test.
  void CreateIndex() {
    ListModelP list = reportNames_createList();
    ASSERT_EQ(reportsTable_createReportsTable(list, gDatabase.c_str()), 0);
    mdlListModel_destroy(list, true);
  }
};

TEST_P(ReportIndexDb, NumbersNamesAndTheRebuildFromInformationTables) {
  EXPECT_EQ(reportsTable_getNextReportNumber(false), -1);
  CreateIndex();
  EXPECT_EQ(reportsTable_getNextReportNumber(false), 1);
  // An information table left by a deleted index row is skipped by the probe.
  WCharP sql = nullptr;
  // This call only produces the SQL text; Exec creates the table, and the text must be freed
  // afterwards.
  ASSERT_EQ(report_createInfoTable(&sql, u"Report_Inf_1"), 0);
  Exec(sql);
  qvStringDynamic_free(&sql);
  EXPECT_EQ(reportsTable_getNextReportNumber(true), 2);

  ASSERT_EQ(reportsTable_addEntry(u"Roads", u"O'Brien", u"d1", 2), 0);
  // Pasted into a statement, this name would end the literal and drop the index. As a bound
  // parameter it is stored, listed and deleted like other text.
  ASSERT_EQ(reportsTable_addEntry(u"x'); DROP TABLE Reports_Table; --", u"ann", u"d2", 3), 0);
  // Without the probe only the index counts: its highest number is 3, so the answer is 4.
  EXPECT_EQ(reportsTable_getNextReportNumber(false), 4);
  EXPECT_EQ(index(), (std::vector<Entry>{{"Roads", "O'Brien", "d1", 2}, {"x'); DROP TABLE Reports_Table; --", "ann", "d2", 3}}));
  EXPECT_EQ(reportsTable_updateEntry(u"Roads", u"bob", u"d5", 2), 0);
  int64_t number = 0;
  EXPECT_EQ(reportsTable_getReportNumber(&number, u"Roads"), 0);
  EXPECT_EQ(number, 2);
  EXPECT_EQ(reportTables_deleteEntry(u"x'); DROP TABLE Reports_Table; --"), 0);
  EXPECT_EQ(index(), (std::vector<Entry>{{"Roads", "bob", "d5", 2}}));

  // One information row of a run: the rebuilt entry takes the table's last row.
  const QVDB_PARAMETER row[] = {{u"1", 4}, {u"O'Brien", 12}, {u"Mon", 12}};
  ASSERT_EQ(qvDB_processSQLWithParameters(u"INSERT INTO Report_Inf_1 (Report_Number, User_Name, Action_Date) VALUES (?, ?, ?);",
                                          row, 3),
            0);
  // The result comes from the table and not from the index: Report_Inf_1 without its prefix gives
  // the name "1", and the number is -1 because this list carries none.
  ListModelP rebuilt = reportTables_getFromInfoFiles(gDatabase.c_str(), u"Report_Inf_");
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(entries(rebuilt), (std::vector<Entry>{{"1", "O'Brien", "Mon", -1}}));
  mdlListModel_destroy(rebuilt, true);
}

TEST_P(ReportIndexDb, InfoUpdateFallsBackToTheOlderLayouts) {
  CreateIndex();
  WCharP sql = nullptr;
  ASSERT_EQ(report_createInfoTable(&sql, u"Report_Inf_1"), 0);
  Exec(sql);
  qvStringDynamic_free(&sql);
  // The error count has its older column name here. The third table below also has User instead of
  // User_Name and no column for passed checks.
  Exec(u"CREATE TABLE Report_Inf_2 (Report_Number INTEGER, User_Name VARCHAR(255), Action_Date VARCHAR(255), "
       u"Number_Errors INTEGER, Num_Passed INTEGER)");
  Exec(u"CREATE TABLE Report_Inf_3 (Report_Number INTEGER, \"User\" VARCHAR(255), Action_Date VARCHAR(255), "
       u"Number_Errors INTEGER)");
  for (const char16_t* insert :
       {u"INSERT INTO Report_Inf_1 (Report_Number, User_Name, Action_Date) VALUES (1, 'O''Brien', 'd1')",
        u"INSERT INTO Report_Inf_2 (Report_Number, User_Name, Action_Date, Num_Passed) VALUES (1, 'O''Brien', 'd1', 5)",
        u"INSERT INTO Report_Inf_3 (Report_Number, \"User\", Action_Date) VALUES (1, 'O''Brien', 'd1')"})
    Exec(insert);
  // The name serves as internal name and report name alike, so each run addresses its own table
  // and adds its own index row.
  for (const char16_t* name : {u"1", u"2", u"3"}) EXPECT_EQ(report_updateInfoTable(name, name, u"d1", u"O'Brien", 7, 9), 0) << n(name);
  struct Case {
    const char16_t* query;
    const char* expected;
  } cases[] = {{u"SELECT Num_Errors, Num_Passed FROM Report_Inf_1", "7,9"},
               {u"SELECT Number_Errors, Num_Passed FROM Report_Inf_2", "7,5"},
               {u"SELECT Number_Errors FROM Report_Inf_3", "7"}};
  for (const Case& c : cases) {
    // PostgreSQL reads a bare User as CURRENT_USER: that layout comes only from older drivers.
    if (postgres() && c.expected == std::string("7")) continue;
    uint16_t cursor = 0;
    ASSERT_EQ(qvDBWin_openCursorWithIDW(&cursor, c.query), 0);
    MS_sqlda row{};
    ASSERT_TRUE(qvDBWin_fetchRowByIDW(&row, cursor));
    std::string got;
    for (int i = 0; i < row.numColumns; ++i) got += (i ? "," : "") + (row.value[i] ? n(row.value[i]) : "NULL");
    EXPECT_EQ(got, c.expected) << n(c.query);
    qvDBWin_freeSQLDADescriptorW(&row);
    qvDBWin_closeCursorWithID(cursor);
  }
  // Each run's index row was added under its internal name's number.
  EXPECT_EQ(index().size(), 3u);
}

// Runs the suite once per driver in kDrivers. The driver's name becomes the test suffix, so it
// must be unique and made of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportIndexDb, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

class ReportNames : public ReportTest {};

TEST_F(ReportNames, InternalNamesAndTheUntitledDefault) {
  ListModelP list = reportNames_createList();
  ASSERT_EQ(reportNames_addEntry(list, u"Roads", u"ann", u"d1", 4), 0);
  ASSERT_EQ(reportNames_addEntry(list, u"Legacy", u"bob", u"d2", -1), 0);
  auto& report = gSettings.dialog.report;
  struct Case {
    const char* name;
    // A listed report uses its number, 4; one with number -1 keeps its own name; an unlisted one
    // gets the next free number. That is 1 and not 5, so the list's highest number plays no part.
    const char* internal;
  } cases[] = {{"Roads", "4"}, {"Legacy", "Legacy"}, {"New one", "1"}};
  for (const Case& c : cases) {
    std::strcpy(report.cUserReportNameA, c.name);
    reportNames_updateReportNumFromName(list);
    EXPECT_STREQ(report.cReportNameA, c.internal) << c.name;
  }
  EXPECT_EQ(reportNames_updateEntryByName(list, u"Legacy", u"cy", u"d3", 9), 0);
  int64_t number = 0;
  WCharP user = nullptr;
  // Outputs that are not wanted may be null, as the date is here.
  EXPECT_EQ(reportNames_getEntryByName(list, u"Legacy", &user, nullptr, &number), 0);
  EXPECT_EQ(n(user), "cy");
  EXPECT_EQ(number, 9);
  dlmSystem_mdlFree(user);
  EXPECT_EQ(reportNames_getEntryByName(list, u"Nope", nullptr, nullptr, &number), kError);
  mdlListModel_destroy(list, true);

  // An empty name and an empty index: "Untitled".
  report.cUserReportNameA[0] = 0;
  ASSERT_EQ(reportsTable_addEntry(u"", u"", u"", 1), 0);
  // The call reports an error, yet the default name has been set by then.
  EXPECT_EQ(reportNames_buildReportNames(nullptr), kError);
  EXPECT_STREQ(report.cUserReportNameA, "Untitled");
}

TEST_F(ReportNames, MacrosAreReplacedOnceAndOutputNamesExpandVariables) {
  // Lower case on purpose: the initials become "Js" and the first name "Jane", while the full name
  // is inserted unchanged.
  std::strcpy(gSettings.currentUser.cFullNameA, "jane smith");
  mdlSystem_defineCfgVar(u"OUT_DIR", u"C:\\out", ConfigurationVariableLevel::User);
  WChar out[128];
  struct Case {
    int (*build)(WCharP, WCharCP, int);
    const char16_t* pattern;
    int max;
    const char* expected;
  } cases[] = {
      {reportNames_getDefaultReportName, u"$$USERINITIALS$$-$$USERINITIALS$$", 100, "Js-$$USERINITIALS$$"},
      {reportNames_getDefaultReportName, u"$$USERFIRSTNAME$$ / $$USERFULLNAME$$", 100, "Jane / jane smith"},
      {reportNames_getDefaultReportName, u"$(OUT_DIR)", 100, "$(OUT_DIR)"},
      {reportNames_getDefaultReportOutputName, u"$(OUT_DIR)\\r", 100, "C:\\out\\r"},
      {reportNames_getDefaultReportOutputName, u"$$USERFIRSTNAME$$ $(OUT_DIR)", 100, "Jane C:\\out"},
      // The template is cut to the length first.
      {reportNames_getDefaultReportName, u"$$USERFULLNAME$$", 4, "$$US"},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, so each comparison sees only its own result.
    std::fill(std::begin(out), std::end(out), u'\0');
    EXPECT_EQ(c.build(out, c.pattern, c.max), 0);
    EXPECT_EQ(n(out), c.expected) << n(c.pattern);
  }
  std::u16string kept = u"kept";
  std::copy(kept.begin(), kept.end() + 1, out);
  // An empty pattern counts as success and leaves the buffer untouched.
  EXPECT_EQ(reportNames_getDefaultReportName(out, u"", 10), 0);
  EXPECT_EQ(n(out), "kept");
}

}  // namespace
