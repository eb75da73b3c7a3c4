// Every item of the plug-in's shipped dialogs that carries a command (push buttons, icon pop-ups,
// radio buttons, menu and pull-down entries), dispatched the way the host dispatches a user's
// press: item -> the dialog manager's command sink -> the host's command queue -> the command
// table of the QUORVEX task -> the handler. One test case per item, read from the shipped
// Quorvex.rsc, each in its own process: a dgnhost console session (the host's own session code,
// in this process) with the shipped libQuorvex.so alone, logged in to the sample standard at
// start-up, with a sample drawing and the standard's dictionary open.
//
// Each item is pressed as the resource defines it, without its hook and access string, in a
// dialog of its own opened by the plug-in's task: so the walk reaches items of dialogs a session
// cannot open and items the session's state leaves disabled, and what it checks is the command
// number the resource gives the item. A case fails when the press queues nothing, when the host
// finds no handler ("no handler for command ..."), or when the command table's row for it still
// has the weak "not built yet" stub (MicroStation/Common/mainTables.h) as its handler.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/app/AppLoader.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/dialogmgr/DialogScript.h"
#include "host/input/Keyins.h"
#include "host/program/dgnhostSession.h"
#include "host/resource/ResourceFormat.h"
#include "host/system/HostTasks.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "sampleWorkstation.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One command-bearing item of a shipped dialog.
struct CommandItem {
  std::string name;     // the test case's name: resource, JSON path, type and id
  std::string where;    // "dlog 30 /items/13 pBtn 34015 "Ignore""
  json item;            // the item (or menu entry) as the resource defines it
  bool entry = false;   // a menu or pull-down entry
  uint64_t command = 0;
};

void PrintTo(CommandItem const& c, std::ostream* out) { *out << c.where; }

std::string identifier(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

std::string hex(uint64_t n) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "0x%016llx", static_cast<unsigned long long>(n));
  return buf;
}

// The items below a dialog or item-list resource that carry a command, depth first.
void collect(json const& v, std::string const& resource, std::string const& pointer, bool inEntries,
             std::vector<CommandItem>& out) {
  if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i) collect(v[i], resource, pointer + "/" + std::to_string(i), inEntries, out);
    return;
  }
  if (!v.is_object()) return;
  if (v.contains("command") && v["command"].is_number_integer()) {
    CommandItem c;
    c.item = v;
    c.entry = inEntries;
    c.command = v["command"].get<uint64_t>();
    const std::string kind = inEntries ? "entry" : v.value("type", "item") + " " + std::to_string(v.value("id", 0));
    c.where = resource + " " + pointer + " " + kind + " \"" + v.value("label", "") + "\"";
    c.name = identifier(resource + pointer + "_" + (inEntries ? "entry" : v.value("type", "item")));
    out.push_back(std::move(c));
  }
  for (auto it = v.begin(); it != v.end(); ++it)
    collect(it.value(), resource, pointer + "/" + it.key(), it.key() == "entries", out);
}

std::vector<CommandItem> shippedItems() {
  std::vector<CommandItem> out;
  rscFormat::Resources resources;
  std::string why;
  if (!rscFormat::decode(rt::testing::readBytes(QV_PLUGIN_RESOURCES), resources, why)) return out;
  for (auto const& [key, data] : resources) {
    if (key.first != RTYPE_Dialog && key.first != RTYPE_DialogItems) continue;
    const std::string resource = rscFormat::typeText(key.first) + std::to_string(key.second);
    collect(json::parse(data.begin(), data.end()), resource, "", false, out);
  }
  return out;
}

// --- the press, inside the session -------------------------------------------------------------

constexpr int kProbeDialog = 0x7ffe0001;
constexpr int kProbeBar = 1, kProbeMenu = 2, kProbeEntry = 1;

// What the session saw of the one item it pressed.
struct Outcome {
  bool ran = false;          // the session hook ran with the plug-in loaded
  bool queued = false;       // the command reached the host's queue and was dispatched
  int keyinOutcome = -1;     // KeyinOutcome of the command's dispatch
  std::string message;       // the dispatcher's report ("no handler for command ...")
  std::string rowHandler;    // the handler the command table names for it ("" without a row)
  bool rowIsStub = false;    // that handler is still the weak "not built yet" stub
  std::string why;           // what kept the press from happening
};

CommandItem const* gItem = nullptr;
Outcome gOutcome;

// The item without its hook and access string, enabled and shown, in a dialog of its own; an
// entry in a menu bar of its own.
std::string probeDefinition(CommandItem const& c) {
  json item = c.item;
  for (char const* member : {"hook", "access", "enabled", "visible", "value"}) item.erase(member);
  json probe = {{"title", "probe"}, {"extent", {0, 0, 200, 100}}};
  if (c.entry) {
    item.erase("subMenu");
    item["value"] = kProbeEntry;
    item["enabled"] = true;
    probe["items"] = json::array({{{"type", "mBar"}, {"id", kProbeBar}, {"extent", {0, 0, 200, 12}},
                                   {"menus", json::array({{{"id", kProbeMenu}, {"label", "m"}, {"entries", {item}}}})}}});
  } else {
    item.erase("pages");
    probe["items"] = json::array({item});
  }
  return probe.dump();
}

std::string probeStep(CommandItem const& c) {
  if (c.entry) return "choose mBar " + std::to_string(kProbeBar) + " " + std::to_string(kProbeMenu) + " " + std::to_string(kProbeEntry);
  const std::string type = c.item.value("type", ""), id = std::to_string(c.item.value("id", 0));
  if (type == "rBtn") return "set rBtn " + id + " 1";
  return "press " + type + " " + id;
}

// The command table's handler for number and whether it is still a weak stub, from the loaded
// plug-in's own table and the binding of the handler's symbol.
void readRow(uint64_t number, Outcome& o) {
  void* lib = dlopen(QV_PLUGIN_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return;
  using Commands = MdlCommandNumber const* (*)(int*);
  auto commands = reinterpret_cast<Commands>(dlsym(lib, "mainTables_commands"));
  for (MdlCommandNumber const* row = commands ? commands(nullptr) : nullptr; row && (row->cmdFunc || row->cmdNumber); ++row) {
    if (row->cmdNumber != number || !row->cmdFunc) continue;
    Dl_info info{};
    void* entry = nullptr;   // the handler's symbol-table entry
    if (dladdr1(reinterpret_cast<void*>(row->cmdFunc), &info, &entry, RTLD_DL_SYMENT) && entry) {
      auto const* symbol = static_cast<ElfW(Sym) const*>(entry);
      o.rowHandler = info.dli_sname ? info.dli_sname : "?";
      o.rowIsStub = ELF64_ST_BIND(symbol->st_info) == STB_WEAK;
    }
    break;
  }
  dlclose(lib);
}

int pressItem(dgnhostCli::Session const&, std::ostream&) {
  Outcome& o = gOutcome;
  CommandItem const& c = *gItem;
  o.ran = true;
  MdlAppInfo app{};
  if (mdlSystem_getMdlAppInfo(mdlSystem_findMdlDesc("QUORVEX"), &app) != 0) {
    o.why = "the plug-in is not loaded";
    return 0;
  }
  readRow(c.command, o);
  // The drafter opens the standard's dictionary, as the demo's start-up job does.
  keyinHost_run(u"quorvex ftm open Demo");
  Utf8CP error = nullptr;
  if (dialogMgr_registerDefinition(kProbeDialog, probeDefinition(c).c_str(), &error) != 0) {
    o.why = std::string("the item does not read: ") + (error ? error : "");
    return 0;
  }
  const int before = keyinHost_recordCount();
  {
    hostTask::Scope scope(app.task);   // the plug-in's dialogs open with its task current
    MSDialogP db = mdlDialog_open(nullptr, kProbeDialog);
    if (!db) {
      o.why = "the item's dialog does not open";
      return 0;
    }
    if (dialogMgr_runScript(db, probeStep(c).c_str(), &error) != 0) o.why = "the press was refused: " + probeStep(c);
    if (MSDialogP still = mdlDialog_find(kProbeDialog, nullptr)) mdlDialog_closeDialog(still);
  }
  keyinHost_processQueue();
  for (int i = before; i < keyinHost_recordCount(); ++i) {
    KeyinRecord r{};
    if (!keyinHost_getRecord(i, &r) || r.commandNumber != c.command) continue;
    o.queued = true;
    o.keyinOutcome = r.outcome;
    o.message = r.message ? r.message : "";
    break;
  }
  return 0;
}

// --- the session -------------------------------------------------------------------------------

class ItemCommand : public ::testing::TestWithParam<CommandItem> {
 protected:
  static void define(char16_t const* name, std::string const& value) {
    mdlSystem_defineCfgVar(name, rt::fromUtf8(value).c_str(), ConfigurationVariableLevel::User);
  }

  void SetUp() override {
    for (auto const& [name, value] : sampleWorkstation::make(dir_)) define(rt::fromUtf8(name).c_str(), value);
    define(u"MS_MDLAPPS", QV_PLUGIN_LIBRARY);
  }

  // The console session with its input at its end at once: the start-up, its queued log-in,
  // then the press (a session hook), then the session's end.
  std::string session(CommandItem const& item) {
    // The plug-in stays mapped after the session unloads it, as in a host process that ends:
    // what its globals still hold at the end is then reachable, not a leak of an unmapped library.
    static void* const kept = dlopen(QV_PLUGIN_LIBRARY, RTLD_NOW | RTLD_NODELETE);
    (void)kept;
    gItem = &item;
    gOutcome = Outcome{};
    static bool added = false;
    if (!added) dgnhostCli::addSessionHook(&pressItem);
    added = true;
    std::istringstream none;
    dgnhostCli::setConsoleInput(&none);
    std::ostringstream out, err;
    ::testing::internal::CaptureStdout();   // the message centre's lines
    dgnhostCli::console({dir_.file("site.dgn")}, out, err);
    dgnhostCli::setConsoleInput(nullptr);
    return ::testing::internal::GetCapturedStdout() + out.str() + err.str();
  }

  rt::testing::TempDir dir_;
};

TEST_P(ItemCommand, ReachesItsHandler) {
  CommandItem const& c = GetParam();
  SCOPED_TRACE(c.where + " command " + hex(c.command));
  const std::string output = session(c);
  Outcome const& o = gOutcome;
  ASSERT_TRUE(o.ran) << "the session did not start:\n" << output;
  ASSERT_EQ(o.why, "") << output;
  EXPECT_NE(output.find(sampleWorkstation::kLoggedIn), std::string::npos) << "not logged in to the sample standard\n" << output;
  ASSERT_TRUE(o.queued) << "the press queued nothing\n" << output;
  EXPECT_EQ(o.keyinOutcome, KEYIN_Done) << o.message;
  EXPECT_NE(o.rowHandler, "") << "no row of the command table has the number";
  EXPECT_FALSE(o.rowIsStub) << "the row's handler " << o.rowHandler << " is still the 'not built yet' stub";
}

INSTANTIATE_TEST_SUITE_P(Shipped, ItemCommand, ::testing::ValuesIn(shippedItems()),
                         [](::testing::TestParamInfo<CommandItem> const& info) { return info.param.name; });

// The walk itself: the shipped resource file reads and holds the command-bearing items of its
// dialogs, each named once.
TEST(ShippedItems, EveryCommandBearingItemOfTheShippedDialogsIsACaseOfItsOwn) {
  const std::vector<CommandItem> items = shippedItems();
  ASSERT_FALSE(items.empty()) << QV_PLUGIN_RESOURCES << " does not read or holds no command";
  std::set<std::string> names;
  for (CommandItem const& c : items) EXPECT_TRUE(names.insert(c.name).second) << c.name;
}

}  // namespace
