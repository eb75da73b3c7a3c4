// importTexts: every fixed text of the delimited-text exchange and the file-menu key-ins: the
// field names by field number, the separator, qualifier and comment-symbol labels, the column
// formats of the exporter, the settings file's XML names, the guesser's word tables and the
// messages. Code and tests name each text here once.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The importers of other products' files (rule files, control files, menus, dictionaries, GDM
// rules, D&C manager files) and of the host's own data.
namespace importText {

// Refusal of a damaged file: path, line or byte offset, reason.
inline constexpr WChar kDamagedAtLine[] = u"ERROR: '%s' is damaged at line %d (%s).\n\nNothing was imported.";
inline constexpr WChar kDamagedAtOffset[] = u"ERROR: '%s' is damaged at offset %lu (%s).\n\nNothing was imported.";
inline constexpr const char* kDamageControl = "control character";
inline constexpr const char* kDamageOddUtf16 = "UTF-16 text of odd length";
inline constexpr const char* kDamageHeading = "heading without a depth number and ':'";
inline constexpr const char* kDamageQuote = "unterminated double quote";
inline constexpr const char* kDamageDctHeader = "header shorter than 24 bytes";
inline constexpr const char* kDamageDctSection = "section outside the file";

// J/Check rule files.
inline constexpr WChar kRglTitle[] = u"Import J/Check RGL Rules File";
inline constexpr WChar kRglFilter[] = u"*.rgl,J/Check ASCII Rules File [*.rgl]";
inline constexpr int kRglColumns = 12;
inline constexpr int kRglFields[kRglColumns] = {4, 18, 5, 6, 7, 0, 13, 15, 12, 0, 0, 2};
inline constexpr const char* kRglSkipChars = "*";
inline constexpr const char* kRglComment = "{Semi-colon}";
inline constexpr double kRglSkipLines = 2;

// Enforcer control files.
inline constexpr WChar kCtlTitle[] = u"Import Enforcer Control File";
inline constexpr WChar kCtlFilter[] = u"*.ctl,Enforcer Control File [*.ctl]";
inline constexpr int kCtlHistory = -28025;
inline constexpr const char* kCtlMenuName = "+MENU_NAME";
inline constexpr const char* kCtlStart = "+START_";
inline constexpr const char* kCtlEnd = "+END_";
inline constexpr const char* kCtlUserValue = "u=";
inline constexpr int kCtlFontBound = 65336;  // font numbers from here on are ignored
inline constexpr const char* kPlaceCellRelative = "place cell relative";
inline constexpr const char* kPlaceDialogText = "place dialogtext";
// The third character of a text element type and the placement it asks for.
struct Suffix {
  char code;
  const char* text;
};
inline constexpr Suffix kDialogTextSuffixes[] = {{'F', " fitted"},     {'A', " above"},         {'B', " below"},
                                                 {'E', " on element"}, {'I', " fitted vi"},     {'L', " along element"},
                                                 {'V', " viewindependent"}};
inline constexpr const char* kDialogTextOrigin = " origin";
inline constexpr const char* kDimensionElement = "dimension element";
inline constexpr const char* kPlaceNote = "place note";
inline constexpr const char* kLabelLine = "label line";

// Bar menus and SiteMenu files.
inline constexpr WChar kMdfTitle[] = u"Import Barmenu Definition File";
inline constexpr WChar kMdfFilter[] = u"*.mdf,Barmenu Definition File [*.mdf]";
inline constexpr int kMdfHistory = -28028;
inline constexpr WChar kMdfNotFound[] = u"Couldn't find BarMenu MDF file:\n '%s'";
inline constexpr WChar kMdfMissingCommand[] =
    u"WARNING: Missing command found at line %d in file:\n '%s'\n\nThis line will be ignored.";
inline constexpr const char* kMdfTitleKey = "title=";
inline constexpr WChar kLstTitle[] = u"Import SiteMenu File";
inline constexpr WChar kLstFilter[] = u"*.lst,SiteMenu Files [*.lst]";
inline constexpr int kLstHistory = -28027;
inline constexpr WChar kLstNotFound[] = u"Couldn't find Site Menu file:\n '%s'";

// Dictionaries.
inline constexpr WChar kDictTitle[] = u"Import Quorvex Dictionary File";
inline constexpr WChar kDictFilter[] = u"*.dict,Feature Dictionary [*.dict],*.dct,Legacy Brevane Dictionary [*.dct]";
inline constexpr int kDictHistory = -28012;
inline constexpr WChar kDctExtension[] = u"DCT";
inline constexpr WChar kDctOpenFailed[] = u"ERROR: Couldn't open file:\n'%s'";
inline constexpr WChar kDctInvalid[] = u"ERROR:\nThis file is not a valid Brevane Dictionary.";

// GDM rules.
inline constexpr WChar kGdmTitle[] = u"Import GDM Ascii Rules File";
inline constexpr WChar kGdmFilter[] = u"*.txt,GDM ASCII Rules File [*.txt]";
inline constexpr int kGdmHistory = -28022;
inline constexpr WChar kGdmSearchPath[] = u"RESYMBOL_TXTDIR";
inline constexpr WChar kGdmHeaderTitle[] = u"GDM External Format File";
inline constexpr WChar kGdmHeaderFilter[] = u"*.hdr, GDM Format File [*.hdr]";
inline constexpr int kGdmHeaderHistory = -28021;
inline constexpr const char* kGdmSeparatorKey = "separator=";
inline constexpr Label kGdmColumns[] = {{"cascade_code", "34"},   {"description", "2"},      {"type", "18"},
                                        {"from_color", "5"},      {"from_weight", "6"},      {"from_level", "4"},
                                        {"from_style", "7"},      {"from_font", "12"},       {"from_cellname", "15"},
                                        {"from_textheight", "11"}, {"from_textwidth", "10"}, {"text_just", "13"}};

// Geopak D&C manager files.
inline constexpr WChar kGeopakTitle[] = u"Import Geopak D&C Mgr Text File";
inline constexpr WChar kGeopakFilter[] = u"*.txt,Geopak D&C Mgr Text Files [*.txt]";
inline constexpr int kGeopakHistory = -28026;
inline constexpr WChar kGeopakNotFound[] = u"Couldn't find Geopak D&C Mgr file:\n '%s'";
inline constexpr WChar kGeopakOptionsTitle[] = u"Geopak Import Options";
inline constexpr WChar kTypeQuestion[] =
    u"How do you wish to treat imported features when the feature type can not be determined from the keyin?";
inline constexpr WChar kAsCommandFeatures[] = u"Import them as Command Features";
inline constexpr WChar kAsLinearFeatures[] = u"Import them as Linear Features";
inline constexpr WChar kGeopakAttributes[] = u"Also Match on Geopak Attributes";
inline constexpr WChar kGeopakProgress[] = u"Importing GeoPAK file";
inline constexpr WChar kGeopakAbort[] = u"Abort GeoPAK import?";
inline constexpr const char* kGeopakItem = "Item =";
inline constexpr const char* kGeopakLabelName = "GEOPAK Label";
inline constexpr const char* kGeopakLabelCell = "GPKLBL";
inline constexpr const char* kGeopakSeparator = " - ";
inline constexpr const char* kGeopakPrimary = "Primary";
inline constexpr uint32_t kGeopakSignature = 20299;

}  // namespace importText

namespace importText {

// Design files.
inline constexpr WChar kDesignTitle[] = u"Import CAD File";
inline constexpr WChar kDesignFilter[] =
    u"*.dgn,MicroStation Design File [*.dgn],*.DWG,AutoCAD Drawing File [*.DWG],*.DXF,AutoCAD DXF File [*.DXF],";
inline constexpr int kDesignHistory = -101;
inline constexpr WChar kDesignInvalid[] = u"ERROR: '%s' is not a valid MicroStation design file.";
// Drawings the host opens only as ASCII DXF: a DWG or binary DXF file is refused by its header, a
// malformed DXF file with the host's reason (the line and what is wrong there).
inline constexpr WChar kDesignDwg[] =
    u"ERROR: '%s' is a DWG file, which cannot be read here. Save it as an ASCII DXF file to import its symbologies.";
inline constexpr WChar kDesignBinaryDxf[] =
    u"ERROR: '%s' is a binary DXF file, which cannot be read here. Save it as an ASCII DXF file to import its "
    u"symbologies.";
inline constexpr WChar kDesignBadDxf[] = u"ERROR: '%s' is not a valid DXF file: %s.";

}  // namespace importText

namespace importText {

// Database tables.
inline constexpr WChar kOdbcImportFailed[] = u"ERROR: Couldn't import data from table '%s'.";
inline constexpr WChar kOdbcConditionRefused[] =
    u"ERROR: The row condition '%s' is not a plain filter of columns and values; nothing was imported.";
// The database attached before the import dialog could not be attached again.
inline constexpr WChar kOdbcReattachFailed[] = u"ERROR: Couldn't attach the standards database again.";
// The words a row condition may hold besides column names and values.
inline constexpr const char* kConditionWords[] = {"AND", "OR", "NOT", "LIKE", "IS", "NULL", "IN", "BETWEEN"};

}  // namespace importText

namespace importText {

// The host's menu bar.
inline constexpr WChar kMenuBarRoot[] = u"Main menu";
inline constexpr const char* kEmptyMenu = "Empty Menu";
// The drafting palette's entries carry their whole key-in as their text: no words are rebuilt
// from their command number.
inline constexpr char kDraftPaletteTask[] = "DRAFTPAL";
// An entry's key-in: the rebuilt one and its text, or its text alone (characters).
inline constexpr int kMenuKeyinChars = 8192;
inline constexpr int kMenuTextChars = 8191;
inline constexpr WChar kMenuBarQuestion[] =
    u"This will import all menus in MicroStation's main menu bar into the currently selected feature group.\n\nDo you "
    u"wish to continue?";

}  // namespace importText

namespace importText {

// Sidebar menus.
inline constexpr WChar kSbmTitle[] = u"Import Sidebar Menu";
inline constexpr WChar kSbmFilter[] = u"*.sbm,Side Bar Menus [*.sbm]";
inline constexpr WChar kSbmSearchPath[] = u"MS_APPMEN";
inline constexpr WChar kSbmOptionsTitle[] = u"Sidebar Menu Import Options";
inline constexpr const char* kSbmMainMenu = "MAIN_MENU ";
inline constexpr const char* kSbmSubMenu = "SUB_MENU ";
inline constexpr const char* kSbmTitleWord = "TITLE";
inline constexpr const char* kSbmSubmenuRef = "B,";
inline constexpr const char* kSbmAttach1 = "AM=";
inline constexpr const char* kSbmAttach2 = "ATTACH MENU";

// Steel tables.
inline constexpr WChar kSteelTitle[] = u"Import Steel Definitions File";
inline constexpr WChar kSteelFilter[] =
    u"*.stf,Structural for Triforma Files [*.stf],*.tbl,Steel 97 Files [*.tbl]";
inline constexpr WChar kSteelVariable[] = u"STEEL_TBL";
inline constexpr WChar kSteelFallbackVariable[] = u"MS_DATA";
inline constexpr WChar kSteelPreview[] = u"Do you wish to preview the Steel Definitions file prior to importing?";
inline constexpr int kSteelColumns = 6;
inline constexpr int kSteelTblWidths[kSteelColumns] = {15, 3, 7, 6, 6, 7};
inline constexpr int kSteelStfWidths[kSteelColumns] = {16, 10, 9, 10, 9, 9};
inline constexpr const char* kSteelStfComment = "//";
inline constexpr uint32_t kSteelFlags = 8320;  // selected and hidden by the user until the symbology is set

}  // namespace importText

namespace importText {

// DGN library levels.
inline constexpr WChar kDgnlibTitle[] = u"Import DGNLIB File";
inline constexpr WChar kDgnlibFilter[] = u"*.dgnlib,MicroStation DGN Library File [*.dgnlib]";
inline constexpr int kDgnlibHistory = -202;
inline constexpr WChar kDgnlibListVariable[] = u"MS_DGNLIBLIST";
inline constexpr const char* kByLevel = "ByLevel";

}  // namespace importText

namespace importText {

// Cell libraries.
inline constexpr WChar kCellLibraryInvalid[] = u"This file is not a valid %s cell library:\n\n '%s'";
inline constexpr WChar kCellLibraryProduct[] = u"MicroStation";
inline constexpr const char* kCellNameAndDescription = "%s: %s";
inline constexpr const char* kGraphicCell = "graphic";
inline constexpr const char* kPointCell = "point";

}  // namespace importText

namespace importText {

inline constexpr WChar kCellImportTitle[] = u"Import MicroStation Cell Library";
inline constexpr WChar kCellFilter[] = u"*.cel,Cell Libraries [*.cel]";
inline constexpr WChar kCellNamingTitle[] = u"Feature Naming Options";
inline constexpr WChar kCellNamingQuestion[] =
    u"Feature names for each cell can use the default naming convention, the cell name, or a combination of the cell "
    u"name and description. Please choose your preferred naming method:";
inline constexpr WChar kCellNamingDefault[] = u"Default Naming Convention";
inline constexpr WChar kCellNamingName[] = u"Cell Name Only";
inline constexpr WChar kCellNamingBoth[] = u"Cell Name : Cell Description";
inline constexpr WChar kCellMatchDefinition[] = u"Match on Cell Library Definition";

}  // namespace importText

namespace importText {

// Element templates.
inline constexpr WChar kTemplateTitle[] = u"Select DGN library...";
inline constexpr WChar kTemplateFilter[] =
    u"*.dgnlib,MicroStation DGN Library File [*.dgnlib],*.dgn,MicroStation Design File [*.dgn],";
inline constexpr WChar kTemplateNone[] = u"There is no element templates defined in this file.";
inline constexpr WChar kTemplateNoneTitle[] = u"Element Templates";
inline constexpr const char* kByCell = "ByCell";

}  // namespace importText

namespace importText {

inline constexpr WChar kCellOptionsTitle[] = u"Cell Import Options";
inline constexpr WChar kCellOptionsQuestion[] =
    u"Cells libraries can be imported either one feature for each cell, or one feature for each library.\n\nPlease "
    u"choose your preferred method.";
inline constexpr WChar kCellPerCell[] = u"One feature per cell";
inline constexpr WChar kCellPerLibrary[] = u"One feature per library";
inline constexpr WChar kCellMatchLibrary[] = u"Match on library name";
inline constexpr WChar kLibraryNamingQuestion[] =
    u"Feature names for each cell library can use the default naming convention, or just the cell library name. "
    u"Please choose your preferred naming method:";
inline constexpr WChar kLibraryNamingName[] = u"Cell Library Name Only";
inline constexpr WChar kCellLibraryImportTitle[] = u"Cell Library Import";
inline constexpr WChar kCellLibraryNotOnPath[] =
    u"The cell library '%s' was not found in the current cell search path defined by $(MS_CELL).\n\nDo you wish to "
    u"import this cell with the shortened name, assuming these cell libraries will be made available in this "
    u"workspace (or a different one) later on, or do you wish to save the full path to the cell library as it was "
    u"imported, so it can work from any machine that can see this full path? ";
inline constexpr WChar kCellLibraryShortName[] = u"Import the shortened cell library name only";
inline constexpr WChar kCellLibraryFullPath[] = u"Import the cell library with the full path";

}  // namespace importText

namespace importText {

// Several cell libraries from the file-list editor.
inline constexpr WChar kCellListFilter[] = u"*.cel";
inline constexpr WChar kCellListTitle[] = u"Cell Libraries";
inline constexpr WChar kCellVariable[] = u"MS_CELL";

// How the DGN libraries of the level import are chosen.
inline constexpr WChar kDgnlibOptionsTitle[] = u"Import DGNLIB File Options";
inline constexpr WChar kDgnlibOptionsQuestion[] = u"Select how you wish to define the DGNLIB files to import";
inline constexpr WChar kDgnlibBrowseOne[] = u"Browse for one DGNLIB file";
inline constexpr WChar kDgnlibSelectSeveral[] = u"Select multiple DGNLIB files";
inline constexpr WChar kDgnlibSelectActive[] = u"Select one or more of the active DGNLIB files";
inline constexpr WChar kDgnlibListTitle[] = u"Import DGNLIB Files";
inline constexpr WChar kDgnlibListLabel[] = u"DGNLIB Files";
inline constexpr WChar kDgnlibListFilter[] =
    u"*.dgnlib,MicroStation DGN Library File [*.dgnlib],*.dgn,MicroStation Design File [*.dgn],";
inline constexpr WChar kDgnlibActiveTitle[] = u"Select DGNLIB Files";
inline constexpr WChar kDgnlibActiveColumn[] = u"Full Path";
inline constexpr WChar kDgnlibActivePrompt[] =
    u"Select the DGNLIB files you wish to import\n\nNote: multiple items can be selected by holding <SHIFT> or "
    u"<CTRL>.";

}  // namespace importText
