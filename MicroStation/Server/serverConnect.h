// serverConnect: the log-in loop every key-in that needs a logged-in user runs.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

// The command the loop queues after a successful login: the product's toolbox, argument "-1".
enum : unsigned { SERVERCONNECT_CMD_Toolbox = 0x031a0100 };

extern "C" {

// Opens the log-in dialog (20) modally again and again until a login succeeds or the user
// cancels. On OK the typed password (the dialog's own buffer, never a setting) goes to
// users_login, which checks it and wipes it. 0 when a user is logged in (at once when one
// already is), else 32768 or the last login's error.
int server_openConnectDialog(void);
// What most administration key-ins check first: a login (the log-in loop runs when nobody is
// logged in) and, when privileges is not 0, one of those privileges of the current user; a
// missing privilege gets the missing-privilege message naming it. True when the key-in may go on.
bool server_requireLogin(uint32_t privileges, WCharCP privilegeName);

}  // extern "C"
