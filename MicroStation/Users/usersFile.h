// usersFile: the users file (extension "pwl"): one line per user or group with check values
// that reveal edited or damaged lines; reading (with the tamper checks, lines from before the
// checks accepted, merging into a list), writing (a temporary file renamed into place, only while
// holding the file's lock file, merged with what other workstations saved meanwhile) and the
// process's users list.
//
// The check values are unkeyed string hashes: they reveal damage, they protect nothing. What
// protects the file is its folder's permissions (see docs/architecture.md).
#pragma once

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

enum {
  USERS_PATH_CHARS = 256,
  USERS_LINE_FIELDS = 22,   // the fields of a line the check values cover
  USERS_EXTRA_FIELDS = 5,   // verifier, must-change flag, two token hashes, their check value
};

extern "C" {

// Destroys the process's users list, resolves the path (_QUORVEX_USERS_FILE, else the server
// folder's "Users\Quorvex.pwl"), remembers it and reads the file into a new list. 32768 when there
// is no file (the list then stays absent), or when the file cannot be read or holds no valid
// entry (the list is then empty and users_isUsersFileUnusable is true until the next read).
int users_readConfigDefinedPasswordFile(void);
// True when the last users_readConfigDefinedPasswordFile found the file but no valid entry in
// it: every log-in is refused (naming the file) and no first installation starts.
bool users_isUsersFileUnusable(void);
// Appends the valid profiles of the file to the list and sorts the list. A bad line is reported
// and skipped; an unreadable file asks to retry. 0 or 32768.
int users_readUsersFile(QVLIB_LINKEDLISTNODE* list, WCharCP path);
// Writes every member, in list order, replacing the file: under the file's lock file, to a
// temporary file renamed into place. When this process has read or written the file before,
// entries other processes added, changed or removed since are merged in (an entry this process
// changed keeps its change), and the list receives the merged result (only when it differs; its
// members are then new, so pointers to the old ones are no longer valid). 0, or 32768 after the
// user cancelled a retry.
int users_writeUsersFile(WCharCP path, QVLIB_LINKEDLISTNODE* list);
// Writes the process's users list to the remembered path.
int users_profile_applyChanges(void);

// The remembered path of the users file (empty before it was resolved).
WCharCP users_getUsersFilePath(void);
void users_setUsersFilePath(WCharCP path);

// Test support: destroys the list, forgets the path and what was read of every file.
void usersFile_resetForTests(void);

}  // extern "C"
