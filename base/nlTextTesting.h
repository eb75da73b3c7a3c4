// Test support for the base library's text modules: the wide form of a UTF-8 test text, and a
// test text in writable 8-bit and wide buffers for the functions that rewrite in place.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/rt_convert.h"

namespace nlTextTesting {

inline std::u16string W(const char* utf8) { return rt::fromUtf8(utf8); }

// The wide form of an optional text: null stays null.
struct Wide {
  explicit Wide(const char* s) : null(!s), text(s ? W(s) : u"") {}
  const char16_t* get() const { return null ? nullptr : text.c_str(); }
  bool null;
  std::u16string text;
};

// One text in both forms, with room for it to grow.
struct Buffers {
  explicit Buffers(const char* utf8) {
    std::strncpy(narrow, utf8, sizeof narrow - 1);
    const std::u16string w = W(utf8);
    std::copy(w.begin(), w.begin() + std::min(w.size(), std::size(wide) - 1), wide);
  }
  char narrow[4096] = {};
  char16_t wide[4096] = {};
};

}  // namespace nlTextTesting
