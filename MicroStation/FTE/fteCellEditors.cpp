// fteCellEditors: the in-place editors of the toolkit's list cells (fteCellEditors.h).
#include "MicroStation/FTE/fteCellEditors.h"

#include <cstdio>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/ftePickers.h"
#include "platform/rt_convert.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvString/qvStringFixed.h"

namespace {

// Longest texts without the terminator. The calls that size a buffer add one, so a 255-character
// value goes with a size of 256.
constexpr size_t kShortValue = 127, kLongValue = 255;

// Sorts out the items this code serves; for other ids fteCellEditors_message returns false and
// leaves the message to its caller. Both display ids count as editors and share the default
// branches of take and give.
bool isEditor(int id) {
  switch (id) {
    case FTECELLEDITORS_DataField: case FTECELLEDITORS_MatchValue: case FTECELLEDITORS_TemplateValue:
    case FTECELLEDITORS_TagType: case FTECELLEDITORS_Displayed: case FTECELLEDITORS_Displayed2: return true;
    default: return false;
  }
}

// The cell of the dialog's list box that is being edited, or null.
ListCellP editedCell(MSDialogP db) {
  // The list box is found by type and id in the dialog that holds the editor. Null comes back both
  // when there is no such list and when the list has no cell in edit.
  DialogItem* list = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, QVDIALOG_MSGBOX_ItemList, 0);
  return list ? mdlDialog_listBoxGetEditCell(list->rawItemP) : nullptr;
}

// The string value is preferred. The display text is asked for when that call fails or yields null
// or an empty string. A null cell, or failure of both calls, gives an empty string.
std::string cellText(ListCellP cell) {
  WCharCP text = nullptr;
  if (!cell || ((mdlListCell_getStringValue(cell, &text) != 0 || !text || !*text) &&
                mdlListCell_getDisplayText(cell, &text) != 0))
    return {};
  return text ? rt::toLocale(text) : std::string();
}

// Both texts are set because cellText reads the string value first: with the display text alone
// changed, the next edit would come up with the old value.
void setCell(ListCellP cell, std::string const& text) {
  const std::u16string wide = ftePickers_widen(text.c_str());
  mdlListCell_setDisplayText(cell, wide.c_str());
  mdlListCell_setStringValue(cell, wide.c_str(), true);
}

// The tag type named in the edited row.
int rowTagType(ListCellP cell) {
  // The type is read back from the name shown in the row's type column, so it follows a type
  // changed earlier in the same row. A missing row or cell passes an empty name to the conversion.
  ListRowP row = mdlListCell_getRow(cell);
  ListCellP type = row ? mdlListRow_getCellAtIndex(row, FTECELLEDITORS_TagTypeColumn) : nullptr;
  return fteDialog_getTagValueFieldTypeInt(cellText(type).c_str());
}

// The editor's own value: its text, or its option's value.
std::string itemText(DialogItemMessage* dim) {
  // The text is copied into the result before the descriptor's string is freed. A failed read or a
  // value that is not a wide string gives an empty text.
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return {};
  std::string text;
  if (value.formatType == VALUEFORMAT_WideString && value.value.wideString) text = rt::toLocale(value.value.wideString);
  mdlValueDescr_freeStringValue(&value);
  return text;
}

// Returns -1 when the value can't be read or isn't a long; fteCellEditors_message drops negative
// choices and leaves setting and cell alone.
int itemLong(DialogItemMessage* dim) {
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return -1;
  const int chosen = value.formatType == VALUEFORMAT_Long ? int(value.value.sLong) : -1;
  mdlValueDescr_freeStringValue(&value);
  return chosen;
}

// The editor comes up with the value of the cell it edits.
void take(int id, ListCellP cell) {
  // Moves the cell's text into the setting behind the editor, turning type and display names into
  // their numbers. The create branch of fteCellEditors_message then shows that setting in the
  // editor, so this has to run first.
  auto& tags = gSettings.dialog.fte.tags;
  const std::string text = cellText(cell);
  switch (id) {
    case FTECELLEDITORS_DataField:
      // The whole requirement (up to the field's 255 characters), so that editing one loses none.
      ftePickers_store(gSettings.dialog.fte.cells.cDataFieldA, kLongValue + 1, text);
      break;
    case FTECELLEDITORS_MatchValue: ftePickers_store(tags.cSetMatchValueA, kShortValue + 1, text); break;
    case FTECELLEDITORS_TemplateValue: ftePickers_store(tags.cTemplateValueA, kLongValue + 1, text); break;
    case FTECELLEDITORS_TagType: tags.iFormatType = fteDialog_getTagValueFieldTypeInt(text.c_str()); break;
    default: tags.iDisplayed = fteDialog_getTagValueFieldDisplayInt(text.c_str()); break;
  }
}

// The setting a text editor works on.
char* valueOf(int id) {
  // Meant for the text editors: each id other than the data field and the match value yields the
  // template text, so the option editors must be kept away from it, as the caller does by testing
  // the item type.
  auto& tags = gSettings.dialog.fte.tags;
  return id == FTECELLEDITORS_DataField ? gSettings.dialog.fte.cells.cDataFieldA
         : id == FTECELLEDITORS_MatchValue ? tags.cSetMatchValueA
                                           : tags.cTemplateValueA;
}

// The cell shows what the user chose in the editor.
void give(int id, ListCellP cell) {
  // The reverse of take: reads the setting, not the editor, so the new value must be stored before
  // this is called. The name buffer serves the option editors, whose numbers are written to the
  // cell as names.
  auto& tags = gSettings.dialog.fte.tags;
  char name[64] = "";
  switch (id) {
    case FTECELLEDITORS_DataField: setCell(cell, gSettings.dialog.fte.cells.cDataFieldA); break;
    case FTECELLEDITORS_MatchValue: {
      // Integer tags take an integer range list, real ones a list of reals; text stays as typed.
      const int type = rowTagType(cell);
      if (type == 1) qvStringFixed_listFormatNumericRangeA(tags.cSetMatchValueA, 0, 0);
      else if (type == 2) qvStringFixed_listFormatDoubleRangeA(tags.cSetMatchValueA, false);
      // The formatting above works in place, so the setting and the cell end up with the same
      // normalised list.
      setCell(cell, tags.cSetMatchValueA);
      break;
    }
    case FTECELLEDITORS_TemplateValue: setCell(cell, tags.cTemplateValueA); break;
    case FTECELLEDITORS_TagType:
      fteDialog_getTagValueFieldTypeName(name, tags.iFormatType);
      setCell(cell, name);
      break;
    default:
      fteDialog_getTagValueFieldDisplayName(name, tags.iDisplayed);
      setCell(cell, name);
      break;
  }
}

}  // namespace

bool fteCellEditors_message(DialogItemMessage* dim) {
  if (!dim || !dim->dialogItemP || !isEditor(dim->dialogItemP->id)) return false;
  const int id = dim->dialogItemP->id;
  ListCellP cell = editedCell(dim->db);
  // Marked before the cell is looked up: a message to one of these editors counts as handled even
  // when no cell is being edited.
  dim->msgUnderstood = true;
  if (!cell) return true;
  auto& tags = gSettings.dialog.fte.tags;
  const bool option = dim->dialogItemP->type == RTYPE_OptionButton;
  if (dim->messageType == DITEM_MESSAGE_CREATE) {
    take(id, cell);
    if (option) {
      ValueDescr shown{};
      shown.formatType = VALUEFORMAT_Long;
      shown.value.sLong = id == FTECELLEDITORS_TagType ? tags.iFormatType : tags.iDisplayed;
      mdlDialog_itemSetValue(dim->db, dim->itemIndex, &shown);
    } else {
      mdlDialog_itemSetStringValue(dim->db, dim->itemIndex, ftePickers_widen(valueOf(id)).c_str());
    }
  } else if (dim->messageType == DITEM_MESSAGE_STATECHANGED) {
    // What the user gave the editor goes to its setting, then to the cell.
    if (option) {
      const int chosen = itemLong(dim);
      if (chosen < 0) return true;
      (id == FTECELLEDITORS_TagType ? tags.iFormatType : tags.iDisplayed) = chosen;
    } else {
      ftePickers_store(valueOf(id), sizeof tags.cSetMatchValueA, itemText(dim));
    }
    // Runs after both branches have stored their value, since give takes it from the settings.
    give(id, cell);
  }
  return true;
}

extern "C" {

QV_EXPORT void fteCellEditors_attachTagValueEditors(ListModelP model) {
  // A null model counts as having no rows. Cells missing from a row are skipped.
  for (int r = 0, n = model ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
    struct Column {
      int column, editor;
    } const columns[] = {{FTECELLEDITORS_TagTypeColumn, FTECELLEDITORS_TagType},
                         {FTECELLEDITORS_MatchColumn, FTECELLEDITORS_MatchValue},
                         {FTECELLEDITORS_DisplayColumn, FTECELLEDITORS_Displayed}};
    for (Column const& c : columns)
      if (ListCellP cell = mdlListModel_getCellAtIndexes(model, r, c.column)) mdlListCell_setEditorItemId(cell, c.editor);
  }
}

QV_EXPORT void fteCellEditors_listCallback(DialogItemMessage* message, QVLIB_LINKEDLISTNODE*) {
  if (!message || !message->dialogItemP || message->messageType != DITEM_MESSAGE_CREATE ||
      message->dialogItemP->type != RTYPE_ListBox || message->dialogItemP->id != QVDIALOG_MSGBOX_ItemList)
    return;
  // The match value editor stands for the whole item list: if it is already in the dialog, the
  // list was loaded before and is not loaded a second time.
  if (!mdlDialog_itemGetByTypeAndId(message->db, RTYPE_Text, FTECELLEDITORS_MatchValue, 0))
    mdlDialog_itemsLoad(message->db, FTECELLEDITORS_ITEM_LIST, 0, 0, nullptr);
}

}  // extern "C"
