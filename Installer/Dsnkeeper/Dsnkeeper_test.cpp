// Dsnkeeper: the command line, the launch around the administrator (set, open, restore; a
// missing default kept; a failure to open reported), the data-source window over a folder of
// file DSNs (offscreen Qt, the ODBC driver manager on private ini files), and the program itself
// with its real window, closed by a termination signal.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dsnAdminWindow.h"
#include "dsnFolder.h"
#include "dsnkeeperLaunch.h"
#include "dsnkeeperTexts.h"
#include "dsnkeeper_testing.h"
#include "platform/db/odbc.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_error.h"
#include "platform/win/win_msgbox.h"
#include "platform/win/win_registry.h"
#include "platform/win/win_system.h"

// Most cases run the launch inside the test process: dsnkeeper_openAdministratorA gets a small
// function in place of the administrator, and that function notes what the user's default folder
// is at that moment. The window cases build DsnAdminWindow directly and drive its buttons, while
// others spawn the built program and close it with signals. All of them look at the same two
// places afterwards: a registry store in the case's own temporary folder, which a spawned program
// reaches through WIN_REGISTRY_DIR, and the list of boxes that a recording presenter fills instead
// of showing them. Window builds on Launch, so both kinds share that set-up.
extern char** environ;

// Qt's font set-up keeps one fontconfig block for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

using rt::testing::TempDir;

// The texts are held as strings of their own, so a case can compare them after the call that
// showed the box has returned.
struct Box {
  std::u16string text, caption;
  unsigned type;
};

// The list of shown boxes only grows until a case clears it, so the counts a case expects cover
// everything since its start or its last clear.
struct Boxes {
  std::vector<Box> shown;
  std::vector<int> answers;  // taken in order; OK when none is left
};

// Stands in for the message box while a case runs: context is the fixture's Boxes, and the return
// value is the button the user would have pressed. Each box uses up one answer from the front, so
// answers = {WIN_IDNO} says No to the next box and OK to those after it.
int record(void* context, void*, const char16_t* text, const char16_t* caption, unsigned type) {
  auto* boxes = static_cast<Boxes*>(context);
  boxes->shown.push_back({text, caption, type});
  if (boxes->answers.empty()) return WIN_IDOK;
  const int answer = boxes->answers.front();
  boxes->answers.erase(boxes->answers.begin());
  return answer;
}

std::string u8(const std::u16string& s) { return rt::toUtf8(s); }

using dsnkeepertest::kKey;
using dsnkeepertest::kRoot;
using dsnkeepertest::kValue;
using dsnkeepertest::waitFor;

// Gives each case an empty registry store and a recorder for boxes, so neither the real user's
// settings nor an earlier case's can leak in.
class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    win_regSetStoreFolder(rt::fromUtf8(dir.file("registry")).c_str());
    win_setMessageBoxPresenter(record, &boxes, nullptr);
  }
  // Runs before the members are destroyed. The presenter holds a pointer to boxes and the store
  // lies in dir, so both must be unhooked while those still exist.
  void TearDown() override {
    win_setMessageBoxPresenter(nullptr, nullptr, nullptr);
    win_regSetStoreFolder(nullptr);
  }
  void setDefault(const std::u16string& folder, uint32_t type = WIN_REG_SZ) { dsnkeepertest::setDefaultFolder(folder, type); }

 public:
  // Public because a case's administrator function calls it through a plain Launch pointer, and
  // protected access from a derived test class does not allow that.
  std::string current(uint32_t* type = nullptr) { return dsnkeepertest::defaultFolder(type); }

 protected:
  TempDir dir;
  Boxes boxes;
};

TEST(Arguments, TheFolderAndTheWorkingFolderComeWholeAndWithoutQuotes) {
  // 605 characters in all, far over the 260 of a classic Windows path buffer, so a reader that cut
  // the folder at such a size would fail the last row.
  const std::string longFolder = "/srv/" + std::string(600, 'x');
  struct Case {
    std::string line, folder, working;
  } cases[] = {
      {"Dsnkeeper64.exe \"C:\\Quorvex Server\\File DSN\" \"C:\\Quorvex Server\\Database\"",
       "C:\\Quorvex Server\\File DSN", "C:\\Quorvex Server\\Database"},
      {"Dsnkeeper64.exe", "", ""},
      {"Dsnkeeper64.exe C:\\dsn", "C:\\dsn", ""},
      {"   Dsnkeeper64.exe    C:\\dsn    D:\\work   ", "C:\\dsn", "D:\\work"},
      {"\"C:\\Program Files\\Dsnkeeper64.exe\" C:\\dsn D:\\work extra", "C:\\dsn", "D:\\work"},
      {"Dsnkeeper " + longFolder + " /w", longFolder, "/w"},
  };
  for (const Case& c : cases) {
    // Both start with text in them, so the rows that expect an empty folder also show that the
    // reader clears what it was given.
    std::string folder = "stale", working = "stale";
    dsnkeeper_readArguments(c.line, folder, working);
    EXPECT_EQ(folder, c.folder) << c.line;
    EXPECT_EQ(working, c.working) << c.line;
  }
  // The process's own arguments go through the same reader unchanged; a double quote in the
  // program's path (skipped) cannot shift them.
  for (const char* program : {"/opt/q/bin/Dsnkeeper64", "/opt/q\"x/bin/Dsnkeeper64"}) {
    // The empty third entry has to keep its place. Were it dropped from the joined line, "ignored"
    // would move up and be read as the working folder.
    const char* argv[] = {program, "/srv/Quorvex Server/File DSN", "", "ignored"};
    std::string folder, working;
    dsnkeeper_readArguments(dsnkeeper_commandLine(4, argv), folder, working);
    EXPECT_EQ(folder, "/srv/Quorvex Server/File DSN") << program;
    EXPECT_EQ(working, "") << program;
  }
}

// A folder or working folder holding a double quote cannot be carried (the reader has no escape
// for a quote): it is refused, naming the argument. Arguments after the two are not read.
TEST(Arguments, AFolderHoldingADoubleQuoteIsRefused) {
  namespace T = dsnkeeperText;
  // The third row has its quote in the argument after the two folders, and an empty refusal is
  // expected there; the last two rows show that missing arguments are no reason to refuse either.
  const struct {
    std::vector<const char*> argv;
    std::u16string refusal;
  } cases[] = {
      {{"Dsnkeeper", "/srv/a\"b", "/w"}, dsnkeeper_format(T::kQuoteInArgument, T::kFolderArgument, u"/srv/a\"b")},
      {{"Dsnkeeper", "/srv/dsn", "\"/w\" x"}, dsnkeeper_format(T::kQuoteInArgument, T::kWorkingFolderArgument, u"\"/w\" x")},
      {{"Dsnkeeper", "/srv/dsn", "/w", "x\"y"}, u""},
      {{"Dsnkeeper", "/srv/my dsn"}, u""},
      {{"Dsnkeeper"}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(u8(dsnkeeper_refusal(int(c.argv.size()), c.argv.data())), u8(c.refusal)) << c.argv[1];
  // The whole sentence is checked once as plain text, because the rows above build their
  // expectation with the same format function and texts as the code under test.
  EXPECT_EQ(u8(dsnkeeper_refusal(3, cases[0].argv.data())),
            "The file-DSN folder \"/srv/a\"b\" holds a double quote, which a folder name cannot hold. Nothing was changed.");
}

TEST_F(Launch, TheFolderIsSetWhileTheAdministratorIsOpenThenTheOldOneComesBack) {
  // An expandable value with a variable in it shows that the text is put back unexpanded and with
  // its own type; restoring it as a plain string would leave %APPDATA% without effect.
  setDefault(u"%APPDATA%\\odbc", WIN_REG_EXPAND_SZ);
  std::filesystem::create_directories(dir.file("work"));
  // Carries the results out of the administrator function, which captures nothing so that it can
  // be passed as a plain function pointer with a context.
  struct Seen {
    Launch* test;
    std::string folder, cwd;
    uint32_t type = 0;
  } seen{this, "", "", 0};
  auto administrator = [](void* context, void*) {
    auto* s = static_cast<Seen*>(context);
    s->folder = s->test->current(&s->type);
    s->cwd = std::filesystem::current_path().string();
    return true;
  };
  // The launch changes the current folder of this whole process and does not change it back, so
  // the case notes it here and restores it before going on.
  const std::string before = std::filesystem::current_path().string();
  EXPECT_EQ(dsnkeeper_openAdministratorA("C:\\Quorvex\\File DSN", dir.file("work").c_str(), nullptr, administrator, &seen), 0);
  std::filesystem::current_path(before);
  EXPECT_EQ(seen.folder, "C:\\Quorvex\\File DSN");
  // The product's folder was written with the type of the value it replaced, not as a plain
  // string.
  EXPECT_EQ(seen.type, static_cast<uint32_t>(WIN_REG_EXPAND_SZ));
  EXPECT_EQ(seen.cwd, dir.file("work"));
  uint32_t type = 0;
  EXPECT_EQ(current(&type), "%APPDATA%\\odbc");
  EXPECT_EQ(type, static_cast<uint32_t>(WIN_REG_EXPAND_SZ));
  EXPECT_TRUE(boxes.shown.empty());

  // With only the program path the folder is the empty text for that time.
  EXPECT_EQ(dsnkeeper_openAdministratorA("", "", nullptr, administrator, &seen), 0);
  EXPECT_EQ(seen.folder, "");
  EXPECT_EQ(current(), "%APPDATA%\\odbc");
}

// With no earlier value there is nothing to go back to, so the product's folder stays as the
// default after the administrator has closed.
TEST_F(Launch, AMissingDefaultIsCreatedWithTheFolderAndNothingIsRestored) {
  std::string during;
  auto administrator = [](void* context, void*) {
    *static_cast<std::string*>(context) = dsnkeepertest::defaultFolder();
    return true;
  };
  EXPECT_EQ(dsnkeeper_openAdministratorA("C:\\Quorvex\\File DSN", nullptr, nullptr, administrator, &during), 0);
  EXPECT_EQ(during, "C:\\Quorvex\\File DSN");
  EXPECT_EQ(current(), "C:\\Quorvex\\File DSN");
  // Without a folder nothing is written at all.
  win_regDeleteTree(kRoot, u"Software\\ODBC", WIN_REG_VIEW_DEFAULT);
  // The tree was just deleted, so the launch finds no default and has no folder to create one
  // from; it returns the not-found error and leaves the store without a value.
  EXPECT_EQ(dsnkeeper_openAdministratorA(nullptr, nullptr, nullptr, administrator, &during), WIN_ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(current(), "<none>");
}

TEST_F(Launch, AnAdministratorThatCannotOpenIsReportedWithTheInstallersTextAndTheFolderStillComesBack) {
  setDefault(u"C:\\before");
  // An older error of an earlier installer call is not what the box shows.
  SQLPostInstallerError(ODBC_ERROR_GENERAL_ERR, "an older error");
  // Behaves like an administrator that fails to start: it posts its reason to the ODBC installer's
  // error list and returns false, and the launch has to fetch that text for the box.
  auto failing = [](void*, void*) {
    SQLPostInstallerError(ODBC_ERROR_REQUEST_FAILED, "The data-source administrator failed to start.");
    return false;
  };
  // The result is 0 although the administrator failed. That failure goes to the user through the
  // box and not to the caller through the return value.
  EXPECT_EQ(dsnkeeper_openAdministratorA("C:\\Quorvex\\File DSN", nullptr, nullptr, failing, nullptr), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(u8(boxes.shown[0].caption), "Quorvex");
  EXPECT_EQ(u8(boxes.shown[0].text), "The data-source administrator failed to start.");
  EXPECT_EQ(boxes.shown[0].type & WIN_MB_BUTTONS, static_cast<unsigned>(WIN_MB_OK));
  EXPECT_EQ(current(), "C:\\before");
}

TEST_F(Launch, WithoutADisplayTheWindowReportsWhyItCannotOpen) {
  // dsnAdmin_run looks for a display only when it has to create the application itself, so with
  // one already running this case would open a real window and wait in it.
  if (QApplication::instance()) GTEST_SKIP() << "a Qt application already runs in this process";
  for (const char* v : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) unsetenv(v);
  setDefault(u"C:\\before");
  // The real administrator function is used here. It gives up before it installs its own Qt boxes,
  // so the launch's report still reaches the recorder.
  EXPECT_EQ(dsnkeeper_openAdministratorA("C:\\Quorvex\\File DSN", nullptr, nullptr, dsnAdmin_run, nullptr), 0);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(u8(boxes.shown[0].caption), "Quorvex");
  EXPECT_EQ(boxes.shown[0].text, dsnkeeperText::kNoDisplay);
  EXPECT_EQ(current(), "C:\\before");
  // The window cases create their QApplication in this same process and need a platform that works
  // without a screen.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// The window over a folder of file DSNs, with private ODBC ini files naming the SQLite driver.
class Window : public Launch {
 protected:
  void SetUp() override {
    Launch::SetUp();
    // Qt allows one application object per process, so the first window case creates it and the
    // later ones find it through instance().
    if (!QApplication::instance()) app = new QApplication(argc, argv);
    folder = rt::fromUtf8(dir.file("File DSN"));
    std::filesystem::create_directories(dir.file("File DSN"));
    // The driver manager reads its ini files once a process: one private set for all cases.
    static TempDir odbc;
    // The last path that exists wins. With none, driver stays empty and only the connection test
    // is skipped, since the other cases need just the driver's name in the ini file.
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so", "/usr/lib/aarch64-linux-gnu/odbc/libsqlite3odbc.so",
                                  "/usr/lib/odbc/libsqlite3odbc.so"})
      if (std::filesystem::exists(candidate)) driver = candidate;
    rt::testing::writeBytes(odbc.file("odbcinst.ini"), "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" + driver + "\n");
    rt::testing::writeBytes(odbc.file("odbc.ini"), "");
    setenv("ODBCSYSINI", odbc.path().c_str(), 1);
    setenv("ODBCINI", odbc.file("odbc.ini").c_str(), 1);
  }
  std::vector<std::string> names(DsnAdminWindow& w) {
    std::vector<std::string> out;
    for (int i = 0; i < w.sources()->count(); ++i) out.push_back(w.sources()->item(i)->text().toStdString());
    return out;
  }
  // Exactly one match is required. A failed assertion leaves only this helper, so the case goes on
  // with the selection it had.
  void select(DsnAdminWindow& w, const char* name) {
    const auto items = w.sources()->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << name;
    w.sources()->setCurrentItem(items.first());
  }
  // Fills the editor the next click opens, presses OK (and Cancel, should it stay open).
  void edit(QPushButton* button, const QString& name, const QString& driverName, const QString& settings) {
    // The click further down does not return until the editor has closed, so the work on the
    // editor is queued first and runs inside the editor's own event loop. For the same reason the
    // lambda may hold references to the locals and parameters here.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* editor = dynamic_cast<DsnEditDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(editor, nullptr);
      seen = true;
      // When a data source is configured its name is read-only, so the name passed in is left out;
      // the beta case passes an empty one.
      if (!editor->nameEdit()->isReadOnly()) editor->nameEdit()->setText(name);
      editor->driverBox()->setCurrentText(driverName);
      // A null QString leaves the settings as the editor shows them, while an empty one clears
      // them.
      if (!settings.isNull()) editor->settingsEdit()->setPlainText(settings);
      editor->accept();
      // A refused accept leaves the editor open. Without this the click would never return and the
      // test would hang.
      if (editor->isVisible()) editor->reject();
    });
    button->click();
    // Stays false when no editor came up, for example because the button was disabled, so the case
    // cannot pass without having edited anything.
    EXPECT_TRUE(seen);
  }
  std::string file(const char* name) { return rt::testing::readBytes(dir.file(std::string("File DSN/") + name + ".dsn")); }

  int argc = 1;
  char name[10] = "tests";
  char* argv[2] = {name, nullptr};
  QApplication* app = nullptr;
  std::u16string folder;
  std::string driver;
};

TEST_F(Window, ListsAddsConfiguresAndRemovesTheFileDataSourcesOfTheFolder) {
  rt::testing::writeBytes(dir.file("File DSN/beta.dsn"), "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=/tmp/x.db\r\n");
  // The extension in capitals must be listed too, and the list shows the name without it.
  rt::testing::writeBytes(dir.file("File DSN/Alpha.DSN"), "[ODBC]\r\nDRIVER=SQLite3\r\n");
  rt::testing::writeBytes(dir.file("File DSN/notes.txt"), "not a data source");
  DsnAdminWindow window(folder);
  EXPECT_EQ(names(window), (std::vector<std::string>{"Alpha", "beta"}));
  EXPECT_EQ(window.folderLabel()->text().toStdString(), "Look in: " + dir.file("File DSN"));
  // Nothing is selected in a freshly opened window, so there is no data source to remove.
  EXPECT_FALSE(window.button(DsnAdminWindow::RemoveButton)->isEnabled());

  // The text has blanks around the equals sign and an empty line; the file checked below has
  // neither, starts with the driver and ends its lines with CR LF.
  edit(window.button(DsnAdminWindow::AddButton), "Standards", "SQLite3", "Database = /srv/standards.db\n\nTimeout=100\n");
  // The order ignores case: by character codes "Standards" would come before "beta".
  EXPECT_EQ(names(window), (std::vector<std::string>{"Alpha", "beta", "Standards"}));
  EXPECT_EQ(file("Standards"), "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=/srv/standards.db\r\nTimeout=100\r\n");
  EXPECT_TRUE(boxes.shown.empty());

  select(window, "beta");
  edit(window.button(DsnAdminWindow::ConfigureButton), "", "SQLite3", "Database=/tmp/y.db\n");
  EXPECT_EQ(file("beta"), "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=/tmp/y.db\r\n");

  // Remove asks first; No keeps the file.
  select(window, "Alpha");
  // After No the window returns without listing again, so Alpha is still selected and the second
  // click asks about it once more.
  boxes.answers = {WIN_IDNO};
  window.button(DsnAdminWindow::RemoveButton)->click();
  EXPECT_EQ(names(window).size(), 3u);
  boxes.answers = {WIN_IDYES};
  window.button(DsnAdminWindow::RemoveButton)->click();
  EXPECT_EQ(names(window), (std::vector<std::string>{"beta", "Standards"}));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(u8(boxes.shown[1].text), "Remove the file data source 'Alpha'?");
  // No is the preselected button, so pressing Enter by habit removes nothing.
  EXPECT_EQ(boxes.shown[1].type & WIN_MB_DEFBUTTON2, static_cast<unsigned>(WIN_MB_DEFBUTTON2));
}

TEST_F(Window, WhatCannotBeSavedIsRefusedWithAReasonAndLosesNothing) {
  rt::testing::writeBytes(dir.file("File DSN/Standards.dsn"), "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=/srv/a.db\r\n");
  DsnAdminWindow window(folder);
  // Each row fails for one reason: a name that leads out of the folder, an empty name, no driver,
  // a line without an equals sign, a DRIVER line among the settings, and a name already in use.
  struct Case {
    QString name, driver, settings;
    std::string reason;
  } cases[] = {
      {"../escape", "SQLite3", "", "The name '../escape' cannot be used"},
      {"", "SQLite3", "", "The name '' cannot be used"},
      {"New", "", "", "Choose the driver of the data source."},
      {"New", "SQLite3", "no equals sign", "The line 'no equals sign' is not of the form KEYWORD=value."},
      {"New", "SQLite3", "DRIVER=other", "The line 'DRIVER=other' is not of the form KEYWORD=value."},
      {"Standards", "SQLite3", "", "A file data source named 'Standards' exists already."},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so that the count of one below means this row's refusal and not an
    // earlier one.
    boxes.shown.clear();
    edit(window.button(DsnAdminWindow::AddButton), c.name, c.driver, c.settings);
    ASSERT_EQ(boxes.shown.size(), 1u) << c.reason;
    // Only the beginning is compared, since some of the messages go on after the part given in the
    // row.
    EXPECT_EQ(u8(boxes.shown[0].text).substr(0, c.reason.size()), c.reason);
  }
  EXPECT_EQ(names(window), (std::vector<std::string>{"Standards"}));
  EXPECT_EQ(file("Standards"), "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=/srv/a.db\r\n");
  // "../escape" joined to the folder would have ended up here, one level above it.
  EXPECT_FALSE(std::filesystem::exists(dir.file("escape.dsn")));
}

TEST_F(Window, TheConnectionTestGoesThroughTheDriverManager) {
  if (driver.empty()) GTEST_SKIP() << "the SQLite ODBC driver (libsqliteodbc) is not installed";
  // Nothing creates good.db beforehand, as SQLite makes a missing database file when it opens one.
  rt::testing::writeBytes(dir.file("File DSN/Good.dsn"), "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" + dir.file("good.db") + "\r\n");
  rt::testing::writeBytes(dir.file("File DSN/Bad.dsn"), "[ODBC]\r\nDRIVER=No Such Driver\r\n");
  DsnAdminWindow window(folder);
  select(window, "Good");
  window.button(DsnAdminWindow::TestButton)->click();
  select(window, "Bad");
  window.button(DsnAdminWindow::TestButton)->click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(u8(boxes.shown[0].text), "The connection to 'Good' succeeded.");
  EXPECT_EQ(u8(boxes.shown[1].text).rfind("The connection to 'Bad' failed:\n", 0), 0u) << u8(boxes.shown[1].text);
  // The message must be longer than its heading, so a reason has to follow; its wording belongs to
  // the driver manager and is not compared.
  EXPECT_GT(boxes.shown[1].text.size(), std::u16string(u"The connection to 'Bad' failed:\n").size());
}

TEST_F(Window, TheEditorOffersTheInstalledDrivers) {
  DsnSource source;
  DsnEditDialog editor(folder, source, true, nullptr);
  // findText gives -1 when there is no such entry. The name comes from the private odbcinst.ini of
  // the set-up.
  EXPECT_GE(editor.driverBox()->findText("SQLite3"), 0);
}

// Runs the program with the arguments and the environment additions (its standard error into
// errorFile when one is named); its process id.
pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& errorFile = {}) {
  // The strings must be complete before their addresses are taken below, as a growing vector moves
  // them, and they must live until the spawn is done.
  std::vector<std::string> all{DSNKEEPER_PROGRAM};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The additions stand before the inherited variables. The list may then hold a name twice, and a
  // lookup that takes the first match, as getenv does in glibc, finds the addition.
  std::vector<std::string> envStrings(env);
  envStrings.push_back("ASAN_OPTIONS=detect_leaks=0");
  for (char** e = environ; *e; ++e) envStrings.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!errorFile.empty())
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, DSNKEEPER_PROGRAM, &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number and does not set pid in a way to rely on, so a failure
  // becomes -1, which the callers' check for a positive id catches.
  return spawned == 0 ? pid : -1;
}

TEST_F(Launch, TheProgramKeepsTheFolderSetWhileItsWindowIsOpenAndRestoresItWhenClosed) {
  setDefault(u"C:\\before");
  // The folder is never created, so this also shows that the window opens for a folder that is
  // missing.
  pid_t pid = start({dir.file("File DSN"), dir.path()},
                    {"WIN_REGISTRY_DIR=" + dir.file("registry"), "QT_QPA_PLATFORM=offscreen"});
  ASSERT_GT(pid, 0);
  // The default is set before the window opens, so this wait alone does not prove that the window
  // is there yet; the pause below gives it time to install its signal handlers.
  EXPECT_TRUE(waitFor([&] { return current() == dir.file("File DSN"); })) << current();
  // The window is open now; a termination signal closes it as the user would.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Tells a normal end from death by the signal. Killed by SIGTERM, the program would not have
  // reached the step that restores the folder.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(current(), "C:\\before");
}

// A launch that is killed while its window is open leaves its folder set; the next launch keeps
// the user's folder as the one to come back, not the killed launch's.
TEST_F(Launch, AfterAKilledLaunchTheNextOneRestoresTheUsersFolder) {
  setDefault(u"C:\\before", WIN_REG_EXPAND_SZ);
  const std::vector<std::string> env = {"WIN_REGISTRY_DIR=" + dir.file("registry"), "QT_QPA_PLATFORM=offscreen"};
  const pid_t pid = start({dir.file("killed")}, env);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(waitFor([&] { return current() == dir.file("killed"); })) << current();
  // SIGKILL cannot be caught, so the program gets no chance to put anything back.
  kill(pid, SIGKILL);
  ASSERT_EQ(waitpid(pid, nullptr, 0), pid);
  EXPECT_EQ(current(), dir.file("killed"));

  std::string during;
  auto administrator = [](void* context, void*) {
    *static_cast<std::string*>(context) = dsnkeepertest::defaultFolder();
    return true;
  };
  // This launch runs in the test process but on the same store, so all it can learn about the
  // user's folder is what the killed one left there.
  EXPECT_EQ(dsnkeeper_openAdministratorA("C:\\next", nullptr, nullptr, administrator, &during), 0);
  EXPECT_EQ(during, "C:\\next");
  uint32_t type = 0;
  // A launch that simply saved the value it found would bring back the killed launch's folder
  // here.
  EXPECT_EQ(current(&type), "C:\\before");
  EXPECT_EQ(type, static_cast<uint32_t>(WIN_REG_EXPAND_SZ));
}

// Two launches open at once: the later one's folder holds until both are closed, then the user's
// folder comes back, whichever closes first.
TEST_F(Launch, OverlappingLaunchesEndWithTheUsersFolder) {
  const std::vector<std::string> env = {"WIN_REGISTRY_DIR=" + dir.file("registry"), "QT_QPA_PLATFORM=offscreen"};
  // Simply saving and restoring would fail in both directions. With the first closing first, it
  // would put C:\before back under the open second window, and the second would then leave "first"
  // behind for good.
  for (const bool firstClosesFirst : {true, false}) {
    setDefault(u"C:\\before");
    const pid_t first = start({dir.file("first")}, env);
    ASSERT_GT(first, 0);
    // The second launch starts only after the first has set its folder, so which of them is the
    // later one is certain.
    EXPECT_TRUE(waitFor([&] { return current() == dir.file("first"); })) << current();
    const pid_t second = start({dir.file("second")}, env);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(waitFor([&] { return current() == dir.file("second"); })) << current();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const pid_t order[] = {firstClosesFirst ? first : second, firstClosesFirst ? second : first};
    for (const pid_t p : order) {
      kill(p, SIGTERM);
      int status = 0;
      // Waiting for each process to end before signalling the next keeps the two closings apart,
      // so the check between them sees a settled value.
      ASSERT_EQ(waitpid(p, &status, 0), p);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      if (p == order[0]) {
        // The folder of the later launch holds even when that launch is the one that closed,
        // because the other window is still open.
        EXPECT_EQ(current(), dir.file("second")) << firstClosesFirst;
      }
    }
    EXPECT_EQ(current(), "C:\\before") << firstClosesFirst;
  }
}

// The program refuses a folder holding a double quote: the box (on standard error without a
// window system), status 2, the user's folder untouched and no window.
TEST_F(Launch, TheProgramRefusesAFolderHoldingADoubleQuote) {
  setDefault(u"C:\\before");
  const std::string folder = dir.file("File \"DSN\"");
  pid_t pid = start({folder, dir.path()}, {"WIN_REGISTRY_DIR=" + dir.file("registry"), "QT_QPA_PLATFORM=offscreen"},
                    dir.file("stderr.txt"));
  ASSERT_GT(pid, 0);
  // No signal is sent: the program has to end by itself, and a window opened by mistake would keep
  // this wait from returning.
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(dir.file("stderr.txt"));
  const std::string err((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(err.find("Quorvex: " + u8(dsnkeeper_format(dsnkeeperText::kQuoteInArgument, dsnkeeperText::kFolderArgument,
                                                       rt::fromUtf8(folder)))),
            std::string::npos)
      << err;
  EXPECT_EQ(current(), "C:\\before");
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(Launch, TheProgramEndsWithExitCodeZeroWhenTheWindowCannotOpen) {
  setDefault(u"C:\\before");
  // start copies this process's environment into the child, so the display variables have to go
  // from here first.
  unsetenv("QT_QPA_PLATFORM");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  pid_t pid = start({dir.file("File DSN")}, {"WIN_REGISTRY_DIR=" + dir.file("registry")});
  // The child already has its own copy of the environment, so the setting can come back at once
  // for the cases that follow.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  // A window that cannot open still counts as a normal end; status 2 is kept for refused command
  // lines.
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(current(), "C:\\before");
}

}  // namespace
