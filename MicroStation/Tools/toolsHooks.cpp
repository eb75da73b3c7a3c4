// The tools dialog's hook (see toolsHooks.h).
#include "MicroStation/Tools/toolsHooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/color/mdlLevelList.h"
#include "host/dgn/mdlBitMask.h"
#include "host/dgn/mdlLevel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/geom/mdlView.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/listmodel/ListModel.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvLevel/qvLevel.h"
#include "qvListObject/qvListModel.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringFixed.h"
#include "qvString/qvStringMatch.h"

namespace {

// Answers the dialog messages of the tools dialogs: the colour, style, weight and level lists, the
// feature table picker, the wildcard tester, and the size and text mode of the tools dialog. The
// list hooks follow one pattern: INIT builds a list model, gives it to the list box and selects
// what was chosen before, and DESTROY reads the selection back. The choice travels as text, in
// gSettings for the ranges and in the shared objects at the end for levels and tables. A hook
// claims a message by setting msgUnderstood first and takes that back for messages it does not
// handle.
auto& remembered() { return gSettings.tools.DraftTextSettings; }

// Lays the items out for a window of width by height pixels.
void layOut(MSDialogP db, int width, int height) {
  // Windows are measured in pixels but the layout works in dialog units, so both sides are
  // converted here.
  toolsDialog_resize(db, mdlDialog_toDCoord(db, width), mdlDialog_toDCoord(db, height));
}

// The list model as the list box's rows (the list box owns it).
void showRows(RawItemHdr* raw, ListModelP list, int columns) {
  // The model has to be in place before the list box is told that its number of rows changed.
  dialogMgr_listBoxAdoptListModelP(raw, list, columns);
  mdlDialog_listBoxNRowsChanged(raw);
}

// The first column's texts of the selected rows, joined with ", " (quoted where they hold a
// comma); empty when nothing is selected or the list box has no rows.
std::u16string selectedTexts(RawItemHdr* raw) {
  WCharP text = nullptr;
  // A list box whose INIT failed has no model and is not asked for a selection.
  if (!mdlDialog_listBoxGetListModelP(raw) ||
      qvListObject_getListBoxSelectionAsDynamicList(&text, raw, false, false, 0, true) != 0)
    return {};
  std::u16string out = text ? text : u"";
  qvStringDynamic_free(&text);
  return out;
}

// One range picker: its list of values, the setting it keeps its range string in, the highest
// value of a range.
struct RangeList {
  ListModelP (*create)(DgnModelRefP model, LevelId level, UInt32 options, int columns);
  // Gives the buffer itself, which rangeListHook writes in place; it must hold
  // TOOLSHOOKS_RangeTextSize characters, the terminator included.
  char* (*setting)();
  int highest;
};

// The shared hook of the three range pickers, which differ only in kind. INIT turns the saved
// range string into a selection, and DESTROY turns the selection into a range string again.
void rangeListHook(DialogItemMessage* dimP, RangeList const& kind) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    char* setting = kind.setting();
    switch (dimP->messageType) {
      case DITEM_MESSAGE_INIT: {
        DgnModelRefP model = mdlModelRef_getActive();
        ListModelP list = model ? kind.create(model, 0, 0, 1) : nullptr;
        // Without an active model or a list the box stays empty, and DESTROY then finds no list
        // model and leaves the saved range alone.
        if (!list) break;
        showRows(raw, list, 1);
        if (setting[0])
          qvListObject_setListBoxSelectionFromDynamicList(raw, rt::fromLocale(setting).c_str(), false, true, 0, 0);
        break;
      }
      case DITEM_MESSAGE_DESTROY: {
        if (!mdlDialog_listBoxGetListModelP(raw)) break;
        const std::u16string range = selectedTexts(raw);
        // The formatter rewrites the text in place, so the list is copied into a buffer of the
        // fixed size it is told about.
        std::vector<WChar> formatted(range.begin(), range.end());
        formatted.resize(TOOLSHOOKS_RangeTextSize, 0);
        qvStringFixed_listFormatAlphaNumericRange(formatted.data(), 0, kind.highest, true, false,
                                                  TOOLSHOOKS_RangeTextSize - 1);
        const std::string out = rt::toLocale(formatted.data());
        // Cut to the setting's size with one byte kept for the terminator, because the locale text
        // may be longer than the field.
        const size_t n = std::min(out.size(), size_t(TOOLSHOOKS_RangeTextSize - 1));
        std::memcpy(setting, out.data(), n);
        setting[n] = 0;
        break;
      }
      default: dimP->msgUnderstood = false; break;
    }
  });
}

// A list the list box helpers joined with ", " joined with "," (quoted names kept whole).
std::u16string commaJoined(std::u16string const& text) {
  std::u16string out;
  bool quoted = false;
  // The blank after a comma is skipped only outside quotes: 1, 2, "A, B" becomes 1,2,"A, B", with
  // the comma and blank inside the name untouched.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'"') quoted = !quoted;
    out += text[i];
    if (!quoted && text[i] == u',' && i + 1 < text.size() && text[i + 1] == u' ') ++i;
  }
  return out;
}

// Both are null until toolsHooks_setTableListers is called; fillTableList then shows an empty
// list.
ToolsTableLister gDictionaryLister = nullptr, gDatabaseLister = nullptr;

// Whether the name is one of the list's (',' or ';', blanks around, case ignored).
bool listed(std::u16string const& list, std::u16string const& name) {
  size_t start = 0;
  while (start <= list.size()) {
    // With no separator left, find_first_of gives npos and min turns it into the end of the list.
    // For "Roads; signs" the entries end at 5 and 12; the second, trimmed, matches "SIGNS", and
    // otherwise start would become 13 and end the loop.
    const size_t end = std::min(list.find_first_of(u",;", start), list.size());
    std::u16string entry(rt::trimmed(std::u16string_view(list).substr(start, end - start)));
    // Equal sizes are checked first because std::equal reads as many characters of name as entry
    // has. Empty entries, as between two separators, match nothing.
    if (!entry.empty() && entry.size() == name.size() &&
        std::equal(entry.begin(), entry.end(), name.begin(),
                   [](char16_t a, char16_t b) { return std::towlower(a) == std::towlower(b); }))
      return true;
    start = end + 1;
  }
  return false;
}

std::u16string cellText(ListModelP model, int row) {
  WCharCP text = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, 0), &text);
  // A cell without text counts as an empty name, which listed never matches.
  return text ? text : u"";
}

bool rowEnabled(ListModelP model, int row) {
  return !(mdlListCell_getStatus(mdlListModel_getCellAtIndexes(model, row, 0)) & LISTSTATUS_Disabled);
}

std::vector<int> selectedRows(RawItemHdr* raw) {
  std::vector<int> rows;
  BoolInt found = false;
  int row = -1, column = -1;
  // The selection is reported cell by cell, so further cells of the row just added are skipped.
  // The rows are collected before they are returned, which lets a caller change the selection
  // while going through them.
  while (mdlDialog_listBoxGetNextSelection(&found, &row, &column, raw) == 0 && found)
    if (rows.empty() || rows.back() != row) rows.push_back(row);
  return rows;
}

// Builds the picker's rows in a fixed order: names from the lister, rows in a model, the model in
// the list box, and only then the disabled and selected states, which are set through the list
// box.
void fillTableList(RawItemHdr* raw) {
  toolsHooks::TablePicker& picker = toolsHooks::tablePicker();
  // The picker's flag decides the source: dictionary files or the database.
  ToolsTableLister lister = picker.dictionaryFiles ? gDictionaryLister : gDatabaseLister;
  auto const& config = gSettings.config;
  const std::u16string leaveOut = rt::fromLocale(config.cDisallowedTableNamesP);
  StringListP names = mdlStringList_create(0, 1);
  if (!names) return;
  if (lister) lister(names, leaveOut.c_str(), picker.orderBy, picker.disciplinesFolder.c_str(), picker.discipline.c_str());
  ListModelP model = mdlListModel_create(1);
  // If the model could not be created the count is 0, so the loop is skipped and the name list is
  // still destroyed below.
  for (int i = 0, n = model ? mdlStringList_size(names) : 0; i < n; ++i) {
    WCharCP name = nullptr;
    if (mdlStringList_getMember(&name, nullptr, names, i) != 0 || !name) continue;
    ListRowP row = mdlListRow_create(model);
    if (!row) break;
    if (mdlListCell_setStringValue(mdlListRow_getCellAtIndex(row, 0), name, false) != 0 ||
        mdlListModel_addRow(model, row) != 0) {
      // A row that was not added does not belong to the model and is destroyed here. The rows
      // added before it are still shown.
      mdlListRow_destroy(row);
      break;
    }
  }
  mdlStringList_destroy(names);
  if (!model) return;
  showRows(raw, model, 1);
  const int rows = mdlListModel_getRowCount(model);
  const std::u16string allowed = rt::fromLocale(config.cAllowedTableNamesP);
  // The restriction applies only to users without the privilege to edit feature tables, and only
  // when an allowed list is configured. All rows are disabled first and the listed ones enabled
  // again: with "A;B" allowed, a row C stays visible but cannot be picked.
  if (!(gSettings.currentUser.ulPrivileges & USERPRIV_EditFeatureTables) && !allowed.empty() && rows > 0) {
    mdlDialog_listBoxEnableCells(raw, 0, rows - 1, 0, 0, false, false);
    for (int r = 0; r < rows; ++r)
      if (listed(allowed, cellText(model, r))) mdlDialog_listBoxEnableCells(raw, r, r, 0, 0, true, false);
  }
  int first = -1;
  for (int r = 0; r < rows; ++r)
    if (listed(picker.selected, cellText(model, r))) {
      mdlDialog_listBoxSelectCells(raw, r, r, 0, -1, true, false);
      if (first < 0) first = r;
    }
  // Scrolls to the first selected row; for row 0, or with nothing selected, the list stays as it
  // is.
  if (first > 0) mdlDialog_listBoxSetTopRow(raw, first);
}

// The names of the mask's levels (unmapped ones as numbers when asked).
std::u16string maskNames(BitMaskP mask, DgnModelRefP model, bool numbersForUnknown) {
  WCharP text = nullptr;
  // text stays null when no name results, and the caller gets an empty string.
  qvLevel_buildNamesFromIDMask(&text, mask, model, numbersForUnknown);
  std::u16string out = text ? text : u"";
  qvStringDynamic_free(&text);
  return out;
}

// A fresh mask of the model's levels holding the levels the text names.
BitMaskP maskOfNames(std::u16string const& names, DgnModelRefP model, QVSTRING_WILDCARD_Level level) {
  // The caller owns the mask and must destroy it with qvLevel_destroyLevelMask. Empty names give a
  // mask made without any names applied, and null comes back if none could be created.
  BitMaskP mask = qvLevel_createLevelIDMask(model, false, false, false);
  if (mask && !names.empty()) qvLevel_buildIDMaskFromNames(names.c_str(), mask, model, level);
  return mask;
}

// The cell being edited in the pattern list of dialog 59007, or null.
ListCellP editedPatternCell() {
  MSDialogP db = mdlDialog_find(TOOLSHOOKS_PatternListDialogId, nullptr);
  DialogItem* list = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, TOOLSHOOKS_PatternListId, 0) : nullptr;
  return list ? mdlDialog_listBoxGetEditCell(list->rawItemP) : nullptr;
}

void showWildcardHints(MSDialogP db, int level) {
  DialogItem* hints = mdlDialog_itemGetByTypeAndId(db, RTYPE_MultilineText, TOOLSHOOKS_TesterHintsId, 0);
  if (!hints) return;
  WCharP text = nullptr;
  qvStringMatch_buildWildcardHints(&text, QVSTRING_WILDCARD_Level(level));
  // A null text clears the hints, so those of another level do not stay in the field.
  mdlDialog_itemSetStringValue(db, hints->itemIndex, text ? text : u"");
  qvStringDynamic_free(&text);
}

// One constant for each range picker: how its list is made, where its range is kept and the
// highest value allowed. The pickers' hooks pass these to rangeListHook.
const RangeList kColours{&mdlLevelList_createColorListModel, [] { return gSettings.tools.Colours.ColourRange; },
                         TOOLSHOOKS_HighestColour};
const RangeList kStyles{&mdlLevelList_createStyleListModel, [] { return gSettings.tools.Styles.StylesRange; },
                        TOOLSHOOKS_HighestStyle};
const RangeList kWeights{&mdlLevelList_createWeightListModel, [] { return gSettings.tools.Weights.WeightsRange; },
                         TOOLSHOOKS_HighestWeight};

}  // namespace

extern "C" {

QV_EXPORT void toolsHooks_colourList(DialogItemMessage* dimP) { rangeListHook(dimP, kColours); }

// Lets the user pick levels through a mask. INIT starts from the remembered names or, when there
// are none, from the levels displayed in the current view; DESTROY stores the chosen names and
// notes whether they differ.
QV_EXPORT void toolsHooks_levelMask(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    toolsHooks::LevelMask& state = toolsHooks::levelMask();
    DgnModelRefP model = mdlModelRef_getActive();
    const bool numbers = gSettings.tools.Levels.KeepUnmappedLevelCodes != 0;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_INIT: {
        if (!model) break;
        BitMaskP mask = nullptr;
        if (!state.names.empty()) {
          mask = maskOfNames(state.names, model, QVSTRING_WILDCARD_Level(3));
        } else if ((mask = qvLevel_createLevelIDMask(model, false, false, false))) {
          const int view = mdlView_getCurrent();
          // Level ids count from 1 and mask bits from 0, so level 1 sets bit 0 and the last id
          // equals the number of valid bits.
          for (LevelId id = 1; id <= LevelId(mdlBitMask_getNumValidBits(mask)); ++id)
            if (mdlView_getLevelDisplay(model, view, id, 0)) mdlBitMask_setBit(mask, id - 1, true);
        }
        if (!mask) break;
        // The names are passed through the mask even when they were given, so that they have the
        // same form as those built in DESTROY. Without this a mere difference in spelling or order
        // could count as a change.
        state.names = maskNames(mask, model, numbers);
        qvLevel_destroyLevelMask(&mask);
        ListModelP list = qvLevel_createLevelList(model, 1, false, false, false, nullptr);
        if (!list) break;
        showRows(raw, list, 1);
        if (!state.names.empty())
          qvListObject_setListBoxSelectionFromDynamicList(raw, state.names.c_str(), false, false, 0, 0);
        break;
      }
      case DITEM_MESSAGE_DESTROY: {
        // Without a model or rows there is no selection to read, and the remembered names stay.
        if (!model || !mdlDialog_listBoxGetListModelP(raw)) break;
        BitMaskP mask = maskOfNames(commaJoined(selectedTexts(raw)), model, QVSTRING_WILDCARD_Level(0));
        if (!mask) break;
        const std::u16string chosen = maskNames(mask, model, numbers);
        qvLevel_destroyLevelMask(&mask);
        // The flag is only ever set in this hook, so a change noted earlier is not lost when the
        // list is opened again and left alone.
        if (chosen != state.names) state.names = chosen, state.changed = true;
        break;
      }
      default: dimP->msgUnderstood = false; break;
    }
  });
}

// Serves two items of the tester dialog, told apart by id: the test button and the wildcard level.
// The level is kept in step with the cell being edited in the pattern list, if there is one.
QV_EXPORT void toolsHooks_regexTester(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    auto& regex = gSettings.tools.Regex;
    const int id = dimP->dialogItemP->id;
    if (id == TOOLSHOOKS_TesterTestButtonId) {
      // The test runs when the button is released, not when it is pressed. The old result is
      // emptied first, so it cannot be taken for that of the new test.
      if (dimP->messageType == DITEM_MESSAGE_BUTTON && dimP->u.button.buttonTrans == BUTTONTRANS_UP) {
        regex.Result[0] = 0;
        tools_matchRegex(dimP->db);
      } else {
        dimP->msgUnderstood = false;
      }
      return;
    }
    if (id != TOOLSHOOKS_TesterLevelId) {
      dimP->msgUnderstood = false;
      return;
    }
    switch (dimP->messageType) {
      case DITEM_MESSAGE_CREATE:
        // The tester opens with the level of the pattern being edited; with no such cell, or no
        // text in it, the level set last stays. Text that does not begin with a number gives 0, as
        // atoi does.
        if (ListCellP cell = editedPatternCell()) {
          WCharCP text = nullptr;
          if (mdlListCell_getStringValue(cell, &text) == 0 && text) regex.WildcardMode = std::atoi(rt::toUtf8(text).c_str());
        }
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (!dimP->u.stateChanged.reallyChanged) break;
        showWildcardHints(dimP->db, regex.WildcardMode);
        // The cell receives the level both as a number and as text; the text is what CREATE reads
        // back when the tester is opened again.
        if (ListCellP cell = editedPatternCell()) {
          mdlListCell_setLongValue(cell, regex.WildcardMode);
          mdlListCell_setStringValue(cell, rt::fromUtf8(std::to_string(regex.WildcardMode)).c_str(), true);
        }
        // The result belonged to the old level, so it is emptied, and the items are synchronised
        // to show that.
        regex.Result[0] = 0;
        mdlDialog_itemsSynch(dimP->db);
        break;
      case DITEM_MESSAGE_SYNCHRONIZE: showWildcardHints(dimP->db, regex.WildcardMode); break;
      default: dimP->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void toolsHooks_setTableListers(ToolsTableLister dictionaries, ToolsTableLister database) {
  handOver_record(__func__);
  // Both listers are replaced together; passing null for one empties the picker for that source.
  gDictionaryLister = dictionaries;
  gDatabaseLister = database;
}

QV_EXPORT void toolsHooks_getTableListers(ToolsTableLister* dictionaries, ToolsTableLister* database) {
  // Either pointer may be null when the caller wants only the other lister.
  if (dictionaries) *dictionaries = gDictionaryLister;
  if (database) *database = gDatabaseLister;
}

// Runs the feature table picker on the shared TablePicker object: its fields control which tables
// are listed and selected, and the choice is written back to it when the list box is destroyed.
QV_EXPORT void toolsHooks_FeatureTableSelector_listBox(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    toolsHooks::TablePicker& picker = toolsHooks::tablePicker();
    ListModelP model = mdlDialog_listBoxGetListModelP(raw);
    switch (dimP->messageType) {
      case DITEM_MESSAGE_INIT: fillTableList(raw); break;
      case DITEM_MESSAGE_STATECHANGED:
        // Rows of tables the user may not pick do not stay selected.
        for (int r : selectedRows(raw))
          if (!rowEnabled(model, r)) mdlDialog_listBoxSelectCells(raw, r, r, 0, -1, false, true);
        // Set by a change of selection even if the same rows end up selected; DESTROY uses it to
        // decide whether to write.
        picker.changed = true;
        break;
      case DITEM_MESSAGE_DESTROY: {
        // An untouched list leaves picker.selected as it was, including names that have no row in
        // the list.
        if (!model || !picker.changed) break;
        std::u16string chosen;
        for (int r : selectedRows(raw)) {
          // INIT may have selected a disabled row because its name was in picker.selected; such
          // rows are left out of the new choice.
          if (!rowEnabled(model, r)) continue;
          // Joined with ",", one of the separators that listed splits at, so the text can be used
          // for the selection at the next INIT.
          if (!chosen.empty()) chosen += u',';
          chosen += cellText(model, r);
        }
        picker.selected = chosen;
        break;
      }
      case DITEM_MESSAGE_BUTTON:
        // Releasing the second click of a double click acts as OK: the action is recorded before
        // the close is queued, so that the closing dialog counts as accepted.
        if (dimP->u.button.clickCount == 2 && dimP->u.button.buttonTrans == BUTTONTRANS_UP) {
          mdlDialog_lastActionTypeSet(dimP->db, ACTIONBUTTON_OK);
          mdlDialog_closeCommandQueue(dimP->db);
        }
        break;
      default: dimP->msgUnderstood = false; break;
    }
  });
}

// Shows the levels in four columns and passes the choice through the shared level names: INIT uses
// them up, and DESTROY fills them from the selection.
QV_EXPORT void toolsHooks_levelList(DialogItemMessage* dimP) {
  if (!dimP || !dimP->dialogItemP) return;
  dimP->msgUnderstood = true;
  rt::guarded([&] {
    RawItemHdr* raw = dimP->dialogItemP->rawItemP;
    std::u16string& names = toolsHooks::levelNames();
    auto const& options = gSettings.tools.Levels;
    switch (dimP->messageType) {
      case DITEM_MESSAGE_INIT: {
        DgnModelRefP model = mdlModelRef_getActive();
        ListModelP list = model ? qvLevel_createLevelList(model, 4, options.ShowDGNLIBLevels != 0,
                                                          options.ShowRefLevels != 0, options.BoldActive != 0, nullptr)
                                : nullptr;
        if (!list) break;
        showRows(raw, list, 4);
        if (!names.empty()) {
          qvListObject_setListBoxSelectionFromDynamicList(raw, names.c_str(), false, false, 0, 0);
          BoolInt found = false;
          int row = -1, column = -1;
          // Starting from row and column -1, the first selection found is the topmost one used
          // here, and the list is scrolled to it.
          if (mdlDialog_listBoxGetNextSelection(&found, &row, &column, raw) == 0 && found)
            mdlDialog_listBoxSetTopRow(raw, row);
        }
        // Once turned into a selection the names are emptied, so what is there after the dialog
        // closes comes from DESTROY and not from the caller.
        names.clear();
        break;
      }
      case DITEM_MESSAGE_DESTROY: {
        if (mdlDialog_listBoxGetListModelP(raw)) names = commaJoined(selectedTexts(raw));
        break;
      }
      default: dimP->msgUnderstood = false; break;
    }
  });
}
QV_EXPORT void toolsHooks_styleList(DialogItemMessage* dimP) { rangeListHook(dimP, kStyles); }
QV_EXPORT void toolsHooks_weightList(DialogItemMessage* dimP) { rangeListHook(dimP, kWeights); }

// Keeps the tools dialog's size: INIT restores the remembered one, and RESIZE limits a new one,
// remembers it and lays the items out to fit.
QV_EXPORT void toolsHooks_toolsDialog(DialogMessage* dmP) {
  if (!dmP) return;
  dmP->msgUnderstood = true;
  rt::guarded([&] {
    auto& r = remembered();
    switch (dmP->messageType) {
      // The interests are added to those already set, so none requested elsewhere is dropped.
      case DIALOG_MESSAGE_CREATE: dmP->u.create.interests |= TOOLSHOOKS_HookInterests; break;
      case DIALOG_MESSAGE_INIT:
        // One missing side is enough to fall back to the default for both. The defaults are in
        // dialog units and are stored as pixels, like the remembered values.
        if (r.LastWindowWidthInPixels <= 0 || r.LastWindowHeightInPixels <= 0) {
          r.LastWindowWidthInPixels = mdlDialog_toPixels(dmP->db, TOOLSHOOKS_DefaultWidth);
          r.LastWindowHeightInPixels = mdlDialog_toPixels(dmP->db, TOOLSHOOKS_DefaultHeight);
        }
        mdlWindow_extentSet(dmP->db, r.LastWindowWidthInPixels + 1, r.LastWindowHeightInPixels + 1);
        layOut(dmP->db, r.LastWindowWidthInPixels, r.LastWindowHeightInPixels);
        toolsDialog_showTextItem(dmP->db);
        break;
      case DIALOG_MESSAGE_RESIZE: {
        auto& m = dmP->u.resize;
        if (m.whichCorners == RESIZE_MOVE_ONLY) break;
        // The items are laid out anew: the whole window is drawn again.
        m.forceCompleteRedraw = true;
        // These sizes are not real ones: both sides must hold the marker value, or both be zero,
        // for the message to be passed over. Neither is laid out or remembered.
        if ((m.newWidth == TOOLSHOOKS_IgnoredSize && m.newHeight == TOOLSHOOKS_IgnoredSize) ||
            (m.newWidth == 0 && m.newHeight == 0))
          break;
        const int width = std::max<int>(m.newWidth, TOOLSHOOKS_MinimumWidth);
        // Integer division rounds the height down to whole rows; if a row were 20 pixels, 157
        // would become 140. Despite its name, rows is a height in pixels.
        const int rows = m.newHeight / TOOLSHOOKS_RowHeight * TOOLSHOOKS_RowHeight;
        const int height = rows >= TOOLSHOOKS_MinimumRows ? rows : TOOLSHOOKS_ShortHeight;
        m.newWidth = width;
        // The window height is replaced only when it is too small. Otherwise the window keeps the
        // height it was dragged to, while the layout and the remembered size use the rounded one.
        if (rows < TOOLSHOOKS_MinimumRows) m.newHeight = TOOLSHOOKS_ShortHeight;
        r.LastWindowWidthInPixels = width;
        r.LastWindowHeightInPixels = height;
        layOut(dmP->db, width, height);
        break;
      }
      default: dmP->msgUnderstood = false; break;
    }
  });
}

QV_EXPORT void toolsHooks_textModeSize(int mode, size_t length, int* width, int* height) {
  // The length is limited to 1000 before it becomes an int, so a very long text cannot overflow
  // the product; the clamp below then brings the width into the range of the mode.
  const int wanted = int(std::min<size_t>(length, 1000)) * TOOLSHOOKS_TextCharWidth;
  const int most = mode == 1 ? TOOLSHOOKS_MultilineMaximumWidth : TOOLSHOOKS_SingleLineMaximumWidth;
  // Either result pointer may be null, so a caller can ask for one side only.
  if (width) *width = std::clamp(wanted, int(TOOLSHOOKS_TextMinimumWidth), most);
  if (height) *height = mode == 1 ? TOOLSHOOKS_MultilineHeight : TOOLSHOOKS_SingleLineHeight;
}

// When the text entry mode changes, moves the text to the field of the new mode and fits the
// window to it. Mode 1 is the multiline entry; other values use the single-line field.
QV_EXPORT void toolsHooks_toolsTextMode(DialogItemMessage* dimP) {
  if (!dimP) return;
  dimP->msgUnderstood = true;
  if (dimP->messageType != DITEM_MESSAGE_STATECHANGED) {
    dimP->msgUnderstood = false;
    return;
  }
  rt::guarded([&] {
    const int mode = *toolsDialog_textEntryMode();
    char const* string1 = remembered().String1;
    char* text = gSettings.dialog.chooseText.cTextA;
    if (mode == 1) {
      if (DialogItem* ml = mdlDialog_itemGetByTypeAndId(dimP->db, RTYPE_MultilineText, TOOLSDIALOG_MultilineTextId, 0))
        mdlDialog_itemSetStringValue(dimP->db, ml->itemIndex, rt::fromLocale(text).c_str());
    } else {
      // String1 may be longer than the text field: the field keeps what fits.
      const size_t size = sizeof gSettings.dialog.chooseText.cTextA;
      const size_t n = std::min(std::strlen(string1), size - 1);
      std::memcpy(text, string1, n);
      text[n] = 0;
    }
    int width = 0, height = 0;
    // The length of String1 sets the width in both modes, even though the multiline item is filled
    // from cTextA.
    toolsHooks_textModeSize(mode, std::strlen(string1), &width, &height);
    int oldWidth = 0, oldHeight = 0;
    mdlWindow_extentGet(&oldWidth, &oldHeight, dimP->db);
    const int w = mdlDialog_toPixels(dimP->db, width), h = mdlDialog_toPixels(dimP->db, height);
    mdlWindow_extentSet(dimP->db, w, h);
    // The old extent was read before the new one was set, so the items are synchronised only when
    // the size really changed.
    if (oldWidth != w || oldHeight != h) mdlDialog_itemsSynch(dimP->db);
  });
}

}  // extern "C"

// One picker for the whole process, created at the first call. Code that opens the dialog and the
// hook see the same object, and the reference stays valid between them.
toolsHooks::TablePicker& toolsHooks::tablePicker() {
  static TablePicker picker;
  return picker;
}

// Keeps the names and the changed flag from one opening of the level mask list to the next.
toolsHooks::LevelMask& toolsHooks::levelMask() {
  static LevelMask mask;
  return mask;
}

// The same string serves as input and output of toolsHooks_levelList: set it before the list is
// opened and read it after the list box is destroyed.
std::u16string& toolsHooks::levelNames() {
  static std::u16string names;
  return names;
}
