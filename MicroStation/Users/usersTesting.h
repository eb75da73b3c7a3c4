// usersTesting: what the tests of the users area share: profiles by builder, lists, the
// recorded message boxes, and a clean process state for each test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersMessages.h"
#include "MicroStation/Users/usersPassword.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvList/qvList.h"

namespace usersTesting {

inline void setText(char* field, size_t width, const std::string& text) {
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), text.size() < width - 1 ? text.size() : width - 1);
}
#define USERS_SET(profile, member, text) usersTesting::setText((profile).member, sizeof (profile).member, text)

// A user who passes every check: a login, a full name, a password hash confirmed, Conform.
inline UserProfile user(const std::string& login, const std::string& fullName = "Some One") {
  UserProfile u{};
  USERS_SET(u, cLoginNameA, login);
  USERS_SET(u, cFullNameA, fullName);
  u.ulPasswordHash = u.ulConfirmHash = 77;
  u.iPasswordLength = 6;
  u.ulPrivileges = users_normalisePrivileges(USERPRIV_Conform);
  return u;
}

inline UserProfile group(const std::string& login) {
  UserProfile g{};
  USERS_SET(g, cLoginNameA, login);
  g.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | USERPRIV_Conform);
  return g;
}

// A list owning copies of the profiles; destroyed with the object.
class List {
 public:
  List(std::initializer_list<UserProfile> members = {}) : list_(users_createList()) {
    for (const UserProfile& u : members) users_appendProfile(list_, &u);
  }
  ~List() { qvList_destroy(&list_); }
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  operator QVLIB_LINKEDLISTNODE*() const { return list_; }
  int size() const { return qvList_getSize(list_); }
  UserProfile& at(int number) const { return *static_cast<UserProfile*>(qvList_getMemberByIndex(list_, number)); }
  std::vector<std::string> logins() const {
    std::vector<std::string> out;
    for (int i = 1; i <= size(); ++i) out.push_back(at(i).cLoginNameA);
    return out;
  }

 private:
  QVLIB_LINKEDLISTNODE* list_;
};

inline std::u16string text(WCharCP message) { return message; }

// The texts of the boxes shown so far, in order.
inline std::vector<std::u16string> shownTexts() {
  std::vector<std::u16string> out;
  for (int i = 0; i < dlgHost_shownCount(); ++i) {
    DlgHostMessageBox box;
    if (dlgHost_getShownBox(i, &box)) out.push_back(box.text ? box.text : u"");
  }
  return out;
}

inline DlgHostMessageBox lastBox() {
  DlgHostMessageBox box{};
  dlgHost_getShownBox(dlgHost_shownCount() - 1, &box);
  return box;
}

// Messages are boxes (as with graphics), passwords hash fast, nothing is left from a test.
class Fixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dlgHost_reset();
    ERRORMSG_MODE mode{};
    mode.graphicsActive = 1;
    errorMsg_setMode(&mode);
    users_setMinimalHashCostForTests(true);
  }
  void TearDown() override {
    usersFile_resetForTests();
    users_resetForTests();
    errorMsg_resetForTests();
    dlgHost_reset();
  }
  rt::testing::TempDir dir;
};

// Queues the steps of a dialog script (the answers to the boxes a test provokes).
inline void script(const std::string& text) {
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript(text.c_str(), &error), 0) << (error ? error : "");
}
// Every box was answered by the script, no answer was refused and no step is left; clears the
// script.
inline void expectScriptDone() {
  EXPECT_EQ(dlgHost_unansweredCount(), 0);
  EXPECT_EQ(dlgHost_rejectedAnswerCount(), 0);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
  dialogMgr_clearScript();
}

// The user manager driven by an administrator ("boss") over a users file in the test's folder:
// settings and hooks published, the dialogs of the resource file loaded, the process state
// restored afterwards.
class UserManagerFixture : public Fixture {
 protected:
  explicit UserManagerFixture(const char* resourceFile) : resourceFile_(resourceFile) {}
  void SetUp() override {
    Fixture::SetUp();
    saved = gSettings;
    // Both families of disciplines listed, as the configuration pass gives them by default.
    gSettings.config.bDisciplinesEnabled = gSettings.config.bDatabasesEnabled = 1;
    mdlSystem_resetCfgVars();
    inputHost_reset();
    usersLogin_resetForTests();
    dialogMgr_reset();
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    resources = std::make_unique<qvtest::DialogResources>(resourceFile_);
    ASSERT_TRUE(resources->ok());
    path = dir.win("Quorvex.pwl");
    users_setUsersFilePath(path.c_str());
    gSettings.currentUser = user("boss", "Big Boss");
    gSettings.currentUser.ulPrivileges = users_normalisePrivileges(USERPRIV_Administrator | USERPRIV_Conform);
    gSettings.adminState = {};
  }
  void TearDown() override {
    expectScriptDone();
    if (MSDialogP db = usersDialog_getDialogP()) mdlDialog_closeDialog(db);
    resources.reset();
    dialogMgr_reset();
    usersDialog_resetForTests();
    usersLogin_resetForTests();
    inputHost_reset();
    mdlSystem_resetCfgVars();
    gSettings = saved;
    Fixture::TearDown();
  }
  // Dialog 21 over a list of these members.
  MSDialogP open(std::initializer_list<UserProfile> members) {
    users_setList(users_createList());
    for (const UserProfile& u : members) users_appendProfile(users_getList(), &u);
    MSDialogP db = mdlDialog_open(nullptr, USERSDIALOG_Id);
    EXPECT_NE(db, nullptr);
    return db;
  }
  static UserProfile& member(int number) {
    return *static_cast<UserProfile*>(qvList_getMemberByIndex(users_getList(), number));
  }
  static void run(MSDialogP db, const std::string& steps) {
    Utf8CP error = nullptr;
    ASSERT_EQ(dialogMgr_runScript(db, steps.c_str(), &error), 0) << (error ? error : "");
  }
  DICTIONARY_SETTINGS saved;
  std::unique_ptr<qvtest::DialogResources> resources;
  std::u16string path;

 private:
  const char* resourceFile_;
};

}  // namespace usersTesting
