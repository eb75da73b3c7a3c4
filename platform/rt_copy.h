// rt_copy: copies of text into fixed fields, the one form every module uses.
//
// strncpy's own meaning (at most n bytes, the rest of the n zero-filled, no terminator of its
// own) without its warning, and the field setter the settings records use: the whole field
// cleared, then at most size - 1 bytes, so the field always ends in a terminator.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace rt {

// At most n bytes of src into dst, the rest of the n bytes zero (strncpy).
inline void copyPadded(char* dst, const char* src, size_t n) {
  size_t length = src ? strnlen(src, n) : 0;
  if (length) std::memcpy(dst, src, length);
  std::memset(dst + length, 0, n - length);
}

// The field cleared and the text (null: empty) copied, cut to leave the terminator.
template <size_t N>
void setText(char (&field)[N], const char* text) {
  copyPadded(field, text, N - 1);
  field[N - 1] = 0;
}

// The same for a field given by its address and width in bytes.
inline void setText(char* field, size_t width, const char* text) {
  if (!field || width == 0) return;
  copyPadded(field, text, width - 1);
  field[width - 1] = 0;
}

// The whole text into a buffer of size units with its terminator; false, the buffer emptied, when
// it does not fit (never a cut text).
inline bool copyWhole(std::u16string_view text, char16_t* out, size_t size) {
  if (!out || size == 0) return false;
  if (text.size() >= size) {
    out[0] = u'\0';
    return false;
  }
  text.copy(out, text.size());
  out[text.size()] = u'\0';
  return true;
}

}  // namespace rt
