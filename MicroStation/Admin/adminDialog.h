// adminDialog: the administration dialog (23) and the About dialog (41): the refresh of the
// administration dialog (its inbox line and the buttons only administrators may use), its focus
// help with the configuration variable behind each item, the memory of its tab page, and the
// About dialog's login line, tab page list and link buttons. Everything runs on the host's thread.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum : int {
  ADMINDIALOG_Id = 23,
  ADMINDIALOG_FocusHelp = 40425,
  ADMINDIALOG_Tabs = 42500,
  ABOUTDIALOG_Id = 41,
  ABOUTDIALOG_LoginLine = 40431,
  ABOUTDIALOG_FirstLink = 39460,
  ABOUTDIALOG_LastLink = 39464,
  CLIENTVERSIONDIALOG_Id = 91,
};

enum : unsigned {
  ADMINDIALOG_HookItems = 0xa090,
  ADMINDIALOG_HookTabPageList = 0xa141,
  ABOUTDIALOG_HookTabPageList = 0xa14b,
  ABOUTDIALOG_HookItems = 0xa14c,
  ADMIN_CMD_StartProgram = 0x03070000,
};

extern "C" {

// With the administration dialog open and a user logged in: the inbox line and the
// administrator-only buttons. 0.
int adminDialog_updateAdminDialog(void);
// Shows the focus help of an item in textItemId (40425 for some items whatever is given) and the
// variable behind it in the value text (gSettings.adminState.cFocusValue).
void adminHooks_displayFocusHelp(MSDialogP db, int itemId, int textItemId);
// The About dialog's login line.
void aboutDialog_updateLoginInfo(MSDialogP db);

void adminHooks_items(DialogItemMessage* message);
void adminHooks_tabPageList(DialogItemMessage* message);
void aboutHooks_tabPageList(DialogItemMessage* message);
void aboutHooks_items(DialogItemMessage* message);

// Test support: the tab page list disarmed.
void adminDialog_resetForTests(void);

}  // extern "C"
