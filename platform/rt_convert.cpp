// rt_convert: conversions between UTF-16 system text and 8-bit text.
//
// The locale conversions go one character at a time through mbrtowc/wcrtomb, so a character is
// either written whole or not at all, and code points outside the BMP become surrogate pairs.
// The UTF-8 converters are our own and do not depend on the locale; invalid UTF-8 decodes to
// U+FFFD per maximal invalid subpart (the Unicode recommendation), and a lone surrogate encodes
// as U+FFFD.
#include "platform/rt_convert.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/rt_string.h"

namespace {

constexpr size_t kConvertError = static_cast<size_t>(-1);
constexpr char32_t kReplacement = 0xFFFD;

bool isHigh(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLow(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The code point at s[*i] (s holds len units); advances *i past it. A lone surrogate gives
// U+FFFD with *lone set.
char32_t nextCodePoint(const char16_t* s, size_t len, size_t* i, bool* lone) {
  char32_t c = s[(*i)++];
  *lone = false;
  if (isHigh(c) && *i < len && isLow(s[*i]))
    return 0x10000 + ((c - 0xD800) << 10) + (s[(*i)++] - 0xDC00);
  if (isHigh(c) || isLow(c)) {
    *lone = true;
    return kReplacement;
  }
  return c;
}

size_t utf16Units(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

void putUtf16(char32_t cp, char16_t* out) {
  if (cp > 0xFFFF) {
    out[0] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
  } else {
    out[0] = static_cast<char16_t>(cp);
  }
}

// Well-formed UTF-8 sequences by lead byte: the range of the second byte and the length. Bytes
// after the second are 80..BF. Lead bytes outside the table are invalid on their own.
struct LeadRule {
  unsigned char firstLead, lastLead, secondLo, secondHi, length;
};
constexpr LeadRule kLeadRules[] = {
    {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
    {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
    {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
};

// Decodes one character of p[0..avail); *used gets the bytes consumed (the maximal invalid
// subpart for invalid input, which decodes as U+FFFD).
char32_t decodeUtf8(const unsigned char* p, size_t avail, size_t* used) {
  const LeadRule* rule = nullptr;
  for (const LeadRule& r : kLeadRules)
    if (p[0] >= r.firstLead && p[0] <= r.lastLead) rule = &r;
  *used = 1;
  if (!rule) return kReplacement;
  if (rule->length == 1) return p[0];
  char32_t cp = p[0] & (0x7F >> rule->length);
  for (size_t k = 1; k < rule->length; ++k) {
    unsigned char lo = k == 1 ? rule->secondLo : 0x80, hi = k == 1 ? rule->secondHi : 0xBF;
    if (k >= avail || p[k] < lo || p[k] > hi) return kReplacement;
    cp = (cp << 6) | (p[k] & 0x3F);
    *used = k + 1;
  }
  return cp;
}

size_t encodeUtf8(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  size_t n = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  static constexpr unsigned char kLeadMark[] = {0, 0, 0xC0, 0xE0, 0xF0};
  for (size_t k = n - 1; k > 0; --k, cp >>= 6) out[k] = static_cast<char>(0x80 | (cp & 0x3F));
  out[0] = static_cast<char>(kLeadMark[n] | cp);
  return n;
}

// Appends `size` items of one character to dst[*count..cap) when they fit and nothing has been
// cut yet; *count always grows, so the caller gets the size of the whole conversion.
struct Sink {
  size_t count = 0;
  bool cut = false;
  bool fits(bool haveDst, size_t size, size_t cap) {
    bool ok = haveDst && !cut && count + size <= cap;
    if (haveDst && !ok) cut = true;
    return ok;
  }
  // A run of n one-unit characters, as n calls of fits(haveDst, 1, cap) would take them: how
  // many of them go into dst.
  size_t fitsRun(bool haveDst, size_t n, size_t cap) {
    if (!haveDst || cut) return 0;
    const size_t room = cap > count ? cap - count : 0;
    if (room < n) cut = true;
    return room < n ? room : n;
  }
};

// The length of the run of ASCII characters (one unit in either form) at the start of text.
template <typename Unit>
size_t asciiRun(const Unit* text, size_t size) {
  size_t n = 0;
  while (n < size && static_cast<std::make_unsigned_t<Unit>>(text[n]) < 0x80) ++n;
  return n;
}

}  // namespace

extern "C" {

size_t rt_mbstowcs(char16_t* dst, const char* src, size_t n) {
  if (!src) {
    errno = EINVAL;
    return kConvertError;
  }
  std::mbstate_t state{};
  const char* p = src;
  const char* end = src + std::strlen(src);
  size_t count = 0;
  for (;;) {
    if (p == end) {
      if (dst && count < n) dst[count] = 0;
      return count;
    }
    if (dst && count >= n) return count;
    wchar_t wc = 0;
    size_t used = std::mbrtowc(&wc, p, static_cast<size_t>(end - p), &state);
    char32_t cp = static_cast<char32_t>(wc);
    if (used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2) || cp > 0x10FFFF ||
        isHigh(cp) || isLow(cp)) {
      errno = EILSEQ;
      return kConvertError;
    }
    p += used;
    size_t units = utf16Units(cp);
    if (dst) {
      if (count + units > n) return count;  // a pair is never split
      putUtf16(cp, dst + count);
    }
    count += units;
  }
}

size_t rt_wcstombs(char* dst, const char16_t* src, size_t n) {
  if (!src) {
    errno = EINVAL;
    return kConvertError;
  }
  std::mbstate_t state{};
  size_t count = 0;
  for (size_t i = 0;;) {
    if (src[i] == 0) {
      if (dst && count < n) dst[count] = 0;
      return count;
    }
    if (dst && count >= n) return count;
    bool lone = false;
    char32_t cp = nextCodePoint(src, SIZE_MAX, &i, &lone);
    char bytes[MB_LEN_MAX];
    size_t size = lone ? kConvertError : std::wcrtomb(bytes, static_cast<wchar_t>(cp), &state);
    if (size == kConvertError) {
      errno = EILSEQ;
      return kConvertError;
    }
    if (dst) {
      if (count + size > n) return count;  // a multibyte character is never split
      std::memcpy(dst + count, bytes, size);
    }
    count += size;
  }
}

size_t rt_utf8ToUtf16(const char* src, size_t srcLen, char16_t* dst, size_t dstCap) {
  if (!src) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(src);
  Sink sink;
  for (size_t i = 0; i < srcLen;) {
    // ASCII, most of the system's text, a run at a time.
    if (const size_t run = asciiRun(p + i, srcLen - i)) {
      const size_t put = sink.fitsRun(dst != nullptr, run, dstCap);
      for (size_t k = 0; k < put; ++k) dst[sink.count + k] = p[i + k];
      sink.count += run;
      i += run;
      continue;
    }
    size_t used = 0;
    char32_t cp = decodeUtf8(p + i, srcLen - i, &used);
    i += used;
    size_t units = utf16Units(cp);
    if (sink.fits(dst != nullptr, units, dstCap)) putUtf16(cp, dst + sink.count);
    sink.count += units;
  }
  return sink.count;
}

size_t rt_utf16ToUtf8(const char16_t* src, size_t srcLen, char* dst, size_t dstCap) {
  if (!src) return 0;
  Sink sink;
  for (size_t i = 0; i < srcLen;) {
    if (const size_t run = asciiRun(src + i, srcLen - i)) {
      const size_t put = sink.fitsRun(dst != nullptr, run, dstCap);
      for (size_t k = 0; k < put; ++k) dst[sink.count + k] = static_cast<char>(src[i + k]);
      sink.count += run;
      i += run;
      continue;
    }
    bool lone = false;
    char bytes[4];
    size_t size = encodeUtf8(nextCodePoint(src, srcLen, &i, &lone), bytes);
    if (sink.fits(dst != nullptr, size, dstCap)) std::memcpy(dst + sink.count, bytes, size);
    sink.count += size;
  }
  return sink.count;
}

size_t rt_osPath(const char16_t* path, char* dst, size_t dstSize) {
  try {
    std::string os = rt::osPath(rt::view(path));
    if (dst && dstSize > os.size()) std::memcpy(dst, os.c_str(), os.size() + 1);
    return os.size();
  } catch (...) {
    return 0;
  }
}

}  // extern "C"

namespace {

// text up to its first NUL, terminated for the runtime's converters.
std::string terminatedText(std::string_view text) {
  if (text.empty()) return std::string();  // an empty view may carry a null pointer
  return std::string(text.data(), strnlen(text.data(), text.size()));
}

std::u16string terminatedText(std::u16string_view text) {
  std::u16string out(text);
  if (size_t nul = out.find(u'\0'); nul != std::u16string::npos) out.resize(nul);
  return out;
}

// The exact conversion of a terminated text, or nothing.
std::optional<std::u16string> exactFromLocale(const std::string& text) {
  size_t need = rt_mbstowcs(nullptr, text.c_str(), 0);
  if (need == kConvertError) return std::nullopt;
  std::u16string out(need, u'\0');
  rt_mbstowcs(out.data(), text.c_str(), need);
  return out;
}

}  // namespace

namespace rt {

std::u16string fromLocale(std::string_view text) {
  const std::string terminated = terminatedText(text);
  // Every locale the system runs in keeps ASCII as it is: plain ASCII needs no converter.
  if (std::all_of(terminated.begin(), terminated.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::u16string(terminated.begin(), terminated.end());
  if (std::optional<std::u16string> exact = exactFromLocale(terminated)) return std::move(*exact);
  // One character at a time, so only the bytes the locale cannot read become U+FFFD.
  std::u16string out;
  for (size_t pos = 0; pos < terminated.size();) {
    std::mbstate_t state{};
    size_t k = std::mbrlen(terminated.data() + pos, terminated.size() - pos, &state);
    if (k == kConvertError || k == static_cast<size_t>(-2) || k == 0) {
      out += u'\uFFFD';
      ++pos;
      continue;
    }
    char one[MB_LEN_MAX + 1] = {};
    std::memcpy(one, terminated.data() + pos, k);
    char16_t units[3] = {};
    size_t got = rt_mbstowcs(units, one, 2);
    if (got == kConvertError) out += u'\uFFFD';
    else out.append(units, got);
    pos += k;
  }
  return out;
}

std::optional<std::u16string> fromLocaleExact(std::string_view text) { return exactFromLocale(terminatedText(text)); }

std::u16string fromLocaleOrUtf8(std::string_view text) {
  const std::string terminated = terminatedText(text);
  if (std::optional<std::u16string> exact = exactFromLocale(terminated)) return std::move(*exact);
  return fromUtf8(terminated);
}

std::string toLocaleOrUtf8(std::u16string_view text) {
  const std::u16string terminated = terminatedText(text);
  size_t need = rt_wcstombs(nullptr, terminated.c_str(), 0);
  if (need == kConvertError) return toUtf8(terminated);
  std::string out(need, '\0');
  rt_wcstombs(out.data(), terminated.c_str(), need);
  return out;
}

std::u16string fromLatin1(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  for (char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

std::string toLocale(std::u16string_view text) {
  const std::u16string terminated = terminatedText(text);
  // As in fromLocale: plain ASCII is the same bytes in every locale.
  if (std::all_of(terminated.begin(), terminated.end(), [](char16_t c) { return c < 0x80; }))
    return std::string(terminated.begin(), terminated.end());
  std::string out;
  size_t need = rt_wcstombs(nullptr, terminated.c_str(), 0);
  if (need != kConvertError) {
    out.resize(need);
    rt_wcstombs(out.data(), terminated.c_str(), need);
    return out;
  }
  // One character at a time, a surrogate pair whole, so only what cannot be had becomes '?'.
  for (size_t pos = 0; pos < terminated.size();) {
    size_t units = (isHigh(terminated[pos]) && pos + 1 < terminated.size() && isLow(terminated[pos + 1])) ? 2 : 1;
    char16_t one[3] = {terminated[pos], units == 2 ? terminated[pos + 1] : u'\0', u'\0'};
    char bytes[2 * MB_LEN_MAX + 1] = {};
    size_t got = rt_wcstombs(bytes, one, sizeof bytes - 1);
    if (got == kConvertError) out += '?';
    else out.append(bytes, got);
    pos += units;
  }
  return out;
}

}  // namespace rt
