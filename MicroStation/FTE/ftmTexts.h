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

namespace ftmText {

// Table names.
inline constexpr char16_t kSuggestionTable[] = u"Suggested_Features";
inline constexpr char16_t kNameHasBlank[] =
    u"Table Name '%s' is invalid.\n\nFeature Table names can not contain a space.";
inline constexpr char16_t kNameHasApostrophe[] =
    u"Table Name '%s' is invalid.\n\nFeature Table names can not contain an apostrophe.";
inline constexpr char16_t kNameReserved[] =
    u"The Table Name '%s' is a reserved word in Quorvex.\n\nReserved words are used for by Quorvex or the database "
    u"vendor to store extra information unreleated to Feature Tables. Please choose another table name to continue.";
inline constexpr char16_t kNameTooLong[] =
    u"Table name: '%s' is too long.\n\nFeature Tables must be less than %d characters, in order to support all "
    u"database applications. You can put more information in the 'Description' field if necessary.";
inline constexpr char16_t kNameHasOtherCharacters[] =
    u"Table Name '%s' is invalid.\n\nFeature Table names can hold only letters, digits and '_'.";

// Stamps and versions.
inline constexpr char kStampFormat[] = "%s by %s.";
inline constexpr char kVersionFormat[] = "%d.%d";
inline constexpr char kZurezuTrue[] = "ZUREZU=True";
inline constexpr char kZurezuFalse[] = "ZUREZU=False";

}  // namespace ftmText
