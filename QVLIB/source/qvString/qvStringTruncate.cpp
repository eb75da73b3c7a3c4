// qvStringTruncate: cutting texts for display with an ellipsis.
//
// One template per function serves the wide member and its 8-bit twin. Results are built in a
// work area first, so dst may be src. Relies on qvMSWChar for the wide copy of the 8-bit form of
// qvStringTruncate_atRightSeparator.
#include "qvString/qvStringTruncate.h"

#include <cstring>

#include "host/text/HostAlloc.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvMSWChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;

template <typename Ch>
struct Ellipsis;
template <>
struct Ellipsis<WChar> {
  static constexpr const WChar* dots = u"...";
};
template <>
struct Ellipsis<char> {
  static constexpr const char* dots = "...";
};

// Appends count units of part at out[k].
template <typename Ch>
void put(Ch* out, size_t& k, const Ch* part, size_t count) {
  if (count) std::memcpy(out + k, part, count * sizeof(Ch));
  k += count;
}

// Writes the k units of the work area to dst, terminated; returns k.
template <typename Ch>
int finish(Ch* dst, const Ch* work, size_t k) {
  std::memmove(dst, work, k * sizeof(Ch));
  dst[k] = Ch(0);
  return static_cast<int>(k);
}

template <typename Ch>
int simple(Ch* dst, const Ch* src, const Ch* ellipsis, size_t n, int align) {
  size_t e = qvText::length(ellipsis);
  if (!dst || !src || e >= n) return -1;
  size_t len = qvText::length(src);
  if (len <= n) {
    std::memmove(dst, src, (len + 1) * sizeof(Ch));
    return 0;
  }
  size_t keep = n - e - 1;
  qvText::WorkBuffer<Ch, 512> work(n + 1);
  Ch* out = work.data();
  if (!out) return -1;
  size_t k = 0;
  switch (align) {
    case QVSTRING_TRUNCATE_Left:
      put(out, k, ellipsis, e);
      put(out, k, src + len - keep, keep);
      break;
    case QVSTRING_TRUNCATE_Middle:
      put(out, k, src, keep / 2);
      put(out, k, ellipsis, e);
      put(out, k, src + len - keep / 2, keep / 2);
      break;
    case QVSTRING_TRUNCATE_Right:
      put(out, k, src, keep);
      put(out, k, ellipsis, e);
      break;
    default:
      return -1;
  }
  return finish(dst, out, k);
}

template <typename Ch>
int atSeparator(Ch* dst, const Ch* src, const Ch* ellipsis, Ch separator, size_t n, int align) {
  if (align == QVSTRING_TRUNCATE_Left || align == QVSTRING_TRUNCATE_Right)
    return simple(dst, src, ellipsis, n, align);
  size_t e = qvText::length(ellipsis);
  if (!dst || !src || e >= n) return -1;
  size_t len = qvText::length(src);
  if (len < n) {
    std::memmove(dst, src, (len + 1) * sizeof(Ch));
    return static_cast<int>(len);
  }
  size_t separators = 0, d = 0;
  for (size_t i = 0; i < len; ++i)
    if (src[i] == separator && separator != Ch(0)) {
      ++separators;
      d = i;
    }
  if (separators == 0) return simple(dst, src, ellipsis, n, align);
  if (separators > 1) return simple(dst, src, ellipsis, n, QVSTRING_TRUNCATE_Middle);
  size_t t = len - d;  // from the separator to the end
  qvText::WorkBuffer<Ch, 512> work(len + e + 1);
  Ch* out = work.data();
  if (!out) return -1;
  size_t k = 0;
  if (d > t && e + d < n) {
    put(out, k, src, d);
    put(out, k, ellipsis, e);
  } else if (d < t && e + t < n) {
    put(out, k, ellipsis, e);
    put(out, k, src + d + 1, t - 1);
  } else {
    return simple(dst, src, ellipsis, n, QVSTRING_TRUNCATE_Middle);
  }
  return finish(dst, out, k);
}

template <typename Ch>
int right(Ch* dst, const Ch* src, const Ch* ellipsis, size_t n) {
  if (!dst || !src || n < 4) return 0;
  if (!ellipsis) ellipsis = Ellipsis<Ch>::dots;
  size_t e = qvText::length(ellipsis);
  size_t len = qvText::length(src);
  size_t k = qvText::lengthN(src, n);
  std::memmove(dst, src, k * sizeof(Ch));
  dst[k] = Ch(0);
  if (len > n && e < n) std::memcpy(dst + n - e, ellipsis, e * sizeof(Ch));
  return static_cast<int>(k);
}

// Position of the last c in text[0, len), or len when there is none.
template <typename Ch>
size_t lastOf(const Ch* text, size_t len, Ch c) {
  for (size_t i = len; i > 0; --i)
    if (text[i - 1] == c) return i - 1;
  return len;
}

template <typename Ch>
int atRightSeparatorExt(Ch* text, const Ch* ellipsis, Ch separator, size_t n, const Ch* quotes, int fits) {
  if (!text || n < 4) return kError;
  size_t len = qvText::length(text);
  if (len <= n) return fits;
  size_t e = qvText::length(ellipsis);
  size_t limit = e < n ? n - e : 0;
  bool quoting = quotes && *quotes;
  while (len > limit) {
    size_t p = lastOf(text, len, separator);
    if (p == len) break;
    size_t quoteCount = 0;
    if (quoting)
      for (size_t i = p; i < len; ++i) quoteCount += qvText::inSet(quotes, text[i]) ? 1 : 0;
    len = p;
    if (quoteCount % 2 == 1) {
      // The separator lies inside a quoted member: the cut goes back to its opening quote and
      // then to the separator before it.
      size_t q = lastOf(text, len, quotes[0]);
      if (q != len) {
        len = q;
        size_t s = lastOf(text, len, separator);
        if (s != len) len = s;
      }
    }
  }
  if (len > limit) len = limit;
  text[len] = Ch(0);
  if (e && len + e <= n) std::memcpy(text + len, ellipsis, (e + 1) * sizeof(Ch));
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int qvStringTruncate_simple(WCharP dst, WCharCP src, WCharCP ellipsis, size_t n, int align) {
  return simple(dst, src, ellipsis, n, align);
}
QV_EXPORT int qvStringTruncate_simpleA(char* dst, const char* src, const char* ellipsis, size_t n, int align) {
  return simple(dst, src, ellipsis, n, align);
}

QV_EXPORT int qvStringTruncate_atSeparator(WCharP dst, WCharCP src, WCharCP ellipsis, WChar separator, size_t n,
                                 WCharCP, size_t, int align) {
  return atSeparator(dst, src, ellipsis, separator, n, align);
}
QV_EXPORT int qvStringTruncate_atSeparatorA(char* dst, const char* src, const char* ellipsis, char separator, size_t n,
                                  const char*, size_t, int align) {
  return atSeparator(dst, src, ellipsis, separator, n, align);
}

QV_EXPORT int qvStringTruncate_right(WCharP dst, WCharCP src, WCharCP ellipsis, size_t n) {
  return right(dst, src, ellipsis, n);
}
QV_EXPORT int qvStringTruncate_rightA(char* dst, const char* src, const char* ellipsis, size_t n) {
  return right(dst, src, ellipsis, n);
}

QV_EXPORT int qvStringTruncate_atRightSeparatorExt(WCharP text, WCharCP ellipsis, WChar separator, size_t n, WCharCP quotes) {
  return atRightSeparatorExt(text, ellipsis, separator, n, quotes, 0);
}
QV_EXPORT int qvStringTruncate_atRightSeparatorAExt(char* text, const char* ellipsis, char separator, size_t n,
                                          const char* quotes) {
  return atRightSeparatorExt(text, ellipsis, separator, n, quotes, kError);
}

QV_EXPORT int qvStringTruncate_atRightSeparator(WCharP text, WChar separator, size_t n) {
  return atRightSeparatorExt(text, u"...", separator, n, static_cast<WCharCP>(nullptr), 0);
}

QV_EXPORT int qvStringTruncate_atRightSeparatorA(char* text, char separator, size_t n) {
  if (!text || n < 4) return kError;
  size_t bytes = std::strlen(text);
  qvText::WorkBuffer<WChar, 512> wide(bytes + 1);
  if (!wide.data()) return kError;
  qvMSWChar_fromMono(wide.data(), text);
  int result = qvStringTruncate_atRightSeparator(wide.data(), static_cast<WChar>(static_cast<unsigned char>(separator)), n);
  // Back into the caller's buffer with room for the original bytes: the shortened text never
  // needs more, while a room of one byte per character would cut multibyte characters.
  qvMSWChar_toMonoN(text, wide.data(), static_cast<int>(bytes + 1));
  return result;
}

}  // extern "C"
