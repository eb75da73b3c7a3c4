// qvString: bounded copies, small edits, replacement and escaping in caller buffers, and the
// composite texts (bit-mask lists, version numbers, grouped numbers, mail links, distances in the
// host's working units).
//
// The wide functions and their 8-bit twins share one template each; the twins differ only in
// the character type and in the case-insensitive search they use (qvStringMatch). Work areas
// beyond the stack sizes come from the host heap. Relies on qvTChar for the wide primitives and
// on the runtime for the 8-bit scanner; the composite texts read members with qvStringToken and
// keep bits and trim numbers with qvMath; distances go through the host's units (mdlUnits) on the
// active model (qvDgnFile).
#include "qvString/qvString.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/text/HostAlloc.h"
#include "host/units/mdlUnits.h"
#include "platform/rt_scan.h"
#include "platform/rt_string.h"
#include "platform/rt_convert.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvMath/qvMath.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringRangeCore.h"
#include "qvString/qvStringToken.h"
#include "qvString/qvStringUnitsCore.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"
#include "qvTChar/qvWChar.h"

namespace {

using qv::kError;

// Search of find in text, exactly or ignoring case, for either character width.
const WChar* findIn(const WChar* text, const WChar* find, bool caseSensitive) {
  return caseSensitive ? rt_wcsstr(text, find) : qvStringMatch_findTStringI(text, find);
}
const char* findIn(const char* text, const char* find, bool caseSensitive) {
  return caseSensitive ? std::strstr(text, find) : qvStringMatch_findAStringI(text, find);
}

template <typename Ch>
size_t copyN(Ch* dst, const Ch* src, size_t n) {
  if (!dst || !src) return 0;
  size_t count = qvText::lengthN(src, n);
  std::memmove(dst, src, count * sizeof(Ch));
  dst[count] = Ch(0);
  return count;
}

template <typename Ch>
int stripOuterQuotes(Ch* text) {
  if (!text) return 0;
  size_t len = qvText::length(text);
  size_t start = 0;
  while (len >= 2 && text[start] == Ch('"') && text[start + len - 1] == Ch('"')) {
    ++start;
    len -= 2;
  }
  if (len == 1 && text[start] == Ch('"')) len = 0;
  std::memmove(text, text + start, len * sizeof(Ch));
  text[len] = Ch(0);
  return 0;
}

template <typename Ch>
int spaceToUnderscore(Ch* text) {
  if (!text || !*text) return kError;
  for (; *text; ++text)
    if (*text == Ch(' ')) *text = Ch('_');
  return 0;
}

template <typename Ch>
size_t countChars(const Ch* text, const Ch* set) {
  if (!text || !set) return 0;
  size_t count = 0;
  for (; *text; ++text)
    for (const Ch* s = set; *s; ++s)
      if (*s == *text) ++count;
  return count;
}

// A control character for the replacement functions: its low 8 bits are below 32, 127 or 255.
template <typename Ch>
bool isControl(Ch c) {
  unsigned low = static_cast<unsigned>(c) & 0xFFu;
  return low < 32 || low == 127 || low == 255;
}

template <typename Ch>
int replaceChars(Ch* dst, const Ch* src, const Ch* chars, const Ch* replacement, bool controlsToo) {
  if (!src || !*src || !dst) return kError;
  size_t srcLen = qvText::length(src);
  size_t r = qvText::length(replacement);
  size_t mostOut = r ? srcLen * r : srcLen;
  // Output of up to 768 characters stays on the stack.
  qvText::WorkBuffer<Ch, 772> work(mostOut <= 768 ? 772 : srcLen * (r ? r : 1) + 2);
  Ch* out = work.data();
  if (!out) return kError;
  size_t k = 0;
  for (const Ch* p = src; *p; ++p) {
    if (qvText::inSet(chars, *p) || (controlsToo && isControl(*p))) {
      for (size_t i = 0; i < r; ++i) out[k++] = replacement[i];
    } else {
      out[k++] = *p;
    }
  }
  out[k] = Ch(0);
  std::memmove(dst, out, (k + 1) * sizeof(Ch));
  return 0;
}

template <typename Ch>
int replaceString(Ch* dst, const Ch* src, const Ch* find, const Ch* replacement, size_t n,
                  bool caseSensitive) {
  if (!dst || !src || !find || !replacement) return kError;
  size_t srcLen = qvText::length(src), findLen = qvText::length(find);
  size_t repLen = qvText::length(replacement);
  if (findLen == 0 || findLen > srcLen) {
    if (dst != src) copyN(dst, src, n);
    return kError;
  }
  size_t workLen = srcLen + repLen * (srcLen / findLen + 1) + 1;
  Ch* work = static_cast<Ch*>(dlmSystem_mdlCalloc(workLen, sizeof(Ch)));
  if (!work) return kError;
  size_t k = 0;
  bool replaced = false;
  const Ch* p = src;
  while (const Ch* hit = findIn(p, find, caseSensitive)) {
    std::memcpy(work + k, p, static_cast<size_t>(hit - p) * sizeof(Ch));
    k += static_cast<size_t>(hit - p);
    std::memcpy(work + k, replacement, repLen * sizeof(Ch));
    k += repLen;
    p = hit + findLen;
    replaced = true;
  }
  size_t rest = qvText::length(p);
  std::memcpy(work + k, p, rest * sizeof(Ch));
  work[k + rest] = Ch(0);
  copyN(dst, work, n);
  dlmSystem_mdlFree(work);
  return replaced ? 0 : kError;
}

// An escape: the character and the text it becomes.
struct Escape {
  WChar from;
  WCharCP to;
};

constexpr Escape kDosEscapes[] = {{u'%', u"%%"}, {u'&', u"^&"}};
constexpr Escape kHtmlEscapes[] = {
    {u'&', u"&amp"}, {u'\'', u"%27"}, {u'<', u"&lt"},  {u'>', u"&gt"},  {u'"', u"%22"},
    {u'\\', u"%5c"}, {u'\r', u"%0d"}, {u'\n', u"%0a"}, {u' ', u"%20"},
};

template <size_t N>
WCharCP escapeOf(const Escape (&table)[N], WChar c) {
  for (const Escape& e : table)
    if (e.from == c) return e.to;
  return nullptr;
}

// Replaces, in place and in one pass, each character of the table by its text. No replacement
// text holds a character of its table, so one pass gives the same as one pass per character.
// The text grows from its end backwards, so no work area is needed.
template <size_t N>
int escapeInPlace(WCharP text, const Escape (&table)[N]) {
  if (!text) return 0;
  size_t len = rt_wcslen(text), grown = len;
  for (size_t i = 0; i < len; ++i)
    if (WCharCP to = escapeOf(table, text[i])) grown += rt_wcslen(to) - 1;
  text[grown] = u'\0';
  for (size_t i = len, j = grown; i > 0;) {
    WChar c = text[--i];
    if (WCharCP to = escapeOf(table, c)) {
      size_t k = rt_wcslen(to);
      j -= k;
      std::memcpy(text + j, to, k * sizeof(WChar));
    } else {
      text[--j] = c;
    }
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT size_t qvString_copyN(WCharP dst, WCharCP src, size_t n) { return qvTChar_copyN(dst, src, n); }
QV_EXPORT size_t qvString_copyNW(WCharP dst, WCharCP src, size_t n) { return qvTChar_copyN(dst, src, n); }
QV_EXPORT size_t qvString_copyNA(char* dst, const char* src, size_t n) { return copyN(dst, src, n); }

QV_EXPORT int qvString_delete(WCharP text, int pos, int n) {
  if (!text || !*text || n <= 0 || pos < 0) return 0;
  size_t len = rt_wcslen(text);
  if (static_cast<size_t>(pos) >= len) return 0;
  size_t count = std::min(static_cast<size_t>(n), len - static_cast<size_t>(pos));
  std::memmove(text + pos, text + pos + count, (len - pos - count + 1) * sizeof(WChar));
  return static_cast<int>(count);
}

QV_EXPORT void qvString_TrimLeadingWhiteSpace(WCharP text) {
  if (!text) return;
  size_t skip = rt_wcsspn(text, u" \t");
  if (skip) std::memmove(text, text + skip, (rt_wcslen(text + skip) + 1) * sizeof(WChar));
}

QV_EXPORT void qvString_TrimTrailingWhiteSpace(WCharP text) {
  if (!text) return;
  size_t len = rt_wcslen(text);
  while (len > 0 && (text[len - 1] == u' ' || text[len - 1] == u'\t')) --len;
  text[len] = u'\0';
}

QV_EXPORT int qvString_stripOuterQuotes(WCharP text) { return stripOuterQuotes(text); }
QV_EXPORT int qvString_stripOuterQuotesA(char* text) { return stripOuterQuotes(text); }
QV_EXPORT int qvString_spaceToUnderscore(WCharP text) { return spaceToUnderscore(text); }
QV_EXPORT int qvString_spaceToUnderscoreA(char* text) { return spaceToUnderscore(text); }

QV_EXPORT char* qvString_strdupA(const char* text) {
  if (!text) return nullptr;
  size_t bytes = std::strlen(text) + 1;
  char* copy = static_cast<char*>(dlmSystem_mdlMalloc(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

QV_EXPORT size_t qvString_countChars(WCharCP text, WCharCP set) { return countChars(text, set); }
QV_EXPORT size_t qvString_countCharsA(const char* text, const char* set) { return countChars(text, set); }

QV_EXPORT size_t qvString_countTrailingDigits(WCharCP text) {
  size_t len = qvText::length(text), count = 0;
  while (count < len && text[len - 1 - count] >= u'0' && text[len - 1 - count] <= u'9') ++count;
  return count;
}

QV_EXPORT WCharP qvString_findChars(WCharCP text, WCharCP set, bool caseSensitive) {
  return qvWChar_findChars(text, set, caseSensitive);
}

QV_EXPORT int qvString_replaceChars(WCharP dst, WCharCP src, WCharCP chars, WCharCP replacement, bool controlsToo) {
  return replaceChars(dst, src, chars, replacement, controlsToo);
}
QV_EXPORT int qvString_replaceCharsA(char* dst, const char* src, const char* chars, const char* replacement,
                           bool controlsToo) {
  return replaceChars(dst, src, chars, replacement, controlsToo);
}

QV_EXPORT int qvString_replaceString(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                           bool caseSensitive) {
  return replaceString(dst, src, find, replacement, n, caseSensitive);
}
QV_EXPORT int qvString_replaceStringA(char* dst, const char* src, const char* find, const char* replacement,
                            size_t n, bool caseSensitive) {
  return replaceString(dst, src, find, replacement, n, caseSensitive);
}

QV_EXPORT int qvString_replaceStringOnce(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                               bool caseSensitive) {
  if (!dst || !src || !find || !replacement) return kError;
  size_t srcLen = rt_wcslen(src), findLen = rt_wcslen(find), repLen = rt_wcslen(replacement);
  if (srcLen < findLen) return kError;
  WCharCP hit = findIn(src, find, caseSensitive);
  if (!hit || srcLen + repLen - findLen >= n) {
    qvTChar_copyN(dst, src, n);
    return kError;
  }
  qvText::WorkBuffer<WChar, 512> work(srcLen + repLen + 1);
  WCharP out = work.data();
  if (!out) return kError;
  size_t before = static_cast<size_t>(hit - src);
  std::memcpy(out, src, before * sizeof(WChar));
  std::memcpy(out + before, replacement, repLen * sizeof(WChar));
  std::memcpy(out + before + repLen, hit + findLen, (srcLen - before - findLen + 1) * sizeof(WChar));
  qvTChar_copyN(dst, out, n);
  return 0;
}

QV_EXPORT int qvString_replaceIterative(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                              bool caseSensitive) {
  if (!dst || !src || !find || !replacement) return kError;
  bool same = caseSensitive ? rt_wcscmp(find, replacement) == 0 : rt_wcsicmp(find, replacement) == 0;
  // A replacement that holds find (in the same case rule as the search) would never end.
  if (same || findIn(replacement, find, caseSensitive)) return kError;
  int result = qvString_replaceStringOnce(dst, src, find, replacement, n, caseSensitive);
  if (result != 0) return result;
  while (qvString_replaceStringOnce(dst, dst, find, replacement, n, caseSensitive) == 0) {
  }
  return 0;
}

QV_EXPORT int qvString_escapeDos(WCharP text) { return escapeInPlace(text, kDosEscapes); }
QV_EXPORT int qvString_escapeHtml(WCharP text) { return escapeInPlace(text, kHtmlEscapes); }

QV_EXPORT size_t qvString_symbolsToAlpha(WCharP dst, WCharCP src, bool wideRange) {
  if (!dst || !src) return 0;
  size_t len = rt_wcslen(src);
  qvText::WorkBuffer<WChar, 512> work(2 * len + 1);
  WCharP out = work.data();
  if (!out) return 0;
  size_t k = 0;
  for (WCharCP p = src; *p; ++p) {
    WChar c = *p;
    unsigned low = c & 0xFFu;
    bool allowed = wideRange ? (low >= 32 && low != 127 && low != 255) : (c >= 32 && c <= 126);
    if (c == u'\'') {
      out[k++] = u'f';
      out[k++] = u't';
    } else if (c == u'"') {
      out[k++] = u'i';
      out[k++] = u'n';
    } else {
      out[k++] = allowed ? c : u'?';
    }
  }
  out[k] = u'\0';
  std::memcpy(dst, out, (k + 1) * sizeof(WChar));
  return k;
}

QV_EXPORT int qvString_vsscanf(const char* text, const char* format, va_list args) {
  return text && format ? rt_vsscanf(text, format, args) : 0;
}

}  // extern "C"

// --- composite texts --------------------------------------------------------------------------

namespace {

void setMaskBits(uint8_t* mask, int size, int offset, int64_t low, int64_t high) {
  // Only the bits of the mask are visited, so a wide range costs no more than the mask.
  int64_t first = std::max<int64_t>(low - offset, 0);
  int64_t last = std::min<int64_t>(high - offset, static_cast<int64_t>(size) * 8 - 1);
  for (int64_t bit = first; bit <= last; ++bit) qvMath_setBitMask(static_cast<int>(bit), mask, size, QVMATH_BITMASK_Set);
}

// Percent-encoding of RFC 3986 for a mail link's header values: unreserved characters stay,
// every other byte of the UTF-8 form becomes %XX. Whole characters are encoded until the result
// would pass limit characters.
std::u16string percentEncode(std::u16string_view text, size_t limit) {
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF;
    size_t units = pair ? 2 : 1;
    char16_t c = text[i];
    std::u16string piece;
    bool unreserved = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
                      c == u'-' || c == u'.' || c == u'_' || c == u'~';
    if (unreserved) {
      piece.assign(1, c);
    } else {
      for (unsigned char byte : rt::toUtf8(text.substr(i, units))) {
        piece += u'%';
        piece += kHex[byte >> 4];
        piece += kHex[byte & 15];
      }
    }
    if (out.size() + piece.size() > limit) break;
    out += piece;
    i += units;
  }
  return out;
}

// A part of the link: cut to limit characters, escaped, and cut to limit again.
std::u16string escapedPart(WCharCP part, bool percent, size_t limit) {
  std::u16string_view cut = qvText::view(part).substr(0, limit);
  if (percent) return percentEncode(cut, limit);
  // The HTML escape writes at most four characters for one.
  std::u16string work(cut.size() * 4 + 1, u'\0');
  std::copy(cut.begin(), cut.end(), work.begin());
  qvString_escapeHtml(work.data());
  work.resize(std::min(rt_wcslen(work.c_str()), limit));
  return work;
}

}  // namespace

extern "C" {

QV_EXPORT int qvString_buildBitMaskFromString(uint8_t* mask, WCharCP text, int size, int offset) {
  if (!mask || !text || size < 1) return kError;
  qvMath_setBitMask(0, mask, size, QVMATH_BITMASK_ClearAll);
  qvText::WorkBuffer<WChar, 512> token(rt_wcslen(text) + 1);
  if (!token.data()) return kError;
  for (size_t pos = 0;;) {
    size_t used = qvStringToken_getTToken(token.data(), text + pos, nullptr, nullptr, u" ", u",", nullptr);
    if (used == 0) break;
    pos += used;
    int64_t low = 0, high = 0;
    if (qvStringMatch_isNumeric(token.data(), true, false, true)) {
      low = high = qvTChar_atoi(token.data());
    } else if (qvStringRange::readRange(token.data(), &low, &high) != qvStringRange::Range::Valid) {
      continue;
    }
    setMaskBits(mask, size, offset, low, high);
  }
  return 0;
}

QV_EXPORT int qvString_buildStringFromBitMask(WCharP text, const uint8_t* mask, int size, int offset) {
  if (!text || !mask) return kError;
  text[0] = 0;
  WCharP end = text;
  bool any = false, runOpen = false;
  int previous = -2;
  // A member is the bit plus the offset, which may pass the int range (an offset near its end):
  // written as a 64-bit number.
  auto member = [offset](int bit) { return static_cast<int64_t>(bit) + offset; };
  uint8_t* bits = const_cast<uint8_t*>(mask);  // the test operation only reads
  for (int bit = 0; bit < size * 8; ++bit) {
    if (qvMath_setBitMask(bit, bits, size, QVMATH_BITMASK_Test) != 0) continue;
    if (!any) {
      end += qvTChar_sprintf(end, u"%I64d", member(bit));
      any = true;
    } else if (bit != previous + 1) {
      if (runOpen) end += qvTChar_sprintf(end, u"%I64d", member(previous));
      runOpen = false;
      end += qvTChar_sprintf(end, u",%I64d", member(bit));
    } else if (!runOpen) {
      end += qvTChar_sprintf(end, u"-");
      runOpen = true;
    }
    previous = bit;
  }
  if (runOpen) qvTChar_sprintf(end, u"%I64d", member(previous));
  return 0;
}

QV_EXPORT int qvString_splitVersionNumber(WCharCP text, WCharCP separators, int* major, int* minor, int* build) {
  if (!text || !separators || !major) return kError;
  int* parts[] = {major, minor, build};
  for (int* part : parts)
    if (part) *part = 0;
  qvText::WorkBuffer<WChar, 512> work(rt_wcslen(text) + 1);
  if (!work.data()) return kError;
  bool firstRead = false;
  size_t pos = 0;
  for (int* part : parts) {
    size_t used = qvStringToken_getTToken(work.data(), text + pos, nullptr, nullptr, nullptr, separators, nullptr);
    if (used == 0) break;
    pos += used;
    WChar area[16];
    qvString_copyN(area, work.data(), 15);
    if (part) *part = qvTChar_atoi(area);
    firstRead = firstRead || part == major;
  }
  return firstRead ? 0 : kError;
}

QV_EXPORT void qvString_formatNumberWithSeparator(WCharP text, WChar separator, int decimals) {
  if (!text || !separator) return;
  qvText::guarded(0, [&] {
    double value = qvTChar_atof(text);
    int length = qvTChar_scprintf(u"%.*lf", decimals, value);
    if (length < 0) return 0;
    std::u16string formatted(static_cast<size_t>(length) + 1, u'\0');
    qvTChar_sprintf(formatted.data(), u"%.*lf", decimals, value);
    formatted.resize(static_cast<size_t>(length));
    // A number of three integer digits or fewer as given stays as it is, even where the
    // formatting would round it up to a fourth digit (999.5 with 0 decimals).
    std::u16string_view given(text);
    given = given.substr(0, given.find(u'.'));
    if (std::count_if(given.begin(), given.end(), [](WChar c) { return c >= u'0' && c <= u'9'; }) <= 3) return 0;
    size_t dot = formatted.find(u'.');
    std::u16string_view integer = std::u16string_view(formatted).substr(0, dot);
    // Only digits are grouped: a sign stays in front of the first group.
    size_t sign = (!integer.empty() && (integer[0] == u'-' || integer[0] == u'+')) ? 1 : 0;
    std::u16string_view digits = integer.substr(sign);
    if (digits.size() <= 3) return 0;
    std::u16string grouped(integer.substr(0, sign));
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += separator;
      grouped += digits[i];
    }
    grouped.resize(std::min<size_t>(grouped.size(), 255));
    if (dot != formatted.npos && decimals > 0) {
      grouped += std::u16string_view(formatted).substr(dot);
      std::u16string work(grouped.size() + static_cast<size_t>(decimals) + 2, u'\0');
      std::copy(grouped.begin(), grouped.end(), work.begin());
      qvMath_trimDoubleAsTString(work.data(), decimals);
      grouped.assign(work.c_str());
      if (!grouped.empty() && grouped.back() == u'.') grouped.pop_back();
    }
    qvString_copyN(text, grouped.c_str(), 255);
    return 0;
  });
}

QV_EXPORT int qvString_buildMailTo(WCharP dst, size_t n, WCharCP recipient, WCharCP copy, WCharCP blindCopy, WCharCP subject,
                         WCharCP body) {
  if (!dst) return kError;
  constexpr size_t kPartLimit = 1023;
  // The link's header fields in their order; subject and body are free text and are
  // percent-encoded, which keeps '&', '%' and every other character intact for the mail reader.
  struct Field {
    const char16_t* name;
    WCharCP value;
    bool percent;
    const char16_t* after;
  } const fields[] = {
      {u"subject=", subject, true, u"&"},
      {u"cc=", copy, false, u"&"},
      {u"bcc=", blindCopy, false, u"&"},
      {u"body=", body, true, u""},
  };
  return qvText::guarded(kError, [&] {
    WCharP link = nullptr;
    bool ok = qvStringDynamic_add(&link, u"mailto:") == 0;
    if (ok && recipient && *recipient)
      ok = qvStringDynamic_add(&link, escapedPart(recipient, false, kPartLimit).c_str()) == 0;
    if (ok) ok = qvStringDynamic_add(&link, u"?") == 0;
    for (Field const& f : fields) {
      if (!ok || !f.value || !*f.value) continue;
      std::u16string piece = std::u16string(f.name) + escapedPart(f.value, f.percent, kPartLimit) + f.after;
      ok = qvStringDynamic_add(&link, piece.c_str()) == 0;
    }
    if (ok) qvString_copyN(dst, link, n);
    if (link) qvStringDynamic_free(&link);
    return ok ? 0 : kError;
  });
}

}  // extern "C"

// --- distances in working units --------------------------------------------------------------

namespace {

void appendNumber(std::u16string* text, const char* format, int decimals, double value) {
  char area[400];
  std::snprintf(area, sizeof area, format, decimals, value);
  for (const char* p = area; *p; ++p) *text += static_cast<WChar>(*p);
}

double roundTo(double x, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(x * scale) / scale;
}

// Takes the whole units off rest (UORs, already rounded in the last part): a rest within rounding
// error of a full unit is that unit, so no part shows a full unit of the part before it.
double takeWhole(double* rest, double whole, double unit) {
  if (*rest > unit * (1 - 1e-9)) {
    whole += 1;
    *rest -= unit;
  }
  if (*rest < 0) *rest = 0;
  return whole;
}

}  // namespace

extern "C" {

QV_EXPORT void qvString_fromUors(WCharP text, double value, bool valueInMasterUnits, int decimals) {
  if (!text) return;
  qvText::guarded(0, [&] {
    text[0] = 0;
    if (valueInMasterUnits) value *= qvDgnFile_getUors();
    // More decimals than the model's accuracy are asked of the host for this text alone: raising
    // the model's precision and putting it back would mark the model as changed, would switch a
    // master:sub model to decimal texts, and cannot be done on a read-only model.
    std::u16string host;
    if (!qvStringUnits::textFromUors(value, &host, decimals)) return 0;
    if (decimals >= 0) {
      std::u16string work(host.size() + static_cast<size_t>(decimals) + 3, u'\0');
      std::copy(host.begin(), host.end(), work.begin());
      qvMath_trimDoubleAsTString(work.data(), decimals);
      host.assign(work.c_str());
    }
    if (host.size() <= qvStringUnits::kTextLimit) std::copy(host.c_str(), host.c_str() + host.size() + 1, text);
    return 0;
  });
}

QV_EXPORT int qvString_toUors(double* result, WCharCP text, bool resultInMasterUnits) {
  if (!result || !text) return kError;
  double uors = 0;
  if (!qvStringUnits::uorsFromText(text, &uors)) return kError;
  double perMaster = qvDgnFile_getUors();
  if (resultInMasterUnits && !(perMaster > 0)) return kError;
  *result = resultInMasterUnits ? uors / perMaster : uors;
  return 0;
}

QV_EXPORT int qvString_uorToWorkingUnit(WCharP text, double value, int format, int decimals) {
  if (!text || format < 0 || format > 2) return kError;
  return qvText::guarded(kError, [&] {
    text[0] = 0;
    int d = std::clamp(decimals, 0, 15);
    std::u16string out;
    if (format == 0) {
      appendNumber(&out, "%.*f", d, value);
    } else {
      double perMaster = mdlCnv_masterUnitsToUors(1), perSub = mdlCnv_subUnitsToUors(1);
      if (!(perMaster > 0) || !(perSub > 0) || !std::isfinite(value)) return kError;
      // The last part's unit: sub units (format 1) or positional units, one UOR (format 2). The
      // distance is rounded there first and split by magnitude, its sign put once in front.
      double last = format == 1 ? perSub : 1.0;
      double rest = roundTo(std::fabs(value) / last, d) * last;
      if (value < 0 && rest > 0) out += u'-';
      double masters = std::floor(mdlCnv_uorsToMasterUnits(rest));
      rest -= mdlCnv_masterUnitsToUors(masters);
      appendNumber(&out, "%.*f:", 0, takeWhole(&rest, masters, perMaster));
      if (format == 2) {
        double subs = std::floor(rest / perSub);
        rest -= mdlCnv_subUnitsToUors(subs);
        appendNumber(&out, "%.*f:", 0, takeWhole(&rest, subs, perSub));
      }
      appendNumber(&out, "%.*f", d, rest / last);
    }
    if (out.size() > qvStringUnits::kTextLimit) return kError;
    std::copy(out.c_str(), out.c_str() + out.size() + 1, text);
    return 0;
  });
}

}  // extern "C"
