// qvStringMatchRanges: numeric range members ("4", "-3", "2-7", "-5--1") read with the token
// reader and checked against the bounds already found.
#include "qvString/qvStringMatch.h"

#include <cstdint>
#include <string>

#include "platform/rt_string.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTextCore.h"

namespace {

// --- numeric range members ---------------------------------------------------------------------

constexpr size_t kRangeTokenChars = 63;

uint64_t asUnsigned(int v) { return static_cast<uint64_t>(static_cast<int64_t>(v)); }

bool isInteger(const WChar* s) { return qvStringMatch_isNumeric(s, true, false, true); }

bool parseRangeMember(WCharCP text, bool allowSingle, int* low, int* high, bool* isRange) {
  if (!text) return false;
  WChar token[4][kRangeTokenChars + 1];
  size_t pos = 0;
  for (auto& t : token) {
    t[0] = u'\0';
    pos += qvStringToken_getTTokenN(t, text + pos, u" \t", u" \t", nullptr, u"-", nullptr, kRangeTokenChars);
  }
  // A leading '-' belongs to the first number; a second '-' after it to the second number.
  std::u16string first = token[0], second = token[1];
  if (first.empty() && !second.empty()) {
    first = u"-" + second;
    // A lone negative number stays a single number: the '-' goes to the second number only when a
    // fourth token follows it.
    second = token[2][0] || !token[3][0] ? std::u16string(token[2]) : u"-" + std::u16string(token[3]);
  }
  if (first.empty() || !isInteger(first.c_str())) return false;
  const int lowValue = rt_wtoi(first.c_str());
  const int lowEntry = low ? *low : 0;
  if (low && !(asUnsigned(lowValue) < asUnsigned(lowEntry))) *low = lowValue;
  if (second.empty()) {
    if (high) *high = lowValue;
    return allowSingle;
  }
  if (!isInteger(second.c_str())) return false;
  const int highValue = rt_wtoi(second.c_str());
  if (isRange) *isRange = true;
  if (!high) return lowValue <= highValue;
  if (*high > lowEntry && asUnsigned(highValue) > asUnsigned(*high)) return false;
  *high = highValue;
  return true;
}

}  // namespace

extern "C" {

QV_EXPORT bool qvStringMatch_isValidNumericRange(WCharCP text, bool allowSingle, int* low, int* high, bool* isRange) {
  if (isRange) *isRange = false;
  return qvText::guarded(false, [&] { return parseRangeMember(text, allowSingle, low, high, isRange); });
}

}  // extern "C"
