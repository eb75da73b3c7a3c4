// The registry stand-in: typed values, roots and views, the store file, concurrent writers.
#include "platform/win/win_registry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win/win_error.h"
#include "platform/win/win_test_support.h"

namespace {

// Fixture for the registry tests: gtest builds a new one for each test, so each gets its own
// `dir`, with the store in a sub-folder of it.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override { win_regSetStoreFolder(dir.win("store").c_str()); }
  // The store folder is a process-wide setting, so it is cleared here; otherwise the next user of
  // the registry in this process would still point at this test's folder.
  void TearDown() override { win_regSetStoreFolder(nullptr); }

  // Any error reads as "<missing>", including a value of more than 512 bytes, which does not fit
  // the buffer.
  std::u16string readString(const char16_t* root, const char16_t* key, const char16_t* name,
                            int view = WIN_REG_VIEW_DEFAULT) {
    char16_t buf[256];
    uint32_t size = sizeof buf, type = 0;
    if (win_regQueryValue(root, key, name, view, &type, buf, &size) != 0) return u"<missing>";
    // The size is in bytes and counts the terminator: "64" comes back as 6, and 6 / 2 - 1 gives 2
    // characters.
    return std::u16string(buf, size / 2 - 1);
  }
  int setString(const char16_t* root, const char16_t* key, const char16_t* name,
                const std::u16string& value, int view = WIN_REG_VIEW_DEFAULT) {
    // The terminator is counted in the size, so "64" is passed as 6 bytes.
    return win_regSetValue(root, key, name, view, WIN_REG_SZ, value.c_str(),
                           static_cast<uint32_t>((value.size() + 1) * 2));
  }
  wintest::TempDir dir;
};

TEST_F(Registry, EveryTypeRoundTripsThroughTheStoreFile) {
  const uint32_t dword = 0x2A;
  const uint64_t qword = 0x1122334455667788ull;
  const uint8_t blob[] = {0, 1, 0xFE, 0xFF};
  const char16_t sz[] = u"C:\\dsn \"quoted\"\nnext";
  const char16_t multi[] = u"first\0second\0";  // two strings and the closing terminator
  // Sizes are in bytes with terminators: the Expand text has 11 characters, so (11 + 1) * 2 = 24.
  // It must come back with %APPDATA% unexpanded.
  struct Row {
    const char16_t* name;
    uint32_t type;
    const void* data;
    uint32_t size;
  } rows[] = {
      {u"Text", WIN_REG_SZ, sz, sizeof sz},
      {u"Expand", WIN_REG_EXPAND_SZ, u"%APPDATA%\\x", 24},
      {u"List", WIN_REG_MULTI_SZ, multi, sizeof multi},
      {u"Count", WIN_REG_DWORD, &dword, 4},
      {u"Big", WIN_REG_QWORD, &qword, 8},
      {u"Blob", WIN_REG_BINARY, blob, sizeof blob},
  };
  // All rows are written before any is read, so a write that dropped earlier values of the key
  // would show.
  for (const Row& r : rows)
    ASSERT_EQ(0, win_regSetValue(u"HKCU", u"Software\\Test", r.name, 0, r.type, r.data, r.size));
  for (const Row& r : rows) {
    uint8_t buf[128];
    // The call overwrites size with the value's length, so it has to be set to the full buffer
    // again for each row.
    uint32_t size = sizeof buf, type = 0;
    // The long root name, the other letter case and the outer backslashes must all lead to the key
    // written above.
    ASSERT_EQ(0, win_regQueryValue(u"HKEY_CURRENT_USER", u"\\software\\TEST\\", r.name, 0, &type, buf, &size))
        << wintest::u8(r.name);
    EXPECT_EQ(r.type, type);
    // This has to stop the test on a mismatch, because the memcmp below reads size bytes from the
    // row's own data.
    ASSERT_EQ(r.size, size) << wintest::u8(r.name);
    EXPECT_EQ(0, memcmp(r.data, buf, size)) << wintest::u8(r.name);
  }
  std::string store = wintest::readFile(dir / "store/HKCU.reg");
  EXPECT_NE(std::string::npos, store.find("[Software\\Test]\n"));
  // On disk the line break is a backslash and an n, which keeps the value on one line of the file.
  EXPECT_NE(std::string::npos, store.find("\"Text\"=sz:\"C:\\\\dsn \\\"quoted\\\"\\nnext\"\n"));
  EXPECT_NE(std::string::npos, store.find("\"Count\"=dword:0000002a\n"));
  EXPECT_NE(std::string::npos, store.find("\"List\"=multi_sz:\"first\",\"second\"\n"));
}

TEST_F(Registry, AHandWrittenStoreIsRead) {
  // The file is the 64-bit one because the reads below use the default view. The line without a
  // closing quote must be skipped without losing the value after it.
  wintest::writeFile(dir / "store/HKLM-64.reg",
                     "; written by hand\r\n"
                     "[SOFTWARE\\ODBC\\ODBCINST.INI\\Some Driver]\r\n"
                     "\"Driver\"=sz:\"/usr/lib/driver.so\"\r\n"
                     "\"broken line\r\n"
                     "\"UsageCount\"=dword:00000003\r\n");
  EXPECT_EQ(u"/usr/lib/driver.so", readString(u"HKLM", u"SOFTWARE\\ODBC\\ODBCINST.INI\\Some Driver", u"Driver"));
  uint32_t count = 0, size = 4;
  EXPECT_EQ(0, win_regQueryValue(u"HKLM", u"SOFTWARE\\ODBC\\ODBCINST.INI\\Some Driver", u"UsageCount", 0,
                                 nullptr, &count, &size));
  EXPECT_EQ(3u, count);
}

TEST_F(Registry, MachineRootsHaveTwoViewsUserRootsOne) {
  ASSERT_EQ(0, setString(u"HKLM", u"SOFTWARE\\App", u"Where", u"64", WIN_REG_VIEW_64));
  ASSERT_EQ(0, setString(u"HKLM", u"SOFTWARE\\App", u"Where", u"32", WIN_REG_VIEW_32));
  EXPECT_EQ(u"64", readString(u"HKLM", u"SOFTWARE\\App", u"Where", WIN_REG_VIEW_DEFAULT));
  EXPECT_EQ(u"32", readString(u"HKLM", u"SOFTWARE\\App", u"Where", WIN_REG_VIEW_32));
  // Written through one view and read through the other, which works only if both use the same
  // file.
  ASSERT_EQ(0, setString(u"HKCU", u"Software\\App", u"Where", u"shared", WIN_REG_VIEW_32));
  EXPECT_EQ(u"shared", readString(u"HKCU", u"Software\\App", u"Where", WIN_REG_VIEW_64));
}

TEST_F(Registry, SizesMissingValuesAndBadRoots) {
  ASSERT_EQ(0, setString(u"HKCU", u"K", nullptr, u"default value"));
  EXPECT_EQ(u"default value", readString(u"HKCU", u"K", u""));
  uint32_t size = 4, type = 0;
  char16_t small[2];
  EXPECT_EQ(WIN_ERROR_MORE_DATA, win_regQueryValue(u"HKCU", u"K", nullptr, 0, &type, small, &size));
  EXPECT_EQ(28u, size);  // 13 characters and the terminator
  // With null data the incoming size does not matter: even 0 succeeds and is replaced by 28.
  size = 0;
  EXPECT_EQ(0, win_regQueryValue(u"HKCU", u"K", nullptr, 0, &type, nullptr, &size));
  EXPECT_EQ(28u, size);
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_regQueryValue(u"HKCU", u"K", u"other", 0, &type, nullptr, &size));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_regQueryValue(u"HKCU", u"Nope", u"", 0, &type, nullptr, &size));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_regQueryValue(u"HKEY_FOO", u"K", u"", 0, &type, nullptr, &size));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, win_regQueryValue(nullptr, u"K", u"", 0, &type, nullptr, &size));
  EXPECT_EQ(WIN_ERROR_INVALID_PARAMETER, setString(u"HKCU", u"Bad\nKey", u"v", u"x"));
}

TEST_F(Registry, DeleteValueAndTree) {
  ASSERT_EQ(0, setString(u"HKCU", u"A", u"v", u"1"));
  ASSERT_EQ(0, setString(u"HKCU", u"A\\B", u"v", u"2"));
  ASSERT_EQ(0, setString(u"HKCU", u"AB", u"v", u"3"));  // a sibling whose name starts alike
  // The name differs in case from the stored one; the second delete proves that the value really
  // went.
  EXPECT_EQ(0, win_regDeleteValue(u"HKCU", u"A", u"V", 0));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_regDeleteValue(u"HKCU", u"A", u"v", 0));
  EXPECT_EQ(0, win_regDeleteTree(u"HKCU", u"a", 0));
  EXPECT_EQ(u"<missing>", readString(u"HKCU", u"A\\B", u"v"));
  EXPECT_EQ(u"3", readString(u"HKCU", u"AB", u"v"));
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_regDeleteTree(u"HKCU", u"A", 0));
}

TEST_F(Registry, WritersInSeveralProcessesLoseNothing) {
  constexpr int kWriters = 4, kValues = 25;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_NE(-1, pid);
    if (pid == 0) {
      // An expectation failing in the child would not reach the parent's results, so failures are
      // counted and returned as the exit status; the maximum of 25 fits its 8 bits.
      int failures = 0;
      for (int i = 0; i < kValues; ++i) {
        std::u16string name = rt::fromUtf8("w" + std::to_string(w) + "v" + std::to_string(i));
        failures += setString(u"HKCU", u"Shared", name.c_str(), name) != 0;
      }
      // _exit leaves without running destructors or TearDown, so the child neither cleans up the
      // shared fixture nor carries on with the test.
      _exit(failures);
    }
    pids.push_back(pid);
  }
  // Every writer must have finished before the values are checked.
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // All 100 values must be there; a writer that replaced the file from a stale copy would have
  // erased another's.
  for (int w = 0; w < kWriters; ++w)
    for (int i = 0; i < kValues; ++i) {
      std::u16string name = rt::fromUtf8("w" + std::to_string(w) + "v" + std::to_string(i));
      EXPECT_EQ(name, readString(u"HKCU", u"Shared", name.c_str()));
    }
}

}  // namespace
