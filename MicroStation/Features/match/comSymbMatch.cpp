// comSymbMatch: the comparison of an element's symbology record with a feature's options block,
// the per-feature cache of parsed range texts, and the first matching feature of a tree.
#include "MicroStation/Features/match/comSymbMatch.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

#include "MicroStation/Features/match/comSymbMatchInternal.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/match/comSymbTag.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbInternal.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Features/symbology/symbMessages.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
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
  // The texts are kept beside their parsed forms so that rangesOf can tell when a block has been
  // edited, or its address reused by another block, and parse again.
  std::string level, colour, weight, style, scaleX, scaleY, scaleZ, textStyle, font, dimStyle;
  FeatureRanges ranges;
};

// One size range text: the text, the units it was read in and its parsed form.
struct SizeUnits {
  // When this is false the three factors keep their defaults, so two readings without working
  // units compare equal whatever the model is.
  bool inUors = false;
  double uorPerMaster = 0, uorPerSub = 0, modelScale = 1;
  // The factors are compared exactly: the slightest change in a unit's length makes the kept
  // ranges stale and forces a new parse.
  bool operator==(SizeUnits const&) const = default;
};
struct SizeEntry {
  std::string text;
  SizeUnits units;
  comSymbRange::DoubleRanges ranges;
};

// Both maps are keyed by address and own nothing they point to. A key is not followed to reach the
// text, which comes from the caller's block, so an entry for a freed block does no harm beyond its
// memory.
struct Cache {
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
  if (model && model != active) {
    double activeUors = mdlModelRef_getUorPerMaster(active);
    // The ratio turns the active model's units into those of the tested model: 10000 UORs per
    // master against an active 1000 gives 10. Without a positive active value the scale stays 1,
    // which also avoids a division by zero.
    if (activeUors > 0) u.modelScale = mdlModelRef_getUorPerMaster(model) / activeUors;
  }
  return u;
}
// There is one cache per thread, so no lock is needed, and a reference taken from it belongs to
// the thread that asked.
Cache& cache() {
  thread_local Cache c;
  return c;
}

bool same(std::string const& kept, const char* text) { return std::strcmp(kept.c_str(), text) == 0; }

}  // namespace

// Finds the entry by the block's address, then trusts it only if all ten range texts still read
// the same; otherwise the entry is filled again in place. The returned reference stays good while
// other blocks are added, but ends with a clearing of the cache, and its content changes when this
// block's texts change.
FeatureRanges const& rangesOf(QVLIB_SYMBOLOGYDIALOG const& o) {
  auto& entries = cache().entries;
  auto it = entries.find(&o);
  if (it != entries.end() && same(it->second.level, o.levelRange) && same(it->second.colour, o.colourRange) &&
      same(it->second.weight, o.weightRange) && same(it->second.style, o.styleRange) &&
      same(it->second.scaleX, o.scaleXRange) && same(it->second.scaleY, o.scaleYRange) &&
      same(it->second.scaleZ, o.scaleZRange) && same(it->second.textStyle, o.textStyleRange) &&
      same(it->second.font, o.fontRange) && same(it->second.dimStyle, o.dimStyleRange))
    return it->second.ranges;
  // Only a new address can trigger the clearing, since a known one is overwritten and does not
  // make the map grow.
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
  // The scale factors are plain numbers, parsed without units or model. That is why this entry,
  // unlike SizeEntry, need not remember any units.
  e.ranges.scaleX = DoubleRanges::parse(o.scaleXRange, false, nullptr);
  e.ranges.scaleY = DoubleRanges::parse(o.scaleYRange, false, nullptr);
  e.ranges.scaleZ = DoubleRanges::parse(o.scaleZRange, false, nullptr);
  constexpr auto kNames = QVSTRING_WILDCARD_Level(3);
  e.ranges.textStyle = RangeString::parse(o.textStyleRange, kLevelBounds, kNames, false, false);
  e.ranges.font = RangeString::parse(o.fontRange, kLevelBounds, kNames, false, false);
  e.ranges.dimStyle = RangeString::parse(o.dimStyleRange, kLevelBounds, kNames, false, false);
  return e.ranges;
}

// Keeps one entry per range field, found by the address of its text. The entry is used only if
// both the units and the text are unchanged, because the same text read for another model can
// stand for other lengths in UORs. The reference is good until the size map is cleared or the
// field is parsed again.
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

// Empties the calling thread's cache only, and ends every reference that rangesOf and sizeRangesOf
// have handed out on that thread.
void clearCache() {
  cache().entries.clear();
  cache().sizes.clear();
}

// Reads the settings at each call, so a changed weighting takes effect with the next set of
// weights made.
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
// Looks the level up by name and reads its symbology. When the name is unknown or the symbology
// cannot be read, the result is colour 0, weight 0 and an empty style, which the scoring then uses
// as it stands.
LevelValues levelValues(const char* name, DgnModelRefP model) {
  LevelValues v;
  LevelId id = 0;
  DgnModelRefP holder = nullptr;
  if (qvLevel_getIdFromNameExt(&id, wide(name).c_str(), model, &holder, true, true) != 0) return v;
  // The level may be found in another model than the one asked about. Symbology and style text are
  // both read from the model that holds it, and the given model serves when no holder is reported.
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
  // The memo is used only while active is set, which the Scope in qvSymb_findMatchingFeatureExt
  // does for the length of one walk. The other fields record what the kept text was made from.
  bool active = false, valid = false, numeric = false;
  std::string name;
  DgnModelRefP model = nullptr;
  std::u16string text;
};
WalkMemo& walkMemo() {
  thread_local WalkMemo memo;
  return memo;
}
// Returns a copy, so a caller may take c_str() of the result only within the same expression, as
// levelEnds does. Inside a walk scratch is left untouched.
std::u16string levelTextFor(RangeString const& range, const char* levelName, DgnModelRefP model,
                            std::u16string* scratch) {
  WalkMemo& m = walkMemo();
  if (!m.active) return *scratch = comSymbRange::levelText(range, levelName, model);
  // The name and model are checked as well as the kind of range, because a comparison nested in
  // the walk, such as that of a tag's symbology, may ask for another level's text.
  if (!m.valid || m.numeric != range.isNumericList() || m.model != model || m.name != levelName) {
    m.text = comSymbRange::levelText(range, levelName, model);
    m.numeric = range.isNumericList(), m.model = model, m.name = levelName, m.valid = true;
  }
  return m.text;
}

bool isIndex(int32_t c) { return c >= 0 && c <= 255; }
// Defined by exclusion: any value outside 0 to 255 that is neither the ByLevel nor the ByCell
// constant counts, so 256 does and 255 does not.
bool isTrueColour(int32_t c) { return c != QVSYMB_COLOUR_BYLEVEL && c != QVSYMB_COLOUR_BYCELL && !isIndex(c); }

// The RGB of a colour in the model, or the record's own RGB when the model has none for it.
RgbColorDef rgbOf(int32_t colour, uint8_t const (&recordRgb)[3], DgnModelRefP model) {
  RgbColorDef rgb{};
  // A negative colour must not reach the lookup, where the cast to unsigned would turn it into a
  // huge raw colour; it takes the record's RGB instead.
  if (colour >= 0 && mdlColor_rgbColorFromRawColor(&rgb, UInt32(colour), model) == 0) return rgb;
  rgb.red = recordRgb[0];
  rgb.green = recordRgb[1];
  rgb.blue = recordRgb[2];
  return rgb;
}
bool sameRgb(RgbColorDef const& a, RgbColorDef const& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


// Here f is the feature's angle and e the element's. They may differ by a quarter of a degree,
// with a tiny allowance for rounding: 30 against 30.25 passes, 30 against 30.26 fails. A switch
// that is off neither passes nor fails, so it leaves the score alone.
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
    // Both counts are rounded to whole numbers first. The element's count stands left of the
    // feature's operator and the feature's count right of it, so swapping them would reverse an
    // unequal comparison.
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
    // Each tag set of the element has to be among the feature's sets, compared with case. An
    // element without tag sets passes, and sets the feature names but the element lacks are not
    // missed here.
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
      // One foreign set is enough to fail, so the test reports the first and leaves the rest
      // unnamed; the failure is thus counted once.
      break;
    }
    if (passed) r.pass();
  }
  if (onByte(sw.tagsOn)) {
    std::string missingSet, missingTag;
    bool missing = false;
    int likeness = 0;
    // With <NONE> no tag is required: missing stays false and the test passes below, whatever tags
    // the element carries.
    if (std::strcmp(f.tagNames, "<NONE>") == 0) {
    } else if (std::strcmp(f.tagNames, "<ALL>") == 0) {
      // With <ALL> the required tags come from the definitions of the feature's tag sets, and a
      // set without a definition asks for nothing. The likeness is the share found: sets of 4 and
      // 6 tags, with the second set's third tag missing, give 4 + 2 of 10, or 60.
      int found = 0, total = 0;
      for (std::string const& set : comSymbTag::listMembers(f.tagSetNames)) {
        std::vector<comSymbTag::TagDefinition> tags;
        if (!defs.get(set, &tags)) continue;
        total += int(tags.size());
        for (auto const& t : tags) {
          if (comSymbTag::findTagIndex(set.c_str(), t.name.c_str(), e.tagNames, e.tagSetNames, defs) < 0) {
            missing = true, missingSet = set, missingTag = t.name;
            // This leaves the loop over one set only. Later sets still add to both counts, and the
            // names reported are those of the last set with a gap.
            break;
          }
          ++found;
        }
      }
      if (missing) likeness = std::min(99, total ? found * 100 / total : 0);
    } else {
      // Otherwise the list holds tag set and tag name by turns. The loop bound drops a set name
      // left without a partner, and a pair with an empty tag name requires nothing.
      std::vector<std::string> pairs = comSymbTag::listMembers(f.tagNames);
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
  // The last two tag tests pass over an element without tags; asking it to have some is the work
  // of the tests above.
  bool hasTags = e.tagSetCount > 0 || e.tagNames[0];
  if (onByte(sw.tagSymbologyOn) && hasTags && e.tagSymbology[0]) {
    // The feature's text names another feature and the element's text is a symbology key-in, so
    // this runs a whole nested comparison, which adds its own message and scores to the ones
    // passed in.
    if (comSymbMatch_tagSymbology(f.tagSymbology, e.tagSymbology, r.list, r.drawScale, r.tolUors, r.errScale,
                                  r.multiScaleList, r.useRanges, r.score, model)) {
      // A symbology that matches still fails when the record carries a mismatch value of 0 or
      // more; a negative value means there is none.
      if (e.tagSymbologyMismatch >= 0) {
        r.ok = false;
        if (r.flags) r.flags->tagSymbologyOn = 1;
        if (r.stopAtFirst) return true;
        r.text(symbText::kTagSymbology, symbText::kTagSymbologyMultiple);
      } else {
        r.pass();
      }
    } else {
      // The result and the flag are set directly, not through r.fail, because the nested
      // comparison has already written its message and added its score.
      r.ok = false;
      if (r.flags) r.flags->tagSymbologyOn = 1;
      if (r.stopAtFirst) return true;
    }
  }
  if (onByte(sw.tagValuesOn) && hasTags) {
    // The requirements are gathered from the feature, and matchTagValues is handed the list and
    // the score itself. Only the result and the flag are left to set here.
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

// One comparison of an element's record with a feature's options: the state its tests share, and
// the tests in their order as steps. A step answers true when the comparison ends there (a failure
// with stop-at-first, or the element-type gate's refusal); otherwise the next step runs.
class Comparison {
 public:
  // Keeps references to the options, the record and the run, so an instance must not outlive them;
  // match() builds one and runs it within a single expression.
  Comparison(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r)
      : o_(o), e_(e), f_(o.symbology), sw_(o.switches), r_(r), model_(r.model), ft_(o.featureType),
        t_(e.elementType) {}

  bool run() {
    // The gate comes first, and its refusal gives false without any later test or score, even when
    // the caller wants every difference listed.
    if (typeRefused()) return false;
    prepare();
    // The chain stops at the first step that answers true, so the order of the calls is also the
    // order of the messages in the mismatch list. prepare() has to come before it, since the steps
    // read the values it sets.
    if (levelEnds() || colourEnds() || weightEnds() || styleEnds() || modelNameEnds() || classEnds() ||
        sizeEnds() || graphicGroupEnds() || attributeEnds() || tagsAndItemTypesEnd() || anglesEnd() ||
        typeTestsEnd() || dimensionEnds())
      return false;
    // Reaching this point does not mean a match: without stop-at-first the failed tests have only
    // cleared ok and let the chain run on.
    return r_.ok;
  }

 private:
  bool allowed(int type) const {
    return type >= 0 && type < QVSYMB_ALLOWED_TYPES && sw_.allowedElementTypes[type];
  }

  // The element-type gate: a shared cell against a normal cell feature (or the reverse) is
  // compared and reported as a difference in sharing; any other type the feature does not allow
  // is refused.
  bool typeRefused() {
    // The difference counts only if the feature does not allow the element's own type. A feature
    // for cell headers that also allows shared cells takes a shared cell as an ordinary match, and
    // cellEnds then has nothing to report.
    sharingDiffers_ =
        (t_ == MSELM_TYPE_SharedCell && f_.elementType == MSELM_TYPE_CellHeader && !allowed(MSELM_TYPE_SharedCell)) ||
        (t_ == MSELM_TYPE_CellHeader && f_.elementType == MSELM_TYPE_SharedCell && !allowed(MSELM_TYPE_CellHeader));
    if (sharingDiffers_ || (t_ >= 1 && t_ <= 110 && allowed(t_))) return false;
    r_.text(symbText::kMatchUnsupported, t_);
    return true;
  }

  void prepare() {
    // The level symbology only feeds the likeness scores, so the lookups are spared when no score
    // is wanted, and the values stay at zero and empty.
    if (r_.score) fLevel_ = levelValues(f_.levelName, model_), eLevel_ = levelValues(e_.levelName, model_);
    note_ = ft_ == FEATURE_TYPE_Note && (t_ == 17 || t_ == 7);
    // For a graphic cell tested against a cell or any-element feature, the colour, weight and
    // style tests are skipped. mayMatch applies the same rule and has to change with this one.
    gfxSkip_ = (ft_ == FEATURE_TYPE_Cell || ft_ == FEATURE_TYPE_Any) && feature_isGfxCell(&e_);
    // Null stands for a comparison without ranges, so the tests check the pointer first. It is
    // read by the level, colour, weight and style steps only, all before the tag step, whose
    // nested comparison may clear the cache it points into.
    ranges_ = r_.useRanges ? &rangesOf(o_) : nullptr;
  }

  // 1 level.
  bool levelEnds() {
    if (!on(sw_.levelOn)) return false;
    // An equal name, whatever its case, passes at 100 and one accepted by the range text at 99, so
    // an exact feature outranks one that matches by range. Colour, weight and style are graded the
    // same way. An empty level range accepts nothing.
    int w = r_.weights.level;
    if (strcasecmp(e_.levelName, f_.levelName) == 0) {
      r_.pass(100, w);
    } else if (ranges_ && on(sw_.levelRangeOn) && !ranges_->level.empty() &&
               ranges_->level.matchValue(levelTextFor(ranges_->level, e_.levelName, model_, &scratch_).c_str())) {
      r_.pass(99, w);
    } else {
      if (r_.list) r_.text(symbText::kMatchLevel, wide(f_.levelName).c_str());
      return r_.fail(&QVLIB_MISMATCHFLAGS::levelOn,
                     r_.score ? comSymbMatch_getStringScore(f_.levelName, e_.levelName, false) : 0, w);
    }
    return false;
  }

  // 2 colour, 3 text colour.
  bool colourEnds() {
    // A note's text can go through both tests: its one colour is compared with the feature's
    // colour and then with the feature's text colour, each under its own switch and mismatch flag.
    return (on(sw_.colourOn) && !gfxSkip_ &&
            colourTestEnds(f_.colour, symbText::kMatchValue, &QVLIB_MISMATCHFLAGS::colourOn)) ||
           (on(sw_.textColourOn) && note_ &&
            colourTestEnds(f_.textColour, symbText::kMatchTextColour, &QVLIB_MISMATCHFLAGS::dimTextColourOn));
  }

  bool colourTestEnds(int32_t fc, WCharCP textId, int32_t QVLIB_MISMATCHFLAGS::*flag) {
    int w = r_.weights.colour;
    int32_t c = e_.colour;
    int result = 0;  // 0 fail, 100 or 99 pass
    // If either side is a true colour, only the RGB values decide and a colour range is not
    // consulted. An indexed colour can so equal a true colour when the model's table gives it the
    // same RGB.
    if (isTrueColour(c) || isTrueColour(fc)) {
      if (sameRgb(rgbOf(c, e_.rgb, model_), rgbOf(fc, f_.rgb, model_))) result = 100;
    } else if (c == fc) {
      result = 100;
    } else {
      // Two different indices can still pass at 99 if the settings compare by RGB and the model
      // shows both alike.
      bool candidate = isIndex(c) && isIndex(fc) && gSettings.config.bCheckRgbColourMatch &&
                       sameRgb(rgbOf(c, e_.rgb, model_), rgbOf(fc, f_.rgb, model_));
      // With a colour range on, its answer replaces the RGB one, so indices that look alike fail
      // if the range does not hold the element's colour.
      if (ranges_ && on(sw_.colourRangeOn)) candidate = ranges_->colour.matchValue(comSymbRange::colourText(c).c_str());
      if (candidate) result = 99;
    }
    if (result) {
      r_.pass(result, w);
      return false;
    }
    if (r_.list) qvSymb_getColourAsString(value_, fc);
    // This compares the addresses of the message constants, not their texts. A caller has to pass
    // symbText::kMatchValue itself to get the two-part message.
    if (textId == symbText::kMatchValue) r_.text(textId, symbText::kMatchColour, value_);
    else r_.text(textId, value_);
    return r_.fail(flag, r_.score ? comSymbMatch_getColourScore(fc, c, fLevel_.colour, eLevel_.colour, true) : 0, w);
  }

  // 4 weight (a note's text weight where its switch is on).
  bool weightEnds() {
    // For a note with the text weight switch on, the feature's text weight takes the place of its
    // ordinary weight, so there is one weight test and not two, and the message and flag follow
    // that choice.
    bool const textWeight = note_ && on(sw_.dimTextWeightOn);
    if (!((on(sw_.weightOn) && !gfxSkip_) || textWeight)) return false;
    int w = r_.weights.weight;
    int32_t fw = textWeight ? f_.dimTextWeight : f_.weight;
    if (e_.weight == fw) {
      r_.pass(100, w);
    } else if (ranges_ && on(sw_.weightRangeOn) &&
               ranges_->weight.matchValue(comSymbRange::weightText(e_.weight).c_str())) {
      r_.pass(99, w);
    } else {
      if (r_.list) qvSymb_getWeightAsString(value_, fw);
      if (textWeight) r_.text(symbText::kMatchTextWeight, value_);
      else r_.text(symbText::kMatchValue, symbText::kMatchWeight, value_);
      return r_.fail(textWeight ? &QVLIB_MISMATCHFLAGS::dimTextWeightOn : &QVLIB_MISMATCHFLAGS::weightOn,
                     r_.score ? comSymbMatch_getWeightScore(fw, e_.weight, fLevel_.weight, eLevel_.weight) : 0, w);
    }
    return false;
  }

  // 5 line style, 6 line-style scale.
  bool styleEnds() {
    if (!on(sw_.styleOn) || gfxSkip_) return false;
    int w = r_.weights.style;
    // ByLevel and ByCell styles are matched in their different spellings here, before the range
    // text is tried.
    if (comSymbMatch_matchStyles(e_.lineStyle, f_.lineStyle)) {
      r_.pass(100, w);
    } else if (ranges_ && on(sw_.styleRangeOn) &&
               ranges_->style.matchValue(comSymbRange::styleText(e_.lineStyle).c_str())) {
      r_.pass(99, w);
    } else {
      if (r_.list) r_.text(symbText::kMatchValue, symbText::kMatchStyle, wide(f_.lineStyle).c_str());
      if (r_.fail(&QVLIB_MISMATCHFLAGS::styleOn,
                  r_.score ? comSymbMatch_getLineStyleScore(f_.lineStyle, e_.lineStyle, fLevel_.style.c_str(),
                                                            eLevel_.style.c_str())
                           : 0,
                  w))
        return true;
    }
    // The scale is compared when the style has passed, or has failed without ending the
    // comparison, and only if the element's own line style is a custom one.
    return on(sw_.lineStyleScaleOn) && qvSymb_isCustomLineStyle(wide(e_.lineStyle).c_str()) && styleScaleEnds();
  }

  bool styleScaleEnds() {
    // A mode other than 0 ties the style scale to the drawing scale and the list of multiple
    // scales. Mode 0 compares the bare numbers, with no list and a drawing scale of 1.
    bool byDrawScale = f_.lineStyleScaleMode != 0;
    comSymbRange::MultiScales scales = comSymbRange::MultiScales::parse(byDrawScale ? r_.multiScaleList : nullptr);
    int likeness = 0;
    double es = e_.lineStyleScale, fs = f_.lineStyleScale;
    // Scales of 0 and 1 count as equal either way round, besides whatever the tolerance and the
    // scales accept.
    bool hit = comSymbRange::matchTwoDoublesInRangeWithMultiScale(
                   es, fs, nullptr, {scales, byDrawScale ? r_.drawScale : 1, r_.tolUors, r_.errScale, model_, false},
                   nullptr, &likeness) ||
               (es == 1 && fs == 0) || (es == 0 && fs == 1);
    if (hit) {
      r_.pass(99);
      return false;
    }
    // As many decimals as the active design file's resolution gives (10000 units: four).
    double uors = qvSymb::uorsPerMaster(mdlModelRef_getActive());
    // The small addition keeps a logarithm that comes out a hair under a whole number from losing
    // a decimal. Without a positive resolution no decimals are shown.
    int decimals = uors > 0 ? int(std::floor(std::log10(uors) + 1e-9)) : 0;
    r_.text(symbText::kMatchStyleScale, decimals, es);
    return r_.fail(&QVLIB_MISMATCHFLAGS::lineStyleScaleOn, likeness);
  }

  // 7 design/model.
  bool modelNameEnds() {
    if (!on(sw_.modelNameOn)) return false;
    if (qvDgnFile_isFileNameModelNameInList(wide(e_.fileModelName).c_str(), wide(f_.fileModelName).c_str(),
                                            QVSTRING_WILDCARD_Level(3))) {
      r_.pass();
      return false;
    }
    if (r_.list) r_.text(symbText::kMatchDesignModel, wide(f_.fileModelName).c_str());
    return r_.fail(&QVLIB_MISMATCHFLAGS::modelNameOn,
                   r_.score ? comSymbMatch_getStringScore(f_.fileModelName, e_.fileModelName, true) : 0);
  }

  // 8 class.
  bool classEnds() {
    if (!on(sw_.classOn)) return false;
    if (e_.elementClass == f_.elementClass) {
      r_.pass();
      return false;
    }
    if (r_.list) qvSymb_getClassAsString(value_, f_.elementClass);
    r_.text(symbText::kMatchClass, value_);
    return r_.fail(&QVLIB_MISMATCHFLAGS::classOn);
  }

  // 9 maximum size, in kilobytes or components.
  bool sizeEnds() {
    if (!on(sw_.sizeOn)) return false;
    bool kB = onByte(sw_.sizeIsMemory);
    // The feature's value is an upper limit that may be reached: with a maximum of 10 components,
    // 10 passes and 11 fails. The switch chooses which pair of fields is compared.
    double v = kB ? e_.sizeKB : e_.componentCount, max = kB ? f_.sizeKB : f_.componentCount;
    if (v <= max) {
      r_.pass();
      return false;
    }
    r_.text(kB ? symbText::kMatchSizeKB : symbText::kMatchSizeComponents, v, max);
    return r_.fail(&QVLIB_MISMATCHFLAGS::sizeOn, r_.score ? comSymbMatch_getDoubleScore(max, v) : 0);
  }

  // 10 graphic group.
  bool graphicGroupEnds() {
    if (!on(sw_.graphicGroupOn)) return false;
    if (e_.graphicGroup == f_.graphicGroup) {
      r_.pass();
      return false;
    }
    // The values are unsigned, so the smaller is taken from the larger to avoid wrapping round.
    // The likeness falls evenly with the distance: 16384 apart gives 75. The formula relies on a
    // distance of at most 65536.
    uint32_t d = e_.graphicGroup > f_.graphicGroup ? e_.graphicGroup - f_.graphicGroup : f_.graphicGroup - e_.graphicGroup;
    r_.text(symbText::kMatchGraphicGroup, int(f_.graphicGroup));
    return r_.fail(&QVLIB_MISMATCHFLAGS::graphicGroupOn, int((65536u - d) * 100u / 65536u));
  }

  // 11 attribute, 12 attribute contents.
  bool attributeEnds() {
    if (!on(sw_.attributeOn)) return false;
    if (e_.attributeId == f_.attributeId) {
      r_.pass();
    } else {
      if (e_.attributeId == 0) r_.text(symbText::kMatchNoAttribute);
      else r_.text(symbText::kMatchAttribute, int(f_.attributeId));
      if (r_.fail(&QVLIB_MISMATCHFLAGS::attributeOn)) return true;
    }
    // The contents are a test of their own: without stop-at-first they are compared even when the
    // attribute ids have already differed.
    if (!on(sw_.attributeDataOn)) return false;
    if (comSymb_matchUserDataContents(f_.attributeData, f_.attributeLength, e_.attributeData, e_.attributeLength,
                                      f_.attributeMatchMode, r_.list)) {
      r_.pass();
      return false;
    }
    return r_.fail(&QVLIB_MISMATCHFLAGS::attributeDataOn);
  }

  // 13 to 17 tags (not of a complex element's components), 18 item types.
  bool tagsAndItemTypesEnd() {
    auto const& config = gSettings.config;
    bool const component = (e_.elementHeader.flags & MSELM_FLAG_COMPLEX_COMPONENT) != 0;
    // A component of a complex element skips the tag tests, but goes on to the item types below.
    if (config.bCheckAttachedTags && !component && tagTests(r_, o_, e_, model_)) return true;
    if (!config.bCheckItemtypes || on(sw_.ignoreItemTypes) || !f_.itemTypes[0]) return false;
    // The item-type comparison writes to the list and the score itself, so a failure only has to
    // clear ok and set the flag here.
    if (comSymbMatch_itemTypesExt(f_.itemTypes, &e_, r_.list, r_.score, r_.stopAtFirst)) return false;
    r_.ok = false;
    if (r_.flags) QVSYMB_FLAG_itemTypes(*r_.flags) = 1;
    return r_.stopAtFirst;
  }

  // 19 to 21 angles, of cells and texts.
  bool anglesEnd() {
    if (ft_ != FEATURE_TYPE_Cell && ft_ != FEATURE_TYPE_Text) return false;
    return angleTest(r_, on(sw_.angleXOn), f_.xAngle, e_.xAngle, symbText::kMatchAngleX, &QVLIB_MISMATCHFLAGS::angleXOn) ||
           angleTest(r_, on(sw_.angleYOn), f_.yAngle, e_.yAngle, symbText::kMatchAngleY, &QVLIB_MISMATCHFLAGS::angleYOn) ||
           angleTest(r_, on(sw_.angleZOn), f_.zAngle, e_.zAngle, symbText::kMatchAngleZ, &QVLIB_MISMATCHFLAGS::angleZOn);
  }

  // The tests of the feature's type.
  bool typeTestsEnd() {
    switch (ft_) {
      case FEATURE_TYPE_Cell:
        return cellEnds();
      case FEATURE_TYPE_Shape:
        // An open element fails as a shape, yet its fill is still compared unless the comparison
        // stops at the first failure. No mismatch flag exists for this test, hence the null slot.
        if (e_.isOpen) {
          r_.text(symbText::kMatchNotClosed);
          if (r_.failSlot(nullptr)) return true;
        }
        return fillEnds();
      case FEATURE_TYPE_Linear:
        return fillEnds();
      case FEATURE_TYPE_Text:
      case FEATURE_TYPE_Note:
        // A note that is a cell (type 2) has its text tested here and its dimension side in
        // dimensionEnds; a note of type 33 skips this and is tested only there.
        if (ft_ == FEATURE_TYPE_Text || t_ == 17 || t_ == 7 || t_ == 2) {
          LevelSymbology levels{fLevel_.colour, eLevel_.colour};
          // A false answer from matchText ends the comparison only with stop-at-first. The hatch,
          // cell and dimension steps follow the same pattern, and run() then answers from the ok
          // they share.
          return !matchText(o_, e_, r_, levels) && r_.stopAtFirst;
        }
        return false;
      case FEATURE_TYPE_Hatch: {
        // The style pointers refer to strings held by this object, so they last as long as the
        // call. Without a score they point to empty strings and the numbers are 0.
        LevelSymbology levels{fLevel_.colour, eLevel_.colour, fLevel_.weight, eLevel_.weight, fLevel_.style.c_str(),
                              eLevel_.style.c_str()};
        return !matchHatch(o_, e_, r_, levels) && r_.stopAtFirst;
      }
      case FEATURE_TYPE_3DObject:
        // Types 2 and 35 count as 3D objects only if the record's 3D flag is set. Other types have
        // been through the type gate and need no further test.
        if ((t_ == 2 || t_ == 35) && !(e_.cellFlags & QVSYMB_CELL_3D)) {
          r_.text(symbText::kMatch3DObject);
          return r_.failSlot(nullptr);
        }
        return false;
      default:
        return false;
    }
  }

  bool cellEnds() {
    // The cell's own tests run first and the difference in sharing is added after them, so a full
    // report can hold both.
    if (!matchCell(o_, e_, r_) && r_.stopAtFirst) return true;
    if (!sharingDiffers_) return false;
    r_.text(t_ == 2 ? symbText::kMatchCellNotShared : symbText::kMatchCellShared);
    return r_.failSlot(r_.flags ? (t_ == 2 ? &QVSYMB_FLAG_cellNotShared(*r_.flags) : &QVSYMB_FLAG_cellShared(*r_.flags))
                                : nullptr);
  }

  // The fill type and fill colour of linears and shapes.
  bool fillEnds() {
    if (on(sw_.fillOn)) {
      // Only filled or not filled is compared: two different non-zero values count as the same.
      if ((e_.filled != 0) == (f_.filled != 0)) {
        r_.pass();
      } else {
        r_.text(symbText::kMatchFillType, (f_.filled ? symbText::kMatchFilled : symbText::kMatchNone));
        if (r_.fail(&QVLIB_MISMATCHFLAGS::fillOn)) return true;
      }
    }
    if (!on(sw_.fillColourOn)) return false;
    // Fill colours have to be equal as numbers. Neither a range nor the RGB comparison of the
    // colour test applies here.
    if (e_.fillColour == f_.fillColour) {
      r_.pass();
      return false;
    }
    if (r_.list) qvSymb_getColourAsString(value_, f_.fillColour);
    r_.text(symbText::kMatchFillColour, value_);
    return r_.fail(&QVLIB_MISMATCHFLAGS::fillColourOn,
                   r_.score ? comSymbMatch_getColourScore(f_.fillColour, e_.fillColour, 0, 0, true) : 0);
  }

  // The dimension tests come last (dimensions, and notes that are dimensions or cells).
  bool dimensionEnds() {
    if (!(ft_ == FEATURE_TYPE_Dimension || (ft_ == FEATURE_TYPE_Note && (t_ == 33 || t_ == 2)))) return false;
    LevelSymbology levels{fLevel_.colour, eLevel_.colour, 0, 0, fLevel_.style.c_str(), eLevel_.style.c_str()};
    return !matchDim(o_, e_, r_, levels) && r_.stopAtFirst;
  }

  QVLIB_SYMBOLOGYDIALOG const& o_;
  QVLIB_ELEMENTSYMBOLOGY const& e_;
  QVLIB_ELEMENTSYMBOLOGY const& f_;
  QVLIB_SYMBOLOGYSWITCHES const& sw_;
  Run& r_;
  DgnModelRefP const model_;
  int const ft_, t_;
  bool sharingDiffers_ = false, note_ = false, gfxSkip_ = false;
  FeatureRanges const* ranges_ = nullptr;
  LevelValues fLevel_, eLevel_;
  // One buffer serves the messages of all the tests. It is filled just before use, mostly only
  // when there is a mismatch list, and the next test overwrites it.
  WChar value_[QVSYMB_LEVELTEXT_SIZE];
  std::u16string scratch_;
};

bool match(QVLIB_SYMBOLOGYDIALOG const& o, QVLIB_ELEMENTSYMBOLOGY const& e, Run& r) { return Comparison(o, e, r).run(); }

// The first-match walk. Each feature the walk tests gets a compact record of the tests that
// can refuse an element without its full options: the element-type gate, and the level name,
// colour and weight where no range or other rule can accept a different value. A refusal there
// is a refusal of comSymb_match (its tests all have to pass, and which one fails first does not
// change a yes-or-no answer); whatever passes is compared in full.
struct Candidate : QuickTests {
  // Points into the feature tree and does not own the record, so an array of candidates must be
  // dropped when the tree changes.
  QVLIB_SYMBOLOGYFEATURE* record;
};

// One key per level name, equal for names strcasecmp calls equal.
uint64_t levelKeyOf(const char* name) {
  // Two different names could share a key. mayMatch then lets the feature through and the full
  // comparison, which looks at the names, refuses it, so a clash costs time but never changes the
  // answer.
  uint64_t h = 1469598103934665603ull;
  // The bytes are read as unsigned because tolower is not defined for negative values other than
  // EOF, which a signed char could give for letters beyond ASCII.
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    h = (h ^ uint64_t(std::tolower(*p))) * 1099511628211ull;
  return h;
}

}  // namespace

QuickTests QuickTests::of(QVLIB_SYMBOLOGYDIALOG const& o) {
  QVLIB_SYMBOLOGYSWITCHES const& sw = o.switches;
  QuickTests c{};
  // Packs the allowed types into 64-bit words, which CompactView::allows reads back: type 66 is
  // bit 2 of word 1.
  for (int t = 0; t < QVSYMB_ALLOWED_TYPES; ++t)
    if (sw.allowedElementTypes[t]) c.types[t / 64] |= uint64_t(1) << (t % 64);
  c.elementType = o.symbology.elementType;
  c.featureType = o.featureType;
  c.levelOn = on(sw.levelOn);
  // An empty level range counts as no range, as in levelEnds. For colour and weight the switch
  // alone decides, because their full tests do not ask whether the range is empty. These rules
  // must stay in step, or the quick test could refuse what the full one accepts.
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

namespace {

Candidate candidateOf(QVLIB_SYMBOLOGYFEATURE* record) {
  Candidate c{};
  static_cast<QuickTests&>(c) = QuickTests::of(record->options);
  c.record = record;
  return c;
}

// Groups, separators and features of unknown type cannot be a match. Both ways of walking use this
// filter, so they test the same features.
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
  // Only the compact view needs the key; the record view compares the names themselves. These last
  // fields have defaults and are filled in after the positional initialisation of the ones above,
  // whose order therefore matters.
  uint64_t levelKey = 0;
  bool gfxCell = false, rgbColours = false;
};

// The compact tests read from the compact record.
struct CompactView {
  QuickTests const& c;
  bool allows(int t) const { return t >= 0 && t < 128 && (c.types[t / 64] >> (t % 64) & 1); }
  int32_t elementType() const { return c.elementType; }
  int32_t featureType() const { return c.featureType; }
  bool levelOn() const { return c.levelOn; }
  bool levelRange() const { return c.levelRange; }
  // Unequal keys prove unequal names, while equal keys only suggest equal ones. That is enough
  // here, since this test is used for refusing.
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
  // A true answer means only that the full comparison has to decide. A false one must be certain,
  // so each test gives way as soon as a range or another rule could still accept the element.
  QVLIB_ELEMENTSYMBOLOGY const& e = *a.element;
  int const t = e.elementType;
  bool const sharingDiffers =
      (t == MSELM_TYPE_SharedCell && f.elementType() == MSELM_TYPE_CellHeader && !f.allows(MSELM_TYPE_SharedCell)) ||
      (t == MSELM_TYPE_CellHeader && f.elementType() == MSELM_TYPE_SharedCell && !f.allows(MSELM_TYPE_CellHeader));
  // This is the gate of Comparison::typeRefused once more, with the same exception for cell
  // sharing and the same limits of 1 and 110; a change to one needs the other.
  if (!sharingDiffers && (t < 1 || t > 110 || !f.allows(t))) return false;
  if (f.levelOn() && !(a.useRanges && f.levelRange()) && f.levelDiffers(a)) return false;
  int const ft = f.featureType();
  bool const gfxSkip = (ft == FEATURE_TYPE_Cell || ft == FEATURE_TYPE_Any) && a.gfxCell;
  // The colour refuses only when both sides are indices, RGB matching is off and no range applies.
  // Element 3 against feature 5 is then refused, while 3 against a ByLevel or true colour goes on
  // to the full comparison.
  if (f.colourOn() && !gfxSkip && e.colour != f.colour() && isIndex(e.colour) && isIndex(f.colour()) &&
      !a.rgbColours && !(a.useRanges && f.colourRange()))
    return false;
  bool const note = ft == FEATURE_TYPE_Note;  // a note may test its text weight instead
  if (f.weightOn() && !gfxSkip && !note && e.weight != f.weight() && !(a.useRanges && f.weightRange())) return false;
  return true;
}

bool fullMatch(QVLIB_SYMBOLOGYFEATURE* record, FindArgs const& a) {
  // No list, flags or score are asked for and the first failure stops the comparison, as the walk
  // needs just a yes or no.
  return comSymb_match(&record->options, a.element, a.drawScale, a.tolUors, a.errScale, a.multiScaleList, nullptr,
                       a.useRanges, nullptr, true, nullptr, a.model);
}

// The callback of a walk over the records themselves. It answers 1 at a match, which ends the walk
// with this record, and 0 to go on. The quick test comes first, so that most of the cost falls on
// features that can still match.
int testFeature(QVLIB_SYMBOLOGYFEATURE* record, void* argument) {
  auto const& a = *static_cast<FindArgs const*>(argument);
  if (!isWalked(record)) return 0;
  return mayMatch(RecordView{record->options}, a) && fullMatch(record, a) ? 1 : 0;
}

// Answers 0 for each record so that the walk covers the whole tree, and the candidates end up in
// the order of that walk.
int collectCandidate(QVLIB_SYMBOLOGYFEATURE* record, void* argument) {
  if (isWalked(record)) static_cast<std::vector<Candidate>*>(argument)->push_back(candidateOf(record));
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
  // The records' options have changed since the count began, so the compact copies may be out of
  // date. The array is dropped and the tree has to earn a new one with another 16 walks.
  if (tree.revision != revision) {
    tree.walks = 0;
    tree.revision = revision;
    tree.candidates.clear();
  }
  // Walks 1 to 15 get null and use the records, walk 16 builds the array, and later walks reuse it
  // until the revision changes or the trees are cleared. The pointer stays good when other trees
  // are added to the map.
  if (++tree.walks < kCompactFrom) return nullptr;
  if (tree.walks == kCompactFrom) featureTable_modifyFeatureList(first, collectCandidate, &tree.candidates);
  return &tree.candidates;
}

}  // namespace

// Works out once what the quick tests need of one element, so that many features can be tried
// against it. It keeps a reference to the record, which must outlive this object and keep its
// level name and colour meanwhile.
QuickRefusal::QuickRefusal(QVLIB_ELEMENTSYMBOLOGY const& element, bool useRanges)
    : element_(element),
      useRanges_(useRanges),
      gfxCell_(feature_isGfxCell(&element)),
      rgbColours_(gSettings.config.bCheckRgbColourMatch != 0),
      levelKey_(levelKeyOf(element.levelName)) {}

bool QuickRefusal::mayMatch(QVLIB_SYMBOLOGYDIALOG const& options) const {
  // The scales, tolerances and null pointers only fill their places: the quick tests do not read
  // them. The level key is left at 0 too, as the record view compares the names.
  FindArgs args{&element_, useRanges_, 1, 0, 0, nullptr, nullptr};
  args.gfxCell = gfxCell_;
  args.rgbColours = rgbColours_;
  return comSymbMatch::mayMatch(RecordView{options}, args);
}

bool QuickRefusal::mayMatch(QuickTests const& tests) const {
  FindArgs args{&element_, useRanges_, 1, 0, 0, nullptr, nullptr};
  // The compact view compares keys instead of names, so without this the level test would refuse
  // nearly every feature that has it on.
  args.levelKey = levelKey_;
  args.gfxCell = gfxCell_;
  args.rgbColours = rgbColours_;
  return comSymbMatch::mayMatch(CompactView{tests}, args);
}

// Meant to be held against requiredColour. If both are 0 or more and differ, as with 3 and 5,
// mayMatch would refuse the feature; a -1 on either side means that the colour settles nothing.
int32_t QuickRefusal::colourKey() const { return isIndex(element_.colour) && !rgbColours_ ? element_.colour : -1; }

// Returns the one index an element must have to pass the colour test, or -1 when other colours
// might do. useRanges has to be the value the comparison itself will use.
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
  // Sessions nest, and only the outermost one decides whether the arrays are kept; the wish of an
  // inner session is ignored.
  if (s.depth++ == 0) s.keep = keepBetweenSessions;
}
FirstMatchSession::~FirstMatchSession() {
  // The state belongs to the thread, so a session must end on the thread that opened it. Arrays
  // kept for the next session are still checked against the options revision before use.
  Sessions& s = sessions();
  if (--s.depth == 0 && !s.keep) s.trees.clear();
}
}  // namespace comSymbMatch

extern "C" {

QV_EXPORT bool comSymb_match(QVLIB_SYMBOLOGYDIALOG const* options, QVLIB_ELEMENTSYMBOLOGY const* element,
                             double drawScale, double tolUors, double errScale, WCharCP multiScaleList,
                             WCharP* mismatchList, bool useRanges, QVLIB_MISMATCHFLAGS* mismatchFlags,
                             bool stopAtFirst, QVLIB_MATCHSCORE* score, DgnModelRefP model) {
  if (!options || !element) return false;
  // The score is cleared before the comparison, so a caller who wants a sum over several calls has
  // to add up separate scores, as comSymbMatch_tagSymbology does.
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
    // A feature that is not in the loaded tree counts as a mismatch of weight 1 and is reported by
    // name.
    if (!feature) {
      if (mismatchList) qvStringDynamic_listAppendV(mismatchList, symbText::kTagFeatureNotFound, name.c_str());
      if (score) score->mismatchWeight += 1;
      return false;
    }
    auto record = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>();
    // The element's key-in is turned into a record of its own, read as a text feature, so that the
    // ordinary comparison can be used on it.
    featureDefine_symbologyFromKeyin(record.get(), comSymbMatch::wide(tagSymbology).c_str(),
                                     FEATURE_TYPE_Text, gSettings.config.bCheckShapesaslinear != 0);
    // The nested differences are gathered in a list of their own, so that they reach the caller's
    // list as one message about the tag symbology and not as loose entries.
    WCharP own = nullptr;
    // comSymb_match clears the score it is given. Passing the caller's would wipe out what the
    // outer comparison has summed so far, so a separate one is added to it afterwards.
    QVLIB_MATCHSCORE ownScore{};
    bool ok = comSymb_match(&feature->options, record.get(), drawScale, tolUors, errScale, multiScaleList, &own,
                            useRanges, nullptr, false, &ownScore, model);
    if (!ok && mismatchList) qvStringDynamic_listAppendV(mismatchList, symbText::kTagSymbology, own ? own : u"");
    // The list made here is owned here. Its text has just been handed on for the message above, so
    // it must not be freed earlier.
    qvStringDynamic_free(&own);
    if (score) {
      score->matchWeight += ownScore.matchWeight;
      score->mismatchWeight += ownScore.mismatchWeight;
      score->scoreSum += ownScore.scoreSum;
    }
    return ok;
  });
}

// Names are equal regardless of case. Failing that, two different spellings match if both mean
// ByLevel or both mean ByCell; a null on either side does not match.
QV_EXPORT bool comSymbMatch_matchStyles(const char* a, const char* b) {
  if (!a || !b) return false;
  if (strcasecmp(a, b) == 0) return true;
  return rt::guarded(false, [&] {
    std::u16string wa = comSymbMatch::wide(a), wb = comSymbMatch::wide(b);
    return (comSymb_isByLevel(wa.c_str()) && comSymb_isByLevel(wb.c_str())) ||
           (comSymb_isByCell(wa.c_str()) && comSymb_isByCell(wb.c_str()));
  });
}

// Splits the list into members and returns the best likeness that any of them has to the text. An
// empty list is scored as one empty member.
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
      // A quote mark is dropped and switches quoting on or off; within quotes the separator is an
      // ordinary character. With a comma and double quotes, "a,b",c gives the members a,b and c. A
      // quote of 0 turns quoting off.
      if (quote && *p == quote) quoted = !quoted;
      else if (*p == separator && !quoted) flush();
      else member.push_back(*p);
    }
    // The last member has no separator after it and would be lost without this call.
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
    // When drawing scales are not in use the scale is set to 1, and the list of scales is withheld
    // unless it is asked for.
    comSymbMatch::FindArgs args{element,  useRanges, useDrawScale ? drawScale : 1, tolUors, errScale,
                                useMultiScale ? multiScaleList : nullptr, model};
    args.levelKey = comSymbMatch::levelKeyOf(element->levelName);
    args.gfxCell = feature_isGfxCell(element);
    args.rgbColours = gSettings.config.bCheckRgbColourMatch != 0;
    // Switches the level text memo on for this walk only. The destructor switches it off on every
    // way out, including an exception, so that comparisons outside a walk do not use it.
    struct Scope {
      comSymbMatch::WalkMemo& memo = comSymbMatch::walkMemo();
      Scope() { memo.active = true, memo.valid = false; }
      ~Scope() { memo.active = false, memo.valid = false; }
    } scope;
    // The compact array is tried only within an open session. Outside one, or in the early walks
    // of a tree, the records are tested directly.
    std::vector<comSymbMatch::Candidate> const* compact =
        comSymbMatch::sessions().depth > 0 ? comSymbMatch::candidatesOf(first) : nullptr;
    if (!compact) return featureTable_modifyFeatureList(first, comSymbMatch::testFeature, &args);
    // The candidates stand in the order of the tree walk, so the first match here is the feature
    // the other route would have returned.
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
    // Types other than 2 have to be in the list of supported types. Cells do not depend on the
    // list and go through the tests of their own below.
    if (t != 2) {
      bool listed = false;
      for (int32_t type : gSettings.runtime.iSupportedTypesA) listed = listed || type == t;
      if (!listed) return false;
    } else if (qvElm_isOrphanCell(el)) {
      if (excludeOrphanCells) return false;
    } else {
      bool isMarker = false;
      // The marker test is made only if watermarks are not to conform, the caller asks for it and
      // the element has a file position; a position of 0 skips it.
      if (!config.bWatermarksConform && checkWatermarks && filePos &&
          comConfig_isMarkerOrWatermark(filePos, model, &isMarker))
        return false;
      if (qvElm_isAssociativeRegion(el, model) && !config.bCheckPatterns) return false;
    }
    // Elements of the third-party applications only when their check is on.
    if (qvElm_hasAttributes(el)) {
      UInt16 ids[12] = {};
      int count = 0;
      qvElm_getAttributeIdList(el, ids, 12, &count);
      // At most 12 ids fit the array, and the second condition keeps the loop inside it should the
      // count be larger. One id of an application whose check is off is enough to refuse the
      // element.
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

// Chooses the scan toggle by feature type. A type without a case, such as none, is not scanned
// unless the element is a tag and tags are being scanned.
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
    default: break;
  }
  // Tags are scanned by their own toggle, whatever feature type they read as.
  return scanned || (scan.iTags && hostType == MSELM_TYPE_Tag);
}

}  // namespace

extern "C" {

// Works out the feature type from the element descriptor; qvSymb_readIsScannedFor does it from a
// symbology record already read, and both then ask the same toggles.
QV_EXPORT bool qvSymb_elmIsScannedFor(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model) {
  if (!descr) return false;
  return rt::guarded(false, [&] {
    return typeIsScanned(feature_getFeatureTypeByElm(descr, filePos, model), descr->el.ehdr.type);
  });
}

QV_EXPORT bool qvSymb_readIsScannedFor(QVLIB_ELEMENTSYMBOLOGY const* read, int hostType) {
  return rt::guarded(false, [&] { return typeIsScanned(feature_getFeatureTypeByRead(read), hostType); });
}

QV_EXPORT int qvSymb_findFirstSupported(MSElementDescrP descr, UInt32 filePos, DgnModelRefP model, bool component,
                                        UInt32* outFilePos) {
  // Components are left out, and the support test runs without the watermark check and with orphan
  // cells let through. On a 0 answer outFilePos keeps the value the caller gave it.
  if (!descr || component || !qvSymb_elmIsSupported(&descr->el, false, filePos, model, false)) return 0;
  if (outFilePos) *outFilePos = filePos;
  return kError;
}

}  // extern "C"
