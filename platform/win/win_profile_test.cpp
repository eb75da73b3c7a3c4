// INI profile strings: lookups, defaults, lists, truncation, writes that keep the file.
#include "platform/win/win_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/win/win_error.h"
#include "platform/win/win_system.h"
#include "platform/win/win_test_support.h"

namespace {

// Runs the profile functions on a small INI file that the fixture writes anew for each test, so
// edits in one test do not reach another. Its lines cover padded and quoted values, a line that is
// no entry, a section without entries and a section name with a blank inside. Reads mostly go
// through get, which returns exactly the units the function reports, while write tests compare the
// whole file afterwards.
const char kIni[] =
    "; settings\r\n"
    "[Paths]\r\n"
    "  Data =  /srv/data  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "no equals sign here\r\n"
    "\r\n"
    "[Empty]\r\n"
    "[paths two]\r\n"
    "k=v\r\n";

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    wintest::writeFile(dir / "app.ini", kIni);
    file = dir.win("app.ini");
  }
  std::u16string get(const char16_t* section, const char16_t* key, const char16_t* def = u"dflt",
                     uint32_t size = 256, uint32_t* count = nullptr) {
    // The buffer has 256 units, so size must not exceed that. Building the result from the count
    // keeps the terminators inside a list.
    char16_t buf[256];
    uint32_t n = win_getPrivateProfileString(section, key, def, buf, size, file.c_str());
    if (count) *count = n;
    return std::u16string(buf, n);
  }
  wintest::TempDir dir;
  std::u16string file;
};

TEST_F(Profile, ValuesAreTrimmedAndUnquoted) {
  struct Row {
    const char16_t* section;
    const char16_t* key;
    const char16_t* expected;
  } rows[] = {
      {u"Paths", u"Data", u"/srv/data"},
      {u"PATHS", u"data", u"/srv/data"},  // names compare without case
      {u"Paths", u"Quoted", u"  spaced  "},
      {u"Paths", u"Single", u"x"},
      {u"Paths", u"no equals sign here", u"dflt"},
      {u"Paths", u"Missing", u"dflt"},
      {u"Empty", u"Data", u"dflt"},
      {u"paths two", u"k", u"v"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.expected, get(r.section, r.key)) << wintest::u8(r.key);
  EXPECT_EQ(u"", get(u"Paths", u"Missing", nullptr));
  EXPECT_EQ(u"  lead", get(u"Paths", u"Missing", u"  lead   "));  // trailing blanks of the default go
}

TEST_F(Profile, ListsAndTruncationFollowTheApi) {
  // The explicit length keeps the embedded terminators: 6 + 6 + 10 = 22 units. The closing
  // terminator of the list is not counted.
  EXPECT_EQ(std::u16string(u"Paths\0Empty\0paths two\0", 22), get(nullptr, nullptr));
  EXPECT_EQ(std::u16string(u"Data\0Quoted\0Single\0", 19), get(u"Paths", nullptr));
  uint32_t n = 0;
  // Five units hold four characters and the terminator.
  EXPECT_EQ(u"/srv", get(u"Paths", u"Data", u"", 5, &n));
  EXPECT_EQ(4u, n);  // size - 1 for a cut value
  char16_t buf[8];
  // The first name with its terminator fills six units, and the last two hold the terminators that
  // close the cut list.
  EXPECT_EQ(6u, win_getPrivateProfileString(nullptr, nullptr, u"", buf, 8, file.c_str()));  // size - 2
  EXPECT_EQ(std::u16string(u"Paths\0\0\0", 8), std::u16string(buf, 8));
  EXPECT_EQ(0u, win_getPrivateProfileString(u"Paths", u"Data", u"", buf, 0, file.c_str()));
}

TEST_F(Profile, MissingFileGivesTheDefault) {
  char16_t buf[32];
  std::u16string missing = dir.win("none.ini");
  EXPECT_EQ(4u, win_getPrivateProfileString(u"S", u"K", u"dflt", buf, 32, missing.c_str()));
}

TEST_F(Profile, WritesChangeOnlyTheirLine) {
  // The calls build on one another in the same file. This one matches without case but replaces
  // the whole line, so the expected text has DATA and no blanks.
  ASSERT_EQ(0, win_writePrivateProfileString(u"paths", u"DATA", u"/new", file.c_str()));
  // The new entry is expected above the blank line that ends the section.
  ASSERT_EQ(0, win_writePrivateProfileString(u"Paths", u"Added", u"1", file.c_str()));
  ASSERT_EQ(0, win_writePrivateProfileString(u"New", u"Key", u"Value", file.c_str()));
  // A null value removes just this entry; the null key in the next call removes the whole section.
  ASSERT_EQ(0, win_writePrivateProfileString(u"Paths", u"Single", nullptr, file.c_str()));
  ASSERT_EQ(0, win_writePrivateProfileString(u"Empty", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(
      "; settings\r\n"
      "[Paths]\r\n"
      "DATA=/new\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "no equals sign here\r\n"
      "Added=1\r\n"
      "\r\n"
      "[paths two]\r\n"
      "k=v\r\n"
      "[New]\r\n"
      "Key=Value\r\n",
      wintest::readFile(dir / "app.ini"));
  // Written as it is, this value would add a second entry, b=c.
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_writePrivateProfileString(u"S", u"K", u"a\r\nb=c", file.c_str()));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_writePrivateProfileString(nullptr, u"K", u"v", file.c_str()));
}

TEST_F(Profile, Utf16FilesKeepTheirEncoding) {
  std::u16string text = u"[S]\r\nK=\u00e9t\u00e9\r\n";
  std::string bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  wintest::writeFile(dir / "w.ini", bytes);
  std::u16string w = dir.win("w.ini");
  char16_t buf[32];
  // The count is in UTF-16 units: three, although the same text takes five bytes in UTF-8.
  ASSERT_EQ(3u, win_getPrivateProfileString(u"S", u"K", u"", buf, 32, w.c_str()));
  EXPECT_EQ(u"\u00e9t\u00e9", std::u16string(buf, 3));
  ASSERT_EQ(0, win_writePrivateProfileString(u"S", u"K2", u"v", w.c_str()));
  std::string after = wintest::readFile(dir / "w.ini");
  ASSERT_GE(after.size(), 2u);
  // The write must keep the mark, which is how the next load recognises the encoding.
  EXPECT_EQ("\xFF\xFE", after.substr(0, 2));
  EXPECT_EQ(1u, win_getPrivateProfileString(u"S", u"K2", u"", buf, 32, w.c_str()));
}

TEST_F(Profile, NarrowFormsUseTheLocaleAndCutWholeCharacters) {
  std::string f = dir / "app.ini";
  // The expected byte counts hold when the locale's multibyte encoding is UTF-8, where é takes two
  // bytes.
  ASSERT_EQ(0, win_writePrivateProfileStringA("S", "K", "\xC3\xA9t\xC3\xA9", f.c_str()));  // été in UTF-8
  char buf[8];
  EXPECT_EQ(5u, win_getPrivateProfileStringA("S", "K", "", buf, 8, f.c_str()));
  EXPECT_STREQ("\xC3\xA9t\xC3\xA9", buf);
  // Of the five bytes one is for the terminator. The last é would need bytes 4 and 5, so the
  // result stops after three.
  EXPECT_EQ(3u, win_getPrivateProfileStringA("S", "K", "", buf, 5, f.c_str()));  // no half é
  EXPECT_STREQ("\xC3\xA9t", buf);
}

TEST_F(Profile, NameWithoutFolderLivesInTheWindowsFolder) {
  win_setKnownFolder(WIN_FOLDER_Windows, dir.win().c_str());
  ASSERT_EQ(0, win_writePrivateProfileString(u"S", u"K", u"v", u"bare.ini"));
  EXPECT_EQ("[S]\r\nK=v\r\n", wintest::readFile(dir / "bare.ini"));
  // The folder setting outlives the fixture, so it is reset to keep later tests from using this
  // directory.
  win_setKnownFolder(WIN_FOLDER_Windows, nullptr);
}

}  // namespace
