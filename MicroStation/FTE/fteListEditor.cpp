// fteListEditor: the rows of the list-box editor box (fteListEditor.h).
#include "MicroStation/FTE/fteListEditor.h"

#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/File/featureTableLoad.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"

namespace {

FteLoginCheck gLoginCheck = nullptr;  // fte_setLoginCheck

// The editor box's list: the modal box, else the non-modal one; null when neither is open.
RawItemHdr* editedList() {
  for (int id : {int(QVDIALOG_MSGBOX_ListModifyOKCancel), int(QVDIALOG_MSGBOX_ListModify)}) {
    MSDialogP db = mdlDialog_find(id, nullptr);
    DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, 0) : nullptr;
    if (item) return item->rawItemP;
  }
  return nullptr;
}

// An administrator; withDialog runs the log-in when nobody is logged in, else nobody logged in
// is refused at once.
bool administrator(bool withDialog) {
  if (!withDialog && !featureTableLoad_loggedIn()) return false;
  return gLoginCheck && gLoginCheck(USERPRIV_Administrator, ftmText::kPrivilegeAdministrator);
}

int selectedRow(RawItemHdr* list) {
  BoolInt found = false;
  int row = -1, column = -1;
  mdlDialog_listBoxGetNextSelection(&found, &row, &column, list);
  return found ? row : -1;
}

std::u16string rowText(ListModelP model, int row) {
  WCharCP text = nullptr;
  if (ListCellP cell = mdlListModel_getCellAtIndexes(model, row, 0)) mdlListCell_getDisplayText(cell, &text);
  return text ? text : u"";
}

void setCell(ListCellP cell, WCharCP text) {
  mdlListCell_setDisplayText(cell, text);
  mdlListCell_setStringValue(cell, text, false);
}

// The text box over a proposal; false after Cancel. entry holds 512 characters.
bool askText(std::u16string const& proposal, WChar (&entry)[512]) {
  const std::u16string shown = proposal.substr(0, 511);
  shown.copy(entry, shown.size());
  entry[shown.size()] = 0;
  int toggle = 0;
  return qvDialogMsgBox_textOKCancel(entry, &toggle, nullptr, nullptr, ftmText::kListEditorPrompt, nullptr, nullptr,
                                     u"%s", u"%s", nullptr, 0) == ACTIONBUTTON_OK;
}

void selectOnly(RawItemHdr* list, int row) {
  const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list));
  if (rows > 0) mdlDialog_listBoxSelectCells(list, 0, rows - 1, 0, -1, false, false);
  if (row >= 0 && row < rows) {
    mdlDialog_listBoxSelectCells(list, row, row, 0, -1, true, true);
    mdlDialog_listBoxSetTopRow(list, row);
  }
}

// Runs the edit over the open box's list, its model and its selected row (-1: none) for an
// administrator (withDialog: the log-in runs when nobody is logged in).
template <class Edit>
void editRows(bool withDialog, Edit edit) {
  rt::guarded([&] {
    RawItemHdr* list = editedList();
    ListModelP model = list ? mdlDialog_listBoxGetListModelP(list) : nullptr;
    if (model && administrator(withDialog)) edit(list, model, selectedRow(list));
  });
}

}  // namespace

extern "C" {

QV_EXPORT void fte_setLoginCheck(FteLoginCheck check) {
  handOver_record(__func__);
  gLoginCheck = check;
}

QV_EXPORT void cmd_0x03260101(WCharCP) {
  editRows(false, [](RawItemHdr* list, ListModelP model, int selected) {
    WChar entry[512] = {};
    if (!askText(selected >= 0 ? rowText(model, selected) : std::u16string(), entry)) return;
    ListRowP row = mdlListRow_create(model);
    for (int c = 0; c < mdlListModel_getColumnCount(model); ++c)
      setCell(mdlListRow_getCellAtIndex(row, c), c == 0 ? entry : u"");
    mdlListModel_addRow(model, row);
    mdlDialog_listBoxNRowsChanged(list);
    selectOnly(list, mdlListModel_getRowCount(model) - 1);
  });
}

QV_EXPORT void cmd_0x03260102(WCharCP) {
  editRows(true, [](RawItemHdr* list, ListModelP model, int selected) {
    if (selected < 0) return;
    mdlListModel_removeRowAtIndex(model, selected, true);
    mdlDialog_listBoxNRowsChanged(list);
    selectOnly(list, selected);  // the row that took its place, if any
  });
}

QV_EXPORT void cmd_0x03260103(WCharCP) {
  editRows(true, [](RawItemHdr* list, ListModelP model, int selected) {
    WChar entry[512] = {};
    if (selected < 0 || !askText(rowText(model, selected), entry)) return;
    setCell(mdlListModel_getCellAtIndexes(model, selected, 0), entry);
    mdlDialog_listBoxNRowsChanged(list);
    selectOnly(list, selected);
  });
}

}  // extern "C"
