// comSymbMatchText: the text tests of a Text feature and of a Note feature whose element is a
// text, a text node or a cell: text style, font, spacing and its type, width and height,
// proportional size, override colour, the string against the feature's patterns, its letter
// case, slant and upside down. Note features use the dimension font and text sizes and skip
// the override colour, string, case and slant tests.
#include <cctype>
#include <cmath>
#include <string>
#include <strings.h>
#include <vector>

#include "MicroStation/Features/match/comSymbMatchInternal.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringTruncate.h"
#include "qvText/qvTextStyle.h"

namespace comSymbMatch {
namespace {

// The feature's string patterns: split at each backtick, double quotes protecting separators.
std::vector<std::string> patterns(const char* text) {
  // The quotes are dropped from the result and only switch protection on and off: a`"b`c" gives
  // the two patterns a and b`c. A quote that is never closed protects the rest of the text.
  std::vector<std::string> out;
  std::string p;
  bool quoted = false;
  for (const char* c = text; c && *c; ++c) {
    if (*c == '"') quoted = !quoted;
    else if (*c == '`' && !quoted) out.push_back(p), p.clear();
    else p.push_back(*c);
  }
  // An empty piece after a final backtick is dropped, but an empty or null text still gives one
  // empty pattern, so the caller's loop runs at least once.
  if (!p.empty() || out.empty()) out.push_back(p);
  return out;
}

// Works byte by byte under the C locale rules in force. The cast to unsigned char is needed
// because toupper and tolower are undefined for negative char values.
std::string converted(std::string s, bool upper) {
  for (char& c : s) c = char(upper ? std::toupper((unsigned char)c) : std::tolower((unsigned char)c));
  return s;
}

}  // namespace

// Runs the numbered tests in order against one Run. A failure ends the function early only in
// stopAtFirst mode; otherwise the remaining tests still add their texts, flags and scores, and
// Run::ok gives the result. The level colours in levels are used for likeness scores alone.
bool matchText(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, LevelSymbology const& levels) {
  [[maybe_unused]] double const drawScale = r.drawScale, tolUors = r.tolUors, errScale = r.errScale;
  [[maybe_unused]] WCharCP const multiScaleList = r.multiScaleList;
  [[maybe_unused]] bool const useRanges = r.useRanges;
  DgnModelRefP const model = r.model;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  auto const& config = gSettings.config;
  bool const note = o.featureType == FEATURE_TYPE_Note;
  double const uors = qvSymb::uorsPerMaster(model);
  comSymbRange::MultiScales scales = comSymbRange::MultiScales::parse(multiScaleList);
  WChar value[256];

  // 1 text style.
  if (on(sw.textStyleOn)) {
    int w = r.weights.textStyle;
    bool fNone = comSymb_textStyleIsNoneA(f.textStyleName), eNone = comSymb_textStyleIsNoneA(e.textStyleName);
    int likeness = 0;
    // Two sides without a style agree whatever their names hold, and no style is looked up.
    if (fNone && eNone) {
      r.pass(100, w);
    } else if (strcasecmp(f.textStyleName, e.textStyleName) == 0) {
      r.pass(100, w);
      // The same style: the groups the feature takes from it must not be overridden.
      TextParamWide styleParams{};
      TextSizeParam styleSize{};
      UInt32 id = fNone ? 0 : qvTextStyle_getIdByName(wide(f.textStyleName).c_str(), model, false);
      const bool node = e.elementType == MSELM_TYPE_TextNode;
      // A nonzero status means the style could not be read, which counts as a failure although the
      // names agree. Sizes are asked for in master units because the override comparison
      // multiplies them by the UORs per master unit itself.
      if (!fNone && comSymbMatch_getTextStyleParams(&styleParams, &styleSize, id, node, true, model)) {
        r.text(symbText::kTextStyleReadError);
        // reservedOn is the style-override flag (QVSYMB_FLAG_textStyleOverride).
        if (r.fail(&QVLIB_MISMATCHFLAGS::reservedOn)) return false;
      } else if (!fNone) {
        int overrideScore = 100;
        // Returns true when the compared groups equal the style. The feature's mask chooses the
        // groups, and of these only the ones the element marks as overridden are compared. The
        // score is the average over the compared groups: one differing group out of four gives 75.
        if (comSymbMatch_textStyleOverrides(f.textStyleOverrides, &e, &styleParams, &styleSize, nullptr, r.list,
                                            r.flags, errScale, tolUors, model, true,
                                            r.score ? &overrideScore : nullptr)) {
          // This is a second entry for the same switch, on top of the weighted pass for the equal
          // name.
          r.pass();
        } else if (r.fail(nullptr, overrideScore)) {
          return false;
        }
      }
    } else if (useRanges && on(sw.textStyleRangeOn) &&
               rangesOf(o).textStyle.matchString(e.textStyleName, &likeness)) {
      // A range hit scores 99, so an element with the exact name still ranks above it.
      r.pass(99, w);
    } else {
      // When the range was tried, likeness already holds what matchString reported and must not be
      // overwritten by the plain name score.
      if (!useRanges || !on(sw.textStyleRangeOn))
        likeness = r.score ? comSymbMatch_getStringScore(f.textStyleName, e.textStyleName, false) : 0;
      if (fNone) r.text(symbText::kTextStyle, symbText::kTextStyleNone);
      else if (r.list) r.text(symbText::kTextStyle, wide(f.textStyleName).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::textStyleOn, likeness, w)) return false;
    }
  }

  // 2 font.
  if (note ? on(sw.dimFontOn) : (on(sw.fontOn) && comSymb_allowTextFont(&o))) {
    // Both the switch and the feature's name change for a note, but the element's side is its
    // ordinary font name in both cases.
    const char* ff = note ? f.dimFontName : f.fontName;
    int likeness = 0;
    if (strcasecmp(ff, e.fontName) == 0) {
      r.pass();
    } else if (!note && useRanges && on(sw.fontRangeOn) &&
               rangesOf(o).font.matchString(e.fontName, &likeness)) {
      r.pass(99);
    } else {
      // Notes never use the font range, so their likeness always comes from the names.
      if (note || !useRanges || !on(sw.fontRangeOn))
        likeness = r.score ? comSymbMatch_getStringScore(ff, e.fontName, false) : 0;
      if (r.list) r.text(symbText::kTextFont, wide(ff).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::fontOn, likeness)) return false;
    }
  }

  // 3 spacing and its type.
  if (on(sw.lineSpacingOn)) {
    double fs = f.lineSpacing;
    // For type 3 the draw scale is divided out of the feature's value before the comparison: 2 at
    // a draw scale of 4 becomes 0.5. A zero scale leaves the value as it is and avoids a division
    // by zero.
    if (f.lineSpacingType == 3 && drawScale != 0) fs /= drawScale;
    if (comSymb_allowTextSpacing(&o) && e.lineSpacing > 0) {
      int likeness = 0;
      if (comSymbRange::matchTwoDoublesWithMultiscale(e.lineSpacing * uors, fs * uors,
                                                      {scales, drawScale, tolUors, errScale, model, true}, &likeness)) {
        r.pass();
      } else {
        rt_swprintf(value, 256, u"%.3lf", fs);
        r.text(symbText::kTextSpacing, value);
        if (r.fail(&QVLIB_MISMATCHFLAGS::lineSpacingOn, likeness)) return false;
      }
    }
    // The type is tested separately from the distance but raises the same flag. An element without
    // a positive spacing is left out of both tests.
    if (comSymb_allowTextSpacingType(&o) && e.lineSpacing > 0) {
      if (e.lineSpacingType == f.lineSpacingType) {
        r.pass();
      } else {
        // Cleared so that the message stays empty if the type has no name to write.
        value[0] = 0;
        comSymbName_getLineSpaceNameFromType(value, f.lineSpacingType);
        r.text(symbText::kTextSpacingType, value);
        if (r.fail(&QVLIB_MISMATCHFLAGS::lineSpacingOn)) return false;
      }
    }
  }

  // 4 width and height.
  bool const negative = config.bAllowNegativeTextsize != 0;
  // When negative sizes are allowed, only their magnitude counts, so an element height of -2.5 is
  // compared as 2.5 master units. This applies to the element's sizes only; the feature's are used
  // with their sign.
  auto size = [&](double v) { return (negative ? std::fabs(v) : v) * uors; };
  double ew = size(note ? e.dimTextWidth : e.textWidth), eh = size(note ? e.dimTextHeight : e.textHeight);
  double fw = (note ? f.dimTextWidth : f.textWidth) * uors, fh = (note ? f.dimTextHeight : f.textHeight) * uors;
  auto sizeTest = [&](bool switchOn, double ev, double fv, bool rangeOn, const char* range, WCharCP textId,
                      int32_t QVLIB_MISMATCHFLAGS::*flag, int w) {
    // False tells the caller to go on; a size test that is off or not allowed leaves no trace in
    // the score.
    if (!switchOn || !comSymb_allowTextSize(&o)) return false;
    comSymbRange::DoubleRanges const& ranges = sizeRangesOf(o, range, true, model);
    int likeness = 0;
    value[0] = 0;
    // Without usable ranges a null pointer is passed, so the single feature value is what the
    // element is compared with.
    if (comSymbRange::matchTwoDoublesInRangeWithMultiScale(ev, fv, useRanges && rangeOn ? &ranges : nullptr,
                                                           {scales, drawScale, tolUors, errScale, model, true},
                                                           value, &likeness)) {
      r.pass(100, w);
      return false;
    }
    r.text(textId, value);
    return r.fail(flag, likeness, w);
  };
  // The || skips the height test once the width test has ended the comparison. Without stopAtFirst
  // both run, and only the height carries a configured weight.
  if (sizeTest(note ? on(sw.dimTextWidthOn) : on(sw.textWidthOn), ew, fw, on(sw.textWidthRangeOn), o.textWidthRange,
               symbText::kTextWidth, &QVLIB_MISMATCHFLAGS::textWidthOn, 0) ||
      sizeTest(note ? on(sw.dimTextHeightOn) : on(sw.textHeightOn), eh, fh, on(sw.textHeightRangeOn),
               o.textHeightRange, symbText::kTextHeight, &QVLIB_MISMATCHFLAGS::textHeightOn,
               r.weights.textHeight))
    return false;

  // 5 proportional size.
  if (onByte(sw.scaleLock)) {
    int likeness = 0;
    // Compares the element's own width with its own height, within the tolerances; the feature's
    // sizes play no part here.
    if (comSymb_matchTwoDoublesByModel(ew, eh, tolUors, errScale, model, nullptr, &likeness, true)) {
      r.pass();
    } else {
      r.text(symbText::kTextNonProportional);
      if (r.fail(&QVLIB_MISMATCHFLAGS::scaleLock, likeness)) return false;
    }
  }
  // This jump compiles only because the variables declared between here and the label sit in their
  // own braces. An initialised local added at function level in between would make the goto
  // ill-formed.
  if (note) goto upsideDown;

  // 6 override colour.
  if (on(sw.textColourOn)) {
    bool fOn = f.textColourOverride != 0, eOn = e.textColourOverride != 0;
    if (fOn != eOn) {
      r.ok = false;
      if (r.flags) r.flags->textColourOn = 1;
      if (!fOn) r.text(symbText::kTextOverrideColourNone);
      if (r.stopAtFirst) return false;
      if (r.score) r.score->mismatchWeight += 1;
    }
    if (!fOn || e.textColour == f.textColour) {
      r.pass();
    } else {
      if (r.list) qvSymb_getColourAsString(value, f.textColour);
      r.text(symbText::kTextOverrideColour, value);
      if (r.fail(&QVLIB_MISMATCHFLAGS::textColourOn,
                 r.score ? comSymbMatch_getColourScore(f.textColour, e.textColour, levels.featureColour,
                                                       levels.elementColour, true)
                         : 0))
        return false;
    }
  }

  // 7 string, 8 string case.
  {
    bool stringMatched = false;
    if (on(sw.stringOn)) {
      // Letter case counts in the pattern match only when the case switch is on and a case rule is
      // set.
      bool caseSensitive = on(sw.stringCaseOn) && o.stringCase != 0;
      bool invalid = false;
      int best = 0;
      // One matching pattern is enough, and the loop stops there. Until then best keeps the
      // highest likeness of the patterns tried.
      for (std::string const& p : patterns(f.textString)) {
        bool matched = false;
        if (qvStringMatch_withWildcardsA(&matched, p.c_str(), e.textString, QVSTRING_WILDCARD_Level(o.stringRegex),
                                         caseSensitive) != 0) {
          // A nonzero status from the matcher abandons the whole string test: it then records
          // neither a pass nor a failure.
          invalid = true;
          break;
        }
        if (matched) {
          stringMatched = true;
          break;
        }
        best = std::max(best, comSymbMatch_getStringScore(p.c_str(), e.textString, caseSensitive));
      }
      if (!invalid && stringMatched) {
        r.pass();
      } else if (!invalid) {
        // Without this switch a miss only adds to the score and the element can still match; with
        // it the miss also clears Run::ok, raises the flag and appends the text.
        bool must = onByte(sw.stringMatch);
        if (must) {
          // Starts zeroed, so a copied string of up to 8 characters is already terminated.
          WChar cut[16] = {};
          std::u16string s = wide(e.textString);
          if (s.size() <= 8) std::copy(s.begin(), s.end(), cut);
          else qvStringTruncate_right(cut, s.c_str(), nullptr, 8);
          r.text(symbText::kTextString, cut);
          // The failure is written out instead of going through Run::fail, whose own score entry
          // would come on top of the one added below.
          r.ok = false;
          if (r.flags) r.flags->stringOn = 1;
          if (r.stopAtFirst) return false;
        }
        if (r.score) r.score->mismatchWeight += 1, r.score->scoreSum += best;
      }
    }
    if (on(sw.stringCaseOn) && e.textString[0] && (o.stringCase == 2 || o.stringCase == 3)) {
      // Value 2 asks for upper case and 3 for lower case; other values skip this test.
      bool upper = o.stringCase == 2;
      std::string want = converted(e.textString, upper);
      // Text already in the wanted case adds nothing to the score. With value 2, "ROAD" is
      // skipped, while "Road" goes on and fails unless a string pattern matched it.
      if (want != e.textString) {
        if (stringMatched) {
          r.pass();
        } else {
          r.text(symbText::kTextStringCase, (upper ? symbText::kTextUpperCase : symbText::kTextLowerCase));
          if (r.fail(&QVLIB_MISMATCHFLAGS::stringCaseOn,
                     r.score ? comSymbMatch_getStringScore(e.textString, want.c_str(), true) : 0))
            return false;
        }
      }
    }
  }

  // 9 slant.
  if (on(sw.slantOn)) {
    if (e.slant == f.slant) {
      r.pass();
    } else if (std::fabs(e.slant - f.slant) > 0.1) {
      r.text(symbText::kTextSlant, f.slant);
      if (r.fail(&QVLIB_MISMATCHFLAGS::slantOn, r.score ? comSymbMatch_getDoubleScore(f.slant, e.slant) : 0))
        return false;
    }
  }

upsideDown:
  // 10 upside down.
  if (on(sw.flipTextOn)) {
    double angle = e.zAngle < 0 ? e.zAngle + 360 : e.zAngle;
    // Readable angles lie within 90 degrees of horizontal, both limits included: -45 becomes 315
    // and passes, while 135 fails.
    if (angle <= 90 || angle >= 270) {
      r.pass();
    } else {
      r.text(symbText::kTextUpsideDown, angle);
      if (r.fail(&QVLIB_MISMATCHFLAGS::flipTextOn,
                 r.score ? comSymbMatch_getDoubleScore(angle, angle >= 180 ? 270 : 90) : 0))
        return false;
    }
  }
  return r.ok;
}

}  // namespace comSymbMatch

extern "C" {

// The pairs 0/14, 1/13, 2/12, 6/8 and 16/24 swap, 7 stays itself, and a code without a case is
// returned unchanged, for example 3.
QV_EXPORT int comSymbMatch_getOppositeJustification(int justification) {
  switch (justification) {
    case 0: return 14;
    case 1: return 13;
    case 2: return 12;
    case 6: return 8;
    case 7: return 7;
    case 8: return 6;
    case 12: return 2;
    case 13: return 1;
    case 14: return 0;
    case 16: return 24;
    case 20: return 6;
    case 24: return 16;
    default: return justification;
  }
}

QV_EXPORT bool comSymbMatch_text(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                 double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                                 WCharP* mismatchList, bool useRanges, QVLIB_MISMATCHFLAGS* mismatchFlags,
                                 bool stopAtFirst, QVLIB_MATCHSCORE* score, DgnModelRefP model,
                                 int32_t featureLevelColour, int32_t elementLevelColour) {
  // A null feature or element counts as a match and leaves the outputs untouched.
  if (!options || !element) return true;
  return rt::guarded(false, [&] {
    auto run = comSymbMatch::Run::of(mismatchList, mismatchFlags, score, stopAtFirst, drawScale, tolUors, errScale,
                                     multiScaleList, useRanges, model);
    // Only the colours are filled in; the weights and styles keep their defaults because matchText
    // does not read them.
    comSymbMatch::LevelSymbology levels{featureLevelColour, elementLevelColour};
    return comSymbMatch::matchText(*options, *element, run, levels);
  });
}

}  // extern "C"
