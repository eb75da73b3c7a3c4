// A report user in a dgnhost console of the shipped plug-in, logged in to the sample standard as
// the demo does (the standard "Demo" and discipline "Roads" locked, a workspace group logged in
// automatically), the console's input a pipe: the answers of the modal dialogs and file
// requests are queued with "dialog queue" before the key-in that opens them. The report dialog
// (32) opens through the report key-in; the job key-ins without a path save and open the job
// chosen in the file dialog, and the Excel export writes the workbook chosen there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Common/usersProfile.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvList/qvList.h"

namespace {

namespace fs = std::filesystem;

class ReportConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"client/bin", "appdata", "logs", "temp", "drawings", "jobs"}) fs::create_directories(dir / d);
    fs::copy(QV_SAMPLES "/Disciplines", dir / "Disciplines", fs::copy_options::recursive);
    fs::copy(QV_SAMPLES "/server", dir / "server", fs::copy_options::recursive);
    fs::copy_file(QV_SAMPLES "/drawings/site-conforming.dgn", dir / "drawings/site.dgn");
    fs::copy_file(QV_SAMPLES "/drawings/site-conforming.dgn", dir / "drawings/dropped plan.dgn");
    // The workspace's group may report.
    QVLIB_LINKEDLISTNODE* list = users_createList();
    UserProfile reporters{};
    std::snprintf(reporters.cLoginNameA, sizeof reporters.cLoginNameA, "%s", "Reporters");
    reporters.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | USERPRIV_ViewFeatureTables | USERPRIV_Conform |
                                                       USERPRIV_Reporting);
    users_appendProfile(list, &reporters);
    ASSERT_EQ(users_writeUsersFile(rt::fromUtf8(dir / "server/Users/Quorvex.pwl").c_str(), list), 0);
    qvList_destroy(&list);
  }

  // One console session over the drawing: the lines piped in, then "exit". Returns what it wrote.
  std::string session(std::vector<std::string> const& lines) {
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
        "/temp' _QUORVEX_DRAWINGSCALE_ALLOW_NONE=1 _QUORVEX_USERS_ALLOW_GROUPS=1 _QUORVEX_USERS_CURRENT_GROUP=Reporters "
        "_QUORVEX_AUTOLOGIN_DEFAULTVALUE=1 APPDATA='" + d + "/appdata' QUORVEX_CACHE_DIR='" + d +
        "/appdata/Cache/' QUORVEX_LOG_FILE_DIR='" + d +
        "/logs' WIN_SHELL_OPEN=/bin/true MS_MDLAPPS='" QV_PLUGIN_LIBRARY "' ASAN_OPTIONS=detect_leaks=0 ";
    const fs::path out = dir / ("session" + std::to_string(sessions) + ".out");
    const std::string command = env + "timeout 120 '" QV_DGNHOST_PROGRAM "' console '" + d + "/drawings/site.dgn' < '" +
                                in.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = rt::testing::readBytes(out);
    EXPECT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    return text;
  }

  // The report dialog opened through the report key-in (its feature tables chosen first).
  static std::vector<std::string> reportDialog(std::vector<std::string> const& then) {
    std::vector<std::string> lines{"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex report"};
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
  }

  rt::testing::TempDir dir;
  int sessions = 0;
};

// Without a path the job key-ins ask for the file: the save writes the job where the user chose,
// a later session's open reads it back; a cancelled open reads nothing.
TEST_F(ReportConsole, TheJobKeyinsWithoutAPathSaveAndOpenTheChosenJob) {
  const std::string job = dir / "jobs/site job.repjob";
  std::string out = session(reportDialog({"dialog queue file \"" + job + "\"", "quorvex report file saveas"}));
  ASSERT_TRUE(fs::exists(job)) << out;
  EXPECT_NE(rt::testing::readBytes(job).find("# Report Job File"), std::string::npos);
  out = session(reportDialog({"dialog queue file \"" + job + "\"", "quorvex report file open"}));
  EXPECT_NE(out.find("Opening report job: '" + job + "'"), std::string::npos) << out;
  out = session(reportDialog({"dialog queue file cancel", "quorvex report file open"}));
  EXPECT_EQ(out.find("Opening report job"), std::string::npos) << out;
}

// Without a path the Excel export's key-in writes the workbook the user chooses in the save
// dialog; a cancelled dialog writes none.
TEST_F(ReportConsole, TheExcelExportKeyinWithoutAPathWritesTheChosenWorkbook) {
  const std::string book = dir / "jobs/site.xlsx";
  session(reportDialog({"dialog queue file cancel", "quorvex report file exporttoxls"}));
  EXPECT_FALSE(fs::exists(book));
  const std::string out = session(reportDialog({"dialog queue file \"" + book + "\"", "quorvex report file exporttoxls"}));
  ASSERT_TRUE(fs::exists(book)) << out;
  EXPECT_EQ(rt::testing::readBytes(book).substr(0, 2), "PK") << "a workbook (a zip container)";
}

// Drawings dragged onto the report dialog join its list of design files.
TEST_F(ReportConsole, DrawingsDroppedOnTheReportDialogJoinItsList) {
  const std::string dropped = dir / "drawings/dropped plan.dgn";
  const std::string out = session(reportDialog({"dialog drop 32 \"" + dropped + "\"", "dialog text 32"}));
  EXPECT_NE(out.find("dialog drop: 1 of 1 files taken"), std::string::npos) << out;
  const size_t text = out.find("dialog 32 ");
  ASSERT_NE(text, std::string::npos) << out;
  EXPECT_NE(out.find("dropped plan.dgn", text), std::string::npos) << out;
}

}  // namespace
