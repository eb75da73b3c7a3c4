// rt_trim: text without the blanks around it, the one form every module uses. Blanks are space
// and tab unless the caller names others (line ends, for a line read from a file).
#pragma once

#include <string_view>

namespace rt {

inline constexpr std::u16string_view kBlanks16 = u" \t";
inline constexpr std::string_view kBlanks8 = " \t";

inline std::u16string_view trimmed(std::u16string_view s, std::u16string_view blanks = kBlanks16) {
  size_t b = s.find_first_not_of(blanks);
  if (b == std::u16string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

inline std::string_view trimmed(std::string_view s, std::string_view blanks = kBlanks8) {
  size_t b = s.find_first_not_of(blanks);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Text without the leading characters of front and the trailing ones of back (a line whose text
// may begin with a line end, which only the end loses).
inline std::u16string_view trimmed(std::u16string_view s, std::u16string_view front, std::u16string_view back) {
  size_t b = s.find_first_not_of(front);
  if (b == std::u16string_view::npos) return {};
  size_t e = s.find_last_not_of(back);
  if (e == std::u16string_view::npos || e < b) return {};
  return s.substr(b, e - b + 1);
}

}  // namespace rt
