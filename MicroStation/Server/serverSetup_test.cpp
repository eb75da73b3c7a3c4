// Tests of the client installation: version names of the server's version folders, the client
// update decision table, the file comparison, the copy of a version folder (complete copies
// trusted, a copy stopped half-way copied again), the new client version in the client
// configuration file, the eight-line include block and the server file names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/serverSetup.h"
#include "MicroStation/Server/serverTesting.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"

namespace {

namespace fs = std::filesystem;

using qvtest::readFile;

class ClientSetup : public qvtest::ServerDialogFixture {
 protected:
  fs::path root() { return fs::path(dir.file("")); }
  void define(WCharCP name, const std::u16string& value) {
    mdlSystem_defineCfgVar(name, value.c_str(), ConfigurationVariableLevel::User);
  }
  std::u16string call(int (*get)(WCharP, WCharCP), WCharCP arg, int* status = nullptr) {
    WChar out[512] = {};
    const int s = get(out, arg);
    if (status) *status = s;
    return out;
  }
  // A server bin folder of one version with two application files.
  fs::path serverVersion(const char* version) {
    const fs::path folder = root() / "server/bin/MicroStation CONNECT" / version;
    fs::create_directories(folder);
    std::ofstream(folder / "Quorvex.ma") << "application " << version;
    std::ofstream(folder / "Quorvex.rsc") << "resources";
    return folder;
  }
};

TEST_F(ClientSetup, TheHighestNumberedVersionFolderKeepsItsOwnName) {
  struct Case {
    std::vector<const char*> folders;
    const char* highest;  // nullptr: none
  } cases[] = {
      {{"7", "12", "abc"}, "12"},
      {{"0805", "0700"}, "0805"},
      {{"abc", "R805"}, nullptr},
      {{}, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path versions = root() / ("versions" + std::to_string(n++));
    fs::create_directories(versions);
    for (const char* f : c.folders) fs::create_directories(versions / f);
    int status = -1;
    const std::u16string name = call(serverSetup_getHighestVersionName, rt::fromUtf8(versions.string()).c_str(), &status);
    SCOPED_TRACE(versions.string());
    if (c.highest) {
      EXPECT_EQ(status, 0);
      EXPECT_EQ(name, rt::fromUtf8(c.highest));
    } else {
      EXPECT_EQ(status, 0x8000);
    }
  }
  EXPECT_EQ(call(serverSetup_getDefaultVersionNameFromBinPath, u"C:\\Q\\bin\\MicroStation CONNECT\\805\\"), u"805");
  // The server's versions beside its bin path: 12 is newer than 7.
  define(u"_QUORVEX_SERVER_VERSION", u"7");
  const std::u16string bin = rt::fromUtf8((root() / "versions0/7").string());
  EXPECT_TRUE(serverSetup_isServerUpdateRequired(bin.c_str()));
  define(u"_QUORVEX_SERVER_VERSION", u"12");
  EXPECT_FALSE(serverSetup_isServerUpdateRequired(bin.c_str()));
}

TEST_F(ClientSetup, TheUpdateDecisionFollowsItsTableAndNumbersOneLine) {
  struct Case {
    bool check, force;
    const char16_t *client, *server;  // nullptr: undefined
    bool required;
  } cases[] = {
      {true, true, nullptr, nullptr, true},       // forced, nothing compared
      {true, false, nullptr, u"805", false},      // a version undefined
      {false, true, u"R805", u"r805", false},     // equal ignoring case
      {true, false, u"805", u"0805", true},       // text differs: a new version
      {false, true, u"700", u"805", true},        // forced by the caller
      {false, false, u"700", u"805", false},      // skipped
  };
  comLog_setThreshold(2);
  for (const Case& c : cases) {
    mdlSystem_resetCfgVars();
    if (c.client) define(u"_QUORVEX_CLIENT_VERSION", c.client);
    if (c.server) define(u"_QUORVEX_SERVER_VERSION", c.server);
    unsigned counter = 4;
    EXPECT_EQ(serverSetup_isClientUpdateRequired(c.check, c.force, &counter), c.required)
        << c.check << c.force << (c.client ? rt::toUtf8(c.client) : "-") << (c.server ? rt::toUtf8(c.server) : "-");
    EXPECT_EQ(counter, 5u);
  }
  // Below its level the line is not written and takes no number.
  comLog_setThreshold(1);
  define(u"_QUORVEX_CLIENT_VERSION", u"805");
  define(u"_QUORVEX_SERVER_VERSION", u"805");
  unsigned counter = 4;
  EXPECT_FALSE(serverSetup_isClientUpdateRequired(false, true, &counter));  // the level-2 match line
  EXPECT_EQ(counter, 4u);
  comLog_setThreshold(0);
}

TEST_F(ClientSetup, ACopyIsUpToDateOnlyWhenNotOlderAndOfTheSameSize) {
  auto info = [](uint32_t date, uint32_t time, uint32_t size) {
    findfileinfo f{};
    f.date = date;
    f.time = time;
    f.size = size;
    return f;
  };
  const uint32_t day = 12 | 5 << 8 | 2026 << 16, later = 13 | 5 << 8 | 2026 << 16;
  const uint32_t noon = 0 | 0 << 8 | 12 << 16, one = 0 | 0 << 8 | 13 << 16;
  struct Case {
    findfileinfo source, copy;
    bool outOfDate;
  } cases[] = {
      {info(day, noon, 10), info(day, noon, 11), true},   // same stamp, other size
      {info(day, noon, 10), info(day, one, 10), false},   // later time, same size
      {info(later, noon, 10), info(day, one, 10), true},  // earlier date, later time
      {info(day, one, 10), info(day, noon, 10), true},    // same date, earlier time
      {info(day, noon, 10), info(later, noon, 10), false},
  };
  for (const Case& c : cases) EXPECT_EQ(serverSetup_compareFileInfo(&c.source, &c.copy), c.outOfDate);
  EXPECT_FALSE(serverSetup_compareFileInfo(nullptr, &cases[0].copy));
}

TEST_F(ClientSetup, AVersionFolderIsCopiedWholeAndTheClientConfigurationNamesIt) {
  const fs::path server = serverVersion("805");
  const fs::path clientBin = root() / "client/bin/MicroStation CONNECT/700";
  fs::create_directories(clientBin);
  fs::create_directories(root() / "client/Config");
  const fs::path config = root() / "client/Config/Quorvex.cfg";
  std::ofstream(config) << "QUORVEX_SERVER_DIR = x/\n_QUORVEX_CLIENT_VERSION = 700\n";
  gSettings.adminState.bCheckClientUpdates = 1;
  const fs::path target = root() / "client/bin/MicroStation CONNECT/805";
  // A copy stopped half-way by an earlier run: a target with one file of two, and a staging folder.
  fs::create_directories(target);
  std::ofstream(target / "Quorvex.ma") << "appl";
  fs::create_directories(root() / "client/bin/MicroStation CONNECT/.~805.copying");
  EXPECT_EQ(serverSetup_updateAppFiles(rt::fromUtf8(server.string()).c_str(), rt::fromUtf8(clientBin.string()).c_str(),
                                       rt::fromUtf8(config.string()).c_str(), 0),
            0);
  EXPECT_EQ(readFile(target / "Quorvex.ma"), "application 805");
  EXPECT_EQ(readFile(target / "Quorvex.rsc"), "resources");
  EXPECT_NE(readFile(config).find("_QUORVEX_CLIENT_VERSION = 805"), std::string::npos) << readFile(config);
  std::vector<std::string> versions;
  for (const auto& e : fs::directory_iterator(root() / "client/bin/MicroStation CONNECT"))
    versions.push_back(e.path().filename().string());
  std::sort(versions.begin(), versions.end());
  EXPECT_EQ(versions, (std::vector<std::string>{"700", "805"}));
  // A complete copy is trusted: nothing is copied again (a file of its own stays).
  std::ofstream(target / "local.txt") << "mine";
  EXPECT_EQ(serverSetup_updateAppFiles(rt::fromUtf8(server.string()).c_str(), rt::fromUtf8(clientBin.string()).c_str(),
                                       nullptr, 0),
            0);
  EXPECT_EQ(readFile(target / "local.txt"), "mine");
  // With the client updates switched off a different version is not copied.
  gSettings.adminState.bCheckClientUpdates = 0;
  const fs::path newer = serverVersion("900");
  EXPECT_EQ(serverSetup_updateAppFiles(rt::fromUtf8(newer.string()).c_str(), rt::fromUtf8(clientBin.string()).c_str(),
                                       rt::fromUtf8(config.string()).c_str(), 0),
            0x8000);
  EXPECT_FALSE(fs::exists(root() / "client/bin/MicroStation CONNECT/900"));
  EXPECT_NE(readFile(config).find("_QUORVEX_CLIENT_VERSION = 805"), std::string::npos);
}

// Bin paths are written with a final separator: an existing client bin folder is found, so the
// newer server version is copied beside it instead of a forced update that aborts.
TEST_F(ClientSetup, AClientBinFolderWrittenWithATrailingSeparatorIsFound) {
  const fs::path server = serverVersion("0801");
  const fs::path clientBin = root() / "client/bin/MicroStation CONNECT/0700";
  fs::create_directories(clientBin);
  fs::create_directories(root() / "client/Config");
  define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i");
  define(u"QUORVEX_SERVER_BIN_PATH", rt::fromUtf8(server.string()) + u"\\");
  define(u"_QUORVEX_SERVER_VERSION", u"0801");
  define(u"_QUORVEX_CLIENT_VERSION", u"0700");
  std::strcpy(gSettings.adminState.cClientPathA, dir.file("client/").c_str());
  gSettings.adminState.bCheckClientUpdates = 1;
  for (const char16_t* separator : {u"\\", u"/"}) {
    SCOPED_TRACE(rt::toUtf8(separator));
    fs::remove_all(clientBin.parent_path() / "0801");
    std::ofstream(root() / "client/Config/MSV8i.cfg", std::ios::trunc) << "_QUORVEX_CLIENT_VERSION = 0700\n";
    define(u"QUORVEX_CLIENT_BIN_PATH", rt::fromUtf8(clientBin.string()) + separator);
    EXPECT_EQ(serverSetup_checkForUpdates(false, nullptr), 0);
    EXPECT_EQ(readFile(clientBin.parent_path() / "0801/Quorvex.ma"), "application 0801");
    EXPECT_NE(readFile(root() / "client/Config/MSV8i.cfg").find("_QUORVEX_CLIENT_VERSION = 0801"), std::string::npos);
    define(u"_QUORVEX_CLIENT_VERSION", u"0700");
  }
}

// The start-up check: a configured client (both folders and the client bin path) is left as it is;
// a client without its bin path is configured without a question when the server folder is
// known (asked only when the site wants it), and configuring fails when the server folder holds
// no application file; without a server folder the user is asked.
TEST_F(ClientSetup, TheStartUpCheckConfiguresOnlyAClientThatIsNotConfigured) {
  gSettings.currentUser.ulPrivileges = USERPRIV_Configure;
  define(u"APPDATA", rt::fromUtf8(dir.file("appdata")));
  define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i");
  const fs::path written = root() / "client/Config/MSV8i.cfg";
  const std::u16string server = rt::fromUtf8(dir.file("server/"));
  struct Case {
    const char* what;
    bool clientBin, serverDir, serverApplication, askSwitch, batch;
    const char* answers;
    int status;
    bool configured;
    const char16_t* box;  // the start of the last message box shown, or null for none
  };
  const Case cases[] = {
      {"configured", true, true, true, false, false, "", 0, false, nullptr},
      {"no bin path: configured silently", false, true, true, false, false, "", 0, true, nullptr},
      {"no bin path, the site asks, Cancel", false, true, true, true, false, "answer cancel\n", 0x8000, false,
       u"Quorvex client has not been configured"},
      {"no bin path, the site asks, OK", false, true, true, true, false, "answer ok\n", 0, true,
       u"Quorvex client has not been configured"},
      {"no application file on the server (batch)", false, true, false, false, true, "answer ok\n", 0x8000, false,
       u"The 'Quorvex Server Path' is incorrect."},
      {"no server folder: asked, Cancel", true, false, true, false, false, "answer cancel\n", 0x8000, false,
       u"Quorvex client has not been configured"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mdlSystem_resetCfgVars();
    gSettings.adminState = {};
    gSettings.runtime.bBatchActive = c.batch;
    dlgHost_reset();
    fs::remove_all(root() / "client");
    fs::remove_all(root() / "server");
    define(u"APPDATA", rt::fromUtf8(dir.file("appdata")));
    define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i");
    define(u"QUORVEX_CLIENT_DIR", rt::fromUtf8(dir.file("client/")));
    if (c.serverDir) define(u"QUORVEX_SERVER_DIR", server);
    if (c.clientBin) define(u"QUORVEX_CLIENT_BIN_PATH", rt::fromUtf8(dir.file("client/bin/")));
    if (c.askSwitch) define(u"_QUORVEX_SERVER_SHOWMSG_NOCLIENT", u"1");
    if (c.serverApplication) serverVersion("0801");
    if (*c.answers) script(c.answers);
    unsigned counter = 1;
    EXPECT_EQ(serverConfig_checkForClientInstall(nullptr, &counter), c.status);
    EXPECT_EQ(fs::exists(written), c.configured);
    if (c.box) {
      EXPECT_EQ(lastBox().rfind(c.box, 0), 0u) << rt::toUtf8(lastBox());
    } else {
      EXPECT_EQ(dlgHost_shownCount(), 0);
    }
    if (c.status == 0 && !c.configured) {
      EXPECT_EQ(counter, 7u) << "six numbered lines";
    }
    // A client configured here loads the server's version folder.
    if (c.configured) {
      EXPECT_NE(readFile(written).find("_QUORVEX_SERVER_VERSION = 0801\r\n"), std::string::npos);
    }
  }
  gSettings.runtime.bBatchActive = 0;
}

TEST_F(ClientSetup, ACopierKilledHalfWayNeverLeavesAVersionFolderThatLooksInstalled) {
  const fs::path server = root() / "server/bin/MicroStation CONNECT/805";
  fs::create_directories(server);
  const std::string block(4096, 'q');
  for (int i = 0; i < 400; ++i) std::ofstream(server / ("part" + std::to_string(i) + ".dll")) << block << i;
  const fs::path clientBin = root() / "client/bin/MicroStation CONNECT/700", target = clientBin.parent_path() / "805";
  fs::create_directories(clientBin);
  gSettings.adminState.bCheckClientUpdates = 1;
  const std::u16string serverPath = rt::fromUtf8(server.string()), clientPath = rt::fromUtf8(clientBin.string());
  auto complete = [&] {
    for (int i = 0; i < 400; ++i)
      if (readFile(target / ("part" + std::to_string(i) + ".dll")) != block + std::to_string(i)) return false;
    return true;
  };
  for (int delayUs : {0, 2000, 20000}) {
    SCOPED_TRACE(delayUs);
    fs::remove_all(target);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(serverSetup_updateAppFiles(serverPath.c_str(), clientPath.c_str(), nullptr, 0) == 0 ? 0 : 1);
    usleep(delayUs);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Wherever the kill came, the version folder is complete or not there at all.
    EXPECT_TRUE(!fs::exists(target) || complete());
    // The next check copies what is missing and trusts only a complete folder.
    EXPECT_EQ(serverSetup_updateAppFiles(serverPath.c_str(), clientPath.c_str(), nullptr, 0), 0);
    EXPECT_TRUE(complete());
  }
}

TEST_F(ClientSetup, AnOldApplicationConfigurationGetsTheEightLineIncludeBlock) {
  fs::create_directories(root() / "appl");
  fs::create_directories(root() / "server/Config");
  std::ofstream(root() / "server/Config/Networked_Workspace_Settings_for_MicroStation_v10.cfg") << "X = 1\n";
  define(u"_USTN_APPL", dir.win("appl") + u"\\");
  define(u"QUORVEX_SERVER_DIR", dir.win("server") + u"\\");
  define(u"QUORVEX_SERVER_BIN_PATH", dir.win("server\\bin"));
  const fs::path app = root() / "appl/Quorvex.cfg";
  const std::string include = "$(QUORVEX_SERVER_DIR)Config\\Networked_Workspace_Settings_for_MicroStation_v10.cfg";
  const std::string block = "#\r\n# Include the template client configuration file located on the server, if it is found.\r\n#\r\n"
                            "%if !defined (QUORVEX_SERVER_DIR)\r\n\t%if exists (" + include + ")\r\n\t\t%include " + include +
                            "\r\n\t%endif\r\n%endif\r\n";
  for (auto [version, rewritten] : {std::pair{u"60500", false}, std::pair{u"60499", true}}) {
    std::ofstream(app, std::ios::trunc) << "OLD CONTENT\n";
    define(u"_QUORVEX_CLIENT_VERSION", version);
    unsigned counter = 0;
    EXPECT_EQ(serverSetup_checkForUpdates(false, &counter), 0x8000);  // no client bin path defined
    EXPECT_EQ(readFile(app), rewritten ? block : "OLD CONTENT\n") << rt::toUtf8(version);
  }
  // Without the server's networked settings the file is left alone.
  fs::remove(root() / "server/Config/Networked_Workspace_Settings_for_MicroStation_v10.cfg");
  std::ofstream(app, std::ios::trunc) << "OLD CONTENT\n";
  serverSetup_checkForUpdates(false, nullptr);
  EXPECT_EQ(readFile(app), "OLD CONTENT\n");
}

TEST_F(ClientSetup, ServerFilesAreNamedByTheVariableWhileItIsDefined) {
  std::strcpy(gSettings.adminState.cServerPathA, "D:\\Srv");
  EXPECT_EQ(call(serverSetup_getDefaultServerConfigFile, u"Version"), u"D:\\Srv\\Config\\Version.cfg");
  char menu[256] = {};
  ASSERT_EQ(serverSetup_getDefaultServerMenuFile(menu, "QUORVEX_SERVER_DIR", "D:\\Srv\\", "MicroStation"), 0);
  EXPECT_STREQ(menu, "D:\\Srv\\Menus\\MicroStation.menu");
  define(u"QUORVEX_SERVER_DIR", u"E:\\Other\\");
  EXPECT_EQ(call(serverSetup_getDefaultServerConfigFile, u"Global Configuration"),
            u"$(QUORVEX_SERVER_DIR)Config\\Global Configuration.cfg");
  ASSERT_EQ(serverSetup_getDefaultServerMenuFile(menu, "QUORVEX_SERVER_DIR", "D:\\Srv\\", "MicroStation"), 0);
  EXPECT_STREQ(menu, "$(QUORVEX_SERVER_DIR)Menus\\MicroStation.menu");
  WChar path[256] = {};
  ASSERT_EQ(serverSetup_getDefaultServerPath(path, u"D:\\Srv", 256), 0);
  EXPECT_EQ(std::u16string(path), u"D:\\Srv\\");
}

// The server has versions 0801 (deployed) and 0805; an administrator logs in.
class ServerUpgrade : public ClientSetup {
 protected:
  void SetUp() override {
    ClientSetup::SetUp();
    serverVersion("0801");
    serverVersion("0805");
    fs::create_directories(root() / "server/Config");
    fs::create_directories(root() / "client/Config");
    std::ofstream(root() / "server/Config/Global Configuration.cfg") << "ADMIN = 1\n";
    std::ofstream(root() / "server/Config/Version.cfg") << "_QUORVEX_SERVER_VERSION = 0801\n";
    std::ofstream(root() / "client/Config/MSV8i.cfg")
        << "QUORVEX_CHECK_SERVER_UPDATES = 1\n_QUORVEX_SERVER_VERSION = 0801\n";
    define(u"QUORVEX_SERVER_DIR", dir.win("server") + u"\\");
    define(u"QUORVEX_CURRENT_PLATFORM", u"MSV8i");
    define(u"_QUORVEX_CONFIG_FILE", dir.win("server\\Config\\Global Configuration.cfg"));
    define(u"QUORVEX_SERVER_BIN_PATH", dir.win("server\\bin\\MicroStation CONNECT\\0801"));
    define(u"_QUORVEX_SERVER_VERSION", u"0801");
    std::strcpy(gSettings.adminState.cClientPathA, rt::toUtf8(dir.win("client")).c_str());
  }
  std::string radioChoice(int choice) { return qvtest::radio(choice); }
};

TEST_F(ServerUpgrade, TheInstallersSwitchUpgradesWithoutAQuestionToTheFoldersOwnName) {
  std::ofstream(root() / "server/Config/MicroStation.INI") << "[Other]\nAutoPatchServer=1\n[installer]\n autopatchserver = 1\n";
  EXPECT_TRUE(serverConfig_isAutoPatchServer());
  EXPECT_TRUE(serverConfig_checkForNewerServerVersions());
  EXPECT_EQ(readFile(root() / "server/Config/Version.cfg"), "_QUORVEX_SERVER_VERSION = 0805\n");
  EXPECT_EQ(dlgHost_shownCount(), 0);
  // Any other value of the switch asks.
  std::ofstream(root() / "server/Config/MicroStation.INI", std::ios::trunc) << "[Installer]\nAutoPatchServer=0\n";
  EXPECT_FALSE(serverConfig_isAutoPatchServer());
}

TEST_F(ServerUpgrade, TheQuestionQueuesTheUpgradeOrStopsAskingForTheRunOrForGood) {
  script(radioChoice(0));
  EXPECT_TRUE(serverConfig_checkForNewerServerVersions());
  ASSERT_EQ(queued().size(), 1u);
  InputQueueEntry e{};
  ASSERT_TRUE(inputHost_getSent(0, &e));
  EXPECT_EQ(e.commandNumber, 0x0319090000000000ull);
  EXPECT_EQ(std::u16string(e.argument), u"1");
  EXPECT_EQ(readFile(root() / "server/Config/Version.cfg"), "_QUORVEX_SERVER_VERSION = 0801\n");
  // Never again: written into the client configuration, and not asked again.
  script(radioChoice(2));
  EXPECT_FALSE(serverConfig_checkForNewerServerVersions());
  EXPECT_EQ(readFile(root() / "client/Config/MSV8i.cfg"),
            "QUORVEX_CHECK_SERVER_UPDATES = 0\n_QUORVEX_SERVER_VERSION = 0801\n");
  EXPECT_FALSE(serverConfig_checkForNewerServerVersions());
}

TEST_F(ServerUpgrade, TheAdministrationFileIsReadOrMadeFromTheTemplate) {
  const std::u16string admin = dir.win("server\\Config\\Global Configuration.cfg"),
                       version = dir.win("server\\Config\\Version.cfg"),
                       templ = dir.win("server\\Config\\Bentley_Platforms_Template.cfg");
  comLog_setThreshold(2);  // every numbered line written
  unsigned counter = 7;
  EXPECT_EQ(serverConfig_readAdminConfig(admin.c_str(), version.c_str(), templ.c_str(), &counter), 0);
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"ADMIN"));
  EXPECT_EQ(counter, 10u) << "found, version found, version set";
  // Missing: the template is copied into its place.
  fs::remove(root() / "server/Config/Global Configuration.cfg");
  std::ofstream(root() / "server/Config/Bentley_Platforms_Template.cfg") << "TEMPLATE = 1\n";
  EXPECT_EQ(serverConfig_readAdminConfig(admin.c_str(), version.c_str(), templ.c_str(), nullptr), 0);
  EXPECT_EQ(readFile(root() / "server/Config/Global Configuration.cfg"), "TEMPLATE = 1\n");
  EXPECT_TRUE(mdlSystem_isCfgVarDefined(u"TEMPLATE"));
  // Neither: the defaults stay, and the user is told.
  fs::remove(root() / "server/Config/Global Configuration.cfg");
  fs::remove(root() / "server/Config/Bentley_Platforms_Template.cfg");
  script("answer ok\n");
  EXPECT_EQ(serverConfig_readAdminConfig(admin.c_str(), version.c_str(), templ.c_str(), nullptr), 0x8000);
  EXPECT_NE(lastBox().find(u"WARNING: Could not locate administration file:"), std::u16string::npos);
  EXPECT_EQ(serverConfig_readAdminConfig(nullptr, version.c_str(), templ.c_str(), nullptr), 0x8000);
}

}  // namespace
