// fileCSVInternal: the helpers the exporter, importer and guesser share: trimming, unquoting,
// the value-and-range split on std::string, and UTF-8 / wide conversion of column texts.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace fileCSV {

inline constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text, std::string_view what = kBlanks);
// Trimmed, then the qualifier taken off when the text is enclosed in it ("" doubled inside read as
// one).
std::string unquoted(std::string_view text, std::string_view qualifier);
// Splits an unquoted, trimmed text in "value [range]" notation; false (value = the text) when it
// is not in the notation.
bool splitValueAndRange(std::string_view text, std::string& value, std::string& range);
// The text of a label in a table, or the label itself.
std::string separatorOf(std::string_view label);
std::string qualifierOf(std::string_view label);
std::string commentOf(std::string_view label);
// Copies text into out (size units with the terminator), cut to fit.
inline void copyWideCut(char16_t* out, size_t size, std::u16string_view text) {
  if (!out || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
}

}  // namespace fileCSV
