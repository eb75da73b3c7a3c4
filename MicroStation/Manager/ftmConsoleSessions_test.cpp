// A CAD manager in a dgnhost console of the shipped plug-in, logged in to the sample standard as
// the demo does (the standard "Demo" and discipline "Roads" locked, a workspace group logged in
// automatically), the console's input a pipe: the answers of the modal dialogs are queued with
// "dialog queue" before the key-in that opens them. The Feature Table Manager (22), opened for
// editing by the editor's key-in, creates, modifies and deletes a table from its buttons; its HTML
// button exports a table through the export options (114) and the Dictasheet program; the report
// key-in reaches the report dialog through the manager; the discipline update's catalogue fetch,
// started by a host timer after the log-in, runs in the console against a local web server. The
// import dialogs' spin boxes and header colours, and the set-symbology dialog's colours, read
// through "dialog text" and the dialog script's text step.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Common/usersProfile.h"
#include "MicroStation/Server/testdata/updateServerTesting.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "qvList/qvList.h"

namespace {

namespace fs = std::filesystem;

class ManagerConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"client/bin", "appdata", "logs", "temp", "html", "drawings"}) fs::create_directories(dir / d);
    fs::copy(QV_SAMPLES "/Disciplines", dir / "Disciplines", fs::copy_options::recursive);
    fs::copy(QV_SAMPLES "/server", dir / "server", fs::copy_options::recursive);
    fs::copy_file(QV_SAMPLES "/drawings/site-conforming.dgn", dir / "drawings/site.dgn");
    // The workspace's group may edit feature tables and report.
    QVLIB_LINKEDLISTNODE* list = users_createList();
    UserProfile managers{};
    std::snprintf(managers.cLoginNameA, sizeof managers.cLoginNameA, "%s", "Managers");
    managers.ulPrivileges = users_normalisePrivileges(USERPRIV_Group | USERPRIV_EditFeatureTables |
                                                      USERPRIV_ViewFeatureTables | USERPRIV_Conform | USERPRIV_Reporting);
    users_appendProfile(list, &managers);
    ASSERT_EQ(users_writeUsersFile(rt::fromUtf8(dir / "server/Users/Quorvex.pwl").c_str(), list), 0);
    qvList_destroy(&list);
  }

  fs::path roads() const { return fs::path(dir / "Disciplines/Roads"); }

  // One console session over the drawing: the lines piped in, then "exit". Returns what it wrote.
  std::string session(std::vector<std::string> const& lines, std::string const& extraEnv = "") {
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
        "/temp' _QUORVEX_DRAWINGSCALE_ALLOW_NONE=1 _QUORVEX_USERS_ALLOW_GROUPS=1 _QUORVEX_USERS_CURRENT_GROUP=Managers "
        "_QUORVEX_AUTOLOGIN_DEFAULTVALUE=1 APPDATA='" + d + "/appdata' QUORVEX_CACHE_DIR='" + d +
        "/appdata/Cache/' QUORVEX_LOG_FILE_DIR='" + d +
        "/logs' _QUORVEX_HTMLEXPORT_EXEFILE='" DICTASHEET_PROGRAM "' _QUORVEX_HTMLEXPORT_OUTDIR='" + d +
        "/html' WIN_SHELL_OPEN=/bin/true MS_MDLAPPS='" QV_PLUGIN_LIBRARY "' ASAN_OPTIONS=detect_leaks=0 " + extraEnv + " ";
    const fs::path out = dir / ("session" + std::to_string(sessions) + ".out");
    const std::string command = env + "timeout 120 '" QV_DGNHOST_PROGRAM "' console '" + d + "/drawings/site.dgn' < '" +
                                in.string() + "' > '" + out.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const std::string text = rt::testing::readBytes(out);
    EXPECT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    return text;
  }

  rt::testing::TempDir dir;
  int sessions = 0;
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

// The texts in the session's output in this order; the first one missing, or "" when all are there.
std::string missingInOrder(std::string const& out, std::vector<std::string> const& texts) {
  size_t at = 0;
  for (std::string const& text : texts) {
    const size_t found = out.find(text, at);
    if (found == std::string::npos) return text;
    at = found + text.size();
  }
  return "";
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
