// The frame's watermark key-ins: the toolbox switch (toggle, "0", "1", opened only for a
// logged-in user) and stopping invalidation only with the Certify privilege.
#include <gtest/gtest.h>

#include <memory>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Watermark/watermarkKeyins.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvDialog/qvDialogTestResources.h"

extern "C" void cmd_quorvex_dialog_watermarking(WCharCP unparsed);
extern "C" void cmd_quorvex_watermark_blockinvalidation(WCharCP unparsed);
extern "C" void cmd_quorvex_watermark_unblockinvalidation(WCharCP unparsed);

namespace {

// Every test runs on process-wide state: the settings, the dialog manager, the log-in and the log.
// It is therefore reset both before and after each test, so neither an earlier test nor an aborted
// one can change the outcome of the next.
struct WatermarkFrame : ::testing::Test {
  std::unique_ptr<qvtest::DialogResources> resources;
  rt::testing::TempDir dir;
  void SetUp() override {
    comLog_resetForTests();
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User);
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mainSettings_setTableDefaults(&gSettings);
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    usersLogin_resetForTests();
  }
  void TearDown() override {
    // The block flag outlives a test, so it is cleared here whatever state the test left it in.
    mainHooks_setBlockUpdateWatermarksFromHooks(false);
    comLog_resetForTests();
    mdlSystem_resetCfgVars();
    dialogMgr_reset();
    dlgHost_reset();
    usersLogin_resetForTests();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
  }
  static bool open() { return mdlDialog_find(250, nullptr) != nullptr; }
};

TEST_F(WatermarkFrame, TheToolboxSwitchTogglesAndOpensOnlyForALoggedInUser) {
  cmd_quorvex_dialog_watermarking(u"");
  EXPECT_EQ(gSettings.login.WatermarkToolbox, 1);
  EXPECT_FALSE(open());   // nobody logged in: the switch alone
  // The switch is already on from the first call, but no window exists. The explicit "1" leaves it
  // on and, now that a user is logged in, opens the toolbox.
  login_setLoggedInForTests(false, true);
  cmd_quorvex_dialog_watermarking(u"1");
  ASSERT_TRUE(open());
  int width = 0, height = 0;
  mdlWindow_extentGet(&width, &height, mdlDialog_find(250, nullptr));
  // The key-in sizes the toolbox in dialog units, 180 by 60. At 1.25 pixels a unit that gives 225
  // by 75.
  EXPECT_EQ(width, 225);
  EXPECT_EQ(height, 75);
  cmd_quorvex_dialog_watermarking(u"");   // on: the toggle closes
  EXPECT_EQ(gSettings.login.WatermarkToolbox, 0);
  EXPECT_FALSE(open());
  cmd_quorvex_dialog_watermarking(u"1");
  cmd_quorvex_dialog_watermarking(u"0");
  EXPECT_EQ(gSettings.login.WatermarkToolbox, 0);
  EXPECT_FALSE(open());
}

// Each switch of the toolbox has the host arrange the views' area again: docked at the top, the
// toolbox takes its height from the views until it closes.
TEST_F(WatermarkFrame, TheToolboxKeyinRearrangesTheApplicationWindowArea) {
  // Returns the area left to the views and writes the running count of arrangements to arranged.
  // The tests compare counts only with the one taken at the start.
  auto area = [](int* arranged) {
    BSIRect a{};
    dialogMgr_applicationArea(&a, arranged);
    return a;
  };
  int before = 0, after = 0;
  area(&before);
  login_setLoggedInForTests(false, true);
  cmd_quorvex_dialog_watermarking(u"1");
  MSDialogP db = mdlDialog_find(250, nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(area(&after).originY, 0);
  EXPECT_EQ(after, before + 1);
  ASSERT_EQ(mdlWindow_dockableSet(db, true), 0);
  // Position 3 is the top edge. The docked height of 75 is what the views' origin must move down
  // by below.
  ASSERT_EQ(mdlWindow_dock(db, 3, 1920, 75), 0);
  // An explicit "1" on an open toolbox does not toggle it but still rearranges. The count of
  // before + 2 also shows that docking alone arranged nothing.
  cmd_quorvex_dialog_watermarking(u"1");
  EXPECT_EQ(area(&after).originY, 75);
  EXPECT_EQ(after, before + 2);
  cmd_quorvex_dialog_watermarking(u"");   // the toggle closes it
  EXPECT_FALSE(open());
  const BSIRect full = area(&after);
  EXPECT_EQ(after, before + 3);
  EXPECT_EQ(full.originY, 0);
  // The corner is inclusive, so the full area ends at the screen height less one.
  EXPECT_EQ(full.cornerY, DIALOGMGR_SCREEN_HEIGHT - 1);
}

TEST_F(WatermarkFrame, StoppingInvalidationNeedsTheCertifyPrivilege) {
  // Conform alone must not be enough. The OK is queued before the call so that a message box
  // raised by the refusal finds its answer.
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  cmd_quorvex_watermark_blockinvalidation(u"");
  EXPECT_FALSE(mainHooks_checkBlockUpdateWatermarksFromHooks());
  gSettings.currentUser.ulPrivileges = USERPRIV_Certify;
  cmd_quorvex_watermark_blockinvalidation(u"");
  EXPECT_TRUE(mainHooks_checkBlockUpdateWatermarksFromHooks());
  // Restarting must work with no privilege at all, as it only restores the protection.
  gSettings.currentUser.ulPrivileges = 0;
  cmd_quorvex_watermark_unblockinvalidation(u"");
  EXPECT_FALSE(mainHooks_checkBlockUpdateWatermarksFromHooks());
}

}  // namespace
