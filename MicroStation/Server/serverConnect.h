// serverConnect: the check the key-ins that need a logged-in user run first: the session's
// log-in prompt (login_connect, MicroStation/Common/loginState.h; the log-in loop of
// MicroStation/Users/usersConnect.h, handed over when the plug-in loads), then the privilege.
// Everything runs on the host's thread.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// What most administration key-ins check first: a login (the log-in loop runs when nobody is
// logged in) and, when privileges is not 0, one of those privileges of the current user; a
// missing privilege gets the missing-privilege message naming it. True when the key-in may go on.
bool server_requireLogin(uint32_t privileges, WCharCP privilegeName);

}  // extern "C"

// server_requireLogin for the Administrator privilege, the administration key-ins' check.
bool server_requireAdministrator();
