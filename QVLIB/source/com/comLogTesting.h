// Test support for logs: the time texts a log line starts with ("Tue Mar  5 14:07:09 2024")
// replaced by TIME, so logs compare byte for byte.
#pragma once

#include <cctype>
#include <string>

namespace comLogTesting {

inline std::string masked(const std::string& log) {
  static const char shape[] = "Xxx Xxx _d dd:dd:dd dddd";
  const size_t width = sizeof shape - 1;
  auto fits = [&](size_t at) {
    for (size_t i = 0; i < width; ++i) {
      const unsigned char c = static_cast<unsigned char>(log[at + i]);
      const char s = shape[i];
      const bool ok = s == 'X'   ? std::isupper(c) != 0
                      : s == 'x' ? std::islower(c) != 0
                      : s == 'd' ? std::isdigit(c) != 0
                      : s == '_' ? c == ' ' || std::isdigit(c) != 0
                                 : c == static_cast<unsigned char>(s);
      if (!ok) return false;
    }
    return true;
  };
  std::string out;
  for (size_t at = 0; at < log.size();) {
    if (at + width <= log.size() && fits(at)) {
      out += "TIME";
      at += width;
    } else {
      out += log[at++];
    }
  }
  return out;
}

}  // namespace comLogTesting
