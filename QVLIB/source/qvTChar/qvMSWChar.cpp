// qvMSWChar: conversions and compares between the host's wide text and 8-bit text.
//
// Relies on the host converters and string classes for the locale conversions, on the runtime's
// mbstowcs for qvMSWChar_fromUTF8 and on qvString_strdupA for 8-bit heap copies.
#include "qvTChar/qvMSWChar.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "qvString/qvString.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using Fold = int (*)(int);

// Identity fold, so the case-sensitive compares can share one loop with the upper-casing ones.
int keep(int value) { return value; }
// Narrows to 16 bits for the runtime and sign-extends the result, so folded values stay in the
// range that keep yields. A byte 0xE9 arrives as -23 and is looked up as 0xFFE9, not as U+00E9.
int upper(int value) {
  return static_cast<int16_t>(rt_towupper(static_cast<char16_t>(static_cast<uint16_t>(value))));
}

// The null test comes before n is looked at, so a null text gives -1 even for n 0, while two valid
// texts with n 0 count as equal.
int compareMixed(const char* text8, WCharCP wide, size_t n, Fold fold) {
  if (!text8 || !wide) return -1;
  for (size_t i = 0; i < n; ++i) {
    int a = fold(static_cast<int8_t>(text8[i]));
    int b = fold(static_cast<int16_t>(wide[i]));
    if (a != b) return 1;
    // Both sides are zero here, so both texts have ended. Without this return an n beyond the
    // lengths would read past the terminators.
    if (a == 0) return 0;
  }
  return 0;
}

// Lengths are bytes on one side and UTF-16 units on the other. A character stored as two bytes
// against the same single wide character therefore gives 1 before any content is compared.
int compareMixedWhole(const char* text8, WCharCP wide, Fold fold) {
  if (!text8 || !wide) return -1;
  size_t len8 = std::strlen(text8), lenW = rt_wcslen(wide);
  if (len8 < lenW) return -1;
  if (lenW < len8) return 1;
  return compareMixed(text8, wide, len8, fold);
}

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

extern "C" {

QV_EXPORT int qvMSWChar_strcmp(const char* text8, WCharCP wide) { return compareMixedWhole(text8, wide, keep); }
QV_EXPORT int qvMSWChar_strncmp(const char* text8, WCharCP wide, size_t n) { return compareMixed(text8, wide, n, keep); }
QV_EXPORT int qvMSWChar_strcmpi(const char* text8, WCharCP wide) { return compareMixedWhole(text8, wide, upper); }
QV_EXPORT int qvMSWChar_strncmpi(const char* text8, WCharCP wide, size_t n) {
  return compareMixed(text8, wide, n, upper);
}

QV_EXPORT int qvMSWChar_cmpi(WCharCP a, WCharCP b) { return a && b ? rt_wcsicmp(a, b) : 0; }

QV_EXPORT int qvMSWChar_fromMonoN(WCharP dst, const char* src8, int n) {
  if (!dst) return 0;
  dst[0] = u'\0';
  if (!src8 || n <= 0) return 0;
  int result = mdlCnv_convertMultibyteToUnicode(src8, -1, dst, n);
  // Ends a cut conversion inside the buffer: "abcdef" with n 4 returns 4, and index 3 becomes the
  // terminator after "abc".
  if (result > 0) dst[result - 1] = u'\0';
  return result;
}

QV_EXPORT int qvMSWChar_toMonoN(char* dst8, WCharCP src, int n) {
  if (!dst8) return 0;
  dst8[0] = '\0';
  if (!src || n <= 0) return 0;
  int result = mdlCnv_convertUnicodeToMultibyte(src, -1, dst8, n);
  if (result > 0) dst8[result - 1] = '\0';
  return result;
}

// dst must hold one unit per source byte plus the terminator. A null src passes n 0, which still
// empties dst.
QV_EXPORT int qvMSWChar_fromMono(WCharP dst, const char* src8) {
  return qvMSWChar_fromMonoN(dst, src8, src8 ? static_cast<int>(std::strlen(src8) + 1) : 0);
}

QV_EXPORT int qvMSWChar_toMono(char* dst8, WCharCP src) {
  return qvMSWChar_toMonoN(dst8, src, src ? static_cast<int>(rt_wcslen(src) + 1) : 0);
}

QV_EXPORT size_t qvMSWChar_fromUTF8(WCharP dst, const char* src8, size_t n) {
  if (!dst || !src8) return 0;
  size_t whole = std::strlen(src8) + 1;
  // After this n never exceeds the source bytes plus one, but a smaller n is kept and the
  // terminator may then land at index n, so dst needs n + 1 units.
  if (n == 0 || n >= whole) n = whole;
  size_t result = rt_mbstowcs(dst, src8, n);
  if (result == static_cast<size_t>(-1)) dst[0] = u'\0';
  else if (result != 0) dst[result] = u'\0';
  return result;
}

QV_EXPORT size_t qvMSWChar_toUTF8(char* dst8, size_t n, WCharCP wide) {
  if (!dst8 || !wide || n == 0) return 0;
  return qvText::guarded<size_t>(0, [&] {
    Utf8String utf8(wide);
    // n is at least 1 here, so n - 1 cannot wrap. The loop below tests the first dropped byte: for
    // 61 C3 A9 and n 3, count starts at 2, sees A9, and steps back to 1, where C3 starts a
    // character.
    size_t count = std::min(utf8.size(), n - 1);
    // A cut never splits a character: the bytes of an incomplete last sequence are dropped.
    if (count < utf8.size())
      while (count > 0 && isUtf8Continuation(utf8.c_str()[count])) --count;
    std::memcpy(dst8, utf8.c_str(), count);
    dst8[count] = '\0';
    return count;
  });
}

QV_EXPORT WCharP qvMSWChar_mbsDup(const char* text8) {
  if (!text8) return nullptr;
  return qvText::guarded<WCharP>(nullptr, [&] {
    WString wide(text8, HOST_CHARENCODING_Locale);
    // The local string dies with the lambda, so the caller gets a separate heap copy.
    return dlmSystem_wcsdup(wide.c_str());
  });
}

QV_EXPORT WCharP qvMSWChar_tcsDup(WCharCP text) { return dlmSystem_wcsdup(text); }

QV_EXPORT char* qvMSWChar_toMbsDup(WCharCP text) {
  if (!text) return nullptr;
  return qvText::guarded<char*>(nullptr, [&] {
    AString narrow(text);
    return qvString_strdupA(narrow.c_str());
  });
}

QV_EXPORT int qvMSWChar_wtoi(WCharCP text) { return text ? rt_wtoi(text) : 0; }

QV_EXPORT int qvMSWChar_swprintf(WCharP buf, size_t n, WCharCP format, ...) {
  if (!buf || !format || n == 0) return 0;
  va_list args;
  va_start(args, format);
  int result = rt_vswprintf(buf, n, format, args);
  va_end(args);
  return result;
}

}  // extern "C"
