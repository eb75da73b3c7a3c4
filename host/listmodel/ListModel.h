// The host's list models: the data behind list boxes, combo boxes and pickers.
//
// A ListModel has a fixed number of columns and an ordered list of rows (ListRow); every row has
// one cell (ListCell) per column. A cell holds a display text (what a list shows), a value (a
// value descriptor, host/system/ValueDescr.h), a string value, an icon (type and id), a font
// index, a pixel indent, a text colour, a selected-text colour and a background colour (host
// menu colours), colour overrides of its icon (true RGB colours), a status
// word and 64-bit info fields addressed by index. A row has a
// status word too; status bit LISTSTATUS_Disabled marks a disabled row or cell.
//
// Ownership: rows made with mdlListRow_create belong to the caller until they are inserted,
// then to the model; removing a row with destroy off gives it back to the caller.
// mdlListModel_destroy frees the model with its rows and cells. Text pointers handed out by the
// getters belong to the cell and stay valid until the cell is changed or freed.
//
// Status: 0 success; 32768 for a null model, row or cell, an index out of range or no memory.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/resource/ResourceFile.h"   // RTYPE_Icon, the resource type of cell icons
#include "host/system/ValueDescr.h"

struct ListModel;
struct ListRow;
struct ListCell;
typedef ListModel* ListModelP;
typedef ListRow* ListRowP;
typedef ListCell* ListCellP;

enum : unsigned {
  LISTSTATUS_Selected = 0x1,
  LISTSTATUS_Disabled = 0x2,
};
enum : int {
  LISTCELL_COLOR_Default = -1,   // a cell's text colour: the list's own ink
  LISTCELL_MENU_COLORS = 17,     // text colours are host menu colours 0..16 (host/dialogmgr/DialogRender.h)
  LISTCELL_RGB_None = -1,        // an icon colour without override
  LISTCELL_MAX_INFO_FIELDS = 16,
  LISTMODEL_MAX_COLUMNS = 256,
};

extern "C" {

// ---- models ----
// A new empty model of numColumns columns (1..256); null otherwise.
ListModelP mdlListModel_create(int numColumns);
void mdlListModel_destroy(ListModelP model, BoolInt destroyRows);
int mdlListModel_getColumnCount(ListModelP model);
int mdlListModel_getRowCount(ListModelP model);   // 0 for null
ListRowP mdlListModel_getRowAtIndex(ListModelP model, int rowIndex);
// The row's index in the model, -1 when it is not one of its rows.
int mdlListModel_getRowIndex(ListModelP model, ListRowP row);
ListCellP mdlListModel_getCellAtIndexes(ListModelP model, int rowIndex, int columnIndex);
// Inserts a row made for this model (same column count, in no model yet) before rowIndex
// (-1 or the row count: at the end).
int mdlListModel_insertRow(ListModelP model, ListRowP row, int rowIndex);
int mdlListModel_addRow(ListModelP model, ListRowP row);
// Removes the row at rowIndex; with destroy the row and its cells are freed, else the caller
// owns it from then on.
int mdlListModel_removeRowAtIndex(ListModelP model, int rowIndex, BoolInt destroy);
int mdlListModel_removeRow(ListModelP model, ListRowP row, BoolInt destroy);
// Removes every row (freed with destroy).
int mdlListModel_empty(ListModelP model, BoolInt destroyRows);
// Replaces every row of to with copies of the rows of from; to takes from's column count.
int mdlListModel_copy(ListModelP to, ListModelP from);
// Sorts the rows with a comparison (negative: a before b), stably.
typedef int (*ListRowCompareFunc)(ListRowP a, ListRowP b, void* userArg);
int mdlListModel_sortRows(ListModelP model, ListRowCompareFunc compare, void* userArg);

// Finds the first row from startRow on whose cell in column matches the value: a wide-string
// value matches a cell whose string value (or, for a cell without one, display text) is equal,
// case counting; a numeric value (short, long, 64-bit, double and their unsigned forms) matches
// a cell whose value is numeric and equal. 0 with the row in *rowIndex, or 0 with -1 when no row
// matches; 32768 for a null model, value or output, a column out of range or a value of
// another format.
int mdlListModel_search(int* rowIndex, ListModelP model, ValueDescr const* value, int startRow, int column);

// ---- rows ----
// A new row with one empty cell per column of the model (not inserted).
ListRowP mdlListRow_create(ListModelP model);
// Frees a row that belongs to no model; rows of a model are freed by removing them.
void mdlListRow_destroy(ListRowP row);
ListModelP mdlListRow_getListModel(ListRowP row);   // null before insertion
int mdlListRow_getCellCount(ListRowP row);
ListCellP mdlListRow_getCellAtIndex(ListRowP row, int columnIndex);
UInt32 mdlListRow_getStatus(ListRowP row);
int mdlListRow_setStatus(ListRowP row, UInt32 status);
// Copies the cells of from into to (the same column count).
int mdlListRow_copy(ListRowP to, ListRowP from);

// ---- cells ----
ListRowP mdlListCell_getRow(ListCellP cell);
// Texts; a text never set reads as null with status 32768 for the string value and as "" for
// the display text.
int mdlListCell_getDisplayText(ListCellP cell, WCharCP* text);
int mdlListCell_setDisplayText(ListCellP cell, WCharCP text);
int mdlListCell_getStringValue(ListCellP cell, WCharCP* text);
// Sets the string value and makes the value the same wide string (redraw is accepted, unused).
int mdlListCell_setStringValue(ListCellP cell, WCharCP text, BoolInt redraw);
// A copy of the value; a wide string is copied to the host heap (free it with
// mdlValueDescr_freeStringValue). A cell without a value gives format 0.
int mdlListCell_getValue(ListCellP cell, ValueDescr* value);
// Sets the value (a wide string is copied); redraw is accepted, unused. 32768 for arrays and
// formats the cells do not hold.
int mdlListCell_setValue(ListCellP cell, ValueDescr const* value, BoolInt redraw);
int mdlListCell_setLongValue(ListCellP cell, Int32 value);
int mdlListCell_getLongValue(ListCellP cell, Int32* value);
// True when the two values have the same format and are equal.
BoolInt mdlListCell_valueEquals(ListCellP cell, ValueDescr const* value);
int mdlListCell_getIcon(ListCellP cell, Int32* iconId, UInt32* iconType, void** owner);
int mdlListCell_setIcon(ListCellP cell, Int32 iconId, UInt32 iconType, void* owner);
int mdlListCell_getInfoField(ListCellP cell, int index, Int64* value);
int mdlListCell_setInfoField(ListCellP cell, int index, Int64 value);
UInt32 mdlListCell_getStatus(ListCellP cell);
int mdlListCell_setStatus(ListCellP cell, UInt32 status);
int mdlListCell_getFontIndex(ListCellP cell);
int mdlListCell_setFontIndex(ListCellP cell, int fontIndex);
// The colour of the cell's text, and of its text while the cell is selected: a host menu colour
// (0..LISTCELL_MENU_COLORS-1) or LISTCELL_COLOR_Default. 32768 for another value.
int mdlListCell_getTextColor(ListCellP cell);
int mdlListCell_setTextColor(ListCellP cell, int menuColor);
int mdlListCell_getSelectedTextColor(ListCellP cell);
int mdlListCell_setSelectedTextColor(ListCellP cell, int menuColor);
// The colour behind the cell (a host menu colour, or LISTCELL_COLOR_Default: the list's own).
// 32768 for another value.
int mdlListCell_getBackgroundColor(ListCellP cell);
int mdlListCell_setBackgroundColor(ListCellP cell, int menuColor);
// Colour overrides of the cell's icon: its picture drawn in foreground over background, each a
// true colour 0xRRGGBB or LISTCELL_RGB_None (the icon's own colours). 32768 for a value that is
// neither. The getter gives
// whether any override is set, and the two colours where asked.
int mdlListCell_setIconColorOverrides(ListCellP cell, Int32 foregroundRgb, Int32 backgroundRgb);
BoolInt mdlListCell_getIconColorOverrides(ListCellP cell, Int32* foregroundRgb, Int32* backgroundRgb);
int mdlListCell_getPixelIndent(ListCellP cell);
int mdlListCell_setPixelIndent(ListCellP cell, int pixels);
// The dialog item (by id) that edits the cell in place, 0 (the default) for none: a list box
// then edits the cell's text itself.
int mdlListCell_setEditorItemId(ListCellP cell, Int32 itemId);
Int32 mdlListCell_getEditorItemId(ListCellP cell);

}  // extern "C"
