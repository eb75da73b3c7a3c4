// The plug-in's administration key-in QUORVEX DATABASE EDIT, typed into the dgnhost console, starts
// Dsnkeeper64 from the server folder with the product's file-DSN folder: while its window is open
// the user's default file-DSN folder is the product's, and when the window closes (here by a
// termination signal) the user's own folder is back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Common/userProfile.h"
#include "dsnkeeper_testing.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_registry.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvList/qvList.h"

namespace {

using dsnkeepertest::waitFor;

std::string defaultFolder() { return rt::osPath(rt::fromUtf8(dsnkeepertest::defaultFolder())); }

TEST(DsnkeeperFromThePlugin, TheDatabaseEditKeyinOpensTheWindowOnTheProductsFolderAndTheUsersFolderComesBack) {
  rt::testing::TempDir dir;
  namespace fs = std::filesystem;
  for (const char* d : {"client", "appdata", "logs", "server/bin", "server/Users", "server/Config", "File DSN", "Database",
                        "registry"})
    fs::create_directories(dir.file(d));
  // The server's administration file, as an installed server has it (without it the log-in warns first).
  std::ofstream(dir.file("server/Config/Global Configuration.cfg")) << "";
  win_regSetStoreFolder(rt::fromUtf8(dir.file("registry")).c_str());
  dsnkeepertest::setDefaultFolder(u"C:\\before");

  // The workspace's administrators, logged in automatically as their group.
  QVLIB_LINKEDLISTNODE* list = users_createList();
  UserProfile admins{};
  std::strcpy(admins.cLoginNameA, "Admins");
  admins.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | USERPRIV_Administrator);
  users_appendProfile(list, &admins);
  ASSERT_EQ(users_writeUsersFile(rt::fromUtf8(dir.file("server/Users/Quorvex.pwl")).c_str(), list), 0);
  qvList_destroy(&list);

  // Dsnkeeper64 of the server folder: the program itself, started through a script that notes
  // its process id first and gives it a session of its own, so it outlives the console's terminal.
  const std::string launcher = dir.file("server/bin/Dsnkeeper64.exe");
  std::ofstream(launcher) << "#!/bin/sh\necho $$ > '" << dir.file("dsnkeeper.pid") << "'\nexec setsid '" DSNKEEPER_PROGRAM "' \"$@\"\n";
  chmod(launcher.c_str(), 0755);
  // The console: the dialog that asks how to edit the data sources reads its steps from the
  // terminal, as a user answers it: the first choice (the data-source administrator), then OK.
  std::ofstream(dir.file("input.txt")) << "mdl load " QV_PLUGIN_LIBRARY "\nquorvex database edit\nset rBtn "
                                       << QVDIALOG_MSGBOX_ItemRadio1 << " 1\npress pBtn " << QVDIALOG_MSGBOX_ItemOK
                                       << "\nexit\n";

  const std::string env = "QUORVEX_CLIENT_DIR='" + dir.file("client/") + "' QUORVEX_SERVER_DIR='" + dir.file("server/") +
                          "' QUORVEX_CLIENT_BIN_PATH='" + dir.file("client/bin/") + "' QUORVEX_STANDARDS_DIR='" QV_SAMPLES_DIR "/Standards' _QUORVEX_DISCIPLINES_DIR='" QV_SAMPLES_DIR
                          "/Disciplines' QUORVEX_LOCK_STANDARD_NAME=Demo QUORVEX_LOCK_DISCIPLINE_NAME=Roads "
                          "_QUORVEX_USERS_ALLOW_GROUPS=1 _QUORVEX_USERS_CURRENT_GROUP=Admins _QUORVEX_AUTOLOGIN_DEFAULTVALUE=1 "
                          "_QUORVEX_FILEDSN_DIR='\"" + dir.file("File DSN/") + "\"' APPDATA='" + dir.file("appdata") +
                          "' QUORVEX_LOG_FILE_DIR='" + dir.file("logs") + "' WIN_REGISTRY_DIR='" + dir.file("registry") +
                          "' QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 ";
  // The console runs on a terminal (script(1) gives it one), since a console whose input is
  // piped answers dialogs with their defaults.
  const std::string command = env + "script -qefc \"'" QV_DGNHOST_PROGRAM "' console\" /dev/null < '" +
                              dir.file("input.txt") + "' > '" + dir.file("out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = rt::testing::readBytes(dir.file("out.txt"));
  const std::string folder = dir.file("File DSN");
  // The console ends normally (its exit code also counts start-up key-ins of the plug-in that
  // are not built yet).
  ASSERT_TRUE(WIFEXITED(status)) << out;
  ASSERT_TRUE(waitFor([&] { return defaultFolder() == folder; })) << defaultFolder() << "\n" << out;
  ASSERT_TRUE(waitFor([&] { return fs::exists(dir.file("dsnkeeper.pid")); }));
  const pid_t pid = std::stoi(rt::testing::readBytes(dir.file("dsnkeeper.pid")));
  ASSERT_GT(pid, 1);
  // Its arguments: the product's file-DSN folder and the database folder beside it.
  const std::string args = rt::testing::readBytes("/proc/" + std::to_string(pid) + "/cmdline");
  EXPECT_NE(args.find(std::string("\0", 1) + folder + std::string("\0", 1)), std::string::npos) << args;

  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  EXPECT_TRUE(waitFor([&] { return kill(pid, 0) != 0; }));
  EXPECT_TRUE(waitFor([&] { return defaultFolder() == "C:/before"; })) << defaultFolder();
  win_regSetStoreFolder(nullptr);
}

}  // namespace
