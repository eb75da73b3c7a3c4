// fteEditTexts: the texts of the editor's tree, file and store commands (fteEdit.cpp), named once
// for the code and its tests.
#pragma once

namespace fteEditText {

// A tree command typed while the editor is closed.
inline constexpr char16_t kEditorNotOpen[] = u"The feature table editor is not open.";

// Delete selected rows: the report, one line a count written as " %d\n".
inline constexpr char16_t kDeleteSkipped[] = u"Features skipped due to dependency chains:";
inline constexpr char16_t kDeleteRemoved[] = u"Features with dependency chains removed:";
inline constexpr char16_t kDeleteDeleted[] = u"Features deleted:";
inline constexpr char16_t kCount[] = u" %d\n";

// Paste.
inline constexpr char16_t kPasteIntoItself[] = u"WARNING: You cannot cut and paste a selection into itself.";
inline constexpr char16_t kUnresolvedChains[] =
    u"WARNING: %d chained features cannot be located.\nEither you do not have all of the required feature tables "
    u"loaded or these features reference other features that no longer exist.\n\nThe features with missing chains "
    u"are listed below:\n\n";

// Merge.
inline constexpr char16_t kMergeNeedsTwo[] = u"At least two rows need to be selected in the list-box.";
inline constexpr char16_t kMergeAskOne[] = u"Merge the selected feature into feature\n '%s'?";
inline constexpr char16_t kMergeAskMany[] = u"Merge the selected %d features into feature:\n '%s'?";
inline constexpr char16_t kMerged[] = u"Successfully merged %d features.";
inline constexpr char16_t kMergeSkipped[] = u"Skipped merge of the following %d features due to incompatible types:\n '%s'";
inline constexpr char16_t kMergeNoneOne[] =
    u"No rows were merged, as the two selected features have incompatible feature types.";
inline constexpr char16_t kMergeNoneMany[] =
    u"No rows were merged, as the following %d features do not match the first selected feature type:\n '%s'";
inline constexpr char16_t kMergeNoRows[] = u"Merge aborted: No list-box rows have been selected.";
inline constexpr char16_t kMergeSeparator[] = u", ";

// The text-style components dialog.
inline constexpr char16_t kTextStyleComponents[] = u"Components of Text Style: '%s'";

// Apply a template.
inline constexpr char16_t kTemplateAsk[] =
    u"This will apply all activated Feature Options defined by a chosen template feature to the %d currently selected "
    u"features.\n\nDo you wish to continue?";
inline constexpr char16_t kTemplatePicker[] = u"Select Template Feature";

// Undo all, delete all, duplicates.
inline constexpr char16_t kUndoAll[] =
    u"WARNING: This will undo ALL changes made to the active feature tables since they were opened.\n\nAre you sure "
    u"you wish to proceed?";
inline constexpr char16_t kDeleteAllMultiple[] =
    u"The 'Delete All Rows' command is disabled when multiple tables are loaded.\n\nUse 'Delete Selected Rows' "
    u"instead, or open each table for editing individually.";
inline constexpr char16_t kProceedSoFar[] = u"Proceed with changes made so far ?";

// Saving dictionaries.
inline constexpr char16_t kSaveEmpty[] = u"Couldn't save dictionary file: the current feature table is empty.";
// The retry question, the export dialog's title and the folder's variable are the manager's
// (ftmTexts.h).
inline constexpr char16_t kDictExtension[] = u"dict";
inline constexpr char16_t kExportDictFilter[] = u"*.dict, Quorvex Dictionary [*.dict]";
inline constexpr char16_t kExportDictDefault[] = u"*.dict";
inline constexpr char16_t kExportDictFolder[] = u"Quorvex Dictionary Output Directory";
inline constexpr char16_t kNoTablesLoaded[] = u"No feature tables are currently loaded";
inline constexpr char16_t kExportSelectionTitle[] = u"Export Selection as Feature Dictionary";
inline constexpr char16_t kExportSelectionFilter[] = u"*.dict, Feature Dictionary [*.dict]";
inline constexpr char16_t kExportSelectionSuffix[] = u"_001";
inline constexpr char16_t kUntitledTable[] = u"Untitled";

}  // namespace fteEditText
