// reportText: small text helpers of the reports area: trimming, splitting at separators with
// double quotes protecting them, bounded copies into the settings' 8-bit fields.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rt_trim.h"

namespace reportText {

// The text without blanks and tabs (and the extra characters) at both ends.
inline std::string trim(std::string_view text, std::string_view extra = {}) {
  if (extra.empty()) return std::string(rt::trimmed(text));
  return std::string(rt::trimmed(text, std::string(rt::kBlanks8) + std::string(extra)));
}

// The fields of text between separators; a double-quoted part keeps separators and loses its
// quotes (or keeps them, for a split into entries that are split again). Fields are trimmed of
// blanks and tabs; empty fields are kept.
inline std::vector<std::string> split(std::string_view text, char separator, bool keepQuotes = false) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      if (keepQuotes) field += c;
    } else if (c == separator && !quoted) {
      fields.push_back(trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(trim(field));
  return fields;
}

// Copies at most size - 1 bytes of text into a terminated field.
inline void copy(char* out, size_t size, std::string_view text) {
  const size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}
template <size_t N>
void copy(char (&out)[N], std::string_view text) {
  copy(out, N, text);
}

inline bool equalNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Whether a report query is one read-only statement, as the viewer and the exports need: SELECT
// first, a ";" only at its end, no INTO (SELECT ... INTO makes a table), every quote closed. What
// could make a server read the text otherwise is refused too: comments, "$" outside quotes
// (dollar quoting), a quote right after a letter (escape-string prefixes such as E'...') and a
// backslash before a closing quote (servers that read backslash escapes).
inline bool isReadOnlyQuery(std::string_view sql) {
  auto wordChar = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::vector<std::string> words;
  bool ended = false;
  for (size_t i = 0; i < sql.size();) {
    const char c = sql[i], next = i + 1 < sql.size() ? sql[i + 1] : '\0';
    if (ended) {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      ++i;
    } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
      if (c == '\'' && i > 0 && wordChar(sql[i - 1])) return false;
      const char close = c == '[' ? ']' : c;
      size_t end = i + 1;
      for (;; end += 2) {  // a doubled closing character stands for itself
        end = sql.find(close, end);
        if (end == std::string_view::npos) return false;
        // A server that reads backslash escapes would take this quote as part of the text.
        if (close == '\'' && sql[end - 1] == '\\') return false;
        if (end + 1 >= sql.size() || sql[end + 1] != close) break;
      }
      i = end + 1;
    } else if (c == ';') {
      ended = true;
      ++i;
    } else if ((c == '-' && next == '-') || (c == '/' && next == '*') || c == '$') {
      return false;
    } else if (wordChar(c)) {
      std::string word;
      for (; i < sql.size() && wordChar(sql[i]); ++i) word += char(sql[i] >= 'a' && sql[i] <= 'z' ? sql[i] - 32 : sql[i]);
      words.push_back(std::move(word));
    } else {
      ++i;
    }
  }
  if (words.empty() || words.front() != "SELECT") return false;
  for (const std::string& w : words)
    if (w == "INTO") return false;
  return true;
}

}  // namespace reportText
