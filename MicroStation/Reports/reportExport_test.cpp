// The exports: CSV and fixed-width text laid out from the rows (golden texts, and the CSV read
// back by Python's csv module), the XML copy checked by xmllint, the workbook read back by
// openpyxl, and the exports of a report table in the database and in the native store.
#include "MicroStation/Reports/reportExport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "MicroStation/Reports/reportTesting.h"
#include "com/comLog.h"
#include "MicroStation/Reports/reportText.h"
#include "qvDB/qvDB.h"

namespace {

using reportExport::Table;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs a command and gives its standard output; the exit status through status.
std::string run(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return status = -1, out;
  char b[4096];
  for (size_t n; (n = fread(b, 1, sizeof b, p)) > 0;) out.append(b, n);
  status = pclose(p);
  return out;
}

Table sample() {
  return Table{{u"Design_File", u"Number_Errors", u"Description"},
               {{u"/d/a.dgn, Default", u"12", u"plain"},
                {u"/d/b.dgn, Default", u"3.5", u"with, comma"},
                {u"/d/c.dgn", u"-7", u"say \"hi\"\nnext"}}};
}

using ReportExport = reporttest::ReportTest;

TEST_F(ReportExport, CsvQuotesByTheRfcAndTheTextFileLinesUpTheRows) {
  const Table t = sample();
  EXPECT_EQ(reportExport::csvText(t, true),
            "Design_File,Number_Errors,Description\n"
            "\"/d/a.dgn, Default\",12,plain\n"
            "\"/d/b.dgn, Default\",3.5,\"with, comma\"\n"
            "/d/c.dgn,-7,\"say \"\"hi\"\"\nnext\"\n");
  EXPECT_EQ(reportExport::csvText(t, false).rfind("\"/d/a.dgn", 0), 0u);
  // Widths: at least 8, the name, every value (2 more with a comma); numbers right-aligned.
  const Table small{{u"Name", u"Count"}, {{u"a,b", u"5"}, {u"long value", u"x"}, {u"c"}}};
  EXPECT_EQ(reportExport::fixedWidthText(small, true),
            "Name          Count       \n"
            "--------------------------\n"
            "a,b                  5    \n"
            "long value    x           \n"
            "c                         \n");
  EXPECT_EQ(reportExport::fixedWidthText(small, false).rfind("a,b ", 0), 0u);
  // Python's csv module reads the same rows back.
  const std::string csv = env.dir / "t.csv";
  std::ofstream(csv, std::ios::binary) << reportExport::csvText(t, true);
  int status = 0;
  const std::string out = run("/usr/bin/python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1], newline='')));"
                              "print(len(r), len(r[0]), r[2][2], repr(r[3][2]))\" " + csv, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "4 3 with, comma 'say \"hi\"\\nnext'\n");
}

// A value a spreadsheet would run as a formula gets an apostrophe in the CSV (numbers stay as
// they are); the text file keeps every row on one line and shows control characters.
TEST_F(ReportExport, CsvValuesNeverRunAsFormulasAndTextRowsStayOnOneLine) {
  const struct {
    std::u16string value;
    const char* csv;
  } cases[] = {
      {u"=1+2", "'=1+2"},          {u"+A1", "'+A1"},         {u"-2+3", "'-2+3"},
      {u"@SUM(A1)", "'@SUM(A1)"},  {u"\tx", "'\tx"},          {u"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      {u"-7", "-7"},               {u"+2.5", "+2.5"},         {u"a=b", "a=b"},
  };
  for (const auto& c : cases) {
    const Table t{{u"V"}, {{c.value}}};
    EXPECT_EQ(reportExport::csvText(t, false), std::string(c.csv) + "\n") << rt::toUtf8(c.value);
  }
  const Table text{{u"Name", u"Note"}, {{u"a\nb", std::u16string(u"x\0y", 3)}, {u"c\r", u"\x7f"}}};
  const std::string laid = reportExport::fixedWidthText(text, false);
  EXPECT_EQ(laid,
            "a\xE2\x90\x8A" "b         x\xE2\x90\x80y         \n"
            "c\xE2\x90\x8D          \xE2\x90\xA1           \n");
  EXPECT_EQ(laid.find('\0'), std::string::npos);
}

// A workbook cell is a number only in a numeric column: names that read as numbers to strtod
// stay text, and numbers in a numeric column are numbers.
TEST_F(ReportExport, WorkbookCellsAreTypedByTheirColumn) {
  Table t{{u"Design_File", u"Num_Errors"}, {}};
  t.types = {12, 4};  // VARCHAR, INTEGER
  for (const char16_t* name : {u"0x1F", u"INF", u"nan", u" 12", u"1e400", u"12"}) t.rows.push_back({name, u"3"});
  const std::string book = env.dir / "typed.xlsx";
  ASSERT_EQ(reportExport::writeWorkbook(rt::fromUtf8(book), {{"Design_Files", t}}), 0);
  int status = 0;
  const std::string out =
      run("/usr/bin/python3 -c \"import openpyxl,sys; s=openpyxl.load_workbook(sys.argv[1])['Design_Files'];"
          "print([(type(r[0]).__name__, r[0], type(r[1]).__name__) for r in s.iter_rows(min_row=2, values_only=True)])\" " +
              book,
          status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out,
            "[('str', '0x1F', 'int'), ('str', 'INF', 'int'), ('str', 'nan', 'int'), ('str', ' 12', 'int'), "
            "('str', '1e400', 'int'), ('str', '12', 'int')]\n");
}

// Only one read-only query runs: SELECT first, one statement, nothing that writes or hides text.
TEST(ReportQuery, OnlyASingleReadOnlySelectIsAQuery) {
  const struct {
    const char* sql;
    bool query;
  } cases[] = {
      {"SELECT * FROM <TABLE>;", true},
      {"  select Design_File, Num_Errors FROM <TABLE> ORDER BY Num_Errors;  ", true},
      {"SELECT * FROM <TABLE> WHERE Design_File = 'a;b' AND \"x;y\" = [p;q]", true},
      {"SELECT 'it''s' FROM <TABLE>", true},
      {"DROP TABLE Reports_Table", false},
      {"SELECT 1; DROP TABLE Reports_Table", false},
      {"SELECT 1;;", false},
      {"DELETE FROM <TABLE>", false},
      {"WITH d AS (DELETE FROM x RETURNING *) SELECT * FROM d", false},
      {"SELECT * INTO copy FROM <TABLE>", false},
      {"SELECT 1 -- ; DROP", false},
      {"SELECT 1 /* ; */", false},
      {"SELECT E'\\''; DROP TABLE x; --'", false},
      {"SELECT $a$ ' $a$; DROP TABLE x; --'", false},
      {"SELECT 'open", false},
      {"SELECT '\\'; DROP TABLE x; -- '", false},
      {"SELECT * FROM <TABLE> WHERE Design_File LIKE 'C:\\roads\\%'", true},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(reportText::isReadOnlyQuery(c.sql), c.query) << c.sql;
}

TEST_F(ReportExport, ConnectionTextOfTheWorkbook) {
  std::u16string text;
  ASSERT_EQ(reportExport::excelConnectText(text, u"/out/r.xlsx", u""), 0);
  EXPECT_EQ(text, u"DRIVER={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)}; ReadOnly=False; DBQ=/out/r.xlsx");
  const std::string templ = env.dir / "excel.dsn";
  std::ofstream(templ) << "[ODBC]\nDRIVER=Excel Stand-in\nDBQ=old.xlsx\nReadOnly = 0\n";
  ASSERT_EQ(reportExport::excelConnectText(text, u"/out/r.xlsx", rt::fromUtf8(templ)), 0);
  EXPECT_EQ(text, u"DRIVER=Excel Stand-in;DBQ=/out/r.xlsx;ReadOnly=0");
  EXPECT_EQ(reportExport::excelConnectText(text, u"/out/r.xlsx", u"/no/such.dsn"), 0x8000);
}

TEST_F(ReportExport, WorkbookSheetsReadBackByAnIndependentReader) {
  const std::string book = env.dir / "r.xlsx";
  ASSERT_EQ(reportExport::writeWorkbook(rt::fromUtf8(book),
                                        {{"Design_Files", sample()}, {"Error_Summary", Table{{u"A"}, {}}}}),
            0);
  int status = 0;
  const std::string out =
      run("/usr/bin/python3 -c \"import openpyxl,sys; b=openpyxl.load_workbook(sys.argv[1]); s=b['Design_Files'];"
          "print(b.sheetnames, s.max_row, s['A1'].value, s['B2'].value, s['C3'].value, b['Error_Summary'].max_row)\" " +
              book,
          status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(out, "['Design_Files', 'Error_Summary'] 4 Design_File 12 with, comma 1\n");
  EXPECT_FALSE(std::filesystem::exists(book + ".tmp.xlsx"));
}

// One sheet of the export: a report table the database lacks gives an empty sheet of its name;
// missing arguments are refused.
TEST_F(ReportExport, OneSheetPerReportTable) {
  ReportWorkbook book;
  ASSERT_EQ(reportFile_exportSheetToXLS(u"/out/r.xlsx", u"Site", 16, &book, "Design_Files"), 0);
  ASSERT_EQ(book.sheets.size(), 1u);
  EXPECT_EQ(book.sheets[0].first, "Design_Files");
  EXPECT_TRUE(book.sheets[0].second.rows.empty());
  EXPECT_EQ(reportFile_exportSheetToXLS(nullptr, u"Site", 16, &book, "x"), 0x8000);
  EXPECT_EQ(reportFile_exportSheetToXLS(u"/out/r.xlsx", u"Site", 16, nullptr, "x"), 0x8000);
  EXPECT_EQ(reportFile_exportSheetToXLS(u"/out/r.xlsx", u"Site", 16, &book, nullptr), 0x8000);
  EXPECT_EQ(book.sheets.size(), 1u);
}

TEST_F(ReportExport, NativeStoreTableToTextCsvAndXml) {
  // A stored report document of the design-file kind with two rows.
  const std::string doc = env.fileOf("Report_Dgn_7");
  std::filesystem::create_directories(std::filesystem::path(doc).parent_path());
  std::ofstream(doc) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ECSchema schemaName=\"Quorvex XML Report\" "
                        "nameSpacePrefix=\"QZ\" version=\"1.0\"><ColumnNames><Design_File/><Num_Errors/></ColumnNames>"
                        "<AllRows><Row><Design_File>a.dgn, Default</Design_File><Num_Errors>4</Num_Errors></Row>"
                        "<Row><Design_File>b &amp; c.dgn</Design_File><Num_Errors>0</Num_Errors></Row></AllRows>"
                        "</ECSchema>\n";
  const std::string out = env.dir / "out";
  std::filesystem::create_directories(out);
  const std::u16string o = rt::fromUtf8(out);
  ASSERT_EQ(reportFile_exportReportTable(u"Report_Dgn_7", u"Report_Dgn_Site", o.c_str(), o.c_str(), o.c_str(), nullptr,
                                         true, true, true, 512, true),
            0);
  EXPECT_EQ(readAll(out + "/Report_Dgn_Site.csv"), "Design_File,Num_Errors\n\"a.dgn, Default\",4\nb & c.dgn,0\n");
  EXPECT_EQ(readAll(out + "/Report_Dgn_Site.txt"),
            "Design_File         Num_Errors    \n"
            "----------------------------------\n"
            "a.dgn, Default               4    \n"
            "b & c.dgn                    0    \n");
  int status = 0;
  run("xmllint --noout " + out + "/Report_Dgn_Site.xml", status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(readAll(out + "/Report_Dgn_Site.xml").find("b &amp; c.dgn"), std::string::npos);
  for (const auto& e : std::filesystem::directory_iterator(out)) EXPECT_NE(e.path().extension(), ".tmp");
  // A workbook needs the database store.
  std::strcpy(gSettings.login.User, "someone");
  EXPECT_EQ(reportFile_exportToXLS(rt::fromUtf8(out + "/r.xlsx").c_str(), nullptr, nullptr, nullptr), 0x8000);
  DlgHostMessageBox box{};
  ASSERT_TRUE(dlgHost_getShownBox(dlgHost_shownCount() - 1, &box));
  EXPECT_EQ(rt::toUtf8(box.text).rfind("WARNING: Exporting Native File reports to Microsoft Excel", 0), 0u);
}

class ReportExportDb : public reporttest::ReportDbTest {
 protected:
  void SetUp() override {
    ReportDbTest::SetUp();
    comLog_resetForTests();
  }
  void TearDown() override {
    comLog_resetForTests();
    ReportDbTest::TearDown();
  }
};

TEST_P(ReportExportDb, DatabaseTablesToFilesAndWorkbook) {
  Exec(u"CREATE TABLE Report_Dgn_R1 (Design_File VARCHAR(255), Num_Errors INTEGER)");
  Exec(u"INSERT INTO Report_Dgn_R1 VALUES ('x.dgn, Default', 2)");
  Exec(u"INSERT INTO Report_Dgn_R1 VALUES ('y \"q\".dgn', 0)");
  Exec(u"CREATE TABLE Report_Sum_R1 (Design_File VARCHAR(255), Number_Errors INTEGER)");
  Exec(u"INSERT INTO Report_Sum_R1 VALUES ('x.dgn, Default', 5)");
  auto& r = gSettings.dialog.report;
  std::strcpy(r.cReportNameA, "R1");
  std::strcpy(r.cUserReportNameA, "Site");
  r.iErrorSummary = 1;
  r.iAllErrors = r.iFeatureSummary = r.iWaterMarks = 0;
  const std::string out = env.dir / "exports";
  std::strcpy(r.file.cCSVDirA, out.c_str());
  r.file.iOutputCSV = 1;
  r.file.iOutputText = r.file.iOutputXML = 0;
  r.file.iOutputColumnNames = 1;
  std::strcpy(r.sqlQuery.cDesignA, "SELECT * FROM <TABLE> ORDER BY Num_Errors;");
  // A query that writes is refused with its text in the log and never reaches the database.
  Exec(u"CREATE TABLE Kept_Table (Report_Name VARCHAR(64))");
  std::strcpy(r.sqlQuery.cErrorSummaryA, "DROP TABLE Kept_Table");
  reportFile_exportReports(nullptr);
  EXPECT_TRUE(qvDB_findTable(u"Kept_Table"));
  EXPECT_FALSE(std::filesystem::exists(out + "/Report_Sum_Site.csv"));
  std::strcpy(r.sqlQuery.cErrorSummaryA, "");
  reportFile_exportReports(nullptr);
  // Column names come as the database keeps them (PostgreSQL folds them to lower case).
  auto lowered = [](std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  EXPECT_EQ(lowered(readAll(out + "/Report_Dgn_Site.csv")),
            "design_file,num_errors\n\"y \"\"q\"\".dgn\",0\n\"x.dgn, default\",2\n");
  EXPECT_EQ(lowered(readAll(out + "/Report_Sum_Site.csv")), "design_file,number_errors\n\"x.dgn, default\",5\n");
  EXPECT_FALSE(std::filesystem::exists(out + "/Report_All_Site.csv"));  // a table the database lacks
  // Every query the export ran is in the report's log.
  EXPECT_NE(readAll(env.dir / "Report.log").find("Report export runs the query: 'SELECT * FROM Report_Dgn_R1 ORDER BY Num_Errors;'"),
            std::string::npos);
  std::strcpy(gSettings.login.User, "someone");
  const std::string book = env.dir / "site.xlsx";
  ASSERT_EQ(reportFile_exportToXLS(rt::fromUtf8(book).c_str(), nullptr, nullptr, nullptr), 0);
  int status = 0;
  const std::string text = run("/usr/bin/python3 -c \"import openpyxl,sys; b=openpyxl.load_workbook(sys.argv[1]);"
                               "print(b.sheetnames, b['Design_Files'].max_row, b['Error_Summary']['B2'].value)\" " + book,
                               status);
  EXPECT_EQ(text, "['Design_Files', 'Error_Summary'] 3 5\n");
  // A workbook path that cannot be freed (here a folder that holds a file) ends the export: in a
  // batch run at once, interactively with the retry question's Cancel (the box cannot open here).
  const std::string locked = env.dir / "locked.xlsx";
  std::filesystem::create_directories(locked);
  std::ofstream(locked + "/keep").put('x');
  for (int interactive : {0, 1}) {
    SCOPED_TRACE(interactive);
    gSettings.runtime.bGraphicsActive = interactive;
    EXPECT_EQ(reportFile_exportToXLS(rt::fromUtf8(locked).c_str(), nullptr, nullptr, nullptr), 0x8000);
    EXPECT_TRUE(std::filesystem::is_directory(locked));
    EXPECT_TRUE(std::filesystem::exists(locked + "/keep"));
  }
  gSettings.runtime.bGraphicsActive = 0;
}

INSTANTIATE_TEST_SUITE_P(Drivers, ReportExportDb, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
