// fileCSVInternal: the helpers the exporter, importer and guesser share: trimming, unquoting,
// the value-and-range split on std::string, and UTF-8 / wide conversion of column texts.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "platform/rt_trim.h"

struct DICTIONARY_SETTINGS;

namespace fileCSV {

// The seven properties whose range may share their value column, with their range column (35 to
// 41), their test and range switches and their range text. Exporter and importer both use it.
enum RangeProp { kLevel, kColour, kWeight, kStyle, kTextStyle, kDimStyle, kFont, kRangePropCount };
struct RangeProperty {
  int rangeColumn;
  int32_t QVLIB_SYMBOLOGYSWITCHES::*test;
  int32_t QVLIB_SYMBOLOGYSWITCHES::*rangeOn;
  char (QVLIB_SYMBOLOGYDIALOG::*range)[256];
};
inline constexpr RangeProperty kRangeProperties[kRangePropCount] = {
    {35, &QVLIB_SYMBOLOGYSWITCHES::levelOn, &QVLIB_SYMBOLOGYSWITCHES::levelRangeOn, &QVLIB_SYMBOLOGYDIALOG::levelRange},
    {36, &QVLIB_SYMBOLOGYSWITCHES::colourOn, &QVLIB_SYMBOLOGYSWITCHES::colourRangeOn, &QVLIB_SYMBOLOGYDIALOG::colourRange},
    {37, &QVLIB_SYMBOLOGYSWITCHES::weightOn, &QVLIB_SYMBOLOGYSWITCHES::weightRangeOn, &QVLIB_SYMBOLOGYDIALOG::weightRange},
    {38, &QVLIB_SYMBOLOGYSWITCHES::styleOn, &QVLIB_SYMBOLOGYSWITCHES::styleRangeOn, &QVLIB_SYMBOLOGYDIALOG::styleRange},
    {39, &QVLIB_SYMBOLOGYSWITCHES::textStyleOn, &QVLIB_SYMBOLOGYSWITCHES::textStyleRangeOn,
     &QVLIB_SYMBOLOGYDIALOG::textStyleRange},
    {40, &QVLIB_SYMBOLOGYSWITCHES::dimStyleOn, &QVLIB_SYMBOLOGYSWITCHES::dimStyleRangeOn,
     &QVLIB_SYMBOLOGYDIALOG::dimStyleRange},
    {41, &QVLIB_SYMBOLOGYSWITCHES::fontOn, &QVLIB_SYMBOLOGYSWITCHES::fontRangeOn, &QVLIB_SYMBOLOGYDIALOG::fontRange},
};
// The property of a range column, or null.
inline const RangeProperty* rangePropertyOf(int field) {
  return field >= 35 && field <= 41 ? &kRangeProperties[field - 35] : nullptr;
}
// Per property: its range goes in the value column (its range column is not in the list).
inline void rangesInValueColumns(const int* fields, int count, bool (&inValue)[kRangePropCount]) {
  for (int p = 0; p < kRangePropCount; ++p) inValue[p] = true;
  for (int i = 0; i < count; ++i)
    if (const RangeProperty* r = rangePropertyOf(fields[i])) inValue[r - kRangeProperties] = false;
}

// Blanks and tabs off both ends (or the characters named).
using rt::trimmed;
// Trimmed, then the qualifier taken off when the text is enclosed in it ("" doubled inside read as
// one).
std::string unquoted(std::string_view text, std::string_view qualifier);
// Splits an unquoted, trimmed text in "value [range]" notation; false (value = the text) when it
// is not in the notation.
bool splitValueAndRange(std::string_view text, std::string& value, std::string& range);
// The text of a label in a table, or the label itself.
std::string separatorOf(std::string_view label);
std::string qualifierOf(std::string_view label);
std::string commentOf(std::string_view label);
// A key-in's argument without the blanks and tabs around it.
std::u16string trimmedArgument(const char16_t* unparsed);
// Whether a user is logged in (the log-in the dictionary files were handed) who may edit features.
bool loggedIn();
bool mayEditFeatures();
// Guesses the file's separator, qualifier and fields into the settings' import record (labels);
// with a title line found, the lines up to it are skipped and the columns end at the last field
// found.
void guessIntoSettings(DICTIONARY_SETTINGS& settings, const char16_t* path);

// Copies text into out (size units with the terminator), cut to fit.
inline void copyWideCut(char16_t* out, size_t size, std::u16string_view text) {
  if (!out || size == 0) return;
  size_t n = std::min(text.size(), size - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
}

}  // namespace fileCSV
