// Dialogs that no key-in opens by itself, reached in a dgnhost console of the shipped plug-in the
// way a drafter reaches them, on the sample standard: the console runs on a terminal (script(1)),
// so a modal dialog takes the lines typed while it is open as its steps. A command of a modal
// dialog's button runs while the dialog is open (the session runs the queue between its steps).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/dialogmgr/DialogRender.h"
#include "platform/testing/rt_temp_dir.h"
#include "sampleWorkstation.h"

namespace {

struct Case {
  const char* name;
  sampleWorkstation::Settings settings;  // beside the workstation's
  std::vector<std::string> lines;        // key-ins, and the steps of the modal dialogs they open
  std::vector<std::string> expected;     // in the session's output, in this order
  std::vector<std::string> absent = {};  // nowhere in what the session printed
  const char* drawing = nullptr;         // the drawing as JSON (dgnhost import), else site-faults-a.dgn
};

// A road boundary (the plot border) with a construction line inside it and one outside.
constexpr char kBorderedDrawing[] = R"({"format": "dgnhost design file", "version": 1, "fileName": "site.dgn",
 "levels": {"list": [{"id": 64, "code": 0, "name": "Default"}, {"id": 70, "code": 6, "name": "Road-Boundary"},
                     {"id": 90, "code": 26, "name": "Construction"}]},
 "models": [{"id": 0, "name": "Default", "is3d": false, "units": {"uorPerMaster": 1000.0, "subPerMaster": 1000.0,
   "masterLabel": "m", "subLabel": "mm", "unitSystem": 1}, "elements": [
  {"type": 6, "level": 70, "display": {"colour": 6, "weight": 3, "style": 0},
   "body": {"points": [[0, 0], [50000, 0], [50000, 20000], [0, 20000], [0, 0]]}},
  {"type": 4, "level": 90, "display": {"colour": 1, "weight": 2, "style": 0}, "body": {"points": [[1000, 1000], [20000, 1000]]}},
  {"type": 4, "level": 90, "display": {"colour": 1, "weight": 2, "style": 0}, "body": {"points": [[60000, 1000], [80000, 1000]]}}]}]})";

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
    // The feature picker (dialog 64) opens from the report dialog's search and replace page when
    // the search matches a chosen feature; a row's tool tip is its feature's description, shown
    // while the picker waits ("dialog text"), and the right button on the string filter's pop-up
    // is taken.
    {"ThePickerShowsARowsDescriptionAsItsTip",
     {},
     {"quorvex ftm open Demo", "quorvex report", "ok", "type dTxt 59700 \"Site\"", "press pBtn 60000",
      "dialog do 32 page tbPL 42321 3", "dialog do 32 set oBtn 37192 2", "hover lBox 36927 5 6", "dialog text",
      "press iPop 55000 right", "cancel"},
     {"dialog 64 \"Select a Feature\" is open", "iPop 55000", "lBox 36927 (5 rows)", "Road Name",
      "balloon \"Road name\""},
     {"script line", "cannot be applied"}},
    // Conform's hide mode shows the elements like the one it stopped on (the construction line
    // inside the road boundary) only inside the plot border while elements outside it are
    // ignored: the view's display set holds the line at position 2, not the one at 3.
    {"TheHideModeShowsOnlyWhatLiesInsideThePlotBorder",
     {{"_QUORVEX_BORDERSHEETS_PLOT_SHAPE", "Roads.Road Boundary"}, {"_QUORVEX_BORDERSHEETS_IGNORE_OUTSIDE", "1"}},
     joined(kConformStarted, {"dialog text 30", "quorvex conform hide", "view text 0"}),
     {"Level: 'Construction'", "view 0 display set\r\n2 4\r\n"},
     {"3 4"},
     kBorderedDrawing},
    // The drawing-scale panel (dialog 39) lives inside the Conform dialog: its items, bound to the
    // drawing-scale settings, are pressed there and its hook refreshes it (with the drawing scale
    // off, the active scale's combo box goes and its buttons and sources are disabled).
    {"TheDrawingScalePanelIsPressedInsideTheConformDialog",
     {},
     {"quorvex ftm open Demo", "quorvex conform single", "dialog text 30", "dialog do 30 toggle tBtn 35371",
      "dialog text 30"},
     {"cntr 55003 panel 39 \"Drawing Scale\"", "tBtn 35371 \"Apply drawing scale\" = on",
      "cmbo 38054 \"Active scale:\"", "pBtn 34073 \"Save\" [enabled]", "cntr 55003 panel 39 \"Drawing Scale\"",
      "tBtn 35371 \"Apply drawing scale\" = off", "pBtn 34073 \"Save\" [disabled]",
      "rBtn 40127 \"Design file\" = chosen [disabled]"}},
    // The street light's placement opens the tool settings with its option buttons filled from the
    // definitions, no other dialog open; DQM id removal shows its mode radios there, and the fence
    // mode chosen there asks for a fence at the next data point; the typed cell shows the label
    // letter chosen before.
    {"TheToolSettingsShowTheStreetLightsChoicesAndTheRemovalModes",
     {{"DQM_STREETLIGHTS_DEF_FILE", QV_DQM_SAMPLES "/urd-sl-dec.ctl"},
      {"DQM_STREETLIGHTS_VALID_FILE", QV_DQM_SAMPLES "/urd-sl-dec-valid.ctl"}},
     {"duvad decstreetlight place", "dialog list", "dialog text -79", "dialog do -79 set oBtn 37326 3",
      "dialog text -79", "duvad removeid", "dialog do -79 set rBtn 40175 1", "dialog text -79", "xy=0,0",
      "duvad place cellwithtype", "dialog text -79"},
     {"dialog -79 \"Tool Settings\"", "oBtn 37320 \"Pole:\" = \"Pole A\"", "oBtn 37321 \"Bracket:\" = \"(NO BRACKET)\"",
      "oBtn 37322 \"Luminaire:\" = \"LED 40 W\"", "oBtn 37326 \"Label:\" = \"<NONE>\"",
      "oBtn 37326 \"Label:\" = \"C\"", "rBtn 40175 \"Fence\" = chosen", "No fence defined.",
      "dialog -79 \"Tool Settings\"", "oBtn 37326 \"Label:\" = \"C\""}},
    // The cell selector's display options: the list form chosen by its radio button disables the
    // grid's options (on a terminal the library picker asks twice; empty lines cancel it).
    {"TheCellSelectorsDisplayOptionsSwitchItsForm",
     {},
     {"quorvex draftcmd selectcell dialog", "", "", "dialog text 100", "dialog do 100 set rBtn 40160 1",
      "dialog text 100"},
     {"dialog 100 \"Select Cell\"", "rBtn 40161 \"Grid\" = chosen", "oBtn 37401 \"Settings:\" = \"Per library\"\r",
      "dTxt 40553 \"Pixels:\" = \"80\"\r", "rBtn 40160 \"List\" = chosen",
      "oBtn 37401 \"Settings:\" = \"Per library\" [disabled]", "dTxt 40553 \"Pixels:\" = \"80\" [disabled]"}},
};

class DialogSession : public ::testing::TestWithParam<Case> {
 protected:
  std::string run(Case const& c) {
    sampleWorkstation::Settings settings = sampleWorkstation::make(dir_);
    settings.insert(settings.end(), c.settings.begin(), c.settings.end());
    settings.push_back({"MS_MDLAPPS", QV_PLUGIN_LIBRARY});
    std::string env;
    for (auto const& [name, value] : settings) env += name + "='" + value + "' ";
    if (c.drawing) {
      std::ofstream(dir_.file("site.json")) << c.drawing;
      const std::string import = "'" QV_DGNHOST_PROGRAM "' import '" + dir_.file("site.json") + "' -o '" +
                                 dir_.file("site.dgn") + "'";
      EXPECT_EQ(std::system(import.c_str()), 0) << import;
    }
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
  for (std::string const& text : c.absent)
    EXPECT_EQ(out.find(text, out.find(sampleWorkstation::kLoggedIn)), std::string::npos) << text << "\n" << out;
  EXPECT_EQ(out.find("no handler for command"), std::string::npos) << out;
  EXPECT_EQ(out.find("is not built yet"), std::string::npos) << out;
}

// The Conform window holds the drawing-scale panel below the dialog's own items, so its picture
// shows it: the picture is at least the dialog's least own height (348 dialog units) and the
// panel's (250) tall, below the title band.
TEST_F(DialogSession, TheConformWindowsPictureHoldsTheDrawingScalePanel) {
  const std::string png = dir_.file("conform.png");
  run({"picture", {}, {"quorvex ftm open Demo", "quorvex conform single", "dialog png 30 " + png}, {}});
  const std::string bytes = rt::testing::readBytes(png);
  ASSERT_GE(bytes.size(), 24u) << "no picture";
  auto byte = [&](size_t i) { return uint32_t(uint8_t(bytes[i])); };
  const int height = int(byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23));  // the header's height
  EXPECT_GE(mdlDialog_toDCoord(nullptr, height - DIALOGMGR_TITLE_HEIGHT), 348 + 250);
}

INSTANTIATE_TEST_SUITE_P(Sample, DialogSession, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<Case> const& info) { return std::string(info.param.name); });

}  // namespace
