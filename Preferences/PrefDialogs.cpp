// PrefDialogs: the multi-entry value dialog and the regular-expression tester (see
// PrefDialogs.h).
#include "PrefDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "PrefApp.h"
#include "PrefConfig.h"
#include "PrefListCtrl.h"
#include "PrefTexts.h"
#include "PrefUi.h"
#include "qvString/qvStringMatch.h"

namespace {

// Builds and runs two dialogs: one edits a separated text as rows, the other tries a wildcard or
// regular-expression pattern on a sample. In the first, FillList cuts m_strValue into rows, the
// buttons change only the rows, and OnOK alone joins them back into m_strValue, so cancelling
// keeps the text that was passed in. Selection and text changes both end in UpdateButtonStates,
// which decides what may be clicked. In the second, TakeTexts copies the boxes into members and
// OnTestMatch hands them to pref::regexTestResult, which needs no dialog.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

enum {
  IDC_VALUES = 9338, IDC_ENTRY = 9339, IDC_BROWSE = 9335, IDC_INSERT = 1514, IDC_DELETE = 1515,
  IDC_UP = 1516, IDC_DOWN = 1517, IDC_OK = 1, IDC_CANCEL = 2,
};

enum { IDC_LEVEL = 11055, IDC_LEVEL_LABEL = 11056, IDC_PATTERN = 11057, IDC_PATTERN_LABEL = 11058,
       IDC_SAMPLE_LABEL = 11064, IDC_SAMPLE = 11063, IDC_TEST = 11061, IDC_RESULT_LABEL = 11062, IDC_RESULT = 11060 };

// The position in this array is the level: OnTestMatch passes the combo box index straight to the
// matcher, so entries must stay in this order.
constexpr const char16_t* kLevelItems[] = {
    u"0 - No regular expressions allowed",
    u"1 - DOS Wildcards (? and *)",
    u"2 - DOS Wildcards with ranges & subsets",
    u"3 - DOS Wildcards with ranges, subsets & substrings",
    u"4 - PERL Regular Expressions",
    u"5 - POSIX Extended Regular Expressions",
};

constexpr const char16_t* kNoTemplate = u"No Template String";
constexpr const char16_t* kNoSample = u"No Test String";
constexpr const char16_t* kSyntaxError = u"Syntax Error in Regex: %d";
constexpr const char16_t* kMatch = u"Match";
constexpr const char16_t* kNoMatch = u"No Match";

}  // namespace

// --- CConfigSettingDlg -----------------------------------------------------------------------

CConfigSettingDlg::CConfigSettingDlg(QWidget* parent, const std::u16string& value, bool bBrowse, char16_t chEntrySep,
                                     char16_t chQualifier, char16_t chColumnSep, int nColumns)
    : CResizableDlg(9365, parent, 1, 580, 400),
      m_strValue(value),
      m_chEntrySep(chEntrySep),
      m_chQualifier(chQualifier),
      m_chColumnSep(chColumnSep),
      m_bBrowse(bBrowse),
      m_nColumns(std::max(1, nColumns)) {
  setWindowTitle(QStringLiteral("Multi-Entry Values"));
  setSizeGripEnabled(false);
  resize(380, 250);
  m_list = AddControl(IDC_VALUES, new CPrefListCtrl, QRect(8, 8, 272, 194));
  m_list->setHeaderHidden(true);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_entry = AddControl(IDC_ENTRY, new QLineEdit, QRect(8, 212, 240, 24));
  AddControl(IDC_BROWSE, new QPushButton(QStringLiteral("...")), QRect(252, 212, 28, 24));
  AddControl(IDC_INSERT, new QPushButton(QStringLiteral("&Insert")), QRect(290, 80, 82, 26));
  AddControl(IDC_DELETE, new QPushButton(QStringLiteral("&Delete")), QRect(290, 110, 82, 26));
  AddControl(IDC_UP, new QPushButton(QStringLiteral("Move &Up")), QRect(290, 146, 82, 26));
  AddControl(IDC_DOWN, new QPushButton(QStringLiteral("Move Do&wn")), QRect(290, 176, 82, 26));
  AddControl(IDC_OK, new QPushButton(QStringLiteral("&OK")), QRect(290, 8, 82, 26));
  AddControl(IDC_CANCEL, new QPushButton(QStringLiteral("&Cancel")), QRect(290, 38, 82, 26));
  Button(IDC_OK)->setDefault(true);
  // A virtual call in a constructor reaches this class's own version. It follows the AddControl
  // calls because it refers to those controls by id.
  RegisterAnchors();
  SetMinTrackSize(200, 240);

  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnItemChangedValues(); });
  connect(Button(IDC_OK), &QPushButton::clicked, this, [this] { OnOK(); });
  connect(Button(IDC_CANCEL), &QPushButton::clicked, this, [this] { reject(); });
  connect(Button(IDC_UP), &QPushButton::clicked, this, [this] { OnMoveUp(); });
  connect(Button(IDC_DOWN), &QPushButton::clicked, this, [this] { OnMoveDown(); });
  connect(Button(IDC_INSERT), &QPushButton::clicked, this, [this] { OnInsert(); });
  connect(Button(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(Button(IDC_BROWSE), &QPushButton::clicked, this, [this] { OnBrowse(); });
  // textChanged also fires for setText and clear made by code, so emptying the box after an insert
  // disables Insert again.
  connect(m_entry, &QLineEdit::textChanged, this, [this] { UpdateButtonStates(); });
}

// Gives null when the id does not belong to a push button. The callers here use the result
// unchecked, so pass only button ids, and only after the controls exist.
QPushButton* CConfigSettingDlg::Button(int id) const { return qobject_cast<QPushButton*>(GetDlgItem(id)); }

void CConfigSettingDlg::RegisterAnchors() {
  AddAnchor(IDC_VALUES, ANCHOR_STRETCH_WIDTH | ANCHOR_STRETCH_HEIGHT | ANCHOR_TOP);
  AddAnchor(IDC_ENTRY, ANCHOR_STRETCH_WIDTH | ANCHOR_BOTTOM);
  AddAnchor(IDC_BROWSE, ANCHOR_RIGHT | ANCHOR_BOTTOM);
  for (int id : {IDC_INSERT, IDC_DELETE, IDC_UP, IDC_DOWN, IDC_OK, IDC_CANCEL}) AddAnchor(id, ANCHOR_RIGHT | ANCHOR_TOP);
}

void CConfigSettingDlg::RegisterToolTips() {
  AddTool(IDC_VALUES, 7005);
  AddTool(IDC_ENTRY, 7006);
  AddTool(IDC_INSERT, 7007);
  AddTool(IDC_DELETE, 7008);
  AddTool(IDC_OK, 7009);
  AddTool(IDC_CANCEL, 7004);
  AddTool(IDC_BROWSE, 7010);
}

bool CConfigSettingDlg::OnInitDialog() {
  CResizableDlg::OnInitDialog();
  if (m_list->columnCount() == 0 || m_list->headerItem()->text(0).isEmpty()) {
    m_list->setColumnCount(0);
    // The division relies on the constructor having raised m_nColumns to at least 1. A list 272
    // wide with three columns gives (272 - 5) / 3 = 89 for each.
    for (int c = 0; c < m_nColumns; ++c) m_list->AddColumn(c, 5018, (m_list->width() - 5) / m_nColumns);
  }
  // Rows are filled only after the columns they are split into have been set up.
  FillList();
  const QIcon bulb = theApp().LoadIconSized(502, 0, 0);
  Button(IDC_UP)->setIcon(bulb);
  Button(IDC_DOWN)->setIcon(bulb);
  if (m_bBrowse) resize(width() + 200, height());
  UpdateButtonStates();
  RegisterToolTips();
  return true;
}

void CConfigSettingDlg::insertEntry(int pos, const std::u16string& text) {
  m_list->AddRow(pos, text, m_chColumnSep, m_chQualifier, m_nColumns, false);
}

// Scans with two positions: s is where the current entry starts, p is where the search goes on. A
// qualified stretch moves only p, so separators inside it do not end the entry. With ';' and '"',
// the value a;"b;c";d first yields a, then jumps from the quote at 2 past the one at 6, and cuts
// "b;c" at the separator at 7, quotes included; d follows as the last entry.
void CConfigSettingDlg::FillList() {
  m_list->DeleteAllRows();
  const std::u16string& v = m_strValue;
  const size_t len = v.size();
  if (len == 0) return;
  size_t s = 0, p = 0;
  int row = -1;
  do {
    size_t d = v.find(m_chEntrySep, p);
    if (d == std::u16string::npos) d = len;
    // A zero qualifier turns quoting off, and each separator then ends an entry.
    const size_t qpos = m_chQualifier ? v.find(m_chQualifier, p) : std::u16string::npos;
    // The entry ends at d when no qualifier opens before it. With no separator left, d equals len
    // and the rest of the text becomes the entry.
    if (d == len || qpos == std::u16string::npos || qpos > d) {
      const std::u16string entry = v.substr(s, d - s);
      // Empty entries, as between the separators of a;;b, make no row and do not advance the row
      // number.
      if (!entry.empty()) insertEntry(++row, entry);
      s = p = d + 1;
    } else {
      const size_t c = v.find(m_chQualifier, qpos + 1);
      if (c == std::u16string::npos) {  // unbalanced: the rest is one entry
        insertEntry(++row, v.substr(s));
        break;
      }
      p = c + 1;
      // A closing qualifier at the very end leaves nothing to search, so the entry is added here
      // before the loop condition would stop without it.
      if (c + 1 == len) {
        insertEntry(++row, v.substr(s));
        break;
      }
    }
  } while (p > 0 && p < len);
  m_list->SelectRow(0);
}

// Move Up and Move Down look only at the first selected row, the one that move() takes. With three
// rows and row 0 selected, Up is off and Down is on, since 0 differs from 3 - 1.
void CConfigSettingDlg::UpdateButtonStates() {
  m_strEntry = pref::trim(m_entry->text().toStdU16String());
  Button(IDC_OK)->setEnabled(true);
  Button(IDC_CANCEL)->setEnabled(true);
  Button(IDC_INSERT)->setEnabled(!m_strEntry.empty());
  const std::vector<int> selected = m_list->SelectedRows();
  Button(IDC_DELETE)->setEnabled(!selected.empty());
  Button(IDC_BROWSE)->setVisible(m_bBrowse);
  const int rows = m_list->RowCount();
  Button(IDC_UP)->setEnabled(!selected.empty() && rows >= 2 && selected.front() != 0);
  Button(IDC_DOWN)->setEnabled(!selected.empty() && rows >= 2 && selected.front() != rows - 1);
}

void CConfigSettingDlg::OnItemChangedValues() {
  const std::vector<int> selected = m_list->SelectedRows();
  if (!selected.empty()) {
    // Blocks the textChanged signal that setText would raise; the call below then updates the
    // buttons once, also when the selection is empty.
    const QSignalBlocker block(m_entry);
    m_entry->setText(q(m_list->GetRowText(selected.front(), m_chColumnSep, m_chQualifier)));
  }
  UpdateButtonStates();
}

// Adds the trimmed text as the last row, whatever is selected. The check on empty text repeats the
// button's own condition, so a direct call adds no blank row either.
void CConfigSettingDlg::OnInsert() {
  const std::u16string entry = pref::trim(m_entry->text().toStdU16String());
  if (entry.empty()) return;
  insertEntry(m_list->RowCount(), entry);
  m_entry->clear();
  UpdateButtonStates();
}

void CConfigSettingDlg::OnDelete() {
  const std::vector<int> selected = m_list->SelectedRows();
  if (selected.empty()) return;
  // A single row goes at once; only a larger selection asks first, and an answer other than Yes
  // leaves the rows alone.
  if (selected.size() > 1) {
    const std::u16string question = pref::formatInt(pref::text(5019), static_cast<int>(selected.size()));
    if (pref::ui().messageBox(pref::text(5000), question, pref::MB_YESNO, pref::MB_ICONQUESTION) != pref::IDYES) {
      UpdateButtonStates();
      return;
    }
  }
  // Deletes from the back, relying on SelectedRows being in ascending order. For rows 1 and 3,
  // removing 1 first would shift the other to 2 and the second call would hit the wrong row.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) m_list->DeleteRow(*it);
  UpdateButtonStates();
}

// Within this class the name hides QWidget::move, so moving the window itself needs the qualified
// name.
void CConfigSettingDlg::move(int by) {
  const std::vector<int> selected = m_list->SelectedRows();
  if (selected.empty()) return;
  const int row = selected.front();
  const int target = row + by;
  if (target < 0 || target >= m_list->RowCount()) return;
  // The text has to be read before the row is deleted. It is taken in the protected form that OnOK
  // also uses, because insertEntry splits it into columns again.
  const std::u16string text = m_list->GetRowText(row, m_chColumnSep, m_chQualifier, m_chEntrySep);
  m_list->DeleteRow(row);
  m_list->clearSelection();
  // The target index needs no correction after the deletion. Moving A down in A, B, C leaves B, C,
  // and inserting at 1 gives B, A, C; moving C up leaves A, B, and inserting at 1 gives A, C, B.
  insertEntry(target, text);
  m_list->SelectRow(target);
}

void CConfigSettingDlg::OnMoveUp() { move(-1); }
void CConfigSettingDlg::OnMoveDown() { move(+1); }

// The chosen path only replaces the text of the entry box; it becomes a row when Insert is
// clicked. An empty path changes nothing.
void CConfigSettingDlg::OnBrowse() {
  pref::FileRequest request;
  request.title = pref::text(5017);
  const std::u16string path = pref::ui().chooseFile(request);
  if (path.empty()) return;
  m_entry->setText(q(path));
  UpdateButtonStates();
}

void CConfigSettingDlg::OnOK() {
  m_strValue.clear();
  for (int row = 0; row < m_list->RowCount(); ++row) {
    // The entry separator and the qualifier inside a row are protected, so the value reads back
    // into the same rows.
    const std::u16string text = pref::trim(m_list->GetRowText(row, m_chColumnSep, m_chQualifier, m_chEntrySep));
    if (text.empty()) continue;
    m_strValue += text;
    m_strValue += m_chEntrySep;
  }
  // Each row was followed by a separator, so the last one has to go: rows a and b give "a;b;",
  // which is cut to "a;b". Separators at the front are dropped too, and with no rows the value
  // ends up empty.
  size_t b = 0, e = m_strValue.size();
  while (b < e && m_strValue[b] == m_chEntrySep) ++b;
  while (e > b && m_strValue[e - 1] == m_chEntrySep) --e;
  m_strValue = m_strValue.substr(b, e - b);
  accept();
}

// --- RegexTester -----------------------------------------------------------------------------

std::u16string pref::regexTestResult(const std::u16string& pattern, const std::u16string& sample, int level) {
  // The pattern is checked first, so two empty texts report the missing template.
  if (pattern.empty()) return kNoTemplate;
  if (sample.empty()) return kNoSample;
  // This program's matcher takes a pattern equal to the text as a match at every level.
  if (pattern == sample) return kMatch;
  bool matched = false;
  const int status = qvStringMatch_withWildcards(&matched, pattern.c_str(), sample.c_str(),
                                                 static_cast<QVSTRING_WILDCARD_Level>(level), false);
  // A nonzero status is reported with its number, and the matched flag is then ignored.
  if (status != 0) return pref::formatInt(kSyntaxError, status);
  return matched ? kMatch : kNoMatch;
}

RegexTester::RegexTester(QWidget* parent, int nLevel, const std::u16string& pattern, const std::u16string& sample)
    : CResizableDlg(10018, parent, 1, 580, 400), m_strPattern(pattern), m_strSample(sample), m_nLevel(nLevel) {
  setWindowTitle(QStringLiteral("Regular Expression Tester"));
  resize(440, 310);
  AddControl(IDC_LEVEL_LABEL, new QLabel(QStringLiteral("Regex Type:")), QRect(10, 12, 130, 20));
  m_levels = AddControl(IDC_LEVEL, new QComboBox, QRect(145, 10, 285, 24));
  for (const char16_t* item : kLevelItems) m_levels->addItem(q(item));
  AddControl(IDC_PATTERN_LABEL, new QLabel(QStringLiteral("Regular Expression:")), QRect(10, 48, 130, 20));
  m_pattern = AddControl(IDC_PATTERN, new QLineEdit(q(pattern)), QRect(145, 46, 285, 24));
  AddControl(IDC_SAMPLE_LABEL, new QLabel(QStringLiteral("Test String:")), QRect(10, 84, 130, 20));
  m_sample = AddControl(IDC_SAMPLE, new QLineEdit(q(sample)), QRect(145, 82, 285, 24));
  m_test = AddControl(IDC_TEST, new QPushButton(QStringLiteral("Test Match")), QRect(145, 120, 110, 26));
  m_test->setDefault(true);
  AddControl(IDC_RESULT_LABEL, new QLabel(QStringLiteral("Result:")), QRect(10, 162, 130, 20));
  m_result = AddControl(IDC_RESULT, new QLineEdit, QRect(145, 160, 285, 24));
  m_result->setReadOnly(true);
  RegisterAnchors();
  SetMinTrackSize(420, 300);
  connect(m_test, &QPushButton::clicked, this, [this] { OnTestMatch(); });
  // textEdited fires only for typing, so the setText calls in OnTestMatch do not lead back into
  // TakeTexts.
  connect(m_pattern, &QLineEdit::textEdited, this, [this] { TakeTexts(); });
  connect(m_sample, &QLineEdit::textEdited, this, [this] { TakeTexts(); });
}

void RegexTester::RegisterAnchors() {
  for (int id : {IDC_LEVEL_LABEL, IDC_PATTERN_LABEL, IDC_SAMPLE_LABEL, IDC_RESULT_LABEL, IDC_RESULT})
    AddAnchor(id, ANCHOR_LEFT | ANCHOR_TOP);
  for (int id : {IDC_LEVEL, IDC_PATTERN, IDC_SAMPLE}) AddAnchor(id, ANCHOR_STRETCH_WIDTH | ANCHOR_TOP);
}

bool RegexTester::OnInitDialog() {
  CResizableDlg::OnInitDialog();
  // Keeps the start level within the six list entries: -1 selects 0 and 9 selects 5. The user's
  // later choice stays in the combo box and is not written to m_nLevel.
  m_levels->setCurrentIndex(std::clamp(m_nLevel, 0, 5));
  TakeTexts();
  return true;
}

void RegexTester::TakeTexts() {
  m_strPattern = pref::trim(m_pattern->text().toStdU16String());
  m_strSample = pref::trim(m_sample->text().toStdU16String());
  m_test->setEnabled(true);
}

// Reads the boxes afresh, so text set by code counts as well, then writes the trimmed texts back
// so that the boxes show exactly what was tested.
std::u16string RegexTester::OnTestMatch() {
  TakeTexts();
  m_strResult = pref::regexTestResult(m_strPattern, m_strSample, m_levels->currentIndex());
  m_pattern->setText(q(m_strPattern));
  m_sample->setText(q(m_strSample));
  m_result->setText(q(m_strResult));
  return m_strResult;
}
