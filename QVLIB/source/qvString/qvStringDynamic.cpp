// qvStringDynamic: growing texts and null-ended arrays of them on the host heap.
//
// Design notes. A growing text is either null (the empty text) or one host-heap block holding a
// terminated text with one spare unit. Every append reallocates the block to its exact new size;
// when that fails, the block is released and the caller's pointer nulled (the text is given up,
// never leaked). An addition may point into the text it is appended to: it is located again after
// the block moved. The wide functions and their 8-bit twins share the templates below; they
// differ only where the interfaces say so (the 8-bit append refuses an empty addition).
#include "qvString/qvStringDynamic.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringMatch.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
constexpr size_t kListWorkArea = 8192;

template <typename Ch>
void giveUp(Ch** text) {
  dlmSystem_mdlFree(*text);
  *text = nullptr;
}

// Resizes the text to `units` units; an addition inside the old block is moved along with it.
// False (the text given up) when the heap cannot provide the block.
template <typename Ch>
bool resize(Ch** text, size_t units, const Ch*& addition) {
  Ch* old = *text;
  size_t oldLen = qvText::length(old);
  bool inside = old && addition >= old && addition <= old + oldLen;
  size_t offset = inside ? static_cast<size_t>(addition - old) : 0;
  Ch* grown = static_cast<Ch*>(dlmSystem_mdlRealloc(old, units * sizeof(Ch)));
  if (!grown) {
    giveUp(text);
    return false;
  }
  if (inside) addition = grown + offset;
  *text = grown;
  return true;
}

// Appends addLen units of addition (the text is created when null).
template <typename Ch>
int append(Ch** text, const Ch* addition, size_t addLen) {
  size_t old = qvText::length(*text);
  if (!resize(text, old + addLen + 2, addition)) return kError;
  std::memmove(*text + old, addition, addLen * sizeof(Ch));
  (*text)[old + addLen] = Ch(0);
  return 0;
}

template <typename Ch>
int appendN(Ch** text, const Ch* addition, size_t n) {
  if (!text || !addition) return -1;
  if (!*text) {
    *text = static_cast<Ch*>(dlmSystem_mdlMalloc(65 * sizeof(Ch)));
    if (!*text) return -1;
    (*text)[0] = Ch(0);
  }
  size_t old = qvText::length(*text), addLen = qvText::length(addition);
  // The whole keeps at most n units: the addition is cut, or the old text when already longer.
  size_t newLen = std::min(n, old + addLen);
  size_t copied = newLen > old ? newLen - old : 0;
  if (!resize(text, newLen + 1, addition)) return -1;
  if (copied) std::memmove(*text + old, addition, copied * sizeof(Ch));
  (*text)[newLen] = Ch(0);
  return static_cast<int>(newLen);
}

int addWide(WCharP* text, WCharCP addition) {
  if (!text || !addition) return kError;
  return append(text, addition, rt_wcslen(addition));
}

int addNarrow(char** text, const char* addition) {
  if (!text || !addition || !*addition) return kError;
  return append(text, addition, std::strlen(addition));
}

int add(WCharP* text, WCharCP addition) { return addWide(text, addition); }
int add(char** text, const char* addition) { return addNarrow(text, addition); }

// Formatted text of any length appended (the stack first, the heap beyond 510 units).
template <typename Ch>
int addFormatted(Ch** text, const Ch* format, va_list args) {
  if (!text || !format || !*format) return kError;
  qvText::FormattedText<Ch, 512> formatted(format, args, 511);
  if (formatted.result() <= 0) return 0;
  if (!formatted.text() || formatted.secondResult() <= 0) return kError;
  return add(text, formatted.text());
}

bool isLetter(WChar c) { return rt_iswalpha(c) != 0; }
bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
WChar toUpper(WChar c) { return rt_towupper(c); }
char toUpper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

template <typename Ch>
const Ch* defaultSeparator() {
  if constexpr (std::is_same_v<Ch, WChar>) return u",";
  else return ",";
}

template <typename Ch>
int listAppendCore(Ch** text, const Ch* separator, bool capitalise, const Ch* member) {
  if (!text || !member) return kError;
  if (!separator) separator = defaultSeparator<Ch>();
  // The 8-bit text refuses an empty member; the separator is not left behind for it.
  if constexpr (std::is_same_v<Ch, char>)
    if (!*member) return kError;
  size_t len = qvText::length(*text);
  if (len > 0 && (*text)[len - 1] != Ch('\n')) {
    if (int r = add(text, separator)) return r;
  }
  size_t pos = qvText::length(*text);
  if (int r = add(text, member)) return r;
  Ch* t = *text;
  if (capitalise && isLetter(t[pos]) &&
      (pos == 0 || t[pos - 1] == Ch('\n') || qvText::inSet(separator, t[pos - 1])))
    t[pos] = toUpper(t[pos]);
  return 0;
}

// The member is formatted into one heap work area of 8192 units (more when the format itself is
// longer) and cut to fit it.
template <typename Ch>
int listAppend(Ch** text, const Ch* separator, bool capitalise, const Ch* format, va_list args) {
  if (!text || !format) return kError;
  if (!*format) return 0;
  size_t units = std::max(kListWorkArea, qvText::length(format) + 1);
  Ch* work = static_cast<Ch*>(dlmSystem_mdlMalloc(units * sizeof(Ch)));
  if (!work) return kError;
  int formatted = qvText::formatBounded(work, units - 1, format, args);
  work[units - 1] = Ch(0);
  int result = formatted < 0 ? kError : listAppendCore(text, separator ? separator : defaultSeparator<Ch>(),
                                                        capitalise, static_cast<const Ch*>(work));
  dlmSystem_mdlFree(work);
  return result;
}

template <typename Ch>
void freeArray(Ch*** array) {
  if (!*array) return;
  for (Ch** entry = *array; *entry; ++entry) dlmSystem_mdlFree(*entry);
  dlmSystem_mdlFree(*array);
  *array = nullptr;
}

}  // namespace

extern "C" {

QV_EXPORT int qvStringDynamic_add(WCharP* text, WCharCP addition) { return addWide(text, addition); }
QV_EXPORT int qvStringDynamic_addW(WCharP* text, WCharCP addition) { return addWide(text, addition); }
QV_EXPORT int qvStringDynamic_addA(char** text, const char* addition) { return addNarrow(text, addition); }
QV_EXPORT int qvStringDynamic_addN(WCharP* text, WCharCP addition, size_t n) { return appendN(text, addition, n); }
QV_EXPORT int qvStringDynamic_addAN(char** text, const char* addition, size_t n) { return appendN(text, addition, n); }

QV_EXPORT int qvStringDynamic_addVList(WCharP* text, WCharCP format, va_list args) {
  return addFormatted(text, format, args);
}

QV_EXPORT int qvStringDynamic_addV(WCharP* text, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int result = addFormatted(text, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_addAV(char** text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = addFormatted(text, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_addVListSized(WCharP* text, WCharCP format, size_t n, va_list args) {
  if (!text || !format || n > SIZE_MAX / 4) return kError;
  WCharP area = static_cast<WCharP>(dlmSystem_mdlMalloc((n + 256) * sizeof(WChar)));
  if (!area) return kError;
  int formatted = qvTChar_vsnprintf(area, n + 255, format, args);
  int result = formatted >= 1 ? addWide(text, area) : kError;
  dlmSystem_mdlFree(area);
  return result;
}

QV_EXPORT int qvStringDynamic_addVSized(WCharP* text, WCharCP format, size_t n, ...) {
  va_list args;
  va_start(args, n);
  int result = qvStringDynamic_addVListSized(text, format, n, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_listAppendCore(WCharP* text, WCharCP separator, WCharCP, bool capitalise, WCharCP member) {
  return listAppendCore(text, separator, capitalise, member);
}

QV_EXPORT int qvStringDynamic_listAppendExtVAList(WCharP* text, WCharCP separator, WCharCP, bool capitalise,
                                        WCharCP format, va_list args) {
  return listAppend(text, separator, capitalise, format, args);
}

QV_EXPORT int qvStringDynamic_listAppendExtV(WCharP* text, WCharCP separator, WCharCP, bool capitalise, WCharCP format,
                                   ...) {
  va_list args;
  va_start(args, format);
  int result = listAppend(text, separator, capitalise, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_listAppendV(WCharP* text, WCharCP format, ...) {
  va_list args;
  va_start(args, format);
  int result = listAppend(text, u", ", true, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_listAppendA(char** text, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = listAppend(text, ", ", true, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_listAppendAExtV(char** text, const char* separator, const char*, bool capitalise,
                                    const char* format, ...) {
  va_list args;
  va_start(args, format);
  int result = listAppend(text, separator, capitalise, format, args);
  va_end(args);
  return result;
}

QV_EXPORT int qvStringDynamic_listJoinWithSeparator(WCharP* text, WCharCP first, WCharCP second, WCharCP separator) {
  if (!text || !first || !second || !separator) return kError;
  if (int r = addWide(text, first)) return r;
  size_t k = rt_wcslen(separator), len = rt_wcslen(*text);
  // How much of the separator the text already ends with.
  size_t matched = 0;
  for (size_t p = len - std::min(k, len); p < len; ++p)
    if ((*text)[p] == separator[matched]) ++matched;
  if (matched < k)
    if (int r = addWide(text, separator + matched)) return r;
  // Separator characters leading the second part are not repeated. Only the leading run counts,
  // so a separator character inside the second part never costs it a character of its own.
  size_t skip = 0;
  while (skip < k && qvText::inSet(separator, second[skip])) ++skip;
  return addWide(text, second + skip);
}

QV_EXPORT int qvStringDynamic_free(WCharP* text) {
  if (!text || !*text) return kError;
  giveUp(text);
  return 0;
}
QV_EXPORT int qvStringDynamic_freeW(WCharP* text) { return qvStringDynamic_free(text); }
QV_EXPORT int qvStringDynamic_freeA(char** text) {
  if (!text || !*text) return kError;
  giveUp(text);
  return 0;
}

QV_EXPORT WCharP qvStringDynamic_getUnquoted(WCharCP text, WCharCP quote) {
  if (!text) return nullptr;
  size_t len = rt_wcslen(text);
  bool quoted = quote && *quote && qvStringMatch_isQuoted(text, quote[0]);
  WCharP copy = nullptr;
  if (append(&copy, quoted ? text + 1 : text, quoted ? len - 2 : len) != 0) return nullptr;
  return copy;
}

QV_EXPORT int qvStringDynamic_arrayAdd(WCharP** array, WCharCP text) {
  if (!array || !text) return kError;
  int count = qvStringDynamic_arrayGetSize(*array);
  WCharP* grown = static_cast<WCharP*>(dlmSystem_mdlRealloc(*array, (static_cast<size_t>(count) + 2) * sizeof(WCharP)));
  if (!grown) {
    freeArray(array);
    return kError;
  }
  *array = grown;
  grown[count] = nullptr;
  grown[count + 1] = nullptr;
  return addWide(&grown[count], text);
}

QV_EXPORT int qvStringDynamic_arrayGetSize(WCharP* array) {
  int count = 0;
  if (array)
    while (array[count]) ++count;
  return count;
}

QV_EXPORT int qvStringDynamic_arrayFree(WCharP** array) {
  if (array) freeArray(array);
  return kError;
}

}  // extern "C"
