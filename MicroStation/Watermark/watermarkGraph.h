// watermarkGraph: the parts of the file-history chart that are plain computation: the count axis,
// the adaptive date axis, the bars of a histogram, the axis labels and the year-2000 mark. The
// dialog, the collection of entries and the drawing are in watermarkGraph.cpp (newHisto.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/text/HostTypes.h"

namespace watermarkGraph {

// One entry: an element's last-modified time (seconds since 1970) and its file position.
struct Entry {
  uint32_t time;
  uint32_t filePos;
};

// The count axis for a largest count: its code (iYInterval), ticks and step; the top is
// ticks x step.
struct CountAxis {
  int code, ticks;
  long step;
  long top() const { return ticks * step; }
};
QV_EXPORT CountAxis countAxis(long largest);

// The date axis from the earliest and latest time, no finer than the stored level code.
struct DateAxis {
  int level;              // 1-14 (iXMajorInterval)
  int minorCode;          // 0-12 (iXMinorInterval)
  uint32_t majorStep;     // seconds
  double minorsPerMajor;
  uint32_t start;         // earliest minus its remainder of the major step
  int majors;             // at least 2
  int minors;             // int(majors x minors per major)
  uint32_t minorStep;     // int(major step / minors per major)
  double span() const { return double(majors) * majorStep; }
};
QV_EXPORT DateAxis dateAxis(uint32_t earliest, uint32_t latest, int storedLevel);

// The two label lines of a major tick at the time for a level code (local time); the second is
// empty for the one-line levels. "Invalid Date" for a code outside 0-14.
QV_EXPORT void majorLabel(int level, uint32_t time, std::u16string* first, std::u16string* second);

// The number of entries of each minor interval of the axis (sorted entries). Bar j holds the
// times after start + j x minor step up to start + (j + 1) x minor step; the first bar also holds
// the axis start and the last one what lies past the last minor tick.
QV_EXPORT std::vector<long> barCounts(DateAxis const& axis, std::vector<Entry> const& entries);

// 1 January 2000 00:00:00 local time (daylight saving off), seconds since 1970.
QV_EXPORT uint32_t year2000Mark();

// A local time of seconds since 1970 in a strftime form.
QV_EXPORT std::u16string formatLocal(char const* form, int64_t time);

// Sorts the entries by time. Beyond a large count the caller may ask for a bounded exchange sort
// of at most maxPasses passes (it stops early when a pass swaps nothing); abort (may be null) is
// polled between passes and ends the sort when true. False when aborted.
QV_EXPORT bool boundedSort(std::vector<Entry>& entries, int maxPasses, bool (*abort)(int pass, int passes));

}  // namespace watermarkGraph
