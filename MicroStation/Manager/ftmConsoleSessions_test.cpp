// A CAD manager in a dgnhost console of the shipped plug-in, logged in to the sample standard as
// the demo does (the standard "Demo" and discipline "Roads" locked, a workspace group logged in
// automatically), the console's input a pipe: the answers of the modal dialogs are queued with
// "dialog queue" before the key-in that opens them. The Feature Table Manager (22), opened for
// editing by the editor's key-in, creates, modifies and deletes a table from its buttons; its HTML
// button exports a table through the export options (114) and the Dictasheet program; the report
// key-in reaches the report dialog through the manager; the discipline update's catalogue fetch,
// started by a host timer after the log-in, runs in the console against a local web server. The
// host's menu bar, loaded from a menu file, becomes features; a report run loads and unloads the
// custom VBA projects; the import dialogs' spin boxes and header colours, and the set-symbology
// dialog's colours, read through "dialog text" and the dialog script's text step.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "MicroStation/Server/testdata/updateServerTesting.h"
#include "host/testing/V7Fixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ManagerConsole : public GroupConsole {
 protected:
  // The workspace's group may edit feature tables and report.
  ManagerConsole()
      : GroupConsole("Managers", USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables | USERPRIV_Conform |
                                     USERPRIV_Reporting,
                     {"html"}) {}

  fs::path roads() const { return fs::path(dir / "Disciplines/Roads"); }

  // The Dictasheet program the HTML export starts, and its output folder.
  std::string workspaceEnv() const override {
    return "_QUORVEX_HTMLEXPORT_EXEFILE='" DICTASHEET_PROGRAM "' _QUORVEX_HTMLEXPORT_OUTDIR='" + dir.path() + "/html'";
  }
};

// The answers of one opening of the manager for editing ("quorvex ftm editor", the editor's key-in):
// the steps on dialog 22 (and on the boxes its commands open), then Cancel, which leaves the
// editor closed.
std::vector<std::string> onTheManager(std::vector<std::string> const& steps) {
  std::vector<std::string> lines{"dialog queue dialog 22"};
  for (std::string const& s : steps) lines.push_back("dialog queue " + s);
  lines.push_back("dialog queue dialog 22");
  lines.push_back("dialog queue press pBtn -4");
  lines.push_back("quorvex ftm editor");
  return lines;
}

TEST_F(ManagerConsole, CreateModifyAndDeleteATableFromTheManagersButtons) {
  // Create: the blank table of the radio box, its name and description typed into the form, OK.
  std::string out = session(onTheManager({"press pBtn 34009", "dialog 59001", "press pBtn 60000", "dialog 22",
                                          "type dTxt 36222 \"Kerbs\"", "type dTxt 36223 \"Kerb lines\"",
                                          "press pBtn 34009"}));
  ASSERT_TRUE(fs::exists(roads() / "Kerbs.dict")) << out;
  EXPECT_NE(rt::testing::readBytes(roads() / "Kerbs.dict").find("Kerb lines"), std::string::npos);
  // Modify: the selected table renamed in the form.
  out = session(onTheManager({"select lBox 36912 1", "press pBtn 34010", "type dTxt 36222 \"Kerbstones\"",
                              "press pBtn 34009"}));
  EXPECT_TRUE(fs::exists(roads() / "Kerbstones.dict")) << out;
  EXPECT_FALSE(fs::exists(roads() / "Kerbs.dict")) << out;
  // Delete: the selected table, confirmed.
  out = session(onTheManager({"select lBox 36912 1", "press pBtn 34071", "answer ok"}));
  EXPECT_FALSE(fs::exists(roads() / "Kerbstones.dict")) << out;
  EXPECT_TRUE(fs::exists(roads() / "Demo.dict"));
}

TEST_F(ManagerConsole, TheHtmlButtonExportsThroughTheExportOptions) {
  const std::string page = dir / "html/Demo.html";
  // Cancel in the export options: nothing is exported.
  std::string out = session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue press pBtn 34105",
                             "dialog queue dialog 114", "dialog queue cancel", "dialog queue dialog 22",
                             "dialog queue press pBtn -4", "quorvex ftm open"});
  EXPECT_FALSE(fs::exists(page)) << out;
  // OK: the merge question, the page's file, and Dictasheet writes the page.
  out = session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue press pBtn 34105",
                 "dialog queue dialog 114", "dialog queue ok", "dialog queue dialog 59001", "dialog queue press pBtn 60000",
                 "dialog queue file \"" + page + "\"", "dialog queue dialog 22", "dialog queue press pBtn -4",
                 "quorvex ftm open"});
  ASSERT_TRUE(fs::exists(page)) << out;
  EXPECT_NE(rt::testing::readBytes(page).find("Road Edge"), std::string::npos);
}

TEST_F(ManagerConsole, TheReportKeyinReachesTheReportDialog) {
  const std::string out = session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex report", "dialog list"});
  EXPECT_NE(out.find("dialog 32 \"Design Files: Report\""), std::string::npos) << out;
}

// Suggestions stored in the discipline: the open key-in first offers their review. Cancel with
// OK opens the review; "Do not ask me again." turns the question off.
TEST_F(ManagerConsole, TheOpenKeyinOffersTheReviewOfSuggestedFeatures) {
  const std::vector<std::string> cancelManager{"dialog queue dialog 22", "dialog queue press pBtn -4"};
  auto openWith = [&](std::vector<std::string> prompt) {
    prompt.insert(prompt.end(), cancelManager.begin(), cancelManager.end());
    prompt.push_back("quorvex ftm open");
    return session(prompt);
  };
  const std::string asked = "\"Review Suggested Features?\"";
  // No suggestions stored: no question.
  std::string out = openWith({});
  EXPECT_EQ(out.find(asked), std::string::npos) << out;
  fs::copy_file(roads() / "Demo.dict", roads() / "Suggested_Features.dict");
  // Unanswered, the question closes with its default and the manager follows.
  out = openWith({});
  EXPECT_NE(out.find("dialog 59001 " + asked), std::string::npos) << out;
  EXPECT_EQ(out.find("dialog 22 \"Feature Table Manager: Select Tables\" closed"), std::string::npos) << out;
  // OK opens the review dialog.
  out = openWith({"dialog queue dialog 59001", "dialog queue press pBtn 60000"});
  EXPECT_NE(out.find("dialog 80 \"Review Suggested Features\" closed"), std::string::npos) << out;
  // OK with the toggle: the next opening does not ask.
  std::vector<std::string> lines{"dialog queue dialog 59001", "dialog queue toggle tBtn 59600",
                                 "dialog queue press pBtn 60000", "dialog queue dialog 80", "dialog queue cancel"};
  for (int i = 0; i < 2; ++i) {
    lines.insert(lines.end(), cancelManager.begin(), cancelManager.end());
    lines.push_back("quorvex ftm open");
  }
  out = session(lines);
  EXPECT_EQ(out.find(asked), std::string::npos) << out;
}

// After the first log-in a host timer starts the catalogue fetch; the console lets it run
// ("timer wait"), the fetch's poll hands the catalogue over and the update dialog (97) opens.
TEST_F(ManagerConsole, TheUpdateChecksTimerFiresInTheConsole) {
  fs::create_directories(dir / "site");
  std::ofstream(dir / "site/available.xml") << "<ECSchema></ECSchema>";
  updateTest::WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  const std::string out = session({"timer wait 1200"}, "_QUORVEX_DISCIPLINES_URL='" + server.url("/files/available.xml") +
                                                           "' _QUORVEX_DISCIPLINES_ALLOW_HTTP=1");
  EXPECT_NE(server.requests().find("/files/available.xml"), std::string::npos) << out;
  EXPECT_NE(out.find("timer wait: no timer waits"), std::string::npos) << out;
  bool saved = false;
  for (auto const& e : fs::recursive_directory_iterator(dir / "appdata"))
    saved |= e.path().filename() == "available.xml" && rt::testing::readBytes(e.path()) == "<ECSchema></ECSchema>";
  EXPECT_TRUE(saved) << out;
}

// The editor's list chooses the feature; the Set tool's first two modes then take a data point
// anywhere, not an element under it.
TEST_F(ManagerConsole, TheSetToolsFirstModesTakeADataPointAnywhere) {
  const std::string out =
      session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok", "quorvex ftm editor",
               "dialog do 1 select lBox 36910 1 double", "dialog do 1 select lBox 36910 2",
               "quorvex tools setactivefromfeature", "XY=1,1", "quorvex tools setfeaturesfromactive", "XY=2,2"});
  EXPECT_NE(out.find("Active Settings set for 'Roads.Road Edge'"), std::string::npos) << out;
  EXPECT_EQ(out.find("no command is waiting for a data point"), std::string::npos) << out;
}

// A drafter docks the drafting menu at the top (.NET docking on): it stands there with the host's
// standard docking priority.
TEST_F(ManagerConsole, TheDockedDraftingMenuStandsWithTheStandardPriority) {
  writeGroup(USERPRIV_Draft);
  const std::string out = session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex draft", "quorvex draftoptions undock", "quorvex draftoptions dock top",
                                   "dialog list"});
  EXPECT_NE(out.find("dialog 400 \"Demo\" (docked top, priority 800, place 1 from the edge)"), std::string::npos)
      << out;
}

// The update dialog's choice is downloaded and unpacked under the host's track bar, which shows
// each package's download, and the discipline is installed.
TEST_F(ManagerConsole, TheChosenDisciplineIsInstalledUnderTheTrackBar) {
  fs::create_directories(dir / "site");
  fs::create_directories(dir / "package");
  std::ofstream(dir / "package/rails.xml") << "<ECSchema><CRCchecksum CRC=\"7\"/></ECSchema>";
  std::ofstream(dir / "package/manifest.xml")
      << "<ECSchema><Name>Rails</Name><Version>2.0</Version><FeatureTables><Table><NAME>rails</NAME><Crc>7</Crc>"
         "</Table></FeatureTables></ECSchema>";
  ASSERT_EQ(0, std::system(("cd '" + (dir / "package") + "' && zip -qr '" + (dir / "site/rails.zip") + "' .").c_str()));
  updateTest::WebServer server(dir / "site", dir / "requests.log");
  ASSERT_GT(server.port(), 0);
  std::ofstream(dir / "site/available.xml") << "<ECSchema><Discipline><Name>Rails</Name><Version>2.0</Version><CRC>7</CRC><URL>" +
                                                   server.url("/files/rails.zip") + "</URL></Discipline></ECSchema>";
  const std::string out =
      session({"dialog queue dialog 97", "dialog queue select lBox 36842 0", "dialog queue press pBtn 34473",
               "dialog queue dialog 59001", "dialog queue press pBtn 60000", "timer wait 1200"},
              "_QUORVEX_DISCIPLINES_URL='" + server.url("/files/available.xml") + "' _QUORVEX_DISCIPLINES_ALLOW_HTTP=1");
  EXPECT_NE(out.find("Updating Disciplines"), std::string::npos) << out;
  EXPECT_NE(out.find("Downloading " + server.url("/files/rails.zip")), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir / "Disciplines/Rails/manifest.xml")) << out;
}

// A data point typed for a locate tool finds the element under it: the Identify tool shows the
// feature of the road edge at 10,0 and selects its row in the editor.
TEST_F(ManagerConsole, ADataPointLocatesTheElementUnderItForTheIdentifyTool) {
  const std::string out =
      session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok", "quorvex ftm editor",
               "quorvex tools locatemode identify", "XY=10,0", "dialog text 1"});
  const size_t info = out.find("Feature: 'Demo.Roads.Road Edge'");
  ASSERT_NE(info, std::string::npos) << out;
  EXPECT_NE(out.find("* Road Edge", info), std::string::npos) << out;
}

// The file group's save key-in writes the loaded table as a dictionary file where the user says.
TEST_F(ManagerConsole, TheSaveKeyinWritesTheLoadedTableAsADictionary) {
  const std::string path = dir / "saved.dict";
  const std::string out = session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex ftm editor", "dialog do 1 select lBox 36910 1", "quorvex file save " + path});
  EXPECT_EQ(out.find("no handler"), std::string::npos) << out;
  ASSERT_TRUE(fs::exists(path)) << out;
  EXPECT_GT(fs::file_size(path), 0u) << out;
}

// The host's main menu bar from a menu file, imported as features ("quorvex file import menubar"):
// an entry with a command of the plug-in's table becomes the key-in the host rebuilds from its
// number and task, followed by its text; an entry of the drafting palette keeps its text alone.
TEST_F(ManagerConsole, TheMenuBarImportTakesTheKeyinsTheHostRebuildsFromItsEntries) {
  std::ofstream(dir / "menus.json") << R"({"menus": [
    {"id": 7001, "label": "Site", "entries": [
      {"label": "Draft Kerb", "value": 1, "command": 217298682020626432, "task": "QUORVEX", "keyin": "Kerb"},
      {"separator": true},
      {"label": "Palette Line", "value": 2, "command": 217298682020626432, "task": "DraftPal", "keyin": "place smartline"},
      {"label": "Plain Text", "value": 3, "keyin": "place dialogtext"}]}]})";
  // The export's columns: the name and the key-in script.
  std::ofstream(dir / "columns.xml") << "<CSV_Import_Settings Separator=\",\" NumColumns=\"2\">"
                                        "<Column FieldTypes=\"2\" ColumnWidths=\"0\" ColumnIndex=\"0\"/>"
                                        "<Column FieldTypes=\"27\" ColumnWidths=\"0\" ColumnIndex=\"1\"/>"
                                        "</CSV_Import_Settings>";
  const std::string out = session({"menu load " + std::string(dir / "menus.json"), "menu text",
                                   "dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                   "quorvex ftm open", "dialog queue answer ok", "quorvex file import menubar",
                                   "quorvex file load csvsettings " + std::string(dir / "columns.xml"),
                                   "dialog queue ok", "dialog queue ok", "quorvex file export csv " + std::string(dir / "saved.csv")});
  EXPECT_NE(out.find("\"Draft Kerb\" value 1 command 0x0304000000000000 of QUORVEX key-in \"Kerb\""), std::string::npos)
      << out;
  const std::string csv = rt::testing::readBytes(dir / "saved.csv");
  for (const char* row : {"\"Site\",\"\"", "\"Draft Kerb\",\"QUORVEX DRAFT Kerb;\"", "\" \",\"\"",
                          "\"Palette Line\",\"place smartline;\"", "\"Plain Text\",\"place dialogtext icon;\""})
    EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << out << csv;
}

// A report run with custom VBA projects (_QUORVEX_REPORT_CUSTOM_MVBA): the host loads each
// before the drawing is reported and unloads it when the run is over.
TEST_F(ManagerConsole, AReportRunLoadsTheCustomVbaProjectsAndUnloadsThemAfter) {
  fs::create_directories(dir / "vba");
  for (const char* name : {"Kerbs.mvba", "Road Signs.mvba"}) std::ofstream(dir / ("vba/" + std::string(name))) << "project";
  const std::string out =
      session({"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok", "dialog queue dialog 59002",
               "dialog queue type dTxt 59700 \"Site\"", "dialog queue press pBtn 60000", "quorvex report",
               "dialog queue answer ok", "dialog do 32 press pBtn 34047"},
              "_QUORVEX_REPORT_CUSTOM_MVBA='Kerbs; \"Road Signs\"' MS_VBASEARCHDIRECTORIES='" + std::string(dir / "vba") + "/'");
  const size_t kerbs = out.find("VBA project \"Kerbs\" loaded from");
  const size_t signs = out.find("VBA project \"Road Signs\" loaded from");
  const size_t scanned = out.find("Scanning Master File: (1/1)");
  const size_t unloaded = out.find("VBA project \"Kerbs\" unloaded");
  ASSERT_NE(kerbs, std::string::npos) << out;
  EXPECT_LT(signs, scanned) << out;
  EXPECT_LT(scanned, unloaded) << out;
  EXPECT_NE(out.find("VBA project \"Road Signs\" unloaded", scanned), std::string::npos) << out;
  EXPECT_EQ(out.find("refused"), std::string::npos) << out;
}

// A v7 design file opens converted; the file-history dialog (92, "quorvex tools histogram") says
// the file came from one.
TEST_F(ManagerConsole, TheFileHistorySaysADrawingCameFromAV7DesignFile) {
  const std::vector<uint8_t> v7 =
      dgnTest::V7File(false).add({3, 1, 3, 0, 0, {{0, 0}, {50000, 20000}}}).add({4, 2, 1, 1, 0, {{0, 0}, {10, 0}, {10, 10}}}).bytes();
  std::ofstream(dir / "drawings/site.dgn", std::ios::binary)
      .write(reinterpret_cast<const char*>(v7.data()), std::streamsize(v7.size()));
  const std::string out = session({"quorvex tools histogram", "dialog text 92"});
  EXPECT_NE(out.find("from a MicroStation v7 design or seed file"), std::string::npos) << out;
  EXPECT_EQ(out.find("from a MicroStation v8 seed file"), std::string::npos) << out;
}

// The delimited-text import's preview (111): its column count and the fixed-width column widths
// are spin boxes the arrows step within their range, and the rows that edit a column (field row,
// width row) are drawn in colour 8, in its text and its picture; the ODBC dialog (112) keeps the
// column count to its 17 rows.
TEST_F(ManagerConsole, TheImportDialogsSpinBoxesAndHeaderColours) {
  std::ofstream(dir / "roads.csv") << "Name,Level,Colour,Weight\nRoad,ROAD,3,2\n";
  std::string out = session({"quorvex file import csv " + std::string(dir / "roads.csv"), "dialog text 111",
                             "dialog do 111 step spin 38652 up", "dialog do 111 set cmbo 38045 \"{Fixed Width}\"",
                             "dialog text 111", "dialog do 111 step spin 38670 up 3", "dialog text 111",
                             "dialog png 111 " + std::string(dir / "preview.png")});
  EXPECT_EQ(missingInOrder(out, {"spin 38652 \"Columns:\" = 4 (1 to 40)", "Feature Name {background 8}",
                                 "spin 38652 \"Columns:\" = 5 (1 to 40)", "spin 38670 \"Widths:\" = 10 (1 to 255)",
                                 "10 {background 8} | 10 {background 8}", "spin 38670 \"Widths:\" = 13 (1 to 255)",
                                 "13 {background 8} | 10 {background 8}"}),
            "")
      << out;
  EXPECT_EQ(rt::testing::readBytes(dir / "preview.png").substr(0, 4), "\x89PNG") << out;
  out = session({"dialog queue dialog 112", "dialog queue step spin 38652 up 30", "dialog queue text",
                 "dialog queue cancel", "quorvex file import odbc"});
  EXPECT_EQ(missingInOrder(out, {"dialog 112 ", "spin 38652 \"Columns:\" = 17 (1 to 17)"}), "") << out;
}

// The editor opened on the sample table, its list filtered to the features: the set-symbology
// dialog (55) over two features whose values differ draws those values in the palette's colour 4
// until the user changes one; the rest, and a changed value, in colour 0.
TEST_F(ManagerConsole, TheSetSymbologyDialogDrawsMixedValuesInColour4) {
  const std::string out = session(
      {"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok", "quorvex ftm editor",
       "dialog do 1 type dTxt 36434 \"e\"", "dialog do 1 select lBox 36910 1,2", "dialog queue dialog 55",
       "dialog queue text", "dialog queue set cmbo 38008 \"3\"", "dialog queue text", "dialog queue cancel",
       "quorvex edit setsymbology"});
  EXPECT_EQ(missingInOrder(out, {"dialog 55 \"Set Symbology\" (modal)", "tBtn 35010 \"Colour\" = on {colour 0}",
                                 "cmbo 38008 = \"2\" {colour 4}", "cmbo 38009 = \"0\" {colour 4}",
                                 "dialog 55 \"Set Symbology\" (modal)", "cmbo 38008 = \"3\" {colour 0}",
                                 "cmbo 38009 = \"0\" {colour 4}"}),
            "")
      << out;
}

}  // namespace
