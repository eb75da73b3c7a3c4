// reportExport: the report tables written out as files: a fixed-width text file, a CSV file and
// a UTF-8 copy of the XML report document per table, and one Excel workbook (.xlsx, written with
// libxlsxwriter) with a sheet per table.
//
// Rows come from the report database (the table's query template with "<TABLE>" replaced) or,
// with the native store, from the table's XML report document. CSV values are quoted by RFC 4180
// (a value holding a comma, a double quote or a line break is enclosed in double quotes, inner
// quotes doubled), and one a spreadsheet would take as a formula gets an apostrophe in front; the
// text file is laid out from the same rows, never by re-splitting the CSV, with control
// characters shown as their control pictures. A workbook cell is a number only in a column of a
// numeric type that holds a plain number; everything else is text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/text/HostTypes.h"

extern "C" {

// Writes the chosen files of every report table of the run. 32768 (callers ignore it).
int reportFile_exportReports(void* settings);
// One table's files. 0; 32768 for a missing argument, a table the report database lacks, or an
// unknown storage type.
int reportFile_exportReportTable(WCharCP tableName, WCharCP fileBaseName, WCharCP textDir, WCharCP csvDir,
                                 WCharCP xmlDir, const char* queryTemplate, bool textOn, bool csvOn, bool xmlOn,
                                 int maxQueryLength, bool columnNames);
// Writes the output files of one table from a query (report database) or its XML document
// (native store); a path may be null or empty. 0; 32768 without a query or any path.
int reportFile_writeReportFiles(WCharCP query, WCharCP textPath, WCharCP csvPath, WCharCP xmlPath, WCharCP tableName,
                                bool columnNames);
// The Excel export of the report into the workbook at path. 0; 32768 or the database's code.
int reportFile_exportToXLS(WCharCP path, void* reserved1, void* reserved2, void* reserved3);

}  // extern "C"

namespace reportExport {

struct Table {
  std::vector<std::u16string> columns;
  std::vector<std::vector<std::u16string>> rows;
  std::vector<int16_t> types = {};  // the ODBC SQL type of each column, where the database gave one
};

// The CSV text of a table (header line only with columnNames; "\n" line ends).
QV_EXPORT std::string csvText(const Table& table, bool columnNames);
// The fixed-width text of a table.
QV_EXPORT std::string fixedWidthText(const Table& table, bool columnNames);
// The target connection text of the workbook: the driver's default text without a template,
// else the template file's key=value lines with the workbook as its database. 0; the error
// (32768) when the template cannot be read.
QV_EXPORT int excelConnectText(std::u16string& out, const std::u16string& workbook, const std::u16string& templatePath);
// Writes the sheets of the tables to a new workbook. 0; 32768 when the workbook cannot be written.
QV_EXPORT int writeWorkbook(const std::u16string& path, const std::vector<std::pair<std::string, Table>>& sheets);
// The rows of a query on the report database. 0, or the query's error.
QV_EXPORT int readQuery(Table& table, const std::u16string& query);

}  // namespace reportExport

// The sheets of an Excel export while they are read; the workbook is written whole at the end.
struct ReportWorkbook {
  std::vector<std::pair<std::string, reportExport::Table>> sheets;
};

extern "C" {

// Copies the report table of the kind (its name built from reportName) into a new sheet of the
// workbook named sheetName; a table the report database lacks gives an empty sheet. 0, the
// database's error (logged with workbookPath) or 32768 when the table name cannot be built or
// an argument is missing.
int reportFile_exportSheetToXLS(WCharCP workbookPath, WCharCP reportName, int kind, ReportWorkbook* workbook,
                                const char* sheetName);

}  // extern "C"
