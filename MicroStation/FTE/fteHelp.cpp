// fteHelp: the focus help lookup (fteHelp.h) over the tables of fteHelpTexts.h.
#include "MicroStation/FTE/fteHelp.h"

#include <cstdio>
#include <string>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteHelpTexts.h"
#include "MicroStation/FTE/ftePickers.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "qvDebug/qvDebugText.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "host/system/ValueDescr.h"

namespace {

using namespace fteHelpText;

// The items whose help goes to the editor's help field wherever they sit: the feature-type
// filter buttons and toggles.
bool helpInEditor(int group, int id) {
  // Both ends count: 34640, 34641 and 34642.
  if (group == FTEHELP_PushButton) return id >= 34640 && id <= 34642;
  return group == FTEHELP_ToggleButton && (id == 35301 || (id >= 35372 && id <= 35375));
}

// Toggle without help, and the ids of the rows that build their own texts.
constexpr int kToggleWithoutHelp = 39283;
enum : int {
  kIdCellScaleX = 36267,
  kIdTextPlaceMethod = 37223,
  kIdTextDraftOrigin = 37226,
  kIdCellPlaceMethod = 37287,
  kIdCellDraftOrigin = 37291,
  kIdCellChooseMethod = 37116,
  kIdTextWildcard = 37221,
  kIdRangeWildcard = 37318,
  kIdWaitCommand = 38125,
  kIdWaitType = 38126,
  kIdResetCommand = 38127,
};
// Option pages whose strings have their own wildcard level.
enum : int { kPageDataFields = 42511, kPageCellStrings = 42513, kPageTags = 42597 };

// Maps item type codes to the groups that key the help tables. Several codes may share a group, so
// one table row serves both push-button types, and another all three icon types. When the type is
// unknown, *group is left as it was.
bool groupOf(UInt32 type, int* group) {
  struct Map {
    UInt32 type;
    int group;
  };
  static constexpr Map kMap[] = {
      {FTEHELP_TYPE_ColourPicker, FTEHELP_ColourPicker}, {RTYPE_ComboBox, FTEHELP_ComboBox},
      {RTYPE_Text, FTEHELP_Text},                        {RTYPE_MultilineText, FTEHELP_MultilineText},
      {FTEHELP_TYPE_LevelPicker, FTEHELP_LevelPicker},   {RTYPE_ListBox, FTEHELP_ListBox},
      {RTYPE_Generic, FTEHELP_Generic},                  {RTYPE_OptionButton, FTEHELP_OptionButton},
      {RTYPE_PushButton, FTEHELP_PushButton},            {RTYPE_PushButtonX, FTEHELP_PushButton},
      {RTYPE_RadioButton, FTEHELP_RadioButton},          {FTEHELP_TYPE_SpinBox, FTEHELP_SpinBox},
      {RTYPE_ToggleButton, FTEHELP_ToggleButton},        {RTYPE_TabPage, FTEHELP_TabPage},
      {FTEHELP_TYPE_ButtonGroup, FTEHELP_ButtonGroup},   {FTEHELP_TYPE_IconCommand, FTEHELP_Icon},
      {FTEHELP_TYPE_IconCommandX, FTEHELP_Icon},         {RTYPE_IconPopup, FTEHELP_Icon},
  };
  for (Map const& m : kMap)
    if (m.type == type) return *group = m.group, true;
  return false;
}

// The key is the pair of group and id, because the same id may occur under different item types.
// The first matching row wins; null means there is no fixed text.
const char16_t* fixedText(int group, int id) {
  for (FteHelpRow const& r : kFixed)
    if (r.group == group && r.id == id) return r.text;
  return nullptr;
}

// Looks up a hint by value alone. Unlike byValue it has no "other" row to fall back on, so an
// unlisted value gives null and show then leaves the field untouched.
template <size_t N>
const char16_t* valueText(FteHelpValueText const (&table)[N], int value) {
  for (FteHelpValueText const& r : table)
    if (r.value == value) return r.text;
  return nullptr;
}

// Fetched anew by each caller, so the help follows the option values as they are at that moment.
QVLIB_SYMBOLOGYDIALOG const& buffer() { return *fteDialog_getSymbologyDialog(); }

// The option a value row reads; false for items without value rows.
bool optionValue(MSDialogP dialog, int group, int id, int* value) {
  QVLIB_SYMBOLOGYDIALOG const& o = buffer();
  QVLIB_ELEMENTSYMBOLOGY const& s = o.symbology;
  if (group == FTEHELP_OptionButton) {
    switch (id) {
      case 37107: *value = s.lineSpacingType; return true;
      case 37114: *value = s.graphicCell; return true;
      // Bits 4 and 5 hold a number from 0 to 3: cellFlags 0x30 gives 3.
      case 37115: *value = int((s.cellFlags >> 4) & 3); return true;
      case 37214: *value = s.attributeMatchMode; return true;
      case 37216: *value = s.cellScaleMode; return true;
      case 37217: *value = s.cellDraftScaleMode; return true;
      // Only the low byte counts.
      case 37218: *value = o.switches.cellTagsRequired & 0xff; return true;
      // Bits 6 and 7, next to the pair above: cellFlags 0x40 gives 1 here and 0 for item 37115.
      case 37219: *value = int((s.cellFlags >> 6) & 3); return true;
      case 37288: *value = s.annotationScaleOn; return true;
      case 37289: *value = o.switches.annotationScaleLockOn; return true;
      // Reduced to 1 or 0, since the table rows are compared with the value and not with the
      // flag's bit.
      case 37290: *value = (s.cellFlags & QVSYMB_CELL_ANNOTATION) ? 1 : 0; return true;
      default: return false;
    }
  }
  if (group == FTEHELP_Text) {
    switch (id) {
      // Both text items follow the hatch kind, because what they mean changes with it.
      case 36710:
      case 36711: *value = s.hatchKind; return true;
      case 36718: *value = o.postPlaceKind; return true;
      case 36719: *value = o.onResetKind; return true;
      default: return false;
    }
  }
  // This toggle occurs in more than one option dialog. The presence of the cell scale X item tells
  // them apart: 1 picks the cell wording, 0 the text wording.
  if (group == FTEHELP_ToggleButton && id == 35670) {
    *value = dialog && mdlDialog_itemGetByTypeAndId(dialog, RTYPE_Text, kIdCellScaleX, 0) ? 1 : 0;
    return true;
  }
  return false;
}

// The text of a value row: the row of the value, else the item's "other" row, else none.
const char16_t* byValue(int group, int id, int value) {
  // Remembered while the search goes on, so an exact row wins even when it stands after the
  // "other" row.
  const char16_t* other = nullptr;
  for (FteHelpValueRow const& r : kByValue) {
    if (r.group != group || r.id != id) continue;
    if (r.value == value) return r.text;
    if (r.value == FTEHELP_OTHER) other = r.text;
  }
  return other;
}

// The help goes into the dialog's help field, or into the editor's when the dialog has none
// (the option dialogs show their help in the editor).
void show(MSDialogP dialog, const char16_t* text) {
  // The editor may be closed, in which case dialog becomes null and the next line shows nothing.
  if (dialog && !mdlDialog_itemGetByTypeAndId(dialog, RTYPE_MultilineText, FTEHELP_FieldItem, 0))
    dialog = fteDialog_getDBP();
  if (dialog && text) dialog_displayMLText(dialog, FTEHELP_FieldItem, text);
}

std::u16string numberText(long long n) {
  std::u16string out;
  // The digits and the minus sign are ASCII, so widening them one by one gives valid UTF-16.
  for (char c : std::to_string(n)) out += char16_t(c);
  return out;
}

// "*** ... item %d of type %d (%s) ***" with the id, the type code in decimal and as characters.
std::u16string missingItemText(const char16_t* format, int id, UInt32 type) {
  const char* code = qvDebug_rscTypeToString(type);
  std::u16string chars;
  // A null code string counts as empty. The cast to unsigned char keeps a byte above 127 from
  // being sign-extended where char is signed: 0xE9 must become 0x00E9, not 0xFFE9.
  for (const char* c = code ? code : ""; *c; ++c) chars += char16_t(static_cast<unsigned char>(*c));
  std::u16string out;
  int argument = 0;
  for (const char16_t* p = format; *p; ++p) {
    if (p[0] == u'%' && (p[1] == u'd' || p[1] == u's')) {
      // Arguments are chosen by position and not by the letter after the percent sign: first the
      // id, then the type as a number, then its characters. For a sash with id 36000 that gives
      // 36000, 1935766376 and "sash". A format with the placeholders in another order would print
      // the wrong values.
      out += argument == 0 ? numberText(id) : argument == 1 ? numberText(static_cast<long long>(type)) : chars;
      ++argument;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

// The wait command type shown by the option dialog's combo box.
int waitCommandType() {
  MSDialogP options = fteDialog_getFeatureOptions(nullptr);
  DialogItem* combo = options ? mdlDialog_itemGetByTypeAndId(options, RTYPE_ComboBox, kIdWaitType, 0) : nullptr;
  // The result -1 stands for a closed dialog, a missing combo box, a failed read or a value that
  // is not a whole number.
  if (!combo) return -1;
  ValueDescr v{};
  if (mdlDialog_itemGetValue(&v, options, combo->itemIndex) != 0) return -1;
  const int value = v.formatType == VALUEFORMAT_Long ? int(v.value.sLong) : -1;
  // A string value belongs to the caller and has to be freed, although only the number is of use
  // here.
  if (v.formatType == VALUEFORMAT_WideString) mdlValueDescr_freeStringValue(&v);
  return value;
}

void appendHint(WCharP* text, const char16_t* introduction, const char16_t* valueText) {
  if (!text) return;
  qvStringDynamic_add(text, introduction);
  if (!valueText) return;  // a value without a text: the introduction alone
  // The break is added only together with a value text, so a lone introduction does not end in an
  // empty line.
  qvStringDynamic_add(text, kHintBreak);
  qvStringDynamic_add(text, valueText);
}

int textWildcardLevel() {
  // 0 is none of the page ids below, so if no page is reported the general string level is used.
  int page = 0;
  fteDialog_getFeatureOptions(&page);
  QVLIB_SYMBOLOGYDIALOG const& o = buffer();
  switch (page) {
    case kPageDataFields: return o.symbology.dataFieldRegex;
    case kPageCellStrings: return o.selectCellRegex;
    case kPageTags: return o.symbology.tagRegex;
    default: return o.stringRegex;
  }
}

}  // namespace

extern "C" {

// The order of the steps decides which text wins: unknown types, items with their own hint
// function, the three command combo boxes, value rows, and fixed rows last. An item caught by an
// earlier step never reaches the later ones.
QV_EXPORT int fteOptsHook_showFocusHelp(MSDialogP dialog, UInt32 itemType, int itemId) {
  if (!dialog) return 0;
  int group = 0;
  if (!groupOf(itemType, &group)) {
    show(dialog, missingItemText(kUnimplemented, itemId, itemType).c_str());
    return 0;
  }
  // Used by the value rows and fixed rows only; hints and the two "***" texts go to the dialog
  // that was passed in.
  MSDialogP target = helpInEditor(group, itemId) ? fteDialog_getDBP() : dialog;
  QVLIB_SYMBOLOGYDIALOG const& o = buffer();
  if (group == FTEHELP_OptionButton) {
    switch (itemId) {
      // The hint functions return nothing, so the comma supplies the result 0 for this function.
      case kIdTextDraftOrigin: return fteOptsHook_displayTextDraftOriginModeHint(dialog, o.stringOrigin), 0;
      case kIdTextPlaceMethod: return fteOptsHook_displayTextPlaceMethodHint(dialog, o.textPlacement), 0;
      case kIdCellDraftOrigin: return fteOptsHook_setCellDraftOriginModeHint(dialog, o.placeCellOrigin), 0;
      case kIdCellPlaceMethod: return fteOptsHooks_setCellPlaceMethodHint(dialog, o.cellPlacement), 0;
      case kIdCellChooseMethod: return fteOptsHook_displayCellChooseMethodHint(dialog), 0;
      case kIdTextWildcard: return fteOptsHook_setRegExHint(dialog, kTextWildcardIntro, textWildcardLevel()), 0;
      case kIdRangeWildcard: return fteOptsHook_setRegExHint(dialog, kRangeWildcardIntro, o.rangeRegex), 0;
      default: break;
    }
  }
  // The three ids are consecutive, 38125 to 38127, and the range test relies on it.
  if (group == FTEHELP_ComboBox && itemId >= kIdWaitCommand && itemId <= kIdResetCommand) {
    // Starts null and is grown by one of the hint functions. It must stay alive until show has run
    // and is freed afterwards.
    WCharP text = nullptr;
    if (itemId == kIdWaitCommand) fteOptsHook_setWaitCommandComboHint(&text);
    if (itemId == kIdWaitType) fteOptsHook_setWaitCommandTypeComboHint(&text);
    if (itemId == kIdResetCommand) fteOptsHook_setResetCmdComboHint(&text);
    show(dialog, text);
    qvStringDynamic_free(&text);
    return 0;
  }
  int value = 0;
  // An item with value rows ends here even when its value has no text; the field then keeps what
  // it shows and the fixed rows are not asked.
  if (optionValue(dialog, group, itemId, &value)) {
    show(target, byValue(group, itemId, value));
    return 0;
  }
  const char16_t* text = fixedText(group, itemId);
  // A spin box without a row of its own takes the push-button row with the same id.
  if (!text && group == FTEHELP_SpinBox) text = fixedText(FTEHELP_PushButton, itemId);
  if (text) {
    show(target, text);
  } else if (group == FTEHELP_ToggleButton && itemId != kToggleWithoutHelp) {
    show(dialog, missingItemText(kUndocumented, itemId, itemType).c_str());
  }
  return 0;
}

QV_EXPORT void fteOptsHook_displayTextDraftOriginModeHint(MSDialogP dialog, int mode) {
  show(dialog, valueText(kTextDraftOrigin, mode));
}

QV_EXPORT void fteOptsHook_setCellDraftOriginModeHint(MSDialogP dialog, int mode) {
  show(dialog, valueText(kCellDraftOrigin, mode));
}

QV_EXPORT void fteOptsHooks_setCellPlaceMethodHint(MSDialogP dialog, int method) {
  show(dialog, valueText(kCellPlaceMethod, method));
}

QV_EXPORT void fteOptsHook_displayTextPlaceMethodHint(MSDialogP dialog, int method) {
  show(dialog, valueText(kTextPlaceMethod, method));
}

QV_EXPORT void fteOptsHook_displayCellChooseMethodHint(MSDialogP dialog) {
  show(dialog, valueText(kCellChooseMethod, buffer().cellChooser));
}

QV_EXPORT void fteOptsHook_setResetCmdComboHint(WCharP* text) {
  // An action without a row in the table gives null, and the hint is then the introduction alone.
  appendHint(text, kResetCommandIntro, valueText(kWaitAction, buffer().onResetKind));
}

QV_EXPORT void fteOptsHook_setWaitCommandComboHint(WCharP* text) {
  appendHint(text, kWaitCommandIntro, valueText(kWaitAction, buffer().postPlaceKind));
}

QV_EXPORT void fteOptsHook_setWaitCommandTypeComboHint(WCharP* text) {
  // The type is read from the open option dialog's combo box, not from the edit buffer as in the
  // two functions above.
  appendHint(text, kWaitTypeIntro, valueText(kWaitType, waitCommandType()));
}

QV_EXPORT void fteOptsHook_setRegExHint(MSDialogP dialog, WCharCP introduction, int level) {
  WCharP text = nullptr;
  if (introduction) qvStringDynamic_add(&text, introduction);
  // A copy, because the placeholder is replaced in it and the shared text has to stay as it is.
  std::u16string line = kWildcardLevel;
  // kWildcardLevel must contain "%d": without it find returns npos and replace throws. Level 2
  // turns the placeholder into "2".
  line.replace(line.find(u"%d"), 2, numberText(level));
  qvStringDynamic_add(&text, line.c_str());
  // The text is shown only when the expressions for the level could be built; for an unknown level
  // the field keeps its contents, and the growing string is freed in both cases.
  if (qvStringMatch_buildWildcardHints(&text, QVSTRING_WILDCARD_Level(level)) == 0) show(dialog, text);
  qvStringDynamic_free(&text);
}

}  // extern "C"
