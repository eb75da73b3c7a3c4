// nlMath: the base library's numeric functions (integer lists, compares, bit fields and masks,
// the point sort, number texts). Stateless; integer lists and work copies live on the runtime
// heap, never on the host allocator's.
#include "nlMath.h"

#include "host/text/HostTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "nlStatus.h"
#include "nlTextChars.h"
#include "platform/rt_format.h"

namespace {

using nlText::Chars;

using nl::kError;
// These functions work on the caller's numbers, lists, masks and texts in place or return a plain
// result. Where an export comes in an A and a W form, both call one template, and Formats supplies
// the literals and the print function for the character width. An integer list is held by the
// caller as a pointer and a count, which nlMath_addIntToList updates together. The byte extraction
// runs through the 32-bit one, and the remaining functions stand alone.
constexpr size_t kDescriptionSize = 256;
constexpr size_t kUnitMax = 63;

// The difference texts, one set per character width.
template <class C>
struct Formats;

// Both specialisations must offer the same member names, since compareAsMaster picks them by
// character type. Here the unit name passed for %s is char text, in the other one char16_t text.
template <>
struct Formats<char> {
  static constexpr const char* value = "%6.3f%s";
  static constexpr const char* units = "%6.3fPU";
  static constexpr const char* whole = "%.0f%s";
  static constexpr const char* percentWide = "%2.0f%%";
  static constexpr const char* percentNarrow = "%5.3f%%";
  static constexpr const char* masterUnit = "MU";
  template <class... A>
  static void print(char* out, const char* format, A... args) {
    rt_snprintf(out, kDescriptionSize, format, args...);
  }
};

template <>
struct Formats<char16_t> {
  static constexpr const char16_t* value = u"%6.3f%s";
  static constexpr const char16_t* units = u"%6.3fPU";
  static constexpr const char16_t* whole = u"%.0f%s";
  static constexpr const char16_t* percentWide = u"%2.0f%%";
  static constexpr const char16_t* percentNarrow = u"%5.3f%%";
  static constexpr const char16_t* masterUnit = u"MU";
  template <class... A>
  static void print(char16_t* out, const char16_t* format, A... args) {
    // A text that does not fit is cut; rt_swprintf keeps it terminated.
    rt_swprintf(out, kDescriptionSize, format, args...);
  }
};

// Both values are scaled to positional units and compared twice, rounded and exact. With a = 100,
// b = 101, scale 10 and 1 percent, T is 10.1 and the rounded difference 10 is within 10, so the
// result is 1. With 0.5 percent, T is 5.05, the result is 0 and the text is "0.990%". On a result
// of 1 the text is left untouched.
template <class C>
int compareAsMaster(double a, double b, double percent, C* text, const C* unitName,
                    double scale) {
  const double A = a * scale, B = b * scale;
  // The tolerance is a share of b's size: a negative b must not make equal values unequal.
  const double T = std::fabs(B) * percent * 0.01;
  // The rounded test accepts values that fall on the same whole unit even at 0 percent. The exact
  // test catches pairs split by rounding: 10.5 and 10.4 round to 11 and 10, but at 2 percent their
  // distance 0.1 is within 0.208.
  const double wholeA = std::floor(A + 0.5), wholeB = std::floor(B + 0.5);
  const double wholeT = std::floor(T + 0.5);
  if (wholeT >= std::fabs(wholeA - wholeB) || std::fabs(A - B) <= T) return 1;
  if (!text) return 0;

  // A longer unit name is cut to 63 characters, which leaves room for the terminator.
  C unit[kUnitMax + 1];
  const C* name = unitName ? unitName : Formats<C>::masterUnit;
  const size_t unitLength = std::min(Chars<C>::length(name), kUnitMax);
  std::copy(name, name + unitLength, unit);
  unit[unitLength] = C(0);
  using F = Formats<C>;
  // When one side rounds to 0 a percentage says nothing, so the other value is printed in master
  // units. This also keeps wholeB from being 0 in the division below.
  if (wholeA == 0) {
    F::print(text, F::value, b, unit);
  } else if (wholeB == 0) {
    F::print(text, F::value, a, unit);
  } else {
    // The size of the difference relative to b selects the form. Below 0.001 percent it would
    // print as zero, so signed positional units are shown: 1000000 against 1000001 gives "
    // 1.000PU". Above 1000 percent it is given in whole master units: 2200 against 100 at scale
    // 100 gives "-21MU". In between it is a percentage, without decimals above 5.
    const double R = std::fabs((wholeA - wholeB) / wholeB) * 100;
    if (R < 0.001) F::print(text, F::units, wholeB - wholeA);
    else if (R > 1000) F::print(text, F::whole, (wholeB - wholeA) / scale, unit);
    else F::print(text, R > 5 ? F::percentWide : F::percentNarrow, R);
  }
  return 0;
}

// With two decimals asked for, " 12.500 " is cut to "12.5" and padded to "12.50". With none,
// "3.000" becomes "3.", while "100" has no point and keeps its zeros.
template <class C>
int trimDouble(C* text, int leastDecimals) {
  if (!text || !*text) return kError;
  const size_t length = Chars<C>::length(text);
  const size_t extra = leastDecimals > 0 ? static_cast<size_t>(leastDecimals) : 0;
  // At most extra zeros are appended to at most length characters, so this size covers the result
  // and its terminator.
  C* work = static_cast<C*>(std::malloc((length + extra + 1) * sizeof(C)));
  if (!work) return 0;
  size_t start = 0, end = length;
  while (start < end && text[start] == C(' ')) ++start;
  const C* point = std::find(text + start, text + end, C('.'));
  const bool hasPoint = point != text + end;
  // Trailing zeros go only after a point, and the point itself stops the removal.
  while (end > start && (text[end - 1] == C(' ') || (hasPoint && text[end - 1] == C('0')))) --end;
  // With a point present, the removal above stops at the latest just behind it, so the count of
  // decimals below cannot wrap under 0.
  size_t n = end - start;
  std::copy(text + start, text + end, work);
  if (hasPoint)
    for (size_t decimals = end - static_cast<size_t>(point - text) - 1; decimals < extra; ++decimals)
      work[n++] = C('0');
  work[n] = C(0);
  std::copy(work, work + n + 1, text);
  std::free(work);
  return 0;
}

}  // namespace

extern "C" {

// realloc with a null list allocates a new one, so a caller starts with null and a count of 0. The
// result goes into grown first, because on failure the old block is still valid and must stay
// reachable. After a success, earlier copies of the list pointer must not be used.
QV_EXPORT int nlMath_addIntToList(int** list, int value, int* count) {
  if (!list || !count || value <= 0 || *count < 0) return kError;
  int* grown = static_cast<int*>(std::realloc(*list, (static_cast<size_t>(*count) + 1) * sizeof(int)));
  if (!grown) return kError;
  grown[*count] = value;
  *list = grown;
  ++*count;
  return 0;
}

QV_EXPORT int nlMath_isIntInList(const int* list, int count, int value) {
  if (!list || count <= 0) return 0;
  return std::find(list, list + count, value) != list + count ? 1 : 0;
}

// The count is not passed in, so the caller must reset it to 0 before adding again; otherwise the
// new list would start with elements that were never set.
QV_EXPORT int nlMath_freeIntList(int** list) {
  if (!list || !*list) return kError;
  std::free(*list);
  *list = nullptr;
  return 0;
}

// A NaN operand gives false, and so do two equal infinities, since their difference is NaN.
QV_EXPORT bool nlMath_compareDoubles(double a, double b, double tolerance) {
  return std::fabs(a - b) <= tolerance;
}

QV_EXPORT int nlMath_compareDoublesAsMasterA(double a, double b, double percent, char* text,
                                   const char* unitName, double scale) {
  return compareAsMaster(a, b, percent, text, unitName, scale);
}

QV_EXPORT int nlMath_compareDoublesAsMasterW(double a, double b, double percent, char16_t* text,
                                   const char16_t* unitName, double scale) {
  return compareAsMaster(a, b, percent, text, unitName, scale);
}

// The byte is widened without sign, so bits 8 to 31 read as 0.
QV_EXPORT int nlMath_extractBitsFromByte(unsigned char value, int first, int last) {
  return static_cast<int>(nlMath_extractBitsFromLong(value, first, last));
}

// For 0xB4, first 2 and last 5, the mask is 63, the masked value 52 and the result 13. When first
// lies above last, after the reduction modulo 32, the result is 0.
QV_EXPORT uint32_t nlMath_extractBitsFromLong(uint32_t value, int first, int last) {
  // (2 << 31) wraps to 0 in 32 bits, so a last bit of 31 keeps every bit.
  const uint32_t mask = (2u << (static_cast<unsigned>(last) & 31u)) - 1u;
  return (value & mask) >> (static_cast<unsigned>(first) & 31u);
}

// Operations on the whole mask are handled first and ignore bit; the others pass the range check
// before the second switch touches a byte.
QV_EXPORT int nlMath_setBitMask(int bit, unsigned char* mask, int length, int operation) {
  if (!mask || length <= 0) return kError;
  // Computed in 64 bits because eight times a large length does not fit an int.
  const uint64_t bits = uint64_t(length) * 8;
  // Looks at one bit at a time from either end and stops at the first one set. For the bytes 0x00,
  // 0x24 the lowest is 10 and the highest 13.
  auto scan = [&](bool fromTop) {
    for (uint64_t k = 0; k < bits; ++k) {
      const uint64_t i = fromTop ? bits - 1 - k : k;
      if (mask[i / 8] & (1u << (i % 8))) return static_cast<int>(i);
    }
    return -1;
  };
  switch (operation) {
    case NLMATH_BITMASK_SetAll: std::memset(mask, 0xFF, static_cast<size_t>(length)); return 0;
    case NLMATH_BITMASK_ClearAll: std::memset(mask, 0, static_cast<size_t>(length)); return 0;
    case NLMATH_BITMASK_InvertAll:
      for (int k = 0; k < length; ++k) mask[k] = static_cast<unsigned char>(~mask[k]);
      return 0;
    case NLMATH_BITMASK_AnySet: return scan(false) >= 0 ? 0 : kError;
    case NLMATH_BITMASK_Lowest: return scan(false);
    case NLMATH_BITMASK_Highest: return scan(true);
    default: break;
  }
  // The operations on one bit; the number is taken as unsigned, so a negative one lies beyond.
  const uint64_t at = static_cast<uint32_t>(bit);
  if (at >= bits) return kError;
  // Bit 10, for example, is the flag 4 in byte 1.
  unsigned char& byte = mask[at / 8];
  const unsigned char flag = static_cast<unsigned char>(1u << (at % 8));
  switch (operation) {
    case NLMATH_BITMASK_Set: byte |= flag; return 0;
    case NLMATH_BITMASK_Clear: byte &= static_cast<unsigned char>(~flag); return 0;
    case NLMATH_BITMASK_Invert: byte ^= flag; return 0;
    case NLMATH_BITMASK_Test: return (byte & flag) ? 0 : kError;
    default: return 0;
  }
}

QV_EXPORT int nlMath_sortPoints(double* points, int count, int key) {
  // coordinate is the offset within a triple. Keys are matched by equality, so a sum such as 5
  // selects nothing and leaves the points as they are.
  struct Key {
    int key;
    int coordinate;
    bool descending;
  };
  static constexpr Key kKeys[] = {{1, 0, false}, {2, 0, true},   {4, 1, false},
                                  {8, 1, true},  {16, 2, false}, {32, 2, true}};
  if (!points || count < 2) return 0;
  const Key* k = std::find_if(std::begin(kKeys), std::end(kKeys),
                              [key](const Key& entry) { return entry.key == key; });
  if (k == std::end(kKeys)) return 0;
  // Passes repeat until one makes no exchange: x values 3, 1, 2 become 1, 2, 3 in the first pass
  // and the second one ends the loop. The time grows with the square of count.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < count; ++i) {
      double* p = points + 3 * i;
      double* q = p + 3;
      // The comparison must stay strict: exchanging equal keys would lose their order and keep the
      // loop running forever.
      const bool outOfOrder = k->descending ? p[k->coordinate] < q[k->coordinate]
                                            : p[k->coordinate] > q[k->coordinate];
      if (outOfOrder) {
        // The whole triple moves, so that x, y and z of a point stay together.
        std::swap_ranges(p, p + 3, q);
        swapped = true;
      }
    }
  }
  return 0;
}

QV_EXPORT int nlMath_trimDoubleAsStringA(char* text, int leastDecimals) {
  return trimDouble(text, leastDecimals);
}

QV_EXPORT int nlMath_trimDoubleAsStringW(char16_t* text, int leastDecimals) {
  return trimDouble(text, leastDecimals);
}

QV_EXPORT int nlMath_convert64BitToStringA(char* text, int64_t value) {
  if (!text) return kError;
  // The most negative value has no positive counterpart in 64 bits, so negating it would overflow.
  // Its text, 20 characters and the terminator, is what sets the 21 bytes; -42 simply gives "42".
  if (value == INT64_MIN) {
    std::strcpy(text, "-9223372036854775808");
    return 0;
  }
  rt_snprintf(text, 21, "%lld", static_cast<long long>(value < 0 ? -value : value));
  return 0;
}

}  // extern "C"
