// draftOptions: the option key-ins of the drafting menus (Tools menu, pop-up menu, tool bar): each
// changes one option of the current drafting dialog's record or of the selected feature, then
// refits, refreshes or rebuilds the dialogs. The sizes and masks they share with the menus.
#pragma once

#include <cstdint>

#include "MicroStation/Draft/draftDialog.h"

// Command numbers the options queue as follow-ups.
enum : uint32_t {
  DRAFTOPT_CMD_Rebuild = 0x031b0a00u,     // rebuild all drafting dialogs
  DRAFTOPT_CMD_FitWidth = 0x031b0d00u,    // fit the current dialog's width
  DRAFTOPT_CMD_OpenAllGroups = 0x03190600u,
  DRAFTOPT_CMD_CloseAllGroups = 0x03190700u,
};

// Items of a drafting dialog the options read or change.
enum {
  DRAFTDIALOG_MENUBAR_ID = 30404,
  DRAFTDIALOG_TEAROFF_ICON_ID = 39118,   // the last item of the tool bar
};

// Saves every loaded table as its cache file, asking onFailure (with the table's name) after a
// table that did not save whether to go on; the table layer hands it over
// (draftOptions_setTableSaver), and until it does nothing is saved.
typedef int (*DraftSaveTables)(bool (*onFailure)(WCharCP tableName));

extern "C" {

// Height of the shown parts in dialog units: 1.5 x the font height with the menu bar, 37 the
// tool bar, 41 the list box.
QV_EXPORT int draftDialog_getDialogHeight(DRAFT_DIALOG_SETTINGS const* record);
// Width of the tool bar in dialog units (0 without tool bar).
QV_EXPORT int draftDialog_getToolBoxWidth(DRAFT_DIALOG_SETTINGS const* record);
// Bit type of the record's feature-type mask; setting accepts types 0 to 10 only.
QV_EXPORT bool draftDialog_checkFeatureTypeMask(DRAFT_DIALOG_SETTINGS const* record, int type);
QV_EXPORT void draftDialog_setFeatureTypeMask(DRAFT_DIALOG_SETTINGS* record, int type, bool on);
// Stores the size (dialog units) in the record and, when asked, sizes the window and shows or
// hides the menu bar and the list box (or tree) by the record.
QV_EXPORT int draftDialog_resize(MSDialogP dialog, int width, int height, bool resizeWindow);
// Drop-down marking: mode 0 clears, 1 sets, 2 toggles flag 0x10000; with recursion the members
// of a group take the group's new state.
QV_EXPORT int draftDialog_setDropdownFlag(QVLIB_SYMBOLOGYFEATURE* feature, int mode, bool recursive);
// The feature with the id given as text, else every selected row of the current dialog's list
// box; then queues the rebuild. 32768 for an id that names no feature.
QV_EXPORT int draftDialog_setDropdownByIdOrSelection(WCharCP idText, int mode, bool recursive);
// The current drafting dialog (the one last activated, no fallback) and its index, or null.
QV_EXPORT MSDialogP draftDialog_getCurrent(int* index);

QV_EXPORT void draftOptions_setTableSaver(DraftSaveTables save);

}  // extern "C"
