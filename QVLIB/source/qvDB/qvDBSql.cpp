// qvDBSql: names, values and connect texts as the database layer puts them into statements and
// messages. Pure functions; no connection state.
#include "qvDB/qvDBSql.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "host/text/HostConvert.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"

namespace qvdb {

namespace {

// Builds the pieces of statement text: names are checked and then appended bare or quoted, values
// are sorted by SQL type, and texts become literals or bytes. The identifier path runs the strict
// character test first and the narrower regular-identifier test second, and the second decides
// whether quotes are needed. Masking walks a connect text one attribute at a time, with
// attributeEnd deciding where each stops. The copy helpers at the end hand results to callers as
// malloc blocks or into buffers the caller provides.
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Stricter than isValidIdentifier: a leading digit, "#", "$", a blank or a non-ASCII letter is
// valid there but fails here, which sends the name to the quoted form.
bool isRegularIdentifier(std::u16string_view name) {
  if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == u'_')) return false;
  for (char16_t c : name)
    if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == u'_')) return false;
  return true;
}

struct KindRow {
  int sqlType;
  ValueKind kind;
};
// Types not listed fall to ValueKind::Other in valueKindOf, so a new text, date or binary type
// must be added here or its empty value is treated as 0.
constexpr std::array<KindRow, 15> kKinds = {{
    {1, ValueKind::Text},      {12, ValueKind::Text},     {-1, ValueKind::Text},
    {-8, ValueKind::Text},     {-9, ValueKind::Text},     {-10, ValueKind::Text},
    {9, ValueKind::DateTime},  {10, ValueKind::DateTime}, {11, ValueKind::DateTime},
    {91, ValueKind::DateTime}, {92, ValueKind::DateTime}, {93, ValueKind::DateTime},
    {-2, ValueKind::Binary},   {-3, ValueKind::Binary},   {-4, ValueKind::Binary},
}};

// Connect-text attributes whose values are secrets.
constexpr std::array<std::u16string_view, 2> kPasswordKeys = {u"PWD", u"PASSWORD"};

std::u16string_view trimmed(std::u16string_view s) { return rt::trimmed(s); }

}  // namespace

// Length is counted in UTF-16 units, so a character stored as a surrogate pair uses two of the
// 128.
QV_EXPORT bool isValidIdentifier(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxIdentifier) return false;
  if (name.front() == u' ' || name.back() == u' ') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    if (isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'#' || c == u'$' || c == u' ') continue;
    // The low half is skipped together with its high half; left for the next pass, it would be
    // refused as a lone surrogate.
    if (isHighSurrogate(c) && i + 1 < name.size() && isLowSurrogate(name[i + 1])) {
      ++i;
      continue;
    }
    if (c >= 0x80 && !isLowSurrogate(c) && !isHighSurrogate(c) && rt_iswalnum(c)) continue;
    return false;
  }
  return true;
}

QV_EXPORT bool appendIdentifier(std::u16string& sql, std::u16string_view name, std::u16string_view quote) {
  // A valid name contains no double quote, backtick or bracket, so the quoted form below can
  // enclose it without doubling anything. The check must therefore stay ahead of both appends.
  if (!isValidIdentifier(name)) return false;
  if (isRegularIdentifier(name)) {
    sql += name;
    return true;
  }
  // ODBC drivers report a single blank when they do not support quoted identifiers, hence the trim
  // before the test for empty.
  if (trimmed(quote).empty()) return false;
  sql += quote;
  sql += name;
  sql += quote;
  return true;
}

QV_EXPORT ValueKind valueKindOf(int sqlType) {
  for (const KindRow& row : kKinds)
    if (row.sqlType == sqlType) return row.kind;
  return ValueKind::Other;
}

// An odd length returns before bytes is touched; a bad digit returns after the earlier pairs were
// stored, so bytes has meaning only when the result is true. "4A" gives 4 * 16 + 10 = 74, one
// byte.
QV_EXPORT bool hexToBytes(std::u16string_view text, std::string& bytes) {
  auto digit = [](char16_t c) -> int {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  };
  if (text.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// Scans sign, digits, point, digits and exponent from the left and accepts only if the scan
// reaches the end. "-1.5e3", ".5" and "5." pass; ".", "1e" and " 7" do not. literalOf relies on
// this to decide which values go into a list unquoted.
QV_EXPORT bool isPlainNumber(std::u16string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  size_t digits = 0;
  while (i < t.size() && isAsciiDigit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == u'.') {
    ++i;
    while (i < t.size() && isAsciiDigit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
    size_t exp = 0;
    while (i < t.size() && isAsciiDigit(t[i])) ++i, ++exp;
    if (exp == 0) return false;
  }
  // Anything left over refuses the text: "7); x" stops at index 1 of 5.
  return i == t.size();
}

QV_EXPORT std::u16string quotedLiteral(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  out += u'\'';
  for (char16_t c : text) {
    if (c == u'\n' || c == u'\r') continue;
    if (c == u'\'') out += u'\'';
    out += c;
  }
  out += u'\'';
  return out;
}

// The end of the attribute that starts at i, as the ODBC driver manager reads a connect text: a
// value that starts with '{' runs to the '}' that closes it, "}}" inside standing for one '}' (';'
// inside is part of the value); any other value runs to the next ';'. An unclosed brace runs to
// the end of the text.
QV_EXPORT size_t attributeEnd(std::u16string_view connect, size_t i) {
  size_t eq = i;
  while (eq < connect.size() && connect[eq] != u'=' && connect[eq] != u';') ++eq;
  // An attribute without "=" has no value to read, so it ends at its ";" or at the end of the
  // text.
  if (eq >= connect.size() || connect[eq] == u';') return eq;
  size_t v = eq + 1;
  while (v < connect.size() && (connect[v] == u' ' || connect[v] == u'\t')) ++v;
  if (v < connect.size() && connect[v] == u'{') {
    // In "PWD={a;b}" the ";" is passed over because the scan looks only for "}"; the closing one
    // at index 8 moves v to 9, the end of the text.
    for (++v; v < connect.size(); ++v) {
      if (connect[v] != u'}') continue;
      if (v + 1 < connect.size() && connect[v + 1] == u'}') {
        ++v;  // an escaped '}'
        continue;
      }
      ++v;
      break;
    }
  }
  while (v < connect.size() && connect[v] != u';') ++v;
  return v;
}

// Copies the text attribute by attribute. The key with its "=" is kept as written, and everything
// after it, blanks included, becomes a mask of fixed length that does not show how long the value
// was.
QV_EXPORT std::u16string maskPasswords(std::u16string_view connect) {
  std::u16string out;
  size_t i = 0;
  while (i < connect.size()) {
    size_t end = attributeEnd(connect, i);
    std::u16string_view attr = connect.substr(i, end - i);
    size_t eq = attr.find(u'=');
    bool secret = false;
    if (eq != std::u16string_view::npos) {
      // rt_wcsicmp needs terminated strings, and a view into the middle of connect is not
      // terminated, so the key is copied. Trimming lets " pwd " match.
      std::u16string key(trimmed(attr.substr(0, eq)));
      for (std::u16string_view k : kPasswordKeys)
        if (rt_wcsicmp(key.c_str(), std::u16string(k).c_str()) == 0) secret = true;
      // An empty value stays as it is, so "Pwd=;" still shows that no password was given.
      secret = secret && !trimmed(attr.substr(eq + 1)).empty();
    }
    if (secret) {
      out += attr.substr(0, eq + 1);
      out += u"********";
    } else {
      out += attr;
    }
    // The separator is written only where the input had one, so a text without a final ";" does
    // not gain one.
    if (end < connect.size()) out += u';';
    i = end + 1;
  }
  return out;
}

QV_EXPORT std::u16string fromLocale(std::string_view text) { return text.empty() ? std::u16string() : hostText::fromLocale(text); }
QV_EXPORT std::string toLocale(std::u16string_view text) { return text.empty() ? std::string() : hostText::toLocale(text); }

// The block has room for one more character than the text, and the caller owns it. An empty view
// may have a null data pointer, so memcpy is skipped for it.
QV_EXPORT WChar* heapCopy(std::u16string_view text) {
  auto* p = static_cast<WChar*>(std::malloc((text.size() + 1) * sizeof(WChar)));
  if (!p) return nullptr;
  if (!text.empty()) std::memcpy(p, text.data(), text.size() * sizeof(WChar));
  p[text.size()] = 0;
  return p;
}

QV_EXPORT char* heapCopyA(std::string_view text) {
  auto* p = static_cast<char*>(std::malloc(text.size() + 1));
  if (!p) return nullptr;
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  return p;
}

// out must have room for maxChars + 1 characters. memmove lets text overlap out.
QV_EXPORT void copyBounded(WCharP out, std::u16string_view text, size_t maxChars) {
  if (!out) return;
  size_t n = std::min(text.size(), maxChars);
  // Never leave half a surrogate pair at the cut.
  if (n < text.size() && n > 0 && isHighSurrogate(text[n - 1])) --n;
  if (n) std::memmove(out, text.data(), n * sizeof(WChar));
  out[n] = 0;
}

// The text is first copied into a string because the converter is given a pointer, which a view
// would not guarantee to be terminated. The size passed includes the terminator, so out must hold
// maxBytes + 1 bytes.
QV_EXPORT void copyBoundedA(char* out, std::u16string_view text, size_t maxBytes) {
  if (!out) return;
  std::u16string copy(text);
  mdlCnv_convertUnicodeToMultibyte(copy.c_str(), static_cast<int>(copy.size()), out, static_cast<int>(maxBytes + 1));
}

}  // namespace qvdb
