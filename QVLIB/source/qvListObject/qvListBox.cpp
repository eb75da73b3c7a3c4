// qvListBox: list boxes over list models, their selections as texts, and the column comparator
// (see qvListBox.h).
#include "qvListObject/qvListBox.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/rt_guard.h"
#include "qvListObject/qvListModel.h"
#include "qvListObject/qvListObject.h"
#include "qvListObject/qvListSelection.h"
#include "qvStatus/qvStatus.h"
#include "qvStringList/qvStringList.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringToken.h"
#include "qvString/qvStringTruncate.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;

// The working buffer for tokens has one element more than this, for the terminating zero.
constexpr size_t kSelectionTokenChars = 511;   // a token of a selection text
// Tokens of a whole-row selection are cut to this length before they are searched for.
constexpr size_t kRowTokenChars = 63;          // a token of a whole-row selection
// A selection text for a model with more columns than this is refused when whole rows are asked
// for.
constexpr int kMaxRowColumns = 16;             // whole-row selections: columns at most

// The remembered columns of the comparator.
int gLastColumn = 0;
// Together with gLastColumn this keeps the last two different sort columns: after sorting by 2 and
// then by 1, the last is 1 and the previous 2. Both are shared by all list boxes and models that
// use the comparator.
int gPreviousColumn = 0;

// The buffer a filter may edit holds this many characters and a terminating zero, and longer texts
// are cut.
constexpr size_t kFilterTextChars = 511;       // a member's text handed to a copy filter
// Also the size of the array handed to a copy filter, so the field count has to be limited to it
// before anything is copied there.
constexpr int kMaxCopyInfoFields = 32;         // info fields of a copied column

// A null result means either no list box or one without a list model. Callers then look for a
// string list.
ListModelP modelOf(RawItemHdr* listBox) { return listBox ? mdlDialog_listBoxGetListModelP(listBox) : nullptr; }

// A list box over a string list (older dialogs): row r, column c is member r * columns + c.
struct Strings {
  // A null list marks the struct as empty. The bool conversion tests just this, and the other
  // methods are meant for a struct that passed the test.
  StringListP list = nullptr;
  int columns = 1;
  explicit operator bool() const { return list != nullptr; }
  // The division drops an incomplete last row: 7 members in 3 columns make 2 rows. The columns
  // must be at least 1, which stringsOf ensures.
  int rows() const { return mdlStringList_size(list) / columns; }
  // With 3 columns, row 2 and column 1 give member 7. Neither number is checked against the size
  // of the list.
  int index(int row, int column) const { return row * columns + column; }
  WCharCP text(int index) const {
    WCharCP t = nullptr;
    return mdlStringList_getMember(&t, nullptr, list, index) == 0 ? t : nullptr;
  }
  // The row holding text in the column from row 0; -1 when none.
  int rowOf(WCharCP t, int column) const {
    int found = -1;
    // The search reports a member index, and dividing it by the columns gives the row: member 7 of
    // a list with 3 columns lies in row 2.
    if (mdlStringList_searchByColumn(&found, list, t, nullptr, 0, nullptr, columns, column) != 0) return -1;
    return found / columns;
  }
};

// The row holding text in the column: the string list's, else the model's (numbers allowed).
int rowHolding(Strings const& strings, ListModelP model, WCharCP text, int column) {
  return strings ? strings.rowOf(text, column) : qvListObject_searchForString(model, text, 0, column, 0, true);
}

// Gives an empty struct when the list box has a list model, so a caller never sees both kinds for
// one list box. Code that tests the strings first and falls back on the model depends on this.
Strings stringsOf(RawItemHdr* listBox) {
  Strings s;
  if (!listBox || modelOf(listBox)) return s;   // a list model shows first
  s.list = mdlDialog_listBoxGetStrListP(listBox);
  // At least one column, because rows and rowOf divide by this number.
  s.columns = std::max(1, mdlDialog_listBoxGetNColumns(listBox));
  return s;
}


// Returns null when the dialog is null or has no list box with the id, so callers need a single
// check for both.
RawItemHdr* listBoxOf(MSDialogP dialog, int id) {
  DialogItem* item = dialog ? mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ListBox, id, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

WCharCP displayText(ListCellP cell) {
  WCharCP text = nullptr;
  if (!cell || mdlListCell_getDisplayText(cell, &text) != 0) return nullptr;
  return text;
}

// The text a comparison reads from a cell: its string value, else its display text.
WCharCP compareText(ListCellP cell) {
  WCharCP text = nullptr;
  // A string value that can be read but is null also falls through to the display text.
  if (mdlListCell_getStringValue(cell, &text) == 0 && text) return text;
  return displayText(cell);
}

// Reduces a string comparison to -1, 0 or 1, so that results from all branches of compareCells
// have the same range.
int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Compares two cells by the format types of their values: text (or no format) first as numbers and
// then as strings, longs by value, other equal types by their text. When just one cell has no
// format, all that counts is which of them has a text. The result is -1, 0 or 1.
int compareCells(ListCellP a, ListCellP b) {
  ValueDescr va{}, vb{};
  mdlListCell_getValue(a, &va);
  mdlListCell_getValue(b, &vb);
  WCharCP ta = compareText(a), tb = compareText(b);
  int result = 0;
  bool textFormat = va.formatType == 0 || va.formatType == VALUEFORMAT_WideString;
  if (va.formatType == vb.formatType && textFormat) {
    // Both texts must be numeric to be compared as numbers: "10" then comes after "9", where a
    // string comparison would put it first. If one of the two is not numeric, both are compared as
    // strings.
    if (ta && tb && qvStringMatch_isNumeric(ta, true, true, true) && qvStringMatch_isNumeric(tb, true, true, true)) {
      double x = qvTChar_atof(ta), y = qvTChar_atof(tb);
      result = x < y ? -1 : (x > y ? 1 : 0);
    } else {
      result = sign(qvTChar_strcmp(ta ? ta : u"", tb ? tb : u""));
    }
  } else if (va.formatType == vb.formatType && va.formatType == VALUEFORMAT_Long) {
    result = va.value.sLong < vb.value.sLong ? -1 : (va.value.sLong > vb.value.sLong ? 1 : 0);
  } else if (va.formatType == vb.formatType) {
    // Within one other format type, a cell without text comes after a cell with text.
    result = !ta && tb ? 1 : (ta && !tb ? -1 : sign(qvTChar_strcmp(ta ? ta : u"", tb ? tb : u"")));
  } else if (va.formatType == 0 || vb.formatType == 0) {
    // One cell has no format. Here a cell with text comes after a cell without, the reverse of the
    // branch above, and two cells that both have or both lack a text count as equal.
    result = ta && !tb ? 1 : (!ta && tb ? -1 : 0);
  }
  // Releases the string values the descriptors may hold, for every branch, so no branch may return
  // early. The texts compared above were read from the cells, not from the descriptors.
  mdlValueDescr_freeStringValue(&va);
  mdlValueDescr_freeStringValue(&vb);
  return result;
}

}  // namespace

extern "C" {

QV_EXPORT int qvListBox_getNumRows(RawItemHdr* listBox) {
  if (Strings strings = stringsOf(listBox)) return strings.rows();
  return mdlListModel_getRowCount(modelOf(listBox));
}

// Counts cells as the dialog reports them. A null list box and a failed query both give 0, so
// callers cannot tell them from an empty selection.
QV_EXPORT int qvListBox_getNumSelections(RawItemHdr* listBox) {
  int count = 0;
  Point2d* cells = nullptr;
  if (!listBox || mdlDialog_listBoxGetSelections(&count, &cells, listBox) != 0) return 0;
  // The dialog allocates the array of cells. It is not used here but has to be released.
  if (cells) dlmSystem_mdlFree(cells);
  return count;
}

// Each output pointer may be null. The returned status is that of the selection query, and the
// display range has none of its own: its values start at -1.
QV_EXPORT int qvListBox_getDisplay(int* firstDisplayed, int* lastDisplayed, int* firstSelected, RawItemHdr* listBox) {
  if (!listBox) return kError;
  int first = -1, last = -1;
  mdlDialog_listBoxGetDisplayRange(&first, &last, listBox);
  if (firstDisplayed) *firstDisplayed = first;
  if (lastDisplayed) *lastDisplayed = last;
  BoolInt found = false;
  int row = -1, col = -1;
  int status = mdlDialog_listBoxGetNextSelection(&found, &row, &col, listBox);
  // A failed query and an empty selection both give -1, so the caller does not see a stale row.
  if (firstSelected) *firstSelected = status == 0 && found ? row : -1;
  return status;
}

// Returns the row of the first selected cell, or -1 when there is no such list box or no
// selection. Text and info fields are optional extras: a row can be returned even when the text
// comes back null.
QV_EXPORT int qvListBox_getSelection(MSDialogP dialog, int listBoxId, WCharCP* text, Int64* infoFields, int infoCount) {
  RawItemHdr* listBox = listBoxOf(dialog, listBoxId);
  if (!listBox) return -1;
  BoolInt found = false;
  int row = -1, col = -1;
  if (mdlDialog_listBoxGetNextSelection(&found, &row, &col, listBox) != 0 || !found) return -1;
  if (Strings strings = stringsOf(listBox)) {
    int64_t* fields = nullptr;
    WCharCP member = nullptr;
    int status = mdlStringList_getMember(&member, &fields, strings.list, strings.index(row, col));
    if (text) *text = status == 0 ? member : nullptr;
    // Copies no more than both sides have: with 5 places and 2 fields in the list, the last 3
    // places keep what the caller had in them.
    if (infoFields && infoCount > 0 && status == 0 && fields)
      std::copy(fields, fields + std::min(infoCount, mdlStringList_numInfoFields(strings.list)), infoFields);
    return row;
  }
  ListCellP cell = mdlListModel_getCellAtIndexes(modelOf(listBox), row, col);
  if (text) {
    *text = nullptr;
    // The string value comes first. The display text is taken when that value cannot be read or is
    // null.
    if (cell && (mdlListCell_getStringValue(cell, text) != 0 || !*text)) *text = displayText(cell);
  }
  if (infoFields && infoCount > 0 && cell)
    for (int i = 0; i < std::min(infoCount, int(LISTCELL_MAX_INFO_FIELDS)); ++i)
      mdlListCell_getInfoField(cell, i, &infoFields[i]);
  return row;
}

QV_EXPORT ListCellP qvListBox_getEditedCell(MSDialogP dialog, int listBoxId) {
  RawItemHdr* listBox = listBoxOf(dialog, listBoxId);
  return listBox ? mdlDialog_listBoxGetEditCell(listBox) : nullptr;
}

// Length in characters of the longest text in one column, or 0 for a null list box or a column out
// of range. It reads all rows, so the cost grows with the list.
QV_EXPORT int qvListBox_getMaxColLength(RawItemHdr* listBox, int column) {
  if (!listBox || column < 0 || column >= mdlDialog_listBoxGetNColumns(listBox)) return 0;
  int longest = 0;
  if (Strings strings = stringsOf(listBox)) {
    for (int r = 0, n = strings.rows(); r < n; ++r)
      longest = std::max(longest, int(qvText::length(strings.text(strings.index(r, column)))));
    return longest;
  }
  ListModelP model = modelOf(listBox);
  // Neither a string list nor a model is attached, so there is nothing to measure.
  if (!model) return 0;
  for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r)
    longest = std::max(longest, int(qvText::length(displayText(mdlListModel_getCellAtIndexes(model, r, column)))));
  return longest;
}

QV_EXPORT int qvListBox_selectAll(RawItemHdr* listBox) {
  if (!listBox) return kError;
  // The pair 0 and -1 stands for the whole range, here for rows and for columns. Any failure of
  // the dialog call becomes kError.
  return mdlDialog_listBoxSelectCells(listBox, 0, -1, 0, -1, true, true) == 0 ? 0 : kError;
}

QV_EXPORT int qvListBox_selectNone(RawItemHdr* listBox) {
  if (!listBox) return kError;
  return mdlDialog_listBoxSelectCells(listBox, 0, -1, 0, -1, false, true) == 0 ? 0 : kError;
}

// Takes a snapshot of the selected cells first and then sets each row to the opposite, because the
// calls in the loop change the very selection they would otherwise read.
QV_EXPORT int qvListBox_selectInvert(RawItemHdr* listBox) {
  int rows = qvListBox_getNumRows(listBox);
  if (rows <= 0) return kError;
  std::set<std::pair<int, int>> cells;
  for (auto const& c : qvListSelection::cells(listBox)) cells.insert(c);
  // A row counts as selected when its cell in column 0 is, and the new state is applied to all its
  // columns.
  for (int r = 0; r < rows; ++r)
    mdlDialog_listBoxSelectCells(listBox, r, r, 0, -1, cells.count({r, 0}) == 0, false);
  return 0;
}

// Enables or disables the rows whose text in the given column matches a token of the list. Tokens
// without a matching row are skipped.
QV_EXPORT int qvListBox_setEnabledRowByList(RawItemHdr* listBox, WCharCP list, WCharCP separator, int column, bool enable) {
  ListModelP model = modelOf(listBox);
  Strings strings = stringsOf(listBox);
  if ((!model && !strings) || !list) return kError;
  rt::guarded([&] {
    // The tokenizer gets no buffer size, so the buffer is as long as the whole list plus its
    // terminating zero, more than any single token can need.
    std::u16string token(qvText::length(list) + 1, u'\0');
    for (size_t pos = 0;;) {
      // The return value is the number of characters consumed. It moves the position to the next
      // token, and 0 ends the loop.
      size_t used = qvStringToken_getTToken(token.data(), list + pos, nullptr, nullptr, nullptr, separator, nullptr);
      if (used == 0) break;
      pos += used;
      int row = rowHolding(strings, model, token.c_str(), column);
      if (row >= 0) mdlDialog_listBoxEnableCells(listBox, row, row, 0, -1, enable, false);
    }
  });
  return kError;
}

// Joins the texts of the selected cells with ", " in a caller's buffer of size characters,
// including the terminating zero. The buffer is emptied before anything is read, so it holds a
// valid string even when an exception turns into kError.
QV_EXPORT int qvListBox_getSelectionAsList(WCharP buffer, int size, RawItemHdr* listBox) {
  Strings strings = stringsOf(listBox);
  ListModelP model = modelOf(listBox);
  if (!buffer || size <= 0 || (!strings && !model)) return kError;
  buffer[0] = 0;
  return rt::guarded(kError, [&] {
    int status = kError;
    std::u16string joined;
    for (auto const& c : qvListSelection::cells(listBox)) {
      WCharCP text = nullptr;
      if (strings) {
        status = mdlStringList_getMember(&text, nullptr, strings.list, strings.index(c.first, c.second));
      } else {
        text = displayText(mdlListModel_getCellAtIndexes(model, c.first, c.second));
        status = text ? 0 : kError;
      }
      // Cells without a text are left out, with no separator for them. The status still records
      // the last cell that was read.
      if (status != 0 || !text) continue;
      std::u16string next = joined + (joined.empty() ? u"" : u", ") + text;
      // A text of exactly size characters is already too long, because the zero needs a place:
      // with size 10, at most 9 characters fit.
      if (next.size() >= size_t(size)) {
        // The members that fitted stay, the cut marked with "..." after the last whole member.
        std::vector<WChar> work(next.begin(), next.end());
        work.push_back(0);
        qvStringTruncate_atRightSeparator(work.data(), u',', size_t(size) - 1);
        joined = work.data();
        break;
      }
      joined = next;
    }
    qvString_copyN(buffer, joined.c_str(), size_t(size) - 1);
    return status;
  });
}

// Builds a dynamic string from the selected cells, which the caller then owns. The pointer is set
// to null without freeing what it held, so an earlier string has to be released first. A negative
// column takes whole rows, and another one is added to the column of each selected cell.
QV_EXPORT int qvListBox_getSelectionAsListExt(WCharP* text, RawItemHdr* listBox, int column, WCharCP separator, WCharCP quote,
                                    bool allNone) {
  if (!text || !listBox) return kError;
  *text = nullptr;
  ListModelP model = modelOf(listBox);
  Strings strings = stringsOf(listBox);
  if (!model && !strings) return kError;
  // A null separator means a comma, as it does in qvListBox_setSelectionAsListExt, which reads
  // such lists back.
  if (!separator) separator = u",";
  return rt::guarded(kError, [&] {
    int status = kError;
    std::vector<std::pair<int, int>> cells = qvListSelection::cells(listBox);
    // Holds each row once, however many of its cells are selected. It serves to skip repeated rows
    // and, at the end, to tell whether all rows or none were selected.
    std::set<int> rowsSeen;
    auto append = [&](WCharCP cellText) {
      WCharP field = nullptr;
      // The formatted field is a temporary string. The append adds its contents to the result,
      // after which it is freed.
      qvStringToken_formatCSVExt(&field, cellText, separator, nullptr, quote, false);
      qvStringDynamic_listAppendCore(text, separator, quote, false, field ? field : u"");
      if (field) qvStringDynamic_free(&field);
    };
    for (auto const& c : cells) {
      if (strings) {
        rowsSeen.insert(c.first);
        if (column < 0) continue;   // whole rows: list models only
        WCharCP member = nullptr;
        // With 3 columns, the selected cell in row 2, column 0 and a column argument of 1 give
        // member 7.
        status = mdlStringList_getMember(&member, nullptr, strings.list, strings.index(c.first, c.second) + column);
        if (status != 0 || !member) continue;
        // A result that already equals one of the two marker words is not extended. The text is
        // null until the first append, so the test has to check for that first.
        if (*text && (qvTChar_strcmp(*text, QVLISTMODEL_ALL) == 0 || qvTChar_strcmp(*text, QVLISTMODEL_NONE) == 0))
          continue;
        append(member);
        continue;
      }
      if (column < 0) {
        if (!rowsSeen.insert(c.first).second) continue;   // a row once, whatever cells of it are selected
        for (int k = 0, n = mdlListModel_getColumnCount(model); k < n; ++k) {
          WCharCP cellText = nullptr;
          status = qvListObject_getStringInCell(model, &cellText, c.first, k, 0, true);
          if (status != 0) break;
          append(cellText ? cellText : u"");
        }
        continue;
      }
      rowsSeen.insert(c.first);
      WCharCP cellText = nullptr;
      // The column argument is an offset here too: a selected cell in column 1 with the argument 1
      // reads column 2.
      status = qvListObject_getStringInCell(model, &cellText, c.first, column + c.second, 0, true);
      if (status != 0 || !cellText) continue;
      if (*text && (qvTChar_strcmp(*text, QVLISTMODEL_ALL) == 0 || qvTChar_strcmp(*text, QVLISTMODEL_NONE) == 0))
        continue;
      append(cellText);
    }
    if (allNone) {
      // The marker words replace whatever was collected, so the old text is freed first. The row
      // count decides and not the cell count: in a list of 4 rows, one selected cell in each of
      // them is enough for the word for all.
      if (rowsSeen.empty()) {
        qvStringDynamic_free(text);
        qvStringDynamic_add(text, QVLISTMODEL_NONE);
      } else if (int(rowsSeen.size()) == qvListBox_getNumRows(listBox)) {
        qvStringDynamic_free(text);
        qvStringDynamic_add(text, QVLISTMODEL_ALL);
      }
    }
    return status;
  });
}

// The plain form: nothing to skip or trim, no quote, and the marker words are treated like any
// other text.
QV_EXPORT int qvListBox_setSelectionAsList(WCharCP list, RawItemHdr* listBox, int column, WCharCP separator) {
  if (!list || !listBox) return kError;
  return qvListBox_setSelectionAsListExt(list, listBox, column, nullptr, nullptr, separator, nullptr, false);
}

// Selects the cells or rows named by a list text. With a column of 0 or more each token is looked
// up in that column, and with a negative column the tokens are taken in groups of one per column
// and a row must match its whole group. The result stays kError when no token or group finds a
// row.
QV_EXPORT int qvListBox_setSelectionAsListExt(WCharCP list, RawItemHdr* listBox, int column, WCharCP skip, WCharCP trim,
                                    WCharCP separator, WCharCP quote, bool allNone) {
  ListModelP model = modelOf(listBox);
  Strings strings = stringsOf(listBox);
  if (!list || (!model && !strings)) return kError;
  if (!separator) separator = u",";
  // A negative column becomes the range 0 to -1, meaning all columns, for the two marker words
  // below.
  int lastColumn = column < 0 ? -1 : column, firstColumn = column < 0 ? 0 : column;
  if (allNone && qvTChar_strcmp(list, QVLISTMODEL_ALL) == 0)
    return mdlDialog_listBoxSelectCells(listBox, 0, -1, firstColumn, lastColumn, true, true);
  if (allNone && qvTChar_strcmp(list, QVLISTMODEL_NONE) == 0)
    return mdlDialog_listBoxSelectCells(listBox, 0, -1, firstColumn, lastColumn, false, true);
  if (strings && column < 0) return kError;   // whole rows: list models only
  int columns = model ? mdlListModel_getColumnCount(model) : strings.columns;
  // Checked before any token is read, so a refused text leaves the selection alone.
  if (column < 0 && columns > kMaxRowColumns) return kError;
  return rt::guarded(kError, [&] {
    std::vector<std::u16string> tokens;
    std::vector<WChar> token(kSelectionTokenChars + 1);
    for (size_t pos = 0;;) {
      size_t used = qvStringToken_getTTokenExtN(token.data(), list + pos, skip, trim, nullptr, separator, nullptr,
                                                quote, kSelectionTokenChars);
      if (used == 0) break;
      pos += used;
      // Empty tokens are kept. The lookup by column skips them, but in a whole-row text they hold
      // a place, and dropping one would shift all later groups.
      tokens.emplace_back(token.data());
    }
    int status = kError;
    if (column >= 0) {
      for (auto const& t : tokens) {
        if (t.empty()) continue;
        int row = rowHolding(strings, model, t.c_str(), column);
        // A token without a row leaves the status as it is, so the result comes from the last
        // token that was found.
        if (row >= 0) status = mdlDialog_listBoxSelectCells(listBox, row, row, column, column, true, true);
      }
      return status;
    }
    // Whole rows: groups of one token per column, matched on every column.
    for (size_t g = 0; g + size_t(columns) <= tokens.size(); g += size_t(columns)) {
      std::vector<std::u16string> group;
      for (int k = 0; k < columns; ++k) group.push_back(tokens[g + size_t(k)].substr(0, kRowTokenChars));
      int start = 0, matched = -1;
      // Column 0 proposes a row and the other columns confirm it or move the start forward. For
      // the rows (a,x), (b,y), (a,z) and the group a, z, row 0 is proposed, z is found in row 2,
      // the search restarts there, and row 2 matches in both columns.
      while (matched < 0) {
        int row = qvListObject_searchForString(model, group[0].c_str(), start, 0, 0, true);
        if (row < 0) break;
        bool all = true;
        for (int k = 1; k < columns; ++k) {
          int found = qvListObject_searchForString(model, group[size_t(k)].c_str(), row, k, 0, true);
          // The text does not occur in this column from the proposed row on, so no later row can
          // match either and the group is given up.
          if (found < 0) {
            all = false;
            row = -1;
            break;
          }
          if (found != row) {   // found only in a later row: start again at column 0 from there
            all = false;
            start = found;
            break;
          }
        }
        if (row < 0) break;
        if (all) matched = row;
      }
      if (matched >= 0) status = mdlDialog_listBoxSelectCells(listBox, matched, matched, 0, -1, true, true);
    }
    return status;
  });
}

// Works for list boxes with a list model. One over a string list gets kError here and has its own
// function below.
QV_EXPORT int qvListBox_exportListModelToTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separator, int const* widths) {
  ListModelP model = modelOf(listBox);
  if (!file || !model) return kError;
  return qvListModel_exportToTextFileExt(file, model, separator, widths, u"#", u"\"");
}

QV_EXPORT int qvListBox_exportStringListToTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separator, int const* widths) {
  Strings strings = stringsOf(listBox);
  if (!file || !strings) return kError;
  return qvStringList_exportToTextFileExt(file, strings.list, strings.columns, separator, widths, u"#", u"\"");
}

QV_EXPORT StringListP qvListBox_copyColumn(MSDialogP dialog, int listBoxId, int firstMember) {
  return qvListBox_copyColumnExt(dialog, listBoxId, firstMember, nullptr, nullptr);
}

// Copies one column of a string list to a new list that the caller owns. The filter may change the
// text and the fields before they are stored, and a nonzero return leaves the member out. Null is
// returned for a list box without a string list and for a negative first member.
QV_EXPORT StringListP qvListBox_copyColumnExt(MSDialogP dialog, int listBoxId, int firstMember, QVListBox_CopyFilter filter,
                                    void* userData) {
  Strings strings = stringsOf(listBoxOf(dialog, listBoxId));
  if (!strings || firstMember < 0) return nullptr;
  return rt::guarded(static_cast<StringListP>(nullptr), [&]() -> StringListP {
    // No more than 32 fields, so the copies to and from the filter's array stay within it. Further
    // fields of the source are not carried over.
    int fieldCount = std::min(kMaxCopyInfoFields, mdlStringList_numInfoFields(strings.list));
    StringListP copy = mdlStringList_create(0, fieldCount);
    if (!copy) return nullptr;
    auto append = [&](WCharCP text, int64_t const* fields) {
      int at = -1;
      if (mdlStringList_insertMember(&at, copy, -1, 1) == 0) mdlStringList_setMember(copy, at, text, fields);
    };
    // The first member sets both the column and the starting row: with 3 columns and a first
    // member of 4, the members 4, 7 and 10 are copied, which is column 1 from row 1 on.
    for (int i = firstMember, n = mdlStringList_size(strings.list); i < n; i += strings.columns) {
      WCharCP text = nullptr;
      int64_t* fields = nullptr;
      if (mdlStringList_getMember(&text, &fields, strings.list, i) != 0) continue;
      if (!filter) {
        append(text, fields);
        continue;
      }
      if (!text || !fields) continue;   // a filter is offered only members with text and fields
      // The filter works on copies, so its changes go to the new list and leave the source
      // untouched. The array of fields is filled with zeros beyond the field count.
      std::vector<WChar> buffer(kFilterTextChars + 1, 0);
      qvString_copyN(buffer.data(), text, kFilterTextChars);
      int64_t work[kMaxCopyInfoFields] = {};
      std::copy(fields, fields + fieldCount, work);
      // The filter also receives the member's index in the source list, not its position in the
      // copy.
      if (filter(buffer.data(), work, fieldCount, i, userData) == 0) append(buffer.data(), work);
    }
    return copy;
  });
}

// Replaces the contents of the target with the selected members. A selection that is empty or
// cannot be read returns before the target is cleared, so its old contents survive. An error
// further on leaves the members copied up to then.
QV_EXPORT int qvListBox_copySelections(RawItemHdr* listBox, StringListP target) {
  Strings strings = stringsOf(listBox);
  if (!strings || !target) return kError;
  return rt::guarded(kError, [&] {
    std::vector<std::pair<int, int>> cells = qvListSelection::cells(listBox);
    if (cells.empty()) return kError;   // unreadable or nothing selected
    mdlStringList_deleteMember(target, 0, mdlStringList_size(target));
    int status = kError;
    for (auto const& c : cells) {
      WCharCP text = nullptr;
      int64_t* fields = nullptr;
      status = mdlStringList_getMember(&text, &fields, strings.list, strings.index(c.first, c.second));
      if (status != 0) break;
      // The target keeps its own number of info fields: copy what both have, zero the rest.
      std::vector<int64_t> kept(size_t(mdlStringList_numInfoFields(target)), 0);
      // A source with 2 fields and a target with 4 give 2 common fields, and the other 2 stay 0.
      int common = std::min(int(kept.size()), mdlStringList_numInfoFields(strings.list));
      if (fields) std::copy(fields, fields + common, kept.begin());
      int at = -1;
      status = mdlStringList_insertMember(&at, target, -1, 1);
      if (status == 0) status = mdlStringList_setMember(target, at, text, kept.data());
      if (status != 0) break;
    }
    return status;
  });
}

// Fills whichever kind of list the box has, using the column count of the list box itself for
// both.
QV_EXPORT int qvListBox_importFromTextFile(QVTextFile* file, RawItemHdr* listBox, WCharCP separators, int const* widths,
                                 bool display) {
  ListModelP model = modelOf(listBox);
  Strings strings = stringsOf(listBox);
  if (!file || (!model && !strings)) return kError;
  int columns = mdlDialog_listBoxGetNColumns(listBox);
  int status =
      model ? qvListModel_importFromTextFile(file, model, columns, separators, u"#", widths, u"\"", true, display)
            : qvStringList_importFromTextFile(file, strings.list, columns, separators, u"#", widths, u"\"", true);
  // Done whatever the status, since a failed import may already have changed the rows. The box
  // then shows the list from its first row.
  mdlDialog_listBoxNRowsChanged(listBox);
  mdlDialog_listBoxSetTopRow(listBox, 0);
  return status;
}

// Compares two rows by one column and, on a tie, by the column sorted before it. Flags of 0
// reverse the order. A missing row or cell gives 0. The remembered columns change with each direct
// call, so the result of a tie depends on earlier calls.
QV_EXPORT int qvListBox_compareRowsByColumn(ListModelP model, ListRowP row1, ListRowP row2, int flags, int column) {
  bool recursive = (flags & QVLISTBOX_COMPARE_Recursive) != 0;
  int result = 0;
  ListCellP a = row1 ? mdlListRow_getCellAtIndex(row1, column) : nullptr;
  ListCellP b = row2 ? mdlListRow_getCellAtIndex(row2, column) : nullptr;
  if (a && b) {
    // Exchanging the cells reverses the order without touching compareCells: 5 against 9 is
    // compared as 9 against 5 and gives 1 instead of -1.
    if (flags == 0) std::swap(a, b);
    result = compareCells(a, b);
    int columns = model ? mdlListModel_getColumnCount(model) : 0;
    // The remembered column may come from a model with more columns, so it is checked against this
    // one. The recursive flag stops the tie-break after one further column.
    if (result == 0 && column < columns && gPreviousColumn != column && gPreviousColumn >= 0 &&
        gPreviousColumn < columns && !recursive) {
      // The tie-break keeps the rows in the order given (its flags are never 0).
      result = qvListBox_compareRowsByColumn(model, row1, row2, QVLISTBOX_COMPARE_Recursive | QVLISTBOX_COMPARE_Ascending,
                                             gPreviousColumn);
    }
  }
  // A tie-break call must not count as a sort by its column, or it would overwrite the pair of
  // columns it was derived from.
  if (!recursive) {
    // Repeated calls for the same column, as one sort makes them, leave the previous column alone.
    // The old last column has to be saved before the next line replaces it.
    if (column != gLastColumn) gPreviousColumn = gLastColumn;
    gLastColumn = column;
  }
  return result;
}

// The remembered columns outlive a single sort, so a test that depends on the tie-break has to
// start from this known state.
QV_EXPORT void qvListBox_resetCompareStateForTests(void) {
  gLastColumn = 0;
  gPreviousColumn = 0;
}

}  // extern "C"
