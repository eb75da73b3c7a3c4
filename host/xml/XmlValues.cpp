// Text forms of the XML document's typed values: one row per fixed-size type with its size, its
// writer and its reader. Numbers are written and read without the C locale (std::to_chars and
// std::from_chars), so a changed numeric locale never changes a file.
#include "host/xml/XmlValues.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#include "host/xml/XmlDom.h"

namespace hostxml {
namespace {

using Writer = std::string (*)(void const* value);
using Reader = bool (*)(std::string_view text, void* value);

// The value is copied out with memcpy, so the caller's bytes need not be aligned for T. The result
// of to_chars goes unchecked because 64 characters hold the longest form of each type in the
// table; a double gets the shortest text that reads back to the same value.
template <typename T>
std::string writeNumber(void const* value) {
  T v;
  std::memcpy(&v, value, sizeof v);
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <typename T>
bool readNumber(std::string_view text, void* value) {
  // std::from_chars takes a leading '-' for signed types but no '+', so "+5" has its sign dropped
  // here and reads as 5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return false;
  T v{};
  std::from_chars_result r{};
  if constexpr (std::is_floating_point_v<T>)
    r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  else
    r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  // Stopping early counts as failure: "12x" parses 12 but leaves r.ptr at the 'x'. 4294967296 as a
  // uint32_t fails through r.ec. The caller's value is written only after both tests.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  std::memcpy(value, &v, sizeof v);
  return true;
}

std::string writeBool(void const* value) {
  // Any non-zero byte is written as "true", so a stored 2 comes back as 1.
  return *static_cast<unsigned char const*>(value) ? "true" : "false";
}

bool readBool(std::string_view text, void* value) {
  struct Form {
    std::string_view text;
    unsigned char value;
  };
  static constexpr Form kForms[] = {{"true", 1}, {"false", 0}, {"1", 1}, {"0", 0}};
  for (Form const& f : kForms) {
    // Equal lengths keep the index into f.text in range below.
    if (f.text.size() != text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < text.size() && same; ++i) {
      char c = text[i];
      // Only the input is folded, since the forms in the table are already lower case: "TRUE"
      // matches "true".
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == f.text[i];
    }
    if (same) {
      *static_cast<unsigned char*>(value) = f.value;
      return true;
    }
  }
  return false;
}

constexpr size_t kBytes20 = 20;

std::string writeBytes20(void const* value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  auto bytes = static_cast<unsigned char const*>(value);
  std::string out;
  for (size_t i = 0; i < kBytes20; ++i) {
    // The high half goes first, so byte 0x3F becomes "3f"; readBytes20 relies on the same order.
    out += kDigits[bytes[i] >> 4];
    out += kDigits[bytes[i] & 0xF];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 turns 'A' to 'F' into 'a' to 'f', so both cases are read.
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool readBytes20(std::string_view text, void* value) {
  if (text.size() != 2 * kBytes20) return false;
  // Digits are gathered here first, so a bad one halfway through leaves the caller's value as it
  // was.
  unsigned char bytes[kBytes20];
  for (size_t i = 0; i < kBytes20; ++i) {
    int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes[i] = static_cast<unsigned char>(hi << 4 | lo);
  }
  std::memcpy(value, bytes, kBytes20);
  return true;
}

// The functions take untyped pointers, so the compiler cannot check a row: size must equal the
// bytes that write reads and read stores, as fixedValueSize reports it to callers.
struct FixedType {
  int type;
  size_t size;
  Writer write;
  Reader read;
};

constexpr FixedType kFixedTypes[] = {
    {XMLVALUE_Int32, sizeof(int32_t), writeNumber<int32_t>, readNumber<int32_t>},
    {XMLVALUE_UInt32, sizeof(uint32_t), writeNumber<uint32_t>, readNumber<uint32_t>},
    {XMLVALUE_Double, sizeof(double), writeNumber<double>, readNumber<double>},
    {XMLVALUE_Bool, 1, writeBool, readBool},
    {XMLVALUE_Bytes20, kBytes20, writeBytes20, readBytes20},
    {XMLVALUE_Int64, sizeof(int64_t), writeNumber<int64_t>, readNumber<int64_t>},
    {XMLVALUE_UInt64, sizeof(uint64_t), writeNumber<uint64_t>, readNumber<uint64_t>},
};

FixedType const* fixedType(int type) {
  for (FixedType const& t : kFixedTypes)
    if (t.type == type) return &t;
  return nullptr;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

}  // namespace

bool isTextType(int valueType) {
  return valueType == XMLVALUE_CharString || valueType == XMLVALUE_WideString;
}

size_t fixedValueSize(int valueType) {
  FixedType const* t = fixedType(valueType);
  return t ? t->size : 0;
}

bool fixedValueToText(int valueType, void const* value, std::u16string& text) {
  FixedType const* t = fixedType(valueType);
  if (!t || !value) return false;
  std::string ascii = t->write(value);
  // Every writer yields ASCII only, so each char widens to exactly one UTF-16 unit.
  text.assign(ascii.begin(), ascii.end());
  return true;
}

bool fixedValueFromText(int valueType, std::u16string_view text, void* value) {
  FixedType const* t = fixedType(valueType);
  if (!t || !value) return false;
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  std::string ascii;
  for (char16_t c : text) {
    // This must come before the cast, which keeps only the low byte: U+0131 would turn into 0x31
    // and pass as the digit '1'.
    if (c > 0x7F) return false;
    ascii += static_cast<char>(c);
  }
  // Text that was all blanks arrives empty here, and each reader refuses it.
  return t->read(ascii, value);
}

bool isXmlText(std::u16string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') return false;
    if (c == 0xFFFE || c == 0xFFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A high surrogate needs a low one right after it: D83D DE00 passes, D83D at the end of the
      // text does not.
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      // Steps over the low half, which the next round would otherwise refuse as a lone surrogate.
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace hostxml
