// qvTime: local time as calendar times, milliseconds, broken-down records and texts.
//
// Every conversion goes through the runtime's 64-bit local-time functions (rt_localtime64,
// rt_mktime64, rt_wcsftime), so time texts, records and periods agree with the process's time
// zone and C locale. The three time-text functions keep one static buffer each; nothing else
// keeps state.
#include "qvTime/qvTime.h"

#include <cmath>
#include <cstring>

#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "platform/rt_time.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringCat.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;
// A year of five digits still fits with 25 characters and the terminator.
constexpr size_t kTimeTextSize = 26;  // 24 characters, the dropped line end, the terminator
// Callers pass this limit plus one to the formatters, so the out buffer of a short text must hold
// 65 characters.
constexpr size_t kShortTextLimit = 64;
constexpr size_t kMonthTextLimit = 256;

int64_t now() {
  return static_cast<int64_t>(time(nullptr));
}

// Zero is not a neutral date: tm_mday 0 is the day before the first of the month, tm_year 0 is
// 1900 and tm_isdst 0 means standard time. Callers that want the zone to decide on daylight saving
// must set tm_isdst to -1 themselves.
struct tm zeroRecord() {
  struct tm record;
  std::memset(&record, 0, sizeof record);
  return record;
}

bool inRange(int value, int low, int high) {
  return value >= low && value <= high;
}

// Indexed by tm_wday, so Sunday has to stay first.
constexpr const char16_t* kWeekdays[7] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
// Indexed by tm_mon, and also searched by qvTime_getMonthFromString, which returns the index
// found. Each entry must keep exactly three letters, because that search compares three.
constexpr const char16_t* kMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The time text of a calendar time: "Tue Mar  5 14:07:09 2024", the day of the month padded with
// a blank, English names whatever the locale (as ctime writes them). Empty for a time the runtime
// cannot convert.
void formatTimeText(WCharP out, int64_t time) {
  // Emptied first, so that the early return below leaves a terminated, empty text.
  out[0] = 0;
  struct tm* local = rt_localtime64(&time);
  // The two names are looked up by these fields, so both are checked against the table bounds
  // before use.
  if (!local || local->tm_wday < 0 || local->tm_wday > 6 || local->tm_mon < 0 || local->tm_mon > 11) return;
  int n = rt_snwprintf(out, kTimeTextSize, u"%s %s %2d %02d:%02d:%02d %4d", kWeekdays[local->tm_wday],
                       kMonths[local->tm_mon], local->tm_mday, local->tm_hour, local->tm_min, local->tm_sec,
                       local->tm_year + 1900);
  // A six-digit year needs 26 characters and leaves no room for the terminator. The text is then
  // emptied rather than handed out cut short.
  if (n < 0 || static_cast<size_t>(n) >= kTimeTextSize) out[0] = 0;
}

// Takes the record fields the conversions to calendar time accept; fields out of range are left.
void takeFields(struct tm& record, const int* hour, const int* minute, const int* day, const int* month,
                const int* year) {
  // A null pointer means the field was not given, and it leaves the record as it was, just as an
  // out-of-range value does. What remains therefore depends on the caller's starting record: zero,
  // or the current time.
  if (hour && inRange(*hour, 0, 23)) record.tm_hour = *hour;
  if (minute && inRange(*minute, 0, 59)) record.tm_min = *minute;
  if (day && inRange(*day, 1, 31)) record.tm_mday = *day;
  // Months run from 0 and years from 1900 in the record, so month 12 of 2024 is stored as 11 and
  // 124.
  if (month && inRange(*month, 1, 12)) record.tm_mon = *month - 1;
  if (year && inRange(*year, 1901, 2037)) record.tm_year = *year - 1900;
}

// --- scan periods -----------------------------------------------------------------------------------

// The moments a period is built from (milliseconds).
enum class Bound { Zero, Day, DayLess1ms, NextDay, NextDayLess1ms, Now, Moment, MomentLess1s, MomentPlus5s };

// The two ends of one mode, named as bounds and turned into milliseconds only when a period is
// asked for.
struct PeriodMode {
  Bound start;
  Bound end;
};

// The position in this table is the mode number callers pass, so the order must not change, and
// kSettingsModes must be kept in the same order.
constexpr PeriodMode kPeriodModes[] = {
    {Bound::Zero, Bound::DayLess1ms},          // 0 before the day
    {Bound::Day, Bound::NextDayLess1ms},       // 1 on the day
    {Bound::NextDay, Bound::Now},              // 2 after the day
    {Bound::Zero, Bound::NextDayLess1ms},      // 3 on or before the day
    {Bound::Day, Bound::Now},                  // 4 on or after the day
    {Bound::Zero, Bound::MomentLess1s},        // 5 before the moment
    {Bound::MomentPlus5s, Bound::Now},         // 6 after the moment
    {Bound::Zero, Bound::Moment},              // 7 up to the moment
    {Bound::Day, Bound::Now},                  // 8 from the day
};

// Which time of a period gives the settings, and whether its day counts one less.
struct SettingsMode {
  bool fromEnd;
  bool dayLessOne;
};

// Modes 1 and 3 end one millisecond before the next midnight, which rounds up to the next day, and
// mode 2 starts on the next day; these three take one day off to get back to the day chosen. Mode
// 0 ends just before the day itself and rounds up to it, so nothing is taken off.
constexpr SettingsMode kSettingsModes[] = {
    {true, false}, {true, true},   {false, true}, {true, true},  {false, false},
    {true, false}, {false, false}, {true, false}, {false, false},
};

constexpr size_t kModeCount = sizeof kPeriodModes / sizeof kPeriodModes[0];
// Both public period functions check the mode against kModeCount alone, so a row added to one
// table without the other must not compile.
static_assert(kModeCount == sizeof kSettingsModes / sizeof kSettingsModes[0]);

// All four are calendar times in seconds; boundMilliseconds does the scaling.
struct PeriodTimes {
  int64_t day;
  int64_t nextDay;
  int64_t moment;
  int64_t now;
};

// Shifts in whole seconds are made before scaling and the one-millisecond shifts after it. With a
// next day of 1709683200 seconds, NextDayLess1ms gives 1709683199999.
double boundMilliseconds(Bound bound, const PeriodTimes& t) {
  switch (bound) {
    case Bound::Zero: return 0.0;
    case Bound::Day: return t.day * 1000.0;
    case Bound::DayLess1ms: return t.day * 1000.0 - 1.0;
    case Bound::NextDay: return t.nextDay * 1000.0;
    case Bound::NextDayLess1ms: return t.nextDay * 1000.0 - 1.0;
    case Bound::Now: return t.now * 1000.0;
    case Bound::Moment: return t.moment * 1000.0;
    case Bound::MomentLess1s: return (t.moment - 1) * 1000.0;
    case Bound::MomentPlus5s: return (t.moment + 5) * 1000.0;
  }
  // Reached only by a value that is none of the enumerators.
  return 0.0;
}

// --- month names ------------------------------------------------------------------------------------

// Formats day 1 of a month (normalised by mktime) into out with format; false when the month
// cannot be converted.
bool formatFirstOfMonth(WCharP out, int month, int year, const char16_t* format) {
  // Day 1 exists in every month, so normalising cannot push the date into the following month.
  // Month 13 of 2009 becomes January 2010, and month 0 becomes December 2008.
  struct tm record = zeroRecord();
  record.tm_mday = 1;
  record.tm_mon = month - 1;
  record.tm_year = year - 1900;
  // This has to come before the formatting: it rewrites the record in place, bringing a tm_mon of
  // 12 or -1 back into the range the formatter needs.
  if (rt_mktime64(&record) == -1) return false;
  // A result of 0 means no usable text was produced, so the buffer is emptied. The function still
  // reports success, since the month itself could be converted.
  if (rt_wcsftime(out, kMonthTextLimit, format, &record) == 0) out[0] = 0;
  return true;
}

}  // namespace

extern "C" {

// --- time texts -------------------------------------------------------------------------------------

QV_EXPORT WCharCP qvMisc_getAsciiTime(void) {
  static WChar text[kTimeTextSize];
  formatTimeText(text, now());
  return text;
}

QV_EXPORT const char* qvMisc_getAsciiTimeA(void) {
  static char text[kTimeTextSize];
  // The wide text is built in a local buffer, which leaves the text last returned by
  // qvMisc_getAsciiTime untouched.
  WChar wide[kTimeTextSize];
  formatTimeText(wide, now());
  for (size_t i = 0; i < kTimeTextSize; ++i) text[i] = static_cast<char>(wide[i]);  // ASCII only
  return text;
}

QV_EXPORT WCharCP qvTime_getTimeAsString(int64_t time) {
  static WChar text[kTimeTextSize];
  formatTimeText(text, time);
  return text;
}

// Returns the buffer of qvTime_getTimeAsString, so a call to either function overwrites the text
// the other one returned.
QV_EXPORT WCharCP qvTime_getAsString(void) {
  return qvTime_getTimeAsString(now());
}

QV_EXPORT int64_t qvTime_getFromString(WCharCP text) {
  if (!text) return 0;
  // The current time fills whatever the text lacks. For "Tue Mar  5" the year and the time of day
  // come from here.
  int64_t t = now();
  struct tm* current = rt_localtime64(&t);
  struct tm record = current ? *current : zeroRecord();
  // The flag copied from now belongs to today's season. With -1 the zone's rules decide for the
  // date read, so a July text converts correctly in January.
  record.tm_isdst = -1;
  // Fixed columns of the time text; a column beyond a short text leaves the current field.
  size_t length = rt_wcslen(text);
  // Letters that match no month give 0, which is January. The weekday in front is not read at all.
  if (length > 4) record.tm_mon = qvTime_getMonthFromString(text + 4);
  struct Column {
    size_t position;
    int* field;
    int offset;
  };
  // The offset turns the number in the text into the record's form: 2024 - 1900 = 124. A one-digit
  // day has a blank at position 8 and its digit at 9; the number reader skips the blank.
  const Column columns[] = {{8, &record.tm_mday, 0},   {11, &record.tm_hour, 0}, {14, &record.tm_min, 0},
                            {17, &record.tm_sec, 0},   {20, &record.tm_year, -1900}};
  for (const Column& column : columns) {
    if (length > column.position) *column.field = qvTChar_atoi(text + column.position) + column.offset;
  }
  // Fields that do not form a real date are carried over by the runtime, so February 31 of 2024
  // becomes March 2.
  return rt_mktime64(&record);
}

// --- records and calendar times ---------------------------------------------------------------------

QV_EXPORT void qvTime_buildDateAndTimeStructFromTimeT(QVLIB_TIME_AND_DATE* record, int64_t time) {
  if (!record) return;
  struct tm* local = rt_localtime64(&time);
  // The caller's record is left as it was, so a caller that needs to notice the failure must
  // preset it.
  if (!local) return;
  record->second = local->tm_sec;
  record->minute = local->tm_min;
  record->hour = local->tm_hour;
  record->day = local->tm_mday;
  record->month = local->tm_mon + 1;
  record->year = local->tm_year + 1900;
}

QV_EXPORT int64_t qvTime_getTimeTFromDateAndTimeStruct(const QVLIB_TIME_AND_DATE* record) {
  if (!record) return 0;
  // The seconds and the daylight flag keep their zeros from here. A rejected day also stays 0 and
  // means the last day of the month before: March 32 of 2024 converts as February 29.
  struct tm local = zeroRecord();
  int hour = record->hour, minute = record->minute, day = record->day, month = record->month,
      year = record->year;
  takeFields(local, &hour, &minute, &day, &month, &year);
  return rt_mktime64(&local);
}

QV_EXPORT int qvTime_buildTimeStruct(struct tm* record, const int* hour, const int* minute, const int* day,
                           const int* month, const int* year, bool fromNow) {
  if (!record) return kError;
  // The result is assembled in a local record and stored at the end. It is not run through the
  // runtime's normalising, so the weekday and day of the year do not follow the fields given.
  struct tm start = zeroRecord();
  if (fromNow) {
    int64_t t = now();
    // If the current time cannot be converted, the record starts from zero instead. Otherwise the
    // seconds and the daylight flag of now are kept too, as no argument sets them.
    if (struct tm* local = rt_localtime64(&t)) start = *local;
  }
  takeFields(start, hour, minute, day, month, year);
  *record = start;
  return 0;
}

QV_EXPORT double qvTime_getDoubleFromTime(int64_t time) {
  return static_cast<double>(time) * 1000.0;
}

QV_EXPORT uint32_t qvTime_getFromDouble(double milliseconds) {
  double seconds = std::trunc(milliseconds / 1000.0);
  // Catches NaN and the infinities, for which the remainder and the cast below have no meaningful
  // result.
  if (!std::isfinite(seconds)) return 0;
  // The low 32 bits of the whole seconds, also for values beyond a 64-bit integer.
  double low = std::fmod(seconds, 4294967296.0);
  // The remainder keeps the sign of the seconds, and casting a negative double to an unsigned type
  // is undefined. For -5000 ms it is -5, and adding 2^32 gives 4294967291, the low 32 bits of -5.
  if (low < 0) low += 4294967296.0;
  return static_cast<uint32_t>(low);
}

QV_EXPORT int64_t qvTime_getFromFileInfo(const findfileinfo* info) {
  if (!info) return now();
  struct tm local = zeroRecord();
  // Time and date are packed by bytes from the low end: second, minute, hour, and day, month, with
  // the year above them. 14:07:09 is held as 0x0E0709.
  local.tm_sec = info->time & 0xff;
  local.tm_min = (info->time >> 8) & 0xff;
  local.tm_hour = (info->time >> 16) & 0xff;
  local.tm_mday = info->date & 0xff;
  // The cast comes before the subtraction, so a month byte of 0 gives -1 and not a huge unsigned
  // number.
  local.tm_mon = static_cast<int>((info->date >> 8) & 0xff) - 1;
  local.tm_year = static_cast<int>(info->date >> 16) - 1900;
  // Lets the zone decide on daylight saving, so a file time in summer keeps its wall-clock hour.
  local.tm_isdst = -1;
  return rt_mktime64(&local);
}

// --- date and month texts ---------------------------------------------------------------------------

QV_EXPORT int qvTime_buildDateString(WCharP out, int day, int month, int year) {
  if (!out) return kError;
  // Each field is checked on its own, not the day against its month, so 31 February passes.
  if (!inRange(day, 1, 31) || !inRange(month, 1, 12) || !inRange(year, 1901, 2037)) {
    rt_snwprintf(out, kShortTextLimit + 1, u"<INVALID DATE>: %d-%d-%d", year, month, day);
    return 0;
  }
  struct tm record = zeroRecord();
  record.tm_mday = day;
  record.tm_mon = month - 1;
  record.tm_year = year - 1900;
  // The record is formatted without being normalised first, which is why 31 February 2024 comes
  // out as "31-Feb-2024" and not as a day in March.
  if (rt_wcsftime(out, kShortTextLimit + 1, u"%d-%b-%Y", &record) == 0) out[0] = 0;
  return 0;
}

QV_EXPORT int qvTime_buildHourMinString(WCharP out, int hour, int minute) {
  if (!out) return kError;
  int64_t t = now();
  struct tm* local = rt_localtime64(&t);
  // Today's record supplies valid values for the other fields; only the hour and minute reach the
  // text.
  struct tm record = local ? *local : zeroRecord();
  record.tm_hour = hour;
  record.tm_min = minute;
  if (rt_wcsftime(out, kShortTextLimit + 1, u"%H:%M", &record) == 0) out[0] = 0;
  return 0;
}

QV_EXPORT int qvTime_formatTimeElapsed(WCharP out, size_t size, double seconds) {
  if (!out) return kError;
  // The pieces below are appended, so the text must start empty.
  out[0] = 0;
  constexpr size_t kPiece = 128;
  struct Unit {
    double length;
    const char16_t* plural;
    const char16_t* singular;
  };
  static constexpr Unit kUnits[] = {{86400.0, u"days", u"day"}, {3600.0, u"hours", u"hour"}, {60.0, u"mins", u"min"}};
  double rest = seconds;
  bool larger = false;  // days, hours or minutes were written
  // Runs from the largest unit down, each taking its whole count and leaving the remainder to the
  // next. 3725.5 seconds give no days, 1 hour with 125.5 left, then 2 mins with 5.5 left.
  for (const Unit& unit : kUnits) {
    int count = static_cast<int>(rest / unit.length);
    rest -= count * unit.length;
    if (count >= 2) qvStringCat_sizedV(out, size, kPiece, u"%d %s, ", count, unit.plural);
    else if (count == 1) qvStringCat_sizedV(out, size, kPiece, u"1 %s, ", unit.singular);
    if (count != 0) larger = true;
  }
  // Exactly one second is written "1.0" even after larger units. Otherwise the decimals shrink as
  // the value grows: none after a larger unit or from 10 seconds up, two below 3 seconds, one in
  // between. So 0.5 gives "0.50", 4.56 gives "4.6" and 12.4 gives "12".
  if (rest == 1.0) qvStringCat_sizedV(out, size, kPiece, u"1.0 %s.", u"sec");
  else if (larger || rest >= 10.0) qvStringCat_sizedV(out, size, kPiece, u"%.0lf %s.", rest, u"sec");
  else if (rest < 3.0) qvStringCat_sizedV(out, size, kPiece, u"%.2lf %s.", rest, u"sec");
  else qvStringCat_sizedV(out, size, kPiece, u"%.1lf %s.", rest, u"sec");
  return 0;
}

QV_EXPORT int qvTime_getMonthFromString(WCharCP text) {
  if (!text) return 0;
  for (int month = 0; month < 12; ++month) {
    // Only the first three letters count, so "September" and "dec" both match. A text shorter than
    // that, such as "Ja", matches nothing.
    if (rt_wcsnicmp(text, kMonths[month], 3) == 0) return month;
  }
  // The same value as January, so a caller cannot tell an unknown name from that month.
  return 0;
}

QV_EXPORT int qvTime_getMonthName(WCharP out, int month) {
  if (!out) return kError;
  // The year never shows in the text; it only gives the runtime a complete date to convert.
  if (!formatFirstOfMonth(out, month, 2009, u"%B")) {
    rt_snwprintf(out, kMonthTextLimit, u"%s", u"Invalid Month");
    return kError;
  }
  return 0;
}

QV_EXPORT int qvTime_getMonthYearString(WCharP out, int month, int year) {
  if (!out) return kError;
  // Unlike qvTime_getMonthName, a month that cannot be converted still returns 0 here; only the
  // text tells.
  if (!formatFirstOfMonth(out, month, year, u"%B %Y")) rt_snwprintf(out, kMonthTextLimit, u"%s", u"Invalid Date");
  return 0;
}

// --- scan periods -----------------------------------------------------------------------------------

QV_EXPORT int qvTime_getPeriodFromSettings(double* start, double* end, int mode, int year, int month, int day, int hour,
                                 int minute, int second) {
  // Tested before the mode, so a null output returns 0 even with a mode out of range, and the
  // other output is not written.
  if (!start || !end) return 0;
  if (mode < 0 || static_cast<size_t>(mode) >= kModeCount) return kError;
  struct tm dayRecord = zeroRecord();
  dayRecord.tm_mday = day;
  dayRecord.tm_mon = month - 1;
  dayRecord.tm_year = year - 1900;
  // Copied before any conversion, because rt_mktime64 rewrites the record it is given.
  struct tm nextDayRecord = dayRecord;
  // A day past the end of the month is carried over by the runtime: 31 March plus one becomes 1
  // April.
  nextDayRecord.tm_mday = day + 1;
  struct tm momentRecord = dayRecord;
  momentRecord.tm_hour = hour;
  momentRecord.tm_min = minute;
  momentRecord.tm_sec = second;
  PeriodTimes times;
  times.day = rt_mktime64(&dayRecord);
  times.nextDay = rt_mktime64(&nextDayRecord);
  times.moment = rt_mktime64(&momentRecord);
  times.now = now();
  // All four times are worked out whatever the mode; the table row only picks which two are used.
  const PeriodMode& chosen = kPeriodModes[mode];
  *start = boundMilliseconds(chosen.start, times);
  *end = boundMilliseconds(chosen.end, times);
  return 0;
}

// Takes seconds, whereas qvTime_getPeriodFromSettings hands out milliseconds, so callers have to
// scale, and round, in between.
QV_EXPORT int qvTime_getSettingsFromPeriod(int64_t start, int64_t end, int mode, int* year, int* month, int* day, int* hour,
                                 int* minute, int* second) {
  if (mode < 0 || static_cast<size_t>(mode) >= kModeCount) return kError;
  const SettingsMode& chosen = kSettingsModes[mode];
  // Periods that start at zero or at a fixed bound carry the setting in only one of their ends,
  // and the table says which.
  int64_t time = chosen.fromEnd ? end : start;
  struct tm* local = rt_localtime64(&time);
  if (!local) return kError;
  if (year) *year = local->tm_year + 1900;
  if (month) *month = local->tm_mon + 1;
  if (day) *day = local->tm_mday - (chosen.dayLessOne ? 1 : 0);
  if (hour) *hour = local->tm_hour;
  if (minute) *minute = local->tm_min;
  if (second) *second = local->tm_sec;
  return 0;
}

}  // extern "C"
