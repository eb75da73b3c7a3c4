// comSymbMatchDim: the dimension tests of a Dimension feature, and of a Note feature whose
// element is a dimension or a cell: dimension style, annotation scale, stack offset, extension
// lines, terminators and their symbols, text placement, frames, margins, font, text style, text
// colour, weight and sizes, proportional text and the dimension scale. Sizes given in multiples of
// the text height are compared after multiplying both sides by the element's text height.
#include <algorithm>
#include <cmath>
#include <strings.h>

#include "MicroStation/Features/match/comSymbMatchInternal.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "qvMath/qvMath.h"
#include "qvString/qvString.h"

namespace comSymbMatch {
namespace {

using Flag = int32_t QVLIB_MISMATCHFLAGS::*;

// These name helpers only word the mismatch text; the tests themselves compare the raw numbers.
// Any value other than 0 and 1 is worded as filled.
WCharCP arrowheadName(int v) { return v == 0 ? symbText::kDimOpen : v == 1 ? symbText::kDimClosed : symbText::kDimFilled; }
WCharCP orientationName(int v) { return v == 0 ? symbText::kDimInLine : v == 1 ? symbText::kDimAbove : symbText::kDimHorizontal; }
// Unlike the helpers around it, which fall back to their last name, an unknown location gives an
// empty string, so the message still gets a valid argument.
WCharCP locationName(int v) {
  switch (v) {
    case 0: return symbText::kDimInLine;
    case 1: return symbText::kDimAbove;
    case 2: return symbText::kDimOutside;
    case 3: return symbText::kDimTopLeft;
    default: return u"";
  }
}
// Values other than 1, 2 and 4 are worded as right.
WCharCP justificationName(int v) {
  return v == 1 ? symbText::kDimLeft : v == 2 ? symbText::kDimCentreLeft : v == 4 ? symbText::kDimCentreRight : symbText::kDimRight;
}
WCharCP frameName(int v) { return v == 0 ? symbText::kDimFrameNone : v == 1 ? symbText::kDimBox : symbText::kDimCapsule; }

}  // namespace

// Runs the tests in a fixed order, with o as the wanted symbology and e as the element's own. Each
// helper below returns true only when a failure must end the run, so a chain joined with || stops
// at the first such failure and matchDim returns false. Otherwise failures gather in r and the
// later tests still run. A test whose switch is off returns false without calling r.pass or
// r.fail, so it counts neither way.
bool matchDim(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r, LevelSymbology const& levels) {
  [[maybe_unused]] double const drawScale = r.drawScale, tolUors = r.tolUors, errScale = r.errScale;
  [[maybe_unused]] WCharCP const multiScaleList = r.multiScaleList;
  [[maybe_unused]] bool const useRanges = r.useRanges;
  DgnModelRefP const model = r.model;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  bool const note = o.featureType == FEATURE_TYPE_Note;
  // Parsed once here and used by the stack offset test and the two text size tests; the other
  // length tests take no multiple scales.
  comSymbRange::MultiScales scales = comSymbRange::MultiScales::parse(multiScaleList);
  // Scratch buffer shared by the helpers through capture by reference. Each use must fill or clear
  // it before the message is built, or the text of an earlier test would show up in a later one.
  WChar value[256];
  // The element's height scales both sides, never the feature's, so a wrong text height is not
  // reported again by each size given in multiples of it. With a height of 200, offsets of 0.5 and
  // 0.75 are compared as 100 and 150.
  double const H = e.dimTextHeight;
  DgnModelRefP const active = mdlModelRef_getActive();

  // A failure with a text of one wide argument.
  auto failText = [&](WCharCP textId, WCharCP arg, Flag flag, int likeness) {
    // A null argument selects the overload for texts without a placeholder; the proportional text
    // test relies on this.
    if (arg) r.text(textId, arg);
    else r.text(textId);
    // The message is added before the failure is recorded, and the answer of r.fail goes straight
    // back to the caller as the decision to stop.
    return r.fail(flag, likeness);
  };
  // A double comparison (scaled by the text height when byHeight) with its difference text.
  auto doubles = [&](bool switchOn, double ev, double fv, bool byHeight, DgnModelRefP in, WCharCP textId, Flag flag) {
    if (!switchOn) return false;
    // ev and fv are copies, so the scaling leaves both symbologies untouched. Annotation scale and
    // minimum leader pass false for byHeight and are compared as stored.
    if (byHeight) ev *= H, fv *= H;
    int likeness = 0;
    // Cleared first so that the message gets an empty string, not old text, if the comparison
    // writes no difference.
    value[0] = 0;
    if (comSymb_matchTwoDoublesByModel(ev, fv, tolUors, errScale, in, value, &likeness, false)) {
      r.pass();
      return false;
    }
    return failText(textId, value, flag, likeness);
  };
  auto colours = [&](bool switchOn, int32_t ec, int32_t fc, WCharCP textId, Flag flag) {
    if (!switchOn) return false;
    // The comma expression records the pass and then returns false, meaning carry on. The same
    // form is used in the helpers below.
    if (ec == fc) return r.pass(), false;
    qvSymb_getColourAsString(value, fc);
    // The equality test above looks at the raw colour numbers only; the level colours reach just
    // the score, which is worked out only if the caller wants one.
    return failText(textId, value, flag,
                    r.score ? comSymbMatch_getColourScore(fc, ec, levels.featureColour, levels.elementColour, true) : 0);
  };
  auto weights = [&](bool switchOn, int32_t ew, int32_t fw, WCharCP textId, Flag flag) {
    if (!switchOn) return false;
    if (ew == fw) return r.pass(), false;
    qvSymb_getWeightAsString(value, fw);
    return failText(textId, value, flag, comSymbMatch_getUIntScore(uint32_t(fw), uint32_t(ew), 32));
  };
  auto styles = [&](bool switchOn, const char* es, const char* fs, WCharCP textId, Flag flag) {
    if (!switchOn) return false;
    if (comSymbMatch_matchStyles(es, fs)) return r.pass(), false;
    // The temporary made by wide lives until the end of this full expression, so the pointer is
    // valid during failText. Keeping the pointer in a variable for later would leave it dangling.
    return failText(textId, wide(fs).c_str(), flag,
                    r.score ? comSymbMatch_getLineStyleScore(fs, es, levels.featureStyle, levels.elementStyle) : 0);
  };
  // The caller does the comparison and passes its result, so both it and the argument text are
  // evaluated even when the switch is off. A failure gets likeness 0, since these settings have no
  // partial match.
  auto equal = [&](bool switchOn, bool same, WCharCP textId, WCharCP arg, Flag flag) {
    if (!switchOn) return false;
    if (same) return r.pass(), false;
    return failText(textId, arg, flag, 0);
  };
  // Style names with their none test, a range string and a weighting.
  auto styleName = [&](bool switchOn, const char* es, const char* fs, bool (*none)(const char*), bool rangeOn,
                       comSymbRange::RangeString const& range, int w, WCharCP textId, WCharCP noneTextId, Flag flag,
                       int rangePass) {
    if (!switchOn) return false;
    int likeness = 0;
    // Two names that both mean no style match even if they are spelled differently; otherwise the
    // comparison ignores case. The exact match comes before the range, so it earns the full 100
    // whatever the range holds.
    if ((none(es) && none(fs)) || strcasecmp(es, fs) == 0) return r.pass(100, w), false;
    // The range counts only if the run allows ranges and the feature has its own range switch on.
    bool withRange = useRanges && rangeOn;
    // A name accepted by the range earns rangePass: 100 for the dimension style but 99 for the
    // text style, which puts a text style found by range just below one with the exact name.
    if (withRange && range.matchString(es, &likeness)) return r.pass(rangePass, w), false;
    // With a range in force the likeness set by matchString is kept; without one it comes from
    // comparing the two names.
    if (!withRange) likeness = r.score ? comSymbMatch_getStringScore(fs, es, false) : 0;
    // A feature that wants no style has its own message, as there is no name to show. For the
    // other message the name is converted only when a list is there to receive it.
    if (none(fs)) r.text(noneTextId);
    else if (r.list) r.text(textId, wide(fs).c_str());
    return r.fail(flag, likeness, w);
  };
  // These two lambdas must stay without captures, because styleName takes the none test as a plain
  // function pointer.
  auto dimNone = [](const char* s) { return comSymb_dimStyleIsNone(wide(s).c_str()); };
  auto textNone = [](const char* s) { return comSymb_textStyleIsNoneA(s); };

  // 1 dimension style.
  if (styleName(on(sw.dimStyleOn), e.dimStyleName, f.dimStyleName, dimNone, on(sw.dimStyleRangeOn), rangesOf(o).dimStyle,
                r.weights.dimensionStyle, symbText::kDimStyle, symbText::kDimStyleNone,
                &QVLIB_MISMATCHFLAGS::dimStyleOn, 100))
    return false;
  // 2 annotation scale.
  if (on(sw.dimAnnotationScaleOn) && (f.dimAnnotationScaleOn || e.dimAnnotationScaleOn)) {
    // The test is entered if either side uses an annotation scale. If the feature does not, the
    // element is held against the model's scale instead: with an effective scale of 50, an element
    // at 50 passes and one at 20 fails.
    double reference = f.dimAnnotationScale;
    if (!f.dimAnnotationScaleOn) {
      reference = 1;  // the model's effective annotation scale
      mdlModelRef_getEffectiveAnnotationScale(model ? model : mdlModelRef_getActive(), &reference);
    }
    if (doubles(true, e.dimAnnotationScale, reference, false, model, symbText::kDimAnnotationScale,
                &QVLIB_MISMATCHFLAGS::dimAnnotationScaleOn))
      return false;
  }
  // 3 stack offset.
  if (on(sw.stackOffsetOn)) {
    int likeness = 0;
    if (comSymbRange::matchTwoDoublesWithMultiscale(e.dimStackOffset, f.dimStackOffset,
                                                    {scales, drawScale, tolUors, errScale, model, false}, &likeness)) {
      r.pass();
    } else {
      // The message shows the wanted offset itself rather than a difference, so the buffer is
      // filled here and not by the comparison.
      qvString_fromUors(value, f.dimStackOffset, true, 3);
      if (failText(symbText::kDimStackOffset, value, &QVLIB_MISMATCHFLAGS::stackOffsetOn, likeness)) return false;
    }
  }
  // 4 to 9 extension lines.
  bool const lines = e.dimExtensionLines != 0;
  // Any non-zero value counts as on, so 1 and 2 agree. The five tests that follow depend on the
  // element drawing extension lines: if the feature wants them and the element has none, only
  // extensionLinesOn is reported, not also their colour, weight, style, offset and overlap.
  if (equal(on(sw.extensionLinesOn), (e.dimExtensionLines != 0) == (f.dimExtensionLines != 0),
            symbText::kDimExtensionLines, (f.dimExtensionLines ? symbText::kDimOn : symbText::kDimOff),
            &QVLIB_MISMATCHFLAGS::extensionLinesOn) ||
      colours(lines && on(sw.extensionColourOn), e.dimExtensionColour, f.dimExtensionColour,
              symbText::kDimExtensionColour, &QVLIB_MISMATCHFLAGS::extensionColourOn) ||
      weights(lines && on(sw.extensionWeightOn), e.dimExtensionWeight, f.dimExtensionWeight,
              symbText::kDimExtensionWeight, &QVLIB_MISMATCHFLAGS::extensionWeightOn) ||
      styles(lines && on(sw.extensionStyleOn), e.dimExtensionStyle, f.dimExtensionStyle, symbText::kDimExtensionStyle,
             &QVLIB_MISMATCHFLAGS::extensionStyleOn) ||
      doubles(lines && on(sw.extensionOffsetOn), e.dimExtensionOffset, f.dimExtensionOffset, true, model,
              symbText::kDimExtensionOffset, &QVLIB_MISMATCHFLAGS::extensionOffsetOn) ||
      doubles(lines && on(sw.extensionExtentOn), e.dimExtensionOverlap, f.dimExtensionOverlap, true, model,
              symbText::kDimExtensionOverlap, &QVLIB_MISMATCHFLAGS::extensionExtentOn))
    return false;
  // 10 to 16 terminators.
  if (equal(on(sw.headOrientOn), e.dimArrowhead == f.dimArrowhead, symbText::kDimArrowhead,
            (arrowheadName(f.dimArrowhead)), &QVLIB_MISMATCHFLAGS::headOrientOn) ||
      doubles(on(sw.termWidthOn), e.dimTerminatorWidth, f.dimTerminatorWidth, true, active,
              symbText::kDimTerminatorWidth, &QVLIB_MISMATCHFLAGS::termWidthOn) ||
      doubles(on(sw.termHeightOn), e.dimTerminatorHeight, f.dimTerminatorHeight, true, model,
              symbText::kDimTerminatorHeight, &QVLIB_MISMATCHFLAGS::termHeightOn) ||
      doubles(on(sw.minLeaderOn) && lines && e.dimMinLeaderOn, e.dimMinLeader, f.dimMinLeader, false, model,
              symbText::kDimMinLeader, &QVLIB_MISMATCHFLAGS::minLeaderOn) ||
      colours(on(sw.termColourOn), e.dimTerminatorColour, f.dimTerminatorColour, symbText::kDimTerminatorColour,
              &QVLIB_MISMATCHFLAGS::termColourOn) ||
      weights(on(sw.termWeightOn), e.dimTerminatorWeight, f.dimTerminatorWeight, symbText::kDimTerminatorWeight,
              &QVLIB_MISMATCHFLAGS::termWeightOn) ||
      styles(on(sw.termStyleOn), e.dimTerminatorStyle, f.dimTerminatorStyle, symbText::kDimTerminatorStyle,
             &QVLIB_MISMATCHFLAGS::termStyleOn))
    return false;
  // 17 orientation.
  if (equal(!note && on(sw.textOrientOn), e.dimTextOrientation == f.dimTextOrientation, symbText::kDimOrientation,
            (orientationName(f.dimTextOrientation)), &QVLIB_MISMATCHFLAGS::textOrientOn))
    return false;
  // 18 terminator symbols.
  if (on(sw.arrowSymbolOn) || on(sw.originSymbolOn) || on(sw.strokeSymbolOn) || on(sw.dotSymbolOn) ||
      on(sw.noteSymbolOn)) {
    // The cell scale is tested once for the whole group, as soon as one symbol switch is on, and
    // not once for each symbol.
    if (e.dimTerminatorCellScale == f.dimTerminatorCellScale) {
      r.pass();
    } else {
      r.text(symbText::kDimCellScale);
      // No mismatch flag goes with the cell scale, hence the null; the failure shows in the text
      // and the result.
      if (r.fail(nullptr)) return false;
    }
    // One row per symbol lets a single loop treat them alike. The rows hold references into f and
    // e, so the table must not outlive this call.
    struct Symbol {
      bool on;
      QVLIB_DIMSYMBOL const &feature, &element;
      WCharCP name;
      Flag flag;
    } const symbols[] = {
        {on(sw.arrowSymbolOn), f.dimArrowSymbol, e.dimArrowSymbol, symbText::kDimArrow, &QVLIB_MISMATCHFLAGS::arrowSymbolOn},
        {on(sw.originSymbolOn), f.dimOriginSymbol, e.dimOriginSymbol, symbText::kDimOrigin,
         &QVLIB_MISMATCHFLAGS::originSymbolOn},
        {on(sw.strokeSymbolOn), f.dimStrokeSymbol, e.dimStrokeSymbol, symbText::kDimStroke,
         &QVLIB_MISMATCHFLAGS::strokeSymbolOn},
        {on(sw.dotSymbolOn), f.dimDotSymbol, e.dimDotSymbol, symbText::kDimDot, &QVLIB_MISMATCHFLAGS::dotSymbolOn},
        {on(sw.noteSymbolOn), f.dimNoteSymbol, e.dimNoteSymbol, symbText::kDimNote, &QVLIB_MISMATCHFLAGS::noteSymbolOn},
    };
    for (Symbol const& s : symbols) {
      if (!s.on) continue;
      // This call adds the message and sets the flag itself. Applying the member pointer s.flag to
      // r.flags gives the address of the flag for this row, or null when no flags are wanted.
      if (comSymbMatch_dimensionSymbol(&s.feature, &s.element, s.name, r.list,
                                       r.flags ? &(r.flags->*s.flag) : nullptr)) {
        r.pass();
      } else {
        // Done by hand instead of through r.fail because text and flag are already written.
        // Result, early stop and score must therefore be kept in step with r.fail if that changes.
        r.ok = false;
        if (r.stopAtFirst) return false;
        if (r.score) r.score->mismatchWeight += 1;
      }
    }
  }
  // 19 to 22 placement and frames.
  WChar frame[64] = {};
  // Looked up before the chain, whether or not the notes frame test will run, because the result
  // is needed there as a plain argument.
  comSymb_getMLTextFrameNameFromNum(frame, f.dimNotesTextFrame);
  // Location, justification and text frame are tested only for a Dimension feature, and the notes
  // frame only for a Note, so the two groups never run together. An element whose text is marked
  // as default skips the notes frame test.
  if (equal(!note && on(sw.textLocationOn), e.dimTextLocation == f.dimTextLocation, symbText::kDimLocation,
            locationName(f.dimTextLocation), &QVLIB_MISMATCHFLAGS::textLocationOn) ||
      equal(!note && on(sw.textJustOn), e.dimJustification == f.dimJustification, symbText::kDimJustification,
            (justificationName(f.dimJustification)), &QVLIB_MISMATCHFLAGS::textJustOn) ||
      equal(!note && on(sw.textFrameOn), e.dimTextFrame == f.dimTextFrame, symbText::kDimTextFrame,
            (frameName(f.dimTextFrame)), &QVLIB_MISMATCHFLAGS::textFrameOn) ||
      equal(note && on(sw.notesFrameOn) && e.dimensionType == 53 && !e.dimTextIsDefault,
            e.dimNotesTextFrame == f.dimNotesTextFrame, symbText::kDimNotesTextFrame, frame,
            &QVLIB_MISMATCHFLAGS::notesFrameOn))
    return false;
  // 23, 24 margins.
  if (doubles(on(sw.textMarginOn), e.dimTextHorizMargin, f.dimTextHorizMargin, true, active,
              symbText::kDimHorizMargin, &QVLIB_MISMATCHFLAGS::textMarginOn) ||
      doubles(on(sw.verticalMarginOn), e.dimTextVertMargin, f.dimTextVertMargin, true, active,
              symbText::kDimVertMargin, &QVLIB_MISMATCHFLAGS::verticalMarginOn))
    return false;
  // 25 font, 26 text style, 27 and 28 text colour and weight.
  if (on(sw.dimFontOn)) {
    // Font names are compared without regard to case and have neither a none test nor a range, so
    // this does not go through styleName.
    if (strcasecmp(e.dimFontName, f.dimFontName) == 0) {
      r.pass();
    } else if (failText(symbText::kDimFont, wide(f.dimFontName).c_str(), &QVLIB_MISMATCHFLAGS::dimFontOn,
                        r.score ? comSymbMatch_getStringScore(f.dimFontName, e.dimFontName, false) : 0)) {
      return false;
    }
  }
  if (styleName(on(sw.textStyleOn), e.textStyleName, f.textStyleName, textNone, on(sw.textStyleRangeOn),
                rangesOf(o).textStyle, r.weights.textStyle, symbText::kDimTextStyle, symbText::kDimTextStyleNone,
                &QVLIB_MISMATCHFLAGS::textStyleOn, 99) ||
      colours(on(sw.dimTextColourOn), e.dimTextColour, f.dimTextColour, symbText::kDimTextColour,
              &QVLIB_MISMATCHFLAGS::dimTextColourOn) ||
      weights(on(sw.dimTextWeightOn), e.dimTextWeight, f.dimTextWeight, symbText::kDimTextWeight,
              &QVLIB_MISMATCHFLAGS::dimTextWeightOn))
    return false;
  // 29, 30 text width and height.
  auto sizeTest = [&](bool switchOn, double ev, double fv, bool rangeOn, const char* range, WCharCP textId, Flag flag) {
    if (!switchOn) return false;
    // Fetched after the switch test, so a size that is switched off costs no range work. If ranges
    // are not in force, null is passed below in place of them.
    comSymbRange::DoubleRanges const& ranges = sizeRangesOf(o, range, false, model);
    int likeness = 0;
    value[0] = 0;
    if (comSymbRange::matchTwoDoublesInRangeWithMultiScale(ev, fv, useRanges && rangeOn ? &ranges : nullptr,
                                                           {scales, drawScale, tolUors, errScale, model, false},
                                                           value, &likeness))
      return r.pass(), false;
    return failText(textId, value, flag, likeness);
  };
  // Width and height are compared as sizes in their own right, not multiplied by H. This is where
  // a wrong text height is reported.
  if (sizeTest(on(sw.dimTextWidthOn), e.dimTextWidth, f.dimTextWidth, on(sw.textWidthRangeOn), o.textWidthRange,
               symbText::kDimTextWidth, &QVLIB_MISMATCHFLAGS::dimTextWidthOn) ||
      sizeTest(on(sw.dimTextHeightOn), e.dimTextHeight, f.dimTextHeight, on(sw.textHeightRangeOn),
               o.textHeightRange, symbText::kDimTextHeight, &QVLIB_MISMATCHFLAGS::dimTextHeightOn))
    return false;
  // 31 proportional text, 32 dimension scale.
  if (onByte(sw.scaleLock)) {
    int likeness = 0;
    // Compares the element's width with its own height; the feature supplies only the switch. A
    // text of 2.5 by 2.5 passes whatever size the feature asks for. The message has no argument,
    // so no buffer is passed for a difference.
    if (comSymb_matchTwoDoublesByModel(e.dimTextWidth, e.dimTextHeight, tolUors, errScale, model, nullptr, &likeness,
                                       false)) {
      r.pass();
    } else if (failText(symbText::kDimNonProportional, nullptr, &QVLIB_MISMATCHFLAGS::scaleLock, likeness)) {
      return false;
    }
  }
  if (onByte(sw.dimScaleOn)) {
    // errScale is a percentage here and becomes a fraction: 5 gives a tolerance of 0.05.
    if (qvMath_compareDoubles(e.dimScale, f.dimScale, errScale / 100)) {
      r.pass();
    } else {
      // The likeness is the smaller size over the larger in percent, with signs ignored: scales of
      // 2 and 4 give 50, and 1 and 3 give 33 after truncation. The check on large avoids dividing
      // by zero when both are 0.
      double small = std::min(std::fabs(e.dimScale), std::fabs(f.dimScale)),
             large = std::max(std::fabs(e.dimScale), std::fabs(f.dimScale));
      r.text(symbText::kDimScale, f.dimScale);
      if (r.fail(&QVLIB_MISMATCHFLAGS::dimScaleOn, large > 0 ? int(100 * small / large) : 0)) return false;
    }
  }
  // Reached when no failure ended the run early; r.ok still carries any failure gathered on the
  // way.
  return r.ok;
}

}  // namespace comSymbMatch

extern "C" {

// Returns true when the two symbols agree, and also when either pointer is null, as there is then
// nothing to compare. The flag is only ever set to 1 and never cleared, so the caller must zero it
// beforehand.
QV_EXPORT bool comSymbMatch_dimensionSymbol(QVLIB_DIMSYMBOL const* feature, QVLIB_DIMSYMBOL const* element,
                                            WCharCP name, WCharP* mismatchList, int32_t* flag) {
  if (!feature || !element) return true;
  return rt::guarded(false, [&] {
    // Works with any of the outputs left out: without a list or a name no text is added, but the
    // result is still false.
    auto fail = [&](auto... args) {
      if (flag) *flag = 1;
      if (mismatchList && name) qvStringDynamic_listAppendV(mismatchList, args...);
      return false;
    };
    // The kind is settled first because it decides which other fields are compared. Equal kinds
    // other than 1 and 2 have nothing more to check and match.
    if (feature->kind != element->kind) {
      WCharCP kind = feature->kind == 1 ? symbText::kDimKindSymbol : feature->kind == 2 ? symbText::kDimKindCell
                                                                                  : symbText::kDimKindDefault;
      return fail(symbText::kDimSymbolKind, name, kind);
    }
    // The first difference ends the comparison, so a symbol adds at most one message: if both
    // character and font differ, only the character is reported.
    if (feature->kind == 1) {
      if (feature->character != element->character) return fail(symbText::kDimSymbolCharacter, name);
      if (feature->font != element->font) return fail(symbText::kDimSymbolFont, name, int(feature->font));
    } else if (feature->kind == 2 && strcasecmp(feature->cellName, element->cellName) != 0) {
      return fail(symbText::kDimSymbolCell, name, comSymbMatch::wide(feature->cellName).c_str());
    }
    return true;
  });
}

// C entry point for matchDim, which packs the loose arguments into a Run and a LevelSymbology. A
// null options or element counts as a match and leaves the list, flags and score untouched.
QV_EXPORT bool comSymbMatch_dim(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                                double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                                WCharP* mismatchList, bool useRanges, QVLIB_MISMATCHFLAGS* mismatchFlags,
                                bool stopAtFirst, QVLIB_MATCHSCORE* score, DgnModelRefP model,
                                int32_t featureLevelColour, int32_t elementLevelColour,
                                const char* featureLevelStyle, const char* elementLevelStyle) {
  if (!options || !element) return true;
  return rt::guarded(false, [&] {
    auto run = comSymbMatch::Run::of(mismatchList, mismatchFlags, score, stopAtFirst, drawScale, tolUors, errScale,
                                     multiScaleList, useRanges, model);
    // matchDim reads only the colours and styles from this, so the two middle values stay 0. Null
    // style names become empty strings so that the style score gets usable text.
    comSymbMatch::LevelSymbology levels{featureLevelColour, elementLevelColour, 0, 0,
                                        featureLevelStyle ? featureLevelStyle : "",
                                        elementLevelStyle ? elementLevelStyle : ""};
    return comSymbMatch::matchDim(*options, *element, run, levels);
  });
}

}  // extern "C"
