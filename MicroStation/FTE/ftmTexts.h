// ftmTexts: the texts of the feature table editor and manager, named once for code and tests.
#pragma once

namespace ftmText {

// The feature row's writer.
inline constexpr char16_t kExportFailed[] = u"ERROR: Couldn't export table '%s'";
inline constexpr char16_t kSaveFailed[] = u"ERROR: Couldn't save dictionary file.";
inline constexpr char16_t kScriptTooLong[] =
    u"ERROR: The key-in script of the feature '%s' is longer than the %d characters a feature table row holds.\n\n"
    u"Shorten the script; the table was not written.";

// Open feature tables (its log section, its lines).
inline constexpr char16_t kOpenSection[] = u"Open Feature Tables";
inline constexpr char16_t kOpenLoaded[] = u"*** Feature tables '%s' opened (%d features)";
inline constexpr char16_t kOpenFailed[] = u"WARNING: One or more tables failed to load from feature table list: '%s'";
inline constexpr char16_t kOpenNeedsManager[] =
    u"*** Open feature tables: choosing tables in the Feature Table Manager is not available in this version";

// The version description of the selected tables.
inline constexpr char kUnspecifiedVersion[] = "[Unspecified Version]";

}  // namespace ftmText
