// substDialog: the substitution dialog (63) over the plug-in's substitution list (substList):
// the list box shows the rows, the edit fields below it edit the one selected row, and the key-ins
// insert and delete rows and open, save, edit and add substitution files. The dialog's size is
// kept in the report settings' Substitutions element, its fields in the batch settings.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  SUBSTDIALOG_Id = 63,
  SUBSTDIALOG_ListBox = 36926,
  SUBSTDIALOG_Insert = 34114,
  SUBSTDIALOG_Delete = 34115,
  SUBSTDIALOG_Enabled = 35384,
  SUBSTDIALOG_Case = 35383,
  SUBSTDIALOG_Wildcards = 37195,
  SUBSTDIALOG_Search = 36391,
  SUBSTDIALOG_Replace = 36392,
  SUBSTDIALOG_Ok = 34208,
  SUBSTDIALOG_Hints = 40423,
};

// The dialog remembered as current when it got the focus; null before that and once it is
// destroyed.
QV_EXPORT MSDialogP substDialog_current(void);
// The open dialog and its list box (either may be null). 0, or 32768 when the dialog is closed
// or neither is wanted.
[[nodiscard]] QV_EXPORT int substDialog_getItems(MSDialogP* dialog, DialogItem** listBox);
// Writes the edit fields into the one selected row, enables the items by the selection, updates
// the summary line and synchronises the dialog. 0, or 32768 when the dialog is closed.
QV_EXPORT int substDialog_update(void);
// Lays the items out for a size in pixels. 0.
QV_EXPORT int substDialog_resize(MSDialogP dialog, int width, int height);

QV_EXPORT void substDialogHooks_dialog(DialogMessage* message);
QV_EXPORT void substDialogHooks_listBox(DialogItemMessage* message);
QV_EXPORT void substDialogHooks_wildcardType(DialogItemMessage* message);

QV_EXPORT void cmd_quorvex_batch_definesubstitutions(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_batch_substitutions_editinsert(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_batch_substitutions_editdelete(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_batch_substitutions_fileopen(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_batch_substitutions_filesaveas(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_batch_substitutions_fileedit(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_batch_substitutions_fileinsert(WCharCP unparsed);

}  // extern "C"
