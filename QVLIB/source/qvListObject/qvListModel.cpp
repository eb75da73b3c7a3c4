// qvListModel: list models built, read, searched, exported and imported (see qvListModel.h).
#include "qvListObject/qvListModel.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/color/mdlLevelList.h"
#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlTag.h"
#include "host/dgn/mdlTextSnippet.h"
#include "host/dimstyle/mdlDimStyleList.h"
#include "host/itemtype/ItemTypes.h"
#include "qvDgnFile/qvDgnFile.h"
#include "host/font/DgnFontManager.h"
#include "host/text/HostAlloc.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvFile/qvFile.h"
#include "qvListObject/qvListObject.h"
#include "qvListObject/qvListSelection.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringFixed.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringToken.h"
#include "qvStringList/qvTextRows.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
using qvText::view;

constexpr size_t kTokenChars = 255;       // a token of a string-as-list
constexpr size_t kPathChars = 256;        // a path of a file row
constexpr int kImportLineChars = 511;     // an import line
constexpr int kIconTextStyle = -6306;
constexpr int kIconSnippetCategory = -6802;
constexpr int kSnippetIndent = 16;   // pixels per category depth
constexpr int kIconDesignModel = -78;
constexpr int kIconOtherModel = -79;

// Holds the text that qvListObject_getStringInCell returns for a numeric cell. The next numeric
// read overwrites it, so a caller must use or copy the text before asking for another cell. 32
// characters suffice: the longest 64-bit integer takes 20 with its sign, plus the terminator.
WChar gNumberBuffer[32];

// A null model gives a null cell, so callers can test the model and the cell with one check. Row
// and column are passed on without a range check here.
ListCellP cellAt(ListModelP model, int row, int column) {
  return model ? mdlListModel_getCellAtIndexes(model, row, column) : nullptr;
}

// The cell's display text, or null when it cannot be read.
WCharCP displayText(ListCellP cell) {
  WCharCP text = nullptr;
  if (!cell || mdlListCell_getDisplayText(cell, &text) != 0) return nullptr;
  return text;
}

// Appends a new row to the model; its index, or -1.
int appendRow(ListModelP model) {
  ListRowP row = mdlListRow_create(model);
  if (!row) return -1;
  // Until the model accepts the row it belongs to this function, so a refused row has to be
  // destroyed here or it would leak.
  if (mdlListModel_addRow(model, row) != 0) {
    mdlListRow_destroy(row);
    return -1;
  }
  // The new row is the last one, so its index follows from the count: with 5 rows before the call
  // the count is now 6 and the index 5.
  return mdlListModel_getRowCount(model) - 1;
}

// Tokens (or array strings) into the model row by row: a new row when the column counter is 0,
// the token into (row, counter) through the callback or as string value (and display text).
struct Filler {
  ListModelP model;
  int columns;
  QVListModel_CellFunc callback;
  bool withDisplay;
  // This state lives across calls of add: column is the next cell to fill, row the row being
  // filled. They start so that the first usable token creates a row.
  int column = 0, row = -1;
  void add(WCharCP token) {
    // An empty token is dropped without moving the counter, so it leaves no gap: "a", "", "b" in
    // two columns fill one row with a and b.
    if (!token || !*token) return;
    if (column == 0) row = appendRow(model);
    // When no row could be made the token is lost, but column stays 0, so the next token tries
    // again to create a row.
    if (row < 0) return;
    if (callback) {
      // The callback gets the address of the counter and may move it. The increment below then
      // counts on from whatever value it left, which lets a callback fill more than one cell per
      // token.
      callback(model, token, row, &column);
    } else {
      ListCellP cell = mdlListModel_getCellAtIndexes(model, row, column);
      mdlListCell_setStringValue(cell, token, true);
      if (withDisplay) mdlListCell_setDisplayText(cell, token);
    }
    // With 3 columns, 7 tokens give rows of 3, 3 and 1 cells. The test is >= rather than ==
    // because a callback may have pushed the counter past the last column.
    if (++column >= columns) column = 0;
  }
};

ListModelP fromTokens(WCharCP text, WCharCP skip, WCharCP trim, WCharCP remove, WCharCP separators, WCharCP quote,
                      int columns, QVListModel_CellFunc callback, bool withDisplay) {
  ListModelP model = mdlListModel_create(columns);
  // A null text still yields the new, empty model; a null result means that the model itself could
  // not be created.
  if (!model || !text) return model;
  Filler filler{model, columns, callback, withDisplay};
  // One element more than the limit handed to the tokenizer, for the terminator.
  WChar token[kTokenChars + 1];
  for (size_t pos = 0;;) {
    // The return value is the number of characters consumed from text + pos, not the token's
    // length. It moves the position on, and 0 ends the loop.
    size_t used = qvStringToken_getTTokenExtN(token, text + pos, skip, trim, remove, separators, nullptr, quote,
                                              kTokenChars);
    if (used == 0) break;
    pos += used;
    filler.add(token);
  }
  return model;
}

bool sameText(WCharCP a, WCharCP b, bool exact) {
  // A null text equals nothing, not even another null, so an unreadable cell cannot count as a
  // match. Without exact, the comparison ignores case.
  return a && b && (exact ? qvTChar_strcmp(a, b) == 0 : qvTChar_strcmpi(a, b) == 0);
}

// The first cell, rows first and within a row the columns, that passes the test (last row or
// column -1 or beyond the model: the last); its position into the outputs (may be null).
template <typename Test>
ListCellP firstCell(ListModelP model, int firstRow, int lastRow, int firstColumn, int lastColumn, int* rowOut,
                    int* columnOut, Test test) {
  int rows = mdlListModel_getRowCount(model), columns = mdlListModel_getColumnCount(model);
  // With 10 rows, a last row of -1 or 50 becomes 9. In an empty model it becomes -1, so the loop
  // does not run and the result is null.
  if (lastRow < 0 || lastRow >= rows) lastRow = rows - 1;
  if (lastColumn < 0 || lastColumn >= columns) lastColumn = columns - 1;
  for (int r = std::max(0, firstRow); r <= lastRow; ++r)
    for (int c = std::max(0, firstColumn); c <= lastColumn; ++c) {
      ListCellP cell = mdlListModel_getCellAtIndexes(model, r, c);
      // The positions are written only on a hit. After a null result the caller's variables still
      // hold their old values.
      if (cell && test(cell)) {
        if (rowOut) *rowOut = r;
        if (columnOut) *columnOut = c;
        return cell;
      }
    }
  return nullptr;
}

// If either number is NaN both comparisons fail and the result is 1, which is why the sort
// function tests for NaN before it calls this.
int compareNumbers(double a, double b) { return a < b ? -1 : (a == b ? 0 : 1); }

// True when every member of the comma list is an integer or a range "a-b" of integers.
bool isIntegerRangeList(std::u16string_view list) {
  if (list.empty()) return false;
  size_t start = 0;
  // The bound is <= so that a trailing comma is noticed: in "1,2," the start reaches 4, the length
  // of the list, the member there is empty, and the list is rejected.
  while (start <= list.size()) {
    size_t end = list.find(u',', start);
    std::u16string_view member = list.substr(start, end == std::u16string_view::npos ? end : end - start);
    while (!member.empty() && member.front() == u' ') member.remove_prefix(1);
    while (!member.empty() && member.back() == u' ') member.remove_suffix(1);
    // The split is at the first dash and both sides must be digits. "3-7" passes; "-5" fails on
    // its empty left side, "1-2-3" on the right side "2-3", and "3 - 7" on the inner blanks. The
    // order of the bounds is not checked, so "7-3" passes too.
    size_t dash = member.find(u'-');
    auto digits = [](std::u16string_view s) {
      return !s.empty() && std::all_of(s.begin(), s.end(), [](WChar c) { return c >= u'0' && c <= u'9'; });
    };
    bool ok = dash == std::u16string_view::npos ? digits(member)
                                                : digits(member.substr(0, dash)) && digits(member.substr(dash + 1));
    if (!ok) return false;
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return true;
}

// A member that is a number or a range "a-b": its bounds.
bool readRange(std::u16string const& member, int* low, int* high) {
  // The list test accepts several members, so a comma has to be ruled out separately to be sure of
  // a single one.
  if (!isIntegerRangeList(member) || member.find(u',') != std::u16string::npos) return false;
  size_t dash = member.find(u'-');
  // Without a dash the position is npos and substr returns the whole member, so "5" gives the
  // bounds 5 and 5.
  std::u16string a = member.substr(0, dash);
  *low = qvTChar_atol(a.c_str());
  *high = dash == std::u16string::npos ? *low : qvTChar_atol(member.substr(dash + 1).c_str());
  // Reversed bounds are put in order: "9-4" becomes 4 to 9, so the caller can count upwards.
  if (*low > *high) std::swap(*low, *high);
  // The caller runs one search for each number of the range, so the span is limited. Beyond it the
  // result is false, although the bounds are already written, and the member is then looked up as
  // plain text.
  return *high - *low <= 100000;
}

// The text an export writes for a cell.
std::u16string exportText(ListCellP cell) {
  WCharCP text = nullptr;
  // An unreadable or null text is exported as one blank. A display text that is readable but empty
  // gives way to the string value, which may itself be empty.
  if (mdlListCell_getDisplayText(cell, &text) != 0 || !text) return u" ";
  if (*text) return text;
  WCharCP value = nullptr;
  if (mdlListCell_getStringValue(cell, &value) != 0 || !value) return u" ";
  return value;
}

}  // namespace

extern "C" {

// --- cells ------------------------------------------------------------------------------------

QV_EXPORT int qvListCell_getDisplayText(ListCellP cell, WCharCP* text) {
  if (!cell || !text) return kError;
  int status = mdlListCell_getDisplayText(cell, text);
  // Clears the output after a failed read, so the caller is not left with an old pointer.
  if (status != 0) *text = nullptr;
  return status;
}

QV_EXPORT int qvListCell_getStringValue(ListCellP cell, WCharCP* text) {
  if (!cell || !text) return kError;
  return mdlListCell_getStringValue(cell, text);
}

QV_EXPORT int qvListCell_getIcon(ListCellP cell, Int32* iconId, UInt32* iconType, void** owner) {
  if (!cell) return kError;
  return mdlListCell_getIcon(cell, iconId, iconType, owner);
}

QV_EXPORT int qvListCell_getInfoField(ListCellP cell, int index, Int64* value) {
  if (!cell || !value) return kError;
  return mdlListCell_getInfoField(cell, index, value);
}

QV_EXPORT int qvListCell_setInfoField(ListCellP cell, int index, Int64 value) {
  if (!cell) return kError;
  return mdlListCell_setInfoField(cell, index, value);
}

QV_EXPORT int qvListCell_getValue(ListCellP cell, ValueDescr* value) {
  if (!cell || !value) return kError;
  return mdlListCell_getValue(cell, value);
}

QV_EXPORT int qvListCell_setValue(ListCellP cell, ValueDescr const* value, BoolInt redraw) {
  if (!cell || !value) return kError;
  return mdlListCell_setValue(cell, value, redraw);
}

QV_EXPORT int qvListCell_getValueInt(ListCellP cell, int* value) {
  if (!cell || !value) return kError;
  // Reading into a local leaves the caller's value unchanged when the cell cannot be read as an
  // integer.
  Int32 v = 0;
  int status = mdlListCell_getLongValue(cell, &v);
  if (status == 0) *value = v;
  return status;
}

QV_EXPORT int qvListCell_setValueInt(ListCellP cell, int value) {
  if (!cell) return kError;
  return mdlListCell_setLongValue(cell, value);
}

// --- building ---------------------------------------------------------------------------------

QV_EXPORT ListModelP qvListObject_create(int columns, int) { return mdlListModel_create(columns); }

QV_EXPORT int qvListObject_destroy(ListModelP model) {
  if (!model) return kError;
  // The pointer must not be used after this call, and the caller's copy of it is not cleared.
  mdlListModel_destroy(model, true);
  return 0;
}

QV_EXPORT int qvListObject_deleteAllRows(ListModelP model) {
  if (!model) return kError;
  return mdlListModel_empty(model, true);
}

QV_EXPORT int qvListObject_insertRow(ListModelP model, int* rowIndex, int position, int count) {
  if (!model || count <= 0) return kError;
  ListRowP row = mdlListRow_create(model);
  if (!row) return kError;
  int status = mdlListModel_insertRow(model, row, position);
  if (status != 0) {
    // The model did not take the row, so it is still owned here and must be released before the
    // library's status is returned.
    mdlListRow_destroy(row);
    return status;
  }
  // The index is read back from the model because position need not be the row's final index;
  // qvListModel_appendRowsFrom, for one, passes -1 as a position.
  if (rowIndex) *rowIndex = mdlListModel_getRowIndex(model, row);
  return 0;
}

QV_EXPORT ListModelP qvListObject_getFromListBox(RawItemHdr* listBox) {
  return listBox ? mdlDialog_listBoxGetListModelP(listBox) : nullptr;
}

QV_EXPORT ListModelP qvListObject_getFromComboBox(RawItemHdr* comboBox) {
  return comboBox ? mdlDialog_comboBoxGetListModelP(comboBox) : nullptr;
}

QV_EXPORT int qvListObject_setForListBox(RawItemHdr* listBox, ListModelP model, int columns) {
  if (!listBox) return kError;
  return mdlDialog_listBoxSetListModelP(listBox, model, columns);
}

// A null model counts as having no rows, so a loop over the result needs no check of its own.
QV_EXPORT int qvListObject_getNumRows(ListModelP model, int) { return model ? mdlListModel_getRowCount(model) : 0; }

QV_EXPORT ListModelP qvListModel_createFromStringAsList(WCharCP text, WCharCP skip, WCharCP trim, WCharCP remove,
                                              WCharCP separators, WCharCP quote, int columns,
                                              QVListModel_CellFunc callback) {
  return rt::guarded<ListModelP>(nullptr, [&] {
    // The final true makes each token both string value and display text. It has no effect when a
    // callback is given, since the callback then does all the writing.
    return fromTokens(text, skip, trim, remove, separators, quote, columns, callback, true);
  });
}

QV_EXPORT ListModelP qvListObject_createFromStringAsList(WCharCP text, WCharCP separators, WCharCP quote, int, int columns,
                                               QVListModel_CellFunc callback) {
  return rt::guarded<ListModelP>(nullptr, [&] {
    // Unlike qvListModel_createFromStringAsList, this sets no skip, trim or remove characters and
    // writes the string value without setting a display text.
    return fromTokens(text, nullptr, nullptr, nullptr, separators, quote, columns, callback, false);
  });
}

QV_EXPORT ListModelP qvListModel_createFromArray(WCharCP const* array, int count, int columns, QVListModel_CellFunc callback) {
  ListModelP model = mdlListModel_create(columns);
  if (!model || !array) return model;
  Filler filler{model, columns, callback, true};
  // Null and empty strings in the array are skipped by the filler and take up no cell, so the cell
  // of a later string can't be worked out from its array index if the array has such entries.
  for (int i = 0; i < count; ++i) filler.add(array[i]);
  return model;
}

QV_EXPORT int qvListModel_fromStringList(ListModelP model, StringListP list, int end, int step, int start, int column,
                               int infoIndex) {
  // A step of 0 or less is refused because the loop below would never reach its end.
  if (!model || !list || step <= 0) return kError;
  int size = mdlStringList_size(list);
  // The end is exclusive, and a negative one means the whole list. With 8 members, start 1, end 10
  // and step 3, the end becomes 8 and members 1, 4 and 7 are taken.
  if (end < 0 || end > size) end = size;
  int status = 0;
  for (int i = std::max(0, start); i < end; i += step) {
    WCharCP text = nullptr;
    int64_t* info = nullptr;
    // An unreadable member is left out without ending the loop, so row numbers can fall behind
    // list indexes.
    if (mdlStringList_getMember(&text, &info, list, i) != 0 || !text) continue;
    ListRowP row = mdlListRow_create(model);
    if (!row) return kError;
    ListCellP cell = mdlListRow_getCellAtIndex(row, column);
    status = mdlListCell_setDisplayText(cell, text);
    // infoIndex chooses the field of the list member, while the value is stored in field 0 of the
    // cell whatever the index. An index out of range copies nothing, and the text is still added.
    if (info && infoIndex >= 0 && infoIndex < mdlStringList_numInfoFields(list))
      mdlListCell_setInfoField(cell, 0, info[infoIndex]);
    status = mdlListModel_addRow(model, row);
    if (status != 0) mdlListRow_destroy(row);
  }
  return status;
}

QV_EXPORT int qvListModel_appendRowsFrom(ListModelP target, ListModelP source, int position) {
  if (!target || !source) return kError;
  // This is also the result for a source without rows, so an empty source is reported as an error.
  int status = kError;
  // The count is taken before the loop, so it stays fixed even if target and source are the same
  // model and rows are being added to it.
  int rows = mdlListModel_getRowCount(source);
  for (int i = 0; i < rows; ++i) {
    // The rows are copied into rows created for the target; the source keeps its own and stays
    // unchanged.
    ListRowP copy = mdlListRow_create(target);
    if (!copy) return kError;
    mdlListRow_copy(copy, mdlListModel_getRowAtIndex(source, i));
    // Adding i keeps the source order: three rows inserted at 2 go to 2, 3 and 4. With a fixed
    // position each row would push the earlier ones down and reverse them. A negative position is
    // passed as -1 for every row.
    int at = position < 0 ? -1 : position + i;
    status = mdlListModel_insertRow(target, copy, at);
    if (status != 0) mdlListRow_destroy(copy);
  }
  return status;
}

QV_EXPORT int qvListModel_createFromPath(ListModelP* model, WCharCP pattern, WCharCP noMatch, int findFlags, bool namesOnly,
                               int columns, int column) {
  if (!model || !pattern || !*pattern) return kError;
  return rt::guarded(kError, [&] {
    // A model handed in by the caller is kept and added to; columns matters only when a new one
    // has to be created.
    if (!*model) *model = mdlListModel_create(columns);
    if (!*model) return kError;
    StringListP files = nullptr;
    qvFileList_fromStringExt(&files, pattern, findFlags, true, true);
    int added = 0;
    for (int i = 0, n = files ? mdlStringList_size(files) : 0; i < n; ++i) {
      WCharCP path = nullptr;
      if (mdlStringList_getMember(&path, nullptr, files, i) != 0 || !path || !*path) continue;
      // Zeroed on each pass, so that a path from which no name is taken leaves an empty text,
      // which is skipped below, and not the name of the previous file.
      WChar name[kPathChars + 1] = {};
      if (namesOnly)
        qvFile_parseName(path, nullptr, nullptr, name, nullptr);
      else
        qvString_copyN(name, path, kPathChars);
      if (!*name) continue;
      int row = appendRow(*model);
      if (row >= 0 && mdlListCell_setDisplayText(mdlListModel_getCellAtIndexes(*model, row, column), name) == 0)
        ++added;
    }
    // The texts have been passed to the cells by now, and the list is owned here, so it is
    // released before the rest of the work.
    if (files) mdlStringList_destroy(files);
    // Without any file listed, the optional text gets a row of its own, so the user sees a message
    // and not an empty list. The function still returns 0, so a caller can't tell this case from
    // the status.
    if (added == 0 && noMatch) {
      int row = appendRow(*model);
      if (row >= 0) mdlListCell_setDisplayText(mdlListModel_getCellAtIndexes(*model, row, column), noMatch);
    }
    return 0;
  });
}

QV_EXPORT int qvListModel_getFontNames(ListModelP* model, bool, MSDialogP, int) {
  if (!model) return kError;
  // The new list is fetched before the old one is destroyed. If that fails, the caller keeps a
  // valid model.
  ListModelP fonts = mdlText_getFontNameListModel(mdlModelRef_getActive(), FONTLIST_MapOnly);
  if (!fonts) return kError;
  if (*model) mdlListModel_destroy(*model, true);
  *model = fonts;
  return 0;
}

QV_EXPORT int qvListModel_getTextStyles(ListModelP model, DgnModelRefP modelRef, bool withLibraries, MSDialogP) {
  if (!model) return kError;
  return rt::guarded(kError, [&] {
    DgnFileP file = mdlModelRef_getDgnFile(modelRef ? modelRef : mdlModelRef_getActive());
    // This list is a temporary one owned here. Its names are copied into the caller's model, and
    // it is destroyed at the end.
    ListModelP styles = DgnTextStyle::BuildList(file, withLibraries ? 2 : 0);
    if (!styles) return kError;
    int status = 0;
    for (int i = 0, n = mdlListModel_getRowCount(styles); i < n; ++i) {
      WCharCP name = displayText(mdlListModel_getCellAtIndexes(styles, i, 0));
      if (!name || !*name) continue;
      int found = -1;
      // Column 0 of the target is searched for the same name, case included, so calling this again
      // does not add a style twice. The row count is read anew for each style, so names added
      // during this run are found as well.
      for (int r = 0, rows = mdlListModel_getRowCount(model); r < rows && found < 0; ++r)
        if (sameText(displayText(mdlListModel_getCellAtIndexes(model, r, 0)), name, true)) found = r;
      if (found >= 0) continue;
      int row = appendRow(model);
      if (row < 0) {
        status = kError;
        // Leaves the loop rather than the function, so that the temporary list is still destroyed.
        break;
      }
      ListCellP cell = mdlListModel_getCellAtIndexes(model, row, 0);
      mdlListCell_setDisplayText(cell, name);
      mdlListCell_setStringValue(cell, name, false);
      status = mdlListCell_setIcon(cell, kIconTextStyle, RTYPE_Icon, nullptr);
    }
    mdlListModel_destroy(styles, true);
    return status;
  });
}

QV_EXPORT int qvListModel_getModelNamesFunc(ModelItemP item, DgnModelRefP modelRef, va_list args) {
  // The target list is the first variable argument, as qvListModel_getModelsFromDgn passes it to
  // qvDgnFile_processModels. Changing the order there breaks this read without a compiler error.
  ListModelP model = va_arg(args, ListModelP);
  if (!item || !model) return kError;
  WChar name[kPathChars] = {}, description[kPathChars] = {};
  mdlModelItem_getName(item, name, kPathChars);
  mdlModelItem_getDescription(item, description, kPathChars);
  int row = appendRow(model);
  if (row < 0) return kError;
  int first = 0;
  // The column count decides the layout. With three or more columns, 0 holds the icon, 1 the name
  // and 2 the description; with two, the name is in 0 and the description in 1.
  if (mdlListModel_getColumnCount(model) > 2) {
    DgnModelP dgnModel = mdlModelRef_getDgnModel(modelRef);
    // If the model can't be obtained it is treated as not being a design model and gets the other
    // icon.
    bool design = dgnModel && dgnModel->GetModelType() == DgnModelType_Normal;
    mdlListCell_setIcon(mdlListModel_getCellAtIndexes(model, row, 0), design ? kIconDesignModel : kIconOtherModel,
                        RTYPE_Icon, nullptr);
    first = 1;
  }
  mdlListCell_setDisplayText(mdlListModel_getCellAtIndexes(model, row, first), name);
  return mdlListCell_setDisplayText(mdlListModel_getCellAtIndexes(model, row, first + 1), description);
}

QV_EXPORT int qvListModel_getModelsFromDgn(ListModelP model, WCharCP designFile) {
  if (!model || !designFile) return kError;
  // The open must come first: the active model reference is asked for only afterwards and is what
  // the processing starts from. If the open fails, the list is left untouched.
  int status = qvDgnFile_openDesignAndModel(designFile, nullptr);
  if (status != 0) return status;
  return qvDgnFile_processModels(qvListModel_getModelNamesFunc, mdlModelRef_getActive(), model);
}

QV_EXPORT int qvListModel_addItemTypeLibraryNames(DgnModelRefP designModel, ListModelP model) {
  DgnFileP file = designModel ? mdlModelRef_getDgnFile(designModel) : nullptr;
  if (!file || !model) return kError;
  int status = 0;
  for (int i = 0, n = mdlItemType_getLibraryCount(file); i < n; ++i) {
    ItemTypeLibraryCP library = mdlItemType_getLibraryAt(file, i);
    // A library that can't be read and a row that can't be added both end as -1 and stop the
    // function. Rows added before that stay in the list.
    int row = library ? appendRow(model) : -1;
    if (row < 0) return kError;
    status = mdlListCell_setDisplayText(mdlListModel_getCellAtIndexes(model, row, 0), library->name.c_str());
    if (status != 0) return status;
  }
  return status;
}

QV_EXPORT int qvListModel_getItemTypeLibraryNames(ListModelP model, DgnModelRefP modelRef, int, bool allLibraries) {
  if (!model) return kError;
  int status = qvListModel_addItemTypeLibraryNames(modelRef ? modelRef : mdlModelRef_getActive(), model);
  if (allLibraries)
    mdlDgnLib_iterate(
        [](DgnModelRefP library, WCharCP, void* target) {
          // The lambda captures nothing, so it can be passed as a plain function pointer; the list
          // therefore travels through the untyped argument. The result for a single library is
          // dropped.
          qvListModel_addItemTypeLibraryNames(library, static_cast<ListModelP>(target));
          return 0;
        },
        DGNLIB_ITERATE_All, model);
  // This is the status for the file of the given or active model. What happens in the libraries
  // does not change it.
  return status;
}

QV_EXPORT void qvListModel_addTextSnippetCategory(ListModelP model, TextSnippetCategoryP category, int depth) {
  if (!model || !category) return;
  rt::guarded([&] {
    // Indents grow by 16 pixels per level: a category at depth 1 is indented by 16, and its
    // favourites and its subcategories, which are at depth 2, by 32.
    auto addRow = [&](WCharCP text, int indent, int icon, bool disabled) {
      int row = appendRow(model);
      if (row < 0) return;
      ListCellP cell = mdlListModel_getCellAtIndexes(model, row, 0);
      mdlListCell_setDisplayText(cell, text);
      mdlListCell_setPixelIndent(cell, indent);
      mdlListCell_setIcon(cell, icon, RTYPE_Icon, nullptr);
      // The status is set on the whole row, which is what makes qvListModel_getFirstEnabledText
      // pass over the category headings.
      if (disabled) mdlListRow_setStatus(mdlListModel_getRowAtIndex(model, row), LISTSTATUS_Disabled);
    };
    // A category heads its favourites (disabled: it cannot be picked), then its subcategories.
    addRow(mdlTextSnippetCategory_getName(category), kSnippetIndent * depth, kIconSnippetCategory, true);
    for (int f = 0, n = mdlTextSnippetCategory_getFavoriteCount(category); f < n; ++f)
      addRow(mdlTextSnippetCategory_getFavoriteName(category, f), kSnippetIndent * (depth + 1), kIconTextStyle, false);
    // The recursion lists a subcategory with everything below it before the next one starts, so
    // the rows come out in the order of an expanded tree.
    for (int c = 0, n = mdlTextSnippetCategory_getChildCount(category); c < n; ++c)
      qvListModel_addTextSnippetCategory(model, mdlTextSnippetCategory_getChild(category, c), depth + 1);
  });
}

QV_EXPORT void qvListModel_addTextSnippetCategoriesOfFile(ListModelP model, DgnFileP file) {
  TextSnippetCategoryP root = mdlTextSnippet_getRootCategory(file);
  if (!model || !root) return;
  // The root itself gets no row. Its children start at depth 0, so they stand at the left edge.
  for (int c = 0, n = mdlTextSnippetCategory_getChildCount(root); c < n; ++c)
    qvListModel_addTextSnippetCategory(model, mdlTextSnippetCategory_getChild(root, c), 0);
}

// Has the signature mdlDgnLib_iterate expects, with the list arriving as an untyped pointer.
QV_EXPORT int qvListModel_addTextSnippetCategoriesOfModel(DgnModelRefP modelRef, WCharCP, void* model) {
  qvListModel_addTextSnippetCategoriesOfFile(static_cast<ListModelP>(model), mdlModelRef_getDgnFile(modelRef));
  return 0;
}

QV_EXPORT int qvListModel_getTextSnippetCategories(ListModelP model, bool allLibraries) {
  if (!model) return kError;
  // The active file comes first, so its categories stand above those of the libraries.
  qvListModel_addTextSnippetCategoriesOfFile(model, mdlModelRef_getDgnFile(mdlModelRef_getActive()));
  if (allLibraries) mdlDgnLib_iterate(&qvListModel_addTextSnippetCategoriesOfModel, DGNLIB_ITERATE_All, model);
  return 0;
}

QV_EXPORT int qvListModel_getDimStyles(ListModelP* model, DgnModelRefP modelRef, bool withNone, MSDialogP) {
  // Here the caller must already have a model to be replaced; unlike qvListModel_getFontNames, a
  // null one is an error.
  if (!model || !*model) return kError;
  ListModelP styles = mdlDimStyle_createListModel(modelRef, withNone ? DIMSTYLE_LIST_WithNone : 0, 1);
  if (!styles) return kError;
  // The old model is destroyed only once its successor exists, so a failure above leaves the
  // caller's model usable. Other copies of the old pointer become invalid here.
  mdlListModel_destroy(*model, true);
  *model = styles;
  return 0;
}

QV_EXPORT int qvListModel_getTagSets(ListModelP model, DgnModelRefP modelRef, int column) {
  if (!model) return kError;
  StringListP names = nullptr;
  int status = mdlTag_getSetNames(&names, nullptr, modelRef);
  if (status != 0) return status;
  // The arguments mean the whole list in steps of 1 from member 0, with info field 0 copied along.
  // A file without tag sets gives 0 and no rows.
  status = mdlStringList_size(names) > 0 ? qvListModel_fromStringList(model, names, -1, 1, 0, column, 0) : 0;
  // The name list was filled for this function and is released whether or not the rows could be
  // added.
  mdlStringList_destroy(names);
  return status;
}

// --- reading and changing cells ---------------------------------------------------------------

QV_EXPORT int qvListObject_getStringInCell(ListModelP model, WCharCP* text, int row, int column, int, bool display) {
  ListCellP cell = cellAt(model, row, column);
  if (!cell || !text) return kError;
  if (display) return mdlListCell_getDisplayText(cell, text);
  int status = mdlListCell_getStringValue(cell, text);
  // The test is for a null pointer, so an empty string value is returned as it is. Only a cell
  // that yields no string goes on to the numeric formats.
  if (status == 0 && *text) return 0;
  ValueDescr value{};
  status = mdlListCell_getValue(cell, &value);
  if (status != 0) return status;
  switch (value.formatType) {
    case VALUEFORMAT_Short: rt_swprintf(gNumberBuffer, 32, u"%d", int(value.value.sShort)); break;
    case VALUEFORMAT_Long: rt_swprintf(gNumberBuffer, 32, u"%d", int(value.value.sLong)); break;
    case VALUEFORMAT_Int64: rt_swprintf(gNumberBuffer, 32, u"%lld", (long long)value.value.sInt64); break;
    default:
      // Any other format, doubles included, ends here: a string the descriptor may hold is
      // released, and the caller gets a null text with an error.
      mdlValueDescr_freeStringValue(&value);
      *text = nullptr;
      return kError;
  }
  *text = gNumberBuffer;
  return 0;
}

QV_EXPORT int qvListObject_setStringInCell(ListModelP model, WCharCP text, int row, int column) {
  ListCellP cell = cellAt(model, row, column);
  if (!cell || !text) return kError;
  return mdlListCell_setStringValue(cell, text, true);
}

QV_EXPORT int qvListModel_setDisplayStringByIndex(ListModelP model, WCharCP text, int row, int column) {
  ListCellP cell = cellAt(model, row, column);
  if (!cell || !text) return kError;
  return mdlListCell_setDisplayText(cell, text);
}

QV_EXPORT int qvListModel_setDisplayStringByRow(ListRowP row, WCharCP text, int column) {
  ListCellP cell = row ? mdlListRow_getCellAtIndex(row, column) : nullptr;
  if (!cell || !text) return kError;
  return mdlListCell_setDisplayText(cell, text);
}

QV_EXPORT int qvListObject_insertStringAsDouble(ListModelP model, WCharCP text, int row, int const* column) {
  // The column comes by pointer, and a null pointer is treated like a cell that does not exist.
  ListCellP cell = column ? cellAt(model, row, *column) : nullptr;
  if (!cell || !text) return kError;
  ValueDescr value{};
  value.formatType = VALUEFORMAT_Double;
  value.value.doubleValue = qvTChar_atof(text);
  int status = mdlListCell_setValue(cell, &value, false);
  // The text is kept as typed beside the number: "2.50" is still displayed so, while
  // qvListModel_sortByInternalValue compares 2.5. It is not set when the value was refused.
  return status == 0 ? mdlListCell_setDisplayText(cell, text) : status;
}

QV_EXPORT int qvListObject_getInfoField(ListModelP model, Int64* value, int index, int row, int column) {
  ListCellP cell = cellAt(model, row, column);
  if (!cell || !value) return kError;
  return mdlListCell_getInfoField(cell, index, value);
}

QV_EXPORT int qvListObject_setInfoField(ListModelP model, Int64 value, int index, int row, int column) {
  ListCellP cell = cellAt(model, row, column);
  if (!cell) return kError;
  return mdlListCell_setInfoField(cell, index, value);
}

QV_EXPORT int qvListModel_getFirstEnabledText(ListModelP model, WCharCP* text, int column) {
  if (!model || !text) return kError;
  for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
    ListRowP row = mdlListModel_getRowAtIndex(model, r);
    ListCellP cell = mdlListRow_getCellAtIndex(row, column);
    // A row can be barred as a whole or through this one cell; either is enough to pass over it.
    if (!cell || (mdlListRow_getStatus(row) & LISTSTATUS_Disabled) || (mdlListCell_getStatus(cell) & LISTSTATUS_Disabled))
      continue;
    WCharCP t = displayText(cell);
    if (!t) continue;
    *text = t;
    return 0;
  }
  return kError;
}

QV_EXPORT int qvListModel_processMembersByRow(QVListModel_RowFunc callback, ListModelP model, int firstRow, int lastRow, ...) {
  if (!callback || !model) return kError;
  int rows = mdlListModel_getRowCount(model);
  // The last row is inclusive, and -1 or a value beyond the model means the last one, so 0 and -1
  // cover the whole model.
  if (lastRow < 0 || lastRow >= rows) lastRow = rows - 1;
  for (int r = std::max(0, firstRow); r <= lastRow; ++r) {
    va_list args;
    // A callback uses up the argument list as it reads it. Starting it anew for each row lets
    // every call read the same arguments from the beginning.
    va_start(args, lastRow);
    int result = callback(model, mdlListModel_getRowAtIndex(model, r), args);
    va_end(args);
    // The first nonzero result ends the walk and becomes the result of the function, so a callback
    // must return 0 to see the next row.
    if (result != 0) return result;
  }
  return 0;
}

QV_EXPORT int qvListModel_addStringFromRow(ListModelP, ListRowP row, va_list args) {
  // These reads must match, in order and type, what qvListModel_getColumnAsString passes: target,
  // column, separator, quote, replacement. The compiler can't check this.
  WCharP* target = va_arg(args, WCharP*);
  int column = va_arg(args, int);
  WCharCP separator = va_arg(args, WCharCP);
  WCharCP quote = va_arg(args, WCharCP);
  WCharCP replacement = va_arg(args, WCharCP);
  ListCellP cell = row ? mdlListRow_getCellAtIndex(row, column) : nullptr;
  // Returns 0 and not an error, since anything else would stop the walk over the remaining rows.
  if (!cell || !target) return 0;
  WCharCP text = displayText(cell);
  if (!text) return 0;
  return rt::guarded(kError, [&] {
    // The separator goes in only when there is text before it, so the result has none at the
    // front. Text the target already held counts as well.
    if (*target && **target && separator) qvStringDynamic_add(target, separator);
    // Only the first character of the separator is looked for. With the separator ",", the text
    // a,b is put in quotes if a quote is given, otherwise becomes a;b with the replacement ";",
    // and is added unchanged if neither is given.
    if (separator && *separator && std::u16string_view(text).find(separator[0]) != std::u16string_view::npos) {
      if (quote && *quote) {
        std::u16string quoted = std::u16string(quote) + text + quote;
        return qvStringDynamic_add(target, quoted.c_str()) == 0 ? 0 : kError;
      }
      if (replacement && *replacement) {
        std::u16string copy(text);
        std::replace(copy.begin(), copy.end(), separator[0], replacement[0]);
        return qvStringDynamic_add(target, copy.c_str()) == 0 ? 0 : kError;
      }
    }
    return qvStringDynamic_add(target, text) == 0 ? 0 : kError;
  });
}

QV_EXPORT int qvListModel_getColumnAsString(WCharP* text, ListModelP model, int column, WCharCP separator, WCharCP quote,
                                  WCharCP replacement) {
  if (!text || !model) return kError;
  // The text is extended, not replaced, so the caller decides what it starts with. The arguments
  // after -1 are read one by one in qvListModel_addStringFromRow.
  return qvListModel_processMembersByRow(qvListModel_addStringFromRow, model, 0, -1, text, column, separator, quote,
                                         replacement);
}

QV_EXPORT int qvListModel_getColumnAsArray(WCharP** array, ListModelP model, int column, int* count) {
  // The count is input as well as output: entries are added behind the ones already there. For a
  // fresh array the caller must pass a null array and a count of 0.
  if (!array || !model || !count) return kError;
  for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
    ListCellP cell = mdlListModel_getCellAtIndexes(model, r, column);
    // A missing cell ends the loop, whereas a cell without readable text is merely skipped, so
    // array indexes need not equal row indexes.
    if (!cell) break;
    WCharCP text = displayText(cell);
    if (!text) continue;
    // The result goes into a separate variable because a failed reallocation leaves the old block
    // valid; the caller's array and its strings are then not lost.
    auto* grown = static_cast<WCharP*>(dlmSystem_mdlRealloc(*array, sizeof(WCharP) * size_t(*count + 1)));
    if (!grown) break;
    *array = grown;
    grown[*count] = dlmSystem_wcsdup(text);
    if (!grown[*count]) break;
    // Raised only after the string is in place, so the first count entries are usable even when
    // the loop stopped early.
    ++*count;
  }
  return 0;
}

QV_EXPORT int qvListModel_deleteRowsByDisplayColumn(ListModelP model, WCharCP list, int column, WCharCP separators,
                                          WCharCP blanks, bool ignoreCase, bool deleteMembers) {
  // The result is a number of deleted rows, so missing input gives 0 and not an error code.
  if (!model || !list) return 0;
  int deleted = 0;
  // Runs from the last row to the first, because a removal moves the later rows up. Going forward,
  // the row after a deleted one would be missed.
  for (int r = mdlListModel_getRowCount(model) - 1; r >= 0; --r) {
    WCharCP text = displayText(mdlListModel_getCellAtIndexes(model, r, column));
    if (!text) continue;
    // deleteMembers turns the test round: true removes the rows whose text is in the list, false
    // removes those whose text is not and so keeps only the listed ones. Rows without readable
    // text stay in both cases.
    if (qvStringAsList_isMember(list, text, separators, blanks, ignoreCase) == deleteMembers &&
        mdlListModel_removeRowAtIndex(model, r, true) == 0)
      ++deleted;
  }
  return deleted;
}

QV_EXPORT int qvListModel_deleteRowsByPrefix(ListModelP model, int column) {
  if (!model || column < 0 || column >= mdlListModel_getColumnCount(model)) return kError;
  return rt::guarded(kError, [&] {
    bool any = false;
    for (int r = 0; r < mdlListModel_getRowCount(model); ++r) {
      WCharCP t = displayText(mdlListModel_getCellAtIndexes(model, r, column));
      if (!t) continue;
      // A copy is needed because rows are removed while the text is still in use, and the pointer
      // belongs to the model.
      std::u16string text(t);
      // Stops one character short of the full text, so a row does not match itself: "ABC" looks
      // for rows reading "A" and "AB".
      for (size_t n = 1; n < text.size(); ++n) {
        std::u16string prefix = text.substr(0, n);
        // The newline as separator keeps a prefix that contains commas together as one member.
        if (qvListModel_deleteRowsByDisplayColumn(model, prefix.c_str(), column, u"\n", nullptr, false, true) > 0)
          any = true;
      }
    }
    // An error here can simply mean that no row was deleted.
    return any ? 0 : kError;
  });
}

// --- searching and sorting --------------------------------------------------------------------

QV_EXPORT int qvListModel_search(ListModelP model, WCharCP text, Int64 const* info, int infoIndex, int firstRow, int lastRow,
                       int firstColumn, int lastColumn, bool exact, int* rowOut, int* columnOut) {
  // One of the two search terms is enough. If both are given, the text is used and the info value
  // is ignored.
  if (!model || (!text && !info)) return kError;
  ListCellP cell = firstCell(model, firstRow, lastRow, firstColumn, lastColumn, rowOut, columnOut, [&](ListCellP c) {
    if (!text) {
      Int64 field = 0;
      return mdlListCell_getInfoField(c, infoIndex, &field) == 0 && field == *info;
    }
    WCharCP value = nullptr;
    // A cell matches by its string value or by its display text, so a cell whose two texts differ
    // can be found by either.
    return (mdlListCell_getStringValue(c, &value) == 0 && sameText(value, text, exact)) ||
           sameText(displayText(c), text, exact);
  });
  return cell ? 0 : kError;
}

QV_EXPORT ListCellP qvListModel_findDoubleAsString(ListModelP model, double value, int firstRow, int firstColumn, int lastRow,
                                         int lastColumn, double tolerance) {
  if (!model) return nullptr;
  return firstCell(model, firstRow, lastRow, firstColumn, lastColumn, nullptr, nullptr, [&](ListCellP c) {
    WCharCP text = displayText(c);
    // Empty texts are ruled out before parsing, so they can't pass as a number. The comparison is
    // strict, so a tolerance of 0 finds nothing, not even an equal value.
    return text && *text && std::fabs(qvTChar_atof(text) - value) < tolerance;
  });
}

QV_EXPORT bool qvListRow_cellValueEquals(ListModelP, ValueDescr const* value, int, ListRowP row, int column) {
  ListCellP cell = row && value ? mdlListRow_getCellAtIndex(row, column) : nullptr;
  // A missing row, value or cell counts as not equal.
  return cell && mdlListCell_valueEquals(cell, value);
}

QV_EXPORT int qvListModel_sortByInternalValue(ListRowP a, ListRowP b, bool descending, int column) {
  // Descending order comes from exchanging the rows before anything is compared, so the branches
  // below are written for ascending order alone.
  if (descending) std::swap(a, b);
  ListCellP ca = a ? mdlListRow_getCellAtIndex(a, column) : nullptr;
  ListCellP cb = b ? mdlListRow_getCellAtIndex(b, column) : nullptr;
  if (!ca || !cb) return 0;
  ValueDescr va{}, vb{};
  mdlListCell_getValue(ca, &va);
  mdlListCell_getValue(cb, &vb);
  int result = 0;
  // Values of different formats are not compared and count as equal.
  if (va.formatType != vb.formatType) {
    result = 0;
  } else if (va.formatType == VALUEFORMAT_Short) {
    result = compareNumbers(va.value.sShort, vb.value.sShort);
  } else if (va.formatType == VALUEFORMAT_Long) {
    result = compareNumbers(va.value.sLong, vb.value.sLong);
  } else if (va.formatType == VALUEFORMAT_Double) {
    double x = va.value.doubleValue, y = vb.value.doubleValue;
    result = (std::isnan(x) || std::isnan(y)) ? 1 : compareNumbers(x, y);
  } else if (va.formatType == VALUEFORMAT_WideString) {
    result = qvTChar_strcmp(va.value.wideString ? va.value.wideString : u"", vb.value.wideString ? vb.value.wideString : u"");
  } else {
    // Formats without a branch of their own, Int64 among them, are compared by display text, where
    // "10" comes before "9". A cell without text goes after one with text, or before it in
    // descending order because of the exchange above.
    WCharCP ta = displayText(ca), tb = displayText(cb);
    result = !ta && !tb ? 0 : !ta ? 1 : !tb ? -1 : qvTChar_strcmp(ta, tb);
  }
  // Released only now, because the wide string branch compares the strings inside the descriptors.
  mdlValueDescr_freeStringValue(&va);
  mdlValueDescr_freeStringValue(&vb);
  return result;
}

// --- selections as texts ----------------------------------------------------------------------

QV_EXPORT int qvListObject_getListBoxSelectionAsDynamicList(WCharP* text, RawItemHdr* listBox, bool allNone, bool range,
                                                  int column, bool display) {
  if (!text) return kError;
  *text = nullptr;
  ListModelP model = listBox ? mdlDialog_listBoxGetListModelP(listBox) : nullptr;
  if (!model) return kError;
  return rt::guarded(kError, [&] {
    std::vector<std::pair<int, int>> cells = qvListSelection::cells(listBox);
    if (allNone) {
      std::vector<int> rows;
      for (auto const& c : cells) rows.push_back(c.first);
      // std::unique removes neighbouring duplicates only, so the rows must be sorted first.
      // Selected cells (2,0), (2,1) and (0,0) give the rows 2, 2, 0 and in the end 0 and 2.
      std::sort(rows.begin(), rows.end());
      rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
      if (rows.empty()) return qvStringDynamic_add(text, QVLISTMODEL_NONE);
      // Compares distinct rows with the row count, so a row counts as selected through any of its
      // columns, whatever column was asked for.
      if (int(rows.size()) == mdlListModel_getRowCount(model)) return qvStringDynamic_add(text, QVLISTMODEL_ALL);
    }
    // Remains the result when no selected cell lies in the requested column.
    int status = kError;
    for (auto const& c : cells) {
      if (c.second != column) continue;
      WCharCP cellText = nullptr;
      // For a numeric cell the text may lie in the shared number buffer. It is formatted into the
      // list before the next cell is read, so it is not overwritten too soon.
      status = qvListObject_getStringInCell(model, &cellText, c.first, column, 0, display);
      if (status != 0 || !cellText) continue;
      WCharP field = nullptr;
      // The list is joined with commas, so each text is first formatted as a field with the comma
      // as separator and the double quote as quote. A null field is entered as an empty one.
      qvStringToken_formatCSVExt(&field, cellText, u",", nullptr, u"\"", false);
      qvStringDynamic_listAppendCore(text, u", ", nullptr, false, field ? field : u"");
      if (field) qvStringDynamic_free(&field);
    }
    // Ranges are formed only if all members are whole numbers or ranges, as in "1, 2, 5"; the
    // blanks after the commas are accepted. One other text among them leaves the list as it is.
    if (range && *text && isIntegerRangeList(*text)) {
      size_t size = qvText::length(*text) * 2 + 32;
      auto* buffer = static_cast<WCharP>(dlmSystem_mdlMalloc(size * sizeof(WChar)));
      if (buffer) {
        // The range functions work in place on a fixed buffer, so the dynamic text is copied
        // first. It is replaced only if the formatting succeeds, and otherwise remains complete.
        qvString_copyN(buffer, *text, size - 1);
        int low = 0, high = 0;
        qvStringFixed_listFindNumericRangeLowHigh(buffer, &low, &high);
        if (qvStringFixed_listFormatAlphaNumericRange(buffer, low, high + 1, true, false, size - 1) == 0) {
          qvStringDynamic_free(text);
          qvStringDynamic_add(text, buffer);
        }
        dlmSystem_mdlFree(buffer);
      }
    }
    return status;
  });
}

QV_EXPORT int qvListObject_setListBoxSelectionFromDynamicList(RawItemHdr* listBox, WCharCP text, bool allNone, bool range,
                                                    int, int column) {
  ListModelP model = listBox ? mdlDialog_listBoxGetListModelP(listBox) : nullptr;
  if (!model || !text) return kError;
  // The words for all and none are recognised only with allNone; otherwise they are looked up like
  // ordinary cell texts.
  if (allNone && qvTChar_strcmp(text, QVLISTMODEL_ALL) == 0)
    return mdlDialog_listBoxSelectCells(listBox, 0, -1, 0, -1, true, true);
  if (allNone && qvTChar_strcmp(text, QVLISTMODEL_NONE) == 0)
    return mdlDialog_listBoxSelectCells(listBox, 0, -1, 0, -1, false, true);
  return rt::guarded(kError, [&] {
    // Remains the result if no member of the text leads to a selection.
    int status = kError;
    auto selectAll = [&](WCharCP member) {
      for (int from = 0;;) {
        int row = qvListObject_searchForString(model, member, from, column, 0, false);
        if (row < 0) break;
        status = mdlDialog_listBoxSelectCells(listBox, row, row, column, column, true, false);
        // The search goes on behind the hit, so every row with this text gets selected and the
        // loop comes to an end.
        from = row + 1;
      }
    };
    // As long as the whole text plus a terminator, so even a single token that takes up all of it
    // fits.
    std::u16string token(qvText::length(text) + 1, u'\0');
    for (size_t pos = 0;;) {
      size_t used = qvStringToken_getTTokenExtN(token.data(), text + pos, u" ", u" ", nullptr, u",", nullptr, u"\"", 0);
      if (used == 0) break;
      pos += used;
      std::u16string member(token.c_str());
      if (member.empty()) continue;
      int low = 0, high = 0;
      // "3-5" is resolved into the texts "3", "4" and "5", and for each the first matching row is
      // selected. Numbers that are not in the list are passed over. With range off, or if the
      // member is no usable range, it is searched for as it stands.
      if (range && readRange(member, &low, &high)) {
        for (int v = low; v <= high; ++v) {
          WChar number[16];
          rt_swprintf(number, 16, u"%d", v);
          int row = qvListObject_searchForString(model, number, 0, column, 0, false);
          if (row >= 0) status = mdlDialog_listBoxSelectCells(listBox, row, row, column, column, true, false);
        }
      } else {
        selectAll(member.c_str());
      }
    }
    return status;
  });
}

// --- text files -------------------------------------------------------------------------------

QV_EXPORT int qvListModel_exportToTextFileExt(QVTextFile* file, ListModelP model, WCharCP separator, int const* widths,
                                    WCharCP special, WCharCP quote) {
  if (!file || !model) return kError;
  return rt::guarded(kError, [&] {
    std::u16string quoteText(view(quote));
    bool withSeparator = separator && *separator;
    int columns = mdlListModel_getColumnCount(model);
    for (int r = 0, rows = mdlListModel_getRowCount(model); r < rows; ++r) {
      std::u16string line;
      for (int c = 0; c < columns; ++c) {
        ListCellP cell = mdlListModel_getCellAtIndexes(model, r, c);
        // A missing cell ends this line, but what was collected so far is still written.
        if (!cell) break;
        std::u16string text = exportText(cell);
        // Each character of the separator counts on its own: with the separator "; " a text
        // containing just a blank is quoted as well.
        bool quoted = (withSeparator && qvTextRows::holdsAnyOf(text, separator)) ||
                      qvTextRows::holdsAnyOf(text, special);
        std::u16string written = quoted ? quoteText + text + quoteText : text;
        if (withSeparator) {
          // The separator follows every field, the last one included: a and b with ";" are written
          // as a;b; and not a;b.
          line += written + separator;
        } else if (widths) {
          // Used only without a separator, and widths must then have an entry for each column.
          // Fields are padded but not cut: at width 6, abc gets three blanks, while a text of
          // eight characters keeps all eight and shifts the rest of the line.
          size_t width = widths[c] > 0 ? size_t(widths[c]) : 0;
          line += written;
          if (written.size() < width) line.append(width - written.size(), u' ');
        } else {
          line += written + u' ';
        }
      }
      int status = qvTextFile_putString(file, line.c_str(), 0);
      if (status != 0) return status;
    }
    return 0;
  });
}

QV_EXPORT int qvListModel_importFromTextFile(QVTextFile* file, ListModelP model, int columns, WCharCP separators,
                                   WCharCP comment, int const* widths, WCharCP quote, bool keepEmptyRows,
                                   bool display) {
  if (!file || !model || columns <= 0) return kError;
  return rt::guarded(kError, [&] {
    WChar buffer[kImportLineChars + 1];
    while (qvTextFile_getTString(buffer, kImportLineChars + 1, file, 0) == 0) {
      std::u16string line(buffer);
      // Cut at the first line end character, so that neither a carriage return nor a newline gets
      // into the last field.
      size_t cut = line.find_first_of(u"\r\n");
      if (cut != std::u16string::npos) line.resize(cut);
      // A line refused here produces no row, even when keepEmptyRows is set.
      if (!qvTextRows::trimmedLine(line, comment)) continue;
      ListRowP row = mdlListRow_create(model);
      if (!row) return kError;
      bool any = false;
      size_t pos = 0;
      // Stops at whichever comes first: the requested columns, the cells the row really has, or
      // the end of the line. Further fields in the line are ignored.
      for (int c = 0; c < columns && c < mdlListRow_getCellCount(row) && pos < line.size(); ++c) {
        std::u16string field;
        // As with the tokenizer, the result is the number of characters consumed, and 0 ends the
        // line; the field itself comes back through the first argument.
        size_t used = qvTextRows::readField(field, line, pos, separators, comment, quote,
                                            widths ? widths[c] : qvTextRows::kDefaultFieldWidth);
        if (used == 0) break;
        pos += used;
        // The cell stays unset but the column still advances, so later fields keep their place.
        // This differs from the filling from tokens, where empty ones take up no cell.
        if (field.empty()) continue;
        any = true;
        ListCellP cell = mdlListRow_getCellAtIndex(row, c);
        if (display)
          mdlListCell_setDisplayText(cell, field.c_str());
        else
          mdlListCell_setStringValue(cell, field.c_str(), false);
      }
      // On success the model has taken over the row and the next line follows. A row without
      // content that is not wanted, and one the model refused, both fall through to be destroyed.
      if ((any || keepEmptyRows) && mdlListModel_addRow(model, row) == 0) continue;
      mdlListRow_destroy(row);
    }
    return 0;
  });
}

QV_EXPORT int qvListModel_synchroniseByLevel(MSDialogP, ListModelP list, DgnModelRefP model, int kinds, LevelId const* level) {
  if (!list) return kError;
  if (!model) model = mdlModelRef_getActive();
  LevelId id = level && mdlLevel_isValid(model, *level) ? *level : 0;   // an invalid level counts as none
  int status = kError;
  // kinds is a set of bits, and each one that is set runs its own synchronisation on the same
  // list. If none is set, the result is an error.
  if (kinds & QVLISTMODEL_SYNC_Colours) status = mdlLevelList_synchronizeColorListModel(list, model, id);
  if (kinds & QVLISTMODEL_SYNC_Fills) status = mdlLevelList_synchronizeFillListModel(list, model, id);
  if (kinds & QVLISTMODEL_SYNC_Styles) status = mdlLevelList_synchronizeStyleListModel(list, model, id);
  if (kinds & QVLISTMODEL_SYNC_Weights) status = mdlLevelList_synchronizeWeightListModel(list, model, id);
  return status;
}

}  // extern "C"
