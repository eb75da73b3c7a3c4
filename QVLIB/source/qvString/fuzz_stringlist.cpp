// Fuzz target: list strings from outside input (configuration values, feature settings) through
// the string-as-list walks and the list rewriters that work in caller buffers. Each rewriter gets
// a buffer of exactly the size it is promised, so a write past it is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rt_convert.h"
#include "qvString/qvString.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringFixed.h"

namespace {

constexpr const char16_t* kComma = u",";
constexpr const char16_t* kBlanks = u" \t";
constexpr const char16_t* kQuote = u"\"";

// A heap copy of the text in a buffer of exactly units characters (text cut to fit).
std::vector<WChar> exactCopy(std::u16string const& text, size_t units) {
  std::vector<WChar> buffer(units, 0);
  size_t n = std::min(text.size(), units - 1);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), buffer.begin());
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text = rt::fromUtf8(std::string(reinterpret_cast<const char*>(data), size));
  if (text.size() > 511) text.resize(511);
  text.erase(std::find(text.begin(), text.end(), u'\0'), text.end());
  const WChar* list = text.c_str();

  qvStringAsList_getCount(list, kComma, kQuote, true);
  qvStringAsList_countAllMembersOfIntRangeList(list, kComma, kQuote, kBlanks, kBlanks);
  int low = 0, high = 0;
  qvStringAsList_isValidNumericRange(list, &low, &high);
  bool matched = false;
  WCharCP member = nullptr;
  for (int level = 0; level <= 3; ++level) {
    qvStringAsList_matchWithWildcards(&matched, &member, list, u"WALL-01", static_cast<QVSTRING_WILDCARD_Level>(level),
                                      kBlanks, kBlanks, nullptr, kComma, kQuote, false);
  }
  bool isRange = false;
  qvStringAsList_matchStringInAlphaNumericRange(list, u"12", QVSTRING_WILDCARD_Sets, kBlanks, kBlanks, nullptr, kComma,
                                                kQuote, &low, &high, &isRange, true);

  uint8_t mask[32];
  qvString_buildBitMaskFromString(mask, list, sizeof mask, -5);
  std::vector<WChar> masked(sizeof mask * 8 * 12 + 1, 0);
  qvString_buildStringFromBitMask(masked.data(), mask, sizeof mask, -5);

  std::vector<WChar> grouped = exactCopy(text.substr(0, 255), 256);
  qvString_formatNumberWithSeparator(grouped.data(), u',', 2);

  // The compressed form is promised to fit the list it comes from; wide spans are left out so
  // that a run stays quick (the mask spans the whole range).
  qvStringFixed_listFindNumericRangeLowHigh(list, &low, &high);
  if (static_cast<int64_t>(high) - low < 100000) {
    std::vector<WChar> numeric = exactCopy(text, text.size() + 1);
    qvStringFixed_listFormatNumericRange(numeric.data(), 0, 0);
  }
  std::vector<WChar> mixed = exactCopy(text, 256);
  qvStringFixed_listFormatAlphaNumericRange(mixed.data(), 0, 200, true, false, 255);
  std::vector<WChar> ranges = exactCopy(text, 512);
  qvStringFixed_listFormatDoubleRange(ranges.data(), false);
  std::vector<WChar> scaled = exactCopy(text, 201);
  qvStringAsList_fixedScaleDoubleRange(scaled.data(), 200, 2.5, false);
  return 0;
}
