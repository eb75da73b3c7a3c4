#include "platform/rt_scan.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rt_convert.h"

namespace {

// Every call gets the same six destinations, each filled with a marker byte first. A row names
// how each destination the format uses is read back:
//   i8 i16 i32 i64 u32  integers of that size      f32 f64  float, double
//   s                   text of the function's own width (wide in rt_swscanf, 8-bit in rt_sscanf)
//   s8 s16              8-bit / UTF-16 text
//   cN c8:N c16:N       N units without a terminator (own width / 8-bit / UTF-16)
//   p                   a pointer, in hex
// A destination still holding only the marker reads back as "~".
constexpr unsigned char kMarker = 0xAB;
constexpr size_t kSlot = 128;
constexpr int kSlots = 6;

struct Slots {
  alignas(8) unsigned char bytes[kSlots][kSlot];
  Slots() { std::memset(bytes, kMarker, sizeof bytes); }
  void* at(int i) { return bytes[i]; }
};

bool untouched(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i] != kMarker) return false;
  return true;
}

template <class T>
std::string number(const unsigned char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Reads back destination p as `kind`; wide tells what "s" and "cN" mean.
std::string readBack(const std::string& kind, const unsigned char* p, bool wide) {
  std::string k = kind;
  if (k == "s") k = wide ? "s16" : "s8";
  if (k[0] == 'c' && k.find(':') == std::string::npos) k = (wide ? "c16:" : "c8:") + k.substr(1);
  struct Size {
    const char* kind;
    size_t bytes;
  };
  for (Size s : {Size{"i8", 1},
                 {"i16", 2},
                 {"i32", 4},
                 {"u32", 4},
                 {"i64", 8},
                 {"f32", 4},
                 {"f64", 8},
                 {"p", 8}})
    if (k == s.kind && untouched(p, s.bytes)) return "~";
  if (k == "i8") return number<int8_t>(p);
  if (k == "i16") return number<int16_t>(p);
  if (k == "i32") return number<int32_t>(p);
  if (k == "u32") return number<uint32_t>(p);
  if (k == "i64") return number<int64_t>(p);
  if (k == "f32") return number<float>(p);
  if (k == "f64") return number<double>(p);
  if (k == "p") {
    void* v;
    std::memcpy(&v, p, sizeof v);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(v)));
    return buf;
  }
  if (untouched(p, 2)) return "~";
  if (k == "s8") return std::string(reinterpret_cast<const char*>(p));
  if (k == "s16") {
    std::u16string s;
    for (const unsigned char* q = p; q[0] || q[1]; q += 2)
      s += static_cast<char16_t>(q[0] | q[1] << 8);
    return rt::toUtf8(s);
  }
  // Units without a terminator; the unit after them must be untouched.
  size_t n = std::stoul(k.substr(k.find(':') + 1));
  bool units16 = k.compare(0, 4, "c16:") == 0;
  size_t unitBytes = units16 ? 2 : 1;
  std::string text = units16 ? rt::toUtf8(std::u16string(reinterpret_cast<const char16_t*>(p), n))
                             : std::string(reinterpret_cast<const char*>(p), n);
  if (!untouched(p + n * unitBytes, unitBytes)) text += "!overrun";
  return text;
}

enum Width { Both, WideOnly, NarrowOnly };

struct ScanCase {
  const char* text;
  const char* fmt;
  Width width;
  int result;
  std::vector<std::pair<const char*, const char*>> slots;  // kind, expected
};

const std::vector<ScanCase>& scanCases() {
  // clang-format off
  static const std::vector<ScanCase> cases = {
      // Integers: bases, signs, sizes (Windows long is 32 bits), wrap-around.
      {"42", "%d", Both, 1, {{"i32", "42"}}},
      {"  -17 rest", "%d %s", Both, 2, {{"i32", "-17"}, {"s", "rest"}}},
      {"0x1F 017 10 -0X1a", "%i %i %i %i", Both, 4,
       {{"i32", "31"}, {"i32", "15"}, {"i32", "10"}, {"i32", "-26"}}},
      {"ff FF 0xfF 777", "%x %X %x %o", Both, 4,
       {{"i32", "255"}, {"i32", "255"}, {"i32", "255"}, {"i32", "511"}}},
      {"-1 -0x10", "%u %x", Both, 2, {{"u32", "4294967295"}, {"i32", "-16"}}},
      {"4294967295 2147483648", "%ld %lu", Both, 2, {{"i32", "-1"}, {"u32", "2147483648"}}},
      {"9223372036854775807 -9223372036854775808", "%lld %I64d", Both, 2,
       {{"i64", "9223372036854775807"}, {"i64", "-9223372036854775808"}}},
      {"123456789012 7 -3", "%I64u %I32d %Id", Both, 3,
       {{"i64", "123456789012"}, {"i32", "7"}, {"i64", "-3"}}},
      {"300 70000", "%hhd %hd", Both, 2, {{"i8", "44"}, {"i16", "4464"}, {"i32", "~"}}},
      {"000000001234ABCD", "%p", Both, 1, {{"p", "1234abcd"}}},
      // Widths split items.
      {"12345", "%3d%d", Both, 2, {{"i32", "123"}, {"i32", "45"}}},
      {"-123", "%2d%d", Both, 2, {{"i32", "-1"}, {"i32", "23"}}},
      {"abcdef", "%3s%s", Both, 2, {{"s", "abc"}, {"s", "def"}}},
      {"3.14159", "%4lf%lf", Both, 2, {{"f64", "3.14"}, {"f64", "159"}}},
      // Floating point: float without l, '.' as decimal point, special forms.
      {"3.5 -2e3 0.1", "%lf %le %f", Both, 3, {{"f64", "3.5"}, {"f64", "-2000"}, {"f32", "0.1"}}},
      {"inf -Infinity nan 0x1.8p1", "%lf %lf %lf %lf", Both, 4,
       {{"f64", "inf"}, {"f64", "-inf"}, {"f64", "nan"}, {"f64", "3"}}},
      {"1.5e+x", "%lf%s", Both, 2, {{"f64", "1.5"}, {"s", "e+x"}}},
      {"3,5", "%lf%s", Both, 2, {{"f64", "3"}, {"s", ",5"}}},
      {".5 5.", "%Lf %g", Both, 2, {{"f64", "0.5"}, {"f32", "5"}}},
      {"-.x", "%lf", Both, 0, {{"f64", "~"}}},
      // Characters and sets: no leading space skipped, %c not terminated.
      {"abcdef", "%4c", Both, 1, {{"c4", "abcd"}}},
      {" x", "%c%c", Both, 2, {{"c1", " "}, {"c1", "x"}}},
      {"ab", "%5c", Both, 1, {{"c2", "ab"}}},
      {"abc123", "%[a-z]%d", Both, 2, {{"s", "abc"}, {"i32", "123"}}},
      {"key=value;rest", "%[^=]=%[^;]", Both, 2, {{"s", "key"}, {"s", "value"}}},
      {"]]-a", "%[]-]", Both, 1, {{"s", "]]-"}}},
      {"zzz", "%2[z]", Both, 1, {{"s", "zz"}}},
      {"123", "%[a-z]", Both, 0, {{"s", "~"}}},
      // Wide and narrow destinations.
      {"héllo wörld", "%S %ls", WideOnly, 2, {{"s8", "héllo"}, {"s16", "wörld"}}},
      {"héllo wörld", "%hs %s", WideOnly, 2, {{"s8", "héllo"}, {"s16", "wörld"}}},
      {"héllo wörld", "%S %hs", NarrowOnly, 2, {{"s16", "héllo"}, {"s8", "wörld"}}},
      {"éü", "%hc%lc", WideOnly, 2, {{"c8:2", "é"}, {"c16:1", "ü"}}},
      {"éü", "%2c%2lc", NarrowOnly, 2, {{"c8:2", "é"}, {"c16:1", "ü"}}},
      {"\xF0\x9F\x98\x80x y", "%s %[y]", Both, 2, {{"s", "\xF0\x9F\x98\x80x"}, {"s", "y"}}},
      {"\xF0\x9F\x98\x80" "abc", "%3s", WideOnly, 1, {{"s16", "\xF0\x9F\x98\x80" "a"}}},
      {"\xF0\x9F\x98\x80" "abc", "%5s", NarrowOnly, 1, {{"s8", "\xF0\x9F\x98\x80" "a"}}},
      // %n, suppression, literals, %%.
      {"12 34", "%d%n %d%n", Both, 2, {{"i32", "12"}, {"i32", "2"}, {"i32", "34"}, {"i32", "5"}}},
      {"12 x", "%*d %n%s", Both, 1, {{"i32", "3"}, {"s", "x"}}},
      {"12", "%hhn%*s%lln", Both, 0, {{"i8", "0"}, {"i64", "2"}}},
      {"x = 5", "x=%d", Both, 0, {{"i32", "~"}}},
      {"x = 5", "x =%d", Both, 1, {{"i32", "5"}}},
      {"y=5", "x=%d", Both, 0, {{"i32", "~"}}},
      {"100% 7", "%d%% %d", Both, 2, {{"i32", "100"}, {"i32", "7"}}},
      {"100 x", "%d%%", Both, 1, {{"i32", "100"}}},
      // Partial input: EOF only when the text ends before the first conversion.
      {"", "%d", Both, -1, {{"i32", "~"}}},
      {"   ", "%d", Both, -1, {{"i32", "~"}}},
      {"", "%n", Both, 0, {{"i32", "0"}}},
      {"ab", "ab%d", Both, -1, {{"i32", "~"}}},
      {"abc", "%d", Both, 0, {{"i32", "~"}}},
      {"12", "%d%d", Both, 1, {{"i32", "12"}, {"i32", "~"}}},
      {"5", "%*d%d", Both, 0, {{"i32", "~"}}},
      {"0x", "%x%s", Both, 2, {{"i32", "0"}, {"s", "x"}}},
      // Formats the runtime refuses.
      {"5", "%y", Both, -1, {}},
      {"5", "%[abc", Both, -1, {}},
      {"5", "%ws", Both, 1, {{"s16", "5"}}},
      {"5", "%wd", Both, -1, {{"i32", "~"}}},
  };
  // clang-format on
  return cases;
}

TEST(RtScan, ConversionsTable) {
  for (const ScanCase& c : scanCases()) {
    for (bool wide : {true, false}) {
      if ((c.width == WideOnly && !wide) || (c.width == NarrowOnly && wide)) continue;
      Slots s;
      int r;
      if (wide) {
        std::u16string text = rt::fromUtf8(c.text), fmt = rt::fromUtf8(c.fmt);
        r = rt_swscanf(text.c_str(), fmt.c_str(), s.at(0), s.at(1), s.at(2), s.at(3), s.at(4),
                       s.at(5));
      } else {
        r = rt_sscanf(c.text, c.fmt, s.at(0), s.at(1), s.at(2), s.at(3), s.at(4), s.at(5));
      }
      std::string where =
          std::string(wide ? "wide " : "8-bit ") + "\"" + c.text + "\" with \"" + c.fmt + "\"";
      EXPECT_EQ(r, c.result) << where;
      for (size_t i = 0; i < c.slots.size(); ++i)
        EXPECT_EQ(readBack(c.slots[i].first, s.bytes[i], wide), c.slots[i].second)
            << where << ", destination " << i;
    }
  }
}

TEST(RtScan, NullArgumentsFail) {
  int v = 0;
  EXPECT_EQ(rt_swscanf(nullptr, u"%d", &v), -1);
  EXPECT_EQ(rt_swscanf(u"1", nullptr, &v), -1);
  EXPECT_EQ(rt_sscanf(nullptr, "%d", &v), -1);
  EXPECT_EQ(v, 0);
}

}  // namespace
