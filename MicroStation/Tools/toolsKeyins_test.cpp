// The small tool commands: the tools dialog opened once and in front, the window reordering
// (dialogs to the front in their order, dockable ones left), the regex test without a dialog.
#include "MicroStation/Tools/toolsKeyins.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainTables.h"
#include "host/dialog/MessageBox.h"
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

}  // namespace
