// qvStringCat: sized appends and padding in caller buffers.
//
// The wide functions and their 8-bit twins share one template each. The formatted appends
// format with the toolkit's bounded formatters (qvTChar_vsnprintf for wide text, the standard
// qvTChar_vsnprintfA for 8-bit text) into a work area that lives on the stack below 256 units.
#include "qvString/qvStringCat.h"

#include <cstring>
#include <type_traits>

#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;

template <typename Ch>
int sized(Ch* dst, const Ch* src, size_t n) {
  if (!dst || !src || n == 0) return kError;
  size_t len = qvText::length(dst);
  if (len > n) {
    dst[n] = Ch(0);
    return static_cast<int>(n);
  }
  size_t add = qvText::length(src);
  if (len + add < n) {
    std::memcpy(dst + len, src, (add + 1) * sizeof(Ch));
    return static_cast<int>(len + add);
  }
  std::memcpy(dst + len, src, (n - len) * sizeof(Ch));
  dst[n] = Ch(0);
  return static_cast<int>(n);
}

template <typename Ch>
int sizedVAList(Ch* dst, size_t n, size_t m, const Ch* format, va_list args) {
  if (!dst || !format || n == 0) return 0;
  size_t len = qvText::length(dst);
  if (len > n) {
    dst[n] = Ch(0);
    return static_cast<int>(n);
  }
  if (m == 0) return 0;
  // The wide formatter follows the plus-one convention (m units and a terminator); the 8-bit one
  // keeps m - 1 bytes inside m. A wide text longer than m is cut to m - 1 as well.
  constexpr bool kWide = std::is_same_v<Ch, WChar>;
  qvText::WorkBuffer<Ch, 256> work(kWide ? m + 1 : m);
  Ch* w = work.data();
  if (!w) return 0;
  int result = qvText::formatBounded(w, m, format, args);
  if (result < 0) w[0] = Ch(0);
  if (kWide && result > static_cast<int>(m)) w[m - 1] = Ch(0);
  if (len + 1 < n) {
    size_t add = qvText::lengthN(w, n - len - 1);
    std::memcpy(dst + len, w, add * sizeof(Ch));
    dst[len + add] = Ch(0);
  }
  return result;
}

template <typename Ch>
size_t padWith(Ch* buf, Ch ch, size_t count, bool terminate) {
  if (!buf || count == 0) return count;
  for (size_t i = 0; i < count; ++i) buf[i] = ch;
  if (terminate) buf[count] = Ch(0);
  return count;
}

}  // namespace

extern "C" {

QV_EXPORT int qvStringCat_sized(WCharP dst, WCharCP src, size_t n) { return sized(dst, src, n); }
QV_EXPORT int qvStringCat_sizedA(char* dst, const char* src, size_t n) { return sized(dst, src, n); }

QV_EXPORT int qvStringCat_sizedVAList(WCharP dst, size_t n, size_t m, WCharCP format, va_list args) {
  return sizedVAList(dst, n, m, format, args);
}
QV_EXPORT int qvStringCat_sizedAVAList(char* dst, size_t n, size_t m, const char* format, va_list args) {
  return sizedVAList(dst, n, m, format, args);
}

QV_EXPORT int qvStringCat_sizedV(WCharP dst, size_t n, size_t m, WCharCP format, ...) {
  if (!dst || !format || n == 0) return kError;
  va_list args;
  va_start(args, format);
  int result = sizedVAList(dst, n, m, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringCat_sizedVA(char* dst, size_t n, size_t m, const char* format, ...) {
  if (!dst || !format || n == 0) return kError;
  va_list args;
  va_start(args, format);
  int result = sizedVAList(dst, n, m, format, args);
  va_end(args);
  return result;
}

QV_EXPORT size_t qvStringCat_padWithTChars(WCharP text, WChar ch, size_t count, size_t size) {
  if (!text) return count;
  size_t len = qvText::length(text);
  if (len + count >= size) count = size > len + 1 ? size - len - 1 : 0;
  if (count == 0) return 0;
  padWith(text + len, ch, count, true);
  return count;
}

QV_EXPORT size_t qvStringCat_padWithWChars(WCharP buf, WChar ch, size_t count, bool terminate) {
  return padWith(buf, ch, count, terminate);
}
QV_EXPORT size_t qvStringCat_padWithAChars(char* buf, char ch, size_t count, bool terminate) {
  return padWith(buf, ch, count, terminate);
}

}  // extern "C"
