// watermarkGraphAxis: the axes, bars, labels and sorting of the file-history chart
// (watermarkGraph.h).
#include "MicroStation/Watermark/watermarkGraph.h"

#include <algorithm>
#include <ctime>

#include "MicroStation/Watermark/watermarkGraphTexts.h"
#include "platform/rt_convert.h"

namespace watermarkGraph {

// Every row's top equals the smallest count of the next larger row, so the top stays above the
// count, or equals it at 10000. The rows must run from largest to smallest because the first match
// wins. Above 10000 the integer division comes before the multiplication to round the step: 12345
// gives 22345 / 10000 = 2, so the step is 2000 and the top 20000.
CountAxis countAxis(long d) {
  // (smallest count of the row, code, ticks, fixed step or 0 for a rounded one)
  struct Row {
    long from;
    int code, ticks;
    long step;
  };
  static constexpr Row kRows[] = {{5000, 10, 10, 1000}, {2000, 9, 5, 1000}, {1000, 8, 10, 200}, {500, 7, 10, 100},
                                  {200, 6, 5, 100},     {100, 5, 10, 20},   {50, 4, 10, 10},    {20, 3, 5, 10},
                                  {10, 2, 10, 2},       {5, 1, 10, 1}};
  if (d > 100000) return {11, 10, (d + 100000) / 100000 * 10000};
  if (d > 10000) return {10, 10, (d + 10000) / 10000 * 1000};
  for (Row const& r : kRows)
    if (d >= r.from) return {r.code, r.ticks, r.step};
  return {0, 5, 1};
}

// The latest time must not precede the earliest, as the unsigned difference would wrap to a huge
// span. Three days give D = 3 and H = 72, which pick level 6 with D + 2 = 5 day majors.
DateAxis dateAxis(uint32_t earliest, uint32_t latest, int k) {
  const uint32_t s = latest - earliest;
  // Y and M count begun years of 365.25 days and begun months of 30.4375 days, so they start at 1;
  // D and H count whole days and hours and start at 0.
  const long Y = 1 + long(s / 31557600u), M = 1 + long(s / 2629800u), D = long(s / 86400u), H = long(s / 3600u);
  struct Row {
    bool when;
    int level;
    uint32_t step;
    double perMajor;
    long majors;
    int minorCode;
  };
  // The first row whose condition holds; a stored level forces at least its row's coarseness.
  const Row rows[] = {
      {Y > 25 || k > 13, 14, 126230400u, 4, std::max(2L, Y / 4 + 1), 12},
      {Y > 10 || k > 12, 13, 63115200u, 2, Y / 2 + 1, 12},
      {Y > 5 || k > 11, 12, 31557600u, 4, M / 12 + 1, 11},
      {M > 30, 12, 31557600u, 12, Y + 1, 9},
      {M > 12 || k > 10, 11, 7889400u, 3, M / 3 + 1, 9},
      {D >= 280 || k > 9, 10, 7257600u, 3, (D + 1) / 84 + 1, 8},
      {D >= 140 || k > 8, 9, 2629800u, 30.4375, M + 1, 6},
      {D >= 70 || k > 7, 8, 2419200u, 4, (D + 1) / 28 + 1, 7},
      {D > 9 || k > 6, 7, 604800u, 7, (D + 1) / 7 + 1, 6},
      {H >= 60 || k > 5, 6, 86400u, 4, D + 2, 5},
      {H > 9 || k > 4, 5, 21600u, 6, (H + 1) / 6 + 1, 4},
      {s > 3600 || k > 3, 4, 3600u, 6, H + 2, 3},
      {s > 600 || k > 2, 3, 600u, 10, long(s / 600) + 1, 2},
      {s > 60 || k > 1, 2, 60u, 6, long(s / 60) + 1, 1},
      {true, 1, 10u, 10, long(s / 10) + 1, 0},
  };
  // The last row always holds, which ends this search.
  Row const* r = rows;
  while (!r->when) ++r;
  DateAxis a{};
  a.level = r->level;
  a.minorCode = r->minorCode;
  a.majorStep = r->step;
  a.minorsPerMajor = r->perMajor;
  // Majors align to multiples of the step since 1970, not to local midnight or calendar months.
  a.start = earliest - earliest % r->step;
  // The rows size the axis from the span alone, but rounding the start down can leave the latest
  // time outside. Times 9 to 28 at step 10 start at 0 with 2 majors, ending at 20, so a third is
  // added. The 64-bit sum keeps the end from wrapping.
  long majors = std::max(2L, r->majors);
  while (uint64_t(a.start) + uint64_t(majors) * r->step < latest) ++majors;
  a.majors = int(majors);
  // Month majors truncate here: 6 x 30.4375 = 182.625 gives 182 minors.
  a.minors = int(double(majors) * r->perMajor);
  a.minorStep = uint32_t(double(r->step) / r->perMajor);
  return a;
}

std::u16string formatLocal(char const* form, int64_t time) {
  std::time_t t = std::time_t(time);
  std::tm local{};
  char out[128] = {};
  // An empty string also results when the text does not fit the buffer.
  if (!localtime_r(&t, &local) || std::strftime(out, sizeof out, form, &local) == 0) return {};
  return rt::fromUtf8(out);
}

// Both outputs are overwritten on every call, so neither pointer may be null.
void majorLabel(int level, uint32_t time, std::u16string* first, std::u16string* second) {
  using namespace wmGraphText;
  char const* one = nullptr;
  char const* two = nullptr;
  if (level >= 0 && level <= 4) one = kLabelSeconds, two = kLabelDayShortYear;
  else if (level == 5 || level == 6) one = kLabelWeekdayTime, two = kLabelDayShortYear;
  else if (level >= 7 && level <= 11) one = kLabelDayMonth, two = kLabelYear;
  else if (level == 12) one = kLabelMonthYear;
  else if (level == 13 || level == 14) one = kLabelYear;
  *first = one ? formatLocal(one, time) : std::u16string(kInvalidDate);
  *second = two ? formatLocal(two, time) : std::u16string();
}

std::vector<long> barCounts(DateAxis const& axis, std::vector<Entry> const& entries) {
  std::vector<long> bars(size_t(std::max(0, axis.minors)), 0);
  if (bars.empty() || axis.minorStep == 0) return bars;
  for (Entry const& e : entries) {
    if (e.time < axis.start) continue;
    // (start + j x step, start + (j + 1) x step]: an entry on a boundary belongs to the bar before.
    uint64_t offset = e.time - axis.start;
    // With step 1, offsets 1 and 2 fall in bars 0 and 1. Offset 0 needs its own case, since
    // subtracting 1 would wrap and the clamp below would count it in the last bar.
    uint64_t j = offset == 0 ? 0 : (offset - 1) / axis.minorStep;
    bars[size_t(std::min<uint64_t>(j, bars.size() - 1))]++;
  }
  return bars;
}

uint32_t year2000Mark() {
  std::tm mark{};
  mark.tm_year = 100;
  // Days of the month count from 1, unlike the zero-based month left at January.
  mark.tm_mday = 1;
  mark.tm_isdst = 0;
  return uint32_t(std::mktime(&mark));
}

// True does not promise sorted entries: one pass turns 5 4 3 2 1 into 4 3 2 1 5. An abort keeps
// the swaps already made, and the full sort never polls it.
bool boundedSort(std::vector<Entry>& entries, int maxPasses, bool (*abort)(int pass, int passes)) {
  auto earlier = [](Entry const& a, Entry const& b) { return a.time < b.time; };
  if (maxPasses <= 0) {
    std::sort(entries.begin(), entries.end(), earlier);
    return true;
  }
  for (int pass = 0; pass < maxPasses; ++pass) {
    if (abort && abort(pass, maxPasses)) return false;
    bool swapped = false;
    for (size_t i = 1; i < entries.size(); ++i)
      if (earlier(entries[i], entries[i - 1])) std::swap(entries[i], entries[i - 1]), swapped = true;
    if (!swapped) break;
  }
  return true;
}

}  // namespace watermarkGraph
