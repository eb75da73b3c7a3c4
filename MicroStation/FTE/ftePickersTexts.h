// ftePickersTexts: the texts of the edit-buffer commands (pickers, enter-data fields, key-in
// recorder), named once for code and tests.
#pragma once

namespace fteText {

// Key-in recorder: the lines it writes and the key-ins it never records.
inline constexpr char16_t kRecordPoint3d[] = u"XY=%s,%d";
inline constexpr char16_t kRecordPoint2d[] = u"XY=%s,,%d";
inline constexpr char16_t kRecordPointOnly[] = u"XY=,,,%d";
inline constexpr char16_t kRecordReset[] = u"RESET";
inline constexpr char16_t kRecordLineEnd[] = u";\n";
inline constexpr char16_t kRecorderOwnKeyins[] = u"Quorvex Edit Keyin";  // compared without case
inline constexpr char16_t kRecordNeverWindowMove[] = u"WINDOW MOVE";     // exact case
inline constexpr char16_t kRecordNeverDmsg[] = u"DMSG ";                 // exact case

// Enter-data fields of cells.
inline constexpr char16_t kEdfRowLabelOne[] = u"%d) ";
inline constexpr char16_t kEdfRowLabelMany[] = u"%d-%d) ";
inline constexpr char16_t kEdfMember[] = u"%d=%s";
inline constexpr char16_t kEdfAnything[] = u"*";
inline constexpr char16_t kEdfNoCell[] = u"A cell must be selected before you can define the required Data Fields.";
inline constexpr char16_t kEdfCellNotFound[] =
    u"A definition for cell '%s' could not be found.\n\nMake sure the cell exists in the appropriate library, and "
    u"the correct cell library is defined in your active cell search path.";
inline constexpr char16_t kEdfTitle[] = u"Enter-Data-Field Requirements";
inline constexpr char16_t kEdfColumns[] = u"Data Field #,Match String";
inline constexpr char16_t kEdfText[] =
    u"Enter the required characters for each Enter Data Field by selecting the row number and clicking the left "
    u"button in the 'Match String' column to edit the text. Supported wildcard characters are described "
    u"below:\n\n%s";
inline constexpr char16_t kEdfTooLong[] =
    u"There are too many definitions defined for the Enter Data Field requirements. The current upper limit for "
    u"Data Fields is %d characters, and the current length used is %d.\n\nYou will need to reduce the number of "
    u"requirements. Contact Norlith Software for more information.";
inline constexpr char16_t kEdfWrongName[] =
    u"WARNING: The current feature is defined with the cell name '%s', but you have chosen a cell with name "
    u"'%s'.\n\nYou need to choose a cell with the correct name in order to read the Enter Data Fields correctly.";
inline constexpr char16_t kEdfWrongLibrary[] =
    u"WARNING: The cell you have chosen: '%s' is not defined in the cell library '%s'.\n\nYou need to choose a "
    u"cell that matches the the current feature in order to read the Enter Data Fields correctly.";
inline constexpr char16_t kEdfLabelOne[] = u"One Mandatory Data Field";
inline constexpr char16_t kEdfLabelMany[] = u"%d Mandatory Data Fields";
inline constexpr char16_t kEdfLabelNone[] = u"<No Data Fields Defined>";

}  // namespace fteText
