// The network-share stand-in: what it refuses before Samba is asked, and real user shares of a
// private Samba configuration (skipped, with the reason, where `net usershare` cannot run).
#include "platform/win/win_netshare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/rt_usershares.h"
#include "platform/win/win_error.h"
#include "platform/win/win_system.h"
#include "platform/win/win_test_support.h"

namespace {

using wintest::u8;

// Exercises the share functions from both ends: calls that must fail on their arguments, and a
// round of adding, listing and deleting shares through the fixture. Input records come from
// record, which only borrows its strings. Results come back through listed, which copies each
// share into plain strings that outlive the freed buffer. The second test is one sequence, in
// which later steps rely on the shares left by earlier ones.
struct Listed {
  std::string name, remark, path, access;
};

// The shares of the local computer, access entries as "SID:letter" joined by ",".
std::vector<Listed> listed(uint32_t level = WIN_SHARE_LEVEL_502) {
  win_ShareInfo* list = nullptr;
  uint32_t count = 0;
  // EXPECT rather than ASSERT, because gtest's fatal macros return without a value and this
  // function returns a vector.
  EXPECT_EQ(win_netShareEnum(nullptr, level, &list, &count), 0);
  std::vector<Listed> out;
  for (uint32_t i = 0; i < count; ++i) {
    Listed l{u8(list[i].netname), u8(list[i].remark), u8(list[i].path), ""};
    EXPECT_EQ(list[i].maxUses, -1);
    // The letter is picked by position in "?RFD": WIN_SHARE_READ is 1 and gives R, WIN_SHARE_FULL
    // is 2 and gives F, WIN_SHARE_DENY is 3 and gives D. With no entries the text stays empty.
    for (uint32_t a = 0; a < list[i].accessCount; ++a)
      l.access += (a ? "," : "") + u8(list[i].access[a].trustee) + ":" + "?RFD"[list[i].access[a].access];
    out.push_back(l);
  }
  win_netApiBufferFree(list);
  return out;
}

// The result holds the caller's pointers, not copies, so name, path and access must outlive every
// use of it; a temporary string as path would dangle after the full expression. The const_casts
// only fit the record's non-const fields. Password stays null from the zero initialisation.
win_ShareInfo record(const char16_t* name, const std::u16string& path, win_ShareAce* access = nullptr,
                     uint32_t accessCount = 0) {
  win_ShareInfo info{};
  info.netname = const_cast<char16_t*>(name);
  info.type = WIN_STYPE_DISKTREE;
  info.remark = const_cast<char16_t*>(u"Quorvex Share Folder");
  info.permissions = WIN_ACCESS_ALL;
  info.maxUses = -1;
  info.path = const_cast<char16_t*>(path.c_str());
  info.access = access;
  info.accessCount = accessCount;
  return info;
}

class NetShare : public ::testing::Test {
 protected:
  void requireSamba() {
    if (!shares.available()) GTEST_SKIP() << "`net usershare` cannot run here (Samba's net program is missing or refuses the private configuration)";
  }
  rt::testing::UserShares shares;
};

TEST_F(NetShare, WhatIsRefusedBeforeSambaIsAsked) {
  const std::u16string folder = shares.winFolder("Std");
  std::u16string password = u"secret";
  struct Case {
    const char* what;
    const char16_t* server;
    uint32_t level;
    std::u16string name, path;
    bool withPassword;
    // Each row departs from an acceptable call in one input only, so the expected code can be
    // traced to that input.
    int expected;
  } cases[] = {
      {"level 1", nullptr, 1, u"Std", folder, false, WIN_ERROR_INVALID_LEVEL},
      {"empty name", nullptr, 2, u"", folder, false, WIN_ERROR_INVALID_PARAMETER},
      {"empty folder", nullptr, 2, u"Std", u"", false, WIN_ERROR_INVALID_PARAMETER},
      {"a share password", nullptr, 2, u"Std", folder, true, WIN_ERROR_INVALID_PARAMETER},
      {"another computer", u"\\\\SRV", 2, u"Std", folder, false, WIN_ERROR_BAD_NETPATH},
      {"a separator in the name", nullptr, 2, u"St;d", folder, false, WIN_ERROR_INVALID_NAME},
      {"a name that reads as an option", nullptr, 2, u"-V", folder, false, WIN_ERROR_INVALID_NAME},
      {"a name that reads as a long option", nullptr, 2, u"--help", folder, false, WIN_ERROR_INVALID_NAME},
      {"a drive path", nullptr, 2, u"Std", u"E:\\Std\\Client", false, WIN_ERROR_INVALID_NAME},
      {"a missing folder", nullptr, 2, u"Std", folder + u"\\missing", false, WIN_NERR_UnknownDevDir},
  };
  for (const Case& c : cases) {
    win_ShareInfo info = record(c.name.c_str(), c.path);
    if (c.withPassword) info.password = password.data();
    // Starts at a non-zero value so that the check for 0 proves the call wrote it, even when it
    // fails.
    uint32_t parm = 99;
    EXPECT_EQ(win_netShareAdd(c.server, c.level, &info, &parm), c.expected) << c.what;
    EXPECT_EQ(parm, 0u) << c.what;
  }
  EXPECT_EQ(win_netShareAdd(nullptr, 2, nullptr, nullptr), WIN_ERROR_INVALID_PARAMETER);
  // Neither starting value is a plausible result: the checks below show that a refused listing
  // still resets both outputs, leaving nothing for a caller to free by mistake.
  win_ShareInfo* list = reinterpret_cast<win_ShareInfo*>(1);
  uint32_t count = 7;
  EXPECT_EQ(win_netShareEnum(u"SRV", 502, &list, &count), WIN_ERROR_BAD_NETPATH);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(win_netShareEnum(nullptr, 1, &list, &count), WIN_ERROR_INVALID_LEVEL);
  EXPECT_EQ(win_netShareDel(u"SRV", u"Std"), WIN_ERROR_BAD_NETPATH);
  EXPECT_EQ(win_netShareDel(nullptr, nullptr), WIN_ERROR_INVALID_PARAMETER);
}

TEST_F(NetShare, RealUserSharesAreAddedListedAndDeleted) {
  requireSamba();
  char16_t user[64] = {};
  ASSERT_EQ(win_getCurrentUserSid(user, 64), 0);
  win_ShareAce access[] = {{const_cast<char16_t*>(WIN_SID_EVERYONE), WIN_SHARE_READ},
                           {const_cast<char16_t*>(WIN_SID_ADMINISTRATORS), WIN_SHARE_FULL},
                           {user, WIN_SHARE_FULL}};
  // The variable std does not hide the namespace: name lookup before :: ignores variables, so
  // std::vector below still compiles.
  const std::u16string std = shares.winFolder("Std"), users = shares.winFolder("Users");
  // Users is added before Standards, so finding Standards first in the listing shows sorting and
  // not the order of adding.
  win_ShareInfo first = record(u"Users", users), second = record(u"Standards", std, access, 3);
  first.remark = const_cast<char16_t*>(u"-V");  // a remark is never read as an option
  ASSERT_EQ(win_netShareAdd(nullptr, WIN_SHARE_LEVEL_2, &first, nullptr), 0);
  ASSERT_EQ(win_netShareAdd(nullptr, WIN_SHARE_LEVEL_502, &second, nullptr), 0);

  // Sorted by name; folders in Windows syntax; a level-2 share gets Samba's read for everyone.
  std::vector<Listed> all = listed();
  // Fatal on purpose, since the lines below index both entries.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "Standards");
  EXPECT_EQ(all[0].remark, "Quorvex Share Folder");
  EXPECT_EQ(all[0].path, u8(std.c_str()));
  EXPECT_EQ(all[0].access, "S-1-1-0:R,S-1-5-32-544:F," + u8(user) + ":F");
  EXPECT_EQ(all[1].name, "Users");
  EXPECT_EQ(all[1].remark, "-V");
  EXPECT_EQ(all[1].access, "S-1-1-0:R");
  // Standards has three access entries, yet a level 2 listing must show none of them.
  EXPECT_EQ(listed(WIN_SHARE_LEVEL_2)[0].access, "");

  // A name in use, in any letter case, is refused, not silently replaced.
  win_ShareInfo again = record(u"STANDARDS", users);
  EXPECT_EQ(win_netShareAdd(nullptr, WIN_SHARE_LEVEL_2, &again, nullptr), WIN_NERR_DuplicateShare);
  EXPECT_EQ(listed()[0].path, u8(std.c_str()));

  // The local computer under its own name is the local computer.
  char16_t host[256] = {};
  ASSERT_EQ(win_getComputerName(host, 256), 0);
  EXPECT_EQ(win_netShareDel((u"\\\\" + std::u16string(host)).c_str(), u"Standards"), 0);
  // The second delete finding nothing proves that the one through the computer's name removed the
  // share.
  EXPECT_EQ(win_netShareDel(nullptr, u"Standards"), WIN_NERR_NetNameNotFound);
  all = listed();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "Users");
}

}  // namespace
