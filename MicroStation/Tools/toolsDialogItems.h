// toolsDialogItems: the item helpers the tools' list dialogs share: an item by type and id, a
// list box's first selected row, selecting one row, a text item's value and dropping a combo
// box's list.
#pragma once

#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/system/ValueDescr.h"

namespace toolsDialogItems {

inline DialogItem* item(MSDialogP db, UInt32 type, int id) {
  return db ? mdlDialog_itemGetByTypeAndId(db, type, id, 0) : nullptr;
}

inline RawItemHdr* listBox(MSDialogP db, int id) {
  DialogItem* it = item(db, RTYPE_ListBox, id);
  return it ? it->rawItemP : nullptr;
}

// The first selected row, -1 when none.
inline int selectedRow(RawItemHdr* raw) {
  BoolInt found = false;
  int row = -1, column = -1;
  if (!raw || mdlDialog_listBoxGetNextSelection(&found, &row, &column, raw) != 0 || !found) return -1;
  return row;
}

// Only the row selected (none for a row outside the list).
inline void selectRow(RawItemHdr* raw, int row) {
  if (!raw) return;
  const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(raw));
  if (rows > 0) mdlDialog_listBoxSelectCells(raw, 0, rows - 1, 0, -1, false, false);
  if (row >= 0 && row < rows) mdlDialog_listBoxSelectCells(raw, row, row, 0, -1, true, true);
}

// The text of a text item; empty when there is none.
inline std::u16string text(MSDialogP db, UInt32 type, int id) {
  DialogItem* it = item(db, type, id);
  if (!it) return {};
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, db, it->itemIndex) != 0) return {};
  std::u16string out =
      value.formatType == VALUEFORMAT_WideString && value.value.wideString ? value.value.wideString : u"";
  mdlValueDescr_freeStringValue(&value);
  return out;
}

// Takes the combo box's list model away and destroys it with its rows.
inline void dropComboList(RawItemHdr* raw) {
  if (ListModelP model = raw ? mdlDialog_comboBoxGetListModelP(raw) : nullptr) {
    mdlDialog_comboBoxSetListModelP(raw, nullptr);
    mdlListModel_destroy(model, true);
  }
}

}  // namespace toolsDialogItems
