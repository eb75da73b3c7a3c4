// nlStringFixed: the base library's lists in caller-owned fixed buffers.
//
// Each function is written once over the character type. Members are read with MemberReader
// (nlTextChars.h); decimal lists are normalised in runtime-heap work texts and written back up to
// 511 characters; numeric lists go through a bit mask (nlStringAsList). No state between calls;
// a work area that cannot be allocated leaves the caller's list as it was.
#include "nlStringFixed.h"

#include "host/text/HostTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "nlMath.h"
#include "nlStatus.h"
#include "nlStringAsList.h"
#include "nlTextChars.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"

namespace {

using nlText::Chars;
using nlText::L;
using nlText::MemberReader;

using nl::kError;
constexpr size_t kFormatted = 1024;    // formatted member, terminator included
constexpr size_t kNumberText = 512;    // one decimal written out
constexpr size_t kNormalisedMax = 511; // characters of a normalised decimal list

// Formats into n units and terminates; false for a format error. A wide text that does not
// fit is kept cut.
bool formatV(char* out, size_t n, const char* format, va_list args) {
  return rt_vsnprintf(out, n, format, args) >= 0;
}
// A negative result alone does not tell a cut text from a failed format, so the first unit
// decides: something written counts as success. A caller that needs a reliable answer therefore
// clears out[0] first, as appendV does.
bool formatV(char16_t* out, size_t n, const char16_t* format, va_list args) {
  return rt_vswprintf(out, n, format, args) >= 0 || out[0] != u'\0';
}
bool format(char* out, size_t n, const char* f, ...) {
  va_list args;
  va_start(args, f);
  const bool ok = formatV(out, n, f, args);
  va_end(args);
  return ok;
}
bool format(char16_t* out, size_t n, const char16_t* f, ...) {
  va_list args;
  va_start(args, f);
  const bool ok = formatV(out, n, f, args);
  va_end(args);
  return ok;
}

// These overloads let the templates below call one name and have the character type pick the 8-bit
// or wide function.
int trimNumber(char* text) { return nlMath_trimDoubleAsStringA(text, 1); }
int trimNumber(char16_t* text) { return nlMath_trimDoubleAsStringW(text, 1); }
int buildMask(unsigned char* mask, const char* text, int size, int offset) {
  return nlString_buildBitMaskFromStringA(mask, text, size, offset);
}
int buildMask(unsigned char* mask, const char16_t* text, int size, int offset) {
  return nlString_buildBitMaskFromStringW(mask, text, size, offset);
}
int buildText(char* text, const unsigned char* mask, int size, int offset) {
  return nlString_buildStringFromBitMaskA(text, mask, size, offset);
}
int buildText(char16_t* text, const unsigned char* mask, int size, int offset) {
  return nlString_buildStringFromBitMaskW(text, mask, size, offset);
}

// The member is formatted into a local buffer before the list is touched, so a format error leaves
// the list unchanged and an argument may even point into the list. The list's own size is not
// known here; the caller must have room for the old text, the separator and up to 1023 characters
// more.
template <class C>
int appendV(C* list, const C* separator, int capitalise, const C* format, va_list args) {
  if (!list || !format) return kError;
  // The test is on the format, not on its result: "%s" with an empty argument still goes on and
  // adds the separator.
  if (!*format) return 0;
  C text[kFormatted];
  // The wide formatV looks at this unit after a negative result; without the reset, leftover stack
  // contents could pass for a cut text.
  text[0] = C(0);
  if (!formatV(text, kFormatted, format, args)) return kError;
  const size_t length = Chars<C>::length(list);
  if (length == 0 && capitalise && Chars<C>::isAlpha(text[0])) text[0] = Chars<C>::upper(text[0]);
  C* end = list + length;
  // The separator overwrites the old terminator and is copied without its own, so the list is
  // unterminated until the member's copy below. After "x\n" no separator is added, and "y" gives
  // "x\ny".
  if (length > 0 && list[length - 1] != C('\n') && separator) {
    const size_t n = Chars<C>::length(separator);
    std::copy(separator, separator + n, end);
    end += n;
  }
  const size_t n = Chars<C>::length(text);
  // The extra unit is the terminator, which ends the list again.
  std::copy(text, text + n + 1, end);
  return 0;
}

// Gathers its arguments into a va_list for appendV, so that addRange can pass two already written
// numbers through a "%s-%s" format.
template <class C>
int append(C* list, const C* separator, int capitalise, const C* format, ...) {
  va_list args;
  va_start(args, format);
  const int status = appendV(list, separator, capitalise, format, args);
  va_end(args);
  return status;
}

// A decimal written with the given decimals, then trimmed to at least one.
template <class C>
struct Number {
  C text[kNumberText];
  // Examples: 2.25 with 3 decimals is written "2.250" and trimmed to "2.25"; 2 with 2 decimals
  // becomes "2.00" and then "2.0"; 9 with 0 decimals has nothing to trim and stays "9". A failed
  // format leaves an empty text.
  Number(double value, int decimals) {
    if (!format(text, kNumberText, L<C>("%.*f", u"%.*f"), decimals, value)) text[0] = C(0);
    trimNumber(text);
  }
};

// The choice between one number and two is made on the values, not on the written texts. A high
// end equal to or below low is dropped, so 9 and 3 give "9"; a NaN at either end also makes the
// comparison false and leaves low alone.
template <class C>
int addRange(C* list, double low, double high, int decimals) {
  if (!list) return kError;
  const Number<C> lowText(low, decimals);
  if (low < high) {
    const Number<C> highText(high, decimals);
    return append(list, L<C>(", ", u", "), 0, L<C>("%s-%s", u"%s-%s"), lowText.text,
                  highText.text);
  }
  return append(list, L<C>(", ", u", "), 1, L<C>("%s", u"%s"), lowText.text);
}

// The result counts characters of the original text, including blanks and the comma, not those of
// the cleaned member: "5-8, 1-3" gives 4, and the caller continues at text + 4. A result of 0 ends
// such a loop and leaves low and high untouched.
template <class C>
int readRange(const C* text, double* low, double* high) {
  if (!text || !*text || !low || !high) return 0;
  MemberReader<C> reader(text, {nullptr, nullptr, L<C>(" ", u" "), L<C>(",", u","), nullptr,
                                nullptr});
  const int consumed = reader.next();
  if (consumed == 0) return 0;
  const C* member = reader.member();
  *low = *high = Chars<C>::toDouble(member);
  // The "-" that joins two ends: not a sign at the start of the member or of an exponent.
  for (size_t k = 1; member[k]; ++k) {
    // In "-5--2" the scan starts at index 1, so the first sign is passed over; the "-" at index 2
    // joins the ends and "-2" is read as the high end. In "1e-3-2" the "-" after "e" is skipped
    // and the one at index 4 joins.
    if (member[k] != C('-') || member[k - 1] == C('e') || member[k - 1] == C('E')) continue;
    // With nothing after the "-", as in "5-", the high end keeps the value of the low one.
    if (member[k + 1]) *high = Chars<C>::toDouble(member + k + 1);
    break;
  }
  // Callers rely on low not being above high, since both the writing and the removal of inner
  // ranges compare the ends in that order; "8-5" is returned as 5 and 8.
  if (*high < *low) std::swap(*low, *high);
  return consumed;
}

// One range as a point triple, so that nlMath_sortPoints sorts an array of them by low end.
struct Range {
  double low, high, unused;
};
// The sort gets only a pointer to the first double and a count, so the array must be plain
// consecutive triples; another field or padding would shift every later range.
static_assert(sizeof(Range) == 3 * sizeof(double));

// Walks the text by the consumed counts until readRange gives 0. The one Range is reused, as each
// successful read sets both ends, and its third value stays 0.
template <class C>
std::vector<Range> readRanges(const C* text) {
  std::vector<Range> ranges;
  Range r{0, 0, 0};
  for (int n; (n = readRange(text, &r.low, &r.high)) > 0; text += n) ranges.push_back(r);
  return ranges;
}

// The ranges written one after another as nlStringFixed_listAddDoubleRange* writes them.
template <class C>
std::basic_string<C> writeRanges(const std::vector<Range>& ranges, int decimals) {
  std::basic_string<C> text;
  for (const Range& r : ranges) {
    if (!text.empty()) text += L<C>(", ", u", ");
    text += Number<C>(r.low, decimals).text;
    if (r.low < r.high) {
      text += C('-');
      text += Number<C>(r.high, decimals).text;
    }
  }
  return text;
}

// Works in four steps: read and write once to round, read again, sort and drop inner ranges, write
// back. The list is only overwritten at the end, after all allocations, which is what keeps it
// intact when memory runs out. Rounding first also merges ends: 1.01-1.02 with one decimal becomes
// "1.0-1.0", is read back as equal ends and is finally written "1.0".
template <class C>
int formatDoubleRanges(C* list, int decimals) {
  if (!list) return 0;
  // Out of memory: the list stays as it was and the call fails.
  return rt::guarded<int>(kError, [&]() -> int {
    // Written once with the decimals, so the ranges compare as they will be shown.
    std::vector<Range> ranges = readRanges(writeRanges<C>(readRanges(list), decimals).c_str());
    // An empty list has no first element whose address could be taken.
    if (!ranges.empty())
      nlMath_sortPoints(&ranges[0].low, static_cast<int>(ranges.size()), 1);
    // Only later ranges are compared with range i, which is why the sort comes first. After an
    // erase j stays put, because the next range has moved into its place: in "1-10, 2-3, 4-5" both
    // inner ranges go.
    for (size_t i = 0; i < ranges.size(); ++i)
      for (size_t j = i + 1; j < ranges.size();) {
        if (ranges[j].low >= ranges[i].low && ranges[j].high <= ranges[i].high)
          ranges.erase(ranges.begin() + static_cast<long>(j));
        else
          ++j;
      }
    const std::basic_string<C> text = writeRanges<C>(ranges, decimals);
    // The result can be longer than the input, as "5-8, 1-3, 2, 6" (14 characters) becomes
    // "1.0-3.0, 5.0-8.0" (16), so the limit is the 512-unit buffer the caller must supply. The cut
    // counts characters, not members.
    const size_t n = std::min(text.size(), kNormalisedMax);
    std::copy(text.begin(), text.begin() + static_cast<long>(n), list);
    list[n] = C(0);
    return 0;
  });
}

template <class C>
int formatNumericRanges(C* list, int lowest, int highest) {
  if (!list || lowest < 0 || lowest >= highest) return kError;
  // The sum is made in 64 bits so that a highest near the int limit does not overflow. The
  // division rounds up to whole bytes: 16 gives 2 bytes, and so does 9. As highest is at least 1
  // here, the size is never 0.
  const int size = static_cast<int>((static_cast<int64_t>(highest) + 7) / 8);
  // The mask must start zeroed, since a set bit stands for a number in the list.
  unsigned char* mask = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size), 1));
  if (!mask) return 0;
  // The list is both source and target, so it must be read completely into the mask before
  // buildText overwrites it. Order and duplicates vanish in the mask, which is how "9, 1, 2, 3, 3"
  // comes out as "1-3,9".
  buildMask(mask, list, size, lowest);
  buildText(list, mask, size, lowest);
  std::free(mask);
  return 0;
}

// Shortens the list in place, one separator at a time. With "aa, bb, cc, dd", a maximum of 8 and
// "...", the target is 5: the cuts at 10, 6 and 2 leave "aa", and the ellipsis makes it "aa...".
// The status is 0 for any list over the maximum, even when no cut was possible.
template <class C>
int truncateBySeparator(C* list, const C* ellipsis, C separator, int maxLength,
                        const C* quotes) {
  if (!list || maxLength < 4) return kError;
  size_t length = Chars<C>::length(list);
  if (length <= static_cast<size_t>(maxLength)) return kError;
  const size_t k = ellipsis ? Chars<C>::length(ellipsis) : 0;
  // Room is kept for the ellipsis; one as long as the maximum or longer gives 0 instead of
  // wrapping the unsigned difference.
  const size_t target = static_cast<size_t>(maxLength) > k ? static_cast<size_t>(maxLength) - k : 0;
  // Finds the last c among the first before characters, or -1. Testing i - 1 while i stays above 0
  // keeps the unsigned index from wrapping.
  auto lastOf = [&](C c, size_t before) -> long {
    for (size_t i = before; i > 0; --i)
      if (list[i - 1] == c) return static_cast<long>(i - 1);
    return -1;
  };
  bool stopped = false;
  while (length > target) {
    long cut = lastOf(separator, length);
    if (cut >= 0 && quotes && *quotes) {
      size_t quoteCount = 0;
      for (size_t i = static_cast<size_t>(cut); i < length; ++i)
        quoteCount += nlText::inSet(quotes, list[i]);
      // An odd number of quotes from the cut to the end means a quoted member is open at the cut.
      // In x, "y, z" the comma at 5 has one quote after it, so the text is cut at the quote at 3
      // and then at the comma at 1, leaving x.
      if (quoteCount % 2 == 1) {
        // The cut fell inside a quoted member: cut before its opening quote (the last one
        // before the separator), then at the separator before that.
        const long quote = lastOf(quotes[0], static_cast<size_t>(cut));
        if (quote >= 0) {
          list[quote] = C(0);
          length = static_cast<size_t>(quote);
          cut = lastOf(separator, length);
        }
      }
    }
    if (cut < 0) {
      stopped = true;
      break;
    }
    list[cut] = C(0);
    length = static_cast<size_t>(cut);
  }
  // Without a separator left, the text is cut at the target: "abcdefghij" with a maximum of 9 and
  // "..." has target 6 and gives "abcdef...". The minimum matters when a cut at a quote has
  // already made the list shorter than the target.
  const size_t at = stopped ? std::min(target, length) : length;
  // After a normal cut the rest is empty, so the ellipsis is written unless the target is 0. Since
  // at never exceeds the target, the ellipsis ends within maxLength and the buffer needs no extra
  // room.
  if (ellipsis && Chars<C>::length(list + at) < target)
    std::copy(ellipsis, ellipsis + k + 1, list + at);
  return 0;
}

}  // namespace

extern "C" {

// The caller starts and ends args; its value is used up by the call and must not be read again
// without a new va_start.
QV_EXPORT int nlStringFixed_listAppendExtVA(char* list, const char* separator, int capitalise,
                                  const char* format, va_list args) {
  return appendV(list, separator, capitalise, format, args);
}

QV_EXPORT int nlStringFixed_listAppendExtVW(char16_t* list, const char16_t* separator, int capitalise,
                                  const char16_t* format, va_list args) {
  return appendV(list, separator, capitalise, format, args);
}

// Variable arguments cannot be handed on as they are, so each such entry point collects its own
// va_list and ends it before returning.
QV_EXPORT int nlStringFixed_listAppendExtA(char* list, const char* separator, int capitalise,
                                 const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int status = appendV(list, separator, capitalise, format, args);
  va_end(args);
  return status;
}

QV_EXPORT int nlStringFixed_listAppendExtW(char16_t* list, const char16_t* separator, int capitalise,
                                 const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int status = appendV(list, separator, capitalise, format, args);
  va_end(args);
  return status;
}

QV_EXPORT int nlStringFixed_listAppendA(char* list, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int status = appendV(list, ", ", 1, format, args);
  va_end(args);
  return status;
}

QV_EXPORT int nlStringFixed_listAppendW(char16_t* list, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const int status = appendV(list, u", ", 1, format, args);
  va_end(args);
  return status;
}

QV_EXPORT int nlStringFixed_listAddDoubleRangeA(char* list, double low, double high, int decimals) {
  return addRange(list, low, high, decimals);
}

QV_EXPORT int nlStringFixed_listAddDoubleRangeW(char16_t* list, double low, double high, int decimals) {
  return addRange(list, low, high, decimals);
}

QV_EXPORT int nlStringFixed_listReadDoubleRangeA(const char* text, double* low, double* high) {
  return readRange(text, low, high);
}

QV_EXPORT int nlStringFixed_listReadDoubleRangeW(const char16_t* text, double* low, double* high) {
  return readRange(text, low, high);
}

QV_EXPORT int nlStringFixed_listFormatDoubleRangeA(char* list, int decimals) {
  return formatDoubleRanges(list, decimals);
}

QV_EXPORT int nlStringFixed_listFormatDoubleRangeW(char16_t* list, int decimals) {
  return formatDoubleRanges(list, decimals);
}

QV_EXPORT int nlStringFixed_listFormatNumericRangeA(char* list, int lowest, int highest) {
  return formatNumericRanges(list, lowest, highest);
}

QV_EXPORT int nlStringFixed_listFormatNumericRangeW(char16_t* list, int lowest, int highest) {
  return formatNumericRanges(list, lowest, highest);
}

QV_EXPORT int nlStringFixed_listTruncateBySeparatorExtA(char* list, const char* ellipsis, char separator,
                                              int maxLength, const char* quotes) {
  return truncateBySeparator(list, ellipsis, separator, maxLength, quotes);
}

QV_EXPORT int nlStringFixed_listTruncateBySeparatorExtW(char16_t* list, const char16_t* ellipsis,
                                              char16_t separator, int maxLength,
                                              const char16_t* quotes) {
  return truncateBySeparator(list, ellipsis, separator, maxLength, quotes);
}

QV_EXPORT int nlStringFixed_listTruncateBySeparatorA(char* list, char separator, int maxLength) {
  // The cast is needed because a bare nullptr has no character type from which the template could
  // deduce C.
  return truncateBySeparator(list, "...", separator, maxLength, static_cast<const char*>(nullptr));
}

QV_EXPORT int nlStringFixed_listTruncateBySeparatorW(char16_t* list, char16_t separator, int maxLength) {
  return truncateBySeparator(list, u"...", separator, maxLength,
                             static_cast<const char16_t*>(nullptr));
}

}  // extern "C"
