// The locale query stand-in: the user's overrides, the environment's numeric locale, sizes.
#include "platform/win/win_locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "platform/win/win_registry.h"
#include "platform/win/win_test_support.h"

// The C library keeps the locale search path it builds from LOCPATH for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// Gives each test a registry store in its own temporary folder and clears the locale variables, so
// the machine's own settings do not decide the result. Tests may leave variables set, because the
// next SetUp removes them.
class LocaleInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    win_regSetStoreFolder(dir.win("store").c_str());
    for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) unsetenv(var);
  }
  void TearDown() override { win_regSetStoreFolder(nullptr); }

  void setOverride(const char16_t* name, const std::u16string& value) {
    // The size is in bytes and counts the terminator: a one-unit text is (1 + 1) * 2 = 4 bytes.
    ASSERT_EQ(win_regSetValue(u"HKCU", u"Control Panel\\International", name, WIN_REG_VIEW_DEFAULT, WIN_REG_SZ,
                              value.c_str(), static_cast<uint32_t>((value.size() + 1) * 2)),
              0);
  }
  std::u16string query(uint32_t item) {
    char16_t buf[8] = u"unset";
    int n = win_getLocaleInfo(WIN_LOCALE_USER_DEFAULT, item, buf, 8);
    // The returned count includes the terminator, so the text is one unit shorter.
    return n > 0 ? std::u16string(buf, n - 1) : u"<failed>";
  }
  wintest::TempDir dir;
};

TEST_F(LocaleInfo, WithoutOverrideOrLocaleTheSymbolsAreTheCLocales) {
  EXPECT_EQ(query(WIN_LOCALE_SDECIMAL), u".");
  EXPECT_EQ(query(WIN_LOCALE_STHOUSAND), u",");
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // not installed
  EXPECT_EQ(query(WIN_LOCALE_SDECIMAL), u".");
}

TEST_F(LocaleInfo, TheUsersOverrideWins) {
  setOverride(u"sDecimal", u",");
  // C.UTF-8 has a point as its decimal symbol, so the comma below can only come from the override.
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(query(WIN_LOCALE_SDECIMAL), u",");
  setOverride(u"sDecimal", u"");  // an empty override is no override
  EXPECT_EQ(query(WIN_LOCALE_SDECIMAL), u".");
}

// A locale with a decimal comma, compiled into a private locale folder for this test.
TEST_F(LocaleInfo, ReadsTheDecimalSymbolOfTheUsersNumericLocale) {
  std::string folder = dir / "locales";
  std::string cmd = "mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder +
                    "/de_DE.UTF-8' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 here";
  // LOCPATH has the C library look for locales in the private folder.
  setenv("LOCPATH", folder.c_str(), 1);
  // LANG names a locale with a point, so reading a comma proves that LC_NUMERIC is asked before
  // LANG.
  setenv("LANG", "C.UTF-8", 1);
  setenv("LC_NUMERIC", "de_DE.UTF-8", 1);
  EXPECT_EQ(query(WIN_LOCALE_SDECIMAL), u",");
  EXPECT_EQ(query(WIN_LOCALE_STHOUSAND), u".");
  setenv("LC_ALL", "C", 1);  // LC_ALL comes before LC_NUMERIC
  EXPECT_EQ(query(WIN_LOCALE_SDECIMAL), u".");
}

TEST_F(LocaleInfo, SizesAndRefusals) {
  // Two units plus the terminator need 3, so the two-unit buffer below is one short and must keep
  // its x.
  setOverride(u"sDecimal", u"::");
  EXPECT_EQ(win_getLocaleInfo(WIN_LOCALE_USER_DEFAULT, WIN_LOCALE_SDECIMAL, nullptr, 0), 3);
  char16_t small[2] = {u'x', u'y'};
  EXPECT_EQ(win_getLocaleInfo(WIN_LOCALE_USER_DEFAULT, WIN_LOCALE_SDECIMAL, small, 2), 0);
  EXPECT_EQ(small[0], u'x');
  char16_t buf[4];
  EXPECT_EQ(win_getLocaleInfo(WIN_LOCALE_SYSTEM_DEFAULT, WIN_LOCALE_SDECIMAL, buf, 4), 3);
  EXPECT_EQ(std::u16string(buf), u"::");
  EXPECT_EQ(win_getLocaleInfo(0x1234, WIN_LOCALE_SDECIMAL, buf, 4), 0);
  EXPECT_EQ(win_getLocaleInfo(WIN_LOCALE_USER_DEFAULT, 0x7777, buf, 4), 0);
  // A null buffer only measures when the size is 0; with a size above 0 it is refused.
  EXPECT_EQ(win_getLocaleInfo(WIN_LOCALE_USER_DEFAULT, WIN_LOCALE_SDECIMAL, nullptr, 4), 0);
}

}  // namespace
