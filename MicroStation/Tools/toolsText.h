// toolsText: the small 8-bit text helpers the message and suggestion modules share.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "host/text/HostStrings.h"

namespace toolsText {

// Locale text widened (null: empty).
inline std::u16string wide(const char* text) { return WString(text ? text : "", HOST_CHARENCODING_Locale).str(); }
inline std::u16string wide(std::string_view text) { return wide(std::string(text).c_str()); }

// Copies at most size - 1 bytes of text and the terminator.
inline void copyCut(char* out, std::string_view text, size_t size) {
  const size_t n = std::min(text.size(), size - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace toolsText
