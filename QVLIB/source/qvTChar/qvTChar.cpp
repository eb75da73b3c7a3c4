// qvTChar: null-safe counterparts of the runtime's wide string functions, bounded copies and
// conversions, and the bounded wide formatter.
//
// Relies on the runtime stand-in (rt_*) for every string, conversion, time, stream and format
// operation, on the host allocator for heap copies and on the host converters for the UTF-8
// members. Holds no state: the tokeniser's position and the locale are the runtime's.
#include "qvTChar/qvTChar.h"

#include <algorithm>
#include <clocale>
#include <cstring>
#include <cwchar>
#include <string>

#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_number.h"
#include "platform/rt_scan.h"
#include "platform/rt_string.h"
#include "platform/rt_time.h"
#include "qvString/qvString.h"
#include "qvTChar/qvTextCore.h"

namespace {

constexpr size_t kConvertError = static_cast<size_t>(-1);

bool isHighSurrogate(WChar c) { return c >= 0xD800 && c <= 0xDBFF; }

// Terminates a wide buffer that the converter filled to its last unit, at n-1, without leaving
// the first half of a surrogate pair behind.
void terminateFullWide(WCharP dst, size_t n) {
  size_t end = n - 1;
  if (end > 0 && isHighSurrogate(dst[end - 1])) --end;
  dst[end] = u'\0';
}

// The same for 8-bit text: the cut falls on the last whole multibyte character before n-1.
void terminateFullBytes(char* dst, size_t n) {
  size_t end = 0;
  std::mbstate_t state{};
  while (end < n - 1) {
    size_t k = std::mbrlen(dst + end, n - 1 - end, &state);
    if (k == 0 || k == kConvertError || k == static_cast<size_t>(-2)) break;
    end += k;
  }
  dst[end] = '\0';
}

}  // namespace

extern "C" {

// --- runtime counterparts ---------------------------------------------------------------------

QV_EXPORT size_t qvTChar_strlen(WCharCP text) { return text ? rt_wcslen(text) : 0; }

QV_EXPORT WCharP qvTChar_strcpy(WCharP dst, WCharCP src) { return dst && src ? rt_wcscpy(dst, src) : nullptr; }

QV_EXPORT WCharP qvTChar_strncpy(WCharP dst, WCharCP src, size_t n) {
  return dst && src ? rt_wcsncpy(dst, src, n) : nullptr;
}

QV_EXPORT WCharP qvTChar_strcat(WCharP dst, WCharCP src) { return dst && src ? rt_wcscat(dst, src) : nullptr; }

QV_EXPORT WCharP qvTChar_strncat(WCharP dst, WCharCP src, size_t n) {
  return dst && src ? rt_wcsncat(dst, src, n) : nullptr;
}

QV_EXPORT int qvTChar_strcmp(WCharCP a, WCharCP b) { return a && b ? rt_wcscmp(a, b) : 0; }
QV_EXPORT int qvTChar_wcscmp(WCharCP a, WCharCP b) { return qvTChar_strcmp(a, b); }
QV_EXPORT int qvTChar_strcmpi(WCharCP a, WCharCP b) { return a && b ? rt_wcsicmp(a, b) : 0; }
QV_EXPORT int qvTChar_strncmp(WCharCP a, WCharCP b, size_t n) { return a && b ? rt_wcsncmp(a, b, n) : 0; }

QV_EXPORT WCharP qvTChar_strchr(WCharCP text, WChar c) { return text ? rt_wcschr(text, c) : nullptr; }
QV_EXPORT WCharP qvTChar_strrchr(WCharCP text, WChar c) { return text ? rt_wcsrchr(text, c) : nullptr; }
QV_EXPORT WCharP qvTChar_strstr(WCharCP text, WCharCP find) { return text && find ? rt_wcsstr(text, find) : nullptr; }
QV_EXPORT size_t qvTChar_strspn(WCharCP text, WCharCP set) { return text && set ? rt_wcsspn(text, set) : 0; }
QV_EXPORT size_t qvTChar_strcspn(WCharCP text, WCharCP set) { return text && set ? rt_wcscspn(text, set) : 0; }

QV_EXPORT WCharP qvTChar_strtok(WCharP text, WCharCP delims) { return delims ? rt_wcstok(text, delims) : nullptr; }

QV_EXPORT int32_t qvTChar_strtol(WCharCP text, WCharP* end, int base) { return text ? rt_wcstol(text, end, base) : 0; }
QV_EXPORT uint32_t qvTChar_strtoul(WCharCP text, WCharP* end, int base) {
  return text ? rt_wcstoul(text, end, base) : 0;
}

QV_EXPORT int qvTChar_atoi(WCharCP text) { return text ? rt_wtoi(text) : 0; }
QV_EXPORT int qvTChar_toi(WCharCP text) { return qvTChar_atoi(text); }
QV_EXPORT int32_t qvTChar_atol(WCharCP text) { return text ? rt_wtol(text) : 0; }
QV_EXPORT int64_t qvTChar_atoi64(WCharCP text) { return text ? rt_wtoi64(text) : 0; }
// Numbers in text read with a decimal point whatever the locale (qvTChar_atofExt maps other
// separators onto it).
QV_EXPORT double qvTChar_atof(WCharCP text) { return text ? rt::parseLeadingDouble(std::u16string_view(text)) : 0.0; }

QV_EXPORT double qvTChar_atofExt(WCharCP text, WCharCP chars, WCharCP replacements) {
  if (!text || !chars || !replacements) return qvTChar_atof(text);
  size_t len = rt_wcslen(text);
  if (len == 0) return 0.0;
  // The replaced copy may grow by the replacement's length per character; it is then cut to the
  // 64-character work area.
  qvText::WorkBuffer<WChar, 512> replaced(len * std::max<size_t>(rt_wcslen(replacements), 1) + 2);
  if (!replaced.data() || qvString_replaceChars(replaced.data(), text, chars, replacements, false) != 0)
    return qvTChar_atof(text);
  WChar work[64];
  qvTChar_copyN(work, replaced.data(), 63);
  return qvTChar_atof(work);
}

QV_EXPORT WCharP qvTChar_strlwr(WCharP text) { return text ? rt_wcslwr(text) : nullptr; }
QV_EXPORT WCharP qvTChar_strupr(WCharP text) { return text ? rt_wcsupr(text) : nullptr; }

QV_EXPORT WCharP qvTChar_strdup(WCharCP text) { return dlmSystem_wcsdup(text); }
QV_EXPORT WCharP qvTChar_wcsdup(WCharCP text) { return dlmSystem_wcsdup(text); }

QV_EXPORT WCharP qvTChar_memcpy(WCharP dst, WCharCP src, size_t n) {
  return dst && src ? rt_wmemcpy(dst, src, n) : nullptr;
}
QV_EXPORT WCharP qvTChar_memset(WCharP dst, WChar c, size_t n) { return dst ? rt_wmemset(dst, c, n) : nullptr; }
QV_EXPORT WCharP qvTChar_memclr(WCharP dst, size_t n) { return qvTChar_memset(dst, u'\0', n); }

QV_EXPORT WCharP qvTChar_fgets(WCharP buf, int n, rt_FILE* stream) {
  return buf && stream ? rt_fgetws(buf, n, stream) : nullptr;
}
QV_EXPORT int qvTChar_fputs(WCharCP text, rt_FILE* stream) { return text && stream ? rt_fputws(text, stream) : 0; }

QV_EXPORT WCharP qvTChar_ctime(const int64_t* time) { return time ? rt_wctime64(time) : nullptr; }

QV_EXPORT size_t qvTChar_strftime(WCharP dst, size_t max, WCharCP format, const struct tm* time) {
  return dst && format && time ? rt_wcsftime(dst, max, format, time) : 0;
}

QV_EXPORT int qvTChar_sscanf(WCharCP text, WCharCP format, ...) {
  if (!text || !format) return 0;
  va_list args;
  va_start(args, format);
  int result = rt_vswscanf(text, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvTChar_printf(WCharCP format, ...) {
  if (!format) return 0;
  va_list args;
  va_start(args, format);
  int result = rt_vwprintf(format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvTChar_vsprintf(WCharP buf, WCharCP format, va_list args) {
  return buf && format ? rt_vswprintfUnbounded(buf, format, args) : 0;
}

QV_EXPORT int qvTChar_sprintf(WCharP buf, WCharCP format, ...) {
  if (!buf || !format) return 0;
  va_list args;
  va_start(args, format);
  int result = rt_vswprintfUnbounded(buf, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvTChar_vscprintf(WCharCP format, va_list args) { return format ? rt_vscwprintf(format, args) : 0; }
QV_EXPORT int qvTChar_vscprintfA(const char* format, va_list args) { return format ? rt_vscprintf(format, args) : 0; }

QV_EXPORT int qvTChar_scprintf(WCharCP format, ...) {
  if (!format) return -1;
  va_list args;
  va_start(args, format);
  int result = rt_vscwprintf(format, args);
  va_end(args);
  return result;
}

QV_EXPORT WCharP qvTChar_setlocale(int category, WCharCP locale) {
  thread_local std::u16string name;
  return qvText::guarded<WCharP>(nullptr, [&]() -> WCharP {
    std::string narrow = locale ? rt::toUtf8(rt::view(locale)) : std::string();
    const char* result = std::setlocale(category, locale ? narrow.c_str() : nullptr);
    if (!result) return nullptr;
    name = rt::fromUtf8(result);
    return name.data();
  });
}

// --- bounded formatting -----------------------------------------------------------------------

QV_EXPORT int qvTChar_vsnprintf(WCharP buf, size_t n, WCharCP format, va_list args) {
  if (n == 0 || !buf || !format) return -1;
  va_list again;
  va_copy(again, args);
  // The legacy formatter terminates only a text shorter than n; a text of n or more characters
  // gets its terminator at index n, and a cut text reports the length it really needs.
  int written = rt_vsnwprintf(buf, n, format, args);
  int result = written;
  if (written < 0) {
    result = rt_vscwprintf(format, again);
    if (result < 0) buf[0] = u'\0';
  }
  va_end(again);
  if (result >= 0 && static_cast<size_t>(result) >= n) buf[n] = u'\0';
  return result;
}

QV_EXPORT int qvTChar_snprintf(WCharP buf, size_t n, WCharCP format, ...) {
  if (!buf || !format || n == 0) return 0;
  va_list args;
  va_start(args, format);
  int result = qvTChar_vsnprintf(buf, n, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvTChar_vsnprintfA(char* buf, size_t n, const char* format, va_list args) {
  if (!format || (!buf && n > 0)) return -1;
  return rt_vsnprintf(buf, n, format, args);
}

QV_EXPORT int qvTChar_sprintfToA(char* out8, WCharCP format, ...) {
  if (!out8) return 0;
  va_list args;
  va_start(args, format);
  qvText::FormattedText<WChar, 512> formatted(format, args, 512);
  va_end(args);
  int result = formatted.result();
  WCharCP text = formatted.text();
  if (result > 0 && text) {
    // The whole text is converted: in a multibyte locale it needs more bytes than characters.
    size_t bytes = rt_wcstombs(nullptr, text, 0);
    qvTChar_tombs(out8, text, bytes == kConvertError ? static_cast<size_t>(result) + 1 : bytes + 1);
  } else {
    out8[0] = '\0';
  }
  return result;
}

QV_EXPORT int qvTChar_catSizedV(WCharP dst, size_t n, size_t /*ignored*/, WCharCP format, ...) {
  if (!dst || !format) return 0;
  va_list args;
  va_start(args, format);
  int result = qvText::guarded(0, [&] {
    WString added;
    added.VSprintf(format, args);
    WString whole(dst);
    whole.append(added);
    return static_cast<int>(qvTChar_copyN(dst, whole.c_str(), n));
  });
  va_end(args);
  return result;
}

// --- bounded copies and conversions -----------------------------------------------------------

QV_EXPORT size_t qvTChar_copyN(WCharP dst, WCharCP src, size_t n) {
  if (!dst || !src) return 0;
  size_t count = qvText::lengthN(src, n);
  std::memmove(dst, src, count * sizeof(WChar));
  dst[count] = u'\0';
  return count;
}

QV_EXPORT size_t qvTChar_towcs(WCharP dst, WCharCP src, size_t n) { return n ? qvTChar_copyN(dst, src, n) : 0; }
QV_EXPORT size_t qvTChar_fromwcs(WCharP dst, WCharCP src, size_t n) { return n ? qvTChar_copyN(dst, src, n) : 0; }
QV_EXPORT size_t qvTChar_fromMSWideChar(WCharP dst, const MSWideChar* src, size_t n) { return qvTChar_copyN(dst, src, n); }
QV_EXPORT size_t qvTChar_toMSWideChar(MSWideChar* dst, WCharCP src, size_t n) { return qvTChar_copyN(dst, src, n); }

QV_EXPORT size_t qvTChar_frommbs(WCharP dst, const char* src8, size_t n) {
  if (!dst || !src8 || n == 0) return 0;
  n = std::min(n, std::strlen(src8) + 1);
  size_t result = rt_mbstowcs(dst, src8, n);
  if (result == kConvertError) dst[0] = u'\0';
  else if (result == n) terminateFullWide(dst, n);
  return result;
}

QV_EXPORT size_t qvTChar_tombs(char* dst8, WCharCP src, size_t n) {
  if (!dst8 || !src || n == 0) return 0;
  // Lowered to what the converted text needs, not to its character count: in a multibyte locale
  // a character may need several bytes, and the caller's n stays the upper bound.
  size_t needed = rt_wcstombs(nullptr, src, 0);
  if (needed == kConvertError) {
    dst8[0] = '\0';
    return kConvertError;
  }
  n = std::min(n, needed + 1);
  size_t result = rt_wcstombs(dst8, src, n);
  if (result == kConvertError) dst8[0] = '\0';
  else if (result == n) terminateFullBytes(dst8, n);
  return result;
}

QV_EXPORT int qvTChar_fromUTF8(WCharP dst, const char* src8, int n) {
  if (!dst || !src8) return 0;
  return mdlCnv_convertMultibyteToUnicode(src8, -1, dst, n);
}

QV_EXPORT int qvTChar_toUTF8(char* dst8, WCharCP src, int n) {
  if (!dst8 || !src) return 0;
  return qvText::guarded(0, [&] {
    WString copy(src);
    return mdlCnv_convertUnicodeToMultibyte(copy.c_str(), -1, dst8, n);
  });
}

}  // extern "C"
