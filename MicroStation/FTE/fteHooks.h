// fteHooks: the dialog and item hooks of the editor's dialogs, as far as opening, refreshing
// and committing need them, and the picker builder the other dialogs share.
//
// The hooks answer create, init and destroy for every item of the editor's item table; a
// value the user stores commits the edit buffer into the selected feature and refreshes. What
// the items check and store beyond that (locks, ranges, typed texts, drag and drop, the filter
// history) grows here.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

extern "C" {

// Rebuilds the picker's list: the combo box is combo, or the combo box itemId of dialog when
// combo is null; the old list is destroyed and, with build, a new one of columns columns holding
// the kind's entries (qvComboBox_setListModel kinds: 1 levels, 2 colours, 4 weights, 8 line
// styles, 16 fills, 32 text styles, 64 fonts, 128 dimension styles) for the model and the level
// (may be null) is attached. Its status; 32768 without a dialog or combo box.
QV_EXPORT int fteHooks_buildV8SymbologyPickers(MSDialogP dialog, int itemId, RawItemHdr* combo, DgnModelRefP model,
                                               int kind, bool build, int columns, LevelId const* level);

// The hooks (published by the area's hook table).
QV_EXPORT void fteHooks_dialog(DialogMessage* dm);
QV_EXPORT void fteHooks_setDialog(DialogMessage* dm);
QV_EXPORT void fteHooks_textStyleAdvanced(DialogMessage* dm);
QV_EXPORT void fteHooks_items(DialogItemMessage* dim);
QV_EXPORT void fteHooks_listBox(DialogItemMessage* dim);
QV_EXPORT void fteHooks_comboBox(DialogItemMessage* dim);
QV_EXPORT void fteHooks_tabPageList(DialogItemMessage* dim);
QV_EXPORT void fteHooks_text(DialogItemMessage* dim);
// The select-all (34065) and select-none (34066) push buttons: the host's selection set.
QV_EXPORT void fteHooks_selectButton(DialogItemMessage* dim);
// Items whose change re-synchronises the ByLevel pickers with the feature's level (when the
// active model or a reference has it) and refreshes the items of their dialog.
QV_EXPORT void fteHooks_stateChanged(DialogItemMessage* dim);

// The ZUREZU Status entry (32717, command 0x030c0000) appended after a separator to the editor's
// menu 30520, checked by the selected table's mark; only for a user who may edit. The host's
// status, or 0 when there is nothing to add to.
QV_EXPORT int fteHooks_addZUREZUMenu(void);
// Toggles the selected table's ZUREZU mark ("ZUREZU=True" / "ZUREZU=False"), checks the entry to
// match and marks the table modified; refused without the right to edit. The host's status of
// setting the check mark; 32768 when the entry is missing; 0 when refused.
QV_EXPORT int fteHooks_processZUREZUMenu(void);

// The name of an item type property's type into name (at most size characters, cut) and its icon
// id: an array "Array" 39506; else 0 "Boolean" 39509, 1 "Date" 39510, 2 "Double" 39507,
// 3 "Integer" 39508, 4 "Point" 39510, 5 "String" 39504, 6 "Structure" 39505, other "Unknown" 39505.
QV_EXPORT int fteHooks_getPropertyTypeIcon(WCharP name, int size, int propertyType, bool isArray);

// The rows of the Item Type Properties box (list box 59800 of the toolkit's list-modify box):
// one per descendant of parent, children after their parent: libraries (icon 39511), item types
// (indented 32 pixels, icon 39500) and, when the dialog holds list box 59800, properties
// (indented 64, the type's icon) with "Yes"/"No" and the required flag, the type's name and icon,
// the match value and the wildcard level. Column 0 carries the node. The last row's status;
// 32768 for a null node or model.
QV_EXPORT int fteHooks_fillItemTypeList(MSDialogP dialog, ListModelP model, QVLIB_LINKEDLISTNODE* parent);
// The list hook of that box, with the property tree as its node: the init fills the rows and
// marks the tree's root expanded (flag 0x10); a double click on a row's name toggles its node's
// expanded flag.
QV_EXPORT void fteHooks_itemTypeProperties(DialogItemMessage* dim, QVLIB_LINKEDLISTNODE* tree);

// Items the hooks met that are not in the editor's item table since the last call (tests).
QV_EXPORT int fteHooks_unknownItems(bool reset);

}  // extern "C"
