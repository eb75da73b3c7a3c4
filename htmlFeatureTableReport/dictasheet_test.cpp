// The program: control-file reading, the failures with their messages and exit statuses (the
// built program itself), what a failed run leaves behind, the cells section's picture paths and
// library sections, and the page rendered by headless Chromium.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "dictasheetTesting.h"
#include "dictasheetTexts.h"

namespace dictasheet {
namespace {

namespace fs = std::filesystem;
using testing::capture;

// The four plain lines that must come before any dictionary line: separator, marker, quote, and a
// line accepted only because it contains the separator. Setting lines are not counted among them,
// so cases may put settings before or after this text.
const std::string kHead = ",\n;\n\"\n8.01.80, 10.17.02\n";

// The names in a folder, sorted: what a run leaves there.
std::vector<std::string> namesIn(const std::string& folder) {
  // Directory iteration has no fixed order, so the names are sorted to make comparison with a
  // literal list possible. A temporary file left by a run would show up here as an extra name
  // beginning with the page's or style file's name.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// One control text with the settings it must give. In the three expected values "0" is the
// untouched default, meaning not given, while an empty string is a value that was given.
struct ControlCase {
  const char* name;
  std::string text;
  std::string pagePath, imageFolder, styleValue;
  std::vector<std::vector<std::string>> dictionaries;  // name, description, text 3, text 4, version, export
};

class DictasheetControlFile : public ::testing::TestWithParam<ControlCase> {};

TEST_P(DictasheetControlFile, readsSettingsAndDictionaries) {
  const ControlCase& c = GetParam();
  RunSettings s;
  ASSERT_EQ(controlFile_parse(c.text, s), 0);
  EXPECT_EQ(s.pagePath, c.pagePath);
  EXPECT_EQ(s.imageFolder, c.imageFolder);
  EXPECT_EQ(s.styleValue, c.styleValue);
  std::vector<std::vector<std::string>> got;
  // Each dictionary is flattened in the order ControlCase lists its fields, so a single comparison
  // also checks how many there are. The parsed number is not part of it.
  for (const ReportDictionary& d : s.dictionaries)
    got.push_back({d.name, d.description, d.text3, d.text4, d.version, d.exportPath});
  EXPECT_EQ(got, c.dictionaries);
}

// Values start after the line's first "=", so "x=1 out=D:\p.html" gives "1 out=D:\p.html" and
// replaces the earlier one.html. A line holding "img=" is a setting even with enough commas for a
// dictionary. Dictionary lines are cut from the right at six separators: "North, East,Desc,,,not
// set,2,/e.csv" loses /e.csv, 2, not set, two empty fields and Desc, and what remains, "North,
// East", is the name with its comma intact.
INSTANTIATE_TEST_SUITE_P(
    Cases, DictasheetControlFile,
    ::testing::Values(
        ControlCase{"SettingsBeforeAndAfterDictionaries",
                    "out=D:\\a=b.html\r\n" + kHead + "N,D,t3,t4,1.0,5,e.csv\r\nimg=D:\\pics\ncss=embed\n",
                    "D:\\a=b.html", "D:\\pics", "embed", {{"N", "D", "t3", "t4", "1.0", "e.csv"}}},
        ControlCase{"LastSettingWinsAndValueFollowsTheFirstEquals",
                    kHead + "out=one.html\nx=1 out=D:\\p.html\n", "1 out=D:\\p.html", "0", "0", {}},
        ControlCase{"SettingLinesAreNotDictionaries",
                    kHead + "a,b,c,d,e,1,img=x,y\nNorth, East,Desc,,,not set,2,/e.csv\n\n", "0", "x,y", "0",
                    {{"North, East", "Desc", "", "", "not set", "/e.csv"}}},
        ControlCase{"EmptyImageFolder", kHead + "img=\n", "0", "", "0", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictasheetControlFile, invalidLines) {
  // The first text fails at its fourth plain line, which has no comma. The second passes that line
  // but its dictionary has five commas where six are needed.
  for (const std::string& text : {std::string(",\n;\n\"\nno separator here\n"),
                                  kHead + "a,b,c,d,e,f\n"}) {
    RunSettings s;
    EXPECT_EQ(controlFile_parse(text, s), kError) << text;
  }
}

TEST(DictasheetControlFile, modeSelectsTheVocabulary) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir / "e.csv", "NAME,FEATURE TYPE\nTree,0\n");
  // Embedding the style and turning pictures off keeps the run to one output file. All five modes
  // write the same page path, so each run after the first also replaces an existing page.
  rt::testing::writeBytes(dir / "c.txt", kHead + "N,D,a,b,1,1," + dir.file("e.csv") +
                                             "\nimg=noimages\ncss=embed\nout=" + dir.file("p.html") + "\n");
  // The mode is read as a leading integer and compared with 1, which is why "01" selects the layer
  // vocabulary and "x", having no integer, does not. The "Blocks" heading on the page tells which
  // vocabulary was used.
  for (const auto& [mode, layer] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"01", true}, {"0", false}, {"2", false}, {"x", false}}) {
    ASSERT_EQ(dictasheet_run({dir.file("c.txt"), mode}, stdout), 0);
    EXPECT_EQ(rt::testing::readBytes(dir / "p.html").find(">Blocks<") != std::string::npos, layer)
        << mode;
  }
}

// --- the program and its failures ----------------------------------------------------------------

struct ProgramRun {
  // Stays -1 when the program could not be started or did not exit normally. No exit status has
  // that value, since statuses run from 0 to 255.
  int status = -1;
  std::string output;
};

ProgramRun runProgram(const std::vector<std::string>& arguments) {
  // Bounded in time: a run that waits on a FIFO is stopped and fails.
  std::string command = std::string("timeout 30 '") + DICTASHEET_PROGRAM + "'";
  // Single quotes carry spaces and backslashes through the shell unchanged, so an argument must
  // not itself contain a single quote. The pipe takes standard output alone; what goes to standard
  // error is not in the result.
  for (const std::string& a : arguments) command += " '" + a + "'";
  ProgramRun r;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) r.output.append(buffer, n);
    // The shell's wait status has to be unpacked before use. When the time limit strikes, timeout
    // exits with 124, which matches none of the expected statuses, so a hanging run shows as a
    // failure.
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return r;
}

TEST(DictasheetProgram, failuresAndTheirStatuses) {
  rt::testing::TempDir dir;
  const std::string exportPath = dir.file("e.csv");
  rt::testing::writeBytes(exportPath, "NAME,FEATURE TYPE\nTree,0\n");
  const std::string page = dir.file("page.html");
  // Statuses are the low eight bits of the program's exit codes: -1 arrives as 255 and -2 as 254.
  struct Case {
    const char* name;
    std::string control;  // empty: no control file
    std::string message;
    int status;
  };
  const std::string controlPath = dir.file("c.txt");
  // The cases follow the stages of a run. In the missing export case the first dictionary loads
  // and the second does not, so the message must name the second file. "out=0page.html" counts as
  // no page path because any value starting with "0" does. With the page's folder missing, the
  // exports load and the run fails at creating the temporary file.
  const std::vector<Case> cases = {
      {"missing control file", "", "Could not open " + controlPath + ". Exit ...\n", 255},
      {"line 3 without separator", ",\n;\n\"\nnone\nout=" + page + "\n",
       "Could not open " + controlPath + ". Exit ...\n", 255},
      {"short dictionary line", kHead + "a,b,c\nout=" + page + "\n",
       "Could not open " + controlPath + ". Exit ...\n", 255},
      {"no page path", kHead + "N,D,a,b,1,1," + exportPath + "\n",
       "Html output file not defined in " + controlPath + " \n(should contain out=[file path])\nExiting\n", 255},
      {"page path marked not given", kHead + "out=0page.html\n",
       "Html output file not defined in " + controlPath + " \n(should contain out=[file path])\nExiting\n", 255},
      {"missing export", kHead + "N,D,a,b,1,1," + exportPath + "\nN2,D,a,b,1,1," + dir.file("none.csv") +
                             "\nout=" + page + "\n",
       "Error reading " + dir.file("none.csv") + ". Exit ...\n", 254},
      {"page folder missing", kHead + "N,D,a,b,1,1," + exportPath + "\nout=" + dir.file("no/page.html") + "\n",
       "Could not create " + dir.file("no/page.html") + ". Exit ...\n", 255},
  };
  for (const Case& c : cases) {
    // The control file of the case before must go, or a case without one would read it.
    fs::remove(controlPath);
    if (!c.control.empty()) rt::testing::writeBytes(controlPath, c.control);
    const ProgramRun r = runProgram({controlPath, "0"});
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.output, c.message) << c.name;
    // Nothing is left behind: no page, no style file, no temporary.
    const std::vector<std::string> left = namesIn(dir.path());
    std::vector<std::string> expected = {"e.csv"};
    // "c.txt" sorts before "e.csv", so putting it in front keeps the expected list in the order
    // namesIn returns.
    if (!c.control.empty()) expected.insert(expected.begin(), "c.txt");
    EXPECT_EQ(left, expected) << c.name;
  }
}

// What is found under a control or export file's name need not be a file: a folder, a FIFO and
// a device are refused with the file's message (no abort, no hang, no read without end).
TEST(DictasheetProgram, specialFilesAreRefused) {
  rt::testing::TempDir dir;
  const std::string exportPath = dir.file("e.csv");
  rt::testing::writeBytes(exportPath, "NAME,FEATURE TYPE\nTree,0\n");
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const std::string page = dir.file("page.html");
  // Each kind would go wrong in its own way if simply opened and read: a folder gives no bytes, a
  // FIFO without a writer blocks the open, and /dev/zero has no end.
  for (const std::string& special : {dir.file("folder"), dir.file("fifo"), std::string("/dev/zero")}) {
    // as the control file
    ProgramRun r = runProgram({special, "0"});
    EXPECT_EQ(r.status, 255) << special;
    EXPECT_EQ(r.output, "Could not open " + special + ". Exit ...\n");
    // as a dictionary's export
    const std::string controlPath = dir.file("c.txt");
    rt::testing::writeBytes(controlPath, kHead + "N,D,a,b,1,1," + special + "\nout=" + page + "\n");
    // Exports are loaded before the page's temporary file is created, so a refused export must
    // also leave no page.
    r = runProgram({controlPath, "0"});
    EXPECT_EQ(r.status, 254) << special;
    EXPECT_EQ(r.output, "Error reading " + special + ". Exit ...\n");
    EXPECT_FALSE(fs::exists(page));
  }
}

// A command line without both arguments writes nothing and fails with the usage status (its usage
// line goes to standard error; tests/programs checks that), so a missing argument never passes for
// a page written.
TEST(DictasheetProgram, fewerThanTwoArgumentsWriteNothingAndFail) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir / "c.txt", kHead + "out=" + dir.file("page.html") + "\n");
  // The built program has to be run here, because dictasheet_run itself returns its success code
  // for fewer than two arguments and the status 2 comes from outside it.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{}, std::vector<std::string>{dir.file("c.txt")}}) {
    const ProgramRun r = runProgram(arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.output, "");
    EXPECT_FALSE(fs::exists(dir / "page.html"));
  }
}

TEST(DictasheetProgram, rewritesAnExistingPageWhole) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir / "e.csv", "NAME,FEATURE TYPE\nTree,0\n");
  // The old page is long on purpose: writing a shorter page over it in place would leave a tail of
  // x after the closing tag, which the check of the last nine characters would catch.
  rt::testing::writeBytes(dir / "page.html", std::string(100000, 'x'));
  // With css=site.css the page links to a style sheet and the run writes no style file, so the
  // folder listing below needs no entry for one.
  rt::testing::writeBytes(dir / "c.txt", kHead + "N,D,a,b,1,1," + dir.file("e.csv") + "\nout=" +
                                             dir.file("page.html") + "\ncss=site.css\n");
  const ProgramRun r = runProgram({dir.file("c.txt"), "0"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string page = rt::testing::readBytes(dir / "page.html");
  EXPECT_EQ(page.rfind("<HTML>", 0), 0u);
  EXPECT_EQ(page.substr(page.size() - 9), "</HTML>\r\n");
  EXPECT_NE(page.find("href=\"site.css\""), std::string::npos);
  // The earlier page is gone with its temporary name: nothing is left beside the new page.
  const std::vector<std::string> left = namesIn(dir.path());
  EXPECT_EQ(left, (std::vector<std::string>{"c.txt", "e.csv", "page.html"}));
}

// What stands under the page's name and is no regular file is never swapped out of its place:
// a folder stays with its contents (the run fails as one that cannot create the page), and a
// link is replaced by the page while the file it names keeps its bytes.
TEST(DictasheetProgram, aPageNameHoldingNoFileKeepsWhatItNames) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir / "e.csv", "NAME,FEATURE TYPE\nTree,0\n");
  fs::create_directory(dir / "folder");
  rt::testing::writeBytes(dir.file("folder/inside.txt"), "kept");
  rt::testing::writeBytes(dir / "target.html", "kept");
  fs::create_symlink(dir / "target.html", dir / "link.html");
  struct Case {
    const char* page;
    int status;
  };
  // Neither name is a regular file to lstat, so both take the plain rename instead of the
  // exchange. Renaming a file over a folder fails, which removes the temporary file and gives 255.
  // Renaming over a link replaces the link itself, not its target.
  for (const Case& c : {Case{"folder", 255}, Case{"link.html", 0}}) {
    rt::testing::writeBytes(dir / "c.txt", kHead + "N,D,a,b,1,1," + dir.file("e.csv") + "\nout=" +
                                               dir.file(c.page) + "\ncss=site.css\n");
    const ProgramRun r = runProgram({dir.file("c.txt"), "0"});
    EXPECT_EQ(r.status, c.status) << c.page << ": " << r.output;
    EXPECT_EQ(rt::testing::readBytes(dir.file("folder/inside.txt")), "kept") << c.page;
    EXPECT_EQ(rt::testing::readBytes(dir / "target.html"), "kept") << c.page;
  }
  // symlink_status does not follow links, so this holds only if the page has really taken the
  // link's place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "link.html")));
  const std::vector<std::string> left = namesIn(dir.path());
  EXPECT_EQ(left, (std::vector<std::string>{"c.txt", "e.csv", "folder", "link.html", "target.html"}));
}

// The program over an export whose last field holds a "]" without a "[": the row is on the page
// in its section, like the row without the bracket.
TEST(DictasheetProgram, aStrayCloseBracketKeepsItsRowOnThePage) {
  rt::testing::TempDir dir;
  rt::testing::writeBytes(dir / "e.csv",
                          "NAME,FEATURE TYPE,LEVEL,WEIGHT,COLOUR,LINE STYLE,TEXT FONT,KEY-IN\n"
                          "Plain,3,Lvl,1,,,,see note\nStray,3,Lvl,1,,,,see note]\n");
  rt::testing::writeBytes(dir / "c.txt", kHead + "N,D,a,b,1,1," + dir.file("e.csv") + "\nout=" + dir.file("page.html") +
                                             "\ncss=embed\n");
  const ProgramRun r = runProgram({dir.file("c.txt"), "0"});
  ASSERT_EQ(r.status, 0) << r.output;
  const std::string page = rt::testing::readBytes(dir / "page.html");
  EXPECT_NE(page.find(">Plain<"), std::string::npos);
  EXPECT_NE(page.find(">Stray<"), std::string::npos) << "the row is on the page";
  // Finding the level in the cell right after the name shows that the bracket did not shift or
  // swallow the row's fields.
  EXPECT_NE(page.find(">Stray</TD><TD class= 'colLevel'>Lvl<"), std::string::npos) << "with its own fields";
}

// --- cells and symbol libraries --------------------------------------------------------------------

const char* kCellsExport =
    "NAME,FEATURE TYPE,CELL NAME,KEY-IN\n"
    "Door,0,DOOR,rc=D:\\lib\\doors.cel\n"
    "Doors,0,,rc=D:\\lib\\doors.cel\n"
    "Tree,0,TREE,\n";

std::string cellsPage(const rt::testing::TempDir& dir, const std::string& imageLine) {
  // The image line comes last and may be empty, which leaves the picture folder at its default.
  // The fixed time makes the page repeatable, and the caught console text is shown only if the run
  // fails. EXPECT is used because ASSERT cannot return from a function that has a result.
  rt::testing::writeBytes(dir / "e.csv", kCellsExport);
  rt::testing::writeBytes(dir / "c.txt", kHead + "N,D,a,b,1,1," + dir.file("e.csv") + "\nout=" +
                                             dir.file("page.html") + "\ncss=embed\n" + imageLine);
  const auto run = capture([&](std::FILE* console) {
    return dictasheet_run({dir.file("c.txt"), "0"}, console, testing::kFixedTime);
  });
  EXPECT_EQ(run.code, 0) << run.output;
  return rt::testing::readBytes(dir / "page.html");
}

TEST(DictasheetCells, picturePathsAndLibrarySections) {
  rt::testing::TempDir dir;
  fs::create_directories(dir / "pics/doors");
  // The picture folder "pics" is relative and is looked up from the page's folder, although the
  // page itself shows the path as "pics\doors". The subfolder's name comes from the library's file
  // name, doors.cel.
  rt::testing::writeBytes(dir / "pics/doors/DIR_CONTENTS.csv", "NAME,DESC,PIC\r\nD1,,,Door one,,D1.png\r\n");
  const std::string page = cellsPage(dir, "img=pics\n");
  // The three rows of the export take three forms. Door has a cell and a library, so its picture
  // lies in the library's folder. Tree has a cell alone and its picture lies directly in the
  // picture folder. Doors has a library but no cell, so it links to the library's section.
  EXPECT_NE(page.find("<img src=\"pics\\doors\\DOOR.png\" alt='pics\\doors\\DOOR.png' class='csymbolpic'/>"),
            std::string::npos);
  EXPECT_NE(page.find("<img src=\"pics\\TREE.png\" alt='pics\\TREE.png' class='csymbolpic'/>"), std::string::npos);
  EXPECT_NE(page.find(" <a href=\"#doors\" title=\"doors\"> <img src= \"pics\\LIBRARY_IMAGE.png\" "
                      "class='csymbolpic'/> </a>"),
            std::string::npos);
  EXPECT_NE(page.find("<a href=\"#doors\" title=\"doors\"> doors </a>"), std::string::npos);
  EXPECT_NE(page.find("<A id=\"doors\"></A>\r\n<TABLE><TR><TD class='cfeaturetypeheading'>Symbol Library: "
                      "doors</TD></TR></TABLE>"),
            std::string::npos);
  EXPECT_NE(page.find("cfeaturetypeheading'>D:\\lib\\doors.cel</TD>"), std::string::npos);
  // Runs of commas count as one; the header line is skipped.
  EXPECT_NE(page.find("<TD class= 'colLibTableName'>D1</TD><TD class= 'colLibTableDesc'>Door one</TD>"
                      "<TD class= 'csymbolpic'><img src=\"pics\\doors\\D1.png\" alt=\"pics\\doors\\D1.png\" "
                      "class='csymbolpic'/></TD>"),
            std::string::npos);
  EXPECT_EQ(page.find(">NAME<"), std::string::npos);
}

TEST(DictasheetCells, imageFolderIsSettled) {
  // Without a line the default folder applies, but an empty "img=" counts as given: it gets the
  // added backslash and yields "\TREE.png". A folder already ending in a backslash does not get a
  // second one, and "&" is escaped on the page.
  for (const auto& [line, src] : std::vector<std::pair<std::string, std::string>>{
           {"", "Images\\TREE.png"},
           {"img=\n", "\\TREE.png"},
           {"img=D:\\pics\n", "D:\\pics\\TREE.png"},
           {"img=D:\\pics\\\n", "D:\\pics\\TREE.png"},
           {"img=a&b\n", "a&amp;b\\TREE.png"}}) {
    rt::testing::TempDir dir;
    EXPECT_NE(cellsPage(dir, line).find("<img src=\"" + src + "\""), std::string::npos) << line;
  }
}

TEST(DictasheetCells, absoluteImageFolderFindsItsContents) {
  rt::testing::TempDir dir;
  fs::create_directories(dir / "abs/doors");
  rt::testing::writeBytes(dir / "abs/doors/DIR_CONTENTS.csv", "NAME,DESC,PIC\nD1,One,D1.png\n");
  // The folder is given with its full path, so the contents file is found only if that path is
  // used as it stands and not joined to the page's folder.
  const std::string page = cellsPage(dir, "img=" + dir.file("abs") + "\n");
  EXPECT_NE(page.find("<TD class= 'colLibTableName'>D1</TD>"), std::string::npos);
}

TEST(DictasheetCells, sameLibraryTwiceAndAHeadingOnlyContentsFile) {
  rt::testing::TempDir dir;
  fs::create_directories(dir / "pics/doors");
  rt::testing::writeBytes(dir / "pics/doors/DIR_CONTENTS.csv", "NAME,DESC,PIC\n");
  // The added row names the same library through "attach library" instead of "rc=". The Door row
  // names it too, but has a cell and so makes no section of its own.
  rt::testing::writeBytes(dir / "e.csv", std::string(kCellsExport) + "More doors,0,,attach library D:\\lib\\doors.cel\n");
  rt::testing::writeBytes(dir / "c.txt", kHead + "N,D,a,b,1,1," + dir.file("e.csv") + "\nout=" +
                                             dir.file("page.html") + "\ncss=embed\nimg=pics\n");
  ASSERT_EQ(dictasheet_run({dir.file("c.txt"), "0"}, stdout, testing::kFixedTime), 0);
  const std::string page = rt::testing::readBytes(dir / "page.html");
  size_t anchors = 0;
  // Stepping one character past each match keeps the search from finding the same anchor again.
  // Two rows naming one library give two sections with the same anchor; they are not merged.
  for (size_t at = 0; (at = page.find("<A id=\"doors\"></A>", at)) != std::string::npos; ++at) ++anchors;
  EXPECT_EQ(anchors, 2u);
  // The table closes directly after its heading row, so the contents file's own header line has
  // not become a data row.
  EXPECT_NE(page.find("<TR><TD class='cfeatureheading'>Name</TD><TD class='cfeatureheading'>Description</TD>"
                      "<TD class='cfeatureheading'>Cell</TD></TR>\r\n</TABLE>"),
            std::string::npos);
}

TEST(DictasheetCells, missingContentsLeavesTheHeadingsOnly) {
  rt::testing::TempDir dir;
  const std::string page = cellsPage(dir, "img=pics\n");
  EXPECT_NE(page.find("Symbol Library: doors"), std::string::npos);
  // The quote and bracket belong to the search text, so it looks for a table cell and a bare
  // mention of the class name does not count.
  EXPECT_EQ(page.find("colLibTableName'>"), std::string::npos);
}

TEST(DictasheetCells, noPicturesNoPreviewsNoLibraries) {
  rt::testing::TempDir dir;
  // The word "noimages" anywhere in the folder's value turns pictures off. Previews, images and
  // library sections go together, while the Doors row itself must stay.
  const std::string page = cellsPage(dir, "img=D:\\noimages\\\n");
  EXPECT_EQ(page.find("Preview"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("Symbol Library"), std::string::npos);
  EXPECT_NE(page.find("<TD class= 'colName'>Doors</TD>"), std::string::npos);
}

// --- the page in a browser ----------------------------------------------------------------------------

std::string findOnPath(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  // The loop runs while at is not past the end, so the last entry, which has no colon after it, is
  // tried too. For "/bin:/usr/bin" the entries start at 0 and 5; after the second, at becomes 14,
  // past the length of 13, and the search ends.
  for (size_t at = 0; at <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', at), dirs.size());
    const std::string candidate = dirs.substr(at, end - at) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    at = end + 1;
  }
  return {};
}

// Runs headless Chromium on a page with the given extra argument (--dump-dom or --screenshot=...).
std::string chromium(const std::string& browser, const rt::testing::TempDir& dir, const std::string& page,
                     const std::string& what) {
  // The profile lies in the test's temporary folder, so the browser neither reads nor changes the
  // user's own and runs do not influence each other.
  std::string command = "timeout 90 '" + browser + "' --headless --disable-gpu --disable-quic --no-first-run "
                        "--disable-background-networking --disable-component-update --disable-sync "
                        "--user-data-dir='" + dir.file("profile") + "' --window-size=1200,1600 ";
  // Chromium refuses to start as root with its sandbox on.
  if (::geteuid() == 0) command += "--no-sandbox ";
  // The extra argument goes in unquoted, so a caller passing a path inside it must add the quotes,
  // as the screenshot call does.
  command += what + " 'file://" + page + "' 2>/dev/null";
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

TEST(DictasheetBrowser, pageRendersAndHiddenColumnsAreHidden) {
  const std::string browser = findOnPath("chromium");
  if (browser.empty()) GTEST_SKIP() << "chromium is not on PATH (scripts/setup installs it)";
  rt::testing::TempDir dir;
  // No LINE STYLE column: the style block hides the line-style column, label and cells alike.
  rt::testing::writeBytes(dir / "e.csv", "NAME,FEATURE TYPE,LEVEL,COLOUR,RGB,KEY-IN\n"
                                         "Road Edge,1,Road,3,FF0000,active class x\n"
                                         "Doors,0,Doors,2,,rc=D:\\lib\\doors.cel\n");
  rt::testing::writeBytes(dir / "c.txt", kHead + "Roads,Roads standard,a,b,1,1," + dir.file("e.csv") +
                                             "\nout=" + dir.file("page.html") + "\nimg=pics\ncss=embed\n");
  ASSERT_EQ(dictasheet_run({dir.file("c.txt"), "0"}, stdout, testing::kFixedTime), 0);
  // A script appended to a copy of the page writes, per class, the computed display of its
  // data cell, its width, and whether its header label starts where the cell starts.
  std::string probe = rt::testing::readBytes(dir / "page.html");
  // Each class adds an entry such as "colName=table-cell:90:aligned;". The result goes into an
  // attribute of the body because --dump-dom prints the document after scripts have run. If a
  // class has no cell or label, the script stops with an error before setting the attribute, and
  // the assertion below fails.
  probe += "<script>var o='';for(const s of ['colName','colLevel','colColour','colLineStyle','colWeight',"
           "'colExtra','csymbolpic']){const d=document.querySelector('tr.cfeature td.'+s);"
           "const h=document.querySelector('td.cfeatureheading.'+s);const r=d.getBoundingClientRect();"
           "o+=s+'='+getComputedStyle(d).display+':'+Math.round(r.width)+':'+"
           "(Math.round(h.getBoundingClientRect().left)==Math.round(r.left)?'aligned':'shifted')+';';}"
           "document.body.setAttribute('data-probe',o);</script>";
  rt::testing::writeBytes(dir / "probe.html", probe);
  const std::string dom = chromium(browser, dir, dir.file("probe.html"), "--dump-dom");
  ASSERT_NE(dom.find("data-probe=\""), std::string::npos) << dom.substr(0, 400);
  // 12 is the length of the text searched for, up to and including its opening quote. The values
  // contain no double quote, so the next one ends them.
  const size_t at = dom.find("data-probe=\"") + 12;
  const std::string values = dom.substr(at, dom.find('"', at) - at);
  for (const char* shown : {"colName", "colLevel", "colColour", "colExtra", "csymbolpic"}) {
    // The entry runs from its class to the end of all values, so the first ";" in it closes this
    // class's part.
    const std::string entry = values.substr(values.find(std::string(shown) + "="));
    EXPECT_EQ(entry.rfind(std::string(shown) + "=table-cell:", 0), 0u) << values;
    // ":aligned" is eight characters long, so it must start eight before that first ";". In
    // "colName=table-cell:90:aligned;" they stand at 21 and 29. Were this class shifted, the
    // search would find a later class's ":aligned;" or nothing, and the positions would differ.
    EXPECT_EQ(entry.find(":aligned;"), entry.find(';') - 8) << values;
    EXPECT_EQ(entry.find(std::string(shown) + "=table-cell:0:"), std::string::npos) << values;
  }
  // The export has neither a LINE STYLE nor a WEIGHT column, so both classes must be hidden. An
  // element with display none has no box, hence the width of 0.
  EXPECT_NE(values.find("colLineStyle=none:0:"), std::string::npos) << values;
  EXPECT_NE(values.find("colWeight=none:0:"), std::string::npos) << values;
  // The report's texts are in the rendered document.
  EXPECT_NE(dom.find("Quorvex Dictionary Report"), std::string::npos);
  EXPECT_NE(dom.find("Symbol Library: doors"), std::string::npos);
  EXPECT_NE(dom.find("Road Edge"), std::string::npos);
  // The screenshot is a picture of the page, not an empty one.
  chromium(browser, dir, dir.file("page.html"), "--screenshot='" + dir.file("shot.png") + "'");
  ASSERT_TRUE(fs::exists(dir / "shot.png"));
  // A picture of a blank page compresses to very little, so the size tells a drawn page from an
  // empty one.
  EXPECT_GT(fs::file_size(dir / "shot.png"), 20000u);
  const std::string png = rt::testing::readBytes(dir / "shot.png");
  // A PNG file begins with one non-text byte followed by these three letters.
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace dictasheet
