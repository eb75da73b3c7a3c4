// featureDescTexts: every label, word and format of a feature's text descriptions, named once.
// The description writer (featureDesc.cpp), the description reader (featureDescRead.cpp) and
// their tests all name the texts from here, because the report tables store the full description
// and read it back: a label written differently from the way it is read loses the test.
//
// Descriptions are wide text. The degree sign is written as U+00B0; the reader also takes the
// two units U+00C2 U+00B0 (the UTF-8 bytes of the sign widened one by one, as an 8-bit
// description converted in the wrong code page arrives).
#pragma once

#include <cstddef>
#include "MicroStation/Features/descriptions/featureDescTextsTable.h"

namespace featureDescText {

template <size_t N>
constexpr size_t count(const char16_t* const (&)[N]) { return N; }
}  // namespace featureDescText
