// Dsnkeeper: opens the ODBC data-source administrator with the product's file-DSN folder as the
// current user's default folder for file data sources, and puts the user's previous default back
// when the administrator is closed. Started as
//   Dsnkeeper <file-DSN folder> <working folder>
// It has no window of its own, shows nothing itself (the launcher reports a failure to open the
// administrator) and ends with exit code 0; a folder argument holding a double quote (which the
// command line cannot carry) is refused in a box titled "Quorvex", nothing set, with status 2. --help and --version answer on standard output
// without opening anything; an option it does not know gets the usage line on standard error and
// status 2.
#include <cstring>
#include <string>

#include "dsnAdminWindow.h"
#include "dsnkeeperLaunch.h"
#include "dsnkeeperTexts.h"
#include "platform/rt_locale.h"
#include "platform/rt_program.h"
#include "platform/win/win_msgbox.h"

// Under the leak checker of a sanitizer build: Qt's font set-up keeps one fontconfig block for
// the life of the process, which is no leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// The one application object: holds the two arguments and runs the launch.
class CDsnkeeperApp {
 public:
  CDsnkeeperApp(int argc, const char* const* argv)
      : commandLine_(dsnkeeper_commandLine(argc, argv)), refusal_(dsnkeeper_refusal(argc, argv)) {}
  virtual ~CDsnkeeperApp() = default;

  // Reads the arguments and runs the administrator; false: the program ends at once. Arguments
  // the command line cannot carry are refused in a box, and nothing is set or opened.
  virtual bool InitInstance() {
    if (!refusal_.empty()) {
      win_messageBox(nullptr, refusal_.c_str(), dsnkeeperText::kCaption, WIN_MB_OK | WIN_MB_ICONERROR);
      m_nExitCode = 2;
      return false;
    }
    dsnkeeper_readArguments(commandLine_, m_szFileDsnDir, m_szWorkingDir);
    dsnkeeper_openAdministratorA(m_szFileDsnDir.c_str(), m_szWorkingDir.c_str(), nullptr, dsnAdmin_run, nullptr);
    return false;
  }
  // 0, or 2 for a command line that was refused.
  int ExitCode() const { return m_nExitCode; }

 private:
  std::string commandLine_;
  std::u16string refusal_;
  int m_nExitCode = 0;
  std::string m_szFileDsnDir;
  std::string m_szWorkingDir;
};

namespace {

constexpr rt::program::Description kProgram = {
    "Dsnkeeper", "Dsnkeeper [FILE-DSN-FOLDER [WORKING-FOLDER]]",
    "Opens the ODBC data-source administrator with FILE-DSN-FOLDER as the current user's default\n"
    "folder for file data sources, in WORKING-FOLDER, and puts the previous default back when the\n"
    "administrator is closed.\n"};

}  // namespace

int main(int argc, char** argv) {
  rt_initLocale();
  if (const int answered = rt::program::answerHelpOrVersion(argc, argv, kProgram); answered >= 0) return answered;
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--", 2) == 0) return rt::program::usageError(kProgram, (std::string("unknown option ") + argv[i]).c_str());
  CDsnkeeperApp app(argc, argv);
  app.InitInstance();
  return app.ExitCode();
}
