// The dialog manager's list-box calls: models and string lists, columns, rows, selection, cells and
// editing.
#include "host/dialogmgr/DialogMgr.h"

#include <algorithm>
#include <cstring>

#include "host/dialog/DialogHost.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

using namespace dlgmgr;

extern "C" {

// The model stays the caller's: ownsModel is cleared even when the same model is set again, and an
// earlier model is destroyed only if the item owned it. Selection and top row start afresh, as
// they were positions in the old rows.
int mdlDialog_listBoxSetListModelP(RawItemHdr* raw, ListModelP model, int nColumns) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox) return DIALOGMGR_ERROR;
  return guarded([&] {
    if (it->ownsModel && it->model && it->model != model) mdlListModel_destroy(it->model, true);
    it->ownsModel = false;
    it->model = model;
    // A positive nColumns wins; otherwise the model's own count is used, or 1 without a model. The
    // columns list only grows here, so widths and headings already set are kept.
    it->nColumns = nColumns > 0 ? nColumns : (model ? mdlListModel_getColumnCount(model) : 1);
    if (it->columns.size() < static_cast<size_t>(it->nColumns)) it->columns.resize(static_cast<size_t>(it->nColumns));
    it->selected.clear();
    it->topRow = 0;
    return 0;
  }, DIALOGMGR_ERROR);
}

// Works like the plain setter, but the item becomes the owner. The flag has to be set after that
// call, which clears it. A null model leaves nothing to own.
int dialogMgr_listBoxAdoptListModelP(RawItemHdr* raw, ListModelP model, int nColumns) {
  int status = mdlDialog_listBoxSetListModelP(raw, model, nColumns);
  if (status == 0) itemOf(raw)->ownsModel = model != nullptr;
  return status;
}

bool dialogMgr_listBoxOwnsListModel(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_ListBox && it->ownsModel && it->model;
}

// The list now belongs to the item and is destroyed when another replaces it. A model the item
// does not own is let go without being destroyed.
int mdlDialog_listBoxSetStrListP(RawItemHdr* raw, StringListP list, int nColumns) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox) return DIALOGMGR_ERROR;
  return guarded([&] {
    if (it->strList && it->strList != list) mdlStringList_destroy(it->strList);
    if (it->ownsModel && it->model) mdlListModel_destroy(it->model, true);
    it->ownsModel = false;
    it->model = nullptr;   // the string list holds the rows now
    it->strList = list;
    it->nColumns = nColumns > 0 ? nColumns : 1;
    if (it->columns.size() < static_cast<size_t>(it->nColumns)) it->columns.resize(static_cast<size_t>(it->nColumns));
    it->selected.clear();
    it->topRow = 0;
    return 0;
  }, DIALOGMGR_ERROR);
}

StringListP mdlDialog_listBoxGetStrListP(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_ListBox ? it->strList : nullptr;
}

ListModelP mdlDialog_listBoxGetListModelP(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_ListBox ? it->model : nullptr;
}

int mdlDialog_listBoxGetNColumns(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it && it->di.type == RTYPE_ListBox ? it->nColumns : 0;
}

int mdlDialog_listBoxSetInfo(RawItemHdr* raw, UInt32 attributes, BoolInt) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox) return DIALOGMGR_ERROR;
  it->listAttributes = attributes;
  return 0;
}

UInt32 mdlDialog_listBoxGetInfo(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->listAttributes : 0;
}

// Column 0 can be set up even while nColumns is 0. A null heading keeps the present one, while
// width and maxLength are overwritten.
int mdlDialog_listBoxSetColInfo(RawItemHdr* raw, int column, int width, WCharCP heading, int maxLength) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox || column < 0 || column >= std::max(1, it->nColumns)) return DIALOGMGR_ERROR;
  return guarded([&] {
    if (it->columns.size() <= static_cast<size_t>(column)) it->columns.resize(static_cast<size_t>(column) + 1);
    Column& c = it->columns[static_cast<size_t>(column)];
    c.width = width;
    if (heading) c.heading = heading;
    c.maxLength = maxLength;
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_listBoxInsertColumn(RawItemHdr* raw, int column, int width, WCharCP heading, int maxLength) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox || column < 0 || column > it->nColumns) return DIALOGMGR_ERROR;
  return guarded([&] {
    // columns can hold more entries than nColumns, because setting a model or list never shortens
    // it. Matching the two first makes positions agree: with 5 entries and nColumns 3, an insert
    // at 3 lands right behind the last column in use, and the 2 leftovers are gone.
    it->columns.resize(static_cast<size_t>(it->nColumns));
    Column c;
    c.width = width;
    if (heading) c.heading = heading;
    c.maxLength = maxLength;
    it->columns.insert(it->columns.begin() + column, c);
    ++it->nColumns;
    return 0;
  }, DIALOGMGR_ERROR);
}

int mdlDialog_listBoxDeleteColumn(RawItemHdr* raw, int column) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox || column < 0 || column >= it->nColumns) return DIALOGMGR_ERROR;
  return guarded([&] {
    it->columns.resize(static_cast<size_t>(it->nColumns));
    it->columns.erase(it->columns.begin() + column);
    --it->nColumns;
    return 0;
  }, DIALOGMGR_ERROR);
}

WCharCP dialogMgr_listBoxGetColHeading(RawItemHdr* raw, int column) {
  Item* it = itemOf(raw);
  if (!it || column < 0 || static_cast<size_t>(column) >= it->columns.size()) return u"";
  return it->columns[static_cast<size_t>(column)].heading.c_str();
}

int mdlDialog_listBoxGetColWidth(RawItemHdr* raw, int column) {
  Item* it = itemOf(raw);
  if (!it || column < 0 || static_cast<size_t>(column) >= it->columns.size()) return 0;
  return it->columns[static_cast<size_t>(column)].width;
}

int mdlDialog_listBoxSetVisibleRows(RawItemHdr* raw, int rows) {
  Item* it = itemOf(raw);
  if (!it || rows < 1) return DIALOGMGR_ERROR;
  it->visibleRows = rows;
  return 0;
}

int mdlDialog_listBoxGetVisibleRows(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->visibleRows : 0;
}

// Brings the view back in line after the number of rows has changed: selected cells in rows that
// no longer exist are dropped, and the top row is pulled inside. With 4 rows left, a top row of 9
// becomes 3; with none it becomes 0.
int mdlDialog_listBoxNRowsChanged(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox) return DIALOGMGR_ERROR;
  ++it->rowsChanged;
  int rows = listRows(it);
  for (auto s = it->selected.begin(); s != it->selected.end();)
    s = s->first >= rows ? it->selected.erase(s) : std::next(s);
  if (it->topRow >= rows) it->topRow = std::max(0, rows - 1);
  return 0;
}

int mdlDialog_listBoxSelectCells(RawItemHdr* raw, int startRow, int endRow, int startCol, int endCol, BoolInt select,
                                 BoolInt) {
  Item* it = itemOf(raw);
  return guarded([&] {
    return forCells(it, startRow, endRow, startCol, endCol, [&](int r, int c) {
      if (select)
        it->selected.insert({r, c});
      else
        it->selected.erase({r, c});
    });
  }, DIALOGMGR_ERROR);
}

// Switches just the disabled bit and writes the cell's other status bits back as they were.
int mdlDialog_listBoxEnableCells(RawItemHdr* raw, int startRow, int endRow, int startCol, int endCol, BoolInt enable,
                                 BoolInt) {
  Item* it = itemOf(raw);
  return forCells(it, startRow, endRow, startCol, endCol, [&](int r, int c) {
    if (!it->model) return;   // string-list members carry no status
    ListCellP cell = mdlListModel_getCellAtIndexes(it->model, r, c);
    UInt32 st = mdlListCell_getStatus(cell);
    mdlListCell_setStatus(cell, enable ? (st & ~LISTSTATUS_Disabled) : (st | LISTSTATUS_Disabled));
  });
}

// row and col are input as well as output: they name the cell to go on from, and a negative row
// starts at the first. Cells are ordered by row, then column, so with (1,0), (1,2) and (4,0)
// selected, (1,0) leads to (1,2). When none is left, row and col stay as they were.
int mdlDialog_listBoxGetNextSelection(BoolInt* found, int* row, int* col, RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || !found || !row || !col) return DIALOGMGR_ERROR;
  auto next = *row < 0 ? it->selected.begin() : it->selected.upper_bound({*row, *col});
  *found = next != it->selected.end();
  if (*found) {
    *row = next->first;
    *col = next->second;
  }
  return 0;
}

// The array comes from dlmSystem_mdlMalloc and passes to the caller, who has to free it. With
// nothing selected the call succeeds with count 0 and a null array.
int mdlDialog_listBoxGetSelections(int* count, Point2d** cells, RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it || !count || !cells) return DIALOGMGR_ERROR;
  *count = static_cast<int>(it->selected.size());
  *cells = nullptr;
  if (it->selected.empty()) return 0;
  auto* out = static_cast<Point2d*>(dlmSystem_mdlMalloc(it->selected.size() * sizeof(Point2d)));
  if (!out) return DIALOGMGR_ERROR;
  size_t k = 0;
  // The selection holds row, then column, but a point is filled with the column first.
  for (auto& [r, c] : it->selected) out[k++] = Point2d{c, r};
  *cells = out;
  return 0;
}

// Row 0 is accepted even for an empty list, so the view can always be sent to the top.
int mdlDialog_listBoxSetTopRow(RawItemHdr* raw, int row) {
  Item* it = itemOf(raw);
  if (!it || row < 0 || (row > 0 && row >= listRows(it))) return DIALOGMGR_ERROR;
  it->topRow = row;
  return 0;
}

// Both ends are inclusive, and both are -1 when there are no rows. With 10 rows, top row 8 and 5
// visible rows, the range is 8 to 9.
int mdlDialog_listBoxGetDisplayRange(int* firstRow, int* lastRow, RawItemHdr* raw) {
  Item* it = itemOf(raw);
  if (!it) return DIALOGMGR_ERROR;
  int rows = listRows(it);
  if (firstRow) *firstRow = rows ? it->topRow : -1;
  if (lastRow) *lastRow = rows ? std::min(rows, it->topRow + it->visibleRows) - 1 : -1;
  return 0;
}

// Row and column are worked out separately and stored even when the call fails, so a point to the
// right of the last column can still report its row.
int dialogMgr_listBoxGetCellAtPoint(int* row, int* column, RawItemHdr* raw, int x, int y) {
  Item* it = itemOf(raw);
  if (row) *row = -1;
  if (column) *column = -1;
  if (!it || it->di.type != RTYPE_ListBox) return DIALOGMGR_ERROR;
  constexpr int kLine = 12;
  int c = -1;
  // right is the running right edge: with widths 40 and 60, x 39 is in column 0, x 40 in column 1
  // and x 100 in none. A negative x skips the loop, as it would otherwise match column 0.
  for (int i = 0, right = 0; x >= 0 && i < std::max(1, it->nColumns) && static_cast<size_t>(i) < it->columns.size(); ++i) {
    right += it->columns[static_cast<size_t>(i)].width;
    if (x < right) {
      c = i;
      break;
    }
  }
  bool headings = false;
  for (const Column& col : it->columns) headings |= !col.heading.empty();
  const int top = headings ? kLine : 0;
  // Points above the rows need their own test because integer division rounds towards zero: with
  // headings, y 5 would give -7 / 12 = 0 and hit the top row. With headings, y 30 gives 18 / 12 =
  // 1, the second row shown.
  const int r = y < top ? -1 : it->topRow + (y - top) / kLine;
  const int rows = listRows(it);
  const int at = r >= 0 && r < rows && r < it->topRow + it->visibleRows ? r : -1;
  if (row) *row = at;
  if (column) *column = c;
  return at >= 0 && c >= 0 ? 0 : DIALOGMGR_ERROR;
}

int dialogMgr_listBoxSetColSortFunc(RawItemHdr* raw, int column, DialogListBoxSortFunc sort) {
  Item* it = itemOf(raw);
  if (!it || it->di.type != RTYPE_ListBox || column < 0 || column >= std::max(1, it->nColumns)) return DIALOGMGR_ERROR;
  return guarded([&] {
    if (it->columns.size() <= static_cast<size_t>(column)) it->columns.resize(static_cast<size_t>(column) + 1);
    it->columns[static_cast<size_t>(column)].sort = sort;
    return 0;
  }, DIALOGMGR_ERROR);
}

DialogListBoxSortFunc dialogMgr_listBoxGetColSortFunc(RawItemHdr* raw, int column) {
  Item* it = itemOf(raw);
  if (!it || column < 0 || static_cast<size_t>(column) >= it->columns.size()) return nullptr;
  return it->columns[static_cast<size_t>(column)].sort;
}

// The sort reorders the model itself, so it needs both a model and a sort function for the column;
// a list box filled from a string list alone gives an error.
int dialogMgr_userSortColumn(RawItemHdr* raw, int column, bool descending) {
  DialogListBoxSortFunc sort = dialogMgr_listBoxGetColSortFunc(raw, column);
  Item* it = itemOf(raw);
  if (!sort || !it || !it->model) return DIALOGMGR_ERROR;
  struct By {
    DialogListBoxSortFunc sort;
    bool descending;
    int column;
  } by{sort, descending, column};
  return guarded([&] {
    const int status = mdlListModel_sortRows(
        it->model,
        [](ListRowP a, ListRowP b, void* arg) {
          auto* s = static_cast<By*>(arg);
          return s->sort(a, b, s->descending, s->column);
        },
        &by);
    // Selected cells are positions, which may mean other rows once the model is sorted. They are
    // cleared whatever status the sort returned.
    it->selected.clear();
    ++it->rowsChanged;
    return status;
  }, DIALOGMGR_ERROR);
}

ListCellP mdlDialog_listBoxGetEditCell(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->editCell : nullptr;
}

int dialogMgr_listBoxRowsChangedCount(RawItemHdr* raw) {
  Item* it = itemOf(raw);
  return it ? it->rowsChanged : 0;
}

// Runs one drag from start to end: the source's hook supplies the data, the target is asked and,
// if it accepts, told to drop. The source then hears the end whether or not the target accepted.
int dialogMgr_listBoxDragDrop(RawItemHdr* source, RawItemHdr* target, int targetRow) {
  Item* from = itemOf(source);
  Item* to = itemOf(target);
  if (!from || !to || from->di.type != RTYPE_ListBox || to->di.type != RTYPE_ListBox) return DIALOGMGR_ERROR;
  struct Drag {
    int phase, row;
    void* data;
    Utf8CP format;
  } drag{DRAGDROP_PHASE_Start, targetRow, nullptr, nullptr};
  auto fill = [](DialogItemMessage& m, void* p) {
    auto const* d = static_cast<Drag*>(p);
    m.u.dragDrop.phase = d->phase;
    m.u.dragDrop.row = d->row;
    m.u.dragDrop.data = d->data;
    m.u.dragDrop.format = d->format;
  };
  DialogItemMessage started = sendItem(*from, DITEM_MESSAGE_DRAG, fill, &drag);
  drag.data = started.u.dragDrop.data;
  drag.format = started.u.dragDrop.format;
  // Without data from the source there is no drag: the target is not asked, and no End phase
  // follows.
  if (!drag.data) return DIALOGMGR_ERROR;
  // The phase is still Start, which makes this message a question. Only the second one, with phase
  // Drop, carries out the drop.
  const bool accepted = sendItem(*to, DITEM_MESSAGE_DROP, fill, &drag).u.dragDrop.accepted;
  if (accepted) {
    drag.phase = DRAGDROP_PHASE_Drop;
    sendItem(*to, DITEM_MESSAGE_DROP, fill, &drag);
  }
  drag.phase = DRAGDROP_PHASE_End;
  // The source is looked up again, because the hooks that ran in between may have removed it.
  if (Item* back = itemOf(source)) sendItem(*back, DITEM_MESSAGE_DRAG, fill, &drag);
  return accepted ? 0 : DIALOGMGR_ERROR;
}

}  // extern "C"
