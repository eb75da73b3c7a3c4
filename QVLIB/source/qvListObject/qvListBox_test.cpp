// List boxes: selections as texts and back, whole-row selections, inverting, the fixed-buffer
// selection list, string-list list boxes (copies, export, import) and the comparator's order.
#include "qvListObject/qvListBox.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/testing/rt_temp_dir.h"
#include "qvFile/qvTextFile.h"
#include "qvListObject/qvListModel.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Id 1 is the id under which SetUp looks the list box up and which the tests pass along with the
// dialog handle.
constexpr const char* kDialog = R"({"title": "Rows", "extent": [0, 0, 200, 200], "items": [
  {"type": "lBox", "id": 1, "extent": [10, 10, 150, 100], "listAttributes": 4}]})";

// SetUp opens a dialog with an empty list box; a test then calls fill, which attaches a model, and
// goes through select and selectedRows to set and read the selection.
class ListBoxTest : public ::testing::Test {
 protected:
  MSDialogP db = nullptr;
  RawItemHdr* box = nullptr;
  void SetUp() override {
    dialogMgr_reset();
    Utf8CP error = nullptr;
    // A fatal failure here skips the test body but not TearDown, which is why TearDown checks db
    // for null.
    ASSERT_EQ(0, dialogMgr_registerDefinition(900, kDialog, &error)) << error;
    db = mdlDialog_open(nullptr, 900);
    ASSERT_NE(nullptr, db);
    box = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, 1, 0)->rawItemP;
  }
  void TearDown() override {
    // The dialog closes before the models are destroyed, so the list box is gone by the time its
    // model is.
    if (db) mdlDialog_closeDialog(db);
    for (ListModelP m : models) mdlListModel_destroy(m, true);
    dialogMgr_reset();
  }
  // Models made by fill stay owned by the fixture. A test may call fill twice; the replaced model
  // lives on until TearDown.
  std::vector<ListModelP> models;
  // No row may hold more texts than columns, since each text goes to the cell of its index. The
  // ASSERT at the end leaves fill alone, not the calling test.
  void fill(std::vector<std::vector<std::u16string>> const& rows, int columns) {
    ListModelP model = mdlListModel_create(columns);
    for (auto const& r : rows) {
      ListRowP row = mdlListRow_create(model);
      for (size_t c = 0; c < r.size(); ++c)
        mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(row, int(c)), r[c].c_str());
      mdlListModel_addRow(model, row);
    }
    // Recorded before the attach is asserted, so TearDown destroys the model even when attaching
    // fails.
    models.push_back(model);
    ASSERT_EQ(0, mdlDialog_listBoxSetListModelP(box, model, columns));
  }
  // Replaces the selection: the first call deselects the whole range (an end of -1 reaches the
  // last row or column), then each listed row is selected across its columns. An empty list
  // therefore just clears.
  void select(std::initializer_list<int> rows) {
    mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
    for (int r : rows) mdlDialog_listBoxSelectCells(box, r, r, 0, -1, true, false);
  }
  // The host reports selected cells and continues from the row and col of the previous call,
  // starting at -1. The set folds several selected cells of one row into one entry.
  std::set<int> selectedRows() {
    std::set<int> rows;
    BoolInt found = true;
    int row = -1, col = -1;
    while (mdlDialog_listBoxGetNextSelection(&found, &row, &col, box) == 0 && found) rows.insert(row);
    return rows;
  }
  // Returns "(null)" for a null result, which keeps it apart from an empty text and avoids
  // building a string from a null pointer. The dynamic text is freed here, after the copy.
  std::u16string selectionText(int column, bool allNone) {
    WCharP text = nullptr;
    qvListBox_getSelectionAsListExt(&text, box, column, u",", u"\"", allNone);
    std::u16string out = text ? text : u"(null)";
    qvStringDynamic_free(&text);
    return out;
  }
};

// Each case goes from selection to text and back to the same rows. Row 3 really holds "<ALL>":
// with allNone off, that text has to select row 3 alone instead of the whole list.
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
    // Narrowing each character to char loses nothing here because the case texts are plain ASCII.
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
  // Cleared first, so the rows found afterwards can come only from the text. The getter and the
  // setter get the same pair of flags, so the text is read under the rules it was written with.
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
  // Row 2 is selected before row 1, yet the text starts with row 1 ("B,x"): output follows row
  // order, not the order of selecting.
  select({2, 1});
  EXPECT_EQ(u"B,x,A,y", selectionText(-1, false));
  select({});
  // "A" is first found in row 0, whose column 1 does not match; the search goes on from row 2.
  EXPECT_EQ(0, qvListBox_setSelectionAsListExt(u"B,y, A,y", box, -1, u" ", u" ", u",", u"\"", false));
  // "B,y" passes over row 1, whose second column is x, and lands on row 3; "A,y" lands on row 2.
  // The blank before "A" is dropped through the skip and trim characters.
  EXPECT_EQ((std::set<int>{2, 3}), selectedRows());
  select({});
  EXPECT_EQ(kError, qvListBox_setSelectionAsListExt(u"C,x", box, -1, u" ", u" ", u",", u"\"", false));
  EXPECT_TRUE(selectedRows().empty());

  // The text names the single row exactly on its 17 columns, and the call must still fail and
  // select nothing.
  std::vector<std::u16string> wide(17, u"x");
  fill({wide}, 17);
  EXPECT_EQ(kError, qvListBox_setSelectionAsListExt(u"x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x,x", box, -1, nullptr, nullptr,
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
  // "alpha, beta..." takes 14 characters and a terminator, which fits 16; the full text would need
  // 19. Being cut still counts as status 0.
  EXPECT_EQ(std::u16string(u"alpha, beta..."), small);
  EXPECT_EQ(5, qvListBox_getMaxColLength(box, 0));
  // The model has one column, so column 1 yields 0 rather than an error status.
  EXPECT_EQ(0, qvListBox_getMaxColLength(box, 1));
}

TEST(qvListBoxCompare, NumbersAsNumbersTextsByCharacterTiesByThePreviousColumn) {
  // The remembered columns are process-wide, so they are reset before and after. The assertions
  // between depend on the calls before them and can't be reordered.
  qvListBox_resetCompareStateForTests();
  ListModelP model = mdlListModel_create(2);
  auto row = [&](WCharCP a, WCharCP b) {
    ListRowP r = mdlListRow_create(model);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(r, 0), a, false);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(r, 1), b, false);
    mdlListModel_addRow(model, r);
    return r;
  };
  // nine and nineA tie on column 0 and differ on column 1; ten and nine do the reverse. "10a" is
  // no number, which forces a comparison as text.
  ListRowP ten = row(u"10", u"b"), nine = row(u"9", u"b"), tenA = row(u"10a", u"a"), nineA = row(u"9", u"a");
  EXPECT_EQ(1, qvListBox_compareRowsByColumn(model, ten, nine, 1, 0));    // 9 before 10
  EXPECT_EQ(-1, qvListBox_compareRowsByColumn(model, ten, nine, 0, 0));   // flags 0 swap the rows
  // A text comparison promises just the sign, hence the check for below zero instead of for -1.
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
  qvListBox_resetCompareStateForTests();
}


// A list box over a string list: two columns, one info field per member (its index × 10).
class StringListBoxTest : public ListBoxTest {
 protected:
  StringListP strings = nullptr;
  void SetUp() override {
    ListBoxTest::SetUp();
    std::vector<WCharCP> members = {u"a", u"1", u"b,c", u"2", u"d", u"3"};
    // Two columns make three rows of these six members: row 1, column 0 is member 2, "b,c", with
    // info field 20.
    strings = mdlStringList_create(int(members.size()), 1);
    for (size_t i = 0; i < members.size(); ++i) {
      int64_t field = int64_t(i) * 10;
      mdlStringList_setMember(strings, int(i), members[i], &field);
    }
    ASSERT_EQ(0, mdlDialog_listBoxSetStrListP(box, strings, 2));   // the list box owns it
  }
  // Reads the first info field alone, with -1 standing for no fields; further fields need a check
  // of their own.
  static std::vector<std::pair<std::u16string, int64_t>> membersOf(StringListP list) {
    std::vector<std::pair<std::u16string, int64_t>> out;
    for (int i = 0; i < mdlStringList_size(list); ++i) {
      WCharCP text = nullptr;
      int64_t* fields = nullptr;
      mdlStringList_getMember(&text, &fields, list, i);
      out.emplace_back(text ? text : u"(null)", fields ? fields[0] : -1);
    }
    return out;
  }
  using Members = std::vector<std::pair<std::u16string, int64_t>>;
};

TEST_F(StringListBoxTest, SelectionsReadTheMembersOfTheSelectedCells) {
  EXPECT_EQ(3, qvListBox_getNumRows(box));
  EXPECT_EQ(3, qvListBox_getMaxColLength(box, 0));
  select({0, 1});   // both columns of rows 0 and 1
  WChar big[64], small[10];
  EXPECT_EQ(0, qvListBox_getSelectionAsList(big, 64, box));
  EXPECT_EQ(std::u16string(u"a, 1, b,c, 2"), big);   // members appended literally
  EXPECT_EQ(0, qvListBox_getSelectionAsList(small, 10, box));
  // "a, 1, b,c" and its terminator would fill the ten characters exactly, leaving no room for the
  // dots, so the cut falls back to "a, 1".
  EXPECT_EQ(std::u16string(u"a, 1..."), small);

  // Column 0 only: a member holding the separator is quoted and found again.
  mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
  mdlDialog_listBoxSelectCells(box, 1, 2, 0, 0, true, false);
  std::u16string text = selectionText(0, true);
  EXPECT_EQ(u"\"b,c\",d", text);
  mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
  EXPECT_EQ(0, qvListBox_setSelectionAsListExt(text.c_str(), box, 0, u" ", u" ", u",", u"\"", false));
  EXPECT_EQ((std::set<int>{1, 2}), selectedRows());
  EXPECT_EQ(kError, qvListBox_setSelectionAsListExt(u"a,1", box, -1, nullptr, nullptr, u",", nullptr, false));

  WCharCP first = nullptr;
  Int64 info = 0;
  // Four info fields are asked for, but the list has one per member, so a single Int64 is enough
  // room. Row 1 is the first of the selected rows 1 and 2.
  EXPECT_EQ(1, qvListBox_getSelection(db, 1, &first, &info, 4));
  EXPECT_EQ(std::u16string(u"b,c"), first);
  EXPECT_EQ(20, info);

  // Starts non-empty so that the check below shows the buffer being emptied even though the call
  // returns an error.
  WChar none[8] = u"x";
  mdlDialog_listBoxSelectCells(box, 0, -1, 0, -1, false, false);
  EXPECT_EQ(kError, qvListBox_getSelectionAsList(none, 8, box));
  EXPECT_EQ(std::u16string(), none);
  EXPECT_EQ(u"<NONE>", selectionText(0, true));
}

TEST_F(StringListBoxTest, CopiesTakeColumnsAndSelectionsWithTheirInfoFields) {
  StringListP column = qvListBox_copyColumn(db, 1, 1);
  ASSERT_NE(nullptr, column);
  EXPECT_EQ((Members{{u"1", 10}, {u"2", 30}, {u"3", 50}}), membersOf(column));
  EXPECT_EQ(1, mdlStringList_numInfoFields(column));
  mdlStringList_destroy(column);

  // The filter may change what it keeps and refuse the rest.
  auto filter = [](WCharP text, int64_t* fields, int count, int member, void*) -> int {
    if (member == 2 || count != 1) return 1;
    text[0] = WChar(text[0] - u'a' + u'A');
    fields[0] += 1;
    return 0;
  };
  StringListP filtered = qvListBox_copyColumnExt(db, 1, 0, filter, nullptr);
  ASSERT_NE(nullptr, filtered);
  EXPECT_EQ((Members{{u"A", 1}, {u"D", 41}}), membersOf(filtered));
  mdlStringList_destroy(filtered);
  EXPECT_EQ(nullptr, qvListBox_copyColumn(db, 99, 0));

  // Starts with one member, so the size check can tell a kept target from an emptied one.
  StringListP target = mdlStringList_create(1, 1);
  EXPECT_EQ(kError, qvListBox_copySelections(box, target));   // nothing selected: target kept
  EXPECT_EQ(1, mdlStringList_size(target));
  mdlDialog_listBoxSelectCells(box, 0, 0, 1, 1, true, false);
  mdlDialog_listBoxSelectCells(box, 2, 2, 0, 0, true, false);
  EXPECT_EQ(0, qvListBox_copySelections(box, target));
  // Member 4 still reads "d" with 40 after the filter made it "D" with 41, so the filter worked on
  // copies.
  EXPECT_EQ((Members{{u"1", 10}, {u"d", 40}}), membersOf(target));
  mdlStringList_destroy(target);
  StringListP wider = mdlStringList_create(0, 3);   // more info fields than the list box's
  EXPECT_EQ(0, qvListBox_copySelections(box, wider));
  // Starts at -1, so reading 0 shows that the field the list box has no value for was filled with
  // zero.
  int64_t third = -1;
  mdlStringList_getInfoFieldInt64(&third, wider, 1, 2);
  EXPECT_EQ(0, third);
  EXPECT_EQ((Members{{u"1", 10}, {u"d", 40}}), membersOf(wider));
  mdlStringList_destroy(wider);
}

TEST_F(StringListBoxTest, ExportWritesRowsOfColumnsAndImportAppendsThem) {
  rt::testing::TempDir dir;
  std::u16string path = dir.win("rows.txt");
  QVTextFile file{};
  ASSERT_EQ(0, qvTextFile_openExt(&file, path.c_str(), QVTEXTFILE_MODE_Write, true));
  EXPECT_EQ(0, qvListBox_exportStringListToTextFile(&file, box, u",", nullptr));
  qvTextFile_close(&file);
  std::string bytes = rt::testing::readBytes(dir.file("rows.txt"));
  // A leading byte order mark and carriage returns are removed, so the comparison covers the row
  // content and not the file's encoding mark or line ends.
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  std::erase(bytes, '\r');
  EXPECT_EQ("a,1\n\"b,c\",2\nd,3\n", bytes);

  rt::testing::writeBytes(dir.file("rows.txt"), "# more\ne,4\n");
  ASSERT_EQ(0, qvTextFile_openExt(&file, path.c_str(), QVTEXTFILE_MODE_Read, true));
  EXPECT_EQ(0, qvListBox_importFromTextFile(&file, box, u",", nullptr, true));
  qvTextFile_close(&file);
  EXPECT_EQ(4, qvListBox_getNumRows(box));
  // Six members were there before, so the imported row 3 starts at member 3 * 2 + 0 = 6. The "#"
  // line added no row, and the list attached in SetUp was itself extended.
  EXPECT_EQ(u"e", membersOf(strings)[6].first);
  EXPECT_EQ(kError, qvListBox_exportStringListToTextFile(nullptr, box, u",", nullptr));
}

}  // namespace
