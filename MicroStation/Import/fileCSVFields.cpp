// fileCSVFields: the field vocabulary of the delimited-text exchange: field names, the
// separator, qualifier and comment labels, the value-and-range notation and the column quoting.
#include <cstring>

#include "MicroStation/Import/fileCSV.h"
#include "MicroStation/Import/fileCSVInternal.h"
#include "MicroStation/Import/importTexts.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = importText;

namespace fileCSV {

// Strips one pair of enclosing qualifiers from the trimmed text and folds doubled ones inside it
// to one: "a""b" becomes a"b. Text lacking the qualifier at either end comes back trimmed but
// otherwise unchanged. Of a longer qualifier only the first character counts.
std::string unquoted(std::string_view text, std::string_view qualifier) {
  text = trimmed(text);
  if (qualifier.empty() || text.size() < 2 || text.front() != qualifier[0] || text.back() != qualifier[0])
    return std::string(text);
  std::string out;
  const char q = qualifier[0];
  for (size_t i = 1; i + 1 < text.size(); ++i) {
    out += text[i];
    // The bound keeps the closing qualifier out of a pair: in "a"" the mark at index 2 is copied
    // as text and the last one is dropped as the end.
    if (text[i] == q && i + 2 < text.size() && text[i + 1] == q) ++i;
  }
  return out;
}

// Cuts at the first '[' and the first ']' after it: "5 [1-9]" gives value 5 and range 1-9. Without
// such a pair the value is the whole text, untrimmed, and the range is emptied, so callers can
// still use the value after a false result. The text must not view the value string's own buffer,
// because value is assigned before the range is read.
bool splitValueAndRange(std::string_view text, std::string& value, std::string& range) {
  size_t open = text.find('[');
  size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
  if (close == std::string_view::npos) {
    value.assign(text);
    range.clear();
    return false;
  }
  value.assign(trimmed(text.substr(0, open)));
  range.assign(text.substr(open + 1, close - open - 1));
  return true;
}

namespace {
// A label missing from the table is returned as itself, which lets a custom separator or comment
// mark stand where a label is expected.
template <size_t N>
std::string lookUp(T::Label const (&table)[N], std::string_view label) {
  for (T::Label const& l : table)
    if (label == l.label) return l.text;
  return std::string(label);
}
}  // namespace

std::string separatorOf(std::string_view label) { return lookUp(T::kSeparatorLabels, label); }
std::string qualifierOf(std::string_view label) { return label == T::kNoneLabel ? std::string() : std::string(label); }
std::string commentOf(std::string_view label) { return lookUp(T::kCommentLabels, label); }

// Counterpart of unquoted: the value is wrapped only when it holds a line break, the qualifier or
// the separator, or when force is set. With a comma as separator, a,b is written as "a,b". The
// separator itself is not appended here.
void appendField(std::string& out, std::string_view value, std::string_view separator, std::string_view qualifier,
                 bool force) {
  const char q = qualifier.empty() ? '\0' : qualifier[0];
  bool quote = force;
  if (!quote && q) {
    quote = value.find_first_of("\r\n") != std::string_view::npos || value.find(q) != std::string_view::npos ||
            (!separator.empty() && value.find(separator) != std::string_view::npos);
  }
  // Without a qualifier there is nothing to quote with, so even a forced value goes out raw.
  if (!quote || !q) {
    out.append(value);
    return;
  }
  out += q;
  for (char c : value) {
    out += c;
    if (c == q) out += q;
  }
  out += q;
}

}  // namespace fileCSV

namespace {

int copyOut(char* out, size_t size, std::string const& text) {
  if (!out || size == 0) return kError;
  rt::setText(out, size, text.c_str());
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int fileCSV_getFieldName(WCharP name, int field) {
  if (!name) return kError;
  // Cleared before the field number is checked, so a failing call leaves an empty name. The buffer
  // must hold FILECSV_FIELDNAME_SIZE characters, as no size is passed.
  name[0] = 0;
  if (field < 0 || field >= T::kFieldCount || !T::kFieldNames[field]) return kError;
  fileCSV::copyWideCut(name, FILECSV_FIELDNAME_SIZE, rt::fromUtf8(T::kFieldNames[field]));
  return 0;
}

QV_EXPORT int fileCSV_getSeparator(char* separator, size_t size, const char* label) {
  if (!label) return kError;
  return copyOut(separator, size, fileCSV::separatorOf(label));
}

QV_EXPORT int fileCSV_setSeparator(char* label, size_t size, const char* separator) {
  if (!separator) return kError;
  for (T::Label const& l : T::kSeparatorLabels)
    if (std::strcmp(separator, l.text) == 0) return copyOut(label, size, l.label);
  // An unlisted separator serves as its own label, which separatorOf turns back into the same
  // text.
  return copyOut(label, size, separator);
}

QV_EXPORT int fileCSV_getTextQualifier(char* qualifier, size_t size, const char* label) {
  if (!label) return kError;
  return copyOut(qualifier, size, fileCSV::qualifierOf(label));
}

QV_EXPORT int fileCSV_setTextQualifier(char* label, size_t size, const char* qualifier) {
  if (!qualifier) return kError;
  return copyOut(label, size, qualifier[0] ? std::string(qualifier) : std::string(T::kNoneLabel));
}

QV_EXPORT int fileCSV_getCommentSymbols(char* symbols, size_t size, const char* label) {
  if (!label) return kError;
  return copyOut(symbols, size, fileCSV::commentOf(label));
}

QV_EXPORT bool fileCSV_isValueAndRangeString(const char* text, const char*, const char* qualifier) {
  if (!text) return false;
  std::string v, r;
  return fileCSV::splitValueAndRange(fileCSV::unquoted(text, qualifier ? qualifier : ""), v, r);
}

QV_EXPORT int fileCSV_readValueAndRangeString(const char* text, char* value, size_t valueSize, char* range,
                                              size_t rangeSize, uint8_t* hasRange, const char*,
                                              const char* qualifier) {
  // Reset before the arguments are checked, so the flag is valid even on failure. Without a range
  // the range buffer is left untouched, and callers must look at this flag first.
  if (hasRange) *hasRange = 0;
  if (!text || !value || valueSize == 0) return kError;
  std::string v, r;
  const bool split = fileCSV::splitValueAndRange(fileCSV::unquoted(text, qualifier ? qualifier : ""), v, r);
  rt::setText(value, valueSize, v.c_str());
  if (split) {
    if (range && rangeSize) rt::setText(range, rangeSize, r.c_str());
    if (hasRange) *hasRange = 1;
  }
  return 0;
}

QV_EXPORT int fileCSV_writeValueAndRangeString(WCharP out, WCharCP value, WCharCP range, bool useRange,
                                               WCharCP separator, WCharCP qualifier, size_t size) {
  if (!out || !value || size == 0) return kError;
  std::string text = rt::toUtf8(value);
  if (useRange && range && range[0]) text += " [" + rt::toUtf8(range) + "]";
  std::string column;
  // A null qualifier means kDoubleQuote, while an empty one switches quoting off. With a comma
  // separator, value 5 and range 1,3 become one quoted column holding 5 [1,3].
  fileCSV::appendField(column, text, separator ? rt::toUtf8(separator) : std::string(),
                       qualifier ? rt::toUtf8(qualifier) : std::string(T::kDoubleQuote), false);
  fileCSV::copyWideCut(out, size, rt::fromUtf8(column));
  return 0;
}

}  // extern "C"
