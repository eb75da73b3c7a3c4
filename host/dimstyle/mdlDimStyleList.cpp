// mdlDimStyleList: dimension styles as a list model (see mdlDimStyleList.h).
#include "host/dimstyle/mdlDimStyleList.h"

#include <algorithm>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"

extern "C" ListModelP mdlDimStyle_createListModel(DgnModelRefP modelRef, int options, int columns) {
  DgnFileP file = mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive());
  if (!file) return nullptr;
  ListModelP list = mdlListModel_create(std::max(1, columns));
  if (!list) return nullptr;
  auto add = [&](WCharCP name, UInt32 id) {
    ListRowP row = mdlListRow_create(list);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    mdlListCell_setStringValue(cell, name, false);
    mdlListCell_setDisplayText(cell, name);
    mdlListCell_setInfoField(cell, 0, id);
    if (mdlListModel_addRow(list, row) != 0) mdlListRow_destroy(row);
  };
  if (options & DIMSTYLE_LIST_WithNone) add(u"(none)", 0);
  std::vector<DgnStyleRecord const*> styles;
  for (DgnStyleRecord const& rec : file->Tables().dimStyles) styles.push_back(&rec);
  std::sort(styles.begin(), styles.end(), [](auto a, auto b) { return a->id < b->id; });
  for (DgnStyleRecord const* rec : styles) add(rec->name.c_str(), rec->id);
  return list;
}
