// Tool settings a command owns: the host's Tool Settings window shows the items of the running
// command's list, filled by the command's hooks, and changes them as commands start; a task's
// resource file names a command's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/dialogmgr/DialogText.h"
#include "host/input/CommandState.h"
#include "host/resource/ResourceCompiler.h"
#include "host/resource/ResourceFile.h"
#include "host/resource/ResourceFormat.h"
#include "host/system/HostTasks.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

// kPlace and kPlaceSecondPoint are registered with the same list, to show that a change between
// them leaves the items alone. kOther is never given a list.
enum { kPlace = 41, kPlaceSecondPoint = 42, kRemove = 44, kOther = 45, kPlaceList = 900, kRemoveList = 901 };

// Published to the dialogs under the names tsPole and tsMode, which the item lists below name as
// their access, so a choice made in the window lands here.
int gPole = 2;
int gMode = 0;
// The create and destroy messages in the order they came, as "item id:message type".
std::vector<std::string> gSeen;

// As a placement command fills its option button: on the button's synchronise message.
void itemHook(DialogItemMessage* m) {
  const int t = m->messageType;
  if (t == DITEM_MESSAGE_CREATE || t == DITEM_MESSAGE_DESTROY)
    gSeen.push_back(std::to_string(m->dialogItemP->id) + ":" + std::to_string(t));
  if (t == DITEM_MESSAGE_SYNCHRONIZE && m->dialogItemP->id == 37320) {
    RawItemHdr* raw = m->dialogItemP->rawItemP;
    // The old options go first, because the button can be synchronised more than once and would
    // otherwise gather the three poles again each time.
    mdlDialog_optionButtonDeleteAll(raw);
    for (int k = 1; k <= 3; ++k) mdlDialog_optionButtonInsert(raw, -1, (u"Pole " + std::u16string(1, u'0' + k)).c_str(), k);
  }
  m->msgUnderstood = true;
}

// Only the first button has no options of its own and relies on the hook to fill it. Both name
// hook 500, which SetUp publishes.
constexpr char kPlaceItems[] = R"([
  {"type": "oBtn", "id": 37320, "label": "Pole:", "extent": [40, 6, 120, 12], "access": "tsPole", "hook": 500},
  {"type": "oBtn", "id": 37326, "label": "Label:", "extent": [40, 24, 120, 12], "hook": 500,
   "options": [{"label": "<NONE>", "value": 0}, {"label": "A", "value": 1}]}])";
// Four radio buttons on one variable; each stands for the number in its radioValue, so choosing
// "Fence" writes 2.
constexpr char kRemoveItems[] = R"([
  {"type": "rBtn", "id": 40173, "label": "Element", "extent": [6, 6, 60, 12], "access": "tsMode", "radioValue": 0, "hook": 500},
  {"type": "rBtn", "id": 40174, "label": "Selection", "extent": [6, 20, 60, 12], "access": "tsMode", "radioValue": 1, "hook": 500},
  {"type": "rBtn", "id": 40175, "label": "Fence", "extent": [6, 34, 60, 12], "access": "tsMode", "radioValue": 2, "hook": 500},
  {"type": "rBtn", "id": 40176, "label": "Model", "extent": [6, 48, 60, 12], "access": "tsMode", "radioValue": 3, "hook": 500}])";

class ToolSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the publishing below, so that the variables and the hook belong
    // to the fresh session. The globals are not part of the session and are set back by hand.
    dgnHost_resetSession();
    gPole = 2;
    gMode = 0;
    gSeen.clear();
    CExprSet* set = mdlCExpression_initializeSet(0, 0, false);
    ASSERT_EQ(mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "tsPole", &gPole), 0);
    ASSERT_EQ(mdlDialog_publishBasicVariable(set, CEXPR_TYPE_INT, "tsMode", &gMode), 0);
    DialogHookInfo hooks[] = {{500, reinterpret_cast<void*>(&itemHook)}};
    ASSERT_EQ(mdlDialog_hookPublish(1, hooks), 0);
  }
  void TearDown() override { dgnHost_resetSession(); }

  // Not part of SetUp, because the resource file test must find its list without any registration.
  // A failed ASSERT in here ends this function but not the test that called it.
  static void registerLists() {
    ASSERT_EQ(dialogMgr_registerItemList(kPlaceList, kPlaceItems), 0);
    ASSERT_EQ(dialogMgr_registerItemList(kRemoveList, kRemoveItems), 0);
    ASSERT_EQ(dialogMgr_registerToolSettings(kPlace, kPlaceList), 0);
    ASSERT_EQ(dialogMgr_registerToolSettings(kPlaceSecondPoint, kPlaceList), 0);
    ASSERT_EQ(dialogMgr_registerToolSettings(kRemove, kRemoveList), 0);
  }
  // Looked up anew on each call, since the tests close the window and let it open again.
  static MSDialogP window() { return mdlDialog_find(DIALOGID_ToolSettings, nullptr); }
};

TEST_F(ToolSettings, TheWindowShowsTheRunningCommandsItemsFilledByItsHooks) {
  registerLists();
  ASSERT_EQ(window(), nullptr);
  mdlState_startPrimitive(nullptr, nullptr, kPlace, 0);
  MSDialogP w = window();
  ASSERT_NE(w, nullptr) << "the command's start opens the window";
  int first = -1;
  EXPECT_EQ(dialogMgr_toolSettingsList(&first), kPlaceList);
  EXPECT_EQ(first, 1) << "after the window's own item";
  // One create message per item in list order; 50 is the create type and 51, further down, the
  // destroy type.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"37320:50", "37326:50"}));
  // The hook filled the option button, which shows the value its variable holds.
  const std::string text = dialogMgr_textOfOpenDialog(DIALOGID_ToolSettings);
  // gPole holds 2, so the button shows the second option that the hook inserted.
  EXPECT_NE(text.find("oBtn 37320 \"Pole:\" = \"Pole 2\"\n  oBtn 37326 \"Label:\" = \"<NONE>\"\n"), std::string::npos)
      << text;
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_runScript(w, "set oBtn 37320 3\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(gPole, 3);
  int width = 0, height = 0;
  mdlWindow_extentGet(&width, &height, w);
  // The items reach from x 40 over a width of 120, so the window must be at least 160 units wide.
  EXPECT_GE(width, mdlDialog_toPixels(nullptr, 160));

  // A restart and a further stage naming the same list keep the items as they are.
  gSeen.clear();
  mdlState_restartCurrentCommand();
  mdlState_startPrimitive(nullptr, nullptr, kPlaceSecondPoint, 0);
  // Neither a destroy nor a create was seen, so the items were kept and not loaded again.
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(dialogMgr_toolSettingsList(nullptr), kPlaceList);

  // Another command's items replace them; one without tool settings leaves the window's own.
  mdlState_startPrimitive(nullptr, nullptr, kRemove, 0);
  // The old items are destroyed last to first, and all of them before the first new one is
  // created.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"37326:51", "37320:51", "40173:50", "40174:50", "40175:50", "40176:50"}));
  ASSERT_EQ(dialogMgr_runScript(w, "set rBtn 40175 1\n", &error), 0) << (error ? error : "");
  EXPECT_EQ(gMode, 2);
  gSeen.clear();
  mdlState_startPrimitive(nullptr, nullptr, kOther, 0);
  // The four destroy messages of the radio buttons; nothing is created for a command without a
  // list.
  EXPECT_EQ(gSeen.size(), 4u);
  EXPECT_EQ(dialogMgr_toolSettingsList(&first), 0);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(window(), w) << "the window stays open";
  // The push button belongs to the window itself and must outlive the change of items.
  EXPECT_NE(mdlDialog_itemGetByTypeAndId(w, RTYPE_PushButton, 34041, 0), nullptr);
  EXPECT_EQ(mdlDialog_itemGetByTypeAndId(w, RTYPE_RadioButton, 40173, 0), nullptr);
}

TEST_F(ToolSettings, AWindowClosedByTheUserOpensAgainWithTheNextCommand) {
  registerLists();
  mdlState_startPrimitive(nullptr, nullptr, kRemove, 0);
  ASSERT_NE(window(), nullptr);
  mdlDialog_closeDialog(window());
  EXPECT_EQ(dialogMgr_toolSettingsList(nullptr), 0);
  mdlState_startDefaultCommand();
  EXPECT_EQ(window(), nullptr) << "the default command opens nothing";
  gSeen.clear();
  mdlState_startPrimitive(nullptr, nullptr, kRemove, 0);
  ASSERT_NE(window(), nullptr);
  // Four create messages and no destroy, as the earlier items went with the closed window, before
  // gSeen was cleared.
  EXPECT_EQ(gSeen.size(), 4u);
  EXPECT_EQ(dialogMgr_toolSettingsList(nullptr), kRemoveList);
  mdlState_startDefaultCommand();
  EXPECT_EQ(dialogMgr_toolSettingsList(nullptr), 0);
}

// The list of a command comes from the resource file of the task that starts it; a tool-settings
// resource that names no item list does not compile.
TEST_F(ToolSettings, ATasksResourceFileNamesACommandsList) {
  rscFormat::Resources built;
  std::vector<rscCompile::Diagnostic> errors;
  // The "tset" entry ties command 44, which is kRemove, to item list 901, and the list itself is
  // compiled into the same file.
  ASSERT_TRUE(rscCompile::compileText("tools.rsrc", "json \"tset\" 44 901\nitems 901 " + std::string(kRemoveItems) + "\n",
                                      built, errors))
      << errors.front().text();
  rt::testing::TempDir dir;
  const std::u16string path = dir.win("tools.rsc");
  std::string why;
  ASSERT_TRUE(rscFormat::writeFile(dir.file("tools.rsc"), built, why)) << why;
  const int task = hostTask_create("APP");
  {
    // The file is opened and the command started inside the scope, so both count as the new task's
    // doing. The later start outside the scope no longer finds the list.
    hostTask::Scope scope(task);
    RscFileHandle h = nullptr;
    ASSERT_EQ(mdlResource_openFile(&h, path.c_str(), RSC_READONLY), 0);
    mdlState_startPrimitive(nullptr, nullptr, kRemove, 0);
  }
  EXPECT_EQ(dialogMgr_toolSettingsList(nullptr), kRemoveList);
  EXPECT_NE(mdlDialog_itemGetByTypeAndId(window(), RTYPE_RadioButton, 40176, 0), nullptr);
  mdlState_startPrimitive(nullptr, nullptr, kRemove, 0);   // the host's files name no list for it
  EXPECT_EQ(dialogMgr_toolSettingsList(nullptr), 0);

  rscFormat::Resources bad;
  errors.clear();
  // The list is given as a text instead of a number, which the compiler must refuse with the file
  // and line in its message.
  ASSERT_FALSE(rscCompile::compileText("bad.rsrc", "json \"tset\" 44 \"list\"\n", bad, errors));
  EXPECT_NE(errors.front().text().find("bad.rsrc:1: error: tset 44: a command's tool settings are the id"),
            std::string::npos)
      << errors.front().text();
  hostTask_remove(task);
}

}  // namespace
