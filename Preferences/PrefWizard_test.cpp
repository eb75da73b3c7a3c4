// Tests of the wizard window and the page contract over real widgets (offscreen), the program
// (--screenshot) and the preferences dialog library that starts it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <cstdlib>

#include "PrefDialogs.h"
#include "PrefListCtrl.h"
#include "PrefTestSupport.h"
#include "PrefTexts.h"
#include "PrefWizard.h"
#include "host/system/StatusGuard.h"
#include "nlPreferences.h"
#include "platform/win/win_launch.h"

using namespace preftest;

namespace {

// The current and default stores hold these two names only when a test's file or a save puts them
// there, so an absent variable is a normal case for the page.
constexpr const char16_t* kValue = u"_QUORVEX_TEST_VALUE";
constexpr const char16_t* kFlag = u"_QUORVEX_TEST_FLAG";

// A page with a text and a flag, built on the page contract as the setting pages are.
class TestPage : public CWizardPage {
 public:
  // A virtual call made by the base constructor would not reach an override in this class, so the
  // page registers its anchors from its own constructor; here that is the empty inherited version.
  TestPage(const PrefPageRow& row, CPreferencesWizard* wizard)
      : CWizardPage(row.index, QSize(row.minWidth, row.minHeight), row.dialogId, wizard) {
    RegisterAnchors();
  }
  // GetWizard is null until the page has a window, so a load before then succeeds without touching
  // the members, which keep their constructed values.
  bool LoadFromStore(int nStore) override {
    CPreferencesWizard* w = GetWizard();
    if (!w) return true;
    m_value = w->GetVariable(kValue, nStore);
    // A missing variable and one stored as empty end up the same: both show "fallback". The text
    // differs from the constructed one, so a test can tell a page that has loaded from one that
    // has not.
    if (m_value.empty()) m_value = u"fallback";
    m_flag = w->GetVariableBool(kFlag, nStore);
    UpdateData(false);
    return true;
  }
  // There are two ways to save, chosen by whether the page has a window. A page without one must
  // be given pWizard, because GetWizard then yields null and nothing is written.
  bool SaveToStore(CPreferencesWizard* pWizard) override {
    if (!pWizard) pWizard = GetWizard();
    if (!pWizard) return true;
    if (HasWindow()) {
      // The controls hold the latest input, so they are read into the members first. Both
      // variables are then written even if the user changed neither, each with the help text of
      // its control as comment.
      UpdateData(true);
      pWizard->SetVariable(kValue, m_value, VARTYPE_STRING, pWizard->GetHelpComment(edit), STORE_CURRENT);
      pWizard->SetVariable(kFlag, m_flag ? u"1" : u"0", VARTYPE_BOOL, pWizard->GetHelpComment(check), STORE_CURRENT);
    } else {
      // Without a window the members are still the constructed values, so they may only fill gaps.
      // Writing them unconditionally would replace a value already in the current store with
      // "constructed".
      if (!pWizard->HasVariable(kValue, STORE_CURRENT)) pWizard->SetVariable(kValue, m_value, VARTYPE_STRING, u"", STORE_CURRENT);
      if (!pWizard->HasVariable(kFlag, STORE_CURRENT))
        pWizard->SetVariable(kFlag, m_flag ? u"1" : u"0", VARTYPE_BOOL, u"", STORE_CURRENT);
    }
    return true;
  }
  // A plain member backs the answer, so a test can switch it between two key events on the same
  // page.
  bool WantsTabKey() const override { return wantsTab; }
  using CWizardPage::eventFilter;
  // Only the text control gets a tip. The flag's control has none, which is why its comment block
  // in a saved file has an empty middle line, "# ".
  void RegisterToolTips() override { AddTool(2100, 7006); }

  QLineEdit* edit = nullptr;
  QCheckBox* check = nullptr;
  // These values reach a store only through a page that was never loaded: the text "constructed"
  // and the flag as "1".
  std::u16string m_value = u"constructed";
  bool m_flag = true;
  bool wantsTab = false;

 protected:
  // The two signals differ: textEdited reports only user input, while toggled also fires when code
  // calls setChecked. A test that calls edit->setText therefore changes the text without marking
  // the page modified.
  void BuildControls() override {
    edit = AddControl(2100, new QLineEdit, QRect(10, 10, 200, 24));
    check = AddControl(2101, new QCheckBox(QStringLiteral("Flag")), QRect(10, 40, 200, 24));
    connect(edit, &QLineEdit::textEdited, this, [this] { OnValueChanged(); });
    connect(check, &QCheckBox::toggled, this, [this] { OnValueChanged(); });
  }
  void UpdateData(bool bSave) override {
    // Before BuildControls has run there are no controls to exchange with; edit stands for both.
    if (!edit) return;
    if (bSave) {
      m_value = edit->text().toStdU16String();
      m_flag = check->isChecked();
    } else {
      // Without the blocker on check, setChecked would emit toggled, and merely loading a store
      // would report the page as modified and enable Save.
      const QSignalBlocker b1(edit), b2(check);
      edit->setText(QString::fromStdU16String(m_value));
      check->setChecked(m_flag);
    }
  }
};

// Fixture that starts a real wizard in which the page of index 2 is a TestPage. For the other rows
// the factory returns null and the wizard puts up its "not available" panel. The wizard owns the
// page, so the page pointer is valid only until wizard is reset.
class Wizard : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    CPreferencesWizard::SetPageFactory([this](const PrefPageRow& row, CPreferencesWizard* w) -> CWizardPage* {
      if (row.index != 2) return nullptr;
      page = new TestPage(row, w);
      return page;
    });
  }
  // The wizard goes first, while the fixture state below it still exists. The factory is static
  // and captures this, so it must be cleared before the fixture object dies.
  void TearDown() override {
    wizard.reset();
    CPreferencesWizard::SetPageFactory(nullptr);
    Fixture::TearDown();
  }
  // The paths must be in theApp before the wizard starts, since they decide which files it opens.
  // The function returns void because the ASSERT macros need that.
  void start(const std::u16string& def, const std::u16string& cur) {
    theApp().m_cmdInfo.m_strDefaultPath = def;
    theApp().m_cmdInfo.m_strCurrentPath = cur;
    wizard = std::make_unique<CPreferencesWizard>();
    theApp().SetMainWindow(wizard.get());
    theApp().m_toolTips.CreateTipWindow(wizard.get());
    ASSERT_TRUE(wizard->CreatePages());
    wizard->show();
    ASSERT_TRUE(wizard->Initialised());
    // Qt gives a widget keyboard focus only in an active window, and the focus help and key tests
    // depend on that focus.
    wizard->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(wizard.get(), 2000));
    QApplication::processEvents();
  }
  bool saveEnabled() { return wizard->Button(CPreferencesWizard::IDC_SAVE)->isEnabled(); }
  bool defaultsEnabled() { return wizard->Button(CPreferencesWizard::IDC_LOAD_DEFAULTS)->isEnabled(); }
  std::unique_ptr<CPreferencesWizard> wizard;
  TestPage* page = nullptr;
};

}  // namespace

TEST_F(Wizard, StartsWithAllPagesAndTheBrandingRowFirst) {
  start(u"", u"");
  ASSERT_EQ(wizard->Pages().size(), 27u);
  for (size_t i = 0; i < wizard->Pages().size(); ++i) EXPECT_TRUE(wizard->Pages()[i]->HasWindow()) << i;
  // Creation order: Branding, Cell Handling, Colour Table, Certifying, ...
  EXPECT_EQ(wizard->Pages()[2]->GetPageIndex(), 5);
  // The position in Pages() is the creation order and not the page index: position 3 holds index
  // 4, and position 26 holds index 29.
  EXPECT_EQ(wizard->Pages()[3]->GetPageIndex(), 4);
  EXPECT_EQ(wizard->Pages()[26]->GetPageIndex(), 29);
  CPrefListCtrl* list = wizard->LeftPane()->List();
  ASSERT_EQ(list->RowCount(), 27);
  EXPECT_EQ(list->CellText(0, 0), u"Branding");
  EXPECT_EQ(list->CellText(9, 0), u"File Naming");
  EXPECT_EQ(list->CellText(10, 0), u"File Paths");
  EXPECT_EQ(list->CellText(13, 0), u"Model Naming");
  EXPECT_EQ(list->CellText(14, 0), u"Miscellaneous");
  // Each row carries its page index as item data. Row 18 is the page with index 29, created last,
  // so row, position and index must not be mixed up.
  EXPECT_EQ(list->ItemData(18).toInt(), 29);
  EXPECT_EQ(wizard->CurrentPage(), page);
  EXPECT_TRUE(page->isVisible());
  EXPECT_EQ(page->geometry(), wizard->GetPageFrameRect());
  EXPECT_FALSE(saveEnabled());
  EXPECT_FALSE(defaultsEnabled());
  EXPECT_TRUE(wizard->PathBox()->text().isEmpty());
  // Choosing a row shows its page; the other pages are hidden; the "not available" panel.
  list->SelectRow(16);
  CWizardPage* reporting = wizard->CurrentPage();
  ASSERT_NE(reporting, nullptr);
  EXPECT_EQ(reporting->GetPageIndex(), 19);
  EXPECT_FALSE(page->isVisible());
  EXPECT_NE(reporting->findChild<QWidget*>(QStringLiteral("notAvailable")), nullptr);
  // Reporting's minimum height 630 is more than the frame: it scrolls.
  EXPECT_GT(reporting->Scroller().VBar().page, 0);
  wizard->SelectPage(1);  // no page of that index
  EXPECT_EQ(wizard->CurrentPage(), reporting);
  // A change without a file: Save names the missing file.
  page->SetModified(true);
  EXPECT_TRUE(saveEnabled());
  wizard->OnSave();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, pref::text(5030));
  // A save that fails leaves the window open, so the change is still there to be saved once a file
  // is chosen.
  EXPECT_TRUE(wizard->isVisible());
}

// With both files present the current one wins. A new current file with a default shows the
// default's values and counts as modified, because those values are not yet in the new file. A new
// current file without a default shows the page's fallback and has nothing to save. No case saves,
// so new.cfg stays absent throughout.
TEST_F(Wizard, StartStatesForTheThreeFileCases) {
  write(dir.file("default.cfg"), "_QUORVEX_TEST_VALUE = from default\n");
  write(dir.file("current.cfg"), "_QUORVEX_TEST_VALUE = from current\n");
  struct Case {
    std::string def, cur;
    const char16_t* shown;
    bool save, defaults;
  } cases[] = {
      {"default.cfg", "", u"from default", false, true},
      {"default.cfg", "current.cfg", u"from current", false, true},
      {"default.cfg", "new.cfg", u"from default", true, true},
      {"", "new.cfg", u"fallback", false, false},
  };
  for (const Case& c : cases) {
    start(c.def.empty() ? u"" : path(c.def), c.cur.empty() ? u"" : path(c.cur));
    EXPECT_EQ(page->edit->text().toStdU16String(), c.shown) << c.def << " " << c.cur;
    EXPECT_EQ(saveEnabled(), c.save) << c.def << " " << c.cur;
    EXPECT_EQ(defaultsEnabled(), c.defaults) << c.def << " " << c.cur;
    // The old wizard must be gone before the next start: the assignment there constructs the new
    // wizard before it destroys the old one.
    wizard.reset();
  }
}

// The real window: open a file, type a value, click Save, read the file.
TEST_F(Wizard, TypeAValueAndSave) {
  write(dir.file("admin.cfg"), "# old header\n\n_QUORVEX_KEEP = kept\n_QUORVEX_TEST_VALUE = old\n");
  start(u"", path("admin.cfg"));
  EXPECT_EQ(wizard->PathBox()->text().toStdU16String(), path("admin.cfg"));
  EXPECT_EQ(page->edit->text(), QStringLiteral("old"));
  EXPECT_FALSE(saveEnabled());
  page->edit->setFocus();
  QApplication::processEvents();
  // Focus help: the edit's description; the test page's text has no variable part.
  EXPECT_EQ(wizard->DescriptionBox()->toPlainText(), QStringLiteral("Define a value for the setting."));
  page->edit->selectAll();
  // Simulated keys count as user input and emit textEdited, which setText would not; that is what
  // enables Save. The selection makes the keys replace "old" instead of adding to it.
  QTest::keyClicks(page->edit, QStringLiteral("new value"));
  EXPECT_TRUE(saveEnabled());
  QTest::mouseClick(wizard->Button(CPreferencesWizard::IDC_SAVE), Qt::LeftButton);
  EXPECT_FALSE(wizard->isVisible());
  EXPECT_EQ(wizard->result(), QDialog::Accepted);
  // The input has bare line feeds and the saved file has CRLF throughout. The page stores the
  // value before the flag, yet the flag comes out first; the untouched variable stays unquoted,
  // while the saved string gets quotes.
  const std::string saved = read(dir.file("admin.cfg"));
  EXPECT_NE(saved.find("\r\n#\r\n# This file was last saved on "), std::string::npos);
  EXPECT_NE(saved.find("_QUORVEX_KEEP = kept\r\n"), std::string::npos);
  // The value keeps the comment it was read with; the new flag gets its control's comment block.
  EXPECT_NE(saved.find("\r\n#\r\n# \r\n#\r\n_QUORVEX_TEST_FLAG = 0\r\n_QUORVEX_TEST_VALUE = \"new value\"\r\n"),
            std::string::npos)
      << saved;
  EXPECT_FALSE(std::filesystem::exists(dir.file("admin.bak")));
}

// The answer to the question decides: Cancel keeps the window open, Yes closes it and drops the
// changes, No saves and closes. The file is written once before the loop, so the row that changes
// it has to be last.
TEST_F(Wizard, CancelAsksAboutChanges) {
  write(dir.file("admin.cfg"), "_QUORVEX_TEST_VALUE = old\n");
  const struct {
    int answer;
    bool open;
    const char* file;
  } rows[] = {{pref::IDCANCEL, true, "_QUORVEX_TEST_VALUE = old\n"},
              {pref::IDYES, false, "_QUORVEX_TEST_VALUE = old\n"},
              {pref::IDNO, false, nullptr}};
  for (const auto& r : rows) {
    script.asked.clear();
    script.answers = {r.answer};
    start(u"", path("admin.cfg"));
    wizard->OnCancel();  // nothing changed: closes at once
    EXPECT_TRUE(script.asked.empty());
    EXPECT_FALSE(wizard->isVisible());
    wizard->show();
    // No default file was given, so the page falls back to its own value. That marks the wizard
    // modified and gives the No answer "fallback" to save.
    wizard->OnLoadDefaults();
    EXPECT_TRUE(saveEnabled());
    wizard->reject();  // Escape
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].text, u"Do you wish to abandon all changes?");
    EXPECT_EQ(script.asked[0].buttons, pref::MB_YESNOCANCEL);
    EXPECT_EQ(wizard->isVisible(), r.open);
    if (r.file) {
      EXPECT_EQ(read(dir.file("admin.cfg")), r.file);
    } else {
      EXPECT_NE(read(dir.file("admin.cfg")).find("_QUORVEX_TEST_VALUE = \"fallback\""), std::string::npos);
      // The result is Rejected even though the changes were saved, so a caller cannot take it as
      // proof that the file is unchanged.
      EXPECT_EQ(wizard->result(), QDialog::Rejected);
    }
    wizard.reset();
  }
}

// Choosing an existing file replaces what the page shows and leaves nothing to save. Choosing a
// name that does not exist keeps the page's values and marks them modified, so they can be saved
// under the new name.
TEST_F(Wizard, ChoosingAConfigurationFile) {
  write(dir.file("other.cfg"), "_QUORVEX_TEST_VALUE = other\n");
  start(u"", u"");
  page->edit->setText(QStringLiteral("typed"));
  // Each browse takes the next path: the first call gets other.cfg, the second brand-new.cfg.
  script.files = {path("other.cfg"), path("brand-new.cfg")};
  wizard->OnBrowseConfig();
  EXPECT_EQ(page->edit->text(), QStringLiteral("other"));
  EXPECT_FALSE(saveEnabled());
  EXPECT_EQ(script.fileRequests[0].title, u"Open Config File");
  EXPECT_EQ(script.fileRequests[0].filter, u"Config File (*.cfg)|*.cfg||");
  page->edit->setText(QStringLiteral("kept"));
  wizard->OnBrowseConfig();
  EXPECT_EQ(page->edit->text(), QStringLiteral("kept"));
  EXPECT_TRUE(saveEnabled());
  EXPECT_EQ(wizard->PathBox()->text().toStdU16String(), path("brand-new.cfg"));
  wizard->OnSave();
  EXPECT_NE(read(dir.file("brand-new.cfg")).find("_QUORVEX_TEST_VALUE = \"kept\""), std::string::npos);
}

TEST_F(Wizard, NewVariablesGetTheirControlsHelpAsComment) {
  start(u"", path("fresh.cfg"));
  page->edit->setText(QStringLiteral("v"));
  // setText has not marked the page modified, but SavePreferences, called directly, still collects
  // the text from the control.
  ASSERT_TRUE(wizard->SavePreferences());
  const std::string saved = read(dir.file("fresh.cfg"));
  // The first "#" ends the file header. The flag follows with its blank help line, then the value
  // with the help text of its edit control.
  EXPECT_NE(saved.find("#\r\n\r\n#\r\n# \r\n#\r\n_QUORVEX_TEST_FLAG = 0\r\n"
                       "\r\n#\r\n# Define a value for the setting.\r\n#\r\n_QUORVEX_TEST_VALUE = \"v\"\r\n"),
            std::string::npos)
      << saved;
}

TEST_F(Wizard, APageNeverOpenedWritesOnlyWhatIsMissing) {
  start(u"", u"");
  PrefPageRow row = prefPageTable()[0];
  // The extra page is in no wizard list and is never given a window, which puts it on the
  // gap-filling branch of SaveToStore. As a local it is destroyed before TearDown resets the
  // wizard.
  row.index = 99;
  TestPage closed(row, wizard.get());
  wizard->SetVariable(kValue, u"present", VARTYPE_STRING, u"", STORE_CURRENT);
  EXPECT_TRUE(closed.SaveToStore(wizard.get()));
  EXPECT_EQ(wizard->GetVariable(kValue, STORE_CURRENT), u"present");
  ConfigVariable flag;
  ASSERT_TRUE(wizard->GetVariableEntry(kFlag, flag, STORE_CURRENT));
  // The constructed flag is true, hence "1"; the value was already present and stays as it was.
  EXPECT_EQ(flag.value, u"1");
  EXPECT_EQ(flag.comment, u"");
  EXPECT_TRUE(closed.LoadFromStore(STORE_CURRENT));  // no window: nothing to load into
  EXPECT_EQ(closed.GetWizard(), nullptr);
}

TEST_F(Wizard, EnterAndTabKeys) {
  start(u"", u"");
  // Starting from unchecked makes the effect of Enter visible: on a check box the key toggles it.
  page->check->setChecked(false);
  page->check->setFocus();
  QTest::keyClick(page->check, Qt::Key_Return);
  EXPECT_TRUE(page->check->isChecked());
  page->edit->setText(QStringLiteral("one"));
  QTest::keyClick(page->edit, Qt::Key_Return);
  EXPECT_EQ(page->edit->text(), QStringLiteral("one"));
  EXPECT_TRUE(wizard->isVisible());  // Enter did not press a default button
  auto* multi = page->AddControl(2102, new QPlainTextEdit, QRect(10, 70, 200, 60));
  // This control is added after BuildControls has run, so the test installs the page's filter on
  // it.
  multi->installEventFilter(page);
  multi->setPlainText(QStringLiteral("a"));
  multi->moveCursor(QTextCursor::End);
  QTest::keyClick(multi, Qt::Key_Return);
  EXPECT_EQ(multi->toPlainText(), QStringLiteral("a\n"));
  page->wantsTab = true;
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  // The filter is called directly because its result is the point: true means the page consumed
  // Tab, false lets Qt move the focus as usual.
  EXPECT_TRUE(page->eventFilter(page->edit, &tab));
  page->wantsTab = false;
  EXPECT_FALSE(page->eventFilter(page->edit, &tab));
}

TEST_F(Wizard, MultiEntryAndBrowseServices) {
  start(u"", u"");
  // Three qualifiers cannot pair up, so the value is refused with a message before any dialog
  // opens.
  std::u16string value = u"a\"b\"\"";
  EXPECT_FALSE(page->EditMultiEntryValue(value, false, u';', u'"', 0, 1));
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, u"Text qualifier is missing.\nPlease verify the value again.");
  EXPECT_EQ(script.asked[0].icon, pref::MB_ICONERROR);
  std::u16string seen;
  // Stands in for the user: it fills the dialog, notes the first entry and presses OK without an
  // edit.
  script.modal = [&](QDialog* d) {
    auto* dlg = static_cast<CConfigSettingDlg*>(d);
    dlg->InitDialog();
    seen = dlg->List()->CellText(0, 0);
    dlg->OnOK();
    return int(QDialog::Accepted);
  };
  // The separator inside the qualifiers belongs to the entry, so this parses as x and y;z. Writing
  // back quotes only the entry that needs it and drops the trailing separator.
  value = u"x;\"y;z\";";
  // Clears the mark first, so that Save being enabled afterwards can only come from the call under
  // test.
  wizard->OnPageModified(page, false);
  EXPECT_TRUE(page->EditMultiEntryValue(value, false, u';', u'"', 0, 1));
  EXPECT_EQ(seen, u"x");
  EXPECT_EQ(value, u"x;\"y;z\"");
  EXPECT_TRUE(saveEnabled());
  // A cancelled multi-entry dialog still marks the wizard modified; a cancelled folder browser not.
  wizard->OnPageModified(page, false);
  script.modal = [](QDialog*) { return int(QDialog::Rejected); };
  EXPECT_TRUE(page->BrowseForFile(value, true));
  EXPECT_TRUE(saveEnabled());
  wizard->OnPageModified(page, false);
  EXPECT_FALSE(page->BrowseForFolder(value));
  EXPECT_FALSE(saveEnabled());
  // The earlier call had no scripted folder and so counted as cancelled; this one returns a path.
  script.folders = {u"/data/cells"};
  EXPECT_TRUE(page->BrowseForFolder(value));
  EXPECT_EQ(value, u"/data/cells");
  EXPECT_TRUE(saveEnabled());
}

TEST_F(Wizard, ResizingMovesThePageAndKeepsTheMinimum) {
  start(u"", u"");
  EXPECT_EQ(wizard->minimumSize(), QSize(580, 400));
  wizard->resize(900, 700);
  QApplication::processEvents();
  // The frame is 456 wide in a window of 680 and takes up all the extra width: 456 + 900 - 680 =
  // 676.
  EXPECT_EQ(wizard->GetPageFrameRect().width(), 456 + 900 - 680);
  EXPECT_EQ(page->geometry(), wizard->GetPageFrameRect());
  EXPECT_EQ(wizard->LeftPane()->geometry(), wizard->GetLeftPaneRect());
  // QRect::right() is left + width - 1, so a margin of 8 in a window 900 wide gives 891.
  EXPECT_EQ(wizard->Button(CPreferencesWizard::IDC_CANCEL)->geometry().right(), 900 - 8 - 1);
}

// --- the program and the library ---------------------------------------------------------

TEST_F(Wizard, ScreenshotOfAPage) {
  const std::u16string png = path("branding.png");
  const char16_t* argv[] = {u"--screenshot", u"Branding", png.c_str(), nullptr};
  int exitCode = -1;
  // The return value tells whether the program was launched; exitCode tells how it ended. A page
  // name it does not know, as below, still launches but exits with 1.
  ASSERT_EQ(win_launchProgram(rt::fromUtf8(QV_PREFERENCES_PROGRAM).c_str(), argv, nullptr, WIN_LAUNCH_WAIT, &exitCode), 0);
  EXPECT_EQ(exitCode, 0);
  const std::string bytes = read(dir.file("branding.png"));
  ASSERT_GT(bytes.size(), 8u);
  // A PNG file starts with an eight-byte signature whose first byte is not a letter; the name
  // follows in bytes 1 to 3.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");
  const char16_t* bad[] = {u"--screenshot", u"No Such Page", png.c_str(), nullptr};
  ASSERT_EQ(win_launchProgram(rt::fromUtf8(QV_PREFERENCES_PROGRAM).c_str(), bad, nullptr, WIN_LAUNCH_WAIT, &exitCode), 0);
  EXPECT_EQ(exitCode, 1);
}

TEST_F(Wizard, TheLibraryStartsTheProgramAndWaits) {
  write(dir.file("view me.cfg"), "_QUORVEX_A = 1\n_QUORVEX_B = \"two words\"\n");
  // The variable must be set before the call, since the started program inherits it. The call
  // waits for the program to end, so the snapshot can be read straight afterwards.
  setenv("QV_PREFERENCES_SNAPSHOT", dir.file("snapshot.txt").c_str(), 1);
  // The space in the path and the quotes in the user name check that both survive the trip through
  // the command line.
  EXPECT_EQ(nlPreferences_showDialogEx(nullptr, path("view me.cfg").c_str(), 0, u"Ada \"the\" Admin"), 0);
  unsetenv("QV_PREFERENCES_SNAPSHOT");
  const std::string snapshot = read(dir.file("snapshot.txt"));
  EXPECT_NE(snapshot.find("Config File: \n"), std::string::npos) << snapshot;
  // The path given to the library arrives as the default file, with no configuration file; hence
  // Save is disabled and Load Default Preferences enabled.
  EXPECT_NE(snapshot.find("Default File: " + dir.file("view me.cfg") + "\n"), std::string::npos) << snapshot;
  EXPECT_NE(snapshot.find("User: Ada \"the\" Admin\n"), std::string::npos) << snapshot;
  EXPECT_NE(snapshot.find("Save: disabled\nLoad Default Preferences: enabled\nPage: Branding\n"), std::string::npos);
  EXPECT_NE(snapshot.find("Default _QUORVEX_B: two words\n"), std::string::npos);
  EXPECT_EQ(nlPreferences_showDialogEx(nullptr, nullptr, 0, u"x"), hostsys::kError);
}
