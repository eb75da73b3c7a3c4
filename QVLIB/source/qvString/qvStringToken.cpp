// qvStringToken: the simple and the quote-aware token readers, and the CSV and spreadsheet field
// writers.
//
// The simple reader is the shared scan of qvTextCore (the same one qvWChar_getToken uses). The
// quote-aware reader below follows its rules in order: the skipped prefix, the last character
// that is not trim (E), the special forms of a field that starts with Q (an empty quoted field,
// a whole quoted field, a quoted field before a final separator or stop character), and
// otherwise a character scan that tracks whether it is inside quotes. Both readers work on a
// copy or a separate token area, so a buffer may be read into itself.
#include "qvString/qvStringToken.h"

#include <algorithm>
#include <cstring>

#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringCat.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr WChar kDefaultQuote = u'"';

// Copies src[from, to) into out, each QQ becoming one Q; the units written.
template <typename Ch>
size_t unquote(Ch* out, const Ch* src, size_t from, size_t to, Ch q) {
  size_t k = 0;
  for (size_t i = from; i < to; ++i) {
    out[k++] = src[i];
    if (src[i] == q && i + 1 < to && src[i + 1] == q) ++i;
  }
  return k;
}

template <typename Ch>
size_t readQuoted(Ch* dst, const Ch* src, const Ch* skip, const Ch* trim, const Ch* remove, const Ch* separators,
                  const Ch* stop, const Ch* quote, size_t n) {
  if (dst && dst != src) dst[0] = Ch(0);
  if (!src || !*src) return 0;
  size_t len = qvText::length(src);
  qvText::WorkBuffer<Ch, 800> work(len + 1);
  Ch* token = work.data();
  if (!token) return 0;

  const bool quoting = quote && *quote;
  const Ch q = quoting ? quote[0] : Ch(0);
  auto isQ = [&](size_t i) { return quoting && i < len && src[i] == q; };
  auto endsField = [&](size_t i) {
    return i < len && (qvText::inSet(separators, src[i]) || qvText::inSet(stop, src[i]));
  };

  size_t j = 0;
  while (j < len && qvText::inSet(skip, src[j])) ++j;
  size_t e = j < len ? len - 1 : j;  // the last character that is not trim, never before j
  while (e > j && qvText::inSet(trim, src[e])) --e;

  size_t run = 0;
  while (isQ(j + run)) ++run;
  // Where a field that starts at j would end: after a separator (consumed), before a stop
  // character (kept), or at the end of the source (trailing trim consumed with it).
  auto fieldEnd = [&](size_t after) {
    if (after > e) return len;
    return qvText::inSet(separators, src[after]) ? after + 1 : after;
  };

  size_t k = 0, consumed = 0;
  bool onlyQuotes = false;
  if (isQ(j) && isQ(j + 1) && (e == j + 1 || endsField(j + 2))) {
    // An empty quoted field.
    consumed = fieldEnd(j + 2);
  } else if (run >= 4 && run % 2 == 0 && (j + run > e || endsField(j + run))) {
    // A field of nothing but quotes: the outer pair encloses doubled quotes, as RFC 4180 reads
    // it ("""" is one quote), so a field holding only quote characters comes back.
    k = (run - 2) / 2;
    std::fill(token, token + k, q);
    onlyQuotes = true;
    consumed = fieldEnd(j + run);
  } else {
    size_t closing = 0;
    bool allQuotes = false, haveClosing = false;
    if (run > 0) {
      allQuotes = true;
      for (size_t i = j; i <= e; ++i) allQuotes = allQuotes && src[i] == q;
      if (run % 2 == 1)
        for (size_t p = j + run; p < len; ++p) {
          if (src[p] != q) continue;
          if (isQ(p + 1)) {
            ++p;  // a quoted quote
            continue;
          }
          closing = p;
          haveClosing = true;
          break;
        }
    }
    bool enclosed = run % 2 == 1 && !allQuotes && haveClosing;
    if (enclosed && closing == e) {
      k = unquote(token, src, j + 1, e, q);
      consumed = len;
    } else if (enclosed && closing + 1 == e && endsField(e)) {
      k = unquote(token, src, j + 1, e - 1, q);
      consumed = len;
    } else {
      bool inQuotes = false;
      size_t quotedLength = 0, pos = j;
      while (pos < len && pos <= e) {
        Ch c = src[pos];
        if (isQ(pos) && isQ(pos + 1)) {
          token[k++] = q;
          pos += 2;
          continue;
        }
        if (isQ(pos) && inQuotes) {
          inQuotes = false;
          quotedLength = k;
          ++pos;
          continue;
        }
        if (isQ(pos) && k == 0) {
          inQuotes = true;
          ++pos;
          continue;
        }
        if (inQuotes) {
          token[k++] = c;
          ++pos;
          continue;
        }
        if (qvText::inSet(remove, c)) {
          ++pos;
          continue;
        }
        if (qvText::inSet(separators, c)) {
          ++pos;
          break;
        }
        if (qvText::inSet(stop, c)) break;
        token[k++] = c;
        ++pos;
      }
      while (k > quotedLength && qvText::inSet(trim, token[k - 1])) --k;
      consumed = pos;
    }
  }

  // An outer pair of Q around a token without any other Q is dropped.
  if (quoting && !onlyQuotes && k >= 2 && token[0] == q && token[k - 1] == q &&
      std::count(token + 1, token + k - 1, q) == 0) {
    k -= 2;
    std::memmove(token, token + 1, k * sizeof(Ch));
  }
  if (dst) {
    size_t keep = std::min(k, n ? n : len);
    std::memcpy(dst, token, keep * sizeof(Ch));
    dst[keep] = Ch(0);
  }
  return consumed;
}

// Why a CSV field must be enclosed: forced, or it holds the quote, the separator's first
// character, a character of the line separator, a carriage return or a line feed.
bool needsEnclosing(WCharCP field, WCharCP separator, WCharCP lineSeparator, WChar q, bool forceQuote) {
  if (forceQuote) return true;
  for (WCharCP p = field; *p; ++p)
    if (*p == q || *p == u'\r' || *p == u'\n' || (separator && *p == separator[0] && *p) ||
        qvText::inSet(lineSeparator, *p))
      return true;
  return false;
}

// The field with every Q doubled, into a work area of twice its length plus one.
size_t doubleQuotes(WCharP out, WCharCP field, WChar q) {
  size_t k = 0;
  for (WCharCP p = field; *p; ++p) {
    out[k++] = *p;
    if (*p == q) out[k++] = q;
  }
  out[k] = u'\0';
  return k;
}

// The longest prefix of at most keep units of a doubled field that does not split a QQ pair.
size_t wholePairs(WCharCP doubled, size_t length, size_t keep, WChar q) {
  size_t cut = std::min(length, keep);
  size_t run = 0;
  while (run < cut && doubled[cut - 1 - run] == q) ++run;
  return run % 2 == 1 ? cut - 1 : cut;
}

}  // namespace

extern "C" {

QV_EXPORT size_t qvStringToken_getATokenN(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                                const char* separators, const char* stop, size_t n) {
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, n);
}
QV_EXPORT size_t qvStringToken_getAToken(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                               const char* separators, const char* stop) {
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, 0);
}
QV_EXPORT size_t qvStringToken_getWTokenN(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                WCharCP separators, WCharCP stop, size_t n) {
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, n);
}
QV_EXPORT size_t qvStringToken_getWToken(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                               WCharCP separators, WCharCP stop) {
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, 0);
}
QV_EXPORT size_t qvStringToken_getTTokenN(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                WCharCP separators, WCharCP stop, size_t n) {
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, n);
}
QV_EXPORT size_t qvStringToken_getTToken(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                               WCharCP separators, WCharCP stop) {
  return qvText::scanSimpleToken(dst, src, skip, trim, remove, separators, stop, 0);
}

QV_EXPORT size_t qvStringToken_getCSV(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                            WCharCP separators, WCharCP stop, WCharCP quote, size_t n) {
  return readQuoted(dst, src, skip, trim, remove, separators, stop, quote, n);
}
QV_EXPORT size_t qvStringToken_getTTokenExtN(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                   WCharCP separators, WCharCP stop, WCharCP quote, size_t n) {
  return readQuoted(dst, src, skip, trim, remove, separators, stop, quote, n);
}
QV_EXPORT size_t qvStringToken_getTTokenExt(WCharP dst, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                                  WCharCP separators, WCharCP stop, WCharCP quote) {
  return readQuoted(dst, src, skip, trim, remove, separators, stop, quote, 0);
}
QV_EXPORT size_t qvStringToken_getCSVA(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                             const char* separators, const char* stop, const char* quote, size_t n) {
  return readQuoted(dst, src, skip, trim, remove, separators, stop, quote, n);
}
QV_EXPORT size_t qvStringToken_getATokenExtN(char* dst, const char* src, const char* skip, const char* trim,
                                   const char* remove, const char* separators, const char* stop, const char* quote,
                                   size_t n) {
  return readQuoted(dst, src, skip, trim, remove, separators, stop, quote, n);
}
QV_EXPORT size_t qvStringToken_getATokenExt(char* dst, const char* src, const char* skip, const char* trim, const char* remove,
                                  const char* separators, const char* stop, const char* quote) {
  return readQuoted(dst, src, skip, trim, remove, separators, stop, quote, 0);
}

QV_EXPORT size_t qvStringToken_getCSVP(WCharP* out, WCharCP src, WCharCP skip, WCharCP trim, WCharCP remove,
                             WCharCP separators, WCharCP stop, WCharCP quote, size_t n) {
  if (!out || !src) return 0;
  size_t len = rt_wcslen(src);
  size_t room = n ? std::min(len, n) : len;
  *out = static_cast<WCharP>(dlmSystem_mdlMalloc((room + 1) * sizeof(WChar)));
  return readQuoted(*out, src, skip, trim, remove, separators, stop, quote, room);
}

QV_EXPORT int qvStringToken_getAfterPrefixN(WCharP dst, WCharCP text, WCharCP prefix, bool caseSensitive, size_t n) {
  if (!text || !prefix) return kError;
  size_t length = rt_wcslen(prefix);
  bool starts = caseSensitive ? rt_wcsncmp(text, prefix, length) == 0 : qvStringMatch_cmpPrefixNoCase(text, prefix) == 0;
  if (!starts) return kError;
  if (dst) qvTChar_copyN(dst, text + length, n);
  return 0;
}

QV_EXPORT int qvStringToken_formatCSV(WCharP dst, WCharCP field, WCharCP separator, WCharCP lineSeparator, WCharCP quote,
                            bool forceQuote, size_t n) {
  if (!dst || !field) return 0;
  WChar q = quote && *quote ? quote[0] : kDefaultQuote;
  size_t len = rt_wcslen(field);
  qvText::WorkBuffer<WChar, 512> work(2 * len + 1);
  WCharP doubled = work.data();
  if (!doubled) return 0;
  bool enclose = needsEnclosing(field, separator, lineSeparator, q, forceQuote);
  size_t length = doubleQuotes(doubled, field, q);  // the field is copied before dst is written
  if (enclose) {
    size_t keep = wholePairs(doubled, length, n >= 2 ? n - 2 : 0, q);
    if (n < 2) {
      dst[0] = u'\0';
      return 0;
    }
    dst[0] = q;
    std::memcpy(dst + 1, doubled, keep * sizeof(WChar));
    dst[keep + 1] = q;
    dst[keep + 2] = u'\0';
  } else {
    qvTChar_copyN(dst, doubled, n);
  }
  return 0;
}

QV_EXPORT int qvStringToken_formatCSVExt(WCharP* text, WCharCP field, WCharCP separator, WCharCP lineSeparator,
                               WCharCP quote, bool forceQuote) {
  if (!text || !field) return 0;
  if (!quote || !*quote) {
    qvStringDynamic_add(text, field);
    return 0;
  }
  WChar q = quote[0];
  qvText::WorkBuffer<WChar, 512> work(2 * rt_wcslen(field) + 3);
  WCharP out = work.data();
  if (!out) return 0;
  bool enclose = needsEnclosing(field, separator, lineSeparator, q, forceQuote);
  size_t k = 0;
  if (enclose) out[k++] = q;
  k += doubleQuotes(out + k, field, q);
  if (enclose) out[k++] = q;
  out[k] = u'\0';
  qvStringDynamic_add(text, out);
  return 0;
}

QV_EXPORT int qvStringToken_formatCSVExtVAList(WCharP* text, WCharCP separator, WCharCP lineSeparator, WCharCP quote,
                                     bool forceQuote, WCharCP format, va_list args) {
  if (!format || !*format) return 0;
  qvText::FormattedText<WChar, 511> formatted(format, args, 511);
  if (formatted.result() <= 0 || !formatted.text() || formatted.secondResult() <= 0) return 0;
  return qvStringToken_formatCSVExt(text, formatted.text(), separator, lineSeparator, quote, forceQuote);
}

QV_EXPORT int qvStringToken_formatCSVExtV(WCharP* text, WCharCP separator, WCharCP lineSeparator, WCharCP quote,
                                bool forceQuote, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int result = qvStringToken_formatCSVExtVAList(text, separator, lineSeparator, quote, forceQuote, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringToken_formatForXLS(WCharP dst, WCharCP field, WCharCP quote, WCharCP separator, bool forceQuote,
                               size_t n) {
  if (!dst || !field) return 0;
  WCharCP q = quote && *quote ? quote : u"\"";
  WChar qc = q[0];
  WChar sc = separator ? separator[0] : u'\0';
  bool hasQuote = rt_wcschr(field, qc) != nullptr;
  bool hasSeparator = sc && rt_wcschr(field, sc) != nullptr;
  if (!forceQuote && !hasQuote && !hasSeparator) {
    qvTChar_copyN(dst, field, n);
    return 0;
  }
  size_t len = rt_wcslen(field);
  qvText::WorkBuffer<WChar, 512> work(len + 1);
  WCharP copy = work.data();
  if (!copy) return 0;
  std::memcpy(copy, field, (len + 1) * sizeof(WChar));
  // The quote kind inside the field is swapped for the other one rather than doubled.
  if (!forceQuote && hasQuote)
    for (WCharP p = copy; *p; ++p)
      if (*p == qc) *p = qc == u'\'' ? u'"' : u'\'';
  size_t quoteLength = rt_wcslen(q);
  rt_wcscpy(dst, q);
  if (n > quoteLength + 1) qvStringCat_sized(dst, copy, n - quoteLength - 1);
  rt_wcscat(dst, q);
  return 0;
}

}  // extern "C"
