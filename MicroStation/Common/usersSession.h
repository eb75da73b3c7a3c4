// usersSession: the session's users and log-in, kept at the bottom so that every area can ask
// about them: the process's users list (read from the users file by MicroStation/Users), its
// rows for a list box, whether a log-in holds, and the log-in prompt the users area hands over.
//
// The users area fills the list and sets the log-in state; its connect loop is handed
// over by the frame when the plug-in starts (login_setConnect). All process-wide, all on the
// host's thread.
#pragma once

#include <string>

#include "MicroStation/Common/usersProfile.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

namespace usersSessionTexts {

// The type column of a users list box.
inline constexpr WChar kTypeGroup[] = u"Group";
inline constexpr WChar kTypeUser[] = u"User";

}  // namespace usersSessionTexts

namespace usersSession {

// A profile's narrow (locale) text as UTF-16 for messages and look-ups: bytes the locale cannot
// convert are kept byte by byte, so a damaged name still shows.
std::u16string wide(const char* text);

}  // namespace usersSession

extern "C" {

// The process's users list (null when absent) and its replacement (the old one is destroyed).
QVLIB_LINKEDLISTNODE* users_getList(void);
void users_setList(QVLIB_LINKEDLISTNODE* list);
// Whether the profile is a group (the group privilege bit); false for null.
bool users_isGroup(const UserProfile* profile);
// The cells of a list row for the profile: the login, with two columns the full name, with three
// the type name ("User" or "Group"). Nothing for a null row or profile.
void usersDialog_fillListRow(ListRowP row, const UserProfile* profile, int columns);
// One row per member: the login, with two columns the full name, with three the type name
// ("User" or "Group"). 32768 for a missing model.
int usersDialog_buildListModelFromUsers(ListModelP model, QVLIB_LINKEDLISTNODE* list, int columns);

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

// Test support: the logged-in flags as a login to a database or a discipline leaves them.
void login_setLoggedInForTests(bool database, bool discipline);

}  // extern "C"
