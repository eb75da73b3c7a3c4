// qvDB: the database interface the rest of the plug-in calls, over the connection layer
// (qvDBWin): attaching a database by data-source name or by file DSN on a search path (with the
// Access driver checks and their prompts), statements, cursors, rows and descriptions in the
// system's status convention with readable error texts, and the file-DSN functions: finding a
// file DSN on a search path, reading and rewriting its key=value lines, and copying it for
// another driver.
//
// Status: 0, 32768, or the connection layer's code (usually -1), unless a function returns a
// truth value or a count. Error text buffers are wide and hold at least 512 characters (1024 for
// qvDB_showError). Names that go into statements must be plain identifiers (see qvDBWin.h);
// values are bound as parameters; a condition text (qvDB_deleteTable) is the caller's SQL.
// Message boxes: qvDB_attachDatabase, qvDB_showError and qvStringList_createFromDBTable.
#pragma once

#include <cstdint>

#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"
#include "qvDB/qvDBWin.h"

extern "C" {

// --- attaching ----------------------------------------------------------------------------------
// Attaches "DSN=<name>", or, with a non-empty search path, the file DSN of that base name found
// on it ("FileDSN=<path>", after the Access driver checks). Shows a box when the file DSN is not
// found (32768) and when the attach fails (the connection layer's code); a cancelled attach gives
// 32768 without a box.
int qvDB_attachDatabase(WCharCP name, WCharCP searchPath);
// 8-bit name buffer (256 bytes) and search path; after a successful attach the attached
// database's name is copied back into the buffer when it differs.
int qvDB_attachDatabaseA(char* name, const char* searchPath);
void qvDB_disconnectDatabase(void);
bool qvDB_isConnected(void);
// 1 when the table list of the attached database can be read; else 0 with "ERROR: Could not read
// from the active database.\n" and the error's text in errorText.
int qvDB_isReadable(WCharP errorText);
// The base name of the attached database (257 characters): the file DSN's name, or for "DSN="
// the whole attach text. 32768 when not attached or empty.
int qvDB_getActiveDatabase(WCharP out);
int qvDB_getActiveDatabaseA(char* out);
// At most 256 characters of the attach text ("FileDSN=..." or "DSN=..."); 32768 when not attached.
int qvDB_getActiveFileDSNPath(WCharP out);
// 1 when name is not empty and is the attached database's base name (case ignored), else 0.
int qvDB_isDBActive(WCharCP name);
// The connect string (at most 255 characters are kept) into out of maxLength characters with the
// terminator. Always 0.
int qvDB_getConnectString(WCharP out, int maxLength);
// The value of the first ";"-entry of the connect string that begins with key (case ignored),
// into out of maxLength bytes with the terminator; 0, else 32768 (also when not attached).
int qvDB_getDSNParameterA(char* out, const char* key, int maxLength);
// qvDB_getDSNParameterA with the key "DRIVER"; 32768 for a null out.
int qvDB_getDatabaseDriverName(char* out, int maxLength);

// --- statements, cursors, rows --------------------------------------------------------------------
// 32768 for a null or empty statement, else the connection layer's code.
int qvDB_processSQL(WCharCP statement);
// 32768 when either is missing, else the connection layer's code.
int qvDB_openCursorWithID(uint16_t* cursor, WCharCP statement);
// 0 when a row was fetched; 1 at the end of the rows, for an unknown cursor or a null descriptor.
int qvDB_fetchRowByID(MS_sqlda* descriptor, uint16_t cursor);
// 0 when the cursor existed and was closed, else 32768.
int qvDB_closeCursorByID(uint16_t cursor);
// Frees and zeroes; 32768 for null, else 0.
int qvDB_freeSQLDADescriptor(MS_sqlda* descriptor);
bool qvDB_findTable(WCharCP table);
// The table's columns (and first row); 32768 without a descriptor.
int qvDB_describeTable(MS_sqlda* descriptor, WCharCP table);
// 0 with a new host string list (six info fields) of every table name, else 32768.
int qvDB_describeDatabase(StringListP* list);
// The table's number of rows, -1 when it cannot be counted.
int qvDB_getNumTableRows(WCharCP table);

// --- tables ---------------------------------------------------------------------------------------
// Inserts one row: every column of the descriptor, its value bound as a parameter (an empty text
// value as the empty text, an empty number as 0, an empty date or binary value as null).
int qvDB_insertRowBySqlData(MS_sqlda* descriptor, WCharCP table, WCharP errorText);
// A row batch: between begin and end, rows inserted into that table with qvDB_insertRowBySqlData
// reuse prepared statements while their columns stay the same, and where the database takes
// multi-row VALUES they wait and go in groups: an insert's status is then that of the group it
// sent, and the end sends the rest (0, or the status of the first refused row, its text into
// errorText). End before the table is dropped or renamed, or the connection changes.
int qvDB_beginRowBatch(WCharCP table);
int qvDB_endRowBatch(WCharP errorText);
// CREATE TABLE with this module's type table (text types 12 only; long text by driver family).
int qvDB_createTableFromSqlData(WCharCP table, MS_sqlda* descriptor, WCharP errorText);
int qvDB_copyTable(WCharCP destination, WCharCP source, WCharCP memoType, WCharP errorText);
// "RENAME TABLE"; when the driver refuses it, a copy under the new name and a drop of the old.
int qvDB_renameTable(WCharCP newName, WCharCP oldName, WCharCP memoType, WCharP errorText);
int qvDB_dropTable(WCharCP table, WCharP errorText);
int qvDB_dropColumnFromTable(WCharCP table, WCharCP column, WCharP errorText);
// "DELETE FROM <table> <condition>;" with the caller's condition (for example a WHERE clause).
int qvDB_deleteTable(WCharCP table, WCharCP condition, WCharP errorText);

// --- error texts ------------------------------------------------------------------------------------
// The prefix, and for a code above 0 "\n\nThe database server returned the following error " and
// "message:\n\n<filed text>" or "code: <code>."; at most maxLength characters. Always 0.
int qvDB_getErrorText(WCharP out, WCharCP prefix, int maxLength, int code);
// Shows the error text of a prefix (box -120, warning). Always 0.
int qvDB_showError(WCharCP prefix, int code);
// Start-up hook for database drivers: nothing to do. Always 0.
int qvDB_initialiseDBDrivers(WCharCP text);
// Appends the table's column names to the list (those that occur in filter, case ignored, when a
// filter is given); a box -97 when the table cannot be described.
int qvStringList_createFromDBTable(StringListP list, WCharCP filter, WCharCP table);

// --- file DSNs ------------------------------------------------------------------------------------
// The first file of the ';'-separated search path whose base name is name (case ignored): 0 with
// its full path in out (256 characters, may be null); 32768 otherwise, out then holding the name.
int qvDB_findFileDSN(WCharP out, WCharCP name, WCharCP searchPath);
// The value of key (case ignored) in a file DSN, into out of maxLength characters with the
// terminator: the first match, or with takeLast the last. 0, else 32768.
int qvDB_getKeyValueFromFileDSN(WCharP out, WCharCP key, WCharCP path, int maxLength, bool takeLast);
// Rewrites every line of key as "key=value" (and adds one with add when there is none); the file
// is replaced only when everything was written. *changed (may be null): a line was written.
int qvDB_setKeyValueInFileDSN(bool* changed, WCharCP path, WCharCP key, WCharCP value, bool add);
// Makes a copy of a file DSN for another driver: the user chooses the new file in the host's
// save dialog (proposed: the same folder and extension, " (ACE)" added to the name; starting
// folder from _QUORVEX_FILEDSN_DIR when the proposal has none); the file DSN is copied there
// unless it is the same file, and the copy's DRIVER line becomes driverName. 0 with *goOn set,
// the new path in newPath (256 characters) and "FileDSN=<new path>" in connect (at least 264
// characters); otherwise 32768 with *goOn cleared (dialog cancelled, copy or rewrite failed).
// 32768 without a dialog when an argument other than searchPath is missing. searchPath (may be
// null) is not used: the dialog's folder comes from the configuration variable.
int qvDB_rewriteFileDSNDriver(bool* goOn, WCharP newPath, WCharCP fileDSN, WCharP connect, WCharCP searchPath,
                              WCharCP driverName);

}  // extern "C"
