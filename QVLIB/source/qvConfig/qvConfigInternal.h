// Internal helpers shared by the qvConfig modules (not exported): the locale conversions of the
// 8-bit twins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/text/HostConvert.h"
#include "host/text/HostTypes.h"
#include "platform/rt_convert.h"

namespace qvConfigImpl {

// Wide text into locale text of at most bytes bytes with its terminator, never part of a
// character; nothing for bytes 0.
inline void copyOutNarrow(char* out, WCharCP text, size_t bytes) {
  if (bytes == 0) return;
  int limit = bytes > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes);
  if (mdlCnv_convertUnicodeToMultibyte(text, -1, out, limit) <= 0) out[0] = 0;
}

}  // namespace qvConfigImpl
