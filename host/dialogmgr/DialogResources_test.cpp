// Dialog definitions from resource files: the current task's open files before the host's, the
// item list of the same id filling a dialog without items, and a removed task taking its
// dialogs, hooks and published variables with it.
#include <gtest/gtest.h>

#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/resource/ResourceFile.h"
#include "host/system/HostTasks.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

class DialogResourcesTest : public ::testing::Test {
 protected:
  void TearDown() override { dgnHost_resetSession(); }

  // A resource file with the dialog 5 of that title; with items, the item list 5 beside it.
  RscFileHandle file(std::string const& name, std::string const& title, bool withItems) {
    const std::u16string path = dir.win(name);
    EXPECT_EQ(mdlResource_createFile(path.c_str()), 0);
    RscFileHandle h = nullptr;
    EXPECT_EQ(mdlResource_openFile(&h, path.c_str(), RSC_READWRITE), 0);
    const std::string dialog = R"({"title": ")" + title + R"(", "extent": [0, 0, 100, 40], "hook": 77})";
    EXPECT_EQ(mdlResource_add(h, RTYPE_Dialog, 5, dialog.data(), static_cast<uint32_t>(dialog.size())), 0);
    if (withItems) {
      const std::string items = R"([{"type": "tBtn", "id": 9, "label": "On", "extent": [4, 4, 40, 12]}])";
      EXPECT_EQ(mdlResource_add(h, RTYPE_DialogItems, 5, items.data(), static_cast<uint32_t>(items.size())), 0);
    }
    return h;
  }
  static std::u16string title(MSDialogP db) {
    char16_t text[64] = {};
    mdlWindow_titleGet(text, 64, db);
    return text;
  }
  static int& hookTask() {
    static int task = -2;
    return task;
  }
  static void hook(DialogMessage* m) {
    if (m->messageType == DIALOG_MESSAGE_CREATE) hookTask() = hostTask_getCurrent();
  }

  rt::testing::TempDir dir;
};

TEST_F(DialogResourcesTest, TheCurrentTasksFilesComeBeforeTheHostsAndGoWithTheTask) {
  file("host.rsc", "Host's", true);
  const int task = hostTask_create("APP");
  int variable = 3;
  {
    hostTask::Scope scope(task);
    file("app.rsc", "Application's", false);
    static DialogHookInfo const hooks[] = {{77, reinterpret_cast<void*>(&hook)}};
    ASSERT_EQ(mdlDialog_hookPublish(1, hooks), 0);
    ASSERT_EQ(
        mdlDialog_publishBasicVariable(mdlCExpression_initializeSet(0, 0, false), CEXPR_TYPE_INT, "appVar", &variable),
        0);
  }

  // The host sees its own file: the dialog with the item list of the same id.
  hookTask() = -2;
  MSDialogP db = mdlDialog_open(nullptr, 5);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(title(db), u"Host's");
  EXPECT_NE(mdlDialog_itemGetByTypeAndId(db, RTYPE_ToggleButton, 9, 0), nullptr);
  EXPECT_EQ(hookTask(), task);  // the hook runs as the task that published it
  mdlDialog_closeDialog(db);

  // The task sees its own file first; its dialog lists no items and its file has no item list.
  {
    hostTask::Scope scope(task);
    db = mdlDialog_open(nullptr, 5);
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(title(db), u"Application's");
    EXPECT_EQ(mdlDialog_itemGetByTypeAndId(db, RTYPE_ToggleButton, 9, 0), nullptr);
  }

  // Removing the task closes its dialog and drops its file, hook and variable.
  ASSERT_EQ(hostTask_remove(task), 0);
  EXPECT_EQ(mdlDialog_find(5, nullptr), nullptr);
  ValueDescr value{};
  EXPECT_NE(mdlCExpression_getValue(&value, "appVar", nullptr), 0);
  hookTask() = -2;
  db = mdlDialog_open(nullptr, 5);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(title(db), u"Host's");
  EXPECT_EQ(hookTask(), -2);
  mdlDialog_closeDialog(db);
}

}  // namespace
