// comSymbMatch: the comparison of an element's symbology record with a feature's options block,
// the per-feature cache of parsed range texts, and the first matching feature of a tree.
#include "MicroStation/Features/comSymbMatch.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "MicroStation/Features/comSymbMatchInternal.h"
#include "MicroStation/Features/comSymbRules.h"
#include "MicroStation/Features/comSymbTag.h"
#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureDefine.h"
#include "MicroStation/Features/featureTable.h"
#include "MicroStation/Features/qvSymbInternal.h"
#include "MicroStation/Features/qvSymbText.h"
#include "MicroStation/Features/symbMessages.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Watermark/watermarkRead.h"
#include "host/color/mdlColor.h"
#include "host/dgn/mdlLevel.h"
#include "platform/rt_guard.h"
#include "host/dgn/mdlModelRef.h"
#include "host/units/mdlUnits.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvElm/qvElm.h"
#include "qvLevel/qvLevel.h"
#include "qvMath/qvMath.h"
#include "qvString/qvStringDynamic.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

using comSymbRange::RangeString;

namespace comSymbMatch {
namespace {

constexpr auto kRangeLevel = QVSTRING_WILDCARD_Alternatives;  // the wildcard level of range texts

// One cached feature: the range texts it was parsed from and their parsed forms.
struct CacheEntry {
  // These are owned copies of the texts, not pointers into the options block. rangesOf compares
  // them with the block's present texts, which is how it notices that a block was edited or that
  // its address now belongs to another block.
  std::string level, colour, weight, style, scaleX, scaleY, scaleZ, textStyle, font, dimStyle;
  FeatureRanges ranges;
};

// One size range text: the text, the units it was read in and its parsed form.
struct SizeUnits {
  // When inUors is false the other fields keep these defaults, so a text read without units stays
  // valid whatever model is active. Otherwise the defaulted comparison covers all four fields, and
  // a change of working units makes the entry stale.
  bool inUors = false;
  double uorPerMaster = 0, uorPerSub = 0, modelScale = 1;
  bool operator==(SizeUnits const&) const = default;
};
struct SizeEntry {
  std::string text;
  SizeUnits units;
  comSymbRange::DoubleRanges ranges;
};

struct Cache {
  // The key is only an address and says nothing about the contents. An entry found here counts as
  // a hit only after its kept texts have been compared with the block.
  std::unordered_map<QVLIB_SYMBOLOGYDIALOG const*, CacheEntry> entries;
  std::unordered_map<const char*, SizeEntry> sizes;  // by the range text's address in its block
};

// The units a working-units range text is read in: the active model's, scaled to the model.
SizeUnits unitsFor(bool inUors, DgnModelRefP model) {
  SizeUnits u;
  u.inUors = inUors;
  if (!inUors) return u;
  u.uorPerMaster = mdlCnv_masterUnitsToUors(1);
  u.uorPerSub = mdlCnv_subUnitsToUors(1);
  DgnModelRefP active = qvDgnFile_getActiveModel();
  // The conversions above use the active model's units, so another model needs a correction
  // factor. With 10000 units per master unit in the active model and 1000 in the given one,
  // modelScale is 0.1. It stays 1 when the active model reports no positive resolution.
  if (model && model != active) {
    double activeUors = mdlModelRef_getUorPerMaster(active);
    if (activeUors > 0) u.modelScale = mdlModelRef_getUorPerMaster(model) / activeUors;
  }
  return u;
}
Cache& cache() {
  // One cache per thread, so no lock is needed. It also means that clearCache empties only the
  // calling thread's maps.
  thread_local Cache c;
  return c;
}

bool same(std::string const& kept, const char* text) { return std::strcmp(kept.c_str(), text) == 0; }

}  // namespace

// Returns the parsed ranges of a block, parsing again only when one of the ten range texts differs
// from the kept copy. The reference points into the thread's map: it lasts while other blocks are
// added, but its contents change when this block is parsed again, and it ends when the map is
// cleared.
FeatureRanges const& rangesOf(QVLIB_SYMBOLOGYDIALOG const& o) {
  auto& entries = cache().entries;
  auto it = entries.find(&o);
  if (it != entries.end() && same(it->second.level, o.levelRange) && same(it->second.colour, o.colourRange) &&
      same(it->second.weight, o.weightRange) && same(it->second.style, o.styleRange) &&
      same(it->second.scaleX, o.scaleXRange) && same(it->second.scaleY, o.scaleYRange) &&
      same(it->second.scaleZ, o.scaleZRange) && same(it->second.textStyle, o.textStyleRange) &&
      same(it->second.font, o.fontRange) && same(it->second.dimStyle, o.dimStyleRange))
    return it->second.ranges;
  // The bound is checked only when a new address is about to be added, so refreshing a known block
  // does not empty the map. The entry is fetched after the clear, because the clear ends all
  // references into the map.
  if (it == entries.end() && entries.size() >= 65536) entries.clear();  // a bound for long runs over freed blocks
  CacheEntry& e = entries[&o];
  e.level = o.levelRange;
  e.colour = o.colourRange;
  e.weight = o.weightRange;
  e.style = o.styleRange;
  e.scaleX = o.scaleXRange;
  e.scaleY = o.scaleYRange;
  e.scaleZ = o.scaleZRange;
  e.textStyle = o.textStyleRange;
  e.font = o.fontRange;
  e.dimStyle = o.dimStyleRange;
  using namespace comSymbRange;
  e.ranges.level = RangeString::parse(o.levelRange, kLevelBounds, kRangeLevel, false, false);
  e.ranges.colour = RangeString::parse(o.colourRange, kColourBounds, kRangeLevel, false, false);
  e.ranges.weight = RangeString::parse(o.weightRange, kWeightBounds, kRangeLevel, false, false);
  e.ranges.style = RangeString::parse(o.styleRange, kStyleBounds, kRangeLevel, true, false);
  // The scale texts are plain factors and are parsed without units or a model, so they can be kept
  // here by text alone. Size texts depend on working units and go through sizeRangesOf instead.
  e.ranges.scaleX = DoubleRanges::parse(o.scaleXRange, false, nullptr);
  e.ranges.scaleY = DoubleRanges::parse(o.scaleYRange, false, nullptr);
  e.ranges.scaleZ = DoubleRanges::parse(o.scaleZRange, false, nullptr);
  constexpr auto kNames = QVSTRING_WILDCARD_Level(3);
  e.ranges.textStyle = RangeString::parse(o.textStyleRange, kLevelBounds, kNames, false, false);
  e.ranges.font = RangeString::parse(o.fontRange, kLevelBounds, kNames, false, false);
  e.ranges.dimStyle = RangeString::parse(o.dimStyleRange, kLevelBounds, kNames, false, false);
  return e.ranges;
}

// Callers must pass the range text where it lies in the options block. A temporary copy would have
// another address and so get an entry of its own. A hit needs equal text and equal units, since
// the same text stands for other distances once the active model or its resolution changes. The
// reference ends when the map is cleared, as can happen when a further text is added.
comSymbRange::DoubleRanges const& sizeRangesOf(QVLIB_SYMBOLOGYDIALOG const& o, const char* text, bool inUors,
                                               DgnModelRefP model) {
  (void)o;  // the text lies in the block: its address names the block and the field
  auto& sizes = cache().sizes;
  SizeUnits const units = unitsFor(inUors, model);
  auto it = sizes.find(text);
  if (it != sizes.end() && it->second.units == units && same(it->second.text, text)) return it->second.ranges;
  if (it == sizes.end() && sizes.size() >= 65536) sizes.clear();
  SizeEntry& e = sizes[text];
  e.text = text;
  e.units = units;
  e.ranges = comSymbRange::DoubleRanges::parse(text, inUors, model);
  return e.ranges;
}

// Ends the references that rangesOf and sizeRangesOf have handed out on this thread, so it must
// not be called while a comparison still uses them.
void clearCache() {
  cache().entries.clear();
  cache().sizes.clear();
}

MatchWeights configuredWeights() {
  auto const& c = gSettings.config;
  MatchWeights w;
  w.level = c.byWeightingLevelName, w.colour = c.byWeightingColour, w.weight = c.byWeightingWeight;
  w.style = c.byWeightingStyle, w.cellName = c.byWeightingCellName, w.textStyle = c.byWeightingTextstyle;
  w.textHeight = c.byWeightingTextheight, w.dimensionStyle = c.byWeightingDimensionstyle;
  return w;
}

namespace {


// The symbology of a level that stands in for ByLevel values in likeness scores.
struct LevelValues {
  int32_t colour = 0, weight = 0;
  std::string style;
};
// Gives the level's colour, weight and style for scoring a ByLevel value against a plain one. When
// the name is not found, or its symbology cannot be read, the result is colour 0, weight 0 and an
// empty style.
LevelValues levelValues(const char* name, DgnModelRefP model) {
  LevelValues v;
  LevelId id = 0;
  DgnModelRefP holder = nullptr;
  if (qvLevel_getIdFromNameExt(&id, wide(name).c_str(), model, &holder, true, true) != 0) return v;
  // The lookup may name another model as the holder of the level. The id has to be read in that
  // model, and the given model serves only when no holder was returned.
  if (!holder) holder = model;
  UInt32 colour = 0, weight = 0;
  Int32 style = 0;
  if (mdlLevel_getSymbology(&colour, &style, &weight, nullptr, nullptr, nullptr, nullptr, holder, id) != 0) return v;
  v.colour = int32_t(colour);
  v.weight = int32_t(weight);
  v.style = qvSymb::styleText(style, holder);
  return v;
}

// Within one first-match walk the element's level text is the same for every feature whose
// level range is of the same kind (level codes or names), so the walk keeps it; outside a walk
// it is made at every comparison.
struct WalkMemo {
  // active is switched on and off by the Scope in qvSymb_findMatchingFeatureExt, while valid says
  // whether text belongs to the name, model and kind stored beside it. Both are reset at the start
  // of a walk, because the next element may have another level.
  bool active = false, valid = false, numeric = false;
  std::string name;
  DgnModelRefP model = nullptr;
  std::u16string text;
};
WalkMemo& walkMemo() {
  thread_local WalkMemo memo;
  return memo;
}
std::u16string levelTextFor(RangeString const& range, const char* levelName, DgnModelRefP model,
                            std::u16string* scratch) {
  WalkMemo& m = walkMemo();
  // Without a walk the text is made anew in the caller's scratch string. Inside one it is kept
  // until the kind of range, the model or the level name changes, so features that alternate
  // between code ranges and name ranges cause it to be made again at each change.
  if (!m.active) return *scratch = comSymbRange::levelText(range, levelName, model);
  if (!m.valid || m.numeric != range.isNumericList() || m.model != model || m.name != levelName) {
    m.text = comSymbRange::levelText(range, levelName, model);
    m.numeric = range.isNumericList(), m.model = model, m.name = levelName, m.valid = true;
  }
  return m.text;
}

bool isIndex(int32_t c) { return c >= 0 && c <= 255; }
// ByLevel and ByCell are marks and not colours, so they are excluded before the index test. What
// then lies outside 0 to 255 is compared by its RGB.
bool isTrueColour(int32_t c) { return c != QVSYMB_COLOUR_BYLEVEL && c != QVSYMB_COLOUR_BYCELL && !isIndex(c); }

// The RGB of a colour in the model, or the record's own RGB when the model has none for it.
RgbColorDef rgbOf(int32_t colour, uint8_t const (&recordRgb)[3], DgnModelRefP model) {
  RgbColorDef rgb{};
  // Negative values are kept from the lookup because the cast to UInt32 would turn them into large
  // raw colours. They take the RGB stored in the record instead.
  if (colour >= 0 && mdlColor_rgbColorFromRawColor(&rgb, UInt32(colour), model) == 0) return rgb;
  rgb.red = recordRgb[0];
  rgb.green = recordRgb[1];
  rgb.blue = recordRgb[2];
  return rgb;
}
bool sameRgb(RgbColorDef const& a, RgbColorDef const& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


bool angleTest(Run& r, bool switchOn, double f, double e, WCharCP textId, int32_t QVLIB_MISMATCHFLAGS::*flag) {
  if (!switchOn) return false;
  if (std::fabs(f - e) <= 0.25 + 1e-9) {
    r.pass();
    return false;
  }
  r.text(textId, f);
  return r.fail(flag, r.score ? comSymbMatch_getDoubleScore(f, e) : 0);
}

// The tag tests (13 to 17); true when the comparison ends.
bool tagTests(Run& r, QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, DgnModelRefP model) {
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  comSymbTag::TagSetDefinitions const& defs = comSymbTag::hostDefinitions(model);
  if (onByte(sw.tagCountOn)) {
    long ec = std::lround(e.tagSetCount), fc = std::lround(f.tagSetCount);
    if (qvMath_matchIntByOperator(int(ec), f.tagSetCountOperator, int(fc))) {
      r.pass();
    } else {
      r.text(symbText::kMatchTagSetCount, int(fc));
      if (r.fail(&QVLIB_MISMATCHFLAGS::tagCountOn,
                 r.score ? comSymbMatch_getUIntScore(uint32_t(fc), uint32_t(ec), 256) : 0))
        return true;
    }
  }
  if (onByte(sw.tagSetsOn)) {
    // The test runs from the element to the feature: each set on the element must be in the
    // feature's list, compared with case. With A and B listed, an element with A alone passes, one
    // with no sets passes too, and one with A and C fails on C. Only the first unlisted set is
    // reported.
    std::vector<std::string> featureSets = comSymbTag::listMembers(f.tagSetNames);
    bool passed = true;
    for (std::string const& set : comSymbTag::listMembers(e.tagSetNames)) {
      bool found = false;
      for (std::string const& m : featureSets) found = found || m == set;
      if (found) continue;
      passed = false;
      if (r.list) r.text(symbText::kMatchTagSet, wide(set.c_str()).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::tagSetsOn,
                 r.score ? comSymbMatch_getListStringScore(f.tagSetNames, set.c_str(), true, '`', '"') : 0))
        return true;
      break;
    }
    if (passed) r.pass();
  }
  if (onByte(sw.tagsOn)) {
    std::string missingSet, missingTag;
    bool missing = false;
    int likeness = 0;
    // Nothing is required here, so missing stays false and the test counts as passed below.
    if (std::strcmp(f.tagNames, "<NONE>") == 0) {
    } else if (std::strcmp(f.tagNames, "<ALL>") == 0) {
      int found = 0, total = 0;
      for (std::string const& set : comSymbTag::listMembers(f.tagSetNames)) {
        std::vector<comSymbTag::TagDefinition> tags;
        // Sets without a definition add nothing to the total. The break further down leaves only
        // the current set, so later sets are still counted and the last one with a gap is the one
        // named. With sets of 3 and 2 tags and only the second tag of the first set missing, found
        // is 1 + 2 and the likeness 300 / 5 = 60. The cap of 99 keeps a miss below a full score.
        if (!defs.get(set, &tags)) continue;
        total += int(tags.size());
        for (auto const& t : tags) {
          if (comSymbTag::findTagIndex(set.c_str(), t.name.c_str(), e.tagNames, e.tagSetNames, defs) < 0) {
            missing = true, missingSet = set, missingTag = t.name;
            break;
          }
          ++found;
        }
      }
      if (missing) likeness = std::min(99, total ? found * 100 / total : 0);
    } else {
      std::vector<std::string> pairs = comSymbTag::listMembers(f.tagNames);
      // The list alternates set name and tag name, so members are read in twos and a last name
      // without a partner is ignored. A pair with an empty tag name requires nothing.
      for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (pairs[i + 1].empty()) continue;
        if (comSymbTag::findTagIndex(pairs[i].c_str(), pairs[i + 1].c_str(), e.tagNames, e.tagSetNames, defs) >= 0)
          continue;
        missing = true, missingSet = pairs[i], missingTag = pairs[i + 1];
        if (r.score) likeness = comSymbMatch_getListStringScore(f.tagNames, missingTag.c_str(), true, ',', '"');
        break;
      }
    }
    if (!missing) {
      r.pass();
    } else {
      if (r.list) r.text(symbText::kMatchRequiredTag, wide(missingSet.c_str()).c_str(), wide(missingTag.c_str()).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::tagsOn, likeness)) return true;
    }
  }
  // An element without tags passes over the symbology and value tests entirely: they add neither a
  // pass nor a mismatch.
  bool hasTags = e.tagSetCount > 0 || e.tagNames[0];
  if (onByte(sw.tagSymbologyOn) && hasTags && e.tagSymbology[0]) {
    // The nested comparison adds its own texts and weights to r.list and r.score. A failure here
    // therefore only clears ok and sets the flag; going through r.fail as well would count it
    // twice. A match is still refused when tagSymbologyMismatch is zero or more, since a pass
    // needs a negative value there.
    if (comSymbMatch_tagSymbology(f.tagSymbology, e.tagSymbology, r.list, r.drawScale, r.tolUors, r.errScale,
                                  r.multiScaleList, r.useRanges, r.score, model)) {
      if (e.tagSymbologyMismatch >= 0) {
        r.ok = false;
        if (r.flags) r.flags->tagSymbologyOn = 1;
        if (r.stopAtFirst) return true;
        r.text(symbText::kTagSymbology, symbText::kTagSymbologyMultiple);
      } else {
        r.pass();
      }
    } else {
      r.ok = false;
      if (r.flags) r.flags->tagSymbologyOn = 1;
      if (r.stopAtFirst) return true;
    }
  }
  if (onByte(sw.tagValuesOn) && hasTags) {
    comSymbTag::TagRequirements req;
    req.tagSetNames = f.tagSetNames;
    req.requiredTags = f.tagNames;
    req.tagValues = f.tagValues;
    req.requiredTagsOn = onByte(sw.tagsOn);
    req.wildcardLevel = f.tagRegex;
    if (!comSymbTag::matchTagValues(req, e, r.list, r.score, r.stopAtFirst, defs)) {
      r.ok = false;
      if (r.flags) r.flags->tagValuesOn = 1;
      if (r.stopAtFirst) return true;
    }
  }
  return false;
}

// Runs the tests in a fixed order against one Run, which gathers texts, flags and scores. A failed
// test ends the comparison when r.fail or failSlot returns true; otherwise the remaining tests
// still run so that all mismatches are listed. The answer at the end is r.ok, so a helper's false
// may be passed over as long as the Run has recorded it.
bool match(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r) {
  [[maybe_unused]] double const drawScale = r.drawScale, tolUors = r.tolUors, errScale = r.errScale;
  [[maybe_unused]] WCharCP const multiScaleList = r.multiScaleList;
  [[maybe_unused]] bool const useRanges = r.useRanges;
  DgnModelRefP const model = r.model;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QVLIB_ELEMENTSYMBOLOGY const& f = o.symbology;
  auto const& config = gSettings.config;
  int const ft = o.featureType;

  // The element-type gate.
  int const t = e.elementType;
  auto allowed = [&](int type) { return type >= 0 && type < QVSYMB_ALLOWED_TYPES && sw.allowedElementTypes[type]; };
  // A shared cell checked against a feature made from a normal cell, or the reverse, is let
  // through the gate even though its type is not allowed. The cell case below can then name the
  // sharing as the mismatch instead of reporting an unsupported type.
  bool const sharingDiffers =
      (t == MSELM_TYPE_SharedCell && f.elementType == MSELM_TYPE_CellHeader && !allowed(MSELM_TYPE_SharedCell)) ||
      (t == MSELM_TYPE_CellHeader && f.elementType == MSELM_TYPE_SharedCell && !allowed(MSELM_TYPE_CellHeader));
  // This refusal ends the comparison even when all mismatches are wanted, since the tests below
  // make no sense for a type the feature does not take.
  if (!sharingDiffers && (t < 1 || t > 110 || !allowed(t))) {
    r.text(symbText::kMatchUnsupported, t);
    return false;
  }

  LevelValues fLevel, eLevel;
  // The level lookups serve likeness scores only. A plain yes-or-no comparison leaves the defaults
  // in place and does not read them for a result.
  if (r.score) fLevel = levelValues(f.levelName, model), eLevel = levelValues(e.levelName, model);
  bool const note = ft == FEATURE_TYPE_Note && (t == 17 || t == 7);
  // For a graphic cell, cell and any-type features leave out the cell's own colour, weight and
  // style. mayMatch uses the same condition and has to change together with this one, or it would
  // refuse elements that are accepted here.
  bool const gfxSkip = (ft == FEATURE_TYPE_Cell || ft == FEATURE_TYPE_Any) && feature_isGfxCell(&e);
  FeatureRanges const* ranges = useRanges ? &rangesOf(o) : nullptr;
  WChar value[QVSYMB_LEVELTEXT_SIZE];

  // 1 level.
  std::u16string scratch;
  if (on(sw.levelOn)) {
    int w = r.weights.level;
    // An exact name scores 100 and a range hit 99, so a feature naming the level itself ranks
    // above one that only covers it. The colour, weight and style tests follow the same scale.
    if (strcasecmp(e.levelName, f.levelName) == 0) {
      r.pass(100, w);
    } else if (ranges && on(sw.levelRangeOn) && !ranges->level.empty() &&
               ranges->level.matchValue(levelTextFor(ranges->level, e.levelName, model, &scratch).c_str())) {
      r.pass(99, w);
    } else {
      if (r.list) r.text(symbText::kMatchLevel, wide(f.levelName).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::levelOn, r.score ? comSymbMatch_getStringScore(f.levelName, e.levelName, false) : 0,
                 w))
        return false;
    }
  }

  // 2 colour, 3 text colour.
  auto colourTest = [&](int32_t fc, WCharCP textId, int32_t QVLIB_MISMATCHFLAGS::*flag) {
    int w = r.weights.colour;
    int32_t c = e.colour;
    int result = 0;  // 0 fail, 100 or 99 pass
    // With a true colour on either side only the RGB values decide, and the colour range is not
    // asked. An index whose table colour equals the true colour passes with 100.
    if (isTrueColour(c) || isTrueColour(fc)) {
      if (sameRgb(rgbOf(c, e.rgb, model), rgbOf(fc, f.rgb, model))) result = 100;
    } else if (c == fc) {
      result = 100;
    } else {
      bool candidate = isIndex(c) && isIndex(fc) && config.bCheckRgbColourMatch &&
                       sameRgb(rgbOf(c, e.rgb, model), rgbOf(fc, f.rgb, model));
      // An active range replaces the RGB result instead of adding to it. Element colour 3 and
      // feature colour 5 with equal RGB pass with 99 when no range is on, but fail when the range
      // does not contain 3.
      if (ranges && on(sw.colourRangeOn))
        candidate = ranges->colour.matchValue(comSymbRange::colourText(c).c_str());
      if (candidate) result = 99;
    }
    if (result) {
      r.pass(result, w);
      return false;
    }
    if (r.list) qvSymb_getColourAsString(value, fc);
    if (textId == symbText::kMatchValue) r.text(textId, symbText::kMatchColour, value);
    else r.text(textId, value);
    return r.fail(flag, r.score ? comSymbMatch_getColourScore(fc, c, fLevel.colour, eLevel.colour, true) : 0, w);
  };
  if (on(sw.colourOn) && !gfxSkip && colourTest(f.colour, symbText::kMatchValue, &QVLIB_MISMATCHFLAGS::colourOn))
    return false;
  if (on(sw.textColourOn) && note &&
      colourTest(f.textColour, symbText::kMatchTextColour, &QVLIB_MISMATCHFLAGS::dimTextColourOn))
    return false;

  // 4 weight.
  bool const textWeight = note && on(sw.dimTextWeightOn);
  if ((on(sw.weightOn) && !gfxSkip) || textWeight) {
    int w = r.weights.weight;
    int32_t fw = textWeight ? f.dimTextWeight : f.weight;
    if (e.weight == fw) {
      r.pass(100, w);
    } else if (ranges && on(sw.weightRangeOn) &&
               ranges->weight.matchValue(comSymbRange::weightText(e.weight).c_str())) {
      r.pass(99, w);
    } else {
      if (r.list) qvSymb_getWeightAsString(value, fw);
      if (textWeight) r.text(symbText::kMatchTextWeight, value);
      else r.text(symbText::kMatchValue, symbText::kMatchWeight, value);
      if (r.fail(textWeight ? &QVLIB_MISMATCHFLAGS::dimTextWeightOn : &QVLIB_MISMATCHFLAGS::weightOn,
                 r.score ? comSymbMatch_getWeightScore(fw, e.weight, fLevel.weight, eLevel.weight) : 0, w))
        return false;
    }
  }

  // 5 line style, 6 line-style scale.
  bool const styleTest = on(sw.styleOn) && !gfxSkip;
  if (styleTest) {
    int w = r.weights.style;
    if (comSymbMatch_matchStyles(e.lineStyle, f.lineStyle)) {
      r.pass(100, w);
    } else if (ranges && on(sw.styleRangeOn) &&
               ranges->style.matchValue(comSymbRange::styleText(e.lineStyle).c_str())) {
      r.pass(99, w);
    } else {
      if (r.list) r.text(symbText::kMatchValue, symbText::kMatchStyle, wide(f.lineStyle).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::styleOn,
                 r.score ? comSymbMatch_getLineStyleScore(f.lineStyle, e.lineStyle, fLevel.style.c_str(),
                                                          eLevel.style.c_str())
                         : 0,
                 w))
        return false;
    }
  }
  // The scale is tested only when the style test itself ran and the element has a custom line
  // style. It does not depend on the style having matched, so both mismatches can appear in one
  // list.
  if (styleTest && on(sw.lineStyleScaleOn) && qvSymb_isCustomLineStyle(wide(e.lineStyle).c_str())) {
    bool byDrawScale = f.lineStyleScaleMode != 0;
    comSymbRange::MultiScales scales =
        comSymbRange::MultiScales::parse(byDrawScale ? multiScaleList : nullptr);
    int likeness = 0;
    double es = e.lineStyleScale, fs = f.lineStyleScale;
    // A drawing scale and the list of several scales count only when the feature's mode asks for
    // them; otherwise the factor is 1 and the list is empty. The two extra conditions treat scales
    // 0 and 1 as equal in both directions.
    bool hit = comSymbRange::matchTwoDoublesInRangeWithMultiScale(es, fs, nullptr, byDrawScale ? drawScale : 1,
                                                                   scales, tolUors, errScale, nullptr, false,
                                                                   &likeness, model) ||
               (es == 1 && fs == 0) || (es == 0 && fs == 1);
    if (hit) {
      r.pass(99);
    } else {
      // As many decimals as the active design file's resolution gives (10000 units: four).
      double uors = qvSymb::uorsPerMaster(mdlModelRef_getActive());
      int decimals = uors > 0 ? int(std::floor(std::log10(uors) + 1e-9)) : 0;
      r.text(symbText::kMatchStyleScale, decimals, es);
      if (r.fail(&QVLIB_MISMATCHFLAGS::lineStyleScaleOn, likeness)) return false;
    }
  }

  // 7 design/model.
  if (on(sw.modelNameOn)) {
    if (qvDgnFile_isFileNameModelNameInList(wide(e.fileModelName).c_str(), wide(f.fileModelName).c_str(),
                                            QVSTRING_WILDCARD_Level(3))) {
      r.pass();
    } else {
      if (r.list) r.text(symbText::kMatchDesignModel, wide(f.fileModelName).c_str());
      if (r.fail(&QVLIB_MISMATCHFLAGS::modelNameOn,
                 r.score ? comSymbMatch_getStringScore(f.fileModelName, e.fileModelName, true) : 0))
        return false;
    }
  }

  // 8 class.
  if (on(sw.classOn)) {
    if (e.elementClass == f.elementClass) {
      r.pass();
    } else {
      if (r.list) qvSymb_getClassAsString(value, f.elementClass);
      r.text(symbText::kMatchClass, value);
      if (r.fail(&QVLIB_MISMATCHFLAGS::classOn)) return false;
    }
  }

  // 9 maximum size.
  if (on(sw.sizeOn)) {
    // One switch selects whether the limit is in kilobytes or in components, and both sides are
    // read in that unit. The feature's value is an upper limit, so an element exactly at it
    // passes.
    bool kB = onByte(sw.sizeIsMemory);
    double v = kB ? e.sizeKB : e.componentCount, max = kB ? f.sizeKB : f.componentCount;
    if (v <= max) {
      r.pass();
    } else {
      r.text(kB ? symbText::kMatchSizeKB : symbText::kMatchSizeComponents, v, max);
      if (r.fail(&QVLIB_MISMATCHFLAGS::sizeOn, r.score ? comSymbMatch_getDoubleScore(max, v) : 0)) return false;
    }
  }

  // 10 graphic group.
  if (on(sw.graphicGroupOn)) {
    if (e.graphicGroup == f.graphicGroup) {
      r.pass();
    } else {
      // The smaller group is taken from the larger because the difference is unsigned and would
      // wrap the other way round. Groups 100 and 16484 differ by 16384, which gives (65536 -
      // 16384) * 100 / 65536 = 75 as the likeness.
      uint32_t d = e.graphicGroup > f.graphicGroup ? e.graphicGroup - f.graphicGroup : f.graphicGroup - e.graphicGroup;
      r.text(symbText::kMatchGraphicGroup, int(f.graphicGroup));
      if (r.fail(&QVLIB_MISMATCHFLAGS::graphicGroupOn, int((65536u - d) * 100u / 65536u))) return false;
    }
  }

  // 11 attribute, 12 attribute contents.
  if (on(sw.attributeOn)) {
    if (e.attributeId == f.attributeId) {
      r.pass();
    } else {
      if (e.attributeId == 0) r.text(symbText::kMatchNoAttribute);
      else r.text(symbText::kMatchAttribute, int(f.attributeId));
      if (r.fail(&QVLIB_MISMATCHFLAGS::attributeOn)) return false;
    }
    // The contents are compared even when the attribute id did not match, provided the comparison
    // goes on. The callee receives r.list, so no text is added here when the contents differ.
    if (on(sw.attributeDataOn)) {
      if (comSymb_matchUserDataContents(f.attributeData, f.attributeLength, e.attributeData, e.attributeLength,
                                        f.attributeMatchMode, r.list)) {
        r.pass();
      } else if (r.fail(&QVLIB_MISMATCHFLAGS::attributeDataOn)) {
        return false;
      }
    }
  }

  // 13 to 17 tags, 18 item types.
  bool const component = (e.elementHeader.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0;
  // Components of complex elements skip the tag tests, whatever the tag switches say. The item
  // type test below has no such exception.
  if (config.bCheckAttachedTags && !component && tagTests(r, o, e, model)) return false;
  if (config.bCheckItemtypes && !on(sw.ignoreItemTypes) && f.itemTypes[0]) {
    if (!comSymbMatch_itemTypesExt(f.itemTypes, &e, r.list, r.score, r.stopAtFirst)) {
      r.ok = false;
      if (r.flags) QVSYMB_FLAG_itemTypes(*r.flags) = 1;
      if (r.stopAtFirst) return false;
    }
  }

  // 19 to 21 angles.
  if (ft == FEATURE_TYPE_Cell || ft == FEATURE_TYPE_Text) {
    if (angleTest(r, on(sw.angleXOn), f.xAngle, e.xAngle, symbText::kMatchAngleX, &QVLIB_MISMATCHFLAGS::angleXOn) ||
        angleTest(r, on(sw.angleYOn), f.yAngle, e.yAngle, symbText::kMatchAngleY, &QVLIB_MISMATCHFLAGS::angleYOn) ||
        angleTest(r, on(sw.angleZOn), f.zAngle, e.zAngle, symbText::kMatchAngleZ, &QVLIB_MISMATCHFLAGS::angleZOn))
      return false;
  }

  // Type-specific tests.
  switch (ft) {
    case FEATURE_TYPE_Cell:
      if (!matchCell(o, e, r) && r.stopAtFirst)
        return false;
      if (sharingDiffers) {
        r.text(t == 2 ? symbText::kMatchCellNotShared : symbText::kMatchCellShared);
        // sharingDiffers holds for just two element types, so one choice on t picks the right text
        // and flag. The slot is null when the caller asked for no flags, because there is then
        // nothing to point into.
        if (r.failSlot(r.flags ? (t == 2 ? &QVSYMB_FLAG_cellNotShared(*r.flags) : &QVSYMB_FLAG_cellShared(*r.flags))
                               : nullptr))
          return false;
      }
      break;
    case FEATURE_TYPE_Shape:
      // An open element fails a shape feature, and when the comparison goes on it still falls
      // through to the fill tests, which shapes share with linear features.
      if (e.isOpen) {
        r.text(symbText::kMatchNotClosed);
        if (r.failSlot(nullptr)) return false;
      }
      [[fallthrough]];
    case FEATURE_TYPE_Linear:
      if (on(sw.fillOn)) {
        // Both values are reduced to filled or not filled, so different nonzero values count as
        // equal.
        if ((e.filled != 0) == (f.filled != 0)) {
          r.pass();
        } else {
          r.text(symbText::kMatchFillType, (f.filled ? symbText::kMatchFilled : symbText::kMatchNone));
          if (r.fail(&QVLIB_MISMATCHFLAGS::fillOn)) return false;
        }
      }
      if (on(sw.fillColourOn)) {
        if (e.fillColour == f.fillColour) {
          r.pass();
        } else {
          if (r.list) qvSymb_getColourAsString(value, f.fillColour);
          r.text(symbText::kMatchFillColour, value);
          if (r.fail(&QVLIB_MISMATCHFLAGS::fillColourOn,
                     r.score ? comSymbMatch_getColourScore(f.fillColour, e.fillColour, 0, 0, true) : 0))
            return false;
        }
      }
      break;
    case FEATURE_TYPE_Text:
    case FEATURE_TYPE_Note:
      if (ft == FEATURE_TYPE_Text || t == 17 || t == 7 || t == 2) {
        LevelSymbology levels{fLevel.colour, eLevel.colour};
        if (!matchText(o, e, r, levels) && r.stopAtFirst)
          return false;
      }
      break;
    case FEATURE_TYPE_Hatch: {
      LevelSymbology levels{fLevel.colour, eLevel.colour, fLevel.weight, eLevel.weight, fLevel.style.c_str(),
                            eLevel.style.c_str()};
      if (!matchHatch(o, e, r, levels) && r.stopAtFirst)
        return false;
      break;
    }
    case FEATURE_TYPE_3DObject:
      if ((t == 2 || t == 35) && !(e.cellFlags & QVSYMB_CELL_3D)) {
        r.text(symbText::kMatch3DObject);
        if (r.failSlot(nullptr)) return false;
      }
      break;
    default:
      break;
  }
  // The dimension tests come last.
  if (ft == FEATURE_TYPE_Dimension || (ft == FEATURE_TYPE_Note && (t == 33 || t == 2))) {
    LevelSymbology levels{fLevel.colour, eLevel.colour, 0, 0, fLevel.style.c_str(), eLevel.style.c_str()};
    if (!matchDim(o, e, r, levels) && r.stopAtFirst)
      return false;
  }
  return r.ok;
}

// The first-match walk. Each feature the walk tests gets a compact record of the tests that
// can refuse an element without its full options: the element-type gate, and the level name,
// colour and weight where no range or other rule can accept a different value. A refusal there
// is a refusal of comSymb_match (its tests all have to pass, and which one fails first does not
// change a yes-or-no answer); whatever passes is compared in full.
struct Candidate {
  QVLIB_SYMBOLOGYFEATURE* record;
  uint64_t types[2];  // allowed host element types 0..127
  int32_t elementType;  // the feature's own element type (shared and normal cells)
  int32_t featureType;
  uint64_t levelKey;  // the level name interned without case
  int32_t colour, weight;
  bool levelOn, levelRange, colourOn, colourRange, weightOn, weightRange;
};

// One key per level name, equal for names strcasecmp calls equal.
uint64_t levelKeyOf(const char* name) {
  uint64_t h = 1469598103934665603ull;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    h = (h ^ uint64_t(std::tolower(*p))) * 1099511628211ull;
  return h;
}

Candidate candidateOf(QVLIB_SYMBOLOGYFEATURE* record) {
  QVLIB_SYMBOLOGYDIALOG const& o = record->options;
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  Candidate c{};
  c.record = record;
  // Each type takes one bit: type 35 is bit 35 of the first word, type 66 is bit 2 of the second.
  // Two words cover types 0 to 127, so QVSYMB_ALLOWED_TYPES must not exceed 128.
  for (int t = 0; t < QVSYMB_ALLOWED_TYPES; ++t)
    if (sw.allowedElementTypes[t]) c.types[t / 64] |= uint64_t(1) << (t % 64);
  c.elementType = o.symbology.elementType;
  c.featureType = o.featureType;
  c.levelOn = on(sw.levelOn);
  c.levelRange = on(sw.levelRangeOn) && o.levelRange[0];
  c.levelKey = c.levelOn ? levelKeyOf(o.symbology.levelName) : 0;
  c.colourOn = on(sw.colourOn);
  c.colourRange = on(sw.colourRangeOn);
  c.colour = o.symbology.colour;
  c.weightOn = on(sw.weightOn);
  c.weightRange = on(sw.weightRangeOn);
  c.weight = o.symbology.weight;
  return c;
}

// Used both when a tree is walked directly and when its compact array is made, so the two ways try
// the same features. Groups, separators and features of unknown type are passed over.
bool isWalked(QVLIB_SYMBOLOGYFEATURE const* record) {
  if (feature_isGroup(record)) return false;
  int ft = record->options.featureType;
  return ft != FEATURE_TYPE_Unknown && ft != FEATURE_TYPE_Separator;
}

// The element's side of the compact tests, and the arguments of the full comparison.
struct FindArgs {
  QVLIB_ELEMENTSYMBOLOGY const* element;
  bool useRanges;
  double drawScale, tolUors, errScale;
  WCharCP multiScaleList;
  DgnModelRefP model;
  // Only the compact view compares this key. QuickRefusal leaves it at 0, which does no harm
  // because its record view compares the level names directly.
  uint64_t levelKey = 0;
  bool gfxCell = false, rgbColours = false;
};

// The compact tests read from the compact record.
struct CompactView {
  Candidate const& c;
  bool allows(int t) const { return t >= 0 && t < 128 && (c.types[t / 64] >> (t % 64) & 1); }
  int32_t elementType() const { return c.elementType; }
  int32_t featureType() const { return c.featureType; }
  bool levelOn() const { return c.levelOn; }
  bool levelRange() const { return c.levelRange; }
  bool levelDiffers(FindArgs const& a) const { return c.levelKey != a.levelKey; }
  bool colourOn() const { return c.colourOn; }
  bool colourRange() const { return c.colourRange; }
  int32_t colour() const { return c.colour; }
  bool weightOn() const { return c.weightOn; }
  bool weightRange() const { return c.weightRange; }
  int32_t weight() const { return c.weight; }
};
// The same tests read from the record itself (a walk outside a session).
struct RecordView {
  // Holds a reference only, so the options must outlive the view. Its answers have to agree with
  // those of CompactView: if they differed, the feature found could depend on how often a tree has
  // been walked.
  QVLIB_SYMBOLOGYDIALOG const& o;
  bool allows(int t) const { return t >= 0 && t < QVSYMB_ALLOWED_TYPES && o.switches.allowedElementTypes[t]; }
  int32_t elementType() const { return o.symbology.elementType; }
  int32_t featureType() const { return o.featureType; }
  bool levelOn() const { return on(o.switches.levelOn); }
  bool levelRange() const { return on(o.switches.levelRangeOn) && o.levelRange[0]; }
  bool levelDiffers(FindArgs const& a) const { return strcasecmp(o.symbology.levelName, a.element->levelName) != 0; }
  bool colourOn() const { return on(o.switches.colourOn); }
  bool colourRange() const { return on(o.switches.colourRangeOn); }
  int32_t colour() const { return o.symbology.colour; }
  bool weightOn() const { return on(o.switches.weightOn); }
  bool weightRange() const { return on(o.switches.weightRangeOn); }
  int32_t weight() const { return o.symbology.weight; }
};

// False when the compact tests refuse the element (as match() would).
template <typename View>
bool mayMatch(View const& f, FindArgs const& a) {
  // Only a false result is final. A true one means that these tests could not refuse the element
  // and that comSymb_match has to decide.
  QVLIB_ELEMENTSYMBOLOGY const& e = *a.element;
  int const t = e.elementType;
  bool const sharingDiffers =
      (t == MSELM_TYPE_SharedCell && f.elementType() == MSELM_TYPE_CellHeader && !f.allows(MSELM_TYPE_SharedCell)) ||
      (t == MSELM_TYPE_CellHeader && f.elementType() == MSELM_TYPE_SharedCell && !f.allows(MSELM_TYPE_CellHeader));
  if (!sharingDiffers && (t < 1 || t > 110 || !f.allows(t))) return false;
  // A differing level is final only when no range can admit it. With ranges in use and a non-empty
  // range text, the feature goes on to the full comparison.
  if (f.levelOn() && !(a.useRanges && f.levelRange()) && f.levelDiffers(a)) return false;
  int const ft = f.featureType();
  bool const gfxSkip = (ft == FEATURE_TYPE_Cell || ft == FEATURE_TYPE_Any) && a.gfxCell;
  // Only two differing indexes are refused, and only when neither an equal RGB nor a range could
  // still accept them. Element 3 against feature 5 is refused with both off, while true colours,
  // ByLevel and ByCell are left to the full comparison.
  if (f.colourOn() && !gfxSkip && e.colour != f.colour() && isIndex(e.colour) && isIndex(f.colour()) &&
      !a.rgbColours && !(a.useRanges && f.colourRange()))
    return false;
  bool const note = ft == FEATURE_TYPE_Note;  // a note may test its text weight instead
  if (f.weightOn() && !gfxSkip && !note && e.weight != f.weight() && !(a.useRanges && f.weightRange())) return false;
  return true;
}

bool fullMatch(QVLIB_SYMBOLOGYFEATURE* record, FindArgs const& a) {
  // No list, flags or score are requested and the comparison stops at the first mismatch, so only
  // the yes or no is worked out.
  return comSymb_match(&record->options, a.element, a.drawScale, a.tolUors, a.errScale, a.multiScaleList, nullptr,
                       a.useRanges, nullptr, true, nullptr, a.model);
}

// Callback of the direct walk: 1 marks the feature as found and 0 lets the walk go on. The compact
// tests come first because they are far cheaper than the full comparison.
int testFeature(QVLIB_SYMBOLOGYFEATURE* record, void* argument) {
  auto const& a = *static_cast<FindArgs const*>(argument);
  if (!isWalked(record)) return 0;
  return mayMatch(RecordView{record->options}, a) && fullMatch(record, a) ? 1 : 0;
}

int collectCandidate(QVLIB_SYMBOLOGYFEATURE* record, void* argument) {
  if (isWalked(record)) static_cast<std::vector<Candidate>*>(argument)->push_back(candidateOf(record));
  // Returning 0 throughout keeps the walk going to the end of the tree, so the array holds the
  // walkable features in tree order.
  return 0;
}

// The open sessions of the calling thread and the trees walked in them: a tree gets its compact
// array at its kCompactFrom-th walk, when the walks to come are likely to repay making it (a
// Conform scan step that stops after a few elements walks the records themselves).
constexpr int kCompactFrom = 16;
struct WalkedTree {
  int walks = 0;
  uint64_t revision = 0;  // feature_optionsRevision when the walks began to count
  std::vector<Candidate> candidates;
};
struct Sessions {
  int depth = 0;
  bool keep = false;  // the outermost session leaves the trees' arrays for the next one
  std::unordered_map<QVLIB_SYMBOLOGYFEATURE const*, WalkedTree> trees;
};
Sessions& sessions() {
  thread_local Sessions s;
  return s;
}

// The tree's compact array, or null while the tree has been walked too few times in the session.
std::vector<Candidate> const* candidatesOf(QVLIB_SYMBOLOGYFEATURE* first) {
  WalkedTree& tree = sessions().trees[first];
  uint64_t const revision = feature_optionsRevision();
  // The compact records hold copies of option values and pointers to the features, so they are
  // worthless once options change. A new revision drops them and starts the count again, and the
  // tree is walked directly until it has earned a new array.
  if (tree.revision != revision) {
    tree.walks = 0;
    tree.revision = revision;
    tree.candidates.clear();
  }
  // Walks 1 to 15 return null, the 16th fills the array and later ones reuse it. An array that
  // stays empty is still returned as a valid pointer, which means that the tree has nothing to
  // try.
  if (++tree.walks < kCompactFrom) return nullptr;
  if (tree.walks == kCompactFrom) featureTable_modifyFeatureList(first, collectCandidate, &tree.candidates);
  return &tree.candidates;
}

}  // namespace

QuickRefusal::QuickRefusal(QVLIB_ELEMENTSYMBOLOGY const& element, bool useRanges)
    : element_(element),
      useRanges_(useRanges),
      gfxCell_(feature_isGfxCell(&element)),
      rgbColours_(gSettings.config.bCheckRgbColourMatch != 0) {}

bool QuickRefusal::mayMatch(QVLIB_SYMBOLOGYDIALOG const& options) const {
  // The scales, the list and the model are only placeholders here, since the compact tests do not
  // read them. The two flags were worked out in the constructor so that testing many features does
  // not repeat that work.
  FindArgs args{&element_, useRanges_, 1, 0, 0, nullptr, nullptr};
  args.gfxCell = gfxCell_;
  args.rgbColours = rgbColours_;
  return comSymbMatch::mayMatch(RecordView{options}, args);
}

// Meant to be compared with requiredColour: two values that are both 0 or more and differ rule the
// feature out, while -1 on either side leaves it open. An element of colour 3 rules out a feature
// requiring 5. With the RGB check on the key is -1, because different indexes may show the same
// colour.
int32_t QuickRefusal::colourKey() const { return isIndex(element_.colour) && !rgbColours_ ? element_.colour : -1; }

int32_t QuickRefusal::requiredColour(QVLIB_SYMBOLOGYDIALOG const& options, bool useRanges) {
  RecordView const f{options};
  int const ft = f.featureType();
  // As mayMatch's colour test: a cell or any-type feature passes a graphic cell's colour over.
  if (!f.colourOn() || !isIndex(f.colour()) || (useRanges && f.colourRange()) || ft == FEATURE_TYPE_Cell ||
      ft == FEATURE_TYPE_Any)
    return -1;
  return f.colour();
}

FirstMatchSession::FirstMatchSession(bool keepBetweenSessions) {
  Sessions& s = sessions();
  // Only the outermost session decides whether the arrays are kept; the argument of a nested one
  // has no effect. The state belongs to the thread, so a session must end on the thread that began
  // it.
  if (s.depth++ == 0) s.keep = keepBetweenSessions;
}
FirstMatchSession::~FirstMatchSession() {
  Sessions& s = sessions();
  // Arrays that are kept may meet changed options in the next session. candidatesOf covers this by
  // comparing the revision before it uses them.
  if (--s.depth == 0 && !s.keep) s.trees.clear();
}
}  // namespace comSymbMatch

extern "C" {

QV_EXPORT bool comSymb_match(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                             double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                             WCharP* mismatchList, bool useRanges, QVLIB_MISMATCHFLAGS* mismatchFlags,
                             bool stopAtFirst, QVLIB_MATCHSCORE* score, DgnModelRefP model) {
  if (!options || !element) return false;
  // The score is cleared at the start, so totals are not carried over from an earlier call. A
  // caller that adds up several comparisons has to pass a score of its own for each.
  if (score) *score = {};
  return rt::guarded(false, [&] {
    auto run = comSymbMatch::Run::of(mismatchList, mismatchFlags, score, stopAtFirst, drawScale, tolUors, errScale,
                                     multiScaleList, useRanges, model);
    return comSymbMatch::match(*options, *element, run);
  });
}

QV_EXPORT bool comSymbMatch_tagSymbology(const char* featureName, const char* tagSymbology, WCharP* mismatchList,
                                         double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                                         bool useRanges, QVLIB_MATCHSCORE* score, DgnModelRefP model) {
  if (!featureName || !tagSymbology) return false;
  return rt::guarded(false, [&] {
    std::u16string name = comSymbMatch::wide(featureName);
    QVLIB_SYMBOLOGYFEATURE* feature =
        feature_getByFullName(featureModel_getSettings()->loadedTree, name.c_str(), true, false);
    // A feature name that cannot be found counts as a mismatch of weight 1, not as a test left
    // out.
    if (!feature) {
      if (mismatchList) qvStringDynamic_listAppendV(mismatchList, symbText::kTagFeatureNotFound, name.c_str());
      if (score) score->mismatchWeight += 1;
      return false;
    }
    auto record = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    featureDefine_symbologyFromKeyin(record.get(), comSymbMatch::wide(tagSymbology).c_str(),
                                     FEATURE_TYPE_Text, gSettings.config.bCheckShapesaslinear != 0);
    WCharP own = nullptr;
    // comSymb_match clears the score it is given, so passing the caller's would wipe what was
    // gathered so far. The nested result goes into a separate score and is added afterwards,
    // whether or not the comparison passed.
    QVLIB_MATCHSCORE ownScore{};
    bool ok = comSymb_match(&feature->options, record.get(), drawScale, tolUors, errScale, multiScaleList, &own,
                            useRanges, nullptr, false, &ownScore, model);
    if (!ok && mismatchList) qvStringDynamic_listAppendV(mismatchList, symbText::kTagSymbology, own ? own : u"");
    // The nested mismatch list belongs to this function. Its text has been put into the caller's
    // list as a single entry by now, and it is freed on both outcomes.
    qvStringDynamic_free(&own);
    if (score) {
      score->matchWeight += ownScore.matchWeight;
      score->mismatchWeight += ownScore.mismatchWeight;
      score->scoreSum += ownScore.scoreSum;
    }
    return ok;
  });
}

// Names match without regard to case, or when both stand for ByLevel or both for ByCell in
// whatever spelling those two tests accept. A null name matches nothing, not even another null.
QV_EXPORT bool comSymbMatch_matchStyles(const char* a, const char* b) {
  if (!a || !b) return false;
  if (strcasecmp(a, b) == 0) return true;
  return rt::guarded(false, [&] {
    std::u16string wa = comSymbMatch::wide(a), wb = comSymbMatch::wide(b);
    return (comSymb_isByLevel(wa.c_str()) && comSymb_isByLevel(wb.c_str())) ||
           (comSymb_isByCell(wa.c_str()) && comSymb_isByCell(wb.c_str()));
  });
}

// Scores the text against each member of the list and returns the best. Quote characters are
// dropped and a separator between them belongs to the member: with a comma as separator, A,"B,C"
// has the members A and B,C. A zero quote character switches quoting off.
QV_EXPORT int comSymbMatch_getListStringScore(const char* list, const char* text, bool caseSensitive, char separator,
                                              char quote) {
  if (!list || !text) return 0;
  return rt::guarded(0, [&] {
    int best = 0;
    std::string member;
    bool quoted = false;
    auto flush = [&] {
      best = std::max(best, comSymbMatch_getStringScore(member.c_str(), text, caseSensitive));
      member.clear();
    };
    for (const char* p = list; *p; ++p) {
      if (quote && *p == quote) quoted = !quoted;
      else if (*p == separator && !quoted) flush();
      else member.push_back(*p);
    }
    // The last member has no separator after it and is scored here. An empty list is thus scored
    // once, as an empty member.
    flush();
    return best;
  });
}

QV_EXPORT QVLIB_SYMBOLOGYFEATURE* qvSymb_findMatchingFeatureExt(QVLIB_SYMBOLOGYFEATURE* first,
                                                                QVLIB_ELEMENTSYMBOLOGY const* element, bool useRanges,
                                                                bool useDrawScale, double drawScale, double tolUors,
                                                                double errScale, bool useMultiScale,
                                                                WCharCP multiScaleList, DgnModelRefP model) {
  if (!first || !element) return nullptr;
  return rt::guarded(static_cast<QVLIB_SYMBOLOGYFEATURE*>(nullptr), [&] {
    comSymbMatch::FindArgs args{element,  useRanges, useDrawScale ? drawScale : 1, tolUors, errScale,
                                useMultiScale ? multiScaleList : nullptr, model};
    args.levelKey = comSymbMatch::levelKeyOf(element->levelName);
    args.gfxCell = feature_isGfxCell(element);
    args.rgbColours = gSettings.config.bCheckRgbColourMatch != 0;
    // Switches the level text memo on for this walk alone. The destructor also runs when the walk
    // is left early by a match or an exception, so a text made for this element cannot reach the
    // next one.
    struct Scope {
      comSymbMatch::WalkMemo& memo = comSymbMatch::walkMemo();
      Scope() { memo.active = true, memo.valid = false; }
      ~Scope() { memo.active = false, memo.valid = false; }
    } scope;
    // Compact arrays are used only inside a session, because the end of a session is what limits
    // their life. Both ways visit the features in tree order, so they find the same first match.
    std::vector<comSymbMatch::Candidate> const* compact =
        comSymbMatch::sessions().depth > 0 ? comSymbMatch::candidatesOf(first) : nullptr;
    if (!compact) return featureTable_modifyFeatureList(first, comSymbMatch::testFeature, &args);
    for (comSymbMatch::Candidate const& c : *compact)
      if (comSymbMatch::mayMatch(comSymbMatch::CompactView{c}, args) && comSymbMatch::fullMatch(c.record, args))
        return c.record;
    return static_cast<QVLIB_SYMBOLOGYFEATURE*>(nullptr);
  });
}

}  // extern "C"

// ---- supported elements ----

extern "C" {

QV_EXPORT bool qvSymb_elmIsSupported(MSElementCP el, bool checkWatermarks, UInt32 filePos, DgnModelRefP model,
                                     bool excludeOrphanCells) {
  if (!el) return false;
  return rt::guarded(false, [&] {
    auto const& config = gSettings.config;
    int const t = el->ehdr.type;
    // Type 2 does not consult the list of supported types; it has rules of its own. For an orphan
    // cell excludeOrphanCells alone decides, and the watermark and region tests are not reached.
    if (t != 2) {
      bool listed = false;
      for (int32_t type : gSettings.runtime.iSupportedTypesA) listed = listed || type == t;
      if (!listed) return false;
    } else if (qvElm_isOrphanCell(el)) {
      if (excludeOrphanCells) return false;
    } else {
      bool isMarker = false;
      // The marker lookup needs a file position, so it is left out when filePos is 0. It also runs
      // only when the caller asks for it and watermarks are not themselves to be checked.
      if (!config.bWatermarksConform && checkWatermarks && filePos &&
          watermarkRead_isMarkerOrWatermark(filePos, model, &isMarker))
        return false;
      if (qvElm_isAssociativeRegion(el, model) && !config.bCheckPatterns) return false;
    }
    // Elements of the third-party applications only when their check is on.
    if (qvElm_hasAttributes(el)) {
      UInt16 ids[12] = {};
      int count = 0;
      qvElm_getAttributeIdList(el, ids, 12, &count);
      // The second bound keeps the loop inside the array should the reported count exceed its 12
      // places. One id of an application whose check is off is enough to refuse the element.
      for (int k = 0; k < count && k < 12; ++k) {
        switch (comSymb_getThirdPartyType(ids[k])) {
          case COMSYMB_SIG_TRIFORMA:
            if (!config.bCheckTriforma) return false;
            break;
          case COMSYMB_SIG_GEOPAK:
            if (!config.bCheckGeopak) return false;
            break;
          case COMSYMB_SIG_INROADS:
            if (!config.bCheckInroads) return false;
            break;
          default:
            break;
        }
      }
    }
    return true;
  });
}

}  // extern "C"

namespace {

bool typeIsScanned(int featureType, int hostType) {
  auto const& scan = gSettings.dialog.conform.scanType;
  bool scanned = false;
  switch (featureType) {
    case FEATURE_TYPE_Cell: scanned = scan.iCells; break;
    case FEATURE_TYPE_Linear: scanned = scan.iLinear; break;
    case FEATURE_TYPE_Shape: scanned = scan.iShape; break;
    case FEATURE_TYPE_Text: scanned = scan.iText; break;
    case FEATURE_TYPE_Note: scanned = scan.iLeader; break;
    case FEATURE_TYPE_Hatch: scanned = scan.iHatch; break;
    case FEATURE_TYPE_3DObject: scanned = scan.iSolid; break;
    case FEATURE_TYPE_Dimension: scanned = scan.iDim; break;
    // Feature types without a toggle stay unscanned, so an element that reads as one of them is
    // taken only if it is a tag and tags are scanned.
    default: break;
  }
  // Tags are scanned by their own toggle, whatever feature type they read as.
  return scanned || (scan.iTags && hostType == MSELM_TYPE_Tag);
}

}  // namespace

extern "C" {

QV_EXPORT bool qvSymb_elmIsScannedFor(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model) {
  if (!descr) return false;
  return rt::guarded(false, [&] {
    return typeIsScanned(feature_getFeatureTypeByElm(descr, filePos, model), descr->el.ehdr.type);
  });
}

// Answers from a record that has already been read. The host type is passed beside it because the
// tag toggle goes by that type and not by the feature type.
QV_EXPORT bool qvSymb_readIsScannedFor(QVLIB_ELEMENTSYMBOLOGY const* read, int hostType) {
  return rt::guarded(false, [&] { return typeIsScanned(feature_getFeatureTypeByRead(read), hostType); });
}

QV_EXPORT int qvSymb_findFirstSupported(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model, bool component,
                                        UInt32* outFilePos) {
  if (!descr || component || !qvSymb_elmIsSupported(&descr->el, false, filePos, model, false)) return 0;
  if (outFilePos) *outFilePos = filePos;
  // The nonzero value marks a find here and not a failure. outFilePos is written only in this
  // case; components and unsupported elements return 0 and leave it as it was.
  return kError;
}

}  // extern "C"
