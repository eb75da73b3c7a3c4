// PrefTexts: the lookup of the program's string table (PrefTexts.h).
#include "PrefTexts.h"

#include <unordered_map>
#include <vector>

#include "platform/rt_format.h"

namespace pref {

// Finds a text by its id in a map built on first use, falling back on the page help texts, and
// puts one integer into a format.
const std::u16string& text(unsigned id) {
  static const std::unordered_map<unsigned, std::u16string> table = [] {
    std::unordered_map<unsigned, std::u16string> rows;
    // With two rows of one id, emplace keeps the first.
    for (const TextRow& row : kTexts) rows.emplace(row.id, row.text);
    return rows;
  }();
  const auto it = table.find(id);
  return it == table.end() ? pageHelpText(id) : it->second;
}

std::u16string formatInt(const std::u16string& format, int value) {
  // The 32 spare places leave room for the number.
  std::vector<char16_t> out(format.size() + 32);
  if (rt_swprintf(out.data(), out.size(), format.c_str(), value) < 0) return format;
  return out.data();
}

}  // namespace pref
