// fteLock: the editor's lock files of tables kept as native dictionary files. While the editor is
// open it holds one lock file per loaded table (qvFile_createLockFile: USER=, COMPUTER=, DATE=
// lines), so a second editor of the same discipline opens read-only.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Locks the dictionary file of every loaded table, in list order, with the logged-in user and
// this computer's name; does nothing unless the login keeps native tables and the user may edit.
// A table another owner holds shows the "Feature Table Locked" prompt (unless suppressed before):
// OK, or a suppressed prompt, makes the editor read-only and goes on with the next table; Cancel
// releases what was locked and stops. 0 when the editor may open; 32768 after Cancel.
QV_EXPORT int fteLock_lockTables(void);
// Closes and deletes every held lock file; a warning names each one that could not be deleted
// and the others are still released. 0 when all went; 32768 when one stayed.
QV_EXPORT int fteLock_releaseTables(void);
// The number of lock files held.
QV_EXPORT int fteLock_heldCount(void);

}  // extern "C"
