// rt_format: the MSVC printf family on UTF-16 and 8-bit text (dialect described in rt_format.h).
//
// One engine, `formatText`, parses the format and writes into a sink, a template argument so
// that its calls are direct; the unit is char16_t for the wide functions and char for the 8-bit
// ones. A sink counts every unit the text has and stores what its destination takes (a bounded
// buffer, nothing, or a string for a stream); the exported functions differ only in how they
// size, terminate and report that count. Numbers are produced as ASCII and widened;
// floating-point digits come from std::to_chars, which writes what the C library writes in the
// "C" locale, and from the C library itself under that locale for the forms to_chars has not
// (%a, '#', a rounding mode other than to nearest).
#include "platform/rt_format.h"

#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/rt_convert.h"
#include "platform/rt_dialect.h"
#include "platform/rt_string.h"

namespace {

using rt::dialect::Args;
using rt::dialect::Kind;
using rt::dialect::readNumber;
using rt::dialect::Size;
using rt::dialect::unit;

// --- sinks -----------------------------------------------------------------------------------

template <class C>
class Sink {
 public:
  using Unit = C;
  virtual ~Sink() = default;
  void put(const C* s, size_t n) {
    if (n && wantsMore()) store(s, n);
    total_ += n;
  }
  void fill(C c, size_t n) {
    if (!n) return;
    C chunk[64];
    std::fill(chunk, chunk + std::min<size_t>(n, 64), c);
    while (n && wantsMore()) {
      size_t k = std::min<size_t>(n, 64);
      put(chunk, k);
      n -= k;
    }
    total_ += n;
  }
  // ASCII text (numbers, "(null)", ...) widened to the output unit.
  void putAscii(const char* s, size_t n) {
    if constexpr (std::is_same_v<C, char>) {
      put(s, n);
    } else {
      C chunk[64];
      while (n) {
        size_t k = std::min<size_t>(n, 64);
        for (size_t i = 0; i < k; ++i) chunk[i] = static_cast<unsigned char>(s[i]);
        put(chunk, k);
        s += k;
        n -= k;
      }
    }
  }
  size_t total() const { return total_; }

 protected:
  virtual bool wantsMore() const { return true; }
  virtual void store(const C* s, size_t n) = 0;

 private:
  size_t total_ = 0;
};

// Stores the first `cap` units into buf; counts the rest. cap 0 only counts.
template <class C>
class BufferSink final : public Sink<C> {
 public:
  BufferSink(C* buf, size_t cap) : buf_(buf), cap_(buf ? cap : 0) {}
  size_t stored() const { return used_; }

 protected:
  bool wantsMore() const override { return used_ < cap_; }
  void store(const C* s, size_t n) override {
    size_t k = std::min(n, cap_ - used_);
    std::memcpy(buf_ + used_, s, k * sizeof(C));
    used_ += k;
  }

 private:
  C* buf_;
  size_t cap_;
  size_t used_ = 0;
};

template <class C>
class StringSink final : public Sink<C> {
 public:
  std::basic_string<C> text;

 protected:
  void store(const C* s, size_t n) override { text.append(s, n); }
};

// --- the format directive -----------------------------------------------------------------------

struct Directive {
  bool left = false, plus = false, space = false, alt = false, zero = false;
  size_t width = 0;
  int prec = -1;  // -1: none
  Size size = Size::None;
  char conv = 0;
  Kind kind = Kind::Percent;
};

struct Conversion {
  char conv;
  Kind kind;
};
constexpr Conversion kConversions[] = {
    {'d', Kind::Signed},   {'i', Kind::Signed},   {'u', Kind::Unsigned}, {'o', Kind::Unsigned},
    {'x', Kind::Unsigned}, {'X', Kind::Unsigned}, {'e', Kind::Float},    {'E', Kind::Float},
    {'f', Kind::Float},    {'F', Kind::Float},    {'g', Kind::Float},    {'G', Kind::Float},
    {'a', Kind::Float},    {'A', Kind::Float},    {'c', Kind::Char},     {'C', Kind::Char},
    {'s', Kind::String},   {'S', Kind::String},   {'p', Kind::Pointer},  {'n', Kind::Count},
    {'%', Kind::Percent},
};

struct Flag {
  char c;
  bool Directive::*field;
};
constexpr Flag kFlags[] = {
    {'-', &Directive::left}, {'+', &Directive::plus}, {' ', &Directive::space},
    {'#', &Directive::alt},  {'0', &Directive::zero},
};

const Flag* findFlag(char32_t c) {
  if (c > ' ' + 16) return nullptr;  // every flag lies in ' '..'0'
  for (const Flag& f : kFlags)
    if (static_cast<char32_t>(f.c) == c) return &f;
  return nullptr;
}

// The conversion table by character, so a directive's conversion is one look-up.
struct ConversionIndex {
  signed char entry[128];
  constexpr ConversionIndex() : entry{} {
    for (signed char& e : entry) e = -1;
    for (size_t k = 0; k < sizeof kConversions / sizeof kConversions[0]; ++k)
      entry[static_cast<unsigned char>(kConversions[k].conv)] = static_cast<signed char>(k);
  }
  const Conversion* find(char32_t c) const {
    return c < 128 && entry[c] >= 0 ? &kConversions[entry[c]] : nullptr;
  }
};
constexpr ConversionIndex kConversionIndex;

// Parses flags, width, precision, size and conversion after the '%'. False for a format the
// runtime refuses.
template <class C>
bool parseDirective(const C*& p, Args& args, Directive& dir) {
  while (const Flag* f = findFlag(unit(*p))) {
    dir.*f->field = true;
    ++p;
  }
  if (unit(*p) == '*') {
    ++p;
    int w = va_arg(args.ap, int);
    if (w < 0) {
      if (w == INT_MIN) return false;
      dir.left = true;
      w = -w;
    }
    dir.width = static_cast<size_t>(w);
  } else {
    if (unit(*p) >= '1' && unit(*p) <= '9') {
      int w = 0;
      if (!readNumber(p, w)) return false;
      dir.width = static_cast<size_t>(w);
    }
  }
  if (unit(*p) == '.') {
    ++p;
    if (unit(*p) == '*') {
      ++p;
      int pr = va_arg(args.ap, int);
      dir.prec = pr < 0 ? -1 : pr;
    } else {
      int pr = 0;
      if (!readNumber(p, pr)) return false;
      dir.prec = pr;
    }
  }
  dir.size = rt::dialect::parseSize(p);
  char32_t c = unit(*p);
  if (!c) return false;
  ++p;
  const Conversion* k = kConversionIndex.find(c);
  // %n is refused by the runtime.
  if (!k || k->kind == Kind::Count || !rt::dialect::sizeFits(k->kind, dir.size)) return false;
  dir.conv = k->conv;
  dir.kind = k->kind;
  return true;
}

// --- output of one field ---------------------------------------------------------------------

// [spaces][prefix][zeros][body][spaces] with the spaces making up the width. With the 0 flag
// (and no -) the padding is zeros after the prefix instead of leading spaces.
template <class Out, class Body>
void emitField(Out& out, const Directive& dir, const char* prefix, size_t prefixLen, size_t zeros,
               const Body* body, size_t bodyLen, bool zeroPads) {
  using C = typename Out::Unit;
  size_t len = prefixLen + zeros + bodyLen;
  size_t pad = dir.width > len ? dir.width - len : 0;
  if (pad && zeroPads && dir.zero && !dir.left) {
    zeros += pad;
    pad = 0;
  }
  // A short field is assembled here and handed to the sink in one call.
  if (pad + len <= 64) {
    C field[64];
    C* w = field;
    if (!dir.left) w = std::fill_n(w, pad, C(' '));
    for (size_t i = 0; i < prefixLen; ++i) *w++ = static_cast<unsigned char>(prefix[i]);
    w = std::fill_n(w, zeros, C('0'));
    for (size_t i = 0; i < bodyLen; ++i) *w++ = static_cast<C>(static_cast<std::make_unsigned_t<Body>>(body[i]));
    if (dir.left) w = std::fill_n(w, pad, C(' '));
    out.put(field, static_cast<size_t>(w - field));
    return;
  }
  if (!dir.left) out.fill(C(' '), pad);
  out.putAscii(prefix, prefixLen);
  out.fill(C('0'), zeros);
  if constexpr (std::is_same_v<Body, C>)
    out.put(body, bodyLen);
  else
    out.putAscii(body, bodyLen);
  if (dir.left) out.fill(C(' '), pad);
}

// Sign-extends (isSigned) or masks a value read or parsed as 64 bits to the given width.
uint64_t narrowTo(uint64_t v, int bits, bool isSigned) {
  if (bits >= 64) return v;
  uint64_t mask = (uint64_t{1} << bits) - 1;
  v &= mask;
  if (isSigned && (v >> (bits - 1)) & 1) v |= ~mask;
  return v;
}

uint64_t readInteger(Args& args, const Directive& dir, bool isSigned) {
  int bits = rt::dialect::intBits(dir.size);
  uint64_t v = bits == 64 ? static_cast<uint64_t>(va_arg(args.ap, long long))
                          : static_cast<uint64_t>(static_cast<int64_t>(va_arg(args.ap, int)));
  return narrowTo(v, bits, isSigned);
}

template <class Out>
void formatInteger(Out& out, const Directive& dir, uint64_t v, bool isSigned) {
  char prefix[3];
  size_t prefixLen = 0;
  if (isSigned) {
    if (static_cast<int64_t>(v) < 0) {
      prefix[prefixLen++] = '-';
      v = 0 - v;
    } else if (dir.plus) {
      prefix[prefixLen++] = '+';
    } else if (dir.space) {
      prefix[prefixLen++] = ' ';
    }
  }
  unsigned base = 10;
  const char* digitSet = "0123456789abcdef";
  if (dir.conv == 'o') base = 8;
  if (dir.conv == 'x' || dir.conv == 'X') {
    base = 16;
    if (dir.conv == 'X') digitSet = "0123456789ABCDEF";
    if (dir.alt && v != 0) {
      prefix[prefixLen++] = '0';
      prefix[prefixLen++] = dir.conv;
    }
  }
  char digits[24];
  char* const end = digits + sizeof digits;
  char* q = end;
  // Constant divisors: shifts for 16 and 8, a multiplication for 10 (a division by a variable
  // base costs more than the rest of a short conversion).
  if (base == 16)
    for (uint64_t t = v; t; t >>= 4) *--q = digitSet[t & 15];
  else if (base == 8)
    for (uint64_t t = v; t; t >>= 3) *--q = digitSet[t & 7];
  else
    for (uint64_t t = v; t; t /= 10) *--q = digitSet[t % 10];
  if (v == 0 && dir.prec != 0) *--q = '0';
  const size_t n = static_cast<size_t>(end - q);
  size_t prec = dir.prec < 0 ? 0 : static_cast<size_t>(dir.prec);
  // The alternative octal form starts with a zero digit.
  if (dir.conv == 'o' && dir.alt && (n == 0 || *q != '0')) prec = std::max(prec, n + 1);
  size_t zeros = prec > n ? prec - n : 0;
  emitField(out, dir, prefix, prefixLen, zeros, q, n, dir.prec < 0);
}

template <class Out>
void formatPointer(Out& out, const Directive& dir, const void* ptr) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(ptr)));
  emitField(out, dir, "", 0, 0, digits, 16, false);
}

// The spelling of infinity and NaN (lower-case forms; the upper-case conversions upper them).
const char* specialText(double d) {
  if (std::isinf(d)) return "inf";
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  const uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t quietBit = uint64_t{1} << 51;
  if (!(mantissa & quietBit)) return "nan(snan)";
  if (std::signbit(d) && mantissa == quietBit) return "nan(ind)";
  return "nan";
}

// %.<prec>f of a finite number by exact integer arithmetic, the common case of a moderate
// number and a few decimals: d is m * 2^e exactly, so d * 10^prec is m * 10^prec * 2^e, whose
// nearest integer (ties to even, as printf rounds) is worked out in 128 bits; its digits with the
// decimal point prec places from the right are the text. Null where the numbers do not fit (the
// caller then takes the general route).
char* fixedExact(char* out, char* end, double d, int prec) {
  if (prec > 19) return nullptr;
  int e = 0;
  const double frac = std::frexp(std::fabs(d), &e);  // |d| = frac * 2^e, frac in [0.5, 1)
  // m = frac * 2^53 is the 53-bit integer significand; |d| = m * 2^(e - 53).
  const uint64_t m = static_cast<uint64_t>(std::ldexp(frac, 53));
  int shift = e - 53;
  if (shift < -116 || shift > 0) return nullptr;
  static constexpr uint64_t kPow10[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull,
                                        10000000ull, 100000000ull, 1000000000ull, 10000000000ull,
                                        100000000000ull, 1000000000000ull, 10000000000000ull,
                                        100000000000000ull, 1000000000000000ull, 10000000000000000ull,
                                        100000000000000000ull, 1000000000000000000ull,
                                        10000000000000000000ull};
  const unsigned __int128 num = static_cast<unsigned __int128>(m) * kPow10[prec];
  unsigned __int128 q = num;
  if (shift < 0) {
    const unsigned __int128 one = static_cast<unsigned __int128>(1) << -shift;
    q = num >> -shift;
    const unsigned __int128 rest = num & (one - 1), half = one >> 1;
    if (rest > half || (rest == half && (q & 1))) ++q;
  }
  // The digits, at least prec + 1 of them so that a leading "0." is there.
  char digits[48];
  char* p = digits + sizeof digits;
  // 64-bit division where the number allows it: 128-bit division is a library call.
  for (; q >> 64; q /= 10) *--p = static_cast<char>('0' + static_cast<int>(q % 10));
  uint64_t low = static_cast<uint64_t>(q);
  do {
    *--p = static_cast<char>('0' + low % 10);
    low /= 10;
  } while (low);
  while (digits + sizeof digits - p < prec + 1) *--p = '0';
  const size_t count = static_cast<size_t>(digits + sizeof digits - p);
  if (static_cast<size_t>(end - out) < count + 2) return nullptr;
  if (std::signbit(d)) *out++ = '-';
  const size_t whole = count - static_cast<size_t>(prec);
  std::memcpy(out, p, whole);
  out += whole;
  if (prec > 0) {
    *out++ = '.';
    std::memcpy(out, p + whole, static_cast<size_t>(prec));
    out += prec;
  }
  return out;
}

// A finite number in %e, %f or %g form (either case, no '#') through std::to_chars, which writes
// what the C library's printf writes in the "C" locale when rounding to nearest: the sign or the
// '+' / ' ' flag, then the digits. The characters written, or 0 where the C library must do it
// (another rounding mode, '#', %a, a text longer than the buffer).
int shortestFloat(const Directive& dir, int prec, double d, char* buf, size_t size) {
  std::chars_format format;
  switch (dir.conv) {
    case 'f':
    case 'F': format = std::chars_format::fixed; break;
    case 'e':
    case 'E': format = std::chars_format::scientific; break;
    case 'g':
    case 'G': format = std::chars_format::general; break;
    default: return 0;
  }
  if (dir.alt || std::fegetround() != FE_TONEAREST) return 0;
  char* q = buf;
  if (!std::signbit(d)) {
    if (dir.plus)
      *q++ = '+';
    else if (dir.space)
      *q++ = ' ';
  }
  if (format == std::chars_format::fixed)
    if (char* end = fixedExact(q, buf + size, d, prec)) return static_cast<int>(end - buf);
  const std::to_chars_result r = std::to_chars(q, buf + size, d, format, prec);
  if (r.ec != std::errc()) return 0;
  if (dir.conv == 'E' || dir.conv == 'G')
    for (char* c = q; c != r.ptr; ++c)
      if (*c == 'e') *c = 'E';
  return static_cast<int>(r.ptr - buf);
}

// False when the C library cannot format the number (a text past INT_MAX).
template <class Out>
bool formatFloat(Out& out, const Directive& dir, double d) {
  const bool upper = dir.conv >= 'A' && dir.conv <= 'Z';
  if (!std::isfinite(d)) {
    char text[16];
    size_t n = 0;
    if (std::signbit(d))
      text[n++] = '-';
    else if (dir.plus)
      text[n++] = '+';
    else if (dir.space)
      text[n++] = ' ';
    for (const char* s = specialText(d); *s; ++s)
      text[n++] = upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*s))) : *s;
    emitField(out, dir, "", 0, 0, text, n, false);
    return true;
  }
  int prec = dir.prec;
  if (prec < 0) prec = (dir.conv == 'a' || dir.conv == 'A') ? 13 : 6;
  char small[512];
  int n = shortestFloat(dir, prec, d, small, sizeof small);
  if (n > 0) {
    const size_t signLen = (small[0] == '-' || small[0] == '+' || small[0] == ' ') ? 1 : 0;
    emitField(out, dir, small, signLen, 0, small + signLen, static_cast<size_t>(n) - signLen, true);
    return true;
  }
  // The C library formats the number without width or padding; the field is laid out here.
  char conv[16];
  size_t k = 0;
  conv[k++] = '%';
  if (dir.plus) conv[k++] = '+';
  if (dir.space) conv[k++] = ' ';
  if (dir.alt) conv[k++] = '#';
  conv[k++] = '.';
  conv[k++] = '*';
  conv[k++] = dir.conv;
  conv[k] = 0;

  std::string large;
  const char* text = small;
  locale_t loc = rt::dialect::cLocale();
  locale_t previous = loc ? uselocale(loc) : static_cast<locale_t>(0);
  n = std::snprintf(small, sizeof small, conv, prec, d);
  if (n >= static_cast<int>(sizeof small)) {
    large.resize(static_cast<size_t>(n) + 1);
    std::snprintf(large.data(), large.size(), conv, prec, d);
    text = large.data();
  }
  if (previous) uselocale(previous);
  if (n < 0) return false;

  size_t signLen = (text[0] == '-' || text[0] == '+' || text[0] == ' ') ? 1 : 0;
  size_t prefixLen = signLen;
  if ((dir.conv == 'a' || dir.conv == 'A') && text[signLen] == '0') prefixLen += 2;
  emitField(out, dir, text, prefixLen, 0, text + prefixLen, static_cast<size_t>(n) - prefixLen,
            true);
  return true;
}

// --- characters and strings ------------------------------------------------------------------

// Text in the output's own units for one %c or %s argument.
template <class C>
struct Converted {
  const C* data = nullptr;
  size_t len = 0;
  std::basic_string<C> storage;
};

constexpr char kNull8[] = "(null)";
constexpr char16_t kNull16[] = u"(null)";

// Narrow text of the current locale as UTF-16; at most prec units when prec >= 0, never half a
// pair. False when the text cannot be converted.
bool narrowToWide(const char* s, int prec, std::u16string& out) {
  size_t cap;
  if (prec >= 0 && strnlen(s, static_cast<size_t>(prec)) == static_cast<size_t>(prec)) {
    // No terminator within prec bytes: the converter stops after prec units.
    cap = static_cast<size_t>(prec);
  } else {
    cap = rt_mbstowcs(nullptr, s, 0);
    if (cap == static_cast<size_t>(-1)) return false;
  }
  out.assign(cap + 1, u'\0');
  size_t n = rt_mbstowcs(out.data(), s, cap);
  if (n == static_cast<size_t>(-1)) return false;
  out.resize(n);
  return true;
}

// UTF-16 text as multibyte text of the current locale; at most prec bytes when prec >= 0, never
// part of a character. False when the text cannot be converted.
bool wideToNarrow(const char16_t* s, int prec, std::string& out) {
  std::u16string bounded;
  if (prec >= 0) {
    // Each byte of output needs at least one unit, so prec units are enough; a pair cut at the
    // end could not fit in the bytes left anyway.
    size_t len = rt_wcsnlen(s, static_cast<size_t>(prec));
    if (len == static_cast<size_t>(prec) && len && s[len - 1] >= 0xD800 && s[len - 1] < 0xDC00)
      --len;
    bounded.assign(s, len);
    s = bounded.c_str();
  }
  size_t need = rt_wcstombs(nullptr, s, 0);
  if (need == static_cast<size_t>(-1)) return false;
  if (prec >= 0) need = std::min(need, static_cast<size_t>(prec));
  out.assign(need + 1, '\0');
  size_t n = rt_wcstombs(out.data(), s, need);
  if (n == static_cast<size_t>(-1)) return false;
  out.resize(n);
  return true;
}

template <class C>
bool convertString(const void* arg, bool argWide, int prec, Converted<C>& t) {
  constexpr bool outWide = std::is_same_v<C, char16_t>;
  if (!arg) arg = argWide ? static_cast<const void*>(kNull16) : static_cast<const void*>(kNull8);
  if (argWide == outWide) {
    const C* s = static_cast<const C*>(arg);
    size_t len;
    if constexpr (outWide)
      len = prec < 0 ? rt_wcslen(s) : rt_wcsnlen(s, static_cast<size_t>(prec));
    else
      len = prec < 0 ? std::strlen(s) : strnlen(s, static_cast<size_t>(prec));
    t.data = s;
    t.len = len;
    return true;
  }
  bool ok;
  if constexpr (outWide)
    ok = narrowToWide(static_cast<const char*>(arg), prec, t.storage);
  else
    ok = wideToNarrow(static_cast<const char16_t*>(arg), prec, t.storage);
  t.data = t.storage.data();
  t.len = t.storage.size();
  return ok;
}

template <class C>
bool convertChar(int arg, bool argWide, Converted<C>& t) {
  constexpr bool outWide = std::is_same_v<C, char16_t>;
  arg = argWide ? static_cast<char16_t>(arg) : static_cast<unsigned char>(arg);
  if (argWide == outWide || arg < 0x80) {
    // The same width, the terminator and ASCII need no conversion.
    t.storage.assign(1, static_cast<C>(arg));
  } else if constexpr (outWide) {
    const char s[2] = {static_cast<char>(arg), 0};
    if (!narrowToWide(s, -1, t.storage) || t.storage.empty()) return false;
  } else {
    const char16_t s[2] = {static_cast<char16_t>(arg), 0};
    if (!wideToNarrow(s, -1, t.storage) || t.storage.empty()) return false;
  }
  t.data = t.storage.data();
  t.len = t.storage.size();
  return true;
}

// --- the engine ------------------------------------------------------------------------------

template <class Out>
bool formatOne(Out& out, const Directive& dir, Args& args) {
  using C = typename Out::Unit;
  constexpr bool outWide = std::is_same_v<C, char16_t>;
  switch (dir.kind) {
    case Kind::Signed: formatInteger(out, dir, readInteger(args, dir, true), true); return true;
    case Kind::Unsigned:
      formatInteger(out, dir, readInteger(args, dir, false), false);
      return true;
    case Kind::Float: return formatFloat(out, dir, va_arg(args.ap, double));
    case Kind::Pointer: formatPointer(out, dir, va_arg(args.ap, void*)); return true;
    case Kind::Char:
    case Kind::String: {
      bool argWide = rt::dialect::textIsWide(dir.conv, dir.size, outWide);
      Converted<C> t;
      bool ok = dir.conv == 'c' || dir.conv == 'C'
                    ? convertChar(va_arg(args.ap, int), argWide, t)
                    : convertString(va_arg(args.ap, const void*), argWide, dir.prec, t);
      if (!ok) return false;
      emitField(out, dir, "", 0, 0, t.data, t.len, true);
      return true;
    }
    case Kind::Percent: out.putAscii("%", 1); return true;
    default: break;
  }
  return false;
}

// The text's length in units, or -1 for a format error or a text longer than INT_MAX.
template <class Out, class C>
int formatText(Out& out, const C* fmt, va_list ap) {
  if (!fmt) return -1;
  try {
    Args args(ap);
    const C* p = fmt;
    while (*p) {
      const C* literal = p;
      while (*p && unit(*p) != '%') ++p;
      out.put(literal, static_cast<size_t>(p - literal));
      if (!*p) break;
      ++p;
      Directive dir;
      if (!parseDirective(p, args, dir) || !formatOne(out, dir, args)) return -1;
    }
  } catch (...) {
    return -1;  // out of memory for a conversion's text
  }
  return out.total() > INT_MAX ? -1 : static_cast<int>(out.total());
}

// C99 bounded form: the text cut to n-1 units and terminated. Returns the full length, or -1.
template <class C>
int formatBounded(C* buf, size_t n, const C* fmt, va_list ap) {
  if (!buf && n) return -1;
  BufferSink<C> out(buf, n ? n - 1 : 0);
  int len = formatText(out, fmt, ap);
  if (n) buf[len < 0 ? 0 : out.stored()] = 0;
  return len;
}

// Legacy unbounded form: the caller's buffer holds the whole text.
template <class C>
int formatUnbounded(C* buf, const C* fmt, va_list ap) {
  if (!buf) return -1;
  BufferSink<C> out(buf, SIZE_MAX);
  int len = formatText(out, fmt, ap);
  buf[len < 0 ? 0 : out.stored()] = 0;
  return len;
}

template <class C>
int formatCount(const C* fmt, va_list ap) {
  BufferSink<C> out(nullptr, 0);
  return formatText(out, fmt, ap);
}

}  // namespace

extern "C" {

int rt_vswprintf(char16_t* buf, size_t n, const char16_t* fmt, va_list ap) {
  if (!buf || !n) return -1;
  int len = formatBounded(buf, n, fmt, ap);
  return len >= 0 && static_cast<size_t>(len) < n ? len : -1;
}

int rt_vsnwprintf(char16_t* buf, size_t n, const char16_t* fmt, va_list ap) {
  if (!buf) return n ? -1 : formatCount(fmt, ap);
  BufferSink<char16_t> out(buf, n);
  int len = formatText(out, fmt, ap);
  if (len < 0) {
    if (n) buf[0] = 0;
    return -1;
  }
  if (static_cast<size_t>(len) < n) buf[len] = 0;
  return static_cast<size_t>(len) <= n ? len : -1;
}

int rt_vswprintfUnbounded(char16_t* buf, const char16_t* fmt, va_list ap) {
  return formatUnbounded(buf, fmt, ap);
}

int rt_vscwprintf(const char16_t* fmt, va_list ap) { return formatCount(fmt, ap); }

int rt_vsnprintf(char* buf, size_t n, const char* fmt, va_list ap) {
  return formatBounded(buf, n, fmt, ap);
}

int rt_vscprintf(const char* fmt, va_list ap) { return formatCount(fmt, ap); }

int rt_vsprintfUnbounded(char* buf, const char* fmt, va_list ap) {
  return formatUnbounded(buf, fmt, ap);
}

int rt_vfwprintf(rt_FILE* f, const char16_t* fmt, va_list ap) {
  if (!f) return -1;
  StringSink<char16_t> out;
  int len = formatText(out, fmt, ap);
  if (len < 0) return -1;
  return rt_fwriteWide(f, out.text.data(), out.text.size()) < 0 ? -1 : len;
}

int rt_vwprintf(const char16_t* fmt, va_list ap) { return rt_vfwprintf(rt_stdout(), fmt, ap); }

int rt_vfprintf(rt_FILE* f, const char* fmt, va_list ap) {
  if (!f) return -1;
  StringSink<char> out;
  int len = formatText(out, fmt, ap);
  if (len < 0) return -1;
  return rt_fwrite(out.text.data(), 1, out.text.size(), f) != out.text.size() ? -1 : len;
}

// The variadic twins.
int rt_swprintf(char16_t* buf, size_t n, const char16_t* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vswprintf(buf, n, fmt, ap));
}
int rt_snwprintf(char16_t* buf, size_t n, const char16_t* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vsnwprintf(buf, n, fmt, ap));
}
int rt_swprintfUnbounded(char16_t* buf, const char16_t* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vswprintfUnbounded(buf, fmt, ap));
}
int rt_scwprintf(const char16_t* fmt, ...) { RT_WITH_VA_LIST(fmt, rt_vscwprintf(fmt, ap)); }
int rt_snprintf(char* buf, size_t n, const char* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vsnprintf(buf, n, fmt, ap));
}
int rt_scprintf(const char* fmt, ...) { RT_WITH_VA_LIST(fmt, rt_vscprintf(fmt, ap)); }
int rt_sprintfUnbounded(char* buf, const char* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vsprintfUnbounded(buf, fmt, ap));
}
int rt_wprintf(const char16_t* fmt, ...) { RT_WITH_VA_LIST(fmt, rt_vwprintf(fmt, ap)); }
int rt_fwprintf(rt_FILE* f, const char16_t* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vfwprintf(f, fmt, ap));
}
int rt_fprintf(rt_FILE* f, const char* fmt, ...) { RT_WITH_VA_LIST(fmt, rt_vfprintf(f, fmt, ap)); }

}  // extern "C"

std::u16string rt::wvformat(const char16_t* fmt, va_list args) {
  va_list count, write;
  va_copy(count, args);
  const int n = rt_vscwprintf(fmt, count);
  va_end(count);
  std::u16string text(n > 0 ? size_t(n) : 0, u'\0');
  va_copy(write, args);
  if (n > 0) rt_vswprintf(text.data(), text.size() + 1, fmt, write);
  va_end(write);
  return text;
}

std::u16string rt::wformat(const char16_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::u16string text = wvformat(fmt, args);
  va_end(args);
  return text;
}
