// The user-preference file: resources by type and id written to and read from a real file, the
// file's text form, refused files, and the read-only and closed-file rules.
#include "host/dialog/UserPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"

namespace {

using rt::testing::readBytes;
using rt::testing::writeBytes;

class UserPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override { dlgHost_setUserPrefFolder(rt::fromUtf8(dir_.path() + "/prefs").c_str()); }
  void TearDown() override { dlgHost_setUserPrefFolder(nullptr); }
  std::string file() const { return dir_.path() + "/prefs/userprefs.txt"; }
  RscFileHandle open(int mode) {
    RscFileHandle h = nullptr;
    EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, mode), 0);
    return h;
  }
  rt::testing::TempDir dir_;
};

TEST_F(UserPrefsTest, ResourcesRoundTripThroughTheFileInItsTextForm) {
  RscFileHandle h = open(USERPREF_OPEN_ReadWrite);
  ASSERT_NE(h, nullptr);
  const int32_t value = -2;
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 7, &value, 4), 0);
  const char ab[4] = "ab";
  ASSERT_EQ(mdlResource_add(h, RTYPE_Chr, -28041, ab, sizeof ab), 0);
  ASSERT_EQ(mdlUserPrefs_setFileName(h, -246, u"C:\\data\\Grüße.dsn"), 0);
  EXPECT_EQ(mdlResource_add(h, RTYPE_Intg, 7, &value, 4), 32768) << "one resource per type and id";
  ASSERT_EQ(mdlResource_closeFile(h), 0);

  EXPECT_EQ(readBytes(file()),
            "dgnhost user preferences 1\n"
            "Chr# -28041 61620000\n"
            "FNam -246 433a5c646174615c4772c3bcc39f652e64736e\n"
            "Intg 7 feffffff\n");

  h = open(USERPREF_OPEN_Read);
  void* r = mdlResource_load(h, RTYPE_Intg, 7);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(mdlResource_size(r), 4u);
  int32_t back = 0;
  std::memcpy(&back, r, 4);
  EXPECT_EQ(back, -2);
  EXPECT_EQ(mdlResource_write(r), 32768) << "a file opened for reading is not written";
  mdlResource_free(r);
  EXPECT_EQ(mdlResource_load(h, RTYPE_Intg, 8), nullptr);
  EXPECT_EQ(mdlResource_load(h, RTYPE_Chr, 7), nullptr) << "types are apart";
  WChar name[256];
  ASSERT_EQ(mdlUserPrefs_getFileName(name, 256, h, -246), 0);
  EXPECT_EQ(std::u16string(name), u"C:\\data\\Grüße.dsn");
  EXPECT_EQ(mdlUserPrefs_getFileName(name, 5, h, -246), 32768) << "too long for the buffer";
  EXPECT_EQ(mdlUserPrefs_getFileName(name, 256, h, -1), 32768);
  EXPECT_EQ(mdlResource_add(h, RTYPE_Intg, 9, &value, 4), 32768);
  mdlResource_closeFile(h);
}

// What the file could not read back is refused, and the file stays readable with all it held.
TEST_F(UserPrefsTest, ResourcesTheFileCannotCarryAreRefused) {
  RscFileHandle h = open(USERPREF_OPEN_ReadWrite);
  ASSERT_NE(h, nullptr);
  const int32_t value = 5;
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, &value, 4), 0);
  struct Case {
    uint32_t type;
    uint32_t size;
  } cases[] = {
      {RTYPE_Intg, 0},                                  // no bytes: the hex field would be empty
      {mdlResource_typeCode('a', ' ', 'b', 'c'), 4},    // a blank splits the line
      {mdlResource_typeCode('a', 'b', 'c', '\n'), 4},   // a line feed ends it
      {mdlResource_typeCode('\t', 'b', 'c', 'd'), 4},
      {mdlResource_typeCode('a', 'b', '\r', 'd'), 4},
  };
  for (const Case& c : cases) EXPECT_EQ(mdlResource_add(h, c.type, 2, &value, c.size), 32768) << c.type;
  ASSERT_EQ(mdlResource_add(h, mdlResource_typeCode('a', '-', '_', '9'), 2, &value, 4), 0);
  ASSERT_EQ(mdlResource_closeFile(h), 0);
  h = open(USERPREF_OPEN_Read);
  ASSERT_NE(h, nullptr);
  for (uint32_t type : std::initializer_list<uint32_t>{RTYPE_Intg, mdlResource_typeCode('a', '-', '_', '9')}) {
    void* r = mdlResource_load(h, type, type == RTYPE_Intg ? 1 : 2);
    EXPECT_NE(r, nullptr);
    mdlResource_free(r);
  }
  mdlResource_closeFile(h);
}

// A rewrite keeps the file's permissions (the file may be private) and leaves no temporary.
TEST_F(UserPrefsTest, RewritesKeepTheFilesMode) {
  RscFileHandle h = open(USERPREF_OPEN_ReadWrite);
  const int32_t value = 1;
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, &value, 4), 0);
  ASSERT_EQ(chmod(file().c_str(), 0600), 0);
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 2, &value, 4), 0);
  mdlResource_closeFile(h);
  struct stat st;
  ASSERT_EQ(stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_.path() + "/prefs")) entries += e.exists();
  EXPECT_EQ(entries, 1u);
}

TEST_F(UserPrefsTest, LoadedResourcesAreWrittenBackAndDeleted) {
  RscFileHandle h = open(USERPREF_OPEN_ReadWrite);
  ASSERT_EQ(mdlResource_add(h, RTYPE_Intg, 1, nullptr, 4), 0);
  void* r = mdlResource_load(h, RTYPE_Intg, 1);
  ASSERT_NE(r, nullptr);
  const int32_t five = 5;
  std::memcpy(r, &five, 4);
  ASSERT_EQ(mdlResource_write(r), 0);
  EXPECT_EQ(readBytes(file()), "dgnhost user preferences 1\nIntg 1 05000000\n");
  ASSERT_EQ(mdlResource_delete(h, RTYPE_Intg, 1), 0);
  EXPECT_EQ(mdlResource_delete(h, RTYPE_Intg, 1), 32768);
  EXPECT_EQ(readBytes(file()), "dgnhost user preferences 1\n");
  mdlResource_closeFile(h);
  EXPECT_EQ(mdlResource_write(r), 32768) << "its file is closed";
  mdlResource_free(r);
  EXPECT_EQ(mdlResource_write(r), 32768) << "freed";
}

TEST_F(UserPrefsTest, AMissingFileOpensOnlyForWriting) {
  RscFileHandle h = nullptr;
  EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, USERPREF_OPEN_Read), 32768);
  EXPECT_EQ(mdlDialog_userPrefFileOpen(nullptr, USERPREF_OPEN_ReadWrite), 32768);
  EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, 2), 32768);
  h = open(USERPREF_OPEN_ReadWrite);
  EXPECT_EQ(mdlResource_load(h, RTYPE_Intg, 1), nullptr);
  mdlResource_closeFile(h);
  EXPECT_EQ(mdlResource_closeFile(h), 32768) << "closed once";
}

TEST_F(UserPrefsTest, AFileThatDoesNotReadIsRefusedAndKept) {
  const char* bad[] = {
      "",
      "other header\n",
      "dgnhost user preferences 1\nIntg 1 0500000\n",        // odd number of hex digits
      "dgnhost user preferences 1\nIntg 1 05000g00\n",       // not hex
      "dgnhost user preferences 1\nInt 1 05000000\n",        // type of three characters
      "dgnhost user preferences 1\nIntg x 05000000\n",
      "dgnhost user preferences 1\nIntg 99999999999 00\n",   // id beyond 32 bits
      "dgnhost user preferences 1\nIntg 1 00 extra\n",
      "dgnhost user preferences 1\nIntg 1 00\nIntg 1 01\n",  // twice the same resource
  };
  for (const char* content : bad) {
    SCOPED_TRACE(content);
    std::filesystem::create_directories(dir_.path() + "/prefs");
    writeBytes(file(), content);
    RscFileHandle h = nullptr;
    EXPECT_EQ(mdlDialog_userPrefFileOpen(&h, USERPREF_OPEN_ReadWrite), 32768);
    EXPECT_EQ(readBytes(file()), content);
  }
}

TEST_F(UserPrefsTest, TheDefaultFileLivesInTheUsersConfigurationFolder) {
  dlgHost_setUserPrefFolder(nullptr);
  WChar path[1024];
  ASSERT_EQ(dlgHost_getUserPrefFilePath(path, 1024), 0);
  EXPECT_NE(std::u16string(path).find(u"dgnhost\\userprefs.txt"), std::u16string::npos);
}

}  // namespace
