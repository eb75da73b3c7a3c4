// qvDBUtils: the database utilities without connection state (see the header). Text rules for
// literals and identifiers come from qvDBSql, so the lists built here quote exactly as the
// statements of qvDBWin bind.
#include "qvDB/qvDBUtils.h"

#include <array>
#include <clocale>
#include <cstring>
#include <new>
#include <string>

#include "platform/rt_format.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvDB/qvDBSql.h"
#include "qvString/qvStringDynamic.h"

using qvdb::kError;

namespace {

// Turns caller texts into literals and table names, reads columns of a row descriptor by name, and
// formats numbers with a decimal point. The wide and 8-bit entry points share templates that build
// their result in a local string before writing to the caller's buffer. Column readers all go
// through columnIndex, and value lists pass each value through literalOf. Only the unique-name
// search consults the attached database, so a database must be attached before it is called.
// Formatting switches the numeric locale for the length of one call.
constexpr size_t kMaxTableName = 32;
// Lower than the limit above: a name of 32 characters stays whole, while one of 33 is cut to 31.
constexpr size_t kCutTableName = 31;
constexpr int kUniqueAttempts = 10000;
// With its terminator this makes a work buffer of 512 characters, the size at which formatString
// changes its method.
constexpr size_t kWorkChars = 511;
constexpr std::u16string_view kIllegalTableChars = u".*&%(){}!^-+=/\\";

template <class Ch>
size_t length(const Ch* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// Line feeds removed and single quotes doubled, at most n characters, never half a pair.
template <class Ch>
std::basic_string<Ch> converted(const Ch* text, size_t n) {
  std::basic_string<Ch> out;
  for (const Ch* p = text; *p; ++p) {
    if (*p == Ch('\n')) continue;
    // A quote needs room for both of its characters. When they do not fit, copying stops
    // altogether, so later text is not pulled forward: "ab'c" with n of 3 gives "ab", not "abc".
    const size_t need = *p == Ch('\'') ? 2 : 1;
    if (out.size() + need > n) break;
    if (need == 2) out += Ch('\'');
    out += *p;
  }
  return out;
}

// out must hold n + 1 characters. The result is complete before out is written, so out and text
// may be the same buffer, and a failed allocation leaves out as it was.
template <class Ch>
int convertN(Ch* out, const Ch* text, int n) {
  if (!out || !text || n < 0) return kError;
  try {
    std::basic_string<Ch> s = converted(text, static_cast<size_t>(n));
    std::memcpy(out, s.c_str(), (s.size() + 1) * sizeof(Ch));
  } catch (const std::bad_alloc&) {
  }
  return 0;
}

// n limits the characters written, not those read, so a backslash and quote pair counts as one.
// out must hold n + 1 characters. Unlike convertN, a failed allocation leaves out empty.
template <class Ch>
int unconvertN(Ch* out, const Ch* text, int n) {
  if (!out || !text || n <= 0) return kError;
  try {
    std::basic_string<Ch> s;
    for (const Ch* p = text; *p && s.size() < static_cast<size_t>(n); ++p) {
      // Reading p[1] stays within the text, because *p is not the terminator and so at least the
      // terminator follows.
      if (*p == Ch('\\') && p[1] == Ch('"')) ++p;
      s += *p;
    }
    std::memcpy(out, s.c_str(), (s.size() + 1) * sizeof(Ch));
  } catch (const std::bad_alloc&) {
    out[0] = 0;
  }
  return 0;
}

// Works in place: characters are replaced or dropped but never added, so the result fits where the
// name was.
template <class Ch>
int legalTableName(Ch* name, bool dropQuotes) {
  if (!name || !name[0]) return kError;
  std::basic_string<Ch> s;
  for (Ch* p = name; *p; ++p) {
    Ch c = *p;
    // The range test comes first so that bytes of 0x80 and above in 8-bit text are not widened and
    // compared with the list. A negative char becomes a very large number here and passes through
    // unchanged.
    if (static_cast<uint32_t>(c) < 0x80 && kIllegalTableChars.find(static_cast<char16_t>(c)) != std::u16string_view::npos)
      c = Ch('#');
    if (dropQuotes && c == Ch('\'')) continue;
    if (c == Ch(' ')) c = Ch('_');
    s += c;
  }
  if (s.size() > kMaxTableName) s.resize(kCutTableName);
  std::memcpy(name, s.c_str(), (s.size() + 1) * sizeof(Ch));
  return 0;
}

// The column index of a name (case ignored, unnamed columns skipped), -1 when absent.
int columnIndex(const MS_sqlda* d, WCharCP column) {
  if (!d || !column || !d->name) return -1;
  // The lowest index wins when several columns share a name.
  for (int i = 0; i < d->numColumns; ++i)
    if (d->name[i] && rt_wcsicmp(d->name[i], column) == 0) return i;
  return -1;
}

// Merges an absent column, a null value and an empty value into null, which is how the
// copySqlColumn functions know to leave the output alone.
WCharCP presentValue(const MS_sqlda* d, WCharCP column) {
  int i = columnIndex(d, column);
  if (i < 0 || !d->value || !d->value[i] || !d->value[i][0]) return nullptr;
  return d->value[i];
}

// The SQL literal of a value in a values list.
std::u16string literalOf(int sqlType, WCharCP value) {
  // A null value is treated as empty text from here on: '' for text, NULL for dates and binary, 0
  // for the rest.
  const std::u16string_view v = qvdb::view(value);
  switch (qvdb::valueKindOf(sqlType)) {
    case qvdb::ValueKind::Text:
      return qvdb::quotedLiteral(v);
    case qvdb::ValueKind::DateTime:
    case qvdb::ValueKind::Binary:
      return v.empty() ? u"NULL" : qvdb::quotedLiteral(v);
    case qvdb::ValueKind::Other:
      break;
  }
  if (v.empty()) return u"0";
  // A value that is not a number is still only a value.
  return qvdb::isPlainNumber(v) ? std::u16string(v) : qvdb::quotedLiteral(v);
}

// Runs f with the numeric locale set to "C" and restores the locale it found.
template <class F>
auto inCNumericLocale(F&& f) -> decltype(f()) {
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  // The string setlocale returns may be overwritten by the next call, so it is copied before the
  // locale changes.
  std::string saved = current ? current : "C";
  std::setlocale(LC_NUMERIC, "C");
  // Restoring in a destructor covers an exception from f as well as a normal return. It refers to
  // saved, which is declared earlier and so outlives it.
  struct Restore {
    std::string& name;
    ~Restore() { std::setlocale(LC_NUMERIC, name.c_str()); }
  } restore{saved};
  return f();
}

// Builds the list on a growing string that the caller frees with qvDBUtils_freeList. The first,
// empty add is the only one made for a descriptor with no columns.
WCharP joinedList(MS_sqlda* d, bool values) {
  if (!d) return nullptr;
  WCharP list = nullptr;
  if (qvStringDynamic_add(&list, u"") != 0) return nullptr;
  for (int i = 0; i < d->numColumns; ++i) {
    std::u16string item = values ? literalOf(d->type[i], d->value ? d->value[i] : nullptr)
                                 : std::u16string(qvdb::view(d->name ? d->name[i] : nullptr));
    // If either add fails, the part built so far is freed, so a caller gets a whole list or null.
    if ((i > 0 && qvStringDynamic_add(&list, u", ") != 0) || qvStringDynamic_add(&list, item.c_str()) != 0) {
      qvStringDynamic_free(&list);
      return nullptr;
    }
  }
  return list;
}

}  // namespace

extern "C" {

QV_EXPORT int qvDBUtils_convertString(WCharP out, WCharCP text) {
  if (!out || !text) return kError;
  // Twice the length is enough even if every character is a quote. "don't\nstop" has 10
  // characters, so the limit is 20 and nothing is cut.
  return convertN(out, text, static_cast<int>(2 * length(text)));
}

QV_EXPORT int qvDBUtils_convertStringN(WCharP out, WCharCP text, int n) { return convertN(out, text, n); }

QV_EXPORT int qvDBUtils_convertStringNA(char* out, const char* text, int n) { return convertN(out, text, n); }

QV_EXPORT int qvDBUtils_unconvertString(WCharP out, WCharCP text) {
  if (!out || !text) return kError;
  // The added 1 keeps n above 0 for an empty text, which unconvertN would otherwise refuse.
  return unconvertN(out, text, static_cast<int>(length(text)) + 1);
}

QV_EXPORT int qvDBUtils_unconvertStringN(WCharP out, WCharCP text, int n) { return unconvertN(out, text, n); }

QV_EXPORT int qvDBUtils_unconvertStringNA(char* out, const char* text, int n) { return unconvertN(out, text, n); }

QV_EXPORT int qvDBUtils_convertTableName(WCharP name) { return legalTableName(name, true); }

QV_EXPORT int qvDBUtils_convertTableNameA(char* name) { return legalTableName(name, false); }

// Tries the legal form of the name and, while it is taken, appends the attempt number to the name
// just tried. With T and T_0 present it tries T, T_0 and then T_0_1. out is written only on
// success and needs room for 32 characters and a terminator.
QV_EXPORT int qvDBUtils_convertUniqueTableName(WCharP out, WCharCP name) {
  if (!out || !name) return kError;
  std::u16string current(name);
  // One character over the limit is kept so that convertTableName still sees an overlong name and
  // cuts it to 31.
  current.resize(std::min(current.size(), kMaxTableName + 1));
  std::u16string buffer = current;
  // The zero padding terminates the buffer for the in-place conversion; c_str() below then drops
  // it.
  buffer.resize(kMaxTableName + 2, u'\0');
  qvDBUtils_convertTableName(buffer.data());
  current = buffer.c_str();
  for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
    if (!qvDBWin_findTableW(current.c_str())) {
      qvdb::copyBounded(out, current, current.size());
      return 0;
    }
    WChar suffix[16];
    rt_snwprintf(suffix, 16, u"_%d", attempt);
    const size_t s = rt_wcslen(suffix);
    // Makes room by cutting the end: 31 characters plus "_0" would be 33, so 29 are kept. If that
    // name is taken too, "_1" overwrites "_0" instead of lengthening the name.
    if (current.size() + s > kCutTableName) current.resize(kCutTableName - std::min(s, kCutTableName));
    current += suffix;
  }
  return kError;
}

// The pointer leads into the descriptor and is not a copy, so it is valid only as long as the
// descriptor's value is.
QV_EXPORT WCharP qvDBUtils_getSqlColumnDataP(MS_sqlda* descriptor, WCharCP column) {
  int i = columnIndex(descriptor, column);
  return i < 0 || !descriptor->value ? nullptr : descriptor->value[i];
}

QV_EXPORT int qvDBUtils_getSqlColumnString(MS_sqlda* descriptor, WCharCP column, WCharP out) {
  if (!out) return kError;
  out[0] = 0;
  int i = columnIndex(descriptor, column);
  if (i < 0) return kError;
  std::u16string_view v = qvdb::view(descriptor->value ? descriptor->value[i] : nullptr);
  // The bound is the value's own length, so nothing is cut and out must be large enough for the
  // value and its terminator.
  qvdb::copyBounded(out, v, v.size());
  return 0;
}

QV_EXPORT int qvDBUtils_getSqlColumnStringA(MS_sqlda* descriptor, const char* column, char* out) {
  if (!out) return kError;
  out[0] = 0;
  if (!column) return kError;
  // Column names are held as wide text, so the 8-bit name is converted before the lookup.
  const std::u16string wide = qvdb::fromLocale(column);
  int i = columnIndex(descriptor, wide.c_str());
  if (i < 0) return kError;
  const std::string v = qvdb::toLocale(qvdb::view(descriptor->value ? descriptor->value[i] : nullptr));
  // Copies bytes, which can outnumber the characters: "Grüße" has 5 characters but takes 7 bytes
  // in UTF-8, plus the terminator.
  std::memcpy(out, v.c_str(), v.size() + 1);
  return 0;
}

// 0 stands for an absent column, a null value and a stored 0 alike; copySqlColumnInt tells the
// first two apart by its status.
QV_EXPORT int qvDBUtils_getSqlColumnInt(MS_sqlda* descriptor, WCharCP column) {
  WCharCP v = qvDBUtils_getSqlColumnDataP(descriptor, column);
  return v ? rt_wtoi(v) : 0;
}

QV_EXPORT double qvDBUtils_getSqlColumnDouble(MS_sqlda* descriptor, WCharCP column) {
  WCharCP v = qvDBUtils_getSqlColumnDataP(descriptor, column);
  return v ? qvDBUtils_atof(v) : 0.0;
}

QV_EXPORT int qvDBUtils_copySqlColumnString(MS_sqlda* descriptor, WCharCP column, WCharP out) {
  WCharCP v = presentValue(descriptor, column);
  if (!v || !out) return kError;
  qvdb::copyBounded(out, v, rt_wcslen(v));
  return 0;
}

QV_EXPORT int qvDBUtils_copySqlColumnInt(MS_sqlda* descriptor, WCharCP column, int* out) {
  WCharCP v = presentValue(descriptor, column);
  if (!v || !out) return kError;
  *out = rt_wtoi(v);
  return 0;
}

QV_EXPORT int qvDBUtils_copySqlColumnDouble(MS_sqlda* descriptor, WCharCP column, double* out) {
  WCharCP v = presentValue(descriptor, column);
  if (!v || !out) return kError;
  *out = qvDBUtils_atof(v);
  return 0;
}

QV_EXPORT bool qvDBUtils_findSqlColumnName(MS_sqlda* descriptor, WCharCP column) { return columnIndex(descriptor, column) >= 0; }

QV_EXPORT WCharP qvDBUtils_getColumnNamesList(MS_sqlda* descriptor) { return joinedList(descriptor, false); }

QV_EXPORT WCharP qvDBUtils_getColumnValuesList(MS_sqlda* descriptor) { return joinedList(descriptor, true); }

QV_EXPORT int qvDBUtils_freeList(WCharP* list) {
  if (!list || !*list) return kError;
  return qvStringDynamic_free(list);
}

QV_EXPORT double qvDBUtils_atof(WCharCP text) {
  if (!text) return 0.0;
  return rt::parseLeadingDouble(std::u16string_view(text));
}

// Sizes up to 512 are formatted in a stack buffer and larger ones in a growing string; both are
// then cut to size - 1 characters. A cut in the first case still returns 0.
QV_EXPORT int qvDBUtils_formatString(WCharP out, size_t size, WCharCP format, ...) {
  if (!out || !format || size == 0) return 0;
  va_list args;
  va_start(args, format);
  int status = 0;
  inCNumericLocale([&] {
    if (size <= kWorkChars + 1) {
      WChar work[kWorkChars + 1];
      rt_vsnwprintf(work, kWorkChars, format, args);
      // Sets the last place by hand, so that view() finds a terminator even when the formatted
      // text filled the buffer.
      work[kWorkChars] = 0;
      qvdb::copyBounded(out, qvdb::view(work), size - 1);
    } else {
      WCharP text = nullptr;
      status = qvStringDynamic_addVList(&text, format, args);
      // view() turns a null text into an empty one, so out is still terminated if no string was
      // built.
      qvdb::copyBounded(out, qvdb::view(text), size - 1);
      qvStringDynamic_free(&text);
    }
    // This value is discarded; the real status leaves through the captured variable.
    return 0;
  });
  va_end(args);
  return status;
}

QV_EXPORT int qvDBUtils_formatStringP(WCharP* text, WCharCP format, ...) {
  if (!text || !format) return kError;
  va_list args;
  va_start(args, format);
  // The text is added to whatever *text already holds, and a null *text starts a new string.
  int status = inCNumericLocale([&] { return qvStringDynamic_addVList(text, format, args); });
  va_end(args);
  return status;
}

QV_EXPORT int qvDBUtils_maskConnectString(WCharP out, size_t size, WCharCP connect) {
  if (!out || !connect || size == 0) return kError;
  qvdb::copyBounded(out, qvdb::maskPasswords(connect), size - 1);
  return 0;
}

}  // extern "C"
