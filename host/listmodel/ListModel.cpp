// The host's list models (see ListModel.h).
//
// Design notes. A model owns its rows (a vector of row pointers in display order) and a row its
// cells (one per column, made with the row). A row made for a model remembers that model until
// it is inserted, so that only rows of the right width go in; after insertion its model is the
// one it belongs to. A cell keeps its value as a format and a number, or its wide string as a
// string of its own; getters of texts hand out pointers into the cell.
#include "host/listmodel/ListModel.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/system/StatusGuard.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {
using hostsys::kError;
}

// Holds everything known about one cell. The two texts are separate from the value: search reads
// only the texts for strings and only format and number for numbers, so a setter that changes one
// side must decide on purpose whether the other follows.
struct ListCell {
  // Back pointer to the row that owns this cell, set in newRow. It never owns anything, and
  // copyCell has to preserve it.
  ListRow* row = nullptr;
  // Optional, so that a text never set can be told from one set to an empty string. An empty
  // string value still counts as set and hides the display text from search.
  std::optional<std::u16string> display;
  std::optional<std::u16string> stringValue;
  int format = 0;   // 0: no value
  // Meaningful only together with format, which says which union member was written. For a wide
  // string the text is in wide and not here.
  ValueUnion number{};
  std::u16string wide;   // the value of a wide-string cell
  Int32 iconId = 0;
  UInt32 iconType = 0;
  // Kept and handed back as a bare pointer; nothing here dereferences or frees it, and copies of
  // the cell share it.
  void* iconOwner = nullptr;
  Int64 info[LISTCELL_MAX_INFO_FIELDS] = {};
  UInt32 status = 0;
  int font = 0;
  int indent = 0;
  int textColor = LISTCELL_COLOR_Default;
  int selectedTextColor = LISTCELL_COLOR_Default;
  int backgroundColor = LISTCELL_COLOR_Default;
  // None is -1, so 0 (black) is a real override and not a missing one.
  Int32 iconForeground = LISTCELL_RGB_None, iconBackground = LISTCELL_RGB_None;
  Int32 editorItemId = 0;
};

// A row owns its cells through unique_ptr, so deleting the row frees them, and cell pointers stay
// put when the row changes place in its model.
struct ListRow {
  // Insert, remove and empty keep this in step with the model's row list. It decides who may free
  // the row: while it is set, mdlListRow_destroy leaves the row alone.
  ListModel* model = nullptr;     // the model it belongs to (null before insertion)
  ListModel* madeFor = nullptr;   // the model it was made for
  // Taken from the model when the row is made and never changed later, so it always equals the
  // number of cells, even if the model takes another width.
  int columns = 0;
  std::vector<std::unique_ptr<ListCell>> cells;
  UInt32 status = 0;
};

// The rows are raw pointers, so deleting the struct by itself frees none of them;
// mdlListModel_destroy empties the model first for that reason. Each listed row has as many cells
// as columns says, which lets search index cells without checking the row's width.
struct ListModel {
  int columns = 0;
  std::vector<ListRow*> rows;
};

namespace {

// Tells which formats numberOf can read. Characters, pointers and wide strings are left out, so
// they can be stored in a cell but are neither searched for by number nor read as a long.
bool isNumeric(int format) {
  switch (format) {
    case VALUEFORMAT_Short:
    case VALUEFORMAT_Long:
    case VALUEFORMAT_Double:
    case VALUEFORMAT_UShort:
    case VALUEFORMAT_ULong:
    case VALUEFORMAT_DoubleExt:
    case VALUEFORMAT_Int64:
    case VALUEFORMAT_UInt64: return true;
    default: return false;
  }
}

// The gate of mdlListCell_setValue: a format not listed here is refused before the cell is
// touched.
bool holdable(int format) {
  return isNumeric(format) || format == VALUEFORMAT_Char || format == VALUEFORMAT_Pointer ||
         format == VALUEFORMAT_WideString;
}

// A numeric value as a long double (exact for every 64-bit integer).
long double numberOf(int format, ValueUnion const& v) {
  // The default branch serves both double formats. Callers check isNumeric first, because any
  // other format would land there too and read a double that was never written.
  switch (format) {
    case VALUEFORMAT_Short: return v.sShort;
    case VALUEFORMAT_Long: return v.sLong;
    case VALUEFORMAT_UShort: return v.uShort;
    case VALUEFORMAT_ULong: return v.uLong;
    case VALUEFORMAT_Int64: return v.sInt64;
    case VALUEFORMAT_UInt64: return v.uInt64;
    default: return v.doubleValue;
  }
}

// Builds a detached row with one empty cell per column. The caller owns the result until it is put
// into a model's list.
ListRow* newRow(ListModel* model) {
  // Held by a unique_ptr while the cells are made, so an allocation that throws halfway frees the
  // partial row; release then hands it over complete.
  auto row = std::make_unique<ListRow>();
  row->madeFor = model;
  row->columns = model->columns;
  for (int i = 0; i < model->columns; i++) {
    row->cells.push_back(std::make_unique<ListCell>());
    row->cells.back()->row = row.get();
  }
  return row.release();
}

// Overwrites every field of to except its row. The two cells must be different objects, since to
// is reset before from is read.
void copyCell(ListCell& to, ListCell const& from) {
  // The reset below clears the back pointer, so it is saved here and put back; a copied cell must
  // keep pointing at its own row, not at the source's.
  ListRow* row = to.row;
  to = ListCell();
  to.row = row;
  to.display = from.display, to.stringValue = from.stringValue, to.format = from.format, to.number = from.number;
  to.wide = from.wide, to.iconId = from.iconId, to.iconType = from.iconType, to.iconOwner = from.iconOwner;
  std::memcpy(to.info, from.info, sizeof to.info);
  to.status = from.status, to.font = from.font, to.indent = from.indent;
  to.textColor = from.textColor, to.selectedTextColor = from.selectedTextColor;
  to.backgroundColor = from.backgroundColor;
  to.iconForeground = from.iconForeground, to.iconBackground = from.iconBackground;
  to.editorItemId = from.editorItemId;
}

// The width comes from the model, not from the source row. Columns the source lacks stay empty and
// surplus ones are dropped. The copy is detached, so the caller still has to link it to the model.
ListRow* copyRow(ListModel* model, ListRow const* from) {
  ListRow* row = newRow(model);
  row->status = from->status;
  for (int i = 0; i < model->columns && i < from->columns; i++) copyCell(*row->cells[size_t(i)], *from->cells[size_t(i)]);
  return row;
}

// Sets one field of a cell; 32768 for a null cell.
template <typename T>
int setField(ListCell* cell, T ListCell::*field, T value) {
  if (!cell) return kError;
  cell->*field = value;
  return 0;
}

// Compares by the format of the wanted value. It relies on mdlListModel_search having let through
// only wide strings and numeric formats, because numberOf is applied to v without a check.
bool cellMatches(ListCell const& c, ValueDescr const& v) {
  if (v.formatType == VALUEFORMAT_WideString) {
    if (!v.value.wideString) return false;
    // The display text is consulted only when no string value is set. A cell showing "Walls" with
    // the string value "w1" matches "w1" and not "Walls".
    std::u16string const* text = c.stringValue ? &*c.stringValue : c.display ? &*c.display : nullptr;
    return text && *text == v.value.wideString;
  }
  // Both sides are widened before comparing, so a stored long 2 matches a wanted 64-bit 2 or
  // double 2.0, while a stored 2.5 does not match 2.
  return isNumeric(c.format) && numberOf(c.format, c.number) == numberOf(v.formatType, v.value);
}

}  // namespace

extern "C" {

// ---- models ----

ListModelP mdlListModel_create(int numColumns) {
  return rt::guarded<ListModelP>(nullptr, [&]() -> ListModelP {
    if (numColumns < 1 || numColumns > LISTMODEL_MAX_COLUMNS) return nullptr;
    auto* m = new (std::nothrow) ListModel;
    if (m) m->columns = numColumns;
    return m;
  });
}

void mdlListModel_destroy(ListModelP model, BoolInt destroyRows) {
  if (!model) return;
  // Has to run before the delete, as it needs the row list. With destroyRows off the rows survive
  // with no model and the caller must already hold pointers to them, because the list is lost.
  mdlListModel_empty(model, destroyRows);
  delete model;
}

int mdlListModel_getColumnCount(ListModelP model) { return model ? model->columns : 0; }

int mdlListModel_getRowCount(ListModelP model) { return model ? int(model->rows.size()) : 0; }

ListRowP mdlListModel_getRowAtIndex(ListModelP model, int rowIndex) {
  return model && rowIndex >= 0 && size_t(rowIndex) < model->rows.size() ? model->rows[size_t(rowIndex)] : nullptr;
}

int mdlListModel_getRowIndex(ListModelP model, ListRowP row) {
  // A linear scan by pointer identity; two rows with equal contents are still different rows.
  if (!model || !row) return -1;
  auto it = std::find(model->rows.begin(), model->rows.end(), row);
  return it == model->rows.end() ? -1 : int(it - model->rows.begin());
}

ListCellP mdlListModel_getCellAtIndexes(ListModelP model, int rowIndex, int columnIndex) {
  // Needs no checks of its own: a bad model or row index gives a null row, which the row getter
  // turns into a null cell.
  return mdlListRow_getCellAtIndex(mdlListModel_getRowAtIndex(model, rowIndex), columnIndex);
}

int mdlListModel_insertRow(ListModelP model, ListRowP row, int rowIndex) {
  // A row that already has a model is refused, which keeps it from being listed twice and later
  // freed twice. On any refusal the caller still owns the row.
  if (!model || !row || row->model || row->columns != model->columns) return kError;
  int count = int(model->rows.size());
  // With 2 rows, -1 becomes 2 and appends; 0 to 2 are accepted and 3 is refused below. Rows from
  // the insertion point on move up by one index.
  if (rowIndex == -1) rowIndex = count;
  if (rowIndex < 0 || rowIndex > count) return kError;
  model->rows.insert(model->rows.begin() + rowIndex, row);
  row->model = model;
  return 0;
}

int mdlListModel_addRow(ListModelP model, ListRowP row) { return mdlListModel_insertRow(model, row, -1); }

int mdlListModel_removeRowAtIndex(ListModelP model, int rowIndex, BoolInt destroy) {
  // The getter checks both the model and the index, so a non-null row means the erase below is in
  // range.
  ListRow* row = mdlListModel_getRowAtIndex(model, rowIndex);
  if (!row) return kError;
  model->rows.erase(model->rows.begin() + rowIndex);
  // Cleared so that a row handed back can be inserted again or freed with mdlListRow_destroy,
  // which ignores rows that still have a model.
  row->model = nullptr;
  if (destroy) delete row;
  return 0;
}

int mdlListModel_removeRow(ListModelP model, ListRowP row, BoolInt destroy) {
  // A row that is not in the model gives index -1, which the call by index refuses, so a foreign
  // row is never freed here.
  return mdlListModel_removeRowAtIndex(model, mdlListModel_getRowIndex(model, row), destroy);
}

int mdlListModel_empty(ListModelP model, BoolInt destroyRows) {
  if (!model) return kError;
  // Each row is unlinked before it may be deleted. The list still holds the old pointers during
  // the loop and is cleared only afterwards.
  for (ListRow* row : model->rows) {
    row->model = nullptr;
    if (destroyRows) delete row;
  }
  model->rows.clear();
  return 0;
}

int mdlListModel_copy(ListModelP to, ListModelP from) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!to || !from) return kError;
    // Copying a model onto itself must stop here, since the next step would free the very rows to
    // be copied.
    if (to == from) return 0;
    // Frees the old rows for good, so row, cell and text pointers a caller took from to are dead
    // after this call.
    mdlListModel_empty(to, true);
    // Must come before the copies are made, because copyRow takes the width of the new rows from
    // to.
    to->columns = from->columns;
    for (ListRow const* r : from->rows) {
      ListRow* copy = copyRow(to, r);
      copy->model = to;
      to->rows.push_back(copy);
    }
    return 0;
  });
}

int mdlListModel_sortRows(ListModelP model, ListRowCompareFunc compare, void* userArg) {
  if (!model || !compare) return kError;
  // Only the pointers are reordered: row and cell pointers stay valid, while row indexes change.
  // The callback must give a consistent order and must not add or remove rows while the sort runs.
  std::stable_sort(model->rows.begin(), model->rows.end(),
                   [&](ListRow* a, ListRow* b) { return compare(a, b, userArg) < 0; });
  return 0;
}

int mdlListModel_search(int* rowIndex, ListModelP model, ValueDescr const* value, int startRow, int column) {
  // Written before the other checks, so a refused search also leaves -1 when there is an output to
  // write to.
  if (rowIndex) *rowIndex = -1;
  if (!rowIndex || !model || !value || column < 0 || column >= model->columns || startRow < 0) return kError;
  if (value->formatType != VALUEFORMAT_WideString && !isNumeric(value->formatType)) return kError;
  // A start row at or past the end skips the loop and gives success with -1, not an error.
  for (size_t r = size_t(startRow); r < model->rows.size(); r++)
    if (cellMatches(*model->rows[r]->cells[size_t(column)], *value)) {
      *rowIndex = int(r);
      break;
    }
  return 0;
}

// ---- rows ----

ListRowP mdlListRow_create(ListModelP model) { return model ? newRow(model) : nullptr; }

void mdlListRow_destroy(ListRowP row) {
  // Silently ignores a row that is in a model; freeing it would leave a dangling pointer in that
  // model's list.
  if (row && !row->model) delete row;
}

ListModelP mdlListRow_getListModel(ListRowP row) { return row ? row->model : nullptr; }

int mdlListRow_getCellCount(ListRowP row) { return row ? row->columns : 0; }

ListCellP mdlListRow_getCellAtIndex(ListRowP row, int columnIndex) {
  return row && columnIndex >= 0 && columnIndex < row->columns ? row->cells[size_t(columnIndex)].get() : nullptr;
}

UInt32 mdlListRow_getStatus(ListRowP row) { return row ? row->status : 0; }

int mdlListRow_setStatus(ListRowP row, UInt32 status) {
  if (!row) return kError;
  row->status = status;
  return 0;
}

int mdlListRow_copy(ListRowP to, ListRowP from) {
  if (!to || !from || to->columns != from->columns) return kError;
  // Needed for correctness, not only speed: copyCell resets its target first and would wipe a row
  // copied onto itself.
  if (to == from) return 0;
  to->status = from->status;
  // Copies status and cells only. The target keeps its own model link, so a row already in a model
  // can be overwritten in place.
  for (int i = 0; i < to->columns; i++) copyCell(*to->cells[size_t(i)], *from->cells[size_t(i)]);
  return 0;
}

// ---- cells ----

ListRowP mdlListCell_getRow(ListCellP cell) { return cell ? cell->row : nullptr; }

int mdlListCell_getDisplayText(ListCellP cell, WCharCP* text) {
  if (!cell || !text) return kError;
  *text = cell->display ? cell->display->c_str() : u"";
  return 0;
}

int mdlListCell_setDisplayText(ListCellP cell, WCharCP text) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!cell) return kError;
    if (text)
      cell->display = std::u16string(text);
    else
      cell->display.reset();
    return 0;
  });
}

int mdlListCell_getStringValue(ListCellP cell, WCharCP* text) {
  if (!cell || !text) return kError;
  *text = cell->stringValue ? cell->stringValue->c_str() : nullptr;
  return cell->stringValue ? 0 : kError;
}

// Sets text and value together, so that both mdlListCell_getStringValue and mdlListCell_getValue
// give the new string. A null text clears only the string value and leaves the value as it was.
int mdlListCell_setStringValue(ListCellP cell, WCharCP text, BoolInt) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!cell) return kError;
    if (!text) {
      cell->stringValue.reset();
      return 0;
    }
    cell->stringValue = std::u16string(text);
    cell->format = VALUEFORMAT_WideString;
    cell->wide = text;
    return 0;
  });
}

int mdlListCell_getValue(ListCellP cell, ValueDescr* value) {
  if (!cell || !value) return kError;
  value->formatType = cell->format;
  value->value = cell->number;
  if (cell->format == VALUEFORMAT_WideString) {
    // Room for the terminator is included: "Walls" takes 6 units. The caller gets its own buffer,
    // so later changes to the cell do not reach it.
    size_t bytes = (cell->wide.size() + 1) * sizeof(WChar);
    auto* copy = static_cast<WCharP>(dlmSystem_mdlMalloc(bytes));
    if (!copy) return kError;
    std::memcpy(copy, cell->wide.c_str(), bytes);
    value->value.wideString = copy;
  }
  return 0;
}

// Changes the value only; display text and string value keep what they had. The part not in use,
// number or wide, is cleared so nothing of the previous value lingers.
int mdlListCell_setValue(ListCellP cell, ValueDescr const* value, BoolInt) {
  if (!cell || !value || !holdable(value->formatType)) return kError;
  if (value->formatType == VALUEFORMAT_WideString) {
    if (!value->value.wideString) return kError;
    cell->wide = value->value.wideString;
    cell->number = {};
  } else {
    cell->wide.clear();
    cell->number = value->value;
  }
  cell->format = value->formatType;
  return 0;
}

int mdlListCell_setLongValue(ListCellP cell, Int32 value) {
  ValueDescr v{VALUEFORMAT_Long, {}};
  v.value.sLong = value;
  return mdlListCell_setValue(cell, &v, false);
}

int mdlListCell_getLongValue(ListCellP cell, Int32* value) {
  // Works for any numeric format, not just long. A fraction is cut toward zero, so 2.5 reads as 2.
  if (!cell || !value || !isNumeric(cell->format)) return kError;
  *value = Int32(numberOf(cell->format, cell->number));
  return 0;
}

BoolInt mdlListCell_valueEquals(ListCellP cell, ValueDescr const* value) {
  // Stricter than search: a long 2 and a 64-bit 2 are unequal here because the formats differ. Two
  // missing values are not equal either.
  if (!cell || !value || cell->format != value->formatType || cell->format == 0) return false;
  if (cell->format == VALUEFORMAT_WideString) return value->value.wideString && cell->wide == value->value.wideString;
  if (cell->format == VALUEFORMAT_Char) return cell->number.charValue == value->value.charValue;
  if (cell->format == VALUEFORMAT_Pointer) return cell->number.pointer == value->value.pointer;
  return numberOf(cell->format, cell->number) == numberOf(value->formatType, value->value);
}

int mdlListCell_getIcon(ListCellP cell, Int32* iconId, UInt32* iconType, void** owner) {
  if (!cell) return kError;
  if (iconId) *iconId = cell->iconId;
  if (iconType) *iconType = cell->iconType;
  if (owner) *owner = cell->iconOwner;
  return 0;
}

int mdlListCell_setIcon(ListCellP cell, Int32 iconId, UInt32 iconType, void* owner) {
  if (!cell) return kError;
  cell->iconId = iconId, cell->iconType = iconType, cell->iconOwner = owner;
  return 0;
}

int mdlListCell_getInfoField(ListCellP cell, int index, Int64* value) {
  if (!cell || !value || index < 0 || index >= LISTCELL_MAX_INFO_FIELDS) return kError;
  *value = cell->info[index];
  return 0;
}

int mdlListCell_setInfoField(ListCellP cell, int index, Int64 value) {
  if (!cell || index < 0 || index >= LISTCELL_MAX_INFO_FIELDS) return kError;
  cell->info[index] = value;
  return 0;
}

int mdlListCell_setEditorItemId(ListCellP cell, Int32 itemId) { return setField(cell, &ListCell::editorItemId, itemId); }

Int32 mdlListCell_getEditorItemId(ListCellP cell) { return cell ? cell->editorItemId : 0; }

UInt32 mdlListCell_getStatus(ListCellP cell) { return cell ? cell->status : 0; }

int mdlListCell_setStatus(ListCellP cell, UInt32 status) { return setField(cell, &ListCell::status, status); }

int mdlListCell_getFontIndex(ListCellP cell) { return cell ? cell->font : 0; }

int mdlListCell_setFontIndex(ListCellP cell, int fontIndex) { return setField(cell, &ListCell::font, fontIndex); }

int mdlListCell_getTextColor(ListCellP cell) { return cell ? cell->textColor : LISTCELL_COLOR_Default; }

int mdlListCell_setTextColor(ListCellP cell, int menuColor) {
  // The range runs from -1 (default) to 16; 17 and -2 are refused and leave the old colour in
  // place.
  if (menuColor < LISTCELL_COLOR_Default || menuColor >= LISTCELL_MENU_COLORS) return kError;
  return setField(cell, &ListCell::textColor, menuColor);
}

int mdlListCell_getSelectedTextColor(ListCellP cell) {
  return cell ? cell->selectedTextColor : LISTCELL_COLOR_Default;
}

int mdlListCell_setSelectedTextColor(ListCellP cell, int menuColor) {
  if (menuColor < LISTCELL_COLOR_Default || menuColor >= LISTCELL_MENU_COLORS) return kError;
  return setField(cell, &ListCell::selectedTextColor, menuColor);
}

int mdlListCell_getBackgroundColor(ListCellP cell) { return cell ? cell->backgroundColor : LISTCELL_COLOR_Default; }

int mdlListCell_setBackgroundColor(ListCellP cell, int menuColor) {
  if (menuColor < LISTCELL_COLOR_Default || menuColor >= LISTCELL_MENU_COLORS) return kError;
  return setField(cell, &ListCell::backgroundColor, menuColor);
}

int mdlListCell_setIconColorOverrides(ListCellP cell, Int32 foregroundRgb, Int32 backgroundRgb) {
  auto valid = [](Int32 rgb) { return rgb == LISTCELL_RGB_None || (rgb >= 0 && rgb <= 0xFFFFFF); };
  // Both colours are checked before either is stored, so one bad value leaves both overrides
  // unchanged.
  if (!cell || !valid(foregroundRgb) || !valid(backgroundRgb)) return kError;
  cell->iconForeground = foregroundRgb;
  cell->iconBackground = backgroundRgb;
  return 0;
}

BoolInt mdlListCell_getIconColorOverrides(ListCellP cell, Int32* foregroundRgb, Int32* backgroundRgb) {
  // The outputs are filled even for a null cell, with None, so a caller may use them without
  // looking at the result.
  if (foregroundRgb) *foregroundRgb = cell ? cell->iconForeground : LISTCELL_RGB_None;
  if (backgroundRgb) *backgroundRgb = cell ? cell->iconBackground : LISTCELL_RGB_None;
  return cell && (cell->iconForeground != LISTCELL_RGB_None || cell->iconBackground != LISTCELL_RGB_None);
}

int mdlListCell_getPixelIndent(ListCellP cell) { return cell ? cell->indent : 0; }

int mdlListCell_setPixelIndent(ListCellP cell, int pixels) { return setField(cell, &ListCell::indent, pixels); }

}  // extern "C"
