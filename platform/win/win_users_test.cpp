// Local accounts from a user database in passwd format.
#include "platform/win/win_users.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/win_error.h"
#include "platform/win/win_test_support.h"

namespace {

// Runs the account queries against a small passwd file written anew for each test, so the expected
// names are known. The fixture points the process-wide database setting at that file and resets it
// afterwards, which lets the last test, outside the fixture, use the default source. The ids sit
// on both sides of the normal range: 0 and 1 below it, 1000 and 1001 inside, 65534 above.
class Users : public ::testing::Test {
 protected:
  void SetUp() override {
    wintest::writeFile(dir / "passwd",
                       "root:x:0:0:root:/root:/bin/bash\n"
                       "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                       "ann:x:1000:1000:Ann Example,Room 1,,:/home/ann:/bin/bash\n"
                       "bob:x:1001:1001::/home/bob:/bin/sh\n"
                       "nobody:x:65534:65534:nobody:/nonexistent:/usr/sbin/nologin\n");
    win_setUserDatabase(dir.win("passwd").c_str());
  }
  void TearDown() override { win_setUserDatabase(nullptr); }
  wintest::TempDir dir;
};

TEST_F(Users, OnlyNormalAccountsAreListedWithFullNames) {
  win_UserInfo* users = nullptr;
  size_t count = 0;
  ASSERT_EQ(0, win_enumLocalUsers(nullptr, &users, &count));
  // Assumes that the machine's login.defs keeps 1000 and 1001 inside the range and 65534 outside,
  // as the defaults do.
  ASSERT_EQ(2u, count);
  EXPECT_EQ(u"ann", std::u16string(users[0].name));
  EXPECT_EQ(u"Ann Example", std::u16string(users[0].fullName));
  EXPECT_EQ(u"bob", std::u16string(users[1].name));
  EXPECT_EQ(u"", std::u16string(users[1].fullName));
  win_freeLocalUsers(users, count);
}

TEST_F(Users, FailuresAreReported) {
  // Junk values that are never dereferenced; they show that the outputs are cleared even when the
  // server is refused.
  win_UserInfo* users = reinterpret_cast<win_UserInfo*>(1);
  size_t count = 9;
  EXPECT_EQ(WIN_NERR_InvalidComputer, win_enumLocalUsers(u"\\\\otherserver", &users, &count));
  EXPECT_EQ(nullptr, users);
  EXPECT_EQ(0u, count);
  win_setUserDatabase(dir.win("missing").c_str());
  EXPECT_EQ(WIN_ERROR_FILE_NOT_FOUND, win_enumLocalUsers(nullptr, &users, &count));
  EXPECT_EQ(nullptr, users);
}

TEST_F(Users, FullNameLookup) {
  char16_t out[64];
  ASSERT_EQ(0, win_getUserFullName(nullptr, u"ann", out, 64));
  EXPECT_EQ(u"Ann Example", std::u16string(out));
  // An empty server name means this computer, just as null does. The account bob has an empty
  // comment field, so the result is success with an empty text.
  ASSERT_EQ(0, win_getUserFullName(u"", u"bob", out, 64));
  EXPECT_EQ(u"", std::u16string(out));
  EXPECT_EQ(WIN_NERR_UserNotFound, win_getUserFullName(nullptr, u"carol", out, 64));
  // The name needs 12 units with its terminator, and only 4 are offered.
  EXPECT_EQ(WIN_ERROR_INSUFFICIENT_BUFFER, win_getUserFullName(nullptr, u"ann", out, 4));
}

TEST(UsersSystem, TheSystemDatabaseCanBeEnumerated) {
  win_UserInfo* users = nullptr;
  size_t count = 0;
  // Only success is checked, since the accounts differ between machines and there may be none;
  // freeing a null list is allowed.
  EXPECT_EQ(0, win_enumLocalUsers(nullptr, &users, &count));
  win_freeLocalUsers(users, count);
}

}  // namespace
