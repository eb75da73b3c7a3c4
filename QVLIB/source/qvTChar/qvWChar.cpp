// qvWChar: sized formatted append, token reader, character search and small wide helpers.
//
// Relies on the runtime's formatter and case mapping, the host allocator and the shared simple
// token scan of qvTextCore.
#include "qvTChar/qvWChar.h"

#include <cstdarg>

#include "host/text/HostAlloc.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;

}  // namespace

extern "C" {

// The existing text is measured first and the room left in dst bounds the append, while m bounds
// only the formatting. The return value tells about the formatting: text dropped because dst is
// full does not show in it.
QV_EXPORT int qvWChar_catSizedV(WCharP dst, size_t n, size_t m, WCharCP format, ...) {
  if (!dst || !format || n == 0) return kError;
  size_t len = rt_wcslen(dst);
  // Index n lies inside the existing text here, so the cut stays within what the caller already
  // stored. A text of exactly n characters is left alone.
  if (len > n) {
    dst[n] = u'\0';
    return 0;
  }
  if (m == 0) return 0;
  qvText::WorkBuffer<WChar, 256> work(m);
  if (!work.data()) return kError;
  va_list args;
  va_start(args, format);
  int result = rt_vswprintf(work.data(), m, format, args);
  va_end(args);
  // The test also keeps the unsigned n - len - 1 from wrapping when len equals n. With n 5 and
  // "ab" in dst, 5 - 2 - 1 leaves room for two characters, so "123" is added as "12".
  if (len + 1 < n) rt_wcsncat(dst, work.data(), n - len - 1);
  return result;
}

QV_EXPORT size_t qvWChar_getToken(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                        WCharCP separators, WCharCP stop, size_t maxLen) {
  // maxLen limits the characters read from src, not the size of dst, which needs room for the
  // longest possible token and its terminator.
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, maxLen);
}

QV_EXPORT WCharP qvWChar_findChars(WCharCP text, WCharCP set, bool caseSensitive) {
  if (!text || !set) return nullptr;
  // The set drives the outer loop, so a later set character is tried only after the whole text has
  // been searched for the earlier ones.
  for (WCharCP c = set; *c; ++c) {
    WChar wanted = caseSensitive ? *c : qvWChar_towlower(*c);
    for (WCharCP p = text; *p; ++p) {
      WChar here = caseSensitive ? *p : qvWChar_towlower(*p);
      if (here == wanted) return const_cast<WCharP>(p);
    }
  }
  return nullptr;
}

// A null argument gives 0, the same answer as equal texts, so callers that must tell them apart
// check first.
QV_EXPORT int qvWChar_cmpi(WCharCP a, WCharCP b) { return a && b ? rt_wcsicmp(a, b) : 0; }
QV_EXPORT int qvWChar_ncmpi(WCharCP a, WCharCP b, size_t n) { return a && b ? rt_wcsnicmp(a, b, n) : 0; }

QV_EXPORT WCharP qvWChar_dup(WCharCP text) { return dlmSystem_wcsdup(text); }

QV_EXPORT size_t qvWChar_ncpy(WCharP dst, WCharCP src, size_t n) { return qvTChar_copyN(dst, src, n); }

QV_EXPORT int qvWChar_fromUTF8(WCharP dst, const char* src8, int n) { return qvTChar_fromUTF8(dst, src8, n); }
QV_EXPORT int qvWChar_toUTF8(char* dst8, WCharCP src, int n) { return qvTChar_toUTF8(dst8, src, n); }

QV_EXPORT WChar qvWChar_towlower(WChar c) { return rt_towlower(c); }

QV_EXPORT WCharP qvWChar_lwr(WCharP text) {
  if (text)
    for (WCharP p = text; *p; ++p) *p = qvWChar_towlower(*p);
  return text;
}

QV_EXPORT WCharP qvWChar_upr(WCharP text) {
  if (text)
    for (WCharP p = text; *p; ++p) *p = rt_towupper(*p);
  return text;
}

}  // extern "C"
