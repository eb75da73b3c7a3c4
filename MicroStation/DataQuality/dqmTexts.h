// dqmTexts: every fixed text of the data-quality workflow: the file keywords of the control,
// CU-ID and street-light files, the scripts the control-file importer writes, the report header
// and row forms, titles, prompts and messages. Code and tests name each text here once.
//
// The utility's name, its VBA project and the titles that name it are settled here once.
#pragma once

#include "MicroStation/Features/match/comSymbRules.h"
#include "host/text/HostTypes.h"

namespace dqmText {

// ---- the utility ----
inline constexpr WChar kUtility[] = u"Network Utility";
// The macro names kClipMacro and kExtendMacro begin with a dot, so they are complete only behind a
// project name: kVbaRun, this name and kExtendMacro join to "vba run DQMTools.ClipToHiddenLevel;".
inline constexpr char kVbaProject[] = "DQMTools";

// ---- line handling shared by every DQM file ----
inline constexpr char kRevisionKey[] = "REVISION =";
// Two single characters, ";" and "|". The header lines of the text report start with the first of
// them.
inline constexpr char kCommentCuts[] = ";|";

// ---- DQM id attribute ----
// The utility-network user data (user-data kind 4).
inline constexpr int kLinkageId = COMSYMB_SIG_UTILITYNETWORK;
inline constexpr int kRecordMark = 8;
// The workflow test reads an id from two bytes, low byte first, and this limit fits in them.
inline constexpr int kMaxDqmId = 9998;

// ---- control file (importer) ----
inline constexpr char kMacro[] = "!MACRO";
inline constexpr char kExtend[] = "!EXTEND";
inline constexpr char kClip[] = "!CLIP";
// Takes the macro's full name and closes the key-in with its own semicolon, whereas kVbaRun is the
// bare beginning for names that bring their semicolon along.
inline constexpr char kMacroScript[] = "vba run %s;";
inline constexpr char kVbaRun[] = "vba run ";
// "!CLIP" runs ExtendOnHiddenLevel and "!EXTEND" runs ClipToHiddenLevel: the drawings made with
// the utility's macros depend on this crosswise pairing, so it is kept.
inline constexpr char kClipMacro[] = ".ExtendOnHiddenLevel;";
inline constexpr char kExtendMacro[] = ".ClipToHiddenLevel;";
inline constexpr char kAnglePt2[] = "active angle pt2;";
inline constexpr char kP2[] = "P2";
inline constexpr char kCapEnds[] = "CAP ENDS";
inline constexpr char kISize[] = "ISize";
inline constexpr char kILabel[] = "ILabel";
// Two numbers of one to five digits, with blanks and one hyphen allowed between them. "12-34", "12
// - 34" and "12 34" match. So does "1234", because the separator is optional; "5" fails because
// two digits are the least.
inline constexpr char kISizePattern[] = "^[0-9]{1,5} *-? *[0-9]{1,5}$";
inline constexpr char kLandText[] = "SEE DETAIL A FOR LAND REQUIREMENTS";
// This suffix and the three after it start with a blank, so they can be put straight behind a
// name.
inline constexpr char kChainSuffix[] = " Chain";
inline constexpr char kTextSuffix[] = " Text";
inline constexpr char kLandTextSuffix[] = " Land Text";
inline constexpr char kArmsSuffix[] = " Arms";
inline constexpr WChar kUnsupportedCommand[] = u"Unsupported Control File special command '%s'";
// The pattern comes first, then a comma, then the text the user reads. The other filters in this
// header keep the same order.
inline constexpr WChar kControlFilter[] = u"*.ctl,DQM Control File [*.ctl]";
inline constexpr WChar kControlTitle[] = u"Import the Network Utility's DQM Control File";
inline constexpr int kControlHistoryId = -28025;
inline constexpr WChar kOptionsTitle[] = u"Import DQM File";
inline constexpr WChar kOptionsMessage[] = u"Set the options for each feature imported from the Control File.";
inline constexpr WChar kMatchCellAngleZero[] = u"Match on Cell angle zero";
inline constexpr WChar kMatchTextAngleZero[] = u"Match on Text angle zero";
inline constexpr WChar kMatchCellDefinition[] = u"Match on Cell definition";
inline constexpr WChar kMatchCellLibrary[] = u"Match on Cell library (if found)";
// Ends in an empty line so that the list of cell names can follow directly.
inline constexpr WChar kCellsNotFound[] = u"WARNING: %d cells not found in standard cell libraries:\n\n";

// ---- CU-ID file and URD report ----
inline constexpr WChar kCuidVariable[] = u"DQM_CUID_FILE";
inline constexpr WChar kWidthsVariable[] = u"DQM_REPORT_FIELD_WIDTHS";
// One width for each of the first ten columns of kFixedRow; the description has none. They add up
// to 71, and the two blanks inside the row make 73, so with these widths the four blanks end at
// column 77 and the ";" stands in column 78.
inline constexpr int kDefaultWidths[10] = {8, 4, 3, 13, 1, 5, 3, 16, 9, 9};
// The eleven values must come in the order of kCsvHeader, with text for columns 1, 4, 5, 8 and 11
// and integers for the rest. A change to one of the two needs the same change in the other.
inline constexpr char kCsvRow[] = "\"%s\",%d,%d,\"%s\",\"%s\",%d,%d,\"%s\",%d,%d,%s\n";
// Each "*" takes an int width just before its value, so a row passes ten width and value pairs and
// then the description. A width is a minimum: a longer value is not cut but pushes the later
// columns to the right.
inline constexpr char kFixedRow[] = "%-*s%*d%*d %-*s%-*s%*d%*d %-*s%*d%*d    ;%s\n";
inline constexpr char kCsvHeader[] =
    "\"URCAB\",\"KVA\",\"BUSH\",\"CU - ID\",\"POLE\",\"VOLTS\",\"PHASE\",\"COND\",\"LAMP\",\"QUANT\",\"DESCRIPTION\"\n";
inline constexpr char kHeaderRule[] = ";\n";
inline constexpr char kHeaderProduced[] = "; This file was produced: %s\n";
// Has no line break, because the text that follows "for " completes the line.
inline constexpr char kHeaderUsing[] = "; Using Quorvex v%d.%d.%d.%d for ";
inline constexpr int kVersion[4] = {8, 0, 1, 80};
inline constexpr char kHeaderActive[] = "; The following feature tables and Control files were active:\n";
// Short values are padded on the right: "urd-sl-dec.ctl" gets ten blanks to reach 24, and the date
// "2026-11-02" two to reach 12. The line therefore ends in blanks, which the workflow test
// expects.
inline constexpr char kHeaderFile[] = "; %-24s Version: %-12s Date: %-12s\n";
inline constexpr WChar kOutOfMemory[] = u"ERROR: Out of memory reading line %d. Import aborted.";
inline constexpr WChar kCuidUndefined[] =
    u"ERROR: The URD CU-ID definitions configuration variable '%s' has not been defined.\n\nPlease ensure you are in "
    u"the correct workspace for %s.";
// The file's path comes first, then the workspace name; kCuidUndefined takes the variable's name
// in the first place instead.
inline constexpr WChar kCuidMissing[] =
    u"ERROR: The URD CU-ID definitions file cannot be found at: '%s'\n. Please ensure you are in the correct "
    u"workspace for %s.";

// ---- street-light definitions ----
inline constexpr WChar kDefsVariable[] = u"DQM_STREETLIGHTS_DEF_FILE";
// The text report lists the validation file only while this variable is set, which the workflow
// test checks.
inline constexpr WChar kValidVariable[] = u"DQM_STREETLIGHTS_VALID_FILE";
inline constexpr char kStartColours[] = "START_COLOURS";
inline constexpr char kStartParts[] = "START_DM";
inline constexpr char kTextStandard[] = "TEXT_STANDARD";
inline constexpr char kCellStandard[] = "CELL_STANDARD";
inline constexpr char kPole[] = "POLE";
inline constexpr char kBracket[] = "BRACKET";
inline constexpr char kLuminaire[] = "LUMINAIRE";
// A second spelling, not a prefix of kLuminaire: the two part at the seventh letter, so a
// comparison with one does not accept the other.
inline constexpr char kLuminaireShort[] = "LUMINARE";
inline constexpr char kNone[] = "NONE";
inline constexpr char kAddId[] = "ADDID";
// Lies far above kMaxDqmId, so it cannot equal an id within that limit.
inline constexpr int kNoCellBracketId = 999999;
inline constexpr WChar kNoBracket[] = u"(NO BRACKET)";
inline constexpr WChar kDefsProposed[] = u"urd-sl-dec.ctl";
inline constexpr WChar kValidProposed[] = u"urd-sl-dec-valid.ctl";
inline constexpr WChar kDefsTitle[] = u"The Network Utility's Decorative Street-Light Definition Control File";
inline constexpr WChar kValidTitle[] = u"The Network Utility's Decorative Street-Light Validation Control File";
inline constexpr WChar kCellNotFound[] = u"Cell '%s' could not be found.";
// Takes five strings in this order: cell, pole, bracket, luminaire, and whose libraries are meant.
inline constexpr WChar kCellNotFoundDetail[] =
    u"The cell '%s' (pole '%s', bracket '%s', luminaire '%s') is not held by any standard cell library.\n"
    u"Please check your workset and that the cell libraries of %s are up to date.";
// Takes six strings: the two variable names, then name and current value of the first, then name
// and value of the second.
inline constexpr WChar kPathsUndefined[] =
    u"ERROR: The path to the DQM Control files have not properly been defined.\nPlease ensure the variables '%s' "
    u"and '%s' have been set for the current workspace.\n\nCurrent settings:\n%s = '%s'\n%s = '%s'";

// ---- key-ins and placement ----
// Command-name numbers of the primitive commands (the prompts are shown as texts).
inline constexpr int kCmdStreetLight = 41;
inline constexpr int kCmdStreetLightRotate = 42;
inline constexpr int kCmdTypedCell = 43;
inline constexpr int kCmdRemoveId = 44;
// The number is padded to two digits, so part "PA" with 1 gives "PA(01)"; 100 would take three.
inline constexpr WChar kPartLabel[] = u"%s(%02d)";
inline constexpr WChar kNoLetter[] = u"<NONE>";
inline constexpr WChar kDefineStart[] = u"Define start point";
inline constexpr WChar kDefineRotation[] = u"Define rotation or reset for no rotation";
inline constexpr WChar kVersionColumns[] = u"Feature Table,Version,Last Modified";
// One width for each of the three comma-separated headings in kVersionColumns; a new column needs
// an entry in both.
inline constexpr int kVersionWidths[3] = {120, 60, 240};
inline constexpr WChar kVersionTitle[] = u"Network Utility URD Version Details";
inline constexpr WChar kNoSelection[] = u"No selection set defined.";
// Shown when ids are to be removed by fence (mode 2) and there is none; the elements then keep
// their ids.
inline constexpr WChar kNoFence[] = u"No fence defined.";
// The last string is the plural ending: empty for one element, "s" for other counts.
inline constexpr WChar kRemovedFormat[] = u"Removed %s DQM ID from %d element%s";
inline constexpr WChar kAttributeRemoved[] = u"Attribute removed from one element.";
inline constexpr WChar kUrdFileTitle[] = u"URD ASCII File";
inline constexpr WChar kCsvFilter[] = u"*.csv,Comma Separated Values [*.csv]";
inline constexpr WChar kTextFilter[] = u"*.txt,Text Files [*.txt]";
inline constexpr WChar kDgnFilter[] = u"*.dgn,MicroStation Design File [*.dgn]";
inline constexpr WChar kNewProjectTitle[] = u"New URD Project";
inline constexpr WChar kAsciiFilter[] = u"*.txt,DQM ASCII Output File [*.txt]";
inline constexpr WChar kAsciiTitle[] = u"The Network Utility's DQM ASCII Text File";
inline constexpr WChar kSeedVariable[] = u"MS_DESIGNSEED";
// Names the variable in its own text instead of taking it as a value, so it must be changed
// together with kSeedVariable. The two strings are the seed file and the workspace.
inline constexpr WChar kSeedMissing[] =
    u"ERROR: Couldn't locate the seed design file '%s' from the workspace configuration variable 'MS_DESIGNSEED'. "
    u"Check that you are in the correct %s workspace.";
inline constexpr WChar kProjectExists[] =
    u"ERROR: The design file '%s' already exists.\nChoose a new name for the URD project.";
inline constexpr WChar kReportNotCreated[] = u"ERROR: The ASCII report file: \n '%s'\nhas not been created yet.";

}  // namespace dqmText
