// The base library's Windows services: folders, registry reads, stream files, time texts,
// shrinking buffers, profile strings, accounts and the support mail.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "nlDomain.h"
#include "nlMAPI.h"
#include "nlMisc.h"
#include "nlProfile.h"
#include "nlWinAPI.h"
#include "platform/rt_convert.h"
#include "platform/testing/rt_temp_dir.h"
#include "platform/win/win_error.h"
#include "platform/win/win_mapi.h"
#include "platform/win/win_registry.h"
#include "platform/win/win_system.h"
#include "platform/win/win_users.h"
#include "base/nlStatus.h"

using nl::kError;

namespace {

// Each test that uses this fixture gets a fresh object and so a fresh temporary folder. File names
// are kept relative with forward slashes: read and write use them natively, while win and
// narrowWin turn them into the backslash form handed to the library.
class NlWinTest : public ::testing::Test {
 protected:
  // An empty name gives the temporary folder itself, with no trailing backslash, so a caller that
  // appends a pattern must add the separator.
  std::u16string win(const std::string& relative = "") const {
    std::u16string w = rt::fromUtf8(relative.empty() ? dir.path() : dir.file(relative));
    // The whole path is converted, the folder's own separators included, so "a/b/c" ends in
    // "\a\b\c" with no forward slash left.
    for (char16_t& c : w)
      if (c == u'/') c = u'\\';
    return w;
  }
  // The same path in UTF-8, for the functions that take 8-bit paths.
  std::string narrowWin(const std::string& relative) const { return rt::toUtf8(win(relative)); }
  std::string read(const std::string& relative) const { return rt::testing::readBytes(dir.file(relative)); }
  // Parent folders are made first, so a nested name works. The bytes go to disk without passing
  // through the stream functions under test.
  void write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(dir.file(relative)).parent_path());
    rt::testing::writeBytes(dir.file(relative), bytes);
  }
  rt::testing::TempDir dir;
};

// --- folders and registry ----------------------------------------------------------------------

TEST_F(NlWinTest, MakeDirectoryCreatesEveryMissingLevel) {
  EXPECT_EQ(0, nlWinAPI_makeDirectory(win("a/b/c").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
  // A folder that already exists counts as success, so callers need not check beforehand.
  EXPECT_EQ(0, nlWinAPI_makeDirectory(win("a/b").c_str()));
  EXPECT_EQ(kError, nlWinAPI_makeDirectory(u""));
  EXPECT_EQ(kError, nlWinAPI_makeDirectory(u"noparent"));
  write("file", "x");
  // A plain file stands where a parent folder is needed. The result is the runtime's error number
  // rather than kError, hence the check for non-zero alone.
  EXPECT_NE(0, nlWinAPI_makeDirectory(win("file/sub").c_str()));

  char16_t parent[260];
  // A trailing backslash on the input does not count as an element: "b\" goes as a whole, and the
  // backslash after "a" is there because addBackslash is 1.
  EXPECT_EQ(0, nlWinAPI_getParentDir(parent, u"C:\\a\\b\\", 1));
  EXPECT_EQ(u"C:\\a\\", std::u16string(parent));
  EXPECT_EQ(0, nlWinAPI_getParentDir(parent, u"C:\\a\\b", 0));
  EXPECT_EQ(u"C:\\a", std::u16string(parent));
  EXPECT_EQ(kError, nlWinAPI_getParentDir(parent, u"name", 0));
}

TEST_F(NlWinTest, KnownFoldersAndNames) {
  ASSERT_EQ(0, win_setKnownFolder(WIN_FOLDER_RoamingAppData, win("roaming").c_str()));
  char16_t folder[260];
  EXPECT_EQ(0, nlWinAPI_fileGetUserAppDataPath(folder));
  EXPECT_EQ(win("roaming"), folder);
  // The setting would outlast this test while its folder does not, so it is given up as soon as it
  // has been read back.
  win_setKnownFolder(WIN_FOLDER_RoamingAppData, nullptr);
  char16_t windows[260];
  // The expected path is built from the folder the platform layer reports, so no fixed Windows
  // location is assumed.
  ASSERT_EQ(0, win_getKnownFolder(WIN_FOLDER_Windows, windows, 260));
  EXPECT_EQ(0, nlWinAPI_fileGetSystem32AppDataPath(folder, 1));
  EXPECT_EQ(std::u16string(windows) + u"\\Sysnative", folder);
  char name[256];
  char16_t wide[256];
  EXPECT_EQ(0, nlWinAPI_getComputerNameA(name));
  EXPECT_EQ(0, nlWinAPI_getComputerNameW(wide));
  // Narrow and wide forms are compared with each other as UTF-8, since the machine's real name is
  // unknown here.
  EXPECT_EQ(rt::toUtf8(wide), name);
  EXPECT_EQ(kError, nlWinAPI_getComputerNameA(nullptr));

  write("times.txt", "x");
  int64_t created = 0, written = 0;
  // The pattern "t*.txt" has to find times.txt, the one file written to the folder.
  EXPECT_EQ(0, nlWinAPI_getFileTimes((win("") + u"\\t*.txt").c_str(), &created, &written));
  EXPECT_GT(written, 0);
  EXPECT_EQ(kError, nlWinAPI_getFileTimes(win("none").c_str(), &created, &written));
  // The file exists, but with both addresses null no time can be filled in, and that counts as
  // failure.
  EXPECT_EQ(kError, nlWinAPI_getFileTimes(win("times.txt").c_str(), nullptr, nullptr));
}

TEST_F(NlWinTest, RegistryReadsTakeShortRootNamesAndPlainStrings) {
  // Registry values go to a store under the temporary folder until the null call at the end of the
  // test.
  win_regSetStoreFolder(win("registry").c_str());
  const char16_t text[] = u"C:\\Product";
  // The size is in bytes and includes the terminator: 10 characters plus 1, times 2, gives 22.
  ASSERT_EQ(0, win_regSetValue(u"HKLM", u"Software\\Maker", u"Path", WIN_REG_VIEW_32, WIN_REG_SZ, text, sizeof text));
  uint32_t number = 7;
  ASSERT_EQ(0, win_regSetValue(u"HKLM", u"Software\\Maker", u"Count", WIN_REG_VIEW_64, WIN_REG_DWORD, &number, 4));
  std::u16string big(600, u'x');
  // 601 characters with the terminator make 1202 bytes, which puts the value above the limit
  // checked further down.
  ASSERT_EQ(0, win_regSetValue(u"HKCU", u"Software\\Maker", u"Big", WIN_REG_VIEW_DEFAULT, WIN_REG_SZ, big.c_str(),
                               static_cast<uint32_t>((big.size() + 1) * 2)));

  char16_t out[64] = u"unchanged";
  EXPECT_EQ(0, nlWinAPI_readRegistryValue(out, u"HKLM", u"Software\\Maker", u"Path", 64, 1));
  EXPECT_EQ(u"C:\\Product", std::u16string(out));
  EXPECT_EQ(kError, nlWinAPI_readRegistryValue(out, u"HKLM", u"Software\\Maker", u"Path", 64, 2));  // other view
  EXPECT_EQ(kError, nlWinAPI_readRegistryValue(out, u"HKEY_LOCAL_MACHINE", u"Software\\Maker", u"Path", 64, 1));
  char16_t cut[5];
  // Five characters of room hold four of text and the terminator, so "C:\Product" is cut to "C:\P"
  // and the call still returns 0.
  EXPECT_EQ(0, nlWinAPI_readRegistryValue(cut, u"HKLM", u"Software\\Maker", u"Path", 5, 1));
  EXPECT_EQ(u"C:\\P", std::u16string(cut));
  char16_t kept[8] = u"kept";
  // Success does not prove that out was written: the number is found but not converted. A caller
  // should therefore put a default in the buffer first.
  EXPECT_EQ(0, nlWinAPI_readRegistryValue(kept, u"HKLM", u"Software\\Maker", u"Count", 8, 2));
  EXPECT_EQ(u"kept", std::u16string(kept));
  EXPECT_EQ(kError, nlWinAPI_readRegistryValue(out, u"HKCU", u"Software\\Maker", u"Big", 64, 0));  // over 1000 bytes
  win_regSetStoreFolder(nullptr);
}

// --- stream files ----------------------------------------------------------------------------------

TEST_F(NlWinTest, StreamModesAndLineReads) {
  const std::string path = narrowWin("s.txt");
  NLWINAPI_FILE f = nullptr;
  // Reading mode does not create the file, and a failed open leaves the handle null.
  EXPECT_EQ(kError, nlWinAPI_fopen(&f, path.c_str(), "r"));
  EXPECT_EQ(nullptr, f);
  ASSERT_EQ(0, nlWinAPI_fopen(&f, path.c_str(), "w"));
  // The result counts bytes in the file, not characters passed: three letters, then the added LF
  // stored as CR LF, make 5.
  EXPECT_EQ(5, nlWinAPI_writeString("one", f, 1));  // text mode: "one\r\n"
  // The text already ends in CR LF, so no newline is added: three letters, the CR, and the LF
  // stored as CR LF make 6.
  EXPECT_EQ(6, nlWinAPI_writeString("two\r\n", f, 1));  // its CR stays, its LF becomes CR LF
  EXPECT_EQ(1, nlWinAPI_writeString("x", f, 0));
  EXPECT_EQ(0, nlWinAPI_fclose(&f));
  EXPECT_EQ(nullptr, f);
  EXPECT_EQ(0, nlWinAPI_fclose(&f));  // a second close does nothing
  EXPECT_EQ("one\r\ntwo\r\r\nx", read("s.txt"));

  ASSERT_EQ(0, nlWinAPI_fopen(&f, path.c_str(), "r"));
  char line[64];
  ASSERT_NE(nullptr, nlWinAPI_readString(line, 64, f, 1));
  // CR LF is read as a single LF, which is dropped from the line and then put back because
  // keepNewline is 1.
  EXPECT_STREQ("one\n", line);
  ASSERT_NE(nullptr, nlWinAPI_fgets(line, 64, f));
  // The bytes are "two", CR, CR, LF. Translation takes the last CR with the LF, so the first CR
  // stays as part of the line.
  EXPECT_STREQ("two\r", line);
  ASSERT_NE(nullptr, nlWinAPI_readString(line, 64, f, 1));
  EXPECT_STREQ("x", line);  // the last line has no line feed to give back
  EXPECT_EQ(nullptr, nlWinAPI_fgets(line, 64, f));
  EXPECT_EQ(1, nlWinAPI_feof(f));
  EXPECT_EQ(EOF, nlWinAPI_fgetc(f));
  nlWinAPI_fclose(&f);

  // "rb" reads the bytes as they are.
  ASSERT_EQ(0, nlWinAPI_fopen(&f, path.c_str(), "rb"));
  char bytes[5] = {};
  EXPECT_EQ(5u, nlWinAPI_fread(bytes, 1, 5, f));
  EXPECT_EQ(std::string("one\r\n"), std::string(bytes, 5));
  EXPECT_EQ(5, nlWinAPI_ftell(f));
  nlWinAPI_fseek(f, -1, 2);
  // The file has 5 + 6 + 1 = 12 bytes, so one back from the end is offset 11, the final "x".
  // Reading it leaves the position at 12.
  EXPECT_EQ('x', nlWinAPI_fgetc(f));
  nlWinAPI_fseek(f, 0, 7);  // an unknown origin does nothing
  EXPECT_EQ(12, nlWinAPI_ftell(f));
  nlWinAPI_fclose(&f);
  EXPECT_EQ(0, nlWinAPI_feof(nullptr));
  EXPECT_EQ(0u, nlWinAPI_fread(bytes, 1, 1, nullptr));
}

TEST_F(NlWinTest, WideStreamsAndFormattedWrites) {
  const std::u16string path = win("w.txt");
  NLWINAPI_FILE f = nullptr;
  // A binary wide stream holds UTF-16 code units as they are.
  ASSERT_EQ(0, nlWinAPI_wfopen(&f, path.c_str(), u"w+b"));
  // Without translation the added newline is two code units: (3 + 2) units of 2 bytes make 10.
  EXPECT_EQ(10, nlWinAPI_writeWString(u"\u00e9t\u00e9", f, 1));
  EXPECT_EQ(6, nlWinAPI_writeWString(u"z\r\n", f, 1));
  // Writing and reading share one open stream, so it must be moved back to the start before the
  // lines can be read.
  nlWinAPI_fseek(f, 0, 0);
  char16_t line[32];
  ASSERT_NE(nullptr, nlWinAPI_readWString(line, 32, f, 0));
  // Only the LF is dropped. In binary mode the CR is ordinary data and stays in the line, even
  // with keepNewline 0.
  EXPECT_EQ(u"\u00e9t\u00e9\r", std::u16string(line));
  ASSERT_NE(nullptr, nlWinAPI_readWString(line, 32, f, 1));
  EXPECT_EQ(u"z\r\n", std::u16string(line));
  EXPECT_EQ(u'\0', nlWinAPI_fgetwc(f));
  nlWinAPI_wfclose(&f);
  const char16_t units[] = u"\u00e9t\u00e9\r\nz\r\n";
  // Subtracting 2 leaves out the literal's terminator, so 8 code units, or 16 bytes, are compared.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(units), sizeof units - 2), read("w.txt"));
  // The path is valid, so the refusal comes from the mode: "q" contains none of the known letters.
  EXPECT_EQ(kError, nlWinAPI_wfopen(&f, path.c_str(), u"q"));

  ASSERT_EQ(0, nlWinAPI_fopen(&f, narrowWin("f.txt").c_str(), "wb"));
  // Unlike the standard fprintf, success gives 0 and not the number of characters written.
  EXPECT_EQ(0, nlWinAPI_fprintfn(f, 0, "%s=%d;", "n", 42));
  EXPECT_EQ(4u, nlWinAPI_fwrite("tail", 1, 4, f));
  nlWinAPI_fclose(&f);
  EXPECT_EQ("n=42;tail", read("f.txt"));
}

// --- time texts, version, buffers ----------------------------------------------------------------

TEST(NlMisc, TimeTextsAndTheVersion) {
  char month[256];
  EXPECT_EQ(0, nlMisc_buildTimeString(month, 3, 2024));
  EXPECT_STREQ("March 2024", month);
  EXPECT_EQ(kError, nlMisc_buildTimeString(nullptr, 3, 2024));
  const char* now = nlMisc_getAsciiTimeA();
  // The asctime layout, such as "Sun Mar 03 10:20:30 2024", has 24 characters once its line feed
  // is left out.
  EXPECT_EQ(24u, std::strlen(now));
  EXPECT_EQ(nullptr, std::strchr(now, '\n'));
  // Only the year, from index 20 on, is compared, because the clock may tick between the two
  // calls.
  EXPECT_EQ(std::string(now).substr(20), rt::toUtf8(nlMisc_getAsciiTimeW()).substr(20));

  win_Version expected;
  win_getVersion(&expected);
  uint32_t major = 0, minor = 9, build = 0;
  EXPECT_EQ(0, nlMisc_getWindowsVersion(&major, &minor, &build));
  EXPECT_EQ(expected.major, major);
  EXPECT_EQ(expected.minor, minor);
  EXPECT_EQ(expected.build, build);
  EXPECT_EQ(u'\u00e9', nlWChar_towlower(u'\u00c9'));
}

TEST(NlMisc, BuffersShrinkToWhatCanBeHad) {
  // The limit of 1 MiB makes large requests fail on purpose. It holds beyond a single call, so it
  // must be set back to 0 before the test ends.
  nlMisc_setAllocationLimitForTests(1 << 20);
  size_t obtained = 0;
  void* block = nlMisc_callocBuffer(size_t(1) << 24, &obtained);
  ASSERT_NE(nullptr, block);
  // The request for 16 MiB ends at 1 MiB, which is 16 halved four times. Callers must work with
  // the obtained size, not the one they asked for.
  EXPECT_EQ(size_t(1) << 20, obtained);
  EXPECT_EQ(1, nlMisc_isDataNull(block, obtained));
  static_cast<char*>(block)[10] = 5;
  block = nlMisc_reallocBuffer(block, size_t(3) << 20, &obtained);
  ASSERT_NE(nullptr, block);
  // 3 MiB halved twice is 768 KiB, the first step below the limit. The block is now smaller than
  // the 1 MiB it had, yet the byte at index 10 is kept.
  EXPECT_EQ((size_t(3) << 20) / 4, obtained);
  EXPECT_EQ(5, static_cast<char*>(block)[10]);
  EXPECT_EQ(0, nlMisc_isDataNull(block, obtained));
  // The function takes the pointer's address and clears it, so a second call finds null and
  // reports an error instead of freeing twice.
  EXPECT_EQ(0, nlMisc_freeBuffer(&block));
  EXPECT_EQ(nullptr, block);
  EXPECT_EQ(kError, nlMisc_freeBuffer(&block));
  EXPECT_EQ(nullptr, nlMisc_callocBuffer(0, &obtained));
  nlMisc_setAllocationLimitForTests(1000);  // not even the reserve
  EXPECT_EQ(nullptr, nlMisc_callocBuffer(16, &obtained));
  nlMisc_setAllocationLimitForTests(0);
  // A null pointer counts as empty data whatever the length given.
  EXPECT_EQ(1, nlMisc_isDataNull(nullptr, 4));
}

// --- profile strings, accounts, mail -------------------------------------------------------------

TEST_F(NlWinTest, ProfileStringsRoundTrip) {
  const std::string ini = narrowWin("app.ini");
  EXPECT_EQ(0, nlProfile_writeProfileString("Paths", "Standards", "C:\\Std", ini.c_str()));
  char out[64];
  // Section and key are matched without regard to case. The result is the length of the text
  // without its terminator, 6 for "C:\Std".
  EXPECT_EQ(6, nlProfile_getProfileString("paths", "STANDARDS", "none", out, 64, ini.c_str()));
  EXPECT_STREQ("C:\\Std", out);
  // When the key is missing, the default is copied out and its length returned, so the result
  // alone does not tell a found value from a default.
  EXPECT_EQ(4, nlProfile_getProfileString("Paths", "Missing", "none", out, 64, ini.c_str()));
  EXPECT_STREQ("none", out);
  EXPECT_EQ(kError, nlProfile_getProfileString("Paths", "x", nullptr, out, 64, ini.c_str()));
  EXPECT_EQ(kError, nlProfile_writeProfileString("Paths", nullptr, "v", ini.c_str()));
}

TEST_F(NlWinTest, AccountsAreListedOrTheFailureReported) {
  // The three lines cover an account that must be left out (root), a full name followed by empty
  // comma fields, and an account with no full name.
  write("passwd",
        "root:x:0:0:root:/root:/bin/bash\n"
        "ann:x:1000:1000:Ann Example,,,:/home/ann:/bin/bash\n"
        "bob:x:1001:1001::/home/bob:/bin/sh\n");
  win_setUserDatabase(win("passwd").c_str());
  char** names = nullptr;
  char** fullNames = nullptr;
  int count = 0;
  ASSERT_EQ(0, nlDomain_getAllUsers(nullptr, &names, &fullNames, &count));
  ASSERT_EQ(2, count);
  EXPECT_STREQ("ann", names[0]);
  // The full name ends at the first comma of its field, so ",,," does not appear.
  EXPECT_STREQ("Ann Example", fullNames[0]);
  EXPECT_STREQ("", fullNames[1]);
  // The caller owns both arrays and hands them back together with the count.
  nlDomain_freeAllUsers(names, fullNames, count);

  char full[256] = "";
  EXPECT_EQ(0, nlDomain_getUserFullName(nullptr, full, "ann"));
  EXPECT_STREQ("Ann Example", full);
  EXPECT_EQ(WIN_NERR_UserNotFound, nlDomain_getUserFullName(nullptr, full, "carol"));

  EXPECT_EQ(WIN_NERR_InvalidComputer, nlDomain_getAllUsers("\\\\elsewhere", &names, &fullNames, &count));
  // After the call above freed the arrays, names still held the old address. A failed listing sets
  // it to null, so nothing stale is left to free.
  EXPECT_EQ(nullptr, names);
  win_setUserDatabase(win("missing").c_str());
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, nlDomain_getAllUsers(nullptr, &names, &fullNames, &count));
  EXPECT_EQ(0, count);
  win_setUserDatabase(nullptr);

  char login[256] = "";
  EXPECT_EQ(0, nlDomain_getCurrentLoginName(login, 256));
  EXPECT_NE('\0', login[0]);
  // The login name comes without a domain prefix, so it must contain no backslash.
  EXPECT_EQ(nullptr, std::strchr(login, '\\'));
  EXPECT_EQ(0, nlDomain_getCurrentLoginName(nullptr, 0));
}

TEST_F(NlWinTest, TheSupportMailIsSentOnlyWhenWritten) {
  win_mapiSetOutbox(win("outbox").c_str());
  EXPECT_EQ(-1, nlMAPI_sendFileToMailRecipient(nullptr, "", "s", "t"));
  // An empty path is refused before anything is written: not even the outbox folder is made.
  EXPECT_FALSE(std::filesystem::exists(dir.file("outbox")));
  EXPECT_EQ(-1, nlMAPI_sendFileToMailRecipient(nullptr, narrowWin("absent.log").c_str(), "s", "t"));

  write("report.log", "details");
  nlMAPI_setSupportRecipient("Help Desk", "help@example.test");
  EXPECT_EQ(0, nlMAPI_sendFileToMailRecipient(nullptr, narrowWin("report.log").c_str(), "Problem", "See log"));
  std::vector<std::string> messages;
  for (const auto& e : std::filesystem::directory_iterator(dir.file("outbox"))) messages.push_back(e.path());
  // This must stop the test on a mismatch, since the next line reads the first element.
  ASSERT_EQ(1u, messages.size());
  std::string message = rt::testing::readBytes(messages[0]);
  EXPECT_NE(std::string::npos, message.find("help@example.test"));
  EXPECT_NE(std::string::npos, message.find("Subject: Problem"));
  EXPECT_NE(std::string::npos, message.find("report.log"));
  // No contact set: the message goes without a recipient (the library names none of its own).
  nlMAPI_setSupportRecipient(nullptr, nullptr);
  // A second outbox keeps the earlier message, which does have a recipient, out of the search
  // below.
  win_mapiSetOutbox(win("outbox2").c_str());
  EXPECT_EQ(0, nlMAPI_sendFileToMailRecipient(nullptr, narrowWin("report.log").c_str(), "Problem", "See log"));
  for (const auto& e : std::filesystem::directory_iterator(dir.file("outbox2")))
    EXPECT_EQ(std::string::npos, rt::testing::readBytes(e.path()).find("To: ")) << e.path();
  win_mapiSetOutbox(nullptr);
}

}  // namespace
