// Internal helpers shared by the qvConfig modules (not exported): the locale conversions of the
// 8-bit twins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/text/HostConvert.h"
#include "host/text/HostTypes.h"

namespace qvConfigImpl {

// 8-bit text of the current locale as wide text; null is the empty text.
inline std::u16string widen(const char* text) {
  return hostText::fromLocale(std::string_view(text ? text : ""));
}

// Wide text into locale text of at most bytes bytes with its terminator, never part of a
// character; nothing for bytes 0.
inline void copyOutNarrow(char* out, WCharCP text, size_t bytes) {
  if (bytes == 0) return;
  int limit = bytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes);
  if (mdlCnv_convertUnicodeToMultibyte(text, -1, out, limit) <= 0) out[0] = 0;
}

}  // namespace qvConfigImpl
