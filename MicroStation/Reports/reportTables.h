// reportTables: the report kinds, their table names and the columns of every kind, and the
// builders of a kind's column definition: the CREATE TABLE statement of the report database and
// the ColumnNames element of the kind's XML document (reportXml.h).
//
// One definition serves both forms and the row writers: a kind's columns are a table of rows
// (name, SQL type, the output switch that puts it in), read with the settings of the moment.
// The builders keep the definition they built for each kind, so that the rows of a run carry
// exactly the columns its tables were made with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MicroStation/Reports/report.h"
#include "host/text/HostTypes.h"

extern "C" {

enum { REPORT_NUM_KINDS = 9, REPORT_MAX_CUSTOM_COMMANDS = 32 };

// One custom checking command of the report options (the options dialog's table layout).
typedef struct ReportCustomCommand {
  int32_t on;              // enabled
  char name[256];          // the column name (at most 251 characters are used)
  char keyin[256];
  int32_t type;            // 0 Pass/Fail (BIT), 1 INTEGER, 2 REAL, any other text
  char result[256];
  char required[256];      // ';'-list of wildcard patterns
  char message[256];
} ReportCustomCommand;

// The table of custom commands (REPORT_MAX_CUSTOM_COMMANDS entries; the settings' iNumCustomCmds
// of them in use).
ReportCustomCommand* report_getCustomCommands(void);

// The table name of kind for the internal name into out (11 characters more than the name).
// 0; 32768 for a missing argument or a kind that is not one of the nine.
[[nodiscard]] int report_getReportName(WCharP out, WCharCP name, int kind);

// The builders: each appends its kind's ColumnNames element to the root of the kind's document
// (prepared by reportXml_initDomRefAndRootNode) and, where the kind takes a statement and sql is
// given, appends the CREATE TABLE statement to the growing text *sql (qvStringDynamic). 0;
// 32768 for a missing table name (nothing built) or a table or column name the connected
// database refuses (no statement). The statement is not run.
[[nodiscard]] int report_createInfoTable(WCharP* sql, WCharCP table);
int report_createDesignTable(WCharP* sql, WCharCP table);
[[nodiscard]] int report_createDetailedErrorTable(WCharP* sql, WCharCP table);
int report_createErrorSummaryTable(WCharP* sql, WCharCP table);
[[nodiscard]] int report_createFeatureSummaryTable(WCharP* sql, WCharCP table);
int report_createWatermarkTable(WCharP* sql, WCharCP table);
[[nodiscard]] int report_createSearchReplaceTable(WCharP* sql, WCharCP table);
int report_createMatchListTable(WCharP* sql, WCharCP table);
[[nodiscard]] int report_createMatchSummaryTable(WCharP* sql, WCharCP table);

// Writes the default query "SELECT * FROM <TABLE>;" (23 bytes with the terminator) into buffer.
void report_defaultSQL(char* buffer);

}  // extern "C"

namespace reportTables {

enum class SqlType { Varchar, Integer, BigInt, Bit, Float, Real };

struct Column {
  std::u16string name;
  SqlType type;
  int xmlType;      // ColumnType of a custom column (6, 4, 2 or 1); 0 for a fixed column
  int customIndex;  // index into the custom command table, -1 for a fixed column
};

// 0..8 for one of the nine kinds, -1 otherwise.
QV_EXPORT int kindIndex(int kind);
// Whether the design-file name option shows the model and logical name in columns of their own.
QV_EXPORT bool modelColumnsShown();
// The kind's columns for the database (forXml false) or for the XML document. With
// reportMessages, custom column names that cannot be used are reported (and left out either way).
QV_EXPORT std::vector<Column> columnsOf(int kind, bool forXml, bool reportMessages = false);
// The definition last built for the kind in this process, or the current one when none was
// built (the database form).
QV_EXPORT const std::vector<Column>& definitionOf(int kind);
// A number that changes whenever a definition is built (so that statements made from the
// definitions can be kept until then).
QV_EXPORT unsigned definitionGeneration();
// "VARCHAR(255)", "INTEGER", ...
QV_EXPORT const WChar* sqlTypeText(SqlType type);
// The ODBC SQL type a value of the column is bound as.
QV_EXPORT int16_t bindType(SqlType type);
// The cleaned custom column name (16 characters replaced by "_"), or empty when it breaks the rule.
QV_EXPORT std::u16string customColumnName(const char* name);
// Forgets the built definitions (tests).
void resetForTests();

}  // namespace reportTables

extern "C" QV_EXPORT void reportTables_resetForTests(void);
