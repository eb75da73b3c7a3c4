// loginState: the session's log-in state and the log-in prompt (see loginState.h).
#include "MicroStation/Common/loginState.h"

#include "MicroStation/Common/handOver.h"
#include "host/text/HostTypes.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// Two independent flags hold the log-in state, and two function pointers let a higher area supply
// the prompt and the disconnection. The prompt reports its success by setting the flags through
// login_setLoggedIn, and login_connect judges by them.
bool gConnectedToDatabase = false;
bool gLoggedIntoDiscipline = false;
LoginConnect gConnect = nullptr;
LoginDisconnect gDisconnect = nullptr;

}  // namespace

extern "C" {

QV_EXPORT bool loginDialog_loggedIn(void) { return gConnectedToDatabase || gLoggedIntoDiscipline; }
QV_EXPORT bool login_isConnectedToDatabase(void) { return gConnectedToDatabase; }
QV_EXPORT bool login_isLoggedIntoDiscipline(void) { return gLoggedIntoDiscipline; }

QV_EXPORT void login_setLoggedIn(bool database, bool discipline) {
  gConnectedToDatabase = database;
  gLoggedIntoDiscipline = discipline;
}

QV_EXPORT void login_clearLoggedIn(void) { login_setLoggedIn(false, false); }

QV_EXPORT void login_setConnect(LoginConnect connect) {
  handOver_record(__func__);
  gConnect = connect;
}

QV_EXPORT int login_connect(void) {
  if (loginDialog_loggedIn()) return 0;
  const int status = gConnect ? gConnect() : kError;
  // The flags decide, not the prompt's status: a prompt that returns 0 without logging in gives
  // kError, and one that returns 7 gives 7.
  return loginDialog_loggedIn() ? 0 : (status != 0 ? status : kError);
}

QV_EXPORT void login_setDisconnect(LoginDisconnect disconnect) {
  handOver_record(__func__);
  gDisconnect = disconnect;
}

QV_EXPORT void login_disconnect(void) {
  // A disconnection handed over must clear the flags itself, since they are cleared here only
  // without one.
  if (gDisconnect)
    gDisconnect();
  else
    login_clearLoggedIn();
}

QV_EXPORT void login_setLoggedInForTests(bool database, bool discipline) { login_setLoggedIn(database, discipline); }

}  // extern "C"
