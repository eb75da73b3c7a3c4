// Tests of the administration key-ins and dialogs: the command lines they queue (read back as
// argument vectors), clearing the settings file, the change of one's own password, the client
// version upgrade in the file that defines the variable, the focus help and the About login line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Admin/adminDialog.h"
#include "MicroStation/Admin/adminKeyins.h"
#include "MicroStation/Admin/adminTexts.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersPassword.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_launch.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

namespace fs = std::filesystem;
using Level = ConfigurationVariableLevel;

// Binary mode keeps the \r\n line ends, which the comparisons with whole file contents rely on. A
// file that cannot be opened gives an empty string and no failure.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test starts as the logged-in administrator "boss" with emptied host state, then plays a
// script of dialog steps and box answers against a key-in and looks at what was queued, shown or
// written. The settings, the configuration variables and the input queue are global to the
// process, so whatever a test changes beyond what TearDown resets has to be put back by the test
// itself.
class Admin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before the first change, so that TearDown can give the next test the settings as they
    // were.
    saved = gSettings;
    // Both families of disciplines listed, as the configuration pass gives them by default.
    gSettings.config.bDisciplinesEnabled = gSettings.config.bDatabasesEnabled = 1;
    // The resets come before the definitions below: mdlSystem_resetCfgVars run later would drop
    // QUORVEX_SERVER_DIR again.
    dlgHost_reset();
    dialogMgr_reset();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    users_setMinimalHashCostForTests(true);
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    // The dialogs are opened by number from these resources. A resource that fails to load ends
    // SetUp here, and the test body is then not run.
    for (const char* path : {QV_DIALOG_RESOURCES, QV_LOGIN_RESOURCES, QV_ADMIN_RESOURCES, QV_SERVERCONFIG_RESOURCES}) {
      resources.push_back(std::make_unique<qvtest::DialogResources>(path));
      ASSERT_TRUE(resources.back()->ok()) << path;
    }
    // The expected program paths come from this folder, for example C:\Quorvex
    // Server\bin\Preferences.exe.
    define(u"QUORVEX_SERVER_DIR", u"C:\\Quorvex Server\\");
    gSettings.currentUser = UserProfile{};
    std::strcpy(gSettings.currentUser.cLoginNameA, "boss");
    // The quotes in the name are deliberate: the name travels as the USER: word of a command line
    // and must come back with them.
    std::strcpy(gSettings.currentUser.cFullNameA, "Big \"B\" Boss");
    gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
    // An empty adminState makes the key-ins resolve their paths and versions afresh, unless a test
    // fills a field first.
    gSettings.adminState = {};
    std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, "C:\\Quorvex Server\\Config\\default.cfg");
    login_setLoggedInForTests(false, true);
  }
  // The first two checks apply to every test: a box without a scripted answer fails it, and so
  // does a step that was never used. An "answer ok" in a script therefore also proves that the box
  // appeared. They are EXPECT checks so that the cleanup below still runs after a failure.
  void TearDown() override {
    EXPECT_EQ(dlgHost_unansweredCount(), 0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
    dialogMgr_clearScript();
    // Dialogs a test left open are closed while their resources are still loaded. A test that
    // opens any other dialog, such as the user manager, closes it itself.
    for (int id : {int(ADMINDIALOG_Id), int(ABOUTDIALOG_Id), int(SERVERCONFIG_ServerDialog)})
      if (MSDialogP db = mdlDialog_find(id, nullptr)) mdlDialog_closeDialog(db);
    resources.clear();
    dialogMgr_reset();
    usersLogin_resetForTests();
    usersFile_resetForTests();
    users_resetForTests();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    errorMsg_resetForTests();
    dlgHost_reset();
    gSettings = saved;
  }
  // The level defaults to User; tests where the level decides which file is rewritten or which
  // definition wins pass their own.
  static void define(WCharCP name, const std::u16string& value, Level level = Level::User) {
    mdlSystem_defineCfgVar(name, value.c_str(), level);
  }
  // The ASSERT leaves this helper and not the calling test, so after a script that does not parse
  // the test goes on and usually fails again further down.
  static void script(const std::string& text) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_loadScript(text.c_str(), &error), 0) << (error ? error : "");
  }
  // The one command recorded: its number and its argument split as the launcher splits it.
  static std::vector<std::u16string> argv(uint64_t* number = nullptr, int index = 0) {
    // When nothing was sent at this index the result is empty and number keeps its old value.
    // Tests that reuse one variable therefore compare it with a different command than before, or
    // check the words as well.
    InputQueueEntry e{};
    if (!inputHost_getSent(index, &e)) return {};
    if (number) *number = e.commandNumber;
    int n = 0;
    // The words are copied into strings before win_freeArgv releases the array; a command without
    // an argument is split as an empty line.
    char16_t** words = win_commandLineToArgv(e.argument ? e.argument : u"", &n);
    std::vector<std::u16string> out(words, words + n);
    win_freeArgv(words);
    return out;
  }
  // Boxes are numbered from 0 in the order shown, so the count less one is the newest. Earlier
  // boxes have to be fetched by their index.
  static std::u16string lastBox() {
    DlgHostMessageBox box{};
    dlgHost_getShownBox(dlgHost_shownCount() - 1, &box);
    return box.text ? box.text : u"";
  }
  // The choice counts from 0: radio(1) switches on the second button (ItemRadio1 + 1) and then
  // presses OK. The steps wait for the radio message box to open.
  static std::string radio(int choice) {
    return "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\nset rBtn " +
           std::to_string(QVDIALOG_MSGBOX_ItemRadio1 + choice) + " 1\npress pBtn " + std::to_string(QVDIALOG_MSGBOX_ItemOK) +
           "\n";
  }
  // Takes paths in the form in which they are queued, with backslashes, and turns them into
  // slashes before opening. As with readFile, a missing file reads as an empty string.
  static std::string read(const fs::path& p) {
    std::string name = p.string();
    for (char& c : name)
      if (c == '\\') c = '/';
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  DICTIONARY_SETTINGS saved;
  std::vector<std::unique_ptr<qvtest::DialogResources>> resources;
  // A folder of its own for each test. dir.file gives a path to use with the file system here,
  // dir.win the same place with backslashes as UTF-16, for variables and for comparing with queued
  // words.
  rt::testing::TempDir dir;
};

#ifdef QV_PREFERENCES_LIB_DIR
// The installed preferences dialog library shows the current settings: the Preferences program
// runs (offscreen) on the temporary file with the user's name, and nothing is queued.
TEST_F(Admin, ViewCurrentSettingsOpensThePreferencesLibrary) {
  // TEMP is where the key-in puts the list of current settings, and the log level is a variable
  // that must turn up in it.
  define(u"TEMP", dir.win());
  define(u"_QUORVEX_LOG_LEVEL", u"2");
  define(u"QUORVEX_CLIENT_BIN_PATH", rt::fromUtf8(QV_PREFERENCES_LIB_DIR "/"));
  const std::string snapshot = dir.file("snapshot.txt");
  // The variable names the file into which the Preferences program writes what it shows. It is set
  // for this one call and removed straight after, so that later calls in the process do not write
  // a snapshot.
  setenv("QV_PREFERENCES_SNAPSHOT", snapshot.c_str(), 1);
  cmd_quorvex_administration_viewcurrentsettings(u"");
  unsetenv("QV_PREFERENCES_SNAPSHOT");
  // An empty queue proves that the library did the work: the fallback below would have queued a
  // command.
  EXPECT_EQ(inputHost_sentCount(), 0);
  const std::string shown = readFile(snapshot);
  EXPECT_NE(shown.find("User: Big \"B\" Boss\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Default _QUORVEX_LOG_LEVEL: 2\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Config File: \n"), std::string::npos) << shown;

  // A folder without the library: the program's command line is queued.
  define(u"QUORVEX_CLIENT_BIN_PATH", dir.win() + u"\\");
  cmd_quorvex_administration_viewcurrentsettings(u"");
  uint64_t number = 0;
  // The three words are the program, DEFAULT: with the temporary file, and USER: with the name.
  EXPECT_EQ(argv(&number).size(), 3u);
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_RunProgram));
}
#endif

// Each word is a hard case: a blank inside, quotes inside, a backslash at the end, and no
// characters at all. A word ending in one backslash needs it doubled, or it would escape the
// closing quote and swallow the next word. The empty word survives as a pair of quotes.
TEST(AdminCommandLine, EveryWordIsQuotedAndComesBackUnchanged) {
  const std::vector<std::u16string> words = {u"C:\\Program Files\\p.exe", u"USER:Ann \"Bo\" Lee", u"ends\\", u""};
  const std::u16string line = admin_commandLine({words[0], words[1], words[2], words[3]});
  // 25 characters are the 22 of the path, its two quotes and the separating blank.
  EXPECT_EQ(line.substr(0, 25), u"\"C:\\Program Files\\p.exe\" ");
  int n = 0;
  char16_t** back = win_commandLineToArgv(line.c_str(), &n);
  EXPECT_EQ(std::vector<std::u16string>(back, back + n), words);
  win_freeArgv(back);
}

// Covers the three forms of the call: editing the defaults passes DEFAULT: and CURRENT: with the
// same file and starts a copy of the program, viewing the current settings passes a temporary file
// and no CURRENT:, and a user without the privilege gets a message box.
TEST_F(Admin, ThePreferencesProgramGetsTheDefaultCurrentAndUserWords) {
  cmd_quorvex_administration_editdefaultsettings(u"");
  uint64_t number = 0;
  EXPECT_EQ(argv(&number), (std::vector<std::u16string>{u"C:\\Quorvex Server\\bin\\Preferences.exe",
                                                        u"DEFAULT:C:\\Quorvex Server\\Config\\default.cfg",
                                                        u"CURRENT:C:\\Quorvex Server\\Config\\default.cfg",
                                                        u"USER:Big \"B\" Boss"}));
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_LaunchProgramCopy));

  // The current settings: a temporary file of the product's variables, without CURRENT.
  inputHost_reset();
  define(u"TEMP", dir.win());
  define(u"_QUORVEX_LOG_LEVEL", u"2");
  cmd_quorvex_administration_viewcurrentsettings(u"");
  const std::vector<std::u16string> words = argv(&number);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_RunProgram));
  EXPECT_EQ(words[0], u"C:\\Quorvex Server\\bin\\Preferences.exe");
  EXPECT_EQ(words[2], u"USER:Big \"B\" Boss");
  // "DEFAULT:" is 8 characters long, so substr(8) below is the path of the temporary file, which
  // is opened to see that the variable was listed.
  ASSERT_EQ(words[1].substr(0, 8), u"DEFAULT:");
  EXPECT_NE(read(rt::toUtf8(words[1].substr(8))).find("_QUORVEX_LOG_LEVEL"), std::string::npos);

  // Without the Administrator privilege nothing is queued.
  inputHost_reset();
  // The privileges are replaced, not added to, so Administrator is gone while the login stays. The
  // scripted answer closes the refusal.
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  script("answer ok\n");
  cmd_quorvex_administration_editdefaultsettings(u"");
  EXPECT_EQ(inputHost_sentCount(), 0);
}

TEST_F(Admin, TheCurrentConfigurationAsTextHoldsTheLogSizeAndThePrivateVariables) {
  // Three variables probe the filter. _QUORVEX_DRAFT is listed for its leading underscore,
  // QUORVEX_LOG_FILE_MAXSIZE is listed although it has none, and QUORVEX_OTHER, which has none
  // either, must be left out.
  define(u"TEMP", dir.win());
  define(u"QUORVEX_LOG_FILE_MAXSIZE", u"100");
  define(u"_QUORVEX_DRAFT", u"1");
  define(u"QUORVEX_OTHER", u"1");
  // The second choice of the radio box asks for the text form; the queued line then holds a single
  // word, the text file itself.
  script(radio(1));
  cmd_quorvex_profile_viewconfigfile(u"");
  uint64_t number = 0;
  const std::vector<std::u16string> words = argv(&number);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_RunProgram));
  const std::string listed = read(rt::toUtf8(words[0]));
  EXPECT_NE(listed.find("QUORVEX_LOG_FILE_MAXSIZE"), std::string::npos);
  EXPECT_NE(listed.find("_QUORVEX_DRAFT"), std::string::npos);
  EXPECT_EQ(listed.find("QUORVEX_OTHER"), std::string::npos);
}

TEST_F(Admin, TheOdbcToolIsDsnkeeperWithTheDsnAndDatabaseFolders) {
  // The variable holds two folders, the first in quotes because of its blank. The tool gets the
  // first one without quotes and closing backslash, and the database folder as its neighbour
  // through "..\Database"; D:\other is not passed on.
  define(u"_QUORVEX_FILEDSN_DIR", u"\"C:\\Quorvex Server\\File DSN\\\" D:\\other");
  script(radio(0));
  cmd_quorvex_database_edit(u"");
  uint64_t number = 0;
  EXPECT_EQ(argv(&number), (std::vector<std::u16string>{u"C:\\Quorvex Server\\bin\\Dsnkeeper64.exe",
                                                        u"C:\\Quorvex Server\\File DSN",
                                                        u"C:\\Quorvex Server\\File DSN\\..\\Database"}));
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_RunProgram));
  inputHost_reset();
  script(radio(1));
  cmd_quorvex_database_edit(u"");
  // The words do not matter here. number still holds the run-program command from above, so the
  // next check fails if nothing was queued.
  argv(&number);
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_EditFileDsns));
}

TEST_F(Admin, ClearingTheSettingsFileBlocksTheNextSave) {
  // Defined before the file is located, because the path of the settings file depends on the
  // client folder.
  define(u"QUORVEX_CLIENT_DIR", dir.win("Client") + u"\\");
  WChar path[256] = {};
  ASSERT_EQ(main_locateSettingsXmlFile(path), 0);
  // A missing file: nothing is blocked.
  script("answer ok\n");
  cmd_quorvex_clear_settings(u"");
  EXPECT_NE(lastBox().find(u"This settings file has already been deleted."), std::u16string::npos);
  // Blocking follows a real deletion. Here there was no file, so the session may still save its
  // settings; after the second call a save would bring the deleted file back.
  EXPECT_FALSE(users_isSaveSettingsBlocked());
  // Writes a real settings file at the located path for the second call to delete.
  ASSERT_TRUE(main_writeSettingsXml(path));
  script("answer ok\n");
  cmd_quorvex_clear_settings(u"");
  EXPECT_NE(lastBox().find(u"The following settings file was deleted:"), std::u16string::npos);
  EXPECT_FALSE(fs::exists(rt::toUtf8(path)));
  EXPECT_TRUE(users_isSaveSettingsBlocked());
}

TEST_F(Admin, ChangingOnesPasswordAsksAgainUntilTheEntriesMatchAndNeedsTheCurrentPassword) {
  const std::u16string file = dir.win("Quorvex.pwl");
  users_setUsersFilePath(file.c_str());
  // The password is set on a copy, which goes into the users list; the key-in has to change the
  // list's member, found by the login name "boss".
  UserProfile boss = gSettings.currentUser;
  ASSERT_EQ(users_setPassword(&boss, "Old1", "Old1", false), 0);
  users_setList(users_createList());
  users_appendProfile(users_getList(), &boss);
  // One complete round of the password dialog: item 36253 is the current password, 36251 the new
  // one and 36252 its confirmation.
  auto typed = [](const char* current, const char* next, const char* confirm) {
    return std::string("dialog 69\ntype dTxt 36253 \"") + current + "\"\ntype dTxt 36251 \"" + next +
           "\"\ntype dTxt 36252 \"" + confirm + "\"\nok\n";
  };
  // Three rounds: New1 against New2 fails the comparison, Wrong fails the check of the current
  // password, and the third succeeds. Each failure shows one box and opens the dialog again, hence
  // two answers between three rounds.
  script(typed("Old1", "New1", "New2") + "answer ok\n" + typed("Wrong", "New1", "New1") + "answer ok\n" +
         typed("Old1", "New1", "New1"));
  cmd_quorvex_dialog_changepassword(u"");
  DlgHostMessageBox first{};
  // Two boxes were shown: number 0 is the mismatch and the last one the wrong current password.
  ASSERT_TRUE(dlgHost_getShownBox(0, &first));
  EXPECT_NE(std::u16string(first.text).find(u"does not match the confirmed password"), std::u16string::npos);
  EXPECT_NE(lastBox().find(u"The current password is not correct."), std::u16string::npos);
  UserProfile* member = users_findFirstByLogin(users_getList(), "boss");
  EXPECT_TRUE(users_verifyPassword(member, "New1"));
  // Reading the file into a fresh list shows that the new password was saved and not merely
  // changed in memory. The list belongs to the test, which destroys it.
  QVLIB_LINKEDLISTNODE* back = users_createList();
  ASSERT_EQ(users_readUsersFile(back, file.c_str()), 0);
  EXPECT_TRUE(users_verifyPassword(users_findFirstByLogin(back, "boss"), "New1")) << "saved";
  qvList_destroy(&back);
  // The typed password must not stay in the dialog's entry once the change is done.
  EXPECT_EQ(std::string(loginDialog_passwordEntry(PASSWORDDIALOG_New)), "");

  // A group login is told it needs no password, and nothing is asked.
  gSettings.currentUser.ulPrivileges |= USERPRIV_Group;
  script("answer ok\n");
  cmd_quorvex_dialog_changepassword(u"");
  EXPECT_NE(lastBox().find(u"Group logins do not require a password."), std::u16string::npos);
}

// Follows one variable through three origins: the user's own file, a site file, and no definition
// at all. The place of the definition decides whether a file is rewritten and which.
TEST_F(Admin, TheClientVersionIsRewrittenInTheFileThatDefinesIt) {
  // Set at the user level in the user's own file.
  const fs::path ucf = fs::path(dir.file("user.ucf"));
  std::ofstream(ucf) << "_QUORVEX_CLIENT_VERSION = 8.1\n";
  // _USTN_USERCFG tells the key-in which file is the user's. Processing that same file at the User
  // level then defines the version there, as the host does at start-up.
  define(u"_USTN_USERCFG", dir.win("user.ucf"), Level::System);
  ASSERT_EQ(mdlSystem_processCfgVarFile(dir.win("user.ucf").c_str(), Level::User), 0);
  std::strcpy(gSettings.adminState.cClientVersionA, "8.1");
  // Version 8.2 is typed into dialog 91, and the first choice of the radio box that follows agrees
  // to the rewriting of the file.
  script("dialog 91\ntype dTxt 36438 \"8.2\"\nok\n" + radio(0));
  cmd_quorvex_settings_upgradeclientversion(u"");
  EXPECT_NE(read(ucf).find("_QUORVEX_CLIENT_VERSION = 8.2"), std::string::npos);
  WString value;
  ASSERT_EQ(mdlSystem_getCfgVar(&value, u"_QUORVEX_CLIENT_VERSION"), 0);
  EXPECT_EQ(std::u16string(value.c_str()), u"8.2");
  // The new value must be defined at the level of the old one. Starting from System makes sure
  // that the User found below was written by the query.
  Level level = Level::System;
  mdlSystem_getCfgVarLevel(&level, u"_QUORVEX_CLIENT_VERSION");
  EXPECT_EQ(level, Level::User);
  EXPECT_TRUE(gSettings.adminState.bClientVersionChanged);

  // Set at the site level in another file than standards.cfg: that file is offered.
  const fs::path site = fs::path(dir.file("Site"));
  fs::create_directories(site);
  std::ofstream(site / "other.cfg") << "_QUORVEX_CLIENT_VERSION = 8.2\n";
  define(u"_USTN_SITE", dir.win("Site") + u"\\", Level::System);
  // The site file is processed at the Organisation level, and the site folder named by _USTN_SITE
  // lets the key-in search for the file that holds the definition.
  ASSERT_EQ(mdlSystem_processCfgVarFile(dir.win("Site\\other.cfg").c_str(), Level::Organisation), 0);
  script("dialog 91\ntype dTxt 36438 \"8.3\"\nok\n" + radio(0));
  cmd_quorvex_settings_upgradeclientversion(u"");
  EXPECT_NE(read(site / "other.cfg").find("_QUORVEX_CLIENT_VERSION = 8.3"), std::string::npos);
  // read gives an empty string for a missing file too, so this also holds when standards.cfg was
  // never created.
  EXPECT_EQ(read(site / "standards.cfg"), "") << "the site's standards file is not touched";

  // Below level 2 the variable is only defined in the session.
  mdlSystem_deleteCfgVar(u"_QUORVEX_CLIENT_VERSION");
  // No radio step follows the dialog: without a file to rewrite there is no question, and a box
  // would be left unanswered.
  script("dialog 91\ntype dTxt 36438 \"9.0\"\nok\n");
  cmd_quorvex_settings_upgradeclientversion(u"");
  mdlSystem_getCfgVarLevel(&level, u"_QUORVEX_CLIENT_VERSION");
  EXPECT_EQ(level, Level::Application);
}

TEST_F(Admin, AnAdministratorWithoutUsersOpensTheUserManagerWithoutALogin) {
  resources.push_back(std::make_unique<qvtest::DialogResources>(QV_USERSDIALOG_RESOURCES));
  ASSERT_TRUE(resources.back()->ok());
  // Takes back the login made by SetUp but leaves the privileges in gSettings.currentUser, which
  // is the state this test is about.
  usersLogin_resetForTests();  // nobody logged in; the start-up granted Administrator
  // Set beforehand so that the check below can see the key-in clear it.
  gSettings.adminState.bUsersListModified = 1;
  cmd_quorvex_database_users(u"");
  MSDialogP db = mdlDialog_find(21, nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_FALSE(gSettings.adminState.bUsersListModified) << "the change flags start afresh";
  // TearDown does not know dialog 21, and the refusal below is proved by its absence.
  mdlDialog_closeDialog(db);
  // A user without either privilege is refused.
  login_setLoggedInForTests(false, true);
  // Logged in this time, so the refusal can come from the missing privilege alone; the box names
  // it.
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  script("answer ok\n");
  cmd_quorvex_database_users(u"");
  EXPECT_EQ(mdlDialog_find(21, nullptr), nullptr);
  EXPECT_NE(lastBox().find(u"View User Manager"), std::u16string::npos);
}

TEST_F(Admin, TheLoggingOptionsRaiseTheLevelForThisRunAndClearTheLogFolder) {
  // The log threshold lives outside gSettings and TearDown does not reset it, so the test does so
  // at its start and its end.
  comLog_resetForTests();
  fs::create_directories(dir.file("Logs"));
  for (const char* name : {"General.log", "Report.log"}) std::ofstream(dir.file("Logs/") + name) << "x";
  define(u"QUORVEX_LOG_FILE_DIR", dir.win("Logs"));
  const std::string toggles = "dialog " + std::to_string(QVDIALOG_MSGBOX_ToggleOKCancel) + "\n";
  const std::string ok = "press pBtn " + std::to_string(QVDIALOG_MSGBOX_ItemOK) + "\n";
  // The steps run through the support tool: its second choice, then the third toggle, then the
  // second toggle of the next toggle box, each confirmed with OK. Two message boxes close the run,
  // the last of which reports the deleted files.
  script(radio(1) + toggles + "toggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1 + 2) + "\n" + ok + toggles +
         "toggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1 + 1) + "\n" + ok + "answer ok\nanswer ok\n");
  cmd_quorvex_administration_help_techsupport(u"");
  EXPECT_EQ(comLog_getThreshold(), 2);
  // The count of 2 matches the two log files made above.
  EXPECT_NE(lastBox().find(u"2 log files successfully deleted"), std::u16string::npos);
  EXPECT_FALSE(fs::exists(dir.file("Logs/General.log")));
  EXPECT_EQ(inputHost_sentCount(), 0) << "the folder is opened only with its toggle";

  // At the high level the same tool offers to go back to the configured level.
  gSettings.config.iLogFileDebuglevel = 1;
  // The same toggle now leads to a radio box. OK is pressed without choosing a button, so the
  // choice already set there brings the threshold back to 1.
  script(radio(1) + toggles + "toggle tBtn " + std::to_string(QVDIALOG_MSGBOX_ItemToggle1 + 2) + "\n" + ok +
         "dialog " + std::to_string(QVDIALOG_MSGBOX_RadioOKCancel) + "\n" + ok);
  cmd_quorvex_administration_help_techsupport(u"");
  EXPECT_EQ(comLog_getThreshold(), 1);
  comLog_resetForTests();
}

// Three states in turn: the variable undefined, where the box can name just the variable; the
// variable naming a file that is missing, where it names both; and an existing file, which is
// opened.
TEST_F(Admin, TheReleaseNotesNameTheMissingFileAndTheVariable) {
  script("answer ok\n");
  cmd_quorvex_administration_help_releasenotes(u"");
  EXPECT_NE(lastBox().find(u"'_QUORVEX_README_FILE'"), std::u16string::npos);
  define(u"_QUORVEX_README_FILE", dir.win("missing.pdf"));
  script("answer ok\n");
  cmd_quorvex_administration_help_releasenotes(u"");
  EXPECT_NE(lastBox().find(u"missing.pdf"), std::u16string::npos);
  EXPECT_NE(lastBox().find(u"_QUORVEX_README_FILE"), std::u16string::npos);
  std::ofstream(dir.file("notes.pdf")) << "%PDF";
  define(u"_QUORVEX_README_FILE", dir.win("notes.pdf"));
  // No script is loaded for this call, so any message box would make TearDown fail.
  cmd_quorvex_administration_help_releasenotes(u"");
  uint64_t number = 0;
  EXPECT_EQ(argv(&number), (std::vector<std::u16string>{dir.win("notes.pdf")}));
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_LaunchProgramCopy));
}

TEST_F(Admin, TheFocusHelpShowsTheTextAndTheVariableBehindTheItem) {
  cmd_quorvex_administration(u"");
  MSDialogP db = mdlDialog_find(ADMINDIALOG_Id, nullptr);
  ASSERT_NE(db, nullptr);
  // Reads the help text back from the dialog item itself. The value descriptor owns its string,
  // which is freed after the copy; an item without text reads as empty.
  auto help = [&] {
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, ADMINDIALOG_FocusHelp, 0);
    ValueDescr v{};
    mdlDialog_itemGetValue(&v, db, item->itemIndex);
    std::u16string text = v.value.wideString ? v.value.wideString : u"";
    mdlValueDescr_freeStringValue(&v);
    return text;
  };
  auto value = [] { return std::u16string(gSettings.adminState.cFocusValue); };
  adminHooks_displayFocusHelp(db, 34450, ADMINDIALOG_FocusHelp);
  EXPECT_EQ(help(), u"This button allows the administrator to change the version of Quorvex deployed for all users.");
  EXPECT_EQ(value(), u"_QUORVEX_SERVER_VERSION");
  adminHooks_displayFocusHelp(db, 34188, ADMINDIALOG_FocusHelp);  // leaves the value
  EXPECT_EQ(value(), u"_QUORVEX_SERVER_VERSION");
  // The target 12345 is ignored, because the row of 34193 has true as its second argument.
  adminHooks_displayFocusHelp(db, 34193, 12345);  // always in 40425
  EXPECT_NE(help().find(u"through the Preferences window"), std::u16string::npos);
  adminHooks_displayFocusHelp(db, 36440, ADMINDIALOG_FocusHelp);
  EXPECT_EQ(value(), u"$(QUORVEX_CLIENT_DIR)Config/$(QUORVEX_CURRENT_CAD_PLATFORM)");
  adminHooks_displayFocusHelp(db, 34453, ADMINDIALOG_FocusHelp);
  EXPECT_EQ(value(), u"");
  // Fills the text and the value again. After 34453 the value was already empty, and the check of
  // the unknown item would prove nothing.
  adminHooks_displayFocusHelp(db, 36437, ADMINDIALOG_FocusHelp);
  adminHooks_displayFocusHelp(db, 99999, ADMINDIALOG_FocusHelp);  // no row: both emptied
  EXPECT_EQ(help(), u"");
  EXPECT_EQ(value(), u"");
}

// Opens the dialog as an ordinary user and then raises the privilege while it stays open, so both
// the state at opening and the later update are covered.
TEST_F(Admin, TheAdministratorButtonsNeedTheAdministratorAndTheInboxLineIsSet) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  cmd_quorvex_administration(u"");
  MSDialogP db = mdlDialog_find(ADMINDIALOG_Id, nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_STREQ(gSettings.adminState.cAdminInboxA, "There are no new messages in your Inbox.");
  DialogItem* tabs = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, ADMINDIALOG_Tabs, 0);
  // Looks for the push button on every tab page. A button found on none counts as enabled, so the
  // EXPECT_FALSE checks also prove that the button exists.
  auto enabled = [&](int id) {
    for (int p = 0; p < mdlDialog_tabPageListGetPageCount(tabs->rawItemP); ++p)
      if (DialogItem* di = mdlDialog_tabPageGetItemByTypeAndId(mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, p),
                                                               RTYPE_PushButton, id, 0))
        return bool(dialogMgr_rItemIsEnabled(di->rawItemP));
    return true;
  };
  EXPECT_FALSE(enabled(34191));
  EXPECT_FALSE(enabled(34610));
  EXPECT_TRUE(enabled(34188)) << "every user may change the password";
  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
  // The open dialog does not follow the privileges by itself here: this call works out the enabled
  // state again.
  adminDialog_updateAdminDialog();
  EXPECT_TRUE(enabled(34191));
}

TEST_F(Admin, TheAboutDialogShowsWhoIsLoggedInToWhat) {
  // The line is built from the login settings. The discipline is the one named in the expected
  // text, and the database name must not appear when a discipline is set.
  std::strcpy(gSettings.login.cDatabaseNameA, "Survey");
  std::strcpy(gSettings.login.Discipline, "Roads");
  cmd_quorvex_administration_help_about(u"");
  MSDialogP db = mdlDialog_find(ABOUTDIALOG_Id, nullptr);
  ASSERT_NE(db, nullptr);
  auto line = [&] {
    DialogItem* tabs = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, 42510, 0);
    // Pages count from 0, so the login line is on the second page of the tab list.
    DialogItem* item = mdlDialog_tabPageGetItemByTypeAndId(mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, 1),
                                                           RTYPE_MultilineText, ABOUTDIALOG_LoginLine, 0);
    ValueDescr v{};
    mdlDialog_rItemValueGet(item->rawItemP, &v);
    std::u16string text = v.value.wideString ? v.value.wideString : u"";
    mdlValueDescr_freeStringValue(&v);
    return text;
  };
  EXPECT_EQ(line(), u"Logged in as: 'boss' to discipline: 'Roads'.");
  // Ends the login but leaves the names in gSettings.login, so the changed line shows that the
  // login state is asked and not the names.
  usersLogin_resetForTests();
  aboutDialog_updateLoginInfo(db);
  EXPECT_EQ(line(), u"<Not currently logged in>");
  // A link queues the start of its address.
  Utf8CP error = nullptr;
  // runScript plays the step at once on the open dialog, unlike script, whose steps wait for a
  // dialog to appear.
  ASSERT_EQ(dialogMgr_runScript(db, "activate iPop 39464\n", &error), 0) << (error ? error : "");
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(e.commandNumber, mainCommandNumber(ADMIN_CMD_StartProgram));
  EXPECT_EQ(std::u16string(e.argument), adminText::kAboutLink5);
}

// The held path and the variable differ on purpose, which shows when each is used: the held path
// is opened as long as it is set, and the variable is read after OK.
TEST_F(Admin, TheMenuFileIsOpenedAndReloadedFromTheVariableAfterOK) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Configure;
  std::strcpy(gSettings.adminState.cMenuFileA, "C:\\Old Menus\\Quorvex.menu");
  define(u"QUORVEX_MENU_FILE", u"D:\\Menus\\Quorvex.menu");
  script("answer cancel\n");
  cmd_quorvex_profile_editmenufile(u"");
  uint64_t number = 0;
  // D:\Menus is defined already, yet the held file under C:\Old Menus is opened.
  EXPECT_EQ(argv(&number), (std::vector<std::u16string>{u"C:\\Old Menus\\Quorvex.menu"}));
  EXPECT_EQ(number, mainCommandNumber(ADMIN_CMD_RunProgram));
  EXPECT_NE(lastBox().find(u"Press 'OK' to reload the Quorvex menu"), std::u16string::npos);
  EXPECT_STREQ(gSettings.adminState.cMenuFileA, "C:\\Old Menus\\Quorvex.menu") << "Cancel reloads nothing";
  script("answer ok\n");
  cmd_quorvex_profile_editmenufile(u"");
  EXPECT_STREQ(gSettings.adminState.cMenuFileA, "D:\\Menus\\Quorvex.menu") << "the path is resolved again";

  // Without the Configure privilege nothing is opened.
  inputHost_reset();
  // Administrator does not include Configure: each privilege is a flag of its own, and this key-in
  // asks for the second.
  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
  script("answer ok\n");
  cmd_quorvex_profile_editmenufile(u"");
  EXPECT_EQ(inputHost_sentCount(), 0);
  EXPECT_NE(lastBox().find(u"Configure"), std::u16string::npos);
}

// The client configuration file as written, its date line made neutral.
std::string clientConfigWithoutDate(const std::string& file) {
  // Replaces the rest of the date line so that the file can be compared with a fixed text. The
  // search for the line's end starts at on + 2, behind the \r\n that opens the match: "A\r\n#   on
  // today\r\nB" becomes "A\r\n#   on <date>\r\nB". A text without such a line is returned
  // unchanged.
  std::string text = readFile(file);
  const size_t on = text.find("\r\n#   on ");
  if (on == std::string::npos) return text;
  const size_t end = text.find("\r\n", on + 2);
  return text.substr(0, on) + "\r\n#   on <date>" + text.substr(end);
}

// A server bin folder holding the plug-in's application file, named by QUORVEX_SERVER_BIN_PATH.
void serverApplication(rt::testing::TempDir& dir) {
  // The folder carries the version 0801 as its name, as the tests' server version does. The
  // variable is defined at the User level and goes with the reset in TearDown.
  fs::create_directories(dir.file("serverbin/0801"));
  std::ofstream(dir.file("serverbin/0801/Quorvex.ma")) << "application";
  mdlSystem_defineCfgVar(u"QUORVEX_SERVER_BIN_PATH", (dir.win("serverbin\\0801") + u"\\").c_str(), Level::User);
}

TEST_F(Admin, TheClientConfigurationIsWrittenLineForLineAndReadByTheHost) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Configure;
  serverApplication(dir);
  // The platform gives the configuration file its name, here MSV8i.cfg.
  define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i", Level::Application);
  define(u"QUORVEX_CHECK_CLIENT_UPDATES", u"0", Level::Application);
  auto& s = gSettings.adminState;
  std::strcpy(s.cClientPathA, rt::toUtf8(dir.win("client")).c_str());
  std::strcpy(s.cServerPathA, "C:\\Quorvex Server");
  std::strcpy(s.cServerVersionA, "0801");
  // Differs from the server version 0801, so a mix-up of the two would show in the file and in the
  // variable read back below.
  std::strcpy(s.cClientVersionA, "0802");
  cmd_quorvex_settings_client(u"1");  // silent: no dialog
  const std::string file = dir.file("client/Config/MSV8i.cfg");
  std::string golden = readFile(std::string(QV_GOLDEN_DIR) + "/client-configuration.cfg");
  // The golden file holds the mark <client>, 8 characters long, where the client folder stands,
  // because the temporary folder differs from run to run.
  std::string client = dir.file("client/");
  const size_t mark = golden.find("<client>");
  ASSERT_NE(mark, std::string::npos);
  golden.replace(mark, 8, client);
  // Both sides are read in binary, so the line ends are compared as well.
  EXPECT_EQ(clientConfigWithoutDate(file), golden);
  EXPECT_EQ(std::string(s.cClientCfgFileA), rt::toUtf8(dir.win("client\\Config\\MSV8i.cfg")));
  // The host read the new file: the bin path is defined, with the client version.
  WString value;
  // A result of 0 means that the variable is defined; its value is not looked at, and the next
  // call overwrites it.
  ASSERT_EQ(mdlSystem_getCfgVar(&value, u"QUORVEX_CLIENT_BIN_PATH"), 0);
  ASSERT_EQ(mdlSystem_getCfgVar(&value, u"_QUORVEX_CLIENT_VERSION"), 0);
  EXPECT_EQ(std::u16string(value.c_str()), u"0802");
}

TEST_F(Admin, TheClientConfigurationDialogDecidesAndCancelWritesNothing) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Configure;
  serverApplication(dir);
  define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i", Level::Application);
  // APPDATA is pointed into the temporary folder, and the client path below lies under it, which
  // is the condition for the reference in the file.
  define(u"APPDATA", dir.win("AppData"), Level::System);
  auto& s = gSettings.adminState;
  // The default client folder is written by reference to APPDATA; the server as typed.
  std::strcpy(s.cClientPathA, rt::toUtf8(dir.win("AppData\\Norlith Software\\Quorvex Client")).c_str());
  // The dialog's values win over the ones held: the server folder typed as D:\Srv is written as
  // D:/Srv/, with slashes and a closing one. Button 34453 saves and closes.
  script("dialog 47\ntype dTxt 36441 \"D:\\\\Srv\"\npress pBtn 34453\n");
  cmd_quorvex_settings_client(u"");
  const std::string file = dir.file("AppData/Norlith Software/Quorvex Client/Config/MSV8i.cfg");
  const std::string text = readFile(file);
  EXPECT_NE(text.find("\r\nQUORVEX_CLIENT_DIR = $(APPDATA)/Norlith Software/Quorvex Client/\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nQUORVEX_SERVER_DIR = D:/Srv/\r\n"), std::string::npos);

  // Removed first, so that a file found after Cancel could come from nothing but that call.
  fs::remove(file);
  script("dialog 47\ncancel\n");
  cmd_quorvex_settings_client(u"");
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(serverConfig_configure(true), 0) << "silent: written without the dialog";
  EXPECT_TRUE(fs::exists(file));
  // A value with a line break would add definitions of its own: nothing is written.
  fs::remove(file);
  // Written as it is, this version would end its own line and start a second one that sets
  // QUORVEX_ADMIN.
  std::strcpy(s.cClientVersionA, "0801\nQUORVEX_ADMIN = 1");
  script("answer ok\n");
  EXPECT_EQ(serverConfig_configure(true), kError);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_NE(lastBox().find(u"holds a line break"), std::u16string::npos);
  // The version still holds the line break, but no answer is scripted for its message, so the
  // privilege must be refused some other way than with an unanswered box.
  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
  EXPECT_EQ(serverConfig_configure(true), kError) << "configuring needs the Configure privilege";
}

// One version change has to reach three files: the server's Config/Version.cfg, the client's
// configuration and the external file named by its variable. The comment line in each of them
// shows that the rest of the file is kept.
TEST_F(Admin, TheServerVersionIsRaisedInTheServersTheClientsAndTheExternalFile) {
  define(u"QUORVEX_SERVER_DIR", dir.win() + u"\\");
  define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i", Level::Application);
  define(u"_QUORVEX_SERVER_VERSION", u"0801");
  define(u"_QUORVEX_EXTERNAL_CONFIG_FILE", dir.win("external.cfg"));
  auto& s = gSettings.adminState;
  std::strcpy(s.cClientPathA, rt::toUtf8(dir.win("client")).c_str());
  fs::create_directories(dir.file("client/Config"));
  fs::create_directories(dir.file("Config"));
  for (const char* name : {"Config/Version.cfg", "client/Config/MSV8i.cfg", "external.cfg"})
    std::ofstream(dir.file(name)) << "# kept\n_QUORVEX_SERVER_VERSION = 0801\n";

  // The server settings show the deployed version; the client's follows it when undefined.
  cmd_quorvex_settings_server(u"");
  // The server dialog stays open through the upgrades below and is closed by TearDown.
  EXPECT_NE(mdlDialog_find(SERVERCONFIG_ServerDialog, nullptr), nullptr);
  EXPECT_STREQ(s.cServerVersionA, "0801");
  EXPECT_STREQ(s.cClientVersionA, "0801");

  // Version 0805 is typed into the combo box of dialog 90. The last answer is for the restart
  // message, which the argument "1" asks for.
  script("dialog 90\ntype cmbo 38057 \"0805\"\nok\nanswer ok\n");
  cmd_quorvex_settings_upgradeserverversion(u"1");
  for (const char* name : {"Config/Version.cfg", "client/Config/MSV8i.cfg", "external.cfg"})
    EXPECT_EQ(readFile(dir.file(name)), "# kept\n_QUORVEX_SERVER_VERSION = 0805\n") << name;
  EXPECT_STREQ(s.cServerVersionA, "0805");
  EXPECT_TRUE(s.bRestartProductRequired);
  EXPECT_NE(lastBox().find(u"The new version will load the next time"), std::u16string::npos);

  // A version file that cannot be written is asked about; Cancel leaves it, the others change.
  define(u"QUORVEX_SERVER_DIR", dir.win("missing\\folder") + u"\\");
  // Counting the boxes proves that the failed write is the sole message: with an empty argument no
  // restart message may follow.
  const int boxes = dlgHost_shownCount();
  script("dialog 90\ntype cmbo 38057 \"0806\"\nok\nanswer cancel\n");
  cmd_quorvex_settings_upgradeserverversion(u"");  // no restart message asked for
  EXPECT_EQ(dlgHost_shownCount(), boxes + 1);
  EXPECT_NE(lastBox().find(u"couldn't write to the server global configuration file"), std::u16string::npos);
  EXPECT_EQ(readFile(dir.file("external.cfg")), "# kept\n_QUORVEX_SERVER_VERSION = 0806\n");

  // Cancel in the version dialog, or no Administrator: nothing.
  script("dialog 90\ncancel\n");
  cmd_quorvex_settings_upgradeserverversion(u"1");
  EXPECT_STREQ(s.cServerVersionA, "0806");
  // Configure alone does not open the server settings. Each of the two key-ins shows its own
  // refusal, which uses up both answers.
  gSettings.currentUser.ulPrivileges = USERPRIV_Configure;
  script("answer ok\nanswer ok\n");
  cmd_quorvex_settings_upgradeserverversion(u"1");
  cmd_quorvex_settings_server(u"");
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
}

TEST_F(Admin, AMissingDisciplineConfigurationIsOfferedFromTheDefaultAndThenEdited) {
  fs::create_directories(dir.file("Disciplines"));
  // The configuration of a discipline is its name with .cfg in this folder, so Roads leads to
  // Roads.cfg, which does not exist yet.
  disciplines_setFolder(dir.win("Disciplines").c_str());
  std::strcpy(gSettings.login.Discipline, "Roads");
  std::ofstream(dir.file("default.cfg")) << "DEFAULTS = 1\n";
  std::strcpy(gSettings.adminState.cDefaultDisciplineCfgA, rt::toUtf8(dir.win("default.cfg")).c_str());
  // Declined: the warning names the file, nothing is opened.
  script("answer cancel\nanswer ok\n");
  cmd_quorvex_disciplines_edit_config(u"");
  EXPECT_NE(lastBox().find(u"does not exist."), std::u16string::npos);
  EXPECT_EQ(inputHost_sentCount(), 0);
  // Accepted, the default chosen: a copy of the default configuration, opened in the Preferences program.
  script("answer ok\n" + radio(2));
  cmd_quorvex_disciplines_edit_config(u"");
  EXPECT_EQ(readFile(dir.file("Disciplines/Roads.cfg")), "DEFAULTS = 1\n");
  const std::vector<std::u16string> words = argv();
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[1], u"DEFAULT:" + dir.win("Disciplines") + u"\\Roads.cfg");
  // The disciplines folder is not among the things TearDown resets.
  disciplines_resetForTests();
}

// A %lock in the user's file keeps later definitions from changing the variable, so raising the
// version on the server has no effect for this user until that file changes too. Both ways out are
// tried: opening the file for the user, and rewriting it.
TEST_F(Admin, AServerVersionLockedInTheUsersFileIsOfferedToTheUserWithARestart) {
  define(u"QUORVEX_SERVER_DIR", dir.win() + u"\\");
  fs::create_directories(dir.file("Config"));
  std::ofstream(dir.file("Config/Version.cfg")) << "_QUORVEX_SERVER_VERSION = 0801\n";
  std::ofstream(dir.file("user.ucf")) << "_QUORVEX_SERVER_VERSION = 0801\n%lock _QUORVEX_SERVER_VERSION\n";
  define(u"_USTN_USERCFG", dir.win("user.ucf"));
  ASSERT_EQ(mdlSystem_processCfgVarFile(dir.win("user.ucf").c_str(), Level::User), 0);
  std::strcpy(gSettings.adminState.cServerVersionA, "0801");
  // Opened in its program: the user's file stays for the user to change, and the host restarts.
  script("dialog 90\ntype cmbo 38057 \"0805\"\nok\n" + radio(1) + "answer ok\n");
  cmd_quorvex_settings_upgradeserverversion(u"1");
  EXPECT_EQ(readFile(dir.file("Config/Version.cfg")), "_QUORVEX_SERVER_VERSION = 0805\n");
  EXPECT_EQ(readFile(dir.file("user.ucf")), "_QUORVEX_SERVER_VERSION = 0801\n%lock _QUORVEX_SERVER_VERSION\n");
  EXPECT_TRUE(gSettings.adminState.bRestartHostRequired);
  InputQueueEntry e{};
  // The newest entry is read, as the key-in may queue other commands before it.
  ASSERT_TRUE(inputHost_getSent(inputHost_sentCount() - 1, &e));
  // This is ADMIN_CMD_RunProgram, 0x03060000, moved up by 32 bits.
  EXPECT_EQ(e.commandNumber, 0x0306000000000000ull);
  EXPECT_EQ(std::u16string(e.argument), u"\"" + dir.win("user.ucf") + u"\"");
  EXPECT_NE(lastBox().find(u"will not take effect until MicroStation is restarted"), std::u16string::npos);
  // Updated: the user's file gets the new version.
  gSettings.adminState.bRestartHostRequired = 0;
  // The user's file still says 0801 while the server is at 0805: its line goes straight to 0806,
  // and the lock line is kept.
  script("dialog 90\ntype cmbo 38057 \"0806\"\nok\n" + radio(0) + "answer ok\n");
  cmd_quorvex_settings_upgradeserverversion(u"1");
  EXPECT_EQ(readFile(dir.file("user.ucf")), "_QUORVEX_SERVER_VERSION = 0806\n%lock _QUORVEX_SERVER_VERSION\n");
  EXPECT_FALSE(gSettings.adminState.bRestartHostRequired);
}

}  // namespace
