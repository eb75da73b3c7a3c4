// ftePickersTexts: the texts of the edit-buffer commands (pickers, enter-data fields, key-in
// recorder), named once for code and tests.
#pragma once

namespace fteText {

// Key-in recorder: the lines it writes and the key-ins it never records.
inline constexpr char16_t kRecordPoint3d[] = u"XY=%s,%d";
// The doubled comma leaves the third coordinate empty, so the number stays in fourth place as in
// the 3D form: 10,20 with 2 gives XY=10,20,,2.
inline constexpr char16_t kRecordPoint2d[] = u"XY=%s,,%d";
// All three coordinates are empty and only the number is written, still in fourth place: 2 gives
// XY=,,,2.
inline constexpr char16_t kRecordPointOnly[] = u"XY=,,,%d";
inline constexpr char16_t kRecordReset[] = u"RESET";
inline constexpr char16_t kRecordLineEnd[] = u";\n";
inline constexpr char16_t kRecorderOwnKeyins[] = u"Quorvex Edit Keyin";  // compared without case
inline constexpr char16_t kRecordNeverWindowMove[] = u"WINDOW MOVE";     // exact case
// The trailing space is part of the text, so a longer word that merely begins with DMSG does not
// contain it.
inline constexpr char16_t kRecordNeverDmsg[] = u"DMSG ";                 // exact case

// Enter-data fields of cells.
inline constexpr char16_t kEdfRowLabelOne[] = u"%d) ";
// Takes the first and last number of a run: 3 and 5 give "3-5) ".
inline constexpr char16_t kEdfRowLabelMany[] = u"%d-%d) ";
// Takes the number first, then the text: 3 and AB give 3=AB.
inline constexpr char16_t kEdfMember[] = u"%d=%s";
inline constexpr char16_t kEdfAnything[] = u"*";
inline constexpr char16_t kEdfNoCell[] = u"A cell must be selected before you can define the required Data Fields.";
inline constexpr char16_t kEdfCellNotFound[] =
    u"A definition for cell '%s' could not be found.\n\nMake sure the cell exists in the appropriate library, and "
    u"the correct cell library is defined in your active cell search path.";
inline constexpr char16_t kEdfTitle[] = u"Enter-Data-Field Requirements";
// The comma separates the two column headings, so a heading cannot contain one itself.
inline constexpr char16_t kEdfColumns[] = u"Data Field #,Match String";
inline constexpr char16_t kEdfText[] =
    u"Enter the required characters for each Enter Data Field by selecting the row number and clicking the left "
    u"button in the 'Match String' column to edit the text. Supported wildcard characters are described "
    u"below:\n\n%s";
// The limit comes first and the current length second. Both are plain integers, so swapped
// arguments would go unnoticed and misstate the problem.
inline constexpr char16_t kEdfTooLong[] =
    u"There are too many definitions defined for the Enter Data Field requirements. The current upper limit for "
    u"Data Fields is %d characters, and the current length used is %d.\n\nYou will need to reduce the number of "
    u"requirements. Contact Norlith Software for more information.";
// The feature's own cell name goes in first, the chosen one second.
inline constexpr char16_t kEdfWrongName[] =
    u"WARNING: The current feature is defined with the cell name '%s', but you have chosen a cell with name "
    u"'%s'.\n\nYou need to choose a cell with the correct name in order to read the Enter Data Fields correctly.";
// Takes the chosen cell, then the library that was searched for it.
inline constexpr char16_t kEdfWrongLibrary[] =
    u"WARNING: The cell you have chosen: '%s' is not defined in the cell library '%s'.\n\nYou need to choose a "
    u"cell that matches the the current feature in order to read the Enter Data Fields correctly.";
inline constexpr char16_t kEdfLabelOne[] = u"One Mandatory Data Field";
// The only one of the three labels with a placeholder: 4 gives "4 Mandatory Data Fields".
inline constexpr char16_t kEdfLabelMany[] = u"%d Mandatory Data Fields";
inline constexpr char16_t kEdfLabelNone[] = u"<No Data Fields Defined>";

// Pickers of the edit buffer.
inline constexpr char16_t kTextStylesTitle[] = u"Select Text Styles";
inline constexpr char16_t kTextStylesColumn[] = u"Text Styles";
inline constexpr char16_t kDimStylesTitle[] = u"Select Dimension Styles";
inline constexpr char16_t kDimStylesColumn[] = u"Dimension Styles";
inline constexpr char16_t kFontsTitle[] = u"Select Fonts";
inline constexpr char16_t kFontsNumber[] = u"Num";
inline constexpr char16_t kFontsName[] = u"Font Name";
// Joins two column headings into one list: the two font headings give "Num,Font Name".
inline constexpr char16_t kTwoColumns[] = u"%s,%s";
inline constexpr char16_t kTagSetsTitle[] = u"Select Tag Sets";
inline constexpr char16_t kTagSetsColumn[] = u"Tag Sets";
inline constexpr char16_t kNoTagSets[] = u"WARNING: No tag sets have been defined or imported into the current model.";
inline constexpr char16_t kNoAllowedTagSets[] = u"WARNING: No allowed tag sets have been defined.";
// The placeholder takes the missing names one to a line, each with its own line break, as in
// Culvert and then Drain.
inline constexpr char16_t kMissingTagSets[] =
    u"WARNING: Couldn't find one or more Tag Set definitions.\n\nTag sets must be loaded or defined by the active "
    u"model before they can be edited. The following Tag Sets could not be found:\n\n%s";
inline constexpr char16_t kNoTagDefinitions[] =
    u"WARNING: No tag definitions have been defined in the currently chosen tag sets.";
inline constexpr char16_t kAllowedTagsTitle[] = u"Select Allowed Tags";
inline constexpr char16_t kTagSetColumn[] = u"Tag Set";
inline constexpr char16_t kTagColumn[] = u"Tag";
inline constexpr char16_t kAllowedTagsColumns[] = u"%s, %s";
inline constexpr char16_t kTagValuesTitle[] = u"Edit Tag Values";
// The order fixes the column numbers, counted from 0, by which cells are edited: 2 is the type, 3
// the match value and 4 the display state. Moving a heading without its column would mislabel the
// cells.
inline constexpr char16_t kTagValuesColumns[] = u"Tag Set, Tag, Type, Match Tag Value, Display";
// The placeholder takes the description of the regular expressions. Integer values are tidied
// after entry, so 9,5,3,4 becomes 3-5,9, while text stays as typed.
inline constexpr char16_t kTagValuesText[] =
    u"Enter the required tag type, value and display status. Leave the 'Match Tag Value' blank if it does not "
    u"require a value to match on.\nFor tag integer and real types, the value can either be a comma-separated list "
    u"of values (1,2,3,5) or a range of values (0.9-3.1,5.0).\nFor character types you can specify an exact string "
    u"to match, or use regular expressions as shown below:\n\n%s";
// The number shown is the limit of 512, while the stored text holds at most 511 characters and is
// cut at the end of a row.
inline constexpr char16_t kTagValuesTooLong[] =
    u"WARNING: The tag value definitions currently defined exceed the maximum limit of %d characters.\n\nYou will "
    u"need to either break up the tag checking definitions over multiple similar features, or use regular "
    u"expressions to reduce the character length below the maximum length.";
inline constexpr char16_t kCellLibraryFilter[] = u"*.cel";
// The pattern comes before the comma and the description the user sees after it; the pattern
// should stay equal to the plain filter above.
inline constexpr char16_t kCellLibraryFilters[] = u"*.cel,MicroStation Cell Libraries [*.cel]";
inline constexpr char16_t kCellLibraryTitle[] = u"Find Cell Library";
inline constexpr char16_t kCellLibraryVariable[] = u"MS_CELL";
inline constexpr char16_t kVbaProjectFilter[] = u"*.mvba";
inline constexpr char16_t kVbaProjectTitle[] = u"Select MicroStation VBA macro project file";
inline constexpr char16_t kVbaProjectVariable[] = u"MS_VBASEARCHDIRECTORIES";
// The same variable as above in its expandable form; the two must name the same variable. A
// project found on this path is stored by its bare name, such as Tags.mvba, any other by its full
// path.
inline constexpr char16_t kVbaSearchPath[] = u"$(MS_VBASEARCHDIRECTORIES)";
inline constexpr char16_t kEditorPrivilege[] = u"Feature Table Editor";
inline constexpr char16_t kWaitFeatureTitle[] = u"Select a Feature";
inline constexpr char16_t kMatchFeatureTitle[] = u"Select Feature To Match";
inline constexpr char16_t kItemTypesTitle[] = u"Item Type Properties";
// Columns count from 0 here too: 1 holds Required and 3 the value to match. A property row reads,
// for example, Power, No, Double, an empty value and 0.
inline constexpr char16_t kItemTypesColumns[] = u"Properties, Required, Type, Value, Regex-Level";
// This text has no placeholder. Properties left without a value do not appear in the stored
// selection, which is what the last sentence tells the user.
inline constexpr char16_t kItemTypesText[] =
    u"Click on the fields in the list-box below to set the required value.\nFields left blank will not be matched "
    u"on.";
inline constexpr char16_t kPatternsTitle[] = u"Allowed String Patterns";
inline constexpr char16_t kPatternsNew[] = u"New";
inline constexpr char16_t kPatternsDelete[] = u"Delete";
inline constexpr char16_t kPatternsModify[] = u"Modify";

}  // namespace fteText
