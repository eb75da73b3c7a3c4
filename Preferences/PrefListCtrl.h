// PrefListCtrl: the report list of the Preferences program (CPrefListCtrl): the page list of
// the wizard and the rows of the multi-entry value dialog. A row is an entry text split into
// columns; joining the columns gives the entry back.
//
// Entry text: fields separated by a separator character; a field may be enclosed in the
// qualifier character (usually the double quote), inside which separators do not count and a
// doubled qualifier stands for one; blanks around a field are not part of it. Joining encloses
// a column that holds the separator or the qualifier and doubles the qualifiers inside, so
// split(join(row)) is the row again.
#pragma once

#include <QTreeWidget>
#include <string>

class CPrefListCtrl : public QTreeWidget {
  Q_OBJECT
 public:
  static constexpr size_t kMaxField = 1024;
  explicit CPrefListCtrl(QWidget* parent = nullptr);

  int AddColumn(int nCol, unsigned nTitleId, int nWidth);
  bool AddRow(int nPos, const std::u16string& text, char16_t chSep, char16_t chQualifier, int nColumns,
              bool bAllowDuplicates);
  // The row's columns joined with chSep. A column holding chSep, chQualifier or alsoProtect is
  // enclosed in chQualifier (when one is given) with its qualifiers doubled.
  std::u16string GetRowText(int nItem, char16_t chSep, char16_t chQualifier, char16_t alsoProtect = 0) const;
  // Field nCol of text (fields read with the quote-aware token reader); with no separator the
  // whole text is field 0.
  static std::u16string GetColumnText(const std::u16string& text, char16_t chSep, char16_t chQualifier, int nCol);
  // Encloses text in chQualifier, doubling the qualifiers inside, when it holds one of the
  // characters given (0 entries ignored) or the qualifier itself.
  static std::u16string Qualify(const std::u16string& text, char16_t chQualifier, char16_t a, char16_t b = 0);
  void DeleteAllRows();
  void DeleteRow(int nItem);
  int RowCount() const { return topLevelItemCount(); }
  std::u16string CellText(int row, int column) const;
  void SetItemData(int row, const QVariant& data);
  QVariant ItemData(int row) const;
  // The rows selected, first to last.
  std::vector<int> SelectedRows() const;
  void SelectRow(int row, bool focus = true);

  // Header click: reverses the order flag and sorts by the rows' item data as texts.
  void OnColumnClick();
  bool SortAscending() const { return m_bSortAscending; }
  virtual int CompareItems(const QVariant& a, const QVariant& b) const;

 private:
  bool m_bSortAscending = true;
};
