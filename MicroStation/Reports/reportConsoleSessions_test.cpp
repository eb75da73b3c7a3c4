// A report user in a dgnhost console of the shipped plug-in, logged in to the sample standard as
// the demo does (the standard "Demo" and discipline "Roads" locked, a workspace group logged in
// automatically), the console's input a pipe: the answers of the modal dialogs and file
// requests are queued with "dialog queue" before the key-in that opens them. The report dialog
// (32) opens through the report key-in; the job key-ins without a path save and open the job
// chosen in the file dialog, and the Excel export writes the workbook chosen there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ReportConsole : public GroupConsole {
 protected:
  // The workspace's group may report.
  ReportConsole()
      : GroupConsole("Reporters", USERPRIV_ViewFeatureTables | USERPRIV_Conform | USERPRIV_Reporting, {"jobs"}) {}

  void SetUp() override {
    GroupConsole::SetUp();
    fs::copy_file(QV_SAMPLES "/drawings/site-conforming.dgn", dir / "drawings/dropped plan.dgn");
  }

  // The report dialog opened through the report key-in (its feature tables chosen first).
  static std::vector<std::string> reportDialog(std::vector<std::string> const& then) {
    std::vector<std::string> lines{"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex report"};
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
  }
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
