// qvMSWideChar: copies between host and Windows wide text, byte-order-mark removal, UTF-8.
//
// Relies on qvTChar_copyN for the copies and on qvMSWChar for the UTF-8 conversions.
#include "qvTChar/qvMSWideChar.h"

#include "platform/rt_string.h"
#include "qvTChar/qvMSWChar.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;

}  // namespace

extern "C" {

QV_EXPORT size_t qvMSWideChar_fromMSWChar(MSWideChar* dst, const MSWChar* src, size_t n) {
  if (!dst || !src || dst == src || n == 0) return static_cast<size_t>(-1);
  return qvTChar_copyN(dst, src, n);
}

QV_EXPORT size_t qvMSWideChar_toMSWChar(MSWChar* dst, const MSWideChar* src, size_t n) {
  if (!dst || !src || dst == src || n == 0) return 0;
  if (*src == kByteOrderMark) ++src;
  return qvTChar_copyN(dst, src, n - 1);
}

QV_EXPORT size_t qvMSWideChar_fromUTF8(MSWideChar* dst, const char* src8, size_t n) {
  if (!dst || !src8) return 0;
  return qvMSWChar_fromUTF8(dst, src8, n);
}

QV_EXPORT size_t qvMSWideChar_toUTF8(char* dst8, const MSWideChar* wide) {
  if (!dst8 || !wide) return 0;
  return qvMSWChar_toUTF8(dst8, rt_wcslen(wide) + 1, wide);
}

}  // extern "C"
