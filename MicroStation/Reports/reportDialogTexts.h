// reportDialogTexts: the texts of the report key-ins, the report dialog (32) and the report
// viewer (36), in the area's text namespace (reportTexts.h holds the others).
#pragma once

#include "host/text/HostTypes.h"

namespace reportTexts {

// The report key-ins.
inline constexpr WChar kWindowTitle[] = u"Design Files: Report";
inline constexpr WChar kFeatureTablesTitle[] = u"Feature Table Manager: Report Tables";
inline constexpr WChar kCreateReports[] = u"Create Reports";
inline constexpr WChar kDeleteReports[] = u"Delete Reports";
inline constexpr WChar kSilent[] = u"SILENT";
inline constexpr WChar kNoReportChosen[] = u"ERROR: No Report has been chosen to delete.";
// One slot, the report name as it was asked for; the message quotes it, so stray spaces in a typed
// name can be seen.
inline constexpr WChar kReportNotFound[] = u"ERROR: Couldn't find report '%s'.";
// Takes two texts in order, the table and then the column, and compares against a fixed 1. With
// Report_Number as the column the condition reads WHERE Report_Number = 1.
inline constexpr WChar kOwnerQuery[] = u"SELECT * FROM %s WHERE %s = 1";
inline constexpr WChar kReportNumberColumn[] = u"Report_Number";
inline constexpr WChar kUserNameColumn[] = u"User_Name";
inline constexpr WChar kUserColumn[] = u"User";
// The single slot is the owner's name. The quotes and the blank line belong to the text, so a
// caller passes the bare name.
inline constexpr WChar kNotYourReport[] =
    u"Error: this report belongs to user: '%s'.\n\nYou need administrative privilegs to delete reports that were "
    u"not created by you.";
// Takes the report name. It warns of all tables because one report can own several, which is also
// why a failed delete has a text that lists tables.
inline constexpr WChar kDeleteQuestion[] =
    u"This will delete all tables for the report named '%s'.\n\nDo you wish to continue?";
// A delete that could not drop every table keeps the report in the index and says which.
inline constexpr WChar kTablesNotDropped[] =
    u"ERROR: These tables of the report '%s' could not be dropped:\n\n%s\n\nThe report stays in the report index.";
inline constexpr WChar kNoDesignFilesSelected[] = u"No design files selected.";
// The path goes last, unquoted and with no space after the comma. The file /data/other.dgn gives
// /E,/SELECT,/data/other.dgn, which the explore test compares character by character.
inline constexpr WChar kExploreArgument[] = u"/E,/SELECT,%s";
inline constexpr WChar kNoOwnerKnown[] = u"(unknown)";
inline constexpr WChar kSelectDgnsTitle[] = u"Design Files to Process";
inline constexpr WChar kSelectDgnsListTitle[] = u"Current List";
// Four patterns joined by semicolons form one filter. The report filters further down use commas
// instead, to pair each pattern with a label.
inline constexpr WChar kSelectDgnsFilter[] = u"*.dgn;*.dwg;*.dxf;*.cel";

// The report dialog.
inline constexpr WChar kNewEntry[] = u"[New...]";
// Like the [New...] entry, this is a row among the folder names, and choosing it puts its text
// where a folder name would stand. The tests write these entries out literally, so a changed text
// must be changed there too.
inline constexpr WChar kEditEntry[] = u"[Edit...]";
inline constexpr WChar kNoDiscipline[] = u"[No Discipline]";
inline constexpr WChar kNative[] = u"Native";
inline constexpr WChar kOverrideBranding[] = u"Override Branding";
// The label of the batch command's text (36390) by command type 0 to 8.
inline constexpr const WChar* kCommandTextLabels[] = {u"Drawing Scale:", nullptr, u"Multiple Scales:", nullptr,
                                                      u"Feature Tables:", nullptr, u"Keyin:", u"Key-in File:",
                                                      u"VBA Macro:"};
inline constexpr WChar kNewFolderPrompt[] =
    u"Enter a new name for this report folder. It might be the name of the standards discipline, a project name or "
    u"any other name associated with this group of reports.";
inline constexpr WChar kNoFolderDefined[] = u"No report output folder has been defined.";
inline constexpr WChar kNewFolderTitle[] = u"Report Output";
inline constexpr WChar kNewFolderLabel[] = u"Folder Name:";
// Two slots, first the refused name and then the reason. For the name a:b the first line reads:
// WARNING: The discipline name: 'a:b' is not valid.
inline constexpr WChar kBadFolderName[] = u"WARNING: The discipline name: '%s' is not valid.\n\n%s";
inline constexpr WChar kUntitledFolder[] = u"Untitled";

// Column types: user type, SQL type, label and type code (-1: none).
struct ColumnType {
  // Equals the row's position in the table below, 0 to 4. A user type outside that range, such as
  // 9, is treated as text by reportDialog_getSQLColumnType.
  int userType;
  // The whole text is the key on the way back from SQL, length included for VARCHAR(255). Letter
  // case does not matter there: double finds the DOUBLE row.
  const WChar* sqlType;
  const WChar* label;
  // Runs in a different order from the user types: type 0 has code 6 and type 3 has code 1, so one
  // can't be passed for the other.
  int typeCode;
};
// Serves both directions. User type 1 gives INTEGER, Whole Number and code 4; the SQL text INTEGER
// gives back 1 and the same label. The directions differ for unknown input: an unknown user type
// falls back to the text row, while an unknown SQL text such as BLOB leaves the outputs as they
// were.
inline constexpr ColumnType kColumnTypes[] = {
    {0, u"BIT", u"Pass/Fail", 6},
    {1, u"INTEGER", u"Whole Number", 4},
    {2, u"REAL", u"Real Number", 2},
    {3, u"VARCHAR(255)", u"Text", 1},
    {4, u"DOUBLE", u"Double precision number", -1},
};

// The report viewer.
inline constexpr WChar kViewerTitle[] = u"Viewing Report: '%s'";
inline constexpr WChar kReportEmpty[] = u"Report is Empty";
inline constexpr WChar kQueryReturnedNoRows[] = u"SQL Query returned no rows";
// The limit, 65,535 or the largest unsigned 16-bit number, is spelled out here and again in the
// detail text, so both must change together if it does.
inline constexpr WChar kRowCapBrief[] = u"Showing the first 65,535 report records";
inline constexpr WChar kRowCapDetail[] =
    u"The Quorvex Report Viewer can only show the first 65,535 records of a report in the Listbox.";
inline constexpr WChar kViewerNotFound[] =
    u"The report named '%s' was not found.\nPlease choose a report from the drop-down list of available reports.";
inline constexpr WChar kKindNotFound[] = u"The selected report type for the '%s' report was not found.";
inline constexpr WChar kEmptyQuery[] =
    u"WARNING: The SQL Query text field is empty.\n\nSelect a Report Type, or type in an SQL Query before pressing "
    u"the 'Submit' button.";
inline constexpr WChar kTableToken[] = u"<TABLE>";
// Three whole numbers without spaces: 255, 128 and 0 give 255,128,0.
inline constexpr WChar kTrueColour[] = u"%d,%d,%d";
inline constexpr WChar kLineColourColumn[] = u"Line_Colour";
inline constexpr WChar kNoEntrySelected[] = u"No report entry selected.";
// The first filter of a list is the file box's default.
inline constexpr WChar kTextReportFilter[] = u"*.txt,ASCII Text File [*.txt],*.csv,Comma Separated Values [*.csv]";
// Holds the same two pairs of pattern and label as the text filter, in the opposite order, so a
// file box given this list starts with *.csv.
inline constexpr WChar kCsvReportFilter[] = u"*.csv,Comma Separated Values [*.csv],*.txt,ASCII Text File [*.txt]";
inline constexpr WChar kEditTextReportTitle[] = u"Edit Text File Report";
inline constexpr WChar kExportReportTitle[] = u"Export Report as Text File";
inline constexpr WChar kFeatureNotFound[] = u"Matching feature not found";

// The viewer's row actions: conform, delete and drop the elements of selected rows.
inline constexpr WChar kSettingSeparator[] = u";";
inline constexpr WChar kFeatureNotFoundDetail[] =
    u"A non-conforming feature of type:\n '%s'\n was not found in the current design file.\n\nCheck the Info and "
    u"Design File Reports to make sure that:\na) The correct Feature Tables are loaded\nb) The active Drawing Scale "
    u"matches the reported scale\nc) The report is up to date.\nd) The 'Allow Ranges' option is appropriately set.";
inline constexpr WChar kConforming[] = u"Conforming...";
inline constexpr WChar kAbortChangeAll[] = u"Abort Report - Change All?";
inline constexpr WChar kPickerTitle[] = u"Select feature to conform to";
inline constexpr WChar kConformTitle[] = u"Conform to Feature";
// Three texts in order: the symbology that is matched, the feature, and its settings.
inline constexpr WChar kConformOneRow[] = u"Conform all elements matching:\n%s\n\nto feature '%s' with settings:\n%s?";
// Starts with a whole number where the one-row text starts with a symbology text, so the two
// formats can't share one argument list.
inline constexpr WChar kConformRows[] =
    u"Conform all elements matching the %d selected rows to feature '%s' with settings:\n%s?";
inline constexpr WChar kWriteFailed[] = u"Failed to write element changes.";
inline constexpr WChar kAbortChange[] = u"Abort Change-All operation?";
inline constexpr WChar kTwoTexts[] = u"%s %s";
inline constexpr WChar kTwoLines[] = u"%s\n%s";
inline constexpr WChar kDeleteTitle[] = u"Delete All Elements";
inline constexpr WChar kDeleteOneRow[] = u"Do you wish to delete all elements matching symbology:\n%s";
inline constexpr WChar kDeleteRows[] = u"Delete all elements matching the %d selected rows?";
inline constexpr WChar kFirstNotDeleted[] = u"The first matching element could not be deleted.";
inline constexpr WChar kAbortDelete[] = u"Abort Delete-All operation?";
inline constexpr WChar kDropTitle[] = u"Drop All Elements";
inline constexpr WChar kDropOneRow[] = u"Do you wish to drop all elements matching symbology:\n%s";
inline constexpr WChar kDropRows[] = u"Drop all elements matching the %d selected rows?";
inline constexpr WChar kNotACell[] = u"The first matching element is not a cell.";
inline constexpr WChar kAbortDrop[] = u"Abort Drop-All operation?";
// Writing, each bound gets six decimals: 0.5 and 1.25 give 0.500000-1.250000. Reading, the same
// format takes two doubles around a hyphen and needs the addresses of doubles.
inline constexpr WChar kRangeText[] = u"%lf-%lf";
// Summaries of a run.
inline constexpr WChar kChangedOne[] = u"One element was changed to '%s'.";
// The count comes before the feature name. The text for one element has no count slot and takes
// the name alone.
inline constexpr WChar kChangedMany[] = u"%d elements changed to '%s'.";
inline constexpr WChar kNestedOne[] = u"One element was changed that was nested inside a complex header.";
// The nested texts split on two counts. One element uses the text above; 5 elements in 1 header
// use this one with 5; 5 elements in 2 headers use the next one with 5 and 2.
inline constexpr WChar kNestedOneHeader[] = u"%d elements were changed that were nested inside a complex header.";
inline constexpr WChar kNestedHeaders[] =
    u"%d elements were changed that were nested inside %d individual complex headers.";
inline constexpr WChar kRewriteErrorOne[] = u"One error was encountered when rewriting an element.";
inline constexpr WChar kRewriteErrors[] = u"%d errors were encountered trying to rewrite elements.";
inline constexpr WChar kDeletedOne[] = u"One element deleted.";
inline constexpr WChar kDeletedMany[] = u"%d elements deleted.";
inline constexpr WChar kComplexSkippedOne[] = u"One complex element was skipped.";
// Skipped complex elements have texts of their own, apart from the general count of skipped
// elements, so a summary can give both numbers side by side.
inline constexpr WChar kComplexSkipped[] = u"%d complex elements were skipped.";
inline constexpr WChar kElementsSkipped[] = u"%d elements skipped.";
inline constexpr WChar kDroppedOne[] = u"One cell dropped.";
inline constexpr WChar kDroppedMany[] = u"%d cells dropped.";
inline constexpr WChar kPrivilegeConform[] = u"Conform";

}  // namespace reportTexts
