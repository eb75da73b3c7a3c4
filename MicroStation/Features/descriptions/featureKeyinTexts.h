// featureKeyinTexts: every literal key-in text of the feature key-in scripts, named once. The
// script writer (featureKeyin.cpp), the script reader (featureKeyinRead.cpp), the managed-key-in
// lists of the regeneration and the tests all name the texts from here, so a key-in is written
// in one place. Prefix texts keep their trailing blank where the value follows one.
//
// Scripts are 8-bit host code-page texts; every key-in of a script ends in ";" and a newline.
#pragma once

#include <cstddef>
#include "MicroStation/Features/descriptions/featureKeyinTextsTable.h"

namespace featureKeyinText {

template <class T, size_t N>
constexpr size_t count(T const (&)[N]) {
  return N;
}
}  // namespace featureKeyinText
