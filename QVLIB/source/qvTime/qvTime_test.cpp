/*
 * Checks the time texts, record conversions, date and elapsed-time texts and scan periods against
 * calendar times that the fixture builds through the runtime itself. Each test runs in a fixed
 * zone, UTC unless it switches to one with daylight saving, because that is where the daylight
 * flag of a conversion shows. Results that depend on the clock are bracketed between readings
 * taken before and after the call, or compared only in fields that hardly change. Conversions are
 * also run in both directions where a pair exists, so that text and time, or settings and period,
 * must agree.
 */
#include "qvTime/qvTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "host/text/HostConvert.h"
#include "platform/rt_string.h"
#include "platform/rt_time.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Turns the wide texts into plain strings, so they compare by content with the literals in the
// tables and print readably on failure.
std::string narrow(WCharCP text) {
  return hostText::toLocale(rt::view(text));
}

// Every test sets the zone it reads local times in, so results do not depend on the machine.
class QvTime : public ::testing::Test {
 protected:
  void SetUp() override { useZone("UTC0"); }
  // The zone belongs to the whole process, so a test that switched it must not leave it to
  // whatever runs next.
  void TearDown() override { useZone("UTC0"); }
  static void useZone(const char* zone) {
    // The 1 replaces a TZ value already set in the environment. The tzset call after it is needed
    // for the runtime to take up the change.
    setenv("TZ", zone, 1);
    tzset();
  }
  // The calendar time of a local date and time (daylight saving decided by the zone).
  static int64_t localTime(int year, int month, int day, int hour, int minute, int second) {
    // Supplies the expected values without going through the functions under test. The zero fill
    // matters because the runtime reads more of the record than the six fields set here.
    struct tm t;
    std::memset(&t, 0, sizeof t);
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return rt_mktime64(&t);
  }
};

// A POSIX zone rule: one hour ahead of UTC in winter and two in summer, changing on the last
// Sundays of March and October. Written out in full, it needs no zone database on the machine.
constexpr const char* kSummerZone = "CET-1CEST,M3.5.0,M10.5.0/3";

}  // namespace

// The July and January rows use the same day and hour in one zone, so reading back succeeds only
// if daylight saving is decided from the date in the text.
TEST_F(QvTime, TimeTextHasTheCtimeLayoutAndReadsBack) {
  struct Case {
    const char* zone;
    int year, month, day, hour, minute, second;
    const char* text;
  } cases[] = {
      {"UTC0", 2024, 3, 5, 14, 7, 9, "Tue Mar  5 14:07:09 2024"},
      {"UTC0", 1999, 12, 31, 23, 59, 59, "Fri Dec 31 23:59:59 1999"},
      {kSummerZone, 2024, 7, 14, 2, 30, 0, "Sun Jul 14 02:30:00 2024"},  // in daylight saving
      {kSummerZone, 2024, 1, 14, 2, 30, 0, "Sun Jan 14 02:30:00 2024"},
  };
  for (const Case& c : cases) {
    useZone(c.zone);
    int64_t t = localTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
    WCharCP text = qvTime_getTimeAsString(t);
    EXPECT_EQ(narrow(text), c.text);
    // Reads straight from the function's static buffer, which stays valid until the next loop pass
    // overwrites it.
    EXPECT_EQ(qvTime_getFromString(text), t) << c.text;
  }
}

TEST_F(QvTime, TimeTextBuffersAreSeparateAndCurrent) {
  // Taken before the texts are made, so the time read back from the wide text cannot be earlier.
  int64_t before = time(nullptr);
  WCharCP wide = qvMisc_getAsciiTime();
  const char* eight = qvMisc_getAsciiTimeA();
  // Called last on purpose: if the functions shared a buffer, this text for 1970 would replace the
  // current one that the checks below still read.
  WCharCP other = qvTime_getTimeAsString(0);
  EXPECT_EQ(rt_wcslen(wide), 24u);
  EXPECT_EQ(std::strlen(eight), 24u);
  EXPECT_EQ(narrow(other), "Thu Jan  1 00:00:00 1970");
  EXPECT_NE(narrow(wide), narrow(other));  // its own buffer, not overwritten
  int64_t read = qvTime_getFromString(wide);
  EXPECT_GE(read, before);
  EXPECT_LE(read, time(nullptr));
  EXPECT_EQ(qvTime_getFromString(nullptr), 0);
}

TEST_F(QvTime, ShortTimeTextKeepsTheCurrentFieldsItLacks) {
  // Only the month and day columns are present: the time of day and the year stay those of now.
  int64_t now = time(nullptr);
  // Copied by value, so the later conversion of the time read back cannot change it.
  struct tm current = *rt_localtime64(&now);
  // Ten characters: the month at 4 and the day column at 8 are present, while the hour column at
  // 11 lies beyond the end.
  int64_t read = qvTime_getFromString(u"Tue Mar  5");
  struct tm got = *rt_localtime64(&read);
  EXPECT_EQ(got.tm_mon, 2);
  EXPECT_EQ(got.tm_mday, 5);
  // The year stands for the fields taken from now; the time of day is not compared.
  EXPECT_EQ(got.tm_year, current.tm_year);
}

TEST_F(QvTime, RecordConversionsDropSecondsAndFieldsOutOfRange) {
  // The 30 seconds are there to be lost: they appear in the record, but the way back gives t - 30.
  int64_t t = localTime(2024, 3, 5, 14, 7, 30);
  QVLIB_TIME_AND_DATE record{};
  qvTime_buildDateAndTimeStructFromTimeT(&record, t);
  EXPECT_EQ(record.second, 30);
  EXPECT_EQ(record.minute, 7);
  EXPECT_EQ(record.hour, 14);
  EXPECT_EQ(record.day, 5);
  EXPECT_EQ(record.month, 3);
  EXPECT_EQ(record.year, 2024);
  EXPECT_EQ(qvTime_getTimeTFromDateAndTimeStruct(&record), t - 30);

  QVLIB_TIME_AND_DATE badHour = record;
  badHour.hour = 24;  // out of range: counts as 0
  EXPECT_EQ(qvTime_getTimeTFromDateAndTimeStruct(&badHour), localTime(2024, 3, 5, 0, 7, 0));
  QVLIB_TIME_AND_DATE year2037 = record;
  // The last year accepted, so it must be converted and not dropped.
  year2037.year = 2037;
  EXPECT_EQ(qvTime_getTimeTFromDateAndTimeStruct(&year2037), localTime(2037, 3, 5, 14, 7, 0));
  EXPECT_EQ(qvTime_getTimeTFromDateAndTimeStruct(nullptr), 0);

  // Six different values, so a field written in spite of the refusal would show.
  QVLIB_TIME_AND_DATE untouched{1, 2, 3, 4, 5, 6};
  qvTime_buildDateAndTimeStructFromTimeT(&untouched, -1);  // a time the runtime refuses
  EXPECT_EQ(untouched.year, 6);
}

TEST_F(QvTime, RecordConversionUsesStandardTimeInSummer) {
  // The record is converted with the daylight-saving flag 0, so a summer time comes out one
  // hour later than the wall-clock time it names.
  useZone(kSummerZone);
  // The fields run from second to year, so this is 12:00 on 14 July 2024.
  QVLIB_TIME_AND_DATE record{0, 0, 12, 14, 7, 2024};
  // 12:00 read as standard time is 11:00 UTC, which the zone's summer clock shows as 13:00.
  EXPECT_EQ(qvTime_getTimeTFromDateAndTimeStruct(&record), localTime(2024, 7, 14, 13, 0, 0));
}

TEST_F(QvTime, BuildTimeStructTakesGivenFieldsInRange) {
  struct tm record;
  // The day is just past its range and the others are valid, which shows that one rejected field
  // does not stop the rest.
  int year = 2024, month = 12, badDay = 32, hour = 23;
  ASSERT_EQ(qvTime_buildTimeStruct(&record, &hour, nullptr, &badDay, &month, &year, false), 0);
  EXPECT_EQ(record.tm_year, 124);
  EXPECT_EQ(record.tm_mon, 11);
  // The record started from zero, and the conversion is not normalised, so the rejected day is
  // still a plain 0.
  EXPECT_EQ(record.tm_mday, 0);  // 32 ignored
  EXPECT_EQ(record.tm_hour, 23);
  EXPECT_EQ(record.tm_min, 0);

  int64_t now = time(nullptr);
  struct tm current = *rt_localtime64(&now);
  // One below the first accepted year, 1901.
  int oldYear = 1900;  // out of range: the current year stays
  ASSERT_EQ(qvTime_buildTimeStruct(&record, nullptr, nullptr, nullptr, nullptr, &oldYear, true), 0);
  EXPECT_EQ(record.tm_year, current.tm_year);
  EXPECT_EQ(qvTime_buildTimeStruct(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true), kError);
}

TEST_F(QvTime, MillisecondsAndSeconds) {
  // The rows cover truncation toward zero (-1 ms gives 0, 1999 ms gives 1), wrapping to 32 bits
  // (-5 seconds and 2^32 + 5), and values with no usable seconds. 1e300 gives 0 because a double
  // that large is a multiple of 2^32.
  struct Case {
    double milliseconds;
    uint32_t seconds;
  } cases[] = {
      {-1.0, 0},       {1999.0, 1},           {2000.0, 2},          {-5000.0, 0xFFFFFFFBu},
      {(4294967296.0 + 5.0) * 1000.0, 5}, {1e300, 0}, {NAN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(qvTime_getFromDouble(c.milliseconds), c.seconds) << c.milliseconds;
  EXPECT_EQ(qvTime_getDoubleFromTime(1709647629), 1709647629000.0);
}

TEST_F(QvTime, FileInfoTimeIsItsPackedLocalTime) {
  // A July date in this zone fails by an hour if the packed time is converted as standard time.
  useZone(kSummerZone);
  findfileinfo info{};
  // Second, minute and hour from the low byte up; the date below is packed the same way with day,
  // month and year.
  info.time = 9 | 7 << 8 | 14 << 16;
  info.date = 14 | 7 << 8 | 2024u << 16;
  EXPECT_EQ(qvTime_getFromFileInfo(&info), localTime(2024, 7, 14, 14, 7, 9));
  int64_t before = time(nullptr);
  int64_t now = qvTime_getFromFileInfo(nullptr);
  EXPECT_GE(now, before);
  EXPECT_LE(now, time(nullptr));
}

TEST_F(QvTime, DateAndHourTexts) {
  // The expected error texts list year, month and day, the reverse of the argument order. 1901 and
  // 2038 sit on either side of the accepted years.
  struct Case {
    int day, month, year;
    const char* text;
  } cases[] = {
      {31, 2, 2024, "31-Feb-2024"},  // passes the range test and is formatted as given
      {5, 3, 2024, "05-Mar-2024"},
      {1, 1, 1901, "01-Jan-1901"},
      {1, 1, 2038, "<INVALID DATE>: 2038-1-1"},
      {0, 3, 2024, "<INVALID DATE>: 2024-3-0"},
      {12, 13, 2024, "<INVALID DATE>: 2024-13-12"},
  };
  for (const Case& c : cases) {
    // 65 characters is the size the function requires of its caller.
    WChar out[65];
    EXPECT_EQ(qvTime_buildDateString(out, c.day, c.month, c.year), 0);
    EXPECT_EQ(narrow(out), c.text);
  }
  WChar out[65];
  EXPECT_EQ(qvTime_buildHourMinString(out, 7, 5), 0);
  EXPECT_EQ(narrow(out), "07:05");
}

TEST_F(QvTime, ElapsedTimeTexts) {
  // The rows walk through the choice of decimals: two below 3 seconds, one up to 10, none beyond
  // that or after a larger unit. 60.25 ends in "0 sec." because its quarter second is rounded
  // away, while 90061 leaves exactly 1 and keeps "1.0".
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {3725.5, "1 hour, 2 mins, 6 sec."},  // whole seconds once hours are present
      {0.5, "0.50 sec."},
      {1.0, "1.0 sec."},
      {90061.0, "1 day, 1 hour, 1 min, 1.0 sec."},
      {4.56, "4.6 sec."},
      {12.4, "12 sec."},
      {2 * 86400.0 + 2 * 3600.0 + 120.0, "2 days, 2 hours, 2 mins, 0 sec."},
      {60.25, "1 min, 0 sec."},
  };
  for (const Case& c : cases) {
    WChar out[128];
    // The size does not count the terminator, hence one less than the array.
    EXPECT_EQ(qvTime_formatTimeElapsed(out, 127, c.seconds), 0);
    EXPECT_EQ(narrow(out), c.text) << c.seconds;
  }
  WChar small[16];
  // Filled with a marker so that a write past the permitted size can be seen.
  for (WChar& ch : small) ch = u'#';
  // The full text is longer than ten characters, so the pieces have to be cut or left out.
  qvTime_formatTimeElapsed(small, 10, 3725.5);
  EXPECT_LE(rt_wcslen(small), 10u);
  EXPECT_EQ(small[15], u'#');
}

TEST_F(QvTime, MonthTexts) {
  // Covers longer names, any letter case and text after the name. A weekday, a text of two letters
  // and null all give 0.
  struct Parse {
    const char16_t* text;
    int month;
  } parses[] = {{u"September", 8}, {u"dec", 11}, {u"MAY 5", 4}, {u"Thursday", 0}, {u"Ja", 0}, {nullptr, 0}};
  for (const Parse& p : parses) EXPECT_EQ(qvTime_getMonthFromString(p.text), p.month);

  // Months 13 and 0 lie outside the year and are carried into the neighbouring one, giving January
  // and December.
  struct Name {
    int month;
    const char* text;
  } names[] = {{1, "January"}, {12, "December"}, {13, "January"}, {0, "December"}};
  for (const Name& n : names) {
    WChar out[256];
    EXPECT_EQ(qvTime_getMonthName(out, n.month), 0);
    EXPECT_EQ(narrow(out), n.text) << n.month;
  }
  WChar out[256];
  EXPECT_EQ(qvTime_getMonthYearString(out, 3, 2024), 0);
  EXPECT_EQ(narrow(out), "March 2024");
  EXPECT_EQ(qvTime_getMonthYearString(nullptr, 3, 2024), kError);
  EXPECT_EQ(qvTime_getMonthName(nullptr, 3), kError);
}

TEST_F(QvTime, PeriodsFromSettings) {
  const double day = localTime(2024, 3, 5, 0, 0, 0) * 1000.0;
  const double nextDay = localTime(2024, 3, 6, 0, 0, 0) * 1000.0;
  const double moment = localTime(2024, 3, 5, 14, 7, 9) * 1000.0;
  // No expected end in the table is negative, so this marker cannot be mistaken for a real value.
  const double now = -1.0;  // stands for the time of the call
  struct Case {
    int mode;
    double start, end;
  } cases[] = {
      {0, 0, day - 1},        {1, day, nextDay - 1},      {2, nextDay, now},  {3, 0, nextDay - 1},
      {4, day, now},          {5, 0, moment - 1000},      {6, moment + 5000, now},
      {7, 0, moment},         {8, day, now},
  };
  for (const Case& c : cases) {
    // Preset to a value no mode produces, so an output left unwritten fails the comparison.
    double start = -2, end = -2;
    double before = time(nullptr) * 1000.0;
    ASSERT_EQ(qvTime_getPeriodFromSettings(&start, &end, c.mode, 2024, 3, 5, 14, 7, 9), 0);
    double after = time(nullptr) * 1000.0;
    EXPECT_EQ(start, c.start) << "mode " << c.mode;
    // Modes 2, 4, 6 and 8 end at the time of the call, which is only known to lie between the two
    // clock readings.
    if (c.end == now) {
      EXPECT_GE(end, before);
      EXPECT_LE(end, after);
    } else {
      EXPECT_EQ(end, c.end) << "mode " << c.mode;
    }
  }
  double start = 7, end = 7;
  EXPECT_EQ(qvTime_getPeriodFromSettings(&start, &end, 9, 2024, 3, 5, 0, 0, 0), kError);
  // A null start makes the call do nothing and return 0; end must still hold its 7, also after the
  // refused mode 9 before it.
  EXPECT_EQ(qvTime_getPeriodFromSettings(nullptr, &end, 1, 2024, 3, 5, 0, 0, 0), 0);
  EXPECT_EQ(end, 7);
}

TEST_F(QvTime, SettingsFromPeriods) {
  // Start and end differ in day, hour, minute and second, so the fields show which of the two a
  // mode read.
  const int64_t start = localTime(2024, 3, 5, 10, 20, 30);
  const int64_t end = localTime(2024, 3, 9, 11, 21, 31);
  struct Case {
    int mode;
    // Day 8 is the end's 9 less one, and day 4 is the start's 5 less one; 9 and 5 are taken
    // unchanged.
    int day, hour;  // year, month, minute and second follow the chosen time
  } cases[] = {
      {0, 9, 11}, {1, 8, 11}, {2, 4, 10}, {3, 8, 11}, {4, 5, 10},
      {5, 9, 11}, {6, 5, 10}, {7, 9, 11}, {8, 5, 10},
  };
  for (const Case& c : cases) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    ASSERT_EQ(qvTime_getSettingsFromPeriod(start, end, c.mode, &year, &month, &day, &hour, &minute, &second), 0);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(month, 3);
    EXPECT_EQ(day, c.day) << "mode " << c.mode;
    EXPECT_EQ(hour, c.hour) << "mode " << c.mode;
    // Hour 11 occurs only in the end time, so it tells which minute and second to expect.
    EXPECT_EQ(minute, c.hour == 11 ? 21 : 20);
    EXPECT_EQ(second, c.hour == 11 ? 31 : 30);
  }
  EXPECT_EQ(qvTime_getSettingsFromPeriod(start, end, 9, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
            kError);
  // Every output may be left out, and the call still succeeds.
  EXPECT_EQ(qvTime_getSettingsFromPeriod(start, end, 4, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(QvTime, DayPeriodsRoundTripWhenEndsAreRoundedToSeconds) {
  // The "on the day" modes end one millisecond before midnight and count the day back by one, so
  // a caller that rounds the end to whole seconds gets its day back.
  for (int mode : {0, 1, 3}) {
    double start = 0, end = 0;
    ASSERT_EQ(qvTime_getPeriodFromSettings(&start, &end, mode, 2024, 3, 5, 0, 0, 0), 0);
    int day = 0;
    // Rounding to the nearest second is what makes this work. Mode 0 ends at 23:59:59.999 on 4
    // March and rounds to the 5th, used as it is; modes 1 and 3 end a day later, round to the 6th
    // and lose one day. Cutting the fraction off instead would give day 4 in all three.
    qvTime_getSettingsFromPeriod(static_cast<int64_t>(std::llround(start / 1000.0)),
                                 static_cast<int64_t>(std::llround(end / 1000.0)), mode, nullptr, nullptr, &day,
                                 nullptr, nullptr, nullptr);
    EXPECT_EQ(day, 5) << "mode " << mode;
  }
}
