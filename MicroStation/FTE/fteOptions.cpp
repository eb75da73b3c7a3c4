// fteOptions: the option dialogs by feature type and the refresh rules of the editor's items.
#include "MicroStation/FTE/fteOptions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/FTE/fteDialog.h"
#include "MicroStation/FTE/fteItems.h"
#include "MicroStation/FTE/ftePickersByLevel.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/feature.h"
#include "MicroStation/Features/match/comSymbRules.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/symbology/qvSymbText.h"
#include "host/dgn/mdlModelRef.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"

using qv::kError;
namespace T = ftmText;

namespace {

// One row ties a feature type to its option dialog and to the tab page list inside that dialog.
// The table is read both ways: fteDialog_optionDialogOf looks up by feature type,
// fteDialog_getFeatureOptions by dialog id to find the active page.
struct OptionDialog {
  int featureType, dialogId, tabList;
};
// A type without a row, such as a separator, has no option dialog and yields 0. The linear row
// stands for two dialogs: while bCheckShapesaslinear is set, the two constants below the table
// take the place of its dialog and tab list.
constexpr OptionDialog kOptionDialogs[] = {
    {FEATURE_TYPE_Cell, 2, 42300},      {FEATURE_TYPE_Linear, 4, 42301}, {FEATURE_TYPE_Shape, 5, 42303},
    {FEATURE_TYPE_Text, 3, 42304},      {FEATURE_TYPE_Unknown, 9, 42305}, {FEATURE_TYPE_Dimension, 48, 42308},
    {FEATURE_TYPE_Note, 6, 42306},      {FEATURE_TYPE_Hatch, 10, 42309}, {FEATURE_TYPE_3DObject, 7, 42307},
    {FEATURE_TYPE_Any, 11, 42310},
};
constexpr int kLinearAsShapes = 8, kLinearAsShapesTab = 42302;

// Dropdown state of the selected row. fteDialog_dropdownSwitch hands out its address, and
// fteDialog_updateItems sets it from FEATURE_FLAG_Dropdown when it reloads a single selection.
int gDropdown = 0;
int gUserDataPage = 0;  // the page of eight words the word items show

// Shows a number in an item without storing it: text items as decimal text.
void setLong(MSDialogP db, UInt32 type, int id, int value) {
  const int index = mdlDialog_itemIndexGet(db, type, id, 0);
  if (index < 0) return;
  if (type == RTYPE_Text) {
    mdlDialog_itemSetStringValue(db, index, rt::fromUtf8(std::to_string(value)).c_str());
    return;
  }
  // The other item types take the number as a Long value descriptor.
  ValueDescr shown{};
  shown.formatType = VALUEFORMAT_Long;
  shown.value.sLong = Int32(value);
  mdlDialog_itemSetValue(db, index, &shown);
}

using Sw = QVLIB_SYMBOLOGYSWITCHES;

// Cell placement: the interactive modes, the choosers (placement modes) and placement kinds that
// constrain each other, and the level mode in bits 4-5 of the cell flags.
constexpr uint8_t kInteractiveScale = 1, kInteractiveRotate = 2, kInteractiveBoth = 3;
constexpr uint8_t kChooserCellSelector = 1, kChooserCellLibrary = 3, kChooserCompound = 4;
constexpr int32_t kPlacementCompound = 4;
constexpr uint32_t kLevelModeMask = 0x30, kLevelModeAbsolute = 0x10;
// Text placement: the product's own placement, and the user's own key-ins.
constexpr uint8_t kTextPlacementProduct = 2, kTextPlacementCustom = 3;
// Option pages with their own use of the text-string items.
constexpr int kPageElementType = 42590, kPageTags = 42597, kPageDataFields = 42511;

// The rule helpers over one dialog: show/enable an item, or clear a refused switch.
struct Rules {
  MSDialogP db;
  QVLIB_SYMBOLOGYDIALOG* o;
  // Returns a reference, so a rule that clears a switch changes the working symbology itself.
  // fteDialog_updateItems later copies those switches into the selected feature, which makes a
  // refused switch stay off and not merely look disabled.
  Sw& s() { return o->switches; }
  void show(int id, bool on) { fteItem_show(db, id, on); }
  void enable(int id, bool on) { fteItem_enable(db, id, on); }
  void showAll(std::initializer_list<int> ids, bool on) {
    for (int id : ids) show(id, on);
  }
  void enableAll(std::initializer_list<int> ids, bool on) {
    for (int id : ids) enable(id, on);
  }
  // The toggle is enabled only when allowed; a refused switch is cleared.
  void allow(int toggle, int32_t& sw, bool allowed) {
    enable(toggle, allowed);
    if (!allowed) sw = 0;
  }
};

// Range toggles of level, colour, weight and style, draft by ranges, line-style scale, the
// element items, user data, tags and item types.
void commonRules(Rules& r, bool editorOpen) {
  Sw& s = r.s();
  // The switches are held by reference so that clearing a range in the loop reaches the symbology
  // and not a copy in the table.
  struct Range {
    int toggle;
    int32_t& match;
    int32_t& range;
    int text, picker;
  } ranges[] = {{35122, s.levelOn, s.levelRangeOn, 36262, 34060},
                {35123, s.colourOn, s.colourRangeOn, 36263, 34061},
                {35124, s.weightOn, s.weightRangeOn, 36264, 34062},
                {35125, s.styleOn, s.styleRangeOn, 36265, 34063}};
  for (Range& g : ranges) {
    // This has to come before the two show calls, which read the range it may clear. With levelOn
    // 0 and levelRangeOn 1, toggle 35122 is disabled, the range becomes 0, and text 36262 and
    // picker 34060 are hidden.
    r.allow(g.toggle, g.range, g.match != 0);
    r.show(g.text, g.range != 0);
    r.show(g.picker, g.range != 0);
  }
  const bool byRanges = gSettings.config.bDraftByRanges != 0 && editorOpen;
  r.show(35305, byRanges);
  // Runs after the loop above, so a level, colour, weight or style range that was just cleared no
  // longer counts as a range to draft by. Without the editor or the configuration switch, the
  // option is hidden and cleared too.
  r.allow(35305, s.draftByRangesOn, byRanges && fteDialog_anyRangesOn(r.o));
  // A line style scale is offered for custom line styles alone, and just while the style itself is
  // matched; otherwise the switch is cleared before the scale text 36300 is shown by it.
  const bool custom = s.styleOn && qvSymb_isCustomLineStyle(rt::fromUtf8(r.o->symbology.lineStyle).c_str());
  r.enable(35258, custom);
  if (!custom) s.lineStyleScaleOn = 0;
  r.show(36300, s.lineStyleScaleOn != 0);
  r.show(38111, s.modelNameOn != 0);
  r.show(37151, s.graphicGroupOn != 0);
  r.show(36302, s.graphicGroupOn != 0);
  r.show(37215, s.sizeOn != 0);
  r.show(38661, s.sizeOn && !s.sizeIsMemory);
  r.show(38660, s.sizeOn && s.sizeIsMemory);
  // User data: content only with an identifier, shown as hex and printable text, or as words.
  if (!s.attributeOn) s.attributeDataOn = 0;
  r.showAll({39149, 36421, 37213}, s.attributeOn != 0);
  r.showAll({38665, 36423, 37214, 37316}, s.attributeDataOn != 0);
  QVLIB_ELEMENTSYMBOLOGY& y = r.o->symbology;
  // Clamps the stored length to 0 to 256 bytes, which bounds each read of attributeData below,
  // both by byte and by word.
  const int length = y.attributeLength < 0 ? 0 : y.attributeLength > 256 ? 256 : y.attributeLength;
  auto& props = gSettings.dialog.fte.props;
  std::string hex, ascii;
  char two[4];
  // Builds both texts in one pass: byte 0x41 adds "41" to the hex text and "A" to the printable
  // one, byte 0x0A adds "0A" and a dot. The printable text therefore has one character for each
  // byte.
  for (int i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02X", y.attributeData[i]);
    hex += two;
    ascii += y.attributeData[i] >= 32 && y.attributeData[i] < 127 ? char(y.attributeData[i]) : '.';
  }
  std::snprintf(props.cUserDataHexA, sizeof props.cUserDataHexA, "%s", hex.c_str());
  std::snprintf(props.cUserDataAsciiA, sizeof props.cUserDataAsciiA, "%s", ascii.c_str());
  // Kind 4 replaces the free data entry by a small form: the multi-line text 40429 and item 38665
  // are disabled, and 38666 and 37166 are shown instead.
  const int kind = comSymb_getUserDataTypeFromSig(int32_t(y.attributeId));
  const bool words = kind == 4;
  setLong(r.db, RTYPE_OptionButton, 37213, kind);
  r.enable(40429, !words);
  r.enable(38665, !words);
  r.show(38666, words);
  r.show(37166, words);
  const int entry = props.iUserDataEntryType;
  // Two bytes make a word, so an odd last byte belongs to no word and does not appear in the word
  // items.
  const int wordCount = length / 2;
  int& page = gUserDataPage;
  // Brings a page past the end back to the last page that has words, for instance after a shorter
  // value was loaded. With 20 words, page 5 becomes 19 / 8 = 2. With no words, -1 / 8 truncates to
  // 0, so the page becomes 0.
  if (page * 8 >= wordCount && page > 0) page = (wordCount - 1) / 8 < 0 ? 0 : (wordCount - 1) / 8;
  setLong(r.db, RTYPE_Text, 38662, page);
  // The utility-network form edits the third and fifth word of the page.
  auto wordAt = [&](int at) { return uint16_t(y.attributeData[2 * at] | (y.attributeData[2 * at + 1] << 8)); };
  // The comparison with wordCount keeps wordAt inside the stored data, so a page that ends before
  // the word leaves the item as it was. The cast shows the word as signed: 0xFFFF appears as -1.
  if (words && page * 8 + 2 < wordCount) setLong(r.db, RTYPE_Text, 38666, int16_t(wordAt(page * 8 + 2)));
  if (words && page * 8 + 4 < wordCount) setLong(r.db, RTYPE_OptionButton, 37166, int16_t(wordAt(page * 8 + 4)));
  for (int i = 0; i < 8; ++i) {
    const int id = 36424 + i;
    const int at = page * 8 + i;
    // Entry type 2 shows the words as hex and 3 as signed decimal. In the other entry types the
    // eight word items are hidden and the data is read in the multi-line text.
    r.show(id, !words && (entry == 2 || entry == 3));
    r.enable(id, at < wordCount);
    if (at < wordCount && (entry == 2 || entry == 3)) {
      // The low byte is stored first: the bytes 34 12 make the word 0x1234, shown as 1234 for
      // entry type 2 and as 4660 for entry type 3.
      const uint16_t word = wordAt(at);
      char text[16];
      if (entry == 2) std::snprintf(text, sizeof text, "%04hX", word);
      else std::snprintf(text, sizeof text, "%04hd", int16_t(word));
      qvDialog_itemSetValueAChar(text, r.db, id, RTYPE_Text);
    }
  }
  // Sixteen bytes fill one page of eight words, so the page number can be changed only when there
  // is more data than that.
  r.enable(38662, length > 16);
  if (DialogItem* ml = fteItem_find(r.db, 40429))
    mdlDialog_itemSetStringValue(r.db, ml->itemIndex,
                                 rt::fromUtf8(entry == 1 ? props.cUserDataHexA : props.cUserDataAsciiA).c_str());
  // Wait commands: the command after placing and the one on reset.
  struct Wait {
    int32_t on, kind;
    int choice, text;
  } const waits[] = {{s.postPlaceOn, r.o->postPlaceKind, 38126, 36718}, {s.onResetOn, r.o->onResetKind, 38127, 36719}};
  for (Wait const& w : waits) {
    r.show(w.choice, w.on != 0);
    // A restart needs no text. A host command is typed into the item, while for a draft command
    // the item stays disabled and is labelled as a feature.
    r.show(w.text, w.on && w.kind != QVSYMB_CHAIN_Restart);
    r.enable(w.text, w.kind == QVSYMB_CHAIN_HostCommand);
    qvDialog_itemSetLabel(r.db, RTYPE_Text, w.text, w.kind == QVSYMB_CHAIN_DraftCommand ? T::kWaitFeature : T::kWaitKeyin);
  }
  r.showAll({35671, 38125}, s.postPlaceOn != 0);
  r.show(34500, s.postPlaceOn && r.o->postPlaceKind == QVSYMB_CHAIN_DraftCommand);
  // Placement of the user's own key-ins.
  auto& keyin = gSettings.dialog.feature.keyin;
  // Counts the key-in lines as one more than the semicolons, and 0 for an empty script: "a;b;c"
  // gives 3.
  const int lines = [&] {
    int n = r.o->keyinScript[0] ? 1 : 0;
    for (const char* c = r.o->keyinScript; *c; ++c) n += *c == ';';
    return n;
  }();
  const int at = r.o->customKeyinOrder;
  // Turns the stored order into the three placement choices: 0 for the start, 2 for the end, 1 for
  // a given line. A negative order, or one of lines - 2 or more, means the end. With five lines,
  // orders 1 and 2 are a given line, and 3 already means the end.
  if (at == 0) keyin.iPlacement = 0;
  else if (at < 0 || at >= lines - 2) keyin.iPlacement = 2;
  else {
    keyin.iPlacement = 1;
    keyin.dAtLine = at;
  }
  // The limit matches the test above: lines - 3 is the highest order that still counts as a given
  // line, 2 for a script of five lines.
  if (DialogItem* line = fteItem_find(r.db, 38659)) mdlDialog_spinBoxSetMaximum(line->rawItemP, lines - 3);
  r.show(38659, keyin.iPlacement == 1);
  r.show(35343, true);
  // The option of 35343 is the toggle's own state (no field holds it).
  ValueDescr own{};
  DialogItem* ownKeyins = fteItem_find(r.db, 35343);
  // A missing item or a value that is not a Long counts as off.
  const bool ownOn = ownKeyins && mdlDialog_rItemValueGet(ownKeyins->rawItemP, &own) == 0 &&
                     own.formatType == VALUEFORMAT_Long && own.value.sLong != 0;
  r.show(37289, ownOn);
  // Tags.
  if (!s.tagSetsOn) s.tagsOn = s.tagValuesOn = 0;
  // Tags depend on each other in steps: without a tag set the tag and value switches have just
  // been cleared, so the items of the lower steps are hidden along with these.
  r.showAll({36703, 34203}, s.tagSetsOn != 0);
  r.showAll({36704, 34204}, s.tagsOn != 0);
  r.showAll({36705, 39283, 34207}, s.tagValuesOn != 0);
  r.enableAll({35542, 35545}, s.tagSetsOn != 0);
  r.showAll({37294, 38663}, s.tagCountOn != 0);
  r.showAll({36706, 34205}, s.tagSymbologyOn != 0);
  r.showAll({36707, 34206}, s.tagMacroOn != 0);
  auto& tags = gSettings.dialog.fte.tags;
  fteDialog_valueSummary(tags.cMatchValueSummaryA, int(sizeof tags.cMatchValueSummaryA), y.tagValues,
                         s.tagValuesOn != 0, T::kOneTagValue, T::kTagValues);
  // Item types.
  const bool items = y.itemValuesOn != 0;
  r.showAll({34211, 39284, 36784, 34213}, items);
  r.showAll({36785, 34212}, items);  // the item values: the same switch holds them
  r.enable(35765, items);
  fteDialog_valueSummary(tags.cItemTypeSummaryA, int(sizeof tags.cItemTypeSummaryA), y.itemTypes, items,
                         T::kOneItemTypeValue, T::kItemTypeValues);
}

// General rules of the editor and of the change-criteria dialog.
void generalRules(Rules& r, QVLIB_SYMBOLOGYFEATURE const* f, bool single, bool criteria) {
  Sw& s = r.s();
  // f may be null, with nothing selected or when the change-criteria dialog runs without the
  // editor, so the tests below check it before they read its flags.
  const bool group = f && (f->flags & FEATURE_FLAG_Group);
  const bool separator = f && r.o->featureType == FEATURE_TYPE_Separator;
  // True for exactly one selected row that is a plain feature. The match toggles appear for it, or
  // in the change-criteria dialog whatever the selection is.
  const bool feature = single && f && !group && !separator;
  r.show(36203, s.levelOn != 0);
  r.show(FTEITEM_Level, s.levelOn != 0);
  // The level item shows the level's display name (its picker's row of that level).
  if (DialogItem* level = s.levelOn ? fteItem_find(r.db, FTEITEM_Level) : nullptr) {
    // The call below is given the levelName field itself as well as the name to look up. The copy
    // keeps the name unchanged should the field be written during the call.
    const std::string name = r.o->symbology.levelName;
    comSymb_setDisplayNameFromLevelName(mdlDialog_comboBoxGetListModelP(level->rawItemP), r.o->symbology.levelName,
                                        name.c_str());
  }
  r.show(FTEITEM_Colour, s.colourOn != 0);
  // Text colour cannot stay matched without the element colour. fteDialog_updateItems calls this
  // before textRules, which therefore already finds the switch off.
  if (!s.colourOn) s.textColourOn = 0;
  r.show(FTEITEM_Weight, s.weightOn != 0);
  r.show(FTEITEM_Style, s.styleOn != 0);
  r.showAll({FTEITEM_LevelOn, FTEITEM_ColourOn, FTEITEM_WeightOn, FTEITEM_StyleOn}, criteria || feature);
  r.enable(FTEITEM_LevelOn, true);
  // A group shows its name and description only when it has a parent, so the topmost group does
  // not offer them. Separators have neither.
  const bool nameShown = (single && f && !group && !separator) || (single && group && f->parent);
  r.showAll({FTEITEM_Name, FTEITEM_Description}, nameShown);
  // Unlike the name, the feature type stays visible for a separator.
  r.show(FTEITEM_FeatureType, single && f && !group);
  r.show(FTEITEM_Options, single && f && !separator);
  r.showAll({FTEITEM_Hidden, FTEITEM_HiddenMode}, single && f && !separator);
  r.enable(FTEITEM_HiddenMode, gSettings.dialog.fte.draft.iHide != 0);
  r.showAll({FTEITEM_SeparateMenu, FTEITEM_Dropdown}, single && f);
  // Just a group can have a separate menu, while a dropdown is open to groups and features but not
  // to separators.
  r.enable(FTEITEM_SeparateMenu, group);
  r.enable(FTEITEM_Dropdown, !separator);
  r.enable(FTEITEM_ClearFilter, gSettings.dialog.fte.stringFilter.cStringFilterA[0] != 0);
  // A point cell (the cell-kind switch on, the cell not graphic) takes no colour, weight or style.
  const bool pointCell = feature && r.o->featureType == FEATURE_TYPE_Cell && s.cellKindOn &&
                         r.o->symbology.graphicCell == 0;
  if (pointCell) s.colourOn = s.weightOn = s.styleOn = 0;
  r.enableAll({FTEITEM_ColourOn, FTEITEM_WeightOn, FTEITEM_StyleOn}, !pointCell);
}

// The text-style and font lists and the width and height ranges of a text or dimension page: a
// list needs its switch, a range its size switch or the other size with the scale lock.
void listAndRangeRules(Rules& r, int32_t widthOn, int32_t heightOn) {
  // The callers pass their own size switches, textWidthOn and textHeightOn for text,
  // dimTextWidthOn and dimTextHeightOn for dimensions, but the range switches set here are the
  // same fields for both. Call it after the style's permissions have been applied, since it reads
  // the switches they clear.
  Sw& s = r.s();
  r.allow(35344, s.textStyleRangeOn, s.textStyleOn != 0);
  r.allow(35345, s.fontRangeOn, s.fontOn != 0);
  r.allow(35274, s.textWidthRangeOn, widthOn || (heightOn && s.scaleLock));
  r.allow(35275, s.textHeightRangeOn, heightOn || (widthOn && s.scaleLock));
  r.showAll({36654, 34151}, s.textStyleRangeOn != 0);
  r.showAll({36655, 34153}, s.fontRangeOn != 0);
  r.show(36308, s.textWidthRangeOn != 0);
  r.show(36309, s.textHeightRangeOn != 0);
}

// Text rules: the text style's permissions, the items shown with their switches, lists and ranges.
void textRules(Rules& r) {
  Sw& s = r.s();
  QVLIB_SYMBOLOGYDIALOG* o = r.o;
  // Everything is allowed unless a text style is matched and is not the "none" style; then the
  // style decides about each property by itself.
  bool font = true, size = true, spacing = true, slant = true, colour = true;
  if (s.textStyleOn && !comSymb_textStyleIsNoneA(o->symbology.textStyleName)) {
    font = comSymb_allowTextFont(o);
    size = comSymb_allowTextSize(o);
    spacing = comSymb_allowTextSpacing(o);
    slant = comSymb_allowTextSlant(o);
    colour = comSymb_allowColourOverride(o);
  }
  if (!font) s.fontOn = 0;
  // The scale lock goes with the sizes. If it stayed on, one size could still permit the other's
  // range in listAndRangeRules.
  if (!size) s.textWidthOn = s.textHeightOn = s.scaleLock = 0;
  if (!spacing) s.lineSpacingOn = 0;
  if (!slant) s.slantOn = 0;
  if (!colour) s.textColourOn = 0;
  r.enableAll({35014, 36204, 38001}, font);
  r.enableAll({35016, 35015, 36261, 36205, 37224}, size);
  r.enableAll({35103, 36255, 37107}, spacing);
  r.enableAll({35312, 36411}, slant);
  r.enable(35120, colour);
  // Without its own colour the text takes the element colour.
  if (s.textColourOn && !o->symbology.textColourOverride) o->symbology.textColour = o->symbology.colour;
  r.show(38014, s.textColourOn != 0);
  // The colour item can be edited only when the text has its own colour; otherwise it shows the
  // element colour copied in above.
  r.enable(38014, colour && o->symbology.textColourOverride);
  r.showAll({36204, 38001}, s.fontOn != 0);
  r.show(36261, s.textWidthOn != 0);
  r.show(36205, s.textHeightOn != 0);
  r.showAll({36255, 37107}, s.lineSpacingOn != 0);
  r.show(36411, s.slantOn != 0);
  r.showAll({36405, 37220, 34510}, s.stringOn != 0);
  r.show(38012, s.textStyleOn != 0);
  r.enable(38012, s.textStyleOn != 0);
  r.show(37111, s.textColourOn != 0);
  r.show(37112, false);
  r.show(36700, s.angleXOn != 0);
  r.show(36701, s.angleYOn != 0);
  r.show(36702, s.angleZOn != 0);
  r.showAll({36780, 36781}, s.stringOffsetOn != 0);
  listAndRangeRules(r, s.textWidthOn, s.textHeightOn);
  // A required Z angle leaves nothing to flip; offsets need a text origin to start from.
  if (s.angleZOn) s.flipTextOn = 0;
  r.enable(35674, !s.angleZOn);
  const bool offsets = o->stringOrigin != 0;
  // A refused offset is cleared here, before the test below reads the switch, so an offset without
  // a text origin does not force the product's placement.
  r.allow(35675, s.stringOffsetOn, offsets);
  // Offsets, a required string or its case are placed by the product's own text placement.
  if (s.stringOffsetOn || offsets || s.stringOn || (s.stringCaseOn && o->stringCase))
    o->textPlacement = kTextPlacementProduct;
  // Read after the placement may have been changed above, so the field for the user's own
  // placement is disabled as soon as one of those conditions applies.
  r.enable(36410, o->textPlacement == kTextPlacementCustom);
  // The wildcard level and the values button serve the page's own strings.
  int page = 0;
  // Items 37221 and 34208 are shared by several pages, so the active page decides which switch
  // controls them. When no option dialog is open or the page is not known, the id matches none of
  // the three and just 34208 is shown.
  fteDialog_getFeatureOptions(&page);
  if (page == kPageElementType) {
    r.showAll({37221, 34208}, s.stringOn != 0);
    r.enableAll({37221, 34208}, s.stringMatch != 0);
  } else if (page == kPageTags) {
    r.showAll({37221, 34208}, s.tagValuesOn != 0);
  } else if (page == kPageDataFields) {
    r.show(37221, s.dataFieldsOn != 0);
  } else {
    r.show(34208, true);
  }
  // The lock is worked out from the values on each pass and not remembered: width 0.5 and height
  // 0.5, both matched, close it, and 0.5 and 0.6 open it. It is redrawn next because its picture
  // depends on this value.
  gSettings.dialog.feature.iTextSizeLock =
      s.textWidthOn && s.textHeightOn && o->symbology.textWidth == o->symbology.textHeight ? 1 : 0;
  if (DialogItem* lock = fteItem_find(r.db, 40660)) mdlDialog_itemDraw(r.db, lock->itemIndex);
}

// Cell rules (cell dialog 2 and the any-element dialog 11).
void cellRules(Rules& r) {
  Sw& s = r.s();
  QVLIB_ELEMENTSYMBOLOGY& y = r.o->symbology;
  r.showAll({36266, 39144}, s.cellNameOn != 0);
  r.show(36267, s.scaleXOn != 0);
  r.show(36268, s.scaleYOn != 0);
  r.show(36269, s.scaleZOn != 0);
  r.show(36412, s.libraryDateOn != 0);
  r.show(36700, s.angleXOn != 0);
  r.show(36701, s.angleYOn != 0);
  r.show(36702, s.angleZOn != 0);
  r.show(37114, s.cellKindOn != 0);
  r.showAll({36303, 39105, 37288, 37290}, s.cellLibraryOn != 0);
  r.show(37216, s.scaleXOn || s.scaleYOn || s.scaleZOn);
  r.showAll({35341, 35342}, true);
  // As in commonRules, the references let a refused range be cleared in the switches themselves.
  struct Axis {
    int toggle;
    int32_t &scale, &range;
    int text, label;
  } axes[] = {{35325, s.scaleXOn, s.scaleXRangeOn, 36609, 51003},
              {35326, s.scaleYOn, s.scaleYRangeOn, 36610, 51004},
              {35327, s.scaleZOn, s.scaleZRangeOn, 36611, 51005}};
  for (Axis& a : axes) {
    // With the scale lock on, an axis may have a range even when its own scale is not matched.
    r.allow(a.toggle, a.range, a.scale || s.scaleLock);
    r.show(a.text, a.range != 0);
    r.show(a.label, a.range != 0);
  }
  const bool anyScale = s.scaleXOn || s.scaleYOn || s.scaleZOn;
  // One matched axis is enough, but all three values must be equal: scales 2, 2, 2 close the lock,
  // 2, 2, 1 open it, even when X alone is matched.
  gSettings.dialog.feature.iCellScaleLock =
      anyScale && y.scale.x == y.scale.y && y.scale.y == y.scale.z ? 1 : 0;
  if (DialogItem* lock = fteItem_find(r.db, 40661)) mdlDialog_itemDraw(r.db, lock->itemIndex);
  r.showAll({51006, 34200, 34201, 39205}, s.dataFieldsOn != 0);
  // Interactive placement: scale (1), rotate (2) or both (3, kept once chosen).
  const bool anyAngle = s.angleXOn || s.angleYOn || s.angleZOn;
  uint8_t& interactive = r.o->placeCellInteractive;
  // Matching X scale and Z angle gives 3, scale alone 1, angle alone 2. Mode 3 is not lowered here
  // when a switch goes off, and with neither kind matched the mode stays as it is.
  if (interactive != kInteractiveBoth) {
    if (anyScale && anyAngle) interactive = kInteractiveBoth;
    else if (anyScale) interactive = kInteractiveScale;
    else if (anyAngle) interactive = kInteractiveRotate;
  }
  r.show(37317, interactive == kInteractiveBoth);
  // The Cell Selector's own file applies only to the Cell Selector.
  QVLIB_SYMBOLOGYDIALOG& o = *r.o;
  // Cleared before the two items below are shown, so the file name does not remain visible for
  // another chooser.
  if (o.cellChooser != kChooserCellSelector) o.cellChooserOpenFile = 0;
  r.show(35318, o.cellChooser == kChooserCellSelector);
  r.show(36413, o.cellChooser == kChooserCellSelector && o.cellChooserOpenFile);
  // A placement kind other than a plain cell places on the library's levels (absolute) and
  // allows only the choosers that start its command: the compound-cell dialog for compound cells.
  const bool compound = o.cellPlacement == kPlacementCompound;
  // Resets a chooser that cannot start the chosen placement: placement 4 with chooser 1 or 3, or
  // another special placement with chooser 4, falls back to chooser 0.
  if (o.cellPlacement != 0) {
    if ((!compound && o.cellChooser == kChooserCompound) ||
        (compound && (o.cellChooser == kChooserCellSelector || o.cellChooser == kChooserCellLibrary)))
      o.cellChooser = 0;
    // Replaces just the two level mode bits and keeps the others: flags 0x37 become 0x17. Item
    // 37115 is then disabled, since the mode is dictated by the placement kind.
    y.cellFlags = (y.cellFlags & ~kLevelModeMask) | kLevelModeAbsolute;
    r.enable(37115, false);
  } else {
    r.enable(37115, true);
    // A plain cell leaves the level mode free but cannot use the compound chooser.
    if (o.cellChooser == kChooserCompound) o.cellChooser = 0;
  }
  if (DialogItem* chooser = fteItem_find(r.db, 37116)) {
    // Choices that the rule above would reset are disabled in the button as well, so they cannot
    // be picked only to be undone at the next refresh.
    mdlDialog_optionButtonSetEnabled(chooser->rawItemP, kChooserCellSelector, !compound);
    mdlDialog_optionButtonSetEnabled(chooser->rawItemP, kChooserCellLibrary, !compound);
    mdlDialog_optionButtonSetEnabled(chooser->rawItemP, kChooserCompound, compound);
  }
  // The annotation switch needs the absolute level mode and no required graphic cell type.
  const bool absolute = (y.cellFlags & kLevelModeMask) == kLevelModeAbsolute;
  // The level mode is read after the placement kind may have forced it to absolute, so a special
  // placement meets the first condition by itself.
  r.allow(35271, s.annotationCellOn, absolute && !(s.cellKindOn && y.graphicCell != 0));
  // These rules also serve the any-element dialog, where the items below do not apply and are
  // hidden.
  const bool cell = r.o->featureType == FEATURE_TYPE_Cell;
  r.showAll({40328, 35025}, cell);
  r.show(37218, cell && s.cellTagsOn);
  r.show(37219, cell && s.cellTagsOn && s.cellTagsRequired);
}

// Fill rules of the shape, hatch and linear dialogs.
void fillRules(Rules& r, bool linear) {
  Sw& s = r.s();
  r.show(38003, s.fillOn != 0);
  const bool filled = s.fillOn && r.o->symbology.filled == 1;
  // A fill colour makes sense only for a matched fill of value 1, so the switch is cleared
  // otherwise.
  r.allow(35045, s.fillColourOn, filled);
  r.show(38011, filled && s.fillColourOn);
  // In the linear dialog a required fill disables these five items; their values are left alone.
  if (linear) r.enableAll({35017, 35018, 35019, 35020, 35022}, !filled);
}

// Hatch kinds.
void hatchRules(Rules& r) {
  Sw& s = r.s();
  // The kind decides which properties exist: kinds 0 and 1 use no cell, kind 3 has no angles, and
  // kind 2 keeps both. The switches are cleared first because the show calls below follow them.
  const int kind = r.o->symbology.hatchKind;
  if (kind == 0 || kind == 1) s.cellLibraryOn = s.patternCellOn = 0;
  if (kind == 3) s.angleXOn = s.angleYOn = s.patternAngleOn = 0;
  // One toggle serves several kinds and is relabelled for each. Kind 3 hides it just below, so its
  // label is left as it was.
  if (kind <= 1) qvDialog_itemSetLabel(r.db, RTYPE_ToggleButton, 35652, u"Hatch Spacing");
  else if (kind == 2) qvDialog_itemSetLabel(r.db, RTYPE_ToggleButton, 35652, u"Row / Column Spacing");
  r.showAll({35652, 35654}, kind != 3);
  r.showAll({35750, 37315, 35661}, kind == 3);
  r.showAll({35650, 35651, 35660}, kind != 3);
  r.showAll({36710, 36711}, s.patternDeltaOn != 0);  // spacing and cross-hatch spacing
  r.showAll({36712, 36713}, s.patternAngleOn != 0);  // angle and cross-hatch angle
  r.showAll({36714, 39144}, s.patternCellOn != 0);
  r.show(36715, s.patternScaleOn != 0);
  r.showAll({36303, 39105}, s.cellLibraryOn != 0);
  const bool symbology = kind != 3;
  r.showAll({40355, 35010, 35012, 35011}, symbology);
  r.show(38123, symbology && s.hatchColourOn);
  r.show(38010, symbology && s.hatchStyleOn);
  r.show(38009, symbology && s.hatchWeightOn);
}

// The colour pickers whose switch is on show a true or book colour by its RGB.
void syncTrueColours(MSDialogP editor, QVLIB_SYMBOLOGYDIALOG const* o) {
  // A picker may sit in the editor or in the option dialog, so both are tried, and whichever is
  // not open is skipped.
  MSDialogP options = fteDialog_getFeatureOptions(nullptr);
  for (FteColourPicker const& p : kFteColourPickers)
    if (o->switches.*p.on)
      for (MSDialogP d : {editor, options})
        if (d) ftePickers_syncTrueColour(d, p.id, o->symbology.*p.colour);
}

// Tag value field types and display states: three names, the first also for a null text, the
// last for any other value.
using Names = const char* const[3];
constexpr Names kFieldTypes = {T::kFieldCharacter, T::kFieldInteger, T::kFieldReal};
constexpr Names kDisplays = {T::kDisplayOff, T::kDisplayOn, T::kDisplayDontCheck};

// A value other than 0 or 1 gives the third name, so 7 is written like 2. A null buffer returns
// kError.
int writeName(char* buffer, Names names, int value) {
  if (!buffer) return kError;
  std::strcpy(buffer, names[value == 0 ? 0 : value == 1 ? 1 : 2]);
  return 0;
}

// The reverse of writeName over the same table: the comparison is exact, and a text that matches
// neither of the first two names gives 2.
int indexOfName(Names names, const char* text) {
  if (!text || std::strcmp(text, names[0]) == 0) return 0;
  return std::strcmp(text, names[1]) == 0 ? 1 : 2;
}

}  // namespace

extern "C" {

// Returns the address and not the value, so a caller can both read and set the state.
QV_EXPORT int* fteDialog_dropdownSwitch(void) { return &gDropdown; }

// Null just reads the page. A negative page becomes 0, while the upper limit is applied in
// commonRules, where the number of words is known.
QV_EXPORT int fteDialog_userDataPage(int const* page) {
  if (page) gUserDataPage = *page < 0 ? 0 : *page;
  return gUserDataPage;
}

// Returns the dialog id, or 0 with *tabList set to 0 when the type has no option dialog. tabList
// may be null when only the dialog is wanted.
QV_EXPORT int fteDialog_optionDialogOf(int featureType, int* tabList) {
  const bool shapesAsLinear = gSettings.config.bCheckShapesaslinear != 0;
  for (OptionDialog const& d : kOptionDialogs)
    if (d.featureType == featureType) {
      const bool linear8 = featureType == FEATURE_TYPE_Linear && shapesAsLinear;
      if (tabList) *tabList = linear8 ? kLinearAsShapesTab : d.tabList;
      return linear8 ? kLinearAsShapes : d.dialogId;
    }
  if (tabList) *tabList = 0;
  return 0;
}

// Returns the first option dialog found open, or null. With tab given, it also stores the id of
// the active page, or 0 when that cannot be read.
QV_EXPORT MSDialogP fteDialog_getFeatureOptions(int* tab) {
  // The linear dialog is 4 or 8 depending on the configuration, so its id is asked for and not
  // written into the list.
  const int linear = fteDialog_optionDialogOf(FEATURE_TYPE_Linear, nullptr);
  for (int id : {2, 3, linear, 5, 9, 48, 6, 7, 10, 11})
    if (MSDialogP db = mdlDialog_find(id, nullptr)) {
      if (tab) {
        *tab = 0;
        // Dialog 8 has no row of its own; it is matched through the linear row and brings its own
        // tab list.
        for (OptionDialog const& d : kOptionDialogs)
          if (d.dialogId == id || (id == kLinearAsShapes && d.featureType == FEATURE_TYPE_Linear)) {
            const int list = id == kLinearAsShapes ? kLinearAsShapesTab : d.tabList;
            if (DialogItem* it = mdlDialog_itemGetByTypeAndId(db, RTYPE_TabPageList, list, 0)) {
              ValueDescr v{};
              // The active page's own id (the index is only its place in the list).
              if (mdlDialog_itemGetValue(&v, db, it->itemIndex) == 0 && v.formatType == VALUEFORMAT_Long)
                if (RawItemHdr* page = mdlDialog_tabPageListGetPageByIndex(it->rawItemP, v.value.sLong))
                  *tab = page->id;
            }
            break;
          }
      }
      return db;
    }
  return nullptr;
}

QV_EXPORT int fteDialog_showOptions(void) {
  return rt::guarded(int(kError), [&] {
    RawItemHdr* list = fteDialog_getFeatureTreeItemP();
    QVLIB_SYMBOLOGYFEATURE* f = list ? featureListBox_getSelectedFeature(list, featureModel_getSettings()->loadedTree)
                                     : nullptr;
    // A group has no options, so it is refused before a dialog is opened or closed.
    if (!f || (f->flags & FEATURE_FLAG_Group)) return int(kError);
    const int wanted = fteDialog_optionDialogOf(f->options.featureType, nullptr);
    // Closes the option dialog of another feature type, as fteDialog_getFeatureOptions reports a
    // single open dialog and the rules are written for that one.
    if (MSDialogP open = fteDialog_getFeatureOptions(nullptr); open && mdlDialog_find(wanted, nullptr) != open)
      mdlDialog_closeDialog(open);
    gSettings.dialog.feature.keyin.iKeyinTools = 5;
    // wanted is 0 for a type without options, such as a separator, and a dialog that is already
    // open is not opened again.
    if (wanted && !mdlDialog_find(wanted, nullptr)) mdlDialog_open(nullptr, wanted);
    fteDialog_updateItems(fteDialog_getDBP(), false);
    return 0;
  });
}

QV_EXPORT bool fteDialog_anyRangesOn(QVLIB_SYMBOLOGYDIALOG const* o) {
  if (!o) return false;
  Sw const& s = o->switches;
  if (s.levelRangeOn || s.colourRangeOn || s.weightRangeOn || s.styleRangeOn) return true;
  // The switches of other types do not count: a cell scale range left on in a text feature gives
  // false. Types such as shape, hatch and linear have just the four general ranges tested above.
  switch (o->featureType) {
    case FEATURE_TYPE_Cell: return s.scaleXRangeOn || s.scaleYRangeOn || s.scaleZRangeOn;
    case FEATURE_TYPE_Text: return s.textWidthRangeOn || s.textHeightRangeOn || s.textStyleRangeOn || s.fontRangeOn;
    case FEATURE_TYPE_Dimension:
    case FEATURE_TYPE_Note:
      return s.textWidthRangeOn || s.textHeightRangeOn || s.textStyleRangeOn || s.dimStyleRangeOn;
    default: return false;
  }
}

QV_EXPORT int fteDim_updateDialog(MSDialogP dialog) {
  if (!dialog) return kError;
  rt::guarded(0, [&] {
    Rules r{dialog, fteDialog_getSymbologyDialog()};
    Sw& s = r.s();
    QVLIB_ELEMENTSYMBOLOGY& y = r.o->symbology;
    const bool note = r.o->featureType == FEATURE_TYPE_Note;
    r.allow(35346, s.dimStyleRangeOn, s.dimStyleOn != 0);
    // For a note, fteDialog_updateItems has already run textRules on the same dialog, and with it
    // listAndRangeRules. So only the height range is decided again here, this time with the scale
    // lock alone being enough.
    if (note) {
      r.allow(35275, s.textHeightRangeOn, s.textHeightOn || s.scaleLock);
    } else {
      listAndRangeRules(r, s.dimTextWidthOn, s.dimTextHeightOn);
    }
    r.showAll({36656, 34152}, s.dimStyleRangeOn != 0);
    r.showAll({36654, 34151}, s.textStyleRangeOn != 0);
    r.show(36308, s.textWidthRangeOn != 0);
    r.show(36309, s.textHeightRangeOn != 0);
    r.show(36283, s.stackOffsetOn != 0);
    r.show(38019, s.extensionColourOn != 0);
    r.show(38020, s.extensionWeightOn != 0);
    r.show(38021, s.extensionStyleOn != 0);
    r.show(36284, s.extensionOffsetOn != 0);
    r.show(36285, s.extensionExtentOn != 0);
    r.show(36289, s.termWidthOn != 0);
    r.show(36290, s.termHeightOn != 0);
    r.show(36291, s.minLeaderOn != 0);
    r.show(38022, s.termColourOn != 0);
    r.show(38023, s.termWeightOn != 0);
    r.show(38024, s.termStyleOn != 0);
    r.show(38017, s.dimFontOn != 0);
    r.show(36296, s.dimTextHeightOn != 0);
    r.show(36297, s.dimTextWidthOn != 0);
    r.show(38025, s.dimTextColourOn != 0);
    r.show(38026, s.dimTextWeightOn != 0);
    r.show(38013, s.dimStyleOn != 0);
    r.show(38012, s.textStyleOn != 0);
    // Needs both the match switch and the value itself: the scale has nothing to show when the
    // annotation scale is matched as off.
    r.show(36685, s.dimAnnotationScaleOn && y.dimAnnotationScaleOn);
    struct Follow {
      int id;
      int32_t on;
    } const follows[] = {{37280, s.extensionLinesOn}, {37127, s.termOrientOn},    {37128, s.headOrientOn},
                         {37281, s.arrowSymbolOn},    {37282, s.strokeSymbolOn},  {37283, s.originSymbolOn},
                         {37284, s.dotSymbolOn},      {37285, s.noteSymbolOn},    {37131, s.textOrientOn},
                         {37212, s.textJustOn},       {37132, s.textFrameOn},     {37133, s.notesFrameOn},
                         {37124, s.textLocationOn},   {36381, s.textMarginOn},    {36382, s.verticalMarginOn},
                         {37293, s.dimAnnotationScaleOn}};
    for (Follow const& f : follows) r.show(f.id, f.on != 0);
    // Terminators: symbol items for kind 1, a cell item for kind 2.
    int32_t const* on[] = {&s.arrowSymbolOn, &s.strokeSymbolOn, &s.originSymbolOn, &s.dotSymbolOn, &s.noteSymbolOn};
    QVLIB_DIMSYMBOL const* symbols[] = {&y.dimArrowSymbol, &y.dimStrokeSymbol, &y.dimOriginSymbol, &y.dimDotSymbol,
                                        &y.dimNoteSymbol};
    bool anyCell = false;
    // Each symbol owns three items in a row: the third symbol, i = 2, has 36676 and 36677 for a
    // symbol and 36678 for a cell. An unmatched symbol counts as kind 0, which hides all three.
    for (int i = 0; i < 5; ++i) {
      const int kind = *on[i] ? symbols[i]->kind : 0;
      r.show(36670 + 3 * i, kind == 1);
      r.show(36671 + 3 * i, kind == 1);
      r.show(36672 + 3 * i, kind == 2);
      anyCell = anyCell || kind == 2;
    }
    // Decided after the loop because it takes at least one matched symbol that is a cell.
    r.allow(35390, s.dimScaleOn, anyCell);
    const double w = note ? y.textWidth : y.dimTextWidth, h = note ? y.textHeight : y.dimTextHeight;
    const bool both = note ? s.textWidthOn && s.textHeightOn : s.dimTextWidthOn && s.dimTextHeightOn;
    // A note keeps its sizes in the text fields, a dimension in its own. Sizes within 0.001 count
    // as equal, so 0.25 and 0.2505 close the lock while 0.25 and 0.26 leave it open.
    gSettings.dialog.feature.iTextSizeLock = both && (w - h <= 0.001 && h - w <= 0.001) ? 1 : 0;
    for (int id : {35245, 35013, 35010, 35012, 35011, 35246, 35247, 35222, 35223, 35224, 35249, 35250, 35251, 35252,
                   35253, 35254, 35255, 35302, 35303, 35234, 35235, 35236, 35238, 35239, 35248, 35230, 35232, 35233})
      r.enable(id, true);
    return 0;
  });
  return kError;
}

// Refreshes a dialog in a fixed order: on reload the last selected feature's options are copied
// into the working symbology, then the common, general and type rules adjust its switches and
// items, and the switches return to a single selected feature. With reload false the working
// symbology is kept, including values changed in the dialogs. A null dialog returns kError.
QV_EXPORT int fteDialog_updateItems(MSDialogP dialog, bool reload) {
  if (!dialog) return kError;
  return rt::guarded(int(kError), [&] {
    MSDialogP editor = fteDialog_getDBP();
    QVLIB_SYMBOLOGYDIALOG* o = fteDialog_getSymbologyDialog();
    const int id = mdlDialog_getId(dialog);
    bool single = false, root = false;
    QVLIB_SYMBOLOGYFEATURE* last = nullptr;
    // The set-symbology dialog does not follow the tree: there last stays null and single false,
    // so nothing is loaded from a feature or written back to one.
    if (editor && id != FTEOPTIONS_SetSymbologyId) {
      FTE_SELECTION_FACTS facts{};
      fteDialog_getSelectionFacts(&facts, false);
      last = fteDialog_lastSelectedFeature();
      root = facts.root;
      single = facts.count == 1;
      if (reload && last) {
        *o = last->options;
        // The text sizes in the active model's units.
        const double uors = mdlModelRef_getUorPerMaster(mdlModelRef_getActive());
        // The sizes are stored in master units and shown in units of resolution: a width of 0.25
        // at 1000 units per master becomes 250.
        if (o->featureType == FEATURE_TYPE_Text || o->featureType == FEATURE_TYPE_Note) {
          gSettings.dialog.fte.text.dWidthUORs = o->symbology.textWidth * uors;
          gSettings.dialog.fte.text.dHeightUORs = o->symbology.textHeight * uors;
        } else if (o->featureType == FEATURE_TYPE_Dimension) {
          gSettings.dialog.fte.dim.text.dWidthUORs = o->symbology.dimTextWidth * uors;
          gSettings.dialog.fte.dim.text.dHeightUORs = o->symbology.dimTextHeight * uors;
        }
      }
      if (single && reload) {
        auto& draft = gSettings.dialog.fte.draft;
        const uint32_t flags = last->flags;
        draft.iHide = (flags & FEATURE_FLAG_AnyHidden) ? 1 : 0;
        // The flags are tested in order of precedence: HiddenAlt gives 0 even when Hidden is also
        // set, then Hidden gives 1 and HiddenByUser 2. With none of them the mode is 0.
        draft.iHiddenMode = (flags & FEATURE_FLAG_HiddenAlt) ? 0 : (flags & FEATURE_FLAG_Hidden) ? 1
                            : (flags & FEATURE_FLAG_HiddenByUser) ? 2 : 0;
        draft.iSeparateMenu = (flags & FEATURE_FLAG_TornOff) ? 1 : 0;
        gDropdown = (flags & FEATURE_FLAG_Dropdown) ? 1 : 0;
        // After the selection moves to a group or to a feature of another type, the open option
        // dialog no longer fits and is closed.
        const int fits = fteDialog_optionDialogOf(o->featureType, nullptr);
        MSDialogP open = fteDialog_getFeatureOptions(nullptr);
        if (open && (last->flags & FEATURE_FLAG_Group || mdlDialog_find(fits, nullptr) != open))
          mdlDialog_closeDialog(open);
        ftePickers_syncByLevelName(o->symbology.levelName);
        syncTrueColours(editor, o);
      }
    }
    (void)root;
    // Looked up again because the block above may have closed the dialog.
    MSDialogP options = fteDialog_getFeatureOptions(nullptr);
    Rules general{dialog, o};
    if (options) {
      if (DialogItem* ml = fteItem_find(options, FTEOPTIONS_KeyinTextId))
        mdlDialog_itemSetStringValue(options, ml->itemIndex, rt::fromUtf8(o->keyinScript).c_str());
      char16_t title[400];
      std::u16string name = rt::fromUtf8(o->name);
      rt_swprintf(title, 400, T::kOptionsTitle, name.c_str());
      mdlWindow_titleSet(options, title);
      Rules r{options, o};
      // The second argument tells whether the editor is open; without it, drafting by ranges is
      // hidden and its switch cleared.
      commonRules(r, editor != nullptr);
    }
    // The general items follow the selection (hidden for several rows); the switches they adjust
    // go back into a single selected feature.
    if (id != FTEOPTIONS_SetSymbologyId && (editor || id == FTEOPTIONS_ChangeCriteriaId)) {
      generalRules(general, last, single, id == FTEOPTIONS_ChangeCriteriaId);
      // Only the switches go back, not the other values, and a group is left out because it has no
      // options of its own.
      if (single && last && !(last->flags & FEATURE_FLAG_Group)) {
        last->options.switches = o->switches;
        feature_optionsChanged();
      }
    }
    if (options) {
      Rules r{options, o};
      switch (o->featureType) {
        case FEATURE_TYPE_Cell: cellRules(r); break;
        // An any-element feature can match cell and text properties, so both sets of rules run on
        // the same dialog.
        case FEATURE_TYPE_Any: cellRules(r); textRules(r); break;
        case FEATURE_TYPE_Shape: fillRules(r, false); break;
        case FEATURE_TYPE_Hatch: fillRules(r, false); hatchRules(r); break;
        case FEATURE_TYPE_Linear: fillRules(r, true); break;
        case FEATURE_TYPE_Text: textRules(r); break;
        // The order matters: fteDim_updateDialog relies on textRules having dealt with the text
        // lists and the width range of a note.
        case FEATURE_TYPE_Note: textRules(r); fteDim_updateDialog(options); break;
        case FEATURE_TYPE_Dimension: fteDim_updateDialog(options); break;
        default: break;
      }
      // The type rules may have cleared more switches since the first copy, so the switches are
      // written back once more.
      if (single && last) {
        last->options.switches = o->switches;
        feature_optionsChanged();
      }
      mdlDialog_itemsSynch(options);
    }
    // The components dialog describes one particular text style, so it is retitled when the style
    // changes and closed when no style is matched or the style is "none".
    if (MSDialogP components = mdlDialog_find(FTEOPTIONS_TextStyleComponentsId, nullptr)) {
      if (o->switches.textStyleOn && !comSymb_textStyleIsNoneA(o->symbology.textStyleName)) {
        char16_t title[700];
        std::u16string style = rt::fromUtf8(o->symbology.textStyleName);
        rt_swprintf(title, 700, T::kComponentsTitle, style.c_str());
        mdlWindow_titleSet(components, title);
      } else {
        mdlDialog_closeDialog(components);
      }
    }
    // The icons belong to the editor and are left alone when another dialog is being refreshed.
    if (dialog == editor) fteDialog_updateIcons(editor);
    mdlDialog_itemsSynch(dialog);
    fteDialog_updateMenuBar(editor);
    return 0;
  });
}

// Writes a short summary of a semicolon-separated list: the "no rows" text, the text for one
// value, or the count with the text for several. A list whose switch is off counts as empty.
QV_EXPORT int fteDialog_valueSummary(char* out, int size, const char* values, bool on, const char* one,
                                     const char* many) {
  if (!out || size <= 0) return kError;
  int count = 0;
  if (on && values && values[0]) {
    count = 1;
    // A semicolon counts only when something follows it, so "a;b" and "a;b;" both give 2.
    for (const char* c = values; *c; ++c)
      if (*c == ';' && c[1]) ++count;
  }
  if (count == 0) std::snprintf(out, size_t(size), "%s", T::kNoRows);
  else if (count == 1) std::snprintf(out, size_t(size), "%s", one);
  else std::snprintf(out, size_t(size), T::kCountAndText, count, many);
  return 0;
}

// The four functions below convert between number and name in pairs, each pair sharing one table.
// A change in the order of a table therefore alters both directions together.
QV_EXPORT int fteDialog_getTagValueFieldTypeName(char* buffer, int type) { return writeName(buffer, kFieldTypes, type); }
QV_EXPORT int fteDialog_getTagValueFieldTypeInt(const char* text) { return indexOfName(kFieldTypes, text); }
QV_EXPORT int fteDialog_getTagValueFieldDisplayName(char* buffer, int state) { return writeName(buffer, kDisplays, state); }
QV_EXPORT int fteDialog_getTagValueFieldDisplayInt(const char* text) { return indexOfName(kDisplays, text); }

}  // extern "C"
