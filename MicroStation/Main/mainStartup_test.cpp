// The plug-in loaded into the host as the host loads it: the numbered start-up log (a golden
// file for a batch start without users), the commands the start-up queues, the callbacks it
// registers, the unload, the start arguments and another loaded edition.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersTesting.h"
#include "com/comLog.h"
#include "host/app/AppLoader.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/events/HostEvents.h"
#include "host/input/InputQueue.h"
#include "host/ui/Clipboard.h"
#include "host/input/Keyins.h"
#include "host/system/HostTasks.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

const std::u16string kPlugin = rt::fromUtf8(QV_PLUGIN_LIBRARY);

std::vector<std::string> readLines(std::string const& path) {
  std::vector<std::string> out;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

class PluginStart : public ::testing::Test {
 protected:
  // What a start leaves in the process (configuration variables, the settings record, queued
  // input, the message funnel's mode, the users) is cleared before and after every case.
  static void clearProcessState() {
    dgnHost_resetSession();
    mdlSystem_resetCfgVars();
    inputHost_reset();
    comLog_resetForTests();
    errorMsg_resetForTests();
    usersFile_resetForTests();
    users_resetForTests();
    dlgHost_reset();
    mainSettings_freeHeapTexts(&gSettings);
    std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
  }
  void SetUp() override {
    clearProcessState();
    for (char const* folder : {"client", "server", "logs", "Standards"})
      std::filesystem::create_directories(dir.file(folder));
    define(u"QUORVEX_CLIENT_DIR", path("client/"));
    define(u"QUORVEX_SERVER_DIR", path("server/"));
    // A configured client: the start-up needs no reconfiguration.
    define(u"QUORVEX_CLIENT_BIN_PATH", path("client/bin/"));
    define(u"QUORVEX_STANDARDS_DIR", path("Standards"));
    define(u"_QUORVEX_DISCIPLINES_DIR", path("Disciplines"));
    define(u"APPDATA", path("appdata"));
    define(u"_QUORVEX_LOG_FILE_DEBUGLEVEL", u"1");
    define(u"QUORVEX_LOG_FILE", path("logs/General.log"));
  }
  void TearDown() override {
    appHost_unloadAll(SYSTEM_TERMINATED_EXIT);
    clearProcessState();
  }
  std::u16string path(std::string const& name) const { return rt::fromUtf8(dir.file(name)); }
  static void define(WCharCP name, std::u16string const& value) {
    mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User);
  }

  int load(bool batch, std::vector<std::u16string> const& args = {}) {
    std::vector<WCharCP> argv;
    for (auto const& a : args) argv.push_back(a.c_str());
    CharCP why = nullptr;
    int status = appHost_load(kPlugin.c_str(), argv.data(), static_cast<int>(argv.size()), batch, &app, &why);
    EXPECT_EQ(status, 0) << (why ? why : "");
    return status;
  }

  // "resource handle <number>" as "resource handle N".
  static std::string maskedHandle(std::string line) {
    static const std::string kHandle = "resource handle ";
    for (size_t at = line.find(kHandle); at != std::string::npos; at = line.find(kHandle, at + kHandle.size() + 1)) {
      size_t from = at + kHandle.size(), to = from;
      if (to < line.size() && line[to] == '-') ++to;
      size_t digits = to;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
      if (digits > to) line.replace(from, digits - from, "N");
    }
    return line;
  }

  // The log without time stamps, the temporary folder as <DIR> and the resource handle as N.
  std::vector<std::string> log() const {
    std::vector<std::string> out;
    for (std::string line : readLines(dir.file("logs/General.log"))) {
      size_t stamp = line.find("> ");
      if (stamp != std::string::npos && stamp < 32) line = line.substr(stamp + 2);
      for (size_t at; (at = line.find(dir.file(""))) != std::string::npos;) line.replace(at, dir.file("").size(), "<DIR>/");
      for (size_t at; (at = line.find(QV_PLUGIN_LIBRARY)) != std::string::npos;)
        line.replace(at, std::strlen(QV_PLUGIN_LIBRARY), "<PLUGIN>");
      line = maskedHandle(line);
      out.push_back(line);
    }
    return out;
  }

  static std::vector<unsigned> stepNumbers(std::vector<std::string> const& lines) {
    std::vector<unsigned> steps;
    for (auto const& l : lines) {
      size_t digits = l.find_first_not_of("0123456789");
      if (digits > 0 && digits != std::string::npos && l.compare(digits, 2, ") ") == 0)
        steps.push_back(static_cast<unsigned>(std::stoul(l.substr(0, digits))));
    }
    return steps;
  }

  static void expectGapless(std::vector<std::string> const& lines) {
    std::vector<unsigned> steps = stepNumbers(lines);
    ASSERT_FALSE(steps.empty());
    for (size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i], i + 1) << "step line " << i;
  }

  static std::vector<uint64_t> queuedCommands() {
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i)
      if (e.commandNumber) out.push_back(e.commandNumber);
    return out;
  }

  static bool hasLine(std::vector<std::string> const& lines, std::string const& text) {
    return std::any_of(lines.begin(), lines.end(), [&](auto const& l) { return l.find(text) != std::string::npos; });
  }

  void writeUsers() {
    std::filesystem::create_directories(dir.file("server/Users"));
    QVLIB_LINKEDLISTNODE* list = users_createList();
    UserProfile ann = usersTesting::user("ann", "Ann Lee");
    users_appendProfile(list, &ann);
    ASSERT_EQ(users_writeUsersFile(path("server/Users/Quorvex.pwl").c_str(), list), 0);
    users_setList(list);
    users_setList(nullptr);
  }

  rt::testing::TempDir dir;
  MdlDesc* app = nullptr;
};

TEST_F(PluginStart, ABatchStartWithoutUsersWritesTheGoldenLogAndQueuesTheUserManager) {
  ASSERT_EQ(load(true), 0);
  std::vector<std::string> lines = log();
  expectGapless(lines);
  // QV_UPDATE_GOLDEN=1 writes the log as the new golden file.
  if (std::getenv("QV_UPDATE_GOLDEN")) {
    std::ofstream update(QV_GOLDEN_DIR "/quorvex-startup-batch.log", std::ios::binary);
    for (auto const& l : lines) update << l << "\n";
  }
  std::ifstream golden(QV_GOLDEN_DIR "/quorvex-startup-batch.log");
  ASSERT_TRUE(golden) << "golden file missing";
  std::vector<std::string> expected;
  for (std::string line; std::getline(golden, line);) expected.push_back(line);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(gSettings.runtime.bBatchActive, 1);
  EXPECT_EQ(gSettings.runtime.bGraphicsActive, 0);
  // The user manager first, then the watermark commands; no login.
  std::vector<uint64_t> queued = queuedCommands();
  ASSERT_GE(queued.size(), 3u);
  EXPECT_EQ(queued[0], mainCommandNumber(0x03140500));
  EXPECT_NE(std::find(queued.begin(), queued.end(), mainCommandNumber(0x031e0d00)), queued.end());
  EXPECT_NE(std::find(queued.begin(), queued.end(), mainCommandNumber(0x031e0800)), queued.end());
  EXPECT_EQ(std::find(queued.begin(), queued.end(), mainCommandNumber(0x03140900)), queued.end());
  EXPECT_TRUE(gSettings.currentUser.ulPrivileges & USERPRIV_Administrator);
}

// The numbered lines run without gaps at every debug level: a line the level leaves out (the
// level-2 "Found config file" at level 1, every level-1 step at level 0) takes no number.
TEST_F(PluginStart, NumberedLinesLeftOutByTheDebugLevelTakeNoNumber) {
  struct Case {
    const char16_t* level;
    bool foundLine, stepLines;
  } cases[] = {{u"0", false, false}, {u"1", false, true}, {u"2", true, true}};
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.level));
    appHost_unloadAll(SYSTEM_TERMINATED_EXIT);
    clearProcessState();
    SetUp();
    define(u"_QUORVEX_LOG_FILE_DEBUGLEVEL", c.level);
    std::filesystem::remove(dir.file("logs/General.log"));
    std::filesystem::create_directories(dir.file("server/Config"));
    std::ofstream(dir.file("server/Config/Global Configuration.cfg")) << "ADMIN_SETTING = 1\n";
    ASSERT_EQ(load(true), 0);
    const std::vector<std::string> lines = log();
    expectGapless(lines);
    EXPECT_EQ(hasLine(lines, ") Found config file '"), c.foundLine);
    EXPECT_EQ(hasLine(lines, ") Command table loaded"), c.stepLines);
  }
}

// The client bin path is written with a final separator: an existing folder is found at start-up,
// so a client of the server's version needs no update (none is forced and none aborts).
TEST_F(PluginStart, AnExistingClientBinFolderWithAFinalSeparatorNeedsNoUpdate) {
  std::filesystem::create_directories(dir.file("server/bin/0801"));
  std::ofstream(dir.file("server/bin/0801/Quorvex.ma")) << "application";
  std::filesystem::create_directories(dir.file("client/bin"));
  define(u"QUORVEX_SERVER_BIN_PATH", path("server/bin/0801/"));
  define(u"_QUORVEX_SERVER_VERSION", u"0801");
  define(u"_QUORVEX_CLIENT_VERSION", u"0801");
  ASSERT_EQ(load(true), 0);
  const std::vector<std::string> lines = log();
  expectGapless(lines);
  EXPECT_TRUE(hasLine(lines, ") Client update not required. Client bin directory <DIR>/client/bin/ already exists"));
  EXPECT_FALSE(hasLine(lines, "Forcing local update"));
  EXPECT_FALSE(hasLine(lines, "Aborting client update"));
}

// A users file that is there but gives no valid entry is no first installation: nobody is made
// Administrator and no user manager is queued (every log-in is refused instead).
TEST_F(PluginStart, AUsersFileWithoutAValidEntryStartsNoInstallation) {
  std::filesystem::create_directories(dir.file("server/Users"));
  std::ofstream(dir.file("server/Users/Quorvex.pwl"), std::ios::binary) << "ann;1;Ann Lee;2;0;0;1;;;;;;;0\n";
  ASSERT_EQ(load(true), 0);
  std::vector<std::string> lines = log();
  expectGapless(lines);
  EXPECT_TRUE(hasLine(lines, "holds no valid user, every log-in is refused"));
  EXPECT_FALSE(hasLine(lines, "creating new user list"));
  std::vector<uint64_t> queued = queuedCommands();
  EXPECT_EQ(std::find(queued.begin(), queued.end(), mainCommandNumber(0x03140500)), queued.end());
  EXPECT_FALSE(gSettings.currentUser.ulPrivileges & USERPRIV_Administrator);
}

// A locked standard and discipline queue the automatic log-in as a native discipline when the
// discipline's folder exists; a discipline without its folder disables the automatic log-in.
TEST_F(PluginStart, LockedStandardAndDisciplineQueueTheAutomaticLoginWhenTheDisciplineExists) {
  struct Case {
    const char16_t* discipline;
    bool located;
    const char* line;
  } const cases[] = {
      {u"North", true, "Discipline 'North' has been located, queueing auto-login"},
      {u"South", false, "Discipline 'South' could not be located in path: '"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(rt::toUtf8(c.discipline));
    TearDown();
    std::filesystem::remove(dir.file("logs/General.log"));
    SetUp();
    writeUsers();
    std::filesystem::create_directories(dir.file("Standards/Roads"));
    std::filesystem::create_directories(dir.file("Disciplines/North"));
    define(u"QUORVEX_LOCK_STANDARD_NAME", u"Roads");
    define(u"QUORVEX_LOCK_DISCIPLINE_NAME", c.discipline);
    ASSERT_EQ(load(true), 0);
    std::vector<std::string> lines = log();
    expectGapless(lines);
    EXPECT_TRUE(hasLine(lines, "Password file read successfully. 1 users defined."));
    EXPECT_TRUE(hasLine(lines, "Found 1 Standards defined in"));
    EXPECT_TRUE(hasLine(lines, "Standard 'Roads' locked by configuration."));
    EXPECT_TRUE(hasLine(lines, c.line));
    EXPECT_EQ(hasLine(lines, "has been located, queueing auto-login"), c.located);
    EXPECT_EQ(hasLine(lines, "', disabling auto-login."), !c.located) << "the disciplines folder named";
    EXPECT_EQ(gSettings.login.Type, LOGINTYPE_Native);
    std::vector<uint64_t> queued = queuedCommands();
    EXPECT_EQ(std::find(queued.begin(), queued.end(), mainCommandNumber(0x03140900)) != queued.end(), c.located);
  }
}

TEST_F(PluginStart, UsersWithoutStandardsGiveUnnamedNamesAndTheStandardEmptyCommand) {
  writeUsers();
  ASSERT_EQ(load(true), 0);
  std::vector<std::string> lines = log();
  expectGapless(lines);
  EXPECT_TRUE(hasLine(lines, "No standards were found in the path:"));
  EXPECT_TRUE(hasLine(lines, "Skipping login - MicroStation is not in Graphics mode"));
  EXPECT_STREQ(gSettings.login.cStandardA, "(Unnamed)");
  EXPECT_STREQ(gSettings.login.Discipline, "(Unnamed)");
  std::vector<uint64_t> queued = queuedCommands();
  ASSERT_FALSE(queued.empty());
  EXPECT_EQ(queued[0], mainCommandNumber(0x03250600));
}

TEST_F(PluginStart, TheCallbacksAreRegisteredAndTheUnloadLogsItsReasonAndSavesTheSettings) {
  ASSERT_EQ(load(true), 0);
  MdlAppInfo info{};
  ASSERT_EQ(mdlSystem_getMdlAppInfo(app, &info), 0);
  // Every event but the file drop, which the report dialog registers while it exists.
  EXPECT_EQ(eventsHost_registrationCount(info.task), SYSTEM_EVENT_COUNT - 1);
  // The editor's clipboard format is registered once and its id kept.
  EXPECT_NE(main_getFteClipboardFormat(), 0u);
  EXPECT_EQ(mdlClipboard_registerFormat(u"Quorvex FTE Listbox"), main_getFteClipboardFormat());
  // The queued commands run after the start-up (the handlers not built yet are stubs).
  keyinHost_processQueue();
  ASSERT_EQ(appHost_unload(app, SYSTEM_TERMINATED_COMMAND), 0);
  std::vector<std::string> lines = log();
  EXPECT_TRUE(hasLine(lines, "***** Begin log 'Quorvex Shutdown Log' *****"));
  EXPECT_TRUE(hasLine(lines, "System terminated. Shutdown Command: 1"));
  EXPECT_TRUE(hasLine(lines, "Closing session, freeing MDL resource handle N."));
  EXPECT_TRUE(mainUtility_isUnloading());
  bool saved = false;
  for (auto const& e : std::filesystem::recursive_directory_iterator(dir.file("client")))
    saved = saved || e.path().filename() == "Quorvex.xml";
  EXPECT_TRUE(saved);
  EXPECT_EQ(appHost_loadedCount(), 0);
}

// A batch start's report job makes its standard and feature source current for the run only:
// the settings saved at the unload keep the workstation's own, so that the next automatic log-in
// from the same client folder presents what it logged in with.
TEST_F(PluginStart, ABatchReportJobsSourceIsNotSavedIntoTheClientSettings) {
  writeUsers();
  std::filesystem::create_directories(dir.file("Standards/Roads"));
  std::filesystem::create_directories(dir.file("Disciplines/North"));
  std::filesystem::create_directories(dir.file("client/Settings Files"));
  WChar settings[256] = {};
  ASSERT_EQ(main_locateSettingsXmlFile(settings), 0);
  std::strcpy(gSettings.login.User, "ann");
  std::strcpy(gSettings.login.cStandardA, "Roads");
  std::strcpy(gSettings.login.Discipline, "North");
  gSettings.login.Type = LOGINTYPE_Native;
  gSettings.login.AutoLogin = 1;
  ASSERT_TRUE(main_writeSettingsXml(settings));
  std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
  std::ofstream(dir.file("job.repjob")) << "StandardName = Rail\nFeatureDatasource = JobDB\n";
  ASSERT_EQ(load(true, {kPlugin, u"MS_INITAPPS", u"-ij" + path("job.repjob")}), 0);
  // The run works with the job's standard and source.
  EXPECT_STREQ(gSettings.login.cStandardA, "Rail");
  EXPECT_STREQ(gSettings.login.cDatabaseNameA, "JobDB");
  EXPECT_EQ(gSettings.login.Type, LOGINTYPE_Database);
  ASSERT_EQ(appHost_unload(app, SYSTEM_TERMINATED_COMMAND), 0);
  EXPECT_STREQ(gSettings.login.cDatabaseNameA, "JobDB") << "the run's own values come back after the save";

  mainSettings_freeHeapTexts(&gSettings);
  std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
  ASSERT_TRUE(main_readSettingsXml(settings));
  EXPECT_STREQ(gSettings.login.User, "ann");
  EXPECT_STREQ(gSettings.login.cStandardA, "Roads");
  EXPECT_STREQ(gSettings.login.Discipline, "North");
  EXPECT_STREQ(gSettings.login.cDatabaseNameA, "");
  EXPECT_EQ(gSettings.login.Type, LOGINTYPE_Native);
}

// A batch start's report job takes only read-only queries for its query keys: the shipped plug-in
// refuses a statement that writes, naming the key, and keeps the query in force.
TEST_F(PluginStart, ABatchReportJobsQueryKeysHoldOnlyReadOnlyQueries) {
  std::ofstream(dir.file("job.repjob")) << "SQLAllErrors = DROP TABLE Reports_Table\n"
                                           "SQLDesignFiles = SELECT Design_File FROM <TABLE>;\n";
  ::testing::internal::CaptureStderr();
  const int loaded = load(true, {kPlugin, u"MS_INITAPPS", u"-ij" + path("job.repjob")});
  const std::string said = ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(loaded, 0);
  auto const& q = gSettings.dialog.report.sqlQuery;
  EXPECT_EQ(std::string(q.cAllErrorsA).find("DROP"), std::string::npos) << q.cAllErrorsA;
  EXPECT_STREQ(q.cDesignA, "SELECT Design_File FROM <TABLE>;");
  EXPECT_NE(said.find("The query of key 'SQLAllErrors' at line 1 is not a single read-only SELECT statement"),
            std::string::npos)
      << said;
  ASSERT_EQ(appHost_unload(app, SYSTEM_TERMINATED_COMMAND), 0);
}

TEST_F(PluginStart, AnotherLoadedEditionIsUnloadedInBatch) {
  // The test application under the task name of another edition.
  std::filesystem::copy_file(QV_TEST_APP, dir.file("libQVSTANDARDS.so"));
  std::u16string other = path("libQVSTANDARDS.so");
  MdlDesc* otherApp = nullptr;
  ASSERT_EQ(appHost_load(other.c_str(), nullptr, 0, true, &otherApp, nullptr), 0);
  ASSERT_NE(mdlSystem_findMdlDesc("QVSTANDARDS"), nullptr);
  ASSERT_EQ(load(true), 0);
  keyinHost_processQueue();
  EXPECT_EQ(mdlSystem_findMdlDesc("QVSTANDARDS"), nullptr);
  EXPECT_NE(mdlSystem_findMdlDesc("QUORVEX"), nullptr);
  EXPECT_TRUE(hasLine(log(), "Setting function hooks"));
}

TEST_F(PluginStart, DgnhostLoadsThePluginInBatchRunsItsKeyinsAndEndsCleanly) {
  // QUORVEX EDIT PICKVBAPROJECT (03 10 24, the VBA project picker) runs its handler: nobody is logged in to
  // edit, so it asks nothing, and no key-in lands on a stub.
  std::ofstream(dir.file("script.txt")) << "quorvex setfencetoggle\nquorvex edit pickvbaproject today\n";
  std::string env = "QUORVEX_CLIENT_DIR='" + dir.file("client/") + "' QUORVEX_SERVER_DIR='" + dir.file("server/") +
                    "' QUORVEX_CLIENT_BIN_PATH='" + dir.file("client/bin/") + "' QUORVEX_STANDARDS_DIR='" + dir.file("Standards") + "' APPDATA='" + dir.file("appdata") +
                    "' _QUORVEX_LOG_FILE_DEBUGLEVEL=1 QUORVEX_LOG_FILE_DIR='" + dir.file("logs") + "' ";
  std::string command = env + "ASAN_OPTIONS=detect_leaks=0 '" QV_DGNHOST_PROGRAM "' batch -s '" +
                        dir.file("script.txt") + "' --app '" QV_PLUGIN_LIBRARY "' > '" + dir.file("out.txt") + "' 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << readLines(dir.file("out.txt")).size();
  std::vector<std::string> lines = log();
  EXPECT_TRUE(hasLine(lines, "Completed load sequence for Quorvex v8.0.1.80"));
  EXPECT_TRUE(hasLine(lines, "System terminated. Exit: 2"));
  for (std::string const& line : lines) EXPECT_EQ(line.find("is not built yet"), std::string::npos) << line;
}

TEST_F(PluginStart, ACriticalErrorReportsAndUnloadsThePluginButLeavesTheHostRunning) {
  ASSERT_EQ(load(true), 0);
  keyinHost_processQueue();
  MdlAppInfo info{};
  ASSERT_EQ(mdlSystem_getMdlAppInfo(app, &info), 0);
  const int errors = appHost_errorCount();
  {
    hostTask::Scope scope(info.task);
    mainUtility_criticalError(u"the dictionary cannot be read");
  }
  EXPECT_EQ(appHost_errorCount(), errors + 1);
  keyinHost_processQueue();
  EXPECT_EQ(mdlSystem_findMdlDesc("QUORVEX"), nullptr);
  EXPECT_TRUE(hasLine(log(), "System terminated. Terminate by app: 3"));
}

// The host unloads the plug-in because it failed: the crash report goes to the configured support
// contact with the reason; an ordinary unload sends nothing.
TEST_F(PluginStart, AnUnloadAfterAFailureSendsTheCrashReport) {
  const std::string outbox = dir.file("outbox");
  ASSERT_EQ(setenv("WIN_MAPI_OUTBOX", outbox.c_str(), 1), 0);
  define(u"_QUORVEX_SUPPORT_EMAIL", u"help@example.test");
  define(u"MS_TMP", path("logs/"));
  auto sent = [&] {
    std::vector<std::string> texts;
    if (std::filesystem::exists(outbox))
      for (auto const& e : std::filesystem::directory_iterator(outbox)) texts.push_back(rt::testing::readBytes(e.path()));
    return texts;
  };
  ASSERT_EQ(load(true), 0);
  ASSERT_EQ(appHost_unload(app, SYSTEM_TERMINATED_COMMAND), 0);
  EXPECT_TRUE(sent().empty());
  ASSERT_EQ(load(true), 0);
  ASSERT_EQ(appHost_unload(app, SYSTEM_TERMINATED_EXCEPTION), 0);
  unsetenv("WIN_MAPI_OUTBOX");
  const std::vector<std::string> texts = sent();
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("<help@example.test>"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find("Subject: Quorvex crash report"), std::string::npos) << texts[0];
  // The report's text as the user saw it ends with the reason.
  bool shown = false;
  DlgHostMessageBox box{};
  for (int i = 0; dlgHost_getShownBox(i, &box); ++i)
    shown |= std::u16string(box.text).ends_with(u"\r\nReason=System terminated. Exception: 4\r\n");
  EXPECT_TRUE(shown);
}

TEST(FrameUtilities, TheSettingsResourcePathNeedsTheClientFolderAndAnAbortIsAskedOnlyWhenRequested) {
  mdlSystem_resetCfgVars();
  WChar path[512] = u"unchanged";
  EXPECT_EQ(main_locateSettingsRscFile(path), kError);
  EXPECT_EQ(rt::toUtf8(path), "unchanged");
  rt::testing::TempDir dir;
  mdlSystem_defineCfgVar(u"QUORVEX_CLIENT_DIR", rt::fromUtf8(dir.file("")).c_str(), ConfigurationVariableLevel::User);
  EXPECT_EQ(main_locateSettingsRscFile(path), 1);
  EXPECT_NE(rt::toUtf8(path).find("Settings Files/Quorvex.rsc"), std::string::npos) << rt::toUtf8(path);
  EXPECT_FALSE(mainUtility_handleUserAbort(u"Stop?", true));
}

struct ArgumentCase {
  std::vector<std::u16string> args;
  bool graphics;
  char const* job;
  int certify;
  char const* logFile;
};

TEST(StartArguments, SwitchesInAnyCaseAndTheModeFromArgumentOne) {
  const ArgumentCase cases[] = {
      {{u"/lib/libQuorvex.so", u"MS_INITAPPS"}, false, "", 0, nullptr},
      {{u"/lib/libQuorvex.so", u"-ijjob.txt"}, true, "", 0, nullptr},  // two arguments: no switches read
      {{u"/lib/libQuorvex.so", u"MS_INITAPPS", u"-IJrun.REPJOB", u"-ICERTIFY"}, false, "run.REPJOB", 1, nullptr},
      {{u"/lib/libQuorvex.so", u"graphics", u"-iJ/tmp/x.repjob", u"-Il/tmp/q.log", u""}, true, "/tmp/x.repjob", 0,
       "/tmp/q.log"},
      {{u"/lib/libQuorvex.so", u"ms_initapps", u"MicroStation.exe"}, true, "", 0, nullptr},
  };
  for (auto const& c : cases) {
    mdlSystem_resetCfgVars();
    std::vector<WCharCP> argv;
    for (auto const& a : c.args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    std::memset(static_cast<void*>(&gSettings.runtime), 0, sizeof gSettings.runtime);
    ASSERT_EQ(main_readStartArguments(static_cast<int>(c.args.size()), argv.data()), 0);
    EXPECT_EQ(gSettings.runtime.bGraphicsActive, c.graphics ? 1 : 0) << rt::toUtf8(c.args[1]);
    EXPECT_EQ(gSettings.runtime.bBatchActive, c.graphics ? 0 : 1);
    EXPECT_STREQ(gSettings.runtime.cStartupJobA, c.job);
    EXPECT_EQ(gSettings.dialog.report.iCertify, c.certify);
    WString value;
    if (c.logFile) {
      ASSERT_EQ(mdlSystem_getCfgVar(&value, u"QUORVEX_LOG_FILE"), 0);
      EXPECT_EQ(rt::toUtf8(value.c_str()), c.logFile);
    } else {
      EXPECT_FALSE(mdlSystem_isCfgVarDefined(u"QUORVEX_LOG_FILE"));
    }
  }
}

TEST(StartArguments, TheHandshakeTextIsThirteenBytes) {
  char out[16];
  std::memset(out, 'x', sizeof out);
  dlmPassword(out);
  EXPECT_EQ(std::strlen(out), 12u);
  EXPECT_EQ(out[13], 'x');
}

}  // namespace
