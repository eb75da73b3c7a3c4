// Opening the feature table editor by key-in over a native discipline: the missing privilege,
// read-only on request, reopening in the other mode, the same mode left open, and the backup of
// the loaded tree taken every time, and the lock files of the loaded tables (another user's lock
// asks, Cancel keeps the editor closed, OK or a suppressed prompt opens it read-only).
#include <gtest/gtest.h>

#include <memory>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteLock.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Manager/ftmTesting.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvDialog/qvDialogTestResources.h"
#include "qvFile/qvFile.h"

extern "C" void cmd_0x03120300(WCharCP);

namespace {

int answerOk(int* answer) {
  *answer = 3;
  return 0;
}

class OpenEditor : public ftmTest::FtmNative {
 protected:
  void SetUp() override {
    FtmNative::SetUp();
    ASSERT_EQ(mainSettings_publish(), 0);
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(fteDialog_publish(), 0);
    plugin = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(plugin->ok());
    gSettings.currentUser.ulPrivileges = USERPRIV_EditFeatureTables;
    save("Roads");
    ASSERT_EQ(open(), 0);
    ftmDialog_setRunner(answerOk);
  }
  void TearDown() override {
    if (MSDialogP db = fteDialog_getDBP()) mdlDialog_closeDialog(db);
    uint8_t off = 0;
    fteDialog_openedReadOnly(&off);
    dialogMgr_clearScript();
    plugin.reset();
    FtmNative::TearDown();
  }
  std::unique_ptr<qvtest::DialogResources> plugin;
};

TEST_F(OpenEditor, WithoutAPrivilegeTheEditorStaysClosed) {
  gSettings.currentUser.ulPrivileges = 0;
  cmd_0x03120300(u"");
  EXPECT_EQ(fteDialog_getDBP(), nullptr);
  EXPECT_TRUE(shown(ftmText::kViewPrivilege));
  EXPECT_NE(fteDialog_getBackupTree(), nullptr);  // the backup is taken all the same
}

TEST_F(OpenEditor, ReadOnlyOnRequestAndReopenedForEditing) {
  cmd_0x03120300(u"1");
  MSDialogP readOnly = fteDialog_getDBP();
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(fteDialog_openedReadOnly(nullptr), 1);
  EXPECT_FALSE(tools_allowFeatureEdit());
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(readOnly, RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0);
  ASSERT_NE(bar, nullptr);
  for (int id : {30510, 30511, 30570}) EXPECT_EQ(mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, id), nullptr) << id;
  EXPECT_NE(mdlDialog_menuBarFindMenu(bar, RTYPE_PulldownMenu, 30520), nullptr);
  QVLIB_SYMBOLOGYFEATURE* backup = fteDialog_getBackupTree();
  ASSERT_NE(backup, nullptr);
  EXPECT_NE(backup, featureModel_getSettings()->loadedTree);
  EXPECT_EQ(featureTable_getListSize(backup), featureTable_getListSize(featureModel_getSettings()->loadedTree));
  // The same mode again leaves it open and brings it in front of a dialog opened since.
  MSDialogP options = mdlDialog_open(nullptr, 2);
  ASSERT_NE(options, nullptr);
  ASSERT_EQ(dialogMgr_frontDialog(), options);
  cmd_0x03120300(u"1");
  EXPECT_EQ(fteDialog_getDBP(), readOnly);
  EXPECT_EQ(dialogMgr_frontDialog(), readOnly);
  mdlDialog_closeDialog(options);
  // The other mode closes it and opens it for editing after the table check.
  cmd_0x03120300(u"");
  ASSERT_NE(fteDialog_getDBP(), nullptr);
  EXPECT_EQ(fteDialog_openedReadOnly(nullptr), 0);
  EXPECT_TRUE(tools_allowFeatureEdit());
  DialogItem* editBar = mdlDialog_itemGetByTypeAndId(fteDialog_getDBP(), RTYPE_MenuBar, FTEDIALOG_MENUBAR_ID, 0);
  EXPECT_NE(mdlDialog_menuBarFindMenu(editBar, RTYPE_PulldownMenu, 30511), nullptr);
}

TEST_F(OpenEditor, AFailedLogInOpensNothingAndTakesNoBackup) {
  login_clearLoggedIn();
  QVLIB_SYMBOLOGYFEATURE* before = fteDialog_getBackupTree();
  cmd_0x03120300(u"");
  EXPECT_EQ(fteDialog_getDBP(), nullptr);
  EXPECT_EQ(fteDialog_getBackupTree(), before);
}

// Opened for editing, the editor's table check runs the manager in manager mode (Create, Modify
// and Delete offered); with the view privilege only it runs the plain selection.
TEST_F(OpenEditor, OpeningForEditingRunsTheManagerInManagerMode) {
  static int runs = 0;
  static bool managed = false;
  ftmDialog_setRunner([](int* answer) {
    ++runs;
    managed = ftmDialog_isManageMode();
    *answer = 3;
    return 0;
  });
  const struct {
    uint32_t privileges;
    bool manageMode;
  } cases[] = {{USERPRIV_ViewFeatureTables, false}, {USERPRIV_EditFeatureTables, true}};
  for (auto const& c : cases) {
    if (MSDialogP db = fteDialog_getDBP()) mdlDialog_closeDialog(db);
    gSettings.currentUser.ulPrivileges = c.privileges;
    runs = 0;
    cmd_0x03120300(u"");
    EXPECT_EQ(runs, 1) << c.privileges;
    EXPECT_EQ(managed, c.manageMode) << c.privileges;
    EXPECT_NE(fteDialog_getDBP(), nullptr);
  }
}

TEST_F(OpenEditor, ViewPrivilegeOpensReadOnly) {
  gSettings.currentUser.ulPrivileges = USERPRIV_ViewFeatureTables;
  cmd_0x03120300(u"");
  ASSERT_NE(fteDialog_getDBP(), nullptr);
  EXPECT_EQ(fteDialog_openedReadOnly(nullptr), 1);
}

class EditorLocks : public OpenEditor {
 protected:
  void SetUp() override {
    OpenEditor::SetUp();
    boxes = std::make_unique<qvtest::DialogResources>(QV_DIALOG_RESOURCES);
    ASSERT_TRUE(boxes->ok());
    char16_t path[1024] = {};
    ASSERT_EQ(fileDict_buildTablePath(path, 1024, u"Civil", u"Roads"), 0);
    dict = path;
  }
  void TearDown() override {
    if (other) qvFile_deleteLockFile(&other, dict.c_str());
    gSettings.tools.Prompts.Disabled.LockedTables = 0;
    boxes.reset();
    OpenEditor::TearDown();
  }
  // Opens the editor over the loaded tables, for editing or read-only.
  MSDialogP openEditor(uint8_t readOnly) {
    fteDialog_openedReadOnly(&readOnly);
    return mdlDialog_open(nullptr, FTEDIALOG_ID);
  }
  std::u16string lockUser() {
    char16_t user[256] = {}, computer[256] = {}, date[256] = {};
    return qvFile_checkLockFile(dict.c_str(), user, computer, date) == QVFILE_LOCKFILE_Held ? user : u"<none>";
  }
  std::unique_ptr<qvtest::DialogResources> boxes;
  std::u16string dict;
  rt_FILE* other = nullptr;
};

TEST_F(EditorLocks, TheEditorHoldsItsTablesLockWhileOpen) {
  ASSERT_NE(openEditor(0), nullptr);
  EXPECT_EQ(fteDialog_openedReadOnly(nullptr), 0);
  EXPECT_EQ(fteLock_heldCount(), 1);
  EXPECT_EQ(lockUser(), u"ann") << "USER= names the editing user";
  mdlDialog_closeDialog(fteDialog_getDBP());
  EXPECT_EQ(fteLock_heldCount(), 0);
  EXPECT_EQ(lockUser(), u"<none>") << "the lock file is deleted on closing";
  // Read-only editors take no lock.
  ASSERT_NE(openEditor(1), nullptr);
  EXPECT_EQ(fteLock_heldCount(), 0);
}

TEST_F(EditorLocks, AnotherUsersLockAsksAndCancelKeepsTheEditorClosed) {
  other = qvFile_createLockFile(dict.c_str(), u"bob", u"PC2", false);
  ASSERT_NE(other, nullptr);
  struct Case {
    const char* answer;  // the prompt's answer; null: the prompt was suppressed before
    bool opens;
  };
  const Case cases[] = {
      {"dialog 59001\ncancel\n", false},
      {"dialog 59001\npress pBtn 60000\n", true},
      {"dialog 59001\ntoggle tBtn 59600\npress pBtn 60000\n", true},  // and do not ask again
      {nullptr, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "suppressed");
    const int boxesBefore = dlgHost_shownCount();
    if (c.answer) {
      ASSERT_EQ(dialogMgr_loadScript(c.answer, nullptr), 0);
    }
    MSDialogP db = openEditor(0);
    EXPECT_EQ(dialogMgr_pendingStepCount(), 0) << "the prompt was shown exactly when expected";
    EXPECT_EQ(db != nullptr, c.opens);
    EXPECT_EQ(fteDialog_getDBP(), db);
    if (db) {
      EXPECT_EQ(fteDialog_openedReadOnly(nullptr), 1) << "opened read-only";
    }
    EXPECT_EQ(fteLock_heldCount(), 0);
    EXPECT_EQ(lockUser(), u"bob") << "the other user's lock stays";
    EXPECT_EQ(dlgHost_shownCount(), boxesBefore);
    if (db) mdlDialog_closeDialog(db);
    dialogMgr_clearScript();
  }
  EXPECT_EQ(gSettings.tools.Prompts.Disabled.LockedTables, 1);
}

}  // namespace
