// featureKeyinInternal: what the script writer and reader share: the quote-aware tokeniser,
// case-insensitive comparisons, the placement lookups and text conversions.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/text/HostTypes.h"

namespace featureKeyin {

// Splits a script into key-ins: ";" separates outside double quotes, a double quote opens and
// closes a quoted part (removed; a doubled quote inside stands for one), newline characters are
// dropped, leading blanks skipped, each key-in cut to 511 characters, empty key-ins skipped.
std::vector<std::string> tokenise(std::string_view script);

// The key-in that starts at i, read as tokenise reads it, into key (empty when there is none);
// where the next one starts.
size_t readQuotedKeyin(std::string_view script, size_t i, std::string& key);

// Calls each(keyin) for the key-ins of the script in order, as tokenise splits them, without a
// copy: a key-in with no double quote and no newline character inside is a view of the script,
// any other is read into scratch (valid until the next call of each).
template <class Each>
void forEachKeyin(std::string_view script, std::string& scratch, Each&& each) {
  const size_t n = script.size();
  size_t i = 0;
  while (i < n) {
    while (i < n && (script[i] == ' ' || script[i] == '\t' || script[i] == '\n' || script[i] == '\r')) ++i;
    size_t end = i;
    while (end < n && script[end] != ';' && script[end] != '"' && script[end] != '\n' && script[end] != '\r') ++end;
    if (end == n || script[end] == ';') {
      if (end > i) each(script.substr(i, std::min(end - i, size_t(FEATUREKEYIN_KEYIN_MAX))));
      i = end + 1;
      continue;
    }
    i = readQuotedKeyin(script, i, scratch);
    if (!scratch.empty()) each(std::string_view(scratch));
  }
}

// The key-in as a script field: enclosed in double quotes (inner quotes doubled) when it holds
// ";" or a double quote, so tokenise gives it back whole.
std::string quoted(std::string_view keyin);

// ASCII letters compared without case; every rule row of the reader asks, so they are inline.
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}
inline bool istarts(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && iequals(text.substr(0, prefix.size()), prefix);
}
bool icontains(std::string_view text, std::string_view part);

// Placement lookups on 8-bit key-ins (whole key-ins, case ignored): the method or -1.
int dimPlacement(std::string_view keyin);
int solidPlacement(std::string_view keyin);
int hatchPlacement(std::string_view keyin, int* kind);
int linearPlacement(std::string_view keyin, bool shapesAsLinear);
int shapePlacement(std::string_view keyin);
int notePlacement(std::string_view keyin);
int textPlacement(std::string_view keyin);

std::string narrow(WCharCP text);
std::u16string widen(std::string_view text);

// Copies s into an 8-bit field of size bytes, cut and terminated.
inline void put(char* dst, size_t size, std::string_view s) {
  size_t n = std::min(s.size(), size - 1);
  if (n) std::memcpy(dst, s.data(), n);  // an empty view may hold no pointer at all
  dst[n] = '\0';
}

// Sets the last byte of every text field the writer and reader use.
void terminateTexts(QVLIB_SYMBOLOGYDIALOG& options);

// Decimals of the active model.
int decimalsD();
int decimalsE();

}  // namespace featureKeyin
