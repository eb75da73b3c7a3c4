// draftByRangesDialog: the by-ranges dialog 101 (draftByRanges.rsrc) beside the drafting menu:
// whether it applies to the active feature, opening and closing it, and filling it from the
// feature (the values, the sizes at the display scale, the hints, which items show and which are
// enabled, its size); dialog hook 41085.
#include <algorithm>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Draft/draftByRanges.h"
#include "MicroStation/Draft/draftByRangesSizes.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/input/InputQueue.h"
#include "host/params/ActiveParams.h"
#include "platform/rt_convert.h"
#include "qvColour/qvColourCombo.h"
#include "qvDim/qvDim.h"
#include "qvLevel/qvLevel.h"
#include "qvText/qvTextStyle.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// These ids are used together with an item type to find or change an item, so both must agree with
// the dialog's resource.
enum : int {
  kLevel = 38101,
  kColour = 38103,
  kStyle = 38104,
  kWeight = 38105,
  kDimStyle = 38107,
  kTextStyle = 38108,
  kFont = 38109,
  kScaleList = 38110,
  kHeight = 36612,
  kWidth = 36613,
  kHeightHint = 36615,
  kWidthHint = 36614,
  kCellX = 36616,
  kCellY = 36617,
  kCellZ = 36618,
  kCellXHint = 36620,
  kCellYHint = 36621,
  kCellZHint = 36622,
  kShowActualSize = 35591,
  kApplyDrawingScale = 59002,
  kAnnotationLock = -13601,
  kBesideSizes = 40660,
};
constexpr uint32_t kCmdTextColour = 0x07010000u;  // the text colour of feature scripts

// The feature is looked up by its id on each call instead of being kept, so a reloaded tree leaves
// no stale pointer behind. The result is null without a loaded tree or with a negative id, and
// callers have to test for it.
QVLIB_SYMBOLOGYFEATURE* activeFeature() {
  QVLIB_SYMBOLOGYFEATURE* tree = featureModel_getSettings()->loadedTree;
  const int id = gSettings.dialog.draft.iActiveFeatureID;
  return tree && id >= 0 ? feature_getById(tree, id) : nullptr;
}

// Dimensions and notes are placed with the active dimension style's level.
bool placesDimensions(int type) { return type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note; }

bool textLike(int type) {
  return type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note;
}

// Width and height given together by one "tx=" value.
bool singleSize(QVLIB_SYMBOLOGYDIALOG const& o) {
  // The comparison is exact: both switches on with 2.5 and 2.5 count as one size, 2.5 and 2.50001
  // do not.
  return o.switches.textWidthOn && o.switches.textHeightOn && o.symbology.textWidth == o.symbology.textHeight;
}

void show(MSDialogP db, int id, UInt32 type, bool on) { qvDialog_itemVisible(db, id, type, on); }
void enable(MSDialogP db, int id, UInt32 type, bool on) { qvDialog_itemEnable(db, id, type, on); }

// N comes from the array's type, so the target has to be a real array and not a pointer. N - 1
// leaves room for the terminating zero.
template <size_t N>
void copy(char (&to)[N], const char* from) {
  draftEngine::copyBounded(to, N, from, N - 1);
}

// Null until draftByRanges_setPickerBuilder is called. Until then buildPicker and the rebuild
// return an error and leave the lists as they are.
DraftPickerBuilder gBuildPicker = nullptr;
// chooseTextStyle searches the feature's script for exactly this text, trailing space included, to
// find where the rest of the script begins.
constexpr char kTextStyleLine[] = "textstyle active ";
// Whoever rescales the sizes in the record must set this too. followChosenScale divides by it to
// get from the old scale to the new one, so a stale value would scale the sizes twice or not at
// all.
double gShownScale = 1.0;  // the scale the sizes in the record are shown at

// A picker of the dialog: its list kind, its filter, whether its entries follow the level.
struct Picker {
  int id, kind, filter;
  bool byLevel;
};
// An item missing from this table gets no list when it is created and none released when it is
// destroyed. The rows marked true receive the chosen level when they are built, so their ByLevel
// entries can be resolved through it.
constexpr Picker kPickers[] = {
    {kLevel, QVCOMBO_KIND_Levels, DRAFTBYRANGES_PICKER_Level, false},
    {kColour, QVCOMBO_KIND_Colours, DRAFTBYRANGES_PICKER_Colour, true},
    {kStyle, QVCOMBO_KIND_LineStyles, DRAFTBYRANGES_PICKER_Style, true},
    {kWeight, QVCOMBO_KIND_Weights, DRAFTBYRANGES_PICKER_Weight, true},
    {kDimStyle, QVCOMBO_KIND_DimStyles, DRAFTBYRANGES_PICKER_DimStyle, false},
    {kTextStyle, QVCOMBO_KIND_TextStyles, DRAFTBYRANGES_PICKER_TextStyle, false},
    {kFont, QVCOMBO_KIND_Fonts, DRAFTBYRANGES_PICKER_Font, false},
};

Picker const* pickerOf(int id) {
  for (Picker const& p : kPickers)
    if (p.id == id) return &p;
  return nullptr;
}

// The chosen level's id in the model, 0 when it has none.
LevelId chosenLevel(DgnModelRefP model) {
  LevelId id = 0;
  const std::u16string name = rt::fromUtf8(gSettings.dialog.draft.byRanges.cLevelNameA);
  // An empty name is not looked up at all, and a failed lookup gives 0, which the callers treat as
  // no level.
  return !name.empty() && qvLevel_getIdFromName(&id, name.c_str(), model, true, false) == 0 ? id : 0;
}

// Builds one picker (its ByLevel entries through level when it follows the level) and filters it
// to what the feature allows.
int buildPicker(MSDialogP db, Picker const& p, DgnModelRefP model, QVLIB_SYMBOLOGYDIALOG const& feature, LevelId level,
                WCharCP levelName) {
  if (!gBuildPicker) return kError;
  // Level 0 means none, so the builder is given a null pointer instead of the address of a zero
  // id.
  const LevelId* through = p.byLevel && level ? &level : nullptr;
  // The filter removes rows from the list that was just attached, so it has to run after the
  // build. A failed build returns its status and nothing is filtered.
  if (const int status = gBuildPicker(db, p.id, nullptr, model, p.kind, true, 1, through); status != 0) return status;
  return draftByRangesHooks_filterV8SymbologyPickers(db, p.id, p.filter, &feature, levelName);
}

std::u16string chosenLevelName() { return rt::fromUtf8(gSettings.dialog.draft.byRanges.cLevelNameA); }

void releaseList(MSDialogP db, int id) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, id, 0);
  ListModelP old = item ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
  if (!old) return;
  // The list is detached before it is destroyed, so the combo box does not point at a freed list
  // in between.
  mdlDialog_comboBoxSetListModelP(item->rawItemP, nullptr);
  mdlListModel_destroy(old, true);
}

// The scale list: the drawing's multi-scale list or the effective scale alone.
void buildScaleList(MSDialogP db) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ComboBox, kScaleList, 0);
  if (!item) return;
  double effective = 1.0;
  const char* multi = nullptr;
  comSymb_getActiveScale(&effective, &multi);
  ListModelP list = mdlListModel_create(1);
  // The new list is filled before the old one is released, so the box is without a list just for
  // the moment of the exchange. From then on releaseList frees the new one when the item is
  // destroyed.
  draftByRanges_fillScaleList(list, multi, effective);
  releaseList(db, kScaleList);
  mdlDialog_comboBoxSetListModelP(item->rawItemP, list);
}

// A new drawing scale chosen in the list, or the cell's drawing scale switched: the shown sizes move
// to the scale they are now shown at, the hints follow, and the sizes go to the host at the drawing
// scale.
void followChosenScale(MSDialogP db, QVLIB_SYMBOLOGYDIALOG const& o) {
  auto& r = gSettings.dialog.draft.byRanges;
  const int apply = gSettings.dialog.draft.chooseCell.iApplyDrawingScale;
  const bool cell = o.featureType == FEATURE_TYPE_Cell;
  const double chosen = r.dCurrentScale > 0 ? r.dCurrentScale : 1.0;
  // A cell that does not take the drawing scale has no actual size to show, so the toggle is
  // cleared before the target scale is worked out from it.
  if (cell && !apply) r.iShowActualSize = 0;
  const double target = r.iShowActualSize ? chosen : 1.0;
  // The stored sizes already contain the old scale, so they are multiplied by the ratio of new to
  // old. A height held as 250 at scale 50 gives by = 2 at scale 100 and becomes 500.
  const double by = target / (gShownScale > 0 ? gShownScale : 1.0);
  r.dTextWidth *= by;
  r.dTextHeight *= by;
  r.cellScalePtS = {r.cellScalePtS.x * by, r.cellScalePtS.y * by, r.cellScalePtS.z * by};
  // Recorded after the ratio has been computed from the old value, and in step with the sizes just
  // changed.
  gShownScale = target;
  draftByRanges_updateHintsByScale(&o, target);
  if (cell) {
    enable(db, kShowActualSize, RTYPE_ToggleButton, apply != 0);
    show(db, kScaleList, RTYPE_ComboBox, apply != 0);
  }
  // At the drawing scale: over the effective scale, from the chosen one while not shown at size.
  double effective = 1.0;
  comSymb_getActiveScale(&effective, nullptr);
  // The factor below divides by this scale, so zero is replaced by 1.
  if (effective == 0) effective = 1.0;
  const int mode = o.symbology.cellDraftScaleMode;
  // Texts, dimensions and notes go out at the drawing scale in every mode. A cell does so in mode
  // 0, or in mode 2 while its toggle is on; otherwise its scales are sent as they stand.
  const bool drawingScaled = !cell || mode == 0 || (mode == 2 && apply);
  // Sizes shown at actual size already contain the chosen scale, the others still need it, so both
  // ways send the same value. With size 5, chosen scale 50 and effective scale 100, it is 250 /
  // 100 = 2.5 or 5 * 50 / 100 = 2.5.
  const double factor = !drawingScaled ? 1.0 : r.iShowActualSize ? 1.0 / effective : chosen / effective;
  if (cell) {
    WChar keyin[256] = {};
    const double scales[3] = {r.cellScalePtS.x, r.cellScalePtS.y, r.cellScalePtS.z};
    auto const& sw = o.switches;
    featureKeyin_getActiveCellScaleKeyin(keyin, o.cellPlacement, scales, 5, sw.scaleXOn, sw.scaleYOn, sw.scaleZOn, factor);
    // The buffer starts out zeroed, so if no key-in was written there is nothing to send.
    if (keyin[0]) draft_callFeatureKeyin(keyin, gSettings.dialog.draft.iActiveFeatureID);
  } else if (textLike(o.featureType)) {
    const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
    // The record holds text sizes in UORs while the commands take master units: at 10000 UORs per
    // master unit, 25000 is sent as 2.5 times the factor. Without a usable model value the divisor
    // is 1.
    const double uors = perMaster > 0 ? perMaster : 1.0;
    draftByRanges_sendTextSizesCmd(r.dTextWidth / uors * factor, r.dTextHeight / uors * factor,
                                   o.featureType == FEATURE_TYPE_Dimension);
  }
  mdlDialog_itemsSynch(db);
}

// A text style chosen: the dimension style's for dimensions; otherwise the active text style, the
// rest of the feature's script after its own text style line, then the font and sizes again.
void chooseTextStyle(QVLIB_SYMBOLOGYDIALOG const& o) {
  auto const& r = gSettings.dialog.draft.byRanges;
  const std::u16string name = rt::fromUtf8(r.cTextStyleNameA);
  // Dimensions end here: neither the script nor the font and sizes are sent again for them.
  if (o.featureType == FEATURE_TYPE_Dimension) {
    qvDim_setActiveTextStyle(name.c_str());
    return;
  }
  if (comSymb_textStyleIsNoneA(r.cTextStyleNameA)) {
    qvTextStyle_setActiveNone();
  } else {
    // Activated by name with nothing overridden, so the style's own properties hold.
    TextStyleOverrides none = 0;
    comSymb_buildTextPropertyMask(&none, o.symbology.textStyleOverrides, false);
    // If the style cannot be activated by name, its name is set as the active parameter instead.
    if (qvTextStyle_setActiveByName(name.c_str(), &none, mdlModelRef_getActive(), true) != 0)
      ActiveParams::SetValue(name.c_str(), ACTIVEPARAM_TEXTSTYLENAME);
  }
  const std::string script = o.keyinScript;
  // The part up to the end of the feature's own text style line is left out, since sending it
  // again would replace the style just chosen. From "a;textstyle active X;\nb" just "b" is sent.
  const size_t line = script.find(kTextStyleLine);
  // A missing style line passes npos on to end, so a script without that line, or without a
  // semicolon after it, is not sent at all.
  const size_t end = line == std::string::npos ? line : script.find(';', line);
  if (end != std::string::npos) {
    size_t rest = end + 1;
    if (rest < script.size() && script[rest] == '\n') ++rest;
    if (rest < script.size())
      draft_callFeatureKeyin(rt::fromUtf8(script.substr(rest)).c_str(), gSettings.dialog.draft.iActiveFeatureID);
  }
  // This comes last because both the style and the rest of the script can set font and sizes, and
  // key-ins run in the order sent. Sent earlier, the values in the dialog would be overwritten.
  draftByRangesHooks_resetActive(&o);
}

}  // namespace

extern "C" {

QV_EXPORT void draftByRangesHooks_resetActive(QVLIB_SYMBOLOGYDIALOG const* feature) {
  if (!feature) return;
  auto const& r = gSettings.dialog.draft.byRanges;
  DgnModelRefP model = mdlModelRef_getActive();
  // The font is set just when the name is present and resolves in the active model. Otherwise the
  // active font stays.
  UInt32 font = 0;
  const std::u16string fontName = rt::fromUtf8(r.cTextFontNameA);
  if (!fontName.empty() && comSymb_getFontFromString(&font, nullptr, fontName.c_str(), model) == 0)
    ActiveParams::SetValue(font, ACTIVEPARAM_FONT);
  if (feature->featureType == FEATURE_TYPE_Any) return;
  double effective = 1.0;
  comSymb_getActiveScale(&effective, nullptr);
  // Sizes shown at actual size are divided by the effective scale, others go out unchanged. For
  // 2500000 UORs at 10000 per master unit and scale 100, the size sent is 2500000 / 10000 / 100 =
  // 2.5.
  const double over = r.iShowActualSize && effective != 0 ? effective : 1.0;
  const double perMaster = mdlModelRef_getUorPerMaster(model);
  const double uors = perMaster > 0 ? perMaster : 1.0;
  const bool dimension = feature->featureType == FEATURE_TYPE_Dimension;
  draftByRanges_sendTextHeightCmd(r.dTextHeight / uors / over, dimension);
  draftByRanges_sendTextWidthCmd(r.dTextWidth / uors / over, dimension);
}

QV_EXPORT bool draftByRangesHooks_isFeatureDraftByRanges(void) {
  // With the setting off, the feature is not even looked up and the answer is false. With it on,
  // the feature's own switch decides.
  QVLIB_SYMBOLOGYFEATURE* f = gSettings.config.bDraftByRanges ? activeFeature() : nullptr;
  return f && f->options.switches.draftByRangesOn;
}

QV_EXPORT int draftByRangesHooks_close(void) {
  MSDialogP db = mdlDialog_find(DRAFTBYRANGES_DIALOG_ID, nullptr);
  // A dialog that is not open counts as success, so callers can close it without asking first.
  return db ? mdlDialog_closeDialog(db) : 0;
}

QV_EXPORT int draftByRangesHooks_resize(MSDialogP db, QVLIB_SYMBOLOGYDIALOG const* feature) {
  if (!db) return kError;
  int w = 0, h = 0;
  // The size depends on the feature and comes in dialog units, which are converted to pixels for
  // the window.
  draftByRanges_dialogSize(feature, &w, &h);
  return mdlWindow_extentSet(db, mdlDialog_toPixels(db, w), mdlDialog_toPixels(db, h));
}

QV_EXPORT int draftByRangesHooks_initialiseFeature(void) {
  MSDialogP db = mdlDialog_find(DRAFTBYRANGES_DIALOG_ID, nullptr);
  QVLIB_SYMBOLOGYFEATURE* feature = activeFeature();
  if (!db || !feature) {
    // Without an active feature an open dialog is redrawn from the record as it stands, and the
    // error tells the caller that nothing was filled in.
    if (db) mdlDialog_itemsSynch(db);
    return kError;
  }
  QVLIB_SYMBOLOGYDIALOG const& o = feature->options;
  auto const& sw = o.switches;
  auto const& sy = o.symbology;
  auto& r = gSettings.dialog.draft.byRanges;
  auto& apply = gSettings.dialog.draft.chooseCell.iApplyDrawingScale;
  const int type = o.featureType;
  const bool cell = type == FEATURE_TYPE_Cell, text = textLike(type);
  // The drawing-scale mode of cells: never, the user's choice, always.
  bool showList = text, showActual = cell, actualEnabled = true;
  // This block may clear the actual-size toggle, so it has to run before the scale is derived from
  // that toggle below.
  if (cell || type == FEATURE_TYPE_Any) {
    const int mode = sy.cellDraftScaleMode;
    if (mode == 1) {
      apply = 0;
      r.iShowActualSize = 0;
      showActual = false;
    } else if (mode == 2) {
      // While the user has the drawing scale switched off, the actual-size toggle is cleared and
      // greyed out and the scale list is hidden. Switching it on brings both back through
      // followChosenScale.
      if (!apply) r.iShowActualSize = 0, actualEnabled = false;
      showList = apply != 0;
    } else {
      apply = 1;
      showList = true;
    }
    // A feature of type Any passes through the modes for their effect on the toggles, but it is
    // not a text, so the list stays hidden for it.
    if (!cell) showList = text;
  }
  // The chosen scale counts just while sizes are shown at actual size and it is positive;
  // otherwise everything is shown at 1.
  const double scale = r.iShowActualSize && r.dCurrentScale > 0 ? r.dCurrentScale : 1.0;
  gShownScale = scale;

  copy(r.cLevelNameA, sy.levelName);
  // The display name starts out equal to the level name. When a level is picked,
  // draftByRangesHooks_comboBox copies it the other way, from the display name to the level name.
  copy(r.cDisplayLevelNameA, sy.levelName);
  r.iColour = sy.colour;
  r.iWeight = sy.weight;
  copy(r.cLineStyleNameA, sy.lineStyle);
  copy(r.cDimStyleNameA, sy.dimStyleName);
  copy(r.cTextStyleNameA, sy.textStyleName);
  copy(r.cTextFontNameA, sy.fontName);
  const bool dimension = type == FEATURE_TYPE_Dimension || type == FEATURE_TYPE_Note;
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  const double uors = perMaster > 0 ? perMaster : 1.0;   // the size fields hold UORs
  // Dimensions and notes take the dimension text sizes of the feature, other types the plain ones.
  // A height of 2.5 at 10000 UORs per master unit and scale 50 is stored as 1250000.
  r.dTextHeight = uors * (dimension ? sy.dimTextHeight : sy.textHeight) * scale;
  r.dTextWidth = uors * (dimension ? sy.dimTextWidth : sy.textWidth) * scale;
  // Cell scales are plain factors, so they take the display scale but no conversion to UORs.
  r.cellScalePtS = {sy.scale.x * scale, sy.scale.y * scale, sy.scale.z * scale};
  draftByRanges_updateHintsByScale(&o, scale);

  // What shows and what is enabled.
  enable(db, kLevel, RTYPE_ComboBox, sw.levelOn);
  enable(db, kColour, RTYPE_ComboBox, sw.colourOn);
  enable(db, kStyle, RTYPE_ComboBox, sw.styleOn);
  enable(db, kWeight, RTYPE_ComboBox, sw.weightOn);
  show(db, kDimStyle, RTYPE_ComboBox, dimension);
  enable(db, kDimStyle, RTYPE_ComboBox, sw.dimStyleOn);
  show(db, kTextStyle, RTYPE_ComboBox, text);
  enable(db, kTextStyle, RTYPE_ComboBox, sw.textStyleOn);
  // The font picker shows for texts in any case and for dimensions in none. For the other types it
  // shows when one of the two font switches is on.
  show(db, kFont, RTYPE_ComboBox, type == FEATURE_TYPE_Text || (type != FEATURE_TYPE_Dimension && (sw.fontOn || sw.dimFontOn)));
  enable(db, kFont, RTYPE_ComboBox, sw.fontOn || sw.dimFontOn);
  show(db, kScaleList, RTYPE_ComboBox, showList);
  const bool single = singleSize(o);
  for (int id : {kHeight, kWidth}) show(db, id, RTYPE_Text, text);
  // A feature with one common size opens both fields for editing even when neither has a range.
  enable(db, kHeight, RTYPE_Text, sw.textHeightRangeOn || single);
  enable(db, kWidth, RTYPE_Text, sw.textWidthRangeOn || single);
  show(db, kHeightHint, RTYPE_Text, text && sw.textHeightRangeOn);
  show(db, kWidthHint, RTYPE_Text, text && sw.textWidthRangeOn);
  // One table row per axis, so that the three scales and their hints go through the same rules in
  // the loop below.
  struct Axis {
    int field, hint;
    int32_t on, ranged;
  } const axes[] = {{kCellX, kCellXHint, sw.scaleXOn, sw.scaleXRangeOn},
                    {kCellY, kCellYHint, sw.scaleYOn, sw.scaleYRangeOn},
                    {kCellZ, kCellZHint, sw.scaleZOn, sw.scaleZRangeOn}};
  for (Axis const& a : axes) {
    show(db, a.field, RTYPE_Text, cell);
    enable(db, a.field, RTYPE_Text, a.ranged || single);
    show(db, a.hint, RTYPE_Text, cell && a.on);
  }
  show(db, kShowActualSize, RTYPE_ToggleButton, showActual);
  enable(db, kShowActualSize, RTYPE_ToggleButton, actualEnabled);
  // Mode 2 is the one that leaves the drawing scale to the user, so the toggle is shown for cells
  // in that mode alone.
  show(db, kApplyDrawingScale, RTYPE_ToggleButton, cell && sy.cellDraftScaleMode == 2);
  show(db, kAnnotationLock, RTYPE_ToggleButton, cell || text);
  enable(db, kAnnotationLock, RTYPE_ToggleButton, !sw.annotationScaleLockOn);
  show(db, kBesideSizes, RTYPE_Generic, cell || text);
  enable(db, kBesideSizes, RTYPE_Generic, !single);
  if (cell) {
    // The cell rows stand higher: the toggles and the scale list below the three scales.
    const int toggleY = 150, iconsY = 174, listY = 177, besideY = 99;
    qvDialog_itemMove(db, kShowActualSize, RTYPE_ToggleButton, nullptr, &toggleY);
    qvDialog_itemMove(db, kApplyDrawingScale, RTYPE_ToggleButton, nullptr, &iconsY);
    qvDialog_itemMove(db, kAnnotationLock, RTYPE_ToggleButton, nullptr, &iconsY);
    qvDialog_itemMove(db, kScaleList, RTYPE_ComboBox, nullptr, &listY);
    qvDialog_itemMove(db, kBesideSizes, RTYPE_Generic, nullptr, &besideY);
  }
  // The record has to be filled by now: the rebuild reads the colour, weight and line style from
  // it, and the level is looked up by the name stored there. The status is not used, so the
  // remaining steps run even without a builder.
  draftByRangesHooks_rebuildV8SymbologyByLevel(mdlModelRef_getActive(), nullptr, chosenLevel(mdlModelRef_getActive()),
                                               chosenLevelName().c_str());
  draftByRangesHooks_resize(db, &o);
  // Redrawn last, so that the items show the finished record in their final state and place.
  mdlDialog_itemsSynch(db);
  return 0;
}

QV_EXPORT void draftByRanges_setPickerBuilder(DraftPickerBuilder builder) {
  handOver_record(__func__);
  gBuildPicker = builder;
}

QV_EXPORT int draftByRangesHooks_rebuildV8SymbologyByLevel(DgnModelRefP model, DgnModelRefP levelModel, LevelId level,
                                                           WCharCP levelName) {
  MSDialogP db = mdlDialog_find(DRAFTBYRANGES_DIALOG_ID, nullptr);
  QVLIB_SYMBOLOGYFEATURE* drafted = activeFeature();
  if (!db || !drafted || !gBuildPicker) return kError;
  QVLIB_SYMBOLOGYDIALOG const* feature = &drafted->options;
  // A picker has to follow the level when its present value is by level, or when the feature's
  // list mentions ByLevel and such a row may therefore be on offer.
  auto byLevel = [](bool valueByLevel, const char* allowed) {
    return valueByLevel || (allowed && std::strstr(allowed, "ByLevel"));
  };
  auto const& r = gSettings.dialog.draft.byRanges;
  const bool styleByLevel = comSymb_isByLevel(rt::fromUtf8(r.cLineStyleNameA).c_str());
  for (Picker const& p : kPickers) {
    // The level picker is rebuilt on every call; colour, style and weight just when byLevel says
    // so. A colour of 3 with the list "1-5" leaves the colour picker alone. Dimension style, text
    // style and font do not depend on the level and are passed over.
    const bool rebuild = p.id == kLevel || (p.id == kColour && byLevel(r.iColour == -1, feature->colourRange)) ||
                         (p.id == kStyle && byLevel(styleByLevel, feature->styleRange)) ||
                         (p.id == kWeight && byLevel(r.iWeight == -1, feature->weightRange));
    if (!rebuild) continue;
    // Levels come from model, the pickers that follow them from levelModel when there is one. The
    // status of a single picker is not checked, so one that fails does not keep the others from
    // being rebuilt.
    buildPicker(db, p, p.id == kLevel || !levelModel ? model : levelModel, *feature, level, levelName);
    qvDialog_itemSync(db, p.id, RTYPE_ComboBox);
  }
  return 0;
}

QV_EXPORT void draftByRangesHooks_comboBox(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  // The message is claimed at the start; the branches that do not handle it take the claim back.
  m->msgUnderstood = true;
  const int id = m->dialogItemP->id;
  DgnModelRefP model = mdlModelRef_getActive();
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE:
      if (id == kScaleList) {
        buildScaleList(m->db);
      } else if (Picker const* p = pickerOf(id)) {
        // Without an active feature there is nothing to filter by, so the picker is created
        // without a list.
        if (QVLIB_SYMBOLOGYFEATURE* f = activeFeature())
          buildPicker(m->db, *p, model, f->options, chosenLevel(model), chosenLevelName().c_str());
      }
      break;
    case DITEM_MESSAGE_DESTROY:
      // Counterpart of the create message: the lists attached there are detached and destroyed
      // here.
      if (id == kScaleList || pickerOf(id)) releaseList(m->db, id);
      break;
    case DITEM_MESSAGE_STATECHANGED: {
      auto& r = gSettings.dialog.draft.byRanges;
      QVLIB_SYMBOLOGYFEATURE* f = activeFeature();
      if (id == kLevel) {
        // The level from its display name becomes active; the pickers that follow it are rebuilt.
        copy(r.cLevelNameA, r.cDisplayLevelNameA);
        const LevelId level = chosenLevel(model);
        // A name that gives no level leaves the active level as it is, but the pickers are still
        // rebuilt, with level 0 and so without a level to resolve ByLevel through.
        if (level) {
          ActiveParams::SetValue(UInt32(level), ACTIVEPARAM_LEVEL);
          if (f && placesDimensions(f->options.featureType)) qvDim_setActiveDimLevel(UInt32(level), true);
        }
        draftByRangesHooks_rebuildV8SymbologyByLevel(model, nullptr, level, chosenLevelName().c_str());
      } else if (id == kStyle) {
        // A standard style (0-7) by its number, a custom one by its name; by level leaves the active one.
        const std::u16string style = rt::fromUtf8(r.cLineStyleNameA);
        const bool dimension = f && f->options.featureType == FEATURE_TYPE_Dimension;
        // Just a single digit counts as a number: "7" sets standard style 7, while "8" and "10"
        // are taken as style names.
        if (style.size() == 1 && style[0] >= u'0' && style[0] <= u'7') {
          ActiveParams::SetValue(Int32(style[0] - u'0'), ACTIVEPARAM_LINESTYLE);
          if (dimension) qvDim_setActiveDimLineStyle(Int32(style[0] - u'0'), true);
        } else if (!style.empty() && !comSymb_isByLevel(style.c_str())) {
          ActiveParams::SetValue(style.c_str(), ACTIVEPARAM_LINESTYLENAME);
          // The dimension setting takes a number, so a custom style's name is first turned into
          // its number in the active model.
          if (dimension) qvDim_setActiveDimLineStyle(qvLineStyle_getNumberFromName(style.c_str(), model, true), true);
        }
      } else if (id == kDimStyle) {
        // The dimension style of that name becomes the active one; an unknown name changes nothing.
        const std::u16string name = rt::fromUtf8(r.cDimStyleNameA);
        if (DimensionStylePtr style = name.empty() ? nullptr : DimensionStyle::GetByName(name.c_str(), DIMSTYLE_SEARCH_All))
          DimensionStyle::SetActive(*style);
      } else if (id == kTextStyle) {
        // The choice is acted on just while placing. During a selection change or a Conform change
        // it stays in the record, and no style or script is sent.
        if (f && !gSettings.dialog.draft.iActiveCmdType) chooseTextStyle(f->options);
      } else if (id == kFont) {
        UInt32 font = 0;
        const std::u16string name = rt::fromUtf8(r.cTextFontNameA);
        if (!name.empty() && comSymb_getFontFromString(&font, nullptr, name.c_str(), model) == 0)
          ActiveParams::SetValue(font, ACTIVEPARAM_FONT);
      } else if (id == kScaleList || id == kApplyDrawingScale) {
        if (f) followChosenScale(m->db, f->options);
      } else if (id == kShowActualSize) {
        // The sizes shown at the chosen drawing scale, or back at 1, with their hints.
        const double scale = r.dCurrentScale > 0 ? r.dCurrentScale : 1.0;
        // The toggle already holds its new state here. With scale 50, switching on turns 2.5 into
        // 125, and switching off multiplies by 1/50 and gives 2.5 again. No sizes are sent to the
        // host, because the drawing scale itself has not changed.
        const double by = r.iShowActualSize ? scale : 1.0 / scale;
        r.dTextWidth *= by;
        r.dTextHeight *= by;
        r.cellScalePtS = {r.cellScalePtS.x * by, r.cellScalePtS.y * by, r.cellScalePtS.z * by};
        if (f) draftByRanges_updateHintsByScale(&f->options, r.iShowActualSize ? scale : 1.0);
        // Kept in step with the sizes, so that the next change of scale starts from the right
        // ratio.
        gShownScale = r.iShowActualSize ? scale : 1.0;
        mdlDialog_itemsSynch(m->db);
      } else if (id == kColour || id == kWeight) {
        // A chosen value becomes active; by level (-1) leaves the active one.
        // Dimensions take it as their dimension colour or weight too; texts and notes take the
        // colour as their text colour through its key-in.
        const int32_t value = id == kColour ? r.iColour : r.iWeight;
        if (value >= 0) {
          ActiveParams::SetValue(UInt32(value), id == kColour ? ACTIVEPARAM_COLOR : ACTIVEPARAM_LINEWEIGHT);
          // Without an active feature the type is Unknown, so just the general active colour or
          // weight is set and the dimension and text steps are skipped.
          const int type = f ? f->options.featureType : FEATURE_TYPE_Unknown;
          if (type == FEATURE_TYPE_Dimension)
            (id == kColour ? qvDim_setActiveDimColour : qvDim_setActiveDimWeight)(UInt32(value), true);
          if (id == kColour && (type == FEATURE_TYPE_Text || type == FEATURE_TYPE_Note))
            mdlDialog_cmdNumberQueue(0, mainCommandNumber(kCmdTextColour), std::to_string(value).c_str(), 1);
        }
      } else {
        // An item this hook does not know is handed back as not understood.
        m->msgUnderstood = false;
      }
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void draftByRangesHooks_dialog(DialogMessage* m) {
  m->msgUnderstood = true;
  if (m->messageType == DIALOG_MESSAGE_CREATE) {
    // The size is set as soon as the dialog is created, before draftByRanges_followActiveFeature
    // fills it. Without an active feature it keeps the size it was created with.
    if (QVLIB_SYMBOLOGYFEATURE* f = activeFeature()) draftByRangesHooks_resize(m->db, &f->options);
  } else {
    m->msgUnderstood = false;
  }
}

// Drafting by ranges follows the feature being drafted: opened again for it, or closed.
QV_EXPORT void draftByRanges_followActiveFeature(void) {
  // Closing comes before the test, so a feature that is not drafted by ranges leaves no dialog
  // behind. For one that is, opening again creates the items anew, and their pickers are built for
  // the new feature.
  draftByRangesHooks_close();
  if (!draftByRangesHooks_isFeatureDraftByRanges()) return;
  // The dialog must be open before it is filled, since draftByRangesHooks_initialiseFeature finds
  // it by its id and gives up without it.
  if (mdlDialog_open(nullptr, DRAFTBYRANGES_DIALOG_ID)) draftByRangesHooks_initialiseFeature();
}

}  // extern "C"
