// usersLogin: logging a user in: the check of the credential against the users list, loading
// the native discipline or attaching the standards database, the variables that name the
// current user, database and standard, the logged-in flags, and the welcome steps (the first
// login's discipline update timer, the drafting menu, the watermark toolbox).
//
// A login presents a credential (usersPassword.h), never a password hash: the typed password of
// the log-in dialog, the remembered-login token of the automatic login, or the batch token of a
// batch job. users_login wipes the secret it is handed (the caller's buffer) before it returns,
// whatever the outcome. A batch job names its user and carries a batch token issued to that
// user; the job gets the privileges of that user's entry and nothing more.
//
// Everything runs on the host's thread.
#pragma once

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "MicroStation/Server/standards.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

// The command numbers the login queues (at the front of the host's queue, as key-ins).
enum : unsigned {
  USERSLOGIN_CMD_UserManager = 0x03140500,
  USERSLOGIN_CMD_DatabaseEditor = 0x03140800,
  USERSLOGIN_CMD_DraftingMenu = 0x03040000,
  USERSLOGIN_CMD_WatermarkToolbox = 0x031a0500,
};

// The change-password dialog (69) and the signing password prompt (57).
enum : int {
  PASSWORDDIALOG_Id = 69,
  PASSWORDDIALOG_New = 36251,      // dTxt: the new password
  PASSWORDDIALOG_Confirm = 36252,  // dTxt: its confirmation
  PASSWORDDIALOG_Current = 36253,  // dTxt: the current password (hidden when already checked)
  SIGNDIALOG_Id = 57,
  SIGNDIALOG_Reasons = 38016,      // cmbo over a string list
  SIGNDIALOG_Comment = 40408,      // dTxt: the signing comment
  SIGNDIALOG_LoginTextMode = 4,    // the text mode of the login field
};

// The log-in dialog's hooks and the commands its items queue.
enum : unsigned {
  LOGINDIALOG_HookItems = 0xa036,  // combo boxes and the login name
  LOGINDIALOG_HookText = 0xa02e,   // the password field
  LOGINDIALOG_CMD_StandardEmpty = 0x03250600,
  LOGINDIALOG_CMD_StandardNew = 0x03250100,
  LOGINDIALOG_CMD_StandardEdit = 0x03250300,
  LOGINDIALOG_CMD_DisciplinesEditor = 0x03150100,
};

// The ticks after the first login of a load at which the discipline update check starts.
inline constexpr int kUsersLoginTimerTicks = 60;

extern "C" {

// Logs the user in (the users list of users_getList). credential: a UsersCredential; secret: the
// typed password (empty: a group login without password), or the token; it is wiped before the
// return. database, discipline, fileDsnFolder may be null. A job flag (report, certify, signing
// job) needs the batch token credential. 0, or 32768 (or the database layer's error) with what
// failed shown and logged; nothing is connected then.
int users_login(const char* login, int credential, char* secret, const char* database, const char* discipline,
                const char* fileDsnFolder, bool reportJob, bool certifyJob, bool signingJob, bool groupLogin);
// The automatic login: 32768 without trying (the secret still wiped) when the login is missing
// or empty, or both database and discipline are, unless a job flag is set; else users_login.
int users_autoLogin(const char* login, int credential, char* secret, const char* database, const char* discipline,
                    const char* fileDsnFolder, bool reportJob, bool certifyJob, bool signingJob, bool groupLogin);
// Checks the credential against the first member with the login (exact, case-sensitive) and
// copies that member into *current (the verifier and token hashes left out). A job flag needs a
// valid batch token. A group login of a group profile with _QUORVEX_WINDOWS_AUTHENTICATION
// non-zero takes the Windows user's display name (else the computer's name) as the full name.
// Failures show one message box; 0 or 32768.
int users_getUserProfile(QVLIB_LINKEDLISTNODE* list, UserProfile* current, WCharCP login, int credential,
                         const char* secret, bool reportJob, bool certifyJob, bool signingJob, bool groupLogin);
// The first-login timer's routine: cancels the timer and, when _QUORVEX_DISCIPLINES_URL is
// defined, starts the discipline update check with it and _QUORVEX_DISCIPLINES_PROXY.
void users_login_callback(int timerId);

// Refreshes the log-in dialog (nothing for another dialog) from the member whose login equals
// gSettings.login.User exactly: the locked standard and disciplines (comma lists, case ignored:
// the current entry stays, else the first is taken), QUORVEX_LOCK_DISCIPLINE_NAME without a
// discipline lock, the store-password privilege (without it StorePassword goes off; with the
// clear flag and StorePassword off the remembered hash and the dummy password are emptied), and
// which items are enabled, shown and the default while logged in or not. 0.
int loginDialog_update(MSDialogP db, bool clearStoredPassword, bool rebuildDisciplines);

// Replaces the disciplines combo box's model by "[No Discipline]" and the disciplines of the
// active standard (only those of the lock list, when given), defines QUORVEX_STANDARD_NAME, and
// takes the storage of the current discipline into Type (a database discipline names the
// database too). *count (may be null) receives the row count. 0 or 32768.
int loginDialog_buildDisciplineCombo(MSDialogP db, const char* lock, int* count);
// The discipline list of the log-in and the user manager: "[No Discipline]" first, then the
// rows of disciplines_buildListModel over the folder (8-bit), the lock list (may be null), the
// active discipline (256 bytes, in/out; with one row, or when it is not listed, the first
// discipline) and the *.dsn files of dsnFolder (may be null); *storageType (may be null) takes
// the active discipline's storage. *model is replaced. The builder's status (the model is set
// either way), or 32768 for a missing holder.
int loginDialog_buildDisciplineList(ListModelP* model, const char* folder, const char* lock, char* active,
                                    int* storageType, WCharCP dsnFolder);
// The File DSN search path the log-in looks a database up on: that entry when it is a file
// pattern, else the *.dsn files of the folder it names; at most size - 1 characters.
void loginDialog_getFileDsnSearchPath(WCharP out, size_t size);
// The log-in dialog's item hook (combo boxes, login name, group logins) and password hook
// (published by the plug-in's hook table).
void loginHooks_items(DialogItemMessage* message);
void loginHooks_text(DialogItemMessage* message);
// The buffer of the typed password (32 bytes with the terminator): handed to users_login, which
// wipes it; loginDialog_forgetTypedPassword wipes it and empties the dummy password.
char* loginDialog_typedPassword(void);
void loginDialog_forgetTypedPassword(void);
// The buffer (32 bytes) of a password field of the change-password dialog (PASSWORDDIALOG_New,
// _Confirm, _Current) or the log-in dialog's; null for another item. The fields show stars only.
char* loginDialog_passwordEntry(int itemId);
// Wipes the change-password dialog's three buffers and their stars.
void loginDialog_forgetPasswordEntries(void);
// The change-password dialog, modal, until OK or Cancel: true on OK with the texts typed in the
// buffers of loginDialog_passwordEntry. askCurrent shows the current-password field (a login
// that has just checked the password hides it). The caller wipes the buffers.
bool loginDialog_askNewPassword(bool askCurrent);
// The signing comment typed in the signing prompt (dialog 57).
const char* loginDialog_getSigningComment(void);

// Whether group logins are allowed (_QUORVEX_USERS_ALLOW_GROUPS).
bool users_groupLoginsAllowed(void);
// The workspace's groups (_QUORVEX_USERS_CURRENT_GROUP, ';'-separated): their number, whether
// name is one of them (compared case-sensitively), and the member at index (from 0) into out
// (size bytes, cut to fit); false when there is none at that index.
int users_getWorkspaceGroupCount(void);
bool users_isWorkspaceGroup(const char* name);
bool users_getWorkspaceGroup(int index, char* out, size_t size);

// Test support: not logged in, no login yet since the load, no timer; or logged in to a
// discipline without a login.
void usersLogin_resetForTests(void);

}  // extern "C"
