// Dialogs that no key-in opens by itself, reached in a dgnhost console of the shipped plug-in the
// way a drafter reaches them, on the sample standard: the console runs on a terminal (script(1)),
// so a modal dialog takes the lines typed while it is open as its steps. A command of a modal
// dialog's button runs while the dialog is open (the session runs the queue between its steps).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/rt_temp_dir.h"
#include "sampleWorkstation.h"

namespace {

struct Case {
  const char* name;
  sampleWorkstation::Settings settings;  // beside the workstation's
  std::vector<std::string> lines;        // key-ins, and the steps of the modal dialogs they open
  std::vector<std::string> expected;     // in the session's output, in this order
};

void PrintTo(Case const& c, std::ostream* out) { *out << c.name; }

// Conform's first steps on site-faults-a.dgn: the dictionary open, the tool open, the scan started.
const std::vector<std::string> kConformStarted = {"quorvex ftm open Demo", "quorvex conform single",
                                                  "dialog do 30 press pBtn 34014"};

std::vector<std::string> joined(std::vector<std::string> a, std::vector<std::string> const& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Case kCases[] = {
    // The cell selector (dialog 49) asks for the cell that replaces one of the wrong name: Change
    // with "Manhole" chosen for the cell "CHAMBER" (the fourth element the scan stops at).
    {"TheCellSelectorOpensWhenChangeReplacesACell",
     {},
     joined(kConformStarted, {"dialog do 30 press pBtn 34015", "dialog do 30 press pBtn 34015",
                              "dialog do 30 press pBtn 34015", "dialog text 30", "dialog do 30 select lBox 36913 6",
                              "dialog do 30 press pBtn 34016", "cancel"}),
     {"Name: 'CHAMBER'", "dialog 49 \"Select Cell\" is open"}},
    // The enter-text dialog (66) asks for a model name that follows the naming convention when
    // Change fixes a model name; its Help button explains the templates while it is open.
    {"TheEnterTextDialogOpensForANewModelNameAndItsHelpExplainsTheTemplates",
     {{"_QUORVEX_CONVENTION_MODELNAME", "Site-*"}, {"_QUORVEX_CONVENTION_MODELNAME_PROMPT", "1"}},
     joined(kConformStarted, {"dialog text 30", "dialog do 30 select lBox 36913 0", "dialog do 30 press pBtn 34016",
                              "press pBtn 34140", "ok", "cancel"}),
     {"Invalid model name: 'Default'", "dialog 66 \"Enter the new Model Name\" is open",
      "The user defined string must match one of the templates below:", "Site-*"}},
    // The report viewer (dialog 36) opens from the report dialog once a report exists: the
    // report folder named at the first report, the drawing's report generated, View Report; a
    // kind chosen by its radio button shows that table, a colour's icon drawn in that colour.
    {"TheReportViewerOpensOnceAReportIsGeneratedAndShowsTheKindChosen",
     {},
     {"quorvex ftm open Demo", "quorvex report", "ok", "type dTxt 59700 \"Site\"", "press pBtn 60000",
      "dialog do 32 press pBtn 34047", "o", "dialog do 32 press pBtn 34037", "dialog do 36 set rBtn 40113 1",
      "dialog text 36"},
     {"Total number of errors = 5", "dialog 36 \"Viewing Report: 'Untitled'\"", "rBtn 40113 \"Error Summary\" = chosen",
      "columns: Design_File | Feature_Type", "| 3 {icon -76 #FF0000 on #000F0F} |", "CHAMBER"}},
};

class DialogSession : public ::testing::TestWithParam<Case> {
 protected:
  std::string run(Case const& c) {
    sampleWorkstation::Settings settings = sampleWorkstation::make(dir_);
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    settings.push_back({"MS_MDLAPPS", QV_PLUGIN_LIBRARY});
    std::string env;
    for (auto const& [name, value] : settings) env += name + "='" + value + "' ";
    std::ofstream in(dir_.file("in.txt"));
    for (std::string const& line : c.lines) in << line << "\n";
    in << "exit\n";
    in.close();
    // A line taken by a dialog it was not meant for would leave the console waiting for input:
    // the session is stopped after two minutes.
    const std::string command = env + "ASAN_OPTIONS=detect_leaks=0 timeout 120 script -qefc \"'" QV_DGNHOST_PROGRAM
                                "' console '" + dir_.file("site.dgn") + "'\" /dev/null < '" + dir_.file("in.txt") +
                                "' > '" + dir_.file("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string out = rt::testing::readBytes(dir_.file("out.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    return out;
  }
  rt::testing::TempDir dir_;
};

TEST_P(DialogSession, Reaches) {
  Case const& c = GetParam();
  const std::string out = run(c);
  // The typed lines come back first (the terminal echoes them); what the session printed follows.
  size_t at = out.find(sampleWorkstation::kLoggedIn);
  ASSERT_NE(at, std::string::npos) << out;
  for (std::string const& text : c.expected) {
    const size_t found = out.find(text, at);
    EXPECT_NE(found, std::string::npos) << "\"" << text << "\" after what came before it\n" << out;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(out.find("no handler for command"), std::string::npos) << out;
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Sample, DialogSession, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

}  // namespace
