// usersConnect: the log-in loop every key-in that needs a logged-in user runs and the
// disconnection (handed over as the session's log-in prompt and disconnection, login_connect and
// login_disconnect in MicroStation/Common/loginState.h; the server's server_openConnectDialog and
// server_disconnectDatabase, MicroStation/Server/serverConnect.h, run them), and the connect and
// disconnect key-ins.
//
// The log-in dialog (20) returns OK (3), Cancel (4) or Disconnect (7). A disconnection asked
// from the dialog opens the dialog again (the re-open flag), unless the plug-in is unloading.
// Everything runs on the host's thread.
#pragma once

#include "host/text/HostTypes.h"

// The command the loop queues after a successful login: the product's toolbox, argument "-1".
enum : unsigned { SERVERCONNECT_CMD_Toolbox = 0x031a0100 };
// The log-in dialog's Disconnect answer.
enum : int { SERVERCONNECT_ACTION_Disconnect = 7 };

extern "C" {

// Opens the log-in dialog (20) modally again and again until a login succeeds or the user
// cancels; 0 at once when a user is logged in already (login_connect asks it only then). Each pass first runs the first-standard set-up when no standard is locked and the
// standards folder is empty, and names the logged-in user, or (groups allowed, one workspace
// group, no name, the last pass a group login) that group. On OK a member of the workspace
// groups logs in as a group without password; anyone else with the typed password (the dialog's
// own buffer, never a setting), which users_login checks and wipes. After a database login the
// discipline name takes the database's. Disconnect disconnects and opens the dialog again. A
// successful login queues the toolbox command with "-1". 0 when a user ends up logged in, else
// 32768 or the last login's error.
[[nodiscard]] int usersConnect_loginLoop(void);
// Disconnects: closes the toolbox, the feature table editor, the dialogs 30, 32 and 250, the
// drafting menus and the product's windows; destroys the loaded feature tables; closes the
// database connection and undefines QUORVEX_CURRENT_DATABASE (else QUORVEX_CURRENT_DISCIPLINE),
// undefines QUORVEX_CURRENT_USER; reads the users file again, clears the logged-in flags and
// notes "<Not connected to server>" (server_noteDisconnected); runs the log-in loop again when
// the dialog asked for it.
void usersConnect_disconnect(void);

// The key-ins: the log-in loop (its dialog opens also while logged in, to disconnect), and the
// disconnection.
void cmd_quorvex_database_connect(WCharCP unparsed);
void cmd_quorvex_database_disconnect(WCharCP unparsed);

}  // extern "C"

