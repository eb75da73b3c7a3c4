// The watermark key-ins that remove watermark cells or their single crosses: only for a user with
// the Certify privilege, the count told and the update queued, the deletion undoable, and the
// records of an uncrossed watermark still saying it was invalidated.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Watermark/watermarkFind.h"
#include "MicroStation/Watermark/watermarkKeyins.h"
#include "MicroStation/Watermark/watermarkKeyinsFlags.h"
#include "MicroStation/Watermark/watermarkPlace.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "MicroStation/Watermark/watermarkTesting.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlUndo.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/CommandState.h"
#include "host/resource/ResourceFile.h"
#include "platform/rt_convert.h"
#include "host/input/InputQueue.h"
#include "host/output/MessageCenter.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

struct Keyins : ::testing::Test {
  rt::testing::TempDir dir;
  dgnTest::FileBuilder fb{u"stamped.dgn"};
  dgnTest::ModelBuilder m = fb.Model();
  void SetUp() override {
    mainSettings_setTableDefaults(&gSettings);
    fb.Activate();
    inputHost_reset();
    outputHost_reset();
    gSettings.currentUser.ulPrivileges = USERPRIV_Certify;
    comLog_resetForTests();
    mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE_DIR", dir.win().c_str(), ConfigurationVariableLevel::User);
  }
  void TearDown() override {
    inputHost_reset();
    comLog_resetForTests();
    mdlSystem_resetCfgVars();
    mainSettings_freeHeapTexts(&gSettings);
    dgnHost_resetSession();
  }
  int componentsAt(UInt32 pos) {
    MSElementDescrP d = nullptr;
    if (mdlElmdscr_read(&d, pos, m.Ref(), false, nullptr) <= 0) return -1;
    const int n = mdlElmdscr_countElements(d);
    mdlElmdscr_freeAll(&d);
    return n;
  }
  bool live(UInt32 pos) {
    MSElementCP el = m.Model().PeekElement(pos);
    return el && !mdlElement_isDeleted(el);
  }
  // The live watermark cell of that state (the one rewritten last when several); 0 when none.
  UInt32 findState(int state) {
    UInt32 found = 0;
    for (UInt32 pos = 1; pos < m.Model().GetEof(); ++pos)
      if (live(pos) && mdlElement_getType(m.Model().PeekElement(pos)) == 2 && stateAt(pos) == state) found = pos;
    return found;
  }
  int stateAt(UInt32 pos) {
    WatermarkInfo info{};
    const int status = watermark_readAtFilePos(&info, pos, m.Ref(), nullptr);
    watermarkUserData_free(&info);
    return status == 0 ? info.state : -1;
  }
};

TEST_F(Keyins, RemoveAllNeedsTheCertifyPrivilegeAndCanBeUndone) {
  const UInt32 a = wmTest::addSampleWatermark(u"WMARK", {0, 0, 0});
  const UInt32 b = wmTest::addSampleWatermark(u"WMARK", {50, 0, 0});
  const UInt32 line = m.Line({0, 0, 0}, {1, 1, 0});
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  gSettings.currentUser.ulPrivileges = USERPRIV_Conform;
  EXPECT_EQ(watermarkKeyins_removeAll(), -1);
  EXPECT_TRUE(live(a));
  EXPECT_TRUE(live(b));

  gSettings.currentUser.ulPrivileges = USERPRIV_Certify;
  mdlUndo_startGroup();
  EXPECT_EQ(watermarkKeyins_removeAll(), 2);
  mdlUndo_endGroup();
  EXPECT_FALSE(live(a));
  EXPECT_FALSE(live(b));
  EXPECT_TRUE(live(line));
  ASSERT_GT(outputHost_messageCenterCount(), 0);
  EXPECT_EQ(std::u16string(outputHost_getMessageCenterEntry(outputHost_messageCenterCount() - 1)->brief),
            u"Removed 2 watermark cells from the active model");
  EXPECT_FALSE(certify_isInProgress());
  InputQueueEntry queued{};
  ASSERT_TRUE(inputHost_peek(inputHost_pendingCount() - 1, &queued));
  EXPECT_EQ(queued.commandNumber, mainCommandNumber(0x031e0800));
  ASSERT_EQ(mdlUndo_undo(), 0);
  EXPECT_TRUE(live(a));
  EXPECT_TRUE(live(b));
}

TEST_F(Keyins, ReadingAWatermarkLocatesInWatermarkMode) {
  cmd_quorvex_watermark_readwatermark(u"");
  EXPECT_EQ(gSettings.dialog.feature.iLocateMode, 4);
  InputQueueEntry queued{};
  ASSERT_TRUE(inputHost_peek(inputHost_pendingCount() - 1, &queued));
  EXPECT_EQ(queued.commandNumber, mainCommandNumber(0x03110100));
}

// A cell drawn with lines keeps them all: only its cross goes, though the cell rewritten moves to
// the model's end, where the search for watermark cells meets it again.
TEST_F(Keyins, RemoveInvalidationDropsOnlyTheSingleCross) {
  UInt32 single = wmTest::addSampleWatermark(u"WMARK", {0, 0, 0}, 3);
  UInt32 twice = wmTest::addSampleWatermark(u"WMARK", {50, 0, 0});
  const int plain = componentsAt(single);
  ASSERT_EQ(watermark_rejectWaterMark(&single, nullptr, nullptr, nullptr, 2), 0);
  ASSERT_EQ(watermark_rejectWaterMark(&twice, nullptr, nullptr, nullptr, 4), 0);
  ASSERT_EQ(componentsAt(single), plain + 1);
  const int crossedTwice = componentsAt(twice);

  gSettings.currentUser.ulPrivileges = 0;
  EXPECT_EQ(watermarkKeyins_removeInvalidation(), -1);
  EXPECT_EQ(componentsAt(single), plain + 1);

  gSettings.currentUser.ulPrivileges = USERPRIV_Administrator;
  EXPECT_EQ(watermarkKeyins_removeInvalidation(), 1);
  // The uncrossed cell is rewritten and still reports the change.
  single = findState(WATERMARK_STATE_INVALIDATED);
  ASSERT_NE(single, 0u);
  EXPECT_EQ(componentsAt(single), plain);
  EXPECT_EQ(componentsAt(twice), crossedTwice);
  EXPECT_EQ(stateAt(twice), WATERMARK_STATE_CONFORM_FAILED);
}

}  // namespace


namespace {

TEST(WatermarkFlags, TheListNamesEveryFlagInOrderWithItsValue) {
  WatermarkInfo info{};
  info.checkFlags = WATERMARK_CHECK_FLAGS_VALID | WATERMARK_CHECK_V60403 | WATERMARK_CHECK_SIGNATURE |
                    WATERMARK_CHECK_NO_ARCHIVE;
  info.options = WATERMARK_OPT_NO_FONT_NUM | WATERMARK_OPT_IGNORE_HIDDEN;
  const std::u16string text = watermarkKeyinsFlags_text(info);
  EXPECT_EQ(text.rfind(u"1,Contains version 6.04.03 additions,1,Watermark is a digital signature,"
                       u"0,Watermark is a transient element,",
                       0),
            0u)
      << rt::toUtf8(text);
  for (char16_t const* row : {u",1,Check marker cells,", u",1,Check dependency linkages,",
                              u",0,Check the element archive bit,", u",0,Check font numbers,"})
    EXPECT_NE(text.find(row), std::u16string::npos) << rt::toUtf8(row);
  EXPECT_EQ(text.substr(text.size() - 23), u",1,Ignore hidden models");
  // 26 rows of two members.
  EXPECT_EQ(std::count(text.begin(), text.end(), u','), 51);
  // Without later additions the first row tells the 4.01 flags.
  info.checkFlags = 0;
  EXPECT_EQ(watermarkKeyinsFlags_text(info).rfind(u"0,Contains version 4.01.00 additions,", 0), 0u);
}

}  // namespace

namespace {

// Find first and next over two watermark cells, the watermark dialog from the plug-in's
// resources.
struct Finding : Keyins {
  RscFileHandle file = nullptr;
  void SetUp() override {
    Keyins::SetUp();
    dlgHost_setMode(DLGHOST_MODE_BATCH);
    ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
  }
  void TearDown() override {
    mdlState_startDefaultCommand();
    if (MSDialogP db = mdlDialog_find(WATERMARK_DIALOG_ID, nullptr)) mdlDialog_closeDialog(db);
    mdlResource_closeFile(file);
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    Keyins::TearDown();
  }
};

TEST_F(Finding, FindFirstThenNextStepThroughTheWatermarks) {
  UInt32 pos = 0;
  EXPECT_EQ(watermarkKeyins_findNext(), 32768);   // nothing selected yet
  const UInt32 first = wmTest::addSampleWatermark(u"WMARK", {0, 0, 0});
  const UInt32 second = wmTest::addSampleWatermark(u"WMARK", {80, 0, 0});
  ASSERT_EQ(watermarkKeyins_findFirst(), 0);
  ASSERT_TRUE(watermarkKeyins_selected(&pos, nullptr));
  EXPECT_EQ(pos, first);
  ASSERT_EQ(watermarkKeyins_findNext(), 0);
  watermarkKeyins_selected(&pos, nullptr);
  EXPECT_EQ(pos, second);
  EXPECT_EQ(gWatermarkDialog.filePos, second);
  EXPECT_EQ(watermarkKeyins_findNext(), 32768);   // past the last one: the selection stays
  watermarkKeyins_selected(&pos, nullptr);
  EXPECT_EQ(pos, second);
  ASSERT_EQ(watermarkKeyins_findFirst(), 0);
  watermarkKeyins_selected(&pos, nullptr);
  EXPECT_EQ(pos, first);
}

}  // namespace

namespace {

int eventsOf(int kind, int dialogId) {
  int n = 0;
  for (int k = 0; k < dlgHost_eventCount(); ++k) {
    DlgHostEvent e{};
    dlgHost_getEvent(k, &e);
    if (e.kind == kind && (!dialogId || e.dialogId == dialogId)) ++n;
  }
  return n;
}

// The view-flags key-in shows the selected watermark's flags in the list box, one row a flag; it
// does nothing while no watermark is selected in the watermark dialog.
TEST_F(Finding, ViewFlagsShowsTheSelectedWatermarksFlagsInAListBox) {
  constexpr int kListBox = 59003;
  wmTest::addSampleWatermark(u"WMARK", {0, 0, 0});
  dlgHost_reset();
  dlgHost_setMode(DLGHOST_MODE_BATCH);
  cmd_quorvex_watermark_viewflags(u"");
  EXPECT_EQ(eventsOf(DLGHOST_EVENT_DIALOG_OPENED, kListBox), 0) << "no watermark dialog open";

  ASSERT_EQ(watermarkKeyins_findFirst(), 0);
  // The last of the 26 rows can be picked; a 27th is not there.
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_loadScript("dialog 59003\nselect lBox 59800 25\nselect lBox 59800 26\npress pBtn 60000\n",
                                 &error),
            0)
      << (error ? error : "");
  cmd_quorvex_watermark_viewflags(u"");
  EXPECT_EQ(eventsOf(DLGHOST_EVENT_DIALOG_OPENED, kListBox), 1);
  EXPECT_EQ(eventsOf(DLGHOST_EVENT_STEP_REFUSED, 0), 1);
  EXPECT_EQ(dialogMgr_pendingStepCount(), 0);
}

}  // namespace
