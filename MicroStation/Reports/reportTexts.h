// reportTexts: the texts the reports area shows, logs or writes, one table, so that code and
// tests name a text once. Formats are wide printf formats.
#pragma once

#include "host/text/HostTypes.h"

namespace reportTexts {

// The key-in file of a batch start (repFile_executeKeyinFile).
inline constexpr WChar kCannotOpenFile[] = u"ERROR: Couldn't open %s file:\n '%s'";
inline constexpr WChar kKeyinFileKind[] = u"Keyin Command";
inline constexpr WChar kOpeningCommandFile[] = u"Opening CommandFile";
inline constexpr WChar kExecutingKeyin[] = u"Executing keyin: '%s'";
inline constexpr WChar kClosingCommandFile[] = u"Closing command file '%s'";

// Table names by kind (the report's internal name fills %s), in kind order 1, 2, 4, ... 256.
inline constexpr const WChar* kTableNameFormats[9] = {
    u"Report_Inf_%s", u"Report_All_%s", u"Report_Sum_%s", u"Report_Fea_%s", u"Report_Dgn_%s",
    u"Report_Wat_%s", u"Report_Sch_%s", u"Report_MtL_%s", u"Report_MtS_%s"};
inline constexpr char kDefaultSQL[] = "SELECT * FROM <TABLE>;";
inline constexpr WChar kInfoTablePrefix[] = u"Report_Inf_";

// Report definitions.
inline constexpr WChar kBadCustomColumn[] =
    u"ERROR: The custom column name '%s' can't be used: a column name is a letter or an underscore followed by "
    u"letters, digits and underscores, once per table. The column is left out of the report.";
inline constexpr WChar kCreateTableFailed[] = u"ERROR: Couldn't create table '%s' using SQL:\n'%s'";

// The XML report store.
inline constexpr WChar kSchemaName[] = u"Quorvex XML Report";
inline constexpr WChar kNameSpacePrefix[] = u"QZ";
inline constexpr WChar kSchemaVersion[] = u"1.0";
inline constexpr WChar kReportingFolderKind[] = u"Reporting";
inline constexpr WChar kEncoding[] = u"UTF-8";

// The report index.
inline constexpr WChar kIndexTable[] = u"Reports_Table";
inline constexpr WChar kQueryFailed[] = u"ERROR: Sql query failed:\n\n '%s'";
inline constexpr WChar kAppendFailed[] = u"ERROR: Couldn't append to report table '%s' using SQL:\n'%s'";
inline constexpr WChar kContinueQuestion[] = u"\n\n%s";
inline constexpr WChar kDoYouWishToContinue[] = u"Do you wish to continue?";
inline constexpr WChar kUpdateInfoFailed[] = u"ERROR: Couldn't update Report Info table '%s'";
inline constexpr WChar kReattachFailed[] =
    u"Couldn't re-attach to the report database '%s'. Defaulting to the Feature Table Database:\n'%s'";
inline constexpr WChar kDeleteFailed[] = u"ERROR: Couldn't delete the report '%s' from the report index";

// Report names.
inline constexpr char kUntitled[] = "Untitled";
inline constexpr WChar kNamingVariable[] = u"_QUORVEX_REPORT_NAMING";
inline constexpr WChar kMacroUserFullName[] = u"$$USERFULLNAME$$";
inline constexpr WChar kMacroUserFirstName[] = u"$$USERFIRSTNAME$$";
inline constexpr WChar kMacroUserInitials[] = u"$$USERINITIALS$$";
inline constexpr WChar kMacroCurrentFile[] = u"$$CURRENTFILE$$";
inline constexpr WChar kMacroCurrentModel[] = u"$$CURRENTMODEL$$";

}  // namespace reportTexts

namespace reportTexts {

// The rows of a report.
inline constexpr WChar kRowAppendFailed[] = u"ERROR: Couldn't append to report table '%s' using SQL:\n'%s'";
inline constexpr WChar kDesignAppendFailed[] =
    u"ERROR: Couldn't append to Design File report table '%s' using SQL statement:\n'%s'";
inline constexpr WChar kWatermarkAppendFailed[] = u"ERROR: Couldn't append to WaterMark report table '%s' using SQL:\n'%s'";
inline constexpr WChar kUpdateReportFailed[] = u"ERROR: Couldn't update report '%s' using SQL: '%s'";
inline constexpr WChar kAbortWriting[] = u"Abort writing the %s report ?";
inline constexpr WChar kMaxLoggableTitle[] = u"Maximum Loggable Report Entries Reached";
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
inline constexpr WChar kExportLine[] = u"\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%d, %.5lf, %.5lf, %.5lf";

// The kind names of the abort question, by kind.
struct KindName {
  int kind;
  const WChar* name;
};
inline constexpr KindName kKindNames[] = {{2, u"Individual Error"}, {4, u"Error Summary"}, {8, u"Feature Summary"},
                                          {64, u"Search-Replace"},  {128, u"Match List"},  {256, u"Match Summary"}};

}  // namespace reportTexts
