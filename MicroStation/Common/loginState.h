// loginState: the session's log-in state, kept at the bottom so that every area can ask about it:
// whether a log-in holds (to a database, to a discipline) and the log-in prompt the users area
// hands over. The users area's log-in sets the state; its connect loop and its disconnection are
// handed over by the frame when the plug-in starts (login_setConnect, login_setDisconnect). All
// process-wide, all on the host's thread.
#pragma once

extern "C" {
// True while logged in to a database or a discipline.
bool loginDialog_loggedIn(void);
bool login_isConnectedToDatabase(void);
bool login_isLoggedIntoDiscipline(void);
// The log-in's outcome: logged in to a database, to a discipline (either, both or neither).
void login_setLoggedIn(bool database, bool discipline);
// The disconnect: clears both logged-in flags.
void login_clearLoggedIn(void);

// The log-in prompt: 0 when logged in (the prompt asked when not yet), else the prompt's failure.
// Until a prompt is handed over a session that is not logged in stays so (32768).
typedef int (*LoginConnect)(void);
void login_setConnect(LoginConnect connect);
int login_connect(void);

// The disconnection the users area hands over with the prompt (its windows, tables, database
// connection and users file, then the prompt again when its dialog asked for it). Until one is
// handed over a disconnection only clears the logged-in flags.
typedef void (*LoginDisconnect)(void);
void login_setDisconnect(LoginDisconnect disconnect);
void login_disconnect(void);

// Test support: the logged-in flags as a login to a database or a discipline leaves them.
void login_setLoggedInForTests(bool database, bool discipline);

}  // extern "C"
