// List models: rows and ownership, cell texts, values and fields, search, copy and sort.
#include "host/listmodel/ListModel.h"

#include <gtest/gtest.h>

#include <string>

#include "host/text/HostAlloc.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

// Frees the model together with its rows when a test ends, even after a failed ASSERT. Rows that
// are not in a model are not covered, so the tests destroy those themselves.
struct ModelDeleter {
  void operator()(ListModel* m) const { mdlListModel_destroy(m, true); }
};
using ModelPtr = std::unique_ptr<ListModel, ModelDeleter>;

// A model of two columns: names in column 0 (string values), codes in column 1 (long values).
ModelPtr namesAndCodes(std::initializer_list<std::pair<WCharCP, Int32>> rows) {
  ModelPtr m(mdlListModel_create(2));
  // Each row is filled while detached and inserted last; from then on the model owns it and the
  // deleter frees it.
  for (auto const& [name, code] : rows) {
    ListRowP row = mdlListRow_create(m.get());
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), name, true);
    mdlListCell_setLongValue(mdlListRow_getCellAtIndex(row, 1), code);
    EXPECT_EQ(mdlListModel_addRow(m.get(), row), 0);
  }
  return m;
}

std::u16string nameAt(ListModelP m, int row) {
  WCharCP text = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(m, row, 0), &text);
  return text ? text : u"<none>";
}

TEST(ListModel, RowsBelongToTheirModelOnceInserted) {
  EXPECT_EQ(mdlListModel_create(0), nullptr);
  ModelPtr m(mdlListModel_create(3));
  ModelPtr other(mdlListModel_create(2));
  ListRowP a = mdlListRow_create(m.get()), b = mdlListRow_create(m.get()), narrow = mdlListRow_create(other.get());
  EXPECT_EQ(mdlListRow_getCellCount(a), 3);
  EXPECT_EQ(mdlListRow_getListModel(a), nullptr);
  ASSERT_EQ(mdlListModel_insertRow(m.get(), a, -1), 0);
  // Inserting b at 0 pushes a to index 1, which the index and cell checks below rely on.
  ASSERT_EQ(mdlListModel_insertRow(m.get(), b, 0), 0);
  EXPECT_EQ(mdlListModel_insertRow(m.get(), a, -1), kError) << "already in a model";
  EXPECT_EQ(mdlListModel_insertRow(m.get(), narrow, -1), kError) << "another width";
  ListRowP late = mdlListRow_create(m.get());
  EXPECT_EQ(mdlListModel_insertRow(m.get(), late, 5), kError) << "past the end";
  // The refused insertion left the row with the test, so it has to be freed here.
  mdlListRow_destroy(late);
  EXPECT_EQ(mdlListModel_getRowCount(m.get()), 2);
  EXPECT_EQ(mdlListModel_getRowIndex(m.get(), a), 1);
  EXPECT_EQ(mdlListRow_getListModel(a), m.get());
  EXPECT_EQ(mdlListCell_getRow(mdlListModel_getCellAtIndexes(m.get(), 1, 2)), a);
  // One past the last column (2) and, in the next check, one past the last row (1).
  EXPECT_EQ(mdlListModel_getCellAtIndexes(m.get(), 1, 3), nullptr);
  EXPECT_EQ(mdlListModel_getCellAtIndexes(m.get(), 2, 0), nullptr);

  ASSERT_EQ(mdlListModel_removeRow(m.get(), a, false), 0);
  EXPECT_EQ(mdlListRow_getListModel(a), nullptr) << "given back to the caller";
  // Both rows are outside any model now: a was removed without destroying it and narrow was never
  // accepted.
  mdlListRow_destroy(a);
  mdlListRow_destroy(narrow);
  // Only b is left, at index 0, so index 1 is out of range.
  EXPECT_EQ(mdlListModel_removeRowAtIndex(m.get(), 1, true), kError);
  EXPECT_EQ(mdlListModel_empty(m.get(), true), 0);
  EXPECT_EQ(mdlListModel_getRowCount(m.get()), 0);
  EXPECT_EQ(mdlListModel_getRowCount(nullptr), 0);
}

TEST(ListModel, CellsKeepTextsValuesIconsAndFields) {
  ModelPtr m(mdlListModel_create(1));
  ListRowP row = mdlListRow_create(m.get());
  mdlListModel_addRow(m.get(), row);
  ListCellP c = mdlListRow_getCellAtIndex(row, 0);

  // Starts as something other than the expected results, so the checks prove that the getter wrote
  // an empty string and then a null.
  WCharCP text = u"x";
  EXPECT_EQ(mdlListCell_getDisplayText(c, &text), 0);
  EXPECT_EQ(std::u16string(text), u"");
  EXPECT_EQ(mdlListCell_getStringValue(c, &text), kError);
  EXPECT_EQ(text, nullptr);
  ValueDescr v{};
  ASSERT_EQ(mdlListCell_getValue(c, &v), 0);
  EXPECT_EQ(v.formatType, 0) << "no value yet";

  mdlListCell_setDisplayText(c, u"Walls");
  mdlListCell_setStringValue(c, u"walls-value", true);
  // The value was never set directly; it is a wide string because setting the string value also
  // sets the value.
  ASSERT_EQ(mdlListCell_getValue(c, &v), 0);
  ASSERT_EQ(v.formatType, VALUEFORMAT_WideString);
  EXPECT_EQ(std::u16string(v.value.wideString), u"walls-value");
  // The getter handed out a heap copy that belongs to the caller, so it is released before v goes
  // out of use.
  mdlValueDescr_freeStringValue(&v);

  ValueDescr d{VALUEFORMAT_Double, {}};
  d.value.doubleValue = 2.5;
  ASSERT_EQ(mdlListCell_setValue(c, &d, true), 0);
  EXPECT_TRUE(mdlListCell_valueEquals(c, &d));
  ValueDescr asLong{VALUEFORMAT_Long, {}};
  asLong.value.sLong = 2;
  EXPECT_FALSE(mdlListCell_valueEquals(c, &asLong)) << "another format";
  Int32 i = 0;
  EXPECT_EQ(mdlListCell_getLongValue(c, &i), 0);
  // The cell holds the double 2.5, which is cut to 2 on reading.
  EXPECT_EQ(i, 2);
  // A negated format stands for an array, which cells do not hold. The refusal leaves the double
  // in place.
  ValueDescr array{-VALUEFORMAT_Long, {}};
  EXPECT_EQ(mdlListCell_setValue(c, &array, true), kError);
  mdlListCell_getDisplayText(c, &text);
  EXPECT_EQ(std::u16string(text), u"Walls") << "the value does not touch the display text";

  mdlListCell_setIcon(c, -77, RTYPE_Icon, nullptr);
  Int32 icon = 0;
  UInt32 type = 0;
  mdlListCell_getIcon(c, &icon, &type, nullptr);
  EXPECT_EQ(icon, -77);
  EXPECT_EQ(type, 0x49636F6Eu);
  // The value needs more than 32 bits, so a field narrowed on the way in or out would fail the
  // check.
  EXPECT_EQ(mdlListCell_setInfoField(c, 3, Int64(1) << 40), 0);
  Int64 info = 0;
  EXPECT_EQ(mdlListCell_getInfoField(c, 3, &info), 0);
  EXPECT_EQ(info, Int64(1) << 40);
  // Valid indexes are 0 to 15, so 16 is the first one refused.
  EXPECT_EQ(mdlListCell_setInfoField(c, LISTCELL_MAX_INFO_FIELDS, 1), kError);
  mdlListCell_setFontIndex(c, 3);
  mdlListCell_setStatus(c, LISTSTATUS_Disabled);
  EXPECT_EQ(mdlListCell_getFontIndex(c), 3);
  EXPECT_EQ(mdlListCell_getStatus(c), unsigned(LISTSTATUS_Disabled));
}

// Text colours are menu colours or the default; other values are refused and change nothing,
// and a row copy takes them along.
TEST(ListModel, CellTextColoursAreMenuColours) {
  ModelPtr m(mdlListModel_create(1));
  ListRowP row = mdlListRow_create(m.get());
  mdlListModel_addRow(m.get(), row);
  ListCellP c = mdlListRow_getCellAtIndex(row, 0);
  EXPECT_EQ(mdlListCell_getTextColor(c), LISTCELL_COLOR_Default);
  EXPECT_EQ(mdlListCell_getSelectedTextColor(c), LISTCELL_COLOR_Default);
  // Each case gives the colour to set, the expected status and the colour read back afterwards.
  struct Case {
    int colour;
    int status;
    int after;
  };
  // The cases run on one cell and depend on their order: 5 is stored first, so 17 and -2 can be
  // seen to leave it alone. Then the lowest menu colour and the default are accepted.
  for (Case k : {Case{5, 0, 5}, Case{LISTCELL_MENU_COLORS, kError, 5}, Case{-2, kError, 5}, Case{0, 0, 0},
                 Case{LISTCELL_COLOR_Default, 0, LISTCELL_COLOR_Default}}) {
    EXPECT_EQ(mdlListCell_setTextColor(c, k.colour), k.status) << k.colour;
    EXPECT_EQ(mdlListCell_getTextColor(c), k.after) << k.colour;
  }
  // Two different colours, so a copy that mixed up the two fields would be noticed.
  mdlListCell_setTextColor(c, 4);
  mdlListCell_setSelectedTextColor(c, 5);
  ListRowP copy = mdlListRow_create(m.get());
  ASSERT_EQ(mdlListRow_copy(copy, row), 0);
  EXPECT_EQ(mdlListCell_getTextColor(mdlListRow_getCellAtIndex(copy, 0)), 4);
  EXPECT_EQ(mdlListCell_getSelectedTextColor(mdlListRow_getCellAtIndex(copy, 0)), 5);
  // The copy was never inserted, so the model's deleter will not free it.
  mdlListRow_destroy(copy);
  EXPECT_EQ(mdlListCell_setTextColor(nullptr, 1), kError);
}

TEST(ListModel, SearchMatchesStringsExactlyAndNumbersByValue) {
  ModelPtr m = namesAndCodes({{u"Walls", 1}, {u"Doors", 2}, {u"walls", 3}, {u"Doors", 2}});
  // Becomes row 4, with a display text only: no string value in column 0 and no value at all in
  // column 1.
  ListRowP plain = mdlListRow_create(m.get());
  mdlListCell_setDisplayText(mdlListRow_getCellAtIndex(plain, 0), u"Shown only");
  mdlListModel_addRow(m.get(), plain);

  auto text = [](WCharCP t) {
    ValueDescr v{VALUEFORMAT_WideString, {}};
    // The descriptor's pointer is not const, but search only reads through it, so pointing it at a
    // literal is fine.
    v.value.wideString = const_cast<WCharP>(t);
    return v;
  };
  // The codes are stored as longs; asking with a 64-bit 2 shows that search compares numbers and
  // not formats. Rows 1 and 3 both hold 2, and the first one wins.
  ValueDescr two{VALUEFORMAT_Int64, {}};
  two.value.sInt64 = 2;
  ValueDescr nine{VALUEFORMAT_Long, {}};
  nine.value.sLong = 9;
  struct Case {
    ValueDescr value;
    int start, column, expected;
  } const cases[] = {
      {text(u"walls"), 0, 0, 2},        // case counts
      {text(u"Doors"), 2, 0, 3},        // from the start row on
      {text(u"Shown only"), 0, 0, 4},   // a cell without a string value matches its display text
      {two, 0, 1, 1},                   // numbers of another width match by value
      {nine, 0, 1, -1},
      {text(u"Walls"), 0, 1, -1},       // another column
  };
  for (auto const& c : cases) {
    // Neither a row of the model nor -1, so the case without a match proves that search wrote the
    // output.
    int row = 99;
    EXPECT_EQ(mdlListModel_search(&row, m.get(), &c.value, c.start, c.column), 0);
    EXPECT_EQ(row, c.expected) << c.start << "/" << c.column;
  }
  int row = 0;
  // A pointer can be stored in a cell but not searched for, so this is refused because of its
  // format, before any row is looked at.
  ValueDescr ptr{VALUEFORMAT_Pointer, {}};
  EXPECT_EQ(mdlListModel_search(&row, m.get(), &ptr, 0, 0), kError);
  // The model has columns 0 and 1, so 2 is the first column out of range.
  EXPECT_EQ(mdlListModel_search(&row, m.get(), &two, 0, 2), kError);
  EXPECT_EQ(mdlListModel_search(&row, nullptr, &two, 0, 0), kError);
  // Refused searches reset the output as well; it began as 0.
  EXPECT_EQ(row, -1);
}

TEST(ListModel, CopyIsDeepAndSortIsStable) {
  ModelPtr m = namesAndCodes({{u"B", 2}, {u"A", 1}, {u"C", 2}, {u"D", 1}});
  // Made with one column on purpose, to show that the copy takes over the source's width of two.
  ModelPtr copy(mdlListModel_create(1));
  ASSERT_EQ(mdlListModel_copy(copy.get(), m.get()), 0);
  EXPECT_EQ(mdlListModel_getColumnCount(copy.get()), 2);
  // Changes the source after copying; the copy must still read "B", so the cells are not shared.
  mdlListCell_setStringValue(mdlListModel_getCellAtIndexes(m.get(), 0, 0), u"changed", true);
  EXPECT_EQ(nameAt(copy.get(), 0), u"B");

  // Orders by code alone. A negative difference puts a first, and 0 leaves the order to the
  // stability of the sort.
  auto byCode = [](ListRowP a, ListRowP b, void*) {
    Int32 x = 0, y = 0;
    mdlListCell_getLongValue(mdlListRow_getCellAtIndex(a, 1), &x);
    mdlListCell_getLongValue(mdlListRow_getCellAtIndex(b, 1), &y);
    return x - y;
  };
  ASSERT_EQ(mdlListModel_sortRows(copy.get(), byCode, nullptr), 0);
  std::u16string order;
  for (int r = 0; r < 4; r++) order += nameAt(copy.get(), r);
  // The codes of B, A, C, D are 2, 1, 2, 1. A and D come first, then B and C, each pair in its
  // original order.
  EXPECT_EQ(order, u"ADBC") << "equal codes keep their order";
}

}  // namespace
