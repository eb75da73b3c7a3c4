// qvString: bounded copies, small edits, replacement and escaping in caller buffers.
//
// The wide functions and their 8-bit twins share one template each; the twins differ only in
// the character type and in the case-insensitive search they use (qvStringMatch). Work areas
// beyond the stack sizes come from the host heap. Relies on qvTChar for the wide primitives and
// on the runtime for the 8-bit scanner.
#include "qvString/qvString.h"

#include <algorithm>
#include <cstring>

#include "host/text/HostAlloc.h"
#include "platform/rt_scan.h"
#include "platform/rt_string.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"
#include "qvTChar/qvWChar.h"

namespace {

constexpr int kError = 32768;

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

size_t qvString_copyN(WCharP dst, WCharCP src, size_t n) { return qvTChar_copyN(dst, src, n); }
size_t qvString_copyNW(WCharP dst, WCharCP src, size_t n) { return qvTChar_copyN(dst, src, n); }
size_t qvString_copyNA(char* dst, const char* src, size_t n) { return copyN(dst, src, n); }

int qvString_delete(WCharP text, int pos, int n) {
  if (!text || !*text || n <= 0 || pos < 0) return 0;
  size_t len = rt_wcslen(text);
  if (static_cast<size_t>(pos) >= len) return 0;
  size_t count = std::min(static_cast<size_t>(n), len - static_cast<size_t>(pos));
  std::memmove(text + pos, text + pos + count, (len - pos - count + 1) * sizeof(WChar));
  return static_cast<int>(count);
}

void qvString_TrimLeadingWhiteSpace(WCharP text) {
  if (!text) return;
  size_t skip = rt_wcsspn(text, u" \t");
  if (skip) std::memmove(text, text + skip, (rt_wcslen(text + skip) + 1) * sizeof(WChar));
}

void qvString_TrimTrailingWhiteSpace(WCharP text) {
  if (!text) return;
  size_t len = rt_wcslen(text);
  while (len > 0 && (text[len - 1] == u' ' || text[len - 1] == u'\t')) --len;
  text[len] = u'\0';
}

int qvString_stripOuterQuotes(WCharP text) { return stripOuterQuotes(text); }
int qvString_stripOuterQuotesA(char* text) { return stripOuterQuotes(text); }
int qvString_spaceToUnderscore(WCharP text) { return spaceToUnderscore(text); }
int qvString_spaceToUnderscoreA(char* text) { return spaceToUnderscore(text); }

char* qvString_strdupA(const char* text) {
  if (!text) return nullptr;
  size_t bytes = std::strlen(text) + 1;
  char* copy = static_cast<char*>(dlmSystem_mdlMalloc(bytes));
  if (copy) std::memcpy(copy, text, bytes);
  return copy;
}

size_t qvString_countChars(WCharCP text, WCharCP set) { return countChars(text, set); }
size_t qvString_countCharsA(const char* text, const char* set) { return countChars(text, set); }

size_t qvString_countTrailingDigits(WCharCP text) {
  size_t len = qvText::length(text), count = 0;
  while (count < len && text[len - 1 - count] >= u'0' && text[len - 1 - count] <= u'9') ++count;
  return count;
}

WCharP qvString_findChars(WCharCP text, WCharCP set, bool caseSensitive) {
  return qvWChar_findChars(text, set, caseSensitive);
}

int qvString_replaceChars(WCharP dst, WCharCP src, WCharCP chars, WCharCP replacement, bool controlsToo) {
  return replaceChars(dst, src, chars, replacement, controlsToo);
}
int qvString_replaceCharsA(char* dst, const char* src, const char* chars, const char* replacement,
                           bool controlsToo) {
  return replaceChars(dst, src, chars, replacement, controlsToo);
}

int qvString_replaceString(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
                           bool caseSensitive) {
  return replaceString(dst, src, find, replacement, n, caseSensitive);
}
int qvString_replaceStringA(char* dst, const char* src, const char* find, const char* replacement,
                            size_t n, bool caseSensitive) {
  return replaceString(dst, src, find, replacement, n, caseSensitive);
}

int qvString_replaceStringOnce(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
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

int qvString_replaceIterative(WCharP dst, WCharCP src, WCharCP find, WCharCP replacement, size_t n,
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

int qvString_escapeDos(WCharP text) { return escapeInPlace(text, kDosEscapes); }
int qvString_escapeHtml(WCharP text) { return escapeInPlace(text, kHtmlEscapes); }

size_t qvString_symbolsToAlpha(WCharP dst, WCharCP src, bool wideRange) {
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

int qvString_vsscanf(const char* text, const char* format, va_list args) {
  return text && format ? rt_vsscanf(text, format, args) : 0;
}

}  // extern "C"
