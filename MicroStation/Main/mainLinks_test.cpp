// The composition root as a loaded plug-in runs it: every link setter of the areas is called by
// the start-up of the plug-in loaded into dgnhost, and what the links carry reaches the user (the
// drafting key-in opens the drafting menu, the option key-in saves the loaded tables).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Draft/draftMenu.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvList/qvList.h"

namespace {

namespace fs = std::filesystem;

// The name a definition's first line defines: the identifier before its first parenthesis.
std::string definedName(const std::string& line) {
  const size_t open = line.find('(');
  if (open == std::string::npos) return {};
  size_t start = open;
  while (start > 0 && (std::isalnum(static_cast<unsigned char>(line[start - 1])) || line[start - 1] == '_')) --start;
  return line.substr(start, open - start);
}

// The setters that record their calls (handOver_record(__func__)) in the plug-in's sources, each
// named by the function the call stands in: the last line before it that starts a definition
// (house style puts a definition's first line at the left margin).
std::set<std::string> settersInSources() {
  const char* root = std::getenv("QV_SOURCE_DIR");
  EXPECT_NE(root, nullptr);
  std::set<std::string> setters;
  if (!root) return setters;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "MicroStation")) {
    const std::string file = entry.path().filename().string();
    if (!entry.is_regular_file() || entry.path().extension() != ".cpp" || file.find("_test") != std::string::npos ||
        file == "handOver.cpp")
      continue;
    std::ifstream in(entry.path());
    std::string line, definition;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] != ' ' && line[0] != '}' && line[0] != '/' && line[0] != '#') definition = line;
      if (line.find("handOver_record(__func__);") == std::string::npos) continue;
      const std::string name = definedName(definition);
      EXPECT_FALSE(name.empty()) << entry.path() << ": " << definition;
      if (!name.empty()) setters.insert(name);
    }
  }
  return setters;
}

UserProfile group(const char* name, uint32_t privileges) {
  UserProfile u{};
  std::snprintf(u.cLoginNameA, sizeof u.cLoginNameA, "%s", name);
  u.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | privileges);
  return u;
}

// The demo's workspace (the sample standard and discipline locked, the workspace group logged in
// automatically), with a users file of its own whose group "Drafters" may draft.
class LoadedPlugIn : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"client", "appdata", "logs", "temp", "server/Users"}) fs::create_directories(dir_.file(d));
    fs::copy_file(QV_SAMPLES_DIR "/drawings/site-conforming.dgn", dir_.file("site.dgn"));
    QVLIB_LINKEDLISTNODE* list = users_createList();
    const UserProfile drafters = group("Drafters", USERPRIV_Conform | USERPRIV_Reporting | USERPRIV_Draft);
    users_appendProfile(list, &drafters);
    ASSERT_EQ(users_writeUsersFile(rt::fromUtf8(dir_.file("server/Users/Quorvex.pwl")).c_str(), list), 0);
    qvList_destroy(&list);
  }

  // The environment of the demo's workspace, then the extra variables.
  std::string environment(const std::string& extra) const {
    const std::string samples = QV_SAMPLES_DIR;
    return "QUORVEX_CLIENT_DIR='" + dir_.file("client/") + "' QUORVEX_CLIENT_BIN_PATH='" + dir_.file("client/bin/") +
           "' QUORVEX_SERVER_DIR='" + samples + "/server/' _QUORVEX_USERS_FILE='" +
           dir_.file("server/Users/Quorvex.pwl") + "' QUORVEX_STANDARDS_DIR='" + samples +
           "/Standards' _QUORVEX_DISCIPLINES_DIR='" + samples +
           "/Disciplines' QUORVEX_LOCK_STANDARD_NAME=Demo QUORVEX_LOCK_DISCIPLINE_NAME=Roads TEMP='" +
           dir_.file("temp") + "' _QUORVEX_DRAWINGSCALE_ALLOW_NONE=1 _QUORVEX_USERS_ALLOW_GROUPS=1 " +
           "_QUORVEX_USERS_CURRENT_GROUP=Drafters _QUORVEX_AUTOLOGIN_DEFAULTVALUE=1 APPDATA='" + dir_.file("appdata") +
           "' QUORVEX_LOG_FILE_DIR='" + dir_.file("logs") + "' ASAN_OPTIONS=detect_leaks=0 " + extra + " ";
  }

  // Runs dgnhost with the arguments and the key-ins as its input; what it wrote.
  std::string dgnhost(const std::string& extra, const std::string& arguments, const std::vector<std::string>& keyins) {
    std::ofstream in(dir_.file("keyins.txt"));
    for (const std::string& k : keyins) in << k << "\n";
    in.close();
    const std::string out = dir_.file("out.txt");
    const std::string command = environment(extra) + "timeout 120 '" QV_DGNHOST_PROGRAM "' " + arguments + " < '" +
                                dir_.file("keyins.txt") + "' > '" + out + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string text = rt::testing::readBytes(out);
    EXPECT_TRUE(WIFEXITED(status)) << text;
    return text;
  }

  rt::testing::TempDir dir_;
};

TEST_F(LoadedPlugIn, TheStartUpHandsEveryLinkOver) {
  const std::set<std::string> setters = settersInSources();
  ASSERT_FALSE(setters.empty());
  std::ofstream(dir_.file("empty.keyins")) << "";
  const std::string out = dgnhost("", "batch -s '" + dir_.file("empty.keyins") + "' --app '" QV_PLUGIN_LIBRARY
                                  "' --app '" QV_HANDOVER_PROBE "' '" + dir_.file("site.dgn") + "'", {});
  std::set<std::string> handed;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("handed over: ", 0) == 0) handed.insert(line.substr(13));
  for (const std::string& setter : setters)
    EXPECT_TRUE(handed.count(setter)) << setter << " is never called when the plug-in loads\n" << out;
}

// The drafting key-in without argument in a console of the shipped plug-in: logged in by the
// workspace, it opens the drafting menu on the loaded table; the option key-in that saves the
// tables' settings then tries each table's cache file, and one that cannot be written asks
// whether to go on (the console answers with the default).
TEST_F(LoadedPlugIn, TheDraftKeyinOpensTheDraftingMenuAndItsSaveAsksAfterATableItCannotWrite) {
  // A cache folder below a file cannot be made, so no table's cache file can be written.
  std::ofstream(dir_.file("blocker")) << "";
  const std::string env = "MS_MDLAPPS='" QV_SHIPPED_PLUGIN "' QUORVEX_CACHE_DIR='" + dir_.file("blocker/cache") + "'";
  const std::string out = dgnhost(env, "console '" + dir_.file("site.dgn") + "'",
                                  {"quorvex ftm open Demo", "quorvex draft", "dialog list", "quorvex draftoptions savetables",
                                   "exit"});
  EXPECT_NE(out.find("dialog " + std::to_string(DRAFTMENU_FIRST_ID) + " "), std::string::npos) << out;
  std::u16string asked = draftText::kSaveTableFailed;
  asked = asked.substr(0, asked.find(u"%s")) + u"Demo'";
  EXPECT_NE(out.find(rt::toUtf8(asked)), std::string::npos) << out;
  EXPECT_EQ(out.find("Draft' privilege"), std::string::npos) << out;
}

// With a cache folder that can be written the save rewrites the loaded table's cache file: a
// session that loads the table from its fresh cache leaves the file alone, one that also saves
// writes it again.
TEST_F(LoadedPlugIn, TheDraftingMenusSaveRewritesTheLoadedTablesCacheFile) {
  const std::string env = "MS_MDLAPPS='" QV_SHIPPED_PLUGIN "' QUORVEX_CACHE_DIR='" + dir_.file("cache") + "'";
  const std::string console = "console '" + dir_.file("site.dgn") + "'";
  dgnhost(env, console, {"quorvex ftm open Demo", "exit"});
  fs::path cache;
  for (const auto& entry : fs::recursive_directory_iterator(dir_.file("cache")))
    if (entry.path().filename() == "Demo.DICT") cache = entry.path();
  ASSERT_FALSE(cache.empty()) << "loading the table writes its cache file";
  const auto old = fs::last_write_time(cache) - std::chrono::hours(24);
  struct Case {
    std::vector<std::string> keyins;
    bool rewritten;
  } cases[] = {
      {{"quorvex ftm open Demo", "quorvex draft", "exit"}, false},
      {{"quorvex ftm open Demo", "quorvex draft", "quorvex draftoptions savetables", "exit"}, true},
  };
  for (const Case& c : cases) {
    fs::last_write_time(cache, old);
    const std::string out = dgnhost(env, console, c.keyins);
    EXPECT_EQ(fs::last_write_time(cache) != old, c.rewritten) << out;
  }
}

}  // namespace
