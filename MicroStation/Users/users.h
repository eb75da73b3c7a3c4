// users: users, groups and privileges: the rules that keep a privilege word consistent, the
// look-ups of the users list, display names, and the checks a users list passes before it is
// saved. The list is a qvList whose members are whole UserProfile records.
//
// Everything runs on the host's thread. Texts of profiles are narrow (the locale's code page);
// names handed in by dialogs are wide and compared after conversion.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Common/usersFuncNames.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

// The counter record of usersFunc_countNumLoginMatches.
struct UsersLoginCounter {
  const char* login;
  int count;
};

// The outcome of the checks before save (users_checkAllUserSettings).
typedef enum UsersCheck {
  USERSCHECK_Ok = 0,
  USERSCHECK_EmptyList = -1,  // a list with no members
  USERSCHECK_NoLogin = 1,
  USERSCHECK_InvalidChar = 2,
  USERSCHECK_Apostrophe = 3,
  USERSCHECK_NoPassword = 4,
  USERSCHECK_NoFeatureTables = 5,
  USERSCHECK_NoToolPrivileges = 6,
  USERSCHECK_AdminUserManager = 7,
  USERSCHECK_NoCellLibrary = 8,
  USERSCHECK_NoCells = 9,
  USERSCHECK_ConfirmMismatch = 10,
  USERSCHECK_DuplicateLogin = 11,
} UsersCheck;

typedef struct UsersCheckResult {
  int check;        // UsersCheck
  int member;       // the failing member's number, from 1 (0 when none)
  int count;        // for USERSCHECK_DuplicateLogin: the number of entries with the login
} UsersCheckResult;

// What the user manager does when a check fails: select the member's row (row = number - 1) in
// its list 36911, and after a confirmation mismatch also empty both password fields. The user
// manager registers it; without one nothing is selected.
typedef void (*UsersSelectRowHook)(void* dialog, int row, bool clearPasswordFields);

extern "C" {

// --- privilege words ---------------------------------------------------------------------------
// The nine rules of a consistent word, in order (the user manager applies them at each refresh).
uint32_t users_normalisePrivileges(uint32_t privileges);
// What the users-file reader applies: Administrator implies its three bits, and the locked fields
// whose lock is off are emptied.
void users_normaliseReadProfile(UserProfile* profile);

// --- look-ups ------------------------------------------------------------------------------------
// The first member whose login (full name) equals the text without regard to case; null when
// none or for a missing argument.
UserProfile* users_getProfileFromLoginName(QVLIB_LINKEDLISTNODE* list, WCharCP login);
// The first member whose login equals login exactly (the one a login checks); null when none.
UserProfile* users_findFirstByLogin(QVLIB_LINKEDLISTNODE* list, const char* login);
UserProfile* users_getProfileFromFullName(QVLIB_LINKEDLISTNODE* list, WCharCP fullName);
// List matchers: 0 when the member's login (full name) equals the wide text of context, case
// ignored.
int usersFunc_matchLoginName(void* member, void* context);
int usersFunc_matchFullName(void* member, void* context);
// List visitor: adds 1 to counter->count when the member's login equals counter->login exactly.
int usersFunc_countNumLoginMatches(void* member, void* counter);
// List comparator: ascending by login, byte by byte.
int usersFunc_sortUsersList(int* swap, QVLIB_LINKEDLISTNODE* node, QVLIB_LINKEDLISTNODE* next,
                            void* context);
int users_sortList(QVLIB_LINKEDLISTNODE* list);
// A new empty users list.
QVLIB_LINKEDLISTNODE* users_createList(void);
// Appends a copy of the profile; 0 or 32768.
int users_appendProfile(QVLIB_LINKEDLISTNODE* list, const UserProfile* profile);

// --- names ---------------------------------------------------------------------------------------
// "Group" or "User" in a shared buffer (the last contents for a missing profile).
WCharCP users_getUserTypeName(const UserProfile* profile);
// The full name cut to size - 1, then " (login)" when the login is not empty; 32768 for a
// missing output or when both names are empty (the output then empty).
int users_buildDisplayName(WCharP out, WCharCP fullName, WCharCP login, size_t size);
// The text before the first "(" and the text between "(" and ")", both trimmed; each output
// optional (name: 128, login: 64 bytes); 32768 without a display name or without any output.
int users_splitDisplayName(char* name, char* login, const char* displayName);
// usersFunc_getFirstName, usersFunc_getInitials: MicroStation/Common/usersFuncNames.h.
// List visitor: appends a group's login to the ';'-list *text (a growing heap text).
int users_buildGroupStringAsList(void* profile, void* text);

// --- checks before save ----------------------------------------------------------------------
// The eleven checks without showing anything: true when the list may be saved; otherwise the
// first problem in *result (may be null). An absent list is valid.
bool users_checkAllUserSettings(QVLIB_LINKEDLISTNODE* list, UsersCheckResult* result);
// The checks with their messages: reports the first problem and has the user manager select
// its row.
bool users_verifyAllUserSettings(void* dialog, QVLIB_LINKEDLISTNODE* list);
void users_setSelectRowHook(UsersSelectRowHook hook);

// --- the current login ---------------------------------------------------------------------------
// Copies a profile into gSettings.currentUser without its verifier and token hashes (the record
// is published to the dialog manager), then hands the new login name to the toolkit's messages.
// 32768 for a missing profile.
int users_setCurrentUser(const UserProfile* profile);
// What the user is logged in to: the discipline (login type 1) or the database name.
const char* login_getActiveDataTypeNameP(void);

// --- the save-settings block -------------------------------------------------------------------
void users_blockSaveSettings(bool block);
bool users_isSaveSettingsBlocked(void);

// Test support: forgets the hook, the block flag and the shared type-name buffer.
void users_resetForTests(void);

}  // extern "C"
