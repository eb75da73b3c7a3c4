// serverConnect: the log-in and connection functions of the standards server, by the names other
// programs and the command rows call them: the log-in loop, the disconnection and its status,
// the check the key-ins that need a logged-in user run first, the database name taken as the
// discipline's, the batch usage and the file data sources of a search path.
//
// The log-in loop and the disconnection use the users area's dialogs, which lie above Server
// (Server < Manager < Users), so they run through the session's log-in prompt and disconnection
// (login_connect, login_disconnect, MicroStation/Common/loginState.h): the users area's loop and
// disconnection (MicroStation/Users/usersConnect.h), handed over when the plug-in loads.
// Everything runs on the host's thread.
#pragma once

#include <cstdint>

#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"

extern "C" {

// The log-in loop (usersConnect_loginLoop): the log-in dialog (20) opened modally again and again
// until a login succeeds or the user cancels; 0 at once when a user is logged in already. 0 when
// a user ends up logged in, else 32768 or the last login's error.
[[nodiscard]] int server_openConnectDialog(void);
// The disconnection (usersConnect_disconnect): the product's windows closed, the loaded feature
// tables destroyed, the database connection closed, the current-user variables undefined, the
// users file read again, the logged-in flags cleared, the status "<Not connected to server>";
// the log-in loop again when its dialog asked for the disconnection.
void server_disconnectDatabase(void);
// The connection status text ("<Not connected to server>" after a disconnection, empty before).
WCharCP server_getConnectionStatus(void);
// The disconnection's note of its status (the users area's disconnection calls it).
void server_noteDisconnected(void);

// Copies the database name into the discipline name after a database login (type database, a
// database name that differs from the discipline's).
void server_takeDatabaseAsDiscipline(void);

// Prints the batch usage to the standard output: the version, the command line, the options
// with the default log file (QUORVEX_LOG_FILE expanded, else the batch report log under
// APPDATA), and an example.
void server_printBatchUsage(void);
// The names of the file data sources a search path finds (a ';'-list of files and patterns,
// such as _QUORVEX_FILEDSN_DIR): *list is replaced by them without folder and extension. When
// none is found, a missing list is created and defaultName (may be null) becomes its only
// member. 0, or 32768 for a missing list or path, or when nothing could be listed.
[[nodiscard]] int server_createDSNStringList(StringListP* list, WCharCP searchPath, WCharCP defaultName);

// What most administration key-ins check first: a login (the log-in loop runs when nobody is
// logged in) and, when privileges is not 0, one of those privileges of the current user; a
// missing privilege gets the missing-privilege message naming it. True when the key-in may go on.
bool server_requireLogin(uint32_t privileges, WCharCP privilegeName);

}  // extern "C"

// server_requireLogin for the Administrator privilege, the administration key-ins' check.
bool server_requireAdministrator();
