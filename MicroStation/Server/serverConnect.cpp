// serverConnect: the modal log-in loop over the log-in dialog and users_login.
#include "MicroStation/Server/serverConnect.h"

#include <cstring>

#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A group login: group logins are allowed and the login typed names a group.
bool isGroupLogin(const char* login) {
  bool allow = false;
  qvConfig_getBoolean(u"_QUORVEX_USERS_ALLOW_GROUPS", &allow);
  if (!allow) return false;
  const UserProfile* member = users_findFirstByLogin(users_getList(), login);
  return member && users_isGroup(member);
}

}  // namespace

extern "C" int server_openConnectDialog(void) {
  if (loginDialog_loggedIn()) return 0;
  return rt::guarded(kError, [&]() -> int {
    int result = kError;
    for (;;) {
      loginDialog_forgetTypedPassword();
      int action = ACTIONBUTTON_CANCEL;
      if (mdlDialog_openModal(&action, nullptr, LOGINDIALOG_Id) != 0 || action != ACTIONBUTTON_OK) break;
      auto& login = gSettings.login;
      WChar dsn[1024] = {};
      loginDialog_getFileDsnFolder(dsn, 1024);
      const std::string dsnA = rt::toLocale(dsn);
      result = users_login(login.User, USERSCRED_Password, loginDialog_typedPassword(), login.cDatabaseNameA,
                           login.Discipline, dsnA.c_str(), false, false, false, isGroupLogin(login.User));
      if (result == 0) {
        mdlDialog_cmdNumberQueue(0, SERVERCONNECT_CMD_Toolbox, "-1", 1);
        break;
      }
    }
    loginDialog_forgetTypedPassword();
    return loginDialog_loggedIn() ? 0 : (result == 0 ? kError : result);
  });
}

extern "C" bool server_requireLogin(uint32_t privileges, WCharCP privilegeName) {
  if (!loginDialog_loggedIn() && server_openConnectDialog() != 0) return false;
  if (!privileges || (gSettings.currentUser.ulPrivileges & privileges)) return true;
  errorMsg_noPrivilege(privilegeName);
  return false;
}
