// Copying host text into a caller's fixed buffer, the one rule every name getter follows: at
// most maxChars - 1 characters and a terminator; 32768 for a missing buffer or no room.
#pragma once

#include <algorithm>
#include <cstring>

#include "host/dgn/DgnTypes.h"
#include "platform/rt_string.h"

namespace dgnText {

inline int copyOut(WCharCP text, WCharP out, int maxChars) {
  if (!out || maxChars <= 0) return DGN_ERROR;
  size_t n = std::min<size_t>(text ? rt_wcslen(text) : 0, size_t(maxChars - 1));
  if (n) std::memcpy(out, text, n * sizeof(WChar));
  out[n] = 0;
  return DGN_SUCCESS;
}

}  // namespace dgnText
