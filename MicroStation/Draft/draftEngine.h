// draftEngine: the text helpers the drafting modules share: key-in words compared without case,
// trimming, CSV quote removal, line-spacing names, and the one sender of drafting key-ins (the
// host's synchronized queue, at the end, normal or literal source).
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "host/text/HostTypes.h"

namespace draftEngine {

// Whether text begins with word, ignoring case.
QV_EXPORT bool startsWith(std::u16string const& text, WCharCP word);
// Blanks, tabs and line ends removed at both ends.
QV_EXPORT std::u16string trimmed(std::u16string const& text);
// Sends one key-in (at most 1023 characters): literal ones with input source 400, others 418.
QV_EXPORT void send(std::u16string const& keyin, bool literal);
// Single and double quotes removed by CSV rules (a doubled quote inside quotes stays as one).
QV_EXPORT std::u16string withoutQuotes(std::u16string const& text);
// "Exact" 0, "Automatic" 1, "From Line Top" 2, "At Least" 3, anything else 0.
QV_EXPORT int lineSpacingType(std::u16string const& name);
// Digits, optionally '.' and a leading '-': a name the host would read as a level number.
QV_EXPORT bool isNumericName(std::u16string const& name);

// Copies at most limit bytes of src (cut at its terminator) into dst, which holds dstSize bytes,
// and terminates it; the rest of dst is zeroed.
inline void copyBounded(char* dst, size_t dstSize, const char* src, size_t limit) {
  if (!dst || !dstSize) return;
  std::memset(dst, 0, dstSize);
  if (!src) return;
  const size_t n = std::min(::strnlen(src, limit), dstSize - 1);
  std::memcpy(dst, src, n);
}

}  // namespace draftEngine
