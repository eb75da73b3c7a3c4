// fteItemRules: the option items' rules after a stored value (fteItemRules.h).
#include "MicroStation/FTE/fteItemRules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/fteLocks.h"
#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/FTE/fteSetSymbology.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/match/comSymbRange.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureSettings.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbRead.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dimstyle/DimensionStyle.h"
#include "host/params/ActiveParams.h"
#include "host/textstyle/TextStyle.h"
#include "platform/rt_convert.h"
#include "platform/rt_number.h"
#include "qvColour/qvColourCombo.h"
#include "qvDialog/qvDialog.h"
#include "qvMath/qvMathConvert.h"
#include "qvMisc/qvMisc.h"
#include "qvString/qvString.h"
#include "qvString/qvStringFixed.h"
#include "qvText/qvText.h"

namespace T = ftmText;

namespace {

constexpr int kTextSizeLock = 40660, kSpacingLock = 40675, kAngleLock = 40676;
constexpr int kNoteOptions = 6, kDimOptions = 48;
constexpr size_t kRangeChars = 255;

QVLIB_SYMBOLOGYDIALOG& buffer() { return *fteDialog_getSymbologyDialog(); }

// Whether every member of the "," list is a number or a range of numbers "a-b".
bool onlyNumbers(std::string_view list) {
  bool any = false;
  while (!list.empty()) {
    const size_t comma = list.find(',');
    std::string_view member = list.substr(0, comma);
    while (!member.empty() && std::isspace(static_cast<unsigned char>(member.front()))) member.remove_prefix(1);
    while (!member.empty() && std::isspace(static_cast<unsigned char>(member.back()))) member.remove_suffix(1);
    if (!member.empty()) {
      const size_t dash = member.find('-');
      auto digits = [](std::string_view d) {
        if (d.empty()) return false;
        for (char c : d)
          if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
      };
      if (!digits(member.substr(0, dash)) || (dash != std::string_view::npos && !digits(member.substr(dash + 1))))
        return false;
      any = true;
    }
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return any;
}

// A level list of numbers only, compressed within the active model's level codes.
void normaliseLevels(char* list) {
  if (!onlyNumbers(list)) return;
  LevelCode highest = 0;
  mdlLevelTable_getHighestLevelCode(&highest, mdlModelRef_getActive());
  qvStringFixed_listFormatNumericRangeA(list, 0, highest > 0 ? int(highest) : 0);
}

// A mixed list: its numbers within low..high compressed, the other members kept.
void normaliseMixed(char* list, int low, int high) {
  if (!list[0]) return;
  qvStringFixed_listFormatAlphaNumericRangeA(list, low, high, true, false, kRangeChars);
}

// A mixed list whose numeric bounds come from the list itself.
void normaliseMixedOwnBounds(char* list) {
  if (!list[0]) return;
  const std::u16string wide = ftePickers_widen(list);
  int low = 0, high = 0;
  qvStringFixed_listFindNumericRangeLowHigh(wide.c_str(), &low, &high);
  normaliseMixed(list, 0, (high > low ? high : low) + 1);
}

// An allowed list of sizes or scales: normalised, then the current value added (after the note)
// when the list leaves it out. note is the message's format; sizes are written in working units.
void ensureContained(char* list, double value, bool size, WCharCP note) {
  if (!list[0]) return;
  qvStringFixed_listFormatDoubleRangeA(list, size);
  DgnModelRefP model = mdlModelRef_getActive();
  const double uors = size ? value * mdlModelRef_getUorPerMaster(model) : value;
  const double tolerance = comSymb_getGlobalErrorUors();
  if (comSymb_matchOneDoubleInRange(uors, list, tolerance, tools_getErrorScale(model), model, nullptr, size)) return;
  qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, note, value);
  std::string member;
  if (size) {
    WChar text[256] = u"";
    qvString_fromUors(text, value, true, 1);
    member = rt::toLocale(text);
  } else {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    member = text;
  }
  std::string joined = std::string(list) + "," + member;
  ftePickers_store(list, kRangeChars + 1, joined);
  qvStringFixed_listFormatDoubleRangeA(list, size);
}

// A match switch turned on over an empty size takes the host's active size (UORs into master units).
void activeSize(int32_t on, double& field, ActiveDoubleParams which) {
  if (!on || field != 0) return;
  double uors = 0;
  if (ActiveParams::GetValue(uors, which) != 0) return;
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  field = perMaster > 0 ? uors / perMaster : uors;
}

// The level switch turned on over an empty name takes the active level's name.
void activeLevel(QVLIB_SYMBOLOGYDIALOG& o) {
  if (!o.switches.levelOn || o.symbology.levelName[0]) return;
  UInt32 level = 0;
  WChar name[512] = u"";
  DgnModelRefP model = mdlModelRef_getActive();
  if (ActiveParams::GetValue(level, ACTIVEPARAM_LEVEL) != 0 || mdlLevel_getName(name, 512, model, level) != 0) return;
  ftePickers_store(o.symbology.levelName, sizeof o.symbology.levelName, rt::toLocale(name));
}

double normalisedAngle(double angle) { return qvMathConvert_normaliseAngleDeg(angle); }

double perMasterOfActive() {
  const double perMaster = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
  return perMaster > 0 ? perMaster : 1;
}

// A chosen text style brings its font, sizes (in master units), spacing, slant and colour; the
// style's colour overrides the text colour when it has one (any colour but 0), else the text
// takes the element colour.
void takeTextStyle(QVLIB_ELEMENTSYMBOLOGY& s) {
  if (comSymb_textStyleIsNoneA(s.textStyleName)) return;
  DgnModelRefP model = mdlModelRef_getActive();
  auto style = DgnTextStyle::GetByName(ftePickers_widen(s.textStyleName).c_str(), mdlModelRef_getDgnFile(model));
  if (!style) return;
  TextStyleProps const& p = style->Props();
  const double perMaster = perMasterOfActive();
  qvText_getFontNameFromNumA(s.fontName, p.font, model);
  s.textWidth = p.width / perMaster;
  s.textHeight = p.height / perMaster;
  s.lineSpacing = p.lineSpacing / perMaster;
  s.lineSpacingType = p.lineSpacingType;
  s.slant = (p.flags & TEXTSTYLE_ITALICS) ? p.slant : 0;
  s.textColourOverride = p.color != 0 ? 1 : 0;
  s.textColour = p.color != 0 ? int32_t(p.color) : s.colour;
}

// A chosen dimension style brings its settings; "Style (none)" is only written the one way.
void takeDimStyle(QVLIB_ELEMENTSYMBOLOGY& s) {
  std::string_view name = s.dimStyleName;
  const std::string_view none = "Style (none)";
  if (name.size() == none.size() && std::equal(name.begin(), name.end(), none.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
      })) {
    ftePickers_store(s.dimStyleName, sizeof s.dimStyleName, none);
    return;
  }
  DgnModelRefP model = mdlModelRef_getActive();
  DimensionStylePtr style =
      DimensionStyle::GetByNameInFile(ftePickers_widen(s.dimStyleName).c_str(), mdlModelRef_getDgnFile(model));
  if (style) comSymb_readFromDimStyle(&s, style.get(), true, nullptr, model, perMasterOfActive(), nullptr);
}

// The chosen colour of a colour picker into its feature colour.
void takePickerColour(DialogItemMessage* dim, FteColourPicker const& picker) {
  UInt32 colour = 0;
  if (qvColour_getElementColorFromCombo(&colour, nullptr, dim->dialogItemP->rawItemP, nullptr,
                                        mdlModelRef_getActive()) == 0)
    buffer().symbology.*picker.colour = Int32(colour);
}


// The editor's hidden and separate-menu switches go into the selected feature (the hidden state
// with its descendants) for a user who may edit.
void editorFlags(MSDialogP db, int id) {
  if (mdlDialog_getId(db) != FTEDIALOG_ID || !tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYFEATURE* feature =
      featureListBox_getSelectedFeature(fteDialog_getListBoxP(), featureModel_getSettings()->loadedTree);
  if (!feature) return;
  auto const& draft = gSettings.dialog.fte.draft;
  if (id == 35262) {
    if (draft.iSeparateMenu) feature->flags |= FEATURE_FLAG_TornOff;
    else feature->flags &= ~uint32_t(FEATURE_FLAG_TornOff);
  } else {
    featureTable_setHidden(feature, draft.iHide != 0, draft.iHiddenMode, true);
  }
}

// The editor's drop-down switch: every selected feature (with its descendants) is shown as a
// drop-down list or not, its table marked modified; the list is rebuilt and a single selected
// row selected again.
void editorDropdown(DialogItemMessage* dim) {
  MSDialogP db = dim->db;
  if (mdlDialog_getId(db) != FTEDIALOG_ID || !tools_allowFeatureEdit()) return;
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, db, dim->itemIndex) != 0) return;
  const bool on = value.formatType == VALUEFORMAT_Long && value.value.sLong != 0;
  mdlValueDescr_freeStringValue(&value);
  *fteDialog_dropdownSwitch() = on ? 1 : 0;
  RawItemHdr* list = fteDialog_getListBoxP();
  std::vector<QVLIB_SYMBOLOGYFEATURE*> selected;
  BoolInt found = false;
  for (int row = -1, column = -1; mdlDialog_listBoxGetNextSelection(&found, &row, &column, list) == 0 && found;)
    if (QVLIB_SYMBOLOGYFEATURE* f = featureListBox_getFeatureByRow(list, row))
      if (selected.empty() || selected.back() != f) selected.push_back(f);
  FEATURE_MODEL_SETTINGS& model = *featureModel_getSettings();
  for (QVLIB_SYMBOLOGYFEATURE* f : selected) {
    featureTable_setDropdown(f, on, true);
    featureTable_setModifiedByFeature(model.loadedTables, f, true);
  }
  if (selected.empty()) return;
  auto& filter = gSettings.dialog.fte.stringFilter;
  dialog_refreshFeatureListBox(list, model.loadedTree, 0, nullptr, &filter.iFeatureTypes, filter.cStringFilterA,
                               filter.iFilterMode, false, false, false, false);
  if (selected.size() == 1) featureListBox_selectRowByFeature(model.loadedTree, selected[0], false, false, true, false);
}

// The editor's feature type: the selected feature takes the new type with that type's element
// type and accepted element types (a separator is named " "), and the edit buffer is read from
// it again. The tests and values the user already gave stay: a type chosen after the symbology
// keeps it.
void retype(MSDialogP db, QVLIB_SYMBOLOGYDIALOG& o) {
  if (mdlDialog_getId(db) != FTEDIALOG_ID || !tools_allowFeatureEdit()) return;
  QVLIB_SYMBOLOGYFEATURE* feature =
      featureListBox_getSelectedFeature(fteDialog_getListBoxP(), featureModel_getSettings()->loadedTree);
  if (!feature || feature_isGroup(feature) || feature->options.featureType == o.featureType) return;
  QVLIB_SYMBOLOGYDIALOG& f = feature->options;
  f.featureType = o.featureType;
  if (f.featureType == FEATURE_TYPE_Separator) ftePickers_store(f.name, sizeof f.name, " ");
  std::fill(std::begin(f.switches.allowedElementTypes), std::end(f.switches.allowedElementTypes), 0);
  f.symbology.elementType = featureDefaults_getElmTypeFromFeatureType(f.featureType);
  featureDefaults_setElmTypeMask(&f, f.featureType, gSettings.config.bCheckShapesaslinear != 0);
  o = f;
}

// The proportional switch: the feature's sizes or scales made equal and their lock switched on
// (text: width to height; cell: X and Z to Y; dimension and note: the dimension text sizes).
void proportional(MSDialogP db, QVLIB_SYMBOLOGYDIALOG& o) {
  QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
  auto& locks = gSettings.dialog.feature;
  switch (o.featureType) {
    case FEATURE_TYPE_Text:
      s.textWidth = s.textHeight;
      locks.iTextSizeLock = 1;
      break;
    case FEATURE_TYPE_Cell:
      s.scale.x = s.scale.z = s.scale.y;
      locks.iCellScaleLock = 1;
      break;
    case FEATURE_TYPE_Dimension:
    case FEATURE_TYPE_Note:
      s.dimTextWidth = s.dimTextHeight;
      locks.iTextSizeLock = 1;
      break;
    default: break;
  }
  fteLocks_redraw(db, kTextSizeLock);
}

// The patterning command and the hatch kind name the same choice: commands 1-8 hatch, 9-16 cross
// hatch, 17-24 area pattern, 25 and above linear pattern.
constexpr uint8_t kFirstCommandOfKind[] = {1, 9, 17, 25};
uint8_t hatchKindOfCommand(uint8_t command) {
  return command <= 8 ? 0 : command <= 16 ? 1 : command <= 24 ? 2 : 3;
}

// The cell level mode (bits 4-5 of the cell flags) takes the option chosen; a graphic cell placed
// relative to its level (mode 2) gets a warning and keeps the mode.
void cellLevelMode(DialogItemMessage* dim, QVLIB_ELEMENTSYMBOLOGY& s) {
  constexpr uint32_t kRelative = 2, kShift = 4, kMask = 3u << kShift;
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return;
  if (value.formatType == VALUEFORMAT_Long)
    s.cellFlags = (s.cellFlags & ~kMask) | ((uint32_t(value.value.sLong) << kShift) & kMask);
  mdlValueDescr_freeStringValue(&value);
  if (((s.cellFlags & kMask) >> kShift) == kRelative)
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, T::kRelativeCellLevels);
}

// The user data typed as text (entry mode 0): its bytes, at most 255, become the user data; the
// refresh shows them again as hexadecimal and printable text.
void userDataText(DialogItemMessage* dim, QVLIB_ELEMENTSYMBOLOGY& s) {
  constexpr size_t kMaxText = 255;
  if (gSettings.dialog.fte.props.iUserDataEntryType != 0) return;
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return;
  std::string text;
  if (value.formatType == VALUEFORMAT_WideString && value.value.wideString) text = rt::toLocale(value.value.wideString);
  mdlValueDescr_freeStringValue(&value);
  if (text.size() > kMaxText) text.resize(kMaxText);
  std::fill(std::begin(s.attributeData), std::end(s.attributeData), uint8_t(0));
  std::copy(text.begin(), text.end(), s.attributeData);
  s.attributeLength = int32_t(text.size());
}

// The user data length spin box: the length, within the user data's bytes.
void userDataLength(DialogItemMessage* dim, QVLIB_ELEMENTSYMBOLOGY& s) {
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return;
  double length = -1;
  if (value.formatType == VALUEFORMAT_Long) length = double(value.value.sLong);
  else if (value.formatType == VALUEFORMAT_Double) length = value.value.doubleValue;
  else if (value.formatType == VALUEFORMAT_WideString && value.value.wideString) {
    size_t used = 0;
    const double read = rt::parseLeadingDouble(std::u16string_view(value.value.wideString), &used);
    if (used) length = read;
  }
  mdlValueDescr_freeStringValue(&value);
  if (length < 0) return;
  s.attributeLength = int32_t(std::min(length, double(sizeof s.attributeData)));
}

// The text an item holds now, as 8-bit text (empty when it has none).
std::string itemText(DialogItemMessage* dim) {
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return {};
  std::string text;
  if (value.formatType == VALUEFORMAT_WideString && value.value.wideString) text = rt::toLocale(value.value.wideString);
  else if (value.formatType == VALUEFORMAT_Long) text = std::to_string(value.value.sLong);
  else if (value.formatType == VALUEFORMAT_Double) text = std::to_string(long(value.value.doubleValue));
  mdlValueDescr_freeStringValue(&value);
  return text;
}

// The application chosen for the user data: its signature becomes the id (0 for a user-defined
// id, typed then), and the foreign-attribute type follows the id.
void userDataApplication(DialogItemMessage* dim, QVLIB_ELEMENTSYMBOLOGY& s) {
  ValueDescr value{};
  if (mdlDialog_itemGetValue(&value, dim->db, dim->itemIndex) != 0) return;
  const int32_t kind = value.formatType == VALUEFORMAT_Long ? value.value.sLong : 0;
  mdlValueDescr_freeStringValue(&value);
  s.attributeId = uint32_t(comSymb_getUserDataSigFromType(kind));
  s.thirdPartyType = comSymb_getThirdPartyType(int32_t(s.attributeId));
}

// The user data typed as hexadecimal bytes (entry mode 1), two digits a byte.
void userDataHex(QVLIB_ELEMENTSYMBOLOGY& s) {
  auto& props = gSettings.dialog.fte.props;
  if (props.iUserDataEntryType != 1) return;
  constexpr size_t kMaxPrintable = 46;
  uint8_t bytes[sizeof s.attributeData] = {};
  std::u16string hex = rt::fromUtf8(props.cUserDataHexA);
  hex.erase(std::remove_if(hex.begin(), hex.end(), [](char16_t c) { return c == u' '; }), hex.end());
  if (hex.size() > 2 * sizeof bytes) hex.resize(2 * sizeof bytes);
  int count = 0;
  if (!hex.empty() && qvMisc_readHexString(bytes, hex.c_str(), &count) != 0) return;
  std::copy(std::begin(bytes), std::end(bytes), s.attributeData);
  s.attributeLength = count;
  char printable[kMaxPrintable + 1] = "";
  qvMisc_formatMemAsPrintA(printable, s.attributeData, '.', std::min(size_t(count), kMaxPrintable));
  ftePickers_store(props.cUserDataAsciiA, sizeof props.cUserDataAsciiA, printable);
}

// One 16-bit word of the shown page typed as hexadecimal (entry mode 2) or decimal (mode 3), or
// given by the word items of the utility-network form; stored little-endian within the length.
void userDataWord(QVLIB_ELEMENTSYMBOLOGY& s, int word, std::string const& text, bool decimal) {
  char* end = nullptr;
  const long read = std::strtol(text.c_str(), &end, decimal ? 10 : 16);
  if (end == text.c_str()) return;
  qvMisc_setByteArrayByOffset(s.attributeData, size_t(std::max(s.attributeLength, 0)), int16_t(read), word,
                              fteDialog_userDataPage(nullptr));
}

void userDataTypedWord(DialogItemMessage* dim, QVLIB_ELEMENTSYMBOLOGY& s, int word) {
  const int entry = gSettings.dialog.fte.props.iUserDataEntryType;
  if (entry != 2 && entry != 3) return;
  userDataWord(s, word, itemText(dim), entry == 3);
}

// The page spin box: the page of eight words the word items show.
void userDataPage(DialogItemMessage* dim) {
  const std::string text = itemText(dim);
  char* end = nullptr;
  const long page = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return;
  const int at = int(std::clamp(page, 0L, 15L));
  fteDialog_userDataPage(&at);
}

// The Cell Selector switch turned on over an empty file name takes the cell library.
void cellSelectorFile(QVLIB_SYMBOLOGYDIALOG& o) {
  if (!o.cellChooserOpenFile || o.cellChooserFile[0] || !o.symbology.cellLibrary[0]) return;
  ftePickers_store(o.cellChooserFile, sizeof o.cellChooserFile, o.symbology.cellLibrary);
}

}  // namespace

void fteItemRules_stateChanged(DialogItemMessage* dim) {
  MSDialogP db = dim->db;
  // The set-symbology dialog's switches only mark what it applies.
  if (fteSet_isDialog(db)) return;
  const int dialog = mdlDialog_getId(db);
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  QVLIB_ELEMENTSYMBOLOGY& s = o.symbology;
  const bool sizeLock = gSettings.dialog.feature.iTextSizeLock == 1;
  switch (dim->dialogItemP->id) {
    // Range lists.
    case 36262: normaliseLevels(o.levelRange); break;
    case 36263: normaliseMixed(o.colourRange, 0, 256); break;
    case 36264: normaliseMixed(o.weightRange, 0, 31); break;
    case 36265: normaliseMixed(o.styleRange, 0, 7); break;
    case 36654: normaliseMixedOwnBounds(o.textStyleRange); break;
    case 36655: normaliseMixedOwnBounds(o.fontRange); break;
    case 36656: normaliseMixedOwnBounds(o.dimStyleRange); break;
    // Allowed sizes and scales hold the current one.
    case 36308: {
      const bool dim = dialog == kDimOptions;
      ensureContained(o.textWidthRange, dim ? s.dimTextWidth : s.textWidth, true,
                      dim ? T::kDimTextSizeNotInRange : T::kTextSizeNotInRange);
      break;
    }
    case 36309: {
      const bool dim = dialog == kDimOptions || dialog == kNoteOptions;
      ensureContained(o.textHeightRange, dim ? s.dimTextHeight : s.textHeight, true,
                      dim ? T::kDimTextSizeNotInRange : T::kTextSizeNotInRange);
      break;
    }
    case 36609: ensureContained(o.scaleXRange, s.scale.x, false, T::kCellScaleNotInRange); break;
    case 36610: ensureContained(o.scaleYRange, s.scale.y, false, T::kCellScaleNotInRange); break;
    case 36611: ensureContained(o.scaleZRange, s.scale.z, false, T::kCellScaleNotInRange); break;
    // Typed values and their locked partners.
    case 36205: if (sizeLock) s.textWidth = s.textHeight; break;
    case 36261: if (sizeLock) s.textHeight = s.textWidth; break;
    case 36296: if (sizeLock) s.dimTextWidth = s.dimTextHeight; break;
    case 36297: if (sizeLock) s.dimTextHeight = s.dimTextWidth; break;
    // The custom key-ins follow the chosen line (its spin box keeps it between 1 and the
    // script's lines less 3).
    case 38659: o.customKeyinOrder = int(gSettings.dialog.feature.keyin.dAtLine); break;
    case 36700: s.xAngle = normalisedAngle(s.xAngle); break;
    case 36701: s.yAngle = normalisedAngle(s.yAngle); break;
    case 36702: s.zAngle = normalisedAngle(s.zAngle); break;
    case 36710: if (fteLocks_hatchSpacingLocked()) s.hatchSpacing2 = s.hatchSpacing1; break;
    case 36711: if (fteLocks_hatchSpacingLocked()) s.hatchSpacing1 = s.hatchSpacing2; break;
    case 36712:
      s.hatchAngle1 = normalisedAngle(s.hatchAngle1);
      if (fteLocks_hatchAngleLocked()) s.hatchAngle2 = normalisedAngle(s.hatchAngle1 + 90);
      break;
    case 36713:
      s.hatchAngle2 = normalisedAngle(s.hatchAngle2);
      if (fteLocks_hatchAngleLocked()) s.hatchAngle1 = normalisedAngle(s.hatchAngle2 - 90);
      break;
    // Match switches over empty values, and the locks that follow switches.
    case 35013: activeLevel(o); break;
    case 35015:
      activeSize(o.switches.textHeightOn, s.textHeight, ACTIVEPARAM_TEXTHEIGHT);
      fteLocks_redraw(db, kTextSizeLock);
      break;
    case 35016:
      activeSize(o.switches.textWidthOn, s.textWidth, ACTIVEPARAM_TEXTWIDTH);
      fteLocks_redraw(db, kTextSizeLock);
      break;
    case 35103: activeSize(o.switches.lineSpacingOn, s.lineSpacing, ACTIVEPARAM_LINESPACING); break;
    case 35238:
    case 35239: fteLocks_redraw(db, kTextSizeLock); break;
    case 35652: fteLocks_redraw(db, kSpacingLock); break;
    case 35654: fteLocks_redraw(db, kAngleLock); break;
    // The editor's switches of the selected feature.
    case 35107:
    case 37160:
    case 35262: editorFlags(db, dim->dialogItemP->id); break;
    case 38000: retype(db, o); break;
    case 35108: editorDropdown(dim); break;
    // Pairs that follow each other.
    case 35024: o.switches.allowedElementTypes[34] = o.switches.allowedElementTypes[35]; break;
    case 35670: proportional(db, o); break;
    case 38122:
      if (o.hatchPlacement) s.hatchKind = hatchKindOfCommand(o.hatchPlacement);
      break;
    case 42103:
      if (o.hatchPlacement) o.hatchPlacement = kFirstCommandOfKind[s.hatchKind & 3];
      break;
    case 35663:
      if (!o.switches.postPlaceOn) o.switches.postPlaceOrReset = 0;
      break;
    case 35671:
      if (o.switches.postPlaceOrReset) o.switches.onResetOn = 0;
      break;
    case 35318: cellSelectorFile(o); break;
    case 37115: cellLevelMode(dim, s); break;
    case 40429: userDataText(dim, s); break;
    case 38665: userDataLength(dim, s); break;
    case 36421: s.thirdPartyType = comSymb_getThirdPartyType(int32_t(s.attributeId)); break;
    case 37213: userDataApplication(dim, s); break;
    case 36422: userDataHex(s); break;
    case 36424: case 36425: case 36426: case 36427: case 36428: case 36429: case 36430: case 36431:
      userDataTypedWord(dim, s, dim->dialogItemP->id - 36424);
      break;
    case 37166: userDataWord(s, 4, itemText(dim), true); break;
    case 38666: userDataWord(s, 2, itemText(dim), true); break;
    case 38662: userDataPage(dim); break;
    // The pickers.
    case 38012: takeTextStyle(s); break;
    case 38013: takeDimStyle(s); break;
    default:
      if (FteColourPicker const* picker = fteItem_colourPicker(dim->dialogItemP->id)) {
        takePickerColour(dim, *picker);
        break;
      }
      return;
  }
  mdlDialog_itemsSynch(db);
}

void fteItemRules_synchronize(DialogItemMessage* dim) {
  FteColourPicker const* picker = fteItem_colourPicker(dim->dialogItemP->id);
  if (!picker || dim->dialogItemP->type != RTYPE_ComboBox) return;
  RawItemHdr* combo = dim->dialogItemP->rawItemP;
  UInt32 value = 0;
  if (qvColour_getComboValueFromElementColor(&value, nullptr, UInt32(buffer().symbology.*picker->colour), combo,
                                             mdlModelRef_getActive()) != 0)
    return;
  ValueDescr shown{};
  shown.formatType = VALUEFORMAT_Long;
  shown.value.sLong = Int32(value);
  mdlDialog_rItemValueSet(combo, &shown, false);
}

void fteItemRules_valueStored(DialogItemMessage* dim) {
  constexpr int kKeyinText = 40401;
  if (dim->dialogItemP->id != kKeyinText || dim->u.value.value.formatType != VALUEFORMAT_WideString) return;
  WCharCP text = dim->u.value.value.value.wideString;
  QVLIB_SYMBOLOGYDIALOG& o = buffer();
  const std::string script = rt::toLocale(text ? text : u"");
  if (script == o.keyinScript) return;
  featureKeyin_getDialogFromKeyin(&o, text ? text : u"", gSettings.config.bCheckShapesaslinear != 0, false, false,
                                  nullptr, nullptr);
  ftePickers_store(o.keyinScript, sizeof o.keyinScript, script);
  if (!fteSet_isDialog(dim->db) && fteDialog_getDBP()) fteDialog_saveChanges();
}
