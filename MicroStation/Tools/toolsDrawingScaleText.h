// toolsDrawingScaleText: the text helpers the drawing-scale modules share: fixed-size settings
// texts, trimmed members of ',' lists and the allowed-values list without its brackets.
#pragma once

#include <cstring>
#include <string>
#include <vector>
#include "MicroStation/Common/mainSettings.h"
#include "platform/rt_trim.h"
#include "MicroStation/Tools/toolsTexts.h"

namespace toolsDrawingScaleText {

template <size_t N>
void set(char (&field)[N], std::string const& text) {
  std::memset(field, 0, N);
  std::strncpy(field, text.c_str(), N - 1);
}

inline std::string trimmed(std::string const& text) { return std::string(rt::trimmed(text, " \t\r\n")); }

// The members of a ',' list, blanks trimmed, empty members left out.
inline std::vector<std::string> members(const char* list) {
  std::vector<std::string> out;
  if (!list) return out;
  std::string text = list;
  for (size_t start = 0; start <= text.size();) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string m = trimmed(text.substr(start, comma - start));
    if (!m.empty()) out.push_back(m);
    start = comma + 1;
  }
  return out;
}

// The allowed-values list without its brackets ("[1, 2]" allows free entry and lists 1 and 2).
inline std::string allowedValues() {
  std::string text = trimmed(gSettings.config.cDrawingscaleValuesP ? gSettings.config.cDrawingscaleValuesP : "");
  if (!text.empty() && text.front() == '[') {
    text.erase(0, 1);
    if (!text.empty() && text.back() == ']') text.pop_back();
  }
  return text;
}
}  // namespace toolsDrawingScaleText
