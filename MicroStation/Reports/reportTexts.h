// reportTexts: the texts the reports area shows, logs or writes, one table, so that code and
// tests name a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace reportTexts {

// The key-in file of a batch start (repFile_executeKeyinFile).
inline constexpr WChar kCannotOpenFile[] = u"ERROR: Couldn't open %s file:\n '%s'";
// Worded to fit the first %s of kCannotOpenFile, which then reads "Couldn't open Keyin Command
// file:"; the path goes into the second.
inline constexpr WChar kKeyinFileKind[] = u"Keyin Command";
inline constexpr WChar kOpeningCommandFile[] = u"Opening CommandFile";
inline constexpr WChar kExecutingKeyin[] = u"Executing keyin: '%s'";
inline constexpr WChar kClosingCommandFile[] = u"Closing command file '%s'";

// Table names by kind (the report's internal name fills %s), in kind order 1, 2, 4, ... 256.
inline constexpr const WChar* kTableNameFormats[9] = {
    u"Report_Inf_%s", u"Report_All_%s", u"Report_Sum_%s", u"Report_Fea_%s", u"Report_Dgn_%s",
    u"Report_Wat_%s", u"Report_Sch_%s", u"Report_MtL_%s", u"Report_MtS_%s"};
// An 8-bit text, unlike the formats around it, because the stored query templates it stands in for
// are 8-bit too. templateOf in the viewer returns it when a kind's own template is empty, and
// viewRep_getSqlQuery then puts the table name in place of the token. The token spelled here must
// therefore stay equal to kTableToken. For the table Report_Sum_Job the query becomes "SELECT *
// FROM Report_Sum_Job;", and the closing ";" is allowed by reportText::isReadOnlyQuery.
inline constexpr char kDefaultSQL[] = "SELECT * FROM <TABLE>;";
// Must stay the same as the first entry of kTableNameFormats without its %s, or info tables named
// by the format would not be recognised by this prefix.
inline constexpr WChar kInfoTablePrefix[] = u"Report_Inf_";

// Report definitions.
inline constexpr WChar kBadCustomColumn[] =
    u"ERROR: The custom column name '%s' can't be used: a column name is a letter or an underscore followed by "
    u"letters, digits and underscores, once per table. The column is left out of the report.";
// Takes the table name first and the SQL text second. Both are strings, so swapped arguments would
// compile and give a misleading message.
inline constexpr WChar kCreateTableFailed[] = u"ERROR: Couldn't create table '%s' using SQL:\n'%s'";

// The XML report store.
inline constexpr WChar kSchemaName[] = u"Quorvex XML Report";
inline constexpr WChar kNameSpacePrefix[] = u"QZ";
inline constexpr WChar kSchemaVersion[] = u"1.0";
inline constexpr WChar kReportingFolderKind[] = u"Reporting";
inline constexpr WChar kEncoding[] = u"UTF-8";

// The report index.
inline constexpr WChar kIndexTable[] = u"Reports_Table";
// Takes the query text alone. viewRep_submit fills it first and then hands the finished message to
// errorMsg_logDBError together with the database status.
inline constexpr WChar kQueryFailed[] = u"ERROR: Sql query failed:\n\n '%s'";
inline constexpr WChar kAppendFailed[] = u"ERROR: Couldn't append to report table '%s' using SQL:\n'%s'";
// Made to be added behind an error text: the two line breaks set the question, such as
// kDoYouWishToContinue, off by an empty line.
inline constexpr WChar kContinueQuestion[] = u"\n\n%s";
inline constexpr WChar kDoYouWishToContinue[] = u"Do you wish to continue?";
inline constexpr WChar kUpdateInfoFailed[] = u"ERROR: Couldn't update Report Info table '%s'";
// The first %s is the report database that could not be attached again, the second the feature
// table database used in its place.
inline constexpr WChar kReattachFailed[] =
    u"Couldn't re-attach to the report database '%s'. Defaulting to the Feature Table Database:\n'%s'";
inline constexpr WChar kDeleteFailed[] = u"ERROR: Couldn't delete the report '%s' from the report index";

// Report names.
inline constexpr char kUntitled[] = "Untitled";
inline constexpr WChar kNamingVariable[] = u"_QUORVEX_REPORT_NAMING";
// The dollar signs on both sides belong to the macro. A replacement has to take out the whole
// token, or stray signs stay in the report name.
inline constexpr WChar kMacroUserFullName[] = u"$$USERFULLNAME$$";
inline constexpr WChar kMacroUserFirstName[] = u"$$USERFIRSTNAME$$";
inline constexpr WChar kMacroUserInitials[] = u"$$USERINITIALS$$";
inline constexpr WChar kMacroCurrentFile[] = u"$$CURRENTFILE$$";
inline constexpr WChar kMacroCurrentModel[] = u"$$CURRENTMODEL$$";

}  // namespace reportTexts

namespace reportTexts {

// The rows of a report.
inline constexpr WChar kXmlValueRefused[] = u"ERROR: The value of column '%s' could not be written to the XML report '%s'";
// The same words as kAppendFailed, kept under a second name for the row writers. A change of
// wording has to be made in both to keep the messages alike.
inline constexpr WChar kRowAppendFailed[] = u"ERROR: Couldn't append to report table '%s' using SQL:\n'%s'";
inline constexpr WChar kDesignAppendFailed[] =
    u"ERROR: Couldn't append to Design File report table '%s' using SQL statement:\n'%s'";
inline constexpr WChar kWatermarkAppendFailed[] = u"ERROR: Couldn't append to WaterMark report table '%s' using SQL:\n'%s'";
inline constexpr WChar kUpdateReportFailed[] = u"ERROR: Couldn't update report '%s' using SQL: '%s'";
// The %s is meant for a name from kKindNames: kind 4 gives "Abort writing the Error Summary report
// ?".
inline constexpr WChar kAbortWriting[] = u"Abort writing the %s report ?";
inline constexpr WChar kMaxLoggableTitle[] = u"Maximum Loggable Report Entries Reached";
// The number of entries comes first and the report name second. A printf format does not convert
// its arguments, so an int and a string pointer in the wrong order would be undefined behaviour.
inline constexpr WChar kMaxLoggableMessage[] =
    u"WARNING: There are %d entries to write to the report: '%s'\nDo you wish to continue?";
inline constexpr WChar kDoNotShowAgain[] = u"Do not show me again.";
inline constexpr WChar kNone[] = u"<none>";
inline constexpr WChar kUnknown[] = u"***UNKNOWN***";
inline constexpr WChar kUnknownCellComponent[] = u"***UNKNOWN CELL COMPONENT***";
inline constexpr WChar kDescriptionSeparator[] = u"; ";
inline constexpr WChar kFailedDesignFileTest[] = u"FAILED DESIGN FILE TEST: '%s'";
inline constexpr WChar kInvalidRequiredValue[] = u"INVALID REQUIRED VALUE FOR COMMAND '%s'";
inline constexpr WChar kCustomMessage[] = u"WARNING: Custom report '%s' returned message: '%s'\n";
inline constexpr WChar kCustomResultVariable[] = u"_QUORVEX_REPORT_CUSTOM_RESULT";
inline constexpr WChar kCustomMessageVariable[] = u"_QUORVEX_REPORT_CUSTOM_MESSAGE";
// One comma-separated line from nine arguments in this order: five strings, an int and three
// doubles. The quotes around the strings come from the format, so a comma inside a value stays in
// its field. The doubles get five decimals, so 1.5 is written as 1.50000.
inline constexpr WChar kExportLine[] = u"\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%d, %.5lf, %.5lf, %.5lf";

// The kind names of the abort question, by kind.
struct KindName {
  // One bit value of the series 1, 2, 4, ... 256 that also orders kTableNameFormats, not a
  // position in the array.
  int kind;
  const WChar* name;
};
// Has to be searched by kind, since the positions do not follow from the bits: kind 64 is at index
// 3. Kinds 1, 16 and 32 have no entry, so a search must be ready to find nothing.
inline constexpr KindName kKindNames[] = {{2, u"Individual Error"}, {4, u"Error Summary"}, {8, u"Feature Summary"},
                                          {64, u"Search-Replace"},  {128, u"Match List"},  {256, u"Match Summary"}};

}  // namespace reportTexts

namespace reportTexts {

// The report options dialog.
inline constexpr WChar kFileNameOptionLead[] = u"Defines how to display the design file name in the report.\n\n";
// Indexed by the option number, so the order must not change and the empty places must stay.
// Indexes 5, 6 and 7 are null and need a check before use. They are as many as the lengths in
// kFileNameOptionTruncateLengths, whose texts come from the format kFileNameOptionTruncate
// instead.
inline constexpr const WChar* kFileNameOptionTexts[10] = {
    u"Show Full Display Name: Shows the full file path, including the model name and logical name (if the file is a "
    u"reference).",
    u"Show Full File Path: Shows only the full file path. The model name and logical name are shown in separate "
    u"columns.",
    u"Show Design Name Only: Shows only the design file name. The model name and logical name are shown in separate "
    u"columns.",
    u"Show Relative to Design Path: Shows the shortest design file path relative to the default location of DGNs "
    u"defined by the workspace variable 'MS_DEF'. The model name and logical name are shown in separate columns.",
    u"Show Truncated Display Name: Shows design file name and not the full file path, but does include the model "
    u"name and logical name",
    nullptr,
    nullptr,
    nullptr,
    u"Show Design Name and Parent Folder: Shows only the design file name and its parent folder. The model name and "
    u"logical name are shown in separate columns.",
    u"Show Design Name and Two Parent Folders: Shows only the design file name and two folder names above the design "
    u"file. The model name and logical name are shown in separate columns."};
// The length appears twice in the sentence and must be passed twice, because printf arguments are
// taken in order: 64, 64 gives "Truncate Path to 64 characters: ... no longer than 64 characters
// long".
inline constexpr WChar kFileNameOptionTruncate[] =
    u"Truncate Path to %d characters: Shows the full file path truncated to be no longer than %d characters long. "
    u"The model name and logical name are shown in separate columns.";
// In the order of the three null places of kFileNameOptionTexts: index 5 goes with 32, index 6
// with 64 and index 7 with 128.
inline constexpr int kFileNameOptionTruncateLengths[3] = {32, 64, 128};
inline constexpr WChar kCustomCommandsHelp[] =
    u"This list allows various custom checking commands to be activated and added as a report column.";
// The position in the array is the number of the type, so a new label belongs at the end, with the
// array size raised.
inline constexpr const WChar* kCustomTypeLabels[4] = {u"Pass/Fail", u"Whole Number", u"Real Number", u"Text"};

// The report job file.
inline constexpr char kJobExtension[] = "repjob";
inline constexpr char kJobProgram[] = "Quorvex : Version 8.01.80 MicroStation   (English)";
inline constexpr WChar kJobOpenTitle[] = u"Open Report Job";
inline constexpr WChar kJobSaveTitle[] = u"Save Report Job";
// Both places take the extension, which gives "*.repjob, Quorvex Report Job [*.repjob]": the
// pattern first, then the text shown for it.
inline constexpr WChar kJobFilter[] = u"*.%s, Quorvex Report Job [*.%s]";
inline constexpr WChar kJobDefaultFilter[] = u"*.%s";
inline constexpr WChar kJobCannotOpen[] = u"ERROR: Couldn't open report job: '%s'";
inline constexpr WChar kJobNotLocated[] = u"WARNING: Pre-defined Report job '%s' could not be located.";
inline constexpr WChar kJobOpening[] = u"Opening report job: '%s'";
// The position within the line comes first, then the line number. Both are ints, so an exchange
// would go unnoticed by the compiler.
inline constexpr WChar kJobIncompleteCustom[] = u"Incomplete custom command defined at position %d of line %d.";
// The first number is the limit and the second the line, while in kJobIncompleteCustom the line is
// also last; keeping the line at the end makes the two alike.
inline constexpr WChar kJobTooManyCustom[] = u"Exceeded maximum of %d custom commands at line %d.";
// Names the same rule that reportText::isReadOnlyQuery tests: SELECT as the first word, one
// statement, no INTO. If that test changes, this text and kExportQueryRefused should still
// describe it.
inline constexpr WChar kJobQueryNotReadOnly[] =
    u"The query of key '%s' at line %d is not a single read-only SELECT statement and is not used.";
inline constexpr WChar kJobMissingDesign[] =
    u"WARNING: Couldn't locate design file: '%s' defined in Report Job file. This design file will be skipped.";
// Ends in a colon and takes no argument, as a heading for the single errors listed after it.
inline constexpr WChar kJobErrorsFound[] = u"ERROR: The following errors were found in the report job file:";
inline constexpr WChar kJobNotWritten[] = u"WARNING: The report job could not be written to:\n '%s'";
inline constexpr WChar kDropNotAdded[] = u"WARNING: '%s' could not be added to the list of design files.";
// Shown by viewRep_exportAsTextFile when viewrep_saveReport fails, both for a path given with the
// key-in and for one chosen in the dialog.
inline constexpr WChar kViewerNotSaved[] = u"WARNING: The report could not be saved to:\n '%s'";
// Takes a string, an int and a string: the key as found, its line, and the nearest known key.
inline constexpr WChar kJobUnknownKey[] = u"Unknown key '%s' at line %d (the closest known key is '%s').";
inline constexpr WChar kMissingReferences[] = u"WARNING: The following reference files could not be found:";
inline constexpr WChar kJobSwitchStandard[] = u"Report job is switching current standard to '%s'.";
inline constexpr WChar kJobAskStandard[] = u"This report job uses Standard '%s'.\n\nDo you wish to switch to this standard?";
inline constexpr WChar kJobAskSource[] = u"This job uses feature tables from datasource '%s'\n\nAttach it now?";
inline constexpr WChar kJobSourceFailed[] = u"Connection to database '%s' failed.";
inline constexpr WChar kJobReportStoreFailed[] =
    u"ERROR: The report database '%s' of the report job could not be attached.";
// The plural form for a list of tables; kJobAskTable is the singular. Both take one string, so a
// caller can pick the format by the number of tables and pass the same argument.
inline constexpr WChar kJobAskTables[] = u"This job uses feature tables:\n'%s'\n\nLoad them now?";
inline constexpr WChar kJobAskTable[] = u"This job uses feature table:\n'%s'\n\nLoad it now?";
inline constexpr WChar kJobTablesFailed[] = u"WARNING: One or more tables failed to load from feature table list: '%s'";
inline constexpr WChar kJobAttachSource[] = u"Attaching feature table datasource '%s'";
inline constexpr WChar kJobImportTables[] = u"Importing feature tables '%s' from discipline '%s' from Report Job file";
inline constexpr WChar kJobUnsupportedUser[] = u"Error: '%s' is not a supported built-in UserName.";
// Takes three strings: the user named in the job, the user logged in, and the user the job then
// runs as. The last one has to be passed even when it repeats an earlier name.
inline constexpr WChar kJobUserNotLoggedIn[] =
    u"Error: The report job names the user '%s', but this run is logged in as '%s'. The job runs as '%s'.";
inline constexpr WChar kJobNoUserName[] =
    u"WARNING: No 'UserName' entry in the report job file. Defaulting to user '%s' for reporting only.";
// The final %s takes a whole sentence about the consequence, such as kJobCertifyDisabled: "...
// entry in the report job file. Certification will be disabled."
inline constexpr WChar kJobNoCellLibrary[] = u"WARNING: No 'WaterMarkCellLibrary' entry in the report job file. %s";
inline constexpr WChar kJobCertifyDisabled[] = u"Certification will be disabled.";
inline constexpr WChar kJobNoTargetCell[] =
    u"WARNING: No 'TargetCell' entry in the report job file. Watermark report will be disabled.";
inline constexpr WChar kJobNoWatermarkCell[] =
    u"WARNING: No 'WaterMarkCell' entry in the report job file. Watermark report will be disabled.";
inline constexpr WChar kJobNoSigLibrary[] = u"WARNING: No 'SignatureCellLibrary' entry in the report job file.";
inline constexpr WChar kJobNoSigTarget[] = u"WARNING: No 'SigTargetCell' entry in the report job file.";
inline constexpr WChar kJobNoSignatureCell[] = u"WARNING: No 'SignatureCell' entry in the report job file.";
inline constexpr WChar kJobSignaturesInvalid[] =
    u"ERROR: Digital Signatures can not proceed due to invalid settings in the report job file.";
inline constexpr WChar kJobKeyinRun[] = u"Custom design-file test '%s' runs the key-in: '%s'";
// The second %s follows the closing quote directly, so an addition put there has to bring its own
// leading blank; an empty string leaves the line as it is.
inline constexpr WChar kExportQueryRun[] = u"Report export runs the query: '%s'%s";
// Equal to kBuiltInUserWritten[0] and listed in kBuiltInUsers with kind 0. It must remain one of
// the listed names, or a search for the default user would fail.
inline constexpr char kJobDefaultUser[] = "API Report";
// The built-in report users by name, and the user kind each selects (0 report, 1 certify, 2 sign).
struct BuiltInUser {
  const char* name;
  int kind;
};
// Several names may lead to one kind, so a job file can use either name for kinds 0 and 1. Kind 2
// has a single name.
inline constexpr BuiltInUser kBuiltInUsers[] = {
    {"Tarvel Report", 0}, {"API Report", 0}, {"Tarvel Certify", 1}, {"API Certify", 1}, {"API Signing", 2}};
// The way back, indexed by kind with one name for each. Every name here must also be in
// kBuiltInUsers with the same kind, so that a written job reads back unchanged: kind 1 is written
// as "API Certify", which is found there with kind 1.
inline constexpr const char* kBuiltInUserWritten[3] = {"API Report", "API Certify", "API Signing"};

// The design-file list.
inline constexpr WChar kNotCadFile[] =
    u"WARNING: The file:\n '%s'\ncould not be opened for reading as a standard CAD file.";
inline constexpr WChar kV7CellLibrary[] =
    u"WARNING: MicroStation Version 7 cell libraries are not supported by this tool. The following file will be "
    u"skipped:\n\n '%s'";
inline constexpr WChar kUnknownFormat[] = u"WARNING: Unknown file format. This file will be skipped:\n\n '%s'";
// The %d takes the value of the setting that was refused, so the user can find it in the job file.
inline constexpr WChar kAddModelsInBatch[] =
    u"ERROR: The setting for 'AddAllModels' can not be set to %d when running in Batch mode. This option requires "
    u"user input, which is not available when run in Batch. Please choose a different setting for this variable in "
    u"the Report Job File before continuing.";
inline constexpr WChar kAllLevels[] = u"<ALL>";
inline constexpr WChar kAutoGetRefsVariable[] = u"_QUORVEX_REPORT_AUTOGETREFS";
// The model choice of a design file with more than one model.
inline constexpr WChar kModelsTitle[] = u"Reporting: Models";
inline constexpr WChar kModelsPrompt[] =
    u"Select the required master models to report on.\n\nNote: multiple items can be selected by holding <SHIFT> or "
    u"<CTRL>.";
// Filled with the three kModelsColumns it gives "Type,Model Name,Description". The comma is what
// separates the titles, so a title must not contain one.
inline constexpr WChar kModelsColumnsFormat[] = u"%s,%s,%s";
inline constexpr const WChar* kModelsColumns[3] = {u"Type", u"Model Name", u"Description"};
inline constexpr WChar kModelsFindRefs[] = u"Find all reference models";
// Type icons of the model choice's rows: design models and the others.
inline constexpr int kDesignModelIcon = -78, kOtherModelIcon = -79;
inline constexpr WChar kDesignModelType[] = u"Design", kOtherModelType[] = u"Other";
// The path comes first and the error code second; the code is an int, so it cannot be passed as
// text.
inline constexpr WChar kCorruptDesign[] =
    u"WARNING: Design file:\n '%s'\n is corrupt and can not be opened.\n\nMicroStation returned an error code: %d while "
    u"trying to open this file and model.";
inline constexpr WChar kReferencedBy[] = u"Referenced by file";

// The exports.
inline constexpr WChar kTempOverwrite[] = u"ERROR: Couldn't overwrite temporary file: '%s'\n";
// An example is "SELECT a FROM b; DELETE FROM b": isReadOnlyQuery allows only blanks and line ends
// after the ";", so the D of DELETE makes it return false.
inline constexpr WChar kExportQueryRefused[] =
    u"ERROR: The report query '%s' is not a single read-only SELECT statement and is not run.";
inline constexpr WChar kExportQueryFailed[] = u"ERROR: Sql query failed creating output report file:\n\n '%s'";
inline constexpr WChar kExportNoReportFile[] =
    u"WARNING: Couldn't find report file for export:\n '%s'\n\nThis report will be skipped.";
inline constexpr WChar kExportXmlFailed[] =
    u"WARNING: Couldn't output XML Report: '%s'. Please check file permissions and ensure the output path exists and "
    u"the file is not already open in your XML Editor.";
// The %s takes the name of the configuration variable, kExcelTemplateVariable, not its value. The
// text ends in a question, so it needs a box with a way to decline.
inline constexpr WChar kExcelNoTemplate[] =
    u"WARNING: The Excel template connection file has not been defined.\n\nThe configuration variable '%s' should "
    u"contain a valid file path to the connection template.\n\nTry a default XLS connection string?";
inline constexpr WChar kExcelTemplateVariable[] = u"_QUORVEX_REPORT_TEMPLATE_ACE_DSN_XLS";
inline constexpr WChar kExcelNative[] =
    u"WARNING: Exporting Native File reports to Microsoft Excel is not yet supported in Quorvex.\nTo export this "
    u"report, you will need to run the report again using a discipline which uses the 'Database' storage type for "
    u"the report output.";
inline constexpr WChar kExcelTitle[] = u"Export Report to Microsoft Excel";
// The file dialog's filter of the workbook chosen again (an .xlsx here, see the README).
inline constexpr WChar kExcelFilter[] = u"*.xlsx";
// Has to agree with the patterns in kExcelFilter and kExcelFilters, or a chosen file name would
// get an extension that the dialog does not list.
inline constexpr WChar kExcelExtension[] = u".xlsx";
inline constexpr WChar kExcelFilters[] = u"*.xlsx,Microsoft Excel Spreadsheet [*.xlsx]";
// The text explains Yes, No and Cancel one by one, so the box must offer all three and the caller
// must act on them in just this way: try again, ask for a new name, or give up this document.
inline constexpr WChar kExcelLocked[] =
    u"WARNING: the file:\n '%s'\ncannot be written to. Either you don't have permission to write to it, or the file "
    u"is currently locked by another process.\n\nPress 'Yes' to retry after closing any other program that may be "
    u"accessing the file (e.g. Microsoft Excel).\n\nPress 'No' to enter a new file name/location.\n\nPress 'Cancel' "
    u"to abort exporting this document.\n\nRetry?";
inline constexpr WChar kExcelNoDsn[] =
    u"ERROR: Couldn't find current reporting datasource '%s' in path:\n '%s'.\n\nPlease check you have a valid "
    u"reporting database selected.";
// The driver name in braces has to match the installed ODBC driver to the letter. ReadOnly=False
// is needed because the Excel driver opens workbooks read-only by default, and creating or filling
// a sheet would then fail. DBQ takes the path of the workbook.
inline constexpr WChar kExcelDriverConnect[] =
    u"DRIVER={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)}; ReadOnly=False; DBQ=%s";
inline constexpr WChar kExcelNoTemplateFile[] =
    u"ERROR: Couldn't find Excel template connection file:\n '%s'.\n\nCheck that global configuration file has been "
    u"correctly configured for export to Excel.";
// Takes the spreadsheet first and the text of the database error second, which is set on a line of
// its own.
inline constexpr WChar kExcelSheetFailed[] =
    u"ERROR: Couldn't export Excel spreadsheet '%s'.\n\nThe database returned the following error:\n%s\n";
inline constexpr WChar kExcelNotCreated[] = u"ERROR: The Excel spreadsheet: \n'%s'\ncould not be created.";
// The sheets of the workbook, in writing order, with the kind each holds.
struct Sheet {
  int kind;
  const char* name;
};
// The order decides the order of the sheets and is not that of the kinds: design files (16) come
// first, feature summaries (8) last. The other kinds have no sheet.
inline constexpr Sheet kSheets[] = {{16, "Design_Files"}, {4, "Error_Summary"}, {2, "All_Errors"}, {8, "Feature_Summary"}};

}  // namespace reportTexts

namespace reportTexts {

// The per-model step of a run.
inline constexpr WChar kInvalidModelName[] = u"INVALID MODEL NAME: '%s'";
// Takes the number of the template and then the offending value. kBadModelTemplateUnknown is the
// form without either; kBadFileTemplate and its partner do the same for file names.
inline constexpr WChar kBadModelTemplate[] = u"INVALID MODEL NAME CONVENTION FOR TEMPLATE %d VALUE '%s'";
inline constexpr WChar kBadModelTemplateUnknown[] = u"INVALID MODEL NAME CONVENTION FOR TEMPLATE";
inline constexpr WChar kInvalidFileName[] = u"INVALID DESIGN FILE NAME: '%s'";
inline constexpr WChar kBadFileTemplate[] = u"INVALID FILE NAME CONVENTION FOR TEMPLATE %d VALUE '%s'";
inline constexpr WChar kBadFileTemplateUnknown[] = u"INVALID FILE NAME CONVENTION FOR TEMPLATE";
inline constexpr WChar kInvalidColourTable[] = u"INVALID COLOUR TABLE";
inline constexpr WChar kNoSignatureCells[] = u"NO SIGNATURE CELLS";
inline constexpr WChar kMultipleSignatureCells[] = u"MULTIPLE SIGNATURE CELLS";
inline constexpr WChar kNoTitleBlockCells[] = u"NO TITLE BLOCK CELLS";
inline constexpr WChar kMultipleTitleBlockCells[] = u"MULTIPLE TITLEBLOCK CELLS";
inline constexpr WChar kNoBorderSheet[] = u"NO BORDER SHEET";
// Singular, with the plural in the next constant; neither takes a number, so the caller chooses
// between them by its own count.
inline constexpr WChar kElementOutsideBorder[] = u"ELEMENT OUTSIDE BORDER SHAPE";
inline constexpr WChar kElementsOutsideBorder[] = u"ELEMENTS OUTSIDE BORDER SHAPE";
inline constexpr WChar kNoScaleDefined[] = u"NO SCALE DEFINED";
// The branding of references.
inline constexpr WChar kBrandedMissingDiscipline[] = u"BRANDED WITH MISSING DISCIPLINE '%s'";
inline constexpr WChar kBrandedMissingDatabase[] = u"BRANDED WITH MISSING DATABASE '%s'";
inline constexpr WChar kBrandedTableNotAllowed[] = u"BRANDED TABLE '%s' NOT IN ALLOWED LIST";
inline constexpr WChar kBrandedTableDisallowed[] = u"BRANDED TABLE '%s' IS IN DISALLOWED LIST";
inline constexpr WChar kBrandedTablesNotLoaded[] = u"BRANDED TABLE '%s' COULD NOT BE LOADED";
inline constexpr WChar kNotFoundMarker[] = u"[Not Found]";
inline constexpr WChar kNotCheckedMarker[] = u"[Not checked]";
// The feature-summary texts of cells that pass without a feature of their own.
inline constexpr WChar kConformingCell[] = u"Conforming Cell: '%s'";
inline constexpr WChar kConformingOrphanCell[] = u"Conforming Orphan Cell";
inline constexpr WChar kSharedCell[] = u"Shared Cell: '%s'";
// The large-orphan-cell question: components, file position, errors so far, the next step.
inline constexpr WChar kLargeOrphanTitle[] = u"Quorvex";
inline constexpr WChar kLargeOrphanMessage[] =
    u"Quorvex has detected a large Orphan cell (with %d components at file pos: %d) containing more than %d errors. "
    u"This may take a long time to process and cause your MicroStation session to appear to hang in the mean time."
    u"\n\nYou can either cancel this operation by clicking 'Cancel', or hit 'OK' to continue to the next %d errors "
    u"and risk the processing of this cell taking a long time to complete.\n\nDo you wish to continue?";
inline constexpr int kLargeOrphanFirstErrors = 200;  // asked after more errors than these
// With the first limit of 200 the question comes at more than 200 errors, and after each OK at
// more than 500, 800 and so on. The same step belongs in the last %d of kLargeOrphanMessage, so
// that the text promises what happens.
inline constexpr int kLargeOrphanStep = 300;         // OK asks again after this many more
// The two numbers are position and total, as in "(2/5)", so a position counted from 0 has to be
// raised by one first.
inline constexpr WChar kScanningMaster[] = u"Scanning Master File: (%d/%d) '%s'";
inline constexpr WChar kScanningReference[] = u"Scanning Ref Model: (%d/%d) '%s'";
inline constexpr WChar kWritingFeatureSummary[] = u"Writing %d entries to Feature Summary";
inline constexpr WChar kWritingDetailedErrors[] = u"Writing %d entries to Detailed Error Report";
inline constexpr WChar kWritingErrorSummary[] = u"Writing %d entries to Error Summary";

}  // namespace reportTexts
