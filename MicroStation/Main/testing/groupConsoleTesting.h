// A workspace group in dgnhost consoles of the shipped plug-in, logged in to the sample standard
// as the demo does (the standard "Demo" and discipline "Roads" locked, the group logged in
// automatically), the console's input a pipe. The test's folder holds the client and server
// folders, the sample disciplines and server, the drawing drawings/site.dgn (a copy of
// site-conforming.dgn) and the users file with the group. The including target defines
// QV_SAMPLES, QV_PLUGIN_LIBRARY and QV_DGNHOST_PROGRAM.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvList/qvList.h"

// The texts in a session's output in this order; the first one missing, or "" when all are there.
inline std::string missingInOrder(std::string const& out, std::vector<std::string> const& texts) {
  size_t at = 0;
  for (std::string const& text : texts) {
    const size_t found = out.find(text, at);
    if (found == std::string::npos) return text;
    at = found + text.size();
  }
  return "";
}

class GroupConsole : public ::testing::Test {
 protected:
  // The group's name and privileges (USERPRIV_Group is added), and the folders it needs beside
  // the workspace's own.
  GroupConsole(const char* group, uint32_t privileges, std::vector<std::string> folders)
      : group_(group), privileges_(privileges), folders_(std::move(folders)) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    for (const char* d : {"client/bin", "appdata", "logs", "temp", "drawings"}) fs::create_directories(dir / d);
    for (std::string const& d : folders_) fs::create_directories(dir / d);
    fs::copy(QV_SAMPLES "/Disciplines", dir / "Disciplines", fs::copy_options::recursive);
    fs::copy(QV_SAMPLES "/server", dir / "server", fs::copy_options::recursive);
    fs::copy_file(QV_SAMPLES "/drawings/site-conforming.dgn", dir / "drawings/site.dgn");
    writeGroup(0);
  }

  // The users file with the workspace's group, its privileges and the extra ones.
  void writeGroup(uint32_t extra) {
    QVLIB_LINKEDLISTNODE* list = users_createList();
    UserProfile profile{};
    std::snprintf(profile.cLoginNameA, sizeof profile.cLoginNameA, "%s", group_.c_str());
    profile.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | privileges_ | extra);
    users_appendProfile(list, &profile);
    ASSERT_EQ(users_writeUsersFile(rt::fromUtf8(dir / "server/Users/Quorvex.pwl").c_str(), list), 0);
    qvList_destroy(&list);
  }

  // One console session over the drawing: the lines piped in, then "exit"; extraEnv holds
  // variable assignments for this session alone. Returns what it wrote.
  std::string session(std::vector<std::string> const& lines, std::string const& extraEnv = "") {
    namespace fs = std::filesystem;
    const fs::path in = dir / ("session" + std::to_string(++sessions) + ".in");
    {
      std::ofstream f(in);
      for (std::string const& l : lines) f << l << "\n";
      f << "exit\n";
    }
    const std::string d = dir.path();
    const std::string env =
        "QUORVEX_CLIENT_DIR='" + d + "/client/' QUORVEX_CLIENT_BIN_PATH='" + d + "/client/bin/' QUORVEX_SERVER_DIR='" + d +
        "/server/' QUORVEX_STANDARDS_DIR='" QV_SAMPLES "/Standards' _QUORVEX_DISCIPLINES_DIR='" + d +
        "/Disciplines' QUORVEX_LOCK_STANDARD_NAME=Demo QUORVEX_LOCK_DISCIPLINE_NAME=Roads TEMP='" + d +
        "/temp' _QUORVEX_DRAWINGSCALE_ALLOW_NONE=1 _QUORVEX_USERS_ALLOW_GROUPS=1 _QUORVEX_USERS_CURRENT_GROUP=" + group_ +
        " _QUORVEX_AUTOLOGIN_DEFAULTVALUE=1 APPDATA='" + d + "/appdata' QUORVEX_CACHE_DIR='" + d +
        "/appdata/Cache/' QUORVEX_LOG_FILE_DIR='" + d + "/logs' " + workspaceEnv() +
        " WIN_SHELL_OPEN=/bin/true MS_MDLAPPS='" QV_PLUGIN_LIBRARY "' ASAN_OPTIONS=detect_leaks=0 " + extraEnv + " ";
    const fs::path out = dir / ("session" + std::to_string(sessions) + ".out");
    const std::string command = env + "timeout 120 '" QV_DGNHOST_PROGRAM "' console '" + d + "/drawings/site.dgn' < '" +
                                in.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = rt::testing::readBytes(out);
    EXPECT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    return text;
  }

  // Variables every session of the fixture sets beside the workspace's (none by default).
  virtual std::string workspaceEnv() const { return ""; }

  rt::testing::TempDir dir;
  int sessions = 0;

 private:
  std::string group_;
  uint32_t privileges_;
  std::vector<std::string> folders_;
};
