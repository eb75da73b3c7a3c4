// Written from tests/texts/sample.texts by cmake/textTable.py: edit the table, not this file.
#pragma once
// sampleTexts: one of each entry.
#include <cstdint>

namespace sampleText {

// Texts of the 16-bit type.
inline constexpr char16_t kPlain[] = u"Plain";
inline constexpr char16_t kEscapes[] = u"Tab\t, quote \", backslash \\, octal \240, hex \x41";  // a trailing comment
inline constexpr char16_t kLong[] =
    u"first part, "
    u"second part";
inline constexpr const char16_t* kPointer = u"a pointer";
inline constexpr int kLimit = 20;  // a number

// Arrays.
inline constexpr const char16_t* kNames[] = {
    u"one",
    // a comment between elements
    nullptr,
    kPlain,
    u"three, " u"continued",
};
inline constexpr const char* kPairs[][2] = {
    {"a", nullptr},
    {"b", "c"},
};

struct Row {
  int id;
  const char* text;
};
inline constexpr Row kRows[] = {
    {1, "first"},
    {2, "second"},
};
inline constexpr Row kRecord = {3, "third"};

}  // namespace sampleText

namespace other {
using sampleText::kPlain;

}  // namespace other
