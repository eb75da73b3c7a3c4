// draftOptions: the option key-ins of the drafting menus (see draftOptions.h). Every handler works
// on the current drafting dialog (the one last activated) and does nothing without one.
#include "MicroStation/Draft/draftOptions.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Draft/draftMenu.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "MicroStation/Tools/toolsHide.h"
#include "MicroStation/Tools/toolsServices.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Settings = DRAFT_DIALOG_SETTINGS;

constexpr int kIconInfo = 1;
// Size steps of the parts, dialog units.
constexpr int kMenuBarGrowth = 12, kMenuBarStep = 18, kToolBarStep = 37, kSymbologyStep = 33, kListBoxGrowth = 60;

// Holds the routine handed over through draftOptions_setTableSaver. It stays null until then, and
// saveTables skips the writing step while it is null.
DraftSaveTables gSaveTables = nullptr;

// What a handler works with: the open dialog, its index and the settings record at that index. s
// points straight into gSettings, so a handler taking Current by const reference still changes the
// global record through it.
struct Current {
  MSDialogP dialog = nullptr;
  int index = -1;
  Settings* s = nullptr;
};

// False leaves s null, so nothing may read c.s before this has returned true. run checks it once,
// which is why the handlers use c.s without a test of their own.
bool current(Current& c) {
  c.dialog = draftDialog_getCurrent(&c.index);
  if (!c.dialog || c.index < 0) return false;
  c.s = &gSettings.dialog.draft.dialog[c.index];
  return true;
}

// The command is put in the queue, not carried out here, so a handler can finish its own changes
// before the follow-up acts on them.
void queue(uint32_t command) { mdlDialog_cmdNumberQueue(false, mainCommandNumber(command), nullptr, true); }

void info(int box, WCharCP text) { mdlDialog_openMessageBox(box, text, kIconInfo); }

// Zero becomes 1 and any other value becomes 0. The result is exactly 0 or 1, which
// draftDialog_getDialogHeight relies on because it compares the part flags with 1.
void flip(int& value) { value = !value; }

bool docked(MSDialogP d) { return mdlWindow_dockStateGet(d) == WINDOW_DOCKSTATE_DOCKED; }

// The part flags must be changed before this call: draftDialog_resize reads them to decide which
// items to show or hide.
void resizeTo(Current const& c, int width, int height) { draftDialog_resize(c.dialog, width, height, true); }

QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }

// The dialog services may be absent, or present without this entry; in both cases the refresh is
// skipped.
void refreshAllListBoxes() {
  if (ToolsDialogServices const* d = toolsServices_dialogs(); d && d->refreshAllFeatureListBoxes)
    d->refreshAllFeatureListBoxes();
}

void refreshOwnListBox(Current const& c) {
  draftDialog_refreshListBox(c.dialog, c.index, 0);
  draftDialog_updateListBoxItems(c.dialog);
}

// The filter text lives in two places, the settings record and the text item, and both are emptied
// so they agree. The record is cleared even when the dialog has no such item.
void clearFilterText(Current const& c) {
  c.s->stringFilter.cStringFilterA[0] = 0;
  if (DialogItem* t = mdlDialog_itemGetByTypeAndId(c.dialog, RTYPE_Text, DRAFTDIALOG_FILTER_ID, 0))
    mdlDialog_itemSetStringValue(c.dialog, t->itemIndex, u"");
}

// The selected list-box feature: the first record marked selected, else the active feature.
QVLIB_SYMBOLOGYFEATURE* selectedFeature() {
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  if (QVLIB_SYMBOLOGYFEATURE* f = featureTable_findFirstByFlag(tree, FEATURE_FLAG_Selected)) return f;
  // A negative id means that no feature is active, so the result is null and callers must test for
  // it.
  const int id = gSettings.dialog.draft.iActiveFeatureID;
  return id >= 0 ? feature_getById(tree, id) : nullptr;
}

bool isGroup(QVLIB_SYMBOLOGYFEATURE const* f) { return f && (f->flags & FEATURE_FLAG_Group); }

// Every record below f takes flag bit as f has it.
void spreadFlag(QVLIB_SYMBOLOGYFEATURE* f, uint32_t bit) {
  const bool on = (f->flags & bit) != 0;
  for (QVLIB_SYMBOLOGYFEATURE* c = f->firstChild; c; c = c->next) {
    c->flags = on ? (c->flags | bit) : (c->flags & ~bit);
    // The child has already taken f's state, so the recursion hands the same state down to every
    // depth. f itself is only read.
    spreadFlag(c, bit);
  }
}

// --- the width fit ---------------------------------------------------------------------------------

// The widest visible list-box row in dialog units: its text and indent plus 24, plus 30.
int widestRow(Current const& c) {
  DialogItem* box = mdlDialog_itemGetByTypeAndId(c.dialog, RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, 0);
  ListModelP model = box ? mdlDialog_listBoxGetListModelP(box->rawItemP) : nullptr;
  int widest = 0;
  // A missing list box or model counts as zero rows, so the loop is skipped and the result is 0.
  for (int r = 0, n = model ? mdlListModel_getRowCount(model) : 0; r < n; ++r) {
    ListCellP cell = mdlListModel_getCellAtIndexes(model, r, 0);
    WCharCP text = nullptr;
    // A row without a cell or readable text is left out of the measurement and does not end it.
    if (!cell || mdlListCell_getStringValue(cell, &text) != 0 || !text) continue;
    // The feature list boxes indent a row by leading blanks, which the text width counts.
    widest = std::max(widest, mdlDialog_toDCoord(c.dialog, mdlDialog_stringWidth(c.dialog, 0, text)) + 24);
  }
  // With a widest text of 100 units the loop yields 124 and the result is 154. When no row could
  // be measured the result stays 0, without the extra 30, so it cannot widen the menu in fitWidth.
  return widest ? widest + 30 : 0;
}

void fitWidth(Current const& c) {
  Settings& s = *c.s;
  s.iWinWidth = s.iMenuBarWidth;
  // The width starts from the tool box, 0 when that is off, and each further part can only raise
  // it. For example, a tool box of 126, a menu bar of 200 and a widest row of 154 give 200. Rows
  // count only in list-box mode, since widestRow does not measure the tree. The height is passed
  // on unchanged.
  int width = draftDialog_getToolBoxWidth(&s);
  if (s.iMenuBar) width = std::max(width, s.iMenuBarWidth);
  if (s.iListBox && !s.iUseTree) width = std::max(width, widestRow(c));
  resizeTo(c, width, s.iWinHeight);
}

// --- handlers --------------------------------------------------------------------------------------

void menuBar(Current const& c) {
  Settings& s = *c.s;
  int height = s.iWinHeight;
  if (s.iMenuBar) {
    // At least one of menu bar, list box and tool box must stay on. The last one is refused with a
    // message, before anything has been changed; listBox and toolBar keep the same rule.
    if (!s.iListBox && !s.iToolBox) return info(DIALOGID_MsgBoxLarge, draftText::kMenuBarOffRefused);
    s.iMenuBar = 0;
    // Reached with the tool box off only when the list box is the one part left, as the case with
    // neither has already returned.
    if (!s.iToolBox) info(DIALOGID_MsgBoxLarge, draftText::kMenuBarOffNote);
    height -= kMenuBarStep;
  } else {
    s.iMenuBar = 1;
    height += kMenuBarGrowth + kMenuBarStep;
  }
  resizeTo(c, s.iWinWidth, height);
  queue(DRAFTOPT_CMD_FitWidth);
}

void listBox(Current const& c) {
  Settings& s = *c.s;
  if (s.iListBox) {
    if (!s.iMenuBar && !s.iToolBox) return info(DIALOGID_MsgBoxLarge, draftText::kListBoxOffRefused);
    s.iListBox = 0;
  } else {
    // A docked menu may lose its list box but not gain one. Turning it on is ignored without a
    // message.
    if (docked(c.dialog)) return;
    s.iListBox = 1;
  }
  // The height is worked out afresh from the parts, not adjusted by a step, so iListBox must
  // already hold its new value. With all three parts on it is 18 + 37 + 41 = 96, plus 60 for the
  // list, so 156; with the list turned off it is 55.
  resizeTo(c, s.iWinWidth, draftDialog_getDialogHeight(&s) + (s.iListBox ? kListBoxGrowth : 0));
  queue(DRAFTOPT_CMD_FitWidth);
}

void toolBar(Current const& c) {
  Settings& s = *c.s;
  int width = s.iWinWidth, height = s.iWinHeight;
  if (s.iToolBox) {
    if (!s.iMenuBar && !s.iListBox) return info(DIALOGID_MsgBoxLarge, draftText::kToolBarOffRefused);
    s.iToolBox = 0;
    height -= kToolBarStep;
  } else {
    // As with the list box, a docked menu does not take on the tool bar, and the request ends
    // without a message.
    if (docked(c.dialog)) return;
    s.iToolBox = 1;
    height += kToolBarStep;
    Sextent e{};
    for (int i = 0, n = mdlDialog_itemCount(c.dialog); i < n; ++i) {
      DialogItem* it = mdlDialog_itemGetByIndex(c.dialog, i);
      if (it && it->id == DRAFTDIALOG_TEAROFF_ICON_ID && mdlDialog_itemGetExtent(&e, c.dialog, i) == 0) {
        // Widens the menu far enough to show the tear-off icon: its right edge plus 18. An icon at
        // x 100 with width 20 asks for 138, and a wider menu keeps its width. The search ends at
        // the first such item whose extent can be read.
        width = std::max(width, e.x + e.width + 18);
        break;
      }
    }
  }
  resizeTo(c, width, height);
  queue(DRAFTOPT_CMD_FitWidth);
}

void symbology(Current const& c) {
  Settings& s = *c.s;
  flip(s.iSymbology);
  // The sign follows the flag after the flip: 33 units are added when the part has just come on
  // and taken away when it has just gone off.
  resizeTo(c, s.iWinWidth, s.iWinHeight + (s.iSymbology ? kSymbologyStep : -kSymbologyStep));
}

void toolsMenu(Current const& c) {
  Settings& s = *c.s;
  flip(s.iToolsMenu);
  if (!s.iToolsMenu && (!s.iListBox || !s.iToolBox)) info(DIALOGID_MsgBox, draftText::kToolsMenuOffNote);
  // The rebuild closes the dialog, so c.dialog must not be used by anything added after this call.
  draft_initialise();
}

void shortToolBar(Current const& c, bool on) {
  // The value is set, not flipped, so repeating the same key-in leaves the same state. Turning it
  // on also empties the text filter, so that no filter stays in force behind the short bar.
  c.s->iShortToolBar = on;
  if (on) {
    clearFilterText(c);
    refreshOwnListBox(c);
  }
  queue(DRAFTOPT_CMD_FitWidth);
}

void stringFilterTools(Current const& c) {
  flip(c.s->iStringFilterTools);
  // Without this the list would stay filtered by a text whose tools have just been switched off.
  // The clearing comes before the refresh so that the list is redrawn without the filter.
  if (!c.s->iStringFilterTools) clearFilterText(c);
  refreshOwnListBox(c);
  queue(DRAFTOPT_CMD_FitWidth);
}

void undock(Current const& c) {
  // The constants serve as starting values in case the screen size is not filled in. The window is
  // then undocked at the middle of the screen, for example at 960, 540 on a 1920 by 1080 screen.
  int w = DIALOGMGR_SCREEN_WIDTH, h = DIALOGMGR_SCREEN_HEIGHT;
  mdlWindow_screenSizeGet(&w, &h, 0);
  mdlWindow_undock(c.dialog, w / 2, h / 2);
  // draftDialog_resize reads this flag: while it is set, a dockable window keeps its extent and
  // only the recorded size changes.
  flip(c.s->iNETDockable);
  draft_initialise();
}

void dockAt(Current const& c, int position) {
  const int other = position == 3 ? 4 : 3;
  // Positions 3 and 4 are the two this handles. Going from one to the other passes through an
  // undock first; a floating window, or one already at the wanted position, goes straight to the
  // dock call.
  if (docked(c.dialog) && mdlWindow_dockPositionGet(c.dialog) == other) mdlWindow_undock(c.dialog, 0, 0);
  int w = 0, h = 0;
  mdlWindow_extentGet(&w, &h, c.dialog);
  // The width was measured after the possible undock, so it is the window's width at that moment.
  // iDockHeight is kept in dialog units and has to be converted to pixels here.
  mdlWindow_dock(c.dialog, position, w, mdlDialog_toPixels(c.dialog, c.s->iDockHeight));
}

void typeMask(Current const& c, int type) {
  // Inverts one type's bit by writing back the opposite of what was read; the bits of the other
  // types keep their state.
  draftDialog_setFeatureTypeMask(c.s, type, !draftDialog_checkFeatureTypeMask(c.s, type));
  refreshOwnListBox(c);
}

void hideThroughGroup(Current const&) {
  QVLIB_SYMBOLOGYFEATURE* f = selectedFeature();
  if (!f) return;
  // The selected feature is toggled first, and a group then copies its new state to everything
  // below it. The children are therefore brought into line with the group, not toggled one by one.
  f->flags ^= FEATURE_FLAG_HiddenAlt;
  if (isGroup(f)) spreadFlag(f, FEATURE_FLAG_HiddenAlt);
  refreshAllListBoxes();
}

void tearOff(Current const&) {
  QVLIB_SYMBOLOGYFEATURE* f = selectedFeature();
  // isGroup also rejects null, so this covers both no selection and a selected record that is not
  // a group.
  if (!isGroup(f)) return;
  f->flags ^= FEATURE_FLAG_TornOff;
  queue(DRAFTOPT_CMD_Rebuild);
  refreshAllListBoxes();
}

void unmarkDropdown(WCharCP argument) {
  std::u16string id = argument ? argument : u"";
  // An argument made only of blanks counts as none. The original argument is passed on, and the
  // called function queues the rebuild itself, so this branch must not queue another.
  if (!id.empty() && id.find_first_not_of(u' ') != std::u16string::npos) {
    draftDialog_setDropdownByIdOrSelection(argument, 0, true);
    return;
  }
  // Without an id, the feature listed first in the drop-down options leads to its parent group,
  // and the mark is cleared on that group and everything below it. A feature that is not found or
  // has no parent changes nothing.
  QVLIB_SYMBOLOGYFEATURE* first = feature_getById(loadedTree(), gSettings.dialog.draft.dropDown.iOptionsA[0]);
  if (!first || !first->parent) return;
  draftDialog_setDropdownFlag(first->parent, 0, true);
  queue(DRAFTOPT_CMD_Rebuild);
}

void allGroups(Current const&) {
  int& open = gSettings.dialog.draft.toggles.iAllGroupsOpen;
  // The flag is read before it is flipped, so it selects the command for this call: nonzero queues
  // the open command and leaves 0, and the next call then queues the close command.
  queue(open ? DRAFTOPT_CMD_OpenAllGroups : DRAFTOPT_CMD_CloseAllGroups);
  flip(open);
}

// Passed to the table saver as its callback. True means the user answered OK. The message text
// must contain %s, because the replace throws when the position is not found; a null table name is
// shown as nothing.
bool askAfterFailedSave(WCharCP tableName) {
  std::u16string text = draftText::kSaveTableFailed;
  const size_t at = text.find(u"%s");
  text.replace(at, 2, tableName ? tableName : u"");
  return mdlDialog_openMessageBox(DIALOGID_MsgBoxFileRetry, text.c_str(), 4) == ACTIONBUTTON_OK;
}

// The untyped pointer must be the address of a vector of feature pointers, as the cast cannot
// check it.
int collect(QVLIB_SYMBOLOGYFEATURE* record, void* rows) {
  static_cast<std::vector<QVLIB_SYMBOLOGYFEATURE*>*>(rows)->push_back(record);
  return 0;
}

// The loaded tables' settings saved: the multi-delete answer forgotten, flagged and temporary
// features dropped, the hide-unused mode off, then every table's cache file written.
void saveTables(Current const&) {
  feature_promptMultiDeleteFlag(0, true);
  constexpr uint32_t kDropped = FEATURE_FLAG_Flagged | FEATURE_FLAG_Temporary;
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  // A dropped first record leaves the loaded list starting at the first one kept.
  QVLIB_SYMBOLOGYFEATURE* head = model->loadedTree;
  while (head && (head->flags & kDropped)) head = head->next;
  // The new head had to be found before this call, because the links of deleted records can no
  // longer be followed. For a list of dropped, kept, dropped, the head is the second record; if
  // every record is dropped it is null.
  if (model->loadedTree) featureList_deleteAndClearByFlag(model->loadedTree, kDropped);
  model->loadedTree = head;
  // A table whose root went with the dropped records keeps no pointer to it: the save looks the
  // table up by its name instead.
  for (QVLIB_LINKEDLISTNODE* n = model->loadedTables ? model->loadedTables->next : nullptr; n; n = n->next) {
    auto* entry = static_cast<FeatureTableEntry*>(n->data);
    // An entry without a root has nothing to check and stays as it is.
    if (!entry || !entry->root) continue;
    // The root is compared by address only and must not be dereferenced here, since its record may
    // have just been deleted.
    bool kept = false;
    for (QVLIB_SYMBOLOGYFEATURE* f = head; f && !kept; f = f->next) kept = f == entry->root;
    if (!kept) entry->root = nullptr;
  }
  toolsHide_unusedOff();
  // Runs last, so the saver works on the list with the dropped records gone and the hide-unused
  // mode off.
  if (gSaveTables) gSaveTables(&askAfterFailedSave);
}

// One option key-in: what it changes, given the current dialog.
using Handler = void (*)(Current const&);

// An on/off member, then its follow-up.
enum Follow { kFit, kRebuildNow, kRefreshList, kNothing };

// The member pointer lets one function serve many settings. The flag changes before the follow-up,
// which therefore sees the new value. The width fit is queued, while the rebuild and the list
// refresh happen at once.
void toggle(Current const& c, int Settings::*member, Follow follow) {
  flip(c.s->*member);
  switch (follow) {
    case kFit: queue(DRAFTOPT_CMD_FitWidth); break;
    case kRebuildNow: draft_initialise(); break;
    case kRefreshList: refreshOwnListBox(c); break;
    case kNothing: break;
  }
}

// The common path of the option key-ins: find the current dialog, let the handler change it, then
// update it if it is still open. The index test is needed because a handler may have rebuilt the
// menus, leaving c.dialog closed.
void run(Handler handler) {
  Current c;
  if (!current(c)) return;
  handler(c);
  // The Tools menu's marks follow the record (a rebuild has closed the dialog by now).
  if (draftDialog_getIndex(c.dialog) >= 0) draftDialog_update(c.dialog);
}

}  // namespace

extern "C" {

QV_EXPORT MSDialogP draftDialog_getCurrent(int* index) {
  const int wanted = draftDialog_getCurrentIndex();
  // Set before the first return, so a caller that gets null also finds -1 in index.
  if (index) *index = -1;
  if (wanted < 0 || wanted >= DRAFTDIALOG_COUNT) return nullptr;
  // The walk ends at the first null entry. A current index whose dialog is no longer open
  // therefore gives null, not another dialog.
  for (int i = 0; MSDialogP open = dialogMgr_openDialogAt(i); ++i)
    if (draftDialog_getIndex(open) == wanted) {
      if (index) *index = wanted;
      return open;
    }
  return nullptr;
}

QV_EXPORT int draftDialog_getDialogHeight(DRAFT_DIALOG_SETTINGS const* s) {
  if (!s) return 0;
  const int font = 12;  // a line of the dialog font in dialog units
  // The menu bar counts 12 * 3 / 2 = 18 and the tool box 37, the same as kMenuBarStep and
  // kToolBarStep, so a change to one has to be made to the other. All parts off gives 0.
  return (s->iMenuBar == 1 ? font * 3 / 2 : 0) + (s->iToolBox == 1 ? 37 : 0) + (s->iListBox == 1 ? 41 : 0);
}

QV_EXPORT int draftDialog_getToolBoxWidth(DRAFT_DIALOG_SETTINGS const* s) {
  if (!s || !s->iToolBox) return 0;
  // The short bar has one fixed width, whatever tool groups are switched on.
  if (s->iShortToolBar) return 126;
  // Starts at 126 with the locate tools or 18 without them, then adds each further group. String
  // filter tools alone give 18 + 96 = 114; together with the locate tools it is 126 + 96 + 30 =
  // 252.
  int width = s->iLocateFilterTools ? 126 : 18;
  const bool others = s->iFeatureTypeFilterTools || s->iTearOffHideTools || s->iInterfaceTools ||
                      s->iMenuSizeTools || s->iStringFilterTools;
  width += (s->iFeatureTypeFilterTools ? 90 : 0) + (s->iTearOffHideTools ? 72 : 0) + (s->iInterfaceTools ? 90 : 0) +
           (s->iMenuSizeTools ? 72 : 0) + (s->iStringFilterTools ? 96 : 0);
  // The 30 is added once, only when the locate tools stand beside at least one other group.
  return width + (s->iLocateFilterTools && others ? 30 : 0);
}

QV_EXPORT bool draftDialog_checkFeatureTypeMask(DRAFT_DIALOG_SETTINGS const* s, int type) {
  // The range test comes before the shift, because shifting by a negative count or by 32 and more
  // is undefined for a 32-bit value.
  return s && type >= 0 && type < 32 && (s->stringFilter.iFeatureTypes >> type & 1);
}

QV_EXPORT void draftDialog_setFeatureTypeMask(DRAFT_DIALOG_SETTINGS* s, int type, bool on) {
  // Narrower than the range the check accepts: types 11 to 31 can be read from the mask, but a
  // request to set them is ignored.
  if (!s || type < 0 || type > 10) return;
  if (on) s->stringFilter.iFeatureTypes |= 1 << type;
  else s->stringFilter.iFeatureTypes &= ~(1 << type);
}

QV_EXPORT int draftDialog_resize(MSDialogP dialog, int width, int height, bool resizeWindow) {
  DRAFT_DIALOG_SETTINGS* s = draftDialog_getSettings(dialog);
  if (!s) return kError;
  // The size is recorded even when resizeWindow is false, and a negative height is recorded as 0.
  s->iWinWidth = width;
  s->iWinHeight = std::max(height, 0);
  // The recorded height is the menu's own parts'; the drawing-scale panel sits below them and a
  // floating window grows by its height (a docked one keeps its docked extent).
  const int withPanel = s->iWinHeight + TOOLSDRAWINGSCALE_EmbeddedHeight;
  // The panel's height goes into the window extent only and not into iWinHeight. Repeated resizes
  // that start from the recorded height therefore do not add the panel again and again.
  const bool panel = toolsDrawingScale_placeContainer(dialog, s->iWinWidth, withPanel) < withPanel &&
                     mdlWindow_dockStateGet(dialog) != WINDOW_DOCKSTATE_DOCKED;
  // Stops after the record and the panel are up to date, leaving the visible items and the window
  // extent as they are.
  if (!resizeWindow) return 0;
  auto show = [dialog](UInt32 type, int id, bool on) {
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(dialog, type, id, 0))
      on ? mdlDialog_itemShow(dialog, it->itemIndex) : mdlDialog_itemHide(dialog, it->itemIndex);
  };
  show(RTYPE_MenuBar, DRAFTDIALOG_MENUBAR_ID, s->iMenuBar);
  // List box and tree share the one iListBox switch, and iUseTree picks between them, so at most
  // one of the two is shown.
  show(RTYPE_ListBox, DRAFTDIALOG_LISTBOX_ID, s->iListBox && !s->iUseTree);
  show(RTYPE_Tree, DRAFTDIALOG_TREE_ID, s->iListBox && s->iUseTree);
  // A dockable window with iNETDockable set keeps its extent; otherwise the window follows the
  // recorded size, converted to pixels.
  if (!mdlWindow_isDockable(dialog) || !s->iNETDockable)
    mdlWindow_extentSet(dialog, mdlDialog_toPixels(dialog, s->iWinWidth),
                        mdlDialog_toPixels(dialog, panel ? withPanel : s->iWinHeight));
  return 0;
}

QV_EXPORT int draftDialog_setDropdownFlag(QVLIB_SYMBOLOGYFEATURE* f, int mode, bool recursive) {
  // Mode 0 clears the mark, 1 sets it and 2 toggles it; other values are refused before any flag
  // changes.
  if (!f || mode < 0 || mode > 2) return kError;
  if (mode == 2) f->flags ^= FEATURE_FLAG_Dropdown;
  else if (mode == 1) f->flags |= FEATURE_FLAG_Dropdown;
  else f->flags &= ~FEATURE_FLAG_Dropdown;
  // Runs after f has its new state, so with mode 2 the records below a group all end up like the
  // group, whatever they held before.
  if (recursive && isGroup(f)) spreadFlag(f, FEATURE_FLAG_Dropdown);
  return 0;
}

QV_EXPORT int draftDialog_setDropdownByIdOrSelection(WCharCP idText, int mode, bool recursive) {
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  // Null, blank and non-numeric text all give 0, which selects the branch for the selected rows.
  // Text such as "12 x" gives 12, as the parsing stops at the first character that is not a digit.
  const long id = idText ? std::strtol(rt::toUtf8(idText).c_str(), nullptr, 10) : 0;
  if (id) {
    QVLIB_SYMBOLOGYFEATURE* f = feature_getById(tree, static_cast<int>(id));
    if (!f) return kError;
    draftDialog_setDropdownFlag(f, mode, recursive);
  } else {
    Current c;
    // The selection counts only while a current dialog has its list box switched on. The branch
    // with an id does not need this.
    if (!current(c) || !c.s->iListBox) return kError;
    // One selected row after another, in list order.
    std::vector<QVLIB_SYMBOLOGYFEATURE*> rows;
    // The rows are gathered first and changed afterwards, so no flag is altered while the walk is
    // still running.
    featureTable_modifyFeaturesByFlag(tree, &collect, &rows, false, FEATURE_FLAG_Selected);
    for (QVLIB_SYMBOLOGYFEATURE* f : rows) draftDialog_setDropdownFlag(f, mode, recursive);
  }
  queue(DRAFTOPT_CMD_Rebuild);
  return 0;
}

// A later call replaces the earlier routine, and null turns the writing step of saveTables off
// again.
QV_EXPORT void draftOptions_setTableSaver(DraftSaveTables save) {
  handOver_record(__func__);
  gSaveTables = save;
}

// --- the key-ins -------------------------------------------------------------------------------------

#define QV_OPTION(name, body) \
  QV_EXPORT void name(WCharCP) { run([](Current const& c) { body; }); }

// Each line here defines an exported function that ignores its text argument and passes its body
// to run, with c as the current dialog. The body becomes a lambda without captures, because
// Handler is a plain function pointer; a key-in that needs its argument has to be written out, as
// those after the list are.
QV_OPTION(cmd_0x031b0200, menuBar(c))
QV_OPTION(cmd_0x031b1803, listBox(c))
QV_OPTION(cmd_0x031b0500, toolBar(c))
QV_OPTION(cmd_0x031b0600, symbology(c))
QV_OPTION(cmd_0x031b1905, toolsMenu(c))
QV_OPTION(cmd_0x031b0c00, toggle(c, &Settings::iMenusAcross, kRebuildNow))
QV_OPTION(cmd_0x031b1300, shortToolBar(c, false))
QV_OPTION(cmd_0x031b1400, shortToolBar(c, true))
QV_OPTION(cmd_0x031b1a01, toggle(c, &Settings::iLocateFilterTools, kFit))
QV_OPTION(cmd_0x031b1a02, toggle(c, &Settings::iMenuSizeTools, kFit))
QV_OPTION(cmd_0x031b1a03, toggle(c, &Settings::iTearOffHideTools, kFit))
QV_OPTION(cmd_0x031b1a04, toggle(c, &Settings::iFeatureTypeFilterTools, kFit))
QV_OPTION(cmd_0x031b1a06, toggle(c, &Settings::iInterfaceTools, kFit))
QV_OPTION(cmd_0x031b1a07, stringFilterTools(c))
QV_OPTION(cmd_0x031b1b01, toggle(c, &Settings::iMenuAppendToFeature, kRebuildNow))
QV_OPTION(cmd_0x031b1b02, toggle(c, &Settings::iMenuAppendToGroup, kRebuildNow))
QV_OPTION(cmd_0x031b1600, toggle(c, &Settings::iUseTabs, kRebuildNow))
QV_OPTION(cmd_0x031b1700, toggle(c, &Settings::iUseTree, kRebuildNow))
QV_OPTION(cmd_0x031b1500, undock(c))
QV_OPTION(cmd_0x031b1901, dockAt(c, 3))
QV_OPTION(cmd_0x031b1902, dockAt(c, 4))
QV_OPTION(cmd_0x031b1904, (c.s->iDockHeight = gSettings.dialog.draft.iActiveDockHeight,
                           resizeTo(c, c.s->iWinWidth, c.s->iWinHeight)))
QV_OPTION(cmd_0x031b0d00, fitWidth(c))
QV_OPTION(cmd_0x031b1a05, toggle(c, &Settings::iShowEmptyGroups, kRefreshList))
QV_OPTION(cmd_0x031b1a08, typeMask(c, FEATURE_TYPE_Cell))
QV_OPTION(cmd_0x031b1a09, typeMask(c, FEATURE_TYPE_Linear))
QV_OPTION(cmd_0x031b1a0a, typeMask(c, FEATURE_TYPE_Shape))
QV_OPTION(cmd_0x031b1a0c, typeMask(c, FEATURE_TYPE_Text))
QV_OPTION(cmd_0x031b1a0b, typeMask(c, FEATURE_TYPE_Dimension))
QV_OPTION(cmd_0x031b1a0d, typeMask(c, FEATURE_TYPE_Unknown))
QV_OPTION(cmd_0x031b0e00, hideThroughGroup(c))
QV_OPTION(cmd_0x031b1000, tearOff(c))
QV_OPTION(cmd_0x031b0f00, allGroups(c))
QV_OPTION(cmd_0x031b1100, (flip(gSettings.dialog.draft.iActiveMenuType), (void)c, queue(DRAFTOPT_CMD_Rebuild)))
QV_OPTION(cmd_0x031b1200, ((void)c, gSettings.dialog.draft.docking.biPromptShowAgain =
                                        !gSettings.dialog.draft.docking.biPromptShowAgain))
QV_OPTION(cmd_0x031b0b00, saveTables(c))
QV_OPTION(cmd_0x031b0300, ((void)c, draft_initialise()))
QV_OPTION(cmd_0x031b0400, ((void)c, draft_initialise()))
QV_OPTION(cmd_0x031b0a00, ((void)c, draft_initialise()))

#undef QV_OPTION

QV_EXPORT void cmd_0x031b1c01(WCharCP argument) {
  // Written without run because the argument must reach the call. A current dialog is required
  // even when an id is given. Mode 1 marks, while the next two key-ins use 0 to unmark and 2 to
  // toggle.
  if (Current c; current(c)) draftDialog_setDropdownByIdOrSelection(argument, 1, true);
}
QV_EXPORT void cmd_0x031b1c02(WCharCP argument) {
  if (Current c; current(c)) draftDialog_setDropdownByIdOrSelection(argument, 0, true);
}
QV_EXPORT void cmd_0x031b1c03(WCharCP argument) {
  if (Current c; current(c)) draftDialog_setDropdownByIdOrSelection(argument, 2, true);
}
QV_EXPORT void cmd_0x031b1c08(WCharCP argument) {
  // Differs from the plain unmark for an empty argument: that one works on the selected rows, this
  // one on the group that holds the first drop-down option.
  if (Current c; current(c)) unmarkDropdown(argument);
}
QV_EXPORT void cmd_0x031b0800(WCharCP) {}

}  // extern "C"
