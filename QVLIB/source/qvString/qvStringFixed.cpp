// qvStringFixed: list strings in caller buffers.
//
// Members are formatted with qvTChar's bounded formatter and appended in place; the sized forms
// work on a copy and drop whole members with qvStringTruncate. Integer lists go through the bit
// masks of qvString (buildBitMaskFromString / buildStringFromBitMask), mixed lists through
// growing strings (qvStringDynamic) and the membership test of qvStringAsList, real ranges through
// qvMath's number texts and point sort. Working units come from the host (qvStringUnitsCore).
#include "qvString/qvStringFixed.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/dgn/mdlModelRef.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvMath/qvMath.h"
#include "qvMath/qvMathSort.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringRangeCore.h"
#include "qvString/qvStringToken.h"
#include "qvString/qvStringTruncate.h"
#include "qvString/qvStringUnitsCore.h"
#include "qvTChar/qvMSWChar.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr size_t kMemberArea = 1024;     // a formatted member: 1023 characters of text
constexpr size_t kNormaliserText = 511;  // the real-range normaliser's lists
constexpr size_t kBoundText = 63;        // one bound of a real range
constexpr size_t kStackWorkArea = 768;

bool isLetter(WChar c) { return rt_iswalpha(c) != 0; }
// The cast matters because std::isalpha is undefined for negative values, which a plain char
// holding a byte above 127 may have; upper casts for the same reason.
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
WChar upper(WChar c) { return rt_towupper(c); }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Formats the member into area (units characters with the terminator, cut to fit).
int formatMember(WChar* area, size_t units, const WChar* format, va_list args) {
  int r = qvTChar_vsnprintf(area, units - 1, format, args);
  // The formatter is given one unit less than the area. Writing the last unit as zero ends the
  // text even when the member fills the area or had to be cut.
  area[units - 1] = 0;
  return r;
}
int formatMember(char* area, size_t units, const char* format, va_list args) {
  return qvTChar_vsnprintfA(area, units - 1, format, args);
}

// Appends separator and member to list, whose buffer holds room units in all (0: unbounded); a
// member that does not fit is cut.
template <typename Ch>
int appendMember(Ch* list, size_t room, const Ch* separator, bool capitalise, const Ch* format, va_list args) {
  // The member is formatted into its own area before the list is measured or changed, so an
  // argument may point into the list itself. A null list or format is refused, while an empty
  // format returns 0 before a separator could be added.
  if (!list || !format) return kError;
  if (!*format) return 0;
  Ch member[kMemberArea];
  member[0] = Ch(0);
  formatMember(member, kMemberArea, format, args);
  size_t len = qvText::length(list);
  bool first = len == 0;
  // A list that ends with a line feed takes the member directly, as if a new row began. It still
  // does not count as empty, so first stays false and the member keeps its case.
  if (!first && list[len - 1] != Ch('\n') && separator) {
    size_t s = qvText::length(separator);
    // One unit of room is kept back for the terminator, and the comparison with len + 1 keeps the
    // unsigned subtraction from wrapping. With room 19 and a list of 7 characters, 11 units are
    // left, so ", " goes in whole and len becomes 9.
    if (room) s = std::min(s, room > len + 1 ? room - len - 1 : 0);
    std::memcpy(list + len, separator, s * sizeof(Ch));
    len += s;
  }
  if (capitalise && first && isLetter(member[0])) member[0] = upper(member[0]);
  size_t m = qvText::length(member);
  // The same limit is worked out again because len now includes the separator. In the example
  // above 19 - 9 - 1 leaves 9 characters for the member, and the terminator lands inside the room
  // at the latest on its last unit.
  if (room) m = std::min(m, room > len + 1 ? room - len - 1 : 0);
  std::memcpy(list + len, member, m * sizeof(Ch));
  list[len + m] = Ch(0);
  return 0;
}

// Overloads on the character type let appendWithin be written once for both widths; the
// cutAtSeparator pair below serves the same end.
size_t copyBounded(WChar* dst, const WChar* src, size_t n) { return qvString_copyN(dst, src, n); }
size_t copyBounded(char* dst, const char* src, size_t n) { return qvString_copyNA(dst, src, n); }
int cutAtSeparator(WChar* text, WChar separator, size_t n) {
  return qvStringTruncate_atRightSeparatorExt(text, u"", separator, n, nullptr);
}
int cutAtSeparator(char* text, char separator, size_t n) {
  return qvStringTruncate_atRightSeparatorAExt(text, "", separator, n, nullptr);
}

// The joining is done on a copy because the caller's buffer need only hold n characters and a
// terminator, less than the joined text may take. The extra characters are what makes an overflow
// visible. With n = 6 and extra = 4, "ab" plus ",0123456" has 10 characters, so the member is
// dropped; with extra = 0 it would be clipped to "ab,012", pass the length test and stay as a
// fragment.
template <typename Ch>
int appendWithin(Ch* list, const Ch* separator, bool capitalise, const Ch* format, size_t n, size_t extra,
                 va_list args) {
  if (!list || !format) return kError;
  size_t units = n + extra + 1;
  qvText::WorkBuffer<Ch, kStackWorkArea> work(units);
  Ch* w = work.data();
  if (!w) return kError;
  copyBounded(w, list, std::min(n, units - 1));
  int result = appendMember(w, units, separator, capitalise, format, args);
  // Only one character can mark a cut, so ", " cuts at its comma. A null or empty separator falls
  // back to a comma.
  Ch cut = separator && *separator ? separator[0] : Ch(',');
  if (qvText::length(w) > n) cutAtSeparator(w, cut, n);
  // The copy back also covers a list that was longer than n on entry, which comes back shortened.
  // The caller's buffer must hold n characters and the terminator.
  copyBounded(list, w, n);
  return result;
}

// One bound of a real range as list text; false when it cannot be formatted.
bool boundText(double value, int decimals, bool workingUnits, size_t limit, std::u16string* text) {
  // Working-unit text takes its form from the host, so decimals has no influence on this branch.
  // It fails when the host gives no text for the distance, and text is then not to be used.
  if (workingUnits) {
    if (!qvStringUnits::textFromUors(value, text)) return false;
    std::u16string work(*text);
    // The trimmer works in place on a plain buffer, so three spare zero units are put behind the
    // text for it. Reading back through c_str() takes the text up to the terminator and leaves the
    // spare units out.
    work.resize(work.size() + 3, u'\0');
    qvMath_trimDoubleAsTString(work.data(), 1);
    text->assign(work.c_str());
  } else {
    // Room for any number at any count of decimals, then cut to the bound's area.
    int wide = decimals >= 0 ? decimals : -decimals + 330;
    // This length only sizes the buffer; the text itself comes from qvMath_formatDoubleAsString.
    // For 1e100 with 2 decimals it is 101 digits, a point and 2 decimals, 104 in all, so the
    // buffer gets 112 units. A negative count of decimals is measured with extra places, -2 with
    // 332, and a negative result from the measuring call counts as 0.
    int needed = qvTChar_scprintf(u"%.*lf", wide, value);
    std::u16string work(static_cast<size_t>(std::max(needed, 0)) + 8, u'\0');
    qvMath_formatDoubleAsString(work.data(), value, 1, decimals);
    text->assign(work.c_str());
  }
  // The limit counts characters and takes no account of the value: 1e100 keeps its first 63 digits
  // and loses the rest.
  if (text->size() > limit) text->resize(limit);
  return true;
}

// One number of a real-range member: a plain number, or a working-unit text in UORs of the
// active model scaled to the given model.
bool readBound(WCharCP text, bool workingUnits, DgnModelRefP model, double* value) {
  // Plain numbers report success whatever the text is. The conversion stops at the first character
  // that does not belong to the number, so a whole member "3-1" can be passed and gives 3.
  if (!workingUnits) {
    *value = qvTChar_atof(text);
    return true;
  }
  if (!qvStringUnits::uorsFromText(text, value)) return false;
  DgnModelRefP active = qvDgnFile_getActiveModel();
  // The text was read in the units of the active model, so the value is changed by the ratio of
  // the two resolutions. With 10000 UORs per master unit in the active model and 1000 in the given
  // one, "2.5" reads as 25000 and becomes 2500. A null model, or the active one itself, leaves the
  // value alone.
  if (model && model != active) {
    double activeUors = mdlModelRef_getUorPerMaster(active);
    if (activeUors > 0) *value *= mdlModelRef_getUorPerMaster(model) / activeUors;
  }
  return true;
}

// One member of a real list. listReadDoubleRange delivers the two bounds in order, and a single
// number has both bounds equal.
struct RealRange {
  double low, high;
};

std::vector<RealRange> readRanges(std::u16string const& text, bool workingUnits) {
  std::vector<RealRange> ranges;
  DgnModelRefP active = qvDgnFile_getActiveModel();
  for (size_t pos = 0; pos < text.size();) {
    // The pair is zeroed for each member because the reader leaves its outputs alone when a
    // working-unit text cannot be read. Such a member is still consumed and enters the list as 0
    // to 0.
    RealRange r{0, 0};
    size_t used = qvStringFixed_listReadDoubleRange(text.c_str() + pos, &r.low, &r.high, workingUnits, active);
    // A count of 0 means nothing is left to read. Any other count moves pos forward, so the loop
    // ends.
    if (used == 0) break;
    pos += used;
    ranges.push_back(r);
  }
  return ranges;
}

// The ranges as a list of the normaliser: members joined with ", ", kept within 511 characters
// by dropping whole members from the right.
std::u16string writeRanges(std::vector<RealRange> const& ranges, int decimals, bool workingUnits) {
  std::u16string out;
  for (RealRange const& r : ranges) {
    std::u16string member;
    if (!qvStringRange::rangeMemberText(r.low, r.high, decimals, workingUnits, kBoundText, &member)) continue;
    // The two characters of ", " are counted only when a member is already there, exactly as they
    // are added below.
    size_t grown = out.size() + (out.empty() ? 0 : 2) + member.size();
    // Stopping here, instead of skipping to a shorter member, keeps the result an unbroken front
    // part of the list.
    if (grown > kNormaliserText) break;
    if (!out.empty()) out += u", ";
    out += member;
  }
  return out;
}

// The rewritten integer list, or false when its mask cannot be had.
bool formatNumericRange(WChar* list, int low, int high) {
  // Both bounds at 0 ask for the limits of the list itself. The search runs before the list is
  // overwritten, and an empty list leaves both at 0.
  if (low == 0 && high == 0) qvStringFixed_listFindNumericRangeLowHigh(list, &low, &high);
  if (high < low) std::swap(low, high);
  // This rounds the high - low + 1 values up to whole bytes. Bounds 4 and 6 give (2 + 8) / 8 = 1
  // byte, which covers 4 to 11, so values a little above high can survive. The sum is done in 64
  // bits because high - low can exceed the int range.
  int64_t bytes = (static_cast<int64_t>(high) - low + 8) / 8;
  uint8_t* mask = static_cast<uint8_t*>(dlmSystem_mdlCalloc(static_cast<size_t>(bytes), 1));
  if (!mask) return false;
  // Each value becomes one bit counted from low, which is how order and repeats disappear: "5, 3,
  // 4, 9" sets the bits for 3, 4, 5 and 9. Once the mask is filled the list is no longer needed
  // and can be overwritten with the result.
  qvString_buildBitMaskFromString(mask, list, static_cast<int>(bytes), low);
  qvString_buildStringFromBitMask(list, mask, static_cast<int>(bytes), low);
  dlmSystem_mdlFree(mask);
  return true;
}

// Growing strings released on every path.
struct GrownText {
  ~GrownText() { qvStringDynamic_free(&text); }
  // Null here means that no member has gone into the list, and the mixed-list function tests for
  // that.
  WCharP text = nullptr;
};

}  // namespace

bool qvStringRange::rangeMemberText(double low, double high, int decimals, bool workingUnits, size_t boundLimit,
                                    std::u16string* member) {
  std::u16string lowText, highText;
  if (!boundText(low, decimals, workingUnits, boundLimit, &lowText)) return false;
  // Written as a negation so that equal bounds, reversed bounds and a NaN all give the low text
  // alone: 5 and 4 with 3 decimals become "5.0". The output is assigned only on the successful
  // paths, so a failed bound leaves it as it was.
  if (!(low < high)) {
    *member = lowText;
    return true;
  }
  if (!boundText(high, decimals, workingUnits, boundLimit, &highText)) return false;
  *member = lowText + u"-" + highText;
  return true;
}

extern "C" {

// --- appending members ------------------------------------------------------------------------

QV_EXPORT int qvStringFixed_listAppendExtV(WCharP list, WCharCP separator, bool capitalise, WCharCP format, va_list args) {
  // Room 0 switches off the limits in appendMember. The buffer must therefore hold the old text,
  // the separator, up to 1023 further characters and the terminator.
  return appendMember(list, 0, separator, capitalise, format, args);
}

QV_EXPORT int qvStringFixed_listAppend(WCharP list, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int r = appendMember<WChar>(list, 0, u", ", true, format, args);
  va_end(args);
  return r;
}

QV_EXPORT int qvStringFixed_listAppendExt(WCharP list, WCharCP separator, bool capitalise, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int r = appendMember(list, 0, separator, capitalise, format, args);
  va_end(args);
  return r;
}

// The values for the format come after extra, the last named parameter, and not directly after the
// format. A call reads (list, u"%s", 10, 8, u"44").
QV_EXPORT int qvStringFixed_listAppendN(WCharP list, WCharCP format, size_t n, size_t extra, ...) {
  va_list args;
  va_start(args, extra);
  int r = appendWithin<WChar>(list, u", ", true, format, n, extra, args);
  va_end(args);
  return r;
}

QV_EXPORT int qvStringFixed_listAppendExtN(WCharP list, WCharCP separator, bool capitalise, WCharCP format, size_t n,
                                 size_t extra, ...) {
  va_list args;
  va_start(args, extra);
  int r = appendWithin(list, separator, capitalise, format, n, extra, args);
  va_end(args);
  return r;
}

// The 8-bit forms run through the same templates as the wide ones; formatter, letter tests and
// bounded copy are picked by overload.
QV_EXPORT int qvStringFixed_listAppendAExtV(char* list, const char* separator, bool capitalise, const char* format,
                                  va_list args) {
  return appendMember(list, 0, separator, capitalise, format, args);
}

QV_EXPORT int qvStringFixed_listAppendA(char* list, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = appendMember<char>(list, 0, ", ", true, format, args);
  va_end(args);
  return r;
}

QV_EXPORT int qvStringFixed_listAppendAExt(char* list, const char* separator, bool capitalise, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int r = appendMember(list, 0, separator, capitalise, format, args);
  va_end(args);
  return r;
}

QV_EXPORT int qvStringFixed_listAppendNA(char* list, const char* format, size_t n, size_t extra, ...) {
  va_list args;
  va_start(args, extra);
  int r = appendWithin<char>(list, ", ", true, format, n, extra, args);
  va_end(args);
  return r;
}

QV_EXPORT int qvStringFixed_listAppendAExtN(char* list, const char* separator, bool capitalise, const char* format, size_t n,
                                  size_t extra, ...) {
  va_list args;
  va_start(args, extra);
  int r = appendWithin(list, separator, capitalise, format, n, extra, args);
  va_end(args);
  return r;
}

// --- real-number ranges -----------------------------------------------------------------------

QV_EXPORT int qvStringFixed_listAddDoubleRange(WCharP list, double low, double high, int decimals, bool workingUnits) {
  if (!list) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string member;
    if (!qvStringRange::rangeMemberText(low, high, decimals, workingUnits, kBoundText, &member)) return kError;
    // The member goes in as an argument to "%s", so none of its characters is taken for a format
    // directive.
    if (!(low < high)) return qvStringFixed_listAppend(list, u"%s", member.c_str());
    return qvStringFixed_listAppendExt(list, u", ", false, u"%s", member.c_str());
  });
}

QV_EXPORT size_t qvStringFixed_listReadDoubleRange(WCharCP text, double* low, double* high, bool workingUnits,
                                         DgnModelRefP model) {
  if (!text || !*text || !low || !high) return 0;
  WChar member[256];
  // The count covers the blanks and the comma as well as the member: " 2.5 , 4" gives 6, and the
  // next call starts at " 4".
  size_t used = qvStringToken_getTTokenN(member, text, nullptr, nullptr, u" ", u",", nullptr, 255);
  if (used == 0) return 0;
  double first = 0, second = 0;
  // The outputs are left untouched here, but the count is still returned so that a caller walking
  // a list can step over the member.
  if (!readBound(member, workingUnits, model, &first)) return used;
  second = first;
  // The search takes the first dash, even one in front. "-5" gives -5 as the first value and 5
  // from the text behind the dash, so it reads as -5 to 5. With "1.5-" nothing follows the dash
  // and both bounds stay 1.5.
  if (WCharCP dash = rt_wcschr(member, u'-')) {
    WChar rest[256];
    if (qvStringToken_getTToken(rest, dash + 1, nullptr, nullptr, u" ", u",", nullptr) > 0 && rest[0])
      readBound(rest, workingUnits, model, &second);
  }
  *low = std::min(first, second);
  *high = std::max(first, second);
  return used;
}

QV_EXPORT int qvStringFixed_listFormatDoubleRange(WCharP list, bool workingUnits) {
  if (!list) return 0;
  return qvText::guarded(0, [&] {
    int decimals = qvDgnFile_getNumDecPlaces() + 2;
    std::u16string a(qvText::view(list).substr(0, kNormaliserText));
    // Passing the values through text orders each pair and rounds it to the decimals of the
    // result. The sort and the containment test then compare the numbers that the list will show.
    a = writeRanges(readRanges(a, workingUnits), decimals, workingUnits);
    std::vector<RealRange> ranges = readRanges(a, workingUnits);
    if (!ranges.empty()) {
      // The point sort orders the pairs by low (x) and keeps equal lows in their order.
      std::vector<DPoint3d> points;
      for (RealRange const& r : ranges) points.push_back(DPoint3d{r.low, r.high, 0});
      qvMathSort_bubbleSortDPoint3d(points.data(), static_cast<int>(points.size()), QVMATHSORT_AscendingX);
      for (size_t i = 0; i < ranges.size(); ++i) ranges[i] = RealRange{points[i].x, points[i].y};
      a = writeRanges(ranges, decimals, workingUnits);
    }
    ranges = readRanges(a, workingUnits);
    // After the sort, a range can be dropped in favour of one before it. "2.5, 1-3, 0.5-0.75" is
    // now 0.5-0.75, 1-3, 2.5, and 2.5 falls inside 1-3. With "1-2, 1-5" both stay, since the wider
    // range comes second. The index j stands still after an erase because the next range has moved
    // into its place.
    for (size_t i = 0; i < ranges.size(); ++i) {
      for (size_t j = i + 1; j < ranges.size();) {
        if (ranges[j].low >= ranges[i].low && ranges[j].high <= ranges[i].high)
          ranges.erase(ranges.begin() + static_cast<std::ptrdiff_t>(j));
        else
          ++j;
      }
    }
    a = writeRanges(ranges, decimals, workingUnits);
    a = writeRanges(readRanges(a, workingUnits), decimals, workingUnits);
    // The result can be longer than the input, "7" becoming "7.0", so the caller's buffer should
    // have room for 511 characters and the terminator.
    std::memcpy(list, a.c_str(), (a.size() + 1) * sizeof(WChar));
    return 0;
  });
}

QV_EXPORT int qvStringFixed_listFormatDoubleRangeA(char* list, bool workingUnits) {
  if (!list) return 0;
  return qvText::guarded(kError, [&] {
    WString wide(list, HOST_CHARENCODING_Locale);
    // The work area holds at least 512 units even for a short list, because the wide form may
    // write that much. The zero fill also supplies the terminator for the copied text.
    std::vector<WChar> work(std::max(wide.size(), kNormaliserText) + 1, 0);
    std::copy(wide.c_str(), wide.c_str() + wide.size(), work.begin());
    qvStringFixed_listFormatDoubleRange(work.data(), workingUnits);
    qvMSWChar_toMono(list, work.data());
    return 0;
  });
}

// --- integer lists ----------------------------------------------------------------------------

QV_EXPORT int qvStringFixed_listFindNumericRangeLowHigh(WCharCP list, int* low, int* high) {
  if (!list) return 0;
  WChar member[64];
  bool first = true;
  for (size_t pos = 0;;) {
    size_t used = qvStringToken_getTTokenN(member, list + pos, nullptr, nullptr, u" ", u",", nullptr, 63);
    if (used == 0) break;
    pos += used;
    int64_t a = 0, b = 0;
    if (qvStringMatch_isNumeric(member, true, false, true)) {
      a = b = qvTChar_atoi(member);
    } else {
      qvStringRange::Range r = qvStringRange::readRange(member, &a, &b);
      // An open-ended member is passed over before first is cleared, so "12, 7-" gives 12 for both
      // limits and a list of nothing else leaves the outputs alone.
      if (r == qvStringRange::Range::OpenEnded) continue;
      // Text that is no range counts as 0 and takes part in the comparison: "5,x" gives 0 and 5.
      if (r == qvStringRange::Range::Invalid) a = b = 0;
    }
    // Ranges are read in 64 bits and clamped, so a bound past the int range counts as the nearest
    // int instead of wrapping to the other sign.
    int memberLow = static_cast<int>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX));
    int memberHigh = static_cast<int>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX));
    // The first counted member replaces whatever the caller had in the output; later ones are
    // compared with it. The single-limit functions rely on this by starting from 0, which remains
    // the answer for a null or empty list.
    if (low) *low = first ? memberLow : std::min(*low, memberLow);
    if (high) *high = first ? memberHigh : std::max(*high, memberHigh);
    first = false;
  }
  return 0;
}

QV_EXPORT int qvStringFixed_listFindNumericRangeLow(WCharCP list) {
  int low = 0;
  qvStringFixed_listFindNumericRangeLowHigh(list, &low, nullptr);
  return low;
}

QV_EXPORT int qvStringFixed_listFindNumericRangeHigh(WCharCP list) {
  int high = 0;
  qvStringFixed_listFindNumericRangeLowHigh(list, nullptr, &high);
  return high;
}

QV_EXPORT int qvStringFixed_listFormatNumericRange(WCharP list, int low, int high) {
  if (!list) return kError;
  // The outcome is not passed on: without a mask the list is unchanged and the result is still 0.
  formatNumericRange(list, low, high);
  return 0;
}

QV_EXPORT int qvStringFixed_listFormatNumericRangeA(char* list, int low, int high) {
  if (!list) return kError;
  size_t len = std::strlen(list);
  size_t units = 2 * len + 10;
  WCharP wide = static_cast<WCharP>(dlmSystem_mdlCalloc(units, sizeof(WChar)));
  if (!wide) return 0;
  qvTChar_frommbs(wide, list, units);
  // The compressed form is never longer than the list it comes from.
  if (formatNumericRange(wide, low, high)) qvTChar_tombs(list, wide, len + 1);
  dlmSystem_mdlFree(wide);
  return 0;
}

QV_EXPORT int qvStringFixed_listFormatAlphaNumericRange(WCharP list, int low, int high, bool numbersFirst, bool, size_t size) {
  // The mask starts at low, so low must not be negative and must lie below high; equal bounds are
  // refused too.
  if (!list || low < 0 || low >= high) return kError;
  return qvText::guarded(kError, [&] {
    GrownText numericList, otherList;
    WCharP& numbers = numericList.text;
    WCharP& others = otherList.text;
    size_t numericMembers = 0;
    WChar member[kMemberArea];
    for (size_t pos = 0;;) {
      size_t used = qvStringToken_getTTokenExtN(member, list + pos, u" ", u" ", nullptr, u",", nullptr, u"\"",
                                                kMemberArea - 1);
      if (used == 0) break;
      pos += used;
      if (!member[0]) continue;
      int leading = qvTChar_atoi(member);
      // The leading number alone cannot decide, because a name such as "abc" converts to 0, which
      // is within bounds when low is 0. The validity test is what sends it to the other list.
      // Repeated numbers need no check here, since they fall on the same bit of the mask.
      if (leading >= low && leading <= high && qvStringAsList_isValidNumericRange(member, nullptr, nullptr)) {
        qvStringDynamic_listAppendV(&numbers, u"%s", member);
        ++numericMembers;
      } else if (!qvStringAsList_isMemberExt(others, member, u",", u" ", u"\"", true)) {
        qvStringDynamic_listAppendV(&others, u"%s", member);
      }
    }
    std::u16string compressed;
    if (numbers) {
      int64_t bytes = (static_cast<int64_t>(high) + 7) / 8;
      std::vector<uint8_t> mask(static_cast<size_t>(bytes), 0);
      qvString_buildBitMaskFromString(mask.data(), numbers, static_cast<int>(bytes), low);
      // Each member gives at most one run "a-b" of the compressed list.
      std::vector<WChar> text(numericMembers * 24 + 1, 0);
      // The 24 units per member are enough for its run: two numbers of ten digits, a dash and a
      // comma take 22.
      qvString_buildStringFromBitMask(text.data(), mask.data(), static_cast<int>(bytes), low);
      compressed.assign(text.data());
    }
    // The pointer is tested because a string must not be constructed from null.
    std::u16string named = others ? std::u16string(others) : std::u16string();
    std::u16string const& first = numbersFirst ? compressed : named;
    std::u16string const& second = numbersFirst ? named : compressed;
    std::u16string result = first.empty() ? second : (second.empty() ? first : first + u", " + second);
    // When neither list received a member, as with " , ", the caller's text stays as it is.
    // Otherwise the copy is cut by characters and not by members: "1-3, Abc" within 5 becomes
    // "1-3, ".
    if (numbers || others) qvString_copyN(list, result.c_str(), size);
    return 0;
  });
}

QV_EXPORT int qvStringFixed_listFormatAlphaNumericRangeA(char* list, int low, int high, bool numbersFirst, bool ignored,
                                               size_t size) {
  if (!list || low < 0 || low >= high) return kError;
  WCharP wide = static_cast<WCharP>(dlmSystem_mdlCalloc(size + 2, sizeof(WChar)));
  if (!wide) return kError;
  // The list is read within the size of the wide buffer, so text beyond that takes no part in the
  // result.
  qvMSWChar_fromMonoN(wide, list, static_cast<int>(size + 2));
  int r = qvStringFixed_listFormatAlphaNumericRange(wide, low, high, numbersFirst, ignored, size);
  qvMSWChar_toMonoN(list, wide, static_cast<int>(size + 1));
  dlmSystem_mdlFree(wide);
  return r;
}

}  // extern "C"
