// Sharewell over real Samba user shares of a private configuration: the path split, the error
// texts by error number, replacing a share on the computer it is made on, the access it gives,
// the listing's skip list and size limit, the exact-case folder lookup, and the export table.
// Every test but the path-split table needs `net usershare`; without it they skip and say why.
#include "Sharewell.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "platform/testing/rt_usershares.h"
#include "platform/win/win_msgbox.h"
#include "platform/win/win_netshare.h"
#include "platform/win/win_system.h"
#include "sharewellTexts.h"

namespace {

struct Box {
  std::u16string text, caption;
  unsigned type;
};

int record(void* context, void*, const char16_t* text, const char16_t* caption, unsigned type) {
  static_cast<std::vector<Box>*>(context)->push_back({text, caption, type});
  return WIN_IDOK;
}

std::string u8(const std::u16string& s) { return rt::toUtf8(s); }

// A text table format with its %s filled in order.
std::u16string format(const char16_t* format, std::initializer_list<std::u16string> values) {
  std::u16string out = format;
  size_t at = 0;
  for (const std::u16string& value : values) {
    at = out.find(u"%s", at);
    out.replace(at, 2, value);
    at += value.size();
  }
  return out;
}

// The composed failure text for a share, computer, path and reason.
std::u16string failure(const std::u16string& name, const std::u16string& computer, const std::u16string& path,
                       const char16_t* reason) {
  return format(sharewellText::kErrorHead, {name, computer, path}) + reason +
         sharewellText::kErrorTail;
}

class Sharewell : public ::testing::Test {
 protected:
  void SetUp() override { win_setMessageBoxPresenter(record, &boxes, nullptr); }
  void TearDown() override { win_setMessageBoxPresenter(nullptr, nullptr, nullptr); }

  void requireSamba() {
    if (!shares.available())
      GTEST_SKIP() << "`net usershare` cannot run here (Samba's net program is missing or refuses the private configuration)";
  }
  // Adds a share directly, as another program would have.
  void seed(const char16_t* name, const std::string& folder) {
    const std::u16string path = shares.winFolder(folder);
    win_ShareInfo info{};
    info.netname = const_cast<char16_t*>(name);
    info.remark = const_cast<char16_t*>(u"");
    info.path = const_cast<char16_t*>(path.c_str());
    ASSERT_EQ(win_netShareAdd(nullptr, WIN_SHARE_LEVEL_2, &info, nullptr), 0) << u8(name);
  }
  std::u16string folderOf(const char16_t* name) {
    char16_t folder[SHAREWELL_PATH_CHARS] = u"unchanged";
    return GetNetworkShareDir(name, folder) > 0 ? folder : u"<none>";
  }
  std::u16string hostName() {
    char16_t host[256] = {};
    win_getComputerName(host, 256);
    return host;
  }

  rt::testing::UserShares shares;
  std::vector<Box> boxes;
};

TEST_F(Sharewell, PathsSplitIntoComputerAndLocalFolderAndFailuresSayWhy) {
  const std::u16string host = hostName(), missing = shares.winFolder("Std") + u"\\missing";
  const std::u16string longName(1200, u'N');
  struct Case {
    const char* what;
    std::u16string name, unc, computer, path;
    const char16_t* reason;
  } cases[] = {
      {"a server elsewhere", u"Client", u"\\\\SRV\\E\\Std\\Client", u"SRV", u"E:\\Std\\Client", u"Bad network path."},
      {"another drive", u"Data", u"\\\\SRV\\D\\Data\\Std", u"SRV", u"D:\\Data\\Std", u"Bad network path."},
      {"a drive on this computer", u"Std", u"\\\\" + host + u"\\E\\Std", host, u"E:\\Std",
       u"The share name or the file path is invalid."},
      {"no folder after the server", u"Std", u"\\\\SRV", u"SRV", u"", u"The share name or the file path is invalid."},
      {"a plain drive path", u"Std", u"D:\\Std", u"[UNKNOWN]", u"D:\\Std", u"The share name or the file path is invalid."},
      {"a missing folder", u"Std", missing, u"[UNKNOWN]", missing, u"The device or directory does not exist."},
      {"a separator in the name", u"St;d", shares.winFolder("Std"), u"[UNKNOWN]", shares.winFolder("Std"),
       u"The share name or the file path is invalid."},
      {"a name that reads as an option", u"-V", shares.winFolder("Std"), u"[UNKNOWN]", shares.winFolder("Std"),
       u"The share name or the file path is invalid."},
      {"a name too long for the library", longName, shares.winFolder("Std"), u"[UNKNOWN]", shares.winFolder("Std"),
       u"The share name or the file path is invalid."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    std::vector<char16_t> error(SHAREWELL_ERROR_TEXT_CHARS + 8, u'#');
    EXPECT_EQ(AddNetworkShare(c.name.c_str(), c.unc.c_str(), error.data()), 0) << c.what;
    const std::u16string shownName = c.name.substr(0, SHAREWELL_TEXT_CHARS - 1);
    const std::u16string expected = failure(shownName, c.computer, c.path, c.reason);
    EXPECT_EQ(u8(error.data()), u8(expected)) << c.what;
    // Nothing beyond the stated size is touched.
    EXPECT_EQ(error[SHAREWELL_ERROR_TEXT_CHARS], u'#') << c.what;
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, expected) << c.what;
    EXPECT_EQ(boxes[0].caption, sharewellText::kErrorCaption);
    EXPECT_EQ(boxes[0].type & WIN_MB_ICONS, static_cast<unsigned>(WIN_MB_ICONWARNING));
  }
  // Without a name or a path nothing happens at all; without an error buffer the box still tells.
  boxes.clear();
  EXPECT_EQ(AddNetworkShare(nullptr, u"\\\\SRV\\E\\Std", nullptr), 0);
  EXPECT_EQ(AddNetworkShare(u"Std", nullptr, nullptr), 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(AddNetworkShare(u"Std", u"\\\\SRV\\E\\Std", nullptr), 0);
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(Sharewell, ReasonsCoverEveryNumberTheTableNames) {
  for (int n : {5, 53, 87, 123, 124, 2116, 2117, 2118}) EXPECT_NE(sharewell_reason(n), nullptr) << n;
  EXPECT_EQ(sharewell_reason(50), nullptr);
}

TEST_F(Sharewell, APlainPathIsSharedHereReadOnlyForEveryoneButAdministratorsAndTheInstaller) {
  requireSamba();
  const std::u16string folder = shares.winFolder("Standards");
  char16_t error[SHAREWELL_ERROR_TEXT_CHARS] = u"stale";
  ASSERT_EQ(AddNetworkShare(u"Standards", folder.c_str(), error), 1);
  EXPECT_EQ(error[0], u'\0');
  EXPECT_TRUE(boxes.empty());
  win_ShareInfo* list = nullptr;
  uint32_t count = 0;
  ASSERT_EQ(win_netShareEnum(nullptr, WIN_SHARE_LEVEL_502, &list, &count), 0);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(u8(list[0].remark), "Quorvex Share Folder");
  EXPECT_EQ(u8(list[0].path), u8(folder));
  char16_t user[64] = {};
  win_getCurrentUserSid(user, 64);
  std::string access;
  for (uint32_t a = 0; a < list[0].accessCount; ++a)
    access += u8(list[0].access[a].trustee) + ":" + "?RFD"[list[0].access[a].access] + " ";
  EXPECT_EQ(access, "S-1-1-0:R S-1-5-32-544:F " + u8(user) + ":F ");
  win_netApiBufferFree(list);
  // Samba keeps guests out of the share as well.
  EXPECT_NE(rt::testing::readBytes(shares.conf()).find("usershare allow guests = no"), std::string::npos);
}

// The installer runs unattended: a replaced share shows no box.
TEST_F(Sharewell, AShareOfTheSameNameIsReplacedOnTheSameComputerSilently) {
  requireSamba();
  seed(u"standards", "Old");
  const std::u16string fresh = shares.winFolder("New");
  ASSERT_EQ(AddNetworkShare(u"Standards", fresh.c_str(), nullptr), 1);
  EXPECT_EQ(folderOf(u"Standards"), fresh);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Sharewell, AFailedReplacementKeepsTheOldShareAndAShareElsewhereLeavesLocalOnesAlone) {
  requireSamba();
  seed(u"Standards", "Old");
  const std::u16string old = shares.winFolder("Old");
  // The new folder does not exist: the old share is made again.
  EXPECT_EQ(AddNetworkShare(u"Standards", (shares.winFolder("Std") + u"\\missing").c_str(), nullptr), 0);
  EXPECT_EQ(folderOf(u"Standards"), old);
  // A share on another computer never deletes the local share of that name.
  EXPECT_EQ(AddNetworkShare(u"Standards", u"\\\\SRV\\E\\Std\\Client", nullptr), 0);
  EXPECT_EQ(folderOf(u"Standards"), old);
}

TEST_F(Sharewell, ListingSkipsAdministrativeSharesAndStopsAtTheSize) {
  requireSamba();
  for (const char16_t* name : {u"ADMIN$", u"c$", u"IPC$", u"Standards", u"Users"}) seed(name, "Std");
  struct Case {
    int size;
    int count;
    const char* list;
  } cases[] = {
      {256, 2, "Standards;Users"},
      {14, 1, "Standards"},  // 9 + 5 reaches 14 - 2
      {16, 1, "Standards"},
      {17, 2, "Standards;Users"},
      {11, 0, ""},
  };
  for (const Case& c : cases) {
    std::vector<char16_t> list(static_cast<size_t>(c.size) + 4, u'#');
    EXPECT_EQ(GetAllNetworkShares(list.data(), c.size, nullptr), c.count) << c.size;
    EXPECT_EQ(u8(list.data()), c.list) << c.size;
    EXPECT_EQ(list[static_cast<size_t>(c.size)], u'#') << c.size;
  }
  const std::u16string here = hostName();
  char16_t list[256];
  EXPECT_EQ(GetAllNetworkShares(list, 256, here.c_str()), 2);
  EXPECT_EQ(GetAllNetworkShares(list, 256, u"SRV"), -1);
  EXPECT_EQ(GetAllNetworkShares(nullptr, 256, nullptr), -1);
}

TEST_F(Sharewell, TheFolderOfAShareIsFoundByItsExactName) {
  requireSamba();
  seed(u"standards", "Std");
  char16_t folder[SHAREWELL_PATH_CHARS] = u"stale";
  EXPECT_EQ(GetNetworkShareDir(u"Standards", folder), 0);
  EXPECT_EQ(folder[0], u'\0');
  EXPECT_EQ(GetNetworkShareDir(u"standards", folder), 9);
  EXPECT_EQ(std::u16string(folder), shares.winFolder("Std"));
  EXPECT_EQ(GetNetworkShareDir(u"standards", nullptr), 0);
  EXPECT_EQ(GetNetworkShareDir(nullptr, folder), 0);
  // A folder longer than the stated buffer is refused, not cut into another folder's name.
  const std::string part(200, 'd');
  seed(u"Deep", part + "/" + part + "/" + part + "/" + part + "/" + part);
  std::vector<char16_t> deep(SHAREWELL_PATH_CHARS + 4, u'#');
  EXPECT_EQ(GetNetworkShareDir(u"Deep", deep.data()), -1);
  EXPECT_EQ(deep[0], u'\0');
  EXPECT_EQ(deep[SHAREWELL_PATH_CHARS], u'#');
}

TEST_F(Sharewell, TestStringFuncWritesItsTextAndReturnsTheAnswer) {
  char16_t text[SHAREWELL_TEST_TEXT_CHARS] = {};
  EXPECT_EQ(TestStringFunc(text), WIN_IDOK);
  EXPECT_EQ(std::u16string(text), u"Testing Sharewell.dll...");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Testing Sharewell.dll...");
  EXPECT_EQ(boxes[0].caption, u"Installer debug info");
  EXPECT_EQ(boxes[0].type & WIN_MB_ICONS, static_cast<unsigned>(WIN_MB_ICONINFORMATION));
}

// The installer loads the library and calls its exports by name: the shares an administrator
// defined in smb.conf are listed beside the user shares (printers, [homes] and unavailable
// shares left out), their folders found, and an add of such a name refused (the file is not
// the library's to change) with the deletion's error.
TEST_F(Sharewell, TheInstallerSeesTheSharesOfSmbConfBesideTheUserShares) {
  requireSamba();
  seed(u"Users", "Users");
  const std::string data = shares.folder("Data");
  shares.defineInConfig("Standards", {"path = " + data, "comment = Standards of the office"});
  shares.defineInConfig("Plotter", {"path = /tmp", "printable = yes"});
  shares.defineInConfig("homes", {"comment = Home folders"});
  shares.defineInConfig("Retired", {"path = " + data, "available = no"});
  void* library = dlopen(SHAREWELL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto all = reinterpret_cast<int (*)(char16_t*, int, const char16_t*)>(dlsym(library, "GetAllNetworkShares"));
  auto dir = reinterpret_cast<int (*)(const char16_t*, char16_t*)>(dlsym(library, "GetNetworkShareDir"));
  auto add = reinterpret_cast<int (*)(const char16_t*, const char16_t*, char16_t*)>(dlsym(library, "AddNetworkShare"));
  ASSERT_TRUE(all && dir && add);
  char16_t list[256] = {};
  EXPECT_EQ(all(list, 256, nullptr), 2);
  EXPECT_EQ(u8(list), "Standards;Users");
  char16_t folder[SHAREWELL_PATH_CHARS] = {};
  EXPECT_EQ(dir(u"Standards", folder), 9);
  EXPECT_EQ(std::u16string(folder), shares.winFolder("Data"));
  EXPECT_EQ(dir(u"Retired", folder), 0);
  char16_t error[SHAREWELL_ERROR_TEXT_CHARS] = {};
  const std::u16string other = shares.winFolder("Other");
  EXPECT_EQ(add(u"Standards", other.c_str(), error), 0);
  std::u16string refused = sharewellText::kDeleteFailed;
  refused.replace(refused.find(u"%d"), 2, u"5");   // access denied
  EXPECT_EQ(std::u16string(error), refused);
  EXPECT_EQ(dir(u"Standards", folder), 9) << "the configured share is left as it is";
  EXPECT_EQ(std::u16string(folder), shares.winFolder("Data"));
  dlclose(library);
}

TEST_F(Sharewell, TheLibraryExportsItsFourFunctionsAndNothingElse) {
  void* library = dlopen(SHAREWELL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  for (const char* name : {"AddNetworkShare", "GetAllNetworkShares", "GetNetworkShareDir", "TestStringFunc"})
    EXPECT_NE(dlsym(library, name), nullptr) << name;
  for (const char* name : {"GetServerNameFromUNC", "GetPathFromUNC", "_ZN12_GLOBAL__N_120GetServerNameFromUNCEPKDsRb"})
    EXPECT_EQ(dlsym(library, name), nullptr) << name;
  dlclose(library);
}

}  // namespace
