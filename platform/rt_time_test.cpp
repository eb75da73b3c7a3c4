/*
 * Checks the 64-bit time functions against fixed UTC instants. The fixture sets TZ before each
 * test, so the expected texts do not depend on the host's zone. One instant in January 1980 is
 * broken down by rt_localtime64, and the resulting struct feeds rt_wcsftime and rt_mktime64, while
 * rt_ctime64 takes the 64-bit value directly. Refused input is tested as well as results.
 */
#include "platform/rt_time.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/rt_convert.h"

namespace {

class RtTime : public ::testing::Test {
 protected:
  // tzset makes the C library take up the new TZ; setenv alone need not affect localtime_r.
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // 1980-01-02 00:00:00 is 315619200; adding 2 * 3600 + 3 * 60 + 55 = 7435 gives this value.
  const int64_t jan2of1980 = 315626635;  // Wed 1980-01-02 02:03:55 UTC
};

TEST_F(RtTime, ConversionsInTheCLocale) {
  struct Case {
    const char16_t* format;
    const char* text;
  } cases[] = {
      {u"%a %A %b %B", "Wed Wednesday Jan January"},
      {u"%d %H %I %j %m %M %S %p", "02 02 02 002 01 03 55 AM"},
      {u"%y %Y %w %U %W", "80 1980 3 00 00"},
      {u"%x|%X|%c", "01/02/80|02:03:55|01/02/80 02:03:55"},
      {u"%#x", "Wednesday, January 02, 1980"},
      {u"%#c", "Wednesday, January 02, 1980, 02:03:55"},
      {u"%#j %#H %#Y", "2 2 1980"},
      {u"\u00E9 100%% %H", "\xC3\xA9 100% 02"},
      {u"", ""},
  };
  const struct tm* t = rt_localtime64(&jan2of1980);
  ASSERT_NE(t, nullptr);
  for (const Case& c : cases) {
    char16_t buf[64];
    size_t n = rt_wcsftime(buf, 64, c.format, t);
    EXPECT_EQ(rt::toUtf8(std::u16string_view(buf, n)), c.text) << rt::toUtf8(c.format);
    // The empty format returns 0, just as a failure does, so the terminator at buf[0] has to be
    // checked separately.
    EXPECT_EQ(buf[n], 0);
  }
}

TEST_F(RtTime, ResultMustFitWithItsTerminator) {
  const struct tm* t = rt_localtime64(&jan2of1980);
  char16_t buf[8];
  // "1980" takes four units and a terminator: a max of 5 fits and returns 4, a max of 4 returns 0.
  EXPECT_EQ(rt_wcsftime(buf, 5, u"%Y", t), 4u);
  EXPECT_EQ(std::u16string(buf), u"1980");
  EXPECT_EQ(rt_wcsftime(buf, 4, u"%Y", t), 0u);
  EXPECT_EQ(rt_wcsftime(buf, 0, u"%Y", t), 0u);
  errno = 0;
  EXPECT_EQ(rt_wcsftime(buf, 8, u"%", t), 0u);  // a lone '%' is no conversion
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(rt_wcsftime(nullptr, 8, u"%Y", t), 0u);
  EXPECT_EQ(rt_wcsftime(buf, 8, nullptr, t), 0u);
  EXPECT_EQ(rt_wcsftime(buf, 8, u"%Y", nullptr), 0u);
}

TEST_F(RtTime, CtimeRangeAndForms) {
  EXPECT_STREQ(rt_ctime64(&jan2of1980), "Wed Jan 02 02:03:55 1980\n");
  // The last accepted second is 32535244799, which is 3001-01-01 07:59:59 UTC.
  const int64_t epoch = 0, last = 0x793406FFFLL;
  EXPECT_STREQ(rt_ctime64(&epoch), "Thu Jan 01 00:00:00 1970\n");
  EXPECT_STREQ(rt_ctime64(&last), "Thu Jan 01 07:59:59 3001\n");
  errno = 0;
  EXPECT_EQ(rt_ctime64(nullptr), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(rt_localtime64(nullptr), nullptr);
}

TEST_F(RtTime, MktimeNormalisesAndRoundTrips) {
  // Copied out of the per-thread struct, because the test edits the fields and rt_mktime64
  // rewrites them.
  struct tm t = *rt_localtime64(&jan2of1980);
  EXPECT_EQ(rt_mktime64(&t), jan2of1980);
  t.tm_mday = 32;  // January 32nd is February 1st
  // The day moves from 2 to 32, so the time grows by 30 days.
  EXPECT_EQ(rt_mktime64(&t), jan2of1980 + 30 * 86400);
  EXPECT_EQ(t.tm_mon, 1);
  EXPECT_EQ(t.tm_mday, 1);
  t.tm_year = 60;  // 1960: before the range
  EXPECT_EQ(rt_mktime64(&t), -1);
  EXPECT_EQ(rt_mktime64(nullptr), -1);
}

}  // namespace
