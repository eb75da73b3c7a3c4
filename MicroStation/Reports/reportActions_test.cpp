// The report viewer's row lookup (what a row names: element, feature, own symbology), the size
// ranges, the summaries of a run, and the delete, drop and conform key-ins over a drawing.
#include "MicroStation/Reports/reportActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Reports/reportViewerTesting.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dgn/mdlModelRef.h"
#include "host/output/MessageCenter.h"
#include "host/testing/DgnFixture.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using namespace reporttest;

// Rows of texts under column titles, read one by one as fetched rows.
struct Table {
  Table(std::vector<std::u16string> t, std::vector<std::vector<std::u16string>> r)
      : titles(std::move(t)), rows(std::move(r)) {}
  // Owned strings, because the descriptor that fetchTable builds points straight into titles and
  // cells instead of copying them.
  std::vector<std::u16string> titles;
  std::vector<std::vector<std::u16string>> rows;
  size_t next = 0;
  // Pointers into titles and cells. Each fetch replaces cells, so what a descriptor points to
  // holds only until the next one.
  std::vector<WChar*> names, values;
  std::vector<int16_t> types, lengths;
  std::vector<std::u16string> cells;
};
// Hands out one row per call in the manner of a database fetch: 0 with the descriptor filled, 1
// once the rows are used up, which ends the loop in Show.
int fetchTable(MS_sqlda* d, void* p) {
  auto* t = static_cast<Table*>(p);
  if (t->next >= t->rows.size()) return 1;
  t->cells = t->rows[t->next++];
  // Rows may be shorter than the titles: a row of just "9" under seven titles gets six empty
  // cells, so each title has a value to point to.
  t->cells.resize(t->titles.size());
  // The pointers are gathered anew for each row, since assigning cells may move the strings'
  // storage.
  t->names.clear();
  t->values.clear();
  for (size_t i = 0; i < t->titles.size(); ++i) {
    t->names.push_back(t->titles[i].data());
    t->values.push_back(t->cells[i].data());
  }
  t->types.assign(t->titles.size(), 1);
  t->lengths.assign(t->titles.size(), 255);
  *d = MS_sqlda{};
  d->numColumns = static_cast<int16_t>(t->titles.size());
  d->name = t->names.data();
  d->value = t->values.data();
  d->type = t->types.data();
  d->length = t->lengths.data();
  return 0;
}

class ReportActions : public ReportTest {
 protected:
  // After the base set-up, OpenViewer fills resources and db; only then is there a list box to
  // look up.
  void SetUp() override {
    ReportTest::SetUp();
    OpenViewer(resources, &db);
    ASSERT_EQ(viewRep_getDialogItems(nullptr, &box, nullptr), 0);
    // Feature path names in a row are resolved against the loaded tree, so this is what lets a row
    // return the very record held in `tree`.
    featureModel_getSettings()->loadedTree = tree.head;
  }
  void TearDown() override {
    // The settings outlive the fixture, so they must let go of the tree before it is destroyed;
    // the dialog is then closed while its resources still exist.
    featureModel_getSettings()->loadedTree = nullptr;
    mdlDialog_closeDialog(db);
    dialogMgr_reset();
    outputHost_reset();
    resources.reset();
    reportKeyins_resetForTests();
    ReportTest::TearDown();
  }
  // The rows in the viewer as a submit shows them: the columns from the first row.
  void Show(Table table) {
    ListModelP model = mdlListModel_create(static_cast<int>(table.titles.size()));
    MS_sqlda d{};
    // Only the first row builds the columns. A table without rows never gets that far, and the box
    // keeps the list it had.
    for (bool first = true; fetchTable(&d, &table) == 0; first = false) {
      if (first) {
        dialogMgr_listBoxAdoptListModelP(box, model, d.numColumns);
        // In a helper a failed ASSERT leaves only Show; the test that called it carries on.
        ASSERT_EQ(viewrep_buildListBox(&d, box), 0);
      }
      ListRowP row = mdlListRow_create(model);
      viewRep_fillRow(row, &d, mdlModelRef_getActive());
      mdlListModel_addRow(model, row);
    }
    // The rows went into the model after the box adopted it, so the box has to be told of the new
    // count.
    mdlDialog_listBoxNRowsChanged(box);
  }
  // Both ends are included: Select(0, 1) covers two rows, Select(1, 1) just the second.
  void Select(int first, int last) { mdlDialog_listBoxSelectCells(box, first, last, 0, -1, true, false); }
  // Asks the viewer for its present list, because a Show that has rows gives the box a new one.
  int Rows() {
    ListModelP m = nullptr;
    EXPECT_EQ(viewRep_getDialogItems(nullptr, nullptr, &m), 0);
    return mdlListModel_getRowCount(m);
  }
  std::u16string LastNotice() {
    const int n = outputHost_messageCenterCount();
    return n ? std::u16string(outputHost_getMessageCenterEntry(n - 1)->brief) : u"";
  }

  // Kerb sits in the group Roads, while Walls and Door hang directly under T. The scripts that
  // pick a feature by row number depend on this order.
  featureTest::Tree tree{"T\n  Roads/\n    Kerb\n  Walls\n  Door\n"};
  std::unique_ptr<qvtest::DialogResources> resources;
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
};

// The result tells whether the row yielded a feature, from the tree or its own columns. A row with
// only a position and id gives kError, yet filePos 1234 and elementId 77 are still filled in.
TEST_F(ReportActions, ARowNamesItsElementAndItsFeatureOrItsOwnSymbology) {
  dgnTest::FileBuilder fb(u"rows.dgn");
  fb.Model();
  fb.Activate();
  QVLIB_SYMBOLOGYFEATURE* kerb = tree["Kerb"];
  ASSERT_NE(kerb, nullptr);
  WChar kerbName[1100] = u"";
  feature_buildFullPathNameN(kerbName, kerb, true, false, 1023);
  struct Case {
    const char* what;
    std::vector<std::u16string> row;  // FilePos, Element_ID, Feature, MSLevel, Text_Size, Design_File, Model_Name
    int result;
    uint32_t filePos;
    uint64_t elementId;
    bool tree, own;
    double width, height;  // of the own record (0: the check stays off)
    const char16_t* kind;
  } cases[] = {
      {"an element by position and id, no feature", {u"1234", u"77"}, kError, 1234, 77, false, false, 0, 0, u""},
      {"an id above 32 bits", {u"", u"8589934593"}, kError, 0, 8589934593ull, false, false, 0, 0, u""},
      {"a feature with its group path is the tree's", {u"", u"", kerbName}, 0, 0, 0, true, false, 0, 0, u""},
      {"a name without a path is not looked up: the symbology columns", {u"", u"", u"Kerb", u"Good"}, 0, 0, 0, false,
       true, 0, 0, u"Kerb"},
      {"a text size of width and height", {u"", u"", u"", u"", u"2.5x3.0"}, 0, 0, 0, false, true, 2.5, 3.0, u""},
      {"a text size of one value sets nothing", {u"", u"", u"", u"", u"2.5"}, 0, 0, 0, false, true, 0, 0, u""},
      {"the unknown feature is ignored", {u"", u"", u"***UNKNOWN***"}, kError, 0, 0, false, false, 0, 0, u""},
      {"a row kind", {u"", u"", u"ELEMENT OUTSIDE BORDER SHAPE"}, kError, 0, 0, false, false, 0, 0,
       u"ELEMENT OUTSIDE BORDER SHAPE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The row under test is the second; the first holds position 9, so reading the wrong row would
    // show in filePos and index.
    Table t{{u"FilePos", u"Element_ID", u"Feature", u"MSLevel", u"Text_Size", u"Design_File", u"Model_Name"},
            {{u"9"}, c.row}};
    // Filled up to five cells first, so the file and model land under the sixth and seventh titles
    // however short the case's row is.
    t.rows[1].resize(5);
    t.rows[1].push_back(u"c:\\dgn\\a.dgn");
    t.rows[1].push_back(u"Sheet");
    Show(t);
    Select(1, 1);
    REPORTVIEWER_ROW row{};
    int index = -1;
    EXPECT_EQ(viewRep_getSelectedFromReport(&row, &index), c.result);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(row.filePos, c.filePos);
    EXPECT_EQ(row.elementId, c.elementId);
    // Pointer comparison: a path name must give the tree's own record, not a copy.
    EXPECT_EQ(row.feature == kerb, c.tree);
    EXPECT_EQ(row.ownFeature, c.own);
    EXPECT_EQ(std::u16string(row.kind), c.kind);
    EXPECT_EQ(std::u16string(row.designFile), u"c:\\dgn\\a.dgn");
    EXPECT_EQ(std::u16string(row.modelName), u"Sheet");
    if (c.own) {
      ASSERT_NE(row.feature, nullptr);
      auto const& o = row.feature->options;
      // One Text_Size cell feeds both text and dimension text: "2.5x3.0" gives width 2.5 and
      // height 3.0, while "2.5" leaves the checks off although the row still has its own feature.
      EXPECT_EQ(o.switches.textWidthOn != 0, c.width != 0);
      EXPECT_EQ(o.switches.dimTextHeightOn != 0, c.height != 0);
      if (c.width != 0) {
        EXPECT_DOUBLE_EQ(o.symbology.textWidth, c.width);
        EXPECT_DOUBLE_EQ(o.symbology.textHeight, c.height);
        EXPECT_DOUBLE_EQ(o.symbology.dimTextHeight, c.height);
      }
    }
  }
}

TEST_F(ReportActions, NoSelectedRowSaysSo) {
  Show(Table{{u"FilePos"}, {{u"1"}}});
  REPORTVIEWER_ROW row{};
  int index = -1;
  EXPECT_EQ(viewRep_getSelectedFromReport(&row, &index), kError);
  EXPECT_NE(shownTexts().find("No report entry selected."), std::string::npos) << shownTexts();
  EXPECT_EQ(viewRep_getSelectedFromReport(nullptr, &index), kError);
}

TEST_F(ReportActions, WithoutASelectionTheRowUnderTheClickedPointIsReadOnce) {
  Show(Table{{u"FilePos"}, {{u"1"}, {u"2"}}});
  // Below the heading line, in the second row.
  gSettings.dialog.viewReport.lastMousePtS = {5, 12 + 12 + 3};
  REPORTVIEWER_ROW row{};
  int index = -1;
  viewRep_getSelectedFromReport(&row, &index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(row.filePos, 2u);
  EXPECT_EQ(shownTexts().find("No report entry selected."), std::string::npos) << shownTexts();
  // The next read after it finds nothing more.
  EXPECT_EQ(viewRep_getSelectedFromReport(&row, &index), kError);
  EXPECT_NE(shownTexts().find("No report entry selected."), std::string::npos) << shownTexts();
  // A selected row wins over the point.
  Select(0, 0);
  index = -1;
  viewRep_getSelectedFromReport(&row, &index);
  EXPECT_EQ(index, 0);
  // Global settings: a point left here could reach a later test.
  gSettings.dialog.viewReport.lastMousePtS = {};
}

// Width 2 at 10 percent spans 2 - 0.2 to 2 + 0.2, written with six decimals. The second call with
// width 5 would give 4.5 to 5.5, but the first call's range is kept.
TEST(ReportActionRanges, SizeChecksWidenIntoRangesOnce) {
  QVLIB_SYMBOLOGYFEATURE f{};
  f.options.featureType = FEATURE_TYPE_Text;
  f.options.switches.textWidthOn = 1;
  f.options.symbology.textWidth = 2;
  f.options.symbology.textHeight = 4;  // its check is off: no range
  ASSERT_EQ(viewRep_addFeatureScaleRange(&f, 10), 0);
  EXPECT_STREQ(f.options.textWidthRange, "1.800000-2.200000");
  EXPECT_STREQ(f.options.textHeightRange, "");
  f.options.symbology.textWidth = 5;
  ASSERT_EQ(viewRep_addFeatureScaleRange(&f, 10), 0);
  EXPECT_STREQ(f.options.textWidthRange, "1.800000-2.200000") << "a range already on stays";

  QVLIB_SYMBOLOGYFEATURE cell{};
  cell.options.featureType = FEATURE_TYPE_Cell;
  // Only the Y check is on: scale 1 at 50 percent runs from 0.5 to 1.5, and the range's own switch
  // is turned on with it.
  cell.options.switches.scaleYOn = 1;
  cell.options.symbology.scale.y = 1;
  ASSERT_EQ(viewRep_addFeatureScaleRange(&cell, 50), 0);
  EXPECT_STREQ(cell.options.scaleYRange, "0.500000-1.500000");
  EXPECT_NE(cell.options.switches.scaleYRangeOn, 0);
  EXPECT_EQ(viewRep_addFeatureScaleRange(nullptr, 10), kError);
}

TEST(ReportActionSummaries, TheSummaryCountsWhatTheRunDid) {
  struct Case {
    int action;
    // In field order: {5, 3, 1, 0, 0, 2, 0} is 5 changed, 3 of them nested under 1 header, and 2
    // errors. For delete and drop the errors count appears as skipped elements.
    ViewRepStats stats;
    const char16_t* text;
  } cases[] = {
      {VIEWREP_ACTION_Conform, {1, 0, 0, 0, 0, 0, 0}, u"One element was changed to 'T.Kerb'."},
      {VIEWREP_ACTION_Conform, {5, 3, 1, 0, 0, 2, 0},
       u"5 elements changed to 'T.Kerb'.\n3 elements were changed that were nested inside a complex header.\n"
       u"2 errors were encountered trying to rewrite elements."},
      {VIEWREP_ACTION_Conform, {4, 4, 2, 0, 0, 1, 0},
       u"4 elements changed to 'T.Kerb'.\n4 elements were changed that were nested inside 2 individual complex "
       u"headers.\nOne error was encountered when rewriting an element."},
      {VIEWREP_ACTION_Delete, {0, 0, 0, 0, 0, 0, 0}, u"0 elements deleted."},
      {VIEWREP_ACTION_Delete, {0, 0, 0, 0, 1, 1, 1}, u"One element deleted.\nOne complex element was skipped.\n1 elements skipped."},
      {VIEWREP_ACTION_Drop, {0, 0, 0, 1, 0, 0, 0}, u"One cell dropped."},
      {VIEWREP_ACTION_Drop, {0, 0, 0, 3, 0, 1, 0}, u"3 cells dropped.\n1 elements skipped."},
  };
  for (const Case& c : cases) {
    WChar out[1024];
    ASSERT_EQ(viewRep_formatSummary(out, 1024, c.action, &c.stats, u"T.Kerb"), 0);
    EXPECT_EQ(std::u16string(out), c.text);
  }
}

// The key-ins over a drawing: lines a, b, c on level Good (feature Kerb), a DOOR cell on level
// Cells (feature Door) and a line on level Other. The viewer's rows: 0 line a by its file
// position, 1 the Kerb summary, 2 the cell by its file position.
class ReportActionKeyins : public ReportActions {
 protected:
  void SetUp() override {
    ReportActions::SetUp();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
    // The picker's filter history lives in the log-in's cache folder.
    std::strcpy(gSettings.login.User, "ann");
    std::strcpy(gSettings.login.cDatabaseNameA, "Standards");
    std::strcpy(gSettings.login.Discipline, "Roads");
    reportKeyins_setLink(&kLink);
    // Gives a feature a type and one level check, so matching a drawn element comes down to its
    // type and level. Conforming to Walls then shows as a move to level Other.
    auto level = [](QVLIB_SYMBOLOGYFEATURE* f, const char* name, int type) {
      f->options.featureType = type;
      featureDefaults_setElmTypeMask(&f->options, type, false);
      f->options.switches.levelOn = 1;
      std::strcpy(f->options.symbology.levelName, name);
    };
    level(tree["Kerb"], "Good", FEATURE_TYPE_Linear);
    level(tree["Walls"], "Other", FEATURE_TYPE_Linear);
    level(tree["Door"], "Cells", FEATURE_TYPE_Cell);
  }
  void TearDown() override {
    dialogMgr_clearScript();
    ReportActions::TearDown();
  }
  // A fresh drawing and the three rows.
  void Draw() {
    dgnTest::FileBuilder fb(u"actions.dgn");
    const LevelId good = fb.Level(u"Good"), cells = fb.Level(u"Cells"), other = fb.Level(u"Other");
    levelOther = other;
    auto m = fb.Model();
    a = m.OnLevel(good).Line({0, 0, 0}, {1, 0, 0});
    b = m.OnLevel(good).Line({0, 1, 0}, {1, 1, 0});
    // A line string rather than a line; Kerb's linear type takes both, so a Kerb row finds three
    // elements.
    c = m.OnLevel(good).LineString({{0, 2, 0}, {1, 2, 0}, {1, 3, 0}});
    auto door = m.OnLevel(cells).Cell(u"DOOR", {0, 5, 0});
    door.Line({0, 5, 0}, {1, 5, 0});
    cell = door.Add();
    otherLine = m.OnLevel(other).Line({0, 9, 0}, {1, 9, 0});
    fb.Activate();
    const std::u16string kerb = name("Kerb"), doorName = name("Door");
    // An empty position makes a row name only its feature, so the action runs over every match; a
    // position ties it to that one element.
    Show(Table{{u"FilePos", u"Feature"},
               {{std::u16string(rt::fromUtf8(std::to_string(a))), kerb},
                {u"", kerb},
                {std::u16string(rt::fromUtf8(std::to_string(cell))), doorName}}});
    // Notices and dialog records from the set-up are dropped, so Summary and the unanswered count
    // speak of the key-in alone. Scripted mode is set again after the reset.
    outputHost_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  }
  std::u16string name(const char* feature) {
    WChar out[1100] = u"";
    feature_buildFullPathNameN(out, tree[feature], true, false, 1023);
    return out;
  }
  static bool exists(UInt32 pos) {
    MSElementDescrP d = nullptr;
    const bool found = mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr) > 0 && d;
    mdlElmdscr_freeAll(&d);
    return found;
  }
  std::string present() {
    std::string out;
    for (auto [n, pos] : {std::pair{"a", a}, {"b", b}, {"c", c}, {"cell", cell}, {"other", otherLine}})
      if (exists(pos)) out += std::string(out.empty() ? "" : " ") + n;
    return out;
  }
  static void script(const char* text) {
    Utf8CP error = nullptr;
    // Several loads in a row queue up: a case loads the picker's steps and then the question's.
    ASSERT_EQ(dialogMgr_loadScript(text, &error), 0) << (error ? error : "");
  }
  // The run's summary in the message centre (its priority is the search's notices' too).
  static std::u16string Summary() {
    // Newest first, taking the first text with a summary's wording, because other notices may
    // stand around it.
    for (int i = outputHost_messageCenterCount() - 1; i >= 0; --i) {
      const std::u16string brief = outputHost_getMessageCenterEntry(i)->brief;
      if (brief.find(u"deleted.") != std::u16string::npos || brief.find(u"dropped.") != std::u16string::npos ||
          brief.find(u"changed") != std::u16string::npos)
        return brief;
    }
    // Empty when the run left no summary, as the cancelled cases expect.
    return u"";
  }
  static inline const ReportKeyinLink kLink = [] {
    ReportKeyinLink l{};
    l.requireLogin = [] { return true; };
    return l;
  }();
  UInt32 a = 0, b = 0, c = 0, cell = 0, otherLine = 0;
  LevelId levelOther = 0;
};

// Each script answers one dialog, so the number loaded is also the number of questions a run may
// ask.
constexpr char kPromptOk[] = "dialog 59001\npress pBtn 60000\n";
constexpr char kPromptCancel[] = "dialog 59001\ncancel\n";
// The picker's rows: Roads (closed), Walls; Door is not linear.
constexpr char kPick[] = "dialog 64\nselect lBox 36927 1\nok\n";

TEST_F(ReportActionKeyins, DeleteAndDropChangeWhatTheRowsNameAndSayHowMany) {
  struct Case {
    const char* what;
    void (*keyin)(WCharCP);
    int row, modifiedRows;
    std::vector<const char*> script;
    const char* left;     // elements left
    const char16_t* summary;  // empty: none
    int rows;             // rows left in the viewer
  } cases[] = {
      {"one element by its position", viewRep_deleteRows, 0, 0, {kPromptOk}, "b c cell other", u"One element deleted.", 2},
      {"a summary row asks once and deletes every match", viewRep_deleteRows, 1, 2, {kPromptOk}, "cell other",
       u"3 elements deleted.", 3},
      {"a cancelled question changes nothing", viewRep_deleteRows, 1, 0, {kPromptCancel}, "a b c cell other", u"", 3},
      {"a cell is dropped", viewRep_dropRows, 2, 0, {kPromptOk}, "a b c other", u"One cell dropped.", 2},
      {"a line is not a cell: No goes on and counts it", viewRep_dropRows, 0, 0, {kPromptOk, "answer no\n"},
       "a b c cell other", u"0 cells dropped.\n1 elements skipped.", 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Every case starts from the full drawing and viewer, since the one before may have deleted
    // elements and rows.
    Draw();
    gSettings.dialog.viewReport.iModifiedRows = k.modifiedRows;
    // A disabled question would not be shown, leaving its scripted step pending and failing the
    // count below.
    gSettings.dialog.prompts.disabled.iViewReportDelete = gSettings.dialog.prompts.disabled.iViewReportDrop = 0;
    for (const char* step : k.script) script(step);
    Select(k.row, k.row);
    k.keyin(nullptr);
    EXPECT_EQ(present(), k.left);
    // Together these two fix the number of dialogs: none went without a step and no step was left
    // over.
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    EXPECT_EQ(Summary(), k.summary);
    // The row of a skipped line goes as well: it was processed, though nothing was dropped.
    EXPECT_EQ(Rows(), k.rows);
  }
}

// Conform: the picker chooses the feature once, a summary row asks once and changes every match;
// a row with its element's position changes that one without the question.
TEST_F(ReportActionKeyins, ConformChangesTheMatchesToThePickedFeature) {
  struct Case {
    const char* what;
    int row;
    std::vector<const char*> script;
    // The untouched other line counts 1; a summary row adds a, b and c for 4, a single row adds a
    // for 2.
    int onOther;  // elements on level Other afterwards (the other line among them)
    const char16_t* summary;
  } cases[] = {
      {"a summary row", 1, {kPick, kPromptOk}, 4, u"3 elements changed to 'T.Walls'."},
      {"one element by position, no question", 0, {kPick}, 2, u"One element was changed to 'T.Walls'."},
      {"the picker cancelled", 1, {"dialog 64\ncancel\n"}, 1, u""},
      {"the question cancelled", 1, {kPick, kPromptCancel}, 1, u""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Draw();
    gSettings.dialog.viewReport.iModifiedRows = 2;
    gSettings.dialog.prompts.disabled.iViewReportConformTo = 0;
    for (const char* step : k.script) script(step);
    Select(k.row, k.row);
    viewRep_conformRows(nullptr);
    int onOther = 0;
    // Reads at the positions Draw noted, so the count relies on a conformed element staying at its
    // place in the file.
    for (UInt32 pos : {a, b, c, otherLine}) {
      MSElementDescrP d = nullptr;
      if (mdlElmdscr_read(&d, pos, mdlModelRef_getActive(), false, nullptr) > 0 && d &&
          d->el.ehdr.level == levelOther)
        ++onOther;
      mdlElmdscr_freeAll(&d);
    }
    EXPECT_EQ(onOther, k.onOther);
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    EXPECT_EQ(Summary(), k.summary);
  }
}

// A row whose element is not in the drawing is told and passed over; the run goes on.
TEST_F(ReportActionKeyins, ARowWithoutItsElementIsToldAndTheRunGoesOn) {
  Draw();
  const std::u16string kerb = name("Kerb");
  // No element lies at 999999. Although Kerb also matches a, the row must not fall back to it:
  // only b goes.
  Show(Table{{u"FilePos", u"Feature"},
             {{u"999999", kerb}, {std::u16string(rt::fromUtf8(std::to_string(b))), kerb}}});
  gSettings.dialog.viewReport.iModifiedRows = 0;
  gSettings.dialog.prompts.disabled.iViewReportDelete = 0;
  // One answer is enough for both rows, since the question comes with the first element found.
  script(kPromptOk);
  Select(0, 1);
  viewRep_deleteRows(nullptr);
  EXPECT_EQ(present(), "a c cell other");
  bool told = false;
  for (int i = 0; i < outputHost_messageCenterCount(); ++i)
    told = told || std::u16string(outputHost_getMessageCenterEntry(i)->brief) == u"Matching feature not found";
  EXPECT_TRUE(told);
  EXPECT_EQ(Summary(), u"One element deleted.");
  EXPECT_EQ(Rows(), 0) << "both rows were processed";
}

// Conforming to a Cell feature whose cell no library holds: the chosen copy drops its two cell
// hash checks; the feature in the tree keeps them.
TEST_F(ReportActionKeyins, ACellFeatureWithoutItsCellConformsWithoutHashChecks) {
  Draw();
  QVLIB_SYMBOLOGYFEATURE* door = tree["Door"];
  door->options.switches.cellNameOn = 1;
  std::strcpy(door->options.symbology.cellName, "DOOR");
  door->options.switches.libraryChecksumOn = door->options.switches.levelChecksumOn = 1;
  // The picker shows features of the element's type, so for a cell Door is the first row.
  script("dialog 64\nselect lBox 36927 0\nok\n");
  MSElementDescrP cellDescr = nullptr;
  ASSERT_GT(mdlElmdscr_read(&cellDescr, cell, mdlModelRef_getActive(), false, nullptr), 0);
  QVLIB_SYMBOLOGYFEATURE* chosen = nullptr;
  // Called directly with single true, so the picker is the only dialog: the change-all question is
  // for summary rows.
  ASSERT_EQ(viewRep_confirmConform(cellDescr, cell, 0, mdlModelRef_getActive(), true, door, &chosen, true, 1), 0);
  mdlElmdscr_freeAll(&cellDescr);
  ASSERT_NE(chosen, nullptr);
  EXPECT_STREQ(chosen->options.symbology.cellName, "DOOR");
  EXPECT_EQ(chosen->options.switches.libraryChecksumOn, 0);
  EXPECT_EQ(chosen->options.switches.levelChecksumOn, 0);
  EXPECT_EQ(door->options.switches.libraryChecksumOn, 1) << "the tree is not changed";
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
}

// A feature drafted by ranges asks for the values it writes; a cancelled choice changes nothing.
TEST_F(ReportActionKeyins, AFeatureDraftedByRangesAsksForItsValues) {
  // Static so the lambda can count without a capture; set to 0 so a repeated run starts afresh.
  static int asked;
  asked = 0;
  ReportKeyinLink link = kLink;
  // Counts the call, then returns kError, which stands for a cancelled choice.
  link.draftByRanges = [](QVLIB_SYMBOLOGYDIALOG*) { return ++asked, kError; };
  reportKeyins_setLink(&link);
  gSettings.config.bDraftByRanges = 1;
  tree["Walls"]->options.switches.draftByRangesOn = 1;
  Draw();
  gSettings.dialog.prompts.disabled.iViewReportConformTo = 0;
  // Only the picker is scripted: the run has to stop at the refused values, before the change-all
  // question.
  script(kPick);
  Select(1, 1);
  viewRep_conformRows(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(Summary(), u"");
  EXPECT_EQ(present(), "a b c cell other");
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "no question after the cancelled choice";
}

// The fuzz seed's lines read as one row: every column it names lands where the viewer reads it.
TEST_F(ReportActions, TheSeedRowReadsEveryColumn) {
  dgnTest::FileBuilder fb(u"seed.dgn");
  fb.Model();
  fb.Activate();
  std::ifstream in(std::string(QV_REPORTROW_SEEDS) + "/columns.txt");
  ASSERT_TRUE(in.good());
  // make_unique zeroes both records, so a field no column sets reads as 0 or empty.
  auto row = std::make_unique<REPORTVIEWER_ROW>();
  auto own = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  QVLIB_SYMBOLOGYFEATURE* feature = nullptr;
  WChar description[REPORTVIEWER_TEXT_CHARS] = u"";
  int symbologyColumns = 0;
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    ASSERT_NE(equals, std::string::npos) << line;
    const std::u16string title = rt::fromUtf8(line.substr(0, equals)), value = rt::fromUtf8(line.substr(equals + 1));
    // feature and description carry over from line to line, as the columns of one row do; a true
    // result adds 1.
    symbologyColumns += viewRep_readRowColumn(title.c_str(), value.c_str(), row.get(), own.get(), &feature,
                                              description, REPORTVIEWER_TEXT_CHARS);
  }
  EXPECT_EQ(row->filePos, 1234u);
  // 4294967219 is 2^32 - 77, so a stored -77 is read as its unsigned 32-bit value.
  EXPECT_EQ(row->elementId, 4294967219u) << "a 32-bit id stored with its sign";
  EXPECT_EQ(feature, tree["Kerb"]);
  EXPECT_EQ(std::u16string(row->kind), u"") << "the tree's feature came first";
  EXPECT_EQ(std::u16string(row->symbologyText), u"Level: 'Good'; Colour: 3");
  EXPECT_EQ(std::u16string(row->designFile), u"c:\\dgn\\...\\a.dgn,Sheet");
  EXPECT_EQ(std::u16string(row->logicalName), u"Base");
  // Description texts are appended with nothing between them, hence 'Good' directly before Kerb.
  EXPECT_EQ(std::u16string(description), u"Linear: Level 'Good'Kerb");
  EXPECT_EQ(symbologyColumns, 15);
  auto const& o = own->options;
  EXPECT_STREQ(o.symbology.levelName, "Good");
  EXPECT_STREQ(o.symbology.cellName, "DOOR");
  EXPECT_EQ(o.symbology.elementType, 17) << "the later Element_Type";
  EXPECT_DOUBLE_EQ(o.symbology.textWidth, 2.5);
  EXPECT_DOUBLE_EQ(o.symbology.dimTextWidth, 2.5);
  EXPECT_DOUBLE_EQ(o.symbology.textHeight, 4.0) << "the later Text_Height of \"4x\"";
  EXPECT_DOUBLE_EQ(o.symbology.dimScale, 2.5);
  EXPECT_EQ(o.symbology.componentCount, 12);
}

}  // namespace
