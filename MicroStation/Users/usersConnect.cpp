// usersConnect: the modal log-in loop over the log-in dialog and users_login, the
// disconnection, and the connect and disconnect key-ins.
#include "MicroStation/Users/usersConnect.h"

#include <cstring>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/productTexts.h"
#include "MicroStation/Common/mainFlags.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "MicroStation/Users/usersRemember.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDB/qvDB.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"
#include "qvView/qvView.h"
#include "MicroStation/Common/mainCommandNumber.h"

using qv::kError;

namespace {

// The dialogs a disconnection closes besides the toolbox and the editor: Conform, the report
// options and the report viewer list.
constexpr int kDisconnectCloses[] = {30, 32, 250};

bool gReopen = false;  // a disconnection asked from the log-in dialog opens it again

template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}

// No standard locked and none in the standards folder: the first-standard set-up runs.
void offerFirstStandard() {
  char lock[256] = {};
  if (qvConfig_getStringA("QUORVEX_LOCK_STANDARD_NAME", lock, sizeof lock) == 0 && lock[0]) return;
  WChar folder[1024] = {};
  if (qvConfig_getAndExpandN(folder, u"QUORVEX_STANDARDS_DIR", 1023) == 0 && standard_countInDir(folder) > 0) return;
  setText(gSettings.login.cStandardA, productTexts::kUnnamed);
  setText(gSettings.login.Discipline, productTexts::kUnnamed);
  cmd_quorvex_standard_empty(u"");
}

// The name the dialog opens with: the logged-in user's, or the one workspace group after a
// group login.
void presetUserName(bool lastWasGroup) {
  auto& login = gSettings.login;
  if (loginDialog_loggedIn()) {
    setText(login.User, gSettings.currentUser.cLoginNameA);
    return;
  }
  if (users_groupLoginsAllowed() && users_getWorkspaceGroupCount() == 1 && !login.User[0] && lastWasGroup)
    users_getWorkspaceGroup(0, login.User, sizeof login.User);
}

int loginLoop() {
  return rt::guarded(kError, [&]() -> int {
    int result = kError;
    bool lastWasGroup = false;
    for (;;) {
      gReopen = false;
      offerFirstStandard();
      presetUserName(lastWasGroup);
      loginDialog_forgetTypedPassword();
      int action = ACTIONBUTTON_CANCEL;
      if (mdlDialog_openModal(&action, nullptr, LOGINDIALOG_Id) != 0) break;
      auto& login = gSettings.login;
      if (action == ACTIONBUTTON_OK) {
        WChar dsn[1024] = {};
        loginDialog_getFileDsnSearchPath(dsn, 1024);
        const std::string dsnA = rt::toLocale(dsn);
        // A workspace group logs in without a password; the typed one is wiped unused.
        const bool group = users_groupLoginsAllowed() && users_isWorkspaceGroup(login.User);
        lastWasGroup = group;
        char none[1] = "";
        char* secret = loginDialog_typedPassword();
        if (group) users_wipeSecret(secret, std::strlen(secret));
        result = users_login(login.User, USERSCRED_Password, group ? none : secret, login.cDatabaseNameA,
                             login.Discipline, dsnA.c_str(), false, false, false, group || users_groupLoginsAllowed());
        if (result != 0) continue;
        server_takeDatabaseAsDiscipline();
        // The store-password setting keeps a remembered login for the automatic log-in (a token,
        // never the password); a group needs none.
        if (!group) {
          if (login.StorePassword && (gSettings.currentUser.ulPrivileges & USERPRIV_StorePassword))
            users_rememberLogin(login.User);
          else
            users_forgetRememberedLogin(login.User);
        }
        break;
      }
      if (action == SERVERCONNECT_ACTION_Disconnect) {
        // The disconnection opens the dialog again itself.
        gReopen = !mainUtility_isUnloading();
        usersConnect_disconnect();
        gReopen = false;
        result = loginDialog_loggedIn() ? 0 : kError;
        break;
      }
      break;
    }
    loginDialog_forgetTypedPassword();
    if (result == 0 && loginDialog_loggedIn()) mdlDialog_cmdNumberQueue(0, mainCommandNumber(SERVERCONNECT_CMD_Toolbox), "-1", 1);
    return loginDialog_loggedIn() ? 0 : (result == 0 ? kError : result);
  });
}

}  // namespace

extern "C" {

QV_EXPORT int usersConnect_loginLoop(void) { return loginDialog_loggedIn() ? 0 : loginLoop(); }

QV_EXPORT void usersConnect_disconnect(void) {
  rt::guarded([&] {
    // Each step runs whatever the state.
    usersDialog_closeToolbox();
    qvDialog_close(FTEDIALOG_ID);
    for (int id : kDisconnectCloses) qvDialog_close(id);
    draftDialog_close(nullptr, true);
    dialog_closeAllWindows(true, true);
    featureTable_flush(featureModel_getSettings(), false);
    if (login_isConnectedToDatabase()) {
      qvDB_disconnectDatabase();
      mdlSystem_deleteCfgVar(u"QUORVEX_CURRENT_DATABASE");
    } else {
      mdlSystem_deleteCfgVar(u"QUORVEX_CURRENT_DISCIPLINE");
    }
    mdlSystem_deleteCfgVar(u"QUORVEX_CURRENT_USER");
    users_readConfigDefinedPasswordFile();
    login_clearLoggedIn();
    server_noteDisconnected();
    qvDialog_syncRibbon();
  });
  if (gReopen) {
    gReopen = false;
    loginLoop();
  }
}

// While logged in the dialog still opens: its Disconnect button is how a user logs out.
QV_EXPORT void cmd_quorvex_database_connect(WCharCP) { loginLoop(); }

QV_EXPORT void cmd_quorvex_database_disconnect(WCharCP) { usersConnect_disconnect(); }

}  // extern "C"
