// quorvex-preferences: the Preferences program (CPreferencesApp's start).
//
//   quorvex-preferences [DEFAULT:<file>] [CURRENT:<file>] [USER:<name>] [plain arguments]
//   quorvex-preferences [arguments] --screenshot PAGE FILE.png
//
// The wizard runs modally and the program ends when it closes. --screenshot shows the wizard
// with page PAGE (its page index or its title) and writes a picture of the window to FILE.png
// instead (exit status 0, or 1 when the picture cannot be written or the page is unknown).
// --help and --version answer on standard output before any window opens; an option the program
// does not know, or --screenshot without its page and file, gets the usage line on standard
// error and status 2.
// With QV_PREFERENCES_SNAPSHOT naming a file (a hook for the tests that start the program
// through the plug-in), the program writes what its window shows after the start to that
// file and ends.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "PrefApp.h"
#include "PrefTexts.h"
#include "PrefListCtrl.h"
#include "PrefPages.h"
#include "PrefWizard.h"
#include "PrefLeakRules.h"
#include "platform/rt_convert.h"
#include "platform/rt_locale.h"
#include "platform/rt_program.h"

namespace {

constexpr rt::program::Description kProgram = {
    "quorvex-preferences",
    "quorvex-preferences [DEFAULT:FILE] [CURRENT:FILE] [USER:NAME] [--screenshot PAGE FILE.png]",
    "Edits the administrator configuration file page by page. DEFAULT: names the default\n"
    "configuration file, CURRENT: the file to edit, USER: the user named in the file's header.\n"
    "--screenshot shows page PAGE (its index or title) and writes a picture of the window to\n"
    "FILE.png instead of running the wizard.\n"};

// The command line before the application starts (it needs a display): -1 to go on, else the
// exit status. Options the toolkit takes itself (-platform ...) are left to it.
int checkOptions(int argc, char** argv) {
  if (const int answered = rt::program::answerHelpOrVersion(argc, argv, kProgram); answered >= 0) return answered;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--screenshot" && i + 2 >= argc)
      return rt::program::usageError(kProgram, "--screenshot needs a page and a file");
  return -1;
}

int pageIndexOf(const std::string& page) {
  for (const PrefPageRow& row : prefPageTable())
    if (rt::toUtf8(pref::text(row.titleId)) == page || std::to_string(row.index) == page) return row.index;
  return -1;
}

bool writeSnapshot(const char* file, CPreferencesWizard& wizard) {
  std::ofstream out(file, std::ios::binary);
  auto line = [&](const std::string& name, const std::u16string& value) { out << name << ": " << rt::toUtf8(value) << "\n"; };
  line("Config File", wizard.PathBox()->text().toStdU16String());
  line("Default File", wizard.m_strDefaultPath);
  line("User", theApp().GetUserNameString());
  line("Save", wizard.Button(CPreferencesWizard::IDC_SAVE)->isEnabled() ? u"enabled" : u"disabled");
  line("Load Default Preferences", wizard.Button(CPreferencesWizard::IDC_LOAD_DEFAULTS)->isEnabled() ? u"enabled" : u"disabled");
  if (CWizardPage* page = wizard.CurrentPage())
    for (const PrefPageRow& row : prefPageTable())
      if (row.index == page->GetPageIndex()) line("Page", pref::text(row.titleId));
  for (const auto& [name, variable] : wizard.Store(STORE_DEFAULT)) line("Default " + rt::toUtf8(name), variable.value);
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  rt_initLocale();
  if (const int status = checkOptions(argc, argv); status >= 0) return status;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvex Preferences"));  // nothing is stored under it

  std::vector<std::u16string> args;
  std::string screenshotPage, screenshotFile;
  const QStringList qtArgs = QApplication::arguments();
  for (int i = 1; i < qtArgs.size(); ++i) {
    if (qtArgs[i] == QStringLiteral("--screenshot") && i + 2 < qtArgs.size()) {
      screenshotPage = qtArgs[i + 1].toStdString();
      screenshotFile = qtArgs[i + 2].toStdString();
      i += 2;
      continue;
    }
    if (qtArgs[i].startsWith(QStringLiteral("--")))
      return rt::program::usageError(kProgram, ("unknown option " + qtArgs[i].toStdString()).c_str());
    args.push_back(qtArgs[i].toStdU16String());
  }

  CPreferencesApp& prefs = theApp();
  prefs.m_cmdInfo.ParseCommandLine(args);
  CPreferencesWizard::SetPageFactory(pref::makePage);
  CPreferencesWizard wizard;
  prefs.SetMainWindow(&wizard);
  prefs.m_toolTips.CreateTipWindow(&wizard);
  if (!wizard.CreatePages()) return 0;

  if (!screenshotFile.empty()) {
    const int index = pageIndexOf(screenshotPage);
    if (index < 0) {
      std::fprintf(stderr, "quorvex-preferences: no page '%s'\n", screenshotPage.c_str());
      return 1;
    }
    wizard.show();
    wizard.InitDialog();
    // The page list shows the page's row selected, as a click on it would.
    const std::vector<PrefPageRow>& rows = prefPageTable();
    for (size_t row = 0; row < rows.size(); ++row)
      if (rows[row].index == index && wizard.LeftPane()) wizard.LeftPane()->List()->SelectRow(static_cast<int>(row));
    wizard.SelectPage(index);
    QApplication::processEvents();
    if (!wizard.grab().save(QString::fromStdString(screenshotFile), "PNG")) {
      std::fprintf(stderr, "quorvex-preferences: cannot write '%s'\n", screenshotFile.c_str());
      return 1;
    }
    return 0;
  }
  if (const char* snapshot = std::getenv("QV_PREFERENCES_SNAPSHOT"); snapshot && *snapshot) {
    wizard.show();
    wizard.InitDialog();
    QApplication::processEvents();
    return writeSnapshot(snapshot, wizard) ? 0 : 1;
  }
  wizard.exec();
  return 0;  // the wizard's result is not used
}
