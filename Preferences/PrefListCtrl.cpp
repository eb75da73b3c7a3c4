// PrefListCtrl: splitting and joining entry texts, rows and sorting (see PrefListCtrl.h).
#include "PrefListCtrl.h"

#include <QHeaderView>
#include <algorithm>
#include <vector>

#include "PrefTexts.h"
#include "qvString/qvStringToken.h"

namespace {

// Cuts entry texts into the cells of a flat tree and joins the cells again. AddRow fills a row
// through GetColumnText and finds a duplicate by comparing the new text with what GetRowText, by
// way of Qualify, joins from the rows. A row can also carry a value under Qt::UserRole of column
// 0, and a header click sorts by that value, not by the cell texts. Rows are known by position, so
// adding, removing or sorting can change which row a number means.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

}  // namespace

CPrefListCtrl::CPrefListCtrl(QWidget* parent) : QTreeWidget(parent) {
  setRootIsDecorated(false);
  setUniformRowHeights(true);
  // A new QTreeWidget starts with one column; dropping it makes the first AddColumn(0, ...) the
  // only column and not a second one.
  setColumnCount(0);
  header()->setSectionsClickable(true);
  header()->setStretchLastSection(false);  // columns keep the widths they are given
  connect(header(), &QHeaderView::sectionClicked, this, [this](int) { OnColumnClick(); });
}

// nCol runs from 0 to the present column count; anything else gives -1 and changes nothing. Only
// the header titles move up for the new column, not the cells of rows already there, so columns
// come before rows.
int CPrefListCtrl::AddColumn(int nCol, unsigned nTitleId, int nWidth) {
  const int count = columnCount();
  if (nCol < 0 || nCol > count) return -1;
  QTreeWidgetItem* head = headerItem();
  QStringList titles;
  for (int c = 0; c < count; ++c) titles << head->text(c);
  titles.insert(nCol, q(pref::text(nTitleId)));
  setColumnCount(count + 1);
  setHeaderLabels(titles);
  setColumnWidth(nCol, nWidth);
  headerItem()->setTextAlignment(nCol, Qt::AlignLeft);
  return nCol;
}

// Reads the fields from the start up to nCol on each call. The count in used is how far the reader
// advanced, and 0 ends the search with an empty result.
std::u16string CPrefListCtrl::GetColumnText(const std::u16string& text, char16_t chSep, char16_t chQualifier, int nCol) {
  const char16_t sep[2] = {chSep, 0};
  const char16_t quote[2] = {chQualifier, 0};
  if (chSep == 0 && nCol > 0) return {};
  std::vector<char16_t> field(kMaxField + 1);
  const char16_t* p = text.c_str();
  for (int i = 0;; ++i) {
    field[0] = 0;
    const size_t used = qvStringToken_getCSV(field.data(), p, u" ", u" ", nullptr, sep, nullptr, quote, kMaxField);
    if (i == nCol) return used ? std::u16string(field.data()) : std::u16string();
    if (used == 0) return {};
    p += used;
  }
}

// With the double quote as qualifier, a"b becomes "a""b", and x;y becomes "x;y" when ; is one of
// the characters given.
std::u16string CPrefListCtrl::Qualify(const std::u16string& text, char16_t chQualifier, char16_t a, char16_t b) {
  if (!chQualifier) return text;
  const bool protect = text.find(chQualifier) != std::u16string::npos || (a && text.find(a) != std::u16string::npos) ||
                       (b && text.find(b) != std::u16string::npos);
  if (!protect) return text;
  std::u16string out(1, chQualifier);
  for (char16_t c : text) {
    out += c;
    if (c == chQualifier) out += c;  // a doubled qualifier reads back as one
  }
  return out + chQualifier;
}

std::u16string CPrefListCtrl::CellText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->text(column).toStdU16String() : std::u16string();
}

std::u16string CPrefListCtrl::GetRowText(int nItem, char16_t chSep, char16_t chQualifier, char16_t alsoProtect) const {
  const QTreeWidgetItem* item = topLevelItem(nItem);
  if (!item) return {};
  const int columns = std::max(1, columnCount());
  std::u16string out;
  for (int c = 0; c < columns; ++c) {
    if (c > 0 && chSep) out += chSep;
    const std::u16string cell = item->text(c).toStdU16String();
    out += chSep || alsoProtect ? Qualify(cell, chQualifier, chSep, alsoProtect) : cell;
    // Without a separator the row is its first cell alone.
    if (!chSep) break;
  }
  return out;
}

bool CPrefListCtrl::AddRow(int nPos, const std::u16string& text, char16_t chSep, char16_t chQualifier, int nColumns,
                           bool bAllowDuplicates) {
  if (text.empty()) return false;
  const QString wanted = q(text);
  if (!bAllowDuplicates)
    for (int row = 0; row < RowCount(); ++row)
      if (q(GetRowText(row, chSep, chQualifier)).compare(wanted, Qt::CaseInsensitive) == 0) {
        // takeTopLevelItem hands over ownership, so the row has to be deleted here. The new row
        // takes its place, whatever nPos was.
        delete takeTopLevelItem(row);
        nPos = row;
        break;
      }
  if (columnCount() < std::max(1, nColumns)) setColumnCount(std::max(1, nColumns));
  auto* item = new QTreeWidgetItem;
  for (int c = 0; c < std::max(1, nColumns); ++c) item->setText(c, q(GetColumnText(text, chSep, chQualifier, c)));
  // A negative nPos puts the row first, one past the end puts it last.
  insertTopLevelItem(std::clamp(nPos, 0, RowCount()), item);
  return true;
}

void CPrefListCtrl::DeleteAllRows() { clear(); }

void CPrefListCtrl::DeleteRow(int nItem) {
  if (nItem >= 0 && nItem < RowCount()) delete takeTopLevelItem(nItem);
}

void CPrefListCtrl::SetItemData(int row, const QVariant& data) {
  if (QTreeWidgetItem* item = topLevelItem(row)) item->setData(0, Qt::UserRole, data);
}

QVariant CPrefListCtrl::ItemData(int row) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  return item ? item->data(0, Qt::UserRole) : QVariant();
}

std::vector<int> CPrefListCtrl::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < RowCount(); ++row)
    if (topLevelItem(row)->isSelected()) rows.push_back(row);
  return rows;
}

void CPrefListCtrl::SelectRow(int row, bool focus) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item) return;
  // Making a row current can itself change the selection, so this comes before setSelected.
  if (focus) setCurrentItem(item);
  item->setSelected(true);
}

int CPrefListCtrl::CompareItems(const QVariant& a, const QVariant& b) const {
  // Rows without item data sort as empty texts.
  const std::u16string x = a.toString().toStdU16String(), y = b.toString().toStdU16String();
  // Code units are compared, so 10 comes before 9 and B before a.
  const int order = x.compare(y);
  return m_bSortAscending ? order : -order;
}

void CPrefListCtrl::OnColumnClick() {
  // The flag starts as true and is turned before sorting, so the first click sorts in descending
  // order.
  m_bSortAscending = !m_bSortAscending;
  std::vector<QTreeWidgetItem*> items;
  while (topLevelItemCount() > 0) items.push_back(takeTopLevelItem(0));
  // Rows with equal data keep their order in both directions. The taken items belong to this
  // function until they are added again.
  std::stable_sort(items.begin(), items.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
    return CompareItems(a->data(0, Qt::UserRole), b->data(0, Qt::UserRole)) < 0;
  });
  for (QTreeWidgetItem* item : items) addTopLevelItem(item);
}
