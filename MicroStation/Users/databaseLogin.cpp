// databaseLogin: the automatic log-in and the batch usage (see databaseLogin.h).
#include "MicroStation/Users/databaseLogin.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/productTexts.h"
#include "MicroStation/Reports/repFile.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/usersConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverText.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "MicroStation/Users/usersRemember.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"

using qv::kError;

namespace {

using serverText::wide;


template <typename... Args>
void logLine(WCharCP id, Args... args) {
  comLog_print(true, 0, id, args...);
}


bool interactive() { return gSettings.runtime.bGraphicsActive != 0; }

// How the automatic log-in presents itself, chosen by the workspace's groups and the remembered
// login: a group without password, a group or an individual with the remembered token, or no
// log-in at all.
enum class Way { GroupWithoutPassword, GroupRemembered, IndividualRemembered, None };

struct Choice {
  Way way;
  WCharCP logLine;
};

Choice chooseWay(const char* user, bool remembered) {
  // An individual without a remembered login has nothing to present: no log-in is tried.
  if (!users_groupLoginsAllowed()) return {remembered ? Way::IndividualRemembered : Way::None, serverMessages::kAutoLoginIndividual};
  if (users_getWorkspaceGroupCount() == 0) return {Way::GroupRemembered, serverMessages::kAutoLoginNoWorkspaceGroup};
  if (users_isWorkspaceGroup(user)) return {Way::GroupWithoutPassword, serverMessages::kAutoLoginWorkspaceGroup};
  if (!remembered) return {Way::None, nullptr};
  return {Way::IndividualRemembered, serverMessages::kAutoLoginNotWorkspaceGroup};
}

// The log-in itself; true when it succeeded.
bool logIn(Choice const& choice, char* token, bool remembered) {
  auto& login = gSettings.login;
  WChar dsn[1024] = {};
  loginDialog_getFileDsnSearchPath(dsn, 1024);
  const std::string dsnA = rt::toLocale(dsn);
  const bool group = choice.way != Way::IndividualRemembered;
  // Without a remembered token a group presents an empty password.
  char none[1] = "";
  const bool useToken = choice.way != Way::GroupWithoutPassword && remembered;
  const int result = users_autoLogin(login.User, useToken ? USERSCRED_RememberToken : USERSCRED_Password,
                                     useToken ? token : none, login.cDatabaseNameA, login.Discipline, dsnA.c_str(),
                                     false, false, false, group);
  if (result != 0) return false;
  server_takeDatabaseAsDiscipline();
  return true;
}

// A failed automatic log-in: the log-in dialog, or in batch mode the settings to revise.
void failed(bool remembered) {
  if (interactive()) {
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(DATABASELOGIN_CMD_Connect), nullptr, 1);
    return;
  }
  auto const& login = gSettings.login;
  std::u16string missing;
  auto add = [&](WCharCP id) { missing += (missing.empty() ? u"" : u"\n") + std::u16string(id); };
  if (!login.User[0]) add(serverMessages::kAutoLoginMissingUser);
  if (!remembered) add(serverMessages::kAutoLoginMissingPassword);
  if (!login.cDatabaseNameA[0] && !login.Discipline[0]) add(serverMessages::kAutoLoginMissingDiscipline);
  if (missing.empty()) add(serverMessages::kAutoLoginMissingOther);
  // With a start-up job the run cannot go on: the failure ends it with its exit status.
  if (gSettings.runtime.cStartupJobA[0])
    batchOutcome_failV(BATCHEXIT_Login, serverMessages::kAutoLoginRevise, missing.c_str(), productTexts::kProductName);
  else
    errorMsg_logInfoV(serverMessages::kAutoLoginRevise, missing.c_str(), productTexts::kProductName);
}

// The frame's batch run of a report job, handed over when the plug-in starts.
DatabaseLoginJobRunner gReportJobRunner = nullptr;

int runReportJob(WCharCP job) {
  if (gReportJobRunner) return gReportJobRunner(job);
  logLine(serverMessages::kBatchReportNotBuilt, job);
  return kError;
}

// Batch mode after the log-in: the start-up job, by its extension (case-sensitive).
void runStartupJob() {
  const std::u16string job = wide(gSettings.runtime.cStartupJobA);
  if (job.empty()) {
    logLine(serverMessages::kBatchNoJob);
    server_printBatchUsage();
    return;
  }
  const size_t dot = job.find_last_of(u'.');
  const std::u16string extension = dot == std::u16string::npos ? u"" : job.substr(dot + 1);
  if (extension == u"repjob") {
    // A job the start-up could not read, or one with a wrong line, does not run (already told).
    if (batchOutcome_jobRefused()) return;
    if (runReportJob(job.c_str()) != 0) batchOutcome_fail(BATCHEXIT_RunFailed, nullptr);
  } else if (extension == u"cmd" || extension == u"keyin") {
    logLine(serverMessages::kBatchKeyinFile, job.c_str());
    // Quoted, so a path with blanks stays one token.
    // A key-in file that cannot be run is reported by the runner; in batch mode it ends the run.
    if (repFile_executeKeyinFile((u"\"" + job + u"\"").c_str()) != 0)
      batchOutcome_fail(BATCHEXIT_JobUnreadable, nullptr);
  }
}

}  // namespace

extern "C" {

QV_EXPORT void cmd_quorvex_database_autologin(WCharCP unparsed) {
  rt::guarded([&] {
    auto& login = gSettings.login;
    if (!login.AutoLogin) return;
    // The key-in runs between the start-up's log sections: its lines get a section of their own.
    struct Section {
      Section() { comLog_begin(serverMessages::kAutoLoginSection, 0); }
      ~Section() { comLog_end(serverMessages::kAutoLoginSection, 0); }
    } section;
    logLine(serverMessages::kAutoLoginBegin, unparsed ? unparsed : u"");
    char token[USERS_TOKEN_CHARS] = {};
    const bool remembered = users_readRememberedLogin(login.User, token, sizeof token) == 0;
    bool loggedIn = false;
    if (login.User[0] && (login.cDatabaseNameA[0] || login.Discipline[0])) {
      const Choice choice = chooseWay(login.User, remembered);
      if (choice.way != Way::None) {
        logLine(choice.logLine, wide(login.User).c_str());
        loggedIn = logIn(choice, token, remembered);
      }
    } else {
      logLine(serverMessages::kAutoLoginInvalid);
    }
    users_wipeSecret(token, sizeof token);
    if (!loggedIn || !loginDialog_loggedIn()) {
      failed(remembered);
      return;
    }
    if (interactive()) {
      mdlDialog_cmdNumberQueue(0, mainCommandNumber(SERVERCONNECT_CMD_Toolbox), "-1", 1);
      return;
    }
    runStartupJob();
  });
}

QV_EXPORT void databaseLogin_setReportJobRunner(DatabaseLoginJobRunner run) {
  handOver_record(__func__);
  gReportJobRunner = run;
}

}  // extern "C"
