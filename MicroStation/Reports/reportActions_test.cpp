// The report viewer's row lookup (what a row names: element, feature, own symbology), the size
// ranges, the summaries of a run, and the delete, drop and conform key-ins over a drawing.
#include "MicroStation/Reports/reportActions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/usersProfile.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/Features/featureTestTree.h"
#include "MicroStation/Reports/reportKeyins.h"
#include "MicroStation/Reports/reportTesting.h"
#include "MicroStation/Reports/reportViewerTesting.h"
#include "host/dgn/mdlElmdscr.h"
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
  std::vector<std::u16string> titles;
  std::vector<std::vector<std::u16string>> rows;
  size_t next = 0;
  std::vector<WChar*> names, values;
  std::vector<int16_t> types, lengths;
  std::vector<std::u16string> cells;
};
int fetchTable(MS_sqlda* d, void* p) {
  auto* t = static_cast<Table*>(p);
  if (t->next >= t->rows.size()) return 1;
  t->cells = t->rows[t->next++];
  t->cells.resize(t->titles.size());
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
  void SetUp() override {
    ReportTest::SetUp();
    OpenViewer(resources, &db);
    ASSERT_EQ(viewRep_getDialogItems(nullptr, &box, nullptr), 0);
    featureModel_getSettings()->loadedTree = tree.head;
  }
  void TearDown() override {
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
    for (bool first = true; fetchTable(&d, &table) == 0; first = false) {
      if (first) {
        dialogMgr_listBoxAdoptListModelP(box, model, d.numColumns);
        viewrep_buildListBox(&d, box);
      }
      ListRowP row = mdlListRow_create(model);
      viewRep_fillRow(row, &d, mdlModelRef_getActive());
      mdlListModel_addRow(model, row);
    }
    mdlDialog_listBoxNRowsChanged(box);
  }
  void Select(int first, int last) { mdlDialog_listBoxSelectCells(box, first, last, 0, -1, true, false); }
  int Rows() {
    ListModelP m = nullptr;
    viewRep_getDialogItems(nullptr, nullptr, &m);
    return mdlListModel_getRowCount(m);
  }
  std::u16string LastNotice() {
    const int n = outputHost_messageCenterCount();
    return n ? std::u16string(outputHost_getMessageCenterEntry(n - 1)->brief) : u"";
  }

  featureTest::Tree tree{"T\n  Roads/\n    Kerb\n"};
  std::unique_ptr<qvtest::DialogResources> resources;
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
};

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
    Table t{{u"FilePos", u"Element_ID", u"Feature", u"MSLevel", u"Text_Size", u"Design_File", u"Model_Name"},
            {{u"9"}, c.row}};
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
    EXPECT_EQ(row.feature == kerb, c.tree);
    EXPECT_EQ(row.ownFeature, c.own);
    EXPECT_EQ(std::u16string(row.kind), c.kind);
    EXPECT_EQ(std::u16string(row.designFile), u"c:\\dgn\\a.dgn");
    EXPECT_EQ(std::u16string(row.modelName), u"Sheet");
    if (c.own) {
      ASSERT_NE(row.feature, nullptr);
      auto const& o = row.feature->options;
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

}  // namespace
