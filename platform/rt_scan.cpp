// rt_scan: the MSVC sscanf family on UTF-16 and 8-bit text (dialect described in rt_scan.h).
//
// One engine, `scanText<C>`, walks the format over text held in memory, so a conversion can look
// ahead freely and stops exactly where its item ends. Numbers are collected as ASCII and read in
// the "C" locale; text of the other width is converted with rt_convert.
//
// Outcome of a directive: it matched, the text ended (input failure: EOF when no conversion has
// completed yet, else the count stored), the text did not match (the count stored), or the
// format is one the runtime refuses (-1).
#include "platform/rt_scan.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/rt_convert.h"
#include "platform/rt_dialect.h"
#include "platform/rt_string.h"

namespace {

using rt::dialect::Args;
using rt::dialect::Kind;
using rt::dialect::Size;
using rt::dialect::unit;

enum class Step { Ok, InputEnd, Mismatch, BadFormat };

bool isSpace(char16_t c) { return rt_iswspace(c); }
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)); }

template <class C>
bool isAscii(C c, char a) {
  return unit(c) == static_cast<unsigned char>(a);
}

int digitValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return 99;
}

// The text being read, with the count of units a width still allows.
template <class C>
struct Cursor {
  const C* p;
  size_t left;  // units the conversion's width still allows
  bool more() const { return left && *p; }
  // The unit i ahead, 0 past the width or the end of the text.
  char32_t peek(size_t i = 0) const {
    for (size_t j = 0; j <= i; ++j)
      if (j >= left || !p[j]) return 0;
    return unit(p[i]);
  }
  void take(size_t n = 1) {
    p += n;
    left -= n;
  }
};

// An integer in the given base (0: decimal, octal by a leading 0, hex by 0x). Digits past
// 64 bits wrap. False when no digit is there.
template <class C>
bool readInteger(Cursor<C>& in, int base, uint64_t& value) {
  Cursor<C> c = in;
  bool negative = false;
  if (c.peek() == '+' || c.peek() == '-') {
    negative = c.peek() == '-';
    c.take();
  }
  bool hexPrefix =
      c.peek() == '0' && (c.peek(1) == 'x' || c.peek(1) == 'X') && digitValue(c.peek(2)) < 16;
  if ((base == 16 || base == 0) && hexPrefix) {
    c.take(2);
    base = 16;
  } else if (base == 0) {
    base = c.peek() == '0' ? 8 : 10;
  }
  uint64_t v = 0;
  size_t digits = 0;
  for (int d; c.more() && (d = digitValue(c.peek())) < base; ++digits) {
    v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    c.take();
  }
  if (!digits) return false;
  value = negative ? 0 - v : v;
  in = c;
  return true;
}

// A floating-point number: [sign] (digits [. digits] | . digits) [e [sign] digits], a hex form
// 0x... [p [sign] digits], "inf", "infinity", "nan" or "nan(chars)". False when none is there.
template <class C>
bool readFloat(Cursor<C>& in, double& value) {
  Cursor<C> c = in;
  std::string text;
  auto takeChar = [&] {
    text += static_cast<char>(c.peek());
    c.take();
  };
  auto takeWord = [&](const char* w) {
    size_t n = std::strlen(w);
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<int>(c.peek(i) < 0x80 ? c.peek(i) : 0)) != w[i]) return false;
    for (size_t i = 0; i < n; ++i) takeChar();
    return true;
  };
  auto takeDigits = [&](int base) {
    size_t n = 0;
    for (; c.more() && digitValue(c.peek()) < base; ++n) takeChar();
    return n;
  };
  if (c.peek() == '+' || c.peek() == '-') takeChar();
  if (takeWord("inf")) {
    takeWord("inity");
  } else if (takeWord("nan")) {
    size_t i = 1;
    if (c.peek() == '(') {
      while (i < c.left &&
             (std::isalnum(static_cast<int>(c.peek(i) < 0x80 ? c.peek(i) : 0)) || c.peek(i) == '_'))
        ++i;
      if (c.peek(i) == ')')
        for (size_t j = 0; j <= i; ++j) takeChar();
    }
  } else {
    bool hex = c.peek() == '0' && (c.peek(1) == 'x' || c.peek(1) == 'X') &&
               (digitValue(c.peek(2)) < 16 || (c.peek(2) == '.' && digitValue(c.peek(3)) < 16));
    int base = 10;
    if (hex) {
      takeChar();
      takeChar();
      base = 16;
    }
    size_t digits = takeDigits(base);
    if (c.peek() == '.' && (digits || digitValue(c.peek(1)) < base)) {
      takeChar();
      digits += takeDigits(base);
    }
    if (!digits) return false;
    char32_t e = c.peek();
    if ((hex && (e == 'p' || e == 'P')) || (!hex && (e == 'e' || e == 'E'))) {
      size_t signLen = (c.peek(1) == '+' || c.peek(1) == '-') ? 1 : 0;
      if (digitValue(c.peek(1 + signLen)) < 10) {
        for (size_t i = 0; i <= signLen; ++i) takeChar();
        takeDigits(10);
      }
    }
  }
  if (text.empty() || text == "+" || text == "-") return false;
  locale_t loc = rt::dialect::cLocale();
  value = loc ? strtod_l(text.c_str(), nullptr, loc) : std::strtod(text.c_str(), nullptr);
  in = c;
  return true;
}

// A %[ set in the format: members, ranges "a-z", and ']' as a member when it comes first.
template <class C>
struct ScanSet {
  const C* begin = nullptr;
  const C* end = nullptr;
  bool negate = false;

  // Parses the set after "[" and leaves p after its "]"; false when there is no "]".
  bool parse(const C*& p) {
    if (isAscii(*p, '^')) {
      negate = true;
      ++p;
    }
    begin = p;
    if (isAscii(*p, ']')) ++p;
    while (*p && !isAscii(*p, ']')) ++p;
    if (!*p) return false;
    end = p++;
    return true;
  }

  bool contains(char32_t c) const {
    bool found = false;
    for (const C* q = begin; q < end && !found; ++q) {
      char32_t lo = unit(*q);
      if (q + 2 < end && isAscii(q[1], '-')) {
        char32_t hi = unit(q[2]);
        if (lo > hi) std::swap(lo, hi);
        found = c >= lo && c <= hi;
        q += 2;
      } else {
        found = c == lo;
      }
    }
    return found != negate;
  }
};

// Stores units [s, s+n) to a text destination of the given width; terminated unless it is a %c.
// False when the text cannot be converted to the destination's width.
template <class C>
bool storeText(void* dst, bool dstWide, const C* s, size_t n, bool terminate) {
  constexpr bool srcWide = std::is_same_v<C, char16_t>;
  if (dstWide == srcWide) {
    C* d = static_cast<C*>(dst);
    std::memcpy(d, s, n * sizeof(C));
    if (terminate) d[n] = 0;
    return true;
  }
  const std::basic_string<C> token(s, n);
  size_t written;
  if constexpr (srcWide) {
    written = rt_wcstombs(nullptr, token.c_str(), 0);
    if (written == static_cast<size_t>(-1)) return false;
    rt_wcstombs(static_cast<char*>(dst), token.c_str(), written);
    if (terminate) static_cast<char*>(dst)[written] = 0;
  } else {
    written = rt_mbstowcs(nullptr, token.c_str(), 0);
    if (written == static_cast<size_t>(-1)) return false;
    rt_mbstowcs(static_cast<char16_t*>(dst), token.c_str(), written);
    if (terminate) static_cast<char16_t*>(dst)[written] = 0;
  }
  return true;
}

void storeInteger(void* dst, Size size, uint64_t v) {
  switch (rt::dialect::intBits(size)) {
    case 8: *static_cast<int8_t*>(dst) = static_cast<int8_t>(v); break;
    case 16: *static_cast<int16_t*>(dst) = static_cast<int16_t>(v); break;
    case 32: *static_cast<int32_t*>(dst) = static_cast<int32_t>(v); break;
    default: *static_cast<int64_t*>(dst) = static_cast<int64_t>(v); break;
  }
}

// The conversions; `base` is the integer base (0: by prefix).
struct ScanConversion {
  char conv;
  Kind kind;
  int base;
};
constexpr ScanConversion kScanConversions[] = {
    {'d', Kind::Signed, 10},  {'i', Kind::Signed, 0},    {'u', Kind::Unsigned, 10},
    {'o', Kind::Unsigned, 8}, {'x', Kind::Unsigned, 16}, {'X', Kind::Unsigned, 16},
    {'p', Kind::Pointer, 16}, {'e', Kind::Float, 0},     {'E', Kind::Float, 0},
    {'f', Kind::Float, 0},    {'F', Kind::Float, 0},     {'g', Kind::Float, 0},
    {'G', Kind::Float, 0},    {'a', Kind::Float, 0},     {'A', Kind::Float, 0},
    {'c', Kind::Char, 0},     {'C', Kind::Char, 0},      {'s', Kind::String, 0},
    {'S', Kind::String, 0},   {'[', Kind::Set, 0},       {'n', Kind::Count, 0},
    {'%', Kind::Percent, 0},
};

struct Directive {
  bool suppress = false;
  size_t width = 0;  // 0: none
  Size size = Size::None;
  const ScanConversion* conv = nullptr;
};

template <class C>
class Scanner {
 public:
  Scanner(const C* text, va_list ap) : start_(text), in_(text), args_(ap) {}

  int run(const C* fmt) {
    Step step = Step::Ok;
    while (*fmt && step == Step::Ok) {
      if (isSpace(*fmt)) {
        while (isSpace(*fmt)) ++fmt;
        skipSpace();
      } else if (!isAscii(*fmt, '%')) {
        step = !*in_ ? Step::InputEnd : *in_ != *fmt ? Step::Mismatch : Step::Ok;
        ++in_;
        ++fmt;
      } else {
        ++fmt;
        step = directive(fmt);
      }
    }
    if (step == Step::BadFormat) return -1;
    if (step == Step::InputEnd && !converted_) return -1;  // EOF
    return assigned_;
  }

 private:
  static constexpr bool kWide = std::is_same_v<C, char16_t>;

  void skipSpace() {
    while (*in_ && isSpace(*in_)) ++in_;
  }

  Step directive(const C*& fmt) {
    Directive d;
    if (isAscii(*fmt, '*')) {
      d.suppress = true;
      ++fmt;
    }
    int width = 0;
    if (!rt::dialect::readNumber(fmt, width)) return Step::BadFormat;
    d.width = static_cast<size_t>(width);
    d.size = rt::dialect::parseSize(fmt);
    d.conv = *fmt ? rt::dialect::findConversion(kScanConversions, unit(*fmt)) : nullptr;
    if (!d.conv || !rt::dialect::sizeFits(d.conv->kind, d.size)) return Step::BadFormat;
    ++fmt;
    ScanSet<C> set;
    const Kind kind = d.conv->kind;
    if (kind == Kind::Set && !set.parse(fmt)) return Step::BadFormat;

    if (kind == Kind::Count) {
      if (!d.suppress)
        storeInteger(va_arg(args_.ap, void*), d.size, static_cast<uint64_t>(in_ - start_));
      return Step::Ok;
    }
    if (kind != Kind::Char && kind != Kind::Set) skipSpace();
    if (!*in_) return Step::InputEnd;
    if (kind == Kind::Percent) {
      if (!isAscii(*in_, '%')) return Step::Mismatch;
      ++in_;
      return Step::Ok;
    }
    Cursor<C> cur{in_, d.width ? d.width : SIZE_MAX};
    if (!readItem(d, set, cur)) return Step::Mismatch;
    in_ = cur.p;
    converted_ = true;
    if (!d.suppress) ++assigned_;
    return Step::Ok;
  }

  // Reads one item and stores it unless suppressed; false when the text does not hold one.
  bool readItem(const Directive& d, const ScanSet<C>& set, Cursor<C>& cur) {
    switch (d.conv->kind) {
      case Kind::Signed:
      case Kind::Unsigned:
      case Kind::Pointer: {
        uint64_t v = 0;
        if (!readInteger(cur, d.conv->base, v)) return false;
        if (d.suppress) return true;
        if (d.conv->kind == Kind::Pointer)
          *va_arg(args_.ap, void**) = reinterpret_cast<void*>(v);
        else
          storeInteger(va_arg(args_.ap, void*), d.size, v);
        return true;
      }
      case Kind::Float: {
        double v = 0;
        if (!readFloat(cur, v)) return false;
        if (d.suppress) return true;
        if (d.size == Size::None)
          *va_arg(args_.ap, float*) = static_cast<float>(v);
        else
          *va_arg(args_.ap, double*) = v;
        return true;
      }
      default: return readText(d, set, cur);
    }
  }

  // %c, %s, %[: the units of the item, stored at the destination's width.
  bool readText(const Directive& d, const ScanSet<C>& set, Cursor<C>& cur) {
    const C* begin = cur.p;
    const Kind kind = d.conv->kind;
    if (kind == Kind::Char) {
      if (cur.left == SIZE_MAX) cur.left = 1;
      while (cur.more()) cur.take();
    } else if (kind == Kind::Set) {
      while (cur.more() && set.contains(cur.peek())) cur.take();
      if (cur.p == begin) return false;
    } else {
      while (cur.more() && !isSpace(*cur.p)) cur.take();
    }
    if (d.suppress) return true;
    // A set stores like %s; %C/%S like their lower-case forms in the other width.
    char conv = kind == Kind::Set ? 's' : d.conv->conv;
    bool dstWide = rt::dialect::textIsWide(conv, d.size, kWide);
    return storeText(va_arg(args_.ap, void*), dstWide, begin, static_cast<size_t>(cur.p - begin),
                     kind != Kind::Char);
  }

  const C* start_;
  const C* in_;
  Args args_;
  int assigned_ = 0;
  bool converted_ = false;
};

template <class C>
int scanText(const C* text, const C* fmt, va_list ap) {
  if (!text || !fmt) return -1;
  try {
    return Scanner<C>(text, ap).run(fmt);
  } catch (...) {
    return -1;  // out of memory converting a text item
  }
}

}  // namespace

extern "C" {

int rt_vswscanf(const char16_t* text, const char16_t* fmt, va_list ap) {
  return scanText(text, fmt, ap);
}

int rt_vsscanf(const char* text, const char* fmt, va_list ap) { return scanText(text, fmt, ap); }

int rt_swscanf(const char16_t* text, const char16_t* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vswscanf(text, fmt, ap));
}

int rt_sscanf(const char* text, const char* fmt, ...) {
  RT_WITH_VA_LIST(fmt, rt_vsscanf(text, fmt, ap));
}

}  // extern "C"
