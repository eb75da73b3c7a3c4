// PrefWizard: the page contract, the page list and the wizard window (see PrefWizard.h).
#include "PrefWizard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWheelEvent>
#include <algorithm>

#include "PrefApp.h"
#include "PrefDialogs.h"
#include "PrefListCtrl.h"
#include "PrefMemDC.h"
#include "PrefTexts.h"
#include "PrefUi.h"

namespace {

// Shows the Preferences window: a list of pages on the left, one page in the frame beside it, and
// the path, description and button controls around them. CreatePages has to run before the window
// is initialised, because SelectPage finds pages in the list it fills. Selecting a row leads
// through SelectPage to CreatePage, which builds a page's controls on first use. Values travel
// from a config file into a store and from there into the pages, and back the same way on Save.
// Pages report edits with a PageModifiedEvent, and m_bModified decides whether Save is enabled and
// whether closing asks.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

CPreferencesWizard::PageFactory& pageFactory() {
  static CPreferencesWizard::PageFactory factory;
  return factory;
}

// Outside the 1 to 29 that OnInitDialog walks through, and the pane is not in m_pages, so
// SelectPage cannot land on it.
constexpr int kLeftPaneIndex = 30;
constexpr unsigned kLeftPaneDialog = 113;
constexpr int kListId = 1504;

}  // namespace

// Built on the first call and kept for the process, so the returned reference stays valid. The
// left pane lists the rows in this order, while CreatePages sorts a copy by creation number; pages
// are therefore looked up by index and not by position.
const std::vector<PrefPageRow>& prefPageTable() {
  static const std::vector<PrefPageRow> table = {
      {1, 2058, 2, "CPageBranding", 9364, 290, 220, 1},
      {2, 9345, 3, "CPageCellHandling", 9350, 290, 210, 2},
      {3, 2006, 4, "CPageCertifying", 9352, 400, 360, 4},
      {4, 7011, 5, "CPageColourTable", 116, 290, 220, 3},
      {5, 5001, 6, "CPageConforming", 101, 440, 370, 5},
      {6, 8313, 7, "CPageCustomReports", 9369, 290, 170, 6},
      {7, 5002, 8, "CPageDrafting", 102, 290, 70, 7},
      {8, 5003, 9, "CPageDrawingScales", 103, 290, 320, 8},
      {9, 5004, 10, "CPageFeatureTables", 104, 290, 420, 9},
      {10, 5008, 15, "CPageFileNamingConvention", 109, 290, 260, 13},
      {11, 10016, 11, "CPageFiles", 105, 290, 450, 10},
      {12, 5006, 12, "CPageLanguages", 106, 290, 290, 11},
      {13, 9347, 14, "CPageLogging", 9358, 400, 190, 12},
      {14, 9342, 17, "CPageModelNamingConvention", 117, 290, 270, 15},
      {15, 8910, 16, "CPageMisc", 9368, 290, 390, 14},
      {16, 5009, 18, "CPageReferenceFiles", 110, 400, 650, 16},
      {17, 5010, 19, "CPageReporting", 111, 290, 630, 17},
      {18, 10007, 20, "CPageScanPeriod", 9367, 290, 320, 18},
      {19, 2065, 29, "CPageWeighting", 9366, 290, 410, 27},
      {20, 2046, 21, "CPageSignatureCell", 9361, 290, 220, 19},
      {21, 2047, 22, "CPageTitleBlock", 9362, 290, 220, 20},
      {22, 5040, 23, "CPageThirdParty", 118, 290, 70, 21},
      {23, 2007, 24, "CPageURLs", 9354, 290, 70, 22},
      {24, 2037, 25, "CPageUsers", 9360, 290, 70, 23},
      {25, 5011, 26, "CPageVersion", 112, 290, 70, 24},
      {26, 5012, 27, "CPageWatermarkIntegrity", 513, 290, 410, 25},
      {27, 5041, 28, "CPageWatermarkPlacement", 9363, 290, 370, 26},
  };
  return table;
}

// --- CWizardPage -----------------------------------------------------------------------------

CWizardPage::CWizardPage(int nPageIndex, QSize minimumSize, unsigned nDialogId, CPreferencesWizard* pWizard)
    : CResizableDlg(nDialogId, pWizard, 0, 580, 400), m_nPageIndex(nPageIndex), m_pWizard(pWizard) {
  // A dialog is a window of its own by default; Qt::Widget makes it a child that sits inside the
  // wizard.
  setWindowFlags(Qt::Widget);
  hide();
  // Pages are painted in the menu colour by paintEvent; the background is not erased first.
  QPalette menu = palette();
  menu.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
  setPalette(menu);
  m_scroller.AttachWnd(this);
  // The minimum size is the scrolled content: a page 420 high in a frame 302 high leaves 118
  // pixels to scroll.
  m_scroller.SetDisplaySize(minimumSize.width(), minimumSize.height());
  resize(minimumSize);
}

CWizardPage::~CWizardPage() { m_scroller.DetachWnd(); }

void CWizardPage::paintEvent(QPaintEvent* event) {
  QPainter target(this);
  const QRect area = event->rect();
  // Declared after target, so it is destroyed first and copies its pixels while the painter is
  // still open.
  CPrefsMemDC dc(&target, &area);
  if (QPainter* p = dc.Painter()) p->fillRect(rect(), palette().color(QPalette::Window));
}

// Builds the page on the first call; later calls move, show and raise it. A null parent builds the
// page without showing it, and a null rectangle keeps the present place.
bool CWizardPage::CreatePage(QWidget* pParent, const QRect* pRect) {
  if (!m_bCreated) {
    // BuildControls is virtual and cannot run in the base constructor, where the derived page does
    // not exist yet. The flag goes up before InitDialog because GetWizard answers null and
    // MovePage does nothing without it.
    BuildControls();
    m_bCreated = true;
    InitDialog();
  }
  if (pParent) {
    if (pRect) MovePage(*pRect);
    show();
    raise();
  }
  return true;
}

void CWizardPage::DestroyPage() {
  DestroyWindow();
  m_bCreated = false;
}

void CWizardPage::MovePage(const QRect& rect) {
  if (m_bCreated) setGeometry(rect);
}

void CWizardPage::SetModified(bool bModified) {
  if (!m_pWizard) return;
  // sendEvent delivers at once, so the event can live on the stack and the wizard's buttons are up
  // to date on return.
  PageModifiedEvent event(this, bModified);
  QCoreApplication::sendEvent(m_pWizard, &event);
}

CPreferencesWizard* CWizardPage::GetWizard() const { return m_bCreated ? m_pWizard : nullptr; }

bool CWizardPage::LoadFromStore(int) { return false; }
// SavePreferences stops at the first false, so a page that takes part in saving has to override
// this.
bool CWizardPage::SaveToStore(CPreferencesWizard*) { return false; }

bool CWizardPage::OnInitDialog() {
  CResizableDlg::OnInitDialog();
  // Reaches direct children, which BuildControls has already made; a control nested in another one
  // or added later gets no filter from here.
  for (QObject* child : children())
    if (auto* w = qobject_cast<QWidget*>(child)) w->installEventFilter(this);
  // LoadPagesFromStore leaves the store number here for a page that has no window yet; after this
  // load the page is back to the current store.
  LoadFromStore(m_nPendingStore);
  m_nPendingStore = STORE_CURRENT;
  RegisterToolTips();
  return true;
}

bool CWizardPage::EditMultiEntryValue(std::u16string& strValue, bool bBrowse, char16_t chEntrySep,
                                      char16_t chQualifier, char16_t chColumnSep, int nColumns) {
  // Takes the typed text into the members first, so a strValue bound to a control is checked and
  // edited in its latest state.
  UpdateData(true);
  // Qualifiers come in pairs, a doubled one included, so an odd count means one was left open:
  // "a;b has one and is refused, "a;b";c has two and passes.
  if (std::count(strValue.begin(), strValue.end(), chQualifier) % 2 != 0) {
    pref::ui().messageBox(pref::text(5000), pref::text(5020), pref::MB_OK, pref::MB_ICONERROR);
    return false;
  }
  CConfigSettingDlg dialog(m_pWizard, strValue, bBrowse, chEntrySep, chQualifier, chColumnSep, nColumns);
  if (pref::runModal(&dialog) == QDialog::Accepted) {
    strValue = dialog.m_strValue;
    SetModified(true);
    UpdateData(false);
  }
  // True also after Cancel; it says the value could be edited, not that it changed.
  return true;
}

bool CWizardPage::BrowseForFolder(std::u16string& strPath) {
  if (!GetWizard()) return false;
  UpdateData(true);
  const std::u16string folder = pref::ui().chooseFolder(pref::text(5016));
  if (folder.empty()) return false;
  strPath = folder;
  SetModified(true);
  UpdateData(false);
  return true;
}

bool CWizardPage::BrowseForFile(std::u16string& strValue, bool bMultiEntry) {
  if (bMultiEntry) {
    if (!EditMultiEntryValue(strValue, true, u';', u'"', 0, 1)) return false;
  } else {
    UpdateData(true);
    pref::FileRequest request;
    request.title = pref::text(5017);
    const std::u16string path = pref::ui().chooseFile(request);
    if (path.empty()) return false;
    strValue = path;
  }
  SetModified(true);
  UpdateData(false);
  return true;
}

// Enter works as Space on buttons, check boxes and combo boxes, does nothing in a one-line edit
// box and breaks the line in a multi-line one; Tab stays with a page that wants it.
bool CWizardPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
    return CResizableDlg::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) return WantsTabKey();
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return CResizableDlg::eventFilter(watched, event);
  if (qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QTextEdit*>(watched)) return false;
  if (qobject_cast<QLineEdit*>(watched)) return true;
  if (auto* w = qobject_cast<QWidget*>(watched)) {
    // The type is copied so that press and release both arrive: a button clicks on the release of
    // Space. The new event passes this filter again, but its key is Space, so it is not translated
    // twice.
    QKeyEvent space(event->type(), Qt::Key_Space, key->modifiers(), QStringLiteral(" "));
    QCoreApplication::sendEvent(w, &space);
  }
  return true;
}

void CWizardPage::resizeEvent(QResizeEvent* event) {
  CResizableDlg::resizeEvent(event);
  m_scroller.ScrollToOrigin(true, true);
  m_scroller.OnSize(width(), height());
  update();
}

void CWizardPage::wheelEvent(QWheelEvent* event) {
  // The scroller refuses the wheel when the page fits, and the event then goes on to the base
  // class.
  if (m_scroller.OnMouseWheel(event->angleDelta().y(), QApplication::wheelScrollLines()))
    event->accept();
  else
    CResizableDlg::wheelEvent(event);
}

// --- CPageNotAvailable -----------------------------------------------------------------------

CPageNotAvailable::CPageNotAvailable(int nPageIndex, QSize minimumSize, unsigned nDialogId,
                                     CPreferencesWizard* pWizard, unsigned nTitleId)
    : CWizardPage(nPageIndex, minimumSize, nDialogId, pWizard), m_nTitleId(nTitleId) {
  RegisterAnchors();
}

void CPageNotAvailable::BuildControls() {
  auto* title = AddControl(1000, new QLabel(q(pref::text(m_nTitleId))), QRect(8, 4, 274, 22));
  title->setStyleSheet(QStringLiteral("font-weight: bold"));  // kept when the dialog font is put on
  auto* text = AddControl(1001, new QLabel(q(pref::text(5100))), QRect(8, 30, 274, 80));
  text->setObjectName(QStringLiteral("notAvailable"));
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  AddAnchor(1000, ANCHOR_STRETCH_WIDTH | ANCHOR_TOP);
  AddAnchor(1001, ANCHOR_STRETCH_WIDTH | ANCHOR_TOP);
}

// --- CLeftPane -------------------------------------------------------------------------------

CLeftPane::CLeftPane(CPreferencesWizard* pWizard) : CWizardPage(kLeftPaneIndex, QSize(100, 300), kLeftPaneDialog, pWizard) {
  RegisterAnchors();
}

void CLeftPane::RegisterAnchors() { AddAnchor(kListId, ANCHOR_STRETCH_HEIGHT); }

void CLeftPane::BuildControls() {
  resize(200, 302);
  m_list = AddControl(kListId, new CPrefListCtrl, QRect(0, 0, 200, 302));
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_list->setHeaderHidden(true);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
    const std::vector<int> rows = m_list->SelectedRows();
    // The item data holds the page index, which is neither the row nor the position in m_pages.
    if (!rows.empty() && m_pWizard) m_pWizard->SelectPage(m_list->ItemData(rows.front()).toInt());
  });
}

bool CLeftPane::OnInitDialog() {
  // Goes past CWizardPage's version: the pane has no settings to load and its list gets no key
  // filter.
  CResizableDlg::OnInitDialog();
  if (m_list->columnCount() == 0 || m_list->headerItem()->text(0).isEmpty()) {
    m_list->setColumnCount(0);
    m_list->AddColumn(0, 5013, m_list->width() - 5);
  }
  FillPageList();
  RegisterToolTips();
  return true;
}

void CLeftPane::RegisterToolTips() { AddTool(kListId, 7000); }

void CLeftPane::FillPageList() {
  for (const PrefPageRow& row : prefPageTable()) {
    m_list->AddRow(m_list->RowCount(), pref::text(row.titleId), 0, 0, 1, false);
    m_list->SetItemData(m_list->RowCount() - 1, row.index);
  }
  // Selecting a row runs the handler set in BuildControls, which reads the item data, so the rows
  // are filled first.
  m_list->SelectRow(0);
}

bool CLeftPane::ShowPane(QWidget* parent, const QRect& rect) {
  if (!CreatePage(parent, &rect)) return false;
  OnPageSelected();
  return true;
}

// --- CPreferencesWizard ----------------------------------------------------------------------

void CPreferencesWizard::SetPageFactory(PageFactory factory) { pageFactory() = std::move(factory); }

CPreferencesWizard::CPreferencesWizard() : CResizableDlg(100, nullptr, 1, 580, 400) {
  setWindowTitle(QStringLiteral("Preferences"));
  setWindowIcon(theApp().LoadIconSized(501, 0, 0));
  resize(680, 480);
  AddControl(IDC_CONFIG_LABEL, new QLabel(QStringLiteral("Config File:")), QRect(8, 11, 88, 20));
  auto* path = AddControl(IDC_CONFIG_PATH, new QLineEdit, QRect(100, 8, 536, 24));
  path->setReadOnly(true);
  AddControl(IDC_CONFIG_BROWSE, new QPushButton(QStringLiteral("...")), QRect(642, 8, 30, 24));
  // Both frames stay hidden. Their anchored rectangles say where the left pane and the current
  // page go.
  AddControl(IDC_LEFT_FRAME, new QGroupBox, QRect(8, 40, 200, 302))->hide();
  AddControl(IDC_PAGE_FRAME, new QGroupBox, QRect(216, 40, 456, 302))->hide();
  AddControl(IDC_VARIABLE_LABEL, new QLabel(QStringLiteral("Focus Item Variable Name:")), QRect(8, 351, 204, 20));
  AddControl(IDC_VARIABLE, new QLineEdit, QRect(216, 348, 320, 24))->setReadOnly(true);
  AddControl(IDC_DESCRIPTION_LABEL, new QLabel(QStringLiteral("Focus Item Description:")), QRect(8, 380, 204, 20));
  AddControl(IDC_DESCRIPTION, new QPlainTextEdit, QRect(216, 378, 456, 56))->setReadOnly(true);
  AddControl(IDC_SAVE, new QPushButton(QStringLiteral("&Save")), QRect(216, 444, 90, 28));
  AddControl(IDC_LOAD_DEFAULTS, new QPushButton(QStringLiteral("Load &Default Preferences")), QRect(312, 444, 200, 28));
  AddControl(IDC_CANCEL, new QPushButton(QStringLiteral("&Cancel")), QRect(582, 444, 90, 28));
  RegisterAnchors();
  SetMinTrackSize(580, 400);

  connect(Button(IDC_CONFIG_BROWSE), &QPushButton::clicked, this, [this] { OnBrowseConfig(); });
  connect(Button(IDC_SAVE), &QPushButton::clicked, this, [this] { OnSave(); });
  connect(Button(IDC_CANCEL), &QPushButton::clicked, this, [this] { OnCancel(); });
  connect(Button(IDC_LOAD_DEFAULTS), &QPushButton::clicked, this, [this] { OnLoadDefaults(); });
  m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CPreferencesWizard::~CPreferencesWizard() {
  disconnect(m_focusWatch);  // focus moves while the windows go
  // Pages hold a pointer to the wizard, so they go while its members still exist.
  for (CWizardPage* page : m_pages) delete page;
  m_pages.clear();
  delete m_leftPane;
  if (theApp().MainWindow() == this) theApp().SetMainWindow(nullptr);
}

QPushButton* CPreferencesWizard::Button(int id) const { return qobject_cast<QPushButton*>(GetDlgItem(id)); }
QLineEdit* CPreferencesWizard::PathBox() const { return qobject_cast<QLineEdit*>(GetDlgItem(IDC_CONFIG_PATH)); }
QLineEdit* CPreferencesWizard::VariableBox() const { return qobject_cast<QLineEdit*>(GetDlgItem(IDC_VARIABLE)); }
QPlainTextEdit* CPreferencesWizard::DescriptionBox() const {
  return qobject_cast<QPlainTextEdit*>(GetDlgItem(IDC_DESCRIPTION));
}

// Growth goes to the page frame, the left frame's height and the wide boxes: 100 pixels more each
// way turn the page frame from 456 x 302 into 556 x 402, while the bottom rows move down by 100.
void CPreferencesWizard::RegisterAnchors() {
  AddAnchor(IDC_LEFT_FRAME, ANCHOR_STRETCH_HEIGHT);
  AddAnchor(IDC_PAGE_FRAME, ANCHOR_STRETCH_WIDTH | ANCHOR_STRETCH_HEIGHT);
  AddAnchor(IDC_CONFIG_LABEL, ANCHOR_LEFT | ANCHOR_TOP);
  AddAnchor(IDC_CONFIG_PATH, ANCHOR_STRETCH_WIDTH | ANCHOR_TOP);
  AddAnchor(IDC_CONFIG_BROWSE, ANCHOR_RIGHT | ANCHOR_TOP);
  for (int id : {IDC_DESCRIPTION_LABEL, IDC_SAVE, IDC_LOAD_DEFAULTS, IDC_VARIABLE_LABEL, IDC_VARIABLE})
    AddAnchor(id, ANCHOR_LEFT | ANCHOR_BOTTOM);
  AddAnchor(IDC_DESCRIPTION, ANCHOR_STRETCH_WIDTH | ANCHOR_BOTTOM);
  AddAnchor(IDC_CANCEL, ANCHOR_RIGHT | ANCHOR_BOTTOM);
}

void CPreferencesWizard::RegisterToolTips() {
  AddTool(IDC_CONFIG_PATH, 7001);
  AddTool(IDC_CONFIG_BROWSE, 7002);
  AddTool(IDC_SAVE, 7003);
  AddTool(IDC_CANCEL, 7004);
}

// Makes the page objects without their controls, which CreatePage builds later. It appends to
// m_pages, so a second run would add the pages twice.
bool CPreferencesWizard::CreatePages() {
  std::vector<PrefPageRow> rows = prefPageTable();
  std::sort(rows.begin(), rows.end(), [](const PrefPageRow& a, const PrefPageRow& b) { return a.creation < b.creation; });
  for (const PrefPageRow& row : rows) {
    // A null from the factory is allowed and gives the placeholder page with the row's index, size
    // and title.
    CWizardPage* page = pageFactory() ? pageFactory()(row, this) : nullptr;
    if (!page)
      page = new CPageNotAvailable(row.index, QSize(row.minWidth, row.minHeight), row.dialogId, this, row.titleId);
    m_pages.push_back(page);
  }
  return true;
}

bool CPreferencesWizard::CreateLeftPane() {
  if (!m_leftPane) m_leftPane = new CLeftPane(this);
  return m_leftPane->ShowPane(this, GetLeftPaneRect());
}

QRect CPreferencesWizard::GetPageFrameRect() const {
  const QWidget* w = GetDlgItem(IDC_PAGE_FRAME);
  return w ? w->geometry() : QRect();
}

QRect CPreferencesWizard::GetLeftPaneRect() const {
  const QWidget* w = GetDlgItem(IDC_LEFT_FRAME);
  return w ? w->geometry() : QRect();
}

bool CPreferencesWizard::OnInitDialog() {
  CResizableDlg::OnInitDialog();
  if (!CreateLeftPane()) return true;
  RegisterToolTips();
  // Walks through the indices so that the pages get their controls now. 27 rows cannot fill 29
  // indices, and SelectPage returns on those without a page.
  for (int index = 1; index <= 29; ++index) SelectPage(index);
  SelectPage(2);
  m_bModified = false;
  CCmdLineInfo& cmd = theApp().m_cmdInfo;
  m_strDefaultPath = pref::trim(cmd.m_strDefaultPath);
  // Defaults come first, so that values from the current file replace them in the pages.
  if (!m_strDefaultPath.empty()) {
    ReadConfigFile(STORE_DEFAULT);
    LoadPagesFromStore(STORE_DEFAULT);
  }
  m_strCurrentPath = pref::trim(cmd.m_strCurrentPath);
  if (!m_strCurrentPath.empty()) {
    PathBox()->setText(q(m_strCurrentPath));
    LoadCurrentConfig();
  }
  // Loading defaults raises the modified flag. With no current file that does not count as an
  // edit; a current file that loads has already lowered the flag, and one that cannot be read
  // leaves it raised.
  if (!m_strDefaultPath.empty() && m_strCurrentPath.empty()) m_bModified = false;
  UpdateButtons();
  return true;
}

void CPreferencesWizard::SelectPage(int nPageIndex) {
  const auto it = std::find_if(m_pages.begin(), m_pages.end(),
                               [&](CWizardPage* p) { return p->GetPageIndex() == nPageIndex; });
  if (it == m_pages.end()) return;
  const int position = static_cast<int>(it - m_pages.begin());
  if (position == m_nCurrent) return;
  m_nCurrent = position;
  CWizardPage* page = *it;
  const QRect frame = GetPageFrameRect();
  page->CreatePage(this, &frame);
  page->OnPageSelected();
  // The old page is hidden after the new one is up, so the frame is not empty in between.
  for (CWizardPage* other : m_pages)
    if (other != page && other->HasWindow()) other->hide();
}

void CPreferencesWizard::LoadPagesFromStore(int nStore) {
  for (CWizardPage* page : m_pages) {
    if (page->HasWindow())
      page->LoadFromStore(nStore);
    else
      page->m_nPendingStore = nStore;
  }
  // Defaults count as an edit, because Save may now write something other than the current file
  // holds; values from the current store do not.
  m_bModified = nStore == STORE_DEFAULT;
  UpdateButtons();
}

bool CPreferencesWizard::LoadCurrentConfig() {
  EnsureTextFile();
  if (!ReadConfigFile(STORE_CURRENT)) return false;
  LoadPagesFromStore(STORE_CURRENT);
  m_bModified = false;
  UpdateButtons();
  return true;
}

bool CPreferencesWizard::SavePreferences() {
  // The pages write to the store before the file is touched. One refusal ends the save with the
  // file unwritten, though pages earlier in m_pages have already handed over their values.
  for (CWizardPage* page : m_pages)
    if (!page->SaveToStore(this)) return false;
  EnsureTextFile();
  if (!SaveConfigFile()) {
    // A write that failed has restored the previous file; say why it failed.
    if (TextFile() && !TextFile()->LastError().empty())
      pref::ui().messageBox(pref::text(5000), TextFile()->LastError(), pref::MB_OK, pref::MB_ICONWARNING);
    return false;
  }
  m_bModified = false;
  UpdateButtons();
  return true;
}

void CPreferencesWizard::UpdateButtons() {
  Button(IDC_SAVE)->setEnabled(m_bModified);
  Button(IDC_LOAD_DEFAULTS)->setEnabled(!Store(STORE_DEFAULT).empty());
}

int CPreferencesWizard::OnPageModified(QWidget*, bool lParam) {
  // The last report wins: a page that sends false lowers the flag for the whole window.
  m_bModified = lParam;
  UpdateButtons();
  return 1;
}

bool CPreferencesWizard::event(QEvent* event) {
  if (event->type() == PageModifiedEvent::kind()) {
    auto* e = static_cast<PageModifiedEvent*>(event);
    OnPageModified(e->wParam, e->lParam);
    return true;
  }
  return CResizableDlg::event(event);
}

// Moves the current page alone; a hidden one is placed by SelectPage when it comes up.
void CPreferencesWizard::OnLayoutChanged() {
  if (GetDlgItem(IDC_PAGE_FRAME) && CurrentPage()) CurrentPage()->MovePage(GetPageFrameRect());
}

void CPreferencesWizard::resizeEvent(QResizeEvent* event) {
  CResizableDlg::resizeEvent(event);
  // The size can change before the pane exists or has its controls, and ShowPane would otherwise
  // build it here.
  if (!isMinimized() && m_leftPane && m_leftPane->HasWindow()) m_leftPane->ShowPane(this, GetLeftPaneRect());
}

void CPreferencesWizard::OnFocusChanged(QWidget* now) {
  // Focus that leaves for another window, or for none, keeps the last description on show.
  if (!now || !isAncestorOf(now)) return;
  // Entering the description box must not replace the text the user went there to read.
  if (now == GetDlgItem(IDC_DESCRIPTION) || now == m_lastFocus) return;
  m_lastFocus = now;
  if (!now->isVisible() || now == GetDlgItem(IDC_VARIABLE)) return;
  const CToolTipControl& tips = theApp().m_toolTips;
  DescriptionBox()->setPlainText(q(tips.GetToolDescription(now)));
  VariableBox()->setText(q(tips.GetToolVariable(now)));
}

void CPreferencesWizard::OnBrowseConfig() {
  pref::FileRequest request;
  request.title = pref::text(5014);
  request.filter = u"Config File (*.cfg)|*.cfg||";
  const std::u16string path = pref::ui().chooseFile(request);
  if (path.empty()) return;
  m_strCurrentPath = path;
  PathBox()->setText(q(path));
  // A name that does not exist yet is a new file to write: the pages keep their values and Save is
  // enabled so that it can be made.
  if (pref::fileExists(path)) {
    LoadCurrentConfig();
  } else {
    m_bModified = true;
    UpdateButtons();
  }
}

void CPreferencesWizard::OnSave() {
  if (SavePreferences()) {
    m_closing = true;
    done(QDialog::Accepted);
  }
}

void CPreferencesWizard::OnCancel() {
  if (m_bModified) {
    const int answer = pref::ui().messageBox(pref::text(5000), pref::text(5015), pref::MB_YESNOCANCEL, pref::MB_ICONQUESTION);
    if (answer == pref::IDCANCEL) return;
    if (answer == pref::IDNO && !SavePreferences()) return;
  }
  m_closing = true;
  done(QDialog::Rejected);
}

// QDialog calls this for Escape. OnCancel ends with done and not with reject, which would come
// back here.
void CPreferencesWizard::reject() { OnCancel(); }

void CPreferencesWizard::closeEvent(QCloseEvent* event) {
  if (m_closing) {
    event->accept();
    return;
  }
  // The close is refused first; OnCancel then ends the dialog itself, unless the user or a failed
  // save keeps it open.
  event->ignore();
  OnCancel();
}

// Takes the defaults already held in the store, without reading their file again, and leaves Save
// enabled.
void CPreferencesWizard::OnLoadDefaults() { LoadPagesFromStore(STORE_DEFAULT); }
