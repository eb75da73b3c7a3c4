// serverConnect: the login-and-privilege check of the key-ins that need a logged-in user.
#include "MicroStation/Server/serverConnect.h"

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/serverMessages.h"
#include "errorMsg/errorMsg.h"

extern "C" {

QV_EXPORT bool server_requireLogin(uint32_t privileges, WCharCP privilegeName) {
  if (login_connect() != 0) return false;
  if (!privileges || (gSettings.currentUser.ulPrivileges & privileges)) return true;
  errorMsg_noPrivilege(privilegeName);
  return false;
}

}  // extern "C"

bool server_requireAdministrator() {
  return server_requireLogin(USERPRIV_Administrator, serverMessages::kPrivilegeAdministrator);
}
