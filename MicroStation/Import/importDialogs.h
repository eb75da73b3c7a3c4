// importDialogs: the ids of the import and export dialogs (importDialogs.rsrc), their items and
// hooks, and the hooks' support routines (fileHooks.cpp). The dialogs bind their items to
// gSettings.dialog.importDialog / exportDialog by access strings.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum {
  FILEHOOKS_ColumnsDialogId = 110,
  FILEHOOKS_PreviewDialogId = 111,
  FILEHOOKS_OdbcDialogId = 112,
  FILEHOOKS_GdmDialogId = 113,
  FILEHOOKS_ExportOptionsDialogId = 114,
  FILEHOOKS_DgnlibDialogId = 115,
  FILEHOOKS_ImportItemsDialogId = 116,

  FILEHOOKS_ColumnListId = 36840,        // dialog 110: one row per column
  FILEHOOKS_PreviewListId = 36918,       // dialog 111
  FILEHOOKS_FieldComboId = 38120,        // cell editor of the field cells
  FILEHOOKS_WidthEditorBaseId = 36549,   // + column: cell editor of the width cells
  FILEHOOKS_SeparatorComboId = 38045,
  FILEHOOKS_CommentComboId = 38046,
  FILEHOOKS_QualifierComboId = 38047,
  FILEHOOKS_ColumnCountId = 38652,
  FILEHOOKS_ColumnWidthId = 38670,       // one per column, in item order
  FILEHOOKS_ImportButtonId = 34051,
  FILEHOOKS_OdbcDatabaseId = 38034,
  FILEHOOKS_OdbcTableId = 38035,
  FILEHOOKS_OdbcColumnId = 38036,        // one per row
  FILEHOOKS_OdbcFieldId = 38037,         // one per row
  FILEHOOKS_SisterFileToggleId = 35680,
  FILEHOOKS_FormatFileId = 36313,
  FILEHOOKS_FormatBrowseId = 34080,
  FILEHOOKS_DgnlibLevelsId = 35685,
  FILEHOOKS_DgnlibFeatureTypeId = 38140,   // dialog 115: the level features' type
  FILEHOOKS_DgnlibFeatureNameId = 38141,   // and naming rule
  FILEHOOKS_DgnlibByLevelColourId = 35680,
  FILEHOOKS_DgnlibByLevelWeightId = 35682,
  FILEHOOKS_DgnlibByLevelStyleId = 35686,
  FILEHOOKS_DgnlibTextStylesId = 35683,
  FILEHOOKS_DgnlibDimensionStylesId = 35687,
  FILEHOOKS_GuessFeatureTypeId = 35691,
  FILEHOOKS_ImportItemsButtonId = 34511,
  FILEHOOKS_ImportItemsPatternsId = 36770, // dialog 116: the first kind's name patterns
  FILEHOOKS_ImportItemsNamesId = 34512,    // and its list button

  FILEHOOKS_ItemsHookId = 41026,
  FILEHOOKS_OdbcHookId = 41043,
  FILEHOOKS_ListBoxHookId = 41070,
  FILEHOOKS_ImportItemsHookId = 41280,
  FILEHOOKS_PreviewDialogHookId = 41290,
};

// The host menu colour behind the preview's header cells that edit a column (its field, its width).
inline constexpr int kFileHooksHeaderCellColour = 8;
// The resize messages the preview dialog asks for.
inline constexpr UInt32 kFileHooksResizeInterests = 0x10048;
// Margins of the preview list in the preview dialog (dialog units).
inline constexpr int kFileHooksListLeftMargin = 24;
inline constexpr int kFileHooksListBottomMargin = 204;

struct DICTIONARY_SETTINGS;

extern "C" {

// Makes the model count rows of one cell each (edited by the field combo box) showing the field
// name of fields[row]; surplus rows are removed.
QV_EXPORT int fileHooks_fillFieldList(ListModelP model, int count, const int* fields);
// Refills the column list (dialog 110's list box) from the settings and synchronises the dialog.
QV_EXPORT int fileHooks_updateFieldList(MSDialogP db);
// Lays the preview dialog out for a size in pixels.
QV_EXPORT int fileHooks_layoutCSVDialog(MSDialogP db, int width, int height);
// Shows the ODBC dialog's rows for the column count (at most 17).
QV_EXPORT int fileHooks_showODBCRows(MSDialogP db);

QV_EXPORT void fileHooks_importCSVItems(DialogItemMessage* message);
QV_EXPORT void fileHooks_importCSVListBox(DialogItemMessage* message);
QV_EXPORT void fileHooks_importODBCItems(DialogItemMessage* message);
QV_EXPORT void fileHooks_importItems(DialogItemMessage* message);
QV_EXPORT void fileHooks_importCSVDialog(DialogMessage* message);

// Opens dialog 116 on these import settings (copied into gSettings' record when they are another
// one): OK copies the dialog's record back and returns 0; Cancel returns 32768 and leaves both
// records as they were before the dialog opened.
QV_EXPORT int fDesign_openImportItemsDialog(DICTIONARY_SETTINGS* settings);
// Dialog 115: the level items follow "Import levels", the import-items button it and "Guess
// feature types" together.
QV_EXPORT int fDesign_enableDgnlibOptionItems(MSDialogP db);
// Dialog 116: each kind's name patterns and list button follow its switch.
QV_EXPORT int fDesign_enableImportItemsItems(MSDialogP db);

// Opens the preview dialog on the file (guessing its format first when asked) and fills the
// preview. Always 32768: the import itself is the dialog's Import button.
QV_EXPORT int fileCSV_importCSV(DICTIONARY_SETTINGS* settings, WCharCP path, bool guess);
// Refills the preview list of the dialog from the file with these settings (labels, as stored);
// fields is cleaned as fileCSV::preview cleans it. Always 32768.
QV_EXPORT int fileCSV_importPreview(MSDialogP db, WCharCP path, const char* separatorLabel, const char* qualifierLabel,
                                    const char* skipChars, const char* commentLabel, double skipLines, int* fields,
                                    const int* widths, int wildcardLevel, const char* codePage);
// Inserts the header rows at the top of the model: in fixed-width files (empty separator, widths
// given) the widths, each cell edited by its width editor; the field names, edited by the field
// combo box; then appends a row of "-". 32768.
QV_EXPORT int fileCSV_importPreviewHeader(ListModelP model, RawItemHdr* listBox, int count, const char* separator,
                                          const int* widths);
// Adapts the preview dialog's items to the separator: no qualifier for fixed-width files, width
// boxes only for them.
QV_EXPORT int fileCSV_importPreviewUpdateDialog(MSDialogP db);

}  // extern "C"
