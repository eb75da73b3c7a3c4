// serverTables: feature tables stored in the standards database: their names, creating the
// feature table ("Table_<name>", 15 columns and a unique index on Id named after the table) and
// its information table ("iTable_<name>"), writing a tree back, renaming, dropping, reading the
// information of one table and reading its rows (in id order, the first row being the table
// root) into a tree.
//
// Every value goes into statements as a bound parameter; every name is checked and quoted by the
// database layer (a name it refuses fails the operation). Failures are returned with their code.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Server/serverFeatureTable.h"
#include "host/stringlist/StringList.h"
#include "qvList/qvList.h"

extern "C" {

struct FeatureTableEntry;

// Loads the feature table of the entry's short name from the attached database into root (its
// table root already made). The cache file of the table (placed by database, discipline and
// login type) is read instead when its modified text equals the latest information row's, and
// written after a read from the database. Either way the tree's mapping check follows: levels
// when checkLevels is set, fonts and line styles always, its messages when show is set. 0 or an
// error.
[[nodiscard]] int server_importFeatureTable(FeatureTableEntry* entry, WCharCP database, WCharCP discipline,
                                            int loginType, QVLIB_SYMBOLOGYFEATURE* root, bool checkLevels, bool show);
// The information of one stored table (outputs may be null; sizes: description 255, version
// 63, created and modified 127, cache date 127 (the entry's cache text: the cache file's
// modified text or "[Cache file not found]"), the latest action date latestSize, info 255). 0 on
// success.
// The information table is "iTable_<short>", else the older "_Table_<short>"; an info text with
// control characters reads as empty. The wide form has the same buffer sizes.
[[nodiscard]] int server_getSingleTableInfo(WCharCP shortName, WCharCP database, WCharP description, WCharP version,
                                            WCharP created, WCharP modified, WCharP cacheDate, WCharP latestDate,
                                            int latestSize, int* count, WCharP info);
[[nodiscard]] int server_getSingleTableInfoA(const char* shortName, const char* database, char* description,
                                             char* version, char* created, char* modified, char* cacheDate,
                                             char* latestDate, int latestSize, int* count, char* info);

// Fills the entry (cleared first) from the information table of the short name: description,
// version (split into major and minor), created and modified texts, cache date, count, info and
// ZUREZU mark (the info contains "TRUE" in any case); the locked mark when the name is in the
// locked list (",", blanks and case ignored; may be null). Without a readable information table
// the description is "[Information Table not found]" and the error is returned.
[[nodiscard]] int server_readTableInfo(FeatureTableEntry* entry, WCharCP database, WCharCP shortName,
                                       WCharCP lockedTables);
// Fills the list (emptied first) with an entry for every feature table ("Table_", any case) of the
// database whose short name is not left out (';' or ',', blanks and case ignored) and whose
// information can be read, attaching the database through the File DSN search path when it is
// not the active one (an attach error is returned). *count (may be null): the entries added. 0
// also when the table names cannot be read (an empty list).
[[nodiscard]] int server_readFeatureTableList(QVLIB_LINKEDLISTNODE* list, int* count, WCharCP lockedTables,
                                              WCharCP database, WCharCP fileDsnPath, WCharCP leaveOut);
// Appends a list-box row (ftm_insertTableName: the marks of locked and branded tables) for every feature table of
// the attached database except "Suggested_Features" (any case) and those left out (';' or ',',
// blanks and case ignored), then sorts the rows by short name (with case) or by the tables'
// descriptions (orderBy 1; with case; two rows whose descriptions cannot both be read count as
// equal). 0x8000 only for a null list.
int server_copyTablesToSLP(StringListP list, WCharCP lockedTables, WCharCP brandedTables, WCharCP leaveOut,
                           int orderBy);

// Database names of a short name: "Table_<short>" cut to limit characters (0: 30) and
// "iTable_<short>" cut to limit (0: 31); out holds limit + 1 characters. The short name of a
// database table name: the name without its first six characters, at most 31. Always 0.
int server_getDBTableName(WCharP out, WCharCP shortName, int limit);
int server_getDBInfoName(WCharP out, WCharCP shortName, int limit);
int server_getShortTableName(WCharP out, WCharCP tableName);
// Whether the attached database has the feature table of the short name.
bool server_findFeatureTable(WCharCP shortName);

// featureTableDB_createFeatureTableW with the administrator's long text type; when that fails, the
// same columns (without Icon_Name) by plain SQL. The error is shown and returned.
[[nodiscard]] int server_createFeatureTable(WCharCP table);

// Creates the information table and writes its first row (errors shown when showErrors). 32768
// for a missing table name, user or date.
[[nodiscard]] int server_createInfoTable(WCharCP infoTable, WCharCP action, WCharCP version, WCharCP user, WCharCP date,
                                         int count, WCharCP info, bool showErrors);
// Appends one information row (Report_Number the row count plus one). A missing table is made:
// from the older "_Table_<short>" when it exists (renamed), else created with a first row of count
// 0. Missing Table_Version and Table_Info columns are added. 32768 for a missing table name,
// action, user, date or info; else 0 or the failure's code (reported).
[[nodiscard]] int server_updateInfoTable(WCharCP infoTable, WCharCP action, WCharCP version, WCharCP user, WCharCP date,
                                         int count, WCharCP info);

// Drops the feature table of the short name and its information table (either form). 0 when both
// are gone; else the first failure's code with its report in errorText (512, may be null).
[[nodiscard]] int server_deleteFeatureTable(WCharCP shortName, WCharP errorText);
// Renames a feature table (database names) with its index and its information table; when the
// driver cannot rename, the table is copied under the new name and the old one dropped. The
// description (may be null) becomes the first information row's action. 0 or the failure's code.
[[nodiscard]] int server_renameFeatureTable(WCharCP newTable, WCharCP oldTable, WCharCP memoType, WCharCP description);

// Writes the tree back as the entry's feature table. The rows go into a new table that replaces
// the old one only when every row was written (in one transaction where the driver has them), so
// a failure leaves the stored table whole. On success an "Export" information row with the count
// of rows, the entry's count, modified text and cache file follow and the modified mark is
// cleared; on failure the entry is left as it was and, when the new table could not even be
// created, the tree is saved as the table's cache file as a backup (no cache without a database
// name). 32768 for a missing argument,
// else 0 or the first failure's code.
[[nodiscard]] int server_exportTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* tree, WCharCP userFullName,
                                     WCharCP database);

}  // extern "C"
