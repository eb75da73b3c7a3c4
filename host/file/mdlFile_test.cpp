// The host's file functions: names, search, listings, file lists, copies, relative paths and
// watch lists.
#include "host/file/mdlFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/config/mdlSystemCfgVar.h"
#include "host/text/HostAlloc.h"
#include "platform/win/win_test_support.h"

namespace {

using wintest::TempDir;
using wintest::writeFile;

// Gives failure messages a printable path, while the comparisons themselves stay in UTF-16.
std::string u8(const std::u16string& s) { return rt::toUtf8(s); }

// Splits each path and builds it again from the parts just parsed, so a separator, dot or colon
// lost in either direction shows up as a difference.
TEST(Names, ParseAndBuildRoundTrip) {
  struct Row {
    const char16_t* path;
    // The drive with its colon. Paths that start with a separator, UNC paths included, have none.
    const char16_t* dev;
    // Keeps its leading and trailing separators just as they were written. The server and share of
    // a UNC path count as folder.
    const char16_t* dir;
    // Runs up to the last dot, so plan.v8.dgn gives plan.v8. A last part of ".." is a name as a
    // whole, not an empty name with an extension.
    const char16_t* name;
    // Comes without its dot. A last part such as .cfg is all extension and leaves the name empty.
    const char16_t* ext;
    const char16_t* rebuilt;  // what buildName makes of the parts
  } rows[] = {
      {u"C:\\proj\\dgn\\plan.dgn", u"C:", u"\\proj\\dgn\\", u"plan", u"dgn", u"C:\\proj\\dgn\\plan.dgn"},
      {u"c:/proj/plan.v8.dgn", u"c:", u"/proj/", u"plan.v8", u"dgn", u"c:/proj/plan.v8.dgn"},
      {u"\\\\server\\share\\dir\\x.cel", u"", u"\\\\server\\share\\dir\\", u"x", u"cel", u"\\\\server\\share\\dir\\x.cel"},
      {u"C:\\proj\\", u"C:", u"\\proj\\", u"", u"", u"C:\\proj\\"},
      {u"noext", u"", u"", u"noext", u"", u"noext"},
      {u"dir\\.cfg", u"", u"dir\\", u"", u"cfg", u"dir\\.cfg"},
      {u"..\\..", u"", u"..\\", u"..", u"", u"..\\.."},
      {u"/home/u/mixed\\sep.txt", u"", u"/home/u/mixed\\", u"sep", u"txt", u"/home/u/mixed\\sep.txt"},
      {u"", u"", u"", u"", u"", u""},
  };
  for (const Row& r : rows) {
    WChar dev[MAXFILELENGTH], dir[MAXFILELENGTH], name[MAXFILELENGTH], ext[MAXFILELENGTH], out[MAXFILELENGTH];
    ASSERT_EQ(0, mdlFile_parseName(r.path, dev, dir, name, ext)) << u8(r.path);
    EXPECT_EQ(std::u16string(r.dev), dev) << u8(r.path);
    EXPECT_EQ(std::u16string(r.dir), dir) << u8(r.path);
    EXPECT_EQ(std::u16string(r.name), name) << u8(r.path);
    EXPECT_EQ(std::u16string(r.ext), ext) << u8(r.path);
    ASSERT_EQ(0, mdlFile_buildName(out, dev, dir, name, ext));
    EXPECT_EQ(std::u16string(r.rebuilt), out);
  }
}

// A null or empty part adds nothing. A folder that already ends in a separator gets no second one,
// while \\srv\share gains one even though no name follows.
TEST(Names, BuildRulesTheCallersRelyOn) {
  struct Row {
    const char16_t *dev, *dir, *name, *ext, *expected;
  } rows[] = {
      {u"C", u"data", u"x", u".txt", u"C:data\\x.txt"},  // colon, separator and one dot supplied
      {nullptr, u"C:\\a\\", u"*", u"*", u"C:\\a\\*.*"},
      {u"", nullptr, u"name", nullptr, u"name"},
      {nullptr, u"\\\\srv\\share", nullptr, nullptr, u"\\\\srv\\share\\"},
      {nullptr, nullptr, nullptr, nullptr, u""},
  };
  for (const Row& r : rows) {
    WChar out[MAXFILELENGTH];
    ASSERT_EQ(0, mdlFile_buildName(out, r.dev, r.dir, r.name, r.ext));
    EXPECT_EQ(std::u16string(r.expected), out);
  }
  std::u16string longName(300, u'n');
  // Filled beforehand, so that the empty string found after the failure must have been written by
  // the call.
  WChar out[MAXFILELENGTH] = u"old";
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_buildName(out, nullptr, u"C:\\", longName.c_str(), u"txt"));
  EXPECT_EQ(u'\0', out[0]);  // never cut: emptied
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_buildName(nullptr, nullptr, nullptr, u"x", nullptr));
}

TEST(Names, ParseIntoThePathBufferItselfAndNullOutputs) {
  WChar path[MAXFILELENGTH] = u"C:\\a\\b.txt";
  WChar ext[MAXFILELENGTH];
  // The name goes over the path it is read from, so the parts have to be located before the first
  // write: afterwards the buffer reads only "b". Null outputs are parts the caller does not want.
  ASSERT_EQ(0, mdlFile_parseName(path, nullptr, nullptr, path, ext));
  EXPECT_EQ(u"b", std::u16string(path));
  EXPECT_EQ(u"txt", std::u16string(ext));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_parseName(nullptr, nullptr, nullptr, nullptr, ext));
  // ext still held "txt" from the call above, so this shows that a failing parse clears its
  // outputs.
  EXPECT_EQ(u'\0', ext[0]);
}

TEST(Names, Unquote) {
  // A writable array, as the quotes are removed in place. The backslash before the closing quote
  // is an ordinary character and must not escape it.
  WChar q[] = u"\"C:\\a b\\\"";
  EXPECT_EQ(0, mdlFile_unquoteString(q));
  EXPECT_EQ(u"C:\\a b\\", std::u16string(q));
  // The text has no quotes left, and that is an error, not a silent success.
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_unquoteString(q));
  // One quote character cannot serve as both the opening and the closing quote.
  WChar one[] = u"\"";
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_unquoteString(one));
}

// Builds the small file tree that the tests below search, list, copy and watch. googletest makes a
// new fixture object for each test, so changes to the files of one test do not reach the next.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // Tests define MS_DGNLIB and ROOT, so the variables are reset before each one.
    mdlSystem_resetCfgVars();
    // The tree is picked for its edge cases: plan.dgn in two folders shows the search order,
    // Notes.TXT the letter case, sub that searches stay in one folder, and q;uoted a list
    // separator inside a path. Each file holds three bytes, which the size check relies on.
    for (const char* f : {"a/plan.dgn", "a/Notes.TXT", "b/plan.dgn", "b/cells.cel", "b/sub/deep.txt", "q;uoted/x.txt"})
      writeFile(dir / f, "123");
  }
  TempDir dir;
};

TEST_F(Files, AttributesOfFilesAndFolders) {
  uint32_t attr = 99;
  ASSERT_EQ(0, mdlFile_getFileAttributes(dir.win("b\\sub").c_str(), &attr));
  EXPECT_EQ(static_cast<uint32_t>(FILEATTR_DIRECTORY), attr);
  // attr still holds the folder bit from the call above, so a zero here shows that the call
  // overwrote it.
  ASSERT_EQ(0, mdlFile_getFileAttributes(dir.win("b\\cells.cel").c_str(), &attr));
  EXPECT_EQ(0u, attr);
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_getFileAttributes(dir.win("none").c_str(), &attr));
}

TEST_F(Files, FindAlongASearchPath) {
  // Mixes the forms a list may take: a quoted folder that does not exist with blanks around it, a
  // plain folder, and one that ends in a separator. The missing folder is passed over without an
  // error.
  std::u16string list = u" \"" + dir.win("nofolder") + u"\" ; " + dir.win("b") + u";" + dir.win("a") + u"\\";
  mdlSystem_defineCfgVar(u"MS_DGNLIB", list.c_str(), ConfigurationVariableLevel::User);
  mdlSystem_defineCfgVar(u"ROOT", dir.win("").c_str(), ConfigurationVariableLevel::User);
  struct Row {
    const char16_t* name;
    // Either the name of a configuration variable or the list itself, which may contain $(...)
    // references.
    const char16_t* path;
    // Added only when the name has no extension. For "plan" with "dgn" the search passes nofolder
    // and stops at b\plan.dgn, so the file of the same name in a is not reached.
    const char16_t* ext;
    const char* expected;  // relative to the folder, "" for not found
  } rows[] = {
      {u"plan.dgn", u"MS_DGNLIB", nullptr, "b\\plan.dgn"},  // a variable's folders, in order
      {u"plan", list.c_str(), u"dgn", "b\\plan.dgn"},         // a list itself; default extension
      {u"Notes.TXT", u"MS_DGNLIB", u"dgn", "a\\Notes.TXT"},  // its own extension stays
      {u"plan.dgn", u"$(ROOT)\\a", nullptr, "a\\plan.dgn"},  // references in a list
      {u"deep.txt", u"MS_DGNLIB", nullptr, ""},               // sub-folders are not searched
      {u"sub", u"MS_DGNLIB", nullptr, ""},                    // folders are never found
      {u"notes.txt", u"MS_DGNLIB", nullptr, ""},              // an exact name
  };
  for (const Row& r : rows) {
    WChar found[MAXFILELENGTH];
    int rc = mdlFile_find(found, r.name, r.path, r.ext, 0);
    if (!*r.expected) {
      EXPECT_EQ(MDLFILE_ERROR, rc) << u8(r.name);
      continue;
    }
    ASSERT_EQ(0, rc) << u8(r.name);
    EXPECT_EQ(dir.win(r.expected).substr(0), std::u16string(found)) << u8(r.name);
  }
}

TEST_F(Files, FindWithAFolderOrTheCurrentFolder) {
  WChar found[MAXFILELENGTH];
  // A name that brings its own folder is taken as it is; the search path argument plays no part.
  ASSERT_EQ(0, mdlFile_find(found, dir.win("a/plan.dgn").c_str(), u"IGNORED", nullptr, 0));
  EXPECT_EQ(dir.win("a\\plan.dgn"), std::u16string(found));
  char old[4096];
  ASSERT_NE(nullptr, getcwd(old, sizeof old));
  // Without a search path the current folder is searched, so the test moves into b for the next
  // two lookups.
  ASSERT_EQ(0, chdir((dir / "b").c_str()));
  ASSERT_EQ(0, mdlFile_find(found, u"cells", nullptr, u"cel", 0));
  EXPECT_EQ(dir.win("b\\cells.cel"), std::u16string(found));  // absolute
  // A null output asks only whether the file exists.
  ASSERT_EQ(0, mdlFile_find(nullptr, u"sub\\deep.txt", nullptr, nullptr, 0));
  // The current folder belongs to the whole process and is put back for the other tests. It also
  // matters for the next check: from within b, plan.dgn would be found.
  ASSERT_EQ(0, chdir(old));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_find(found, u"plan.dgn", nullptr, nullptr, 1));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_find(found, nullptr, nullptr, nullptr, 0));
}

TEST_F(Files, FindFilesGivesHostRecords) {
  // Taken before the records are allocated. The count must return to this value after one
  // dlmSystem_mdlFree of the array, which shows that the names need no separate release.
  int64_t live = dlmSystem_getLiveBlockCount();
  findfileinfo* recs = nullptr;
  int count = 0;
  // Of the three entries in b the folder sub is filtered out, and the two files come in name
  // order.
  ASSERT_EQ(0, mdlFile_findFiles(&recs, &count, dir.win("b\\*.*").c_str(), FINDFILE_FILES));
  ASSERT_EQ(2, count);
  EXPECT_EQ(u"cells.cel", std::u16string(recs[0].name));
  EXPECT_EQ(u"plan.dgn", std::u16string(recs[1].name));
  EXPECT_EQ(3u, recs[0].size);
  EXPECT_EQ(0u, recs[0].attributes);
  struct stat st;
  ASSERT_EQ(0, stat((dir / "b/cells.cel").c_str(), &st));
  struct tm tm;
  localtime_r(&st.st_mtime, &tm);
  // Day in the low byte, month in the next, year above them: 5 March 2024 packs to 0x07E80305.
  // struct tm counts months from 0 and years from 1900, hence the two additions.
  EXPECT_EQ(static_cast<uint32_t>(tm.tm_mday | (tm.tm_mon + 1) << 8 | (tm.tm_year + 1900) << 16), recs[0].date);
  // Seconds, minutes and hours are packed the same way in local time: 14:30:05 gives 0x000E1E05.
  EXPECT_EQ(static_cast<uint32_t>(tm.tm_sec | tm.tm_min << 8 | tm.tm_hour << 16), recs[0].time);
  dlmSystem_mdlFree(recs);
  EXPECT_EQ(live, dlmSystem_getLiveBlockCount());

  ASSERT_EQ(0, mdlFile_findFiles(&recs, &count, dir.win("b\\*").c_str(), FINDFILE_DIRECTORIES));
  ASSERT_EQ(1, count);  // "." and ".." are not listed
  EXPECT_EQ(u"sub", std::u16string(recs[0].name));
  EXPECT_EQ(static_cast<uint32_t>(FILEATTR_DIRECTORY), recs[0].attributes);
  dlmSystem_mdlFree(recs);

  // With a null record pointer the call only counts, and there is nothing to free.
  ASSERT_EQ(0, mdlFile_findFiles(nullptr, &count, dir.win("b\\sub").c_str(), FINDFILE_DIRECTORIES));
  EXPECT_EQ(1, count);  // a folder named exactly lists itself
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_findFiles(&recs, &count, dir.win("b\\sub").c_str(), FINDFILE_FILES));
  // recs still held the address freed above, so the null must come from the failing call. A caller
  // has nothing to release after an error.
  EXPECT_EQ(nullptr, recs);
  EXPECT_EQ(0, count);
  // A pattern without a match is an error, not a success with a count of 0.
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_findFiles(&recs, &count, dir.win("*.none").c_str(), FINDFILE_FILES));
}

TEST_F(Files, FileListsFromAText) {
  mdlSystem_defineCfgVar(u"ROOT", dir.win("").c_str(), ConfigurationVariableLevel::User);
  // One wildcard item, one missing file, one quoted path with a semicolon in it, and one plain
  // path.
  std::u16string text = u"$(ROOT)\\b\\*.*; " + dir.win("a\\missing.dgn") + u";\"" + dir.win("q;uoted\\x.txt") +
                        u"\";" + dir.win("a\\plan.dgn");
  StringListP list = nullptr;
  // The return value is the number of files: two from the wildcard, none for missing.dgn, and one
  // for each of the last two items.
  ASSERT_EQ(4, mdlFileList_fromString(&list, text.c_str()));
  std::vector<std::u16string> names;
  for (int i = 0; i < mdlStringList_size(list); ++i) {
    WCharCP t = nullptr;
    mdlStringList_getMember(&t, nullptr, list, i);
    names.push_back(t);
  }
  // names holds copies of the strings, so the list can go before they are compared.
  mdlStringList_destroy(list);
  // The order is that of the text, and within a wildcard that of the names.
  EXPECT_EQ((std::vector<std::u16string>{dir.win("b\\cells.cel"), dir.win("b\\plan.dgn"), dir.win("q;uoted\\x.txt"),
                                         dir.win("a\\plan.dgn")}),
            names);
  // As the result is a count, failure is reported as -1 and not as MDLFILE_ERROR.
  EXPECT_EQ(-1, mdlFileList_fromString(&list, nullptr));
  EXPECT_EQ(-1, mdlFileList_fromString(nullptr, u"x"));
}

TEST_F(Files, CopyKeepsContentAndTimeAndRefusesItself) {
  // Access and modification time, in seconds since 1970. The moment lies far in the past, so a
  // copy stamped with the present time would fail the check.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, (dir / "a/plan.dgn").c_str(), old, 0));
  ASSERT_EQ(0, mdlFile_copy(dir.win("copy.dgn").c_str(), dir.win("a\\plan.dgn").c_str()));
  EXPECT_EQ("123", wintest::readFile(dir / "copy.dgn"));
  struct stat st;
  ASSERT_EQ(0, stat((dir / "copy.dgn").c_str(), &st));
  EXPECT_EQ(1000000000, st.st_mtime);
  // Longer than the three bytes copied over it, so leftovers of the old content would show.
  writeFile(dir / "b/plan.dgn", "replaced by the copy");
  ASSERT_EQ(0, mdlFile_copy(dir.win("b\\plan.dgn").c_str(), dir.win("a\\plan.dgn").c_str()));
  EXPECT_EQ("123", wintest::readFile(dir / "b/plan.dgn"));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_copy(dir.win("a\\plan.dgn").c_str(), dir.win("a\\plan.dgn").c_str()));
  // A copy that opened its target for writing before noticing that it is the source would have
  // emptied the file.
  EXPECT_EQ("123", wintest::readFile(dir / "a/plan.dgn"));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_copy(dir.win("x").c_str(), dir.win("none").c_str()));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_copy(dir.win("x").c_str(), dir.win("b").c_str()));
  // Neither a missing source nor a folder as source may leave a target behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
}

TEST(RelativePaths, FindRelative) {
  struct Row {
    // The base is a folder with or without its last separator. For UNC paths server and share
    // together form the root, so two shares of one server have nothing in common.
    const char16_t *target, *base, *expected;
  } rows[] = {
      {u"C:\\proj\\dgn\\a.dgn", u"C:\\proj\\", u"dgn\\a.dgn"},
      {u"C:\\proj\\dgn\\a.dgn", u"C:\\proj", u"dgn\\a.dgn"},
      {u"C:\\proj\\cells\\x.cel", u"C:\\proj\\dgn\\sub\\", u"..\\..\\cells\\x.cel"},
      {u"c:/proj/a.dgn", u"C:\\proj\\", u"a.dgn"},  // drive letters without case; both separators
      {u"C:\\proj\\", u"C:\\proj\\", u"."},
      {u"D:\\other\\a.dgn", u"C:\\proj\\", u"D:\\other\\a.dgn"},  // nothing in common
      {u"\\\\srv\\share\\a\\b.dgn", u"\\\\srv\\share\\c\\", u"..\\a\\b.dgn"},
      {u"\\\\srv\\other\\a.dgn", u"\\\\srv\\share\\", u"\\\\srv\\other\\a.dgn"},
      {u"/home/u/p/a.dgn", u"/home/u/q/", u"..\\p\\a.dgn"},
      {u"relative\\a.dgn", u"C:\\proj\\", u"relative\\a.dgn"},
  };
  for (const Row& r : rows) {
    WChar out[MAXFILELENGTH];
    // A target that has no relative form comes back unchanged, and the status is still 0.
    ASSERT_EQ(0, mdlFile_findRelativePath(out, r.target, r.base)) << u8(r.target);
    EXPECT_EQ(std::u16string(r.expected), out) << u8(r.target) << " from " << u8(r.base);
  }
}

// The first ".." of ..\..\..\..\x removes proj and the other three stay at C:\. Parts of a single
// dot vanish, a trailing separator is kept, and slashes come out as backslashes.
TEST(RelativePaths, Resolve) {
  struct Row {
    const char16_t *rel, *base, *expected;
  } rows[] = {
      {u"dgn\\a.dgn", u"C:\\proj\\", u"C:\\proj\\dgn\\a.dgn"},
      {u"..\\..\\cells\\x.cel", u"C:\\proj\\dgn\\sub", u"C:\\proj\\cells\\x.cel"},
      {u"..\\..\\..\\..\\x", u"C:\\proj\\", u"C:\\x"},  // never above the root
      {u".\\a\\.\\b\\", u"/home/u", u"\\home\\u\\a\\b\\"},
      {u"D:\\abs\\x", u"C:\\proj\\", u"D:\\abs\\x"},
      {u"a", u"\\\\srv\\share\\dir", u"\\\\srv\\share\\dir\\a"},
  };
  for (const Row& r : rows) {
    WChar out[MAXFILELENGTH];
    ASSERT_EQ(0, mdlFile_resolveRelativePath(out, MAXFILELENGTH, r.rel, r.base)) << u8(r.rel);
    EXPECT_EQ(std::u16string(r.expected), out) << u8(r.rel);
  }
  WChar small[8];
  // C:\x\abcdef needs 11 characters and a terminator, more than the 8 available. The result is
  // emptied, not cut.
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_resolveRelativePath(small, 8, u"abcdef", u"C:\\x"));
  EXPECT_EQ(u'\0', small[0]);
}

TEST_F(Files, WatchListsReportEachChangeOnce) {
  FileWatchList* list = nullptr;
  ASSERT_EQ(0, mdlFile_createWatchList(&list));
  // later.txt does not exist yet; a missing file can be watched for its creation.
  std::u16string watched = dir.win("a\\plan.dgn"), later = dir.win("later.txt");
  ASSERT_EQ(0, mdlFile_updateWatchList(list, watched.c_str(), true));
  ASSERT_EQ(0, mdlFile_updateWatchList(list, later.c_str(), true));
  struct Seen {
    std::vector<std::pair<std::u16string, int>> changes;
  } seen;
  // Captures nothing, so that it converts to a plain function pointer; the collecting object
  // travels through the user data instead.
  auto record = [](WCharCP file, FileChangeRecord const* c, void* ud) {
    static_cast<Seen*>(ud)->changes.emplace_back(file, c->kind);
    return 0;
  };
  // The state at the time of adding is the baseline, so neither the existing nor the missing file
  // counts as a change.
  EXPECT_EQ(0, mdlFile_getWatchedFileChanges(list, record, &seen));
  writeFile(dir / "a/plan.dgn", "changed content");
  writeFile(dir / "later.txt", "new");
  // The return value is the number of changes reported: one modified file and one created file.
  EXPECT_EQ(2, mdlFile_getWatchedFileChanges(list, record, &seen));
  EXPECT_EQ(0, mdlFile_getWatchedFileChanges(list, record, &seen));  // reported once
  std::filesystem::remove(dir / "a/plan.dgn");
  EXPECT_EQ(1, mdlFile_getWatchedFileChanges(list, record, &seen));
  using P = std::pair<std::u16string, int>;
  // Within one poll the changes come in the order in which the files were added.
  EXPECT_EQ((std::vector<P>{{watched, FILECHANGE_Modified}, {later, FILECHANGE_Created}, {watched, FILECHANGE_Deleted}}),
            seen.changes);
  ASSERT_EQ(0, mdlFile_updateWatchList(list, later.c_str(), false));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_updateWatchList(list, later.c_str(), false));
  writeFile(dir / "later.txt", "ignored now");
  // later.txt is off the list and the deletion of plan.dgn has already been reported, so nothing
  // is left to report.
  EXPECT_EQ(0, mdlFile_getWatchedFileChanges(list, nullptr, nullptr));
  mdlFile_deleteWatchList(list);
  // A null list has no changes. The deleted list itself must not be used any more.
  EXPECT_EQ(0, mdlFile_getWatchedFileChanges(nullptr, record, &seen));
  EXPECT_EQ(MDLFILE_ERROR, mdlFile_createWatchList(nullptr));
}

}  // namespace
