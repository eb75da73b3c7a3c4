// rt_base64: the Base64 of bytes (RFC 4648 alphabet, "=" padding), the one encoder every module
// uses; with wrap the text is cut into lines of 76 characters, each ending with CR LF (MIME).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

inline std::string base64(std::string_view data, bool wrap = false) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  size_t lineLen = 0;
  for (size_t i = 0; i < data.size(); i += 3) {
    uint32_t n = static_cast<uint8_t>(data[i]) << 16;
    if (i + 1 < data.size()) n |= static_cast<uint8_t>(data[i + 1]) << 8;
    if (i + 2 < data.size()) n |= static_cast<uint8_t>(data[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < data.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? kDigits[n & 63] : '=';
    if (wrap && (lineLen += 4) >= 76) {
      out += "\r\n";
      lineLen = 0;
    }
  }
  if (wrap && lineLen) out += "\r\n";
  return out;
}

}  // namespace rt
