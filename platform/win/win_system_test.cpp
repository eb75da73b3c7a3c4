// Known folders, names, current folder and version stand-ins.
#include "platform/win/win_system.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/win/win_error.h"
#include "platform/win/win_test_support.h"

using wintest::u8;

namespace {

// Checks the system queries by comparing their UTF-16 answers, mostly converted to UTF-8, with
// fixed texts or with what the system itself reports. The folder tests share this fixture, which
// gives each one a fixed HOME, no XDG or TMPDIR variables and no overrides, so nothing set by one
// test reaches the next. The tests of the current folder and the debug output change process-wide
// state too, and put it back or clear it as their last step.
class KnownFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", "/home/tester", 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_DIRS");
    unsetenv("TMPDIR");
    // A null path drops the override, so each id below the count starts from its default again.
    for (int i = 0; i < WIN_FOLDER_Count; ++i) win_setKnownFolder(i, nullptr);
  }
  std::string folder(int id) {
    char16_t buf[512];
    EXPECT_EQ(0, win_getKnownFolder(id, buf, 512));
    return u8(buf);
  }
};

TEST_F(KnownFolders, DefaultsAreTheXdgLocationsInWindowsSyntax) {
  struct Row {
    int id;
    const char* expected;
  } rows[] = {
      {WIN_FOLDER_RoamingAppData, "\\home\\tester\\.config"},
      {WIN_FOLDER_LocalAppData, "\\home\\tester\\.local\\share"},
      {WIN_FOLDER_ProgramData, "\\etc\\xdg"},
      {WIN_FOLDER_ProgramFiles, "\\opt"},
      {WIN_FOLDER_System, "\\usr\\bin"},
      {WIN_FOLDER_Documents, "\\home\\tester\\Documents"},
      {WIN_FOLDER_Profile, "\\home\\tester"},
      {WIN_FOLDER_Temp, "\\tmp"},
  };
  // All rows share this one line, so the id is added to the message to tell which row failed.
  for (const Row& r : rows) EXPECT_EQ(r.expected, folder(r.id)) << r.id;
}

TEST_F(KnownFolders, EnvironmentAndOverridesWin) {
  // The trailing slash is expected to go: /cfg/home/ comes back as \cfg\home.
  setenv("XDG_CONFIG_HOME", "/cfg/home/", 1);
  // Only the first entry of the colon-separated list is expected, so /b/xdg plays no part.
  setenv("XDG_CONFIG_DIRS", "/a/xdg:/b/xdg", 1);
  setenv("XDG_DATA_HOME", "relative/ignored", 1);  // relative values are not XDG locations
  EXPECT_EQ("\\cfg\\home", folder(WIN_FOLDER_RoamingAppData));
  EXPECT_EQ("\\a\\xdg", folder(WIN_FOLDER_ProgramData));
  EXPECT_EQ("\\home\\tester\\.local\\share", folder(WIN_FOLDER_LocalAppData));
  win_setKnownFolder(WIN_FOLDER_ProgramFiles, u"/srv/programs");
  EXPECT_EQ("\\srv\\programs", folder(WIN_FOLDER_ProgramFiles));
  win_setKnownFolder(WIN_FOLDER_ProgramFiles, nullptr);
  EXPECT_EQ("\\opt", folder(WIN_FOLDER_ProgramFiles));
}

TEST_F(KnownFolders, SmallBufferAndBadIdAreRefusedWithoutWriting) {
  // \home\tester needs 13 units with its terminator, so 4 are too few; the old text xyz must
  // survive the refusal.
  char16_t buf[4] = u"xyz";
  EXPECT_EQ(WIN_ERROR_INSUFFICIENT_BUFFER, win_getKnownFolder(WIN_FOLDER_Profile, buf, 4));
  EXPECT_EQ("xyz", u8(buf));
  // The count is one past the last valid id and -1 lies just below the first, so both ends of the
  // range are tested.
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_getKnownFolder(WIN_FOLDER_Count, buf, 4));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_getKnownFolder(-1, buf, 4));
}

TEST(Names, ComputerAndUserNamesAreTheSystemsOwn) {
  char16_t buf[256];
  ASSERT_EQ(0, win_getComputerName(buf, 256));
  // Zero-filled and passed as 255, so the name is terminated even if gethostname cuts it off.
  char host[256] = {};
  gethostname(host, 255);
  EXPECT_EQ(host, u8(buf));
  ASSERT_EQ(0, win_getUserName(buf, 256));
  EXPECT_FALSE(u8(buf).empty());
  // One unit has room for the terminator only. Unlike the folder query, a refused name query is
  // expected to leave an empty text.
  char16_t tiny[1] = {u'x'};
  EXPECT_EQ(WIN_ERROR_INSUFFICIENT_BUFFER, win_getComputerName(tiny, 1));
  EXPECT_EQ(u'\0', tiny[0]);
}

TEST(CurrentDirectory, SetAndGetRoundTripInWindowsSyntax) {
  wintest::TempDir dir;
  char16_t before[1024];
  ASSERT_EQ(0, win_getCurrentDirectory(before, 1024));
  ASSERT_EQ(0, win_setCurrentDirectory(dir.win().c_str()));
  char16_t now[1024];
  ASSERT_EQ(0, win_getCurrentDirectory(now, 1024));
  EXPECT_EQ(rt::toUtf8(dir.win()), u8(now));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_setCurrentDirectory(u"\\no\\such\\folder"));
  // The current folder belongs to the whole process, so it is restored before the temporary folder
  // is removed at the end of the scope.
  ASSERT_EQ(0, win_setCurrentDirectory(before));
}

TEST(Version, AnswersAsTheNewestVersion) {
  win_Version v;
  win_getVersion(&v);
  EXPECT_EQ(10u, v.major);
  EXPECT_EQ(0u, v.minor);
  EXPECT_GE(v.build, 22000u);  // a build of the newest generation
  EXPECT_TRUE(win_isVersionAtLeast(10, 0, 0));
  // The major number decides first: 10 is above 6, so the minor 3 against 0 does not matter.
  EXPECT_TRUE(win_isVersionAtLeast(6, 3, 0));
  EXPECT_TRUE(win_isVersionAtLeast(5, 1, 3));
  EXPECT_FALSE(win_isVersionAtLeast(10, 1, 0));
  EXPECT_FALSE(win_isVersionAtLeast(11, 0, 0));
  uint16_t parts[4];
  ASSERT_EQ(0, win_getSystemFileVersion(u"KERNEL32.DLL", parts));
  EXPECT_EQ(10, parts[0]);
  // The third part carries the build in 16 bits, so this holds only while the build is at most
  // 65535.
  EXPECT_EQ(v.build, parts[2]);
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_getSystemFileVersion(u"user32.dll", parts));
}

// The debug output is read when the environment asks for it (no debugger runs the tests): the
// wide and the 8-bit line then reach standard error whole; otherwise both are dropped.
TEST(DebugOutput, ReachesStandardErrorOnlyWhileSomeoneReadsIt) {
  // The pass with output off runs last, which leaves the variable unset afterwards.
  for (bool on : {true, false}) {
    if (on) setenv("QV_DEBUG_OUTPUT", "1", 1);
    else unsetenv("QV_DEBUG_OUTPUT");
    testing::internal::CaptureStderr();
    win_outputDebugString(u"SQL Create syntax: \u00E9\n");
    win_outputDebugStringA("in resetChecksum\n");
    win_outputDebugString(nullptr);
    win_outputDebugStringA(nullptr);
    // U+00E9 must arrive as the UTF-8 bytes C3 A9, and the two null calls must add nothing.
    // Reading the capture also ends it, so each pass starts its own.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), on ? "SQL Create syntax: \xC3\xA9\nin resetChecksum\n" : "") << on;
  }
}

}  // namespace
