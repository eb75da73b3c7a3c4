// File times, drive types, short and quoted paths, exclusive creation and lock files.
#include "platform/win/win_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_launch.h"
#include "platform/win/win_test_support.h"

namespace {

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
  ASSERT_EQ(0, win_getFinalPathName(dir.win("link\\..\\real\\cfg.cfg").c_str(), a, 1024));
  ASSERT_EQ(0, win_getFinalPathName(dir.win("link/cfg.cfg").c_str(), b, 1024));
  EXPECT_EQ(std::u16string(a), std::u16string(b));
  EXPECT_EQ(dir.win("real\\cfg.cfg"), std::u16string(a));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_getFinalPathName(dir.win("none").c_str(), a, 1024));
  EXPECT_EQ(WIN_ERROR_INSUFFICIENT_BUFFER, win_getFinalPathName(dir.win("real").c_str(), a, 3));
}

TEST(DriveType, UncIsRemoteMissingHasNoRoot) {
  EXPECT_EQ(WIN_DRIVE_REMOTE, win_getDriveType(u"\\\\server\\share\\dir"));
  EXPECT_TRUE(win_isRemotePath(u"//server/share"));
  EXPECT_EQ(WIN_DRIVE_NO_ROOT_DIR, win_getDriveType(u"\\no\\such\\place"));
  EXPECT_EQ(WIN_DRIVE_NO_ROOT_DIR, win_getDriveType(u""));
  EXPECT_FALSE(win_isRemotePath(nullptr));
  uint32_t root = win_getDriveType(u"\\");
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
    char16_t buf[64];
    rt_wcscpy(buf, r.in);
    EXPECT_EQ(r.result, win_pathQuoteSpaces(buf, r.size)) << wintest::u8(r.in);
    EXPECT_EQ(std::u16string(r.out), buf);
  }
  char16_t q[] = u"\"a b\"";
  EXPECT_EQ(1, win_pathUnquoteSpaces(q));
  EXPECT_EQ(u"a b", std::u16string(q));
  EXPECT_EQ(0, win_pathUnquoteSpaces(q));
}

TEST(CreateNewFile, NeverReplaces) {
  wintest::TempDir dir;
  std::u16string p = dir.win("_QV_000.tmp");
  ASSERT_EQ(0, win_createNewFile(p.c_str()));
  wintest::writeFile(dir / "_QV_000.tmp", "keep");
  EXPECT_EQ(WIN_ERROR_FILE_EXISTS, win_createNewFile(p.c_str()));
  EXPECT_EQ("keep", wintest::readFile(dir / "_QV_000.tmp"));
}

class LockFile : public ::testing::Test {
 protected:
  std::u16string path() const { return dir.win("dict.lock"); }
  wintest::TempDir dir;
};

TEST_F(LockFile, OwnerHoldsReleaseRemoves) {
  const char content[] = "USER=ann\nCOMPUTER=pc\nDATE=now";
  EXPECT_EQ(WIN_LOCK_NONE, win_lockFileState(path().c_str()));
  ASSERT_EQ(0, win_lockFileCreate(path().c_str(), content, sizeof content - 1));
  EXPECT_EQ(content, wintest::readFile(dir / "dict.lock"));  // complete the moment it appears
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
  int go[2], results[2];
  ASSERT_EQ(0, pipe(go));
  ASSERT_EQ(0, pipe(results));
  std::vector<pid_t> pids;
  for (int i = 0; i < kContenders; ++i) {
    pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
      char c;
      close(go[1]);
      if (read(go[0], &c, 1) != 0) _exit(2);  // wait until the parent closes the pipe
      char rc = win_lockFileCreate(path().c_str(), "x", 1) == 0 ? 'W' : 'L';
      if (write(results[1], &rc, 1) != 1) _exit(2);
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
    _exit(win_launchProgram(u"sleep", args, nullptr, 0, nullptr) == 0 ? 0 : 2);
  }
  int status = 0;
  waitpid(owner, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(WIN_LOCK_FREE, win_lockFileState(path().c_str()));  // the sleep still runs
}

}  // namespace
