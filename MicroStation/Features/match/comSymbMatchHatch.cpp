// comSymbMatchHatch: the hatch and pattern tests of a Hatch feature: spacings, angles, pattern
// cell and scale, and the pattern's colour, weight and style. A test runs when its switch is on
// and the element carries the value (its presence bit).
#include <cmath>
#include <strings.h>

#include "MicroStation/Features/match/comSymbMatchInternal.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "platform/rt_guard.h"
#include "qvMath/qvMath.h"

namespace comSymbMatch {

namespace {

// Compares a hatch or pattern element with a feature's wanted values, one property after another.
// The exported entry point packs its arguments into a Run and a LevelSymbology, and matchHatch
// takes both through the tests; the bits below say which values the element holds. Each test
// reports to the Run, which gathers texts, flags and score. A failing helper hands back true only
// when the Run stops at the first failure, and matchHatch then returns at once; otherwise the
// later tests still run and the result is read from the Run at the end.
enum : uint32_t {
  kSpacing1 = 0x1, kAngle1 = 0x2, kSpacing2 = 0x4, kAngle2 = 0x8, kScale = 0x10, kCell = 0x20,
  kStyle = 0x80, kWeight = 0x100, kColour = 0x200,
};

// Adds one turn only, so -30 becomes 330 but -400 becomes -40; angles are expected above -360.
double positive(double angle) { return angle < 0 ? angle + 360 : angle; }
bool isPattern(int kind) { return kind == 2 || kind == 3; }

}  // namespace

// Returning false early happens only in stopAtFirst mode, where Run::fail sets the flag but
// returns before adding to the score. A property whose switch is off or whose bit is missing adds
// neither a pass nor a failure.
bool matchHatch(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, LevelSymbology const& levels) {
  [[maybe_unused]] double const drawScale = r.drawScale, tolUors = r.tolUors, errScale = r.errScale;
  [[maybe_unused]] WCharCP const multiScaleList = r.multiScaleList;
  [[maybe_unused]] bool const useRanges = r.useRanges;
  DgnModelRefP const model = r.model;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  uint32_t const present = e.hatchPresence;
  comSymbRange::MultiScales scales = comSymbRange::MultiScales::parse(multiScaleList);
  // One buffer serves the tests below; the lambdas capture it by reference, so each test has to
  // fill it before its text is appended.
  WChar value[256];

  // A spacing or the pattern scale: the feature's value scaled, the element's described.
  auto sizeTest = [&](double fv, double ev, bool inUors, WCharCP textId, int32_t QVLIB_MISMATCHFLAGS::*flag) {
    int likeness = 0;
    // Emptied first so that a comparison that writes nothing cannot leave the previous test's text
    // in the message.
    value[0] = 0;
    if (comSymbRange::matchTwoDoublesInRangeWithMultiScale(
            fv, ev, nullptr, {scales, drawScale, tolUors, errScale, model, inUors}, value, &likeness)) {
      r.pass();
      // False means "go on with the next test", not "no match"; true comes only from Run::fail
      // when the comparison ends.
      return false;
    }
    r.text(textId, value);
    return r.fail(flag, likeness);
  };
  // onByte reads the low byte only, so a switch holding 0x100 counts as off.
  if (onByte(sw.patternDeltaOn) && (present & kSpacing1)) {
    if (sizeTest(f.hatchSpacing1, e.hatchSpacing1, false,
                 f.hatchKind == 2 ? symbText::kHatchRowSpacing : symbText::kHatchSpacing,
                 &QVLIB_MISMATCHFLAGS::patternDeltaOn))
      return false;
    // The second spacing belongs to feature kinds 1 and 2: the cross spacing for 1, the column
    // spacing for 2. Both spacings raise the same flag, so the flag alone does not tell which one
    // differed.
    if ((f.hatchKind == 1 || f.hatchKind == 2) && (present & kSpacing2) &&
        sizeTest(f.hatchSpacing2, e.hatchSpacing2, false,
                 f.hatchKind == 2 ? symbText::kHatchColumnSpacing : symbText::kHatchCrossSpacing,
                 &QVLIB_MISMATCHFLAGS::patternDeltaOn))
      return false;
  }

  auto angleTest = [&](double fa, double ea) {
    // Both sides are brought to positive angles first, so -90 and 270 compare as equal; the
    // tolerance is 0.01.
    if (qvMath_compareDoubles(positive(fa), positive(ea), 0.01)) {
      r.pass();
      return false;
    }
    // The message shows the feature's angle as stored, so -90 is printed as -90 and not as 270.
    qvMath_formatDoubleAsString(value, fa, 0, 3);
    r.text(symbText::kHatchAngle, value);
    return r.fail(&QVLIB_MISMATCHFLAGS::patternAngleOn, r.score ? comSymbMatch_getDoubleScore(fa, ea) : 0);
  };
  if (onByte(sw.patternAngleOn) && (present & kAngle1)) {
    if (angleTest(f.hatchAngle1, e.hatchAngle1)) return false;
    // Only kind 1 has a second angle to test; for other kinds it is ignored even when the element
    // carries one.
    if (f.hatchKind == 1 && (present & kAngle2) && angleTest(f.hatchAngle2, e.hatchAngle2)) return false;
  }

  // Cell and scale are compared only when both sides are of kind 2 or 3. With kind 1 against kind
  // 2 both tests are skipped, without a pass or a failure.
  bool const patterns = isPattern(f.hatchKind) && isPattern(e.hatchKind);
  if (onByte(sw.patternCellOn) && (present & kCell) && patterns) {
    if (strcasecmp(f.patternCellName, e.patternCellName) == 0) {
      r.pass();
    } else {
      // The list is checked here as well as in Run::text so that the name is not widened for
      // nothing.
      if (r.list) r.text(symbText::kPatternCell, wide(f.patternCellName).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::patternCellOn,
                 r.score ? comSymbMatch_getStringScore(f.patternCellName, e.patternCellName, false) : 0))
        return false;
    }
  }
  if (onByte(sw.patternScaleOn) && (present & kScale) && patterns &&
      sizeTest(f.patternScale, e.patternScale, true, symbText::kPatternScale, &QVLIB_MISMATCHFLAGS::patternScaleOn))
    return false;

  // Colour, weight and style: weighted failures, plain passes.
  if (onByte(sw.hatchColourOn) && (present & kColour)) {
    // Plain equality of the stored numbers decides the match. The level colours go into the
    // likeness score only, so they can never turn a mismatch into a pass.
    if (e.patternColour == f.patternColour) {
      r.pass();
    } else {
      // Without a list the buffer keeps its old content, which is harmless because Run::text then
      // ignores its arguments.
      if (r.list) qvSymb_getColourAsString(value, f.patternColour);
      r.text(symbText::kMatchValue, symbText::kPatternColour, value);
      if (r.fail(&QVLIB_MISMATCHFLAGS::hatchColourOn,
                 r.score ? comSymbMatch_getColourScore(f.patternColour, e.patternColour, levels.featureColour,
                                                       levels.elementColour, true)
                         : 0,
                 r.weights.colour))
        return false;
    }
  }
  if (onByte(sw.hatchWeightOn) && (present & kWeight)) {
    if (e.patternWeight == f.patternWeight) {
      r.pass();
    } else {
      if (r.list) qvSymb_getWeightAsString(value, f.patternWeight);
      r.text(symbText::kMatchValue, symbText::kPatternWeight, value);
      if (r.fail(&QVLIB_MISMATCHFLAGS::hatchWeightOn,
                 r.score ? comSymbMatch_getWeightScore(f.patternWeight, e.patternWeight, levels.featureWeight,
                                                       levels.elementWeight)
                         : 0,
                 r.weights.weight))
        return false;
    }
  }
  if (onByte(sw.hatchStyleOn) && (present & kStyle)) {
    if (comSymbMatch_matchStyles(f.patternStyle, e.patternStyle)) {
      r.pass();
    } else {
      if (r.list) r.text(symbText::kMatchValue, symbText::kPatternStyle, wide(f.patternStyle).c_str());
      // The likeness is worked out only when a score is wanted; the configured style weight goes
      // with the failure either way.
      if (r.fail(&QVLIB_MISMATCHFLAGS::hatchStyleOn,
                 r.score ? comSymbMatch_getLineStyleScore(f.patternStyle, e.patternStyle, levels.featureStyle,
                                                          levels.elementStyle)
                         : 0,
                 r.weights.style))
        return false;
    }
  }
  // Run::ok is cleared by a failure and never set again, so one failed test decides the result
  // even if later ones pass.
  return r.ok;
}

}  // namespace comSymbMatch

extern "C" {

QV_EXPORT bool comSymbMatch_hatch(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                  double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                                  WCharP* mismatchList, bool useRanges, QVLIB_MISMATCHFLAGS* mismatchFlags, bool stopAtFirst,
                                  QVLIB_MATCHSCORE* score, DgnModelRefP model, int32_t featureLevelColour,
                                  int32_t elementLevelColour, int32_t featureLevelWeight, int32_t elementLevelWeight,
                                  const char* featureLevelStyle, const char* elementLevelStyle) {
  // A null feature or element counts as a match, and nothing is written to the outputs.
  if (!options || !element) return true;
  return rt::guarded(false, [&] {
    auto run = comSymbMatch::Run::of(mismatchList, mismatchFlags, score, stopAtFirst, drawScale, tolUors, errScale,
                                     multiScaleList, useRanges, model);
    // The values are assigned by position, feature before element in each pair. Colours and
    // weights share one type, so the compiler would not notice a swapped order.
    comSymbMatch::LevelSymbology levels{featureLevelColour, elementLevelColour, featureLevelWeight,
                                        elementLevelWeight, featureLevelStyle, elementLevelStyle};
    return comSymbMatch::matchHatch(*options, *element, run, levels);
  });
}

}  // extern "C"
