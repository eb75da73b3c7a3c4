// The user-preference file: remembered files and resources in the user's resource file, the
// read-only rule, refused files and where the file lives.
#include "host/dialog/UserPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "host/system/StatusGuard.h"

using hostsys::kError;

namespace {

using rt::testing::readBytes;
using rt::testing::writeBytes;

// Runs the preference-file calls against a real file in a temporary folder. SetUp points the
// process-wide folder setting at a subfolder that it does not create, so a read-write open has to
// make it. Each test then opens, changes and reopens the file through the public calls, and looks
// at the bytes on disk where the calls alone would not show the result. TearDown clears the
// setting so that it does not reach later tests.
class UserPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { dlgHost_setUserPrefFolder(rt::fromUtf8(dir_.path() + "/prefs").c_str()); }
  void TearDown() override { dlgHost_setUserPrefFolder(nullptr); }
  std::string file() const { return dir_.path() + "/prefs/userprefs.rsc"; }
  RscFileHandle open(int mode) {
    RscFileHandle h = nullptr;
    // EXPECT rather than ASSERT: a fatal gtest assertion returns without a value, which a function
    // returning a handle cannot do.
    EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, mode), 0);
    return h;
  }
  rt::testing::TempDir dir_;
};

TEST_F(UserPrefsTest, RememberedFilesAndResourcesShareTheUsersResourceFile) {
  RscFileHandle h = open(USERPREF_OPEN_ReadWrite);
  ASSERT_NE(h, nullptr);
  const int32_t value = -2;
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 7, &value, 4), 0);
  ASSERT_EQ(mdlUserPrefs_setFileName(h, -246, u"C:\\data\\Grüße.dsn"), 0);
  ASSERT_EQ(mdlUserPrefs_setFileName(h, -28041, u"first.csv"), 0);
  ASSERT_EQ(mdlUserPrefs_setFileName(h, -28041, u"second.csv"), 0) << "a remembered file is replaced";
  ASSERT_EQ(mdlResource_closeFile(h), 0);
  EXPECT_EQ(readBytes(file()).substr(0, 5), "DHRSC") << "the file is a resource file";

  // Reopening makes the values below come from the file and not from anything the first handle
  // held.
  h = open(USERPREF_OPEN_Read);
  WChar name[256];
  ASSERT_EQ(mdlUserPrefs_getFileName(name, 256, h, -246), 0);
  EXPECT_EQ(std::u16string(name), u"C:\\data\\Grüße.dsn");
  ASSERT_EQ(mdlUserPrefs_getFileName(name, 256, h, -28041), 0);
  EXPECT_EQ(std::u16string(name), u"second.csv");
  // The name has 17 characters and would need a buffer of 18.
  EXPECT_EQ(mdlUserPrefs_getFileName(name, 5, h, -246), kError) << "too long for the buffer";
  EXPECT_EQ(mdlUserPrefs_getFileName(name, 256, h, -1), kError);
  void* r = mdlResource_load(h, RTYPE_Intg, 7);
  ASSERT_NE(r, nullptr);
  int32_t back = 0;
  std::memcpy(&back, r, 4);
  EXPECT_EQ(back, -2);
  EXPECT_EQ(mdlResource_write(r), kError) << "a file opened for reading is not written";
  EXPECT_EQ(mdlUserPrefs_setFileName(h, -1, u"x.csv"), kError);
  mdlResource_free(r);
  mdlResource_closeFile(h);
}

TEST_F(UserPrefsTest, AMissingFileOpensOnlyForWriting) {
  RscFileHandle h = nullptr;
  EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, USERPREF_OPEN_Read), kError);
  EXPECT_FALSE(std::filesystem::exists(file())) << "reading makes no file";
  EXPECT_EQ(mdlDialog_userPrefFileOpen(nullptr, USERPREF_OPEN_ReadWrite), kError);
  EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, 2), kError);
  h = open(USERPREF_OPEN_ReadWrite);
  EXPECT_EQ(mdlResource_load(h, RTYPE_Intg, 1), nullptr);
  mdlResource_closeFile(h);
  EXPECT_EQ(mdlResource_closeFile(h), kError) << "closed once";
  h = open(USERPREF_OPEN_Read);
  EXPECT_NE(h, nullptr) << "the empty file made for writing reads";
  mdlResource_closeFile(h);
}

// A rewrite keeps the file's permissions (the file may be private) and leaves no temporary.
TEST_F(UserPrefsTest, RewritesKeepTheFilesMode) {
  RscFileHandle h = open(USERPREF_OPEN_ReadWrite);
  const int32_t value = 1;
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, &value, 4), 0);
  // The mode is changed between two additions, so the second one rewrites a file whose mode
  // differs from the usual default.
  ASSERT_EQ(chmod(file().c_str(), 0600), 0);
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 2, &value, 4), 0);
  mdlResource_closeFile(h);
  struct stat st;
  ASSERT_EQ(stat(file().c_str(), &st), 0);
  // The mask drops the file-type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  size_t entries = 0;
  // Each existing entry adds 1, so a temporary left beside the file would make the count 2.
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/prefs")) entries += e.exists();
  EXPECT_EQ(entries, 1u);
}

TEST_F(UserPrefsTest, AFileThatDoesNotReadIsRefusedAndKept) {
  // In turn: no bytes at all, text without the DHRSC mark, and a file that starts with the mark
  // but ends after nine bytes.
  const char* bad[] = {
      "",
      "dgnhost user preferences 1\nIntg 1 05000000\n",
      "DHRSC\x1a\r\n\x01",
  };
  for (const char* content : bad) {
    SCOPED_TRACE(content);
    // No open has succeeded here, so the test makes the folder itself before it writes the file.
    std::filesystem::create_directories(dir_.path() + "/prefs");
    writeBytes(file(), content);
    RscFileHandle h = nullptr;
    EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, USERPREF_OPEN_ReadWrite), kError);
    EXPECT_EQ(readBytes(file()), content);
  }
}

TEST_F(UserPrefsTest, TheDefaultFileLivesInTheUsersConfigurationFolder) {
  // Undoes SetUp's redirection; the test asks only for the path and opens nothing, so the user's
  // own file is not touched.
  dlgHost_setUserPrefFolder(nullptr);
  WChar path[1024];
  ASSERT_EQ(dlgHost_getUserPrefFilePath(path, 1024), 0);
  EXPECT_NE(std::u16string(path).find(u"dgnhost\\userprefs.rsc"), std::u16string::npos);
}

}  // namespace
