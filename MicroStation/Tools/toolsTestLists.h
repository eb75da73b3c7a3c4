// Test support: the texts of a list model's column, as stored or as shown.
#pragma once

#include <string>
#include <vector>

#include "host/listmodel/ListModel.h"

namespace toolsTest {

inline std::vector<std::u16string> columnTexts(ListModelP model, int column, bool shown) {
  std::vector<std::u16string> out;
  for (int i = 0; i < mdlListModel_getRowCount(model); ++i) {
    ListCellP cell = mdlListModel_getCellAtIndexes(model, i, column);
    WCharCP text = nullptr;
    if (shown)
      mdlListCell_getDisplayText(cell, &text);
    else
      mdlListCell_getStringValue(cell, &text);
    out.push_back(text ? text : u"");
  }
  return out;
}

}  // namespace toolsTest
