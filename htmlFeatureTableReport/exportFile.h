// exportFile: the dictionary export reader of Dictasheet, and the run's dictionaries.
//
// A dictionary export is a delimited text file, one feature a line, with a heading line that
// names the columns. It is loaded whole and each row split once into its cells: positions into
// the loaded text, every row's after the row before in one array, so no field is copied until a
// value is asked for (exportRow_cellText), which unquotes it. Every content is accepted: only a
// file that cannot be opened is an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <span>
#include <string_view>
#include <vector>

#include "host/system/StatusGuard.h"

namespace dictasheet {

using hostsys::kError;
// Values taken from cells are at most this many characters (longer ones are cut).
inline constexpr size_t kValueMax = 4095;

// The meaning of a column, from its heading.
enum ColumnKind : int {
  COLUMN_Name = 0,
  COLUMN_Level = 1,
  COLUMN_Colour = 2,
  COLUMN_Rgb = 3,
  COLUMN_Weight = 4,
  COLUMN_LineStyle = 5,
  COLUMN_TextScale = 6,
  COLUMN_TextFont = 7,
  COLUMN_LineSpacing = 8,
  COLUMN_CellName = 9,
  COLUMN_TextStyle = 10,
  COLUMN_DimStyle = 11,
  COLUMN_Keyin = 12,
  COLUMN_FeatureType = 13,
  COLUMN_ElementType = 14,
  COLUMN_TextWeight = 15,
  COLUMN_LineStyleScale = 16,
  COLUMN_Ignored = 17,
};

// The page section a data row belongs to.
enum SectionCode : int {
  SECTION_None = 0,
  SECTION_Cells = 1,
  SECTION_Linear = 2,
  SECTION_Shapes = 3,  // never assigned; the linear section takes it too
  SECTION_Annotation = 4,
  SECTION_Dimensions = 5,
  SECTION_Solids = 6,
  SECTION_Leaders = 7,
  SECTION_Hatching = 8,
  SECTION_Count = 9,
};

// Positions fit 32 bits: an export is at most kExportFileLimit bytes.
struct ExportCell {
  uint32_t start = 0;   // into ExportData::text
  uint32_t length = 0;  // quote characters included
  int16_t kind = COLUMN_Ignored;  // heading cells only
  bool quoted = false;  // it holds the quote character (as the reader saw it)
};

struct ExportRow {
  int section = SECTION_None;
  size_t firstCell = 0;  // into ExportData::cells
  size_t cellCount = 0;
};

struct ExportData {
  std::string text;  // the whole file; std::string keeps the terminating zero after it
  size_t readPosition = 0;
  std::vector<ExportRow> rows;
  std::vector<ExportCell> cells;  // the cells of every row, row after row
  std::vector<ExportCell> headings;
  uint64_t load = 0;  // a number of its own for every load, so a memory of values can tell loads apart
  char separator = ',';  // the characters the export was read with
  char quote = '"';
  int columnOfKind[COLUMN_Ignored + 1] = {};  // the first heading of each kind, -1 for none
  // The values of the row asked for last, each found once: the page writers ask for the same
  // cells many times (a dimension block reads the key-in cell some twenty times). A value is a
  // stretch of text, or its unquoted copy in cachedCopies (positions, so a moved dictionary
  // keeps them).
  struct CachedValue {
    uint32_t start = 0, length = 0;
    bool copied = false;
  };
  mutable size_t cachedRow = static_cast<size_t>(-1);
  mutable unsigned cachedKinds = 0;
  mutable CachedValue cachedValues[COLUMN_Ignored + 1];
  mutable std::string cachedCopies[COLUMN_Ignored + 1];
};

// One dictionary line of the control file, with its export.
struct ReportDictionary {
  std::string name;
  std::string description;
  std::string text3;
  std::string text4;
  std::string version;
  int number = 0;
  std::string exportPath;
  ExportData data;
  int sectionCounts[SECTION_Count] = {};  // indexed by SectionCode
};

// The largest export file that is read (bytes).
inline constexpr uint64_t kExportFileLimit = uint64_t(512) << 20;
static_assert(kExportFileLimit < (uint64_t(1) << 32), "cell positions are 32 bits");

// Loads the dictionary's export file (exportPath): 0, or kError when it cannot be opened, is
// not a regular file or is larger than kExportFileLimit.
// Unknown headings are reported on console.
int exportFile_read(ReportDictionary& dictionary, char separator, char quote, char marker,
                    std::FILE* console);
// The loading rules over a text already in memory (what exportFile_read does after the read); a
// text is read up to kExportFileLimit bytes, as the file reader bounds it.
void exportFile_parse(ExportData& data, std::string text, char separator, char quote,
                      char marker, std::FILE* console);
// The cells of one row.
inline std::span<const ExportCell> exportRow_cells(const ExportData& data, const ExportRow& row) {
  return {data.cells.data() + row.firstCell, row.cellCount};
}
// The index of the first heading of that kind, or -1.
int exportColumn_find(const ReportDictionary& dictionary, int kind);
// The unquoted value of the row's cell in the first column of that kind; empty when there is
// no such row, column or cell. The text stays valid until a value of another row is asked for.
// A cell without quote characters, or quoted whole with none inside, is its loaded text itself;
// only the other quoted cells are unquoted into a copy.
std::string_view exportRow_cellText(const ReportDictionary& dictionary, size_t row, int kind);
// exportRow_cellText's first reading of a value of the row: found and kept.
std::string_view exportRow_findCellText(const ReportDictionary& dictionary, size_t row, int kind);
inline std::string_view exportRow_cellText(const ReportDictionary& dictionary, size_t row, int kind) {
  const ExportData& data = dictionary.data;
  if (data.cachedRow != row || kind < 0 || kind > COLUMN_Ignored || !(data.cachedKinds & (1u << kind)))
    return exportRow_findCellText(dictionary, row, kind);
  const ExportData::CachedValue& cached = data.cachedValues[kind];
  if (cached.copied) return data.cachedCopies[kind];
  return {data.text.data() + cached.start, cached.length};
}
// The kind a heading text names (compared without letter case, the whole heading).
int exportColumn_kindOf(std::string_view heading);
// Drops the quote characters of a field text by the unquoting rules, in place.
void exportText_unquote(std::string& text, char quote);

}  // namespace dictasheet
