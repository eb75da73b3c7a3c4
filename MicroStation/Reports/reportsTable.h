// reportsTable: the report index (Reports_Table: one row per report with its number, name, user
// and date) in the report database or, with file storage, as the document "Reports_Table.xml" in
// the report folder; the report-name list built from it; and the update of a run's information
// row after the run.
//
// Storage type (the report settings' iType): 0 database, 1 files; every function reads it when it
// runs, and answers 32768 for any other value. Values reach the database only as bound
// parameters; the XML documents hold the texts unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

extern "C" {

// A new report-name list from the index into *list. 0; 32768 without an index (database: no
// list; files: an empty list), or the failed query's error (shown).
[[nodiscard]] int reportsTable_getReportsTable(ListModelP* list, WCharCP reportDatabase);
// Rebuilds the index from a report-name list (rows up to the first without name, user or date).
[[nodiscard]] int reportsTable_createReportsTable(ListModelP list, WCharCP reportDatabase);
// Adds an index row. Files: the number is one above the highest number in the index that has no
// information document yet (the number argument is used only by the database).
[[nodiscard]] int reportsTable_addEntry(WCharCP name, WCharCP user, WCharCP date, int64_t number);
// Sets user and date of the row of that name and number (no such row: 0, nothing changed).
[[nodiscard]] int reportsTable_updateEntry(WCharCP name, WCharCP user, WCharCP date, int64_t number);
// The number of the first row of that name. 0; 32768 when there is none (*number unchanged).
[[nodiscard]] int reportsTable_getReportNumber(int64_t* number, WCharCP name);
// The next free report number: one above the highest in the index; with probe (and always with
// file storage) numbers whose information table or document exists are skipped. -1 when none
// can be given.
int64_t reportsTable_getNextReportNumber(bool probe);
// A report-name list rebuilt from the information tables whose names begin with prefix (number
// -1, name = table name without the prefix); an empty list with file storage; null on failure.
ListModelP reportTables_getFromInfoFiles(WCharCP reportDatabase, WCharCP prefix);
// Removes the index rows of that name.
[[nodiscard]] int reportTables_deleteEntry(WCharCP name);
// After a run: the run's information row gets its counts (document and, with database storage,
// table, with the older column layouts as fall-backs), and the index row is updated or added.
// The status of the database update (32768 with file storage).
[[nodiscard]] int report_updateInfoTable(WCharCP internalName, WCharCP reportName, WCharCP date, WCharCP user,
                                         int errors, int passed);
// The counts of the information document's row of that user and date (no such row: 0).
int reportXml_updateInfo(WCharCP internalName, int errors, int passed, WCharCP date, WCharCP user);

}  // extern "C"

namespace reportDb {

// Attaches the report database when it is not the attached one (along the report file-DSN
// folders; on failure, after a message, the login's feature-table database along fileDsnDirs).
// 0 or the attach's status.
int attachReportDatabase(WCharCP reportDatabase, bool useReportFolders);
// The name quoted as the connected database needs it; false for a name it refuses.
bool appendName(std::u16string& sql, std::u16string_view name);
// The owner of an existing report: User_Name (or the older User) of row number 1 of its
// information table; *owner stays as it was when the row names none. False when the table
// cannot be read (after a message).
bool ownerFromInfoTable(std::u16string const& infoTable, std::u16string* owner);

}  // namespace reportDb
