// Searching a list model for a text, as a text or as a number, in one column or in all.
#include "qvListObject/qvListObject.h"
#include "qvStatus/qvStatus.h"

#include <gtest/gtest.h>

using qv::kError;

namespace {

// Rows: ("Walls", 3), ("Doors", 12), ("12", 40): names as string values, codes as long values.
ListModelP makeList() {
  ListModelP list = mdlListModel_create(2);
  struct Row {
    WCharCP name;
    Int32 code;
  } rows[] = {{u"Walls", 3}, {u"Doors", 12}, {u"12", 40}};
  for (Row const& r : rows) {
    ListRowP row = mdlListRow_create(list);
    mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), r.name, false);
    mdlListCell_setLongValue(mdlListRow_getCellAtIndex(row, 1), r.code);
    mdlListModel_addRow(list, row);
  }
  return list;
}

TEST(qvListObject, SearchesTextOrNumbersByColumn) {
  ListModelP list = makeList();
  struct Case {
    WCharCP text;
    int firstRow, column;
    bool numeric;
    int row;
  } cases[] = {
      {u"Doors", 0, 0, false, 1},  {u"doors", 0, 0, false, -1},  // case counts
      {u"Walls", 1, 0, false, -1}, {u"12", 0, 1, true, 1},       // as a number in the code column
      {u"12", 0, 0, false, 2},     {u"12", 0, 0, true, -1},      // a number never matches a text
      {u"12", 0, -1, true, 1},     {u"12", 0, -1, false, 2},     // every column in turn
      {u"40", 2, -1, true, 2},     {u"Nowhere", 0, -1, false, -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(qvListObject_searchForString(list, c.text, c.firstRow, c.column, 0, c.numeric), c.row)
        << c.firstRow << "/" << c.column << "/" << c.numeric;
  EXPECT_EQ(qvListObject_searchForString(list, u"Walls", 0, 5, 0, false), kError);   // the host's status
  EXPECT_EQ(qvListObject_searchForString(nullptr, u"Walls", 0, 0, 0, false), kError);
  EXPECT_EQ(qvListObject_searchForString(list, nullptr, 0, 0, 0, false), kError);
  mdlListModel_destroy(list, true);
}

}  // namespace
