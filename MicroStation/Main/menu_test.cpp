// The product menu's start-up bookkeeping: the product taken out of the host's start-up
// variables, the auto-start toggle quiet and asking, the auto-login toggle, and the key-ins of
// a menu item.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Main/menu.h"
#include "MicroStation/Users/usersTesting.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"

using namespace usersTesting;

namespace {

// Runs each case against a cleared host session, with message boxes answered from a script and the
// settings record zeroed but for the task id QUORVEX, which the start-up lists are searched for. A
// case defines the variables it needs and queues its answers before the call that asks.
class Menu : public Fixture {
 protected:
  // Configuration variables, the input queue and the settings record are process state: every
  // case starts from none and leaves none behind.
  void SetUp() override {
    Fixture::SetUp();
    dgnHost_resetSession();
    mdlSystem_resetCfgVars();
    inputHost_reset();
    // Clears the record byte by byte, leaving empty texts and null pointers. The task id has to be
    // copied in after this, or it would be wiped again.
    std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    std::strcpy(gSettings.runtime.cTaskIdA, "QUORVEX");
    dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  }
  // Undoes SetUp in reverse, so the base fixture, set up first, goes last.
  void TearDown() override {
    inputHost_reset();
    mdlSystem_resetCfgVars();
    std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    dgnHost_resetSession();
    Fixture::TearDown();
  }
  static void define(WCharCP name, std::u16string const& value, ConfigurationVariableLevel level = ConfigurationVariableLevel::Application) {
    mdlSystem_defineCfgVar(name, value.c_str(), level);
  }
  // Reports an undefined variable as "<undefined>", so that one which is defined but empty
  // compares as "" and the two cannot be mixed up.
  static std::string value(WCharCP name) {
    WString v;
    return mdlSystem_getCfgVar(&v, name) == 0 ? rt::toUtf8(v.c_str()) : "<undefined>";
  }
};

// Both spellings of the product leave the first list and the other application stays, followed by
// a separator. The second list held the product alone and ends up defined but empty.
TEST_F(Menu, TheProductLeavesBothStartupListsWhateverItsCase) {
  define(u"_USTN_FIRSTDGNFILE", u"Quorvex;OTHERAPP;QUORVEX");
  define(u"_USTN_NEWDGNFILE", u"quorvex");
  EXPECT_EQ(menu_removeStartupVars(), 0);
  EXPECT_EQ(value(u"_USTN_FIRSTDGNFILE"), "OTHERAPP;");
  EXPECT_EQ(value(u"_USTN_NEWDGNFILE"), "");
}

TEST_F(Menu, AutoStartSwitchesOffQuietlyAndAsksBeforeSwitchingOn) {
  define(u"QUORVEX_CLIENT_DIR", rt::fromUtf8(dir.file("")));
  define(u"QUORVEX_STARTUP_FILE", rt::fromUtf8(dir.file("Quorvex Startup.cfg")));
  // The spaces around the lower-case name must not hide it from the check.
  define(u"_USTN_FIRSTDGNFILE", u"OTHER; quorvex ");
  // Both start from values the call must overwrite, so the checks below show that the outputs were
  // really written.
  bool locked = true;
  int level = -9;
  EXPECT_TRUE(menu_checkIfAutoStart(&locked, &level));
  EXPECT_FALSE(locked);
  EXPECT_EQ(level, 1);
  // The product is listed, so this call switches off: no box is shown and the start-up file
  // appears.
  menu_toggleAutoStart(u"QUIET");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("Quorvex Startup.cfg")));
  EXPECT_FALSE(menu_checkIfAutoStart(nullptr, nullptr));
  // Off: switching on asks, also when quiet.
  dlgHost_pushAnswer(ACTIONBUTTON_YES);
  // A second answer, for a box that may follow the question; the count below asks for one box or
  // more.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  menu_toggleAutoStart(u"QUIET");
  EXPECT_GE(dlgHost_shownCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("Quorvex Startup.cfg")));
  EXPECT_TRUE(menu_checkIfAutoStart(nullptr, nullptr));
}

TEST_F(Menu, AutoStartSetAboveTheApplicationLevelIsNeverChanged) {
  define(u"QUORVEX_CLIENT_DIR", rt::fromUtf8(dir.file("")));
  // WorkSpace lies above the Application level that define uses by default, so the toggle may only
  // explain itself in one box and must leave the value alone.
  define(u"_USTN_FIRSTDGNFILE", u"QUORVEX", ConfigurationVariableLevel::WorkSpace);
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  menu_toggleAutoStart(nullptr);
  EXPECT_EQ(dlgHost_shownCount(), 1);
  EXPECT_NE(rt::toUtf8(lastBox().text).find("at the "), std::string::npos);
  EXPECT_EQ(value(u"_USTN_FIRSTDGNFILE"), "QUORVEX");
}

TEST_F(Menu, AMenuItemsKeyinTextIsSentPartByPart) {
  EXPECT_EQ(menu_sendItemKeyins(u"a;b"), 2);
  // The empty part between the two semicolons is neither sent nor counted, so "x,y" and "z" make
  // 2. The second character of "x,y" is a comma, which makes that part non-literal.
  EXPECT_EQ(menu_sendItemKeyins(u"x,y;;z"), 2);
  InputQueueEntry e{};
  std::vector<std::pair<std::string, bool>> sent;
  for (int i = 0; inputHost_peek(i, &e); ++i) sent.push_back({rt::toUtf8(e.keyin), e.literal});
  EXPECT_EQ(sent, (std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", true}, {"x,y", false}, {"z", true}}));
}

// A dialog whose menu's entries are key-in texts, its buttons served by the product's hook.
constexpr char kMenuDialog[] = R"({"title": "Menus", "extent": [0, 0, 200, 100],
  "items": [{"type": "mBar", "id": 1, "extent": [0, 0, 200, 12],
             "menus": [{"id": 10, "label": "Quorvex", "hook": 41022,
                        "entries": [{"label": "quorvex conform start;place line", "value": 1},
                                    {"label": "", "value": 2}]}]}]})";

TEST_F(Menu, AChosenMenuEntrySendsItsKeyins) {
  dialogMgr_reset();
  dlgHost_setMode(DLGHOST_MODE_SCRIPTED);
  // The number must equal the "hook" value in kMenuDialog, which ties the menu to this function.
  DialogHookInfo hook{41022, reinterpret_cast<void*>(&menuHooks_pulldownButton)};
  ASSERT_EQ(mdlDialog_hookPublish(1, &hook), 0);
  Utf8CP error = nullptr;
  ASSERT_EQ(dialogMgr_registerDefinition(880, kMenuDialog, &error), 0) << error;
  MSDialogP db = mdlDialog_open(nullptr, 880);
  ASSERT_NE(db, nullptr);
  PulldownMenuP menu = mdlDialog_menuBarFindMenu(mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, 1, 0),
                                                 RTYPE_PulldownMenu, 10);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(dialogMgr_pdmChoose(menu, 0), 0);
  ASSERT_EQ(dialogMgr_pdmChoose(menu, 1), 0);  // an entry without key-in text sends nothing
  InputQueueEntry e{};
  std::vector<std::string> sent;
  for (int i = 0; inputHost_peek(i, &e); ++i) sent.push_back(rt::toUtf8(e.keyin));
  EXPECT_EQ(sent, (std::vector<std::string>{"quorvex conform start", "place line"}));
  mdlDialog_closeDialog(db);
  dialogMgr_reset();
}

}  // namespace
