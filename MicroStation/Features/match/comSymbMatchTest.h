// Test support of the matcher tests: record aliases, the outcome of one comparison, and helpers
// that read a mismatch list and count raised flags.
#pragma once

#include <cstdint>
#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "qvString/qvStringDynamic.h"

namespace matchTest {

using Options = QVLIB_SYMBOLOGYDIALOG;
using Element = QVLIB_ELEMENTSYMBOLOGY;
using Flag = int32_t QVLIB_MISMATCHFLAGS::*;

// A mismatch list as ASCII ('#' for other characters such as the degree sign).
inline std::string ascii(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out.push_back(*text < 128 ? char(*text) : '#');
  return out;
}

inline int setFlags(QVLIB_MISMATCHFLAGS const& flags) {
  int n = 0;
  auto const* p = reinterpret_cast<int32_t const*>(&flags);
  for (size_t i = 0; i < sizeof flags / sizeof(int32_t); ++i) n += p[i] != 0;
  return n;
}

struct Outcome {
  bool matched;
  std::string texts;
  QVLIB_MISMATCHFLAGS flags{};
  QVLIB_MATCHSCORE score{};
};

// One comparison with texts, flags and score.
inline Outcome run(Options const& o, Element const& e, DgnModelRefP model, bool stopAtFirst = false,
                   bool useRanges = true) {
  Outcome out;
  WCharP list = nullptr;
  out.matched = comSymb_match(&o, &e, 1, 0, 0, nullptr, &list, useRanges, &out.flags, stopAtFirst, &out.score, model);
  out.texts = ascii(list);
  qvStringDynamic_free(&list);
  return out;
}

}  // namespace matchTest
