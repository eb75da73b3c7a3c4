// The design-file importer in a dgnhost console of the shipped plug-in, logged in to the sample
// standard as a CAD manager: an ASCII DXF drawing given to the import key-in ("quorvex file
// import designfile") adds a feature for each of its distinct symbologies under the editor's
// selection, and the table saved afterwards holds them; a second import of it adds nothing; a
// DWG file and a cut-short DXF file are refused with messages that name them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MicroStation/Main/testing/groupConsoleTesting.h"

namespace {

namespace fs = std::filesystem;

class DesignImportConsole : public GroupConsole {
 protected:
  DesignImportConsole()
      : GroupConsole("Managers", USERPRIV_EditFeatureTables | USERPRIV_ViewFeatureTables, {}) {}

  // The Demo table chosen in the manager and opened in the editor, then the lines.
  std::string inEditor(std::vector<std::string> const& lines) {
    std::vector<std::string> all{"dialog queue dialog 22", "dialog queue select lBox 36912 0", "dialog queue ok",
                                 "quorvex ftm editor"};
    all.insert(all.end(), lines.begin(), lines.end());
    return session(all);
  }
};

size_t count(std::string const& text, std::string const& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST_F(DesignImportConsole, ADxfDrawingsSymbologiesBecomeFeaturesOfTheTable) {
  const std::string drawing = dir / "plan.dxf";
  fs::copy_file(QV_DXF_SAMPLE, drawing);
  const std::string once = dir / "once.dict", twice = dir / "twice.dict";
  const std::string out = inEditor({"quorvex file import designfile " + drawing, "quorvex file save " + once,
                                    "quorvex file import designfile " + drawing, "quorvex file save " + twice});
  EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
  ASSERT_TRUE(fs::exists(once)) << out;
  const std::string saved = rt::testing::readBytes(once);
  // Features of the drawing's layers, the cell of its block and the style of its text.
  for (const char* text : {"WALLS", "DOORS", "NOTES", "DOOR", "DASHED"})
    EXPECT_NE(saved.find(text), std::string::npos) << text << "\n" << out;
  EXPECT_EQ(rt::testing::readBytes(twice), saved) << "the second import adds nothing";
}

TEST_F(DesignImportConsole, DwgAndBrokenDxfFilesAreRefusedByName) {
  const std::string dwg = dir / "plan.dwg", cut = dir / "cut.dxf";
  std::ofstream(dwg, std::ios::binary) << std::string("AC1018\0\0\0\0\0", 11);
  std::ofstream(cut, std::ios::binary) << "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n";
  const std::string out =
      inEditor({"quorvex file import designfile " + dwg, "quorvex file import designfile " + cut});
  // The importer names the file as the host's file names are written.
  auto named = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return "ERROR: '" + path + "' ";
  };
  EXPECT_NE(out.find(named(dwg) + "is a DWG file, which cannot be read here."), std::string::npos) << out;
  EXPECT_NE(out.find(named(cut) + "is not a valid DXF file: line 7: the file ends after group code 10, without its value."),
            std::string::npos)
      << out;
  EXPECT_EQ(count(out, "ERROR: '"), 2u) << out;
}

}  // namespace
