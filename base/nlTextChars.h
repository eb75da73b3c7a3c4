// nlTextChars: what the base library's list and matching modules need to know about a
// character type, so each algorithm is written once for 8-bit and wide text.
//
// 8-bit text is multibyte text of the current C locale, handled byte by byte: case folding and
// classification use the runtime's one-character functions (taken on the unsigned byte), and
// codes compare as signed 8-bit values, as the library's 8-bit matchers always compared them.
// Wide text is UTF-16 and uses the platform runtime's wide functions. Internal header.
#pragma once

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "nlString.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"

namespace nlText {

template <class C>
struct Chars;

template <>
struct Chars<char> {
  static size_t length(const char* s) { return std::strlen(s); }
  static char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  static bool isAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  static int code(char c) { return static_cast<signed char>(c); }
  // Upper case in the current C locale as an unsigned code, for no-case compares.
  static unsigned fold(char c) { return static_cast<unsigned char>(upper(c)); }
  static unsigned low8(char c) { return static_cast<unsigned char>(c); }
  static const char* find(const char* text, const char* sought) {
    return std::strstr(text, sought);
  }
  static bool isAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
  static int toInt(const char* s) { return std::atoi(s); }
  static double toDouble(const char* s) { return rt::parseLeadingDouble(std::string_view(s)); }
  static int token(char* token, const char* source, const char* skip, const char* trim,
                   const char* remove, const char* separators, const char* stop,
                   const char* quotes) {
    return nlString_getTokenSizedExtA(token, source, skip, trim, remove, separators, stop,
                                      quotes, 0);
  }
};

template <>
struct Chars<char16_t> {
  static size_t length(const char16_t* s) { return rt_wcslen(s); }
  static char16_t upper(char16_t c) { return rt_towupper(c); }
  static bool isAlnum(char16_t c) { return rt_iswalnum(c) != 0; }
  static bool isDigit(char16_t c) { return rt_iswdigit(c) != 0; }
  static int code(char16_t c) { return c; }
  static unsigned fold(char16_t c) { return rt_towupper(c); }
  static unsigned low8(char16_t c) { return c & 0xFFu; }
  static const char16_t* find(const char16_t* text, const char16_t* sought) {
    return rt_wcsstr(text, sought);
  }
  static bool isAlpha(char16_t c) { return rt_iswalpha(c) != 0; }
  static int toInt(const char16_t* s) { return rt_wtoi(s); }
  static double toDouble(const char16_t* s) { return rt::parseLeadingDouble(std::u16string_view(s)); }
  static int token(char16_t* token, const char16_t* source, const char16_t* skip,
                   const char16_t* trim, const char16_t* remove, const char16_t* separators,
                   const char16_t* stop, const char16_t* quotes) {
    return nlString_getTokenSizedExtW(token, source, skip, trim, remove, separators, stop,
                                      quotes, 0);
  }
};

// The 8-bit or wide form of an ASCII literal: L<C>(" ", u" ").
template <class C>
constexpr const C* L(const char* narrow, const char16_t* wide) {
  if constexpr (sizeof(C) == 1) {
    return narrow;
  } else {
    return wide;
  }
}

// The token sets of one member read: skip, trim, remove, separators, stop and quotes (null sets
// are empty).
template <class C>
struct TokenSets {
  const C* skip = nullptr;
  const C* trim = nullptr;
  const C* remove = nullptr;
  const C* separators = nullptr;
  const C* stop = nullptr;
  const C* quotes = nullptr;
};

// Reads members of any length one after the other into a runtime-heap buffer that grows as
// needed. next() gives the characters consumed by the read (0 at the end of the text); a buffer
// that cannot be enlarged ends the reading as the end of the text does.
template <class C>
class MemberReader {
 public:
  MemberReader(const C* text, const TokenSets<C>& sets) : m_at(text), m_sets(sets) {}
  ~MemberReader() { std::free(m_member); }
  MemberReader(const MemberReader&) = delete;
  MemberReader& operator=(const MemberReader&) = delete;

  int next() {
    if (!m_at) return 0;
    const TokenSets<C>& s = m_sets;
    const int consumed =
        Chars<C>::token(nullptr, m_at, s.skip, s.trim, s.remove, s.separators, s.stop, s.quotes);
    if (consumed <= 0 || !reserve(static_cast<size_t>(consumed) + 1)) return 0;
    Chars<C>::token(m_member, m_at, s.skip, s.trim, s.remove, s.separators, s.stop, s.quotes);
    m_at += consumed;
    return consumed;
  }
  const C* member() const { return m_member; }
  const C* position() const { return m_at; }

 private:
  bool reserve(size_t n) {
    if (n <= m_capacity) return true;
    C* grown = static_cast<C*>(std::realloc(m_member, n * sizeof(C)));
    if (!grown) return false;
    m_member = grown;
    m_capacity = n;
    return true;
  }

  const C* m_at;
  TokenSets<C> m_sets;
  C* m_member = nullptr;
  size_t m_capacity = 0;
};

template <class C>
bool inSet(const C* set, C c) {
  if (!set) return false;
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

}  // namespace nlText
