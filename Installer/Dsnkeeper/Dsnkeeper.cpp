// Dsnkeeper: opens the ODBC data-source administrator with the product's file-DSN folder as the
// current user's default folder for file data sources, and puts the user's previous default back
// when the administrator is closed. Started as
//   Dsnkeeper <file-DSN folder> <working folder>
// It has no window of its own, shows nothing itself (the launcher reports a failure to open the
// administrator) and always ends with exit code 0.
#include <string>

#include "dsnAdminWindow.h"
#include "dsnkeeperLaunch.h"
#include "platform/rt_locale.h"

// Under the leak checker of a sanitizer build: Qt's font set-up keeps one fontconfig block for
// the life of the process, which is no leak of this program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

// The one application object: holds the two arguments and runs the launch.
class CDsnkeeperApp {
 public:
  CDsnkeeperApp(int argc, const char* const* argv) : commandLine_(dsnkeeper_commandLine(argc, argv)) {}
  virtual ~CDsnkeeperApp() = default;

  // Reads the arguments and runs the administrator; false: the program ends at once.
  virtual bool InitInstance() {
    dsnkeeper_readArguments(commandLine_, m_szFileDsnDir, m_szWorkingDir);
    dsnkeeper_openAdministratorA(m_szFileDsnDir.c_str(), m_szWorkingDir.c_str(), nullptr, dsnAdmin_run, nullptr);
    return false;
  }

 private:
  std::string commandLine_;
  std::string m_szFileDsnDir;
  std::string m_szWorkingDir;
};

int main(int argc, char** argv) {
  rt_initLocale();
  CDsnkeeperApp app(argc, argv);
  app.InitInstance();
  return 0;
}
