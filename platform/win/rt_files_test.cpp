// The runtime's wide file-system and environment functions, where MSVC and POSIX differ.
#include "platform/win/rt_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/win/win_test_support.h"

namespace {

// The steps build on each other: "sub" is created, refused as a file, filled by a rename, refused
// as a non-empty folder, then emptied and removed.
TEST(RtFiles, RemoveRenameAndFolders) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "a.txt", "a");
  wintest::writeFile(dir / "b.txt", "b");
  EXPECT_EQ(0, rt_wmkdir(dir.win("sub").c_str()));
  EXPECT_EQ(-1, rt_wmkdir(dir.win("sub").c_str()));
  EXPECT_EQ(EEXIST, errno);
  EXPECT_EQ(-1, rt_wremove(dir.win("sub").c_str()));  // files only
  EXPECT_EQ(EACCES, errno);
  EXPECT_EQ(-1, rt_wrename(dir.win("a.txt").c_str(), dir.win("b.txt").c_str()));  // never replaces
  EXPECT_EQ(EEXIST, errno);
  // The refused rename must also leave the target's content alone.
  EXPECT_EQ("b", wintest::readFile(dir / "b.txt"));
  // Renaming into another folder works as a move when the target name is free.
  EXPECT_EQ(0, rt_wrename(dir.win("a.txt").c_str(), dir.win("sub\\a.txt").c_str()));
  EXPECT_EQ(-1, rt_wrmdir(dir.win("sub").c_str()));
  EXPECT_EQ(ENOTEMPTY, errno);
  EXPECT_EQ(0, rt_wremove(dir.win("sub\\a.txt").c_str()));
  EXPECT_EQ(0, rt_wrmdir(dir.win("sub").c_str()));
  EXPECT_EQ(-1, rt_wremove(u""));
  EXPECT_EQ(-1, rt_wremove(nullptr));
}

TEST(RtFiles, AccessAndStat) {
  wintest::TempDir dir;
  wintest::writeFile(dir / "f", "12345");
  EXPECT_EQ(0, rt_waccess(dir.win("f").c_str(), 0));
  EXPECT_EQ(0, rt_waccess(dir.win("f").c_str(), 6));
  // Mode 1 is not among the accepted modes, so it fails with EINVAL although the file exists.
  EXPECT_EQ(-1, rt_waccess(dir.win("f").c_str(), 1));
  EXPECT_EQ(EINVAL, errno);
  EXPECT_EQ(-1, rt_waccess(dir.win("none").c_str(), 0));
  EXPECT_EQ(ENOENT, errno);
  rt_stat64 st;
  ASSERT_EQ(0, rt_wstat64(dir.win("f").c_str(), &st));
  EXPECT_EQ(5, st.st_size);
  EXPECT_TRUE(st.st_mode & RT_S_IFREG);
  EXPECT_TRUE(st.st_mode & RT_S_IWRITE);
  ASSERT_EQ(0, rt_wstat64(dir.win().c_str(), &st));
  EXPECT_TRUE(st.st_mode & RT_S_IFDIR);
  // A folder reports size 0, whatever the file system stores for it.
  EXPECT_EQ(0, st.st_size);
}

TEST(RtFiles, CurrentFolderInWindowsSyntax) {
  wintest::TempDir dir;
  // The starting folder is kept and restored at the end, so later tests do not run inside a
  // temporary folder that has been removed.
  char16_t old[4096];
  ASSERT_NE(nullptr, rt_wgetcwd(old, 4096));
  ASSERT_EQ(0, rt_wchdir(dir.win().c_str()));
  // A null buffer with size 0 makes the function allocate exactly what the path needs; the caller
  // frees it.
  char16_t* cwd = rt_wgetcwd(nullptr, 0);
  ASSERT_NE(nullptr, cwd);
  EXPECT_EQ(dir.win(), std::u16string(cwd));
  free(cwd);
  // Two units hold one character and the terminator, too few for the temporary folder's path.
  char16_t small[2];
  EXPECT_EQ(nullptr, rt_wgetcwd(small, 2));
  EXPECT_EQ(ERANGE, errno);
  ASSERT_EQ(0, rt_wchdir(old));
}

TEST(RtFiles, EnvironmentPutAndGet) {
  EXPECT_EQ(0, rt_wputenv(u"QV_RT_TEST=caf\u00e9"));
  ASSERT_NE(nullptr, rt_wgetenv(u"QV_RT_TEST"));
  EXPECT_EQ(u"caf\u00e9", std::u16string(rt_wgetenv(u"QV_RT_TEST")));
  // Reads the variable through the C library to see the stored bytes: U+00E9 becomes C3 A9, which
  // relies on the UTF-8 locale that the test main sets.
  EXPECT_STREQ("caf\xC3\xA9", getenv("QV_RT_TEST"));
  EXPECT_EQ(0, rt_wputenv(u"QV_RT_TEST="));  // an empty value removes it
  // Null, not an empty text, shows that the variable is really gone.
  EXPECT_EQ(nullptr, rt_wgetenv(u"QV_RT_TEST"));
  // Neither a text without '=' nor one with an empty name may reach the environment.
  EXPECT_EQ(-1, rt_wputenv(u"NOEQUALS"));
  EXPECT_EQ(-1, rt_wputenv(u"=x"));
  EXPECT_EQ(nullptr, rt_wgetenv(nullptr));
}

}  // namespace
