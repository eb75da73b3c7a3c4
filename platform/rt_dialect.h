// rt_dialect: the MSVC rules for format directives shared by rt_format and rt_scan.
//
// Internal to libplatform (nothing here is exported): the size modifiers and the width each gives
// an integer, the rule that decides whether a %c/%s/%[ conversion handles wide or narrow text,
// the "C" locale numbers are read and written in, and the small pieces both engines use (the
// copied argument list, decimal widths, the body of a variadic twin). Both engines are templates
// over the text unit (char16_t or char).
#pragma once

#include <locale.h>

#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace rt::dialect {

// A format or text unit as an unsigned value (a char of 0x80 and above is not negative).
template <class C>
char32_t unit(C c) {
  return static_cast<std::make_unsigned_t<C>>(c);
}

// The argument list, copied so that the caller's va_list is left as it was.
struct Args {
  va_list ap;
  explicit Args(va_list src) { va_copy(ap, src); }
  ~Args() { va_end(ap); }
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
};

// Reads a decimal number of at most INT_MAX; false on overflow.
template <class C>
bool readNumber(const C*& p, int& value) {
  long long v = 0;
  while (unit(*p) >= '0' && unit(*p) <= '9') {
    v = v * 10 + (unit(*p) - '0');
    if (v > INT_MAX) return false;
    ++p;
  }
  value = static_cast<int>(v);
  return true;
}

enum class Size { None, HH, H, L, LL, LongDouble, W, Ptr, I32, I64, J, Z, T };

// Reads a size modifier at p (advancing past it); Size::None when there is none. The spellings
// are I64, I32, hh, ll, h, l, L, w, I, j, z and t; the longest one that is there counts, so
// "I64" wins over "I" and "hh" over "h".
template <class C>
Size parseSize(const C*& p) {
  auto take = [&p](size_t n, Size s) {
    p += n;
    return s;
  };
  switch (unit(p[0])) {
    case 'I':
      if (unit(p[1]) == '6' && unit(p[2]) == '4') return take(3, Size::I64);
      if (unit(p[1]) == '3' && unit(p[2]) == '2') return take(3, Size::I32);
      return take(1, Size::Ptr);
    case 'h': return unit(p[1]) == 'h' ? take(2, Size::HH) : take(1, Size::H);
    case 'l': return unit(p[1]) == 'l' ? take(2, Size::LL) : take(1, Size::L);
    case 'L': return take(1, Size::LongDouble);
    case 'w': return take(1, Size::W);
    case 'j': return take(1, Size::J);
    case 'z': return take(1, Size::Z);
    case 't': return take(1, Size::T);
    default: return Size::None;
  }
}

// Bits an integer conversion stores or reads. Windows long (`l`) is 32 bits; `I`, `z`, `t` are
// pointer-sized; `L` on an integer is taken as 64 bits.
inline int intBits(Size s) {
  switch (s) {
    case Size::HH: return 8;
    case Size::H: return 16;
    case Size::None:
    case Size::L:
    case Size::I32: return 32;
    default: return 64;
  }
}

// What a conversion handles.
enum class Kind { Signed, Unsigned, Pointer, Float, Char, String, Set, Count, Percent };

// Whether a size modifier may go with a conversion of this kind (`w` only with text, `%p` with
// none; `%n` takes the integer sizes).
inline bool sizeFits(Kind kind, Size s) {
  switch (kind) {
    case Kind::Signed:
    case Kind::Unsigned:
    case Kind::Count: return s != Size::W;
    case Kind::Pointer: return s == Size::None;
    case Kind::Float: return s == Size::None || s == Size::L || s == Size::LongDouble;
    case Kind::Char:
    case Kind::String:
    case Kind::Set: return s == Size::None || s == Size::H || s == Size::L || s == Size::W;
    case Kind::Percent: return true;
  }
  return false;
}

// The entry of a conversion table (entries with a `conv` character) for conversion c.
template <class Entry, size_t N>
const Entry* findConversion(const Entry (&table)[N], char32_t c) {
  for (const Entry& e : table)
    if (static_cast<char32_t>(e.conv) == c) return &e;
  return nullptr;
}

// Whether a %c/%s/%[ conversion (lower case) or %C/%S (upper case) handles wide text: `h`
// forces narrow, `l`/`w` wide; otherwise lower case follows the function's own width and upper
// case is the other one.
inline bool textIsWide(char conv, Size s, bool wideFunction) {
  if (s == Size::H) return false;
  if (s == Size::L || s == Size::W) return true;
  bool upper = conv == 'C' || conv == 'S';
  return upper ? !wideFunction : wideFunction;
}

// The "C" locale, for reading and writing numbers with '.' whatever locale the process runs in.
// Null when it cannot be created (the caller then uses the current locale).
inline locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return loc;
}

}  // namespace rt::dialect

// The body of a variadic twin: calls `call` with the arguments after `last` as `ap`.
#define RT_WITH_VA_LIST(last, call) \
  va_list ap;                       \
  va_start(ap, last);               \
  int result = call;                \
  va_end(ap);                       \
  return result
