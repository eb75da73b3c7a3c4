// Tests of the login: which entry a credential is checked against, the discipline login and its
// fall-back, batch jobs with their tokens, the remembered login, no users at all, the welcome
// commands and the first-login timer, and that the secret is wiped on every path.
#include <algorithm>
#include "MicroStation/Users/usersLogin.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Users/usersTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "MicroStation/Users/usersFile.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvDialog/qvDialogItem.h"
#include "host/events/HostTimers.h"
#include "host/file/mdlSystemTicks.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostStrings.h"
#include "qvDB/qvDB.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

class Login : public Fixture {
 protected:
  // The copy of gSettings is taken before the first assignment to it; taken later, TearDown would
  // restore the test's own values. The base SetUp comes first.
  void SetUp() override {
    Fixture::SetUp();
    saved = gSettings;
    mdlSystem_resetCfgVars();
    inputHost_reset();
    timerHost_reset();
    outputHost_reset();
    usersLogin_resetForTests();
    // North is the one discipline with a folder. Tests rely on this: logging in to North can
    // succeed, while a name such as East finds nothing to load.
    std::filesystem::create_directories(dir / "Disciplines/North");
    disciplines_setFolder(dir.win("Disciplines").c_str());
    gSettings.login.Type = LOGINTYPE_Native;
    USERS_SET(gSettings.login, cStandardA, "Roads");
    gSettings.login.WatermarkToolbox = 0;
    gSettings.currentUser = UserProfile{};
    ann = withPassword(user("ann", "Ann Lee"), "Secret1");
    // The list starts empty and ann is prepared but not added. A test can still change her
    // privileges, tokens or disciplines and then call add, because the login looks at the list and
    // not at this member.
    users_setList(users_createList());
  }
  // Undoes SetUp while the base fixture is still up; the saved settings go back before the base
  // TearDown runs.
  void TearDown() override {
    usersLogin_resetForTests();
    disciplines_resetForTests();
    timerHost_reset();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    gSettings = saved;
    Fixture::TearDown();
  }
  // Works on its own copy of the profile and returns it, so calls can be nested inside add. The
  // password is passed twice, as entry and confirmation. The final false leaves out the one-time
  // flag; a password set with true has to be changed at login.
  static UserProfile withPassword(UserProfile u, const char* password) {
    EXPECT_EQ(users_setPassword(&u, password, password, false), 0);
    return u;
  }
  static void add(const UserProfile& u) { users_appendProfile(users_getList(), &u); }
  // Returns a marker text when the variable cannot be read, so a test can tell an undefined
  // variable from one that is defined but empty.
  static std::u16string variable(WCharCP name) {
    WString value;
    return mdlSystem_getCfgVar(&value, name) == 0 ? std::u16string(value.c_str()) : u"<undefined>";
  }
  // A password login to the discipline North; the buffer must come back wiped.
  int loginWith(const char* login, const std::string& password, bool group = false,
                const char* discipline = "North") {
    // users_login overwrites the secret in place, so it gets a writable copy and the caller's
    // string stays usable for the comparison.
    std::string buffer = password;
    int result = users_login(login, USERSCRED_Password, buffer.data(), nullptr, discipline, nullptr, false, false,
                             false, group);
    // The string keeps its size while its bytes change: after "Secret1" it must hold seven zero
    // characters, whether the login succeeded or failed. A wipe that stopped early would leave a
    // visible rest.
    EXPECT_EQ(buffer, std::string(password.size(), '\0')) << "the typed password is wiped";
    return result;
  }
  // Reads the queue by index until no entry is left and removes nothing, so a test can go through
  // the same entries again to look at their arguments.
  std::vector<uint64_t> queuedCommands() {
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_peek(i, &e); ++i) out.push_back(e.commandNumber);
    return out;
  }
  DICTIONARY_SETTINGS saved;
  UserProfile ann;
};

TEST_F(Login, OnlyTheFirstEntryWithTheLoginIsTriedAndEachFailureSaysWhy) {
  add(ann);
  add(withPassword(user("ann", "Second Ann"), "Other"));  // a duplicate that would accept "Other"
  add(group("drafters"));
  add(withPassword(group("leads"), "LeadPass"));
  // Each row is one attempt against the same four entries. The second row carries the point of the
  // duplicate: "Other" fits the second ann, yet the login stops at the first one and fails.
  struct Case {
    const char* login;
    std::string password;
    bool group;
    int result;
    WCharCP box;  // nullptr: none
  } cases[] = {
      {"ann", "Secret1", false, 0, nullptr},
      {"ann", "Other", false, kError, usersText::kLoginFailed},
      {"Ann", "Secret1", false, kError, usersText::kLoginFailed},  // logins compare exactly
      {"ann", "", false, kError, usersText::kLoginFailedEmptyPassword},
      {"ann", "", true, kError, usersText::kLoginFailedGroup},  // a user is no group
      {"drafters", "", true, 0, nullptr},
      {"drafters", "", false, kError, usersText::kLoginFailedEmptyPassword},
      {"leads", "wrong", true, kError, usersText::kLoginFailedGroup},  // a typed password must match
      {"leads", "LeadPass", true, 0, nullptr},
      {"nobody", "x", false, kError, usersText::kLoginFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + "/" + c.password);
    // Boxes, login state and current user are cleared before each row; otherwise the result of one
    // attempt would show up in the checks of the next.
    dlgHost_reset();
    login_clearLoggedIn();
    gSettings.currentUser = UserProfile{};
    EXPECT_EQ(loginWith(c.login, c.password, c.group), c.result);
    EXPECT_EQ(loginDialog_loggedIn(), c.result == 0);
    if (c.box == nullptr) {
      EXPECT_EQ(dlgHost_shownCount(), 0);
      EXPECT_STREQ(gSettings.currentUser.cLoginNameA, c.login);
      EXPECT_EQ(variable(u"QUORVEX_CURRENT_USER"), rt::fromUtf8(c.login));
    } else {
      // Stops the test here when no box was shown, since the next line reads the last one.
      ASSERT_EQ(dlgHost_shownCount(), 1);
      EXPECT_EQ(std::u16string(lastBox().text), text(c.box));
    }
  }
  EXPECT_STREQ(gSettings.currentUser.cFullNameA, "") << "groups have no full name";
}

TEST_F(Login, ADisciplineLoginLoadsTheDisciplineWithoutCopyingSecrets) {
  char token[USERS_TOKEN_CHARS];
  // The token is issued before ann is added, so her entry has a remember token as well as a
  // password verifier. Without it the check for an empty token hash at the end would prove
  // nothing.
  ASSERT_EQ(users_issueRememberToken(&ann, token, sizeof token), 0);
  add(ann);
  ASSERT_EQ(loginWith("ann", "Secret1"), 0);
  EXPECT_TRUE(login_isLoggedIntoDiscipline());
  EXPECT_FALSE(login_isConnectedToDatabase());
  EXPECT_EQ(variable(u"QUORVEX_CURRENT_DISCIPLINE"), u"North");
  EXPECT_EQ(variable(u"QUORVEX_STANDARD_NAME"), u"Roads");
  EXPECT_EQ(std::string(disciplines_getConfigFilePath()), rt::toLocale(dir.win("Disciplines\\North.cfg")));
  // Guards the index below: with no message posted, count - 1 would be -1.
  ASSERT_GT(outputHost_postedCount(), 0);
  EXPECT_EQ(std::u16string(outputHost_getPosted(outputHost_postedCount() - 1)->brief),
            u"Ann Lee logged into discipline: 'North'");
  // The current user lives in the global settings. Login fills in the profile there but leaves out
  // both values a credential is checked against.
  EXPECT_STREQ(gSettings.currentUser.cPasswordVerifierA, "");
  EXPECT_STREQ(gSettings.currentUser.cRememberTokenHashA, "");
}

TEST_F(Login, ADisciplineThatCannotBeLoadedFallsBackToTheDatabaseOfItsName) {
  // Locked to South: North is refused. East has no folder. Neither is a database here.
  UserProfile locked = ann;
  locked.ulPrivileges |= USERPRIV_LockDisciplines;
  USERS_SET(locked, cDisciplinesA, "South; West");
  users_setList(users_createList());
  add(locked);
  // The two rows fail for different reasons: North exists but is not in the user's list, East is
  // not restricted by a missing folder alone but is also outside that list, and each has its own
  // first box.
  struct Case {
    const char* discipline;
    std::u16string firstBox;
  } cases[] = {
      {"North", u"ERROR: The discipline 'North' is not available for the current user.\n\nThe allowed disciplines "
                u"are: 'South; West'"},
      {"East", u"WARNING: The discipline named 'East' could not be found in the standard 'Roads'.\n\nSearch path:\n '" +
                   dir.win("Disciplines\\East") + u"'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.discipline);
    dlgHost_reset();
    outputHost_reset();
    EXPECT_NE(loginWith("ann", "Secret1", false, c.discipline), 0);
    EXPECT_FALSE(loginDialog_loggedIn());
    // At least one box, not exactly one: the database attempt that follows may show its own. The
    // first box must explain why the discipline was not loaded.
    ASSERT_GE(dlgHost_shownCount(), 1);
    EXPECT_EQ(shownTexts().front(), c.firstBox);
    // The failure message is searched for among all posted messages, so the test does not depend
    // on its position.
    bool failedPosted = false;
    for (int i = 0; i < outputHost_postedCount(); ++i)
      failedPosted |= std::u16string(outputHost_getPosted(i)->brief) ==
                      u"Connection to database '" + rt::fromUtf8(c.discipline) + u"' failed.";
    EXPECT_TRUE(failedPosted);
    // SetUp reset the variables and no attempt here succeeds, so a defined user would mean that a
    // refused login had published its name.
    EXPECT_EQ(variable(u"QUORVEX_CURRENT_USER"), u"<undefined>");
  }
}

TEST_F(Login, ADatabaseLoginAttachesTheFileDSNOfItsName) {
  gSettings.login.Type = LOGINTYPE_Database;
  // The data source takes its name from the file: Standards.dsn is what the login below asks for
  // as "Standards", found through the *.dsn search pattern. The Database line points to a file in
  // the test folder.
  std::ofstream(dir / "Standards.dsn", std::ios::binary)
      << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << (dir / "standards.db") << "\r\n";
  add(ann);
  const std::string search = dir / "*.dsn";
  std::string buffer = "Secret1";
  ASSERT_EQ(users_login("ann", USERSCRED_Password, buffer.data(), "Standards", "Standards", search.c_str(), false,
                        false, false, false),
            0);
  EXPECT_TRUE(login_isConnectedToDatabase());
  EXPECT_FALSE(login_isLoggedIntoDiscipline());
  EXPECT_EQ(variable(u"QUORVEX_CURRENT_DATABASE"), u"Standards");
  EXPECT_EQ(std::u16string(outputHost_getPosted(outputHost_postedCount() - 1)->brief),
            u"Ann Lee connected to database: 'Standards'");
  // The connection is closed before the second half, which must start out neither connected nor
  // logged in.
  qvDB_disconnectDatabase();

  // No name at all: the offer of a new data source; Yes queues the database editor.
  login_clearLoggedIn();
  dlgHost_reset();
  // The answer has to be waiting before the login starts, because the box is shown and answered
  // inside that call.
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  buffer = "Secret1";
  EXPECT_EQ(users_login("ann", USERSCRED_Password, buffer.data(), "", "", search.c_str(), false, false, false, false),
            kError);
  EXPECT_EQ(std::u16string(lastBox().text), std::u16string(usersText::kLoginNoDatabaseName));
  // Compares the whole queue, so a second command beside the database editor would fail the test
  // too.
  EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{mainCommandNumber(USERSLOGIN_CMD_DatabaseEditor)});
  EXPECT_FALSE(loginDialog_loggedIn());
}

TEST_F(Login, ABatchJobNeedsTheBatchTokenOfItsUserAndGainsNothingElse) {
  UserProfile job = withPassword(user("nightly", "Nightly Job"), "JobPass1");
  // The job's entry has its cell library, marker cell and watermark cell filled in. A login that
  // derived extra privileges from them would be caught by the comparison with the granted
  // privileges below.
  USERS_SET(job, cCertCellLibraryA, "cert.cel");
  USERS_SET(job, cCertMarkerCellA, "MARK");
  USERS_SET(job, cWatermarkCellA, "WMARK");
  char token[USERS_TOKEN_CHARS];
  ASSERT_EQ(users_issueBatchToken(&job, token, sizeof token), 0);
  add(job);
  const uint32_t granted = job.ulPrivileges;
  // The altered token in the second row drops the first character and appends "A". It keeps the
  // length of the real one, so it has to be refused for its content.
  struct Case {
    const char* login;
    int credential;
    std::string secret;
    int result;
  } cases[] = {
      {"nightly", USERSCRED_BatchToken, token, 0},
      {"nightly", USERSCRED_BatchToken, std::string(token).substr(1) + "A", kError},
      {"nightly", USERSCRED_BatchToken, "", kError},
      {"nightly", USERSCRED_Password, "JobPass1", kError},  // a job presents its token, not a password
      {"ann", USERSCRED_BatchToken, token, kError},          // the token is the user's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " " + c.secret);
    dlgHost_reset();
    // Clears the profile so that the privileges checked below come from this attempt.
    gSettings.currentUser = UserProfile{};
    std::string buffer = c.secret;
    // The first true marks the call as a batch job; the same position receives the job flag in the
    // unusable-file test.
    EXPECT_EQ(users_login(c.login, c.credential, buffer.data(), nullptr, "North", nullptr, true, false, false, false),
              c.result);
    EXPECT_EQ(buffer, std::string(c.secret.size(), '\0'));
    if (c.result == 0) {
      EXPECT_EQ(gSettings.currentUser.ulPrivileges, granted) << "no Reporting, marker or Certify from the job";
      EXPECT_EQ(dlgHost_shownCount(), 0);
    } else {
      // rfind with position 0 matches at the very start or not at all, so this tests the beginning
      // of the message and leaves the stated reason open.
      ASSERT_EQ(dlgHost_shownCount(), 1);
      EXPECT_EQ(std::u16string(lastBox().text).rfind(u"The batch job could not log in as user '", 0), 0u);
    }
  }
}

TEST_F(Login, TheRememberedLoginWorksUntilThePasswordChanges) {
  char token[USERS_TOKEN_CHARS];
  ASSERT_EQ(users_issueRememberToken(&ann, token, sizeof token), 0);
  add(ann);
  std::string buffer = token;
  EXPECT_EQ(users_autoLogin("ann", USERSCRED_RememberToken, buffer.data(), nullptr, "North", nullptr, false, false,
                            false, false),
            0);
  EXPECT_EQ(buffer, std::string(std::strlen(token), '\0'));
  // List indexes start at 1, so this is ann's entry. The password is changed on the member in the
  // list, which the next login reads; changing the fixture's ann would test nothing.
  auto* member = static_cast<UserProfile*>(qvList_getMemberByIndex(users_getList(), 1));
  ASSERT_EQ(users_setPassword(member, "NewSecret2", "NewSecret2", false), 0);
  // The buffer was wiped by the first login and must be filled again. The same token that worked a
  // moment ago is now refused, because the password behind it has changed.
  buffer = token;
  EXPECT_EQ(users_autoLogin("ann", USERSCRED_RememberToken, buffer.data(), nullptr, "North", nullptr, false, false,
                            false, false),
            kError);
  EXPECT_EQ(std::u16string(lastBox().text), std::u16string(usersText::kLoginFailed));

  // Nothing to log in with: no attempt, no box, the secret still wiped.
  dlgHost_reset();
  // The element type comes from the first pair; the two bare braces convert to it. The rows cover
  // an empty login, a null login and an empty discipline.
  for (auto [login, discipline] : {std::pair<const char*, const char*>{"", "North"}, {nullptr, "North"}, {"ann", ""}}) {
    buffer = token;
    EXPECT_EQ(users_autoLogin(login, USERSCRED_RememberToken, buffer.data(), nullptr, discipline, nullptr, false,
                              false, false, false),
              kError);
    EXPECT_EQ(buffer, std::string(std::strlen(token), '\0'));
  }
  EXPECT_EQ(dlgHost_shownCount(), 0);
}

TEST_F(Login, WithoutUsersTheUserManagerOpensForAnAdministrator) {
  // A null list and a list of size zero must lead to the same result.
  for (bool absent : {true, false}) {
    SCOPED_TRACE(absent);
    dlgHost_reset();
    inputHost_reset();
    gSettings.currentUser = UserProfile{};
    users_setList(absent ? nullptr : users_createList());
    EXPECT_EQ(loginWith("ann", "Secret1"), kError);
    EXPECT_EQ(std::u16string(lastBox().text), std::u16string(usersText::kLoginNoUsers));
    // The attempt itself returns an error and nobody counts as logged in, yet the current user
    // gets the Administrator privilege, with which the queued user manager can be used to create
    // the first entry.
    EXPECT_TRUE(gSettings.currentUser.ulPrivileges & USERPRIV_Administrator);
    // For the null case this shows that the login made a list. It must hold before the size is
    // read.
    ASSERT_NE(users_getList(), nullptr);
    EXPECT_EQ(qvList_getSize(users_getList()), 0);
    EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{mainCommandNumber(USERSLOGIN_CMD_UserManager)});
    EXPECT_FALSE(loginDialog_loggedIn());
  }
}

// A users file that is there but gave no valid entry is no new installation: every log-in (a
// password, a remembered login, a batch job) is refused with the file's name, nobody becomes
// Administrator and no user manager opens.
TEST_F(Login, AUsersFileWithoutAValidEntryRefusesEveryLogin) {
  const std::u16string path = dir.win("Quorvex.pwl");
  std::ofstream(dir / "Quorvex.pwl", std::ios::binary) << "ann;1;Ann Lee;2;0;0;1;;;;;;;0\n";  // damaged
  ASSERT_EQ(mdlSystem_defineCfgVar(u"_QUORVEX_USERS_FILE", path.c_str(), ConfigurationVariableLevel::User), 0);
  // Reading the file has to fail first: this sets the unusable state that the next line confirms.
  // Without it, the login would take the path for an installation with no users.
  EXPECT_EQ(users_readConfigDefinedPasswordFile(), kError);
  ASSERT_TRUE(users_isUsersFileUnusable());
  std::u16string expected = std::u16string(usersText::kLoginUnusableFile);
  // Puts the path in place of the two characters of "%s", giving the text the box should show.
  expected.replace(expected.find(u"%s"), 2, path);
  // Runs as an interactive login and as a batch job. Both must show the same text, unlike a job
  // with a wrong token, which gets the batch message.
  for (bool job : {false, true}) {
    SCOPED_TRACE(job);
    dlgHost_reset();
    inputHost_reset();
    gSettings.currentUser = UserProfile{};
    std::string secret = "Secret1";
    EXPECT_EQ(users_login("ann", USERSCRED_Password, secret.data(), nullptr, "North", nullptr, job, false, false, false),
              kError);
    EXPECT_EQ(std::u16string(lastBox().text), expected);
    EXPECT_FALSE(gSettings.currentUser.ulPrivileges & USERPRIV_Administrator);
    EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{});
    EXPECT_FALSE(loginDialog_loggedIn());
  }
}

TEST_F(Login, WelcomeCommandsAndTheUpdateTimerOfTheFirstLoginOnly) {
  // The drafting menu depends on this privilege. It is set before add, and bob is left without it
  // for comparison.
  ann.ulPrivileges |= USERPRIV_AutoStartDrafting;
  add(ann);
  add(withPassword(user("bob"), "BobPass1"));
  gSettings.login.WatermarkToolbox = 1;
  // The address ends in a top-level domain reserved for names that do not resolve, so the test
  // cannot reach a real server.
  mdlSystem_defineCfgVar(u"_QUORVEX_DISCIPLINES_URL", u"https://example.invalid/disciplines",
                         ConfigurationVariableLevel::User);
  // Switches to a hand-driven clock before the first login, so the timer started there runs on
  // ticks the test controls and needs no waiting.
  mdlSystem_setManualTicks(true);
  ASSERT_EQ(loginWith("ann", "Secret1"), 0);
  const std::vector<uint64_t> queued = queuedCommands();
  // Counts the one command instead of comparing the whole queue, because the toolbox command is
  // queued by the same login.
  EXPECT_EQ(std::count(queued.begin(), queued.end(), mainCommandNumber(USERSLOGIN_CMD_DraftingMenu)), 1);
  InputQueueEntry e{};
  bool toolbox = false;
  // The command number alone is not enough: the argument must be "1", the value of the
  // WatermarkToolbox setting.
  for (int i = 0; inputHost_peek(i, &e); ++i)
    toolbox |= e.commandNumber == mainCommandNumber(USERSLOGIN_CMD_WatermarkToolbox) && std::u16string(e.argument) == u"1";
  EXPECT_TRUE(toolbox);
  EXPECT_EQ(timerHost_activeCount(), 1);

  // Empties the queue so that what is checked next can only come from bob's login.
  inputHost_reset();
  gSettings.login.WatermarkToolbox = 0;
  ASSERT_EQ(loginWith("bob", "BobPass1"), 0);
  EXPECT_EQ(queuedCommands(), std::vector<uint64_t>{}) << "bob starts no drafting menu, no toolbox";
  EXPECT_EQ(timerHost_activeCount(), 1) << "a later login starts no second timer";
  // Moves the clock by the timer's full delay and runs what is due. The count then drops to 0, so
  // the timer fires once and does not start itself again.
  mdlSystem_advanceTicks(kUsersLoginTimerTicks);
  timerHost_runDue();
  EXPECT_EQ(timerHost_activeCount(), 0);
  // With no timer active, another login still starts none. The decision rests on a login having
  // happened before, not on whether a timer is running.
  ASSERT_EQ(loginWith("ann", "Secret1"), 0);
  EXPECT_EQ(timerHost_activeCount(), 0);
  mdlSystem_setManualTicks(false);
}

// The log-in dialog's refresh on a definition with its items.
constexpr const char* kLoginDialog = R"({ "title": "Log In", "extent": [0, 0, 300, 200], "items": [
  { "type": "cmbo", "id": 38040, "extent": [10, 10, 100, 12] },
  { "type": "cmbo", "id": 38039, "extent": [10, 30, 100, 12] },
  { "type": "dTxt", "id": 36211, "extent": [10, 50, 100, 12] },
  { "type": "cmbo", "id": 38076, "extent": [10, 50, 100, 12] },
  { "type": "dTxt", "id": 36212, "extent": [10, 70, 100, 12] },
  { "type": "iPop", "id": 39143, "extent": [120, 70, 12, 12] },
  { "type": "pBtn", "id": 34072, "extent": [10, 90, 60, 12] },
  { "type": "tBtn", "id": 35211, "extent": [10, 110, 60, 12] },
  { "type": "pBtn", "id": -3, "extent": [10, 130, 60, 12] },
  { "type": "pBtn", "id": -8, "extent": [80, 130, 60, 12] } ] })";

TEST_F(Login, TheDialogFollowsTheLocksOfTheUserTyped) {
  dialogMgr_reset();
  // The definition must be registered under the dialog's id before the dialog is opened by that
  // id.
  ASSERT_EQ(dialogMgr_registerDefinition(LOGINDIALOG_Id, kLoginDialog, nullptr), 0);
  MSDialogP db = mdlDialog_open(nullptr, LOGINDIALOG_Id);
  ASSERT_NE(db, nullptr);
  // An item that is not found counts as not enabled, which also keeps a null pointer away from the
  // next call.
  auto enabled = [&](UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return it && qvDialogItem_isEnabled(it);
  };
  // Visibility is asked of the raw item, separately from enabling: two items can share a place in
  // the dialog while one of them is hidden.
  auto shown = [&](UInt32 type, int id) {
    DialogItem* it = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
    return it && dialogMgr_rItemIsVisible(it->rawItemP);
  };
  UserProfile locked = ann;
  locked.ulPrivileges |= USERPRIV_LockDisciplines | USERPRIV_StorePassword;
  USERS_SET(locked, cDisciplinesA, "North, South");
  add(locked);
  add(withPassword(user("carl"), "CarlPass1"));  // no store-password privilege
  // Ann is locked to "North, South". South is in her list and stays; East is not and is replaced
  // by the first allowed one, North; "south" matches regardless of case and stays as typed. Carl
  // has no lock, so his East is left alone.
  struct Case {
    const char* login;
    const char* discipline;
    const char* expected;
  } cases[] = {{"ann", "South", "South"}, {"ann", "East", "North"}, {"ann", "south", "south"},
               {"carl", "East", "East"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " " + c.discipline);
    USERS_SET(gSettings.login, User, c.login);
    USERS_SET(gSettings.login, Discipline, c.discipline);
    // Both the toggle and the stars are set before every update, so that for carl there is
    // something to clear and for ann something to keep.
    gSettings.login.StorePassword = 1;
    USERS_SET(gSettings.login, DummyPassword, "***");
    ASSERT_EQ(loginDialog_update(db, true, false), 0);
    EXPECT_STREQ(gSettings.login.Discipline, c.expected);
    const bool mayStore = std::string(c.login) == "ann";
    EXPECT_EQ(gSettings.login.StorePassword, mayStore ? 1 : 0);
    EXPECT_STREQ(gSettings.login.DummyPassword, mayStore ? "***" : "") << "cleared when it may not be kept";
    EXPECT_EQ(enabled(RTYPE_ToggleButton, LOGINDIALOG_StorePassword), mayStore);
    // OK follows the stars left after the update. Ann keeps "***" and gets OK; carl's are cleared
    // first, so his button stays closed although the password field is open.
    EXPECT_EQ(enabled(RTYPE_PushButton, LOGINDIALOG_OK), mayStore) << "OK once a password is typed";
    EXPECT_TRUE(enabled(RTYPE_Text, LOGINDIALOG_Password));
    EXPECT_FALSE(enabled(RTYPE_PushButton, LOGINDIALOG_Disconnect));
    EXPECT_TRUE(shown(RTYPE_Text, LOGINDIALOG_LoginName));
    EXPECT_FALSE(shown(RTYPE_ComboBox, LOGINDIALOG_LoginCombo));
  }
  // The value comes from the third row. Carl's row ran after it with East and did not change the
  // database name, since he has no locked discipline.
  EXPECT_STREQ(gSettings.login.cDatabaseNameA, "south") << "the database name follows a locked discipline";

  // Logged in: the choices are closed, disconnect opens.
  USERS_SET(gSettings.login, User, "ann");
  ASSERT_EQ(loginWith("ann", "Secret1", false, "North"), 0);
  ASSERT_EQ(loginDialog_update(db, false, false), 0);
  EXPECT_FALSE(enabled(RTYPE_ComboBox, LOGINDIALOG_Disciplines));
  EXPECT_FALSE(enabled(RTYPE_Text, LOGINDIALOG_Password));
  EXPECT_TRUE(enabled(RTYPE_IconPopup, LOGINDIALOG_LoggedInIcon));
  EXPECT_FALSE(enabled(RTYPE_PushButton, LOGINDIALOG_Configure)) << "no Configure privilege";
  EXPECT_TRUE(enabled(RTYPE_PushButton, LOGINDIALOG_Disconnect));
  EXPECT_FALSE(enabled(RTYPE_PushButton, LOGINDIALOG_OK));

  // Group logins: the group combo replaces the name field; a group needs no password field.
  add(group("drafters"));
  // Ends ann's login, which had closed the choices, before the group case is tried.
  login_clearLoggedIn();
  mdlSystem_defineCfgVar(u"_QUORVEX_USERS_ALLOW_GROUPS", u"1", ConfigurationVariableLevel::User);
  USERS_SET(gSettings.login, User, "drafters");
  // With the stars empty, a named user would get no OK button, so an enabled one below comes from
  // the group alone.
  USERS_SET(gSettings.login, DummyPassword, "");
  ASSERT_EQ(loginDialog_update(db, false, false), 0);
  EXPECT_TRUE(shown(RTYPE_ComboBox, LOGINDIALOG_LoginCombo));
  EXPECT_FALSE(shown(RTYPE_Text, LOGINDIALOG_LoginName));
  EXPECT_FALSE(shown(RTYPE_Text, LOGINDIALOG_Password));
  EXPECT_TRUE(enabled(RTYPE_PushButton, LOGINDIALOG_OK)) << "a group logs in without a password";
  mdlDialog_closeDialog(db);
  dialogMgr_reset();
}

}  // namespace

namespace {

// The login's own questions (the forced change of a one-time password) are the change-password
// dialog and the toolkit's boxes, answered by scripts; every one must be answered. The users list is saved to a file here.
class LoginPasswordSettling : public Login {
 protected:
  // The base SetUp runs first, since it prepares the folder used for the path. The users file path
  // is set last, so that changes made during a login are written to this file and can be read
  // back.
  void SetUp() override {
    Login::SetUp();
    dialogMgr_reset();
    resources = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(resources->ok());
    loginResources = std::make_unique<qvtest::DialogResources>(QV_LOGIN_RESOURCES);
    ASSERT_TRUE(loginResources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    path = dir.win("Quorvex.pwl");
    users_setUsersFilePath(path.c_str());
  }
  // The script and the two password entries are checked before the dialog manager is reset. The
  // resources are then released in reverse order of loading, and the base restores the rest.
  void TearDown() override {
    expectScriptDone();
    EXPECT_EQ(std::string(loginDialog_passwordEntry(PASSWORDDIALOG_New)), "") << "the new password is wiped";
    EXPECT_EQ(std::string(loginDialog_passwordEntry(PASSWORDDIALOG_Confirm)), "");
    loginResources.reset();
    resources.reset();
    dialogMgr_reset();
    Login::TearDown();
  }
  // The saved entry of a login, read back from the file.
  UserProfile saved(const char* login) {
    // In this class the name means the saved entry and hides the settings copy of the base, which
    // the base TearDown still uses. The file is read into a fresh list, indexed from 1; a login
    // that is not found gives an empty profile.
    List back;
    EXPECT_EQ(users_readUsersFile(back, path.c_str()), 0);
    for (int i = 1; i <= back.size(); ++i)
      if (std::string(back.at(i).cLoginNameA) == login) return back.at(i);
    return UserProfile{};
  }
  std::unique_ptr<qvtest::DialogResources> resources;
  std::unique_ptr<qvtest::DialogResources> loginResources;
  std::u16string path;
};

// One answer of the change-password dialog: the new password and its confirmation, then OK or
// Cancel.
std::string typed(const char* next, const char* confirm, bool ok = true) {
  // For example, typed("x", "x", false) gives four lines: the dialog, "x" for the new password,
  // "x" for the confirmation, and cancel. Longer scripts are made by joining such blocks, with
  // "answer ok" between them for a message box.
  return "dialog 69\ntype dTxt 36251 \"" + std::string(next) + "\"\ntype dTxt 36252 \"" + confirm + "\"\n" +
         (ok ? "ok\n" : "cancel\n");
}

TEST_F(LoginPasswordSettling, AOneTimePasswordMustBeChangedBeforeTheLoginCompletes) {
  // A mismatch or an empty password brings up a box, answered with ok, and then the dialog again,
  // so those rows need a second block. Cancelling fails the login even when both fields match, and
  // the one-time password stays valid.
  struct Case {
    const char* name;
    std::string steps;
    int result;
    const char* valid;    // the password the saved entry accepts afterwards
    bool mustChange;      // the saved entry still carries the one-time flag
  } cases[] = {
      {"changed", typed("Fresh9", "Fresh9"), 0, "Fresh9", false},
      {"mismatch, then changed", typed("Fresh9", "Fresh8") + "answer ok\n" + typed("Fresh7", "Fresh7"), 0, "Fresh7",
       false},
      {"empty, then cancelled", typed("", "") + "answer ok\n" + typed("x", "x", false), kError, "Temp1", true},
      {"cancelled", typed("Fresh9", "Fresh9", false), kError, "Temp1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UserProfile once = user("ann", "Ann Lee");
    ASSERT_EQ(users_setPassword(&once, "Temp1", "Temp1", true), 0);
    // Each case gets a new list, because a successful one has already replaced the password of its
    // entry.
    users_setList(users_createList());
    add(once);
    // The entry is written out beforehand, so a cancelled case has a file whose entry can be seen
    // to be unchanged.
    ASSERT_EQ(users_writeUsersFile(path.c_str(), users_getList()), 0);
    usersLogin_resetForTests();
    // The script has to be in place before the login, which opens the dialogs and waits for their
    // answers inside the call.
    script(c.steps);
    EXPECT_EQ(loginWith("ann", "Temp1"), c.result);
    EXPECT_EQ(loginDialog_loggedIn(), c.result == 0);
    // Read from the file and not from the list in memory, which shows that the change was saved as
    // part of the login.
    const UserProfile entry = saved("ann");
    EXPECT_TRUE(users_verifyPassword(&entry, c.valid));
    EXPECT_EQ(entry.bMustChangePassword != 0, c.mustChange);
    if (c.result == 0) {
      EXPECT_FALSE(gSettings.currentUser.bMustChangePassword);
    }
    // The fields showed stars only: no typed password reached the published record.
    const char* begin = reinterpret_cast<const char*>(&gSettings);
    const std::string secret = c.valid;
    // Searches every byte of the settings record, not just its password fields. std::search
    // returns the end of the range when nothing is found, so equality with the end means the
    // password is absent.
    EXPECT_EQ(std::search(begin, begin + sizeof gSettings, secret.begin(), secret.end()), begin + sizeof gSettings);
  }
}

TEST_F(LoginPasswordSettling, AVerifierOfOlderCostsIsUpgradedAndSavedAtLogin) {
  add(ann);  // made with the minimum costs
  ASSERT_EQ(users_writeUsersFile(path.c_str(), users_getList()), 0);
  // Keeps the verifier as text from the file, to compare it after the login has written a new one.
  const std::string before = saved("ann").cPasswordVerifierA;
  // Switched after ann's verifier was made: it has the minimum costs while the login now expects
  // the normal ones, which is what triggers the upgrade.
  users_setMinimalHashCostForTests(false);
  ASSERT_EQ(loginWith("ann", "Secret1"), 0);
  const UserProfile after = saved("ann");
  EXPECT_NE(std::string(after.cPasswordVerifierA), before);
  // The new verifier must still accept the same password. An upgrade is possible at this point
  // because the login has the typed password at hand.
  EXPECT_TRUE(users_verifyPassword(&after, "Secret1"));
  EXPECT_EQ(gSettings.currentUser.cPasswordVerifierA[0], '\0') << "the current user holds no verifier";
  // The second login finds nothing to upgrade and leaves the file alone.
  ASSERT_EQ(loginWith("ann", "Secret1"), 0);
  EXPECT_EQ(std::string(saved("ann").cPasswordVerifierA), after.cPasswordVerifierA);
  // Brings back the minimum costs, so that tests run later do not pay for full hashing.
  users_setMinimalHashCostForTests(true);
}

}  // namespace
