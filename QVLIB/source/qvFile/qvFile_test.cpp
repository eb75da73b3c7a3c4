// Names and paths, existence tests, folder trees copied and removed with counters and prompts,
// search along variables, streams and waiting.
#include "qvFile/qvFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "host/file/mdlSystemTicks.h"
#include "platform/rt_string.h"
#include "qvFile/qvFileTesting.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvfiletest::FileTest;
using qvfiletest::u8;

// Holds the four parts as owned strings, so a test can compare them by value after the C-style
// buffers are gone. The field order matters, because the case tables and parse() fill it by
// position.
struct Parts {
  std::u16string device, directory, name, extension;
};

// Splits a path through four 256-character buffers. They start uninitialised, so the call must
// terminate each one, even for a part the path does not have.
Parts parse(const std::u16string& path) {
  WChar d[256], dir[256], n[256], e[256];
  qvFile_parseName(path.c_str(), d, dir, n, e);
  return {d, dir, n, e};
}

// Rebuilds a path from its parts. Absent parts go in as empty strings here; null parts are covered
// by the separate build test.
std::u16string build(const Parts& p) {
  WChar out[256];
  qvFile_buildName(out, p.device.c_str(), p.directory.c_str(), p.name.c_str(), p.extension.c_str());
  return out;
}

// --- names ---------------------------------------------------------------------------------------

TEST(QvFileNames, ParseAndBuildRoundTrip) {
  // The device keeps its colon and the directory both its separators, while the extension loses
  // its dot. Server and share count as directory with an empty device, and only the last dot
  // splits, so x.y.z gives x.y and z.
  struct Case {
    const char16_t* path;
    Parts parts;
    // Set only where the round trip changes the text: the quoted path comes back without its
    // quotes.
    const char16_t* rebuilt;  // null: the path itself
  } cases[] = {
      {u"C:\\dir\\sub\\name.ext", {u"C:", u"\\dir\\sub\\", u"name", u"ext"}, nullptr},
      {u"\\\\server\\share\\plans\\site.dgn", {u"", u"\\\\server\\share\\plans\\", u"site", u"dgn"}, nullptr},
      {u"\"C:\\a b\\c.txt\"", {u"C:", u"\\a b\\", u"c", u"txt"}, u"C:\\a b\\c.txt"},
      {u"C:\\folder\\", {u"C:", u"\\folder\\", u"", u""}, nullptr},
      {u"d:/mixed\\sep/x.y.z", {u"d:", u"/mixed\\sep/", u"x.y", u"z"}, nullptr},
      {u"plain", {u"", u"", u"plain", u""}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(u8(c.path));
    Parts p = parse(c.path);
    EXPECT_EQ(c.parts.device, p.device);
    EXPECT_EQ(c.parts.directory, p.directory);
    EXPECT_EQ(c.parts.name, p.name);
    EXPECT_EQ(c.parts.extension, p.extension);
    EXPECT_EQ(std::u16string(c.rebuilt ? c.rebuilt : c.path), build(p));
  }
}

TEST(QvFileNames, LongTextIsReadAsASemicolonList) {
  std::u16string first = u"C:\\lib\\cells\\roads.cel";
  // 22 characters, the ';' and 300 more make 323, beyond the 255 that a path buffer holds. The
  // entry before the ';' is then the one that gets parsed.
  std::u16string list = first + u";" + std::u16string(300, u'x');
  Parts p = parse(list);
  EXPECT_EQ(u"\\lib\\cells\\", p.directory);
  EXPECT_EQ(u"roads", p.name);
  // The same length without a ';' names nothing.
  Parts none = parse(std::u16string(300, u'x'));
  EXPECT_EQ(u"", none.name);
  EXPECT_EQ(u"", none.directory);
}

TEST(QvFileNames, ParseIntoThePathBufferTouchesNothing) {
  WChar path[256] = u"C:\\a\\b.c";
  WChar dir[256] = u"keep";
  // The input also serves as the name output. The call must then write nothing at all, which is
  // why the unrelated directory buffer is checked for its old content too.
  qvFile_parseName(path, nullptr, dir, path, nullptr);
  EXPECT_EQ(std::u16string(u"C:\\a\\b.c"), path);
  EXPECT_EQ(std::u16string(u"keep"), dir);
}

TEST(QvFileNames, BuildUnquotesTheDirectoryAndMakesPatterns) {
  WChar out[256];
  // The quotes go before the parts are joined, and the separator already inside them is not
  // doubled.
  qvFile_buildName(out, nullptr, u"\"C:\\My Plans\\\"", u"site", u"dgn");
  EXPECT_EQ(std::u16string(u"C:\\My Plans\\site.dgn"), out);
  // Here the directory has no closing separator, so one is added; '*' passes through as an
  // ordinary name and extension.
  qvFile_buildName(out, nullptr, u"\\lib", u"*", u"*");
  EXPECT_EQ(std::u16string(u"\\lib\\*.*"), out);
  char narrow[256];
  // The 8-bit twin gets a device without a colon and a directory without a closing separator, and
  // supplies both.
  qvFile_buildNameA(narrow, "C", "\\dir", "n", "e");
  EXPECT_STREQ("C:\\dir\\n.e", narrow);
  char d[256], dir8[256], n[256], e[256];
  qvFile_parseNameA("C:\\dir\\n.e", d, dir8, n, e);
  EXPECT_STREQ("\\dir\\", dir8);
  EXPECT_STREQ("e", e);
}

TEST(QvFileNames, IllegalCharactersAreFoundInTheSetsOrder) {
  struct Case {
    const char16_t* name;
    // The search goes through the set of illegal characters, not along the name. In a*b\c the '*'
    // stands at 1, yet the result is 3 because '\' comes earlier in the set; likewise ':' at 3
    // wins over '|' at 1.
    int offset;  // -1: none
  } cases[] = {{u"a*b\\c", 3}, {u"x|y:z", 3}, {u"plain.txt", -1}, {u"q?\"", 1}};
  for (const Case& c : cases) {
    WCharCP found = qvFile_containsIllegalChars(c.name);
    // The function returns a pointer into the name passed in, so subtracting the start gives the
    // offset; null becomes -1.
    EXPECT_EQ(c.offset, found ? static_cast<int>(found - c.name) : -1) << u8(c.name);
  }
  EXPECT_EQ(nullptr, qvFile_containsIllegalChars(nullptr));
}

TEST(QvFileNames, WindowsNameRulesGiveTheirReasons) {
  // Reserved words match in either case but only as the whole name, so Con fails and con.txt
  // passes. LPT10 passes because it is longer than the reserved form, and 255 characters is the
  // last length allowed. The message quotes the name as it was typed.
  struct Case {
    std::u16string name;
    bool valid;
    const char16_t* reason;
  } cases[] = {
      {u"", false, u"Windows file names cannot be empty."},
      {std::u16string(256, u'a'), false, u"Windows file names must be less than 256 characters."},
      {u"a<b", false, u"Windows file names cannot contain the character '<'."},
      {u"trailing ", false, u"Windows file names cannot end with a space ' ' character."},
      {u"dot.", false, u"Windows file names cannot end with a dot '.' character."},
      {u"lpt7", false, u"Windows file names cannot match the reserved keyword: 'lpt7'"},
      {u"Con", false, u"Windows file names cannot match the reserved keyword: 'Con'"},
      {u"LPT10", true, u""},
      {u"con.txt", true, u""},
      {std::u16string(255, u'a'), true, u""},
  };
  for (const Case& c : cases) {
    // Starts empty so that a valid name can be checked to leave no reason behind.
    WChar reason[128] = u"";
    EXPECT_EQ(c.valid, qvFile_nameIsValidForWindows(c.name.c_str(), reason, 128)) << u8(c.name);
    EXPECT_EQ(std::u16string(c.reason), reason) << u8(c.name);
  }
  // The size counts the terminator: 10 leaves room for the 9 characters of "Windows f", and the
  // message is cut there instead of overrunning.
  WChar shortReason[10];
  EXPECT_FALSE(qvFile_nameIsValidForWindows(u"", shortReason, 10));
  EXPECT_EQ(std::u16string(u"Windows f"), shortReason);
  // A null name is invalid, and a caller who wants no reason may pass null with size 0.
  EXPECT_FALSE(qvFile_nameIsValidForWindows(nullptr, nullptr, 0));
}

TEST(QvFileNames, SanitiseReplacesEveryUnsafeCharacter) {
  WChar out[256];
  // Dots and spaces are replaced as well, although both are legal inside a Windows name, so a
  // whole file name would lose the dot before its extension.
  EXPECT_EQ(0, qvFile_sanitiseName(out, u"a.b c", u'_'));
  EXPECT_EQ(std::u16string(u"a_b_c"), out);
  // Ten unsafe characters give ten dashes: replacement is one for one and runs are not merged, so
  // the length stays the same.
  EXPECT_EQ(0, qvFile_sanitiseName(out, u"\\/?%*:|\"<>", u'-'));
  EXPECT_EQ(std::u16string(u"----------"), out);
  EXPECT_EQ(kError, qvFile_sanitiseName(out, nullptr, u'_'));
}

TEST(QvFileNames, SeparatorsQuotesAndParents) {
  WChar text[256] = u"";
  // Success means that a separator was added. Empty text is refused and left empty, since a lone
  // separator would turn it into the root.
  EXPECT_EQ(kError, qvFile_ensureLastDirSeparator(text));
  EXPECT_EQ(std::u16string(u""), text);
  rt_wcscpy(text, u"C:\\a");
  EXPECT_EQ(0, qvFile_ensureLastDirSeparator(text));
  // kError here says only that nothing had to change. Callers must not take it as a failure; the
  // strip call below follows the same rule.
  EXPECT_EQ(kError, qvFile_ensureLastDirSeparator(text));
  EXPECT_EQ(std::u16string(u"C:\\a\\"), text);
  EXPECT_EQ(0, qvFile_stripLastDirSeparator(text));
  EXPECT_EQ(kError, qvFile_stripLastDirSeparator(text));

  rt_wcscpy(text, u"\"\"two levels\"\"");
  // Both pairs of quotes go in one call, yet the result is 1: it tells whether the text changed,
  // not how many pairs were removed.
  EXPECT_EQ(1, qvFile_unquote(text));
  EXPECT_EQ(std::u16string(u"two levels"), text);
  EXPECT_EQ(0, qvFile_unquote(text));
  EXPECT_TRUE(qvFile_isQuoted(u"\"x\""));
  EXPECT_FALSE(qvFile_isQuoted(u"\"x"));
  EXPECT_TRUE(qvFile_hasPath(u"a\\b"));
  EXPECT_FALSE(qvFile_hasPath(u"ab"));

  struct Parent {
    const char16_t* path;
    bool keep;
    const char16_t* out;
    int result;
  } parents[] = {{u"C:\\a\\b\\", false, u"C:\\a", 0},
                 {u"C:\\a\\b", true, u"C:\\a\\", 0},
                 {u"name\\", false, u"name", kError}};
  for (const Parent& p : parents) {
    WChar out[256];
    EXPECT_EQ(p.result, qvFile_getParentDir(out, p.path, p.keep)) << u8(p.path);
    EXPECT_EQ(std::u16string(p.out), out) << u8(p.path);
  }
}

TEST(QvFileNames, AppendPathsNeverExceedsTheBuffer) {
  // The size includes the terminator. With 12, "C:\base\" takes 8 characters and leaves 3 of the
  // relative part, 11 in all; with 8 the directory itself is cut to 7 and nothing of the relative
  // part fits. Cutting still returns 0, so a caller cannot learn of it from the result.
  struct Case {
    const char16_t* directory;
    const char16_t* relative;
    bool endSeparator;
    size_t size;
    const char16_t* out;
  } cases[] = {
      {u"C:\\base", u"sub\\file.txt", false, 256, u"C:\\base\\sub\\file.txt"},
      {u"C:\\base\\", u"sub", true, 256, u"C:\\base\\sub\\"},
      {u"C:\\base", u"abcdefgh", false, 12, u"C:\\base\\abc"},
      {u"C:\\verylongfolder", u"x", false, 8, u"C:\\very"},
  };
  for (const Case& c : cases) {
    WChar out[256];
    EXPECT_EQ(0, qvFile_appendPaths(out, c.directory, c.relative, c.endSeparator, c.size));
    EXPECT_EQ(std::u16string(c.out), out);
    EXPECT_LE(rt_wcslen(out), c.size - 1);
  }
  // The output may be the same buffer as the directory, so a path can be extended in place.
  WChar same[256] = u"C:\\in";
  EXPECT_EQ(0, qvFile_appendPaths(same, same, u"place", false, 256));
  EXPECT_EQ(std::u16string(u"C:\\in\\place"), same);
  EXPECT_EQ(kError, qvFile_appendPaths(nullptr, u"a", u"b", false, 10));
}

// --- existence and folders -----------------------------------------------------------------------

class QvFileTree : public FileTest {
 protected:
  // src: a.txt, b.dat, sub1\c.txt, sub1\deep\d.txt and the empty sub2
  void makeSourceTree() {
    // Later counts rest on this tree: four files, two of them at the top, and four folders
    // counting src itself.
    write("src/a.txt", "alpha");
    write("src/b.dat", "beta");
    write("src/sub1/c.txt", "gamma");
    write("src/sub1/deep/d.txt", "delta");
    // Made explicitly because write() creates only the folders its files need; an empty folder
    // shows that copying does not depend on files to create folders.
    mkdirs("src/sub2");
  }
};

TEST_F(QvFileTree, FilesAndFoldersAreToldApartWithMacrosAndWildcards) {
  makeSourceTree();
  // The value ends in a separator because the references below, such as $(SRC)a.txt, add none of
  // their own.
  define(u"SRC", win("src") + u"\\");
  struct Case {
    std::u16string path;
    bool file, folder;
  } cases[] = {
      {win("src/a.txt"), true, false},    {win("src"), false, true},
      {u"$(SRC)a.txt", true, false},      {u"$(SRC)*.txt", true, false},
      {u"$(SRC)sub*", false, true},       {win("src/none.txt"), false, false},
      {u"$(UNDEFINED)a.txt", false, false},
  };
  // Each path is put to both functions, so a folder accepted as a file, or the reverse, fails too.
  // A wildcard counts as existing when an entry of the right kind matches.
  for (const Case& c : cases) {
    EXPECT_EQ(c.file, qvFile_exists(c.path.c_str())) << u8(c.path);
    EXPECT_EQ(c.folder, qvFile_dirExists(c.path.c_str())) << u8(c.path);
  }
  EXPECT_TRUE(qvFile_pathIsDirectory(win("src").c_str()));
  // Unlike qvFile_dirExists, this test takes the text literally: SRC names an existing folder, but
  // the reference is not expanded.
  EXPECT_FALSE(qvFile_pathIsDirectory(u"$(SRC)"));
  EXPECT_TRUE(qvFile_existsA(u8(win("src/b.dat")).c_str()));
  // Counts direct children only: sub1 and sub2, but not sub1\deep.
  EXPECT_EQ(2, qvFile_countSubDirs(win("src").c_str()));
  EXPECT_FALSE(qvFile_exists(nullptr));
}

TEST_F(QvFileTree, FoldersAreMadeAndRemovedThroughTheFileSystem) {
  std::u16string deep = win("one/two/three");
  // Without the create flag the call only checks, so the same path can be created by the next
  // call, which makes all three levels at once.
  EXPECT_EQ(kError, qvFile_ensurePathExists(deep.c_str(), false));
  EXPECT_EQ(0, qvFile_ensurePathExists((deep + u"\\").c_str(), true));
  EXPECT_TRUE(exists("one/two/three"));
  EXPECT_EQ(0, qvFile_VBAMakeDirectory(win("vba/a/b").c_str()));
  // Repeating the call succeeds, since a folder that already exists is the wanted outcome.
  EXPECT_EQ(0, qvFile_VBAMakeDirectory(win("vba/a/b").c_str()));
  EXPECT_TRUE(exists("vba/a/b"));
  EXPECT_EQ(kError, qvFile_VBAMakeDirectory(u""));
  EXPECT_EQ(kError, qvFile_VBARemoveDirectory(win("vba/a").c_str()));  // not empty
  EXPECT_EQ(0, qvFile_VBARemoveDirectory(win("vba/a/b").c_str()));
  EXPECT_FALSE(exists("vba/a/b"));
  EXPECT_EQ(kError, qvFile_VBARemoveDirectory(win("vba/none").c_str()));

  WChar name[256];
  write("vba/a/file.txt", "x");
  // The answer depends on what is on disk: for a file it is the name of the folder holding it, for
  // a folder path it is that folder's own name, and a path that does not exist gives kError. The
  // file therefore has to be written first.
  EXPECT_EQ(0, qvFile_getParentDirName(name, win("vba/a/file.txt").c_str()));
  EXPECT_EQ(std::u16string(u"a"), name);
  EXPECT_EQ(0, qvFile_getParentDirName(name, (win("vba/a") + u"\\").c_str()));
  EXPECT_EQ(std::u16string(u"a"), name);
  EXPECT_EQ(kError, qvFile_getParentDirName(name, win("vba/none").c_str()));
}

TEST_F(QvFileTree, RenameNeverReplacesATarget) {
  write("r/old.txt", "old");
  write("r/taken.txt", "taken");
  EXPECT_NE(0, qvFile_rename(win("r/old.txt").c_str(), win("r/taken.txt").c_str()));
  EXPECT_EQ("taken", read("r/taken.txt"));
  // This also proves that the refused rename left the source in place, because its content arrives
  // under the new name.
  EXPECT_EQ(0, qvFile_rename(win("r/old.txt").c_str(), win("r/new.txt").c_str()));
  EXPECT_EQ("old", read("r/new.txt"));
}

// --- copy and remove of trees --------------------------------------------------------------------

TEST_F(QvFileTree, AFolderIsCopiedRecursivelyAndRemovedWithCounters) {
  makeSourceTree();
  int copied = 0, created = 0, cancelled = 0;
  // The destination comes first, then the source. Since copy does not exist yet, the tree becomes
  // that folder itself instead of landing below it.
  EXPECT_EQ(0, qvFile_copyExt(win("copy").c_str(), win("src").c_str(), QVFILE_FIND_Directories, false, &copied,
                              &created, &cancelled));
  EXPECT_EQ(4, copied);
  EXPECT_EQ(4, created);  // copy, sub1, sub1\deep, sub2: each once
  EXPECT_EQ(0, cancelled);
  EXPECT_EQ("alpha", read("copy/a.txt"));
  EXPECT_EQ("gamma", read("copy/sub1/c.txt"));
  EXPECT_EQ("delta", read("copy/sub1/deep/d.txt"));
  EXPECT_TRUE(std::filesystem::is_directory(os("copy/sub2")));

  // Onto an existing folder the tree lands in a sub-folder of its own name.
  mkdirs("into");
  // Reset so that the count checked below belongs to this second copy alone.
  copied = created = 0;
  EXPECT_EQ(0, qvFile_copyExt((win("into") + u"\\").c_str(), win("src").c_str(), QVFILE_FIND_Directories, false,
                              &copied, &created, nullptr));
  EXPECT_EQ(4, copied);
  EXPECT_EQ("delta", read("into/src/sub1/deep/d.txt"));

  int deleted = 0, folders = 0;
  EXPECT_EQ(0, qvFile_remove(win("copy").c_str(), QVFILE_FIND_Directories, false, &deleted, &folders));
  EXPECT_EQ(4, deleted);
  // The top folder is counted along with sub1, sub1\deep and sub2.
  EXPECT_EQ(4, folders);
  EXPECT_FALSE(exists("copy"));
  EXPECT_TRUE(exists("src/sub1/deep/d.txt"));
}

TEST_F(QvFileTree, WildcardAndSingleFileCopies) {
  makeSourceTree();
  mkdirs("out");
  int copied = 0;
  // Of the two files at the top only a.txt matches the pattern. Counters that are of no interest
  // may be null.
  EXPECT_EQ(0, qvFile_copyExt((win("out") + u"\\").c_str(), (win("src") + u"\\*.txt").c_str(), QVFILE_FIND_Files,
                              false, &copied, nullptr, nullptr));
  EXPECT_EQ(1, copied);
  EXPECT_EQ("alpha", read("out/a.txt"));
  EXPECT_FALSE(exists("out/b.dat"));
  // A named file onto a file path takes that name, its folder made on the way.
  int created = 0;
  EXPECT_EQ(0, qvFile_copyExt(win("new/folder/renamed.bin").c_str(), win("src/b.dat").c_str(), QVFILE_FIND_Files,
                              false, nullptr, &created, nullptr));
  EXPECT_EQ("beta", read("new/folder/renamed.bin"));
  // Both new and new\folder had to be made, yet the counter reads 1: it counts the target folder,
  // not every level created on the way to it.
  EXPECT_EQ(1, created);
  // Onto an existing folder it keeps its own name.
  EXPECT_EQ(0, qvFile_copy(win("out").c_str(), win("src/b.dat").c_str(), QVFILE_FIND_Files, false));
  EXPECT_EQ("beta", read("out/b.dat"));
  // Through a macro.
  define(u"OUT", win("macro") + u"\\");
  mkdirs("macro");
  EXPECT_EQ(0, qvFile_copy(u"$(OUT)", win("src/a.txt").c_str(), QVFILE_FIND_Files, false));
  EXPECT_EQ("alpha", read("macro/a.txt"));
}

TEST_F(QvFileTree, ACopyThatFailsAsksUntilCancelledAndStopsAtOnce) {
  makeSourceTree();
  write("blocker", "a file where a folder should be");
  // Every copy into "blocker\..." fails: OK retries, Cancel ends the whole copy.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  // The answers are used in order: the first box gets OK and the second Cancel. The fixture fails
  // on leftover or unanswered ones, so the copy must ask exactly twice.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  int copied = 0, cancelled = 0;
  EXPECT_NE(0, qvFile_copyExt((win("blocker") + u"\\x\\").c_str(), (win("src") + u"\\*.*").c_str(),
                              QVFILE_FIND_Files, true, &copied, nullptr, &cancelled));
  EXPECT_EQ(0, copied);
  // The pattern also matches b.dat, but Cancel ends the run before a third box could ask about it.
  EXPECT_EQ(1, cancelled);
  ASSERT_EQ(2, dlgHost_shownCount());
  DlgHostMessageBox b = box(0);
  EXPECT_EQ(-100, b.dialogId);
  EXPECT_EQ(MessageBoxIconType_Question, b.iconType);
  std::u16string text(b.text);
  // Only the start of the text is compared, up to the opening quote of the target path.
  EXPECT_EQ(0u, text.find(u"WARNING: Could not copy local file:\n '" + win("src") + u"\\a.txt'\nto this location:\n '"));

  // Without a prompt the failure is the result and nothing is asked.
  EXPECT_NE(0, qvFile_copy((win("blocker") + u"\\x\\").c_str(), win("src/a.txt").c_str(), QVFILE_FIND_Files, false));
  // The count still stands at the two boxes of the first copy.
  EXPECT_EQ(2, dlgHost_shownCount());
}

TEST_F(QvFileTree, AMissingSourceIsReportedOnlyWithAPrompt) {
  // With the prompt off, the result is the only sign that nothing matched; the same call with it
  // on adds a box but returns the same code.
  EXPECT_EQ(kError, qvFile_copy(win("to").c_str(), win("none/*.txt").c_str(), QVFILE_FIND_Files, false));
  EXPECT_EQ(0, dlgHost_shownCount());
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  EXPECT_EQ(kError, qvFile_copy(win("to").c_str(), win("none/*.txt").c_str(), QVFILE_FIND_Files, true));
  ASSERT_EQ(1, dlgHost_shownCount());
  EXPECT_EQ(-119, box(0).dialogId);
  EXPECT_EQ(u"WARNING: Couldn't find source files for copy operation:\n\n '" + win("none/*.txt") + u"'",
            std::u16string(box(0).text));
  // No answer is queued for this call although its prompt flag is set. The fixture expects no
  // unanswered box, so removal has to report an empty match by its result alone.
  EXPECT_EQ(kError, qvFile_remove(win("none/*.txt").c_str(), QVFILE_FIND_Files, true, nullptr, nullptr));
  EXPECT_EQ(kError, qvFile_copyExt(nullptr, u"x", 0, false, nullptr, nullptr, nullptr));
}

TEST_F(QvFileTree, RemovingFilesByPatternLeavesTheRest) {
  makeSourceTree();
  int deleted = 0;
  // The pattern matches any name, but the flag limits it to files, so a.txt and b.dat go while
  // sub1 and its content stay.
  EXPECT_EQ(0, qvFile_remove((win("src") + u"\\*.*").c_str(), QVFILE_FIND_Files, false, &deleted, nullptr));
  EXPECT_EQ(2, deleted);
  EXPECT_FALSE(exists("src/a.txt"));
  EXPECT_TRUE(exists("src/sub1/c.txt"));
}

// --- search along folders and variables ------------------------------------------------------------

TEST_F(QvFileTree, FindLooksAlongASearchPathVariable) {
  write("lib1/other.cel", "");
  write("lib2/roads.cel", "");
  // The match lies in the second folder, so the search has to move past an entry that exists but
  // does not hold the file.
  define(u"MS_CELL", win("lib1") + u"\\;" + win("lib2") + u"\\");
  WChar found[256];
  // The default extension is added to a bare name: roads becomes roads.cel. The next call carries
  // its own extension and needs none.
  EXPECT_EQ(0, qvFile_find(found, u"roads", u"MS_CELL", u"cel"));
  EXPECT_EQ(win("lib2/roads.cel"), found);
  EXPECT_EQ(0, qvFile_find(found, u"roads.cel", u"MS_CELL", nullptr));
  EXPECT_EQ(kError, qvFile_find(found, u"missing", u"MS_CELL", u"cel"));
  // A folder is found as given when no default extension was asked for.
  define(u"LIB", win("lib1"));
  EXPECT_EQ(0, qvFile_find(found, u"$(LIB)", nullptr, nullptr));
  // The output repeats the reference unexpanded, so a caller that needs a real path must still
  // expand it.
  EXPECT_EQ(std::u16string(u"$(LIB)"), found);
  EXPECT_EQ(kError, qvFile_find(found, win("lib1").c_str(), nullptr, u"cel"));
}

TEST_F(QvFileTree, ShortestAndRelativeForms) {
  write("lib2/roads.cel", "");
  mkdirs("lib1");
  std::u16string path = win("lib2/roads.cel");
  WChar out[256];
  std::u16string searchPath = win("lib1") + u";" + win("lib2");
  // The path shrinks to roads.cel only because a search through lib1 and then lib2 leads back to
  // the file. With lib1 alone it would not, so the next call returns kError and hands back the
  // full path, which remains usable.
  EXPECT_EQ(0, qvFile_getShortestPath(out, path.c_str(), searchPath.c_str()));
  EXPECT_EQ(std::u16string(u"roads.cel"), out);
  EXPECT_EQ(kError, qvFile_getShortestPath(out, path.c_str(), win("lib1").c_str()));
  EXPECT_EQ(path, out);

  // Blanks around the ';' must not become part of a folder name, and an entry whose folder does
  // not exist must do no harm.
  define(u"BASES", win("lib1") + u" ; " + win("lib2") + u";" + win("absent"));
  WChar folder[256];
  EXPECT_EQ(0, qvFile_findRelativePathByVariable(out, folder, path.c_str(), u"BASES", true));
  EXPECT_EQ(std::u16string(u"roads.cel"), out);
  EXPECT_EQ(win("lib2"), folder);
  // An undefined variable gives kError, but the output still receives the full path.
  EXPECT_EQ(kError, qvFile_findRelativePathByVariable(out, folder, path.c_str(), u"NOT_SET", true));
  EXPECT_EQ(path, out);

  // The relative path is tried against each folder of the variable. From lib1, ..\lib2\roads.cel
  // reaches the file, so the folder reported is lib1, the base that worked, although the file lies
  // in lib2. The output has its ".." resolved.
  EXPECT_EQ(0, qvFile_resolveRelativePathByVariable(out, folder, u"..\\lib2\\roads.cel", u"BASES"));
  EXPECT_EQ(path, out);
  EXPECT_EQ(win("lib1"), folder);
  EXPECT_EQ(kError, qvFile_resolveRelativePathByVariable(out, folder, u"nothing.cel", u"BASES"));
}

// --- streams -----------------------------------------------------------------------------------

TEST_F(QvFileTree, WrittenLinesGetTheirLineEndsOnce) {
  std::u16string path = win("lines.txt");
  // Binary UTF-8 streams: the bytes show exactly which line ends were written.
  rt_FILE* f = qvFile_fopen(path.c_str(), u"wb, ccs=UTF-8");
  ASSERT_NE(nullptr, f);
  qvFile_writeString(u"a", f, true);
  qvFile_writeString(u"ends\r\n", f, true);
  // Empty text writes nothing, not even a line end: in the bytes below, w follows directly after
  // the line before it.
  qvFile_writeString(u"", f, true);
  qvFile_writeWString(u"w", f, true);
  qvFile_writeWString(u"x\r\n", f, true);
  EXPECT_EQ(0, qvFile_fclose(f));
  // The literal is split after \xBF because a following 'a' would be read as another hex digit.
  // The bytes show that writeString ends a line with \n and writeWString with \r\n, and that
  // neither adds a second end to text that has one.
  EXPECT_EQ("\xEF\xBB\xBF" "a\nends\r\nw\r\nx\r\n", read("lines.txt"));

  f = qvFile_fopen(path.c_str(), u"rb, ccs=UTF-8");
  WChar line[64];
  // The last argument says whether the line end is kept. The byte order mark is not delivered as
  // part of the first line.
  ASSERT_NE(nullptr, qvFile_readString(line, 64, f, false));
  EXPECT_EQ(std::u16string(u"a"), line);
  ASSERT_NE(nullptr, qvFile_readString(line, 64, f, true));
  EXPECT_EQ(std::u16string(u"ends\r\n"), line);
  char line8[64];
  ASSERT_NE(nullptr, qvFile_readStringA(line8, 64, f, false));
  // Only the \n is removed, so in a binary stream the \r of a \r\n line stays in the text.
  EXPECT_STREQ("w\r", line8);
  qvFile_fclose(f);
  EXPECT_NE(0, qvFile_fclose(nullptr));
  EXPECT_EQ(0, qvFile_feof(nullptr));
  EXPECT_EQ(nullptr, qvFile_readString(line, 64, nullptr, false));
}

TEST_F(QvFileTree, FormattedTextOfAnyLengthIsWrittenWhole) {
  // The format adds two characters, so 1021 and 1022 give totals of 1023 and 1024: with the
  // terminator, the first just fills 1024 characters and the second passes it. 5000 goes far
  // beyond.
  for (size_t length : {5u, 1021u, 1022u, 5000u}) {
    std::u16string text(length, u'q');
    rt_FILE* f = qvFile_fopen(win("fmt.txt").c_str(), u"wb, ccs=UTF-8");
    ASSERT_NE(nullptr, f);
    qvFile_fprintf(f, u"%s|%d", text.c_str(), 7);
    qvFile_fclose(f);
    EXPECT_EQ("\xEF\xBB\xBF" + std::string(length, 'q') + "|7", read("fmt.txt")) << length;
  }
  rt_FILE* f = qvFile_fopen(win("raw.bin").c_str(), u"wb");
  // The result counts characters, not bytes. Without an encoding in the mode, the stream takes the
  // wide characters as they are, two bytes each.
  EXPECT_EQ(3, qvFile_wfprintf(f, u"%s", u"a\u00e9b"));
  qvFile_fclose(f);
  // The length is given because the data holds zero bytes, at which a plain literal would end.
  EXPECT_EQ(std::string("a\0\xe9\0b\0", 6), read("raw.bin"));
}

TEST_F(QvFileTree, OpenCreateMakesTheFolderAndHonoursTheMode) {
  rt_FILE* f = qvFile_openCreate(win("made/here/log.txt").c_str(), u"w");
  ASSERT_NE(nullptr, f);
  qvFile_writeString(u"first", f, true);
  qvFile_fclose(f);
  // Mode "a" must keep the first line, so creating the folder on the way may not truncate an
  // existing file.
  f = qvFile_openCreate(win("made/here/log.txt").c_str(), u"a");
  ASSERT_NE(nullptr, f);
  qvFile_writeString(u"second", f, true);
  qvFile_fclose(f);
  // In these text-mode streams the single \n from writeString reaches the disk as \r\n, unlike in
  // the binary streams of the line-end test.
  EXPECT_EQ("first\r\nsecond\r\n", read("made/here/log.txt"));
  EXPECT_EQ(nullptr, qvFile_openCreate(u"", u"w"));
  EXPECT_EQ(nullptr, qvFile_openCreate(win("x.txt").c_str(), nullptr));
}

TEST_F(QvFileTree, OpenWithRetryAsksUntilCancelled) {
  write("blocker", "");
  // The parent is a file, so no retry can open this path and only the Cancel answer ends the loop.
  std::u16string path = win("blocker") + u"\\out.txt";
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_EQ(nullptr, qvFile_fopenWithRetry(path.c_str(), u"w"));
  ASSERT_EQ(2, dlgHost_shownCount());
  EXPECT_EQ(-13, box(1).dialogId);
  EXPECT_EQ(0u, std::u16string(box(1).text).find(u"WARNING: Couldn't write to output file:\n '" + path + u"'"));
  // A path that opens at once must show no box, as no answer is left in the queue.
  rt_FILE* f = qvFile_fopenWithRetry(win("fine.txt").c_str(), u"w");
  EXPECT_NE(nullptr, f);
  qvFile_fclose(f);
}

// --- waiting -----------------------------------------------------------------------------------

TEST_F(QvFileTree, WaitingForCreationAndChange) {
  // The waits that are meant to run out use manual ticks; real ticks return before the writer
  // thread starts, because its delay is in real time.
  mdlSystem_setManualTicks(true);
  EXPECT_EQ(kError, qvFile_waitForCreation(win("later.txt").c_str(), 60));
  write("now.txt", "x");
  EXPECT_EQ(0, qvFile_waitForCreation(win("now.txt").c_str(), 60));
  EXPECT_EQ(kError, qvFile_waitForChange(win("now.txt").c_str(), 60));
  mdlSystem_setManualTicks(false);

  // The delay lets the main thread enter its wait before the file is rewritten; a write that came
  // first could pass for the initial state. The new content also changes the size, from 1 byte to
  // 7.
  std::thread writer([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    write("now.txt", "changed");
  });
  EXPECT_EQ(0, qvFile_waitForChange(win("now.txt").c_str(), 5 * HOST_TICKS_PER_SECOND));
  // The thread uses the fixture through this, and destroying a std::thread that was not joined
  // ends the program, so it must finish before the test body returns.
  writer.join();
}

}  // namespace
