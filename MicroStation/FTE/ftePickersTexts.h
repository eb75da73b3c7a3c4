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

}  // namespace fteText
