// comSymbMatchInternal: what the matcher and its type matchers share: the state of one
// comparison (where texts, flags and scores go) and small helpers.
#pragma once

#include <string>

#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbScore.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "qvString/qvStringDynamic.h"

namespace comSymbMatch {

inline std::u16string wide(const char* text) { return qvSymb::widen(text ? text : ""); }
inline std::string narrowText(std::u16string const& text) { return qvSymb::narrow(text); }
inline bool on(int32_t sw) { return sw != 0; }
inline bool onByte(int32_t sw) { return (sw & 0xff) != 0; }

// The context of one comparison: where failures are recorded, the result so far, and what the
// tests compare with (scales, tolerances, ranges on or off, the model, the weights).
struct Run {
  WCharP* list;
  QVLIB_MISMATCHFLAGS* flags;
  QVLIB_MATCHSCORE* score;
  bool stopAtFirst;
  bool ok = true;
  double drawScale = 1, tolUors = 0, errScale = 0;
  WCharCP multiScaleList = nullptr;
  bool useRanges = false;
  DgnModelRefP model = nullptr;
  MatchWeights weights;

  // The context of the exported matchers' arguments, with the configured weights.
  static Run of(WCharP* list, QVLIB_MISMATCHFLAGS* flags, QVLIB_MATCHSCORE* score, bool stopAtFirst, double drawScale,
                double tolUors, double errScale, WCharCP multiScaleList, bool useRanges, DgnModelRefP model) {
    Run r{};
    r.list = list, r.flags = flags, r.score = score, r.stopAtFirst = stopAtFirst;
    r.drawScale = drawScale, r.tolUors = tolUors, r.errScale = errScale;
    r.multiScaleList = multiScaleList, r.useRanges = useRanges, r.model = model;
    r.weights = configuredWeights();
    return r;
  }

  template <typename... A>
  void text(WCharCP id, A... args) {
    if (list) qvStringDynamic_listAppendV(list, id, args...);
  }
  void pass(int likeness = 100, int weight = 0) { comSymbScore::add(score, true, likeness, weight); }
  // Records a failure (the text is appended by the caller first); true when the comparison ends.
  bool fail(int32_t QVLIB_MISMATCHFLAGS::*flag, int likeness = 0, int weight = 0) {
    ok = false;
    if (flags && flag) flags->*flag = 1;
    if (stopAtFirst) return true;
    comSymbScore::add(score, false, likeness, weight);
    return false;
  }
  bool failSlot(int32_t* slot, int likeness = 0) {
    ok = false;
    if (slot) *slot = 1;
    if (stopAtFirst) return true;
    comSymbScore::add(score, false, likeness, 0);
    return false;
  }
};

// The level values that stand in for ByLevel sides in likeness scores.
struct LevelSymbology {
  int32_t featureColour = 0, elementColour = 0, featureWeight = 0, elementWeight = 0;
  const char* featureStyle = "";
  const char* elementStyle = "";
};

// The type matchers over one comparison's state; false when a test failed.
bool matchHatch(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, LevelSymbology const& levels);
bool matchText(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, LevelSymbology const& levels);
bool matchDim(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, LevelSymbology const& levels);
bool matchCell(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r);

}  // namespace comSymbMatch
