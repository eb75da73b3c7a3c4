// reportTables: table names, the CREATE TABLE statement and the ColumnNames element of every kind
// for the name options and switches that change them, run on SQLite and PostgreSQL; custom
// columns cleaned, typed, refused when they are no plain identifiers.
#include "MicroStation/Reports/reportTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "MicroStation/Reports/reportTesting.h"
#include "host/dialog/MessageBox.h"
#include "qvDB/qvDBWin.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace reporttest;
using qvdbtest::n;

using Builder = int (*)(WCharP*, WCharCP);

// One kind with its builder and the column text expected at the two extremes of the settings. The
// expected texts are written out in full instead of being taken from the tables under test, so a
// changed column, type or order shows up as a difference.
struct KindCase {
  int kind;
  Builder build;
  const char* table;
  const char* allOnModelColumns;  // switches on, name option 2: the columns after "CREATE TABLE <t> ("
  const char* allOffOption0;      // switches off, name option 0
};

// Ends with a separator, as SYMB does, so another column has to follow it.
#define M "Model_Name VARCHAR(255), Reference_Logical_Name VARCHAR(255), "
#define SYMB                                                                                            \
  "Feature_Type VARCHAR(255), Element_Type VARCHAR(255), MSLevel VARCHAR(255), Line_Colour VARCHAR(255), " \
  "Line_Style VARCHAR(255), Line_Weight VARCHAR(255), Cell_Name VARCHAR(255), "
// Has no separator at its end, because in two of the kinds that use it Components comes next and
// in the third XCoord does; each entry supplies its own comma.
#define TEXTS                                                                                             \
  "Text_Size VARCHAR(255), Text_Height VARCHAR(255), Text_Font VARCHAR(255), Text_Style VARCHAR(255), "   \
  "Dim_Style VARCHAR(255), Dim_Scale FLOAT, Symbology VARCHAR(255), Full_Description VARCHAR(255), " \
  "Brief_Description VARCHAR(255)"

// In the order of the storage index, except that the custom column test picks the design-file
// entry by its place, 4. A new entry must not move it.
const KindCase kKinds[] = {
    {REPORT_KIND_Info, report_createInfoTable, "Report_Inf_1",
     "Report_Number INTEGER, User_Name VARCHAR(255), Action VARCHAR(255), Action_Date VARCHAR(255), "
     "Scan_Type VARCHAR(255), Num_Passed INTEGER, Num_Errors INTEGER",
     "Report_Number INTEGER, User_Name VARCHAR(255), Action VARCHAR(255), Action_Date VARCHAR(255), "
     "Scan_Type VARCHAR(255), Num_Passed INTEGER, Num_Errors INTEGER"},
    {REPORT_KIND_AllErrors, report_createDetailedErrorTable, "Report_All_1",
     "Design_File VARCHAR(255), " M SYMB "Components INTEGER, " TEXTS
     ", XCoord FLOAT, YCoord FLOAT, FilePos INTEGER, Element_ID BIGINT",
     "Design_File VARCHAR(255)"},
    {REPORT_KIND_ErrorSummary, report_createErrorSummaryTable, "Report_Sum_1",
     "Design_File VARCHAR(255), " M SYMB TEXTS ", Components INTEGER, Num_Errors INTEGER",
     "Design_File VARCHAR(255), Num_Errors INTEGER"},
    {REPORT_KIND_FeatureSummary, report_createFeatureSummaryTable, "Report_Fea_1",
     "Design_File VARCHAR(255), " M SYMB TEXTS
     ", Components INTEGER, Feature VARCHAR(255), Description VARCHAR(255), Full_Name VARCHAR(255), Num_Found INTEGER",
     "Design_File VARCHAR(255), Num_Found INTEGER"},
    {REPORT_KIND_DesignFiles, report_createDesignTable, "Report_Dgn_1",
     "Design_File VARCHAR(255), " M
     "MSLevel VARCHAR(255), Master_Units INTEGER, Sub_Units INTEGER, MU_Name VARCHAR(255), SU_Name VARCHAR(255), "
     "Origin_X FLOAT, Origin_Y FLOAT, Origin_Z FLOAT, Ref_Scale VARCHAR(255), Drawing_Scale VARCHAR(255), "
     "Feature_Discipline VARCHAR(255), Feature_Tables VARCHAR(255), Branded_Discipline VARCHAR(255), "
     "Branded_Tables VARCHAR(255), Num_Passed INTEGER, Num_Errors INTEGER, Num_Missing_Refs INTEGER, "
     "Valid_File_Name BIT, Valid_Model_Name BIT, Valid_Border BIT, Valid_Colour_Table BIT, No_Outside_Border BIT, "
     "Num_Design_Models INTEGER, Num_Sheet_Models INTEGER",
     "Design_File VARCHAR(255)"},
    {REPORT_KIND_Watermarks, report_createWatermarkTable, "Report_Wat_1",
     "Design_File VARCHAR(255), " M
     "Action_Date VARCHAR(255), User_Name VARCHAR(255), Feature_Tables VARCHAR(255), WaterMark_Status VARCHAR(255)",
     "Design_File VARCHAR(255), Action_Date VARCHAR(255), User_Name VARCHAR(255), Feature_Tables VARCHAR(255), "
     "WaterMark_Status VARCHAR(255)"},
    {REPORT_KIND_SearchReplace, report_createSearchReplaceTable, "Report_Sch_1",
     "Design_File VARCHAR(255), " M
     "Original_Symbology VARCHAR(255), New_Symbology VARCHAR(255), Search_For VARCHAR(255), Replace_With VARCHAR(255), "
     "Num_Features INTEGER",
     "Design_File VARCHAR(255), Original_Symbology VARCHAR(255), New_Symbology VARCHAR(255), Search_For VARCHAR(255), "
     "Replace_With VARCHAR(255), Num_Features INTEGER"},
    {REPORT_KIND_MatchList, report_createMatchListTable, "Report_MtL_1",
     "Design_File VARCHAR(255), " M "Symbology VARCHAR(255), XCoord FLOAT, YCoord FLOAT, Search_For VARCHAR(255), FilePos VARCHAR(255)",
     "Design_File VARCHAR(255), Symbology VARCHAR(255), XCoord FLOAT, YCoord FLOAT, Search_For VARCHAR(255), FilePos VARCHAR(255)"},
    {REPORT_KIND_MatchSummary, report_createMatchSummaryTable, "Report_MtS_1",
     "Design_File VARCHAR(255), " M "Feature VARCHAR(255), Symbology VARCHAR(255), Num_Features INTEGER",
     "Design_File VARCHAR(255), Feature VARCHAR(255), Symbology VARCHAR(255), Num_Features INTEGER"},
};

// The statement a builder appends, with the kind's document prepared first.
std::string statementOf(const KindCase& c) {
  // Must come before the build: without a document the builder leaves out ColumnNames and still
  // returns 0, so the XML checks would have nothing to look at.
  EXPECT_EQ(reportXml_initDomRefAndRootNode(c.kind, qvdbtest::w(c.table).c_str(), true), 0);
  // Starts as null, so the text returned holds only what this one builder appended.
  WCharP sql = nullptr;
  EXPECT_EQ(c.build(&sql, qvdbtest::w(c.table).c_str()), 0);
  // A builder that gives no statement leaves the pointer null, which becomes an empty string here.
  std::string text = sql ? n(sql) : "";
  qvStringDynamic_free(&sql);
  return text;
}

class ReportTablesDb : public ReportDbTest {};

// Goes through each kind twice, first with everything on and the model columns shown, then with
// everything off and the name option 0. Comparing the text pins down names, types and order;
// running it shows that the connected database accepts it.
TEST_P(ReportTablesDb, EveryKindsStatementIsExactAndRuns) {
  for (const KindCase& c : kKinds) {
    SCOPED_TRACE(c.table);
    for (int option : {2, 0}) {
      const bool on = option == 2;
      // Switches and option are set before the build, because the columns are read from the
      // settings at that moment.
      setAllSwitches(on ? 1 : 0);
      gSettings.dialog.report.iDesignFileNameOpt = option;
      const std::string sql = statementOf(c);
      EXPECT_EQ(sql, std::string("CREATE TABLE ") + c.table + " (" + (on ? c.allOnModelColumns : c.allOffOption0) + ");");
      // Both rounds use the same table name, so the table of the round before, or of an earlier
      // run, has to go or CREATE TABLE would fail.
      if (qvDBWin_findTableW(qvdbtest::w(c.table).c_str())) qvDBWin_dropTableW(qvdbtest::w(c.table).c_str(), nullptr);
      EXPECT_EQ(qvDBWin_processSQLW(qvdbtest::w(sql).c_str()), 0) << sql;
      EXPECT_TRUE(qvDBWin_findTableW(qvdbtest::w(c.table).c_str()));
    }
  }
}

// Eight commands cover each outcome: cleaned, switched off, one for each type, and three refusals
// for different reasons. The refused ones must leave no trace in the statement or in the XML.
TEST_P(ReportTablesDb, CustomColumnsAreCleanedTypedAndRefusedUnlessPlainIdentifiers) {
  setAllSwitches(0);
  // The blank, the brackets and the slash become underscores, giving Check__A_B_.
  setCustomCommand(0, "Check (A/B)", 0);
  // Off, so it is passed over without a message and doesn't count towards the three expected
  // below.
  setCustomCommand(1, "Skipped", 1, false);
  setCustomCommand(2, "Count", 1);
  setCustomCommand(3, "Ratio", 2);
  // Code 2 gives REAL in the statement and ColumnType 2 in the XML.
  setCustomCommand(4, "Note", 3);
  // The quote and the semicolons aren't among the characters that get replaced, so they survive
  // the cleaning and the whole name is refused.
  setCustomCommand(5, "x\"); DROP TABLE Reports_Table; --", 3);
  // Every character is allowed, but a digit can't come first.
  setCustomCommand(6, "9lives", 1);
  setCustomCommand(7, "count", 3);  // the same column as Count
  // Index 4 is the design-file kind, the only one that takes custom columns.
  const KindCase design = kKinds[4];
  const std::string sql = statementOf(design);
  EXPECT_EQ(sql,
            "CREATE TABLE Report_Dgn_1 (Design_File VARCHAR(255), Check__A_B_ BIT, Count INTEGER, Ratio REAL, "
            "Note VARCHAR(255));");
  EXPECT_EQ(qvDBWin_processSQLW(qvdbtest::w(sql).c_str()), 0) << sql;
  // The same build filled the document. Design_File has no ColumnType, while each custom column
  // carries the one for its type code: 0 gives 6, 1 gives 4, 2 gives 2 and 3 gives 1.
  EXPECT_EQ(rootText(REPORT_KIND_DesignFiles),
            "<ECSchema schemaName=\"Quorvex XML Report\" nameSpacePrefix=\"QZ\" version=\"1.0\"><ColumnNames>"
            "<Design_File/><Check__A_B_ ColumnType=\"6\"/><Count ColumnType=\"4\"/><Ratio ColumnType=\"2\"/>"
            "<Note ColumnType=\"1\"/></ColumnNames></ECSchema>");
  // One message per refused name.
  EXPECT_EQ(dlgHost_shownCount(), 3);
}

// Runs the database tests once for each driver, with the driver's name in the test name.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportTablesDb, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

class ReportTables : public ReportTest {};

// Options 0 and 4 hide the model columns and 9, which has no special meaning in the code, shows
// them. The information kind ignores the option and uses its XML order, where Action follows
// Scan_Type and Num_Errors comes before Num_Passed.
TEST_F(ReportTables, ColumnNamesFollowTheNameOptionAndTheInformationKindsOwnOrder) {
  setAllSwitches(0);
  struct Case {
    int kind;
    int option;
    const char* xml;
  } cases[] = {
      {REPORT_KIND_ErrorSummary, 0, "<ColumnNames><Design_File/><Num_Errors/></ColumnNames>"},
      {REPORT_KIND_ErrorSummary, 4, "<ColumnNames><Design_File/><Num_Errors/></ColumnNames>"},
      {REPORT_KIND_ErrorSummary, 9, "<ColumnNames><Design_File/><Model_Name/><Reference_Logical_Name/><Num_Errors/></ColumnNames>"},
      {REPORT_KIND_DesignFiles, 0, "<ColumnNames><Design_File/></ColumnNames>"},
      {REPORT_KIND_Info, 3,
       "<ColumnNames><Report_Number/><User_Name/><Action_Date/><Scan_Type/><Action/><Num_Errors/><Num_Passed/></ColumnNames>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    gSettings.dialog.report.iDesignFileNameOpt = c.option;
    ASSERT_EQ(reportXml_initDomRefAndRootNode(c.kind, u"7", true), 0);
    WCharP sql = nullptr;
    const KindCase* k = nullptr;
    for (const KindCase& kc : kKinds)
      if (kc.kind == c.kind) k = &kc;
    // File storage: the design-file and error-summary builders leave the statement untouched.
    ASSERT_EQ(k->build(&sql, u"Report_X_7"), 0);
    // The information kind gives its statement under any storage, so only the other kinds are
    // expected to leave the pointer null.
    if (c.kind != REPORT_KIND_Info) {
      EXPECT_EQ(sql, nullptr);
    }
    qvStringDynamic_free(&sql);
    const std::string root = rootText(c.kind);
    // Looks for the element inside the root's text, so the schema attributes around it don't
    // matter here.
    EXPECT_NE(root.find(c.xml), std::string::npos) << root;
  }
}

// Covers the table name of all nine kinds, the arguments that are refused, and the default query.
TEST_F(ReportTables, NamesAndDefaultQuery) {
  WChar out[64];
  struct Case {
    int kind;
    const char16_t* name;
  } cases[] = {{1, u"Report_Inf_12"}, {2, u"Report_All_12"}, {4, u"Report_Sum_12"}, {8, u"Report_Fea_12"},
               {16, u"Report_Dgn_12"}, {32, u"Report_Wat_12"}, {64, u"Report_Sch_12"}, {128, u"Report_MtL_12"},
               {256, u"Report_MtS_12"}};
  for (const Case& c : cases) {
    ASSERT_EQ(report_getReportName(out, u"12", c.kind), 0);
    EXPECT_EQ(std::u16string(out), c.name);
  }
  // No bit set, two bits set, and the first bit past the nine kinds. The buffer must come back
  // unchanged each time.
  for (int bad : {0, 3, 512}) {
    std::u16string before = u"unchanged";
    std::copy(before.begin(), before.end() + 1, out);
    EXPECT_EQ(report_getReportName(out, u"12", bad), kError);
    EXPECT_EQ(std::u16string(out), before);
  }
  EXPECT_EQ(report_getReportName(nullptr, u"12", 1), kError);
  EXPECT_EQ(report_getReportName(out, nullptr, 1), kError);
  WCharP sql = nullptr;
  // A missing table name ends the build before a definition is stored or any text is added.
  EXPECT_EQ(report_createDesignTable(&sql, nullptr), kError);
  char query[32];
  // Filled with a nonzero character, so a terminator that wasn't copied would show up in the
  // comparison.
  std::memset(query, 'x', sizeof query);
  report_defaultSQL(query);
  // 22 characters and the terminator make 23. memcmp is used because a string comparison would not
  // look at the terminator as a byte of its own.
  EXPECT_EQ(std::memcmp(query, "SELECT * FROM <TABLE>;\0", 23), 0);
  // Passes if the call simply returns, since there is nothing to write to.
  report_defaultSQL(nullptr);
}

}  // namespace
