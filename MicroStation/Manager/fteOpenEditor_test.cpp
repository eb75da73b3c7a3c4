// Opening the feature table editor by key-in over a native discipline: the missing privilege,
// read-only on request, reopening in the other mode, the same mode left open, and the backup of
// the loaded tree taken every time.
#include <gtest/gtest.h>

#include <memory>

#include "MicroStation/Common/mainTables.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/ftmTexts.h"
#include "MicroStation/Manager/ftmTesting.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dialogmgr/DialogScript.h"
#include "qvDialog/qvDialogTestResources.h"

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
  // The same mode again leaves it open.
  cmd_0x03120300(u"1");
  EXPECT_EQ(fteDialog_getDBP(), readOnly);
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

TEST_F(OpenEditor, ViewPrivilegeOpensReadOnly) {
  gSettings.currentUser.ulPrivileges = USERPRIV_ViewFeatureTables;
  cmd_0x03120300(u"");
  ASSERT_NE(fteDialog_getDBP(), nullptr);
  EXPECT_EQ(fteDialog_openedReadOnly(nullptr), 1);
}

}  // namespace
