// draftMenu: the drafting menu dialogs 400 to 429: the loaded tables as a menu bar (one menu per
// group, one entry per feature), groups torn off into dialogs of their own, all-drop-down groups as
// one entry, and the hooks of the dialog and its menus.
#pragma once

#include "MicroStation/Draft/draftDialog.h"

enum {
  DRAFTMENU_FIRST_ID = 400,
  DRAFTMENU_LAST_ID = 429,
  DRAFTMENU_FIRST_MENU_ID = 1000,
  DRAFTMENU_MENU_ID_LIMIT = 1999,    // at most 999 sub-menus per dialog
  DRAFTMENU_ITEM_HOOK = 0xa03f,
  DRAFTMENU_TOOLS_MENU_ID = 30543,
  DRAFTMENU_DROPDOWN_ICON = 39380,
  DRAFTMENU_GROUP_ICON = -6802,
  DRAFTMENU_TYPE_ICON_BASE = 39500,  // + the feature type
  DRAFTMENU_POPUP_List = 31052,      // pop-up menus of a right click over the list box or tree,
  DRAFTMENU_POPUP_Icon = 31053,      // over a tool-bar icon,
  DRAFTMENU_POPUP_None = 31054,      // or over no item that has one
};

// One dialog being built.
typedef struct DRAFT_MENU_CONTEXT {
  MSDialogP dialog;
  DialogItem* menuBar;
  int hookId;
  int nextMenuId;
  int index;
  PulldownMenuP currentMenu;
  int width;   // of the top-level menus, dialog units
} DRAFT_MENU_CONTEXT;

extern "C" {

// Opens drafting dialog 400 on the list (and one more for each torn-off group); 0x8000 when
// nothing opens.
QV_EXPORT int draftDialog_open(QVLIB_SYMBOLOGYFEATURE* list);
QV_EXPORT int draftDialog_buildMenus(int* nextId, int* nextIndex, QVLIB_SYMBOLOGYFEATURE* chain,
                                     DRAFT_MENU_CONTEXT* parent);
QV_EXPORT int draftDialog_createDialog(int* nextId, int* nextIndex, QVLIB_SYMBOLOGYFEATURE* list,
                                       DRAFT_MENU_CONTEXT* out);
// Adds a feature entry, or a group menu (returned through the context's current menu).
QV_EXPORT int draftDialog_addMenuFeature(QVLIB_SYMBOLOGYFEATURE* feature, DRAFT_MENU_CONTEXT* context,
                                         bool topLevel);
// Every feature below the group (at any depth, separators aside) is a drop-down.
QV_EXPORT bool draftDialog_allDropdowns(QVLIB_SYMBOLOGYFEATURE const* group);
// Makes the feature the active one (name, key-in, id), clears the chain and drafts it with the
// dialog over the list: draft_callByFeature's status.
QV_EXPORT int draftDialog_draftFeature(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE* list, QVLIB_SYMBOLOGYFEATURE* feature);
// Asks (while the docking prompt is to be shown again) between legacy docking of the menu bar and
// .NET docking of the list box and tool bar, and sets the record's parts by the answer; queues
// the undock-and-switch command (0x031b1500) for the legacy choice when asked, for the .NET
// choice when not asked and the record is not .NET dockable yet. 0 after OK, else 32768.
QV_EXPORT int draftDialog_promptDockingMode(DRAFT_DIALOG_SETTINGS* record, bool asked);
// The group shown by a drafting dialog (null: all loaded tables).
QV_EXPORT // Forgets the list of record index (its window changed or closed).
void draftDialog_forgetFeatureList(int index);
QVLIB_SYMBOLOGYFEATURE* draftDialog_getFeatureList(int index);
// Docks each open drafting dialog of ids firstId.. (count of them) that is docked again where it
// is, so its record's docked height applies.
QV_EXPORT int draftDialog_redockWindows(int firstId, int count);
// The dialog's items for the selected feature (null: none) and the number of selected rows: the
// hide and tear-off settings, the Tools menu's group entries and their labels, and on the full
// tool bar the type icons by the type mask, the tear-off and hide icons and the clear-filter
// button.
QV_EXPORT int draftDialog_updateByFeature(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE const* feature, int menuType,
                                          int selected);
// Adds the Tools menu (30543) and its sub-menus to a drafting dialog's menu bar.
QV_EXPORT int draftDialog_addToolsMenu(MSDialogP dialog);
// Brings the dialog in line with its record: the .NET dockable state, the marks of the Tools
// menu and the docking items' enabled states, the docking prompt's mark in every drafting dialog
// and the items for the selection.
QV_EXPORT int draftDialog_update(MSDialogP dialog);
// Marks the docking prompt's entry of the dialog's Tools menu (and its pop-up menus) while the
// prompt is to be shown again. 0x8000 for a dialog that is not a drafting dialog.
QV_EXPORT int draftDialog_updateDockingPrompt(MSDialogP dialog);

}  // extern "C"
