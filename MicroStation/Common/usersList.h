// usersList: the session's users list, kept at the bottom so that every area can read it: the
// process's users list (read from the users file by MicroStation/Users, which fills it) and its
// rows for a list box. The log-in state is loginState.h. All process-wide, all on the host's
// thread.
#pragma once

#include <string>

#include "MicroStation/Common/userProfile.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

namespace usersListTexts {

// The type column of a users list box.
inline constexpr WChar kTypeGroup[] = u"Group";
inline constexpr WChar kTypeUser[] = u"User";

}  // namespace usersListTexts

namespace usersList {

// A profile's narrow (locale) text as UTF-16 for messages and look-ups: bytes the locale cannot
// convert are kept byte by byte, so a damaged name still shows.
std::u16string wide(const char* text);

}  // namespace usersList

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

}  // extern "C"
