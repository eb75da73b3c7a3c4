// File search along lists and macros, lock files contended by processes, temporary and unique
// names.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "host/stringlist/StringList.h"
#include "platform/rt_string.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileTesting.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using qvfiletest::FileTest;
using qvfiletest::u8;

// Copies the names in array order, so a comparison also checks the order of the search. The
// records stay with the caller, who frees them.
std::vector<std::u16string> names(findfileinfo* records, int count) {
  std::vector<std::u16string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(records[i].name);
  return out;
}

// --- file search -------------------------------------------------------------------------------

class QvFileSearch : public FileTest {};

// The middle entry matches nothing and must not stop the list. The order expected is that of the
// entries, b before a, and by name within a, so three.txt comes before two.txt.
TEST_F(QvFileSearch, AMacroListIsListedEntryByEntryInOrder) {
  write("b/one.txt", "1");
  write("a/two.txt", "22");
  write("a/three.txt", "333");
  define(u"DIRS", win("b") + u"\\*.txt;" + win("none") + u"\\*.txt;" + win("a") + u"\\*.txt");
  findfileinfo* records = nullptr;
  int count = 0;
  ASSERT_EQ(0, qvFile_findFiles(&records, &count, u"$(DIRS)", QVFILE_FIND_Files));
  EXPECT_EQ((std::vector<std::u16string>{u"one.txt", u"three.txt", u"two.txt"}), names(records, count));
  EXPECT_EQ(3u, records[1].size);
  dlmSystem_mdlFree(records);
  // Without memory for the records the search fails whole.
  dlmSystem_failAllocationsAfter(0);
  // records still holds the array freed above. The search clears both outputs before it starts,
  // which is what the two checks after this call rely on.
  EXPECT_NE(0, qvFile_findFiles(&records, &count, u"$(DIRS)", QVFILE_FIND_Files));
  // Lifted before the checks, because the searches that follow need the heap again.
  dlmSystem_failAllocationsAfter(-1);
  EXPECT_EQ(nullptr, records);
  EXPECT_EQ(0, count);
  // Counting only, and a quoted plain list.
  ASSERT_EQ(0, qvFile_findFiles(nullptr, &count, (u"\"" + win("a") + u"\\*.txt\"").c_str(), QVFILE_FIND_Files));
  // The quotes are stripped before the pattern is listed. With no place for records nothing is
  // allocated for the caller, yet the count is still set.
  EXPECT_EQ(2, count);
  EXPECT_NE(0, qvFile_findFiles(&records, &count, win("none/*").c_str(), QVFILE_FIND_Files));
  EXPECT_EQ(nullptr, records);
  EXPECT_EQ(0, count);
  // Without a count the call is refused before it touches records.
  EXPECT_EQ(kError, qvFile_findFiles(&records, nullptr, u"x", 0));
}

// With the directory flag the trailing backslash is cut off, so "src\" asks for the entry src
// itself. Without that cut the search would be aimed inside the folder, where sub lives.
TEST_F(QvFileSearch, TheDirectoryFlagWithATrailingSeparatorListsTheFolderItself) {
  mkdirs("src/sub");
  findfileinfo* records = nullptr;
  int count = 0;
  ASSERT_EQ(0, qvFile_findFiles(&records, &count, (win("src") + u"\\").c_str(), QVFILE_FIND_Directories));
  ASSERT_EQ(1, count);
  EXPECT_EQ(std::u16string(u"src"), records[0].name);
  EXPECT_NE(0u, records[0].attributes & FILEATTR_DIRECTORY);
  dlmSystem_mdlFree(records);
}

// Each list entry ends in a backslash, so it has no name part: it supplies device and directory,
// and "*.cel" supplies name and extension. That leaves readme.txt out.
TEST_F(QvFileSearch, RecordsAlongAFolderListComeWithTheirFolders) {
  write("lib1/roads.cel", "");
  write("lib2/signs.cel", "");
  write("lib2/walls.cel", "");
  write("lib2/readme.txt", "");
  define(u"MS_CELL", win("lib1") + u"\\;" + win("lib2") + u"\\");
  findfileinfo* records = nullptr;
  WCharP* folders = nullptr;
  int count = 0;
  ASSERT_EQ(0, qvFile_findFilesExt(&records, &folders, &count, u"$(MS_CELL)", u"*.cel", QVFILE_FIND_Files));
  EXPECT_EQ((std::vector<std::u16string>{u"roads.cel", u"signs.cel", u"walls.cel"}), names(records, count));
  // The folder list runs parallel to the records, one text per record and not one per folder
  // searched, so lib2 appears twice.
  ASSERT_EQ(3, qvStringDynamic_arrayGetSize(folders));
  EXPECT_EQ(win("lib1") + u"\\", folders[0]);
  EXPECT_EQ(win("lib2") + u"\\", folders[2]);
  dlmSystem_mdlFree(records);
  qvStringDynamic_arrayFree(&folders);
  EXPECT_EQ(kError, qvFile_findFilesExt(nullptr, nullptr, nullptr, u"x", u"y", 0));
}

// The path as a whole lists nothing, so it is split at the first wildcard level: prefix "proj\",
// level "*", rest "dwg\". East and west match the level and "*.dgn" is then searched in the dwg
// folder below each, which leaves out c.dgn in other.
TEST_F(QvFileSearch, WildcardFoldersAreSearchedLevelByLevel) {
  write("proj/east/dwg/a.dgn", "");
  write("proj/west/dwg/b.dgn", "");
  write("proj/west/other/c.dgn", "");
  findfileinfo* records = nullptr;
  WCharP* folders = nullptr;
  int count = 0;
  std::u16string pattern = win("proj") + u"\\*\\dwg\\*.dgn";
  ASSERT_EQ(0, qvFile_findFilesExt(&records, &folders, &count, nullptr, pattern.c_str(), QVFILE_FIND_Files));
  EXPECT_EQ((std::vector<std::u16string>{u"a.dgn", u"b.dgn"}), names(records, count));
  // The folder handed back is the real one that was searched, with the wildcard already replaced
  // by west.
  EXPECT_EQ(win("proj/west/dwg") + u"\\", folders[1]);
  dlmSystem_mdlFree(records);
  qvStringDynamic_arrayFree(&folders);

  // A path shortened for display finds its file.
  WChar out[256];
  // Each "..." becomes "*", so the search runs on "proj\*\dwg\b.dgn", and the found folder then
  // replaces the shortened one.
  std::u16string compacted = win("proj") + u"\\...\\dwg\\b.dgn";
  rt_wcscpy(out, compacted.c_str());
  // Input and output may be the same buffer, because the path is copied before anything is written
  // to out.
  EXPECT_EQ(0, qvFile_findByCompactedPath(out, out));
  EXPECT_EQ(win("proj/west/dwg/b.dgn"), out);
  // Here the dots swallowed the end of the name and the dot before the extension. The last element
  // is therefore taken whole and searched as "*gn", which matches a.dgn.
  std::u16string elidedName = win("proj/east/dwg") + u"\\...gn";
  EXPECT_EQ(0, qvFile_findByCompactedPath(out, elidedName.c_str()));
  EXPECT_EQ(win("proj/east/dwg/a.dgn"), out);
  EXPECT_EQ(kError, qvFile_findByCompactedPath(out, (win("proj") + u"\\...\\dwg\\zzz.dgn").c_str()));
  // A path with neither a device nor a leading backslash is refused before any search.
  EXPECT_EQ(kError, qvFile_findByCompactedPath(out, u"relative\\...\\b.dgn"));
}

TEST_F(QvFileSearch, InfoRecordsAndTheirChoices) {
  write("info.txt", "12345");
  findfileinfo record{};
  EXPECT_TRUE(qvFile_getInfo(win("info.txt").c_str(), &record));
  EXPECT_EQ(5u, record.size);
  EXPECT_FALSE(qvFile_getInfo(win("none.txt").c_str(), &record));

  // Fields not set here stay zero. The dates below are packed as year, month and day from the high
  // bits down, so comparing them as plain integers orders them in time.
  auto make = [](const char16_t* name, uint32_t date, uint32_t time) {
    findfileinfo r{};
    rt_wcscpy(r.name, name);
    r.date = date;
    r.time = time;
    return r;
  };
  // Chosen so that text order, number order and date order disagree: Table.9 is last as text but
  // lowest as a number, and newest by date.
  findfileinfo backups[] = {make(u"Table.9", 2024 << 16 | 3 << 8 | 1, 5),
                            make(u"Table.10", 2023 << 16 | 12 << 8 | 31, 9),
                            make(u"Table.12", 2023 << 16 | 12 << 8 | 31, 2),
                            make(u"Table.x", 2020 << 16, 0)};
  // The name is tested for digits from the position of the wildcard, index 6. Table.10 beats
  // Table.9 by having more digits, Table.12 beats Table.10 by value, and Table.x is skipped.
  EXPECT_EQ(&backups[2], qvFile_findHighestNumberFileInfo(backups, u"Table.*", 4));
  // The count limits the choice to the first two records, so Table.12 is not seen.
  EXPECT_EQ(&backups[1], qvFile_findHighestNumberFileInfo(backups, u"Table.*", 2));
  // The oldest by date, then by time.
  EXPECT_EQ(&backups[3], qvFile_findOldestFileInfo(backups, 4));
  // Without Table.x, records 1 and 2 share the oldest date, and time 2 comes before time 9.
  EXPECT_EQ(&backups[2], qvFile_findOldestFileInfo(backups, 3));
  EXPECT_EQ(nullptr, qvFile_findHighestNumberFileInfo(nullptr, u"*", 1));
  EXPECT_EQ(nullptr, qvFile_findOldestFileInfo(nullptr, 1));
}

TEST_F(QvFileSearch, FileListsFromSemicolonLists) {
  write("docs/a.txt", "");
  write("docs/b.txt", "");
  write("docs/c.dat", "");
  StringListP list = nullptr;
  std::u16string text = win("docs") + u"\\*.txt;" + win("docs/c.dat");
  // The result is the number of members added, not a status, and -1 reports bad arguments. Both
  // flags are off, so the members are "a", "b" and "c".
  EXPECT_EQ(3, qvFileList_fromStringExt(&list, text.c_str(), QVFILE_FIND_Files, false, false));
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(6, mdlStringList_numInfoFields(list));
  WCharCP member = nullptr;
  // Members follow the order of the list entries: a and b from the first, c from the second.
  mdlStringList_getMember(&member, nullptr, list, 2);
  EXPECT_EQ(std::u16string(u"c"), member);
  mdlStringList_destroy(list);

  // The call resets list before filling it, so the pointer destroyed above is not used again.
  EXPECT_EQ(3, qvFileList_fromStringExt(&list, text.c_str(), QVFILE_FIND_Files, true, true));
  mdlStringList_getMember(&member, nullptr, list, 0);
  // The finder's names carry no folder, so the one in front comes from the list entry that
  // matched.
  EXPECT_EQ(win("docs/a.txt"), member);
  mdlStringList_destroy(list);

  // This variant hands a private copy of the text to the host's parser and passes its result on
  // unchanged.
  EXPECT_EQ(3, qvFileList_fromString(&list, text.c_str()));
  mdlStringList_destroy(list);
  EXPECT_EQ(-1, qvFileList_fromString(&list, u""));
  EXPECT_EQ(-1, qvFileList_fromStringExt(nullptr, text.c_str(), 0, false, false));
}

// --- lock files ----------------------------------------------------------------------------------

class QvFileLocks : public FileTest {
 protected:
  // The extension is replaced to form the lock file's name, so the lock for shared.dic is
  // shared.lock, the file lockBytes reads.
  std::u16string file() const { return win("shared.dic"); }
  std::string lockBytes() const { return read("shared.lock"); }

  // A child process that takes the lock, reports whether it won on `report` and then either
  // waits for `release` to close (holding the lock meanwhile) or dies at once.
  pid_t spawnHolder(int start, int report, int release[2], bool crash, const char16_t* user) {
    // The parent returns here at once with the child's id; everything below runs in the child.
    pid_t pid = fork();
    if (pid != 0) return pid;
    close(release[1]);  // only the parent keeps the write end, so its close ends the wait
    char c;
    // With a start pipe the child waits for one byte, so several children can be let go together.
    // A negative start skips the wait. Exit codes 3 and 4 mark a failed pipe, apart from the 0 of
    // a normal end.
    if (start >= 0 && ::read(start, &c, 1) != 1) _exit(3);
    rt_FILE* stream = qvFile_createLockFile(file().c_str(), user, u"workstation", false);
    char won = stream ? '1' : '0';
    if (::write(report, &won, 1) != 1) _exit(4);
    // SIGKILL cannot be caught, so no cleanup runs and the lock file stays behind. The report is
    // written first, so the parent knows whether the lock had been taken.
    if (crash) raise(SIGKILL);
    // Nothing is ever written to this pipe; the read returns 0 once the last write end is closed.
    while (::read(release[0], &c, 1) > 0) {
    }
    if (stream) qvFile_deleteLockFile(&stream, file().c_str());
    // _exit leaves without running the exit handlers and stream flushes inherited from the test
    // process.
    _exit(0);
  }

  // One holder started at once; true when it took the lock. release() lets it go and returns
  // its wait status.
  struct Holder {
    // -1 marks a process or pipe that has not been set up yet.
    pid_t pid = -1;
    int report[2] = {-1, -1};
    int release[2] = {-1, -1};
    int finish() {
      // The write end must be closed before waitpid: a child still holding the lock waits for this
      // close, and both processes would otherwise wait for each other.
      if (release[1] >= 0) close(release[1]);
      int status = 0;
      waitpid(pid, &status, 0);
      for (int fd : {report[0], report[1], release[0]}) close(fd);
      return status;
    }
  };
  // The read blocks until the child has tried for the lock, so on true the lock file already
  // exists and callers need no delay.
  bool startHolder(Holder& h, bool crash, const char16_t* user) {
    if (pipe(h.report) != 0 || pipe(h.release) != 0) return false;
    h.pid = spawnHolder(-1, h.report[1], h.release, crash, user);
    char won = 0;
    return ::read(h.report[0], &won, 1) == 1 && won == '1';
  }
};

TEST_F(QvFileLocks, AnOwnedLockShowsWhoHoldsIt) {
  rt_FILE* stream = qvFile_createLockFile(file().c_str(), u"ann", nullptr, false);
  ASSERT_NE(nullptr, stream);
  std::string content = lockBytes();
  ASSERT_EQ(0u, content.find("USER=ann\r\nCOMPUTER=<UNKNOWN>\r\nDATE="));
  // The date is 24 characters long and nothing follows it, not even a line end.
  EXPECT_EQ(content.size(), std::string("USER=ann\r\nCOMPUTER=<UNKNOWN>\r\nDATE=").size() + 24);

  WChar user[256], computer[256], date[256];
  // The owner's own process also sees the lock as held.
  EXPECT_EQ(QVFILE_LOCKFILE_Held, qvFile_checkLockFile(file().c_str(), user, computer, date));
  EXPECT_EQ(std::u16string(u"ann"), user);
  EXPECT_EQ(std::u16string(u"<UNKNOWN>"), computer);
  EXPECT_EQ(24u, rt_wcslen(date));
  // Another extension of the same name shares the lock.
  EXPECT_EQ(QVFILE_LOCKFILE_Held, qvFile_checkLockFile(win("shared.cel").c_str(), nullptr, nullptr, nullptr));
  // Without a prompt a held lock ends the attempt at once, even for the process that owns it.
  EXPECT_EQ(nullptr, qvFile_createLockFile(file().c_str(), u"bob", u"pc", false));

  EXPECT_EQ(0, qvFile_deleteLockFile(&stream, file().c_str()));
  EXPECT_EQ(nullptr, stream);
  EXPECT_FALSE(exists("shared.lock"));
  EXPECT_EQ(QVFILE_LOCKFILE_None, qvFile_checkLockFile(file().c_str(), user, computer, date));
  EXPECT_EQ(QVFILE_LOCKFILE_None, qvFile_checkLockFile(nullptr, nullptr, nullptr, nullptr));

  // Nothing to delete: 0x8000, and the stream passed is still closed.
  rt_FILE* other = qvFile_fopen(win("other.txt").c_str(), u"w");
  EXPECT_EQ(kError, qvFile_deleteLockFile(&other, file().c_str()));
  EXPECT_EQ(nullptr, other);
}

TEST_F(QvFileLocks, ALeftBehindLockIsReadAndReplacedWithoutAPrompt) {
  // Written as an ordinary file, so no process holds an advisory lock on it and it counts as left
  // behind.
  write("shared.lock", "USER=\r\nCOMPUTER=pc7\r\nDATE=Mon Jan  1 00:00:00 2024");
  // user starts as "x" to prove that an empty value is written out: the line "USER=" is no longer
  // than its prefix, so the result is an empty string.
  WChar user[256] = u"x", computer[256], date[256];
  EXPECT_EQ(QVFILE_LOCKFILE_NotHeld, qvFile_checkLockFile(file().c_str(), user, computer, date));
  EXPECT_EQ(std::u16string(u""), user);
  EXPECT_EQ(std::u16string(u"pc7"), computer);
  EXPECT_EQ(std::u16string(u"Mon Jan  1 00:00:00 2024"), date);

  rt_FILE* stream = qvFile_createLockFile(file().c_str(), u"me", u"here", true);
  ASSERT_NE(nullptr, stream);
  // Prompting was allowed, but a stale lock is removed without asking.
  EXPECT_EQ(0, dlgHost_shownCount());
  EXPECT_EQ(0u, lockBytes().find("USER=me\r\nCOMPUTER=here\r\n"));
  qvFile_deleteLockFile(&stream, file().c_str());
}

TEST_F(QvFileLocks, TwoProcessesContendAndExactlyOneWins) {
  // Repeated because the order in which the two processes run can differ from round to round.
  for (int round = 0; round < 5; ++round) {
    int start[2], report[2], release[2];
    ASSERT_EQ(0, pipe(start));
    ASSERT_EQ(0, pipe(report));
    ASSERT_EQ(0, pipe(release));
    pid_t a = spawnHolder(start[0], report[1], release, false, u"a");
    pid_t b = spawnHolder(start[0], report[1], release, false, u"b");
    close(start[0]);
    close(report[1]);
    close(release[0]);
    // One byte for each child. Both already exist by now, so neither gets a head start from being
    // forked first.
    ASSERT_EQ(2, ::write(start[1], "go", 2));
    char results[2] = {0, 0};
    ASSERT_EQ(1, ::read(report[0], &results[0], 1));
    ASSERT_EQ(1, ::read(report[0], &results[1], 1));
    // The loser cannot win late, since the winner keeps the lock until release is closed. The
    // order of the two reports does not matter.
    EXPECT_EQ(1, std::count(results, results + 2, '1')) << "round " << round;
    // While the winner holds it, this process sees it held and cannot take it.
    EXPECT_EQ(QVFILE_LOCKFILE_Held, qvFile_checkLockFile(file().c_str(), nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, qvFile_createLockFile(file().c_str(), u"parent", u"pc", false));
    // Ends the wait of both children, the loser's too, and so has to come before the two waitpid
    // calls.
    close(release[1]);
    int status = 0;
    waitpid(a, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    waitpid(b, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    close(start[1]);
    close(report[0]);
    EXPECT_FALSE(exists("shared.lock"));
  }
}

TEST_F(QvFileLocks, ACrashedHoldersLockIsStale) {
  Holder holder;
  ASSERT_TRUE(startHolder(holder, true, u"crashed"));
  // Waiting for the child matters beyond its status: its advisory lock is certain to be gone only
  // after the process has ended.
  EXPECT_TRUE(WIFSIGNALED(holder.finish()));

  WChar user[256];
  EXPECT_EQ(QVFILE_LOCKFILE_NotHeld, qvFile_checkLockFile(file().c_str(), user, nullptr, nullptr));
  EXPECT_EQ(std::u16string(u"crashed"), user);
  rt_FILE* stream = qvFile_createLockFile(file().c_str(), u"next", u"pc", false);
  ASSERT_NE(nullptr, stream);
  EXPECT_EQ(0u, lockBytes().find("USER=next\r\n"));
  EXPECT_EQ(0, qvFile_deleteLockFile(&stream, file().c_str()));
}

TEST_F(QvFileLocks, AHeldLockIsAskedAboutUntilCancelled) {
  Holder holder;
  ASSERT_TRUE(startHolder(holder, false, u"other"));
  // Answers are queued beforehand because the call does not return between boxes. OK makes it
  // check again and find the lock still held; Cancel then ends it, which gives two boxes.
  dlgHost_pushAnswer(ACTIONBUTTON_OK);
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  EXPECT_EQ(nullptr, qvFile_createLockFile(file().c_str(), u"me", u"pc", true));
  ASSERT_EQ(2, dlgHost_shownCount());
  EXPECT_EQ(-112, box(0).dialogId);
  EXPECT_EQ(MessageBoxIconType_Question, box(0).iconType);
  EXPECT_EQ(u"WARNING: The file:\n '" + file() + u"'\nis currently locked by another user.\n\nDo you wish to retry?",
            std::u16string(box(0).text));
  // Another owner's lock file is not ours to delete.
  dlgHost_pushAnswer(ACTIONBUTTON_CANCEL);
  // Releasing fails because the lock is not this process's, and removing it as stale fails because
  // its owner is alive. The user is asked, and Cancel leaves the file in place.
  EXPECT_EQ(kError, qvFile_deleteLockFile(nullptr, file().c_str()));
  EXPECT_EQ(-112, box(2).dialogId);
  EXPECT_EQ(MessageBoxIconType_Critical, box(2).iconType);
  // Normal exit: the holder deletes its own lock file, which is why the file is gone below.
  EXPECT_EQ(0, WEXITSTATUS(holder.finish()));
  EXPECT_FALSE(exists("shared.lock"));
}

// --- temporary and unique names ------------------------------------------------------------------

class QvFileTempNames : public FileTest {};

// TEMP is set without a trailing backslash, which is added when the folder is read. Numbers 000
// and 001 are taken, so the first call creates 002 and the second finds that one taken as well.
TEST_F(QvFileTempNames, NamesAreTakenByCreatingThem) {
  mkdirs("tmp");
  write("tmp/_QV_000.tmp", "");
  write("tmp/_QV_001.tmp", "");
  define(u"TEMP", win("tmp"));
  WChar out[256];
  EXPECT_EQ(0, qvFile_getTemporaryFilename(out, nullptr, nullptr));
  EXPECT_EQ(win("tmp/_QV_002.tmp"), out);
  EXPECT_TRUE(exists("tmp/_QV_002.tmp"));
  EXPECT_EQ(0, qvFile_getTemporaryFilename(out, nullptr, nullptr));
  EXPECT_EQ(win("tmp/_QV_003.tmp"), out);

  // A folder given (macro, extension from the call).
  define(u"WORK", win("tmp") + u"\\");
  EXPECT_EQ(0, qvFile_getTemporaryFilename(out, u"$(WORK)", u"dgn"));
  // Numbering starts again at 000, because the extension is part of the name that has to be free.
  EXPECT_EQ(win("tmp/_QV_000.dgn"), out);
  char narrow[256];
  EXPECT_EQ(0, qvFile_getTemporaryFilenameA(narrow, u8(win("tmp") + u"\\").c_str(), "csv"));
  EXPECT_EQ(u8(win("tmp/_QV_000.csv")), narrow);
}

TEST_F(QvFileTempNames, AFullFolderDeletesNothing) {
  mkdirs("full");
  for (int i = 0; i < 100; ++i) {
    char name[32];
    snprintf(name, sizeof name, "full/_QV_%03d.tmp", i);
    // Leaves number 99, the last one tried, as the single free name.
    if (i != 99) write(name, "mine");
  }
  WChar out[256];
  std::u16string folder = win("full") + u"\\";
  EXPECT_EQ(0, qvFile_getTemporaryFilename(out, folder.c_str(), u"tmp"));
  EXPECT_EQ(win("full/_QV_099.tmp"), out);
  EXPECT_EQ(kError, qvFile_getTemporaryFilename(out, folder.c_str(), u"tmp"));
  // On failure out still receives the name numbered 000, which belongs to someone else. The status
  // has to be checked before the name is used.
  EXPECT_EQ(win("full/_QV_000.tmp"), out);
  EXPECT_EQ("mine", read("full/_QV_000.tmp"));
  EXPECT_EQ("mine", read("full/_QV_050.tmp"));
  // Without a folder or a configured temporary folder there is no name.
  EXPECT_EQ(kError, qvFile_getTemporaryFilename(out, nullptr, nullptr));
}

TEST_F(QvFileTempNames, TheTemporaryFolderOfTheConfiguration) {
  WChar out[256];
  // None of TEMP, TMP and MS_TMP is defined yet.
  EXPECT_EQ(kError, qvFile_getTempFolder(out, nullptr, nullptr, false));
  mkdirs("t");
  define(u"BASE", win(""));
  // A reference inside the value is expanded too, and a missing backslash at the end is added.
  define(u"MS_TMP", u"$(BASE)\\t");
  EXPECT_EQ(0, qvFile_getTempFolder(out, nullptr, nullptr, true));
  EXPECT_EQ(win("t") + u"\\", out);
  // With a file name the write test creates that file and leaves it there, along with the folder
  // sub, which did not exist before.
  EXPECT_EQ(0, qvFile_getTempFolder(out, u"probe.txt", u"sub", true));
  EXPECT_EQ(win("t/sub/probe.txt"), out);
  EXPECT_TRUE(exists("t/sub/probe.txt"));
  // TMP is tried before MS_TMP, so it wins although both are set. The folder does not exist, which
  // goes unnoticed because no write test is asked for.
  define(u"TMP", win("elsewhere"));
  EXPECT_EQ(0, qvFile_getTempFolder(out, u"f", nullptr, false));
  EXPECT_EQ(win("elsewhere/f"), out);
}

// Nonzero means the name is in use and makes the caller try the next number. userData comes back
// as passed in, here the set of taken names.
int takenNames(WCharCP candidate, void* userData) {
  auto* taken = static_cast<std::set<std::u16string>*>(userData);
  return taken->count(candidate) ? 1 : 0;
}

// A plain name gets "Copy of " and its next number is 2. A name that already is a copy is tried
// unchanged first, then counted on from its own number: "Copy (4) of site.dgn" leads to 5. The
// prefix is matched without regard to case.
TEST_F(QvFileTempNames, UniqueCopyNamesCountUp) {
  struct Case {
    const char16_t* name;
    std::set<std::u16string> taken;
    const char16_t* expected;
  } cases[] = {
      {u"plan.dgn", {}, u"Copy of plan.dgn"},
      {u"plan.dgn", {u"Copy of plan.dgn"}, u"Copy (2) of plan.dgn"},
      {u"plan.dgn", {u"Copy of plan.dgn", u"Copy (2) of plan.dgn"}, u"Copy (3) of plan.dgn"},
      {u"Copy (4) of site.dgn", {u"Copy (4) of site.dgn"}, u"Copy (5) of site.dgn"},
      {u"copy of site.dgn", {u"copy of site.dgn"}, u"Copy (2) of site.dgn"},
      {u"Copy (7) of free.dgn", {}, u"Copy (7) of free.dgn"},
  };
  for (Case& c : cases) {
    WChar out[256];
    EXPECT_EQ(0, qvFile_getUniqueCopyFileName(out, c.name, takenNames, &c.taken));
    EXPECT_EQ(std::u16string(c.expected), out) << u8(c.name);
  }
  WChar out[256];
  // Without a function to ask whether a name is in use, the call is refused before out is written.
  EXPECT_EQ(kError, qvFile_getUniqueCopyFileName(out, u"x", nullptr, nullptr));
}

}  // namespace
