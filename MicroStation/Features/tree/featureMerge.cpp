// featureMerge: merges one feature's options into another's so that the result accepts what
// either accepted: values of range properties join the target's range lists, other tests whose
// values differ are switched off, accepted element types and tag lists are joined.
#include "MicroStation/Features/tree/featureMerge.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/match/comSymbTag.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "platform/rt_string.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvLevel/qvLevel.h"
#include "qvString/qvStringFixed.h"
#include "qvString/qvStringMatch.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using featureModel::narrow;
using featureModel::widen;

namespace {

// Folds the options of one feature into another, in place, so that the target's tests become
// broader. One group of properties can collect the other's values in a text range list; the
// remaining tests are compared and switched off on a difference. Both groups act when the two
// features have the test on, through small lambdas that take the switches by reference. Switch
// groups, element types and tag lists follow with rules of their own. The steps run in a fixed
// order, because some read switches that later ones may clear.
constexpr size_t kRangeChars = 255;

// The comparison is strict, so a gap equal to the tolerance still counts as agreement: 10.0 and
// 10.25 with tolerance 0.25 do not differ.
bool differ(double a, double b, double tolerance) { return std::fabs(a - b) > tolerance; }
bool namesDiffer(const char* a, const char* b) { return rt_stricmp(a, b) != 0; }
// Line styles agree when their texts name the same style, ignoring case.
bool stylesDiffer(const char* a, const char* b) { return rt_stricmp(a, b) != 0; }
// A symbol is compared as a whole: a difference in kind, character, font or cell name is enough,
// even if the kind in use would not need that field.
bool symbolsDiffer(QVLIB_DIMSYMBOL const& a, QVLIB_DIMSYMBOL const& b) {
  return a.kind != b.kind || a.character != b.character || a.font != b.font || rt_stricmp(a.cellName, b.cellName) != 0;
}

// Selects how addToRange tidies the joined list: Alpha runs the alphanumeric formatter, which
// needs numeric bounds, while Double runs the floating-point formatter and ignores the bounds.
enum class Normal { Alpha, Double };

// Appends the other's value (and its range text when its range switch is on) to the target's
// range text, ", " separated, and normalises it within the field.
void addToRange(char (&range)[256], int32_t& rangeOn, std::string const& value, const char* otherRange,
                bool otherRangeOn, Normal normal, int low, int high) {
  // The list switch goes on even if the target had no list so far, since the other's value is
  // about to be put there.
  rangeOn = 1;
  // Works on a copy because range is both the source and the destination of the new text.
  std::string text = range;
  // Empty pieces are skipped, so no stray separator appears: "1-3" joined with "" and "7" gives
  // "1-3, 7".
  auto append = [&](std::string const& v) {
    if (v.empty()) return;
    if (!text.empty()) text += ", ";
    text += v;
  };
  // Only the other's value is added here. The target's own value is not written to the list and
  // stays in its symbology field.
  append(value);
  if (otherRangeOn) append(otherRange);
  // The formatters edit a character array in place, so the text moves to a buffer well above the
  // field's size; it is cut to the field after formatting, when the list may have become shorter.
  char buffer[1024] = {};
  std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
  if (normal == Normal::Double) {
    qvStringFixed_listFormatDoubleRangeA(buffer, true);
  } else {
    // A negative low means the caller knows no fixed bounds, as with level, font and style names.
    // They are then taken from the numbers in the list: a lowest of 5 and a highest of 62 give 5
    // and 63. A negative lowest becomes 0, and high ends up at least one above low.
    if (low < 0) {
      int lo = 0, hi = 0;
      qvStringFixed_listFindNumericRangeLowHigh(widen(buffer).c_str(), &lo, &hi);
      low = std::max(0, lo);
      high = std::max(hi, low) + 1;
    }
    qvStringFixed_listFormatAlphaNumericRangeA(buffer, low, high, true, false, kRangeChars);
  }
  // Stay within the field: cut at the last separator that fits.
  std::string out = buffer;
  // The search starts at index 255 and goes backwards, so the kept text has at most 255 characters
  // and leaves room for the terminator. With commas at 250 and 258 in a 300-character list, the
  // first 250 characters stay and the partial entry goes. A text without a comma is cut at 255.
  if (out.size() > kRangeChars) {
    size_t cut = out.rfind(',', kRangeChars);
    out.resize(cut == std::string::npos ? kRangeChars : cut);
  }
  std::snprintf(range, sizeof range, "%s", out.c_str());
}

// Five decimals are finer than the 0.001 tolerance used for sizes and scales, so values that were
// found to differ remain distinct as text.
std::string format5(double v) {
  return rt::formatFixed(v, 5);
}

}  // namespace

extern "C" {

// Checks the pointers before the feature types, and does both before the first write, so these
// refusals leave target untouched. After that the edits go straight into target through the
// references t and ts, with no working copy. A result of 0 means the merge ran, even if nothing
// differed.
QV_EXPORT int featureMerge_mergeTwoFeatures(QVLIB_SYMBOLOGYDIALOG* target, QVLIB_SYMBOLOGYDIALOG const* other, bool mergeRanges) {
  if (!target || !other) return kError;
  // The user's setting on treating shapes as linear takes part in deciding which feature types may
  // be merged.
  const bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
  if (!feature_typesAreCompatible(target->featureType, other->featureType, shapesAsLinear)) return kError;
  return rt::guarded<int>(kError, [&] {
    QVLIB_SYMBOLOGYSWITCHES& t = target->switches;
    QVLIB_SYMBOLOGYSWITCHES const& o = other->switches;
    QVLIB_ELEMENTSYMBOLOGY& ts = target->symbology;
    QVLIB_ELEMENTSYMBOLOGY const& os = other->symbology;
    DgnModelRefP model = mdlModelRef_getActive();

    // ---- range properties ----
    auto range = [&](int32_t& on, int32_t const& otherOn, bool valuesDiffer, char (&text)[256], int32_t& rangeOn,
                     const char* otherText, int32_t otherRangeOn, std::string const& value, Normal normal, int low,
                     int high) {
      // Differing values matter only if both features test the property. In the other cases the
      // target's switch, value and list stay as they are.
      if (!on || !otherOn || !valuesDiffer) return;
      // Without range merging, a differing property loses its test altogether, which widens the
      // target by dropping the condition instead of listing values.
      if (mergeRanges) addToRange(text, rangeOn, value, otherText, otherRangeOn == 1, normal, low, high);
      else on = 0;
    };
    // Range lists are text, so the other's numeric colour has to be turned into text before it can
    // join one.
    WChar colour[128] = {};
    qvSymb_getColourAsString(colour, os.colour);
    range(t.colourOn, o.colourOn, ts.colour != os.colour, target->colourRange, t.colourRangeOn, other->colourRange,
          o.colourRangeOn, narrow(colour), Normal::Alpha, 0, 256);
    WChar weight[64] = {};
    LevelId level = 0;
    qvLevel_getIdFromName(&level, widen(ts.levelName).c_str(), model, false, false);
    qvSymb_getWeightAsMSString(weight, os.weight, level, model);
    range(t.weightOn, o.weightOn, ts.weight != os.weight, target->weightRange, t.weightRangeOn, other->weightRange,
          o.weightRangeOn, narrow(weight), Normal::Alpha, 0, 31);
    range(t.styleOn, o.styleOn, stylesDiffer(ts.lineStyle, os.lineStyle), target->styleRange, t.styleRangeOn,
          other->styleRange, o.styleRangeOn, os.lineStyle, Normal::Alpha, 0, 7);
    // Level names have no fixed numeric limits; -1 asks addToRange to find the bounds in the
    // joined list.
    range(t.levelOn, o.levelOn, namesDiffer(ts.levelName, os.levelName), target->levelRange, t.levelRangeOn,
          other->levelRange, o.levelRangeOn, os.levelName, Normal::Alpha, -1, -1);
    range(t.fontOn, o.fontOn, namesDiffer(ts.fontName, os.fontName), target->fontRange, t.fontRangeOn,
          other->fontRange, o.fontRangeOn, os.fontName, Normal::Alpha, -1, -1);
    // Sizes within 0.001 of each other count as equal and add nothing to the list. The two zeros
    // at the end are placeholders, as the Double formatter takes no bounds.
    range(t.textWidthOn, o.textWidthOn, differ(ts.textWidth, os.textWidth, 0.001), target->textWidthRange,
          t.textWidthRangeOn, other->textWidthRange, o.textWidthRangeOn, format5(os.textWidth), Normal::Double, 0, 0);
    range(t.textHeightOn, o.textHeightOn, differ(ts.textHeight, os.textHeight, 0.001), target->textHeightRange,
          t.textHeightRangeOn, other->textHeightRange, o.textHeightRangeOn, format5(os.textHeight), Normal::Double, 0,
          0);
    if (t.textStyleOn && o.textStyleOn) {
      // Two texts can both mean "no style" and yet be spelled differently; they must not count as
      // a difference.
      const bool bothNone = comSymb_textStyleIsNoneA(ts.textStyleName) && comSymb_textStyleIsNoneA(os.textStyleName);
      range(t.textStyleOn, o.textStyleOn, !bothNone && namesDiffer(ts.textStyleName, os.textStyleName),
            target->textStyleRange, t.textStyleRangeOn, other->textStyleRange, o.textStyleRangeOn, os.textStyleName,
            Normal::Alpha, -1, -1);
      // The exclusive-or marks override bits on which the features disagree, and those are cleared
      // in the target. The low ten bits thus keep what both have set: 0x0B and 0x06 give 0x02.
      // Higher bits are left alone. This runs even if the range step above has just switched the
      // style test off.
      ts.textStyleOverrides &= ~((ts.textStyleOverrides ^ os.textStyleOverrides) & 0x3ffu);
    }
    {
      // Same rule for "no style" as for text styles, but this check takes wide text, hence the
      // conversion.
      const bool bothNone = comSymb_dimStyleIsNone(widen(ts.dimStyleName).c_str()) &&
                            comSymb_dimStyleIsNone(widen(os.dimStyleName).c_str());
      range(t.dimStyleOn, o.dimStyleOn, !bothNone && namesDiffer(ts.dimStyleName, os.dimStyleName),
            target->dimStyleRange, t.dimStyleRangeOn, other->dimStyleRange, o.dimStyleRangeOn, os.dimStyleName,
            Normal::Alpha, -1, -1);
    }
    // The axes have separate switches and lists, so features that differ in X alone keep their Y
    // and Z tests unchanged.
    const DPoint3d tScale = ts.scale, oScale = os.scale;
    range(t.scaleXOn, o.scaleXOn, differ(tScale.x, oScale.x, 0.001), target->scaleXRange, t.scaleXRangeOn,
          other->scaleXRange, o.scaleXRangeOn, format5(oScale.x), Normal::Double, 0, 0);
    range(t.scaleYOn, o.scaleYOn, differ(tScale.y, oScale.y, 0.001), target->scaleYRange, t.scaleYRangeOn,
          other->scaleYRange, o.scaleYRangeOn, format5(oScale.y), Normal::Double, 0, 0);
    range(t.scaleZOn, o.scaleZOn, differ(tScale.z, oScale.z, 0.001), target->scaleZRange, t.scaleZRangeOn,
          other->scaleZRange, o.scaleZRangeOn, format5(oScale.z), Normal::Double, 0, 0);

    // ---- tests switched off when the values differ ----
    auto off = [&](int32_t& on, int32_t const& otherOn, bool valuesDiffer) {
      // Clears the switch but keeps the stored value. This applies whatever mergeRanges says,
      // since these properties have no list to join.
      if (on && otherOn && valuesDiffer) on = 0;
    };
    // The colour itself counts only when both features override it. If neither does, a leftover
    // difference in textColour is ignored.
    off(t.textColourOn, o.textColourOn,
        ts.textColourOverride != os.textColourOverride || (ts.textColourOverride && ts.textColour != os.textColour));
    off(t.cellNameOn, o.cellNameOn, namesDiffer(ts.cellName, os.cellName));
    off(t.fillOn, o.fillOn, ts.filled != os.filled);
    off(t.fillColourOn, o.fillColourOn, ts.fillColour != os.fillColour);
    // The spacing type is compared too, because equal numbers under different types do not
    // describe the same spacing.
    off(t.lineSpacingOn, o.lineSpacingOn,
        differ(ts.lineSpacing, os.lineSpacing, 0.001) || ts.lineSpacingType != os.lineSpacingType);
    off(t.angleXOn, o.angleXOn, differ(ts.xAngle, os.xAngle, 0.25));
    off(t.angleYOn, o.angleYOn, differ(ts.yAngle, os.yAngle, 0.25));
    off(t.angleZOn, o.angleZOn, differ(ts.zAngle, os.zAngle, 0.25));
    off(t.cellKindOn, o.cellKindOn, ts.graphicCell != os.graphicCell);
    off(t.cellLibraryOn, o.cellLibraryOn, namesDiffer(ts.cellLibrary, os.cellLibrary));
    // Equal texts are not required here: a wildcard match between the two strings is enough to
    // keep the test.
    if (t.stringOn && o.stringOn) {
      // Starts as false, so a match call that reports nothing leads to the test being switched
      // off.
      bool matched = false;
      // Has to be read before the case test below is merged, as that step can clear stringCaseOn
      // and so change how the texts are matched.
      const bool caseSensitive = t.stringCaseOn && target->stringCase != 0;
      qvStringMatch_withWildcardsA(&matched, ts.textString, os.textString,
                                   static_cast<QVSTRING_WILDCARD_Level>(target->stringRegex), caseSensitive);
      off(t.stringOn, o.stringOn, t.stringMatch != o.stringMatch || !matched);
    }
    off(t.stringCaseOn, o.stringCaseOn, target->stringCase != other->stringCase);
    off(t.slantOn, o.slantOn, differ(ts.slant, os.slant, 0.1));
    // Masks out the annotation bit, so differences in other cell flags do not affect this test.
    off(t.annotationCellOn, o.annotationCellOn,
        ((ts.cellFlags ^ os.cellFlags) & QVSYMB_CELL_ANNOTATION) != 0);
    off(t.stackOffsetOn, o.stackOffsetOn, differ(ts.dimStackOffset, os.dimStackOffset, 0.01));
    // Both switches are checked before the first off call can clear the target's. The detail tests
    // inside therefore still get compared when the features disagree on extension lines, provided
    // the target's own value is nonzero.
    if (t.extensionLinesOn && o.extensionLinesOn) {
      off(t.extensionLinesOn, o.extensionLinesOn, ts.dimExtensionLines != os.dimExtensionLines);
      if (ts.dimExtensionLines) {
        off(t.extensionColourOn, o.extensionColourOn, ts.dimExtensionColour != os.dimExtensionColour);
        off(t.extensionWeightOn, o.extensionWeightOn, ts.dimExtensionWeight != os.dimExtensionWeight);
        off(t.extensionStyleOn, o.extensionStyleOn, stylesDiffer(ts.dimExtensionStyle, os.dimExtensionStyle));
        off(t.extensionOffsetOn, o.extensionOffsetOn, differ(ts.dimExtensionOffset, os.dimExtensionOffset, 0.001));
        off(t.extensionExtentOn, o.extensionExtentOn, differ(ts.dimExtensionOverlap, os.dimExtensionOverlap, 0.001));
      }
    }
    off(t.termOrientOn, o.termOrientOn, ts.dimFitOption != os.dimFitOption);
    off(t.headOrientOn, o.headOrientOn, ts.dimArrowhead != os.dimArrowhead);
    off(t.termWidthOn, o.termWidthOn, differ(ts.dimTerminatorWidth, os.dimTerminatorWidth, 0.001));
    off(t.termHeightOn, o.termHeightOn, differ(ts.dimTerminatorHeight, os.dimTerminatorHeight, 0.001));
    off(t.minLeaderOn, o.minLeaderOn, differ(ts.dimMinLeader, os.dimMinLeader, 0.001));
    off(t.termColourOn, o.termColourOn, ts.dimTerminatorColour != os.dimTerminatorColour);
    off(t.termWeightOn, o.termWeightOn, ts.dimTerminatorWeight != os.dimTerminatorWeight);
    off(t.termStyleOn, o.termStyleOn, stylesDiffer(ts.dimTerminatorStyle, os.dimTerminatorStyle));
    off(t.arrowSymbolOn, o.arrowSymbolOn, symbolsDiffer(ts.dimArrowSymbol, os.dimArrowSymbol));
    off(t.strokeSymbolOn, o.strokeSymbolOn, symbolsDiffer(ts.dimStrokeSymbol, os.dimStrokeSymbol));
    off(t.originSymbolOn, o.originSymbolOn, symbolsDiffer(ts.dimOriginSymbol, os.dimOriginSymbol));
    off(t.dotSymbolOn, o.dotSymbolOn, symbolsDiffer(ts.dimDotSymbol, os.dimDotSymbol));
    off(t.noteSymbolOn, o.noteSymbolOn, symbolsDiffer(ts.dimNoteSymbol, os.dimNoteSymbol));
    off(t.textOrientOn, o.textOrientOn, ts.dimTextOrientation != os.dimTextOrientation);
    off(t.textJustOn, o.textJustOn, ts.dimJustification != os.dimJustification);
    off(t.textFrameOn, o.textFrameOn, ts.dimTextFrame != os.dimTextFrame);
    off(t.notesFrameOn, o.notesFrameOn, ts.dimNotesTextFrame != os.dimNotesTextFrame);
    off(t.textMarginOn, o.textMarginOn, differ(ts.dimTextHorizMargin, os.dimTextHorizMargin, 0.001));
    off(t.verticalMarginOn, o.verticalMarginOn, differ(ts.dimTextVertMargin, os.dimTextVertMargin, 0.001));
    off(t.dimFontOn, o.dimFontOn, namesDiffer(ts.dimFontName, os.dimFontName));
    off(t.dimTextColourOn, o.dimTextColourOn, ts.dimTextColour != os.dimTextColour);
    off(t.dimTextWeightOn, o.dimTextWeightOn, ts.dimTextWeight != os.dimTextWeight);
    off(t.dimTextWidthOn, o.dimTextWidthOn, differ(ts.dimTextWidth, os.dimTextWidth, 0.001));
    off(t.dimTextHeightOn, o.dimTextHeightOn, differ(ts.dimTextHeight, os.dimTextHeight, 0.001));
    off(t.textLocationOn, o.textLocationOn, ts.dimTextLocation != os.dimTextLocation);

    // Pattern tests by the target's hatch kind; kinds above 3 take none of them.
    const int kind = ts.hatchKind;
    if (kind <= 3) {
      // Which of these differences count depends on the kind: 0 looks at the first spacing and
      // first angle, 1 at both spacings and both angles, 2 at both spacings but just the first
      // angle, and 3 at neither.
      const bool firstDelta = differ(ts.hatchSpacing1, os.hatchSpacing1, 0.001);
      const bool secondDelta = differ(ts.hatchSpacing2, os.hatchSpacing2, 0.001);
      if (kind == 0) off(t.patternDeltaOn, o.patternDeltaOn, firstDelta);
      else if (kind == 1 || kind == 2) off(t.patternDeltaOn, o.patternDeltaOn, firstDelta || secondDelta);
      // Brings a negative angle into the positive turn, so -90 and 270 compare as equal.
      auto turned = [](double a) { return a < 0 ? a + 360.0 : a; };
      const bool firstAngle = differ(turned(ts.hatchAngle1), turned(os.hatchAngle1), 0.01);
      const bool secondAngle = differ(turned(ts.hatchAngle2), turned(os.hatchAngle2), 0.01);
      if (kind == 0 || kind == 2) off(t.patternAngleOn, o.patternAngleOn, firstAngle);
      else if (kind == 1) off(t.patternAngleOn, o.patternAngleOn, firstAngle || secondAngle);
      // Cell name and scale are compared for kinds 2 and 3; for the other kinds the target's
      // switches for them stay untouched.
      if (kind == 2 || kind == 3) {
        off(t.patternCellOn, o.patternCellOn, namesDiffer(ts.patternCellName, os.patternCellName));
        off(t.patternScaleOn, o.patternScaleOn, differ(ts.patternScale, os.patternScale, 0.001));
      }
      // Colour, weight and style do not depend on the kind within this block, so they are compared
      // for kind 3 as well, which skips spacing and angle.
      off(t.hatchColourOn, o.hatchColourOn, ts.patternColour != os.patternColour);
      off(t.hatchWeightOn, o.hatchWeightOn, ts.patternWeight != os.patternWeight);
      off(t.hatchStyleOn, o.hatchStyleOn, stylesDiffer(ts.patternStyle, os.patternStyle));
    }
    off(t.classOn, o.classOn, ts.elementClass != os.elementClass);
    off(t.lineStyleScaleOn, o.lineStyleScaleOn, differ(ts.lineStyleScale, os.lineStyleScale, 0.001));
    off(t.attributeOn, o.attributeOn, ts.attributeId != os.attributeId);
    // The comparison runs under the target's match mode, so whether two contents agree is decided
    // by the target's rule and not by plain equality.
    off(t.attributeDataOn, o.attributeDataOn,
        !comSymb_matchUserDataContents(ts.attributeData, ts.attributeLength, os.attributeData, os.attributeLength,
                                       ts.attributeMatchMode, nullptr));
    off(t.graphicGroupOn, o.graphicGroupOn, ts.graphicGroup != os.graphicGroup);
    // The other's name is looked up in the target's list, so the test survives when the target
    // already covers it.
    off(t.modelNameOn, o.modelNameOn,
        !qvDgnFile_isFileNameModelNameInList(widen(os.fileModelName).c_str(), widen(ts.fileModelName).c_str(),
                                             static_cast<QVSTRING_WILDCARD_Level>(3)));
    // A one-sided comparison: the test goes off when the other's figure is larger. With 100 KB in
    // the target, 80 KB in the other keeps the test and 120 KB removes it. The target's
    // sizeIsMemory chooses between kilobytes and component count.
    off(t.sizeOn, o.sizeOn, t.sizeIsMemory ? os.sizeKB > ts.sizeKB : os.componentCount > ts.componentCount);
    // A different operator is enough to drop the test, since the same count then means another
    // condition. With equal operators, 3 and 4 are a full unit apart and also drop it.
    off(t.tagCountOn, o.tagCountOn,
        ts.tagSetCountOperator != os.tagSetCountOperator || std::fabs(ts.tagSetCount - os.tagSetCount) >= 1);
    off(t.tagSymbologyOn, o.tagSymbologyOn, namesDiffer(ts.tagSymbology, os.tagSymbology));
    off(t.tagValuesOn, o.tagValuesOn, namesDiffer(ts.tagValues, os.tagValues));

    // For these switches no values are compared: having the test on in both features is enough to
    // turn it off in the target.
    for (auto sw : {&QVLIB_SYMBOLOGYSWITCHES::levelChecksumOn, &QVLIB_SYMBOLOGYSWITCHES::libraryDateOn,
                    &QVLIB_SYMBOLOGYSWITCHES::libraryChecksumOn, &QVLIB_SYMBOLOGYSWITCHES::ignoreItemTypes,
                    &QVLIB_SYMBOLOGYSWITCHES::cellTagsOn, &QVLIB_SYMBOLOGYSWITCHES::dataFieldCountOn,
                    &QVLIB_SYMBOLOGYSWITCHES::dataFieldsOn})
      if (t.*sw && o.*sw) t.*sw = 0;

    // This and the next two switches are joined: on in either feature means on in the target.
    if (o.draftByRangesOn) t.draftByRangesOn = 1;
    if (o.annotationScaleLockOn) t.annotationScaleLockOn = 1;
    if (o.cellAnnotationScaleOn) t.cellAnnotationScaleOn = 1;
    if (o.stringMergeOn) t.stringMergeOn = 0;

    // Forms the union of accepted types. Entries are set and not cleared, so a type the target
    // already accepted remains accepted.
    for (int i = 0; i < QVSYMB_ALLOWED_TYPES; ++i)
      if (o.allowedElementTypes[i]) t.allowedElementTypes[i] = 1;

    // Tag-set names: the other's members the target lacks.
    if (t.tagSetsOn && o.tagSetsOn) {
      // Target "A,B" and other "B,C" give "A,B,C": the target's order is kept and new names go to
      // the end. Names are compared exactly here, including case.
      std::string list = ts.tagSetNames;
      const auto mine = comSymbTag::listMembers(list.c_str());
      for (std::string const& m : comSymbTag::listMembers(os.tagSetNames)) {
        bool found = false;
        for (std::string const& x : mine) found = found || x == m;
        if (found || m.empty()) continue;
        if (!list.empty()) list += ",";
        list += m;
      }
      // All or nothing: if the joined names and their terminator do not fit the field, the target
      // keeps its former list instead of one with a name cut in half.
      if (list.size() < sizeof ts.tagSetNames) std::snprintf(ts.tagSetNames, sizeof ts.tagSetNames, "%s", list.c_str());
    }

    // Tag definitions.
    if (t.tagsOn && o.tagsOn && rt_stricmp(ts.tagNames, os.tagNames) != 0 && std::strcmp(ts.tagNames, "<ALL>") != 0 &&
        std::strcmp(os.tagNames, "<NONE>") != 0) {
      // "<ALL>" covers any single definition, so it replaces the target's list instead of joining
      // it.
      if (std::strcmp(os.tagNames, "<ALL>") == 0) {
        std::snprintf(ts.tagNames, sizeof ts.tagNames, "%s", "<ALL>");
      } else {
        // "<NONE>" is a marker and not a name and value pair, so it must not stay in front of the
        // pairs added below.
        std::string list = std::strcmp(ts.tagNames, "<NONE>") == 0 ? std::string() : std::string(ts.tagNames);
        const std::vector<std::string> tokens = comSymbTag::listMembers(os.tagNames);
        // Definitions are stored as two consecutive members, hence the step of two. An unpaired
        // last member is ignored: five members yield two pairs.
        for (size_t i = 0; i + 1 < tokens.size(); i += 2) {
          // The search uses the growing list, so a pair that occurs twice in the other's text is
          // added once.
          if (tagValue_findInList(tokens[i].c_str(), tokens[i + 1].c_str(), list.c_str()) >= 0) continue;
          // Quoting keeps a member that contains a comma in one piece when the list is split
          // again.
          std::string pair = comSymbTag::quoteField(tokens[i], ',') + "," + comSymbTag::quoteField(tokens[i + 1], ',');
          // Counts one character for the comma. With 240 characters in the list, a pair of 14
          // still fits and one of 15 ends the loop; later pairs are then not tried, even if
          // shorter.
          if (list.size() + 1 + pair.size() > 255) break;
          if (!list.empty()) list += ",";
          list += pair;
        }
        std::snprintf(ts.tagNames, sizeof ts.tagNames, "%s", list.c_str());
      }
    }
    return 0;
  });
}

}  // extern "C"
