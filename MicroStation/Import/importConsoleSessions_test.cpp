// The file group's import and export key-ins in dgnhost consoles of the shipped plug-in, logged in
// to the sample standard as the demo does, the console's input a pipe: a file request is printed
// with its kind, title and folder and takes the answer queued before its key-in ("dialog queue
// file"), or is cancelled.
// The delimited-text import and the settings file's load ask for a file to open and take a file
// the file finder resolves; each importer's picker starts in its folder; the design-file importer
// finds a bare name beside the drawing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"
#include "host/dgn/DgnFileIO.h"
#include "host/testing/DgnFixture.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

namespace fs = std::filesystem;

class ImportConsole : public GroupConsole {
 protected:
  ImportConsole()
      : GroupConsole("Importers", USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables,
                     {"dicts", "menus", "gdm", "steel", "dgnlibs"}) {}

  // The importers' folders.
  std::string workspaceEnv() const override {
    const std::string d = dir.path();
    return "_QUORVEX_DICT_DIR='" + d + "/dicts/' MS_APPMEN='" + d + "/menus/' RESYMBOL_TXTDIR='" + d +
           "/gdm/' STEEL_TBL='" + d + "/steel/' MS_DGNLIBLIST='" + d + "/dgnlibs/standard.dgnlib;" + d +
           "/menus/'";
  }
};

// The import key-in without a file, or with one the file finder does not resolve, asks for a file
// to open, and so does loading settings; saving them asks for one to write. The file chosen is
// guessed (its title on the second line: two lines skipped, four columns) and previewed.
TEST_F(ImportConsole, TheDelimitedTextKeyinsAskForTheirKindOfFile) {
  const std::string csv = dir / "roads.csv";
  std::ofstream(csv) << "Exported roads\nName,Level,Colour,Weight\nRoad,ROAD,3,2\nKerb,KERB,12,1\n";
  const std::string settings = dir / "columns.xml";
  std::string out = session({"quorvex file import csv", "quorvex file import csv " + std::string(dir / "none.csv"),
                             "quorvex file load csvsettings", "quorvex file save csvsettings",
                             "dialog queue file \"" + csv + "\"", "quorvex file import csv", "dialog text 111",
                             "dialog queue file \"" + settings + "\"", "quorvex file save csvsettings"});
  EXPECT_EQ(missingInOrder(out, {"file request Open \"Import Ascii File\"", "file request Open \"Import Ascii File\"",
                                 "file request Open \"Load CSV Settings File\"",
                                 "file request Save \"Save CSV Settings File\"", "Preview of file: '" + csv + "'",
                                 "dTxt 36307 \"Skip lines:\" = \"2\"", "spin 38652 \"Columns:\" = 4",
                                 "Feature Name {background 8} | Level {background 8} | Colour {background 8}",
                                 "Road | ROAD | 3 | 2"}),
            "")
      << out;
  ASSERT_TRUE(fs::exists(settings)) << out;
  const std::string saved = rt::testing::readBytes(settings);
  EXPECT_NE(saved.find("SkipLines=\"2\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("NumColumns=\"4\""), std::string::npos) << saved;
  // The saved settings load from the file picked: the preview reopens on the file unguessed.
  out = session({"dialog queue file \"" + csv + "\"", "quorvex file import csv",
                 "dialog do 111 set dTxt 36307 \"0\"", "dialog text 111", "dialog queue file \"" + settings + "\"",
                 "quorvex file load csvsettings", "dialog text 111"});
  EXPECT_EQ(missingInOrder(out, {"dTxt 36307 \"Skip lines:\" = \"0\"", "dTxt 36307 \"Skip lines:\" = \"2\""}), "")
      << out;
}

// Each importer's picker starts in the folder its search path names (the element-template
// importer's in the folder of the first design library listed); the design-file importer's in
// the drawing's folder, where it also finds a file named without a folder.
TEST_F(ImportConsole, TheImportersPickersStartInTheirFolders) {
  const std::string d = dir.path();
  fs::copy_file(dir / "drawings/site.dgn", dir / "drawings/other.dgn");
  const std::string out = session({"quorvex file import dictionary", "quorvex file import sidebar",
                                   "quorvex file import other gdm", "quorvex file import other steel",
                                   "quorvex file import designfile", "quorvex file import designfile other.dgn",
                                   "quorvex file import designfile missing.dgn", "quorvex file import templates"});
  EXPECT_EQ(missingInOrder(out, {"file request Open \"Import Quorvex Dictionary File\" in \"" + d + "/dicts/\"",
                                 "file request Open \"Import Sidebar Menu\" in \"" + d + "/menus/\"",
                                 "file request Open \"Import GDM Ascii Rules File\" in \"" + d + "/gdm/\"",
                                 "file request Open \"Import Steel Definitions File\" in \"" + d + "/steel/\"",
                                 "file request Open \"Import CAD File\" in \"" + d + "/drawings/\"",
                                 "file request Open \"Import CAD File\" in \"" + d + "/drawings/\"",
                                 "file request Open \"Select DGN library...\" in \"" + d + "/dgnlibs/\""}),
            "")
      << out;
  // other.dgn was found beside the drawing: two requests of the design-file importer, not three.
  size_t requests = 0;
  for (size_t at = out.find("\"Import CAD File\""); at != std::string::npos; at = out.find("\"Import CAD File\"", at + 1))
    ++requests;
  EXPECT_EQ(requests, 2u) << out;
}

}  // namespace
