// fileCSVPreview: what the delimited-text import dialog shows of a file before it is imported:
// header rows (the column widths in fixed-width files, each column's field name, a row of "-")
// and the file's first lines cut into the columns the settings give; the field numbers cleaned
// of duplicates and of columns no previewed line reaches; and the lookups of the dialogs'
// field lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Import/fileCSV.h"

// Smallest size of the import dialog, in dialog units.
inline constexpr int kFileCSVDialogMinWidth = 762;
inline constexpr int kFileCSVDialogMinHeight = 288;
// Rows of the ODBC import dialog.
inline constexpr int kFileCSVOdbcRows = 17;

namespace fileCSV {

struct Preview {
  std::vector<std::vector<std::string>> rows;  // header rows first
  int headerRows = 0;
  int columnsFound = 0;  // the most columns of a previewed line
};

// The preview of text (the file's bytes) with the options' separator, qualifier, comment, skip
// characters, lines to skip and widths, at most previewLines lines. fields (columnCount entries)
// is cleaned in place: a field number an earlier column has becomes 0, and so does the field of
// every column whose index is greater than the most columns a previewed line has (none when no
// line was previewed).
QV_EXPORT Preview preview(std::string_view text, FileCSVImportOptions const& options, int* fields, int previewLines);

}  // namespace fileCSV

extern "C" {

// The field number of a field list's name (exact comparison): "<Ignore>" and unknown names 0.
QV_EXPORT int fileHooks_getFieldNumberFromName(WCharCP name);
// The column count the ODBC dialog shows rows for, and the size the import dialog takes.
QV_EXPORT int fileHooks_visibleOdbcRows(int columnCount);
QV_EXPORT void fileHooks_limitCSVDialogSize(int* width, int* height);

}  // extern "C"
