// dialogTexts: every text of the shared dialog functions, named once for the code and the
// tests: file filters and titles, the list-box row prompt, the template messages of the text
// entry and the about box's picture names.
#pragma once

namespace dialogText {

inline constexpr char16_t kCellLibraryFilter[] = u"*.cel,MicroStation Cell Libraries [*.cel]";
inline constexpr char16_t kCellLibraryDefault[] = u"*.cel";
inline constexpr char16_t kCellLibraryTitle[] = u"Find Cell Library";
inline constexpr char16_t kCellFolderVariable[] = u"MS_CELL";
inline constexpr char16_t kDgnFilter[] =
    u"*.dgn,MicroStation Design Files [*.dgn],*.dwg,AutoCAD Drawing Files [*.dwg]";
inline constexpr char16_t kDgnDefault[] = u"*.dgn";
inline constexpr char16_t kDgnTitle[] = u"Find Design File";
inline constexpr char16_t kTextOrCsvFilter[] = u"*.csv, Comma Separated Values [*.CSV], *.txt, ASCII Text File [*.TXT]";
inline constexpr char16_t kTextOrCsvDefault[] = u"*.csv";

inline constexpr char16_t kNoListBoxRow[] = u"Please select a listbox row%s before continuing.";
inline constexpr char16_t kNoListBoxRowWhat[] = u" %s.";
inline constexpr char16_t kNoListBoxRowNothing[] = u".";

inline constexpr char16_t kInvalidTemplate[] =
    u"WARNING: Invalid regular expression '%s' detected on line: %d of template:\n'%s'\n\nThis needs to be "
    u"corrected in the CAD Standards by the CAD administrator.";
inline constexpr char16_t kNoMatchOne[] =
    u"Input Error: The string:\n '%s'\ndoes not match the required format:\n '%s'.\n\nPlease enter the string "
    u"again.";
inline constexpr char16_t kNoMatchAny[] =
    u"Input Error: The string:\n '%s'\ndoes not match any of the required formats:\n '%s'.\n\nPlease enter the "
    u"string again.";

inline constexpr char16_t kDocsVariable[] = u"_QUORVEX_DOCS_DIR";
inline constexpr char16_t kPictureFolder[] = u"HTMLExtras";
inline constexpr char16_t kAboutPicture[] = u"About Quorvex for MicroStation";
inline constexpr char16_t kAboutPictureOther[] = u"Quorvex About";
inline constexpr char16_t kPictureExtension[] = u"jpg";

}  // namespace dialogText
