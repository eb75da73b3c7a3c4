// dsnkeeperTexts: every text Dsnkeeper and its data-source window show, one table
// (dsnkeeperText::k...), so that code and tests name a text once. Formats are wide printf formats
// (%s a wide text).
// The texts themselves stand in dsnkeeper.texts, which the build writes into dsnkeeperTextsTable.h;
// this header adds the formatter of a text with its values.
#pragma once

#include <string>
#include "platform/rt_format.h"
#include "dsnkeeperTextsTable.h"

// A format of the table with its %s filled by a and b (a format with fewer leaves the rest unused).
inline std::u16string dsnkeeper_format(const char16_t* format, const std::u16string& a, const std::u16string& b = {}) {
  const int n = rt_scwprintf(format, a.c_str(), b.c_str());
  std::u16string out(n > 0 ? static_cast<size_t>(n) + 1 : 1, u'\0');
  if (n > 0) rt_snwprintf(out.data(), out.size(), format, a.c_str(), b.c_str());
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}
