// File times, drive types, short and quoted paths, exclusive creation and lock files.
#include "platform/win/win_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_launch.h"
#include "platform/win/win_test_support.h"

namespace {

// Checks the win_ services against the real file system: a test hands a service a UTF-16 path in
// Windows syntax, then looks at the result with plain POSIX calls or the test helpers. Where files
// are needed they live in a temporary folder, whose / operator gives the system path of an entry
// and whose win() gives the same entry in Windows syntax. Tests about ended owners fork a child,
// because stale temporaries are recognised by process id and stale locks by an advisory lock that
// dies with its process. Such children leave through _exit, so they never run the parent's
// remaining tests or clean up its folder.
TEST(FileTimes, FirstMatchOfAPattern) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "b.log", "x");
  struct stat st;
  ASSERT_EQ(0, stat((dir / "b.log").c_str(), &st));
  int64_t created = -1, accessed = -1, written = -1;
  ASSERT_EQ(0, win_getFileTimes(dir.win("*.log").c_str(), &created, &accessed, &written));
  EXPECT_EQ(st.st_mtime, written);
  EXPECT_EQ(st.st_atime, accessed);
  EXPECT_GT(created, 0);
  EXPECT_EQ(0, win_getFileTimes(dir.win("b.log").c_str(), nullptr, nullptr, nullptr));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_getFileTimes(dir.win("*.none").c_str(), &created, nullptr, nullptr));
}

TEST(FinalPath, TwoNamesOfOneFileCompareEqual) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "real/cfg.cfg", "");
  ASSERT_EQ(0, symlink((dir / "real").c_str(), (dir / "link").c_str()));
  char16_t a[1024], b[1024];
  // Here link leads to real, ".." goes back up to the temporary folder, and real\cfg.cfg is
  // reached by its own name, so this must give the same text as link/cfg.cfg below.
  ASSERT_EQ(0, win_getFinalPathName(dir.win("link\\..\\real\\cfg.cfg").c_str(), a, 1024));
  ASSERT_EQ(0, win_getFinalPathName(dir.win("link/cfg.cfg").c_str(), b, 1024));
  EXPECT_EQ(std::u16string(a), std::u16string(b));
  // The result has its links resolved, so this equality also needs the temporary folder's own path
  // to be free of symbolic links.
  EXPECT_EQ(dir.win("real\\cfg.cfg"), std::u16string(a));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_getFinalPathName(dir.win("none").c_str(), a, 1024));
  EXPECT_EQ(WIN_ERROR_INSUFFICIENT_BUFFER, win_getFinalPathName(dir.win("real").c_str(), a, 3));
}

TEST(DriveType, UncIsRemoteMissingHasNoRoot) {
  // No such server exists: the two leading separators alone decide, in either slash style, before
  // existence matters.
  EXPECT_EQ(WIN_DRIVE_REMOTE, win_getDriveType(u"\\\\server\\share\\dir"));
  EXPECT_TRUE(win_isRemotePath(u"//server/share"));
  EXPECT_EQ(WIN_DRIVE_NO_ROOT_DIR, win_getDriveType(u"\\no\\such\\place"));
  EXPECT_EQ(WIN_DRIVE_NO_ROOT_DIR, win_getDriveType(u""));
  EXPECT_FALSE(win_isRemotePath(nullptr));
  uint32_t root = win_getDriveType(u"\\");
  // What the root lies on depends on the machine, a disk or a memory file system in some
  // containers, so both answers pass.
  EXPECT_TRUE(root == WIN_DRIVE_FIXED || root == WIN_DRIVE_RAMDISK) << root;
  EXPECT_EQ(WIN_DRIVE_RAMDISK, win_getDriveType(u"/dev/shm")) << "tmpfs";
}

TEST(ShortPath, IsTheExistingPathItself) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "Long Name.txt", "");
  std::u16string p = dir.win("Long Name.txt");
  char16_t out[512];
  ASSERT_EQ(0, win_getShortPathName(p.c_str(), out, 512));
  EXPECT_EQ(p, out);
  EXPECT_EQ(WIN_ERROR_INSUFFICIENT_BUFFER, win_getShortPathName(p.c_str(), out, 5));
  // The earlier successful call left a path in out, so an empty string here shows that the failure
  // itself cleared it.
  EXPECT_EQ(u'\0', out[0]);
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_getShortPathName(dir.win("none").c_str(), out, 512));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_getShortPathName(nullptr, out, 512));
}

TEST(QuoteSpaces, QuotesOnceAndOnlyWithRoom) {
  struct Row {
    const char16_t* in;
    size_t size;
    int result;
    const char16_t* out;
  } rows[] = {
      {u"C:\\Program Files\\x", 64, 1, u"\"C:\\Program Files\\x\""},
      {u"C:\\nospace", 64, 0, u"C:\\nospace"},
      {u"\"a b\"", 64, 0, u"\"a b\""},
      {u"a b", 5, 0, u"a b"},  // needs 6 units
      {u"a b", 6, 1, u"\"a b\""},
  };
  for (const Row& r : rows) {
    // The array is at least as large as each size passed, so size is the only limit under test. "a
    // b" needs 3 characters, 2 quotes and the terminator, 6 units: with 5 the text must stay as it
    // was, with 6 it is quoted.
    char16_t buf[64];
    rt_wcscpy(buf, r.in);
    EXPECT_EQ(r.result, win_pathQuoteSpaces(buf, r.size)) << wintest::u8(r.in);
    EXPECT_EQ(std::u16string(r.out), buf);
  }
  char16_t q[] = u"\"a b\"";
  EXPECT_EQ(1, win_pathUnquoteSpaces(q));
  EXPECT_EQ(u"a b", std::u16string(q));
  // The first call took the only pair of quotes, so a second one finds nothing to remove and
  // reports 0.
  EXPECT_EQ(0, win_pathUnquoteSpaces(q));
}

TEST(CreateNewFile, NeverReplaces) {
  wintest::TempDir dir;
  std::u16string p = dir.win("_QV_000.tmp");
  ASSERT_EQ(0, win_createNewFile(p.c_str()));
  // The new file is empty, so content is put in first; otherwise a second creation that truncated
  // the file would go unnoticed.
  wintest::writeFile(dir / "_QV_000.tmp", "keep");
  EXPECT_EQ(WIN_ERROR_FILE_EXISTS, win_createNewFile(p.c_str()));
  EXPECT_EQ("keep", wintest::readFile(dir / "_QV_000.tmp"));
}

// Permission bits including set-id and sticky. A path that cannot be examined gives 0, which
// matches none of the modes expected in these tests, so a missing file fails the comparison.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(WriteNewPrivateFile, OnlyTheOwnerMayReadItAndNothingIsReplaced) {
  wintest::TempDir dir;
  const mode_t old = umask(0);  // the file is private whatever the umask lets through
  std::u16string p = dir.win("report.txt");
  // EXPECT rather than ASSERT, because an early return would skip the next line and leave the
  // whole test process with a umask of 0.
  EXPECT_EQ(0, win_writeNewPrivateFile(p.c_str(), "secret\n", 7));
  umask(old);
  EXPECT_EQ(0600u, modeOf(dir / "report.txt"));
  EXPECT_EQ("secret\n", wintest::readFile(dir / "report.txt"));
  EXPECT_EQ(WIN_ERROR_FILE_EXISTS, win_writeNewPrivateFile(p.c_str(), "other", 5));
  EXPECT_EQ("secret\n", wintest::readFile(dir / "report.txt"));
  // The parent folder is missing and is not created on the way, so the write must fail.
  EXPECT_NE(0, win_writeNewPrivateFile(dir.win("missing\\report.txt").c_str(), "x", 1));
}

// A replaced file keeps its own permissions, whichever writer replaces it; a new copy gets the
// source's. Rewrites of a private file (a file DSN holding a password) must stay private.
TEST(Rewrites, KeepTheModeOfTheFileTheyReplace) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "source", "new content");
  // 0644 differs from each target mode tried below, so a copy that wrongly passed on the source's
  // mode would show.
  ASSERT_EQ(0, chmod((dir / "source").c_str(), 0644));
  using Writer = int (*)(const std::u16string& target, const std::u16string& source);
  // The lambdas capture nothing, so they convert to the plain function pointer type. Each writer
  // leaves the same 11 bytes, "new content", which lets one loop check them all; a writer that
  // needs no source ignores that argument.
  struct Row {
    const char* name;
    Writer write;
  } rows[] = {
      {"replace", [](const std::u16string& t, const std::u16string&) {
         return win_writeFileReplacing(t.c_str(), "new content", 11);
       }},
      {"copy", [](const std::u16string& t, const std::u16string& s) { return win_copyFile(s.c_str(), t.c_str(), 0); }},
      {"replace as 0640", [](const std::u16string& t, const std::u16string&) {
         return win_writeFileReplacingAs(t.c_str(), "new content", 11, 0640);
       }},
  };
  for (const Row& r : rows)
    for (mode_t mode : {0600, 0640, 0444}) {
      // The mode goes into the name in decimal, so "replace" with 0600 becomes "replace384", and
      // each combination gets a file of its own.
      std::string target = dir / (std::string(r.name) + std::to_string(mode));
      wintest::writeFile(target, "old");
      // The mode is set after the old content is written, since 0444 would refuse that write to an
      // ordinary user. The rewrite still succeeds on such a file because renaming over it needs
      // write access to the folder, not to the file.
      ASSERT_EQ(0, chmod(target.c_str(), mode));
      ASSERT_EQ(0, r.write(rt::fromUtf8(target), dir.win("source"))) << r.name;
      EXPECT_EQ("new content", wintest::readFile(target));
      EXPECT_EQ(mode, modeOf(target)) << r.name << " " << std::oct << mode;
    }
  // Only a privileged process can give a file to another user, so this part is skipped for
  // ordinary users. The ids are plain numbers and need no account behind them.
  if (geteuid() == 0) {  // the owner too, where the process may set it
    std::string owned = dir / "owned";
    wintest::writeFile(owned, "old");
    ASSERT_EQ(0, chown(owned.c_str(), 12345, 23456));
    for (const Row& r : rows) {
      ASSERT_EQ(0, r.write(rt::fromUtf8(owned), dir.win("source"))) << r.name;
      struct stat st;
      ASSERT_EQ(0, stat(owned.c_str(), &st));
      EXPECT_EQ(12345u, st.st_uid) << r.name;
      EXPECT_EQ(23456u, st.st_gid) << r.name;
    }
  }
  ASSERT_EQ(0, chmod((dir / "source").c_str(), 0750));
  ASSERT_EQ(0, win_copyFile(dir.win("source").c_str(), dir.win("fresh").c_str(), 0));
  EXPECT_EQ(0750u, modeOf(dir / "fresh"));
}

// A new file written with its own mode gets exactly that mode, whatever the umask, and the
// group of its folder (files that hold secrets for a group, such as the users file).
TEST(Rewrites, ANewFileWithItsOwnModeTakesTheFolderGroup) {
  wintest::TempDir dir;
  const mode_t old = umask(0);
  EXPECT_EQ(0, win_writeFileReplacingAs(dir.win("users").c_str(), "a", 1, 0640));
  umask(old);
  EXPECT_EQ(0640u, modeOf(dir / "users"));
  // 010000 is the first bit above 07777, the largest permission value, so it is refused as an
  // argument even though the target exists.
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_writeFileReplacingAs(dir.win("users").c_str(), "a", 1, 010000));
  if (geteuid() == 0) {
    // An owner of -1 leaves the owner unchanged; only the folder's group moves, to one the process
    // does not create files with by default.
    ASSERT_EQ(0, chown(dir.path().c_str(), static_cast<uid_t>(-1), 23456));
    EXPECT_EQ(0, win_writeFileReplacingAs(dir.win("grouped").c_str(), "b", 1, 0640));
    struct stat st;
    ASSERT_EQ(0, stat((dir / "grouped").c_str(), &st));
    EXPECT_EQ(23456u, st.st_gid);
    EXPECT_EQ(0640u, st.st_mode & 07777);
  }
}

// The replacing move takes the place of an existing file (the runtime's rename never does) and
// refuses folders.
TEST(MoveFileReplacing, ReplacesFilesOnly) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "new", "new");
  wintest::writeFile(dir / "old", "old");
  EXPECT_EQ(0, win_moveFileReplacing(dir.win("new").c_str(), dir.win("old").c_str()));
  EXPECT_EQ("new", wintest::readFile(dir / "old"));
  EXPECT_FALSE(std::filesystem::exists(dir / "new"));
  // The first move consumed the source, so repeating it finds nothing, and the check at the end
  // shows that the target survived.
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_moveFileReplacing(dir.win("new").c_str(), dir.win("old").c_str()));
  std::filesystem::create_directory(dir / "folder");
  EXPECT_EQ(WIN_ERROR_ACCESS_DENIED, win_moveFileReplacing(dir.win("old").c_str(), dir.win("folder").c_str()));
  EXPECT_EQ(WIN_ERROR_ACCESS_DENIED, win_moveFileReplacing(dir.win("folder").c_str(), dir.win("other").c_str()));
  EXPECT_EQ("new", wintest::readFile(dir / "old"));
}

// A writer killed between creating its temporary and renaming it leaves the temporary behind;
// the next write to the same target removes it. Temporaries of live processes, of other targets
// and other names are kept.
TEST(Rewrites, RemoveTheTemporariesOfEndedWriters) {
  wintest::TempDir dir;
  std::u16string target = dir.win("target.cfg");
  // The child stands for the killed writer: it creates a temporary under its own process id,
  // writes part of the content and ends without renaming or removing it.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int fd;
    char16_t temp[4096];
    _exit(win_createReplacementTemp(target.c_str(), &fd, temp, 4096) == 0 && write(fd, "part", 4) == 4 ? 0 : 1);
  }
  int status = 0;
  // The child must be reaped before the next write. Until then it is a zombie whose id still
  // answers kill(pid, 0), and its temporary would be kept as a live process's.
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_EQ(0, status);
  std::string stale;
  // The target was never created, so the child's temporary is the only entry in the folder.
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) stale = e.path().filename();
  ASSERT_EQ(0u, stale.rfind("target.cfg.tmp-" + std::to_string(child) + "-", 0)) << stale;
  // Process 1 is always there, so its temporary is not stale. The "notmine" ending fails the name
  // test, being neither 8 characters long nor hexadecimal, and the last name lacks the dash that
  // begins the process id.
  const std::vector<std::string> kept = {
      "target.cfg.tmp-1-0badf00d",                                     // a live process's
      "other.cfg.tmp-" + std::to_string(child) + "-0badf00d",          // another target's
      "target.cfg.tmp-" + std::to_string(child) + "-notmine",          // not a temporary's name
      "target.cfg.tmp",
  };
  for (const std::string& k : kept) wintest::writeFile(dir / k, "x");
  ASSERT_EQ(0, win_writeFileReplacing(target.c_str(), "whole", 5));
  EXPECT_EQ("whole", wintest::readFile(dir / "target.cfg"));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
  // Directory order is unspecified, so both lists are sorted. Comparing them whole also catches a
  // leftover temporary of the successful write.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  expected.push_back("target.cfg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, left);
}

// The framework builds a new fixture for each test, so each one starts with an empty folder and no
// lock file.
class LockFile : public ::testing::Test {
 protected:
  std::u16string path() const { return dir.win("dict.lock"); }
  wintest::TempDir dir;
};

TEST_F(LockFile, OwnerHoldsReleaseRemoves) {
  const char content[] = "USER=ann\nCOMPUTER=pc\nDATE=now";
  EXPECT_EQ(WIN_LOCK_NONE, win_lockFileState(path().c_str()));
  // sizeof counts the terminator, and subtracting 1 keeps it out of the file.
  ASSERT_EQ(0, win_lockFileCreate(path().c_str(), content, sizeof content - 1));
  EXPECT_EQ(content, wintest::readFile(dir / "dict.lock"));  // complete the moment it appears
  // The owner sees its own lock as held, so a process cannot take its own live lock file for a
  // stale one.
  EXPECT_EQ(WIN_LOCK_HELD, win_lockFileState(path().c_str()));
  EXPECT_EQ(WIN_ERROR_FILE_EXISTS, win_lockFileCreate(path().c_str(), nullptr, 0));
  EXPECT_EQ(WIN_ERROR_SHARING_VIOLATION, win_lockFileRemoveStale(path().c_str()));
  ASSERT_EQ(0, win_lockFileRelease(path().c_str()));
  EXPECT_EQ(WIN_LOCK_NONE, win_lockFileState(path().c_str()));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_lockFileRelease(path().c_str()));
  // No temporary file is left behind.
  EXPECT_EQ(0u, std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST_F(LockFile, ContendingProcessesExactlyOneWins) {
  constexpr int kContenders = 8;
  // go is a starting gate: nothing is ever written to it, and closing its last write end releases
  // the children together. results carries one byte back from each child.
  int go[2], results[2];
  ASSERT_EQ(0, pipe(go));
  ASSERT_EQ(0, pipe(results));
  std::vector<pid_t> pids;
  for (int i = 0; i < kContenders; ++i) {
    pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
      char c;
      // Each child inherits a write end, and read reports end of file only when all of them are
      // closed, so a child that kept its copy would block the start for good.
      close(go[1]);
      if (read(go[0], &c, 1) != 0) _exit(2);  // wait until the parent closes the pipe
      char rc = win_lockFileCreate(path().c_str(), "x", 1) == 0 ? 'W' : 'L';
      if (write(results[1], &rc, 1) != 1) _exit(2);
      // A winner that exited here would free its advisory lock, and the held state checked by the
      // parent would be gone.
      pause();  // hold whatever was won until killed
      _exit(0);
    }
    pids.push_back(pid);
  }
  close(go[0]);
  close(go[1]);  // all start at once
  int winners = 0;
  for (int i = 0; i < kContenders; ++i) {
    char c = 0;
    ASSERT_EQ(1, read(results[0], &c, 1));
    winners += c == 'W';
  }
  EXPECT_EQ(1, winners);
  EXPECT_EQ(WIN_LOCK_HELD, win_lockFileState(path().c_str()));
  for (pid_t pid : pids) kill(pid, SIGKILL);  // the winner "crashes" holding its lock
  // kill only sends the signal; waiting makes sure the children are gone and their descriptors
  // closed before the lock is expected to be free.
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  EXPECT_EQ(WIN_LOCK_FREE, win_lockFileState(path().c_str()));  // stale
  ASSERT_EQ(0, win_lockFileRemoveStale(path().c_str()));
  EXPECT_EQ(WIN_LOCK_NONE, win_lockFileState(path().c_str()));
  EXPECT_EQ(0, win_lockFileCreate(path().c_str(), "y", 1));
  win_lockFileRelease(path().c_str());
}

TEST_F(LockFile, ProgramsTheOwnerStartsDoNotKeepItsLock) {
  pid_t owner = fork();
  ASSERT_NE(-1, owner);
  if (owner == 0) {
    if (win_lockFileCreate(path().c_str(), "x", 1) != 0) _exit(1);
    const char16_t* args[] = {u"3", nullptr};
    // Without the wait flag the launch returns at once, so the owner ends while sleep is running.
    // Exit code 1 means the lock failed, 2 the launch.
    _exit(win_launchProgram(u"sleep", args, nullptr, 0, nullptr) == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(owner, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // An flock lock lasts as long as any descriptor of the same open file, so a copy inherited by
  // sleep would make this report held.
  EXPECT_EQ(WIN_LOCK_FREE, win_lockFileState(path().c_str()));  // the sleep still runs
}

}  // namespace
