// Internal building blocks of the text-file export and import of rows (not exported), shared by
// the string-list and list-model forms: the quoting test and quote doubling of a written field,
// the trimmed line of an import and the reading of one field of it.
#pragma once

#include <string>
#include <string_view>

#include "platform/rt_trim.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTextCore.h"

namespace qvTextRows {

inline constexpr WChar kBlanks[] = u" \t";
inline constexpr int kLineChars = 512;           // a line read for import, terminator included
inline constexpr int kDefaultFieldWidth = 1024;  // an imported field without widths, terminator included

inline bool holdsAnyOf(std::u16string_view text, WCharCP set) {
  if (!set || !*set) return false;
  for (WChar c : text)
    if (qvText::inSet(set, c)) return true;
  return false;
}

// The field with every occurrence of the quote's first character doubled, so that the
// quote-aware reader gives it back unchanged from between quotes.
inline std::u16string doubledQuotes(std::u16string_view field, std::u16string_view quote) {
  std::u16string out;
  for (WChar c : field) {
    out += c;
    if (!quote.empty() && c == quote[0]) out += c;
  }
  return out;
}

// The line without leading and trailing blanks and tabs; false when nothing is left or it
// starts with a comment character (the line is then skipped).
inline bool trimmedLine(std::u16string& line, WCharCP comment) {
  line = std::u16string(rt::trimmed(line));
  return !line.empty() && !qvText::inSet(comment, line[0]);
}

// One field of an import line from pos: blanks and tabs skipped and trimmed, ended by a
// separator, stopped before a comment character, the quote honoured, cut to width - 1
// characters (never inside a surrogate pair). The characters consumed; 0 at the end.
inline size_t readField(std::u16string& field, const std::u16string& line, size_t pos, WCharCP separators,
                        WCharCP comment, WCharCP quote, int width) {
  std::u16string buffer(line.size() - pos + 1, u'\0');
  size_t used = qvStringToken_getTTokenExtN(buffer.data(), line.c_str() + pos, kBlanks, kBlanks, nullptr, separators,
                                            comment, quote, 0);
  field = buffer.c_str();
  size_t limit = width > 1 ? static_cast<size_t>(width - 1) : 0;
  if (field.size() > limit) {
    if (limit > 0 && field[limit - 1] >= 0xD800 && field[limit - 1] <= 0xDBFF) --limit;
    field.resize(limit);
  }
  return used;
}

}  // namespace qvTextRows
