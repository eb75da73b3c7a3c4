// ftmManagerInternal: small helpers the manager's modules share (not exported).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>
#include <vector>

#include "host/dialogmgr/DialogMgr.h"
#include "host/stringlist/StringList.h"
#include "platform/rt_trim.h"

// The branding of the active design (its discipline record).
struct FtmBranding {
  bool branded = false;
  std::u16string standard, discipline, database, tableNames;
};
// 0 when the active design is branded (out filled), else 32768 (out cleared).
int ftm_readBranding(FtmBranding* out);

namespace ftmManager {

// The members of a "," or ";" list, blanks trimmed, empty members left out.
inline std::vector<std::u16string> splitNames(std::u16string_view list) {
  std::vector<std::u16string> out;
  std::u16string cur;
  auto flush = [&] {
    if (const std::u16string_view name = rt::trimmed(cur); !name.empty()) out.emplace_back(name);
    cur.clear();
  };
  for (char16_t c : list) {
    if (c == u',' || c == u';')
      flush();
    else
      cur += c;
  }
  flush();
  return out;
}

// Whether haystack holds needle (an upper-case ASCII text), ASCII case ignored.
inline bool containsNoCase(std::u16string_view haystack, std::u16string_view needle) {
  std::u16string h(haystack);
  for (char16_t& c : h)
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
  return h.find(needle) != std::u16string::npos;
}

// Cuts a "," list after a "," so that it holds at most limit characters.
inline std::u16string cutAtComma(std::u16string s, size_t limit) {
  if (s.size() <= limit) return s;
  const size_t comma = s.rfind(u',', limit);
  return comma == std::u16string::npos ? s.substr(0, limit) : s.substr(0, comma);
}

// A wide text formatted with the runtime's wide formats (any length).
std::u16string format(const char16_t* fmt, ...);

// The product's version text ("8.01.80", from its version line) and its three numbers.
std::u16string productVersion();
void productVersionNumbers(int numbers[3]);

// The row of name in a list box's string list (case ignored), -1 when absent; the names of the
// list box's selected rows, each once, in selection order.
int rowOfName(StringList* rows, std::u16string const& name);
std::vector<std::u16string> selectedNames(RawItemHdr* listBox);

}  // namespace ftmManager
