// disciplineUpdateDialog: the Update Disciplines dialog (97, hook 41258 on every item): the offer
// list with its check icons, the tick-all, untick-all and invert buttons, and OK refusing two
// versions of one discipline.
#include <set>

#include "MicroStation/Server/disciplineUpdate.h"
#include "MicroStation/Server/disciplineUpdateTexts.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogMsgBox.h"

namespace {

// Builds a list model from the offer entries, hands it to the list box and then answers the
// dialog's item messages. The list box selection is the one record of what the user has chosen:
// the buttons change the selection, the icons in column 0 are redrawn from it, and OK reads it
// back to check names and versions. The manager comes from a slot shared with the download code,
// and without it the hook declines the message.
enum {
  kListBox = 36842,
  kOk = 34473,
  kCancel = 34474,
  kTickAll = 34475,
  kUntickAll = 34476,
  kInvert = 34477,
  kIconUnchecked = 39209,
  kIconChecked = 39210,
  kIconWarning = -1304,
  kActionOk = 3,
  kActionCancel = 4,
  kColumns = 6,
};

struct Column {
  WCharCP heading;
  int width, maxLength;
};
// Column 0 is the check icon; the wide columns are the name and the description.
const Column kColumnInfo[kColumns] = {
    {nullptr, 48, 255},
    {disciplineUpdateText::kColumnName, 96, 1275},
    {disciplineUpdateText::kColumnDescription, 96, 1275},
    {disciplineUpdateText::kColumnVersion, 48, 255},
    {disciplineUpdateText::kColumnInstalled, 48, 255},
    {disciplineUpdateText::kColumnModified, 48, 255},
};

// Walks the selection from its start (row and column -1) and flags each reported row. A row
// reported twice sets the same flag again, and a row number outside the model is ignored. The
// result is a copy, so later selection changes do not alter it.
std::vector<bool> selectedRows(RawItemHdr* listBox) {
  std::vector<bool> rows(static_cast<size_t>(mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(listBox))));
  BoolInt found = false;
  int row = -1, column = -1;
  while (mdlDialog_listBoxGetNextSelection(&found, &row, &column, listBox) == 0 && found)
    if (row >= 0 && row < static_cast<int>(rows.size())) rows[static_cast<size_t>(row)] = true;
  return rows;
}

void setText(ListRowP row, int column, std::u16string const& text) {
  mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, column), text.c_str(), false);
}

// Returns an owned string and turns a null text into an empty one, because a std::u16string must
// not be built from a null pointer.
std::u16string cellText(ListModelP model, int row, int column) {
  WCharCP text = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, column), &text);
  return text ? text : u"";
}

}  // namespace

void disciplineUpdate_fillListBox(DisciplineUpdateManager& manager, RawItemHdr* listBox) {
  ListModelP model = mdlListModel_create(kColumns);
  for (DisciplineListEntry const& e : disciplineUpdate_buildOfferList(manager)) {
    ListRowP row = mdlListRow_create(model);
    mdlListCell_setIcon(mdlListRow_getCellAtIndex(row, 0), kIconUnchecked, RTYPE_Icon, nullptr);
    setText(row, 1, e.package.name);
    setText(row, 2, e.package.description);
    setText(row, 3, e.package.version);
    setText(row, 4, e.installedVersion);
    // The server flag is tested first, so an entry with both flags set shows the server text.
    setText(row, 5, e.serverModified   ? disciplineUpdateText::kModifiedServer
                    : e.clientModified ? disciplineUpdateText::kModifiedClient
                                       : u"");
    mdlListModel_addRow(model, row);
  }
  dialogMgr_listBoxAdoptListModelP(listBox, model, kColumns);
  for (int c = 0; c < kColumns; ++c) {
    Column const& column = kColumnInfo[c];
    mdlDialog_listBoxSetColInfo(listBox, c, column.width,
                                column.heading ? column.heading : u"",
                                column.maxLength);
  }
  // The attributes are read back and extended, so those the list box already had stay set.
  mdlDialog_listBoxSetInfo(listBox, mdlDialog_listBoxGetInfo(listBox) | LISTATTR_MULTISELECT, true);
}

// Derives the icons from the selection, not the reverse, so it has to run after whatever changed
// the selection.
void disciplineUpdate_refreshCheckIcons(DisciplineUpdateManager&, RawItemHdr* listBox) {
  ListModelP model = mdlDialog_listBoxGetListModelP(listBox);
  const std::vector<bool> selected = selectedRows(listBox);
  for (size_t r = 0; r < selected.size(); ++r)
    mdlListCell_setIcon(mdlListModel_getCellAtIndexes(model, static_cast<int>(r), 0),
                        selected[r] ? kIconChecked : kIconUnchecked, RTYPE_Icon, nullptr);
  mdlDialog_listBoxNRowsChanged(listBox);
}

bool disciplineUpdate_validateListSelection(DisciplineUpdateManager& manager, RawItemHdr* listBox,
                                            std::u16string& warning) {
  ListModelP model = mdlDialog_listBoxGetListModelP(listBox);
  const std::vector<bool> selected = selectedRows(listBox);
  // Columns 1 and 3 are the name and the version as disciplineUpdate_fillListBox lays them out;
  // reordering the columns there means changing these indexes too.
  std::vector<std::pair<std::u16string, std::u16string>> rows;
  for (size_t r = 0; r < selected.size(); ++r)
    if (selected[r]) rows.emplace_back(cellText(model, static_cast<int>(r), 1), cellText(model, static_cast<int>(r), 3));
  return disciplineUpdate_validateSelection(manager, rows, warning);
}

extern "C" QV_EXPORT void disciplineUpdateHooks_dialog(DialogItemMessage* message) {
  rt::guarded([&] {
    message->msgUnderstood = true;
    // This copy of the shared_ptr keeps the manager alive for the whole message, even if the slot
    // is reset meanwhile.
    std::shared_ptr<DisciplineUpdateManager> manager = disciplineUpdate_manager();
    DialogItem* item = message->dialogItemP;
    if (!manager || !item) {
      message->msgUnderstood = false;
      return;
    }
    const bool isList = item->id == kListBox;
    switch (message->messageType) {
      case DITEM_MESSAGE_INIT:
        if (isList) disciplineUpdate_fillListBox(*manager, item->rawItemP);
        mdlWindow_titleSet(message->db, disciplineUpdateText::kDialogTitle);
        return;
      case DITEM_MESSAGE_CREATE:
        if (!isList) mdlWindow_titleSet(message->db, disciplineUpdateText::kDialogTitle);
        return;
      case DITEM_MESSAGE_DESTROY:
        return;  // the list box owns its model and destroys it
      case DITEM_MESSAGE_BUTTON:
        // The release alone acts, so the press of the same click does not run the command as well.
        if (message->u.button.buttonTrans != BUTTONTRANS_UP) return;
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!message->u.stateChanged.reallyChanged) return;
        break;
      default:
        message->msgUnderstood = false;
        return;
    }
    // The message may come from a button, so the list box is looked up by its type and id.
    DialogItem* list = mdlDialog_itemGetByTypeAndId(message->db, RTYPE_ListBox, kListBox, 0);
    if (!list) return;
    const int rows = mdlListModel_getRowCount(mdlDialog_listBoxGetListModelP(list->rawItemP));
    switch (item->id) {
      case kListBox:
        disciplineUpdate_refreshCheckIcons(*manager, list->rawItemP);
        break;
      case kTickAll:
      case kUntickAll:
        // With 5 rows the range is 0 to 4; an empty list is skipped, as its last row would be -1.
        if (rows > 0) mdlDialog_listBoxSelectCells(list->rawItemP, 0, rows - 1, 0, -1, item->id == kTickAll, true);
        disciplineUpdate_refreshCheckIcons(*manager, list->rawItemP);
        break;
      case kInvert: {
        // The snapshot is taken before the loop, which changes the selection as it goes. Rows
        // ticked, unticked, ticked end as unticked, ticked, unticked.
        const std::vector<bool> selected = selectedRows(list->rawItemP);
        for (int r = 0; r < rows; ++r)
          mdlDialog_listBoxSelectCells(list->rawItemP, r, r, 0, -1, !selected[static_cast<size_t>(r)], true);
        disciplineUpdate_refreshCheckIcons(*manager, list->rawItemP);
        break;
      }
      case kOk: {
        std::u16string warning;
        // A refused choice shows the warning and leaves the dialog open for another try. An
        // accepted one stores the action type before the close, while the dialog still exists.
        if (disciplineUpdate_validateListSelection(*manager, list->rawItemP, warning)) {
          mdlDialog_lastActionTypeSet(message->db, kActionOk);
          mdlDialog_closeDialog(message->db);
        } else {
          qvDialogMsgBox_promptOKCancel(nullptr, u"", warning.c_str(), nullptr, nullptr, nullptr, kIconWarning);
        }
        break;
      }
      case kCancel:
        mdlDialog_lastActionTypeSet(message->db, kActionCancel);
        mdlDialog_closeDialog(message->db);
        break;
      default:
        message->msgUnderstood = false;
    }
  });
}
