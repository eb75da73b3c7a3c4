// ftmTexts: the texts of the feature table editor and manager, named once for code and tests.
#pragma once

namespace ftmText {

// The feature row's writer.
inline constexpr char16_t kExportFailed[] = u"ERROR: Couldn't export table '%s'";
inline constexpr char16_t kSaveFailed[] = u"ERROR: Couldn't save dictionary file.";
inline constexpr char16_t kScriptTooLong[] =
    u"ERROR: The key-in script of the feature '%s' is longer than the %d characters a feature table row holds.\n\n"
    u"Shorten the script; the table was not written.";

}  // namespace ftmText
