// win_users: the accounts of the local user database, as the network-management service lists
// them.
//
// Owns the enumeration of the normal user accounts (user ids in the range the system gives
// ordinary users, UID_MIN to UID_MAX of /etc/login.defs, 1000 to 60000 when it says nothing) with
// their full names (the first field of the comment field), and the lookup of one account's full
// name. The database is the system's (getpwent), or a file in passwd format named by
// win_setUserDatabase or $WIN_USER_DATABASE. Only the local computer is served: a server name
// other than null, empty or this computer's host name is not found.
#pragma once

#include <cstddef>

extern "C" {

struct win_UserInfo {
  char16_t* name;      // account name
  char16_t* fullName;  // full name, empty when the account has none
};

// Lists the normal accounts into a new array (runtime heap; free with win_freeLocalUsers).
// 0; WIN_NERR_InvalidComputer for another server; the Windows error of a database that cannot
// be read (then *users is null and *count 0); WIN_ERROR_INVALID_PARAMETER for null outputs.
int win_enumLocalUsers(const char16_t* server, struct win_UserInfo** users, size_t* count);
void win_freeLocalUsers(struct win_UserInfo* users, size_t count);

// The full name of an account into out (size units): 0 (an empty text when the account has no
// full name), WIN_NERR_UserNotFound, WIN_NERR_InvalidComputer or WIN_ERROR_INSUFFICIENT_BUFFER.
int win_getUserFullName(const char16_t* server, const char16_t* user, char16_t* out, size_t size);

// Points the lookups at a passwd-format file (null: back to $WIN_USER_DATABASE or the system).
void win_setUserDatabase(const char16_t* passwdFile);

}  // extern "C"
