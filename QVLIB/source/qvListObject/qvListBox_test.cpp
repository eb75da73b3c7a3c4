// List boxes: selections as texts and back, whole-row selections, inverting, the fixed-buffer
// selection list, and the report comparator's order and tie-breaks.
#include "qvListObject/qvListBox.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "qvListObject/qvListModel.h"
#include "qvString/qvStringDynamic.h"

namespace {

constexpr const char* kDialog = R"({"title": "Rows", "extent": [0, 0, 200, 200], "items": [
  {"type": "lBox", "id": 1, "extent": [10, 10, 150, 100], "listAttributes": 4}]})";

class ListBoxTest : public ::testing::Test {
 protected:
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
  void SetUp() override {
    dialogMgr_reset();
    Utf8CP error = nullptr;
    ASSERT_EQ(0, dialogMgr_registerDefinition(900, kDialog, &error)) << error;
    db = mdlDialog_open(nullptr, 900);
    ASSERT_NE(nullptr, db);
    box = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 1, 0)->rawItemP;
  }
  void TearDown() override {
    if (db) mdlDialog_closeDialog(db);
    for (ListModelP m : models) mdlListModel_destroy(m, true);
    dialogMgr_reset();
  }
  std::vector<ListModelP> models;
  void fill(std::vector<std::vector<std::u16string>> const& rows, int columns) {
    ListModelP model = mdlListModel_create(columns);
    for (auto const& r : rows) {
      ListRowP row = mdlListRow_create(model);
      for (size_t c = 0; c < r.size(); ++c)
        mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, int(c)), r[c].c_str());
      mdlListModel_addRow(model, row);
    }
    models.push_back(model);
    ASSERT_EQ(0, mdlDialog_listBoxSetListModelP(box, model, columns));
  }
  void select(std::initializer_list<int> rows) {
    mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
    for (int r : rows) mdlDialog_listBoxSelectCells(box, r, r, 0, -1, true, false);
  }
  std::set<int> selectedRows() {
    std::set<int> rows;
    BoolInt found = true;
    int row = -1, col = -1;
    while (mdlDialog_listBoxGetNextSelection(&found, &row, &col, box) == 0 && found) rows.insert(row);
    return rows;
  }
  std::u16string selectionText(int column, bool allNone) {
    WCharP text = nullptr;
    qvListBox_getSelectionAsListExt(&text, box, column, u",", u"\"", allNone);
    std::u16string out = text ? text : u"(null)";
    qvStringDynamic_free(&text);
    return out;
  }
};

TEST_F(ListBoxTest, SelectionsBecomeTextsAndComeBack) {
  fill({{u"Roads"}, {u"Rivers, lakes"}, {u"Rails"}, {u"<ALL>"}, {u"Paths"}}, 1);
  struct Case {
    std::initializer_list<int> rows;
    bool allNone;
    std::u16string text;
  } cases[] = {
      {{0, 1, 2, 3, 4}, true, u"<ALL>"},
      {{}, true, u"<NONE>"},
      {{0, 1, 4}, true, u"Roads,\"Rivers, lakes\",Paths"},
      {{3}, false, u"<ALL>"},
  };
  for (auto const& c : cases) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    select(c.rows);
    EXPECT_EQ(c.text, selectionText(0, c.allNone));
    std::set<int> before = selectedRows();
    select({});
    qvListBox_setSelectionAsListExt(c.text.c_str(), box, 0, u" ", u" ", u",", u"\"", c.allNone);
    EXPECT_EQ(before, selectedRows());
  }
}

TEST_F(ListBoxTest, ModelSelectionStringsUseRangesAndTheAllNoneWords) {
  fill({{u"1"}, {u"2"}, {u"3"}, {u"4"}, {u"5"}, {u"6"}, {u"7"}}, 1);
  select({0, 1, 2, 6});
  WCharP text = nullptr;
  qvListObject_getListBoxSelectionAsDynamicList(&text, box, false, true, 0, true);
  ASSERT_NE(nullptr, text);
  EXPECT_EQ(std::u16string(u"1-3,7"), text);
  select({});
  EXPECT_EQ(0, qvListObject_setListBoxSelectionFromDynamicList(box, text, false, true, 0, 0));
  EXPECT_EQ((std::set<int>{0, 1, 2, 6}), selectedRows());
  qvStringDynamic_free(&text);

  select({0, 1, 2, 3, 4, 5, 6});
  qvListObject_getListBoxSelectionAsDynamicList(&text, box, true, false, 0, true);
  EXPECT_EQ(std::u16string(u"<ALL>"), text);
  qvStringDynamic_free(&text);
  EXPECT_EQ(0, qvListObject_setListBoxSelectionFromDynamicList(box, u"<NONE>", true, false, 0, 0));
  EXPECT_TRUE(selectedRows().empty());
}

TEST_F(ListBoxTest, WholeRowsAreMatchedOnEveryColumn) {
  fill({{u"A", u"x"}, {u"B", u"x"}, {u"A", u"y"}, {u"B", u"y"}}, 2);
  select({2, 1});
  EXPECT_EQ(u"B,x,A,y", selectionText(-1, false));
  select({});
  // "A" is first found in row 0, whose column 1 does not match; the search goes on from row 2.
  EXPECT_EQ(0, qvListBox_setSelectionAsListExt(u"B,y, A,y", box, -1, u" ", u" ", u",", u"\"", false));
  EXPECT_EQ((std::set<int>{2, 3}), selectedRows());
  select({});
  EXPECT_EQ(32768, qvListBox_setSelectionAsListExt(u"C,x", box, -1, u" ", u" ", u",", u"\"", false));
  EXPECT_TRUE(selectedRows().empty());

  std::vector<std::u16string> wide(17, u"x");
  fill({wide}, 17);
  EXPECT_EQ(32768, qvListBox_setSelectionAsListExt(u"x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x", box, -1, nullptr, nullptr,
                                                   u",", nullptr, false));
  EXPECT_TRUE(selectedRows().empty());
}

TEST_F(ListBoxTest, InvertAndTheFixedBufferList) {
  fill({{u"alpha"}, {u"beta"}, {u"gamma"}, {u"delta"}}, 1);
  select({0, 2});
  EXPECT_EQ(0, qvListBox_selectInvert(box));
  EXPECT_EQ((std::set<int>{1, 3}), selectedRows());

  select({0, 1, 2});
  WChar big[64], small[16];
  EXPECT_EQ(0, qvListBox_getSelectionAsList(big, 64, box));
  EXPECT_EQ(std::u16string(u"alpha, beta, gamma"), big);
  EXPECT_EQ(0, qvListBox_getSelectionAsList(small, 16, box));
  EXPECT_EQ(std::u16string(u"alpha, beta..."), small);
  EXPECT_EQ(5, qvListBox_getMaxColLength(box, 0));
  EXPECT_EQ(0, qvListBox_getMaxColLength(box, 1));
}

TEST(qvListBoxCompare, NumbersAsNumbersTextsByCharacterTiesByThePreviousColumn) {
  qvListBox_resetCompareState();
  ListModelP model = mdlListModel_create(2);
  auto row = [&](WCharCP a, WCharCP b) {
    ListRowP r = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(r, 0), a, false);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(r, 1), b, false);
    mdlListModel_addRow(model, r);
    return r;
  };
  ListRowP ten = row(u"10", u"b"), nine = row(u"9", u"b"), tenA = row(u"10a", u"a"), nineA = row(u"9", u"a");
  EXPECT_EQ(1, qvListBox_compareRowsByColumn(model, ten, nine, 1, 0));    // 9 before 10
  EXPECT_EQ(-1, qvListBox_compareRowsByColumn(model, ten, nine, 0, 0));   // flags 0 swap the rows
  EXPECT_GT(0, qvListBox_compareRowsByColumn(model, tenA, nine, 1, 0));   // "10a" before "9"
  // Column 1 clicked after column 0: its ties fall back to column 0.
  EXPECT_EQ(1, qvListBox_compareRowsByColumn(model, ten, nine, 1, 1));
  // Column 1 again keeps column 0 as the tie-break.
  EXPECT_EQ(-1, qvListBox_compareRowsByColumn(model, nine, ten, 1, 1));
  // Back on column 0: its previous column is still 0 during this call, so the tie stands;
  // from the next call on, column 1 breaks its ties.
  EXPECT_EQ(0, qvListBox_compareRowsByColumn(model, nine, nineA, 1, 0));
  EXPECT_EQ(1, qvListBox_compareRowsByColumn(model, nine, nineA, 1, 0));
  EXPECT_EQ(0, qvListBox_compareRowsByColumn(model, nullptr, nine, 1, 0));
  mdlListModel_destroy(model, true);
  qvListBox_resetCompareState();
}

}  // namespace
