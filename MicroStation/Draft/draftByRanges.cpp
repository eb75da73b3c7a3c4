// draftByRanges: the by-ranges picker filter (see draftByRanges.h), shared by the drafting
// by-ranges dialog 101 and Conform's by-ranges dialog.
//
// A row stays when it shows the feature's own value or when the property's allowed list lets it
// through (qvStringAsList_matchStringInAlphaNumericRange: members separated by commas, double
// quotes protecting a member, at the feature's wildcard level); every other row is removed.
#include "MicroStation/Draft/draftByRanges.h"

#include <string>

#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/color/mdlLevelList.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvString/qvStringMatch.h"

namespace {

// number() hands out this spelling for a ByLevel value and meansByLevel() looks for it in a range,
// so the two must stay the same word for a ByLevel row to match its list.
constexpr char16_t kByLevel[] = u"ByLevel";
constexpr char16_t kByCell[] = u"ByCell";

// Built once per call and asked row by row. It refers to the feature without copying it, so it
// must not outlive the call. The row tests accept the feature's own value before they look at a
// range, so that value's row survives an empty or unrelated list.
struct Filter {
  QVLIB_SYMBOLOGYDIALOG const& f;
  DgnModelRefP model;
  std::u16string ownStyle;   // the feature's line style as the host shows it at the chosen level

  // An empty range lets nothing through here, which leaves just the rows with the feature's own
  // value. A row without text is refused before the list is matched.
  bool allowed(const char* range, std::u16string const& text) const {
    if (!range || !range[0] || text.empty()) return false;
    const std::u16string list = rt::fromUtf8(range);
    return qvStringAsList_matchStringInAlphaNumericRange(list.c_str(), text.c_str(), QVSTRING_WILDCARD_Level(f.rangeRegex),
                                                         nullptr, nullptr, nullptr, u",", u"\"", nullptr, nullptr,
                                                         nullptr, false);
  }
  // A case-sensitive search for the word anywhere in the range, without regard to members, quotes
  // or the wildcard level: "0-3,ByLevel" qualifies.
  bool meansByLevel(const char* range) const {
    return range && std::u16string(rt::fromUtf8(range)).find(kByLevel) != std::u16string::npos;
  }
  static bool same(std::u16string const& a, const char* b) { return rt_wcsicmp(a.c_str(), rt::fromUtf8(b).c_str()) == 0; }
  // A list of numbers and number ranges only.
  static bool numeric(const char* range) {
    // Decides whether level() compares level codes or level names. "10-20, 35" is numeric;
    // "10-20,A*" is not, because one other character turns the whole list into a list of names.
    if (!range || !range[0]) return false;
    for (const char* p = range; *p; ++p)
      if (!((*p >= '0' && *p <= '9') || *p == '-' || *p == ',' || *p == ' ')) return false;
    return true;
  }
  static std::u16string number(Int32 v) {
    // The special values are tested as unsigned because the row delivers them as a signed number.
    // Any other value becomes plain decimal text, so 3 is matched as "3".
    if (UInt32(v) == LEVELLIST_COLOR_ByLevel) return kByLevel;
    if (UInt32(v) == LEVELLIST_COLOR_ByCell) return kByCell;
    char16_t text[32];
    rt_snwprintf(text, 32, u"%d", v);
    return text;
  }

  bool level(std::u16string const& name) const {
    if (same(name, f.symbology.levelName)) return true;
    // With a numeric list the level's code is matched instead of its name: a level "Walls" with
    // code 12 passes "10-20", whatever digits its name holds.
    if (!numeric(f.levelRange)) return allowed(f.levelRange, name);
    LevelId id = 0;
    LevelCode code = 0;
    // A name the model does not know, or a level without a code, cannot be compared with numbers,
    // so its row goes.
    if (mdlLevel_getIdFromName(&id, model, name.c_str()) != 0 || mdlLevel_getCode(&code, model, id) != 0) return false;
    return allowed(f.levelRange, number(Int32(code)));
  }
  bool colour(Int32 value) const {
    if (value == f.symbology.colour) return true;
    return allowed(f.colourRange, number(value));
  }
  bool weight(Int32 value) const {
    if (value == f.symbology.weight) return true;
    if (allowed(f.weightRange, number(value))) return true;
    // The ByLevel row gets a second chance: it also stays when the word merely occurs in the
    // range, even if the member match above did not accept it.
    return UInt32(value) == LEVELLIST_COLOR_ByLevel && meansByLevel(f.weightRange);
  }
  bool style(Int32 value, std::u16string const& text) const {
    const bool rowByLevel = value == LEVELLIST_STYLE_ByLevel;
    const std::u16string own = rt::fromUtf8(f.symbology.lineStyle);
    // A ByLevel row is compared by meaning, not by its text. Other rows may match either the
    // stored style or ownStyle, so the style that a ByLevel feature resolves to is kept as well.
    if (rowByLevel ? comSymb_isByLevel(own.c_str())
                   : (same(text, f.symbology.lineStyle) || rt_wcsicmp(text.c_str(), ownStyle.c_str()) == 0))
      return true;
    if (rowByLevel) return meansByLevel(f.styleRange);
    return allowed(f.styleRange, value == LEVELLIST_STYLE_ByCell ? std::u16string(kByCell) : text);
  }
  bool named(std::u16string const& text, const char* own, const char* range) const {
    return same(text, own) || allowed(range, text);
  }
};

// The feature's line style as host text, a ByLevel style resolved through the chosen level.
std::u16string hostStyle(QVLIB_SYMBOLOGYDIALOG const& f, DgnModelRefP model, WCharCP levelName) {
  // The tests run in this order because the level lookup fills the id that the style conversion
  // needs. If any of them fails, the feature's stored style is returned, and the comparison with
  // ownStyle then adds nothing new.
  LevelId level = 0;
  char text[256] = "";
  if (!model || !levelName || !*levelName || mdlLevel_getIdFromName(&level, model, levelName) != 0 ||
      comSymb_getStyleAsMSString(text, f.symbology.lineStyle, level, model) != 0)
    return rt::fromUtf8(f.symbology.lineStyle);
  return rt::fromUtf8(text);
}

std::u16string textOf(ListModelP list, int row, int column) {
  WCharCP text = nullptr;
  mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, row, column), &text);
  return text ? text : u"";
}

}  // namespace

extern "C" QV_EXPORT int draftByRangesHooks_filterV8SymbologyPickers(MSDialogP dialog, int comboId, int pickerType,
                                                                     QVLIB_SYMBOLOGYDIALOG const* feature,
                                                                     WCharCP levelName) {
  return rt::guarded(int(qv::kError), [&] {
    if (!dialog || !feature) return int(qv::kError);
    DialogItem* item = mdlDialog_itemGetByTypeAndId(dialog, RTYPE_ComboBox, comboId, 0);
    ListModelP list = item ? mdlDialog_comboBoxGetListModelP(item->rawItemP) : nullptr;
    if (!list) return int(qv::kError);
    DgnModelRefP model = mdlModelRef_getActive();
    Filter keep{*feature, model, pickerType == DRAFTBYRANGES_PICKER_Style ? hostStyle(*feature, model, levelName) : u""};
    // Rows are visited from the last to the first, because removing a row shifts those after it.
    // Removing row 3 of 0 to 4 leaves rows 0 to 2, still to be visited, where they were.
    for (int row = mdlListModel_getRowCount(list) - 1; row >= 0; --row) {
      Int32 value = 0;
      mdlListCell_getLongValue(mdlListModel_getCellAtIndexes(list, row, 0), &value);
      const std::u16string text = textOf(list, row, 0);
      bool stays;
      switch (pickerType) {
        case DRAFTBYRANGES_PICKER_Level: stays = keep.level(text); break;
        case DRAFTBYRANGES_PICKER_Colour: stays = keep.colour(value); break;
        case DRAFTBYRANGES_PICKER_Weight: stays = keep.weight(value); break;
        case DRAFTBYRANGES_PICKER_Style: stays = keep.style(value, text); break;
        case DRAFTBYRANGES_PICKER_TextStyle:
          stays = keep.named(text, feature->symbology.textStyleName, feature->textStyleRange);
          break;
        case DRAFTBYRANGES_PICKER_Font: {
          // Font rows show the font's name in their second column.
          const int column = mdlListModel_getColumnCount(list) > 1 ? 1 : 0;
          stays = keep.named(textOf(list, row, column), feature->symbology.fontName, feature->fontRange);
          break;
        }
        case DRAFTBYRANGES_PICKER_DimStyle:
          stays = keep.named(text, feature->symbology.dimStyleName, feature->dimStyleRange);
          break;
        default:
          // An unknown picker type ends here at the first row visited, before anything has been
          // removed.
          return int(qv::kError);
      }
      if (!stays) mdlListModel_removeRowAtIndex(list, row, true);
    }
    return 0;
  });
}
