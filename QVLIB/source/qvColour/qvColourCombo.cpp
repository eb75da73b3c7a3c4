// qvColourCombo: colour combos, line styles, level style labels and combo histories (see
// qvColourCombo.h); qvSymbFormat: the symbology formatters the plug-in registers.
#include "qvColour/qvColourCombo.h"

#include <optional>
#include <string>

#include "host/color/mdlColor.h"
#include "host/color/mdlLevelList.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlLineStyle.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/listmodel/ListModel.h"
#include "host/resource/ResourceFile.h"
#include "host/resource/ResourceTypes.h"
#include "host/stringlist/StringList.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_string.h"
#include "qvColour/qvSymbFormat.h"
#include "qvListObject/qvListModel.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"

namespace {

using qv::kError;

// Translates between element symbology and what a combo box holds or shows, and fills, refreshes
// and stores the lists behind such combos. A colour outside the colour table is tied to its row by
// the text "(r,g,b)", so rgbText and readRgbText must keep to one format. Line style names come
// from qvLineStyle_getNameFromNumber, which also feeds the level labels that styleLabel builds for
// the ByLevel row. The only state kept between calls is the pair of formatters, which
// qvSymbFormat_register replaces and the lookup of a style by name consults.
constexpr int kStyleNameChars = 64;
constexpr int kLevelNameChars = 511;
constexpr WChar kByLevel[] = u"ByLevel";
constexpr WChar kByCell[] = u"ByCell";
constexpr WChar kContinuous[] = u"Continuous";
constexpr WChar kRgbFormat[] = u"(%d,%d,%d)";
constexpr WChar kStyleNone[] = u"Style (none)";
// Options of the host's picker lists: ByLevel and ByCell rows (and the file's true colours);
// line styles: the standard and the named styles, their fixed rows added here.
constexpr UInt32 kColourOptions = 0x1006;
constexpr UInt32 kStyleOptions = 48;
constexpr UInt32 kWeightOptions = 0x6;
constexpr WChar kSeparatorRow[] = u"-";

// Ignores case and gives false for null, so "bylevel" counts as ByLevel.
bool defaultIsByLevel(WCharCP text) { return text && rt_wcsicmp(text, kByLevel) == 0; }
bool defaultIsByCell(WCharCP text) { return text && rt_wcsicmp(text, kByCell) == 0; }

// Both pointers are set at all times, as qvSymbFormat_register puts the defaults in place of
// nulls; the callers therefore use them unchecked.
QVSymbFormatters gFormatters{defaultIsByLevel, defaultIsByCell};

bool hasFileAndColours(DgnModelRefP model) {
  // The table is read only to learn whether the model has one; its contents are dropped.
  RgbColorDef table[MDLCOLOR_TABLE_SIZE];
  return model && mdlModelRef_getDgnFile(model) && mdlColor_getColorTable(table, model) == 0;
}

std::u16string rgbText(RgbColorDef const& rgb) {
  // The longest text, "(255,255,255)", has 13 characters, so 32 are plenty.
  WChar text[32];
  rt_swprintf(text, 32, kRgbFormat, int(rgb.red), int(rgb.green), int(rgb.blue));
  return text;
}

// "(r,g,b)": an opening parenthesis, three numbers after it and the next two commas, a closing
// parenthesis at the end.
bool readRgbText(WCharCP text, RgbColorDef* rgb) {
  std::u16string t(text ? text : u"");
  // The shortest valid text, "(0,0,0)", has 7 characters. A null text was turned into an empty one
  // and fails here.
  if (t.size() < 7 || t.front() != u'(' || t.back() != u')') return false;
  // When the first comma is missing, c2 takes over its npos, so the single test below covers both
  // commas.
  size_t c1 = t.find(u',', 1), c2 = c1 == std::u16string::npos ? c1 : t.find(u',', c1 + 1);
  if (c2 == std::u16string::npos) return false;
  // For "(12,34,56)" the commas are at 3 and 6, and the ranges 1 to 3, 4 to 6 and 7 to 9 give 12,
  // 34 and 56. std::stoi throws when a part doesn't start with a number or is out of range, and
  // the handler turns that into false.
  auto number = [&](size_t from, size_t to) { return std::stoi(rt::toUtf8(t.substr(from, to - from))); };
  try {
    // The parts are stored one after the other, so a failure can leave rgb half written; the
    // caller passes a local and uses it only on success.
    rgb->red = UInt8(number(1, c1));
    rgb->green = UInt8(number(c1 + 1, c2));
    rgb->blue = UInt8(number(c2 + 1, t.size() - 1));
  } catch (...) {
    return false;
  }
  return true;
}

// The combo's value as an unsigned number; 0 when it cannot be read.
UInt32 comboValue(RawItemHdr* combo) {
  ValueDescr v{};
  // The 0 returned here is also the value of the first table colour, so callers can't tell a
  // failed read from that colour.
  if (mdlDialog_rItemValueGet(combo, &v) != 0) return 0;
  UInt32 out = 0;
  if (v.formatType == VALUEFORMAT_Long || v.formatType == VALUEFORMAT_ULong)
    out = v.value.uLong;
  else if (v.formatType == VALUEFORMAT_WideString && v.value.wideString)
    out = UInt32(std::strtoll(rt::toUtf8(v.value.wideString).c_str(), nullptr, 10));
  // The string belongs to the value descriptor and may be freed only after the conversion above
  // has read it.
  mdlValueDescr_freeStringValue(&v);
  return out;
}

// The row of a list model whose cell in column 0 holds the value.
int rowOfValue(ListModelP model, UInt32 value) {
  ValueDescr v{};
  // The search value is typed as a long because the colour rows are identified by their long
  // value, not by their text.
  v.formatType = VALUEFORMAT_Long;
  v.value.uLong = value;
  int row = -1;
  return mdlListModel_search(&row, model, &v, 0, 0) == 0 ? row : -1;
}

// The style label of a level: "(s) " for a standard style, the style's name and two blanks for
// a named one (style 0 when the level is not found), then the suffix.
int styleLabel(std::u16string& text, WCharCP suffix, WCharCP levelName, DgnModelRefP model) {
  // Longer names are cut to the 511 characters that the level name buffers in this file hold.
  std::u16string name(levelName);
  if (name.size() > size_t(kLevelNameChars)) name.resize(kLevelNameChars);
  LevelId level = 0;
  Int32 style = 0;
  if (mdlLevel_getIdFromName(&level, model, name.c_str()) != 0 ||
      mdlLevel_getSymbology(nullptr, &style, nullptr, nullptr, nullptr, nullptr, nullptr, model, level) != 0)
    style = 0;
  // Style 3 with the suffix "ByLevel" gives "(3) ByLevel". A level that isn't found has style 0 by
  // now and gives "(0) " before the suffix.
  if (style >= 0 && style <= 7) {
    WChar buffer[16];
    rt_swprintf(buffer, 16, u"(%d) ", style);
    text = buffer;
  } else {
    WChar styleName[kStyleNameChars + 1] = {};
    int status = qvLineStyle_getNameFromNumber(styleName, style, model);
    // Returns before text is assigned, so the caller's string is unchanged on failure.
    if (status != 0) return status;
    text = std::u16string(styleName) + u"  ";
  }
  if (suffix) text += suffix;
  return 0;
}

}  // namespace

extern "C" {

// --- formatters -------------------------------------------------------------------------------

QV_EXPORT void qvSymbFormat_register(QVSymbFormatters const* formatters) {
  // Each formatter falls back by itself: registering null restores both defaults, and a structure
  // with one null member restores only that one. The pointers are copied, so the structure may go
  // away afterwards, but the functions must stay loaded.
  gFormatters.isByLevel = formatters && formatters->isByLevel ? formatters->isByLevel : defaultIsByLevel;
  gFormatters.isByCell = formatters && formatters->isByCell ? formatters->isByCell : defaultIsByCell;
}

QV_EXPORT bool qvSymbFormat_isByLevel(WCharCP text) { return gFormatters.isByLevel(text); }
QV_EXPORT bool qvSymbFormat_isByCell(WCharCP text) { return gFormatters.isByCell(text); }

// --- colours ----------------------------------------------------------------------------------

QV_EXPORT int qvColour_getElementColorFromRGB(UInt32* colour, RgbColorDef const* rgb, DgnModelRefP model) {
  if (!colour || !rgb || !model || !mdlModelRef_getDgnFile(model)) return kError;
  // Converts into a local first, so *colour keeps its old value when the host refuses.
  UInt32 raw = 0;
  if (mdlColor_rawColorFromRGBColor(&raw, rgb, model) != 0) return kError;
  *colour = raw;
  return 0;
}

// A size of 14 holds every result: 13 characters for "(255,255,255)" and the terminator.
QV_EXPORT int qvColour_rgbText(WChar* out, int size, RgbColorDef const* rgb) {
  if (!out || size <= 0 || !rgb) return kError;
  rt_swprintf(out, size, kRgbFormat, int(rgb->red), int(rgb->green), int(rgb->blue));
  return 0;
}

QV_EXPORT int qvColour_getComboValueFromElementColor(UInt32* comboValue, RgbColorDef* rgb, UInt32 colour, RawItemHdr* combo,
                                           DgnModelRefP model) {
  if (!combo || !hasFileAndColours(model)) return kError;
  // ByLevel, ByCell and table indices serve as their own combo values, so no row is looked up. The
  // rgb output is not written on this path.
  if (colour == QVCOLOUR_ByLevel || colour == QVCOLOUR_ByCell || colour < MDLCOLOR_TABLE_SIZE) {
    if (!comboValue) return kError;
    *comboValue = colour;
    return 0;
  }
  // Any other colour is converted to RGB and found by the text of its row, because the long value
  // of that row is what the combo stores, not the raw colour.
  RgbColorDef value{};
  if (mdlColor_rgbColorFromRawColor(&value, colour, model) != 0) return kError;
  ListModelP list = mdlDialog_comboBoxGetListModelP(combo);
  std::u16string text = rgbText(value);
  for (int r = 0, n = mdlListModel_getRowCount(list); r < n; ++r) {
    WCharCP shown = nullptr;
    ListCellP cell = mdlListModel_getCellAtIndexes(list, r, 0);
    if (mdlListCell_getDisplayText(cell, &shown) != 0 || !shown || text != shown) continue;
    Int32 v = 0;
    // The first row with the right text decides: if it has no long value the search ends with an
    // error instead of trying further rows.
    if (mdlListCell_getLongValue(cell, &v) != 0) return kError;
    if (comboValue) *comboValue = UInt32(v);
    if (rgb) *rgb = value;
    return 0;
  }
  return kError;
}

QV_EXPORT int qvColour_getElementColorFromCombo(UInt32* colour, RgbColorDef* rgb, RawItemHdr* combo, LevelId const* level,
                                      DgnModelRefP model) {
  // Either output may be null and each is filled independently. The call succeeds when at least
  // one could be served, so a caller that asks for both can get 0 with only one of them written.
  if (!combo || !hasFileAndColours(model)) return kError;
  UInt32 value = comboValue(combo);
  bool written = false;
  if (value == QVCOLOUR_ByLevel) {
    if (colour) *colour = QVCOLOUR_ByLevel, written = true;
    // The RGB of ByLevel is the colour of the given level, so it needs a level whose symbology can
    // be read. Without one, only the colour output can make the call succeed.
    UInt32 levelColour = 0;
    if (rgb && level && mdlLevel_getSymbology(&levelColour, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, model,
                                              *level) == 0 &&
        mdlColor_rgbColorFromRawColor(rgb, levelColour, model) == 0)
      written = true;
  } else if (value == QVCOLOUR_ByCell) {
    if (colour) *colour = QVCOLOUR_ByCell, written = true;
    // ByCell has no RGB to look up here: asking for rgb counts as served, but *rgb keeps the
    // caller's value.
    written = written || rgb;
  } else if (value < MDLCOLOR_TABLE_SIZE) {
    if (colour) *colour = value, written = true;
    if (rgb && mdlColor_rgbColorFromRawColor(rgb, value, model) == 0) written = true;
  } else {
    // Values past the table are row values, not raw colours. The row holding the value is found,
    // its "(r,g,b)" text is parsed, and the host turns that RGB into a raw element colour.
    ListModelP list = mdlDialog_comboBoxGetListModelP(combo);
    int row = list ? rowOfValue(list, value) : -1;
    WCharCP shown = nullptr;
    RgbColorDef found{};
    if (row < 0 || mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, row, 0), &shown) != 0 ||
        !readRgbText(shown, &found))
      return kError;
    if (rgb) *rgb = found, written = true;
    UInt32 element = 0;
    // When the host has no raw colour for the RGB, colour stays unwritten, and the call then
    // succeeds only if rgb was asked for.
    if (colour && qvColour_getElementColorFromRGB(&element, &found, model) == 0) *colour = element, written = true;
  }
  return written ? 0 : kError;
}

QV_EXPORT BSIColorDescr* qvColour_getCurrentBackgroundCD(void) {
  // The first view with a background colour wins, and the host's default is used when no view has
  // one.
  for (int view = 0; view < MAX_VIEWS; ++view)
    if (BSIColorDescr* colour = mdlWindow_getBackgroundColorDescr(mdlView_getWindow(view))) return colour;
  return mdlColorDescr_getDefaultBackground();
}

QV_EXPORT RgbColorDef* qvImage_getRGBEntryFromIndex(RgbColorDef* table, int index) {
  if (!table) return nullptr;
  // Entry 0 is stepped over: index 0 gives table[1] and index 254 gives table[255], so the table
  // needs 256 entries. Any index outside 0 to 254 gives table[1]. The result points into the
  // caller's table.
  return index >= 0 && index < 255 ? &table[index + 1] : &table[1];
}

// --- combo boxes ------------------------------------------------------------------------------

QV_EXPORT int qvComboBox_getCellText(RawItemHdr* combo, WCharCP* text, int column) {
  if (!combo || !text) return kError;
  ValueDescr v{};
  if (mdlDialog_rItemValueGet(combo, &v) != 0) return kError;
  // Copied into a string of its own because the descriptor's text is freed two lines below.
  std::u16string current = v.formatType == VALUEFORMAT_WideString && v.value.wideString ? v.value.wideString : u"";
  // A long value is taken as the row index itself, and both searches below then stop before their
  // first step. With -1 the row is searched by its text.
  int index = v.formatType == VALUEFORMAT_Long ? v.value.sLong : -1;
  mdlValueDescr_freeStringValue(&v);
  if (ListModelP list = mdlDialog_comboBoxGetListModelP(combo)) {
    // The selected row: the one whose first cell shows the combo's text (or the row of its index).
    for (int r = 0, n = mdlListModel_getRowCount(list); r < n && index < 0; ++r) {
      WCharCP shown = nullptr;
      if (mdlListCell_getDisplayText(mdlListModel_getCellAtIndexes(list, r, 0), &shown) == 0 && shown && current == shown)
        index = r;
    }
    ListCellP cell = index >= 0 ? mdlListModel_getCellAtIndexes(list, index, column) : nullptr;
    if (!cell) return kError;
    return mdlListCell_getDisplayText(cell, text);
  }
  // A combo without a list model falls back to its string list, where column plays no part.
  StringListP strings = mdlDialog_comboBoxGetStrListP(combo);
  if (!strings) return kError;
  for (int i = 0, n = mdlStringList_size(strings); i < n && index < 0; ++i) {
    WCharCP member = nullptr;
    if (mdlStringList_getMember(&member, nullptr, strings, i) == 0 && member && current == member) index = i;
  }
  if (index < 0) return kError;
  return mdlStringList_getMember(text, nullptr, strings, index);
}

QV_EXPORT void qvComboBox_loadStringListFromRscFile(WCharCP rscFile, RawItemHdr* combo, int resourceId) {
  if (!combo) return;
  StringListP list = nullptr;
  RscFileHandle file = nullptr;
  if (rscFile && mdlResource_openFile(&file, rscFile, RSC_READONLY) == 0) {
    list = mdlStringList_loadResource(file, resourceId);
    // The resource file is needed only while the list is loaded, so it is closed at once, whether
    // or not the load worked.
    mdlResource_closeFile(file);
  }
  // A missing file, a null name or an absent resource ends in an empty list, so the combo can
  // still be used and later saved.
  if (!list) list = mdlStringList_create(0, 1);
  if (!list) return;
  int first = 0;
  // Puts a blank entry at the front, so the history starts with an empty choice;
  // qvComboBox_saveStringListToRscFile strips blank entries again.
  if (mdlStringList_insertMember(&first, list, 0, 1) == 0) mdlStringList_setMember(list, first, u"", nullptr);
  mdlDialog_comboBoxSetStrListP(combo, list, 1);
}

QV_EXPORT void qvComboBox_saveStringListToRscFile(WCharCP rscFile, RawItemHdr* combo, int resourceId) {
  if (!combo || !rscFile) return;
  RscFileHandle file = nullptr;
  // The file is opened before the list is taken, so a failed open leaves the combo with its
  // history.
  if (mdlResource_openFile(&file, rscFile, RSC_READWRITE) != 0) return;
  // Takes the list away from the combo, which makes this function responsible for destroying it
  // below. The combo must be given a new list before it is used again.
  StringListP list = dialogMgr_comboBoxTakeStrListP(combo);
  if (list && mdlStringList_size(list) > 0) {
    int size = mdlStringList_size(list);
    if (size > QVCOMBO_HISTORY_MAX)
      mdlStringList_deleteMember(list, QVCOMBO_HISTORY_MAX - 1, size - QVCOMBO_HISTORY_MAX);
    // Goes from the end to the front because deleting a member moves the later ones down; the
    // indices still to be visited stay right.
    for (int i = mdlStringList_size(list) - 1; i >= 0; --i) {
      WCharCP member = nullptr;
      if (mdlStringList_getMember(&member, nullptr, list, i) != 0 || !member || !*member)
        mdlStringList_deleteMember(list, i, 1);
    }
    mdlStringList_saveResource(file, resourceId, list);
  }
  if (list) mdlStringList_destroy(list);
  mdlResource_closeFile(file);
}

QV_EXPORT int qvComboBox_synchroniseByLevel(MSDialogP dialog, RawItemHdr* combo, DgnModelRefP model, int kinds,
                                  LevelId const* level) {
  if (!dialog || !combo) return kError;
  ListModelP list = mdlDialog_comboBoxGetListModelP(combo);
  if (!list) return kError;
  int status = qvListModel_synchroniseByLevel(dialog, list, model, kinds, level);
  // The item is looked up in the dialog that owns it, and the dialog passed in is used only when
  // the combo names no owner.
  MSDialogP owner = combo->ownerDialogP ? combo->ownerDialogP : dialog;
  if (DialogItem* item = mdlDialog_itemGetByTypeAndId(owner, combo->type, combo->id, 0))
    mdlDialog_itemDraw(owner, item->itemIndex);
  // The combo is redrawn whatever the outcome, and the status of the synchronisation is returned
  // afterwards.
  return status;
}

QV_EXPORT int qvComboBox_setListModel(MSDialogP dialog, RawItemHdr* combo, DgnModelRefP model, int kinds, bool create,
                            int columns, LevelId const* level) {
  if (!dialog || !combo) return kError;
  int status = kError;
  if (ListModelP old = mdlDialog_comboBoxGetListModelP(combo)) {
    // Detached before it is destroyed, so the combo never points to a freed list model.
    mdlDialog_comboBoxSetListModelP(combo, nullptr);
    mdlListModel_destroy(old, true);
    status = 0;
  }
  // With create false the call only clears the combo: 0 when there was a list model to remove, an
  // error when there was none.
  if (!create) return status;
  if (!model) model = mdlModelRef_getActive();
  // An invalid level is treated like a missing one: the id becomes 0 and the ByLevel row gets its
  // plain label.
  bool withLevel = level && mdlLevel_isValid(model, *level);
  LevelId levelId = withLevel ? *level : 0;
  ListModelP list = mdlListModel_create(columns > 0 ? columns : 1);
  if (!list) return kError;
  // A fixed row: its text as display text and string value, or with its symbology value.
  auto add = [&](WCharCP text, int at, std::optional<Int32> value = std::nullopt) {
    // Uses list by reference, so rows go to whichever model it names at the time of the call,
    // including the one that replaces the empty model for line styles. A position of -1 appends.
    ListRowP row = mdlListRow_create(list);
    ListCellP cell = mdlListRow_getCellAtIndex(row, 0);
    mdlListCell_setDisplayText(cell, text);
    if (value)
      mdlListCell_setLongValue(cell, *value);
    else
      mdlListCell_setStringValue(cell, text, false);
    // A row that was not inserted belongs to no list and has to be destroyed here.
    if (mdlListModel_insertRow(list, row, at) != 0) mdlListRow_destroy(row);
  };
  status = 0;
  // The kinds are tested in this order and the first match wins: a mask with both levels and fonts
  // fills the combo with levels only.
  if (kinds & QVCOMBO_KIND_Levels) {
    LevelIteratorP it = mdlLevelIterator_create(model);
    // Level id 0 marks the end of the iteration. Levels whose name can't be read are left out.
    for (LevelId id = mdlLevelIterator_getFirst(it); id != 0; id = mdlLevelIterator_getNext(it)) {
      WChar name[kLevelNameChars + 1] = {};
      if (mdlLevel_getName(name, kLevelNameChars + 1, model, id) == 0) add(name, -1);
    }
    mdlLevelIterator_free(&it);
  } else if (kinds & (QVCOMBO_KIND_Colours | QVCOMBO_KIND_Fills)) {
    // The host builds its own model for this kind, so the empty one made above is released first.
    // If the host returns null, the check after the chain reports it.
    mdlListModel_destroy(list, true);
    list = (kinds & QVCOMBO_KIND_Colours) ? mdlLevelList_createColorListModel(model, levelId, kColourOptions, columns)
                                          : mdlLevelList_createFillListModel(model, levelId, kColourOptions, columns);
  } else if (kinds & QVCOMBO_KIND_LineStyles) {
    mdlListModel_destroy(list, true);
    list = mdlLevelList_createStyleListModel(model, levelId, kStyleOptions, columns);
    // Leaves at once because the following steps already work on rows of this list.
    if (!list) return kError;
    Int32 style = 0;
    if (withLevel) mdlLevel_getSymbology(nullptr, &style, nullptr, nullptr, nullptr, nullptr, nullptr, model, *level);
    // Must run before the fixed rows are inserted, while row 0 is still the host's first row; that
    // row ends up at index 3.
    if (style <= 7)
      mdlListCell_setIcon(mdlListModel_getCellAtIndexes(list, 0, 0), style - 3, RTYPE_Icon, nullptr);
    // ByCell goes in at 0, the ByLevel label then pushes it down to 1, and the separator at 2
    // divides both from the host's styles. Changing the order of these calls changes the order of
    // the rows.
    add(kByCell, 0, QVLINESTYLE_ByCell);
    // This plain text remains when there is no valid level, or when its name or style label can't
    // be obtained. Otherwise the label carries the level's style, as in "(3) ByLevel".
    std::u16string label = kByLevel;
    if (withLevel) {
      WChar levelName[kLevelNameChars + 1] = {};
      std::u16string text;
      if (mdlLevel_getName(levelName, kLevelNameChars + 1, model, *level) == 0 &&
          styleLabel(text, kByLevel, levelName, model) == 0)
        label = text;
    }
    add(label.c_str(), 0, QVLINESTYLE_ByLevel);
    add(kSeparatorRow, 2);
    // The ByLevel row was added after the host resolved the list: resolve it now.
    mdlLevelList_synchronizeStyleListModel(list, model, levelId);
  } else if (kinds & QVCOMBO_KIND_Weights) {
    mdlListModel_destroy(list, true);
    list = mdlLevelList_createWeightListModel(model, levelId, kWeightOptions, columns);
  } else if (kinds & QVCOMBO_KIND_TextStyles) {
    // These two rows are added before the text styles are read into the same list, unlike the font
    // and dimension style lists, which get no fixed rows here.
    add(kStyleNone, -1);
    add(kSeparatorRow, -1);
    status = qvListModel_getTextStyles(list, model, true, dialog);
  } else if (kinds & QVCOMBO_KIND_Fonts) {
    // Passes the address of list, so the pointer may differ afterwards; the check below therefore
    // looks at list as well as status.
    status = qvListModel_getFontNames(&list, false, dialog, 0);
  } else if (kinds & QVCOMBO_KIND_DimStyles) {
    status = qvListModel_getDimStyles(&list, model, false, dialog);
  } else {
    status = kError;
  }
  // The old list model is already gone by now, so a failure leaves the combo without one. A null
  // list with status 0 is still reported as an error.
  if (status != 0 || !list) {
    if (list) mdlListModel_destroy(list, true);
    return status != 0 ? status : kError;
  }
  return mdlDialog_comboBoxSetListModelP(combo, list);
}

// --- line styles ------------------------------------------------------------------------------

QV_EXPORT int qvLineStyle_getNameFromNumber(WCharP name, Int32 number, DgnModelRefP model) {
  if (!name) return kError;
  // The name buffer must hold 65 characters: 64 of text and the terminator.
  if (number == QVLINESTYLE_ByLevel) return qvString_copyN(name, kByLevel, kStyleNameChars), 0;
  if (number == QVLINESTYLE_ByCell) return qvString_copyN(name, kByCell, kStyleNameChars), 0;
  if (number >= 0 && number <= 7) return rt_swprintf(name, kStyleNameChars + 1, u"%d", number), 0;
  if (mdlLineStyle_nameFromNumber(name, kStyleNameChars + 1, number, model) == 0) return 0;
  // The number is written as text even on failure, so a caller that ignores the status still has
  // something to show, such as "42".
  rt_swprintf(name, kStyleNameChars + 1, u"%d", number);
  return kError;
}

QV_EXPORT int qvLineStyle_getNameFromNumberA(char* name, Int32 number, DgnModelRefP model) {
  if (!name) return kError;
  WChar wide[kStyleNameChars + 1] = {};
  int status = qvLineStyle_getNameFromNumber(wide, number, model);
  std::string text = rt::toLocale(wide);
  // The limit of 64 is counted in bytes after the conversion to the locale, so name must hold 65
  // bytes. Text is delivered on failure too, since the wide version fills in the number.
  size_t n = std::min(text.size(), size_t(kStyleNameChars));
  text.copy(name, n);
  name[n] = 0;
  return status;
}

QV_EXPORT Int32 qvLineStyle_getNumberFromName(WCharCP name, DgnModelRefP model, bool search) {
  if (!name) return -1;
  // Asks the registered formatters, not the fixed names, so ByLevel and ByCell are recognised in
  // whatever form the plug-in shows them.
  if (qvSymbFormat_isByLevel(name)) return QVLINESTYLE_ByLevel;
  if (qvSymbFormat_isByCell(name)) return QVLINESTYLE_ByCell;
  // Digits 1 to 7 are answered here without the host; "0" is not among them and goes to the host's
  // lookup.
  if (name[0] >= u'1' && name[0] <= u'7') return name[0] - u'0';
  return mdlLineStyle_numberFromName(name, model ? model : mdlModelRef_getActive(), search);
}

QV_EXPORT int qvLineStyle_nameQuery(LineStyleNameInfo* info, WCharCP name, DgnModelRefP model, int flags) {
  if (!name) return kError;
  return mdlLineStyle_nameQuery(info, name, model ? model : mdlModelRef_getActive(), flags);
}

// Case matters here, unlike in the default ByLevel and ByCell tests: "continuous" gives false.
QV_EXPORT bool qvLineStyle_isContinuous(WCharCP name) { return name && rt_wcscmp(name, kContinuous) == 0; }

QV_EXPORT int qvLevel_getStyleByLevelName(char* label, WCharCP suffix, WCharCP levelName, int size, DgnModelRefP model) {
  if (!label || !levelName || size <= 0) return kError;
  std::u16string text;
  int status = styleLabel(text, suffix, levelName, model ? model : mdlModelRef_getActive());
  // On failure label is left untouched, without even a terminator.
  if (status != 0) return status;
  std::string out = rt::toLocale(text);
  // One byte of size is kept for the terminator, so a size of 1 gives an empty label. The size
  // counts bytes of the locale text, not wide characters.
  size_t n = std::min(out.size(), size_t(size - 1));
  out.copy(label, n);
  label[n] = 0;
  return 0;
}

}  // extern "C"
