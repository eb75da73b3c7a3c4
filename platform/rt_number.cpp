// rt_number: numbers <-> text without the C locale (see the header).
#include "platform/rt_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace rt {
namespace {

// The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return, so
// this is the "C" locale's white space with no locale lookup.
bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ASCII copy of wide text; anything else becomes a character no number contains.
std::string ascii(std::u16string_view text) {
  // One byte per UTF-16 unit keeps indexes equal in both texts, so the wide overloads can hand
  // back the count of characters used unchanged.
  std::string s(text.size(), '\x7f');
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] < 0x80) s[i] = static_cast<char>(text[i]);
  return s;
}

std::u16string widen(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// Skips white space and a '+' (from_chars takes '-' only); returns where the number starts.
size_t numberStart(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // The '+' is dropped only when a character other than a sign follows. In "+-1" it stays,
  // from_chars rejects it, and the text counts as no number instead of reading as -1.
  if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-' && text[i + 1] != '+') ++i;
  return i;
}

// What strtod gives for a number too large or too small for a double.
double outOfRange(std::string_view number) {
  bool negative = !number.empty() && number.front() == '-';
  size_t e = number.find_first_of("eE");
  bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
  double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -magnitude : magnitude;
}

template <class Write>
std::string formatWith(Write&& write, size_t room) {
  std::string buf(room, '\0');
  auto r = write(buf.data(), buf.data() + buf.size());
  // to_chars writes no terminator, so r.ptr marks the length. A failed write yields an empty
  // string.
  buf.resize(r.ec == std::errc() ? static_cast<size_t>(r.ptr - buf.data()) : 0);
  return buf;
}

}  // namespace

std::string formatFixed(double value, int decimals) {
  // A negative precision counts as not given, as in printf.
  if (decimals < 0) decimals = 6;
  // The largest double has 309 integer digits.
  return formatWith([&](char* b, char* e) { return std::to_chars(b, e, value, std::chars_format::fixed, decimals); },
                         size_t(decimals) + 330);
}

std::string formatGeneral(double value, int precision) {
  if (precision < 0) precision = 6;
  return formatWith(
      [&](char* b, char* e) { return std::to_chars(b, e, value, std::chars_format::general, precision); },
      size_t(precision) + 40);
}

// The longest shortest form has 24 characters, as in "-2.2250738585072014e-308", so 40 is enough.
std::string formatShortest(double value) {
  return formatWith([&](char* b, char* e) { return std::to_chars(b, e, value); }, 40);
}

std::string formatDecimal(double value, int decimals) {
  // Must come first: "inf" and "nan" have no point and would otherwise gain ".0" below.
  if (!std::isfinite(value)) return formatShortest(value);
  std::string text = decimals >= 0 ? formatFixed(value, decimals)
                                   : formatWith([&](char* b, char* e) { return std::to_chars(b, e, value, std::chars_format::fixed); },
                                                330);
  const size_t point = text.find('.');
  // Without a point the zeros belong to the integer, so none are trimmed: 1200 with 0 decimals
  // becomes "1200.0".
  if (point == std::string::npos) {
    text += ".0";
  } else {
    size_t end = text.find_last_not_of('0');
    // The max keeps one digit after the point. In "1.000000" the last non-zero character is the
    // point itself (1), so erasing starts at 3 and leaves "1.0"; "12.500" is cut at 4 to "12.5".
    text.erase(std::max(end, point + 1) + 1);
  }
  // Tested after trimming, so that a negative value rounded to zero is caught too: -0.0001 with 3
  // decimals goes from "-0.000" to "-0.0" to "0.0".
  if (text == "-0.0") text.erase(0, 1);
  return text;
}

std::u16string formatFixedU16(double value, int decimals) { return widen(formatFixed(value, decimals)); }
std::u16string formatGeneralU16(double value, int precision) { return widen(formatGeneral(value, precision)); }

double parseLeadingDouble(std::string_view text, size_t* used) {
  size_t start = numberStart(text);
  double value = 0.0;
  auto r = std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::general);
  size_t end = static_cast<size_t>(r.ptr - text.data());
  if (r.ec == std::errc::invalid_argument) {
    // Skipped white space is not reported either, so 0 means no number, while a text "0" reports
    // 1.
    if (used) *used = 0;
    return 0.0;
  }
  // from_chars leaves value untouched on a range error but still moves r.ptr past the whole
  // number, so "1e999" reports 5 characters used.
  if (r.ec == std::errc::result_out_of_range) value = outOfRange(text.substr(start, end - start));
  if (used) *used = end;
  return value;
}

double parseLeadingDouble(std::u16string_view text, size_t* used) { return parseLeadingDouble(ascii(text), used); }

int64_t parseLeadingInt(std::string_view text, size_t* used, int base) {
  size_t start = numberStart(text);
  int64_t value = 0;
  auto r = std::from_chars(text.data() + start, text.data() + text.size(), value, base);
  if (r.ec == std::errc::invalid_argument) {
    if (used) *used = 0;
    return 0;
  }
  // A range error implies at least one digit was read, so text[start] exists; a '+' has already
  // been skipped, which leaves '-' as the only sign to look for.
  if (r.ec == std::errc::result_out_of_range)
    value = text[start] == '-' ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
  if (used) *used = static_cast<size_t>(r.ptr - text.data());
  return value;
}

int64_t parseLeadingInt(std::u16string_view text, size_t* used, int base) {
  return parseLeadingInt(ascii(text), used, base);
}

bool parseDouble(std::string_view text, double& out) {
  size_t used = 0;
  double value = parseLeadingDouble(text, &used);
  if (used == 0) return false;
  while (used < text.size() && isSpace(text[used])) ++used;
  if (used != text.size()) return false;
  // Written only after the whole text has passed, which keeps out unchanged on failure.
  out = value;
  return true;
}

bool parseDouble(std::u16string_view text, double& out) { return parseDouble(ascii(text), out); }

}  // namespace rt
