// Internal to the qvString family (not exported): reading the numeric range members "a-b" of
// integer lists, shared by the bit-mask lists and the fixed-buffer list functions, and writing
// the members of real-number range lists, shared by the fixed-buffer and the growing lists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "host/text/HostTypes.h"

namespace qvStringRange {

// Reads an integer with an optional leading '-' at *p (values saturate far beyond 32 bits);
// false when no digit follows.
inline bool readInteger(WCharCP* p, int64_t* value) {
  WCharCP q = *p;
  bool negative = *q == u'-';
  if (negative) ++q;
  if (*q < u'0' || *q > u'9') return false;
  int64_t v = 0;
  for (; *q >= u'0' && *q <= u'9'; ++q)
    if (v < INT32_MAX) v = v * 10 + (*q - u'0');
  *value = negative ? -v : v;
  *p = q;
  return true;
}

// How a member reads as a range: the first number (its optional leading '-' included), its
// digits, then '-' and a second number.
enum class Range { Valid, OpenEnded, Invalid };

// A range member "a-b" with its bounds ordered; OpenEnded for a first number followed by a '-'
// with nothing after it.
inline Range readRange(WCharCP token, int64_t* low, int64_t* high) {
  WCharCP p = token;
  if (!readInteger(&p, low) || *p != u'-') return Range::Invalid;
  if (!p[1]) return Range::OpenEnded;
  ++p;
  if (!readInteger(&p, high)) return Range::Invalid;
  if (*low > *high) std::swap(*low, *high);
  return Range::Valid;
}

// The member text of a real range: low alone when it is not below high, else "low-high". Each
// bound is written with the decimals and at least one decimal kept, or with workingUnits as the
// host's working-unit text of a distance in UORs trimmed to one decimal, and cut to boundLimit
// characters. False when a bound cannot be written (qvStringFixed.cpp).
bool rangeMemberText(double low, double high, int decimals, bool workingUnits, size_t boundLimit,
                     std::u16string* member);

}  // namespace qvStringRange
