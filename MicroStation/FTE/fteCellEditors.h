// fteCellEditors: the in-place editors of the tag-value rows (and the data-field and template
// texts) in the toolkit's list boxes: hidden items loaded into the list's dialog (item list
// FTECELLEDITORS_ITEM_LIST) that the cells name as their editors. An editor takes the edited
// cell's text when it comes up and gives the cell the value the user chose in its own form: a
// tag type or display state as its name, a match value normalised by the row's tag type.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

enum : int {
  FTECELLEDITORS_ITEM_LIST = 59810,   // the editors, loaded into a list's dialog
  FTECELLEDITORS_DataField = 36414,
  FTECELLEDITORS_MatchValue = 36708,
  FTECELLEDITORS_TemplateValue = 36709,
  FTECELLEDITORS_TagType = 37295,
  FTECELLEDITORS_Displayed = 37296,
  FTECELLEDITORS_Displayed2 = 37297,
  // The columns of the tag-value rows.
  FTECELLEDITORS_TagTypeColumn = 2,
  FTECELLEDITORS_MatchColumn = 3,
  FTECELLEDITORS_DisplayColumn = 4,
};

extern "C" {

// The tag-value rows name their editors: type, match value and display state.
QV_EXPORT void fteCellEditors_attachTagValueEditors(ListModelP model);
// The list callback of the toolkit's list box: on the list's creation the editors are loaded into
// its dialog (once).
QV_EXPORT void fteCellEditors_listCallback(DialogItemMessage* message, struct QVLIB_LINKEDLISTNODE* node);

}  // extern "C"

// The editors' messages (from the items hook); true when the item is one of them.
bool fteCellEditors_message(DialogItemMessage* dim);
