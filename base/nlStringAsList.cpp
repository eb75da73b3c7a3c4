// nlStringAsList: member access and comparison, numeric members and ranges, and bit masks of the
// base library's list texts.
//
// Every function reads members with MemberReader (nlTextChars.h), written once for both
// character widths; the wide forms differ only where they convert (nlString_listIsMemberW).
// Members are read whole, whatever their length; a member buffer that cannot be enlarged ends
// a read as the end of the text does. No state is kept between calls.
#include "nlStringAsList.h"

#include "host/text/HostTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "nlMath.h"
#include "nlStatus.h"
#include "nlString.h"
#include "nlStringMatch.h"
#include "nlTextChars.h"

namespace {

using nlText::Chars;
using nlText::L;
using nlText::MemberReader;
using nlText::TokenSets;

using nl::kError;

// The two overloads give the templates one name to call, so matchInRange gets the 8-bit or the
// wide matcher from its character type.
int matchPattern(const char* pattern, const char* text, int level, int caseSensitive) {
  return nlString_matchWithWildcardsExtA(pattern, text, level, caseSensitive);
}
int matchPattern(const char16_t* pattern, const char16_t* text, int level, int caseSensitive) {
  return nlString_matchWithWildcardsExtW(pattern, text, level, caseSensitive);
}

template <class C>
bool equalMembers(const C* a, const C* b, bool noCase) {
  // The lengths are compared first, because std::equal reads as many characters from b as a has
  // and would run past the end of a shorter b.
  if (!noCase) return Chars<C>::length(a) == Chars<C>::length(b) && std::equal(a, a + Chars<C>::length(a), b);
  for (; *a && *b; ++a, ++b)
    if (Chars<C>::upper(*a) != Chars<C>::upper(*b)) return false;
  // The loop stops at the first terminator, so this holds only when both texts end together: "ab"
  // against "abc" compares 0 with "c" and fails.
  return *a == *b;
}

// Returns a pointer into the caller's list, not a copy. The text there is not cut at the member's
// end: index 1 of "a,b,c" with separator "," points at "b,c". No skip set is given, so leading
// blanks and an opening quote are still in front. Indexes count from 0, and one past the last
// member gives null.
template <class C>
C* entry(const C* list, const C* separators, const C* quotes, int index) {
  if (!list || !separators || index < 0) return nullptr;
  MemberReader<C> reader(list, {nullptr, nullptr, nullptr, separators, nullptr, quotes});
  for (int k = 0;; ++k) {
    // The position must be taken before next(), which moves the reader past the member and its
    // separator.
    const C* start = reader.position();
    if (reader.next() == 0) return nullptr;
    if (k == index) return const_cast<C*>(start);
  }
}

// Blanks are cut from both ends of each list member but not from value, so a caller must pass
// value already trimmed. Null separators are accepted here and leave the whole list as one member.
template <class C>
int isMember(const C* list, const C* value, const C* separators, const C* blanks,
             const C* quotes, bool noCase) {
  if (!list || !value) return 0;
  MemberReader<C> reader(list, {blanks, blanks, nullptr, separators, nullptr, quotes});
  while (reader.next() > 0)
    if (equalMembers(reader.member(), value, noCase)) return 1;
  return 0;
}

// The result is the offset just behind the matching member and its separator, so a caller can go
// on searching from there. For 2.5 in "1.5, 2.5, 3" with separator "," it is 9: four characters
// for "1.5," and five for " 2.5,". The difference must be strictly below tolerance, so a tolerance
// of 0 finds nothing.
template <class C>
int findDouble(double value, const C* list, const C* separators, double tolerance) {
  if (!list || !separators) return -1;
  const C* blank = L<C>(" ", u" ");
  MemberReader<C> reader(list, {blank, blank, nullptr, separators, nullptr, nullptr});
  while (reader.next() > 0)
    if (std::abs(Chars<C>::toDouble(reader.member()) - value) < tolerance)
      return static_cast<int>(reader.position() - list);
  return -1;
}

// The integer test of a range end: digits, one leading minus allowed.
template <class C>
bool isInteger(const C* text) {
  if (!text || !*text) return false;
  if (*text == C('-')) ++text;
  for (; *text; ++text)
    if (!Chars<C>::isDigit(*text)) return false;
  return true;
}

// A member text buffer for range parts: a "-" followed by a part read whole.
template <class C>
struct Signed {
  C* text = nullptr;
  ~Signed() { std::free(text); }
  // Allocates room for a possible sign, the part and its terminator. Call it at most once per
  // object, since an earlier buffer is not freed. An empty part still gives an allocated empty
  // text, which validRange relies on when it looks at the first character.
  bool set(const C* part, bool negative) {
    const size_t n = Chars<C>::length(part);
    text = static_cast<C*>(std::malloc((n + 2) * sizeof(C)));
    if (!text) return false;
    size_t at = 0;
    if (negative) text[at++] = C('-');
    std::copy(part, part + n + 1, text + at);
    return true;
  }
};

// Splits the text at each "-" and decides from the empty parts which dashes are signs. low and
// high work both ways: on entry they hold the limits, on return the range found. With low 1 and
// high 10, "0-5" keeps low at 1 and sets high to 5. They may have been changed even when the
// result is 0, so callers that need the old values must pass copies.
template <class C>
int validRange(const C* text, int allowSingle, int* low, int* high, int* rangeFlag) {
  if (!text) return 0;
  const C* blank = L<C>(" ", u" ");
  MemberReader<C> p1(text, {blank, blank, nullptr, L<C>("-", u"-"), nullptr, nullptr});
  p1.next();
  // Each reader starts where the one before stopped, behind the "-" that ended its part.
  MemberReader<C> p2(p1.position(), {blank, blank, nullptr, L<C>("-", u"-"), nullptr, nullptr});
  p2.next();
  MemberReader<C> p3(p2.position(), {blank, blank, nullptr, L<C>("-", u"-"), nullptr, nullptr});
  p3.next();
  auto empty = [](const C* part) { return !part || !*part; };

  Signed<C> lowText, highText;
  bool ok = true;
  // An empty first part means that the first dash is a sign. "-5-3" has the parts "", "5", "3" and
  // gives -5 to 3; "-5--2" has "", "5", "", "2", where the empty third part marks the second sign,
  // and gives -5 to -2.
  if (empty(p1.member()) && !empty(p2.member())) {
    // The text begins with a minus sign.
    ok = lowText.set(p2.member(), true);
    if (!empty(p3.member())) {
      ok = ok && highText.set(p3.member(), false);
    } else {
      MemberReader<C> p4(p3.position(), {blank, blank, nullptr, L<C>("-", u"-"), nullptr, nullptr});
      p4.next();
      // A lone negative number ("-5") is a single value, not the range up to 0.
      ok = ok && highText.set(empty(p4.member()) ? L<C>("", u"") : p4.member(),
                              !empty(p4.member()));
    }
  } else {
    ok = lowText.set(empty(p1.member()) ? L<C>("", u"") : p1.member(), false) &&
         highText.set(empty(p2.member()) ? L<C>("", u"") : p2.member(), false);
  }
  if (!ok) return 0;

  if (rangeFlag) *rangeFlag = 0;
  if (!isInteger(lowText.text)) return 0;
  const int lowEnd = Chars<C>::toInt(lowText.text);
  const int minimum = low ? *low : 0;
  // A lower end below the minimum does not reject the text; *low just stays at the minimum.
  if (low && lowEnd >= minimum) *low = lowEnd;
  if (!*highText.text) {
    // A single value is stored as both ends, and this happens before allowSingle is looked at.
    if (high) *high = lowEnd;
    return allowSingle ? 1 : 0;
  }
  if (!isInteger(highText.text)) return 0;
  const int highEnd = Chars<C>::toInt(highText.text);
  if (rangeFlag) *rangeFlag = 1;
  if (!high) return highEnd >= lowEnd ? 1 : 0;
  // The incoming *high is an upper limit only when it lies above the minimum. With both at 0,
  // "3-7" is accepted; with low 0 and high 5 it is refused, after *low has become 3 and the range
  // flag 1.
  if (*high > minimum && highEnd > *high) return 0;
  *high = highEnd;
  return 1;
}

// An integer value is tested against each member that reads as a number or range; other members,
// and every member when value is not an integer, go to the wildcard matcher. In "1-5,A*" the value
// "3" matches by number and "AB" by pattern. The first match ends the search.
template <class C>
int matchInRange(const C* list, const C* value, int level, const TokenSets<C>& sets, int* low,
                 int* high, int* rangeFlag, int caseSensitive) {
  if (!list || !value) return 0;
  if (rangeFlag) *rangeFlag = 0;
  const bool numeric = isInteger(value);
  const int number = numeric ? Chars<C>::toInt(value) : 0;
  MemberReader<C> reader(list, sets);
  while (reader.next() > 0) {
    // Fresh copies for each member keep the caller's limits in force for the whole list, as
    // validRange overwrites what it is given. The caller's variables change only on a numeric
    // match; a pattern match leaves low and high alone and the range flag at 0.
    int lo = low ? *low : 0, hi = high ? *high : 0, isRange = 0;
    if (numeric && validRange(reader.member(), 1, &lo, &hi, &isRange)) {
      // A valid range that does not contain the number is finished here and is not tried as a
      // pattern.
      if (number < lo || number > hi) continue;
      if (low) *low = lo;
      if (high) *high = hi;
      if (rangeFlag) *rangeFlag = isRange;
      return 1;
    }
    if (matchPattern(reader.member(), value, level, caseSensitive)) return 1;
  }
  return 0;
}

// size is in bytes and offset is the number that bit 0 stands for, the lowest bit of each byte
// coming first. With size 1 and offset 1, "1,3-5" sets bits 0, 2, 3 and 4, which makes the byte
// 0x1D.
template <class C>
int buildMask(unsigned char* mask, const C* text, int size, int offset) {
  if (!mask || !text) return kError;
  const int64_t bytes = std::max(size, 0);
  std::fill(mask, mask + bytes, static_cast<unsigned char>(0));
  const int64_t bits = bytes * 8;
  auto setBits = [&](int64_t from, int64_t to) {
    // The range is clipped to the mask at both ends, so numbers outside it are ignored without an
    // error. The 64-bit arithmetic keeps the subtraction of offset from overflowing.
    for (int64_t n = std::max<int64_t>(from - offset, 0); n <= to - offset && n < bits; ++n)
      mask[n / 8] |= static_cast<unsigned char>(1u << (n % 8));
  };
  MemberReader<C> reader(text, {nullptr, nullptr, L<C>(" ", u" "), L<C>(",", u","), nullptr, nullptr});
  while (reader.next() > 0) {
    const C* member = reader.member();
    // The test for an empty member is needed because all_of is true for an empty range, and "1,,2"
    // would then be handled as having a number in the middle.
    if (*member && std::all_of(member, member + Chars<C>::length(member), Chars<C>::isDigit)) {
      const int64_t n = Chars<C>::toInt(member);
      setBits(n, n);
      continue;
    }
    const C* dash = member;
    while (*dash && *dash != C('-')) ++dash;
    // The part before the "-" (the conversion stops there); none reads as 0.
    const int64_t first = dash == member ? 0 : Chars<C>::toInt(member);
    const int64_t second = *dash ? Chars<C>::toInt(dash + 1) : 0;
    // A reversed range such as "5-3" sets nothing. Since the dash marks a range here, "-5" means 0
    // to 5 and not a negative number.
    if (first < second) setBits(first, second);
  }
  return 0;
}

// Writes the set bits as numbers in rising order, with neighbouring bits joined into runs. The
// byte 0x1D with offset 1 gives "1", then ",3", then "-" at bit 3, nothing at bit 4, and the
// closing "5" after the loop: "1,3-5". An empty mask gives an empty text. No text size is passed,
// so the caller must provide enough room.
template <class C>
int buildText(C* text, const unsigned char* mask, int size, int offset) {
  if (!text || !mask) return kError;
  size_t at = 0;
  auto number = [&](int64_t n) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    for (int k = 0; k < length; ++k) text[at++] = C(digits[k]);
  };
  const int64_t bits = int64_t(std::max(size, 0)) * 8;
  int64_t previous = -2;
  bool runOpen = false;
  for (int64_t bit = 0; bit < bits; ++bit) {
    if (!(mask[bit / 8] & (1u << (bit % 8)))) continue;
    if (at == 0) {
      number(bit + offset);
    } else if (bit == previous + 1) {
      // The dash is written once when a run starts; its last number has to wait until a gap or the
      // end of the mask shows where the run stops.
      if (!runOpen) text[at++] = C('-');
      runOpen = true;
    } else {
      if (runOpen) number(previous + offset);
      runOpen = false;
      text[at++] = C(',');
      number(bit + offset);
    }
    previous = bit;
  }
  // A run that reaches the last set bit has no later gap to close it, so its end is written here.
  if (runOpen) number(previous + offset);
  text[at] = C(0);
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT char* nlString_listGetEntryA(const char* list, const char* separators, const char* quotes,
                             int index) {
  return entry(list, separators, quotes, index);
}

QV_EXPORT char16_t* nlString_listGetEntryW(const char16_t* list, const char16_t* separators,
                                 const char16_t* quotes, int index) {
  return entry(list, separators, quotes, index);
}

// Empty members between separators count, but nothing is counted after a final separator: with ","
// the list "a,,b" has 3 members and "a," has 1. Separators inside quotes do not split.
QV_EXPORT int nlString_listGetSize(const char* list, const char* separators, const char* quotes) {
  if (!list || !separators) return 0;
  MemberReader<char> reader(list, {nullptr, nullptr, nullptr, separators, nullptr, quotes});
  int count = 0;
  while (reader.next() > 0) ++count;
  return count;
}

QV_EXPORT int nlString_listIsMemberExt(const char* list, const char* value, const char* separators,
                             const char* blanks, const char* quotes, int noCase) {
  return isMember(list, value, separators, blanks, quotes, noCase != 0);
}

QV_EXPORT int nlString_listIsMemberA(const char* list, const char* value, const char* separators,
                           const char* blanks, int noCase) {
  // The null needs a type because the template deduces its character type from this argument too.
  return isMember(list, value, separators, blanks, static_cast<const char*>(nullptr),
                  noCase != 0);
}

// Compares in the current code page after narrowing all four texts, so a character it cannot hold
// takes part as "?".
QV_EXPORT int nlString_listIsMemberW(const char16_t* list, const char16_t* value,
                           const char16_t* separators, const char16_t* blanks, int noCase) {
  if (!list || !value) return 0;
  char* texts[4] = {nlString_wideToNewNarrow(list), nlString_wideToNewNarrow(value),
                    nlString_wideToNewNarrow(separators), nlString_wideToNewNarrow(blanks)};
  // A null separator or blank set is allowed and stays null, so a null result counts as a failed
  // conversion only when there was a text to convert.
  const bool converted = texts[0] && texts[1] && (texts[2] || !separators) && (texts[3] || !blanks);
  const int result =
      converted ? nlString_listIsMemberExt(texts[0], texts[1], texts[2], texts[3], nullptr, noCase)
                : 0;
  for (char* text : texts) nlString_freeNarrow(text);
  return result;
}

QV_EXPORT int nlString_listsAreSame(const char* first, const char* second, const char* separators,
                          const char* blanks, int noCase, int anyOrder) {
  if (!first || !second) return 0;
  const TokenSets<char> sets{blanks, blanks, nullptr, separators, nullptr, nullptr};
  // An empty first list is never the same as another, not even as a second empty one.
  if (MemberReader<char>(first, sets).next() == 0) return 0;
  // Order and repetition do not matter in this mode: "a,a,b" and "b,a" are the same.
  if (anyOrder) {
    // Every non-empty member of each list must be a member of the other.
    const char* lists[2][2] = {{first, second}, {second, first}};
    for (const auto& pair : lists) {
      MemberReader<char> reader(pair[0], sets);
      while (reader.next() > 0)
        if (*reader.member() && !nlString_listIsMemberA(pair[1], reader.member(), separators,
                                                        blanks, noCase))
          return 0;
    }
    return 1;
  }
  MemberReader<char> a(first, sets), b(second, sets);
  // Stays 0 when the first list holds nothing but empty members, so such a list gives 0 here.
  int same = 0;
  while (a.next() > 0) {
    if (!*a.member()) continue;
    if (b.next() == 0) return 0;
    // An unequal pair makes the lists differ.
    if (!equalMembers(a.member(), b.member(), noCase != 0)) return 0;
    same = 1;
  }
  return same;
}

QV_EXPORT int nlStringAsList_findDoubleA(double value, const char* list, const char* separators,
                               double tolerance) {
  return findDouble(value, list, separators, tolerance);
}

QV_EXPORT int nlStringAsList_findDoubleW(double value, const char16_t* list, const char16_t* separators,
                               double tolerance) {
  return findDouble(value, list, separators, tolerance);
}

// Looks at single characters and not at the structure: digits, points, commas, dashes, blanks and
// tabs pass in any arrangement, and at least one must not be a blank or tab. The list flag is set
// by a dash as well as a comma, so "-5" sets it, and it can be 1 when the result is 0.
QV_EXPORT int nlStringAsList_isNumericRange(const char* text, int* listFlag) {
  if (!text) return 0;
  if (listFlag) *listFlag = 0;
  bool any = false, only = true;
  for (; *text; ++text) {
    const char c = *text;
    if (c == ' ' || c == '\t') continue;
    any = true;
    if (c == ',' || c == '-') {
      if (listFlag) *listFlag = 1;
    } else if (!(Chars<char>::isDigit(c) || c == '.')) {
      only = false;
    }
  }
  return any && only ? 1 : 0;
}

// Set *low and *high before the call, because they are read as limits. Equal values in both leave
// the upper end unlimited.
QV_EXPORT int nlString_isValidNumericRangeA(const char* text, int allowSingle, int* low, int* high,
                                  int* rangeFlag) {
  return validRange(text, allowSingle, low, high, rangeFlag);
}

QV_EXPORT int nlString_isValidNumericRangeW(const char16_t* text, int allowSingle, int* low, int* high,
                                  int* rangeFlag) {
  return validRange(text, allowSingle, low, high, rangeFlag);
}

// The separators must not contain "-", or "1-5" would arrive as the two members "1" and "5" and
// the numbers between would not match.
QV_EXPORT int nlStringAsList_matchStringInAlphaNumericRangeA(const char* list, const char* value,
                                                   int level, const char* skip, const char* trim,
                                                   const char* remove, const char* separators,
                                                   const char* quotes, int* low, int* high,
                                                   int* rangeFlag, int caseSensitive) {
  return matchInRange(list, value, level, {skip, trim, remove, separators, nullptr, quotes}, low,
                      high, rangeFlag, caseSensitive);
}

QV_EXPORT int nlStringAsList_matchStringInAlphaNumericRangeW(
    const char16_t* list, const char16_t* value, int level, const char16_t* skip,
    const char16_t* trim, const char16_t* remove, const char16_t* separators,
    const char16_t* quotes, int* low, int* high, int* rangeFlag, int caseSensitive) {
  return matchInRange(list, value, level, {skip, trim, remove, separators, nullptr, quotes}, low,
                      high, rangeFlag, caseSensitive);
}

QV_EXPORT int nlString_buildBitMaskFromStringA(unsigned char* mask, const char* text, int size,
                                     int offset) {
  return buildMask(mask, text, size, offset);
}

QV_EXPORT int nlString_buildBitMaskFromStringW(unsigned char* mask, const char16_t* text, int size,
                                     int offset) {
  return buildMask(mask, text, size, offset);
}

QV_EXPORT int nlString_buildStringFromBitMaskA(char* text, const unsigned char* mask, int size,
                                     int offset) {
  return buildText(text, mask, size, offset);
}

QV_EXPORT int nlString_buildStringFromBitMaskW(char16_t* text, const unsigned char* mask, int size,
                                     int offset) {
  return buildText(text, mask, size, offset);
}

}  // extern "C"
