// qvDBWin: the plug-in's one ODBC connection (CDBWinConnection) and everything built directly on
// it: attaching and detaching, at most three numbered cursors, fetching rows into the row
// descriptor MS_sqlda, describing tables and the database, executing statements, the error texts
// filed by error code, the driver-family queries; table creation, copies and whole-table
// transfer; Access file DSNs, Jet connect texts and the ODBC administrator.
//
// Status: 0 for success, 32768 for failure, or the ODBC return code of a failed driver call
// (usually -1), unless a function returns a truth value. No exception leaves these functions:
// database failures are filed as error texts under their code ("%d") and turned into results.
//
// Text: W functions take wide text; A functions 8-bit text of the current C locale. Names that
// become part of a statement (tables, columns) must be plain identifiers: letters, digits, "_",
// "#", "$" and inner blanks, at most 128 characters; a name that is not a regular identifier is
// quoted with the driver's identifier quote, any other name is refused. Values never enter
// statement text: they are bound as parameters.
//
// Memory: descriptor arrays, their texts and description arrays come from the process heap
// (malloc), not the host allocator, and are freed by this module's free functions.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

// One table row: the column count and seven arrays of that many entries. Zero a descriptor
// before its first use; free its contents with qvDBWin_freeSQLDADescriptorW/A.
typedef struct MS_sqlda {
  int16_t numColumns;
  WChar** name;        // column names
  WChar** value;       // the row's values as text; null when the value could not be read
  int16_t* type;       // ODBC SQL type (12 VARCHAR, 4 INTEGER, 8 DOUBLE, ...)
  int16_t* length;     // 0 when filled by this module
  int16_t* scale;      // decimal digits
  int16_t* precision;  // column size, cut to 16 bits
  int16_t* nullable;   // 0: the column does not accept nulls
} MS_sqlda;

// The same with 8-bit names and values.
typedef struct MS_sqldaA {
  int16_t numColumns;
  char** name;
  char** value;
  int16_t* type;
  int16_t* length;
  int16_t* scale;
  int16_t* precision;
  int16_t* nullable;
} MS_sqldaA;

// Open options of qvDBWin_attachDatabaseExtW.
enum {
  QVDBWIN_OPEN_Exclusive = 1,
  QVDBWIN_OPEN_ReadOnly = 2,
  QVDBWIN_OPEN_CursorLib = 4,
  QVDBWIN_OPEN_NoOdbcDialog = 8,
  QVDBWIN_OPEN_ForceOdbcDialog = 16,
};

extern "C" {

// --- connection -------------------------------------------------------------------------------
// Detaches when connected, then opens the connect text without any ODBC dialog. 0; 32768 when
// the open reports failure; the driver's code when it refuses.
int qvDBWin_attachDatabaseW(WCharCP connect);
int qvDBWin_attachDatabaseA(const char* connect);
// The same with the caller's open options (QVDBWIN_OPEN_*).
int qvDBWin_attachDatabaseExtW(WCharCP connect, uint32_t options);
// The connect text of a File DSN path: "FileDSN={path}", the path braced so that a ';' or '='
// in it stays part of the path, into out of size characters with the terminator. 32768 for a
// path holding '}' or a control character (it could end the braces) or one that does not fit.
int qvDBWin_fileDSNConnectW(WCharP out, int size, WCharCP path);
// Opens the connection through the ODBC data-source dialog. There is no such dialog here, so
// the open reports failure and the result is false.
bool OpenDB(void);
// Closes the connection and clears the attach text and the driver name. Cursors stay registered.
void qvDBWin_disconnectDatabase(void);
bool qvDBWin_isConnected(void);

// --- cursors ----------------------------------------------------------------------------------
// Opens a cursor on a SELECT statement and stores its number (1, 2, ...; a closed number is
// reused) in *cursor. At most three cursors are open at a time; a fourth is refused with 32768
// and no number is written. The W and T forms read the whole result (a snapshot), the A form
// reads row by row (forward-only).
int qvDBWin_openCursorWithIDW(uint16_t* cursor, WCharCP statement);
int qvDBWin_openCursorWithIDT(uint16_t* cursor, WCharCP statement);
int qvDBWin_openCursorWithIDA(uint16_t* cursor, const char* statement);
// The W form of a cursor that reads row by row into one row buffer (forward-only): for a reader
// that takes each row once (qvDBWin_visitRowsW), so the result is never held whole.
int qvDBWin_openForwardCursorW(uint16_t* cursor, WCharCP statement);
// Fills the descriptor from the cursor's current row and moves on. A descriptor that holds a
// row with the same column count is freed first. False at the end of the rows (descriptor
// untouched) and for a number that is not registered.
bool qvDBWin_fetchRowByIDW(MS_sqlda* descriptor, uint16_t cursor);
bool qvDBWin_fetchRowByIDA(MS_sqldaA* descriptor, uint16_t cursor);
// Hands each remaining row of the cursor to visit, as qvDBWin_fetchRowByIDW would fill it (a null
// value as the empty text, a binary as hex digits), but lent, not copied: the row and its texts
// are valid during the call only. The cursor moves past each row the visitor takes (returns 0
// for); the row it stops at stays the current row. 0 when every row was visited, the visitor's
// own nonzero status when it stops, else the failure's code (32768 for an unknown cursor or a
// null visitor).
int qvDBWin_visitRowsW(uint16_t cursor, int (*visit)(const MS_sqlda* row, void* context), void* context);
// True when the cursor existed and was closed.
bool qvDBWin_closeCursorWithID(uint16_t cursor);

// --- statements and descriptions ----------------------------------------------------------------
// Executes one statement that returns no rows.
int qvDBWin_processSQLW(WCharCP statement);
int qvDBWin_processSQLA(const char* statement);
// Zeroes the descriptor and fills it with the table's columns and the values of its first row
// (null values for a table without rows). 0, or the failure's code.
int qvDBWin_describeTableW(MS_sqlda* descriptor, WCharCP table);
int qvDBWin_describeTableA(MS_sqldaA* descriptor, const char* table);
// The names of every table the driver lists, in catalog order, as a new array of *count texts
// (free with qvDBWin_freeStringsArrayW/A). False when not connected or the catalog fails.
bool qvDBWin_describeDatabaseW(WChar*** tables, int* count);
bool qvDBWin_describeDatabaseA(char*** tables, int* count);
// True when the attached database has a table of that name (case ignored).
bool qvDBWin_findTableW(WCharCP table);
bool qvDBWin_findTableA(const char* table);

// --- descriptors --------------------------------------------------------------------------------
// Allocates the seven arrays, zeroed, for the descriptor's column count; the nullable array, or
// null when an allocation failed (nothing is then allocated).
int16_t* qvDBWin_allocateSQLDA(MS_sqldaA* descriptor);
int16_t* qvDBWin_allocateSQLDW(MS_sqlda* descriptor);
// Frees every name and value and the arrays, and zeroes the descriptor; null is ignored.
void qvDBWin_freeSQLDADescriptorA(MS_sqldaA* descriptor);
void qvDBWin_freeSQLDADescriptorW(MS_sqlda* descriptor);
// Frees a description array of count texts.
void qvDBWin_freeStringsArrayA(char** array, int count);
void qvDBWin_freeStringsArrayW(WChar** array, int count);

// --- error texts --------------------------------------------------------------------------------
// True when a text is filed under the code; copies at most 511 characters of it (A: bytes).
bool qvDBWin_getErrorTextW(WCharP out, int code);
bool qvDBWin_getErrorTextA(char* out, int code);
// Builds the error report: the prefix and a line feed; "The following SQL statement could not
// be processed:\n\n", the statement and a line feed; "The database server returned the following
// error message:\n\n" and the text filed under the code. Each part only when given or filed; at
// most 511 characters go to out, which may be the prefix's buffer. Always 1.
int qvDBWin_getSQLErrorTextW(WCharP out, WCharCP prefix, WCharCP statement, int code);
int qvDBWin_getSQLErrorTextA(char* out, const char* prefix, const char* statement, int code);

// --- the attached database ------------------------------------------------------------------------
// True when the attach text or the connect string is not empty; copies at most 256 characters of
// the attach text (257-character buffer) and 1024 of the connect string (1025) into the outputs
// given. The connect string is the driver manager's, passwords included: mask it before showing.
bool qvDBWin_getActiveDatabaseW(WCharP attachText, WCharP connectString);
bool qvDBWin_getActiveDatabaseA(char* attachText, char* connectString);
// At most the first 255 characters of the connect string, in a module buffer valid until the
// next call.
WCharCP qvDBWin_getConnectStringW(void);
const char* qvDBWin_getConnectStringA(void);
// The longest table name the attached server keeps, in bytes of UTF-8 (PostgreSQL: 63; longer
// names are cut by the server); 0 when the driver states no limit or nothing is attached.
unsigned qvDBWin_getMaxTableNameBytes(void);
// The driver name (the first DRIVER= entry of the connect string) as 8-bit text, at most 255
// bytes; 32768 for a null output or an empty driver name.
int qvDBWin_getDriverName(char* out);

// --- driver families: the driver name contains one of the family's texts (case matters) ----------
bool qvDBWin_driverIsAS400(void);
bool qvDBWin_driverIsDBase(void);
bool qvDBWin_driverIsInformix(void);
bool qvDBWin_driverIsMSAccess(void);
bool qvDBWin_driverIsMSExcel(void);
bool qvDBWin_driverIsMSParadox(void);
bool qvDBWin_driverIsMSSQL(void);
bool qvDBWin_driverIsMSText(void);
bool qvDBWin_driverIsMySQL(void);
bool qvDBWin_driverIsOracle(void);
bool qvDBWin_driverIsPostgreSQL(void);
bool qvDBWin_driverIsSybase(void);
bool qvDBWin_driverIsVisualFoxPro(void);
// Whether the attached database takes several rows in one INSERT's VALUES (SQLite and
// PostgreSQL, by the name the DBMS gives itself, whatever the driver's or data source's name).
bool qvDBWin_takesMultiRowValues(void);
// Whether the attached database is SQLite (by the name the DBMS gives itself).
bool qvDBWin_isSQLite(void);

// --- tables -------------------------------------------------------------------------------------
// Error texts (errorText, may be null) hold at least 512 characters (A forms: bytes) and receive
// a readable report on failure. memoType (may be null or empty) is the column type used for long
// text columns instead of the driver's own.
//
// Creates a table with the descriptor's columns, typed for the connected driver (columns of
// types without a type text are left out). 32768 for a missing name or descriptor.
int qvDBWin_createTableFromSqlData(WCharCP table, MS_sqlda* descriptor, WCharCP memoType, WCharP errorText);
// Creates a table with the columns of another.
int qvDBWin_createTableW(WCharCP table, WCharCP likeTable, WCharCP memoType, WCharP errorText);
// 8-bit form; 0 when either name is missing.
int qvDBWin_createTableA(const char* table, const char* likeTable, const char* memoType, char* errorText);
// Copies every row of the source into the destination, creating the destination like the
// source when it does not exist.
int qvDBWin_copyTableW(WCharCP destination, WCharCP source, WCharCP memoType, WCharP errorText);
int qvDBWin_copyTable(const char* destination, const char* source, const char* memoType, char* errorText);
int qvDBWin_dropTableW(WCharCP table, WCharP errorText);
// "ALTER TABLE <from> RENAME TO <to>;" (both names checked and quoted).
int qvDBWin_renameTableW(WCharCP from, WCharCP to, WCharP errorText);
// "CREATE UNIQUE INDEX <index> ON <table> (<column>);" (every name checked and quoted).
int qvDBWin_createUniqueIndexW(WCharCP index, WCharCP table, WCharCP column, WCharP errorText);
// "DROP INDEX <index>;" (the name checked and quoted).
int qvDBWin_dropIndexW(WCharCP index, WCharP errorText);
// The name as statements carry it (quoted unless it is a regular identifier) into out of size
// characters with the terminator; 32768 for a name that is not valid or does not fit.
int qvDBWin_quoteNameW(WCharP out, int size, WCharCP name);
// A transaction on the connection: begun only when none is open and the driver has them (false
// otherwise: the statements then take effect one by one). Commit gives 0 or the failure's code
// (the work is then rolled back); rollback undoes everything since the begin.
bool qvDBWin_beginTransaction(void);
int qvDBWin_commitTransaction(void);
void qvDBWin_rollbackTransaction(void);
// Reads every row into a new array of *count descriptors (*rows; free with
// qvDBWin_freeEntireTable). A table without rows gives one descriptor of its columns and a count
// of 0; a missing table gives 0 with no rows. 0 and nothing done for a missing argument.
int qvDBWin_readEntireTable(WCharCP table, MS_sqlda** rows, int* count, WCharP errorText);
// Inserts every row (the columns with a value), creating the table from the first row when it
// does not exist; rows without any value are skipped. The rows go in as one transaction where
// the driver has them; a failing row stops the writing and the rows before it stay.
int qvDBWin_writeEntireTable(WCharCP table, MS_sqlda* rows, int count, WCharCP memoType, WCharP errorText);
// Frees each of the count descriptors and the array (also the one descriptor of an empty
// table's read) and nulls *rows. 32768 for a null pointer, else 0.
int qvDBWin_freeEntireTable(MS_sqlda** rows, int count);
// Copies a table from one database to another through memory. A missing source table fails.
// The rows are written into a new table that replaces the destination only when every row
// arrived, so a failed copy leaves the destination as it was. The destination database stays
// attached. 32768 for a missing destination table name.
int qvDBWin_copyTableExtW(WCharCP sourceConnect, WCharCP sourceTable, WCharCP destinationConnect,
                          WCharCP destinationTable, WCharCP memoType, WCharP errorText);
// The text made safe for a single-quoted SQL literal (line feeds removed, single quotes
// doubled); out holds twice the text's length plus one. Written only when both are given.
// Always 32768.
int qvDBWin_escapeStringW(WCharP out, WCharCP text);
int qvDBWin_escapeStringA(char* out, const char* text);

// --- Access file DSNs, Jet connect texts, the ODBC administrator -----------------------------------
// Writes the thirteen lines of an Access file DSN (8-bit text) for the newer or the older driver.
bool qvDBWin_createAccessFileDSN(WCharCP dsnPath, WCharCP databasePath, bool newerDriver);
// The template file DSN's text (cut to size - 1 characters) followed by "DBQ=" and the database
// path, within size characters. 0, else non-zero.
int qvDBWin_createJetConnectStr(WCharP out, int size, WCharCP templatePath, WCharCP databasePath);
// Writes test.dsn in the folder of path: the template's text, "\nDBQ=", the database path and
// "\n"; out (512 characters) receives "FileDSN=<new file>". 0, else non-zero.
int qvDBWin_createJetFileDSN(WCharP out, WCharCP templatePath, WCharCP path, WCharCP databasePath);
// Asks the ODBC installer to create an empty Access database; true when it did.
bool qvDBWin_createNewAccessDatabase(WCharCP databasePath, bool newerFormat);
// Opens the ODBC data-source administrator with the file-DSN folder set to folder for the time
// of the call; the status of the last registry operation.
int qvDBWin_openDsnkeeperA(const char* folder, const char* workingFolder, void* parentWindow);
int qvDBWin_openDsnkeeperW(WCharCP folder, WCharCP workingFolder, void* parentWindow);

// Test support: closes the connection and forgets cursors, numbers and error texts.
void qvDBWin_resetForTests(void);

}  // extern "C"
