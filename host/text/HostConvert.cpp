// Locale conversions of the host: the platform's whole-text converters (rt::fromLocale,
// rt::toLocale), bounded to the callers' buffers.
#include "host/text/HostConvert.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <cwchar>

#include "platform/rt_convert.h"
#include "platform/rt_guard.h"

namespace {

constexpr size_t kConvertError = static_cast<size_t>(-1);

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Length in bytes of the multibyte character at s (at most len bytes), 0 for a terminator, or
// 0 with bad set for a byte that starts no character of the locale.
size_t localeCharLength(const char* s, size_t len, bool& bad) {
  std::mbstate_t state{};
  size_t k = std::mbrlen(s, len, &state);
  bad = (k == kConvertError || k == static_cast<size_t>(-2));
  return bad ? 0 : k;
}

std::string_view boundedText(CharCP src, int srcLen) {
  size_t len = srcLen < 0 ? std::strlen(src) : strnlen(src, static_cast<size_t>(srcLen));
  return std::string_view(src, len);
}

std::u16string_view boundedText(WCharCP src, int srcLen) {
  size_t len = 0;
  while ((srcLen < 0 || len < static_cast<size_t>(srcLen)) && src[len]) ++len;
  return std::u16string_view(src, len);
}

// The largest prefix of locale text s of at most cap bytes that ends on a character boundary.
size_t localeBoundary(std::string_view s, size_t cap) {
  if (s.size() <= cap) return s.size();  // the whole text fits: its end is a boundary
  size_t pos = 0;
  while (pos < s.size()) {
    bool bad = false;
    size_t k = localeCharLength(s.data() + pos, s.size() - pos, bad);
    if (bad || k == 0) k = 1;
    if (pos + k > cap) break;
    pos += k;
  }
  return pos;
}

int clampToInt(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

namespace hostText {

std::u16string fromLocale(std::string_view text) { return rt::fromLocale(text); }

std::string toLocale(std::u16string_view text) { return rt::toLocale(text); }

}  // namespace hostText

namespace {

// Stored doubles are little-endian: reverse the bytes on a big-endian machine.
void toLittleEndian(double* value) {
  if (!value || std::endian::native == std::endian::little) return;
  unsigned char* b = reinterpret_cast<unsigned char*>(value);
  std::reverse(b, b + sizeof(double));
}

}  // namespace

extern "C" {

int mdlCnv_convertMultibyteToUnicode(CharCP src, int srcLen, WCharP dst, int dstChars) {
  return rt::guarded<int>(0, [&]() -> int {
    if (!src) return 0;
    std::u16string wide = hostText::fromLocale(boundedText(src, srcLen));
    if (!dst || dstChars <= 0) return clampToInt(wide.size() + 1);
    size_t keep = std::min(wide.size(), static_cast<size_t>(dstChars - 1));
    if (keep > 0 && keep < wide.size() && isHighSurrogate(wide[keep - 1]) && isLowSurrogate(wide[keep]))
      --keep;
    std::copy_n(wide.data(), keep, dst);
    dst[keep] = u'\0';
    return clampToInt(keep + 1);
  });
}

int mdlCnv_convertUnicodeToMultibyte(WCharCP src, int srcLen, CharP dst, int dstBytes) {
  return rt::guarded<int>(0, [&]() -> int {
    if (!src) return 0;
    std::string bytes = hostText::toLocale(boundedText(src, srcLen));
    if (!dst || dstBytes <= 0) return clampToInt(bytes.size() + 1);
    size_t keep = localeBoundary(bytes, static_cast<size_t>(dstBytes - 1));
    std::memcpy(dst, bytes.data(), keep);
    dst[keep] = '\0';
    return clampToInt(keep + 1);
  });
}

void mdlCnv_doubleToFileFormat(double* value) { toLittleEndian(value); }

void mdlCnv_doubleFromFileFormat(double* value) { toLittleEndian(value); }

}  // extern "C"
