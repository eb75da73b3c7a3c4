// reportTally: counting elements into the report's tally lists (see reportTally.h, report.h).
//
// An entry is a whole options block (a feature built from the first element) and is large: the
// feature is built in a record kept between entries, without the key-in script nothing shows,
// and copied into the list node. Grouping compares the element with
// each entry through the symbology engine, in list order; the first entry that matches counts.
#include "MicroStation/Reports/reportTally.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureDefine.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dgn/mdlElement.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

using reportTally::Search;

// List-search callback of report_addFeatureToList.
int matches(void* data, void* context) {
  auto* entry = static_cast<ReportTallyEntry*>(data);
  auto* s = static_cast<Search*>(context);
  return entry && s && s->matches(*entry) ? 1 : 0;
}

using Switch = int32_t QVLIB_SYMBOLOGYSWITCHES::*;

// The dimension tests a dimension or note entry carries (the dimension-scale test apart).
constexpr Switch kDimensionTests[] = {
    &QVLIB_SYMBOLOGYSWITCHES::stackOffsetOn,    &QVLIB_SYMBOLOGYSWITCHES::extensionLinesOn,
    &QVLIB_SYMBOLOGYSWITCHES::extensionColourOn, &QVLIB_SYMBOLOGYSWITCHES::extensionWeightOn,
    &QVLIB_SYMBOLOGYSWITCHES::extensionStyleOn, &QVLIB_SYMBOLOGYSWITCHES::extensionOffsetOn,
    &QVLIB_SYMBOLOGYSWITCHES::extensionExtentOn, &QVLIB_SYMBOLOGYSWITCHES::termOrientOn,
    &QVLIB_SYMBOLOGYSWITCHES::headOrientOn,     &QVLIB_SYMBOLOGYSWITCHES::termWidthOn,
    &QVLIB_SYMBOLOGYSWITCHES::termHeightOn,     &QVLIB_SYMBOLOGYSWITCHES::minLeaderOn,
    &QVLIB_SYMBOLOGYSWITCHES::termColourOn,     &QVLIB_SYMBOLOGYSWITCHES::termWeightOn,
    &QVLIB_SYMBOLOGYSWITCHES::termStyleOn,      &QVLIB_SYMBOLOGYSWITCHES::arrowSymbolOn,
    &QVLIB_SYMBOLOGYSWITCHES::strokeSymbolOn,   &QVLIB_SYMBOLOGYSWITCHES::originSymbolOn,
    &QVLIB_SYMBOLOGYSWITCHES::dotSymbolOn,      &QVLIB_SYMBOLOGYSWITCHES::noteSymbolOn,
    &QVLIB_SYMBOLOGYSWITCHES::textOrientOn,     &QVLIB_SYMBOLOGYSWITCHES::textJustOn,
    &QVLIB_SYMBOLOGYSWITCHES::textFrameOn,      &QVLIB_SYMBOLOGYSWITCHES::notesFrameOn,
    &QVLIB_SYMBOLOGYSWITCHES::textMarginOn,     &QVLIB_SYMBOLOGYSWITCHES::verticalMarginOn,
    &QVLIB_SYMBOLOGYSWITCHES::textLocationOn,   &QVLIB_SYMBOLOGYSWITCHES::dimFontOn,
    &QVLIB_SYMBOLOGYSWITCHES::dimTextColourOn,  &QVLIB_SYMBOLOGYSWITCHES::dimTextWeightOn,
    &QVLIB_SYMBOLOGYSWITCHES::dimTextWidthOn,   &QVLIB_SYMBOLOGYSWITCHES::dimTextHeightOn,
};
static_assert(std::size(kDimensionTests) == 32);

// The tests a feature of a type turns on for its own values: a summary that describes its rows
// groups only elements that would get the same description.
void switchOnTypeTests(QVLIB_SYMBOLOGYSWITCHES& sw, int type, const QVLIB_ELEMENTSYMBOLOGY& sy) {
  auto textTests = [&] {
    if (!comSymb_textStyleIsNoneA(sy.textStyleName)) sw.textStyleOn = 1;
    sw.fontOn = 1;
    if (sy.textWidth != 0) sw.textWidthOn = 1;
    if (sy.textHeight != 0) sw.textHeightOn = 1;
    if (sy.lineSpacing > 0) sw.lineSpacingOn = 1;
    if (sy.slant > 0) sw.slantOn = 1;
  };
  switch (type) {
    case FEATURE_TYPE_Cell:
      if (sy.cellName[0]) sw.cellNameOn = 1;
      sw.cellKindOn = 1;
      if (sy.scale.x > 0) sw.scaleXOn = 1;
      if (sy.scale.y > 0) sw.scaleYOn = 1;
      if (sy.scale.z > 0) sw.scaleZOn = 1;
      break;
    case FEATURE_TYPE_Linear:
    case FEATURE_TYPE_Shape:
      sw.fillOn = sw.fillColourOn = 1;
      break;
    case FEATURE_TYPE_Text:
      textTests();
      break;
    case FEATURE_TYPE_Note:
      textTests();
      [[fallthrough]];
    case FEATURE_TYPE_Dimension:
      for (Switch s : kDimensionTests) sw.*s = 1;
      sw.dimScaleOn = 1;
      break;
    case FEATURE_TYPE_Hatch:
      sw.fillOn = sw.fillColourOn = 1;
      // Cross hatches and plain hatches are spacing, angle and symbology; patterns are a cell.
      if (sy.hatchKind == 2 || sy.hatchKind == 3) {
        if (sy.hatchKind == 2) sw.patternDeltaOn = sw.patternAngleOn = 1;
        sw.patternCellOn = sw.patternScaleOn = 1;
      } else {
        sw.patternDeltaOn = sw.patternAngleOn = sw.hatchColourOn = sw.hatchWeightOn = sw.hatchStyleOn = 1;
      }
      break;
    default:
      break;
  }
}

}  // namespace

namespace reportTally {

// The drawing-scale tool's multiple scales as wide text, converted again only when they change
// (an entry is tried for every element the walk counts).
const WChar* multiScales() {
  static std::string source;
  static std::u16string converted;
  const char* now = gSettings.tools.ToolsDrawingScale.MultiScales;
  if (source != now) {
    source = now;
    converted = rt::fromUtf8(now);
  }
  return converted.c_str();
}

Search::Search(QVLIB_ELEMENTSYMBOLOGY const& symbology, int kind, const char* name)
    : symbology_(symbology),
      kind_(kind),
      name_(name),
      errorScale_(kind == REPORT_KIND_FeatureSummary ? gSettings.dialog.report.summary.feature.groupBy.dErrorPerc
                                                     : gSettings.dialog.report.summary.error.groupBy.dErrorPerc),
      multiScales_(multiScales()),
      drawingScale_(toolsDrawingScale_getEffective()),
      useRanges_(gSettings.dialog.feature.scanType.iAllowRanges != 0),
      quick_(symbology, useRanges_) {}

bool Search::matches(const ReportTallyEntry& entry) const {
  // The element is compared with many entries: most are refused by the quick tests alone.
  return named(entry) && quick_.mayMatch(entry.options) && fullMatch(entry, entry.model);
}

Search::Key Search::keyOf(const ReportTallyEntry& entry) {
  return {comSymbMatch::QuickTests::of(entry.options), entry.model};
}

bool Search::matches(const ReportTallyEntry& entry, const Key& key) const {
  return named(entry) && quick_.mayMatch(key.tests) && fullMatch(entry, key.model);
}

bool Search::named(const ReportTallyEntry& entry) const {
  // The name first: it settles most entries of a feature summary without a symbology test.
  return kind_ != REPORT_KIND_FeatureSummary || !name_ || strcasecmp(entry.options.name, name_) == 0;
}

bool Search::fullMatch(const ReportTallyEntry& entry, DgnModelRefP model) const {
  return comSymb_match(&entry.options, &symbology_, drawingScale_, 0, errorScale_, multiScales_, nullptr, useRanges_,
                       nullptr, true, nullptr, model);
}

void reduceTests(QVLIB_SYMBOLOGYDIALOG& options, int kind) {
  if (kind != REPORT_KIND_ErrorSummary && kind != REPORT_KIND_FeatureSummary) return;
  QVLIB_SYMBOLOGYSWITCHES& sw = options.switches;
  const QVLIB_SYMBOLOGYSWITCHES original = sw;
  QVLIB_SYMBOLOGYSWITCHES reduced{};
  std::memcpy(reduced.allowedElementTypes, original.allowedElementTypes, sizeof reduced.allowedElementTypes);
  const auto& e = gSettings.dialog.report.summary.error;
  const auto& f = gSettings.dialog.report.summary.feature;
  const bool errors = kind == REPORT_KIND_ErrorSummary;
  auto on = [&](int errorSwitch, int featureSwitch) { return (errors ? errorSwitch : featureSwitch) != 0; };
  if (on(e.iElementLevel, f.iElementLevel)) reduced.levelOn = 1;
  if (on(e.iTextSize, f.iTextSize)) reduced.textWidthOn = reduced.textHeightOn = 1;
  if (on(e.iCellName, f.iCellName)) reduced.cellNameOn = 1;
  if (on(e.iTextHeight, f.iTextHeight)) reduced.textHeightOn = 1;
  if (on(e.iTextFont, f.iTextFont)) reduced.fontOn = 1;
  if (on(e.iTextStyle, f.iTextStyle)) reduced.textStyleOn = 1;
  if (on(e.iDimStyle, f.iDimStyle)) reduced.dimStyleOn = 1;
  if (on(e.iDimScale, f.iDimScale)) reduced.dimScaleOn = 1;
  if (on(e.iLineStyle, f.iLineStyle)) reduced.styleOn = 1;
  if (on(e.iLineColour, f.iLineColour)) reduced.colourOn = 1;
  if (on(e.iLineWeight, f.iLineWeight)) reduced.weightOn = 1;
  if (on(e.iFullDescription, f.iFullDescription) || on(e.iPartialDescription, f.iPartialDescription)) {
    switchOnTypeTests(reduced, options.featureType, options.symbology);
  }
  sw = reduced;
}

QVLIB_SYMBOLOGYFEATURE* buildFeature(QVLIB_ELEMENTSYMBOLOGY const& symbology) {
  // Kept between calls: the record is large, and allocating and clearing it for every element
  // was a main cost. Nothing shows an entry's key-in script: it is not built.
  static const auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  featureDefine_rebuildFromSymbology(feature.get(), &symbology);
  return feature.get();
}

void fillTail(ReportTallyEntry* entry, const QVLIB_SYMBOLOGYFEATURE* built, int32_t filePos, int64_t elementId,
              DgnModelRefP model, uint8_t flag, bool applyScale, double drawingScale, WCharCP text1, WCharCP text2) {
  // Everything after the options is set field by field: cleared first, padding too, so that
  // every byte of an entry is its fields'.
  static_assert(offsetof(ReportTallyEntry, options) == 0);
  std::memset(reinterpret_cast<char*>(entry) + sizeof entry->options, 0, sizeof *entry - sizeof entry->options);
  if (built) {
    // A scaled symbology may name its feature otherwise: then the row builds its own (a scale
    // of 1, or none, leaves the symbology as it is).
    const bool unscaled = !applyScale || drawingScale == 1 || drawingScale == 0;
    if (unscaled) std::memcpy(entry->defaultName, built->options.name, sizeof entry->defaultName);
    entry->namedOnce = unscaled;
  }
  entry->count = 1;
  entry->filePos = filePos;
  entry->elementId = elementId;
  entry->flag = flag;
  if (text1) rt_wcsncpy(entry->text1, text1, 255);
  if (text2) rt_wcsncpy(entry->text2, text2, 255);
  entry->model = model;
}

void finishOptions(QVLIB_SYMBOLOGYDIALOG* options, WCharCP text, int kind, bool applyScale, double drawingScale) {
  const auto& r = gSettings.dialog.report;
  if ((kind == REPORT_KIND_ErrorSummary && r.summary.error.groupBy.iType == 1) ||
      (kind == REPORT_KIND_FeatureSummary && r.summary.feature.groupBy.iType == 1))
    reduceTests(*options, kind);
  if (applyScale) qvSymb_applyDrawingScale(&options->symbology, drawingScale, true, false, false);
  if (text) std::snprintf(options->name, sizeof options->name, "%s", rt::toLocale(text).c_str());
}

void fillEntry(ReportTallyEntry* entry, const QVLIB_SYMBOLOGYFEATURE* built, WCharCP text, int32_t filePos,
               int64_t elementId, DgnModelRefP model, uint8_t flag, int kind, bool applyScale, double drawingScale,
               WCharCP text1, WCharCP text2) {
  fillTail(entry, built, filePos, elementId, model, flag, applyScale, drawingScale, text1, text2);
  if (built)
    std::memcpy(&entry->options, &built->options, sizeof entry->options);
  else
    std::memset(&entry->options, 0, sizeof entry->options);
  finishOptions(&entry->options, text, kind, applyScale, drawingScale);
}

ReportTallyEntry* appendBlankAfter(QVLIB_LINKEDLISTNODE* list, QVLIB_LINKEDLISTNODE** tail) {
  if (!list || !tail) return nullptr;
  // Entries others appended after the tail are passed over.
  QVLIB_LINKEDLISTNODE* last = qvList_getLastSiblingNode(*tail ? *tail : list);
  QVLIB_LINKEDLISTNODE* added = qvList_insertAfterNodeToFill(last);
  if (!added) return nullptr;
  *tail = added;
  return static_cast<ReportTallyEntry*>(added->data);
}

ReportTallyEntry* appendBuiltAfter(QVLIB_LINKEDLISTNODE* list, QVLIB_LINKEDLISTNODE** tail,
                                   const QVLIB_SYMBOLOGYFEATURE* built, WCharCP text, int32_t filePos,
                                   int64_t elementId, DgnModelRefP model, uint8_t flag, int kind, bool applyScale,
                                   double drawingScale, WCharCP text1, WCharCP text2) {
  if (!list || !tail) return nullptr;
  return rt::guarded<ReportTallyEntry*>(nullptr, [&]() -> ReportTallyEntry* {
    // The entry is made in its list node.
    ReportTallyEntry* entry = appendBlankAfter(list, tail);
    if (entry) fillEntry(entry, built, text, filePos, elementId, model, flag, kind, applyScale, drawingScale, text1, text2);
    return entry;
  });
}

}  // namespace reportTally

extern "C" {

QV_EXPORT QVLIB_LINKEDLISTNODE* report_createTallyList(void) { return qvList_create(sizeof(ReportTallyEntry), 0, 0, 0); }

QV_EXPORT bool report_tallyEntryMatches(const ReportTallyEntry* entry, QVLIB_ELEMENTSYMBOLOGY const* symbology, int kind,
                                        const char* name) {
  if (!entry || !symbology) return false;
  return Search(*symbology, kind, name).matches(*entry);
}

QV_EXPORT ReportTallyEntry* report_appendFeatureToList(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology,
                                                       WCharCP text, int32_t filePos, int64_t elementId, DgnModelRefP model,
                                                       uint8_t flag, int kind, bool applyScale, double drawingScale,
                                                       WCharCP text1, WCharCP text2) {
  QVLIB_LINKEDLISTNODE* tail = nullptr;
  return report_appendFeatureAfter(list, &tail, symbology, text, filePos, elementId, model, flag, kind, applyScale,
                                   drawingScale, text1, text2);
}

QV_EXPORT ReportTallyEntry* report_appendFeatureAfter(QVLIB_LINKEDLISTNODE* list, QVLIB_LINKEDLISTNODE** tail,
                                                      QVLIB_ELEMENTSYMBOLOGY const* symbology, WCharCP text,
                                                      int32_t filePos, int64_t elementId, DgnModelRefP model, uint8_t flag,
                                                      int kind, bool applyScale, double drawingScale, WCharCP text1,
                                                      WCharCP text2) {
  if (!list || !tail) return nullptr;
  return rt::guarded<ReportTallyEntry*>(nullptr, [&]() -> ReportTallyEntry* {
    const QVLIB_SYMBOLOGYFEATURE* built = symbology ? reportTally::buildFeature(*symbology) : nullptr;
    return reportTally::appendBuiltAfter(list, tail, built, text, filePos, elementId, model, flag, kind, applyScale,
                                         drawingScale, text1, text2);
  });
}

QV_EXPORT int report_addFeatureToList(QVLIB_LINKEDLISTNODE* list, QVLIB_ELEMENTSYMBOLOGY const* symbology, WCharCP text,
                            int32_t filePos, int64_t elementId, DgnModelRefP model, uint8_t flag, int kind,
                            bool applyScale, double drawingScale, WCharCP text1, WCharCP text2) {
  if (!list) return kError;
  return rt::guarded<int>(kError, [&] {
    if (symbology && kind != REPORT_KIND_AllErrors && kind != REPORT_KIND_MatchList) {
      const std::string name = text ? rt::toLocale(text) : std::string();
      Search search(*symbology, kind, name.c_str());
      if (QVLIB_LINKEDLISTNODE* hit = qvList_search(list, matches, &search)) {
        ++static_cast<ReportTallyEntry*>(hit->data)->count;
        return 0;
      }
    }
    return report_appendFeatureToList(list, symbology, text, filePos, elementId, model, flag, kind, applyScale,
                                      drawingScale, text1, text2)
               ? 0
               : kError;
  });
}

QV_EXPORT void report_reduceTallyTests(ReportTallyEntry* entry, int kind) {
  if (entry) reportTally::reduceTests(entry->options, kind);
}

QV_EXPORT int reportFunc_tallyAdditions(void* entry, void* context) {
  auto* e = static_cast<ReportTallyEntry*>(entry);
  auto* c = static_cast<ReportTallyAdditions*>(context);
  if (e && c && e->model == c->model && e->filePos > c->filePos) ++c->count;
  return 0;
}

QV_EXPORT int reportFunc_tallyMatchingModel(void* entry, void* context) {
  auto* e = static_cast<ReportTallyEntry*>(entry);
  auto* c = static_cast<ReportTallyModel*>(context);
  if (!e || !c || e->model != c->model) return 0;
  ++c->count;
  if (!c->earliest && !c->latest) return 0;
  MSElement element{};
  if (mdlElement_read(&element, e->model, static_cast<UInt32>(e->filePos)) != 0) return 0;
  const double time = mdlElement_getLastModified(&element);
  if (c->earliest && time != 0 && (*c->earliest == 0 || time < *c->earliest)) *c->earliest = time;
  if (c->latest && time > *c->latest) *c->latest = time;
  return 0;
}

QV_EXPORT int reportFunc_filterModelsFromPath(WCharP path) {
  if (!path || !*path) return kError;
  std::u16string token;
  bool quoted = false;
  for (const WChar* c = path; *c; ++c) {
    if (*c == u'"') quoted = !quoted;
    else if (*c == u',' && !quoted) break;
    else token += *c;
  }
  if (token.empty()) return kError;
  std::copy(token.begin(), token.end(), path);
  path[token.size()] = 0;
  return 0;
}

QV_EXPORT void reportFunc_getOrSetGlobalSettings(void** slot, bool set) {
  static void* kept = nullptr;
  if (!slot) return;
  if (set) kept = *slot;
  else *slot = kept;
}

}  // extern "C"
