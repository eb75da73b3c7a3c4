// Tests of the user manager as an administrator drives it: new users and groups, deleting and
// saving, the password fields, the toggles of privileges, the focus help and the toolbox.
#include <algorithm>
#include <cstring>
#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersHelpTexts.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialogTestResources.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using namespace usersTesting;

namespace {

// Each test fills the dialog through open() with a list of profiles and drives it with run()
// scripts or the key-ins. Rows in the scripts count from 0 while member() counts from 1, so row 0
// is member(1).
class UserManager : public UserManagerFixture {
 protected:
  UserManager() : UserManagerFixture(QV_USERSDIALOG_RESOURCES) {}
  // A user with a password; the logged-in user gets the current user's privileges.
  static UserProfile withPassword(const char* login, const char* password) {
    // The same text goes in as password and confirmation, so the profile starts with matching
    // hashes. A test that needs a mismatch has to spoil ulConfirmHash afterwards.
    UserProfile u = user(login, login);
    EXPECT_EQ(users_setPassword(&u, password, password, false), 0);
    if (!std::strcmp(login, gSettings.currentUser.cLoginNameA)) u.ulPrivileges = gSettings.currentUser.ulPrivileges;
    return u;
  }
  // Collects the command numbers in the order they were queued, reading from index 0 until
  // inputHost_getSent finds no further entry. An empty vector therefore means that nothing was
  // queued.
  static std::vector<uint64_t> queued() {
    std::vector<uint64_t> out;
    InputQueueEntry e{};
    for (int i = 0; inputHost_getSent(i, &e); ++i) out.push_back(e.commandNumber);
    return out;
  }
};

TEST_F(UserManager, TheFirstUserIsAdminAndANewGroupLosesTheAdministratorRights) {
  USERS_SET(gSettings.login, cDatabaseNameA, "Roads");
  MSDialogP db = open({});
  // users_addNew returns an index from 0, so the results 0, 1 and 2 in this test belong to
  // member(1), member(2) and member(3).
  ASSERT_EQ(users_addNew(true), 0);
  const UserProfile& first = member(1);
  EXPECT_STREQ(first.cLoginNameA, "admin");
  // Masking with the same constant checks that all the added bits are set and leaves room for
  // further bits from the template.
  EXPECT_EQ(first.ulPrivileges & kUsersFirstUserPrivileges, kUsersFirstUserPrivileges);
  EXPECT_STREQ(first.cDisciplinesA, "Roads");
  EXPECT_STREQ(first.cReportingDatabaseA, "Roads");
  EXPECT_STREQ(gSettings.adminState.editedUser.cLoginNameA, "admin") << "the new row is selected and edited";
  EXPECT_TRUE(gSettings.adminState.bUsersListModified);

  // A second user copies the selected one's privileges; a group drops Administrator and edit
  // feature tables and has no password.
  ASSERT_EQ(users_addNew(true), 1);
  EXPECT_STREQ(member(2).cLoginNameA, "NewUser");
  EXPECT_STREQ(member(2).cFullNameA, "First Last");
  EXPECT_EQ(member(2).ulPrivileges & kUsersFirstUserPrivileges, kUsersFirstUserPrivileges);
  // Each new row becomes the selected one, so the group is copied from NewUser, which holds both
  // Administrator and edit feature tables. That is why finding the two bits clear below proves
  // they were taken away.
  ASSERT_EQ(users_addNew(false), 2);
  const UserProfile& group = member(3);
  EXPECT_STREQ(group.cLoginNameA, "New Group");
  EXPECT_STREQ(group.cFullNameA, "");
  EXPECT_TRUE(users_isGroup(&group));
  EXPECT_EQ(group.ulPrivileges & (USERPRIV_Administrator | USERPRIV_EditFeatureTables), 0u);
  EXPECT_EQ(group.ulPasswordHash, 0u);
  EXPECT_EQ(group.cPasswordVerifierA[0], '\0');
  mdlDialog_closeDialog(db);
  // Without the dialog there is nothing to add to.
  EXPECT_EQ(users_addNew(true), kError);
}

TEST_F(UserManager, DeletingTheLoggedInUserAndSavingForcesANewLogin) {
  UserProfile chief = withPassword("chief", "Secret3");
  // Chief gets the logged-in user's privileges, so the list still has a member with these rights
  // once boss is deleted.
  chief.ulPrivileges = gSettings.currentUser.ulPrivileges;
  MSDialogP db = open({withPassword("boss", "Secret1"), withPassword("ann", "Secret2"), chief});
  // Row 0 is boss, the logged-in user, which is why the deletion must raise both the user flag and
  // the password flag.
  run(db, "select lBox 36911 0\n");
  cmd_quorvex_profile_delete(u"");
  EXPECT_TRUE(gSettings.adminState.bUsersCurrentUserChanged);
  EXPECT_TRUE(gSettings.adminState.bUsersPasswordChanged);
  EXPECT_EQ(qvList_getSize(users_getList()), 2);
  EXPECT_STREQ(gSettings.adminState.editedUser.cLoginNameA, "ann") << "the row now at that position";
  cmd_quorvex_profile_save(u"");
  EXPECT_EQ(usersDialog_getDialogP(), nullptr) << "a valid list is saved and the dialog closes";
  // The order matters: the disconnect has to be queued before the new login. The expected values
  // pass through mainCommandNumber because the queue holds the numbers it returns, not the raw
  // constants.
  EXPECT_EQ(queued(), (std::vector<uint64_t>{mainCommandNumber(USERSDIALOG_CMD_Disconnect), mainCommandNumber(USERSDIALOG_CMD_Connect)}));
  EXPECT_FALSE(gSettings.adminState.bUsersCurrentUserChanged);
  List back;
  // Reading the file into a separate list checks what reached the disk, independently of the
  // process's own users list.
  ASSERT_EQ(users_readUsersFile(back, path.c_str()), 0);
  EXPECT_EQ(back.logins(), (std::vector<std::string>{"ann", "chief"}));
}

TEST_F(UserManager, ASaveThatLeavesTheLoggedInUserAloneReadsTheFileAgainAndCancelDropsTheEdits) {
  MSDialogP db = open({withPassword("boss", "Secret1"), withPassword("ann", "Secret2")});
  // Row 1 is ann, who is not logged in, so this edit marks the list modified without calling for a
  // new login.
  run(db, "select lBox 36911 1\ntype dTxt 36214 \"Ann Smith\"\n");
  EXPECT_STREQ(member(2).cFullNameA, "Ann Smith") << "every edit reaches the member at once";
  cmd_quorvex_profile_save(u"");
  EXPECT_EQ(usersDialog_getDialogP(), nullptr);
  EXPECT_TRUE(queued().empty());
  // The lookup goes by login because reading the file sorts the list: ann, opened as member(2),
  // now comes before boss.
  EXPECT_STREQ(users_findFirstByLogin(users_getList(), "ann")->cFullNameA, "Ann Smith") << "read back from the saved file";

  // The save closed the dialog, so the old pointer is no longer usable and the dialog is opened
  // again on the list just read.
  db = mdlDialog_open(nullptr, USERSDIALOG_Id);
  ASSERT_NE(db, nullptr);
  run(db, "select lBox 36911 0\ntype dTxt 36214 \"Ann Jones\"\n");  // the file's list is sorted
  // Shows that the edit did reach the member, so the old name found after the cancel can only come
  // from reading the file again.
  EXPECT_STREQ(users_findFirstByLogin(users_getList(), "ann")->cFullNameA, "Ann Jones");
  cmd_quorvex_profile_cancel(u"");
  EXPECT_EQ(usersDialog_getDialogP(), nullptr);
  EXPECT_STREQ(users_findFirstByLogin(users_getList(), "ann")->cFullNameA, "Ann Smith");
}

// A save the checks refuse keeps the dialog open on the refused member's row, loaded; after a
// confirmation mismatch both password fields are empty.
TEST_F(UserManager, ASaveTheChecksRefuseSelectsTheRefusedMembersRow) {
  // Two refusals: a login holding ';', the separator of the users file, and a confirmation hash of
  // 1 that differs from the password's hash. Only the second expects emptied password fields.
  struct Case {
    UserProfile third;
    const char* login;
    bool clears;
  } cases[] = {
      {withPassword("x;y", "Secret4"), "x;y", false},
      {[] { UserProfile u = withPassword("dan", "Secret5"); u.ulConfirmHash = 1; return u; }(), "dan", true},
  };
  for (const Case& c : cases) {
    MSDialogP db = open({withPassword("ann", "Secret2"), withPassword("boss", "Secret1"), c.third});
    // Starting on ann's row means that only the refusal can move the selection to the third
    // member.
    run(db, "select lBox 36911 0\n");
    ASSERT_STRNE(gSettings.adminState.cPasswordEntryA, "");
    // The answer must be waiting before the save, because the message box opens while the save
    // runs.
    dlgHost_pushAnswer(ACTIONBUTTON_OK);  // the check's message
    cmd_quorvex_profile_save(u"");
    EXPECT_EQ(usersDialog_getDialogP(), db) << c.login;
    EXPECT_STREQ(gSettings.adminState.editedUser.cLoginNameA, c.login);
    // Comparing with c.clears tests both directions: the fields must be empty for dan and must
    // still show their stars for "x;y".
    EXPECT_EQ(gSettings.adminState.cPasswordEntryA[0] == '\0', c.clears) << c.login;
    EXPECT_EQ(gSettings.adminState.cConfirmEntryA[0] == '\0', c.clears) << c.login;
    mdlDialog_closeDialog(db);
  }
}

TEST_F(UserManager, APasswordFieldEmptiesOnItsFirstKeystrokeAndKeepsItsTextOutOfTheSettings) {
  MSDialogP db = open({withPassword("ann", "Secret2")});
  run(db, "select lBox 36911 0\n");
  // "Secret2" has seven characters, hence seven stars; after "Fresh9" is typed there are six.
  EXPECT_STREQ(gSettings.adminState.cPasswordEntryA, "*******") << "one star per stored character";
  run(db, "type dTxt 36215 \"Fresh9\"\n");
  EXPECT_STREQ(gSettings.adminState.cConfirmEntryA, "") << "a new password empties its confirmation";
  run(db, "type dTxt 36216 \"Fresh9\"\n");
  EXPECT_STREQ(gSettings.adminState.cPasswordEntryA, "******");
  EXPECT_TRUE(users_verifyPassword(&member(1), "Fresh9"));
  EXPECT_EQ(member(1).ulPasswordHash, member(1).ulConfirmHash);
  EXPECT_EQ(gSettings.adminState.editedUser.cPasswordVerifierA[0], '\0') << "the published copy holds no verifier";
  EXPECT_EQ(gSettings.adminState.editedUser.ulPasswordHash, member(1).ulPasswordHash);
  // Searches the raw bytes of the whole settings structure for the typed password. std::search
  // returns the end of the range when nothing matches, so equality with the end means the text is
  // nowhere in it.
  const char* begin = reinterpret_cast<const char*>(&gSettings);
  const std::string secret = "Fresh9";
  EXPECT_EQ(std::search(begin, begin + sizeof gSettings, secret.begin(), secret.end()), begin + sizeof gSettings);

  // Armed by the focus, the next key stroke empties the entry and is not taken.
  DialogItemMessage m{};
  // The hook is called directly with a hand-made item, so that focus and single key strokes can be
  // sent one at a time. The entry still shows six stars here, which makes the emptying visible.
  DialogItem item{};
  item.id = USERSDIALOG_Password;
  m.db = db;
  m.dialogItemP = &item;
  m.messageType = DITEM_MESSAGE_FOCUSIN;
  usersHooks_text(&m);
  m.messageType = DITEM_MESSAGE_KEYSTROKE;
  m.u.keystroke.key = 'x';
  usersHooks_text(&m);
  EXPECT_STREQ(gSettings.adminState.cPasswordEntryA, "");
  usersHooks_text(&m);
  EXPECT_STREQ(gSettings.adminState.cPasswordEntryA, "*") << "the next key is typed";
}

TEST_F(UserManager, TogglesSetTheirBitAndEnableByTheRules) {
  UserProfile ann = withPassword("ann", "Secret2");
  // Conform without Draft is the starting point: it enables the suggest toggle and leaves
  // auto-start drafting disabled until Draft is switched on below.
  ann.ulPrivileges = users_normalisePrivileges(USERPRIV_Conform);
  MSDialogP db = open({ann});
  run(db, "select lBox 36911 0\n");
  // The toggles lie on the tab pages, so every page is searched for the id and the first match
  // decides. An id found on no page also gives false, so a true result proves that the toggle
  // exists as well.
  auto enabled = [&](int id) {
    DialogItem* tabs = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, USERSDIALOG_Tabs, 0);
    for (int p = 0; p < mdlDialog_tabPageListGetPageCount(tabs->rawItemP); ++p)
      if (DialogItem* di = mdlDialog_tabPageGetItemByTypeAndId(
              mdlDialog_tabPageListGetPageByIndex(tabs->rawItemP, p), RTYPE_ToggleButton, id, 0))
        return bool(dialogMgr_rItemIsEnabled(di->rawItemP));
    return false;
  };
  EXPECT_TRUE(enabled(35047)) << "suggest with Conform";
  EXPECT_FALSE(enabled(35351)) << "auto-start drafting needs Draft";
  run(db, "toggle tBtn 35105\n");
  EXPECT_TRUE(member(1).ulPrivileges & USERPRIV_Draft);
  EXPECT_TRUE(enabled(35351));
  EXPECT_TRUE(gSettings.adminState.bUsersListModified);
  EXPECT_FALSE(gSettings.adminState.bUsersCurrentUserChanged) << "ann is not the logged-in user";
  // This toggle switches edit feature tables on, which must disable the separate view toggle
  // 35276.
  run(db, "toggle tBtn 35046\n");
  EXPECT_FALSE(enabled(35276)) << "view feature tables only without edit";
}

TEST(UserManagerTexts, EveryItemButFourAndEveryPageHasFocusHelp) {
  const int items[] = {34005, 34154, 34007, 34008, 34006, 36213, 36214, 36215, 36216, 35046, 35276, 35048, 35047,
                       35050, 35105, 35351, 35051, 35324, 35212, 35268, 35358, 35359, 35355, 38029, 36727, 34138,
                       35280, 36722, 34081, 35352, 35053, 38030, 38031, 35350, 35270, 35356, 36720, 36721, 36723,
                       34108, 39132, 39133, 35353, 35354, 35357, 36725, 36726, 36724, 34109, 39140, 39141, 34180,
                       34181, 34182, 34183, 34082, 34609, 34610, 36728, 42427, 42420, 42423, 42421, 42422, 42424,
                       42426};
  // Pins the number of ids, so an entry dropped from or added to the array by accident is noticed.
  EXPECT_EQ(std::size(items), 66u);
  for (int id : items) EXPECT_NE(usersDialog_getHelpText(id), nullptr) << id;
  for (int id : {36911, 42319, 35360, 34137}) EXPECT_EQ(usersDialog_getHelpText(id), nullptr) << id;
  // The conversion to a string makes this a comparison of the characters; comparing the two
  // pointers would say nothing about the text.
  EXPECT_EQ(std::u16string(usersDialog_getHelpText(42427)), u"This tab defines the user's login name, full name and password.");
}

TEST(UserManagerToolbox, ThePrivilegesChooseTheToolbox) {
  // The first two cases differ only in Administrator and give 237 and 211, so access to the user
  // manager alone changes the dialog. View User Manager does the same for a user without other
  // privileges: 242 instead of 200.
  struct Case {
    uint32_t privileges;
    int dialog;
  } cases[] = {
      {USERPRIV_Administrator | USERPRIV_Conform | USERPRIV_Draft, 237},
      {USERPRIV_Conform | USERPRIV_Draft, 211},
      {0, 200},
      {USERPRIV_ViewUserManager, 242},
      {USERPRIV_ViewFeatureTables | USERPRIV_Conform | USERPRIV_Reporting | USERPRIV_Draft, 207},
      {USERPRIV_EditFeatureTables | USERPRIV_Reporting, 204},
      {USERPRIV_Administrator | USERPRIV_Reporting | USERPRIV_Draft, 240},
  };
  for (const Case& c : cases) EXPECT_EQ(usersDialog_toolboxFor(c.privileges), c.dialog) << std::hex << c.privileges;
}

// The argument decides the new state: "1" shows the toolbox, "0" hides it, an empty one reverses
// the current state, and "7" leaves the state as it is.
TEST_F(UserManager, TheToolboxKeyInOpensHidesAndTogglesTheToolboxOfTheUser) {
  login_setLoggedInForTests(false, true);
  // These are the privileges of the first case in the table above, so dialog 237 is the one to
  // look for.
  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator | USERPRIV_Conform | USERPRIV_Draft;
  gSettings.tools.iQuorvexToolbox = 0;
  cmd_quorvex_dialog_toolbox(u"1");
  MSDialogP box = mdlDialog_find(237, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(mdlDialog_attributesGet(box) & kUsersToolboxAttributes);
  EXPECT_EQ(gSettings.adminState.iToolboxDialogId, 237);
  cmd_quorvex_dialog_toolbox(u"7");  // keeps the state: the toolbox is opened afresh
  // Looked up again by id, since box pointed to the dialog that the reopening replaced.
  EXPECT_NE(mdlDialog_find(237, nullptr), nullptr);
  cmd_quorvex_dialog_toolbox(u"");
  EXPECT_EQ(mdlDialog_find(237, nullptr), nullptr);
  EXPECT_EQ(gSettings.tools.iQuorvexToolbox, 0);
  // Hiding a toolbox that is already hidden must leave it hidden, unlike the empty argument, which
  // would bring it back.
  cmd_quorvex_dialog_toolbox(u"0");
  EXPECT_EQ(mdlDialog_find(237, nullptr), nullptr);
  // Sets the login state back, so that the one chosen at the start does not carry over into later
  // tests.
  login_setLoggedInForTests(false, false);
}

}  // namespace
