// fileCSV: features to and from delimited text (comma, tab, semicolon, colon or any separator)
// and fixed-width text: the field vocabulary, the exporter, the importer, the format guesser and
// the exchange settings file.
//
// A file holds one line per feature and one column per chosen field (field numbers 0 to 42,
// importTexts.h). A property and its range string can share a column as "value [range]" unless
// the property's range column (35 to 41) is in the column list. Text is 8-bit (UTF-8, or the
// locale's code page on import when asked); paths are wide.
//
// Quoting: a value is enclosed in the qualifier (the double quote on export) whenever it holds the
// file's own separator, the qualifier or a line break, and qualifiers inside are doubled, so
// files of every separator read back as written (also by RFC 4180 readers). The importer reads a
// quoted value across line breaks.
//
// Fixed-width layout (exporter and importer alike): column i starts at the sum of the widths
// before it; its text is cut to width - 1 characters and padded with blanks to the width, so at
// least one blank ends every column; nothing is quoted. The importer reads width - 1 characters
// of each column and trims trailing blanks.
//
// Status results: 0, or 32768 for a missing argument or a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostTypes.h"

// At most this many columns.
#define FILECSV_MAX_COLUMNS 40
// Room for a field name (terminator included).
#define FILECSV_FIELDNAME_SIZE 64

// Indexes of the export switch array (gSettings.dialog.exportDialog, in order).
enum {
  FILECSV_SW_FullNames = 0,
  FILECSV_SW_TableName = 1,
  FILECSV_SW_Groups = 2,
  FILECSV_SW_Ranges = 3,
  FILECSV_SW_ByLevelValues = 4,
  FILECSV_SW_HiddenInDraft = 5,
  FILECSV_SW_HiddenInAll = 6,
  FILECSV_SW_ExcelFormat = 7,
  FILECSV_SW_OpenFile = 8,
  FILECSV_SW_Count = 9,
};

// Fields with a meaning of their own in the rules.
enum {
  FILECSV_F_None = 0,
  FILECSV_F_Name = 2,
  FILECSV_F_Description = 3,
  FILECSV_F_Level = 4,
  FILECSV_F_Colour = 5,
  FILECSV_F_Weight = 6,
  FILECSV_F_LineStyle = 7,
  FILECSV_F_TextStyle = 8,
  FILECSV_F_TextScale = 9,
  FILECSV_F_TextWidth = 10,
  FILECSV_F_TextHeight = 11,
  FILECSV_F_Font = 12,
  FILECSV_F_Justification = 13,
  FILECSV_F_LineSpacing = 14,
  FILECSV_F_CellName = 15,
  FILECSV_F_CellScale = 16,
  FILECSV_F_CellLibrary = 17,
  FILECSV_F_FeatureType = 18,
  FILECSV_F_GraphicGroup = 19,
  FILECSV_F_DimStyle = 20,
  FILECSV_F_FillColour = 21,
  FILECSV_F_ElementType = 22,
  FILECSV_F_Flags = 23,
  FILECSV_F_Id = 24,
  FILECSV_F_ParentId = 25,
  FILECSV_F_Hierarchy = 26,
  FILECSV_F_Keyin = 27,
  FILECSV_F_TagSets = 28,
  FILECSV_F_TagDefinitions = 29,
  FILECSV_F_TagValues = 30,
  FILECSV_F_TagCount = 31,
  FILECSV_F_TagFeature = 32,
  FILECSV_F_Rgb = 33,
  FILECSV_F_Cascade = 34,
  FILECSV_F_LevelRange = 35,
  FILECSV_F_FontRange = 41,
  FILECSV_F_LineStyleScale = 42,
};

// What the importer needs besides the file (the interactive import takes it from
// gSettings.dialog.importDialog).
struct FileCSVImportOptions {
  int columnCount = 0;
  const int* fields = nullptr;
  const int* widths = nullptr;         // null: a separated file
  const char* separatorLabel = "{Comma}";
  const char* qualifierLabel = "\"";
  const char* commentLabel = "";
  const char* skipChars = "";
  double skipLines = 0;
  uint32_t defaultFlags = 0;
  int wildcardLevel = 0;
  const char* codePage = "UTF-8";
};

extern "C" {

// --- vocabulary ----------------------------------------------------------------------------------
// The field's name into name (FILECSV_FIELDNAME_SIZE characters); 32768 for 1 and numbers outside
// 0..42 (name then empty).
QV_EXPORT int fileCSV_getFieldName(WCharP name, int field);
// Labels to texts and back, into buffers of size bytes. Any label not in the tables is the text
// itself.
QV_EXPORT int fileCSV_getSeparator(char* separator, size_t size, const char* label);
QV_EXPORT int fileCSV_setSeparator(char* label, size_t size, const char* separator);
QV_EXPORT int fileCSV_getTextQualifier(char* qualifier, size_t size, const char* label);
QV_EXPORT int fileCSV_setTextQualifier(char* label, size_t size, const char* qualifier);
QV_EXPORT int fileCSV_getCommentSymbols(char* symbols, size_t size, const char* label);
// Whether the text, trimmed and unquoted with the qualifier, holds "[" and after it "]".
QV_EXPORT bool fileCSV_isValueAndRangeString(const char* text, const char* separator, const char* qualifier);
// Splits "value [range]" (blanks trimmed, unquoted); otherwise value = the trimmed text. Outputs
// may be null; hasRange is cleared first. 32768 without text or value buffer.
QV_EXPORT int fileCSV_readValueAndRangeString(const char* text, char* value, size_t valueSize, char* range,
                                              size_t rangeSize, uint8_t* hasRange, const char* separator,
                                              const char* qualifier);
// "value [range]" when useRange and the range is not empty, else the value; then quoted as a
// column of a file with that separator and qualifier. At most size - 1 characters.
QV_EXPORT int fileCSV_writeValueAndRangeString(WCharP out, WCharCP value, WCharCP range, bool useRange,
                                               WCharCP separator, WCharCP qualifier, size_t size);

// --- export --------------------------------------------------------------------------------------
// The text of an export while it is built (the whole file is written at its end).
struct FileCSVExportText {
  std::string text;
};
// Appends one feature's line to file: its columns by field number (fixed width with widths and
// an empty separator), groups and hidden features left out as the switches say; colourTable
// (256 entries, may be null) gives the RGB columns. 0, or 32768 when the feature, the file, the
// qualifier or the field numbers are missing.
QV_EXPORT int fileCSV_exportFeature(const QVLIB_SYMBOLOGYFEATURE* feature, FileCSVExportText* file, const char* separator,
                                    const char* qualifier, const int* fields, const int* widths, int count,
                                    const uint8_t* switches, const RgbColorDef* colourTable);
// Writes the table of root (and with allTables the tables after it) to path: a title line when
// asked, then one line per feature. separator is the separator itself ("" with widths: fixed
// width). switches holds FILECSV_SW_Count bytes. The file is written whole to a temporary beside
// it and renamed into place, so a failure leaves no half-written file.
QV_EXPORT int fileCSV_exportFile(WCharCP path, QVLIB_SYMBOLOGYFEATURE* root, bool allTables, const char* separator,
                                 const char* qualifier, const int* fields, const int* widths, int count,
                                 bool writeHeader, const uint8_t* switches);
// Appends the feature's dotted id path ("0.3.7", groups with a trailing ".") to text (256
// characters in all).
QV_EXPORT int fileCSV_buildCascadeNumber(WCharP text, const QVLIB_SYMBOLOGYFEATURE* feature);

// --- import --------------------------------------------------------------------------------------
// What one column text of a line reads and changes: the line's options block, the table being
// built (its top-level features have no parent), the dotted path of the current group and that
// group, the line's flags, the feature and parent ids and the
// no-element-type switch (each may be null where a field does not need it), whether the feature
// type is guessed from the columns, the wildcard setting, and which of the seven properties
// (level, colour, weight, line style, text style, dimension style, font) carry their range in
// the value column.
struct FileCSVAttributeState {
  QVLIB_SYMBOLOGYDIALOG* options;
  QVLIB_SYMBOLOGYFEATURE* table;
  std::string* cascade;
  QVLIB_SYMBOLOGYFEATURE** group;
  uint32_t* lineFlags;
  bool typeGuessing;
  int* featureId;
  int* parentId;
  bool* noElementType;
  int wildcards;
  bool rangeInValue[7];
};
// Applies one column text (UTF-8) to the state by its field number; true when the column counts
// as an attribute of a feature (false for a null state, options block or text).
QV_EXPORT bool fileCSV_importReadAttribute(FileCSVAttributeState* state, int field, const char* text);
// Reads the file into new features and pastes them under the feature with id targetId of list
// (after it when it is a feature; at the end of the top level when no feature has that id); ids
// are renumbered. 32768 for a missing or empty path or a file that cannot be opened (reported).
QV_EXPORT int fileCSV_importReadCSVFile(QVLIB_SYMBOLOGYFEATURE* list, WCharCP path, int columnCount,
                                        const char* separatorLabel, const char* qualifierLabel,
                                        const char* skipChars, const char* commentLabel, double skipLines,
                                        const int* fields, const int* widths, uint32_t defaultFlags,
                                        int wildcardLevel, const char* codePage);

// --- format guessing -----------------------------------------------------------------------------
// Guesses separator (256 bytes, in/out), qualifier (32 bytes, in/out) and the field numbers (40
// entries, in/out) from the file's first 201 lines. 32768 when no title line scores 2 or more
// (separator and qualifier may still have changed) or an argument is missing.
QV_EXPORT int fileCSV_guessFormat(WCharCP path, char* separator, char* qualifier, const char* skipChars,
                                  const char* commentSymbol, int* fields, int* widths);

// --- exchange settings file ----------------------------------------------------------------------
// Loads gSettings.dialog.importDialog from a "CSV_Import_Settings" file (missing attributes keep
// their values; at most 40 columns) / saves it. 32768 when the file does not load or save.
QV_EXPORT int fileCSV_readSettingsFile(WCharCP path);
QV_EXPORT int fileCSV_writeSettingsFile(WCharCP path);

// --- key-ins (03 0F xx) --------------------------------------------------------------------------
QV_EXPORT void fileCSV_exportKeyin(WCharCP unparsed);
QV_EXPORT void fileCSV_importKeyin(WCharCP unparsed);
QV_EXPORT void fileCSV_importFromDialog(WCharCP unparsed);
QV_EXPORT void fileCSV_loadSettings(WCharCP unparsed);
QV_EXPORT void fileCSV_saveSettings(WCharCP unparsed);
// The last imported file (one for every importer), at most 255 characters.
QV_EXPORT WCharCP fileCSV_getLastImportedFile(void);
QV_EXPORT void fileCSV_setLastImportedFile(WCharCP path);

}  // extern "C"

namespace fileCSV {

// The column text of one value in a file with that separator and qualifier (UTF-8): enclosed in
// the qualifier when forced or when it holds the separator, the qualifier or a line break.
QV_EXPORT void appendField(std::string& out, std::string_view value, std::string_view separator,
                           std::string_view qualifier, bool force);
// Reads text (the whole file's bytes) as fileCSV_importReadCSVFile reads a file and pastes the
// result under targetId. 0, or 32768 for missing arguments.
QV_EXPORT int importText(QVLIB_SYMBOLOGYFEATURE* list, std::string_view text, FileCSVImportOptions const& options,
                         int targetId, std::u16string_view tableName);

// fileCSV_guessFormat, also giving the index of the title line (counted from 0, empty lines
// included).
QV_EXPORT int guessFormat(WCharCP path, char* separator, char* qualifier, int* fields, int* titleLine);

}  // namespace fileCSV
