// usersDialog: the user manager (dialog 21) and its key-ins, and the product toolbox.
//
// The user manager edits one profile at a time: the selected member of the users list is copied
// into gSettings.adminState.editedUser, the dialog's items are bound to it, and every change is
// copied back into the member at once (usersDialog_saveCurrentSettings). Only Save writes the
// users file; Cancel, or a Save that did not touch the logged-in user, reads the file again, and
// a Save that changed the logged-in user queues a disconnect and a new login. The three change
// flags (list modified, current user changed, its password changed) are
// gSettings.adminState.bUsers*.
//
// Toggles stand for privilege bits (one table: usersDialog.cpp) and have no access string. The
// password fields show stars; what is typed stays in this module's buffers, becomes an Argon2id
// verifier through users_setPassword, and is wiped when the dialog closes. The first key stroke
// after a password field takes the focus empties it.
//
// The toolbox key-in opens the one of 32 toolbox dialogs that the current user's privileges
// choose (usersDialog_toolboxFor). Everything runs on the host's thread.
#pragma once

#include <cstdint>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

enum : int {
  USERSDIALOG_Id = 21,
  USERSDIALOG_List = 36911,
  USERSDIALOG_Tabs = 42319,
  USERSDIALOG_PageLogin = 42427,
  USERSDIALOG_FocusHelp = 40405,
  USERSDIALOG_New = 34005,
  USERSDIALOG_NewGroup = 34154,
  USERSDIALOG_Delete = 34007,
  USERSDIALOG_Save = 34008,
  USERSDIALOG_Cancel = 34006,
  USERSDIALOG_Login = 36213,
  USERSDIALOG_FullName = 36214,
  USERSDIALOG_Password = 36215,
  USERSDIALOG_Confirm = 36216,
  USERSDIALOG_LockedStandard = 38031,
  USERSDIALOG_Disciplines = 38029,
  USERSDIALOG_ReportingDatabase = 38030,
  USERSDIALOG_InboxText = 36728,
  USERSDIALOG_PageCertification = 42422,
  USERSDIALOG_PageSignatures = 42424,
};

// The hooks of the user manager and the toolbox dialogs.
enum : unsigned {
  USERSDIALOG_HookListBox = 0xa02f,
  USERSDIALOG_HookItems = 0xa031,
  USERSDIALOG_HookText = 0xa032,
  USERSDIALOG_HookComboBox = 0xa04d,
  USERSDIALOG_HookToolbox = 0xa119,
};

// The commands the user manager and the toolbox queue.
enum : unsigned {
  USERSDIALOG_CMD_Disconnect = 0x03140200,
  USERSDIALOG_CMD_Connect = 0x03140100,
  USERSDIALOG_CMD_ReorderWindows = 0x03111a00,
};

// The privileges the first user of an empty list gets besides the template's: Administrator, edit
// and view feature tables, suggest, Conform, Reporting, Draft, Configure.
inline constexpr uint32_t kUsersFirstUserPrivileges = 0x151f;

// The toolbox dialog's attribute on creation.
inline constexpr uint32_t kUsersToolboxAttributes = 0x20000;

extern "C" {

// Adds a user (isUser) or a group after the last member, from a copy of the selected member;
// the first entry of an empty list is "admin" with the privileges 0x151f added. The new member's
// index (from 0), or 32768 when dialog 21, its list box or its list model is missing.
int users_addNew(bool isUser);
// Dialog 21 when open, else null.
MSDialogP usersDialog_getDialogP(void);
// Loads the selected member into the edited profile and enables, shows and hides the items by
// the logged-in user's rights and the edited privileges; fillPasswordFields shows one '*' per
// character of the stored password. 0.
int usersDialog_updateDialog(MSDialogP db, bool fillPasswordFields);
// Copies the edited profile back into the selected member and rewrites its row. 0.
int usersDialog_saveCurrentSettings(MSDialogP db);
// The row of the member a check before saving refused, selected in the list box of dialog 21
// (dialog) and loaded; after a confirmation mismatch both password fields are emptied. The
// checks (users_verifyAllUserSettings) reach it through users_setSelectRowHook.
void usersDialog_selectCheckedRow(void* dialog, int row, bool clearPasswordFields);
// Replaces the list box's model by one of the list and selects the first row. 32768 (with
// "WARNING: No user data") for a missing argument.
int usersDialog_buildListBoxFromUsers(RawItemHdr* listBox, QVLIB_LINKEDLISTNODE* list);
// Fills *model with the disciplines of the default standard and sets or clears the native bit
// (0x40000) of the edited profile by the storage of its discipline. 0, 32768 or the builder's error.
int usersDialog_rebuildDisciplinesCombo(ListModelP* model);
// The inbox line of a user (256 bytes): no, one or n new messages (the messages area's count).
void usersDialog_formatInboxText(char* out, const char* login);
// Shows the item's focus help in the dialog's focus-help text.
void usersDialog_showFocusHelp(MSDialogP db, int itemId);

// The toolbox dialog for a privilege word: by edit or view feature tables, Conform, Reporting
// and Draft, and whether the user may open the user manager (Administrator or View User Manager).
int usersDialog_toolboxFor(uint32_t privileges);
// Closes the open toolbox dialog, when one is open.
void usersDialog_closeToolbox(void);

// The hooks, and their publication (the plug-in's hook table publishes them in the product).
void usersHooks_listBox(DialogItemMessage* message);
void usersHooks_items(DialogItemMessage* message);
void usersHooks_text(DialogItemMessage* message);
void userHooks_comboBox(DialogItemMessage* message);
void loginHooks_toolboxDialog(DialogMessage* message);

// The key-ins.
void cmd_quorvex_profile_newuser(WCharCP unparsed);
void cmd_quorvex_profile_newgroup(WCharCP unparsed);
void cmd_quorvex_profile_delete(WCharCP unparsed);
void cmd_quorvex_profile_save(WCharCP unparsed);
void cmd_quorvex_profile_cancel(WCharCP unparsed);
void cmd_quorvex_profile_importcsv(WCharCP unparsed);
void cmd_quorvex_profile_exportcsv(WCharCP unparsed);
void cmd_quorvex_profile_importpwl(WCharCP unparsed);
void cmd_quorvex_profile_exportpwl(WCharCP unparsed);
void cmd_quorvex_dialog_toolbox(WCharCP unparsed);

// The pickers of the edited profile (usersBrowse.cpp), for Administrators with dialog 21 open:
// the locked feature tables, the marker and watermark or signature cell of the active page, and
// the certification and signature cell libraries.
void cmd_quorvex_profile_browsetables(WCharCP unparsed);
void cmd_quorvex_profile_browsemarker(WCharCP unparsed);
void cmd_quorvex_profile_browsewatermark(WCharCP unparsed);
void cmd_quorvex_profile_certifybrowsecelllib(WCharCP unparsed);
void cmd_quorvex_profile_sigbrowsecelllib(WCharCP unparsed);
// Attaches the library (configuration variables expanded) and lets the user pick a cell in the
// cell selector, starting from cell (in/out, 512 characters) and *trueScale (in/out). 0 when a
// cell was chosen: the list is marked modified, the edited profile saved and the dialog
// refreshed; 32768 when the library cannot be attached or the user cancels (nothing changes).
int userDialog_browseForCell(char* cell, const char* library, bool* trueScale);
// The id of the tab page of dialog 21 that is shown; 0 without one.
int usersDialog_getActivePage(MSDialogP db);
// The focus help of an item of dialog 21 (usersHelpTexts.h), or null for an item without one.
WCharCP usersDialog_getHelpText(int itemId);

// Test support: forgets the typed password texts and the armed fields.
void usersDialog_resetForTests(void);

}  // extern "C"
