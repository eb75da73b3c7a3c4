// The automatic log-in key-in over a standard with a native discipline and a file data source:
// auto-login off does nothing; the workspace group, an individual with and without a remembered
// login, a discipline that is not there, a database login; what a failed batch log-in reports;
// the batch start's job file; and the disconnection.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/repFile.h"
#include "MicroStation/Users/databaseLogin.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/usersConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersRemember.h"
#include "MicroStation/Users/usersTesting.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "qvDB/qvDB.h"
#include "MicroStation/Common/mainCommandNumber.h"

using namespace usersTesting;

namespace {

namespace fs = std::filesystem;

// Each test calls the key-in directly over a standard in the temporary folder. SetUp arranges one
// log-in that works: the group Drafters, native, discipline Roads, batch mode, no start-up job. A
// test changes only the settings it is about. Login, mode and job live in the global gSettings, so
// they are set up afresh and put back around every test.
class AutoLogin : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Copied before the login, user and runtime settings are overwritten below; TearDown writes
    // the copy back.
    saved = gSettings;
    mdlSystem_resetCfgVars();
    inputHost_reset();
    outputHost_reset();
    usersLogin_resetForTests();
    comLog_resetForTests();
    // Roads is the only discipline folder made, so a test that names another discipline, such as
    // Highways, gets a log-in that fails.
    for (const char* folder : {"Standards/Demo", "Disciplines/Roads", "Dsn", "logs", "client"})
      fs::create_directories(dir / folder);
    // The data source is known by its file name, so the database test logs in to "Survey" and the
    // listing test expects that name.
    std::ofstream(dir / "Dsn/Survey.dsn", std::ios::binary)
        << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << (dir / "survey.db") << "\r\n";
    define(u"QUORVEX_STANDARDS_DIR", dir.win("Standards"));
    define(u"_QUORVEX_DISCIPLINES_DIR", dir.win("Disciplines"));
    define(u"_QUORVEX_FILEDSN_DIR", dir.win("Dsn\\*.dsn"));
    define(u"QUORVEX_LOG_FILE_DIR", dir.win("logs"));
    define(u"QUORVEX_CLIENT_DIR", dir.win("client") + u"\\");
    // With groups allowed, and Drafters both the workspace's group and the login's user, chooseWay
    // picks GroupWithoutPassword: an empty password is presented and no remembered token is
    // needed.
    define(u"_QUORVEX_USERS_ALLOW_GROUPS", u"1");
    define(u"_QUORVEX_USERS_CURRENT_GROUP", u"Drafters");
    disciplines_setFolder(dir.win("Disciplines").c_str());
    users_setUsersFilePath(dir.win("Quorvex.pwl").c_str());
    // Clearing leaves the database name empty. The key-in wants a user and either a database or a
    // discipline, so here the discipline alone lets it go on.
    gSettings.login = {};
    gSettings.login.AutoLogin = 1;
    gSettings.login.Type = LOGINTYPE_Native;
    USERS_SET(gSettings.login, cStandardA, "Demo");
    USERS_SET(gSettings.login, Discipline, "Roads");
    USERS_SET(gSettings.login, User, "Drafters");
    gSettings.currentUser = UserProfile{};
    // This also empties cStartupJobA: a batch log-in then ends in the usage text, and a failed one
    // is logged without going through batchOutcome_failV.
    gSettings.runtime = {};
    users_setList(users_createList());
    UserProfile ann = user("ann", "Ann Lee");
    // The individual gets a real password, which the remembered-login test then looks for in the
    // workstation's file.
    ASSERT_EQ(users_setPassword(&ann, "Secret1", "Secret1", false), 0);
    for (const UserProfile& u : {group("Drafters"), ann}) users_appendProfile(users_getList(), &u);
    // Batch mode: messages go to the error log, the batch start follows a log-in.
    batch(true);
    comLog_begin(u"Test", 0);
  }
  // The log section opened in SetUp is closed before the log is reset. gSettings is put back after
  // the other resets, so anything they leave in it is overwritten by the saved copy.
  void TearDown() override {
    comLog_end(u"Test", 0);
    comLog_resetForTests();
    qvDB_disconnectDatabase();
    usersLogin_resetForTests();
    disciplines_resetForTests();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    gSettings = saved;
    Fixture::TearDown();
  }
  static void define(WCharCP name, const std::u16string& value) {
    mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User);
  }
  // The mode is kept in two places: the key-in branches on gSettings.runtime, while the error
  // messages follow the mode given to errorMsg_setMode. Both are switched together; otherwise the
  // key-in could take its batch path while messages are still handled as interactive ones.
  static void batch(bool on) {
    gSettings.runtime.bGraphicsActive = on ? 0 : 1;
    gSettings.runtime.bBatchActive = on ? 1 : 0;
    ERRORMSG_MODE mode{};
    mode.graphicsActive = on ? 0 : 1;
    mode.batchActive = on ? 1 : 0;
    errorMsg_setMode(&mode);
  }
  // The name is relative to the logs folder, so a path starting with "../" reaches the other test
  // folders. A file that cannot be opened gives an empty text, so a check that something is absent
  // also passes when there is no file.
  std::string read(const char* name) {
    std::ifstream in(dir / (std::string("logs/") + name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string generalLog() { return read("General.log"); }
  std::string errorLog() { return read("Error Messages.log"); }
  // Peeks by index and takes nothing out: entries of an earlier run stay visible until
  // inputHost_reset.
  std::vector<uint64_t> queuedCommands() {
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Command) out.push_back(e.commandNumber);
    return out;
  }
  std::vector<std::u16string> queuedKeyins() {
    std::vector<std::u16string> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i)
      if (e.kind == INPUTQ_KIND_Keyin) out.push_back(e.keyin ? e.keyin : u"");
    return out;
  }
  static std::string narrow(WCharCP id) { return rt::toUtf8(id); }
  // The batch message that lists the settings to revise, with the product's name, as the error
  // log writes it (line ends as blanks).
  static std::string revise(const std::string& list) {
    // The placeholders are filled in the order failed() passes its arguments, the list first and
    // then the product. The second search starts again from the front, so the list itself must not
    // contain "%s". "User Name\nPassword" ends up as "User Name Password".
    std::string text = narrow(serverMessages::kAutoLoginRevise);
    text.replace(text.find("%s"), 2, list);
    text.replace(text.find("%s"), 2, "Quorvex");
    for (char& c : text)
      if (c == '\n') c = ' ';
    return text;
  }
  DICTIONARY_SETTINGS saved;
};

TEST_F(AutoLogin, OffDoesNothing) {
  gSettings.login.AutoLogin = 0;
  // The usage text goes to standard output. Auto-login is checked before anything else, so even
  // this batch run without a job must print nothing.
  testing::internal::CaptureStdout();
  cmd_quorvex_database_autologin(u"startup");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(loginDialog_loggedIn());
  EXPECT_EQ(generalLog().find("auto-login"), std::string::npos);
  EXPECT_EQ(inputHost_pendingCount(), 0);
}

TEST_F(AutoLogin, TheWorkspaceGroupLogsInToTheLocatedDisciplineAndTheBatchStartFollows) {
  testing::internal::CaptureStdout();
  cmd_quorvex_database_autologin(u"startup");
  const std::string usage = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(login_isLoggedIntoDiscipline());
  EXPECT_STREQ(gSettings.currentUser.cLoginNameA, "Drafters");
  const std::string log = generalLog();
  EXPECT_NE(log.find("*** Beginning auto-login type: startup"), std::string::npos);
  EXPECT_NE(log.find("Group (Drafters) logging in as defined by workspace"), std::string::npos);
  // No job file: the error and the usage.
  EXPECT_NE(log.find("ERROR: No report job specified."), std::string::npos);
  // rfind from position 0 matches only at the very start, so the usage has to open with this
  // banner.
  EXPECT_EQ(usage.rfind("Quorvex : Version 8.01.80 MicroStation   (English) batch mode.\n\n", 0), 0u) << usage;
  EXPECT_NE(usage.find("MSBATCH QUORVEX JC:\\temp\\test.repjob LC:\\temp\\test.log CERTIFY\n"), std::string::npos);
  EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{}) << "batch mode queues no toolbox";
}

// A report job goes to the batch run the frame hands over; without one it is logged as not built.
TEST_F(AutoLogin, TheBatchStartHandsAReportJobToTheFramesRun) {
  // The runner is a plain function pointer, so the lambda cannot capture; a static variable can be
  // used without a capture.
  static std::u16string ran;
  // The file is never written: the key-in picks the branch by the extension and hands only the
  // path on.
  const std::string job = dir / "night.repjob";
  USERS_SET(gSettings.runtime, cStartupJobA, job);
  databaseLogin_setReportJobRunner([](WCharCP file) {
    ran = file;
    return 0;
  });
  cmd_quorvex_database_autologin(u"");
  EXPECT_EQ(rt::toUtf8(ran), job);
  // Taking the runner away brings back the "not built" branch for the second run, and leaves no
  // runner behind for later tests.
  databaseLogin_setReportJobRunner(nullptr);
  login_clearLoggedIn();
  cmd_quorvex_database_autologin(u"");
  std::string notBuilt = narrow(serverMessages::kBatchReportNotBuilt);
  notBuilt.replace(notBuilt.find("%s"), 2, job);
  EXPECT_NE(generalLog().find(notBuilt), std::string::npos);
}

// The cases cover both key-in extensions, a path with a blank, which the key-in puts in quotes to
// keep it one token, and two extensions that match no branch. Those two still log in but queue
// nothing. The empty line in each file yields no key-in, so three lines give two entries.
TEST_F(AutoLogin, TheBatchStartRunsAKeyinJobFileByItsExactExtension) {
  struct Case {
    const char* file;
    std::vector<std::u16string> keyins;
  } cases[] = {
      {"job one.keyin", {u"quorvex ftm open Demo", u"quorvex conform start"}},
      {"job.cmd", {u"quorvex ftm open Demo", u"quorvex conform start"}},
      {"job.KEYIN", {}},  // the extension is compared case-sensitively
      {"job.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Queue and login state outlast a run; without these resets a case could pass on what the one
    // before it left.
    inputHost_reset();
    login_clearLoggedIn();
    std::ofstream(dir / c.file) << "quorvex ftm open Demo\n\nquorvex conform start\n";
    USERS_SET(gSettings.runtime, cStartupJobA, (dir / c.file));
    cmd_quorvex_database_autologin(u"");
    EXPECT_TRUE(loginDialog_loggedIn());
    EXPECT_EQ(queuedKeyins(), c.keyins);
  }
  EXPECT_NE(generalLog().find("Reading and executing Keyin file at '" + (dir / "job one.keyin") + "'"),
            std::string::npos);
  // A job file that is not there is reported and runs nothing.
  inputHost_reset();
  EXPECT_EQ(repFile_executeKeyinFile(u""), 0x8000);
  EXPECT_EQ(repFile_executeKeyinFile((u"\"" + dir.win("gone.keyin") + u"\"").c_str()), 0x8000);
  EXPECT_NE(errorLog().find("ERROR: Couldn't open Keyin Command file:"), std::string::npos);
  EXPECT_EQ(inputHost_pendingCount(), 0);
}

// The list names each setting found empty, plus the password whenever no remembered login was
// read. Highways therefore reports "Password" alone, although the group presents none: user and
// discipline are set, and only the token is absent. With no name and no discipline all three are
// listed, joined by line ends.
TEST_F(AutoLogin, AFailedBatchLoginNamesTheSettingsToRevise) {
  struct Case {
    const char* name;
    const char* user;
    const char* discipline;
    bool groups;
    std::string logLine;
    std::string missing;
  } cases[] = {
      // The discipline's folder is not there: the login fails (no such database either).
      {"discipline not located", "Drafters", "Highways", true, "Group (Drafters) logging in as defined by workspace",
       "Password"},
      // An individual without a remembered login has nothing to present: no log-in is tried.
      {"individual, nothing remembered", "ann", "Roads", false, "*** Beginning auto-login type", "Password"},
      {"no name, no discipline", "", "", true, "Invalid (User or DB not set)", "User Name\nPassword\nDiscipline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    define(u"_QUORVEX_USERS_ALLOW_GROUPS", c.groups ? u"1" : u"0");
    USERS_SET(gSettings.login, User, c.user);
    USERS_SET(gSettings.login, Discipline, c.discipline);
    cmd_quorvex_database_autologin(u"");
    EXPECT_FALSE(loginDialog_loggedIn());
    EXPECT_NE(generalLog().find(c.logLine), std::string::npos);
    EXPECT_NE(errorLog().find(revise(c.missing)), std::string::npos) << errorLog();
  }
  // Neither tries a log-in, nor does a name that is not a workspace group (the letter case
  // counts) with nothing remembered.
  USERS_SET(gSettings.login, User, "drafters");
  USERS_SET(gSettings.login, Discipline, "Roads");
  define(u"_QUORVEX_USERS_ALLOW_GROUPS", u"1");
  // "drafters" is no workspace group and has no token, so chooseWay returns None and its log line
  // is not written.
  cmd_quorvex_database_autologin(u"");
  EXPECT_FALSE(loginDialog_loggedIn());
  // The log is not cleared between runs, so this also covers ann's case in the loop above.
  EXPECT_EQ(generalLog().find("Individual (ann)"), std::string::npos);
  EXPECT_EQ(generalLog().find("Individual (drafters)"), std::string::npos);
  // An attempt with an empty password would have shown this text; its absence tells that no log-in
  // was tried.
  for (const std::u16string& shown : shownTexts()) EXPECT_NE(shown, std::u16string(usersText::kLoginFailedEmptyPassword));
  // Interactive: the log-in dialog is queued instead.
  batch(false);
  inputHost_reset();
  cmd_quorvex_database_autologin(u"");
  EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{mainCommandNumber(DATABASELOGIN_CMD_Connect)});
}

TEST_F(AutoLogin, AnIndividualLogsInWithTheRememberedLoginOnly) {
  // Groups stay allowed, but ann is not the workspace's group, so chooseWay reaches its last line:
  // IndividualRemembered, with the "does not match" log line checked below.
  define(u"_QUORVEX_USERS_CURRENT_GROUP", u"Other");
  USERS_SET(gSettings.login, User, "ann");
  ASSERT_EQ(users_rememberLogin("ann"), 0);
  const fs::path file = fs::path(dir / "client/Settings Files/Quorvex.login");
  ASSERT_TRUE(fs::exists(file));
  // Masked with all permission bits, so the file must be readable and writable by its owner and
  // carry no other right.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // An absent file would read as empty and pass here; the assertion above that the file exists
  // rules that out.
  EXPECT_EQ(read("../client/Settings Files/Quorvex.login").find("Secret1"), std::string::npos);
  batch(false);
  cmd_quorvex_database_autologin(u"");
  EXPECT_TRUE(login_isLoggedIntoDiscipline());
  EXPECT_STREQ(gSettings.currentUser.cLoginNameA, "ann");
  EXPECT_NE(generalLog().find("Individual (ann) logging in, does not match allowed workspace groups"),
            std::string::npos);
  EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{mainCommandNumber(SERVERCONNECT_CMD_Toolbox)}) << "interactive: the toolbox";

  // A remembered login of another user, or a revoked token, lets nobody in.
  login_clearLoggedIn();
  USERS_SET(gSettings.login, User, "Drafters2");
  cmd_quorvex_database_autologin(u"");
  EXPECT_FALSE(loginDialog_loggedIn());
  USERS_SET(gSettings.login, User, "ann");
  users_revokeRememberToken(users_findFirstByLogin(users_getList(), "ann"));
  // The run is interactive here, so the answer to a message box is queued before the key-in
  // starts.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_database_autologin(u"");
  EXPECT_FALSE(loginDialog_loggedIn());
  users_forgetRememberedLogin("ann");
  EXPECT_FALSE(fs::exists(file));
}

// A second remembered login replaces the first (the workstation's file and the users file agree),
// and forgetting it revokes the hash, so a copy of the token logs nobody in. What is not a
// regular file in place of the workstation's file is refused at once.
TEST_F(AutoLogin, RememberingAgainReplacesTheTokenAndForgettingRevokesIt) {
  const fs::path file = fs::path(dir / "client/Settings Files/Quorvex.login");
  char first[USERS_TOKEN_CHARS] = {}, second[USERS_TOKEN_CHARS] = {};
  ASSERT_EQ(users_rememberLogin("ann"), 0);
  ASSERT_EQ(users_readRememberedLogin("ann", first, sizeof first), 0);
  ASSERT_EQ(users_rememberLogin("ann"), 0) << "the second remembered login replaces the file";
  ASSERT_EQ(users_readRememberedLogin("ann", second, sizeof second), 0);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // What the users file on disk accepts.
  auto check = [&](const char* token) {
    List saved;
    EXPECT_EQ(users_readUsersFile(saved, dir.win("Quorvex.pwl").c_str()), 0);
    return users_authenticate(saved, "ann", USERSCRED_RememberToken, token, false, nullptr, nullptr);
  };
  EXPECT_EQ(check(first), USERSAUTH_BadRememberToken);
  EXPECT_EQ(check(second), USERSAUTH_Ok);

  EXPECT_EQ(users_forgetRememberedLogin("ann"), 0);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(check(second), USERSAUTH_BadRememberToken) << "a copy of the forgotten token";
  EXPECT_EQ(users_forgetRememberedLogin("ann"), 0) << "nothing left to forget";

  for (rt::testing::SpecialFile kind : rt::testing::kSpecialFiles) {
    SCOPED_TRACE(rt::testing::specialFileName(kind));
    ASSERT_TRUE(rt::testing::makeSpecialFile(file.string(), kind));
    // The read has to fail with the error status, while forgetting still reports success, as it
    // does when there is no file.
    EXPECT_EQ(users_readRememberedLogin("ann", second, sizeof second), 32768);
    EXPECT_EQ(users_forgetRememberedLogin("ann"), 0);
  }
  // remove_all copes with a folder as well as with nothing at this path, so it fits whatever the
  // last kind left.
  fs::remove_all(file);
}

TEST_F(AutoLogin, ADatabaseLoginOfANativeFilesStandardTakesTheDatabaseAsDiscipline) {
  gSettings.login.Type = LOGINTYPE_Database;
  // Discipline still holds "Roads" from SetUp. After the log-in server_takeDatabaseAsDiscipline
  // replaces it, which is why "Survey" is expected there below.
  USERS_SET(gSettings.login, cDatabaseNameA, "Survey");
  cmd_quorvex_database_autologin(u"");
  EXPECT_TRUE(login_isConnectedToDatabase());
  // A database login and a discipline login are separate states; the key-in goes on after either,
  // since it asks loginDialog_loggedIn.
  EXPECT_FALSE(login_isLoggedIntoDiscipline());
  EXPECT_STREQ(gSettings.login.Discipline, "Survey");
  WString value;
  ASSERT_EQ(mdlSystem_getCfgVar(&value, u"QUORVEX_CURRENT_DATABASE"), 0);
  EXPECT_EQ(std::u16string(value.c_str()), u"Survey");

  // The disconnection undoes the login.
  server_disconnectDatabase();
  EXPECT_FALSE(loginDialog_loggedIn());
  // A non-zero status means the variable is no longer defined: the disconnection removes both and
  // does not just empty them.
  EXPECT_NE(mdlSystem_getCfgVar(&value, u"QUORVEX_CURRENT_DATABASE"), 0);
  EXPECT_NE(mdlSystem_getCfgVar(&value, u"QUORVEX_CURRENT_USER"), 0);
  EXPECT_EQ(std::u16string(server_getConnectionStatus()), serverMessages::kNotConnected);
}

TEST_F(AutoLogin, TheFileDataSourcesOfASearchPathAreListedByName) {
  std::ofstream(dir / "Dsn/Roads.dsn") << "[ODBC]\r\nDRIVER=SQLite3\r\n";
  auto members = [](StringListP list) {
    std::vector<std::u16string> out;
    for (int i = 0, n = mdlStringList_size(list); i < n; ++i) {
      WCharCP text = nullptr;
      mdlStringList_getMember(&text, nullptr, list, i);
      out.push_back(text ? text : u"");
    }
    return out;
  };
  StringListP list = nullptr;
  // The default name is passed but must not appear, because files were found.
  ASSERT_EQ(server_createDSNStringList(&list, dir.win("Dsn\\*.dsn").c_str(), u"Default"), 0);
  EXPECT_EQ(members(list), (std::vector<std::u16string>{u"Roads", u"Survey"}));
  // Nothing found: the list as it was with the default name added; without one, an error.
  ASSERT_EQ(server_createDSNStringList(&list, dir.win("Dsn\\*.none").c_str(), u"Default"), 0);
  EXPECT_EQ(members(list), (std::vector<std::u16string>{u"Roads", u"Survey", u"Default"}));
  mdlStringList_destroy(list);
  list = nullptr;
  // Even on this error a list is made, and the caller has to destroy it.
  EXPECT_EQ(server_createDSNStringList(&list, dir.win("Dsn\\*.none").c_str(), nullptr), 32768);
  ASSERT_NE(list, nullptr) << "a missing list is made";
  EXPECT_EQ(mdlStringList_size(list), 0);
  mdlStringList_destroy(list);
  EXPECT_EQ(server_createDSNStringList(nullptr, u"x", nullptr), 32768);
}

}  // namespace
