// PrefDialogs: the two modal dialogs the pages open.
//
//   CConfigSettingDlg (dialog 9365, "Multi-Entry Values") edits a list-valued text: entries
//     separated by the entry separator, each split into columns by the column separator, the
//     qualifier protecting separators. FillList splits the value into rows (duplicates,
//     ignoring case, collapse into the position of the first), OK joins them again; joining
//     qualifies what needs it, so OK without edits gives the value back.
//   RegexTester (dialog 10018, "Regular Expression Tester") tries a pattern against a sample
//     at a wildcard level with the toolkit's matcher, ignoring case.
#pragma once

#include <string>

#include "PrefResizable.h"

class CPrefListCtrl;
class QComboBox;
class QLineEdit;
class QPushButton;

class CConfigSettingDlg : public CResizableDlg {
  Q_OBJECT
 public:
  CConfigSettingDlg(QWidget* parent, const std::u16string& value, bool bBrowse, char16_t chEntrySep,
                    char16_t chQualifier, char16_t chColumnSep, int nColumns);
  void RegisterAnchors() override;
  void RegisterToolTips() override;

  void FillList();
  void UpdateButtonStates();
  void OnItemChangedValues();
  void OnInsert();
  void OnDelete();
  void OnMoveUp();
  void OnMoveDown();
  void OnBrowse();
  // "&OK": rebuilds m_strValue from the rows and ends with Accepted.
  void OnOK();

  CPrefListCtrl* List() const { return m_list; }
  QLineEdit* Entry() const { return m_entry; }
  QPushButton* Button(int id) const;

  std::u16string m_strEntry;
  std::u16string m_strValue;
  char16_t m_chEntrySep, m_chQualifier, m_chColumnSep;
  bool m_bBrowse;
  int m_nColumns;

 protected:
  bool OnInitDialog() override;

 private:
  void insertEntry(int pos, const std::u16string& text);
  void move(int by);
  CPrefListCtrl* m_list;
  QLineEdit* m_entry;
};

class RegexTester : public CResizableDlg {
  Q_OBJECT
 public:
  RegexTester(QWidget* parent, int nLevel, const std::u16string& pattern, const std::u16string& sample);
  void RegisterAnchors() override;
  // "Test Match": the result text, also shown in box 11060.
  std::u16string OnTestMatch();
  // The texts of the boxes into the members, trimmed.
  void TakeTexts();

  QComboBox* Levels() const { return m_levels; }
  QLineEdit* PatternBox() const { return m_pattern; }
  QLineEdit* SampleBox() const { return m_sample; }
  QLineEdit* ResultBox() const { return m_result; }

  std::u16string m_strPattern, m_strSample, m_strResult;
  int m_nLevel;

 protected:
  bool OnInitDialog() override;

 private:
  QComboBox* m_levels;
  QLineEdit *m_pattern, *m_sample, *m_result;
  QPushButton* m_test;
};

namespace pref {
// The tester's verdict for a pattern and sample at a level: "No Template String", "No Test
// String", "Syntax Error in Regex: %d", "Match" or "No Match".
std::u16string regexTestResult(const std::u16string& pattern, const std::u16string& sample, int level);
}  // namespace pref
