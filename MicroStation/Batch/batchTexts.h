// batchTexts: the texts the batch runs show, log or write, one table, so that code and tests
// name a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace batchTexts {

// The run over the file list.
inline constexpr WChar kMissingDesignName[] =
    u"WARNING: Missing design file name at row %d of Batch Report. This row will be skipped.";
// The model name comes first and the design file second. bilingualTexts::kCannotOpenDesignModel
// takes the same two values in the opposite order, and as both are strings a swap would compile
// and merely print the wrong names.
inline constexpr WChar kCannotOpenModel[] =
    u"WARNING: Could not open the model: '%s' in design file: '%s'.\n\nEnsure the path is correct and that the file "
    u"is a valid design file.";
inline constexpr WChar kCannotOpenDesign[] =
    u"WARNING: Could not open design file: '%s'.\n\nEnsure the path is correct and that the file is a valid design "
    u"file.";
inline constexpr WChar kNoOutputFile[] =
    u"ERROR: No output file name has been defined.\n\nYou must define the output file path and name prior to "
    u"beginning the export process.";
// Ends in a question, so the box that shows it has to offer an answer leading to another attempt
// at opening the file. kOutputWriteFailed takes a path in the same way but asks nothing.
inline constexpr WChar kOutputRetry[] =
    u"ERROR: Couldn't open file for output:\n\n '%s'\n\nThe file may currently be in use by another application or "
    u"user.\n\nRetry?";
inline constexpr WChar kOutputWriteFailed[] = u"ERROR: Couldn't write to the output file:\n\n '%s'";
// The number counts refused writes, not distinct rows, so a row that was tried twice and refused
// twice would add 2.
inline constexpr WChar kRowsLost[] =
    u"ERROR: %d writes of report rows were refused by the report database: the report is not whole.";
inline constexpr WChar kPlotBorderNotFound[] = u"PLOT BORDER ELEMENT NOT FOUND";
inline constexpr WChar kCertificationSection[] = u"Certification";
// A batch run's progress on the host's standard output: one line a design file as it is checked.
inline constexpr WChar kDrawingChecked[] = u"%d/%d %s: %d errors, %d elements passed";
// Takes the first three arguments of kDrawingChecked in the same order, two numbers and a name,
// and drops the two counts, since a drawing that was not checked has none. For example "3/12
// a.dgn: not checked".
inline constexpr WChar kDrawingSkipped[] = u"%d/%d %s: not checked";

// The batch output file's header: banner and time, then the two language names.
inline constexpr WChar kOutputHeader[] =
    u"#\r\n# Batch Output file exported from %s on %s\r\n#\r\n# NOTE: New-line characters for text nodes will be "
    u"replaced with the two characters '\\n'\r\n#\r\n";
// The two strings are the language names, which head the second and third columns. With them the
// line names nine columns, the same number as bilingualTexts::kFields, so a column added here also
// concerns that count and its table of lengths. Both lines start with '#', like the lines of the
// banner above them.
inline constexpr WChar kOutputColumns[] =
    u"# Columns:\r\n# Design File, %s, %s, Feature, Symbology, Graphic Group, X, Y, Z\r\n";

// The report name.
inline constexpr int kMaxReportName = 20;
// Takes no arguments. The limit belongs to kReportNameTooLong, whose wording is "less than %d":
// given kMaxReportName it reads "less than 20 characters", which by that wording rules out a name
// of exactly 20 and admits one of 19.
inline constexpr WChar kNoReportName[] =
    u"ERROR: No Report Name given.\n\nPlease enter a name for this report before continuing.";
// A question rather than a refusal: agreeing means the spaces become underscores, so "Site Plan"
// goes on as "Site_Plan". The underscore is among the characters kReportNameCharacters permits, so
// the conversion does not itself run into that message.
inline constexpr WChar kReportNameBlank[] =
    u"ERROR: '%s' is an invalid report name.\n\nReport names can not contain a space.\n\nDo you wish to continue "
    u"with the report and have the spaces automatically converted to underscores?";
// The name is the first argument and the limit the second. They differ in type, so swapping them
// makes the formatter read a number as a string pointer.
inline constexpr WChar kReportNameTooLong[] =
    u"ERROR: The report name: '%s' is too long.\n\nReport names must be less than %d characters, in order to "
    u"support all database applications.";
// A name whose table form holds other characters than letters, digits and "_#@$" never reaches SQL.
inline constexpr WChar kReportNameCharacters[] =
    u"ERROR: '%s' is an invalid report name.\n\nReport names may hold only letters, digits and the characters "
    u"'_', '#', '@' and '$'.";

// The report's tables.
inline constexpr WChar kQueryFailed[] = u"ERROR: Sql query failed:\n\n '%s'";
// Names the owner of the existing report and nothing else, while kNotOwnerBatch takes two strings.
// The two texts therefore cannot share one formatting call with the same arguments.
inline constexpr WChar kNotOwnerGraphics[] =
    u"Error: this report already exists and belongs to user: '%s'.\n\nEnter a unique Report Name to create a new "
    u"report, or choose a report that belongs to you.";
// The current user comes first and the report second. kOverwriteLog takes the report first and
// then the user it belongs to, so the argument order must not be copied from one to the other.
inline constexpr WChar kNotOwnerBatch[] =
    u"ERROR: Current user '%s' can not overwrite existing report '%s'. Only an administrator can overwrite a report "
    u"that doesn't belong to them.";
inline constexpr WChar kOverwriteTitle[] = u"Overwrite Existing Report?";
inline constexpr WChar kOverwriteQuestion[] =
    u"Warning: this report already exists. Do you wish to overwrite it ?\n\nSelect 'OK' to overwrite the report or "
    u"'Cancel' to exit without generating a report.";
inline constexpr WChar kOverwriteLog[] = u"Overwriting report: '%s' belonging to user '%s'";
// The table name comes first, then the statement. The statement has to be passed as an argument
// and not merged into the format, because a percent sign in SQL, as in a LIKE pattern, would
// otherwise be read as a conversion. The buffer for the result must hold the whole statement
// besides the fixed words.
inline constexpr WChar kCreateTableFailed[] = u"ERROR: Couldn't create table '%s' using SQL:\n'%s'";
inline constexpr WChar kInsertInfoFailed[] = u"ERROR: Couldn't insert info table for report '%s' using SQL:\n'%s'";
inline constexpr WChar kActionCreated[] = u"Created";
inline constexpr WChar kActionRewritten[] = u"Rewritten";

// Columns of the information table.
inline constexpr WChar kReportNumber[] = u"Report_Number";
// These names are part of the stored table layout, not wording for the user. A table created under
// an old name keeps it, so a changed string here would make later queries ask that table for a
// column it does not have.
inline constexpr WChar kUserName[] = u"User_Name";
// USER is a reserved word in standard SQL, so a statement naming this column has to quote it in
// the way its database expects. The name is distinct from kUserName, which has the underscore
// form.
inline constexpr WChar kUser[] = u"User";
inline constexpr WChar kAction[] = u"Action";
inline constexpr WChar kActionDate[] = u"Action_Date";
inline constexpr WChar kScanType[] = u"Scan_Type";
inline constexpr WChar kFeatureTables[] = u"Feature_Tables";
inline constexpr WChar kRow[] = u"Row";
inline constexpr WChar kNumErrors[] = u"Num_Errors";
inline constexpr WChar kNumPassed[] = u"Num_Passed";
inline constexpr WChar kDesignFile[] = u"Design_File";
inline constexpr WChar kNewest[] = u"Newest";
inline constexpr WChar kIndexTable[] = u"Reports_Table";

// A report split over several processes: the part this process does.
inline constexpr WChar kPartVariable[] = u"_QUORVEX_REPORT_PART";
// The processes sharing a report depend on these exact words to tell their parts apart, so a
// changed word has to change for whatever starts the processes as well.
inline constexpr WChar kPartTables[] = u"tables";
inline constexpr WChar kPartRows[] = u"rows";
inline constexpr WChar kPartFinish[] = u"finish";

// The run.
inline constexpr WChar kPrivilegeCreateReports[] = u"Create Reports";
inline constexpr WChar kPrivilegeReporting[] = u"Reporting";
inline constexpr WChar kWatermarkDisabled[] =
    u"WARNING: Watermark report disabled - the user does not have the 'Watermark' privilege.";
// Carries its own closing question, so nothing needs appending. kWatermarkDisabled states the
// matter as a plain warning without asking for an answer.
inline constexpr WChar kWatermarkPrivilegeQuestion[] =
    u"You do not currently have the privilege to generate a Watermark report (the 'Certify' privilege is "
    u"required).\n\nContact your Quorvex Server Administrator to be granted this privilege.\n\nContinue with Report?";
inline constexpr WChar kScanPeriodTitle[] = u"Quorvex Reporting Prompt";
// Offers three outcomes, and No does not mean stop: it certifies the entire file with the scan
// period disabled for the time being, while Cancel aborts. The quoted words 'Yes' and 'No' must
// stay equal to kScanPeriodYes and kScanPeriodNo, or the text would refer to buttons the user
// cannot find.
inline constexpr WChar kScanPeriodQuestion[] =
    u"WARNING: The scan period mode is currently enabled. Do you wish to certify only the portion of the file that is "
    u"in the scan period?\n\nPress 'Yes' to continue certification within the scan period, 'No' to temporarily "
    u"disable the scan period and certify the entire file, or 'Cancel' to abort the certification.";
inline constexpr WChar kScanPeriodYes[] = u"Yes";
inline constexpr WChar kScanPeriodNo[] = u"No";
inline constexpr WChar kDoNotShowAgain[] = u"Do not show me again.";
inline constexpr WChar kDoNotAskAgain[] = u"Do not ask me again.";
// Loaded features that carry this flag were added for one run and are deleted before the next.
inline constexpr uint32_t kTemporaryFeatureFlag = 2048;
inline constexpr WChar kTextOutputOff[] =
    u"Text output has been disabled as no output path has been defined in the 'Advanced Options' dialog.";
inline constexpr WChar kCSVOutputOff[] =
    u"CSV output has been disabled as no output path has been defined in the 'Advanced Options' dialog.";
inline constexpr WChar kXMLOutputOff[] =
    u"XML output has been disabled as no output path has been defined in the 'Advanced Options' dialog.";
// The leading blank line lets this follow a warning that has no question of its own. After
// kCSVOutputOff, for example, it gives the warning, an empty line and then the question.
// kContinueReport is built alike for a report.
inline constexpr WChar kContinueCertification[] = u"\n\nDo you wish to continue with the certification?";
inline constexpr WChar kContinueReport[] = u"\n\nDo you wish to continue with the report?";
inline constexpr WChar kNoViews[] =
    u"ERROR: No views are open. Quorvex needs to have at least one view open showing the title-block in the correct "
    u"orientation, prior to running a report.";

// The summary.
inline constexpr WChar kSummaryTotals[] =
    u"Total number of %selements checked = %d\nTotal number of errors = %d\nNumber of files conformed = %d of %d\n";
// The trailing space is needed because kSummaryTotals has no gap between its first %s and
// "elements". With this text the line starts "Total number of fence elements checked", and with an
// empty string it starts "Total number of elements checked".
inline constexpr WChar kSummaryFence[] = u"fence ";
// Has no newline at its end, unlike the two counts that follow. kSummaryConformance supplies one
// at its start, so the two joined fall on separate lines, whereas kSummarySkippedWatermarks placed
// directly after this text would continue the same line.
inline constexpr WChar kSummaryRefErrors[] = u"Errors found in Ref files = %d";
inline constexpr WChar kSummarySkippedWatermarks[] = u"Number of watermarks skipped = %d\n";
inline constexpr WChar kSummaryMissingMarkers[] = u"Number of missing marker cells = %d\n";
// The doubled percent sign prints as one after formatting, so 87 gives "87%". Shown without going
// through the formatter, the text would keep both signs and the bare %d.
inline constexpr WChar kSummaryConformance[] = u"\nAverage conformance to standard: %d%%";
inline constexpr WChar kSummaryFiles[] = u"Number of files processed: %d";
// Takes a time already turned into text, as does kSummaryAverage. Both open with an empty line, so
// they can be added straight after kSummaryFiles, which ends without a newline.
inline constexpr WChar kSummaryTime[] = u"\n\nTotal time to process all files: %s";
inline constexpr WChar kSummaryAverage[] = u"\n\nAverage checking time per file: %s";
// Counts characters. A buffer for a summary of this length needs 512 elements, one more for the
// terminating null.
inline constexpr int kSummaryMaxChars = 511;

// The unattended driver.
inline constexpr WChar kNoDesignFiles[] = u"ERROR: No design files to report on.";
// A batch run that did not complete, and one whose certification found errors.
inline constexpr WChar kReportRunFailed[] = u"ERROR: The report '%s' did not complete.";
inline constexpr WChar kReportExportFailed[] =
    u"ERROR: The report '%s' could not be written to all of its output files (see the messages above).";
inline constexpr WChar kReportInfoFailed[] =
    u"ERROR: The counts of the report '%s' could not be stored in its information table.";
// The number of files with errors comes first and the total second, as in "3 of 40". Both are
// integers, so a swap goes unnoticed by the compiler.
inline constexpr WChar kCertifyFailed[] = u"ERROR: Certification FAILED: ERRORS FOUND in %d of %d design files.";
inline constexpr WChar kBeginCertify[] = u"<<< Begin batch certify >>>";
inline constexpr WChar kEndCertify[] = u"<<< End batch certify >>>";
inline constexpr WChar kBeginReport[] = u"<<< Begin batch report >>>";
inline constexpr WChar kEndReport[] = u"<<< End batch report >>>";

}  // namespace batchTexts

namespace substTexts {

inline constexpr WChar kOneDefined[] = u"One substitution defined";
// Also serves for none, giving "0 substitutions defined". A count of one has its own text,
// kOneDefined, which takes no argument.
inline constexpr WChar kNDefined[] = u"%d substitutions defined";
// The column comes before the row: 2 and 5 give "column 2 of row 5". Code that holds its position
// as row and column has to turn the pair round.
inline constexpr WChar kNoText[] = u"WARNING: No text defined in column %d of row %d.\n\nDo you wish to continue?";
inline constexpr WChar kDuplicate[] = u"WARNING: The text '%s' is already defined on row %d.\n\nDo you wish to continue?";
inline constexpr WChar kDeleteRows[] = u"Are you sure you wish to delete the %d selected rows?";
inline constexpr WChar kDiscard[] =
    u"WARNING: This will discard all current entries in the List Box.\n\nDo you wish to continue?";
inline constexpr WChar kPickerTitle[] = u"Substitution Strings";
inline constexpr WChar kFileUnreadable[] = u"WARNING: The substitution file could not be read:\n '%s'";
// The words in brackets are a promise to the user. They hold only if a failed save leaves the
// previous file intact, so the code that writes the file must keep that property.
inline constexpr WChar kFileUnwritable[] =
    u"WARNING: The substitution file could not be written (it is left as it was):\n '%s'";

// The header of a ".txt" substitution file, one line each ("%s": the local time).
inline constexpr const char* kHeader[] = {
    "###############################################################################################",
    "#",
    "# Search / Replace Substitutions File",
    "",
    "# on %s",
    "#",
    "# Note 1: Comments are preceded by the hash '#' symbol.",
    "# Note 2: Values are separated by a comma ',' symbol.",
    "# Note 3: The file format is: \"ENABLED (1 or 0), SEARCH TEXT, REPLACE TEXT, WILDCARD TYPE (0-5), CASE-SENSITIVE (0 or 1)\".",
    "# Note 4: If the text contains a comma or a hash, then the string must be surrounded by",
    "#         quotation marks.",
    "#",
    "# Note 5: Regular expressions '?' and '*' are supported as follows:",
    "#         ?  - represents any single number or character.",
    "#         *  - represents zero or more numbers or characters.",
    "###############################################################################################",
    "",
};

}  // namespace substTexts

namespace utilityTexts {

// The pages of the report dialog's tab item that run the batch utility, and the Conform page.
inline constexpr int kUtilityPage = 42451;
// The page numbers do not run in the order of declaration. kConformPage, 42453, lies between the
// two utility pages 42451 and 42454, so a range test for the utility pages would wrongly take it
// in.
inline constexpr int kSearchPage = 42454;
inline constexpr int kConformPage = 42453;

// Begins in lower case because it is worded to stand inside a sentence. Put into kReplace with
// kMatchingAll, it gives "This will search for text (Type 17) and text nodes (Type 7) matching all
// elements and replace it with".
inline constexpr WChar kSearchText[] = u"text (Type 17) and text nodes (Type 7)";
inline constexpr WChar kSearchBilingual[] = u"Bilingual Text";
inline constexpr WChar kSearchCells[] = u"Cells";
// Has a placeholder of its own, so the symbology must be formatted into it before the result is
// passed on to a longer message. The formatter does not expand a %s that arrives inside an
// argument.
inline constexpr WChar kMatchingThis[] = u"matching this symbology:\n\n%s\n\n";
inline constexpr WChar kMatchingAll[] = u"matching all elements";
// Supplies the colon that kWithThisSymbology lacks: that phrase and a symbology give "with this
// symbology:", an empty line and the symbology. kSameSymbology ends in a full stop instead, as
// nothing has to follow it.
inline constexpr WChar kReplaceMatching[] = u"%s:\n\n%s\n";
inline constexpr WChar kWithThisSymbology[] = u"with this symbology";
inline constexpr WChar kSameSymbology[] = u"with the same symbology.";
inline constexpr WChar kSubstitutionsOn[] = u"Substitutions will also be allowed.";
inline constexpr WChar kSubstitutionsOff[] = u"No substitutions will be made.";
inline constexpr WChar kNothingToDo[] =
    u"Operation Aborted: There is nothing to do!\n\nYou need to specify either a change in symbology or text/cell "
    u"substitutions.";
inline constexpr WChar kNoSubstitutions[] =
    u"Operation Aborted: The 'Substitutions' toggle is ON, but no substitutions have been defined.";
inline constexpr WChar kNoInputFile[] = u"Operation Aborted: No input file has been defined.";
inline constexpr WChar kImport[] = u"This will import Bilingual Text from the existing file named:\n\n'%s'.\n\n%s";
// Takes five strings, of which the fourth is the file name and the last stands as a paragraph of
// its own, a place that suits kContinue. As they share one type, their order can be checked only
// by reading the finished message.
inline constexpr WChar kExport[] =
    u"This will search for %s %s and output the %s to a new file named:\n\n'%s'.\n\n%s";
// The three strings after "replace it with" are separated by single spaces that stay even when an
// argument is empty, so an unused part must be passed as an empty string and not left out.
// Omitting it would shift the later arguments and leave the last %s without one.
inline constexpr WChar kReplace[] = u"This will search for %s %s and replace it with %s %s %s\n\n%s";
inline constexpr WChar kContinue[] = u"Do you wish to continue?";

// The utility actions (BatchUtilityAction 0..8): the check's message and the confirmation.
struct Action {
  // Null for entries 1, 3 and 5, the ones that delete a setting or unbrand and so have no input to
  // check. Test it before showing it.
  WCharCP refused;
  // The number of placeholders depends on the entry: none in 1, 3 and 5, two in 4 (discipline,
  // then feature tables) and one in the others. A caller has to choose its arguments by action.
  WCharCP confirmation;
};
// The position is the action's number, so entries must stay in the order of BatchUtilityAction:
// kActions[7] is the key-in file. A tenth entry would fail to compile against the fixed size, but
// a removed one would compile, shift those after it and leave the last with two null pointers.
inline constexpr Action kActions[9] = {
    {u"You must enter a valid number greater than zero in the Drawing Scale text-field.",
     u"This will set the active drawing scale of all design files in the list-box with the scale: '%s'"},
    {nullptr, u"This will delete the active drawing scale setting in all design files in the list-box."},
    {u"You must enter one or more numbers greater than zero in the Multi-scale text-field.",
     u"This will set the active multi-scale of all design files in the list-box with the scales: '%s'"},
    {nullptr, u"This will delete the active multi-scale of all design files in the list-box."},
    {u"You must enter one or more feature tables to brand the design files with.",
     u"This will brand all design files in the list-box with the following settings:\n\n Discipline: '%s'\n\n "
     u"Feature tables: '%s'"},
    {nullptr, u"This will unbrand all design files in the list-box."},
    {u"You must enter a valid key-in in the text-field.",
     u"This will execute a key-in on every design file in the list-box. The key-in to execute is:\n\n '%s'"},
    {u"You must enter a valid key-in file in the text-field.",
     u"This will execute a key-in file on every design file in the list-box. The key-in file to execute is:\n\n "
     u"'%s'"},
    {u"You must enter a valid VBA macro in the text-field. The correct format for a macro is:\n\n "
     u"[ProjectName]ModuleName.MacroName Arguments\n\nwhere 'ProjectName', 'ModuleName' and 'Arguments' are all "
     u"optional. Examples include:\n\nMyMacro\n[MyProject]MyModule.MyMacro",
     u"This will execute a VBA Macro on every design file in the list-box. The VBA macro to execute is:\n\n '%s'"},
};
// The browse button.
inline constexpr WChar kSelectCommandFile[] = u"Select Command File";
inline constexpr WChar kSelectImportFile[] = u"Select Import File";
inline constexpr WChar kSelectExportFile[] = u"Select Export File";
// The pattern stands before the comma and the description after it, with the pattern repeated in
// brackets for the reader. A change of extension has to be made in both places and in
// kCommandFileDefault.
inline constexpr WChar kCommandFileFilter[] = u"*.txt, Batch Process Command Files [*.txt]";
inline constexpr WChar kCommandFileDefault[] = u"*.txt";
inline constexpr WChar kSelectOutputFolder[] = u"Select Output Folder";

// The page hooks: a symbology taken from a located element, or from a picked feature.
inline constexpr WChar kMatchedSymbology[] = u"All elements will be matched with this symbology:\n\n%s";
inline constexpr WChar kSelectFeature[] = u"Select a Feature";
// The page items the hooks act on.
inline constexpr int kPagesItem = 42321;
inline constexpr int kValueItem = 36390;
// This item and kReplaceMatchItem have separate numbers, so the symbology to search for and the
// one to replace with can be told apart by item.
inline constexpr int kSearchMatchItem = 37192;
inline constexpr int kReplaceMatchItem = 37193;
inline constexpr int kCommandTypeItem = 38075;
inline constexpr int kRunItem = 34118;
inline constexpr int kPreviewItem = 34119;

// The same message as the confirmation of kActions[4], with a database in place of the discipline.
// Both take two strings with the feature tables second, so the choice of text changes the first
// argument alone.
inline constexpr WChar kBrandDatabase[] =
    u"This will brand all design files in the list-box with the following settings:\n\n Database: '%s'\n\n "
    u"Feature tables: '%s'";

}  // namespace utilityTexts

namespace bilingualTexts {

inline constexpr WChar kCannotOpenInput[] = u"BSIERROR: Couldn't open file for input:\n\n '%s'\n\nBatch operation aborted.";
// The design file comes first and the model second. It asks whether to go on with the batch, as
// kCannotOpenDesign does, whereas kCannotOpenInput announces that the operation is aborted and
// leaves no choice.
inline constexpr WChar kCannotOpenDesignModel[] =
    u"BSIERROR: Couldn't open design file:\n '%s'\nand model:\n '%s'\n for input.\n\nContinue batch operation?";
inline constexpr WChar kCannotOpenDesign[] =
    u"BSIERROR: Couldn't open design file:\n\n '%s'\n\nContinue batch operation?";
inline constexpr WChar kCannotReattach[] = u"BSIERROR: Couldn't reattach to report database.";
inline constexpr int kFields = 9;
// One length for each field, by position. The values are one below 256, 512 and 64, which leaves
// room for a terminating null in buffers of those sizes. Raising kFields without adding a value
// here still compiles and gives the new field a length of 0.
inline constexpr size_t kKept[kFields] = {255, 511, 511, 255, 255, 63, 63, 63, 63};

}  // namespace bilingualTexts

// The per-model routine of the batch commands action and the bilingual export's Excel copy.
namespace commandFuncTexts {

inline constexpr WChar kScanningMaster[] = u"Scanning Master File";
inline constexpr WChar kScanningReference[] = u"Scanning Reference Model: '%s'";
inline constexpr WChar kAbortReport[] = u"Abort Report Generation ?";
inline constexpr WChar kUnknownFeature[] = u"***UNKNOWN***";
inline constexpr WChar kWritingSummary[] = u"Writing %d entries to Match Summary Report";
inline constexpr WChar kWritingList[] = u"Writing %d entries to Match List Report";
inline constexpr WChar kWritingSearchReplace[] = u"Writing %d entries to Search / Replace Report";
// The variable's name is written out in the text, so renaming that setting means changing it here
// too, or administrators will be sent to a name that no longer has an effect.
inline constexpr WChar kNoTemplate[] =
    u"ERROR: Couldn't find the template Excel file:\n '%s'\n\nCheck the Administrator's configuration file and make "
    u"sure the correct path has been entered for the variable: '_QUORVEX_BILINGUAL_TEXT_TEMPLATE_FILE'.";
// The template's path comes first and the destination second. The last sentence gives OK the
// meaning of a retry, so the code showing this has to repeat the copy on that answer.
inline constexpr WChar kTemplateCopyFailed[] =
    u"ERROR: Couldn't copy the template Excel file:\n\n '%s'\n\nto the new location:\n\n '%s'\n\nCheck that the "
    u"destination file is not already currently open in Excel.\n\nClick 'OK' to try again.";

}  // namespace commandFuncTexts
