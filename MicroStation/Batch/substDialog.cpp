// substDialog: the substitution dialog, its hooks and key-ins (see substDialog.h).
#include "MicroStation/Batch/substDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "MicroStation/Batch/batchFormat.h"
#include "MicroStation/Batch/batchTexts.h"
#include "MicroStation/Batch/substList.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Tools/toolsDialogItems.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/resource/ResourceFile.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvTime/qvTime.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"

namespace {

namespace T = substTexts;
using batchFormat::format;

// The icons of the enabled and case-sensitive columns.
constexpr Int32 kIconEnabledOn = -71, kIconEnabledOff = -70, kIconCaseOn = 39210, kIconCaseOff = 39209;
// The host's run-a-program command, handed the quoted path of the file to edit.
constexpr uint32_t kRunProgram = 0x03060000;
// Dialog attributes added when the dialog is made, and its sizes in dialog units.
constexpr UInt32 kAttributes = 0x18248;
// These are converted with mdlDialog_toPixels before use, because the stored size, the resize
// message and the layout all work in pixels.
constexpr int kDefaultSize = 480, kMinWidth = 300, kMinHeight = 396;

// Returned by reference, so an assignment through fields() changes the batch settings themselves.
// The hooks, the key-ins and substDialog_update pass the values of the row being edited to one
// another through it.
auto& fields() { return gSettings.dialog.batchProcess.commands.substitutions; }
// The remembered size in pixels; zero or less in either direction counts as no size stored yet.
auto& size() { return gSettings.dialog.report.substitutions; }

// The dialog while it has (last had) the focus; null once it is destroyed.
MSDialogP gCurrent = nullptr;

using toolsDialogItems::item;

// The rows with a selected cell, in order.
std::set<int> selectedRows(RawItemHdr* raw) {
  // A selected row can report one cell for each of its columns, so the set reduces these to one
  // entry per row. Callers rely on this when they test for size 1, and on the ascending order when
  // they take the first or last row.
  std::set<int> rows;
  int count = 0;
  Point2d* cells = nullptr;
  if (raw && mdlDialog_listBoxGetSelections(&count, &cells, raw) == 0 && cells) {
    for (int i = 0; i < count; ++i) rows.insert(static_cast<int>(cells[i].y));
    // The host allocates the cell array and leaves its release to the caller.
    dlmSystem_mdlFree(cells);
  }
  return rows;
}

// Reads the display text, not the string value. A missing text and a failed read both come back
// empty, so callers cannot tell them from an empty cell.
std::u16string cellText(ListModelP model, int row, int column) {
  WCharCP text = nullptr;
  if (mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(model, row, column), &text) != 0 || !text) return {};
  return text;
}

// Sets the string value and the display text together so that they cannot drift apart: cellText
// reads back only the latter. An icon of 0 leaves the cell's icon as it is.
void setCell(ListModelP model, int row, int column, std::u16string const& text, Int32 icon = 0) {
  ListCellP cell = mdlListModel_getCellAtIndexes(model, row, column);
  if (!cell) return;
  mdlListCell_setStringValue(cell, text.c_str(), false);
  mdlListCell_setDisplayText(cell, text.c_str());
  if (icon) mdlListCell_setIcon(cell, icon, RTYPE_Icon, nullptr);
}

// The text is cut to 254 UTF-16 units before conversion. As UTF-8 may need more bytes than that,
// snprintf also bounds the result by the field's size and terminates it.
void copyField(char* field, size_t size, std::u16string const& text) {
  std::snprintf(field, size, "%s", rt::toUtf8(text.substr(0, 254)).c_str());
}

// The column under x pixels of a list box row.
int columnAt(RawItemHdr* raw, int x) {
  // Adds up the widths to get each column's right edge, which belongs to the next column: with
  // widths 20 and 100, x = 19 is column 0 and x = 20 is column 1. Beyond the last column the
  // result is -1.
  int right = 0;
  const int n = mdlDialog_listBoxGetNColumns(raw);
  for (int c = 0; c < n; ++c) {
    right += mdlDialog_listBoxGetColWidth(raw, c);
    if (x < right) return c;
  }
  return -1;
}

// The dialog, its list box and the list model, or false (nothing to act on).
struct Open {
  MSDialogP db = nullptr;
  RawItemHdr* raw = nullptr;
  ListModelP model = nullptr;
};
// May fail with db already filled in, when the dialog exists but its list box or model does not.
// Callers that go on after false must check raw and model themselves.
bool open(Open& o) {
  DialogItem* box = nullptr;
  if (substDialog_getItems(&o.db, &box) != 0 || !box) return false;
  o.raw = box->rawItemP;
  o.model = o.raw ? mdlDialog_listBoxGetListModelP(o.raw) : nullptr;
  return o.model != nullptr;
}

// Anything but the OK button counts as a refusal.
bool okToGo(std::u16string const& text) {
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, text.c_str(), MessageBoxIconType_Warning) == ACTIONBUTTON_OK;
}

// A substitution file chosen with the text-or-CSV picker; empty when cancelled.
std::u16string pickFile(int mode) {
  WChar chosen[MAXFILELENGTH] = {};
  if (dialog_browseForTextOrCSVFile(chosen, T::kPickerTitle, 0, mode) != 0) return {};
  return chosen;
}

// Call after the model has gained or lost rows: it marks the list as changed, which makes opening
// another file ask first, and has the list box take up the new row count.
void rowsChanged(Open const& o) {
  fields().biFileChanged = 1;
  mdlDialog_listBoxNRowsChanged(o.raw);
}

// The edit fields from the row (the list-box value change).
void loadRow(ListModelP model, int row) {
  auto& f = fields();
  const std::u16string enabled = cellText(model, row, SUBSTLIST_COL_Enabled);
  // Any text except an empty one and "0" counts as enabled, whereas the case flag below is set by
  // exactly "1".
  f.iEnabled = !enabled.empty() && enabled != u"0";
  copyField(f.cSearchTextA, sizeof f.cSearchTextA, cellText(model, row, SUBSTLIST_COL_Search));
  copyField(f.cReplaceTextA, sizeof f.cReplaceTextA, cellText(model, row, SUBSTLIST_COL_Replace));
  // An empty or non-numeric cell gives 0 and a number out of range goes to the nearest end, so "9"
  // becomes 5.
  f.iWildcards = std::clamp(std::atoi(rt::toUtf8(cellText(model, row, SUBSTLIST_COL_Wildcards)).c_str()), 0, 5);
  f.iTextCaseSensitive = cellText(model, row, SUBSTLIST_COL_Case) == u"1";
}

void showHints(MSDialogP db) {
  DialogItem* hints = item(db, RTYPE_MultilineText, SUBSTDIALOG_Hints);
  if (!hints) return;
  WCharP text = nullptr;
  // The level is clamped here too, since the field can be changed by other routes than loadRow.
  // The builder allocates the text, which is freed once the item has been given it.
  qvStringMatch_buildWildcardHints(&text, static_cast<QVSTRING_WILDCARD_Level>(std::clamp(fields().iWildcards, 0, 5)));
  mdlDialog_itemSetStringValue(db, hints->itemIndex, text ? text : u"");
  qvStringDynamic_free(&text);
}

}  // namespace

extern "C" {

QV_EXPORT MSDialogP substDialog_current(void) { return gCurrent; }

QV_EXPORT int substDialog_getItems(MSDialogP* dialog, DialogItem** listBox) {
  if (!dialog && !listBox) return qv::kError;
  MSDialogP db = mdlDialog_find(SUBSTDIALOG_Id, nullptr);
  if (!db) return qv::kError;
  if (dialog) *dialog = db;
  // The list box pointer may be null even though 0 is returned; open() checks for that.
  if (listBox) *listBox = item(db, RTYPE_ListBox, SUBSTDIALOG_ListBox);
  return 0;
}

QV_EXPORT int substDialog_update(void) {
  // Synchronising the dialog sends the list box's synchronisation, which refreshes again.
  static bool updating = false;
  if (updating) return 0;
  return rt::guarded<int>(qv::kError, [&] {
    Open o;
    if (substDialog_getItems(&o.db, nullptr) != 0) return qv::kError;
    updating = true;
    // Clears the flag on every way out of the lambda, an exception included. Were it left set,
    // each later update would return at once without doing anything.
    struct Done {
      ~Done() { updating = false; }
    } done;
    // The result is ignored on purpose of the flow below: without a list box, raw and model stay
    // null, the selection is empty, and the items are still enabled or disabled to match.
    open(o);
    const std::set<int> rows = selectedRows(o.raw);
    auto const& f = fields();
    // The fields hold the values of a single row, so with several rows selected nothing is
    // written; otherwise one row's texts would overwrite the others. Callers that change the
    // selection must call loadRow first, or the previous row's values land in the new one.
    if (o.model && rows.size() == 1) {
      const int row = *rows.begin();
      setCell(o.model, row, SUBSTLIST_COL_Enabled, f.iEnabled ? u"1" : u"0", f.iEnabled ? kIconEnabledOn : kIconEnabledOff);
      setCell(o.model, row, SUBSTLIST_COL_Search, rt::fromUtf8(f.cSearchTextA));
      setCell(o.model, row, SUBSTLIST_COL_Replace, rt::fromUtf8(f.cReplaceTextA));
      setCell(o.model, row, SUBSTLIST_COL_Wildcards, format(u"%d", f.iWildcards));
      setCell(o.model, row, SUBSTLIST_COL_Case, f.iTextCaseSensitive ? u"1" : u"0",
              f.iTextCaseSensitive ? kIconCaseOn : kIconCaseOff);
      mdlDialog_listBoxNRowsChanged(o.raw);
    }
    // The enabled toggle depends on the selection alone, so a disabled row can be switched on
    // again; the other fields also need the row to be enabled.
    const bool one = rows.size() == 1, editable = one && f.iEnabled;
    auto enable = [&](UInt32 type, int id, bool on) {
      if (DialogItem* it = item(o.db, type, id)) mdlDialog_itemSetEnabledState(o.db, it->itemIndex, on, true);
    };
    enable(RTYPE_PushButton, SUBSTDIALOG_Insert, true);
    enable(RTYPE_PushButton, SUBSTDIALOG_Delete, !rows.empty());
    enable(RTYPE_ToggleButton, SUBSTDIALOG_Enabled, one);
    enable(RTYPE_ToggleButton, SUBSTDIALOG_Case, editable);
    enable(RTYPE_OptionButton, SUBSTDIALOG_Wildcards, editable);
    enable(RTYPE_Text, SUBSTDIALOG_Search, editable);
    enable(RTYPE_Text, SUBSTDIALOG_Replace, editable);
    substDialog_updateRowSummary(o.model);
    // Comes last so that the items show the final fields and states. The list box's hook answers
    // this with another substDialog_update, which the flag turns into an immediate return.
    mdlDialog_itemsSynch(o.db);
    return 0;
  });
}

QV_EXPORT int substDialog_resize(MSDialogP db, int width, int height) {
  if (!db) return qv::kError;
  // Reads the item's present extent, lets the callback alter only the members it cares about and
  // writes it back, so the others keep their values. An item that is missing is skipped.
  auto place = [&](UInt32 type, int id, auto&& change) {
    DialogItem* it = item(db, type, id);
    Sextent e{};
    if (!it || mdlDialog_itemGetExtent(&e, db, it->itemIndex) != 0) return;
    change(e);
    mdlDialog_itemSetExtent(db, it->itemIndex, &e, false);
  };
  // Keeps positions and widths from going negative in a small window and narrows them to the
  // extent's 16-bit members.
  auto at = [](int v) { return static_cast<Int16>(std::max(v, 0)); };
  if (DialogItem* box = item(db, RTYPE_ListBox, SUBSTDIALOG_ListBox)) {
    place(RTYPE_ListBox, SUBSTDIALOG_ListBox, [&](Sextent& e) { e.width = at(width - 12); });
    if (RawItemHdr* raw = box->rawItemP) {
      // Sets aside 300 pixels for everything but the rows and counts 13.8 per row, rounding down:
      // a height of 1000 gives 700 / 13.8, so 50 rows. At least one row is kept.
      mdlDialog_listBoxSetVisibleRows(raw, std::max(1, static_cast<int>((height - 300) / 13.8)));
      // The two text columns share the list's width, less 90 for the remaining columns: a width of
      // 2000 gives (2000 - 102) / 2 = 949 each.
      const int text = std::max(0, (width - 12 - 90) / 2);
      mdlDialog_listBoxSetColInfo(raw, SUBSTLIST_COL_Search, text, nullptr, 0);
      mdlDialog_listBoxSetColInfo(raw, SUBSTLIST_COL_Replace, text, nullptr, 0);
    }
  }
  // The items below the list keep their distances from the bottom edge.
  place(RTYPE_PushButton, SUBSTDIALOG_Insert, [&](Sextent& e) { e.y = at(height - 174); });
  place(RTYPE_PushButton, SUBSTDIALOG_Delete, [&](Sextent& e) { e.y = at(height - 174); });
  place(RTYPE_ToggleButton, SUBSTDIALOG_Enabled, [&](Sextent& e) { e.y = at(height - 150); });
  place(RTYPE_ToggleButton, SUBSTDIALOG_Case, [&](Sextent& e) { e.y = at(height - 150); });
  // The width follows the dialog but stops at 270: a dialog 480 wide gives 222, and from 528 on it
  // no longer grows. The two text fields below use the same formula without the limit.
  place(RTYPE_OptionButton, SUBSTDIALOG_Wildcards, [&](Sextent& e) {
    e.x = 108;
    e.y = at(height - 130);
    e.width = at(std::min(270, width - 150 - 108));
  });
  place(RTYPE_Text, SUBSTDIALOG_Search, [&](Sextent& e) {
    e.x = 108;
    e.y = at(height - 110);
    e.width = at(width - 150 - 108);
  });
  place(RTYPE_Text, SUBSTDIALOG_Replace, [&](Sextent& e) {
    e.x = 108;
    e.y = at(height - 90);
    e.width = at(width - 150 - 108);
  });
  place(RTYPE_MultilineText, SUBSTDIALOG_Hints, [&](Sextent& e) {
    e.y = at(height - 70);
    e.width = at(width - 12);
  });
  // Placed by its own width, so its right edge stays 6 pixels from the dialog's.
  place(RTYPE_PushButton, SUBSTDIALOG_Ok, [&](Sextent& e) {
    e.x = at(width - 6 - e.width);
    e.y = at(height - 20);
  });
  return 0;
}

QV_EXPORT void substDialogHooks_dialog(DialogMessage* dm) {
  if (!dm) return;
  // Taken as handled from the start; the default case withdraws this for messages that are not
  // dealt with here.
  dm->msgUnderstood = true;
  rt::guarded([&] {
    auto& s = size();
    switch (dm->messageType) {
      case DIALOG_MESSAGE_CREATE:
        mdlDialog_attributesSet(dm->db, mdlDialog_attributesGet(dm->db) | kAttributes);
        // Runs before the init message uses the size. One missing dimension replaces both with the
        // default.
        if (s.iLastDialogWidth <= 0 || s.iLastDialogHeight <= 0) {
          s.iLastDialogWidth = mdlDialog_toPixels(dm->db, kDefaultSize);
          s.iLastDialogHeight = mdlDialog_toPixels(dm->db, kDefaultSize);
        }
        break;
      case DIALOG_MESSAGE_INIT:
        mdlWindow_extentSet(dm->db, s.iLastDialogWidth, s.iLastDialogHeight);
        substDialog_resize(dm->db, s.iLastDialogWidth, s.iLastDialogHeight);
        break;
      case DIALOG_MESSAGE_ACTIVATE: gCurrent = dm->db; break;
      case DIALOG_MESSAGE_DESTROY:
        // Compared first, so destroying some other dialog does not clear the current one.
        if (gCurrent == dm->db) gCurrent = nullptr;
        break;
      case DIALOG_MESSAGE_ACTIONBUTTON: {
        DialogItem* box = item(dm->db, RTYPE_ListBox, SUBSTDIALOG_ListBox);
        ListModelP model = box && box->rawItemP ? mdlDialog_listBoxGetListModelP(box->rawItemP) : nullptr;
        // A failed check keeps the dialog open.
        if (!substDialog_checkStrings(model, -1)) dm->u.actionButton.abortAction = true;
        break;
      }
      case DIALOG_MESSAGE_RESIZE: {
        // Leaves the message and the stored size untouched for this code.
        if (dm->u.resize.whichCorners == 4) break;
        const int w = std::max(dm->u.resize.newWidth, mdlDialog_toPixels(dm->db, kMinWidth));
        const int h = std::max(dm->u.resize.newHeight, mdlDialog_toPixels(dm->db, kMinHeight));
        substDialog_resize(dm->db, w, h);
        // The limited size goes both into the message, for the host, and into the settings, for
        // the next opening. A request of 10 by 10 thus becomes the least size in both.
        s.iLastDialogWidth = dm->u.resize.newWidth = w;
        s.iLastDialogHeight = dm->u.resize.newHeight = h;
        break;
      }
      default:
        dm->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void substDialogHooks_listBox(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    // The hook also serves items other than the list box. For those a state change goes straight
    // to the update, while creation, destruction, clicks and synchronisation do nothing with the
    // list.
    const bool isList = dim->dialogItemP->id == SUBSTDIALOG_ListBox;
    RawItemHdr* raw = dim->dialogItemP->rawItemP;
    auto& f = fields();
    switch (dim->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (!isList) break;
        // Clears the texts left from an earlier session of the dialog, as no row has been loaded
        // yet.
        f.cSearchTextA[0] = f.cReplaceTextA[0] = 0;
        mdlDialog_listBoxSetListModelP(raw, substList_get(), SUBSTLIST_COLUMNS);
        mdlDialog_listBoxSetTopRow(raw, 0);
        break;
      case DITEM_MESSAGE_DESTROY:
        // The list outlives the dialog: the list box lets go of it.
        if (isList) mdlDialog_listBoxSetListModelP(raw, nullptr, SUBSTLIST_COLUMNS);
        break;
      case DITEM_MESSAGE_BUTTON: {
        // A press is handed back as not understood; acting on the release alone makes one click
        // toggle once.
        if (!isList || dim->u.button.buttonTrans != BUTTONTRANS_UP) {
          dim->msgUnderstood = false;
          break;
        }
        const int column = columnAt(raw, dim->u.button.x);
        if (column != SUBSTLIST_COL_Enabled && column != SUBSTLIST_COL_Case) break;
        // The release may be on a row just selected: its own values are toggled, not the fields
        // of the row before.
        const std::set<int> rows = selectedRows(raw);
        if (rows.size() != 1) break;
        // The order matters: load the clicked row, flip one flag in the fields, then let the
        // update write the fields back to that same row.
        loadRow(mdlDialog_listBoxGetListModelP(raw), *rows.begin());
        if (column == SUBSTLIST_COL_Enabled) f.iEnabled = !f.iEnabled;
        else f.iTextCaseSensitive = !f.iTextCaseSensitive;
        substDialog_update();
        break;
      }
      case DITEM_MESSAGE_STATECHANGED: {
        if (isList) {
          const std::set<int> rows = selectedRows(raw);
          if (rows.empty()) break;
          // With several rows selected the fields show the first one, and the update that follows
          // writes nothing.
          loadRow(mdlDialog_listBoxGetListModelP(raw), *rows.begin());
        }
        // A changed field is written into the selected row.
        substDialog_update();
        break;
      }
      case DITEM_MESSAGE_SYNCHRONIZE:
        if (isList) substDialog_update();
        break;
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

// On a change the hints are rebuilt before the row is written. Synchronisation only rebuilds the
// hints, which keeps them in step when another row's wildcard type has been loaded.
QV_EXPORT void substDialogHooks_wildcardType(DialogItemMessage* dim) {
  if (!dim) return;
  dim->msgUnderstood = true;
  rt::guarded([&] {
    switch (dim->messageType) {
      case DITEM_MESSAGE_STATECHANGED:
        showHints(dim->db);
        substDialog_update();
        break;
      case DITEM_MESSAGE_SYNCHRONIZE:
        showHints(dim->db);
        break;
      default:
        dim->msgUnderstood = false;
        break;
    }
    return 0;
  });
}

QV_EXPORT void cmd_quorvex_batch_definesubstitutions(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = mdlDialog_open(nullptr, SUBSTDIALOG_Id);
    if (!db) return;
    auto const& s = size();
    if (s.iLastDialogWidth > 0 && s.iLastDialogHeight > 0) {
      mdlWindow_extentSet(db, s.iLastDialogWidth, s.iLastDialogHeight);
      substDialog_resize(db, s.iLastDialogWidth, s.iLastDialogHeight);
    }
    substDialog_update();
  });
}

QV_EXPORT void cmd_quorvex_batch_substitutions_editinsert(WCharCP) {
  rt::guarded([&] {
    Open o;
    if (!open(o)) return;
    auto const& f = fields();
    const std::set<int> rows = selectedRows(o.raw);
    // The new row takes the place of the first selected one, which moves down: with row 1 selected
    // it becomes row 1 and the old one row 2. With no selection it goes to the end.
    const int at = rows.empty() ? mdlListModel_getRowCount(o.model) : *rows.begin();
    // Deselects everything first, so that the new row ends up as the only one selected.
    mdlDialog_listBoxSelectCells(o.raw, 0, -1, 0, -1, false, false);
    // The flags and the wildcard type carry over from the fields, but both texts start empty.
    if (substList_insertRow(o.model, at, f.iEnabled != 0, u"", u"", f.iWildcards, f.iTextCaseSensitive != 0) != 0) return;
    rowsChanged(o);
    mdlDialog_listBoxSetTopRow(o.raw, at);
    mdlDialog_listBoxSelectCells(o.raw, at, at, 0, -1, true, true);
    // Must precede the update, which would otherwise write the search and replace texts still in
    // the fields into the new row.
    loadRow(o.model, at);
    substDialog_update();
  });
}

QV_EXPORT void cmd_quorvex_batch_substitutions_editdelete(WCharCP) {
  rt::guarded([&] {
    Open o;
    if (!open(o)) return;
    // Taken before the selection is cleared, since the removal and the choice of the next row both
    // work from it.
    const std::set<int> rows = selectedRows(o.raw);
    if (rows.empty()) return;
    if (rows.size() > 1 &&
        mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, format(T::kDeleteRows, static_cast<int>(rows.size())).c_str(),
                                 MessageBoxIconType_Question) != ACTIONBUTTON_OK)
      return;
    mdlDialog_listBoxSelectCells(o.raw, 0, -1, 0, -1, false, false);
    // Removes from the bottom up, so the indexes still to come stay valid: for rows 1 and 3,
    // removing 1 first would turn row 3 into row 2.
    for (auto r = rows.rbegin(); r != rows.rend(); ++r) mdlListModel_removeRowAtIndex(o.model, *r, true);
    rowsChanged(o);
    // Selects the row above the last one deleted, limited to the rows that remain. Deleting rows 1
    // and 3 of 5 gives min(2, 2) = 2; deleting only row 0 gives -1, and nothing is selected.
    const int before = std::min(*rows.rbegin() - 1, mdlListModel_getRowCount(o.model) - 1);
    if (before >= 0) {
      mdlDialog_listBoxSelectCells(o.raw, before, before, 0, -1, true, true);
      loadRow(o.model, before);
    }
    substDialog_update();
  });
}

QV_EXPORT void cmd_quorvex_batch_substitutions_fileopen(WCharCP) {
  rt::guarded([&] {
    Open o;
    if (!open(o)) return;
    // Asks only when there is something to lose: an unchanged or empty list is replaced without a
    // question.
    if (fields().biFileChanged && mdlListModel_getRowCount(o.model) > 0 && !okToGo(T::kDiscard)) return;
    mdlDialog_listBoxSelectCells(o.raw, 0, -1, 0, -1, false, false);
    mdlListModel_empty(o.model, true);
    mdlDialog_listBoxNRowsChanged(o.raw);
    const std::u16string path = pickFile(FILEOPEN_MODE_Open);
    // Only a negative result is a failure; a file that yields no rows is accepted.
    if (!path.empty() && substFile_read(o.model, path.c_str()) < 0)
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, substTexts::kFileUnreadable,
                           path.c_str());
    fields().biFileChanged = 0;
    mdlDialog_listBoxNRowsChanged(o.raw);
    substDialog_update();
  });
}

// Leaves the changed mark alone, so opening another file after saving still asks.
QV_EXPORT void cmd_quorvex_batch_substitutions_filesaveas(WCharCP) {
  rt::guarded([&] {
    Open o;
    if (!open(o)) return;
    const std::u16string path = pickFile(FILEOPEN_MODE_Save);
    if (path.empty()) return;
    // A file that cannot be written is left as it was (the writer writes beside it and renames).
    if (substFile_write(o.model, path.c_str(), qvMisc_getAsciiTime()) != 0)
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Warning, true, substTexts::kFileUnwritable,
                           path.c_str());
  });
}

QV_EXPORT void cmd_quorvex_batch_substitutions_fileedit(WCharCP) {
  rt::guarded([&] {
    Open o;
    if (!open(o)) return;
    const std::u16string path = pickFile(FILEOPEN_MODE_Open);
    if (path.empty()) return;
    // The quotes keep a path with spaces together as one argument.
    const std::string quoted = "\"" + rt::toUtf8(path) + "\"";
    // The command is only queued, so the program starts after this key-in has returned. The list
    // is not read again after the file has been edited.
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(kRunProgram), quoted.c_str(), 1);
  });
}

// Unlike opening a file, this keeps the present rows and adds the file's rows to them, so there is
// no question and the list counts as changed.
QV_EXPORT void cmd_quorvex_batch_substitutions_fileinsert(WCharCP) {
  rt::guarded([&] {
    Open o;
    if (!open(o)) return;
    const std::u16string path = pickFile(FILEOPEN_MODE_Open);
    if (path.empty()) return;
    if (substFile_read(o.model, path.c_str()) < 0) return;
    rowsChanged(o);
    substDialog_update();
  });
}

}  // extern "C"
