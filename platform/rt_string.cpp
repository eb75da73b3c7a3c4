// rt_string: the MSVC runtime's wide string family on UTF-16 `char16_t`.
//
// Plain loops over code units: these functions are on every path of the system, and the
// compiler does well with them; the length alone reads eight units at a time. Case mapping and classification ask the C library about the
// code point of a non-surrogate unit, so they follow the current C locale ("C" maps ASCII only,
// C.UTF-8 maps Unicode). Integers are parsed here (MSVC's 32-bit long and its clamping);
// floating point goes to the C library's wcstod for the locale's decimal point.
#include "platform/rt_string.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

// The wide length reads whole aligned blocks, some bytes of which lie outside the string; the
// address and thread sanitizers would report those, so sanitized builds keep the plain loop.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define RT_WIDE_LENGTH_BY_BLOCKS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define RT_WIDE_LENGTH_BY_BLOCKS 0
#endif
#endif
#if !defined(RT_WIDE_LENGTH_BY_BLOCKS) && defined(__SSE2__)
#define RT_WIDE_LENGTH_BY_BLOCKS 1
#include <emmintrin.h>
#endif
#ifndef RT_WIDE_LENGTH_BY_BLOCKS
#define RT_WIDE_LENGTH_BY_BLOCKS 0
#endif

namespace {

// MSVC's _NLSCMPERROR: what the case-blind compares return for a null argument (errno EINVAL).
constexpr int kCompareError = INT_MAX;

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

bool inSet(char16_t c, const char16_t* set) {
  for (; *set; ++set)
    if (*set == c) return true;
  return false;
}

int sign(int d) { return (d > 0) - (d < 0); }

// Case mapping of one unit through the C library; units without a single BMP mapping stay.
char16_t mapCase(char16_t c, wint_t (*map)(wint_t)) {
  if (isSurrogate(c)) return c;
  wint_t r = map(static_cast<wint_t>(c));
  return r <= 0xFFFF ? static_cast<char16_t>(r) : c;
}

int classify(char16_t c, int (*test)(wint_t)) {
  return !isSurrogate(c) && test(static_cast<wint_t>(c)) != 0;
}

template <typename Ch, typename Lower>
int compareLowered(const Ch* a, const Ch* b, size_t n, Lower lower) {
  if (!a || !b) {
    errno = EINVAL;
    return kCompareError;
  }
  for (size_t i = 0; i < n; ++i) {
    int ca = lower(a[i]), cb = lower(b[i]);
    if (ca != cb) return ca - cb;
    if (ca == 0) break;
  }
  return 0;
}

template <typename Ch, typename Map>
Ch* mapInPlace(Ch* s, Map map) {
  if (!s) return nullptr;
  for (Ch* p = s; *p; ++p) *p = map(*p);
  return s;
}

template <typename Ch>
Ch* duplicate(const Ch* s, size_t len) {
  if (!s) return nullptr;
  auto* copy = static_cast<Ch*>(std::malloc((len + 1) * sizeof(Ch)));
  if (copy) std::memcpy(copy, s, (len + 1) * sizeof(Ch));
  return copy;
}

int digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

// The subject of an integer: whitespace, sign, base prefix, digits. The magnitude saturates at
// UINT64_MAX with `overflow` set; the callers clamp to their own type.
struct ParsedInteger {
  uint64_t magnitude = 0;
  bool negative = false;
  bool overflow = false;
};

ParsedInteger parseInteger(const char16_t* s, char16_t** end, int base) {
  ParsedInteger r;
  if (end) *end = const_cast<char16_t*>(s);
  if (!s || base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    if (end && !s) *end = nullptr;
    return r;
  }
  const char16_t* p = s;
  while (rt_iswspace(*p)) ++p;
  if (*p == u'-' || *p == u'+') r.negative = (*p++ == u'-');
  bool hexPrefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digitValue(p[2]) < 16;
  if ((base == 0 || base == 16) && hexPrefix) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    base = (*p == u'0') ? 8 : 10;
  }
  const char16_t* digits = p;
  for (int d; (d = digitValue(*p)) < base; ++p) {
    if (r.magnitude > (UINT64_MAX - d) / base) r.overflow = true;
    else r.magnitude = r.magnitude * base + d;
  }
  if (p == digits) return ParsedInteger{};  // no digits: nothing parsed, *end stays at s
  if (end) *end = const_cast<char16_t*>(p);
  return r;
}

// Signed result clamped to [-(maxPos+1), maxPos].
int64_t clampSigned(const ParsedInteger& r, uint64_t maxPos) {
  uint64_t limit = r.negative ? maxPos + 1 : maxPos;
  if (r.overflow || r.magnitude > limit) {
    errno = ERANGE;
    return r.negative ? -static_cast<int64_t>(maxPos) - 1 : static_cast<int64_t>(maxPos);
  }
  return r.negative ? static_cast<int64_t>(0 - r.magnitude) : static_cast<int64_t>(r.magnitude);
}

// Unsigned result: the magnitude must fit; a minus sign negates it in the type, as C does.
uint64_t clampUnsigned(const ParsedInteger& r, uint64_t max) {
  if (r.overflow || r.magnitude > max) {
    errno = ERANGE;
    return max;
  }
  return r.negative ? (0 - r.magnitude) & max : r.magnitude;
}

}  // namespace

extern "C" {

// --- length, copy, concatenate ----------------------------------------------------------------

size_t rt_wcslen(const char16_t* s) {
  if (!s) return 0;
#if RT_WIDE_LENGTH_BY_BLOCKS
  // Eight units at a time from aligned 16-byte blocks, which never cross into another page;
  // the units of the first block before s are masked off.
  const auto address = reinterpret_cast<uintptr_t>(s);
  if ((address & 1) == 0) {
    const __m128i zero = _mm_setzero_si128();
    const auto* block = reinterpret_cast<const __m128i*>(address & ~uintptr_t{15});
    unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero)));
    mask >>= address & 15;
    while (mask == 0) {
      ++block;
      mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_load_si128(block), zero)));
      if (mask) return (reinterpret_cast<uintptr_t>(block) - address + __builtin_ctz(mask)) / 2;
    }
    return __builtin_ctz(mask) / 2;
  }
#endif
  const char16_t* p = s;
  while (*p) ++p;
  return static_cast<size_t>(p - s);
}

size_t rt_wcsnlen(const char16_t* s, size_t max) {
  if (!s) return 0;
  size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

char16_t* rt_wcscpy(char16_t* dst, const char16_t* src) {
  if (!dst || !src) return dst;
  char16_t* d = dst;
  while ((*d++ = *src++) != 0) {
  }
  return dst;
}

char16_t* rt_wcsncpy(char16_t* dst, const char16_t* src, size_t n) {
  if (!dst || !src) return dst;
  size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

char16_t* rt_wcscat(char16_t* dst, const char16_t* src) {
  if (!dst || !src) return dst;
  rt_wcscpy(dst + rt_wcslen(dst), src);
  return dst;
}

char16_t* rt_wcsncat(char16_t* dst, const char16_t* src, size_t n) {
  if (!dst || !src) return dst;
  char16_t* d = dst + rt_wcslen(dst);
  size_t i = 0;
  for (; i < n && src[i]; ++i) d[i] = src[i];
  d[i] = 0;
  return dst;
}

char16_t* rt_wcsdup(const char16_t* s) { return duplicate(s, rt_wcslen(s)); }

// --- compare ----------------------------------------------------------------------------------

int rt_wcscmp(const char16_t* a, const char16_t* b) { return rt_wcsncmp(a, b, SIZE_MAX); }

int rt_wcsncmp(const char16_t* a, const char16_t* b, size_t n) {
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return sign(int(a[i]) - int(b[i]));
    if (a[i] == 0) break;
  }
  return 0;
}

int rt_wcsicmp(const char16_t* a, const char16_t* b) { return rt_wcsnicmp(a, b, SIZE_MAX); }

int rt_wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
  return compareLowered(a, b, n, rt_towlower);
}

// --- search, span, tokenise -------------------------------------------------------------------

char16_t* rt_wcschr(const char16_t* s, char16_t c) {
  if (!s) return nullptr;
  for (;; ++s) {
    if (*s == c) return const_cast<char16_t*>(s);
    if (*s == 0) return nullptr;
  }
}

char16_t* rt_wcsrchr(const char16_t* s, char16_t c) {
  if (!s) return nullptr;
  const char16_t* last = nullptr;
  for (;; ++s) {
    if (*s == c) last = s;
    if (*s == 0) return const_cast<char16_t*>(last);
  }
}

char16_t* rt_wcsstr(const char16_t* s, const char16_t* find) {
  if (!s || !find) return nullptr;
  if (!*find) return const_cast<char16_t*>(s);
  size_t n = rt_wcslen(find);
  for (; *s; ++s)
    if (*s == *find && rt_wmemcmp(s, find, n) == 0) return const_cast<char16_t*>(s);
  return nullptr;
}

char16_t* rt_wcspbrk(const char16_t* s, const char16_t* set) {
  if (!s || !set) return nullptr;
  s += rt_wcscspn(s, set);
  return *s ? const_cast<char16_t*>(s) : nullptr;
}

size_t rt_wcsspn(const char16_t* s, const char16_t* set) {
  if (!s || !set) return 0;
  size_t n = 0;
  while (s[n] && inSet(s[n], set)) ++n;
  return n;
}

size_t rt_wcscspn(const char16_t* s, const char16_t* set) {
  if (!s) return 0;
  if (!set) return rt_wcslen(s);
  size_t n = 0;
  while (s[n] && !inSet(s[n], set)) ++n;
  return n;
}

char16_t* rt_wcstok_s(char16_t* s, const char16_t* delims, char16_t** context) {
  if (!delims || !context) return nullptr;
  char16_t* p = s ? s : *context;
  if (!p) return nullptr;
  p += rt_wcsspn(p, delims);
  if (!*p) {
    *context = p;
    return nullptr;
  }
  char16_t* token = p;
  p += rt_wcscspn(p, delims);
  if (*p) *p++ = 0;
  *context = p;
  return token;
}

char16_t* rt_wcstok(char16_t* s, const char16_t* delims) {
  thread_local char16_t* position = nullptr;
  return rt_wcstok_s(s, delims, &position);
}

// --- in-place case change ---------------------------------------------------------------------

char16_t* rt_wcslwr(char16_t* s) { return mapInPlace(s, rt_towlower); }
char16_t* rt_wcsupr(char16_t* s) { return mapInPlace(s, rt_towupper); }

// --- wide memory ------------------------------------------------------------------------------

char16_t* rt_wmemset(char16_t* dst, char16_t c, size_t n) {
  if (!dst) return dst;
  for (size_t i = 0; i < n; ++i) dst[i] = c;
  return dst;
}

char16_t* rt_wmemcpy(char16_t* dst, const char16_t* src, size_t n) {
  if (dst && src && n) std::memcpy(dst, src, n * sizeof(char16_t));
  return dst;
}

char16_t* rt_wmemmove(char16_t* dst, const char16_t* src, size_t n) {
  if (dst && src && n) std::memmove(dst, src, n * sizeof(char16_t));
  return dst;
}

int rt_wmemcmp(const char16_t* a, const char16_t* b, size_t n) {
  if (!a || !b) return n ? (a != nullptr) - (b != nullptr) : 0;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return sign(int(a[i]) - int(b[i]));
  return 0;
}

char16_t* rt_wmemchr(const char16_t* s, char16_t c, size_t n) {
  if (!s) return nullptr;
  for (size_t i = 0; i < n; ++i)
    if (s[i] == c) return const_cast<char16_t*>(s + i);
  return nullptr;
}

// --- one character ----------------------------------------------------------------------------

char16_t rt_towlower(char16_t c) { return mapCase(c, std::towlower); }
char16_t rt_towupper(char16_t c) { return mapCase(c, std::towupper); }
int rt_iswalpha(char16_t c) { return classify(c, std::iswalpha); }
int rt_iswdigit(char16_t c) { return classify(c, std::iswdigit); }
int rt_iswspace(char16_t c) { return classify(c, std::iswspace); }
int rt_iswupper(char16_t c) { return classify(c, std::iswupper); }
int rt_iswlower(char16_t c) { return classify(c, std::iswlower); }
int rt_iswalnum(char16_t c) { return classify(c, std::iswalnum); }
int rt_iswpunct(char16_t c) { return classify(c, std::iswpunct); }
int rt_iswprint(char16_t c) { return classify(c, std::iswprint); }
int rt_iswcntrl(char16_t c) { return classify(c, std::iswcntrl); }
int rt_iswxdigit(char16_t c) { return classify(c, std::iswxdigit); }

// --- numbers ----------------------------------------------------------------------------------

int32_t rt_wcstol(const char16_t* s, char16_t** end, int base) {
  return static_cast<int32_t>(clampSigned(parseInteger(s, end, base), INT32_MAX));
}

uint32_t rt_wcstoul(const char16_t* s, char16_t** end, int base) {
  return static_cast<uint32_t>(clampUnsigned(parseInteger(s, end, base), UINT32_MAX));
}

int64_t rt_wcstoll(const char16_t* s, char16_t** end, int base) {
  return clampSigned(parseInteger(s, end, base), INT64_MAX);
}

int64_t rt_wcstoi64(const char16_t* s, char16_t** end, int base) {
  return rt_wcstoll(s, end, base);
}

uint64_t rt_wcstoull(const char16_t* s, char16_t** end, int base) {
  return clampUnsigned(parseInteger(s, end, base), UINT64_MAX);
}

uint64_t rt_wcstoui64(const char16_t* s, char16_t** end, int base) {
  return rt_wcstoull(s, end, base);
}

double rt_wcstod(const char16_t* s, char16_t** end) {
  if (end) *end = const_cast<char16_t*>(s);
  if (!s) return 0.0;
  // The C library parses a copy as its own wide text, unit for code point, so the offset of its
  // end is ours. The copy stops at the first unit no number (nor "inf"/"nan") can contain.
  wchar_t point = L'.';
  std::mbstate_t state{};
  const char* decimalPoint = std::localeconv()->decimal_point;
  std::mbrtowc(&point, decimalPoint, std::strlen(decimalPoint), &state);
  std::wstring copy;
  for (const char16_t* p = s;; ++p) {
    char16_t c = *p;
    bool keep = (c < 0x80 && (std::isalnum(c) || std::strchr("+-.()_", c))) ||
                rt_iswspace(c) || c == static_cast<char16_t>(point);
    if (!c || !keep) break;
    copy.push_back(static_cast<wchar_t>(c));
  }
  wchar_t* stop = nullptr;
  double value = std::wcstod(copy.c_str(), &stop);
  if (end) *end = const_cast<char16_t*>(s) + (stop - copy.c_str());
  return value;
}

int rt_wtoi(const char16_t* s) { return rt_wcstol(s, nullptr, 10); }
int32_t rt_wtol(const char16_t* s) { return rt_wcstol(s, nullptr, 10); }
int64_t rt_wtoi64(const char16_t* s) { return rt_wcstoll(s, nullptr, 10); }
double rt_wtof(const char16_t* s) { return rt_wcstod(s, nullptr); }

// --- 8-bit MSVC extras ------------------------------------------------------------------------

static int lowerByte(char c) { return std::tolower(static_cast<unsigned char>(c)); }
static char lowerChar(char c) { return static_cast<char>(lowerByte(c)); }
static char upperChar(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

int rt_stricmp(const char* a, const char* b) { return rt_strnicmp(a, b, SIZE_MAX); }
int rt_strnicmp(const char* a, const char* b, size_t n) { return compareLowered(a, b, n, lowerByte); }
char* rt_strlwr(char* s) { return mapInPlace(s, lowerChar); }
char* rt_strupr(char* s) { return mapInPlace(s, upperChar); }
char* rt_strdup(const char* s) { return duplicate(s, s ? std::strlen(s) : 0); }

}  // extern "C"
