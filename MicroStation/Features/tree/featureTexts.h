// featureTexts: the feature model's message texts, titles and names, named once for code and
// tests. Formats take user texts only as arguments, never as formats.
#pragma once

namespace featureText {

// Names.
inline constexpr char16_t kUntitledGroup[] = u"Untitled Group";
// The same name for char fields such as a record's name; both forms must stay equal.
inline constexpr char kUntitledGroupA[] = "Untitled Group";
// The table tests create a table with this very name and expect it back as the suggestion table,
// so a change here has to be made there too.
inline constexpr char16_t kSuggestionTable[] = u"Suggested_Features";
inline constexpr char16_t kBackupFolder[] = u"Backup";
// Without the dot, which the code joining name and extension must add, as in Roads.dict.
inline constexpr char16_t kDictExtension[] = u"dict";

// Mapping checks.
inline constexpr char16_t kLevelsMissing[] =
    u"There are %d levels in this Feature Table that are not defined in this model.";
// The leading blank lets this follow the sentence with the count directly.
inline constexpr char16_t kLevelsCreate[] = u" Do you wish to create them now?\n";
inline constexpr char16_t kLevelsList[] = u"Undefined levels:\n\n";
// Takes the level name, then the error number.
inline constexpr char16_t kLevelCreateFailed[] =
    u"ERROR: Couldn't create level '%s' (Error %d). Please check that the model and level table is not "
    u"READ-ONLY.";
// Takes the count first and the table name second, like the brief font warning below.
inline constexpr char16_t kLineStylesBrief[] = u"WARNING: %d linestyle definitions are missing from table '%s'";
// Has no placeholder; the empty line at the end leaves room for the names to be appended.
inline constexpr char16_t kLineStylesDetail[] =
    u"WARNING: The following custom linestyles defined in this Feature Table are not available.\n\n"
    u"Please ensure the correct linestyle libraries are attached to this project / workspace.\n\n"
    u"Missing custom linestyles:\n\n";
inline constexpr char16_t kFontsBrief[] = u"WARNING: %d font definitions are missing from table '%s'";
inline constexpr char16_t kFontsDetail[] = u"The following required fonts are not installed on your system:\n\n";
// Starts with a line break because it follows the list of fonts. It needs the active font's name;
// the next text is the form without one.
inline constexpr char16_t kFontsActive[] = u"\nThese fonts will be displayed using the active font: '%s'.";
inline constexpr char16_t kFontsNoActive[] = u"\nThese fonts may not display correctly.";

// Backups.
inline constexpr char16_t kDirCannotBeCreated[] =
    u"ERROR: %s directory cannot be created.\n\nCheck the write permissions for the directory:\n '%s'";
inline constexpr char16_t kBackupWhat[] = u"Dictionary File Backup";
// Takes what is missing, then its path. With the text below as the first argument it reads "ERROR:
// Couldn't find original Dictionary File for backup:", which the backup test searches for.
inline constexpr char16_t kCouldntFind[] = u"ERROR: Couldn't find %s:\n '%s'";
inline constexpr char16_t kBackupOriginal[] = u"original Dictionary File for backup";

// Feature chains.
inline constexpr char16_t kRestartFailed[] = u"ERROR: Can't restart feature chain: ";
// Completes the text above, so id 12 ends the message with "chain: 12."
inline constexpr char16_t kRestartFailedId[] = u"%d.";

// Delete.
inline constexpr char16_t kDeleteTitle[] = u"Quorvex Delete Operation";
// Takes the group's name as its one argument.
inline constexpr char16_t kDeleteGroup[] =
    u"WARNING: Group:\n'%s'\nis not empty. Do you wish to delete all features and sub-groups within this "
    u"group?";
inline constexpr char16_t kDoNotShowAgain[] = u"Do not show me again.";

// Merge comparison.
inline constexpr char16_t kMergeSameSymbology[] =
    u"Feature:\n'%s'\nmatches the symbology of feature:\n'%s'.\n\nDo you wish to remove feature:\n '%s' ?";
// Takes one argument, as both features share the name.
inline constexpr char16_t kMergeSameName[] = u"There are two features named:\n'%s'\n\nDo you wish to delete one of them?";

// Chain delete.
inline constexpr char16_t kChainDeleteTitle[] = u"Quorvex Delete Feature";
// Takes the deleted feature, then the feature that calls it. Only the first is put in quotes by
// the format.
inline constexpr char16_t kChainDelete[] =
    u"WARNING: The deleted feature:\n '%s'\nis part of a feature chain called by the feature:\n %s\nHow do you "
    u"wish to continue?";
// Spares this one feature, whereas the abort choice below ends the whole delete operation.
inline constexpr char16_t kChainDeleteKeep[] = u"Don't delete this feature";
inline constexpr char16_t kChainDeleteRemove[] =
    u"Delete the feature and remove the feature chain from all features that call it";
inline constexpr char16_t kChainDeleteAbort[] = u"Don't delete anything, abort the current delete operation";
inline constexpr char16_t kChainDeleteForAll[] = u"Do this for all deleted features";

// Chain relocation.
inline constexpr char16_t kRelocateTitle[] = u"Quorvex";
// Takes three strings in this order: the chained feature, its new location and the feature to be
// updated. Swapping them would still format but would tell the user the wrong thing.
inline constexpr char16_t kRelocate[] =
    u"The chained feature:\n '%s'\nis now located at:\n '%s'\n\nDo you wish to automatically update feature:\n "
    u"'%s'\n with the new location?\n\nNote: If the location is not automatically remapped now, then you will "
    u"need to manually update it feature from the 'Drafting Settings' tab of the Feature Options dialog.";
inline constexpr char16_t kRelocateForAll[] = u"Do this for all currently loaded features";
// The count comes first; the features are listed after the closing empty line.
inline constexpr char16_t kUnresolvedChains[] =
    u"WARNING: %d chained features cannot be located.\nEither you do not have all of the required feature "
    u"tables loaded or these features reference other features that no longer exist.\n\nThe features with "
    u"missing chains are listed below:\n\n";

// Active settings from a feature.
inline constexpr char16_t kActiveCellNotFound[] =
    u"WARNING: Couldn't set the active cell to:\n '%s'.\n\nThis cell could not be found.";

// Default names: the group name, the type of a command and the word of an unnamed cell.
inline constexpr char16_t kNewGroup[] = u"New Group";
inline constexpr char16_t kStyleNone[] = u"Style (none)";
// The char form of the text above; the two must stay equal.
inline constexpr char kStyleNoneA[] = "Style (none)";

// Feature list boxes: the tools' refusals and the editor's title.
inline constexpr char16_t kNoFeatureSelected[] = u"No feature selected.";
inline constexpr char16_t kGroupSelected[] =
    u"The currently selected feature is a group. Groups can not be used with the Find Tool, since they do not "
    u"correlate with actual design file elements.";
inline constexpr char16_t kTitleOneTable[] = u"Feature Table: '%s'";
// The plural of the title above with the same single argument, so several names have to be joined
// into one string first.
inline constexpr char16_t kTitleTables[] = u"Feature Tables: '%s'";
inline constexpr char16_t kSeparatorRow[] = u"-";

// Features applied to elements: the outcome of a rewrite of the selection, the placement check
// and the preview texts.
inline constexpr char16_t kNoneChanged[] = u"Couldn't change selected elements.";
inline constexpr char16_t kOneNotChanged[] = u"Couldn't change selected element.";
// Takes the changed count, the total and the feature name, so 3 of 5 reads "3 of 5 elements
// changed to 'Kerb'."
inline constexpr char16_t kSomeChanged[] = u"%d of %d elements changed to '%s'.";
// Keeps the %d although the number is one, so it takes the same arguments as the plural below.
inline constexpr char16_t kOneChanged[] = u"%d element changed to '%s'.";
inline constexpr char16_t kAllChanged[] = u"%d elements changed to '%s'.";
inline constexpr char16_t kNotRewritten[] =
    u"WARNING: The element could not be rewritten. Please ensure that the active design file is not opened as "
    u"read-only.";
inline constexpr char16_t kAbortProcessing[] = u"Abort Processing?";
// Takes the template's name, then the name of the current design or model.
inline constexpr char16_t kTemplateWarning[] =
    u"WARNING: This feature should only be placed in a design/model matching the template: '%s'.\n\nThe current "
    u"design/model is named: '%s'.";
// Takes string, string, character, string. The long form below has one more character, after the
// first string, so the two need different argument lists.
inline constexpr char16_t kPreviewCellShort[] = u"%s '%s'%c%s";
inline constexpr char16_t kPreviewCellLong[] = u"%s%c'%s'%c%s";
inline constexpr char16_t kPreviewCell[] = u"Cell";
inline constexpr char16_t kPreviewNotFound[] = u"not found";
inline constexpr char16_t kPreviewName[] = u"%s: '%s'";
// Starts with a character argument that separates it from the text before it, so it can be
// appended to the name line.
inline constexpr char16_t kPreviewDescription[] = u"%c%s: %s";
inline constexpr char16_t kPreviewNameWord[] = u"Feature Name";
inline constexpr char16_t kPreviewDescriptionWord[] = u"Description";

}  // namespace featureText
