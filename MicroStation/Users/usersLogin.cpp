// usersLogin: users_login and its parts: the credential check (users_getUserProfile), the
// native discipline or the standards database, the variables of the current login, the
// logged-in flags and the welcome steps.
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Users/usersLogin.h"

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersInternal.h"
#include "MicroStation/Users/usersMessages.h"
#include "MicroStation/Users/usersPassword.h"
#include "base/nlDomain.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/events/HostTimers.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Common/mainCommandNumber.h"

using qv::kError;

namespace {

// Cleared by users_login only once a discipline is loaded or a database attached, so failed
// attempts leave it set. It makes the discipline update timer start once per load.
bool gNoLoginYet = true;  // no login has succeeded since the load


// Arguments such as wide(...).c_str() point into temporaries that live until the end of the
// calling statement. That covers this call, but the pointers must not be kept.
template <typename... Args>
void logLine(WCharCP id, Args... args) {
  comLog_print(true, 0, id, args...);
}

// Returns the button pressed. Only attachDatabase uses it, for its Yes/No question.
template <typename... Args>
int box(int kind, int icon, WCharCP id, Args... args) {
  return qvDialog_openMessageBoxV(kind, icon, id, args...);
}

void queueFront(unsigned command, const char* argument) { mdlDialog_cmdNumberQueue(1, mainCommandNumber(command), argument, 1); }

void defineVariable(WCharCP name, const std::u16string& value, ConfigurationVariableLevel level) {
  qvConfig_defineCfgVar(name, value.c_str(), level);
}

// These two combo box entries stand for actions, not standards, so the login must not publish them
// as QUORVEX_STANDARD_NAME. The match is exact, brackets and dots included.
bool isNewOrEdit(const char* standard) {
  return std::strcmp(standard, "[New...]") == 0 || std::strcmp(standard, "[Edit...]") == 0;
}

// The login's log section; its end also synchronises the ribbon, on every exit.
struct LoginSection {
  LoginSection() { comLog_begin(usersText::kLoginSection, 0); }
  ~LoginSection() {
    comLog_end(usersText::kLoginSection, 0);
    qvDialog_syncRibbon();
  }
};

// Wipes the caller's secret when the login returns, whatever the path.
struct WipeSecret {
  // Borrowed from the caller and may be null. The length is measured when the login ends, so the
  // text must still be terminated then.
  char* secret;
  ~WipeSecret() {
    if (secret) users_wipeSecret(secret, std::strlen(secret));
  }
};

void copyText(char* field, size_t width, const char* text) { rt::setText(field, width, text); }

// The profile as the current-user record keeps it: no verifier, no token hashes.
void setCurrent(UserProfile* current, const UserProfile& found) {
  // The settings' own record is set through users_setCurrentUser. Another record gets a plain
  // copy, from which the three secret fields are then wiped. A new secret field in UserProfile has
  // to be wiped here as well.
  if (current == &gSettings.currentUser) {
    users_setCurrentUser(&found);
    return;
  }
  *current = found;
  users_wipeSecret(current->cPasswordVerifierA, sizeof current->cPasswordVerifierA);
  users_wipeSecret(current->cRememberTokenHashA, sizeof current->cRememberTokenHashA);
  users_wipeSecret(current->cBatchTokenHashA, sizeof current->cBatchTokenHashA);
}

// The forced change of a one-time password: the user's own change (which checks the current
// password again), asked in the change-password dialog until it succeeds or the user cancels.
// The login has just checked the current password, so the dialog does not ask for it. The
// typed texts stay in the dialog's buffers and are wiped.
bool changeOneTimePassword(UserProfile* member, const char* current) {
  // Each round shows the dialog, tries the change and, on failure, names the reason and asks
  // again. Cancel ends the loop with changed still false, so the caller stops the login.
  bool changed = false;
  while (!changed && loginDialog_askNewPassword(false)) {
    const int result = users_changeOwnPassword(member, current, loginDialog_passwordEntry(PASSWORDDIALOG_New),
                                               loginDialog_passwordEntry(PASSWORDDIALOG_Confirm));
    // The result is already known here, so both entries can go before any message box opens, and a
    // further round starts with empty fields.
    loginDialog_forgetPasswordEntries();
    if (result == USERSAUTH_Ok) changed = true;
    else
      box(DIALOGID_MsgBox, MessageBoxIconType_Warning,
          result == USERSAUTH_ConfirmMismatch ? usersText::kPasswordConfirmMismatch
          : result == USERSAUTH_EmptyNewPassword ? usersText::kPasswordEmpty
                                                 : usersText::kPasswordWrongCurrent);
    // The dialog does not show the current password, so the user could not correct it by typing
    // again. Another round would fail the same way.
    if (result == USERSAUTH_WrongPassword) break;
  }
  // Covers Cancel as well, where the loop ends without reaching the wipe in its body.
  loginDialog_forgetPasswordEntries();
  return changed;
}

// After the password was accepted: a one-time password must be changed first, and a verifier of
// older costs is made again; either is saved in the users file. False when the login must stop.
bool settlePassword(QVLIB_LINKEDLISTNODE* list, const char* login, const char* password) {
  // Works on the list's own entry, not on the copy in the current-user record, because the list is
  // what gets written to the users file.
  UserProfile* member = users_findFirstByLogin(list, login);
  // A login without a password, such as a group login, has nothing to change or to hash again and
  // goes on.
  if (!member || !password || !*password) return true;
  if (member->bMustChangePassword) {
    logLine(usersText::kLoginLogMustChange);
    if (!changeOneTimePassword(member, password)) {
      logLine(usersText::kLoginLogMustChangeCancelled);
      return false;
    }
    // The current-user record was copied before the change and still carries the flag, so it is
    // cleared here by hand.
    gSettings.currentUser.bMustChangePassword = 0;
    if (users_writeUsersFile(users_getUsersFilePath(), list) == 0) return true;
    // The one-time password would stay valid: the login stops.
    logLine(usersText::kLoginLogSaveFailed);
    box(DIALOGID_MsgBox, MessageBoxIconType_Warning, usersText::kPasswordChangeSaveFailed);
    return false;
  }
  // A result of 1 means the entry got a new verifier. With any other result the file is not
  // written.
  if (users_rehashIfNeeded(member, password) == 1) {
    logLine(usersText::kLoginLogRehashed);
    // An upgrade that is not saved is made again at the next login.
    if (users_writeUsersFile(users_getUsersFilePath(), list) != 0) logLine(usersText::kLoginLogSaveFailed);
  }
  return true;
}

// A group login of a group under Windows authentication: the Windows user's display name (else
// the computer's name) becomes the full name.
void windowsFullName(UserProfile* current) {
  logLine(usersText::kLoginLogWindows);
  char name[256] = {};
  // On failure the buffer is emptied before the computer's name is fetched, so no part of a failed
  // answer can end up in the full name.
  int error = nlDomain_getCurrentLoginName(name, USERS_FULLNAME_CHARS);
  if (error != 0) {
    logLine(usersText::kLoginLogWindowsFailed, error);
    name[0] = 0;
    qvSystem_getComputerName(name);
  }
  copyText(current->cFullNameA, sizeof current->cFullNameA, name);
  logLine(usersText::kLoginLogFullName, usersImpl::wide(current->cFullNameA).c_str());
}

// Fits the host's timer signature to users_login_callback, which needs only the handle in order to
// cancel the timer.
void startUpdateTimer(void*, int timerHandle) { users_login_callback(timerHandle); }

// The discipline's folder: the dictionary folder, else _QUORVEX_DISCIPLINES_DIR joined with the
// name.
std::u16string disciplineFolder(const std::u16string& discipline) {
  // A result of 0 from the dictionary look-up decides. Otherwise the path is built: a base of
  // D:\disc and the name Road give D:\disc\Road, and a base already ending in a slash gets no
  // second one. An empty base gets no separator, so the bare name stays a relative path instead of
  // becoming one from the drive's root.
  WChar folder[1024];
  if (disciplines_getActiveDir(folder, disciplines_getFolder(), discipline.c_str()) == 0) return folder;
  WChar base[256] = {};
  qvConfig_getStringExt(u"_QUORVEX_DISCIPLINES_DIR", base, 255, u"\"");
  std::u16string out = base;
  if (!out.empty() && out.back() != u'\\' && out.back() != u'/') out += u'\\';
  return out + discipline;
}

// The database path: attaches the database (else the discipline) name. 0 or the failure.
int attachDatabase(const char* login, const char* database, const char* discipline, const char* fileDsnFolder) {
  // An empty database name counts as missing. With database "" and discipline "Road", the database
  // "Road" is attached, which is also the way on for a native discipline that could not be loaded.
  const char* name = database && *database ? database : discipline ? discipline : "";
  if (!*name) {
    logLine(usersText::kLoginLogNoDatabaseName);
    // Either answer ends this login with an error. Yes additionally queues the database editor so
    // that a database can be set up.
    if (box(DIALOGID_MsgBoxYesNo, MessageBoxIconType_Critical, usersText::kLoginNoDatabaseName) == ACTIONBUTTON_YES)
      queueFront(USERSLOGIN_CMD_DatabaseEditor, nullptr);
    logLine(usersText::kLoginLogGetUserFailed, usersImpl::wide(login).c_str());
    return kError;
  }
  mdlOutput_printf(MSG_FIELD_Temporary, usersText::kLoginConnecting, usersImpl::wide(name).c_str());
  logLine(usersText::kLoginLogAttaching, usersImpl::wide(name).c_str(), usersImpl::wide(fileDsnFolder).c_str());
  // The attach call gets a writable copy. The log line, the login state and the variable below are
  // all filled from this copy, not from name.
  char attached[256];
  copyText(attached, sizeof attached, name);
  const int status = qvDB_attachDatabaseA(attached, fileDsnFolder ? fileDsnFolder : "");
  if (status != 0) {
    logLine(usersText::kLoginLogConnectionFailed);
    WString text;
    text.Sprintf(usersText::kLoginConnectionFailed, usersImpl::wide(name).c_str());
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Temporary, text.c_str(), text.c_str(), OUTPUT_ALERT_None);
    logLine(usersText::kLoginLogGetUserFailed, usersImpl::wide(login).c_str());
    // The database layer's own code is passed on and becomes the result of users_login, so callers
    // must test for non-zero and not just for 32768.
    return status;
  }
  logLine(usersText::kLoginLogAttached, usersImpl::wide(attached).c_str());
  // Changed only after a successful attach, so a native login that fell back to a database is
  // recorded as a database login from here on.
  gSettings.login.Type = LOGINTYPE_Database;
  copyText(gSettings.login.cDatabaseNameA, sizeof gSettings.login.cDatabaseNameA, attached);
  defineVariable(u"QUORVEX_CURRENT_DATABASE", usersImpl::wide(attached), ConfigurationVariableLevel::User);
  return 0;
}

// The text behind id must take the full name first and the discipline or database second.
void postInfo(WCharCP id, const char* fullName, const char* where) {
  WString text;
  text.Sprintf(id, usersImpl::wide(fullName).c_str(), usersImpl::wide(where).c_str());
  mdlOutput_messageCenter(OUTPUT_MESSAGE_Temporary, text.c_str(), text.c_str(), OUTPUT_ALERT_None);
}

}  // namespace

// The variable is read anew on each call, so a change to it takes effect at once. When it cannot
// be read, the result is empty. For example, "Road; ;Rail Team " gives "Road" and "Rail Team":
// only the outer blanks are cut, and the blank member is dropped.
std::vector<std::string> usersImpl::workspaceGroups() {
  char value[1024] = {};
  std::vector<std::string> groups;
  if (qvConfig_getStringA("_QUORVEX_USERS_CURRENT_GROUP", value, sizeof value) != 0) return groups;
  const std::string list = value;
  // The last member has no separator, so its end is set to the list's size and start then becomes
  // size + 1, which ends the loop. An empty list makes one pass that adds nothing.
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    const std::string member = list.substr(start, end - start);
    const size_t b = member.find_first_not_of(" \t"), e = member.find_last_not_of(" \t");
    if (b != std::string::npos) groups.push_back(member.substr(b, e - b + 1));
    start = end + 1;
  }
  return groups;
}

extern "C" {

QV_EXPORT int users_getUserProfile(QVLIB_LINKEDLISTNODE* list, UserProfile* current, WCharCP login, int credential,
                         const char* secret, bool reportJob, bool certifyJob, bool signingJob, bool groupLogin) {
  if (!current || !login) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The users list is searched with the login in the locale's encoding, while messages and the
    // log keep the UTF-16 text.
    const std::string loginA = rt::toLocale(login);
    if (groupLogin && *login) logLine(usersText::kLoginLogGroupPredefined, login);
    const bool job = reportJob || certifyJob || signingJob;
    // The check fills this local profile, so *current stays as it was when the login is refused.
    UserProfile found{};
    int number = 0, result;
    if (job) {
      // A job logs in only with the batch token of the user it names.
      logLine(usersText::kLoginLogJobUser);
      // A job with another kind of credential hands over null instead of its secret, so a password
      // is never tried as a token. Jobs are also never checked as group logins, whatever the flag
      // says.
      result = users_authenticate(list, loginA.c_str(), USERSCRED_BatchToken,
                                  credential == USERSCRED_BatchToken ? secret : nullptr, false, &found, &number);
      // A missing argument and an unknown login are reported like a bad token, so a job gets the
      // same message in all three cases.
      if (result == USERSAUTH_MissingArgument || result == USERSAUTH_NoSuchLogin) result = USERSAUTH_BadBatchToken;
    } else {
      logLine(usersText::kLoginLogSearch, login, list ? qvList_getSize(list) : 0);
      result = users_authenticate(list, loginA.c_str(), credential, secret, groupLogin, &found, &number);
    }
    if (result == USERSAUTH_WrongPassword || result == USERSAUTH_BadRememberToken)
      logLine(usersText::kLoginLogMismatch, login, number);
    else if (result == USERSAUTH_EmptyPassword)
      logLine(usersText::kLoginLogEmptyPassword, login);
    // The order of the tests picks the message: a bad batch token comes first, and a group login
    // gets the group text even when the real reason is an empty password.
    if (result != USERSAUTH_Ok) {
      if (result == USERSAUTH_BadBatchToken)
        box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kBatchTokenInvalid, login);
      else if (groupLogin)
        box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kLoginFailedGroup);
      else if (result == USERSAUTH_EmptyPassword)
        box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kLoginFailedEmptyPassword);
      else if (result == USERSAUTH_PasswordNotUsable)
        box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kPasswordNotUsable, login);
      else
        box(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, usersText::kLoginFailed);
      logLine(usersText::kLoginLogProfileFailed, login);
      return kError;
    }
    // True only when a group login was asked for and the profile found is a group. It selects the
    // log text and is the condition for taking the Windows name.
    const bool groupOfGroup = groupLogin && users_isGroup(&found);
    logLine(groupOfGroup && credential == USERSCRED_Password && !(secret && *secret) ? usersText::kLoginLogFoundGroup
                                                                                      : usersText::kLoginLogFoundUser,
            number);
    // Has to come before windowsFullName, which overwrites the full name in *current and would
    // otherwise be undone by the copy.
    setCurrent(current, found);
    int windows = 0;
    if (groupOfGroup && qvConfig_getInteger(u"_QUORVEX_WINDOWS_AUTHENTICATION", &windows) == 0 && windows != 0)
      windowsFullName(current);
    else
      logLine(usersText::kLoginLogSkipWindows);
    return 0;
  });
}

QV_EXPORT int users_login(const char* login, int credential, char* secret, const char* database, const char* discipline,
                const char* fileDsnFolder, bool reportJob, bool certifyJob, bool signingJob, bool groupLogin) {
  // Stands before the null check and outside the guarded part, so the secret is also wiped for a
  // null login, yet stays readable for settlePassword until the login has ended.
  WipeSecret wipe{secret};
  if (!login) return kError;
  return rt::guarded(kError, [&]() -> int {
    LoginSection section;
    // Done before any check, so every later failure leaves nobody logged in, even if a user was
    // logged in before.
    login_clearLoggedIn();
    const bool job = reportJob || certifyJob || signingJob;
    QVLIB_LINKEDLISTNODE* list = users_getList();
    // Must be tested before the empty list below. Otherwise a damaged file would look like a first
    // start and hand out the administrator privilege.
    if (users_isUsersFileUnusable()) {
      // A users file that gave no entry refuses everyone, jobs included; it is no new installation.
      logLine(usersText::kLogUnusableFile, users_getUsersFilePath());
      box(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical, usersText::kLoginUnusableFile, users_getUsersFilePath());
      return kError;
    }
    // First start: the current user gets the administrator bit on top of any others, an empty list
    // is created and the user manager is queued. The result is still an error, because no one is
    // logged in. A job skips this branch, gains no privilege from an empty list and goes on to the
    // token check.
    if ((!list || qvList_getSize(list) == 0) && !job) {
      logLine(usersText::kLoginLogNoUsersWarning);
      users_setList(nullptr);
      gSettings.currentUser.ulPrivileges |= USERPRIV_Administrator;
      box(DIALOGID_MsgBoxWarning, MessageBoxIconType_Warning, usersText::kLoginNoUsers);
      logLine(usersText::kLoginLogNoUsers);
      users_setList(users_createList());
      queueFront(USERSLOGIN_CMD_UserManager, nullptr);
      return kError;
    }
    const std::u16string loginW = usersImpl::wide(login);
    logLine(usersText::kLoginLogGettingSettings, loginW.c_str());
    if (users_getUserProfile(list, &gSettings.currentUser, loginW.c_str(), credential, secret, reportJob, certifyJob,
                             signingJob, groupLogin) != 0)
      return kError;
    // Only a typed password can be changed or hashed again, so token logins and jobs skip this.
    // The current-user record is already filled when this step stops the login, but the logged-in
    // flags are still clear.
    if (!job && credential == USERSCRED_Password && !settlePassword(users_getList(), login, secret)) return kError;
    UserProfile& user = gSettings.currentUser;

    bool disciplineLogin = false;
    if (gSettings.login.Type == LOGINTYPE_Native) {
      const std::u16string name = usersImpl::wide(discipline);
      const std::u16string folder = disciplineFolder(name);
      // The empty name is ruled out first, because the folder built for it could be the base
      // folder itself, which may well exist. A missing folder only warns, and the database path
      // below is then tried.
      if (!name.empty() && qvFile_dirExists(folder.c_str()))
        disciplineLogin = disciplines_load(discipline, &user) == 0;
      else
        box(DIALOGID_MsgBox, MessageBoxIconType_Warning, usersText::kLoginDisciplineNotFound, name.c_str(),
            usersImpl::wide(gSettings.login.cStandardA).c_str(), folder.c_str());
    }
    // Reached by a database login and by a native one whose discipline was missing or failed to
    // load.
    if (!disciplineLogin) {
      const int attached = attachDatabase(login, database, discipline, fileDsnFolder);
      if (attached != 0) return attached;
    }

    // The user and standard variables are defined only now, so a login that failed earlier leaves
    // their former values in place.
    defineVariable(u"QUORVEX_CURRENT_USER", loginW, ConfigurationVariableLevel::User);
    if (!isNewOrEdit(gSettings.login.cStandardA))
      defineVariable(u"QUORVEX_STANDARD_NAME", usersImpl::wide(gSettings.login.cStandardA), ConfigurationVariableLevel::Application);
    if (gNoLoginYet) {
      gNoLoginYet = false;
      mdlSystem_setTimerFunction(nullptr, kUsersLoginTimerTicks, &startUpdateTimer, nullptr, false);
    }
    if (disciplineLogin) {
      login_setLoggedIn(false, true);
      // 32768 only when there was nothing to do.
      (void)ftm_updateKTSVersionTable(ftmText::kVersionTable, &gSettings.currentUser);
      postInfo(usersText::kLoginDiscipline, user.cFullNameA, discipline);
    } else {
      login_setLoggedIn(true, false);
      postInfo(usersText::kLoginDatabase, user.cFullNameA, gSettings.login.cDatabaseNameA);
      WChar error[512] = {};
      // Any result but 1 only warns and skips the version table. The user stays logged in to the
      // database.
      if (qvDB_isReadable(error) == 1) {
        logLine(usersText::kLoginLogReadable);
        // 32768 only when there was nothing to do.
        (void)ftm_updateKTSVersionTable(ftmText::kVersionTable, &gSettings.currentUser);
      } else {
        logLine(usersText::kLoginLogNotReadable);
        box(DIALOGID_MsgBox, MessageBoxIconType_Warning, usersText::kLoginReadOnly,
            usersImpl::wide(gSettings.login.cDatabaseNameA).c_str());
      }
    }
    logLine(user.ulPrivileges & USERPRIV_Administrator ? usersText::kLoginLogAdminCheck : usersText::kLoginLogSkipAdminCheck);
    if (user.ulPrivileges & USERPRIV_Administrator) serverConfig_checkForNewerServerVersions();
    if (user.ulPrivileges & USERPRIV_AutoStartDrafting) {
      logLine(usersText::kLoginLogAutoStart);
      queueFront(USERSLOGIN_CMD_DraftingMenu, nullptr);
    }
    if (gSettings.login.WatermarkToolbox) {
      logLine(usersText::kLoginLogToolbox);
      queueFront(USERSLOGIN_CMD_WatermarkToolbox, "1");
    }
    return 0;
  });
}

QV_EXPORT int users_autoLogin(const char* login, int credential, char* secret, const char* database, const char* discipline,
                    const char* fileDsnFolder, bool reportJob, bool certifyJob, bool signingJob, bool groupLogin) {
  const bool job = reportJob || certifyJob || signingJob;
  // For example, login "user1" with neither database nor discipline stops here, while the
  // discipline "Road" alone is enough to go on. No message is shown, and since users_login is not
  // reached, the secret has to be wiped here.
  if (!job && (!login || !*login || ((!database || !*database) && (!discipline || !*discipline)))) {
    if (secret) users_wipeSecret(secret, std::strlen(secret));
    return kError;
  }
  return users_login(login, credential, secret, database, discipline, fileDsnFolder, reportJob, certifyJob,
                     signingJob, groupLogin);
}

QV_EXPORT void users_login_callback(int timerId) {
  rt::guarded([&] {
    // Cancelled before anything else, so the routine runs once even when it returns early below.
    mdlSystem_cancelTimer(timerId);
    WChar url[512] = {}, proxy[512] = {};
    if (qvConfig_getString(u"_QUORVEX_DISCIPLINES_URL", url, 511) != 0) return;
    // The proxy is optional: its result is not checked, and the buffer starts out empty.
    qvConfig_getString(u"_QUORVEX_DISCIPLINES_PROXY", proxy, 511);
    disciplines_updateHttpStart(url, proxy);
  });
}

QV_EXPORT bool users_groupLoginsAllowed(void) {
  bool allow = false;
  qvConfig_getBoolean(u"_QUORVEX_USERS_ALLOW_GROUPS", &allow);
  return allow;
}

QV_EXPORT int users_getWorkspaceGroupCount(void) { return static_cast<int>(usersImpl::workspaceGroups().size()); }

QV_EXPORT bool users_isWorkspaceGroup(const char* name) {
  if (!name || !*name) return false;
  for (const std::string& group : usersImpl::workspaceGroups())
    if (group == name) return true;
  return false;
}

// Indexes follow the variable's order. The list is built again on each call, so an index holds
// only while the variable is unchanged. On false, out is not written.
QV_EXPORT bool users_getWorkspaceGroup(int index, char* out, size_t size) {
  const std::vector<std::string> groups = usersImpl::workspaceGroups();
  if (!out || size == 0 || index < 0 || index >= static_cast<int>(groups.size())) return false;
  copyText(out, size, groups[index].c_str());
  return true;
}

QV_EXPORT void usersLogin_resetForTests(void) {
  login_clearLoggedIn();
  // Lets the next successful login start the update timer again, as after a fresh load.
  gNoLoginYet = true;
}

}  // extern "C"
