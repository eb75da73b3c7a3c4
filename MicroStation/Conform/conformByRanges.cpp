// conformByRanges: the by-ranges dialog (65): filling it from the active feature and the located
// element, the range hints, the range checks of the entered sizes and scales, and the opener.
//
// Design notes. Sizes are shown in master units at the scale dCurrentScale when iShowActualSize
// is on, else unscaled; dLastShownScale is the scale the shown values were last converted to
// (0 counts as 1), so toggling show-actual multiplies by the target over the last-shown scale
// and toggling it back divides again.
#include "MicroStation/Conform/conformByRanges.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Conform/conformDialog.h"
#include "MicroStation/Draft/draftByRanges.h"
#include "MicroStation/FTE/fteHooks.h"
#include "MicroStation/FTE/fteLocks.h"
#include "MicroStation/Conform/conformDialogTexts.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Features/match/comSymbMatch.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Tools/tools.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_number.h"
#include "qvStatus/qvStatus.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvColour/qvColourCombo.h"
#include "qvLevel/qvLevel.h"

namespace T = conformDialogTexts;

namespace {

// Returns a reference into gSettings, so what one hook writes here is read back by the other
// hooks, and by conformByRanges_runDialog once the modal dialog has returned.
auto& br() { return gSettings.dialog.conform.byRanges; }

// Takes the array by reference so that its size travels on to rt::setText; a plain char pointer
// would not compile here.
template <size_t N>
void setText(char (&field)[N], const char* text) {
  rt::setText(field, text);
}

// Six significant digits without trailing zeros: 2.50 gives "2.5" and 1234567 gives "1.23457e+06".
// numberLength accepts that exponent form, so a formatted number can be measured and scaled again.
std::string formatNumber(double v) {
  char16_t buffer[64];
  rt_snwprintf(buffer, 64, u"%.6g", v);
  return rt::toUtf8(buffer);
}

// ASCII digits only, independent of the locale and well defined for negative char values, which
// std::isdigit is not.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the unsigned number at the start of text (digits, a decimal part that has
// digits, an exponent that has digits), 0 when it starts with none.
size_t numberLength(std::string_view text) {
  // A sign is never part of the number, so the dash in "2-5" stays a separator between two
  // numbers. "1.5e3" gives 5, ".5" gives 2 and "ByLevel" gives 0.
  size_t i = 0;
  while (i < text.size() && isDigit(text[i])) ++i;
  // A dot counts only with a digit after it: "5." gives 1 and leaves the dot to the caller as
  // ordinary text.
  if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
    for (++i; i < text.size() && isDigit(text[i]);) ++i;
  }
  if (i == 0) return 0;
  // The exponent is tried with its own index e, and i moves only once a digit has been found. In
  // "2em" the length therefore stays 1 and the letters are kept as text.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && isDigit(text[e])) {
      while (e < text.size() && isDigit(text[e])) ++e;
      i = e;
    }
  }
  return i;
}

// Every number of a range text scaled by factor.
std::string scaleRange(const char* range, double factor) {
  // Works left to right: characters that start no number are copied, numbers are replaced by their
  // scaled form. "2.5-5, 10" with factor 2 becomes "5-10, 20", and a word such as ByLevel passes
  // through unchanged. A null range gives an empty text.
  std::string_view in = range ? range : "";
  std::string out;
  for (size_t at = 0; at < in.size();) {
    size_t n = numberLength(in.substr(at));
    if (n == 0) {
      out += in[at++];
      continue;
    }
    // The parser gets just the measured characters, so it cannot read on into the following
    // separator or number. The result is rounded to six significant digits by formatNumber.
    out += formatNumber(rt::parseLeadingDouble(in.substr(at, n)) * factor);
    at += n;
  }
  return out;
}

// The range's ", " separators shown as " or\n ".
std::u16string orJoined(std::string const& range) {
  std::u16string in = rt::fromUtf8(range), out;
  char16_t joiner[32];
  rt_snwprintf(joiner, 32, T::kOrJoin, T::kOr);
  for (size_t i = 0; i < in.size(); ++i) {
    // At the last character compare sees one character against two and reports a difference, so
    // nothing past the end is read. On a match the extra ++i skips the blank after the comma.
    if (in.compare(i, 2, u", ") == 0) {
      out += joiner;
      ++i;
    } else {
      out += in[i];
    }
  }
  return out;
}

// The symbology pickers of dialog 65: the picker kind each combo box is built with and the
// filter type that restricts it; byLevel marks the pickers whose ByLevel row is resolved through
// the chosen level.
struct Picker {
  int id, kind, filter;
  bool byLevel;
};
// Creation, the ByLevel rebuild and the release on destroy all work from this table, so a picker
// missing here gets no list from these hooks. The scale combo box is not in it because
// buildScaleList fills it from the drawing scales.
constexpr Picker kPickers[] = {
    {BYRANGES_DimStyle, QVCOMBO_KIND_DimStyles, DRAFTBYRANGES_PICKER_DimStyle, false},
    {BYRANGES_TextStyle, QVCOMBO_KIND_TextStyles, DRAFTBYRANGES_PICKER_TextStyle, false},
    {BYRANGES_Font, QVCOMBO_KIND_Fonts, DRAFTBYRANGES_PICKER_Font, false},
    {BYRANGES_Level, QVCOMBO_KIND_Levels, DRAFTBYRANGES_PICKER_Level, false},
    {BYRANGES_Colour, QVCOMBO_KIND_Colours, DRAFTBYRANGES_PICKER_Colour, true},
    {BYRANGES_Style, QVCOMBO_KIND_LineStyles, DRAFTBYRANGES_PICKER_Style, true},
    {BYRANGES_Weight, QVCOMBO_KIND_Weights, DRAFTBYRANGES_PICKER_Weight, true},
};

// A linear search; null means that the item is not a symbology picker, which is how the combo box
// hook tells them apart from BYRANGES_Scale.
Picker const* pickerOf(int id) {
  for (Picker const& p : kPickers)
    if (p.id == id) return &p;
  return nullptr;
}

// The chosen level's id in the active model, 0 when it has none.
LevelId chosenLevel() {
  LevelId id = 0;
  if (qvLevel_getIdFromName(&id, rt::fromUtf8(br().cLevelNameA).c_str(), mdlModelRef_getActive(), true, false) != 0)
    return 0;
  return id;
}

// Builds one picker over the active model (ByLevel through level, may be 0) and filters it.
void buildPicker(MSDialogP db, Picker const& p, QVLIB_SYMBOLOGYDIALOG const& feature, LevelId level) {
  // A level is passed on only for pickers marked byLevel and only when one was found; null
  // otherwise, so level 0 is never handed over as if it were a real level.
  const LevelId* through = p.byLevel && level ? &level : nullptr;
  if (fteHooks_buildV8SymbologyPickers(db, p.id, nullptr, mdlModelRef_getActive(), p.kind, true, 1, through) != 0)
    return;
  // Filtering comes after a successful build because it works on the rows that the build has put
  // into the combo box.
  const std::u16string levelName = rt::fromUtf8(br().cLevelNameA);
  draftByRangesHooks_filterV8SymbologyPickers(db, p.id, p.filter, &feature, levelName.c_str());
}

// The scale list 38097: the drawing's multi-scale list (", " separated) or the current scale
// as "%.5lf"; the current scale becomes dCurrentScale.
void buildScaleList(MSDialogP db) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, BYRANGES_Scale, 0);
  if (!item) return;
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  // The drawing scale counts only while it is switched on and positive; otherwise 1 is used, which
  // leaves sizes unchanged.
  const double scale = ds.UseScale && ds.ActiveScale > 0 ? ds.ActiveScale : 1.0;
  br().dCurrentScale = scale;
  std::vector<std::u16string> rows;
  const std::u16string multi = ds.MultiScale ? rt::fromUtf8(ds.MultiScales) : std::u16string();
  // Splits at ", ": "50, 100" gives "50" from position 0 and "100" from position 4. With a
  // trailing separator the position equals the size, where substr is still valid and returns an
  // empty member, which is dropped.
  for (size_t at = 0; !multi.empty() && at <= multi.size();) {
    size_t next = multi.find(u", ", at);
    std::u16string member = multi.substr(at, next == std::u16string::npos ? std::u16string::npos : next - at);
    if (!member.empty()) rows.push_back(member);
    if (next == std::u16string::npos) break;
    at = next + 2;
  }
  // Also reached when the multi-scale list is switched on but holds no usable member, so the combo
  // box has at least the current scale to offer.
  if (rows.empty()) {
    char16_t text[64];
    rt_snwprintf(text, 64, T::kScaleRow, scale);
    rows.push_back(text);
  }
  ListModelP list = mdlListModel_create(1);
  for (auto const& r : rows) {
    ListRowP row = mdlListRow_create(list);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    mdlListCell_setDisplayText(cell, r.c_str());
    mdlListCell_setStringValue(cell, r.c_str(), false);
    // A row that could not be inserted does not belong to the list, so it has to be destroyed here
    // or it would leak.
    if (mdlListModel_insertRow(list, row, -1) != 0) mdlListRow_destroy(row);
  }
  // The old list is detached before it is destroyed, so that the combo box never points at a freed
  // model.
  if (ListModelP old = mdlDialog_comboBoxGetListModelP(item->rawItemP)) {
    mdlDialog_comboBoxSetListModelP(item->rawItemP, nullptr);
    mdlListModel_destroy(old, true);
  }
  mdlDialog_comboBoxSetListModelP(item->rawItemP, list);
}

// Counterpart of the list building, run when a combo box is destroyed. The order is the same as in
// buildScaleList: detach first, then destroy.
void freeList(MSDialogP db, int id) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, 0);
  if (!item) return;
  if (ListModelP old = mdlDialog_comboBoxGetListModelP(item->rawItemP)) {
    mdlDialog_comboBoxSetListModelP(item->rawItemP, nullptr);
    mdlListModel_destroy(old, true);
  }
}

// The caller owns the returned copy. Use its options only: when the Conform dialog is open nothing
// else is filled in, and the other fields keep their initial values. Null means that nothing is
// located or no feature could be found.
std::unique_ptr<QVLIB_SYMBOLOGYFEATURE> activeFeature() {
  auto f = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  if (conformByRangesHooks_getActiveFeature(f.get()) != 0) return nullptr;
  return f;
}

// A feature that accepts any type says nothing about which fields apply, so the type of the
// located element decides instead.
int effectiveType(QVLIB_SYMBOLOGYDIALOG const& o) {
  return o.featureType == FEATURE_TYPE_Any ? feature_getFeatureTypeBySym(&gSettings.conform.conformSymbology)
                                           : o.featureType;
}

// Guards the divisions by the scale: 0 or a negative value counts as 1.
double currentScale() {
  const double s = br().dCurrentScale;
  return s > 0 ? s : 1.0;
}

// Without an active model the answer is false, and the Z fields are treated as in a 2D model.
bool isThreeD() {
  DgnModelRefP m = mdlModelRef_getActive();
  return m && mdlModelRef_is3D(m);
}

void refreshSizes(MSDialogP db) {
  for (int id : {BYRANGES_TextHeight, BYRANGES_TextWidth, BYRANGES_CellX, BYRANGES_CellY, BYRANGES_CellZ,
                 BYRANGES_WidthHint, BYRANGES_HeightHint, BYRANGES_CellXHint, BYRANGES_CellYHint, BYRANGES_CellZHint})
    qvDialog_itemSync(db, id, RTYPE_Text);
}

// Multiplies the shown text sizes and cell scales by factor.
void scaleShown(double factor) {
  // Works on the stored values in place, so calls accumulate: a factor of 50 is undone by a later
  // factor of 1/50. The caller has to know which scale the values are in at the moment.
  auto& b = br();
  b.dTextHeight *= factor;
  b.dTextWidth *= factor;
  b.cellScaleS.x *= factor;
  b.cellScaleS.y *= factor;
  b.cellScaleS.z *= factor;
}

// The range check of one entered value: with a range, the value must lie in it at the
// comparison scale; without one it must equal the feature's value at one of the allowed scales.
// Outside: the message, then the feature's value at the scale. True when it was in range.
bool checkValue(double& value, double featureValue, const char* range, bool hasRange, double compareScale,
                bool textHeight, bool textWidth, const char16_t* axis) {
  // value is the dialog field itself and is overwritten on failure. Example: feature value 3,
  // range "2-4", compareScale 50. An entered 250 is outside, the message shows the range as
  // "100-200", and the field becomes 3 * 50 = 150.
  auto const& ds = gSettings.tools.ToolsDrawingScale;
  DgnModelRefP model = mdlModelRef_getActive();
  const std::u16string multi = ds.MultiScale ? rt::fromUtf8(ds.MultiScales) : std::u16string();
  // Value and feature value must be at the same scale, hence the multiplication by compareScale.
  // The range goes in unscaled together with that scale, and a null range selects the comparison
  // with the feature's value.
  const bool inRange = comSymb_matchTwoDoublesInRangeWithMultiScale(
      value, featureValue * compareScale, hasRange ? range : nullptr, compareScale,
      multi.empty() ? nullptr : multi.c_str(), comSymb_getGlobalErrorUors(), tools_getErrorScale(model), nullptr,
      false, nullptr, model);
  if (inRange) return true;
  char16_t text[2048];
  const std::u16string shown = rt::fromUtf8(formatNumber(value));
  const std::u16string required = rt::fromUtf8(formatNumber(featureValue));
  const bool atActual = br().iShowActualSize != 0;
  // The extra line naming the scale is used only when several scales are allowed and actual sizes
  // are shown, since the reader could not otherwise tell which scale the limits refer to.
  std::u16string tail;
  if (!multi.empty() && atActual) {
    char16_t at[128];
    rt_snwprintf(at, 128, T::kAtCurrentScale, compareScale);
    tail = std::u16string(u"\n") + at;
  }
  // Picks the wording: a cell axis first, then a text size with a range, then one with a list of
  // allowed scales, and last the single required value. A range therefore takes precedence over
  // the scale list in the message.
  if (axis) {
    const std::u16string rangeText =
        hasRange && range && range[0] ? orJoined(scaleRange(range, compareScale)) : rt::fromUtf8(formatNumber(featureValue));
    rt_snwprintf(text, 2048, T::kCellAxisOutside, axis, value, rangeText.c_str());
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, (std::u16string(text) + tail).c_str(), 2);
  } else if (hasRange && range && range[0]) {
    rt_snwprintf(text, 2048, textHeight ? T::kHeightOutside : T::kWidthOutside, shown.c_str(),
                 orJoined(scaleRange(range, compareScale)).c_str());
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, (std::u16string(text) + tail).c_str(), 3);
  } else if (!multi.empty()) {
    rt_snwprintf(text, 2048, textHeight ? T::kHeightAtScales : T::kWidthAtScales, shown.c_str(), required.c_str(),
                 multi.c_str());
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, text, 2);
  } else {
    rt_snwprintf(text, 2048, textHeight ? T::kHeightRequired : T::kWidthRequired, shown.c_str(), required.c_str());
    qvDialog_openMessageBox(DIALOGID_MsgBoxWarning, text, 2);
  }
  (void)textWidth;
  value = featureValue * compareScale;
  return false;
}

}  // namespace

extern "C" {

QV_EXPORT int conformByRangesHooks_getActiveFeature(QVLIB_SYMBOLOGYFEATURE* buffer) {
  // File position 0 means that no element is located, and then there is no feature to offer
  // either.
  if (!buffer || gSettings.conform.locatedFilePos == 0) return qv::kError;
  // Two sources: with the Conform dialog open, the candidate selected in it; otherwise the feature
  // whose id was stored in ulByRangesFeatureId, looked up in the loaded tree.
  if (conformDialog_get()) {
    int id = 0;
    if (!conformDialog_selectedFeatureId(&id)) return qv::kError;
    QVLIB_FLATFEATURE* entry = flatList_getMemberById(flatList_candidates(), id);
    if (!entry || !entry->options) return qv::kError;
    // Only the options are copied from a candidate, whereas the lookup in the tree below copies
    // the whole feature.
    buffer->options = *entry->options;
    return 0;
  }
  QVLIB_SYMBOLOGYFEATURE* f = feature_getById(conform_getFeatureTree(), int(gSettings.dialog.conform.ulByRangesFeatureId));
  if (!f) return qv::kError;
  *buffer = *f;
  return 0;
}

QV_EXPORT int conformByRangesHooks_isFeatureConformByRanges(void) {
  // The configuration switch is tested first, so nothing is looked up when by-ranges is turned off
  // altogether. Otherwise the active feature's own switch decides, and no active feature counts as
  // no.
  if (!gSettings.config.bDraftByRanges) return 0;
  auto f = activeFeature();
  return f && f->options.switches.draftByRangesOn ? 1 : 0;
}

QV_EXPORT int conformByRanges_updateHintsByScale(QVLIB_SYMBOLOGYDIALOG const* feature, double scale) {
  if (!feature) return qv::kError;
  auto& b = br();
  // The field parameter is generic because setText needs the real array type with its size. With
  // scale 50 a range "2-4" appears in the hint as "100-200"; the feature's own range text is not
  // changed.
  auto hint = [&](auto& field, const char* range) {
    char16_t text[512];
    rt_snwprintf(text, 512, T::kHint, rt::fromUtf8(scaleRange(range, scale)).c_str());
    setText(field, rt::toUtf8(text).c_str());
  };
  hint(b.cTextWidthHintA, feature->textWidthRange);
  hint(b.cTextHeightHintA, feature->textHeightRange);
  hint(b.cCellScaleXHintA, feature->scaleXRange);
  hint(b.cCellScaleYHintA, feature->scaleYRange);
  hint(b.cCellScaleZHintA, feature->scaleZRange);
  return 0;
}

// Run at the INIT message of the text width item and again at that of the level picker. That works
// because the values are computed afresh from the located element and not from what the dialog
// already holds.
QV_EXPORT int conformByRangesHooks_initializeFeature(void) {
  MSDialogP db = mdlDialog_find(BYRANGES_DialogId, nullptr);
  auto f = activeFeature();
  if (!db || !f) return qv::kError;
  return rt::guarded(int(qv::kError), [&] {
        QVLIB_SYMBOLOGYDIALOG& o = f->options;
        auto& b = br();
        auto const& run = gSettings.conform;
        const int type = effectiveType(o);
        const int located = run.conformSymbology.elementType;
        // Notes and dimensions carry text too, so they get the same text fields as a text feature.
        const bool text = type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Note || type == FEATURE_TYPE_Dimension;
        const bool cell = type == FEATURE_TYPE_Cell;
        DgnModelRefP model = mdlModelRef_getActive();
        const double uor = model ? mdlModelRef_getUorPerMaster(model) : 1.0;
        auto const& ds = gSettings.tools.ToolsDrawingScale;
        const double active = ds.UseScale && ds.ActiveScale > 0 ? ds.ActiveScale : 1.0;
        QVLIB_MISMATCHFLAGS failed{};
        if (run.locatedFilePos) {
          auto const& s = run.conformSymbology;
          // The values below are stored with the drawing scale divided out, so the flag has to
          // start in the matching state.
          b.iShowActualSize = 0;
          setText(b.cLevelNameA, s.levelName);
          setText(b.cDisplayLevelNameA, s.levelName);
          b.iColour = s.colour;
          b.iWeight = s.weight;
          setText(b.cLineStyleNameA, s.lineStyle);
          setText(b.cDimStyleNameA, s.dimStyleName);
          setText(b.cTextStyleNameA, s.textStyleName);
          // Elements of type 33 keep their text size in the separate dimension text fields.
          const double height = located == 33 ? s.dimTextHeight : s.textHeight;
          const double width = located == 33 ? s.dimTextWidth : s.textWidth;
          // Takes the drawing scale out of the element's size: a height of 125 at scale 50 is
          // stored as 2.5. With 1000 UORs per master unit the UOR field then gets 2500.
          b.dTextHeight = height / active;
          b.dTextWidth = width / active;
          b.dTextHeightUORs = b.dTextHeight * uor;
          b.dTextWidthUORs = b.dTextWidth * uor;
          b.cellScaleS = {s.scale.x / active, s.scale.y / active, s.scale.z / active};
          // A Z scale of practically 0 is replaced by the X scale, so that it is not offered as a
          // size for the cell.
          if (std::fabs(b.cellScaleS.z) < 0.01) b.cellScaleS.z = b.cellScaleS.x;
          // The drawing scale is applied to a copy, because conformSymbology has to keep
          // describing the element as it was found; a second initialisation starts from it again.
          auto copy = std::make_unique<QVLIB_ELEMENTSYMBOLOGY>(s);
          if (active != 1.0) qvSymb_applyDrawingScale(copy.get(), active, false, false, false);
          auto const& st = gSettings.dialog.conform.scanType;
          // Called for the flags in failed, not for its result. Properties that match keep the
          // element's value, so the user sees only the deviating ones changed. Ranges are taken
          // into account only if they are allowed and the fix mode is 1.
          comSymb_match(&o, copy.get(), 1.0, comSymb_getGlobalErrorUors(), tools_getErrorScale(model), nullptr,
                        nullptr, st.iAllowRanges && st.iFixRangesMode == 1, &failed, false, nullptr, model);
          // A failed property takes the feature's own value.
          if (failed.levelOn) setText(b.cLevelNameA, o.symbology.levelName);
          if (failed.colourOn) b.iColour = o.symbology.colour;
          if (failed.styleOn) setText(b.cLineStyleNameA, o.symbology.lineStyle);
          if (failed.weightOn) b.iWeight = o.symbology.weight;
          if (failed.dimStyleOn) setText(b.cDimStyleNameA, o.symbology.dimStyleName);
          if (failed.textStyleOn) setText(b.cTextStyleNameA, o.symbology.textStyleName);
          if (failed.textHeightOn) b.dTextHeight = o.symbology.textHeight, b.dTextHeightUORs = b.dTextHeight * uor;
          if (failed.textWidthOn) b.dTextWidth = o.symbology.textWidth, b.dTextWidthUORs = b.dTextWidth * uor;
        }
        auto const& sw = o.switches;
        // One row per dialog item. Visibility follows the kind of feature, while enabling mostly
        // follows the feature's range switches: a property without a range stays visible but
        // cannot be edited.
        struct Rule {
          int id;
          UInt32 type;
          bool visible, enabled;
        };
        const bool threeD = isThreeD();
        // A note feature also gets the dimension style picker when the located element is of type
        // 33.
        const bool dims = type == FEATURE_TYPE_Dimension || (type == FEATURE_TYPE_Note && located == 33);
        const Rule rules[] = {
            {BYRANGES_Level, RTYPE_ComboBox, true, sw.levelRangeOn != 0},
            {BYRANGES_Colour, RTYPE_ComboBox, true, sw.colourRangeOn != 0},
            {BYRANGES_Weight, RTYPE_ComboBox, true, sw.weightRangeOn != 0},
            {BYRANGES_Style, RTYPE_ComboBox, true, sw.styleRangeOn != 0},
            {BYRANGES_DimStyle, RTYPE_ComboBox, dims, sw.dimStyleRangeOn != 0},
            {BYRANGES_TextStyle, RTYPE_ComboBox, text, sw.textStyleRangeOn != 0},
            {BYRANGES_Font, RTYPE_ComboBox, text, sw.fontRangeOn != 0},
            {BYRANGES_TextHeight, RTYPE_Text, text, sw.textHeightRangeOn != 0},
            {BYRANGES_TextWidth, RTYPE_Text, text, sw.textWidthRangeOn != 0},
            {BYRANGES_HeightHint, RTYPE_Text, text, sw.textHeightRangeOn != 0},
            {BYRANGES_WidthHint, RTYPE_Text, text, sw.textWidthRangeOn != 0},
            {BYRANGES_CellX, RTYPE_Text, cell, sw.scaleXRangeOn != 0},
            {BYRANGES_CellY, RTYPE_Text, cell, sw.scaleYRangeOn != 0},
            {BYRANGES_CellZ, RTYPE_Text, cell && threeD, sw.scaleZRangeOn != 0},
            {BYRANGES_CellXHint, RTYPE_Text, cell, sw.scaleXRangeOn != 0},
            {BYRANGES_CellYHint, RTYPE_Text, cell, sw.scaleYRangeOn != 0},
            {BYRANGES_CellZHint, RTYPE_Text, cell && threeD, sw.scaleZRangeOn != 0},
            {BYRANGES_ApplyScale, RTYPE_ToggleButton, type == FEATURE_TYPE_Text || cell,
             !(cell && o.symbology.cellDraftScaleMode == 1)},
            {BYRANGES_ShowActual, RTYPE_ToggleButton, cell && o.symbology.cellDraftScaleMode == 2,
             cell && o.symbology.cellDraftScaleMode == 2},
            {BYRANGES_AnnotationLock, RTYPE_ToggleButton, text || cell, true},
        };
        for (Rule const& r : rules) {
          qvDialog_itemVisible(db, r.id, r.type, r.visible);
          qvDialog_itemEnable(db, r.id, r.type, r.enabled);
        }
        if (cell) {
          // A reference to the setting of the choose-cell part, so the assignments below are seen
          // there too. Mode 1 forces the drawing scale off, modes other than 1 and 2 force it on,
          // and mode 2 keeps the user's choice.
          auto& apply = gSettings.dialog.conform.chooseCell.iApplyDrawingScale;
          if (o.symbology.cellDraftScaleMode == 1)
            apply = 0;
          else if (o.symbology.cellDraftScaleMode != 2)
            apply = 1;
          else if (!apply)
            b.iShowActualSize = 0;
          // The scale list is hidden in one case only: mode 2 with the drawing scale not applied,
          // where choosing a scale would have no effect on the cell.
          qvDialog_itemVisible(db, BYRANGES_Scale, RTYPE_ComboBox, o.symbology.cellDraftScaleMode != 2 || apply);
          Sextent e{};
          if (DialogItem* pic = qvDialog_itemGetExtent(db, BYRANGES_Picture, RTYPE_Generic, &e)) {
            // The picture sits a little lower in a 3D model, where the row for the Z scale is
            // shown as well.
            e.y = Int16(threeD ? 99 : 94);
            mdlDialog_itemSetExtent(db, pic->itemIndex, &e, false);
          }
        }
        // Scale 1 fits the values stored above, from which the drawing scale has been removed.
        conformByRanges_updateHintsByScale(&o, 1.0);
        conformByRangesHooks_rebuildV8SymbologyByLevel(model, chosenLevel(), rt::fromUtf8(b.cLevelNameA).c_str(), &o);
        // The scale the values are shown at.
        double scale = ds.ActiveScale > 0 ? ds.ActiveScale : 1.0;
        b.dCurrentScale = scale;
        // Records that the values are unscaled now. The first switch to actual size then
        // multiplies by the full scale, not by a ratio left over from an earlier run.
        b.dLastShownScale = 1.0;
        if (std::fabs(scale - ds.ActiveScale) > 0.01) b.iShowActualSize = 1;
        mdlDialog_itemsSynch(db);
        return 0;
      });
}

QV_EXPORT int conformByRangesHooks_rebuildV8SymbologyByLevel(DgnModelRefP, LevelId levelId, WCharCP,
                                                   QVLIB_SYMBOLOGYDIALOG const* feature) {
  // The unnamed model and level name parameters are not read: buildPicker takes the active model
  // and the level name from the dialog state.
  MSDialogP db = mdlDialog_find(BYRANGES_DialogId, nullptr);
  if (!db || !feature) return qv::kError;
  return rt::guarded(int(qv::kError), [&] {
    // A colour or weight depends on the level if its value is -1 or if its range text mentions
    // ByLevel.
    auto byLevel = [](int32_t value, const char* range) {
      return value == -1 || (range && std::strstr(range, "ByLevel"));
    };
    auto styleByLevel = [&] {
      return comSymb_isByLevel(rt::fromUtf8(feature->symbology.lineStyle).c_str()) ||
             std::strstr(feature->styleRange, "ByLevel");
    };
    // The level picker is rebuilt unconditionally, and colour, weight and style only if the
    // feature allows ByLevel for them. Dimension style, text style and font do not depend on the
    // level and keep their lists.
    for (Picker const& p : kPickers) {
      bool rebuild = p.id == BYRANGES_Level ||
                     (p.id == BYRANGES_Colour && byLevel(feature->symbology.colour, feature->colourRange)) ||
                     (p.id == BYRANGES_Weight && byLevel(feature->symbology.weight, feature->weightRange)) ||
                     (p.id == BYRANGES_Style && styleByLevel());
      if (!rebuild) continue;
      buildPicker(db, p, *feature, levelId);
      // The item is synchronised after the rebuild so that it shows its current value from the new
      // list.
      qvDialog_itemSync(db, p.id, RTYPE_ComboBox);
    }
    return 0;
  });
}

QV_EXPORT void conformByRangesHooks_close(void) {
  if (MSDialogP db = mdlDialog_find(BYRANGES_DialogId, nullptr)) mdlDialog_closeDialog(db);
}

QV_EXPORT int conformByRanges_runDialog(QVLIB_SYMBOLOGYDIALOG* options) {
  if (!options) return qv::kError;
  // Preset to cancel, so a dialog that ends without setting an action is not taken for a
  // confirmation.
  int action = ACTIONBUTTON_CANCEL_CODE;
  if (mdlDialog_openModal(&action, nullptr, BYRANGES_DialogId) != 0 || action != ACTIONBUTTON_OK_CODE)
    return qv::kError;
  auto const& b = br();
  // The user's choices are read from the shared state, which outlives the dialog window. options
  // is written only after OK; on cancel or a failed opening it is left as it was.
  FEATURE_BYRANGES picks{};
  setText(picks.cLevelNameA, b.cLevelNameA);
  picks.iColour = b.iColour;
  picks.iWeight = b.iWeight;
  setText(picks.cLineStyleNameA, b.cLineStyleNameA);
  // Text sizes are passed in UORs, but the cell scales go over exactly as shown. The show-actual
  // flag and the current scale are therefore passed along, as they tell at which scale those
  // numbers are.
  picks.dTextWidth = b.dTextWidthUORs;
  picks.dTextHeight = b.dTextHeightUORs;
  picks.dCellScale[0] = b.cellScaleS.x, picks.dCellScale[1] = b.cellScaleS.y, picks.dCellScale[2] = b.cellScaleS.z;
  setText(picks.cDimStyleNameA, b.cDimStyleNameA);
  setText(picks.cTextStyleNameA, b.cTextStyleNameA);
  setText(picks.cTextFontNameA, b.cTextFontNameA);
  picks.iShowActualSize = b.iShowActualSize;
  picks.dCurrentScale = b.dCurrentScale;
  featureSym_getSymbologyByRanges(&options->symbology, &picks);
  conformByRangesHooks_close();
  return 0;
}

QV_EXPORT void conformByRangesHooks_general(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    MSDialogP db = dimP->db;
    const int id = dimP->dialogItemP->id;
    // INIT arrives separately for the items of the dialog, so one item is picked to trigger the
    // filling and the others are ignored.
    if (dimP->messageType == DITEM_MESSAGE_INIT && id == BYRANGES_TextWidth) {
      conformByRangesHooks_initializeFeature();
      return 0;
    }
    if (dimP->messageType != DITEM_MESSAGE_STATECHANGED) return 0;
    auto f = activeFeature();
    if (!f) return 0;
    auto& b = br();
    QVLIB_SYMBOLOGYDIALOG const& o = f->options;
    const int type = effectiveType(o);
    // For cells the actual size counts only while the drawing scale is applied; for other types
    // the show-actual flag alone decides.
    const bool actual = b.iShowActualSize && (type != FEATURE_TYPE_Cell || gSettings.dialog.conform.chooseCell.iApplyDrawingScale);
    const double s = currentScale();
    const double compareScale = actual ? s : 1.0;
    DgnModelRefP model = mdlModelRef_getActive();
    const double u = model ? mdlModelRef_getUorPerMaster(model) : 1.0;
    switch (id) {
      case BYRANGES_ApplyScale:
        scaleShown(actual ? s : 1.0 / s);
        conformByRanges_updateHintsByScale(&o, compareScale);
        break;
      case BYRANGES_TextHeight:
      case BYRANGES_TextWidth: {
        const bool height = id == BYRANGES_TextHeight;
        // With a note feature and a linear located element the text size is not checked against
        // the feature; just the lock and the UOR values below are handled.
        const bool lockOnly = type == FEATURE_TYPE_Note && feature_getFeatureTypeBySym(&gSettings.conform.conformSymbology) ==
                                                               FEATURE_TYPE_Linear;
        // A reference to the edited field, so a correction by checkValue is already in it when the
        // lock copies the value.
        double& value = height ? b.dTextHeight : b.dTextWidth;
        if (!lockOnly && (height ? o.switches.textHeightRangeOn : o.switches.textWidthRangeOn)) {
          const bool dim = type == FEATURE_TYPE_Dimension;
          const double featureValue = height ? (dim ? o.symbology.dimTextHeight : o.symbology.textHeight)
                                             : (dim ? o.symbology.dimTextWidth : o.symbology.textWidth);
          const char* range = height ? o.textHeightRange : o.textWidthRange;
          checkValue(value, featureValue, range, range[0] != 0, compareScale, height, !height, nullptr);
        }
        // Runs after the check, so the other size receives the corrected value. That other size is
        // not checked against its own range here.
        if (b.iScaleLock) (height ? b.dTextWidth : b.dTextHeight) = value;
        // Both UOR fields are renewed, because with the lock on, an edit of one size changes the
        // other as well.
        b.dTextHeightUORs = b.dTextHeight * u;
        b.dTextWidthUORs = b.dTextWidth * u;
        break;
      }
      case BYRANGES_CellX:
      case BYRANGES_CellY:
      case BYRANGES_CellZ: {
        // Relies on the ids of X, Y and Z being consecutive and in this order, since the
        // difference indexes all the arrays below.
        const int axis = id - BYRANGES_CellX;
        if (axis == 2 && !isThreeD()) break;
        double* values[] = {&b.cellScaleS.x, &b.cellScaleS.y, &b.cellScaleS.z};
        const int32_t on[] = {o.switches.scaleXRangeOn, o.switches.scaleYRangeOn, o.switches.scaleZRangeOn};
        const char* ranges[] = {o.scaleXRange, o.scaleYRange, o.scaleZRange};
        const double featureValues[] = {o.symbology.scale.x, o.symbology.scale.y, o.symbology.scale.z};
        static const char16_t* names[] = {u"X", u"Y", u"Z"};
        if (on[axis]) checkValue(*values[axis], featureValues[axis], ranges[axis], ranges[axis][0] != 0, compareScale,
                                 false, false, names[axis]);
        // With the lock on, the checked value goes to all three axes, including Z in a 2D model.
        // The edited axis is merely assigned to itself, so the order of the loop does not matter.
        if (b.iScaleLock)
          for (double* v : values) *v = *values[axis];
        break;
      }
      default:
        break;
    }
    // Shows what the code has changed: values replaced by a check, sizes copied by the lock, and
    // new hints.
    mdlDialog_itemsSynch(db);
    return 0;
  });
}

QV_EXPORT void conformByRangesHooks_comboBox(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  rt::guarded([&] {
    dimP->msgUnderstood = true;
    MSDialogP db = dimP->db;
    const int id = dimP->dialogItemP->id;
    auto& b = br();
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE: {
        if (id == BYRANGES_Scale) {
          // The scale list needs no feature and is built directly; the symbology pickers below
          // stay empty when no feature is active.
          buildScaleList(db);
          break;
        }
        Picker const* p = pickerOf(id);
        auto f = p ? activeFeature() : nullptr;
        if (f) buildPicker(db, *p, f->options, chosenLevel());
        break;
      }
      case DITEM_MESSAGE_DESTROY:
        // The list models were attached by these hooks, so they are released here along with their
        // combo boxes.
        if (id == BYRANGES_Scale || pickerOf(id)) freeList(db, id);
        break;
      case DITEM_MESSAGE_INIT:
        if (id == BYRANGES_Level) conformByRangesHooks_initializeFeature();
        break;
      case DITEM_MESSAGE_STATECHANGED: {
        if (id == BYRANGES_Level) {
          // The level from its display name; an existing level rebuilds the ByLevel pickers.
          setText(b.cLevelNameA, b.cDisplayLevelNameA);
          auto f = activeFeature();
          // A name that matches no level gives 0, and the pickers then keep the lists they have.
          LevelId level = chosenLevel();
          if (f && level) conformByRangesHooks_rebuildV8SymbologyByLevel(mdlModelRef_getActive(), level,
                                                                         rt::fromUtf8(b.cLevelNameA).c_str(), &f->options);
          break;
        }
        if (id != BYRANGES_Scale && id != BYRANGES_ShowActual) break;
        auto f = activeFeature();
        if (!f) break;
        const int type = effectiveType(f->options);
        const bool apply = gSettings.dialog.conform.chooseCell.iApplyDrawingScale != 0;
        const bool applyEnabled = type != FEATURE_TYPE_Cell || apply;
        qvDialog_itemEnable(db, BYRANGES_ApplyScale, RTYPE_ToggleButton, applyEnabled);
        // Without the drawing scale there is no actual size to show, so the flag is taken back
        // before target is computed from it, and the scale list is hidden.
        if (id == BYRANGES_ShowActual && !apply) {
          b.iShowActualSize = 0;
          qvDialog_itemVisible(db, BYRANGES_Scale, RTYPE_ComboBox, false);
        } else {
          qvDialog_itemVisible(db, BYRANGES_Scale, RTYPE_ComboBox, true);
        }
        const double target = b.iShowActualSize ? currentScale() : 1.0;
        const double last = b.dLastShownScale > 0 ? b.dLastShownScale : 1.0;
        // Converts from the scale shown last straight to the new one. A value of 0.5 at last scale
        // 1 becomes 25 at scale 50; changing to 100 multiplies by 100/50 and gives 50; switching
        // actual size off multiplies by 1/100 and gives 0.5 again.
        if (applyEnabled) scaleShown(target / last);
        conformByRanges_updateHintsByScale(&f->options, b.iShowActualSize && applyEnabled ? currentScale() : 1.0);
        // Has to follow the conversion, as the next change divides by this scale.
        b.dLastShownScale = target;
        mdlDialog_itemsSynch(db);
        refreshSizes(db);
        break;
      }
      default:
        break;
    }
    return 0;
  });
}

}  // extern "C"
