// importTexts: every fixed text of the delimited-text exchange and the file-menu key-ins: the
// field names by field number, the separator, qualifier and comment-symbol labels, the column
// formats of the exporter, the settings file's XML names, the guesser's word tables and the
// messages. Code and tests name each text here once.
#pragma once

#include <cstddef>

#include "host/text/HostTypes.h"

namespace importText {

// Field numbers 0 to 42: index = field number; 1 has no name and is never assigned.
inline constexpr int kFieldCount = 43;
inline constexpr const char* kFieldNames[kFieldCount] = {
    "", nullptr, "Feature Name", "Description", "Level", "Colour", "Weight", "Line Style", "Text Style",
    "Text Scale", "Text Width", "Text Height", "Text Font", "Text Justification", "Line Spacing", "Cell Name",
    "Cell Scale", "Cell Library", "Feature Type", "Graphic Group", "Dimension Style", "Fill Colour", "Element Type",
    "Feature Flags", "Feature ID", "Parent ID", "List Hierarchy", "Key-in", "Tag Sets", "Tag Definitions",
    "Tag Values", "Tag Count", "Tag Feature", "Colour (RGB)", "GDM Cascade #", "Level Range", "Colour Range",
    "Weight Range", "Line Style Range", "Text Style Range", "Dimension Style Range", "Font Style Range",
    "Line Style Scale"};
// The name of the "no field" choice in the field lists.
inline constexpr const char* kIgnoreField = "<Ignore>";

// Separator labels and the separators they stand for.
struct Label {
  const char* label;
  const char* text;
};
inline constexpr Label kSeparatorLabels[] = {
    {"{Comma}", ","}, {"{Space}", " "}, {"{Semi-colon}", ";"}, {"{Colon}", ":"}, {"{Tab}", "\t"}, {"{Fixed Width}", ""}};
inline constexpr const char* kFixedWidthLabel = "{Fixed Width}";
inline constexpr const char* kCommaLabel = "{Comma}";
inline constexpr const char* kTabLabel = "{Tab}";
inline constexpr const char* kNoneLabel = "{none}";
inline constexpr Label kCommentLabels[] = {{"{Colon}", ":"}, {"{Semi-colon}", ";"}, {"{none}", ""}};
inline constexpr const char* kDoubleQuote = "\"";

// The choices of the preview dialog's qualifier and comment combo boxes (the separator's are
// kSeparatorLabels).
inline constexpr const char* kQualifierChoices[] = {"\"", "'", "{none}"};
inline constexpr const char* kCommentChoices[] = {"{none}", "'", "#", "/*", "//", "%", "{Colon}", "{Semi-colon}"};
// The preview dialog's title (the path shortened to kPreviewPathLength characters) and the
// headings of its columns (counted from 1).
inline constexpr WChar kPreviewTitle[] = u"Preview of file: '%s'";
inline constexpr int kPreviewPathLength = 64;
inline constexpr WChar kColumnHeading[] = u"%d";
inline constexpr const char* kDashCell = "-";

// Value-and-range notation.
inline constexpr const char* kValueAndRange = "%s [%s]";

// Column texts of the exporter.
inline constexpr const char* kTextScaleBoth = "%s x %s";
inline constexpr const char* kTextScaleWidth = "w = %s";
inline constexpr const char* kTextScaleHeight = "h = %s";
inline constexpr const char* kCellScaleAll = "%s x %s x %s";
inline constexpr const char* kCellScaleX = "X=%s ";
inline constexpr const char* kCellScaleY = "Y=%s ";
inline constexpr const char* kCellScaleZ = "Z=%s ";
inline constexpr const char* kHierarchy = "%d-%d";
inline constexpr const char* kRgb = "%02X%02X%02X";
inline constexpr const char* kTagCount = "%s%.0lf";
inline constexpr const char* kSeparatorType = "-";

// The exchange settings file.
inline constexpr WChar kSettingsRoot[] = u"CSV_Import_Settings";
inline constexpr WChar kSettingsColumn[] = u"Column";
inline constexpr WChar kAttrSeparator[] = u"Separator";
inline constexpr WChar kAttrCommentSymbol[] = u"CommentSymbol";
inline constexpr WChar kAttrSkipLines[] = u"SkipLines";
inline constexpr WChar kAttrNumColumns[] = u"NumColumns";
inline constexpr WChar kAttrPreviewLines[] = u"PreviewLines";
inline constexpr WChar kAttrSkipChars[] = u"SkipChars";
inline constexpr WChar kAttrTextQualifier[] = u"TextQualifier";
inline constexpr WChar kAttrWildcardLevel[] = u"RangesWildcardLevel";
inline constexpr WChar kAttrCodePage[] = u"CodePage";
inline constexpr WChar kAttrWindowWidth[] = u"WindowWidth";
inline constexpr WChar kAttrWindowHeight[] = u"WindowHeight";
inline constexpr WChar kAttrFieldTypes[] = u"FieldTypes";
inline constexpr WChar kAttrColumnWidths[] = u"ColumnWidths";
inline constexpr WChar kAttrColumnIndex[] = u"ColumnIndex";
inline constexpr WChar kUtf8[] = u"UTF-8";
inline constexpr const char* kUtf8A = "UTF-8";

// Pickers.
inline constexpr WChar kExportTitle[] = u"Export ASCII-text / CSV file";
inline constexpr WChar kExportFilter[] = u"*.csv, Comma Separated Values [*.csv]";
inline constexpr WChar kCsvDefault[] = u"*.csv";
inline constexpr WChar kLoadSettingsTitle[] = u"Load CSV Settings File";
inline constexpr WChar kSaveSettingsTitle[] = u"Save CSV Settings File";
inline constexpr WChar kSettingsFilter[] = u"*.xml,CSV Settings File [*.xml]";
inline constexpr WChar kSettingsDefault[] = u"*.xml";
inline constexpr WChar kImportTitle[] = u"Import Ascii File";
inline constexpr WChar kImportFilter[] =
    u"*.csv,Comma Separated Values [*.csv],*.txt,Ascii Text Files [*.txt],*.prn,Formatted Text Files [*.prn]";
inline constexpr WChar kDictExtension[] = u"dict";
inline constexpr WChar kDictDirVariable[] = u"_QUORVEX_DICT_DIR";

// Messages.
inline constexpr WChar kOpenForOutputFailed[] =
    u"ERROR: Couldn't open file for output:\n\n '%s'\n\nThe file may currently be in use by another application or "
    u"user.\n\nRetry?";
inline constexpr WChar kCsvNotFound[] = u"Couldn't find CSV file:\n '%s'";
inline constexpr WChar kCouldNotOpen[] = u"ERROR: Couldn't open %s file:\n '%s'";
inline constexpr WChar kAsciiKind[] = u"Ascii Text/CSV";
inline constexpr WChar kLockedHint[] =
    u"Please make sure this file is not currently open in Microsoft Excel or any other program that may put an "
    u"exclusive lock on the file.";
inline constexpr WChar kExportChanges[] = u"Export changes to the Feature Tables:\n %s";
inline constexpr WChar kTableEmpty[] = u"Couldn't save dictionary file: the current feature table is empty.";
inline constexpr WChar kSaveFailed[] =
    u"WARNING: The dictionary file could not be saved:\n\n'%s'\n\nCheck that the file is write enabled and you have "
    u"the appropriate file permissions in this directory.\n\nClick 'OK' when you are ready to retry, or 'Cancel' to "
    u"abort saving.";
inline constexpr WChar kSettingsManagerRetired[] =
    u"MicroStation Settings Manager files have been deprecated in MicroStation XM onwards. To import this file type "
    u"you will need to use a version of Quorvex prior to v8.";

// Format guessing: the word groups of the title score (a line scores one per group it touches).
inline constexpr const char* kTitleWords[][3] = {
    {"Color", "colour", nullptr}, {"Feature", "Name", nullptr}, {"Level", "Layer", nullptr},
    {"Weight", nullptr, nullptr}, {"Style", nullptr, nullptr},   {"Cell", nullptr, nullptr},
    {"Line", nullptr, nullptr},   {"Text", nullptr, nullptr},    {"font", nullptr, nullptr},
    {"Size", "width", "height"},  {"Type", "Keyin", "Command"},  {"Tag Sets", nullptr, nullptr},
    {"Tag Definitions", nullptr, nullptr}, {"Tag Values", nullptr, nullptr}, {"Tag Count", nullptr, nullptr},
    {"Tag Feature", nullptr, nullptr}};

}  // namespace importText

namespace importText {
// Tag-count operators by QVMATH_LOGIC_Operator (0 less than ... 4 greater than); longest first
// when read.
inline constexpr const char* kTagOperators[] = {"<", "<=", "=", ">=", ">"};
}  // namespace importText
