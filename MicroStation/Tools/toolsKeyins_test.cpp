// The small tool commands: the tools dialog opened once and in front, the window reordering
// (dialogs to the front in their order, dockable ones left), the regex test without a dialog.
#include "MicroStation/Tools/toolsKeyins.h"
#include "MicroStation/Tools/toolsHide.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <memory>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "host/dialog/MessageBox.h"
#include "errorMsg/errorMsg.h"
#include "host/dialogmgr/DialogMgr.h"
#include "qvDialog/qvDialogTestResources.h"

namespace {

struct ToolKeyins : ::testing::Test {
  std::unique_ptr<qvtest::DialogResources> resources;
  void SetUp() override {
    dialogMgr_reset();
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    mainSettings_setTableDefaults(&gSettings);
    resources = std::make_unique<qvtest::DialogResources>(QV_PLUGIN_RESOURCES);
    ASSERT_TRUE(resources->ok());
    ASSERT_EQ(mainHooks_publishHooks(), 0);
    ASSERT_EQ(mainSettings_publish(), 0);
  }
  void TearDown() override {
    dialogMgr_reset();
    dlgHost_reset();
    resources.reset();
    mainSettings_freeHeapTexts(&gSettings);
  }
  static std::vector<int> order() {
    std::vector<int> ids;
    for (int i = 0; MSDialogP db = dialogMgr_openDialogAt(i); ++i) ids.push_back(mdlDialog_getId(db));
    return ids;
  }
};

TEST_F(ToolKeyins, TheToolsDialogOpensOnceAndComesToTheFront) {
  // The tools dialog's own layout is not a resource yet: a stand-in of the same id.
  ASSERT_EQ(dialogMgr_registerDefinition(31, R"({"title": "Tools", "extent": [0, 0, 246, 42], "items": []})", nullptr), 0);
  toolsDialog_open(u"");
  ASSERT_NE(mdlDialog_open(nullptr, 82), nullptr);
  toolsDialog_open(u"");
  EXPECT_EQ(order(), (std::vector<int>{82, 31}));
}

TEST_F(ToolKeyins, ReorderingBringsDialogsForwardInTheirOrderAndLeavesDockableOnes) {
  ASSERT_EQ(dialogMgr_registerDefinition(31, R"({"title": "Tools", "extent": [0, 0, 246, 42], "items": []})", nullptr), 0);
  for (int id : {31, 82, 81}) ASSERT_NE(mdlDialog_open(nullptr, id), nullptr);
  mdlWindow_dockableSet(mdlDialog_find(31, nullptr), true);
  tools_reorderWindows(u"");
  EXPECT_EQ(order(), (std::vector<int>{31, 82, 81}));
  mdlDialog_open(nullptr, 82);
  EXPECT_EQ(order(), (std::vector<int>{31, 81, 82}));
  tools_reorderWindows(u"");
  EXPECT_EQ(order(), (std::vector<int>{31, 81, 82})) << "the order of the others is kept";
}

TEST_F(ToolKeyins, TheRegexTestWithoutADialogClearsTheResult) {
  std::strcpy(gSettings.tools.Regex.Result, "Pass");
  tools_testRegex(u"");
  EXPECT_STREQ(gSettings.tools.Regex.Result, "");
}

TEST_F(ToolKeyins, TheConformDisplayModesSetTheirFlagsAndSelectEndsTheSelectionSetScan) {
  ERRORMSG_MODE mode{};
  mode.graphicsActive = 1;
  errorMsg_setMode(&mode);
  auto& d = gSettings.dialog.conform;
  struct Case {
    void (*command)(WCharCP);
    int selectionSetBefore;
    int highlight, select, flash, displayMode;
    bool message;
  } cases[] = {
      {toolsDisplay_setHighlightMode, 1, 1, 0, 0, 1, false},
      {toolsDisplay_setFlashMode, 1, 0, 0, 1, 0, false},
      {toolsDisplay_setSelectMode, 0, 0, 1, 0, 2, false},
      {toolsDisplay_setSelectMode, 1, 0, 1, 0, 2, true},
  };
  for (Case const& c : cases) {
    dlgHost_reset();
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
    d.iSelectionSet = c.selectionSetBefore;
    d.bHighlight = d.bSelect = d.bFlash = 7;
    c.command(u"");
    EXPECT_EQ(d.bHighlight, c.highlight);
    EXPECT_EQ(d.bSelect, c.select);
    EXPECT_EQ(d.bFlash, c.flash);
    EXPECT_EQ(d.iDisplayMode, c.displayMode);
    EXPECT_EQ(d.iSelectionSet, c.message ? 0 : c.selectionSetBefore);
    DlgHostMessageBox box{};
    EXPECT_EQ(dlgHost_getShownBox(0, &box) && box.text == std::u16string(toolsHideTexts::kSelectNotWithSelectionSet),
              c.message);
  }
  errorMsg_setMode(nullptr);
}

}  // namespace
