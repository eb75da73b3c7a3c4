// comConfigTexts: the texts of the configuration pass (warnings, prompts, defaults), named once.
#pragma once

namespace comConfigText {

// The three numbers are filled in by position as day, month and year, so a reworded text must keep
// that order. A value of 0, 32, 1, 2020 is reported as 32/1/2020.
inline constexpr char16_t kScanValueInvalid[] =
    u"WARNING: The current scan period specified by the administrator is not valid. The current date is set "
    u"to:\n%d/%d/%d (DD/MM/YYYY)\n\nThe scan date will be disabled until a correct date is entered.";
// Takes the variable's name first, then its raw text, so that the administrator sees the entry
// that could not be parsed, such as a letter among the numbers.
inline constexpr char16_t kScanSettingsUnreadable[] =
    u"WARNING: The current scan period variable '%s' has not been defined correctly. It is currently set to: '%s'.";
// The expected count comes before the supplied one: a list one value short reads "14 integer
// values, but 13 were supplied".
inline constexpr char16_t kScanSettingsCountWrong[] =
    u"WARNING: The value of configuration variable '%s' is meant to consist of %d integer values, but %d were "
    u"supplied.\n\nThe scan period will be disabled until this setting is corrected.";
// Takes the item's name, the variable, the argument's position counted from 1, the value found,
// and the lowest and highest valid values. A month of 0 gives argument 5, value 0, range 1 to 12.
inline constexpr char16_t kScanItemRange[] =
    u"WARNING: The current %s specified by the administrator in the configuration variable '%s' (argument %d) is "
    u"set to %d, which is not valid. The valid range for this variable is from %d to %d.\n\nThe scan period will be "
    u"disabled until this setting is corrected.";

// The item names below fill the first placeholder of kScanItemRange, so they must read well in the
// middle of that sentence.
inline constexpr char16_t kItemSegment[] = u"Scan Period Segment";
inline constexpr char16_t kItemMode[] = u"Scan Period Mode";
inline constexpr char16_t kItemDay[] = u"Scan Period Day";
inline constexpr char16_t kItemMonth[] = u"Scan Period Month";
inline constexpr char16_t kItemYear[] = u"Scan Period Year";
inline constexpr char16_t kItemOperator[] = u"Scan Period Operator";
inline constexpr char16_t kItemOrSelector[] = u"Scan Period 'Or' Selector";

inline constexpr char16_t kFileNotFound[] =
    u"WARNING: Couldn't find %s:\n'%s'.\n\nCheck that the file exists and that the workspace configuration "
    u"variable: '%s' has been set correctly.";
// Ends with a blank line because the caller's extra advice is appended directly after it.
inline constexpr char16_t kVariableNotSet[] = u"WARNING: The required Workspace Configuration variable:\n'%s'\nhas not been set.\n\n";

inline constexpr char16_t kLevelCreationDisabled[] =
    u"Note: The level '%s' does not exist.\n\nLevel creation has been disabled.";
inline constexpr char16_t kCreateLevelTitle[] = u"Create New Level?";
inline constexpr char16_t kCreateLevelPrompt[] =
    u"The level '%s' does not exist in this model and is not defined in your active DGNLIB files for the current "
    u"workspace.\n\nDo you wish to create it now?";
inline constexpr char16_t kDoNotShowAgain[] = u"Do not show me again.";
inline constexpr char16_t kLevelTableRewriteFailed[] =
    u"WARNING: Couldn't rewrite level table, error code %d. MicroStation reports the problem as follows:\n\n";

inline constexpr char kBilingualLanguage1[] = "French:";
inline constexpr char kBilingualLanguage2[] = "English:";
// The %s belongs to the stored default: the settings record receives it unexpanded.
inline constexpr char kPrewatermarkKeyinDefault[] = "of=%s;selview all";

// Defaults of the paths the pass defines in the host when they are unset.
inline constexpr char16_t kDisciplinesDirDefault[] =
    u"$(QUORVEX_SERVER_DIR)\\Standards\\$(QUORVEX_STANDARD_NAME)\\Disciplines\\";
inline constexpr char16_t kReportDisciplinesDirDefault[] = u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Reports\\";
inline constexpr char16_t kStandardsDirDefault[] = u"$(QUORVEX_SERVER_DIR)\\Standards\\";
// Counted in units of 1024 bytes: the record holds 10240 * 1024.
inline constexpr char16_t kLogFileMaxSizeDefault[] = u"10240";
inline constexpr char16_t kLogFileDirDefault[] = u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Log Files";
// Spells out the folder of kLogFileDirDefault again, so a change to one must be made in the other.
inline constexpr char16_t kLogFileDefault[] = u"$(APPDATA)\\Norlith Software\\Quorvex Client\\Log Files\\General.log";
// The deployment defines _QUORVEX_TECHSUPPORT_URL; without it the address is empty.
inline constexpr char16_t kTechSupportUrlDefault[] = u"";

inline constexpr char16_t kDrawingScaleVariable[] = u"QUORVEX_DRAWING_SCALE";

}  // namespace comConfigText
