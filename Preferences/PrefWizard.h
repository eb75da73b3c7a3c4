// PrefWizard: the wizard window of the Preferences program and the page contract.
//
//   CWizardPage         the base of every setting page and of the left pane: created once,
//                       then only moved, shown and hidden; loads its controls from a store and
//                       saves them back (a page never opened writes only the variables the
//                       current store lacks); reports changes with WM_PAGE_MODIFIED; browse
//                       and multi-entry services; the Enter and Tab rules; a scroller while
//                       its frame is smaller than its minimum size.
//   CPageNotAvailable   the panel of a page whose settings this version does not hold: it
//                       loads and saves nothing, so the file's values for it stay as they are.
//   CLeftPane           the page list (list 1504).
//   CPreferencesWizard  dialog 100: page list, page frame, configuration file box, focus help,
//                       Save / Cancel / Load Default Preferences; owns the 27 pages, the two
//                       stores and the file (CPreferencesConfig).
//
// Design notes - m_bModified: FALSE after the start (except with a new current file and a
// default file), after LoadCurrentConfig and after a successful save; TRUE after Load Default
// Preferences, after choosing a file that does not exist yet and whenever a page reports a
// change. "&Save" is enabled exactly while it is set.
#pragma once

#include <QEvent>
#include <functional>
#include <string>
#include <vector>

#include "PrefConfig.h"
#include "PrefResizable.h"

class CPreferencesWizard;
class CPrefListCtrl;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

constexpr int WM_USER = 0x0400;
constexpr int WM_PAGE_MODIFIED = WM_USER + 500;

// The event a page sends its wizard: the page, and whether it is modified now.
class PageModifiedEvent : public QEvent {
 public:
  static QEvent::Type kind() { return static_cast<QEvent::Type>(QEvent::User + WM_PAGE_MODIFIED); }
  PageModifiedEvent(QWidget* page, bool modified) : QEvent(kind()), wParam(page), lParam(modified) {}
  QWidget* wParam;
  bool lParam;
};

class CWizardPage : public CResizableDlg {
  Q_OBJECT
 public:
  CWizardPage(int nPageIndex, QSize minimumSize, unsigned nDialogId, CPreferencesWizard* pWizard);
  ~CWizardPage() override;

  void RegisterAnchors() override {}
  virtual bool CreatePage(QWidget* pParent, const QRect* pRect);
  virtual void DestroyPage();
  virtual void OnPageSelected() {}
  int GetPageIndex() const { return m_nPageIndex; }
  void MovePage(const QRect& rect);
  void SetModified(bool bModified);
  virtual bool LoadFromStore(int nStore);
  virtual bool SaveToStore(CPreferencesWizard* pWizard);
  virtual bool WantsTabKey() const { return false; }
  unsigned GetDialogId() const { return DialogId(); }
  // The wizard while the page has a window; null otherwise.
  CPreferencesWizard* GetWizard() const;
  bool HasWindow() const { return m_bCreated; }

  bool EditMultiEntryValue(std::u16string& strValue, bool bBrowse, char16_t chEntrySep, char16_t chQualifier,
                           char16_t chColumnSep, int nColumns);
  void OnValueChanged() { SetModified(true); }
  bool BrowseForFolder(std::u16string& strPath);
  bool BrowseForFile(std::u16string& strValue, bool bMultiEntry);

  int m_nPendingStore = STORE_CURRENT;
  CDlgScroller& Scroller() { return m_scroller; }

 protected:
  // Builds the page's controls; called once, when the window is created.
  virtual void BuildControls() {}
  // Dialog data exchange: the controls into the members (bSave) or back.
  virtual void UpdateData(bool /*bSave*/) {}
  bool OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  // Fills the update area in the menu colour through an off-screen copy (CPrefsMemDC).
  void paintEvent(QPaintEvent* event) override;

  int m_nPageIndex;
  CPreferencesWizard* m_pWizard;
  CDlgScroller m_scroller;
  bool m_bCreated = false;
};

class CPageNotAvailable : public CWizardPage {
  Q_OBJECT
 public:
  CPageNotAvailable(int nPageIndex, QSize minimumSize, unsigned nDialogId, CPreferencesWizard* pWizard,
                    unsigned nTitleId);
  bool LoadFromStore(int) override { return true; }
  bool SaveToStore(CPreferencesWizard*) override { return true; }

 protected:
  void BuildControls() override;

 private:
  unsigned m_nTitleId;
};

class CLeftPane : public CWizardPage {
  Q_OBJECT
 public:
  explicit CLeftPane(CPreferencesWizard* pWizard);
  void RegisterAnchors() override;
  void RegisterToolTips() override;
  void FillPageList();
  bool ShowPane(QWidget* parent, const QRect& rect);
  bool LoadFromStore(int) override { return true; }
  bool SaveToStore(CPreferencesWizard*) override { return true; }
  CPrefListCtrl* List() const { return m_list; }

 protected:
  void BuildControls() override;
  bool OnInitDialog() override;

 private:
  CPrefListCtrl* m_list = nullptr;
};

// One row of the page table.
struct PrefPageRow {
  int row;
  unsigned titleId;
  int index;
  const char* className;
  unsigned dialogId;
  int minWidth, minHeight;
  int creation;
};
const std::vector<PrefPageRow>& prefPageTable();

class CPreferencesWizard : public CResizableDlg, public CPreferencesConfig {
  Q_OBJECT
 public:
  enum {
    IDC_CONFIG_LABEL = 1507, IDC_CONFIG_PATH = 1508, IDC_CONFIG_BROWSE = 1509, IDC_LEFT_FRAME = 1503,
    IDC_PAGE_FRAME = 1502, IDC_VARIABLE_LABEL = 9514, IDC_VARIABLE = 9513, IDC_DESCRIPTION_LABEL = 1505,
    IDC_DESCRIPTION = 1506, IDC_SAVE = 1510, IDC_LOAD_DEFAULTS = 1511, IDC_CANCEL = 2,
  };
  // Makes the page of a table row; the default makes the "not available" panel. The pages of
  // a later version, and tests, install their own.
  using PageFactory = std::function<CWizardPage*(const PrefPageRow&, CPreferencesWizard*)>;
  static void SetPageFactory(PageFactory factory);

  CPreferencesWizard();
  ~CPreferencesWizard() override;

  void RegisterAnchors() override;
  void RegisterToolTips() override;
  void OnLayoutChanged() override;
  bool CreatePages();
  bool CreateLeftPane();

  void SelectPage(int nPageIndex);
  void LoadPagesFromStore(int nStore);
  bool LoadCurrentConfig();
  bool SavePreferences();
  void UpdateButtons();
  int OnPageModified(QWidget* wParam, bool lParam);
  QRect GetPageFrameRect() const;
  QRect GetLeftPaneRect() const;

  void OnBrowseConfig();
  void OnSave();
  void OnCancel();
  void OnLoadDefaults();
  // Focus help for the control that has the focus now.
  void OnFocusChanged(QWidget* now);

  const std::vector<CWizardPage*>& Pages() const { return m_pages; }
  CWizardPage* CurrentPage() const { return m_nCurrent >= 0 ? m_pages[static_cast<size_t>(m_nCurrent)] : nullptr; }
  CLeftPane* LeftPane() const { return m_leftPane; }
  QPushButton* Button(int id) const;
  QLineEdit* PathBox() const;
  QLineEdit* VariableBox() const;
  QPlainTextEdit* DescriptionBox() const;

  void reject() override;  // Cancel, Escape and the close command

 protected:
  bool OnInitDialog() override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  std::vector<CWizardPage*> m_pages;
  CLeftPane* m_leftPane = nullptr;
  int m_nCurrent = -1;
  QWidget* m_lastFocus = nullptr;
  bool m_closing = false;
  QMetaObject::Connection m_focusWatch;
};
