// Tests of the log-in dialog as a user drives it: the standards and disciplines of the folders in
// its combo boxes, the storage of the chosen discipline, the log-in loop until a login succeeds or
// Cancel, and that the typed password never reaches the settings record.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/usersConnect.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "host/stringlist/StringList.h"
#include "qvDialog/qvDialogTestResources.h"
#include "platform/rt_convert.h"
#include "qvDB/qvDB.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

// Fixture with a temporary set of standards, disciplines and one data source, and a user list that
// holds "ann" with the password "Secret1". Tests either open a dialog and run steps on it, or
// queue a script and let the log-in loop open the dialogs itself. The settings record,
// configuration variables and queues are global, so they are reset before and after each test.
class LoginDialog : public Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Copied before anything changes the record; TearDown puts it back.
    saved = gSettings;
    // Both families of disciplines listed, as the configuration pass gives them by default.
    gSettings.config.bDisciplinesEnabled = gSettings.config.bDatabasesEnabled = 1;
    mdlSystem_resetCfgVars();
    inputHost_reset();
    outputHost_reset();
    usersLogin_resetForTests();
    dialogMgr_reset();
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    resources = std::make_unique<qvtest::DialogResources>(QV_LOGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    // Folders under Standards and Disciplines become the entries of the two combo boxes, and a
    // .dsn file in Dsn becomes a database discipline.
    for (const char* folder : {"Standards/Roads", "Standards/Rail", "Disciplines/North", "Disciplines/South", "Dsn"})
      std::filesystem::create_directories(dir / folder);
    std::ofstream(dir / "Dsn/Survey.dsn") << "[ODBC]\nDRIVER=SQLite3\n";
    define(u"QUORVEX_STANDARDS_DIR", dir.win("Standards"));
    define(u"_QUORVEX_DISCIPLINES_DIR", dir.win("Disciplines"));
    define(u"_QUORVEX_FILEDSN_DIR", dir.win("Dsn"));
    disciplines_setFolder(dir.win("Disciplines").c_str());
    // Starts from an empty login with the native discipline "North", so a change of type or
    // database name in a test comes from its own steps.
    gSettings.login = {};
    gSettings.login.Type = LOGINTYPE_Native;
    USERS_SET(gSettings.login, Discipline, "North");
    gSettings.currentUser = UserProfile{};
    UserProfile ann = user("ann", "Ann Lee");
    // The password is set on the profile before the profile joins the list, so the list's entry
    // can be logged into.
    ASSERT_EQ(users_setPassword(&ann, "Secret1", "Secret1", false), 0);
    users_setList(users_createList());
    users_appendProfile(users_getList(), &ann);
  }
  void TearDown() override {
    expectScriptDone();
    resources.reset();
    dialogMgr_reset();
    qvDB_disconnectDatabase();
    usersLogin_resetForTests();
    disciplines_resetForTests();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    // Restored after the resets above, so whatever they write to the record is overwritten too.
    gSettings = saved;
    Fixture::TearDown();
  }
  // Defines at user level, while the hooks publish the chosen standard at application level.
  static void define(WCharCP name, const std::u16string& value) {
    mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User);
  }
  // The first column of a combo box's rows.
  static std::vector<std::u16string> rows(MSDialogP db, int id) {
    std::vector<std::u16string> out;
    DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, 0);
    // A missing item or model gives an empty result, which then fails the comparison in the test
    // instead of crashing.
    ListModelP model = item ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
    for (int r = 0, n = model ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
      WCharCP text = nullptr;
      mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &text);
      out.push_back(text ? text : u"");
    }
    return out;
  }
  static std::u16string variable(WCharCP name) {
    WString value;
    // The marker text tells a variable that is not defined from one that is defined but empty.
    return mdlSystem_getCfgVar(&value, name) == 0 ? std::u16string(value.c_str()) : u"<undefined>";
  }
  // True when the bytes of text appear anywhere in the settings record.
  static bool inSettings(const std::string& text) {
    // Compares raw bytes across the whole record, so a copy is found in whichever field it lies.
    // The text must not be empty, since an empty text matches at once.
    const char* begin = reinterpret_cast<const char*>(&gSettings);
    const char* end = begin + sizeof gSettings;
    return std::search(begin, end, text.begin(), text.end()) != end;
  }
  DICTIONARY_SETTINGS saved;
  std::unique_ptr<qvtest::DialogResources> resources;
};

// Opens the dialog and checks both lists, then changes the discipline and the standard by typed
// steps and follows type and database name in the settings.
TEST_F(LoginDialog, TheComboBoxesListTheFoldersAndTheChosenDisciplineSetsTheStorage) {
  USERS_SET(gSettings.login, cStandardA, "Nowhere");  // not among the standards: the first is taken
  MSDialogP db = mdlDialog_open(nullptr, LOGINDIALOG_Id);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(rows(db, LOGINDIALOG_Standards), (std::vector<std::u16string>{u"Rail", u"Roads"}));
  // The name "Nowhere" was replaced by the first row, and the CREATE hook published the
  // replacement.
  EXPECT_STREQ(gSettings.login.cStandardA, "Rail");
  EXPECT_EQ(variable(u"QUORVEX_STANDARD_NAME"), u"Rail");
  // The row without a discipline comes first, then the two folders and the data source from
  // Survey.dsn.
  EXPECT_EQ(rows(db, LOGINDIALOG_Disciplines),
            (std::vector<std::u16string>{u"[No Discipline]", u"North", u"South", u"Survey"}));

  // The cases run in order in one open dialog, so each starts from the settings the one before
  // left. That is why "Survey" is still the database name after "South" is chosen: the name is
  // copied only for database storage. Changing the standard in the last case rebuilds the
  // disciplines and keeps "South".
  struct Case {
    const char* steps;
    const char* discipline;
    int type;
    const char* database;
  } cases[] = {
      {"type cmbo 38039 \"Survey\"\n", "Survey", LOGINTYPE_Database, "Survey"},  // a file data source
      {"type cmbo 38039 \"South\"\n", "South", LOGINTYPE_Native, "Survey"},
      {"type cmbo 38040 \"Roads\"\n", "South", LOGINTYPE_Native, "Survey"},     // another standard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, c.steps, &error), 0) << (error ? error : "");
    EXPECT_STREQ(gSettings.login.Discipline, c.discipline);
    EXPECT_EQ(gSettings.login.Type, c.type);
    EXPECT_STREQ(gSettings.login.cDatabaseNameA, c.database);
  }
  // The last case chose "Roads", and the variable follows the choice.
  EXPECT_EQ(variable(u"QUORVEX_STANDARD_NAME"), u"Roads");

  // A locked standard lists only itself.
  ASSERT_EQ(loginDialog_buildStandardsCombo(db, "roads", true, true, nullptr), 0);
  // The lock "roads" finds "Roads" regardless of case, "Rail" is left out, and the two flags add
  // the command rows on top.
  EXPECT_EQ(rows(db, LOGINDIALOG_Standards), (std::vector<std::u16string>{u"[New...]", u"[Edit...]", u"Roads"}));
  mdlDialog_closeDialog(db);
}

// Drives the log-in loop through a failed and a successful attempt. The second dialog types just a
// password, because the login name stays in the settings between attempts.
TEST_F(LoginDialog, TheLoopOpensTheDialogUntilALoginSucceedsAndKeepsThePasswordOutOfTheSettings) {
  // A wrong password, its box, then the right one.
  script("dialog 20\ntype dTxt 36211 \"ann\"\ntype dTxt 36212 \"Wrong99\"\nok\nanswer ok\n"
         "dialog 20\ntype dTxt 36212 \"Secret1\"\nok\n");
  EXPECT_EQ(server_openConnectDialog(), 0);
  EXPECT_TRUE(login_isLoggedIntoDiscipline());
  EXPECT_STREQ(gSettings.currentUser.cLoginNameA, "ann");
  // Both the accepted and the refused password are looked for, as each passed through the field's
  // hook.
  EXPECT_FALSE(inSettings("Secret1"));
  EXPECT_FALSE(inSettings("Wrong99"));
  EXPECT_EQ(std::string(loginDialog_typedPassword()), "") << "the typed password is wiped";
  InputQueueEntry e{};
  // A successful login leaves the toolbox command in the input queue.
  ASSERT_TRUE(inputHost_peek(0, &e));
  EXPECT_EQ(e.commandNumber, mainCommandNumber(SERVERCONNECT_CMD_Toolbox));
  // Logged in: the loop opens nothing.
  EXPECT_EQ(server_openConnectDialog(), 0);
}

// The File DSN variable names a folder or a pattern of files in it: either way the dialog lists
// the data source and the loop logs into its database.
TEST_F(LoginDialog, TheLoopLogsIntoAFileDataSourceWhetherTheVariableNamesItsFolderOrAPattern) {
  // Replaces the fixture's file with one that names a database. Binary mode keeps the line ends as
  // written; text mode on Windows would turn each "\r\n" into "\r\r\n".
  std::ofstream(dir / "Dsn/Survey.dsn", std::ios::binary)
      << "[ODBC]\r\nDRIVER=SQLite3\r\nDatabase=" << (dir / "survey.db") << "\r\n";
  // The plain folder, the folder with a trailing backslash and the pattern must all lead to the
  // same search path.
  for (const std::u16string& value : {dir.win("Dsn"), dir.win("Dsn") + u"\\", dir.win("Dsn\\*.dsn")}) {
    SCOPED_TRACE(rt::toUtf8(value));
    define(u"_QUORVEX_FILEDSN_DIR", value);
    WChar path[1024] = {};
    // The size is given in characters, the same as the length of the array.
    loginDialog_getFileDsnSearchPath(path, 1024);
    EXPECT_EQ(std::u16string(path), dir.win("Dsn\\*.dsn"));
    script("dialog 20\ntype cmbo 38039 \"Survey\"\ntype dTxt 36211 \"ann\"\ntype dTxt 36212 \"Secret1\"\nok\n");
    ASSERT_EQ(server_openConnectDialog(), 0);
    EXPECT_TRUE(login_isConnectedToDatabase());
    EXPECT_STREQ(gSettings.login.cDatabaseNameA, "Survey");
    // Each round must start logged out, since the loop opens no dialog for a user who is already
    // logged in and the next script would stay unused.
    qvDB_disconnectDatabase();
    login_clearLoggedIn();
  }
}

// Logs in first, then disconnects from within the dialog and cancels the one that follows.
// Afterwards neither the user nor the discipline variable may remain defined.
TEST_F(LoginDialog, DisconnectInTheDialogLogsOutAndOpensItAgain) {
  script("dialog 20\ntype dTxt 36211 \"ann\"\ntype dTxt 36212 \"Secret1\"\nok\n");
  ASSERT_EQ(server_openConnectDialog(), 0);
  // Logged in, the connect key-in still opens the dialog: Disconnect, then Cancel in the dialog
  // that opens again.
  script("dialog 20\npress pBtn -8\ndialog 20\ncancel\n");
  // Unlike server_openConnectDialog, the key-in opens the dialog even when logged in, which is how
  // the user reaches Disconnect.
  cmd_quorvex_database_connect(u"");
  EXPECT_FALSE(loginDialog_loggedIn());
  EXPECT_EQ(variable(u"QUORVEX_CURRENT_USER"), u"<undefined>");
  EXPECT_EQ(variable(u"QUORVEX_CURRENT_DISCIPLINE"), u"<undefined>");
  EXPECT_EQ(std::u16string(server_getConnectionStatus()), u"<Not connected to server>");
}

// The Standards folder exists but is empty, so the case is a set-up without standards and not a
// missing folder.
TEST_F(LoginDialog, WithoutAnyStandardTheFirstStandardSetUpRunsBeforeTheDialog) {
  std::filesystem::remove_all(dir / "Standards");
  std::filesystem::create_directories(dir / "Standards");
  // The set-up's first question (cancelled), then the dialog.
  script("answer cancel\ndialog 20\ncancel\n");
  // Cancelling both the question and the dialog ends the loop with an error.
  EXPECT_EQ(server_openConnectDialog(), kError);
  ASSERT_GE(dlgHost_shownCount(), 1);
  EXPECT_NE(std::u16string(shownTexts().front()).find(u"No CAD Standards have been defined"), std::u16string::npos);
  // The placeholder name stays in the settings because no standard was created.
  EXPECT_STREQ(gSettings.login.cStandardA, "(Unnamed)");
}

// A complete and correct login is typed before Cancel, so the result shows that Cancel alone
// prevents the login and that the typed password is still wiped.
TEST_F(LoginDialog, CancelEndsTheLoopWithoutALogin) {
  script("dialog 20\ntype dTxt 36211 \"ann\"\ntype dTxt 36212 \"Secret1\"\ncancel\n");
  EXPECT_EQ(server_openConnectDialog(), kError);
  EXPECT_FALSE(loginDialog_loggedIn());
  EXPECT_EQ(std::string(loginDialog_typedPassword()), "");
  EXPECT_FALSE(inSettings("Secret1"));
}

}  // namespace

namespace {

// The text an item shows.
std::u16string shown(MSDialogP db, int id) {
  // Returns "?" when the item is missing or has no wide text, so that a failure cannot pass for an
  // empty field.
  ValueDescr v{};
  const int index = mdlDialog_itemIndexGet(db, RTYPE_Text, id, 0);
  if (index < 0 || mdlDialog_itemGetValue(&v, db, index) != 0 || v.formatType != VALUEFORMAT_WideString) return u"?";
  // Copied before the descriptor's string is freed on the next line.
  std::u16string text = v.value.wideString ? v.value.wideString : u"";
  mdlValueDescr_freeStringValue(&v);
  return text;
}

// Moves the focus from the login name to the standards combo box and checks where it ends up. The
// FOCUSOUT hook redirects it to the password as long as that field is enabled and visible.
TEST_F(LoginDialog, LeavingTheLoginNameMovesTheFocusToThePassword) {
  MSDialogP db = mdlDialog_open(nullptr, LOGINDIALOG_Id);
  ASSERT_NE(db, nullptr);
  const int name = mdlDialog_itemIndexGet(db, RTYPE_Text, LOGINDIALOG_LoginName, 0);
  const int password = mdlDialog_itemIndexGet(db, RTYPE_Text, LOGINDIALOG_Password, 0);
  const int standards = mdlDialog_itemIndexGet(db, RTYPE_ComboBox, LOGINDIALOG_Standards, 0);
  ASSERT_EQ(mdlDialog_focusItemIndexSet(db, name, true), 0);
  // The call asks for the standards combo box, but the hook of the item losing the focus has the
  // last word.
  ASSERT_EQ(mdlDialog_focusItemIndexSet(db, standards, true), 0);
  EXPECT_EQ(mdlDialog_focusItemIndexGet(db), password);
  // A password field that cannot take the focus (a group login hides it) lets it go elsewhere.
  ASSERT_EQ(mdlDialog_focusItemIndexSet(db, name, true), 0);
  // Hidden, the password fails the hook's visibility test, so the focus stays on the combo box
  // that was asked for.
  mdlDialog_itemHide(db, password);
  ASSERT_EQ(mdlDialog_focusItemIndexSet(db, standards, true), 0);
  EXPECT_EQ(mdlDialog_focusItemIndexGet(db), standards);
  mdlDialog_closeDialog(db);
}

// Types texts of different lengths into the new and confirm fields, so that mixed-up buffers or
// stars would show: five stars for "Abc12" and six for "Abc12x".
TEST_F(LoginDialog, TheChangePasswordFieldsShowStarsAndKeepTheTextOutOfTheSettings) {
  MSDialogP db = mdlDialog_open(nullptr, PASSWORDDIALOG_Id);
  ASSERT_NE(db, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(db, "type dTxt 36251 \"Abc12\"\ntype dTxt 36252 \"Abc12x\"\n", &error), 0)
      << (error ? error : "");
  EXPECT_EQ(shown(db, PASSWORDDIALOG_New), u"*****");
  EXPECT_EQ(shown(db, PASSWORDDIALOG_Confirm), u"******");
  EXPECT_EQ(std::string(loginDialog_passwordEntry(PASSWORDDIALOG_New)), "Abc12");
  EXPECT_EQ(std::string(loginDialog_passwordEntry(PASSWORDDIALOG_Confirm)), "Abc12x");
  EXPECT_FALSE(inSettings("Abc12"));
  // The login name is not a password field, so there is no buffer to hand out.
  EXPECT_EQ(loginDialog_passwordEntry(LOGINDIALOG_LoginName), nullptr);
  mdlDialog_closeDialog(db);
  // The buffers belong to the module and outlive the dialog, so closing it does not clear them.
  // The test wipes them itself, as a caller of the dialog must.
  loginDialog_forgetPasswordEntries();
  EXPECT_EQ(std::string(loginDialog_passwordEntry(PASSWORDDIALOG_New)), "");
  // The stars are cleared along with the text.
  EXPECT_EQ(std::string(gSettings.adminState.cNewPasswordStarsA), "");
}

// Checks the parts of the hooks that the signing prompt uses: the comment goes to the settings,
// while the password goes to the buffer shared with the log-in dialog.
TEST_F(LoginDialog, TheSigningPromptKeepsTheCommentAndSetsTheLoginTextMode) {
  MSDialogP db = mdlDialog_open(nullptr, SIGNDIALOG_Id);
  ASSERT_NE(db, nullptr);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(db, "type dTxt 40408 \"Checked against rev B\"\ntype dTxt 36212 \"Sign42\"\n", &error),
            0)
      << (error ? error : "");
  EXPECT_STREQ(loginDialog_getSigningComment(), "Checked against rev B");
  // "Sign42" has six characters, and the field shows a star for each.
  EXPECT_EQ(shown(db, LOGINDIALOG_Password), u"******");
  EXPECT_FALSE(inSettings("Sign42"));
  DialogItem* login = mdlDialog_itemGetByTypeAndId(db, RTYPE_Text, LOGINDIALOG_LoginName, 0);
  ASSERT_NE(login, nullptr);
  // Synchronising the item sends the message on which the hook sets the text mode.
  ASSERT_EQ(mdlDialog_itemSynch(db, login->itemIndex), 0);
  EXPECT_EQ(dialogMgr_textGetAttributes(login->rawItemP), static_cast<UInt32>(SIGNDIALOG_LoginTextMode));
  // The reasons' string list is the combo box's, freed with the dialog.
  DialogItem* reasons = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, SIGNDIALOG_Reasons, 0);
  ASSERT_NE(reasons, nullptr);
  // Handed to the combo box below and released by the DESTROY hook, so the test must not destroy
  // it as well.
  StringListP list = mdlStringList_create(1, 0);
  mdlStringList_setMember(list, 0, u"Approved", nullptr);
  mdlDialog_comboBoxSetStrListP(reasons->rawItemP, list, 1);
  mdlDialog_closeDialog(db);
  // The prompt's password field has the log-in dialog's id and therefore its buffer, so this call
  // wipes it; loginDialog_forgetPasswordEntries would not.
  loginDialog_forgetTypedPassword();
}

}  // namespace
