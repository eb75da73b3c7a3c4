// Rows of the one-column name lists the font manager and the text styles build: the name as
// display text and string value, a number in info field 0.
#pragma once

#include <utility>
#include <vector>

#include "host/listmodel/ListModel.h"

namespace dgnNameList {

// Appends a row; a row that cannot be made or added is dropped.
inline void addRow(ListModelP list, WCharCP name, Int64 info) {
  ListRowP row = mdlListRow_create(list);
  ListCellP cell = row ? mdlListRow_getCellAtIndex(row, 0) : nullptr;
  if (!cell) {
    if (row) mdlListRow_destroy(row);
    return;
  }
  mdlListCell_setStringValue(cell, name, false);
  mdlListCell_setDisplayText(cell, name);
  mdlListCell_setInfoField(cell, 0, info);
  if (mdlListModel_addRow(list, row) != 0) mdlListRow_destroy(row);
}

// The rows back as (display text, info field 0) pairs.
inline std::vector<std::pair<std::u16string, Int64>> readRows(ListModelP list) {
  std::vector<std::pair<std::u16string, Int64>> out;
  for (int i = 0; i < mdlListModel_getRowCount(list); i++) {
    ListCellP cell = mdlListModel_getCellAtIndexes(list, i, 0);
    WCharCP text = nullptr;
    Int64 info = 0;
    mdlListCell_getDisplayText(cell, &text);
    mdlListCell_getInfoField(cell, 0, &info);
    out.push_back({text ? text : u"", info});
  }
  return out;
}

}  // namespace dgnNameList
