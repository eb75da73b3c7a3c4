// qvListModel: the toolkit's layer over the host's list models, in three prefixes: qvListCell
// (one cell, null-safe), qvListModel (a whole model) and qvListObject (the model as a table
// addressed by row and column).
//
// Owns building models from strings, string-as-lists, arrays, string lists, file patterns, font
// names and text styles; reading and changing cells; joining a column into a text or an array;
// deleting rows by membership and by prefix; searching and the sort comparison by value; the
// text-file export and import of a model (one line a row); and a list box's selection as a
// comma-separated text and back, with "<ALL>" and "<NONE>".
//
// Texts of a cell mean its display text. Status: 0 or the host's status; 32768 for missing
// arguments or cells; counts and rows as stated. Module state: the number buffer of
// qvListObject_getStringInCell (valid until its next call that formats a number).
#pragma once

#include <cstdarg>
#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlTextSnippet.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"
#include "qvFile/qvTextFile.h"

// The words of a whole selection.
inline constexpr WChar QVLISTMODEL_ALL[] = u"<ALL>";
inline constexpr WChar QVLISTMODEL_NONE[] = u"<NONE>";

extern "C" {

// --- cells ------------------------------------------------------------------------------------
// The display text (a pointer into the cell; null on a host failure). The host status.
int qvListCell_getDisplayText(ListCellP cell, WCharCP* text);
int qvListCell_getStringValue(ListCellP cell, WCharCP* text);
int qvListCell_getIcon(ListCellP cell, Int32* iconId, UInt32* iconType, void** owner);
int qvListCell_getInfoField(ListCellP cell, int index, Int64* value);
int qvListCell_setInfoField(ListCellP cell, int index, Int64 value);
int qvListCell_getValue(ListCellP cell, ValueDescr* value);
int qvListCell_setValue(ListCellP cell, ValueDescr const* value, BoolInt redraw);
int qvListCell_getValueInt(ListCellP cell, int* value);
int qvListCell_setValueInt(ListCellP cell, int value);

// --- building ---------------------------------------------------------------------------------
// The callback a string builder gives each token: the model, the token, the row and the column
// counter (which the callback may move).
typedef int (*QVListModel_CellFunc)(ListModelP model, WCharCP token, int row, int* column);

ListModelP qvListObject_create(int columns, int unused);
int qvListObject_destroy(ListModelP model);
int qvListObject_deleteAllRows(ListModelP model);
// Inserts one empty row at position (-1: the end); count must be above 0. 0 with the row index,
// or the host's negative result.
int qvListObject_insertRow(ListModelP model, int* rowIndex, int position, int count);
ListModelP qvListObject_getFromListBox(RawItemHdr* listBox);
ListModelP qvListObject_getFromComboBox(RawItemHdr* comboBox);
int qvListObject_setForListBox(RawItemHdr* listBox, ListModelP model, int columns);
int qvListObject_getNumRows(ListModelP model, int unused);
// Models of tokens filled row by row over the columns (see the README). A model, empty without
// text; null when the model cannot be made.
ListModelP qvListModel_createFromStringAsList(WCharCP text, WCharCP skip, WCharCP trim, WCharCP remove,
                                              WCharCP separators, WCharCP quote, int columns,
                                              QVListModel_CellFunc callback);
ListModelP qvListObject_createFromStringAsList(WCharCP text, WCharCP separators, WCharCP quote, int unused,
                                               int columns, QVListModel_CellFunc callback);
ListModelP qvListModel_createFromArray(WCharCP const* array, int count, int columns, QVListModel_CellFunc callback);
// Rows from members start, start + step, ... below end (negative: the list's size), each text
// the display text of the column, the member's info field infoIndex on the cell's field 0.
int qvListModel_fromStringList(ListModelP model, StringListP list, int end, int step, int start, int column,
                               int infoIndex);
int qvListModel_appendRowsFrom(ListModelP target, ListModelP source, int position);
// Rows of the file names the pattern finds (names only or whole paths), or one row of noMatch.
int qvListModel_createFromPath(ListModelP* model, WCharCP pattern, WCharCP noMatch, int findFlags, bool namesOnly,
                               int columns, int column);
// The host's font-name list of the active model replaces *model (destroyed first).
int qvListModel_getFontNames(ListModelP* model, bool unused, MSDialogP dialog, int unused2);
// Appends the model's text styles not yet named in column 0, with host icon -6306.
int qvListModel_getTextStyles(ListModelP model, DgnModelRefP modelRef, bool withLibraries, MSDialogP dialog);

// Makes the design file (and its default model) active, then one row per model of it.
int qvListModel_getModelsFromDgn(ListModelP model, WCharCP designFile);
// The model callback of qvListModel_getModelsFromDgn (its further argument: the target list
// model): with more than two columns an icon in column 0 (host icon -78 for a design model,
// -79 for any other type) and name and description in the next two; else name and description
// in columns 0 and 1.
int qvListModel_getModelNamesFunc(ModelItemP item, DgnModelRefP modelRef, va_list args);
// One row per item-type library of the model's file (its name in column 0); with allLibraries,
// the same for every design library of the session.
int qvListModel_getItemTypeLibraryNames(ListModelP model, DgnModelRefP modelRef, int unused, bool allLibraries);
int qvListModel_addItemTypeLibraryNames(DgnModelRefP designModel, ListModelP model);

// The host's dimension-style list replaces *model (which must exist; destroyed first): with
// withNone a first row "(none)".
int qvListModel_getDimStyles(ListModelP* model, DgnModelRefP modelRef, bool withNone, MSDialogP dialog);
// Text snippets: a row per category (its name, indent 16 x depth, icon -6802, row disabled),
// after it a row per favourite (indent 16 x (depth + 1), icon -6306), then its subcategories
// one level deeper. Nothing for a null model, file or category.
void qvListModel_addTextSnippetCategory(ListModelP model, TextSnippetCategoryP category, int depth);
void qvListModel_addTextSnippetCategoriesOfFile(ListModelP model, DgnFileP file);
// The design-library walk's callback: the categories of the library's file into the model.
int qvListModel_addTextSnippetCategoriesOfModel(DgnModelRefP modelRef, WCharCP fileName, void* model);
// The active file's categories, with allLibraries also those of every design library. 0;
// 32768 for a null model.
int qvListModel_getTextSnippetCategories(ListModelP model, bool allLibraries);
// Flags of qvListModel_synchroniseByLevel: which host symbology list the model is.
enum : int {
  QVLISTMODEL_SYNC_Colours = 0x2,
  QVLISTMODEL_SYNC_Weights = 0x4,
  QVLISTMODEL_SYNC_Styles = 0x8,
  QVLISTMODEL_SYNC_Fills = 0x10,
};
// Brings the ByLevel row of a host colour, fill, style or weight list in line with the level
// (null or invalid: none), for each flag in that order; the last one's status, 32768 when none.
int qvListModel_synchroniseByLevel(MSDialogP dialog, ListModelP model, DgnModelRefP modelRef, int flags,
                                   LevelId const* level);
// The model's tag-set names, one row each, as display texts of the column.
int qvListModel_getTagSets(ListModelP model, DgnModelRefP modelRef, int column);

// --- reading and changing cells ---------------------------------------------------------------
// With display the display text; else the string value, or the value as text (in the module's
// number buffer). The host status; 32768 for a missing cell.
int qvListObject_getStringInCell(ListModelP model, WCharCP* text, int row, int column, int unused, bool display);
int qvListObject_setStringInCell(ListModelP model, WCharCP text, int row, int column);
int qvListModel_setDisplayStringByIndex(ListModelP model, WCharCP text, int row, int column);
int qvListModel_setDisplayStringByRow(ListRowP row, WCharCP text, int column);
int qvListObject_insertStringAsDouble(ListModelP model, WCharCP text, int row, int const* column);
int qvListObject_getInfoField(ListModelP model, Int64* value, int index, int row, int column);
int qvListObject_setInfoField(ListModelP model, Int64 value, int index, int row, int column);
// The display text of the first row whose row and cell in the column are enabled.
int qvListModel_getFirstEnabledText(ListModelP model, WCharCP* text, int column);

// A row callback: the model, the row, the further arguments; non-zero ends the walk.
typedef int (*QVListModel_RowFunc)(ListModelP model, ListRowP row, va_list args);
int qvListModel_processMembersByRow(QVListModel_RowFunc callback, ListModelP model, int firstRow, int lastRow, ...);
// The row callback of qvListModel_getColumnAsString; its further arguments: WCharP* target,
// int column, WCharCP separator, WCharCP quote, WCharCP replacement.
int qvListModel_addStringFromRow(ListModelP model, ListRowP row, va_list args);
int qvListModel_getColumnAsString(WCharP* text, ListModelP model, int column, WCharCP separator, WCharCP quote,
                                  WCharCP replacement);
// The column's texts appended to a host-heap array of host-heap texts (*array may be null).
int qvListModel_getColumnAsArray(WCharP** array, ListModelP model, int column, int* count);
// Deletes rows whose text in the column is (deleteMembers) or is not (!deleteMembers) a member
// of the list. The number deleted.
int qvListModel_deleteRowsByDisplayColumn(ListModelP model, WCharCP list, int column, WCharCP separators,
                                          WCharCP blanks, bool ignoreCase, bool deleteMembers);
// Deletes every row whose text is a proper prefix of another row's text. 0 when any was deleted.
int qvListModel_deleteRowsByPrefix(ListModelP model, int column);

// --- searching and sorting --------------------------------------------------------------------
int qvListModel_search(ListModelP model, WCharCP text, Int64 const* info, int infoIndex, int firstRow, int lastRow,
                       int firstColumn, int lastColumn, bool exact, int* rowOut, int* columnOut);
ListCellP qvListModel_findDoubleAsString(ListModelP model, double value, int firstRow, int firstColumn, int lastRow,
                                         int lastColumn, double tolerance);
bool qvListRow_cellValueEquals(ListModelP model, ValueDescr const* value, int unused, ListRowP row, int column);
int qvListModel_sortByInternalValue(ListRowP a, ListRowP b, bool descending, int column);

// --- selections as texts ----------------------------------------------------------------------
int qvListObject_getListBoxSelectionAsDynamicList(WCharP* text, RawItemHdr* listBox, bool allNone, bool range,
                                                  int column, bool display);
int qvListObject_setListBoxSelectionFromDynamicList(RawItemHdr* listBox, WCharCP text, bool allNone, bool range,
                                                    int unused, int column);

// --- text files -------------------------------------------------------------------------------
int qvListModel_exportToTextFileExt(QVTextFile* file, ListModelP model, WCharCP separator, int const* widths,
                                    WCharCP special, WCharCP quote);
int qvListModel_importFromTextFile(QVTextFile* file, ListModelP model, int columns, WCharCP separators,
                                   WCharCP comment, int const* widths, WCharCP quote, bool keepEmptyRows,
                                   bool display);

}  // extern "C"
