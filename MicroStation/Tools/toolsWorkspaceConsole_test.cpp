// The element tools in a dgnhost console of the shipped plug-in, logged in to the sample
// standard as the demo does (the workspace group of MicroStation/Main/testing): picks by data
// point through the locate tools, the tool settings of the idle tool and the string filter's
// items in the dialogs that own them, all driven by key-ins and dialog steps typed at the console.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "host/dgn/MSElement.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ToolsConsole : public GroupConsole {
 protected:
  ToolsConsole()
      : GroupConsole("Editors", USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables | USERPRIV_Conform | USERPRIV_Draft, {}) {}

  // The sample drawing rebuilt with its first element (the road edge along y = 0) locked.
  void lockTheFirstRoadEdge() {
    std::ifstream in(QV_SAMPLES_SOURCE "/drawings/site-conforming.json");
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in);
    auto& first = doc["models"][0]["elements"][0];
    ASSERT_EQ(first["type"], 4) << "the road edge is the first element";
    first["flags"] = MSELM_FLAG_GRAPHIC | MSELM_FLAG_LOCKED;
    const std::string json = dir / "locked.json";
    std::ofstream(json) << doc.dump(1);
    const std::string command =
        "'" QV_DGNHOST_PROGRAM "' import '" + json + "' -o '" + (dir / "drawings/site.dgn") + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // The lines that open the sample table in the feature table editor.
  static std::vector<std::string> withTheEditor(std::vector<std::string> lines) {
    lines.insert(lines.begin(), {"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                 "quorvex ftm editor"});
    return lines;
  }
};

constexpr char kRoadEdgeIdentified[] = "Feature: 'Demo.Roads.Road Edge'";

// A locked element cannot be located: identify at the locked road edge says nothing, at the other
// road edge it names the feature.
TEST_F(ToolsConsole, ALockedElementCannotBeLocated) {
  lockTheFirstRoadEdge();
  std::string out = session(withTheEditor({"quorvex tools locatemode identify", "XY=10,0"}));
  EXPECT_EQ(out.find(kRoadEdgeIdentified), std::string::npos) << out;
  out = session(withTheEditor({"quorvex tools locatemode identify", "XY=10,7.3"}));
  EXPECT_NE(out.find(kRoadEdgeIdentified), std::string::npos) << out;
}

// Reading a watermark locates cells only: the pre-locate filter refuses the road edge under the
// point (a type of the cell search list), the manhole cell opens the watermark dialog.
TEST_F(ToolsConsole, ThePreLocateFilterRefusesWhatIsNoCell) {
  std::string out = session({"quorvex watermark readwatermark", "XY=10,7.3", "dialog list"});
  EXPECT_EQ(out.find("dialog 40 "), std::string::npos) << out;
  out = session({"quorvex watermark readwatermark", "XY=25,1.5", "dialog text 40"});
  EXPECT_NE(out.find("NOT A WATERMARK"), std::string::npos) << out;
}

// The idle tool shows the regular-expression tester in the tool settings window: the test button
// and the test key-in try the pattern at the chosen level, a new level shows its hints.
TEST_F(ToolsConsole, TheIdleToolsSettingsAreTheRegularExpressionTester) {
  const std::string out = session({"quorvex tools idle", "dialog do -79 type mTxt 40421 \"^a.c$\"",
                                   "dialog do -79 type mTxt 40422 \"abc\"", "dialog do -79 set oBtn 37277 3",
                                   "dialog do -79 press pBtn 34173", "dialog text -79", "dialog do -79 set oBtn 37277 4",
                                   "dialog text -79", "quorvex tools idle testregex", "dialog text -79"});
  // Level 3 is a wildcard pattern, 4 a regular expression; the level's change clears the result.
  const size_t fail = out.find("\"Result:\" = \"Fail\"");
  ASSERT_NE(fail, std::string::npos) << out;
  const size_t cleared = out.find("\"Result:\" = \"\"", fail);
  ASSERT_NE(cleared, std::string::npos) << out;
  EXPECT_NE(out.find("\"Result:\" = \"Pass\"", cleared), std::string::npos) << out;
}

// The string filter's pop-up drops its panel down in the feature table editor, the Conform dialog
// and the drafting menu; the panel's toggles and buttons change that dialog's own filter, which
// the settings file keeps at the end of the session.
TEST_F(ToolsConsole, TheStringFilterPanelChangesTheFilterOfItsDialog) {
  const std::string out = session(withTheEditor(
      {"dialog do 1 press iPop 55000", "dialog do 1 toggle tBtn 35375", "dialog do 1 toggle tBtn 35300",
       "quorvex conform single", "dialog do 30 press iPop 55000", "dialog do 30 toggle tBtn 35374",
       "quorvex draft", "dialog do 400 press iPop 55000", "dialog do 400 press pBtn 34641",
       "dialog do 400 toggle tBtn 35723", "dialog text 400"}));
  EXPECT_NE(out.find("cntr 55010 panel 67 \"String Filter\""), std::string::npos) << out;
  EXPECT_EQ(out.find("cannot be applied"), std::string::npos) << out;
  std::string xml;
  for (auto const& e : fs::recursive_directory_iterator(dir.path()))
    if (e.path().filename() == "Quorvex.xml") xml = rt::testing::readBytes(e.path());
  ASSERT_FALSE(xml.empty()) << out;
  for (const char* saved : {
           // the editor: the group bit added to 7, the text not kept
           "<Filter cStringFilterA=\"\" iFilterMode=\"23\" iFeatureTypes=\"0\" iRestoreLastString=\"0\"/>",
           // Conform: the level bit taken from 7
           "cStringFilterA=\"\" iFeatureTypes=\"0\" iFilterMode=\"3\" iRestoreLastString=\"1\"/>",
           // the first drafting menu: no type, then text (type 3)
           "iFeatureTypes_0=\"8\""})
    EXPECT_NE(xml.find(saved), std::string::npos) << saved;
}

}  // namespace
