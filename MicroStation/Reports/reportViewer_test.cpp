// The report viewer (dialog 36): the cell formatting by SQL type and the numeric sort, the
// kind's query, the 65,535-row cap on SQLite and PostgreSQL, an empty result, saving as text and
// CSV, and the viewer's picture over a report table.
#include "MicroStation/Reports/reportViewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "host/color/mdlColor.h"
#include "host/dialog/FileDialog.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Reports/reportViewerTesting.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvStatus/qvStatus.h"

// C linkage carries no parameter types, so this declaration would still link if the definition's
// parameters changed; the two have to be kept in step by hand.
extern "C" void viewRep_submitSortable(WCharCP);

using qv::kError;

namespace {

using namespace reporttest;

// A row descriptor of the test: (name, value, SQL type, length) per column.
struct Column {
  const char16_t* name;
  const char16_t* value;
  // The cases below use type 4 for whole numbers, 2 for decimals, -7 for a pass flag, and 1 and 12
  // for text. The length counts only for the one-character text: "0" with length 1 is read as a
  // pass flag, "10" with length 2 stays text.
  int16_t type, length;
};
// Owns the strings and arrays that its MS_sqlda only points into, so a Row has to outlive each
// call that gets &d. A copied Row would still point into the vectors of the one it was copied
// from; the tests therefore build each Row in place.
struct Row {
  std::vector<std::u16string> names, values;
  std::vector<WChar*> namePtrs, valuePtrs;
  std::vector<int16_t> types, lengths;
  MS_sqlda d{};
  // Name and value must not be null, since each is turned into a std::u16string.
  explicit Row(std::vector<Column> const& columns) {
    for (auto const& c : columns) {
      names.push_back(c.name);
      values.push_back(c.value);
      types.push_back(c.type);
      lengths.push_back(c.length);
    }
    // The pointers are taken in a second pass, once the string vectors have their final size.
    // Taken in the first loop, they could dangle: a push_back that reallocates moves the strings,
    // and a short string keeps its characters inside the object itself.
    for (size_t i = 0; i < columns.size(); ++i) {
      namePtrs.push_back(names[i].data());
      valuePtrs.push_back(values[i].data());
    }
    // From here on the descriptor refers to the vectors' buffers, so nothing may be added to them
    // afterwards.
    d.numColumns = static_cast<int16_t>(columns.size());
    d.name = namePtrs.data();
    d.value = valuePtrs.data();
    d.type = types.data();
    d.length = lengths.data();
  }
};

// Returns a copy, so the text stays usable after the model is sorted or destroyed. A cell without
// display text gives an empty string instead of a null pointer.
std::u16string shown(ListModelP model, int row, int column) {
  WCharCP t = nullptr;
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, row, column), &t);
  return t ? t : u"";
}

// The id starts at 0, the value the cases use for "no icon", so a cell whose icon was not set
// compares equal to 0.
int icon(ListModelP model, int row, int column) {
  Int32 id = 0;
  mdlListCell_getIcon(mdlListModel_getCellAtIndexes(model, row, column), &id, nullptr, nullptr);
  return id;
}

// Adds nothing to ReportTest: these tests fill models they create themselves and need neither the
// open viewer nor a database.
class ReportViewerCells : public ReportTest {};

TEST_F(ReportViewerCells, CellsAreFormattedByTheirSqlType) {
  // The rows are filled against the active model, so a file with an active model has to exist
  // before the first viewRep_fillRow.
  dgnTest::FileBuilder fb(u"viewer.dgn");
  fb.Model();
  fb.Activate();
  struct Case {
    const char* what;
    Column column;
    // The true colour shows how a value is read: 17834032 is 0x1102030, whose three low bytes
    // 0x10, 0x20 and 0x30 give "16,32,48". The index 3 has no such part and stays "3". Pass and
    // fail cells have no text at all, just their icon.
    const char16_t* shown;
    int icon;
  } cases[] = {
      {"a whole number", {u"Num_Errors", u"-42", 4, 0}, u"-42", 0},
      {"a decimal with trailing zeros", {u"Scale", u"2.50000", 2, 0}, u"2.5", 0},
      {"a whole decimal keeps one decimal", {u"Scale", u"3", 2, 0}, u"3.0", 0},
      {"a pass", {u"Valid_File_Name", u"1", -7, 0}, u"", 39207},
      {"a fail in a one-character text", {u"Passed", u"0", 1, 1}, u"", 39208},
      {"a longer text starting with 1 stays text", {u"Level", u"10", 1, 2}, u"10", 0},
      {"a true colour", {u"Line_Colour", u"17834032", 1, 8}, u"16,32,48", 0},
      {"a colour index", {u"Line_Colour", u"3", 1, 1}, u"3", 0},
      {"an INTEGER column holding text", {u"Num_Errors", u"n/a", 4, 0}, u"n/a", 0},
  };
  for (const Case& c : cases) {
    // Adds the case's label to each failure reported in this round of the loop.
    SCOPED_TRACE(c.what);
    ListModelP model = mdlListModel_create(1);
    ListRowP row = mdlListRow_create(model);
    // Named rather than a temporary, so that the buffers behind r.d live until the end of the
    // round.
    Row r({c.column});
    ASSERT_EQ(viewRep_fillRow(row, &r.d, mdlModelRef_getActive()), 0);
    mdlListModel_addRow(model, row);
    EXPECT_EQ(shown(model, 0, 0), c.shown);
    EXPECT_EQ(icon(model, 0, 0), c.icon);
    mdlListModel_destroy(model, true);
  }
  // Null arguments are answered with an error code, not a crash.
  EXPECT_EQ(viewRep_fillRow(nullptr, nullptr, nullptr), kError);
}

TEST_F(ReportViewerCells, WholeNumbersSortAsNumbersAndTextAsText) {
  ListModelP model = mdlListModel_create(2);
  // The rows go in unsorted, and the numbers are picked so that the two orders differ: as text
  // they would sort -3, 10, 100, 9, as numbers -3, 9, 10, 100.
  for (auto [number, text] : {std::pair{u"10", u"b"}, {u"9", u"c"}, {u"-3", u"a"}, {u"100", u"d"}}) {
    ListRowP row = mdlListRow_create(model);
    Row r({{u"Num", number, 4, 0}, {u"Name", text, 12, 0}});
    // No model is passed here; neither column holds a colour.
    viewRep_fillRow(row, &r.d, nullptr);
    mdlListModel_addRow(model, row);
  }
  // True sorts upwards, false downwards, as the two expected orders show.
  ASSERT_EQ(viewRep_sortByColumn(model, 0, true), 0);
  std::u16string order;
  for (int i = 0; i < 4; ++i) order += shown(model, i, 0) + u" ";
  EXPECT_EQ(order, u"-3 9 10 100 ");
  // The second sort runs on the model the first one left, so it has to reorder whole rows by the
  // other column.
  ASSERT_EQ(viewRep_sortByColumn(model, 1, false), 0);
  order.clear();
  for (int i = 0; i < 4; ++i) order += shown(model, i, 1);
  EXPECT_EQ(order, u"dcba");
  mdlListModel_destroy(model, true);
  EXPECT_EQ(viewRep_sortByColumn(nullptr, 0, true), kError);
}

TEST_F(ReportViewerCells, TheKindsQueryNamesItsTable) {
  char query[256] = "";
  EXPECT_EQ(viewRep_getSqlQuery(query, sizeof query, u"Report_All_7", REPORT_KIND_AllErrors), 0);
  EXPECT_STREQ(query, "SELECT * FROM Report_All_7;");
  // The kind's own query is a template: each <TABLE> in it is replaced, here both the one before
  // the column name and the one after FROM.
  std::strcpy(gSettings.dialog.report.sqlQuery.cInfoA, "SELECT <TABLE>.User_Name FROM <TABLE>");
  EXPECT_EQ(viewRep_getSqlQuery(query, sizeof query, u"Report_Inf_7", REPORT_KIND_Info), 0);
  EXPECT_STREQ(query, "SELECT Report_Inf_7.User_Name FROM Report_Inf_7");
  // A buffer that is too small is not an error: 12 bytes leave room for 11 characters and the
  // terminator, so the query is cut to "SELECT Repo" and the result is still 0.
  EXPECT_EQ(viewRep_getSqlQuery(query, 12, u"Report_Inf_7", REPORT_KIND_Info), 0);
  EXPECT_STREQ(query, "SELECT Repo");
  EXPECT_EQ(viewRep_getSqlQuery(query, sizeof query, u"T", 3), kError);
  EXPECT_STREQ(query, "");
}

// Runs each of its tests once per database driver, with the viewer open over a report table
// created for that test. A test writes its query into the global settings, fills the table,
// submits and then reads the list box.
class ReportViewerDb : public ReportDbTest {
 protected:
  void SetUp() override {
    ReportDbTest::SetUp();
    // A skip or fatal failure in the base SetUp ends just that function, so it has to be asked for
    // here; otherwise the viewer would be opened and the table created without a usable database.
    if (IsSkipped() || HasFatalFailure()) return;
    useActiveDatabase();
    OpenViewer(resources, &db);
    // Quoted column names keep their case on PostgreSQL too.
    Exec(u"CREATE TABLE Report_Inf_7 (\"Report_Number\" INTEGER, \"User_Name\" VARCHAR(255), \"Scale\" NUMERIC(10,5))");
  }
  void TearDown() override {
    // gtest runs TearDown even when SetUp returned early, and db is still null then. The dialog is
    // closed while its resources still exist, and the base fixture goes last because SetUp ran it
    // first.
    if (db) mdlDialog_closeDialog(db);
    dialogMgr_reset();
    outputHost_reset();
    inputHost_reset();
    resources.reset();
    ReportDbTest::TearDown();
  }
  // Replaces the table's content with rows numbered 1 to count, named 'user 1', 'user 2' and so
  // on, so that a row's text tells which record it is.
  void Rows(int count) {
    Exec(u"DELETE FROM Report_Inf_7");
    // Zero has to stop here: the recursive query below starts from a fixed first row and would
    // insert one record even for a count of 0.
    if (count == 0) return;
    const std::u16string n = rt::fromUtf8(std::to_string(count));
    // PostgreSQL generates the numbers with generate_series, SQLite with a recursive query that
    // adds 1 while x is below the count: for 3 it yields 1, 2 and 3.
    if (postgres())
      Exec(u"INSERT INTO Report_Inf_7 SELECT g, 'user ' || g, 2.5 FROM generate_series(1, " + n + u") g");
    else
      Exec(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < " + n +
           u") INSERT INTO Report_Inf_7 SELECT x, 'user ' || x, 2.5 FROM c");
  }
  // Counts the message centre entries whose brief text is exactly the row-cap notice. Entries pile
  // up until outputHost_reset, so a caller that wants the notices of one submit resets first.
  int Notices() {
    int found = 0;
    for (int i = 0; i < outputHost_messageCenterCount(); ++i)
      if (std::u16string(outputHost_getMessageCenterEntry(i)->brief) == u"Showing the first 65,535 report records") ++found;
    return found;
  }
  // Looks the model up at each call instead of keeping it, so a test reads what the box holds
  // after its latest submit. EXPECT is used because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  ListModelP Shown() {
    ListModelP model = nullptr;
    EXPECT_EQ(viewRep_getDialogItems(nullptr, nullptr, &model), 0);
    return model;
  }
  std::unique_ptr<qvtest::DialogResources> resources;
  MSDialogP db = nullptr;
};

TEST_P(ReportViewerDb, AtMost65535RowsAreShownWithOneNotice) {
  // Ordering by the record number makes the rows that survive the cap predictable: they are the
  // lowest numbers.
  std::strcpy(gSettings.dialog.report.cSqlQueryA, "SELECT * FROM Report_Inf_7 ORDER BY 1");
  struct Case {
    // One row below the cap gives no notice. Exactly 65,535 rows already give one, and 65,537 rows
    // are cut to 65,535, again with a single notice.
    int rows, shown, notices;
  } cases[] = {{65534, 65534, 0}, {65535, 65535, 1}, {65537, 65535, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Rows(c.rows);
    // Clears the notices of the previous round, so that the count belongs to the submit that
    // follows.
    outputHost_reset();
    ASSERT_EQ(viewRep_submit(), 0);
    EXPECT_EQ(mdlListModel_getRowCount(Shown()), c.shown);
    EXPECT_EQ(Notices(), c.notices);
  }
  // The last case stored 65,537 records, so the row at index 65534 being 'user 65535' shows that
  // the cut falls at the end of the ordered result.
  EXPECT_EQ(shown(Shown(), 65534, 1), u"user 65535");
}

TEST_P(ReportViewerDb, TheSortableSubmitSortsEveryColumnByValueFromTheSameTopRow) {
  // Ordering by name leaves the number column out of numeric order, so the ascending order checked
  // further down can come only from the click on the heading.
  std::strcpy(gSettings.dialog.report.cSqlQueryA, "SELECT * FROM Report_Inf_7 ORDER BY 2");
  Rows(12);  // by name: "user 1", "user 10", "user 11", "user 12", "user 2" ...
  ASSERT_EQ(viewRep_submit(), 0);
  RawItemHdr* box = nullptr;
  ASSERT_EQ(viewRep_getDialogItems(nullptr, &box, nullptr), 0);
  // The list is scrolled away from the top before the second submit; at row 0 a lost scroll
  // position would go unnoticed.
  ASSERT_EQ(mdlDialog_listBoxSetTopRow(box, 3), 0);
  viewRep_submitSortable(nullptr);
  int top = -1;
  ASSERT_EQ(mdlDialog_listBoxGetDisplayRange(&top, nullptr, box), 0);
  EXPECT_EQ(top, 3);
  // Stops the test if a column is missing, because the loop below asks for columns 0 to 2 by
  // index.
  ASSERT_EQ(mdlDialog_listBoxGetNColumns(box), 3);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(dialogMgr_listBoxGetColSortFunc(box, c), &viewRep_compareRows) << c;
  // A click on the number heading: 1, 2 ... 12 (not 1, 10, 11, 12, 2 as text would).
  ASSERT_EQ(dialogMgr_userSortColumn(box, 0, false), 0);
  std::u16string order;
  for (int r = 0; r < 12; ++r) order += shown(Shown(), r, 0) + u" ";
  EXPECT_EQ(order, u"1 2 3 4 5 6 7 8 9 10 11 12 ");
  // The last argument chooses descending order, so the highest number, 12, comes to the top.
  ASSERT_EQ(dialogMgr_userSortColumn(box, 0, true), 0);
  EXPECT_EQ(shown(Shown(), 0, 0), u"12");
}

TEST_P(ReportViewerDb, AnEmptyResultSaysSoAndTheListSavesAsTextAndCsv) {
  std::strcpy(gSettings.dialog.report.cSqlQueryA, "SELECT * FROM Report_Inf_7");
  // The table is still empty as SetUp created it, so this submit takes the no-rows path: one
  // column, with the message in its heading.
  ASSERT_EQ(viewRep_submit(), 0);
  RawItemHdr* box = nullptr;
  ASSERT_EQ(viewRep_getDialogItems(nullptr, &box, nullptr), 0);
  EXPECT_EQ(std::u16string(dialogMgr_listBoxGetColHeading(box, 0)), u"SQL Query returned no rows");
  EXPECT_EQ(mdlDialog_listBoxGetNColumns(box), 1);

  // The first name holds a comma, which forces quotes in the CSV, and an apostrophe, which SQL
  // writes doubled and which has to come out single again.
  Exec(u"INSERT INTO Report_Inf_7 VALUES (1, 'O''Brien, Ann', 2.5)");
  Exec(u"INSERT INTO Report_Inf_7 VALUES (2, 'bob', 10.25)");
  std::strcpy(gSettings.dialog.report.cSqlQueryA, "SELECT * FROM Report_Inf_7 ORDER BY 1");
  ASSERT_EQ(viewRep_submit(), 0);
  // The same box has to get its three real columns back after it was reduced to the single message
  // column.
  EXPECT_EQ(mdlDialog_listBoxGetNColumns(box), 3);
  EXPECT_EQ(std::u16string(dialogMgr_listBoxGetColHeading(box, 1)), u"User_Name");
  // Both files are saved from the same list through the same call; the extension of the path is
  // what tells CSV from plain text.
  const std::string csv = env.dir / "rows.csv", txt = env.dir / "rows.txt";
  ASSERT_EQ(viewrep_saveReport(rt::fromUtf8(csv).c_str()), 0);
  ASSERT_EQ(viewrep_saveReport(rt::fromUtf8(txt).c_str()), 0);
  const std::string csvText = rt::testing::readBytes(csv);
  EXPECT_NE(csvText.find("Report_Number,User_Name,Scale\n"), std::string::npos) << csvText;
  // The value with the comma is quoted while the number before it is not. The check stops after
  // the name, so it leaves open how the scale is written.
  EXPECT_NE(csvText.find("1,\"O'Brien, Ann\","), std::string::npos) << csvText;
  const std::string text = rt::testing::readBytes(txt);
  EXPECT_NE(text.find("O'Brien, Ann"), std::string::npos) << text;
  EXPECT_EQ(text.find('"'), std::string::npos) << "the text file is not CSV";
  EXPECT_EQ(viewrep_saveReport(u""), kError);
  // A finished save must leave no file with the .part suffix beside the report.
  EXPECT_FALSE(std::filesystem::exists(csv + ".part"));
}

TEST_P(ReportViewerDb, ThePictureOfTheViewerOverAReport) {
  if (postgres()) GTEST_SKIP() << "one picture is enough";
  Exec(u"INSERT INTO Report_Inf_7 VALUES (1, 'ann', 2.5)");
  Exec(u"INSERT INTO Report_Inf_7 VALUES (2, 'bob', 10.25)");
  std::strcpy(gSettings.dialog.report.cSqlQueryA, "SELECT * FROM Report_Inf_7 ORDER BY 1");
  // With the query shown and the report type left at 0, the layout takes its taller form with the
  // query above the list. These settings are made before viewrep_updateDialog, which is to bring
  // the open dialog in line with them.
  gSettings.dialog.viewReport.iViewSQLQuery = 1;
  gSettings.dialog.viewReport.iLastDialogWidth = mdlDialog_toPixels(db, REPORTVIEWER_DefaultWidth);
  gSettings.dialog.viewReport.iLastDialogHeight = mdlDialog_toPixels(db, REPORTVIEWER_DefaultHeight);
  viewrep_updateDialog(db);
  mdlWindow_titleSet(db, u"Viewing Report: 'Roads'");
  ASSERT_EQ(viewRep_submit(), 0);
  // QV_PNG_DIR lets someone keep the picture to look at. Unset and empty are treated alike, and
  // the picture then goes to the test's own directory.
  const char* out = std::getenv("QV_PNG_DIR");
  const std::string path = (out && *out ? std::string(out) : std::string(env.dir / "")) + "/report-viewer.png";
  ASSERT_EQ(dialogMgr_writePng(db, rt::fromUtf8(path).c_str()), 0);
  // Checks just that a picture of some size was written; it is not compared with a stored one.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

// The driver's name becomes the suffix of each test name, so it has to be unique and made of
// characters gtest accepts there, which are letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Drivers, ReportViewerDb, ::testing::ValuesIn(qvdbtest::kDrivers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The action run over selected rows with scripted steps: each row names its element kind, a
// single element or a summary of `matches` elements, and the confirmation answers in turn.
struct Script {
  std::vector<bool> single;      // per row
  std::vector<int> matches;      // per row: further elements of a summary row
  std::vector<int> answers;      // confirmation results in turn
  std::vector<int> left;         // per row: elements still to find
  // The count of confirmations is also the index of the next answer.
  int confirmations = 0, applied = 0;
};
// Plays the find step of a run. The first call for a row says whether it stands for a single
// element and loads the row's counter; later calls return 0 while elements remain and 1 when there
// are none. With 3 matches, the three calls after the first return 0 and the fourth returns 1.
int scriptFind(int row, bool first, bool* single, void* p) {
  auto* s = static_cast<Script*>(p);
  if (first) {
    *single = s->single[row];
    s->left[row] = s->matches[row];
    return 0;
  }
  return s->left[row]-- > 0 ? 0 : 1;
}
int scriptConfirm(int, bool, bool, void* p) {
  auto* s = static_cast<Script*>(p);
  // There is no bounds check, so a script needs at least as many answers as the run asks
  // questions. A script that ends with kError thus relies on the run stopping at that answer.
  return s->answers[static_cast<size_t>(s->confirmations++)];
}
int scriptApply(int, void* p) {
  ++static_cast<Script*>(p)->applied;
  return 0;
}

// Opens the viewer and runs the row actions over a hand-made list, with no database. The box
// pointer is fetched once and kept, while the model in the box is replaced by each Fill.
class ReportViewerActions : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    OpenViewer(resources, &db);
    ASSERT_EQ(viewRep_getDialogItems(nullptr, &box, nullptr), 0);
    Fill();
  }
  // Four rows, none selected.
  void Fill() {
    ListModelP model = mdlListModel_create(1);
    for (const char16_t* text : {u"row 0", u"row 1", u"row 2", u"row 3"}) {
      ListRowP row = mdlListRow_create(model);
      mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), text, false);
      mdlListModel_addRow(model, row);
    }
    // The box takes the model over, so these tests do not destroy it, unlike the models of the
    // cell tests.
    dialogMgr_listBoxAdoptListModelP(box, model, 1);
  }
  void TearDown() override {
    mdlDialog_closeDialog(db);
    dialogMgr_reset();
    outputHost_reset();
    resources.reset();
    ReportTest::TearDown();
  }
  // Fetched afresh at each call because Fill puts a new model into the box.
  ListModelP Model() {
    ListModelP m = nullptr;
    EXPECT_EQ(viewRep_getDialogItems(nullptr, nullptr, &m), 0);
    return m;
  }
  std::unique_ptr<qvtest::DialogResources> resources;
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
};

TEST_F(ReportViewerActions, ACancelledConfirmationChangesNothingAndRemovesNoRow) {
  struct Case {
    const char* what;
    // With 0 the processed rows leave the list, so 4 rows become 2; with 2 they stay and their
    // text gets colour 4.
    int modifiedRows;
    std::vector<int> answers;
    int result, applied, rowsLeft, colour;  // colour of row 1 afterwards (-1: none)
  } cases[] = {
      {"a single-element row cancelled", 0, {kError}, kError, 0, 4, -1},
      {"the summary row asks once and changes all, rows removed", 0, {0, 0}, 0, 3, 2, -1},
      {"rows kept and coloured", 2, {0, 0}, 0, 3, 4, 4},
      {"the summary row cancelled after the first row", 0, {0, kError}, kError, 0, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from four fresh rows, since the one before may have removed or coloured
    // some.
    Fill();
    gSettings.dialog.viewReport.iModifiedRows = c.modifiedRows;
    // Row 1: one element by file position; row 2: a summary of 1 + 3 elements.
    mdlDialog_listBoxSelectCells(box, 1, 2, 0, 0, true, false);
    // The last list needs one entry per row from the start: scriptFind writes to it by row index
    // and does not make it grow.
    Script s{{false, true, false, false}, {0, 0, 3, 0}, c.answers, {0, 0, 0, 0}};
    ViewRepRunSteps steps{scriptFind, scriptConfirm, scriptApply, &s};
    int errors = -1;
    EXPECT_EQ(viewRep_processSelectedRows(&steps, &errors), c.result);
    EXPECT_EQ(s.applied, c.applied);
    EXPECT_EQ(mdlListModel_getRowCount(Model()), c.rowsLeft);
    // Row 1 is looked at only when all four rows are left; once rows 1 and 2 are removed, index 1
    // is what used to be row 3.
    if (c.rowsLeft == 4) {
      EXPECT_EQ(mdlListCell_getTextColor(mdlListModel_getCellAtIndexes(Model(), 1, 0)), c.colour);
    }
  }
  Fill();
  // The empty script has no entry for a row or an answer, so the run has to fail before it calls a
  // step.
  Script none{};
  ViewRepRunSteps steps{scriptFind, scriptConfirm, scriptApply, &none};
  EXPECT_EQ(viewRep_processSelectedRows(&steps, nullptr), kError) << "nothing selected";
}

TEST_F(ReportViewerActions, TheClickedRowServesWithoutASelectionAndTheViewStaysOnTheRowsLeft) {
  struct Case {
    const char* what;
    // How the top row is expected to move, with 5 rows visible: taking 8 rows from above a top of
    // 25 moves it up a page to 20. Taking rows 12 to 29 leaves 12 rows, so the 20 is limited to
    // the last one, 11. Rows taken from below a top of 10 leave it at 10.
    int rows, modifiedRows, top, firstSelected, lastSelected;  // -1: none selected
    // Height 30 falls on row 2 and height 60 below the last of four rows, which fits rows 13
    // pixels high. The point {0, 0} stands for "not clicked".
    MainSettingsPair clicked;
    int result;
    // The rows are listed in the order the run visits them; an empty list in a successful case
    // means that the visits are not checked.
    std::vector<int> run;  // rows the action ran over
    int rowsLeft, topAfter;
  } cases[] = {
      {"the row under the double click, nothing selected", 4, 0, 0, -1, -1, {5, 30}, 0, {2}, 3, 0},
      {"a selection wins over the clicked point", 4, 0, 0, 1, 1, {5, 30}, 0, {1}, 3, 0},
      {"no clicked point and no selection", 4, 0, 0, -1, -1, {0, 0}, kError, {}, 4, 0},
      {"a point below the last row", 4, 0, 0, -1, -1, {5, 60}, kError, {}, 4, 0},
      {"rows gone from above the view move it up a page", 30, 0, 25, 0, 7, {0, 0}, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 22, 20},
      {"the page up stays within the rows left", 30, 0, 25, 12, 29, {0, 0}, 0, {}, 12, 11},
      {"rows gone below the view leave it", 30, 0, 10, 20, 29, {0, 0}, 0, {}, 20, 10},
      {"rows kept leave the view", 30, 1, 25, 0, 7, {0, 0}, 0, {0, 1, 2, 3, 4, 5, 6, 7}, 30, 25},
  };
  struct Run {
    std::vector<int> rows;
  };
  // Records a row once, on its first call, and presents each row as a single element with nothing
  // further to find. The lambda captures nothing, so it can be passed as a plain function pointer
  // and gets its Run through the last argument.
  auto find = [](int row, bool first, bool* single, void* p) {
    if (first) static_cast<Run*>(p)->rows.push_back(row);
    *single = true;
    return first ? 0 : 1;
  };
  auto confirm = [](int, bool, bool, void*) { return 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListModelP model = mdlListModel_create(1);
    for (int i = 0; i < c.rows; ++i) {
      ListRowP row = mdlListRow_create(model);
      mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), rt::fromUtf8(std::to_string(i)).c_str(), false);
      mdlListModel_addRow(model, row);
    }
    dialogMgr_listBoxAdoptListModelP(box, model, 1);
    // Five visible rows are the page by which the view is expected to move. The size and the
    // scroll position are set after the new model is in the box.
    ASSERT_EQ(mdlDialog_listBoxSetVisibleRows(box, 5), 0);
    ASSERT_EQ(mdlDialog_listBoxSetTopRow(box, c.top), 0);
    if (c.firstSelected >= 0) mdlDialog_listBoxSelectCells(box, c.firstSelected, c.lastSelected, 0, 0, true, false);
    gSettings.dialog.viewReport.lastMousePtS = c.clicked;
    gSettings.dialog.viewReport.iModifiedRows = c.modifiedRows;
    Run run;
    // There is no apply step here: the cases look at which rows are visited and removed, not at a
    // change to an element.
    ViewRepRunSteps steps{find, confirm, nullptr, &run};
    EXPECT_EQ(viewRep_processSelectedRows(&steps, nullptr), c.result);
    if (!c.run.empty()) {
      EXPECT_EQ(run.rows, c.run);
    }
    // A run that fails for want of a row must not have called the find step at all.
    if (c.result != 0) {
      EXPECT_TRUE(run.rows.empty());
    }
    EXPECT_EQ(mdlListModel_getRowCount(Model()), c.rowsLeft);
    int top = -1;
    mdlDialog_listBoxGetDisplayRange(&top, nullptr, box);
    EXPECT_EQ(top, c.topAfter);
  }
  // The settings are global, so the clicked point is cleared; left in place, it could stand in for
  // a missing selection elsewhere.
  gSettings.dialog.viewReport.lastMousePtS = {};
}

// The viewer's size rules and layout, the double click that locates a row's element, the icons
// of symbology cells and the text-file report opened in its program.
class ReportViewerHooks : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // The stored size has to be cleared before the viewer opens, because the dialog hook fills in
    // the default size on creation only when a stored width or height is not above 0.
    gSettings.dialog.viewReport.iLastDialogWidth = gSettings.dialog.viewReport.iLastDialogHeight = 0;
    OpenViewer(resources, &db);
  }
  void TearDown() override {
    mdlDialog_closeDialog(db);
    dialogMgr_reset();
    inputHost_reset();
    resources.reset();
    // Undoes the login link that the text-file test installs, which is a local variable of that
    // test's body.
    reportKeyins_resetForTests();
    ReportTest::TearDown();
  }
  // The item has to exist in the dialog; its index is read without a null check.
  Sextent Extent(UInt32 type, int id) {
    Sextent e{};
    mdlDialog_itemGetExtent(&e, db, mdlDialog_itemGetByTypeAndId(db, type, id, 0)->itemIndex);
    return e;
  }
  std::unique_ptr<qvtest::DialogResources> resources;
  MSDialogP db = nullptr;
};

TEST_F(ReportViewerHooks, TheSizeKeepsItsMinimaAndWholeRowsAndTheListFollowsTheQuery) {
  auto& v = gSettings.dialog.viewReport;
  EXPECT_EQ(v.iLastDialogWidth, mdlDialog_toPixels(db, REPORTVIEWER_DefaultWidth)) << "a first open without a stored size";
  struct Case {
    const char* what;
    int width, height;  // asked, in pixels
    // A height is cut to a multiple of 13 first and raised to the minimum afterwards. 400 leaves a
    // remainder of 10 and becomes 390, 520 is 40 rows and stays, and 100 becomes 91, which is
    // below the minimum and is replaced by it.
    int wantWidth, wantHeight;
  } cases[] = {
      {"too small", 100, 100, mdlDialog_toPixels(db, 540), mdlDialog_toPixels(db, 144)},
      {"a height between rows is cut down", 800, 400, 800, 390},
      {"whole rows stay", 900, 520, 900, 520},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Goes through the dialog hook with corner 0; the hook leaves a resize with corner value 4
    // unhandled.
    ASSERT_EQ(dialogMgr_resize(db, 0, c.width, c.height), 0);
    EXPECT_EQ(v.iLastDialogWidth, c.wantWidth);
    EXPECT_EQ(v.iLastDialogHeight, c.wantHeight);
    const Sextent list = Extent(RTYPE_ListBox, REPORTVIEWER_List);
    // The list starts at 6 and is 12 units narrower than the dialog, so its right edge keeps a
    // margin of 6 units.
    EXPECT_EQ(list.x + list.width, mdlDialog_toDCoord(db, c.wantWidth) - 6);
    EXPECT_EQ(Extent(RTYPE_PushButton, REPORTVIEWER_Submit).x, mdlDialog_toDCoord(db, c.wantWidth) - 78);
  }
  // The query row takes 30 units above the list, 114 against 84, and counts only when it is
  // switched on and the report type is 0. The last tuple has it switched on with type 1 and still
  // expects 84.
  for (auto [query, storage, top] : {std::tuple{1, 0, 114}, {0, 0, 84}, {1, 1, 84}}) {
    v.iViewSQLQuery = query;
    gSettings.dialog.report.iType = storage;
    // Calls the layout directly with the size already stored, so the query settings are the only
    // thing that changes between the rounds.
    ASSERT_EQ(viewRep_resizeDialog(db, v.iLastDialogWidth, v.iLastDialogHeight), 0);
    EXPECT_EQ(Extent(RTYPE_ListBox, REPORTVIEWER_List).y, top) << query << storage;
  }
}

TEST_F(ReportViewerHooks, ADoubleClickOnARowLocatesItsElement) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, REPORTVIEWER_List, 0);
  DialogItemMessage m{};
  m.db = db;
  m.dialogItemP = item;
  m.messageType = DITEM_MESSAGE_BUTTON;
  m.u.button.buttonTrans = BUTTONTRANS_UP;
  m.u.button.clickCount = 1;
  // Empties the input queue, so that the counts below cover just the messages sent by this test.
  inputHost_reset();
  viewRepHooks_listBox(&m);
  EXPECT_EQ(inputHost_pendingCount(), 0) << "a single click";
  m.u.button.clickCount = 2;
  m.u.button.x = 17;
  m.u.button.y = 40;
  viewRepHooks_listBox(&m);
  // The order in the queue matters: the find tool has to be started before it is told to locate
  // from the selection.
  ASSERT_EQ(inputHost_pendingCount(), 2);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0311050000000000ull);
  ASSERT_TRUE(inputHost_peek(1, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0311060000000000ull);
  EXPECT_EQ(gSettings.dialog.feature.iLocateMode, 3);
  // The point is kept so that the action can fall back to the clicked row when no row is selected.
  EXPECT_EQ(gSettings.dialog.viewReport.lastMousePtS.x, 17);
  EXPECT_EQ(gSettings.dialog.viewReport.lastMousePtS.y, 40);
}

// A right click on the rows offers their context menu and makes its point the clicked point, so
// the row under it is the one the actions take while nothing is selected; a right click elsewhere
// offers nothing and keeps the point.
TEST_F(ReportViewerHooks, ARightClickOnTheRowsOffersTheirMenuAndNamesTheRowUnderIt) {
  RawItemHdr* box = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, REPORTVIEWER_List, 0)->rawItemP;
  ListModelP model = mdlListModel_create(1);
  for (int i = 0; i < 4; ++i) {
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), rt::fromUtf8(std::to_string(i)).c_str(), false);
    mdlListModel_addRow(model, row);
  }
  dialogMgr_listBoxAdoptListModelP(box, model, 1);
  gSettings.dialog.viewReport.lastMousePtS = {};
  EXPECT_EQ(viewRep_clickedRow(box), -1);
  struct Case {
    // The heights match rows of 13 pixels: 3 lies in row 0, 30 in row 2 (26 to 38) and 40 in row 3
    // (39 to 51).
    int y, row;
  } cases[] = {{3, 0}, {30, 2}, {40, 3}};
  for (const Case& c : cases) {
    int menu = -1;
    ASSERT_EQ(dialogMgr_popupMenuRequest(box, 5, c.y, &menu), 0);
    EXPECT_EQ(menu, REPORTVIEWER_ContextMenu) << c.y;
    EXPECT_EQ(viewRep_clickedRow(box), c.row) << c.y;
  }
  RawItemHdr* submit = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, REPORTVIEWER_Submit, 0)->rawItemP;
  // Starts at -1 so that the 0 expected below, meaning no menu, must have been set by the request.
  int menu = -1;
  ASSERT_EQ(dialogMgr_popupMenuRequest(submit, 5, 3, &menu), 0);
  EXPECT_EQ(menu, 0);
  // The last click on the rows was at height 40, and row 3 is still the answer after the click on
  // the button.
  EXPECT_EQ(viewRep_clickedRow(box), 3) << "the point stays";
  gSettings.dialog.viewReport.lastMousePtS = {};
}

TEST_F(ReportViewerHooks, SymbologyCellsGetTheIconsOfTheirValues) {
  struct Case {
    const char16_t* column;
    const char16_t* text;
    // The numbers follow from the hook's sums: line style 2 gives -3 - 2 = -5 and weight 3 gives
    // -11 - 3 = -14. Weight 40 gives -42, so it is brought down to 31 first. A named style gets
    // the general icon -60517, and a colour above 255 gets -15301 instead of -76. Columns without
    // symbology, a style of none and an empty text get no icon.
    int icon;
  } cases[] = {
      {u"Line_Style", u"2", -5},           {u"Line_Style", u"Dashed", -60517}, {u"Line_Weight", u"3", -14},
      {u"Line_Weight", u"40", -42},        {u"Line_Colour", u"ByLevel", -60524}, {u"Line_Colour", u"ByCell", -60527},
      {u"Line_Colour", u"5", -76},         {u"Line_Colour", u"17834032", -15301}, {u"Dim_Scale", u"2", 0},
      {u"Text_Style", u"Style (none)", 0}, {u"Dim_Style", u"Arch", -89},       {u"Line_Style", u"", 0},
  };
  ListModelP model = mdlListModel_create(1);
  for (const Case& c : cases) {
    ListRowP row = mdlListRow_create(model);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    // The hook returns 0 whether or not it sets an icon, so the icon has to be read back from the
    // cell to tell the cases apart.
    ASSERT_EQ(viewRep_setIconByColumnName(db, cell, c.column, c.text), 0);
    Int32 icon = 0;
    mdlListCell_getIcon(cell, &icon, nullptr, nullptr);
    EXPECT_EQ(icon, c.icon) << rt::toUtf8(c.column) << " " << rt::toUtf8(c.text);
    // The row was never added to the model, so it is destroyed separately.
    mdlListRow_destroy(row);
  }
  mdlListModel_destroy(model, true);
}

// A colour's icon is drawn in that colour over the active model's colour 255: a true colour in its
// own RGB, a colour number in the model's colour of that number; ByLevel, ByCell and the other
// columns keep the icon's own colours.
TEST_F(ReportViewerHooks, ColourIconsAreDrawnInTheirColour) {
  // Colour numbers are looked up in the active model; without one the hook could not work out the
  // colours it sets.
  dgnTest::FileBuilder fb(u"viewer.dgn");
  fb.Model();
  fb.Activate();
  RgbColorDef back{}, five{};
  ASSERT_EQ(mdlColor_rgbColorFromRawColor(&back, 255, mdlModelRef_getActive()), 0);
  ASSERT_EQ(mdlColor_rgbColorFromRawColor(&five, 5, mdlModelRef_getActive()), 0);
  // The same packing as in the hook, with red in the high byte: the true colour 17834032 has the
  // parts 16, 32 and 48 and gives 0x102030.
  auto packed = [](RgbColorDef const& c) { return (Int32(c.red) << 16) | (Int32(c.green) << 8) | Int32(c.blue); };
  struct Case {
    const char16_t* column;
    const char16_t* text;
    bool coloured;
    // Compared only for cells that are drawn in their colour; the 0 of the others is a filler.
    Int32 picture;
  } const cases[] = {
      {u"Line_Colour", u"17834032", true, 0x102030}, {u"Line_Colour", u"5", true, packed(five)},
      {u"Line_Colour", u"ByLevel", false, 0},        {u"Line_Colour", u"ByCell", false, 0},
      {u"Line_Weight", u"3", false, 0},
  };
  ListModelP model = mdlListModel_create(1);
  for (const Case& c : cases) {
    ListRowP row = mdlListRow_create(model);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    ASSERT_EQ(viewRep_setIconByColumnName(db, cell, c.column, c.text), 0);
    Int32 picture = 0, under = 0;
    EXPECT_EQ(bool(mdlListCell_getIconColorOverrides(cell, &picture, &under)), c.coloured) << rt::toUtf8(c.text);
    if (c.coloured) {
      EXPECT_EQ(picture, c.picture) << rt::toUtf8(c.text);
      EXPECT_EQ(under, packed(back)) << rt::toUtf8(c.text);
    }
    mdlListRow_destroy(row);
  }
  mdlListModel_destroy(model, true);
}

TEST_F(ReportViewerHooks, ATextFileReportOpensInItsProgram) {
  ReportKeyinLink link{};
  // The login check passes throughout, so the user's privileges alone decide between the two runs.
  link.requireLogin = [] { return true; };
  reportKeyins_setLink(&link);
  const std::string file = env.dir / "Roads.csv";
  inputHost_reset();
  gSettings.currentUser.ulPrivileges = 0;
  // An answer is ready even though the file dialog should not appear: if the privilege check let
  // the call through, a file would be chosen and a command queued, and the test would notice.
  dlgHost_pushFileAnswer(rt::fromUtf8(file).c_str());
  viewRep_editAsTextFile(nullptr);
  EXPECT_EQ(inputHost_pendingCount(), 0) << "without the Reporting privilege";
  // The first run returns before it asks for a file, so its answer is still waiting and has to be
  // dropped. Scripted mode is set again after the reset, before the next answer is pushed.
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  gSettings.currentUser.ulPrivileges = USERPRIV_Reporting;
  dlgHost_pushFileAnswer(rt::fromUtf8(file).c_str());
  viewRep_editAsTextFile(nullptr);
  ASSERT_EQ(inputHost_pendingCount(), 1);
  InputQueueEntry entry{};
  ASSERT_TRUE(inputHost_peek(0, &entry));
  EXPECT_EQ(entry.commandNumber, 0x0306000000000000ull);
  // The path is passed in quotes, so that a directory name with spaces stays one argument.
  EXPECT_EQ(rt::toUtf8(entry.argument), "\"" + file + "\"");
}

TEST_F(ReportViewerHooks, TheKindButtonsAreThoseOfTheLastBatchPage) {
  struct Case {
    int page;
    // The two lists of a case together cover all eight buttons, 40111 to 40118, so a button that
    // is wrongly left on or off shows up.
    std::vector<int> shown, hidden;
  } cases[] = {
      {3, {40113, 40115, 40116, 40117}, {40111, 40112, 40114, 40118}},
      {0, {40111, 40112, 40113, 40114, 40118}, {40115, 40116, 40117}},
      {1, {40113}, {40111, 40112, 40114, 40115, 40116, 40117, 40118}},
      {2, {40113}, {40111, 40112, 40114, 40115, 40116, 40117, 40118}},  // left as the last page had them
  };
  // The order of the cases is part of the test: page 2 changes nothing and therefore expects what
  // page 1 left behind, and page 0 after page 3 has to both show and hide buttons.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    viewRep_showKindsOfPage(db, c.page);
    for (int id : c.shown)
      EXPECT_TRUE(mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_RadioButton, id, 0)->itemIndex)) << id;
    for (int id : c.hidden)
      EXPECT_FALSE(mdlDialog_itemIsVisible(db, mdlDialog_itemGetByTypeAndId(db, RTYPE_RadioButton, id, 0)->itemIndex)) << id;
  }
}

}  // namespace
