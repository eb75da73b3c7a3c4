// The plug-in's command and hook tables: what the areas contribute adds up to the published
// tables, real definitions replace the stubs, and the
// key-in command table "QUORVEX" of Quorvex.rsc reaches every command with readable words, those
// of a named handler the words its name implies.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "MicroStation/Admin/adminDialog.h"
#include "MicroStation/Admin/adminKeyins.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Users/databaseLogin.h"
#include "MicroStation/Users/usersConnect.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersLogin.h"
#include "host/dgn/mdlModelRef.h"
#include "host/input/CommandTable.h"
#include "host/output/MessageCenter.h"
#include "host/resource/ResourceFile.h"
#include "platform/rt_convert.h"

namespace {

constexpr uint64_t cmd(uint32_t upper, uint8_t fifth = 0) {
  return (uint64_t{upper} << 32) | (uint64_t{fifth} << 24);
}

TEST(MainTables, TheCommandTableHas541RowsThenTheEndRowAndThreeNumbersTwiceWithOneHandler) {
  int count = 0;
  MdlCommandNumber const* rows = mainTables_commands(&count);
  ASSERT_EQ(count, 541);
  EXPECT_EQ(rows[count].cmdFunc, nullptr);
  EXPECT_EQ(rows[count].cmdNumber, 0u);
  std::map<uint64_t, std::set<CmdHandler>> handlers;
  std::map<uint64_t, int> seen;
  for (int i = 0; i < count; ++i) {
    ASSERT_NE(rows[i].cmdFunc, nullptr) << i;
    ASSERT_NE(rows[i].cmdNumber, 0u) << i;
    ++seen[rows[i].cmdNumber];
    handlers[rows[i].cmdNumber].insert(rows[i].cmdFunc);
  }
  std::set<uint64_t> twice;
  for (auto const& [number, n] : seen)
    if (n > 1) twice.insert(number);
  EXPECT_EQ(twice, (std::set<uint64_t>{cmd(0x03130500), cmd(0x03150f01), cmd(0x03180800)}));
  for (uint64_t number : twice) EXPECT_EQ(handlers[number].size(), 1u);
  // The eleven commands that differ only in the fifth byte, and no such command without one.
  for (uint8_t fifth = 2; fifth <= 0x0c; ++fifth) EXPECT_EQ(seen.count(cmd(0x030f080e, fifth)), 1u) << int(fifth);
  EXPECT_EQ(seen.count(cmd(0x030f080e)), 0u);
  EXPECT_STREQ(mainTables_findCommandName(cmd(0x03140500)), "cmd_quorvex_database_users");
  EXPECT_STREQ(mainTables_findCommandName(cmd(0x03010000)), "command_unload");
}

// The product names its commands by their upper 32 bits; each such number, turned into the host's
// 64-bit number by the one conversion, is a row of the command table (a number queued without it
// finds no handler: the toolbox after the automatic log-in never opened).
TEST(MainTables, EveryCommandTheProductQueuesByIts32BitNumberHasARow) {
  const uint32_t queued[] = {
      SERVERCONNECT_CMD_Toolbox,        DATABASELOGIN_CMD_Connect,     STANDARDS_CMD_New,
      STANDARDS_CMD_Delete,             STANDARDS_CMD_Rename,          STANDARDS_CMD_DisciplinesDialog,
      STANDARDS_CMD_Disconnect,         STANDARDS_CMD_Connect,         ADMIN_CMD_StartProgram,
      ADMIN_CMD_RunProgram,             ADMIN_CMD_LaunchProgramCopy,   ADMIN_CMD_OpenFolder,
      ADMIN_CMD_ExportConfiguration,    ADMIN_CMD_ShowLaunchParameters, ADMIN_CMD_EditFileDsns,
      USERSLOGIN_CMD_UserManager,       USERSLOGIN_CMD_DatabaseEditor, USERSLOGIN_CMD_DraftingMenu,
      USERSLOGIN_CMD_WatermarkToolbox,  LOGINDIALOG_CMD_StandardEmpty, LOGINDIALOG_CMD_StandardNew,
      LOGINDIALOG_CMD_StandardEdit,     LOGINDIALOG_CMD_DisciplinesEditor, USERSDIALOG_CMD_Disconnect,
      USERSDIALOG_CMD_Connect,          USERSDIALOG_CMD_ReorderWindows, FEATURE_CMD_PlaceByName,
  };
  static_assert(mainCommandNumber(SERVERCONNECT_CMD_Toolbox) == 0x031a010000000000ull);
  for (uint32_t number : queued)
    EXPECT_NE(mainTables_findCommandName(mainCommandNumber(number)), nullptr) << std::hex << number;
}

TEST(MainTables, TheHookTableHas112DistinctIdsInTheResourcesRange) {
  int count = 0;
  DialogHookInfo const* hooks = mainTables_hooks(&count);
  ASSERT_EQ(count, 112);
  std::set<int> ids;
  for (int i = 0; i < count; ++i) {
    EXPECT_GE(hooks[i].hookId, 41001);
    EXPECT_LE(hooks[i].hookId, 41293);
    EXPECT_NE(hooks[i].hookFunc, nullptr);
    ids.insert(hooks[i].hookId);
  }
  EXPECT_EQ(ids.size(), 112u);
}

void* hookOf(int id) {
  int count = 0;
  DialogHookInfo const* hooks = mainTables_hooks(&count);
  for (int i = 0; i < count; ++i)
    if (hooks[i].hookId == id) return hooks[i].hookFunc;
  return nullptr;
}

// Built hooks replace their stubs (what a stub does: mainTablesStubs_test.cpp).
TEST(MainTables, ABuiltHookReplacesItsStub) {
  // The log-in hooks are built in the users area: the table holds them, not stubs.
  EXPECT_EQ(hookOf(LOGINDIALOG_HookItems), reinterpret_cast<void*>(&loginHooks_items));
  EXPECT_EQ(hookOf(LOGINDIALOG_HookText), reinterpret_cast<void*>(&loginHooks_text));
}

// The watermark key-ins the watermark dialog's buttons and the element hooks queue run their
// handlers, not stubs (without a watermark dialog open they find nothing to do).
TEST(MainTables, TheWatermarkUpdateShowChangesAndViewFlagsRowsAreBuilt) {
  dgnHost_resetSession();
  int count = 0;
  MdlCommandNumber const* rows = mainTables_commands(&count);
  for (uint32_t number : {0x031e0800u, 0x031e0b00u, 0x031e0e00u}) {
    int const before = mainTables_stubCalls();
    for (int i = 0; i < count; ++i)
      if (rows[i].cmdNumber == cmd(number)) rows[i].cmdFunc(u"");
    EXPECT_EQ(mainTables_stubCalls(), before) << mainTables_findCommandName(cmd(number));
  }
  dgnHost_resetSession();
}

class CommandTableResource : public ::testing::Test {
 protected:
  void SetUp() override {
    dgnHost_resetSession();
    ASSERT_EQ(mdlResource_openFile(&file, rt::fromUtf8(QV_PLUGIN_RESOURCES).c_str(), RSC_READONLY), 0);
    ASSERT_EQ(mdlParse_loadCommandTable(file, "QUORVEX"), 0);
    void* loaded = nullptr;
    for (int i = 0, n = mdlResource_count(file, RTYPE_CommandTable); i < n && !loaded; ++i) {
      int32_t id = 0;
      if (mdlResource_getIdByIndex(file, RTYPE_CommandTable, i, nullptr, &id) == 0)
        loaded = mdlResource_load(file, RTYPE_CommandTable, id);
    }
    ASSERT_NE(loaded, nullptr);
    std::vector<uint8_t> bytes(static_cast<uint8_t*>(loaded), static_cast<uint8_t*>(loaded) + mdlResource_size(loaded));
    std::string why;
    mdlResource_free(loaded);
    ASSERT_TRUE(cmdTable::decode(bytes, table, why)) << why;
  }
  void TearDown() override {
    mdlResource_closeFile(file);
    dgnHost_resetSession();
  }
  RscFileHandle file = nullptr;
  cmdTable::Table table;
};

TEST_F(CommandTableResource, EveryCommandHasWordsAndNamedHandlersTheWordsOfTheirNames) {
  int count = 0;
  MdlCommandNumber const* rows = mainTables_commands(&count);
  for (int i = 0; i < count; ++i) {
    std::string words = cmdTable::words(table, rows[i].cmdNumber);
    ASSERT_FALSE(words.empty()) << mainTables_commandName(i);
    std::string name = mainTables_commandName(i);
    if (name.rfind("cmd_quorvex_", 0) != 0 || name.rfind("cmd_quorvex_conform_prompt_", 0) == 0) continue;
    // cmd_quorvex_database_users is QUORVEX DATABASE USERS. The conform prompts share their third
    // byte with "select" (0x1d), so they are QUORVEX CONFORM SELECT <name>.
    std::string expected = name.substr(4);
    for (char& c : expected) c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(words, expected);
  }
}

// A word that is only "N" and the command byte (N1D) is a placeholder nobody can read in help.
void collectPlaceholderWords(std::vector<cmdTable::Node> const& level, std::string const& above,
                             std::vector<std::string>& found) {
  auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (cmdTable::Node const& node : level) {
    const std::string path = above.empty() ? node.word : above + " " + node.word;
    const std::string& w = node.word;
    if (w.size() == 3 && w[0] == 'N' && hex(w[1]) && hex(w[2])) found.push_back(path);
    collectPlaceholderWords(node.children, path, found);
  }
}

TEST_F(CommandTableResource, EveryWordOfTheShippedTableIsReadableNotAPlaceholder) {
  std::vector<std::string> found;
  collectPlaceholderWords(table.roots, "", found);
  std::string listed;
  for (std::string const& path : found) listed += "\n  " + path;
  EXPECT_TRUE(found.empty()) << found.size() << " placeholder words:" << listed;
  EXPECT_EQ(cmdTable::check(table), "");
}

TEST_F(CommandTableResource, APublishedTableRunsTheHandlerOfATypedKeyinWithItsRest) {
  ASSERT_EQ(mainUtility_publishCommands(), 0);
  const std::string words = cmdTable::words(table, cmd(0x03040000));
  ASSERT_EQ(words, "QUORVEX DRAFT");
  outputHost_reset();
  // Drafting by name reports the name it was given, the rest of the key-in.
  EXPECT_EQ(keyinHost_run(rt::fromUtf8(words + " today").c_str()), KEYIN_Done);
  ASSERT_EQ(outputHost_postedCount(), 1);
  const std::string brief = rt::toUtf8(outputHost_getPosted(0)->brief);
  EXPECT_NE(brief.find("'today'"), std::string::npos) << brief;
  EXPECT_EQ(mainTables_stubCalls(), 0) << "a built handler, not a stub";
}

}  // namespace
