// qvTime: local time as calendar times, milliseconds, broken-down records and texts.
//
// Owns the time texts of logs, lock files and report rows (the runtime's ctime form of the local
// time without its line end, 24 characters, for example "Tue Mar  5 14:07:09 2024"), the date,
// month and elapsed-time texts of dialogs and reports, and the translation between scan-period
// settings (before, on or after a day or a moment) and pairs of start and end times.
//
// Calendar times are seconds since 1970 in 64 bits, converted to and from local time through the
// runtime (rt_localtime64, rt_mktime64). Periods are held as milliseconds in doubles (a calendar
// time times 1000). Years 1901 to 2037 are accepted when a record is turned into a calendar time.
// Month and day names come from the current C locale (English in the default locale).
//
// Static buffers: qvMisc_getAsciiTime, qvMisc_getAsciiTimeA and qvTime_getTimeAsString each
// return their own buffer, overwritten by the next call of the same function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>

#include "host/file/mdlFile.h"
#include "host/text/HostTypes.h"

extern "C" {

// Broken-down local time.
struct QVLIB_TIME_AND_DATE {
  int32_t second;  // 0 to 59
  int32_t minute;  // 0 to 59
  int32_t hour;    // 0 to 23
  int32_t day;     // 1 to 31
  int32_t month;   // 1 to 12
  int32_t year;    // full year
};

// --- time texts ---------------------------------------------------------------------------------
// The current local time as a time text (wide and 8-bit); empty when the clock cannot be read.
WCharCP qvMisc_getAsciiTime(void);
const char* qvMisc_getAsciiTimeA(void);
// The time text of a calendar time; empty for a time the runtime cannot convert.
WCharCP qvTime_getTimeAsString(int64_t time);
// qvTime_getTimeAsString of the current time.
WCharCP qvTime_getAsString(void);
// Reads a time text back by its fixed columns (month letters at 4, day 8, hour 11, minute 14,
// second 17, year 20) into the current local time's record (daylight saving -1); the calendar
// time, 0 for null.
int64_t qvTime_getFromString(WCharCP text);

// --- records and calendar times -----------------------------------------------------------------
// Fills second, minute, hour, day, month (1 to 12) and full year from the local time; nothing for
// a null record or a time the runtime cannot convert.
void qvTime_buildDateAndTimeStructFromTimeT(QVLIB_TIME_AND_DATE* record, int64_t time);
// The calendar time of the record's minute, hour, day, month and year (daylight saving 0); a field
// outside its range counts as 0, and the seconds are not taken. 0 for null.
int64_t qvTime_getTimeTFromDateAndTimeStruct(const QVLIB_TIME_AND_DATE* record);
// Fills a runtime record from now (fromNow) or from zero, then with each given value in range
// (hour 0-23, minute 0-59, day 1-31, month 1-12, year 1901-2037). 0, or 0x8000 for a null record.
int qvTime_buildTimeStruct(struct tm* record, const int* hour, const int* minute, const int* day,
                           const int* month, const int* year, bool fromNow);
// Milliseconds of a calendar time, and the whole seconds of milliseconds (truncated toward zero,
// kept to their low 32 bits).
double qvTime_getDoubleFromTime(int64_t time);
uint32_t qvTime_getFromDouble(double milliseconds);
// The calendar time of a file-finder record's packed date and time (daylight saving -1); the
// current time for null.
int64_t qvTime_getFromFileInfo(const findfileinfo* info);

// --- date and month texts -----------------------------------------------------------------------
// "%d-%b-%Y" of the date (out holds 65 characters), or "<INVALID DATE>: %d-%d-%d" with year,
// month and day when one is out of range. 0.
int qvTime_buildDateString(WCharP out, int day, int month, int year);
// "%H:%M" of today at that hour and minute (out holds 65 characters). 0.
int qvTime_buildHourMinString(WCharP out, int hour, int minute);
// Elapsed time as "2 days, 1 hour, 3 mins, 4.0 sec." within size characters of out (plus-one). 0.
int qvTime_formatTimeElapsed(WCharP out, size_t size, double seconds);
// 0 to 11 for a text beginning with an English month abbreviation (any case), else 0.
int qvTime_getMonthFromString(WCharCP text);
// The full month name (out holds 256 characters); a month outside 1 to 12 names the month it
// normalises to. 0, or 0x8000 with "Invalid Month".
int qvTime_getMonthName(WCharP out, int month);
// "%B %Y" of the month (out holds 256 characters), or "Invalid Date". 0; 0x8000 for a null out.
int qvTime_getMonthYearString(WCharP out, int month, int year);

// --- scan periods -------------------------------------------------------------------------------
// Start and end (milliseconds) of a period setting; modes 0 to 8 (before, on, after a day or a
// moment). 0 (without effect for a null output), or 0x8000 for a mode above 8.
int qvTime_getPeriodFromSettings(double* start, double* end, int mode, int year, int month, int day,
                                 int hour, int minute, int second);
// The setting fields of a period (each output may be null). 0, or 0x8000 for a mode above 8.
int qvTime_getSettingsFromPeriod(int64_t start, int64_t end, int mode, int* year, int* month, int* day,
                                 int* hour, int* minute, int* second);

}  // extern "C"
