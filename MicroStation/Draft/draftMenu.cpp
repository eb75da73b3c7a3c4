// draftMenu: the drafting menu dialogs (see draftMenu.h).
#include "MicroStation/Draft/draftMenu.h"

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Draft/draft.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Draft/draftDropdown.h"
#include "MicroStation/Draft/draftEngine.h"
#include "MicroStation/Draft/draftOptions.h"
#include "MicroStation/Draft/draftTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Tools/toolsDrawingScale.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/input/InputQueue.h"
#include "host/resource/ResourceFile.h"
#include "host/text/HostAlloc.h"
#include "com/comLog.h"
#include "qvDebug/qvDebugText.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "platform/rt_convert.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

constexpr int kIconInfo = 1, kIconError = 3;
constexpr UInt32 kCreateAttributes = 0x278248;
constexpr UInt32 kResourceDialog = 0x646c6f67;   // 'dlog'

// The feature chain each dialog shows, by slot. The pointers are borrowed from the feature tables
// and never freed here, so an entry has to be cleared before its tables go.
QVLIB_SYMBOLOGYFEATURE* gLists[DRAFTDIALOG_COUNT] = {};
bool gRebuilding = false;   // closing for a rebuild: torn-off groups stay torn off

QVLIB_SYMBOLOGYFEATURE* loadedTree() { return featureModel_getSettings()->loadedTree; }
bool isGroup(QVLIB_SYMBOLOGYFEATURE const* f) { return f && (f->flags & FEATURE_FLAG_Group); }
// Expects a feature, unlike isGroup and tornOff, which answer false for null.
bool isSeparator(QVLIB_SYMBOLOGYFEATURE const* f) { return f->options.featureType == FEATURE_TYPE_Separator; }
bool tornOff(QVLIB_SYMBOLOGYFEATURE const* f) { return f && (f->flags & FEATURE_FLAG_TornOff); }

// Replaces the first %s by plain text search, not by printf, so a percent sign in a group's name
// does no harm. A format without %s comes back unchanged.
std::u16string withArgument(WCharCP format, std::u16string const& argument) {
  std::u16string text = format;
  if (size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, argument);
  return text;
}

std::u16string nameOf(QVLIB_SYMBOLOGYFEATURE const* f) { return rt::fromUtf8(f->options.name); }

// The label of a menu entry or menu: the name, with " | description" when asked.
std::u16string labelOf(QVLIB_SYMBOLOGYFEATURE const* f, bool appendDescription) {
  std::u16string label = isSeparator(f) ? std::u16string(draftText::kSeparatorLabel) : nameOf(f);
  // An empty description adds nothing, so no trailing bar is left behind the name.
  if (appendDescription && f->options.description[0])
    label += withArgument(draftText::kAppendDescription, rt::fromUtf8(f->options.description));
  return label;
}

// Measured in pixels and turned into dialog units, the unit of the menu bar width and of the
// screen width it is later compared with.
int textWidth(MSDialogP d, std::u16string const& text) {
  return mdlDialog_toDCoord(d, mdlDialog_stringWidth(d, 0, text.c_str()));
}

// Guards message boxes that would wait for an answer nobody gives in a batch run.
bool interactive() { return dlgHost_getMode() != DLGHOST_MODE_BATCH; }

// Dialogs 401 to 429 are made from the definition of 400.
bool ensureDefinition(int id) {
  if (id == DRAFTMENU_FIRST_ID) return true;
  void* text = mdlResource_load(nullptr, kResourceDialog, DRAFTMENU_FIRST_ID);
  if (!text) return false;
  // Copied by its stated size, which also gives the text a terminator, so the resource can be
  // freed before the definition is registered.
  std::string json(static_cast<const char*>(text), mdlResource_size(text));
  mdlResource_free(text);
  return dialogMgr_registerDefinition(id, json.c_str(), nullptr) == 0;
}

// Ends a group's menu with a line and an edit sub-menu. Each entry carries the group's id, by
// which draftHooks_pulldownButton finds the group again. One menu id is used up even if the
// sub-menu cannot be made.
void addEditGroupMenu(QVLIB_SYMBOLOGYFEATURE* group, DRAFT_MENU_CONTEXT* c, PulldownMenuP menu, bool topLevel) {
  const std::u16string name = nameOf(group);
  mdlDialog_textPDMItemInsert(menu, -1, nullptr, 0, 0);
  const int editId = c->nextMenuId++;
  PulldownMenuP edit =
      mdlDialog_menuBarInsertMenu(c->menuBar, editId, withArgument(draftText::kEditGroup, name).c_str(), c->hookId, true);
  // The sub-menu lives on the menu bar; this entry only refers to it by its id.
  mdlDialog_textPDMItemInsert(menu, -1, withArgument(draftText::kEditGroup, name).c_str(), group->id, editId);
  if (!edit) return;
  // Tear off (as 0x031b1000), drop-down marking (0x031b1c03), hide through the group (0x031b0e00).
  struct Entry {
    std::u16string label;
    bool marked;
  } entries[] = {
      {withArgument(draftText::kTearOff, name), tornOff(group)},
      {topLevel ? draftText::kToggleDropdown : draftText::kConvertToDropdown, (group->flags & FEATURE_FLAG_Dropdown) != 0},
      {withArgument(draftText::kHideGroup, name), (group->flags & FEATURE_FLAG_HiddenAlt) != 0},
  };
  // The positions 0, 1 and 2 are what draftHooks_pulldownButton switches on, so the order of the
  // entries and the cases there must change together.
  for (int k = 0; k < 3; ++k) {
    mdlDialog_textPDMItemInsert(edit, k, entries[k].label.c_str(), group->id, 0);
    // The hook carries the entry out itself (by its position), so the entry queues nothing.
    mdlDialog_textPDMItemSetMark(edit, k, entries[k].marked ? 2 : 1);
  }
}

// The parts follow a size the user gave (dialog units): docked, only the menu bar; else the list
// box (41) and then the tool bar (31) go when the height cannot hold them and come back when it
// can (the list box below a shown tool bar of 37), and
// the tool bar is short while the width cannot hold the full one.
void followUserSize(DRAFT_DIALOG_SETTINGS& s, bool docked, int width, int height) {
  // The part switches are overwritten, not saved: after undocking, the parts come back through the
  // height rules below.
  if (docked) {
    s.iMenuBar = 1;
    s.iListBox = s.iToolBox = s.iSymbology = 0;
  } else {
    const int menuBar = s.iMenuBar ? 18 : 0;
    // With menu bar and tool bar the list box needs 18 + 37 + 41 = 96 units: at 95 it goes, at 96
    // it stays. It comes back at the same 96, so a steady size does not make it flicker.
    if (s.iListBox && height < menuBar + (s.iToolBox ? 37 : 0) + 41) s.iListBox = 0;
    // Tested after the list box, so the tool bar goes last: below 18 + 31 = 49 units with a menu
    // bar.
    if (s.iToolBox && !s.iListBox && height < menuBar + 31) s.iToolBox = 0;
    if (!s.iToolBox && height >= menuBar + 31) s.iToolBox = 1;
    // Follows the tool bar's return, so one large step brings both back: from docked, a height of
    // 100 first shows the tool bar and then the list box.
    if (s.iToolBox && !s.iListBox && height >= menuBar + 37 + 41) s.iListBox = 1;
    // The width is asked for a copy set to the full tool bar. Measured on the record itself, a bar
    // that is already short would report its short width and turn full again at a size that cannot
    // hold it.
    DRAFT_DIALOG_SETTINGS full = s;
    full.iShortToolBar = 0;
    full.iLocateFilterTools = 1;
    s.iShortToolBar = width < draftDialog_getToolBoxWidth(&full);
  }
  s.iWinWidth = width;
  s.iWinHeight = height;
}

// Only forgets the list; the window stays open and the features stay with their tables.
int closeFor(int index) {
  if (index < 0 || index >= DRAFTDIALOG_COUNT) return kError;
  gLists[index] = nullptr;
  return 0;
}

// The pop-up menus of a built dialog (below, with the Tools menu they copy).
void addPopupMenus(MSDialogP d);

}  // namespace

extern "C" {

// False for null, for an empty group and for one that holds only separators, as something must be
// found. Two drop-downs and a separator give true; one plain feature more gives false. A nested
// group needs the flag itself and must pass the same test if it has children.
QV_EXPORT bool draftDialog_allDropdowns(QVLIB_SYMBOLOGYFEATURE const* group) {
  bool any = false;
  for (QVLIB_SYMBOLOGYFEATURE const* c = group ? group->firstChild : nullptr; c; c = c->next) {
    if (isSeparator(c)) continue;
    if (!(c->flags & FEATURE_FLAG_Dropdown)) return false;
    if (c->firstChild && !draftDialog_allDropdowns(c)) return false;
    any = true;
  }
  return any;
}

// The one way from a menu or list row to drafting. It drops any pending chain, records the feature
// as the active one and then hands it on.
QV_EXPORT int draftDialog_draftFeature(MSDialogP dialog, QVLIB_SYMBOLOGYFEATURE* list, QVLIB_SYMBOLOGYFEATURE* f) {
  if (!f) return kError;
  auto& draft = gSettings.dialog.draft;
  draftChain_clear();
  // The record keeps at most 127 bytes of the name and 4095 of the key-in. The call below gets
  // both in full from the feature, so a long script is not cut for drafting.
  draftEngine::copyBounded(draft.cActiveFeatureNameA, sizeof draft.cActiveFeatureNameA, f->options.name, 127);
  draftEngine::copyBounded(draft.cActiveKeyinA, sizeof draft.cActiveKeyinA, f->options.keyinScript, 4095);
  draft.iActiveFeatureID = f->id;
  const std::u16string name = nameOf(f), keyin = rt::fromUtf8(f->options.keyinScript);
  return draft_callByFeature(dialog, list, f, name.c_str(), keyin.c_str(), f->id);
}

// For a list whose tables are going away while the dialog stays open. An index out of range is
// ignored.
QV_EXPORT void draftDialog_forgetFeatureList(int index) { closeFor(index); }

// Null for a bad index as well as for an empty slot, so callers can pass a dialog's index untested
// and fall back on the loaded tree.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* draftDialog_getFeatureList(int index) {
  return index >= 0 && index < DRAFTDIALOG_COUNT ? gLists[index] : nullptr;
}

// Adds one feature or group at the context's current menu. For a group that gets a menu, that menu
// becomes the current one, so what is added next lands inside it; the caller has to put the former
// menu back. Only menus on the bar itself add to the context's width.
QV_EXPORT int draftDialog_addMenuFeature(QVLIB_SYMBOLOGYFEATURE* f, DRAFT_MENU_CONTEXT* c, bool topLevel) {
  if (!f || !c || !c->menuBar) return kError;
  DRAFT_DIALOG_SETTINGS& s = gSettings.dialog.draft.dialog[c->index];
  if (!isGroup(f)) {
    if (!c->currentMenu) {
      // A feature at the top of the dialog gets a menu of its own name.
      const std::u16string label = labelOf(f, s.iMenuAppendToFeature);
      c->currentMenu = mdlDialog_menuBarInsertMenu(c->menuBar, c->nextMenuId++, label.c_str(), c->hookId, false);
      // The label plus one and a half times the width of "WW" as spacing: a label of 40 units with
      // "WW" at 10 counts 55.
      c->width += textWidth(c->dialog, label) + textWidth(c->dialog, u"WW") * 3 / 2;
      if (!c->currentMenu) return kError;
    }
    // Taken before the insertion: the entry goes to the end, so the old count is its position.
    const int at = dialogMgr_pdmEntryCount(c->currentMenu);
    const std::u16string label = labelOf(f, s.iMenuAppendToFeature);
    // A null label makes the entry a dividing line.
    if (mdlDialog_textPDMItemInsert(c->currentMenu, -1, isSeparator(f) ? nullptr : label.c_str(), f->id, 0) != 0)
      return kError;
    mdlDialog_textPDMItemSetIcon(c->currentMenu, at, DRAFTMENU_TYPE_ICON_BASE + f->options.featureType);
    mdlDialog_textPDMItemSetCommand(c->currentMenu, at, 0, rt::fromUtf8(f->options.keyinScript).c_str());
    return 0;
  }
  // Checked before an id is taken. A group with a menu takes two, one for the menu and one for its
  // edit sub-menu.
  if (c->nextMenuId >= DRAFTMENU_MENU_ID_LIMIT) {
    if (interactive()) mdlDialog_openMessageBox(DIALOGID_MsgBoxWarning, draftText::kSubMenuLimit, kIconError);
    return kError;
  }
  const std::u16string label = labelOf(f, s.iMenuAppendToGroup);
  // A group gets its own place on the bar when asked for, when there is no menu to put it in, or
  // when it heads the dialog it was torn off into.
  if (topLevel || !c->currentMenu || tornOff(f)) {
    PulldownMenuP menu = mdlDialog_menuBarInsertMenu(c->menuBar, c->nextMenuId++, label.c_str(), c->hookId, false);
    if (!menu) return kError;
    c->width += textWidth(c->dialog, label) + textWidth(c->dialog, u"WW") * 3 / 2;
    addEditGroupMenu(f, c, menu, true);
    c->currentMenu = menu;
    return 0;
  }
  // A group of nothing but drop-downs becomes a single entry without sub-menu. The current menu
  // stays the same, so the next sibling follows right after it.
  if (draftDialog_allDropdowns(f)) {
    const int at = dialogMgr_pdmEntryCount(c->currentMenu);
    mdlDialog_textPDMItemInsert(c->currentMenu, -1, label.c_str(), f->id, 0);
    mdlDialog_textPDMItemSetIcon(c->currentMenu, at, DRAFTMENU_DROPDOWN_ICON);
    return 0;
  }
  const int id = c->nextMenuId++;
  PulldownMenuP sub = mdlDialog_menuBarInsertMenu(c->menuBar, id, label.c_str(), c->hookId, true);
  // The sub-menu is made before the entry that opens it, so a failure leaves no entry leading
  // nowhere.
  if (!sub) return kError;
  const int at = dialogMgr_pdmEntryCount(c->currentMenu);
  mdlDialog_textPDMItemInsert(c->currentMenu, -1, label.c_str(), f->id, id);
  mdlDialog_textPDMItemSetIcon(c->currentMenu, at, DRAFTMENU_GROUP_ICON);
  addEditGroupMenu(f, c, sub, false);
  c->currentMenu = sub;
  return 0;
}

// Opens the next dialog of the series and prepares the context its menus are built with. Id and
// slot index advance together, and by reference, so the torn-off dialogs of one build are numbered
// on from each other.
QV_EXPORT int draftDialog_createDialog(int* nextId, int* nextIndex, QVLIB_SYMBOLOGYFEATURE* list,
                                       DRAFT_MENU_CONTEXT* out) {
  if (!nextId || !nextIndex || !out) return kError;
  if (*nextId > DRAFTMENU_LAST_ID || *nextIndex >= DRAFTDIALOG_COUNT) {
    mdlDialog_openMessageBox(DIALOGID_MsgBox, draftText::kTooManyDialogs, kIconError);
    return kError;
  }
  // Both numbers are used up even when a later step fails, so a failed slot is not tried again in
  // the same build.
  const int id = (*nextId)++, index = (*nextIndex)++;
  if (!ensureDefinition(id)) return kError;
  // The record's list first: the list box fills while the dialog opens, and a list left from a
  // dialog closed without its hook (its tables since freed) must never be read.
  gLists[index] = list;
  MSDialogP d = mdlDialog_open(nullptr, id);
  if (!d) {
    gLists[index] = nullptr;
    return kError;
  }
  // Only now can draftDialog_getIndex find the slot; messages handled during the opening saw a
  // dialog without one.
  draftDialog_setDialog(index, d);
  gLists[index] = list;
  // The list box was created before the dialog had its slot: fill it now.
  draftDialog_refreshListBox(d, index, 0);
  gSettings.dialog.draft.iActiveArrayIndex = index;
  draftDialog_setCurrentIndex(index);
  // A torn-off dialog lists the children of its group, so the title is taken from their parent.
  // The top list has none and gives its own first feature.
  QVLIB_SYMBOLOGYFEATURE* shown = list && list->parent ? list->parent : list;
  if (shown) {
    WChar title[1024] = {};
    if (feature_buildFullPathNameN(title, shown, true, false, 1024) == 0) mdlWindow_titleSet(d, title);
  }
  *out = DRAFT_MENU_CONTEXT{d, nullptr, DRAFTMENU_ITEM_HOOK, DRAFTMENU_FIRST_MENU_ID, index, nullptr, 0};
  // With another placement the context keeps a null menu bar, and draftDialog_addMenuFeature then
  // refuses every entry; the dialog is left with its other parts.
  if (!gSettings.dialog.draft.iActiveMenuPlacement) {
    out->menuBar = mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, DRAFTDIALOG_MENUBAR_ID, 0);
    // The menus that came with the definition go, so only built ones remain.
    if (out->menuBar) mdlDialog_menuBarDeleteMenus(out->menuBar);
  }
  // The Tools menu is added last, but its room is counted now so that the fit to the screen
  // includes it.
  if (gSettings.dialog.draft.dialog[index].iToolsMenu) out->width += textWidth(d, std::u16string(u"WW") + draftText::kToolsMenu);
  return 0;
}

// Walks a chain of siblings and calls itself for the groups. With a parent context the entries go
// into that dialog; with null a new dialog is opened for the chain, and only the call that opened
// it does the fitting at the end.
QV_EXPORT int draftDialog_buildMenus(int* nextId, int* nextIndex, QVLIB_SYMBOLOGYFEATURE* chain,
                                     DRAFT_MENU_CONTEXT* parent) {
  DRAFT_MENU_CONTEXT own{};
  DRAFT_MENU_CONTEXT* c = parent;
  if (!c) {
    if (draftDialog_createDialog(nextId, nextIndex, chain, &own) != 0) return kError;
    c = &own;
  }
  DRAFT_DIALOG_SETTINGS& s = gSettings.dialog.draft.dialog[c->index];
  const bool alternate = draftDialog_usesAlternateMenuType();
  int status = 0;
  // A failure below a group, such as no dialog number being left, ends the walk at every level
  // above it.
  for (QVLIB_SYMBOLOGYFEATURE* f = chain; f && status == 0; f = f->next) {
    // Skipped with all its children, torn-off groups included, so a hidden group opens no dialog.
    if (draftDialog_isFeatureHidden(f, alternate) || (f->flags & FEATURE_FLAG_Flagged)) continue;
    PulldownMenuP saved = c->currentMenu;
    // A group without children is still entered in the menu but not descended into.
    const bool group = isGroup(f) && f->firstChild;
    if (!group || !tornOff(f)) {
      if (!c->currentMenu && f->parent && tornOff(f->parent) && !isGroup(f))
        draftDialog_addMenuFeature(f->parent, c, true);
      // With menus across, a group goes on the bar when it has no parent, when its parent has
      // none, or when its parent was torn off: the first two levels of the tree. Deeper groups
      // become sub-menus.
      const bool top = isGroup(f) && (s.iMenusAcross && (!f->parent || !f->parent->parent || tornOff(f->parent)));
      // A group that got no menu is left out with its children, which would otherwise land in the
      // menu around it; its siblings go on. A feature that fails is passed over.
      if (draftDialog_addMenuFeature(f, c, top) != 0 && isGroup(f)) {
        c->currentMenu = saved;
        continue;
      }
    }
    if (group) {
      if (!tornOff(f)) {
        // A drop-down group of nothing but drop-downs already stands as one entry; its children
        // are reached through the drop-down itself.
        if (!(f->flags & FEATURE_FLAG_Dropdown && draftDialog_allDropdowns(f))) status = draftDialog_buildMenus(nextId, nextIndex, f->firstChild, c);
      } else {
        // The null context is what gives the torn-off group a dialog of its own.
        status = draftDialog_buildMenus(nextId, nextIndex, f->firstChild, nullptr);
      }
    }
    // Undoes what adding the group changed, so its next sibling stands beside it and not inside
    // it.
    c->currentMenu = saved;
  }
  if (parent) return status;

  // The new dialog is built: fit it to the screen.
  MSDialogP d = c->dialog;
  // No menu came out, for instance because every feature is hidden, so the empty dialog is closed
  // again.
  if (c->menuBar && !dialogMgr_menuBarMenuAt(c->menuBar, 0)) {
    mdlDialog_closeDialog(d);
    return status;
  }
  if (c->menuBar && s.iToolsMenu) draftDialog_addToolsMenu(d);
  addPopupMenus(d);
  // Stays in force if the host reports no screen size.
  int screenW = DIALOGMGR_SCREEN_WIDTH;
  mdlWindow_screenSizeGet(&screenW, nullptr, 0);
  const int screen = mdlDialog_toDCoord(d, screenW);
  s.iMenuBarWidth = std::min(c->width, screen);
  // The window may be wider than its menus but not narrower.
  s.iWinWidth = std::max(s.iWinWidth, s.iMenuBarWidth);
  // With menus of 2000 units on a screen of 1920, the menu bar is set to 1920 and the window to
  // 1919.
  if (c->width > screen && interactive()) {
    s.iWinWidth = screen - 1;
    std::u16string text = draftText::kTooWide;
    if (s.iMenusAcross) {
      text += draftText::kTooWideAcrossOff;
      // Menus across are given up, and the dialogs are built again one level deeper. The rebuild
      // is queued because this dialog is still in the middle of being built; the fit to the width
      // has to come after it.
      s.iMenusAcross = 0;
      mdlDialog_cmdNumberQueue(false, mainCommandNumber(DRAFTOPT_CMD_Rebuild), nullptr, true);
      mdlDialog_cmdNumberQueue(false, mainCommandNumber(DRAFTOPT_CMD_FitWidth), nullptr, true);
    } else {
      text += draftText::kTooWideArrows;
    }
    mdlDialog_openMessageBox(DIALOGID_MsgBox, text.c_str(), kIconError);
  }
  draftDialog_resize(d, s.iWinWidth, s.iWinHeight, true);
  draftDialog_update(d);
  mdlDialog_itemsSynch(d);
  return status;
}

// Builds the main dialog and those of the torn-off groups, starting at the first id and slot, so
// open drafting dialogs have to be closed before.
QV_EXPORT int draftDialog_open(QVLIB_SYMBOLOGYFEATURE* list) {
  if (!list) {
    mdlDialog_openMessageBox(DIALOGID_MsgBoxLarge, draftText::kMenuEmpty, kIconInfo);
    return kError;
  }
  int id = DRAFTMENU_FIRST_ID, index = 0;
  return draftDialog_buildMenus(&id, &index, list, nullptr);
}

// Lets the user choose between legacy and .NET docking and sets the record's parts to suit. An
// error means that nothing was asked or the user cancelled, and the record is then unchanged.
QV_EXPORT int draftDialog_promptDockingMode(DRAFT_DIALOG_SETTINGS* s, bool asked) {
  auto& docking = gSettings.dialog.draft.docking;
  if (!s || !docking.biPromptShowAgain) return kError;
  // The preset answer follows the present look: a menu bar without list box counts as legacy (0),
  // anything else as .NET (1).
  int choice = (!s->iMenuBar || s->iListBox) ? 1 : 0;
  int showAgain = docking.biPromptShowAgain;
  if (qvDialogMsgBox_radioOKCancel(&choice, &showAgain, draftText::kDockingTitle, draftText::kDockingText,
                                   draftText::kDockingLegacy, draftText::kDockingNet, nullptr, nullptr,
                                   draftText::kDockingShowAgain, 0) != ACTIONBUTTON_OK)
    return kError;
  // Stored only after OK, so cancelling does not silence the prompt.
  docking.biPromptShowAgain = showAgain != 0;
  const bool legacy = choice == 0;
  s->iMenuBar = legacy;
  s->iListBox = s->iToolBox = !legacy;
  s->iSymbology = 0;
  // Queues the key-in of the Undock entry. Legacy docking does so only when asked is set; .NET
  // docking only when it is not set and the dialog is not yet .NET dockable.
  if (legacy ? asked : (!asked && !s->iNETDockable))
    mdlDialog_cmdNumberQueue(false, mainCommandNumber(0x031b1500u), nullptr, true);
  return 0;
}

// Rebuilds the open drafting dialogs from the loaded tables; nothing while none is open.
QV_EXPORT void draft_initialise(void) {
  if (!draftDialog_get(true)) return;
  // Without this flag the destroy message of each torn-off dialog would return its group to the
  // parent menu and queue one more rebuild.
  gRebuilding = true;
  draftDialog_close(nullptr, true);
  gRebuilding = false;
  draftDialog_open(loadedTree());
}

// --- hooks -------------------------------------------------------------------------------------

}  // extern "C"

namespace {

// The Tools menu: its sub-menus, and per entry the sub-menu, the entry's id, label, the option
// key-in it queues and whether the record marks it.
using Settings = DRAFT_DIALOG_SETTINGS;
enum : int { kShowMenu = 30558, kToolBarMenu = 30559, kMenusMenu = 30560, kInterfaceMenu = 30537 };
enum : int { kUndockItem = 32666, kDockTopItem = 32664, kDockBottomItem = 32665, kUndockAllItem = 31004 };
// The docking prompt's entry, marked while the prompt is to be shown (the docking record, shared
// by all drafting dialogs).
constexpr int kDockingPromptItem = 32667;
// The id links a sub-menu to its entries, which name it as their menu.
struct ToolsSubMenu {
  int id;
  WCharCP label;
};
constexpr ToolsSubMenu kToolsSubMenus[] = {{kShowMenu, draftText::kToolsShow},
                                           {kToolBarMenu, draftText::kToolsToolBar},
                                           {kMenusMenu, draftText::kToolsMenus},
                                           {kInterfaceMenu, draftText::kToolsInterface}};
// A mark: on when the member is 1, or for a type, when the mask is set and the type's bit clear;
// docked marks by dock position.
struct ToolsEntry {
  // One row describes an entry completely, so the menus are filled and marked by plain loops. A
  // command of 0 makes an entry that queues nothing.
  int menu, id;
  WCharCP label;
  uint32_t command;
  // A pointer to member, so the same row reads its switch from whichever dialog's record is being
  // shown.
  int Settings::*member;
  int hiddenType;    // -1: none
  int dockPosition;  // 0: none
};
// Entries appear in this order within their sub-menu. Ids must differ within a sub-menu, since
// draftDialog_update finds entries by id. The rows for undocking and for the docking prompt name
// no source for a mark, because both are handled apart.
constexpr ToolsEntry kToolsEntries[] = {
    {kShowMenu, 32662, draftText::kToolsMenuBar, 0x031b0200, &Settings::iMenuBar, -1, 0},
    {kShowMenu, 32661, draftText::kToolsToolBox, 0x031b0500, &Settings::iToolBox, -1, 0},
    {kShowMenu, 32663, draftText::kToolsSymbology, 0x031b0600, &Settings::iSymbology, -1, 0},
    {kShowMenu, 32660, draftText::kToolsListBox, 0x031b1803, &Settings::iListBox, -1, 0},
    {kShowMenu, 32670, draftText::kToolsToolsMenu, 0x031b1905, &Settings::iToolsMenu, -1, 0},
    {kShowMenu, 32754, draftText::kToolsEmptyGroups, 0x031b1a05, &Settings::iShowEmptyGroups, -1, 0},
    {kShowMenu, 32760, draftText::kToolsHideCells, 0x031b1a08, nullptr, FEATURE_TYPE_Cell, 0},
    {kShowMenu, 32761, draftText::kToolsHideLinears, 0x031b1a09, nullptr, FEATURE_TYPE_Linear, 0},
    {kShowMenu, 32763, draftText::kToolsHideTexts, 0x031b1a0c, nullptr, FEATURE_TYPE_Text, 0},
    {kShowMenu, 32764, draftText::kToolsHideDimensions, 0x031b1a0b, nullptr, FEATURE_TYPE_Dimension, 0},
    {kToolBarMenu, 32753, draftText::kToolsTypeTools, 0x031b1a04, &Settings::iFeatureTypeFilterTools, -1, 0},
    {kToolBarMenu, 32750, draftText::kToolsLocateTools, 0x031b1a01, &Settings::iLocateFilterTools, -1, 0},
    {kToolBarMenu, 32751, draftText::kToolsSizeTools, 0x031b1a02, &Settings::iMenuSizeTools, -1, 0},
    {kToolBarMenu, 32752, draftText::kToolsTearOffTools, 0x031b1a03, &Settings::iTearOffHideTools, -1, 0},
    {kToolBarMenu, 32755, draftText::kToolsInterfaceTools, 0x031b1a06, &Settings::iInterfaceTools, -1, 0},
    {kToolBarMenu, 32756, draftText::kToolsFilterTools, 0x031b1a07, &Settings::iStringFilterTools, -1, 0},
    {kMenusMenu, 32770, draftText::kToolsAppendFeature, 0x031b1b01, &Settings::iMenuAppendToFeature, -1, 0},
    {kMenusMenu, 32771, draftText::kToolsAppendGroup, 0x031b1b02, &Settings::iMenuAppendToGroup, -1, 0},
    {kInterfaceMenu, kDockTopItem, draftText::kToolsDockTop, 0x031b1901, nullptr, -1, 3},
    {kInterfaceMenu, kDockBottomItem, draftText::kToolsDockBottom, 0x031b1902, nullptr, -1, 4},
    {kInterfaceMenu, kUndockItem, draftText::kToolsUndock, 0x031b1500, nullptr, -1, 0},
    {kInterfaceMenu, 32671, draftText::kToolsNetDockable, 0, &Settings::iNETDockable, -1, 0},
    {kInterfaceMenu, 32672, draftText::kToolsTabs, 0x031b1600, &Settings::iUseTabs, -1, 0},
    {kInterfaceMenu, 32673, draftText::kToolsTree, 0x031b1700, &Settings::iUseTree, -1, 0},
    {kInterfaceMenu, kDockingPromptItem, draftText::kToolsDockingPrompt, 0x031b1200, nullptr, -1, 0},
};

// The Tools menu's entries for the selected feature, after its sub-menus.
enum : int { kTearOffEntry = 31006, kHideEntry = 31007, kDropdownEntry = 31033 };
// These depend on the selected row and not on the record, so draftDialog_updateByFeature sets
// their state and they have no mark.
struct FeatureEntry {
  int id;
  WCharCP label;
  uint32_t command;
};
constexpr FeatureEntry kFeatureEntries[] = {{kTearOffEntry, draftText::kToolsTearOffGroup, 0x031b1000},
                                            {kHideEntry, draftText::kToolsHideFeature, 0x031b0e00},
                                            {kDropdownEntry, draftText::kToolsToDropdown, 0x031b1c03}};

// The tool bar's icon pairs: shown when on, and when off.
struct IconPair {
  // Both buttons of a pair exist in the dialog and exactly one is shown at a time.
  int on, off, type;
};
constexpr IconPair kTypeIcons[] = {{39150, 39160, FEATURE_TYPE_Cell},
                                   {39151, 39161, FEATURE_TYPE_Linear},
                                   {39154, 39164, FEATURE_TYPE_Text},
                                   {39153, 39163, FEATURE_TYPE_Dimension}};
enum : int { kTearOffIcon = 39116, kTornOffIcon = 39129, kHideIcon = 39117, kHiddenIcon = 39130, kClearFilter = 39167 };

// Null without a dialog as well as for a dialog without a menu bar.
DialogItem* menuBarOf(MSDialogP d) { return d ? mdlDialog_itemGetByTypeAndId(d, RTYPE_MenuBar, DRAFTDIALOG_MENUBAR_ID, 0) : nullptr; }

// The pop-up menus of a right click hold the Tools menu's sub-menus: the display over the list
// or tree, the tool bar's tools over an icon, the menus and the interface elsewhere. They are
// item list 56020 of the dialog, loaded when it is built.
constexpr int kPopupItemList = 56020;
struct PopupMenu {
  int id;
  int subMenus[2];   // 0: none
};
constexpr PopupMenu kPopupMenus[] = {{DRAFTMENU_POPUP_List, {kShowMenu, 0}},
                                     {DRAFTMENU_POPUP_Icon, {kToolBarMenu, 0}},
                                     {DRAFTMENU_POPUP_None, {kMenusMenu, kInterfaceMenu}}};

// A sub-menu of the Tools menu with its entries and their key-ins, on a menu bar or a pop-up menu.
PulldownMenuP addToolsSubMenu(DialogItem* holder, ToolsSubMenu const& sub, bool subMenu) {
  // With hook id 0 the entries act through the commands set on them, unlike feature menus, which
  // carry the context's hook.
  PulldownMenuP menu = mdlDialog_menuBarInsertMenu(holder, sub.id, sub.label, 0, subMenu);
  for (ToolsEntry const& e : kToolsEntries) {
    // If the menu could not be made, nothing is added and null is returned.
    if (!menu || e.menu != sub.id) continue;
    mdlDialog_textPDMItemInsert(menu, -1, e.label, e.id, 0);
    // Here the count is taken after the insertion, so the new entry is at count - 1.
    if (e.command)
      mdlDialog_textPDMItemSetCommand(menu, dialogMgr_pdmEntryCount(menu) - 1, mainCommandNumber(e.command), nullptr);
  }
  return menu;
}

// The menu bar and the pop-up menus: where the Tools entries stand.
std::vector<DialogItem*> toolsHolders(MSDialogP d) {
  // The same entry ids occur on the bar and in the pop-up menus, so a mark has to be set in each.
  // Holders the dialog lacks are left out.
  std::vector<DialogItem*> out;
  if (DialogItem* bar = menuBarOf(d)) out.push_back(bar);
  for (PopupMenu const& p : kPopupMenus)
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_PopupMenu, p.id, 0)) out.push_back(it);
  return out;
}

void addPopupMenus(MSDialogP d) {
  if (!d) return;
  // One pop-up menu stands for the whole item list: if it is there, the list was loaded before and
  // must not be loaded twice.
  if (!mdlDialog_itemGetByTypeAndId(d, RTYPE_PopupMenu, DRAFTMENU_POPUP_List, 0) &&
      mdlDialog_itemsLoad(d, kPopupItemList, 0, 0, nullptr) != 0)
    return;
  for (PopupMenu const& p : kPopupMenus) {
    DialogItem* popup = mdlDialog_itemGetByTypeAndId(d, RTYPE_PopupMenu, p.id, 0);
    if (!popup) continue;
    // Emptied first, so a second call replaces the sub-menus and does not double them.
    mdlDialog_menuBarDeleteMenus(popup);
    for (int id : p.subMenus)
      for (ToolsSubMenu const& sub : kToolsSubMenus)
        if (id && sub.id == id) addToolsSubMenu(popup, sub, false);
  }
}

}  // namespace

extern "C" {

// Called after the feature menus, so that Tools stands last on the bar.
QV_EXPORT int draftDialog_addToolsMenu(MSDialogP d) {
  DialogItem* bar = menuBarOf(d);
  if (!bar) return kError;
  PulldownMenuP tools = mdlDialog_menuBarInsertMenu(bar, DRAFTMENU_TOOLS_MENU_ID, draftText::kToolsMenu, 0, false);
  if (!tools) return kError;
  for (ToolsSubMenu const& sub : kToolsSubMenus) {
    // The sub-menu's id serves twice, as the entry's own id and as the link to the sub-menu made
    // next.
    mdlDialog_textPDMItemInsert(tools, -1, sub.label, sub.id, sub.id);
    addToolsSubMenu(bar, sub, true);
  }
  mdlDialog_textPDMItemInsert(tools, -1, nullptr, 0, 0);
  for (FeatureEntry const& e : kFeatureEntries) {
    mdlDialog_textPDMItemInsert(tools, -1, e.label, e.id, 0);
    mdlDialog_textPDMItemSetCommand(tools, dialogMgr_pdmEntryCount(tools) - 1, mainCommandNumber(e.command), nullptr);
  }
  return 0;
}

// Fits the Tools menu's feature entries and the tool bar's buttons to the selection: f is the
// first selected feature or null, selected the number of rows.
QV_EXPORT int draftDialog_updateByFeature(MSDialogP d, QVLIB_SYMBOLOGYFEATURE const* f, int menuType, int selected) {
  const int index = draftDialog_getIndex(d);
  if (index < 0) return kError;
  auto& draft = gSettings.dialog.draft;
  Settings const& s = draft.dialog[index];
  // Cleared first and set only for exactly one selected row, since several rows may differ. With
  // three selected, both stay 0 and the buttons show their plain state.
  draft.iActiveFeatureHide = draft.iActiveFeatureSeparateMenu = 0;
  if (f && selected == 1) {
    draft.iActiveFeatureHide = (f->flags & FEATURE_FLAG_HiddenAlt) ? 1 : 0;
    draft.iActiveFeatureSeparateMenu = (f->flags & FEATURE_FLAG_TornOff) ? 1 : 0;
  }
  const bool group = f && (f->flags & FEATURE_FLAG_Group);
  if (DialogItem* bar = menuBarOf(d)) {
    // Finds the entry by id, not by position; without a Tools menu the action is simply not run.
    auto entry = [&](int id, auto apply) {
      PulldownMenuP menu = nullptr;
      int k = -1;
      if (mdlDialog_menuBarFindItem(&menu, &k, bar, RTYPE_PulldownMenu, DRAFTMENU_TOOLS_MENU_ID, id) == 0 && menu)
        apply(menu, k);
    };
    entry(kTearOffEntry, [&](PulldownMenuP m, int k) { mdlDialog_textPDMItemSetEnabled(m, k, group); });
    entry(kHideEntry, [&](PulldownMenuP m, int k) {
      const bool hidden = draft.iActiveFeatureHide != 0;
      mdlDialog_textPDMItemSetLabel(m, k, hidden ? (group ? draftText::kToolsShowGroup : draftText::kToolsShowFeature)
                                                 : (group ? draftText::kToolsHideGroup : draftText::kToolsHideFeature));
      // Hiding is offered only for menu type 1 and with a feature selected.
      mdlDialog_textPDMItemSetEnabled(m, k, f && menuType == 1);
    });
    // Several rows can be turned into drop-downs together, while a single one has to be a group.
    entry(kDropdownEntry, [&](PulldownMenuP m, int k) { mdlDialog_textPDMItemSetEnabled(m, k, group || selected > 1); });
  }
  // The tool bar: not there, or short with only the locate tools.
  if (!s.iToolBox || (s.iShortToolBar && s.iLocateFilterTools)) return 0;
  auto show = [&](int id, bool on) {
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_PushButton, id, 0)) mdlDialog_rItemShow(it->rawItemP, on);
  };
  auto enable = [&](int id, bool on) {
    if (DialogItem* it = mdlDialog_itemGetByTypeAndId(d, RTYPE_PushButton, id, 0))
      mdlDialog_rItemSetEnabledState(it->rawItemP, on, true);
  };
  const int mask = s.stringFilter.iFeatureTypes;
  for (IconPair const& p : kTypeIcons) {
    // Mask 0 shows every type as on. Otherwise the type's bit decides, and the pair's buttons get
    // opposite states.
    const bool shown = !mask || (mask & (1 << p.type));
    show(p.on, shown);
    show(p.off, !shown);
  }
  const bool torn = draft.iActiveFeatureSeparateMenu != 0, hidden = draft.iActiveFeatureHide != 0;
  show(kTearOffIcon, !torn);
  show(kTornOffIcon, torn);
  // Both buttons of the pair are set, so the one shown later is already right.
  enable(kTearOffIcon, group);
  enable(kTornOffIcon, group);
  show(kHideIcon, !hidden);
  show(kHiddenIcon, hidden);
  enable(kClearFilter, s.stringFilter.cStringFilterA[0] != 0);
  return 0;
}

QV_EXPORT int draftDialog_redockWindows(int firstId, int count) {
  // Each docked dialog docks again at its place with the host's standard priority, which asks it
  // for its docked extent once more.
  for (int id = firstId; id < firstId + count; ++id) {
    MSDialogP d = mdlDialog_find(id, nullptr);
    // Ids without an open dialog and floating dialogs are passed over.
    if (!d || mdlWindow_dockStateGet(d) == WINDOW_DOCKSTATE_FLOATING) continue;
    int w = 0, h = 0;
    // Read before the priority changes, so the dialog docks again with the size it has now.
    mdlWindow_extentGet(&w, &h, d);
    mdlWindow_dockPrioritySet(d, WINDOW_DOCKPRIORITY_STANDARD);
    mdlWindow_dock(d, mdlWindow_dockPositionGet(d), w, h);
  }
  return 0;
}

// Brings marks and enabled states in line with the record and the window's docking. It changes no
// settings, so it can be called after any change.
QV_EXPORT int draftDialog_update(MSDialogP d) {
  const int index = draftDialog_getIndex(d);
  if (index < 0) return kError;
  Settings const& s = gSettings.dialog.draft.dialog[index];
  // .NET docking makes the window dockable; the legacy docking key-ins manage it otherwise.
  if (s.iNETDockable) mdlWindow_dockableSet(d, true);
  // The Tools entries' marks, on the menu bar and in the pop-up menus.
  const bool docked = mdlWindow_dockStateGet(d) == WINDOW_DOCKSTATE_DOCKED;
  // Position 0 while floating matches neither dock entry (3 and 4), so both lose their mark.
  const int position = docked ? mdlWindow_dockPositionGet(d) : 0;
  for (DialogItem* holder : toolsHolders(d)) {
    for (ToolsEntry const& e : kToolsEntries) {
      if (e.id == kDockingPromptItem) continue;
      PulldownMenuP menu = nullptr;
      int entry = -1;
      if (mdlDialog_menuBarFindItem(&menu, &entry, holder, RTYPE_PulldownMenu, e.menu, e.id) != 0 || !menu) continue;
      bool marked = false;
      // Exactly 1 marks the entry, not just any value but 0. For the hide entries an empty mask
      // means no filter and no mark; with mask 11 (bits 0, 1 and 3) the entry for type 2 is
      // marked.
      if (e.member) marked = s.*e.member == 1;
      else if (e.hiddenType >= 0) marked = s.stringFilter.iFeatureTypes != 0 && !(s.stringFilter.iFeatureTypes & (1 << e.hiddenType));
      else if (e.dockPosition) marked = position == e.dockPosition;
      // Undocking is an action and not a state, so its entry is only enabled or disabled.
      if (e.id != kUndockItem) mdlDialog_textPDMItemSetMark(menu, entry, marked ? 2 : 1);
      // The legacy dock entries are switched off while .NET docking manages the window.
      if (e.dockPosition) mdlDialog_textPDMItemSetEnabled(menu, entry, !s.iNETDockable);
      if (e.id == kUndockItem) mdlDialog_textPDMItemSetEnabled(menu, entry, docked && !s.iNETDockable);
    }
  }
  // The docking prompt is one setting of all drafting dialogs: each shows its mark.
  for (int i = 0; i < DRAFTDIALOG_COUNT; ++i)
    if (MSDialogP other = mdlDialog_find(DRAFTDIALOG_FIRST_ID + i, nullptr)) draftDialog_updateDockingPrompt(other);
  if (!menuBarOf(d)) return 0;
  // The items for the selected rows.
  int selected = 0;
  // Also gives the number of selected rows, which decides whether the feature's own flags are
  // shown.
  QVLIB_SYMBOLOGYFEATURE const* f = draftDialog_getFirstSelectedFeature(d, nullptr, &selected);
  draftDialog_updateByFeature(d, f, gSettings.dialog.draft.iActiveMenuType, selected);
  return 0;
}

// Kept apart from draftDialog_update, which calls it for every open drafting dialog; calling
// draftDialog_update there would recurse.
QV_EXPORT int draftDialog_updateDockingPrompt(MSDialogP d) {
  if (draftDialog_getIndex(d) < 0) return kError;
  const bool shown = gSettings.dialog.draft.docking.biPromptShowAgain != 0;
  for (DialogItem* holder : toolsHolders(d)) {
    PulldownMenuP menu = nullptr;
    int entry = -1;
    if (mdlDialog_menuBarFindItem(&menu, &entry, holder, RTYPE_PulldownMenu, kInterfaceMenu, kDockingPromptItem) == 0 && menu)
      mdlDialog_textPDMItemSetMark(menu, entry, shown ? 2 : 1);
  }
  return 0;
}

}  // extern "C"

namespace {

// The drafting dialogs' message log, opened once (at level 2) and kept open.
rt_FILE* dialogLog() {
  // Remembers the attempt and not the success, so a log that cannot be opened is not tried again
  // at each message.
  static bool opened = false;
  static rt_FILE* log = nullptr;
  if (!opened) {
    opened = true;
    log = comLog_openNamedLog(2, draftText::kDialogLogName);
  }
  return log;
}

std::u16string clockTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  // Writes into the local t and not into storage shared with other callers.
  localtime_r(&now, &t);
  char text[16] = {};
  std::strftime(text, sizeof text, "%H:%M:%S", &t);
  return rt::fromUtf8(text);
}

void handleDialog(DialogMessage* m);

}  // namespace

extern "C" {

// Each message is described in the dialog log before and after it is handled.
QV_EXPORT void draftHooks_dialog(DialogMessage* m) {
  rt_FILE* log = dialogLog();
  // Without a log the message is handled all the same and no description is built.
  if (!log) return handleDialog(m);
  WChar text[1024] = {};
  // Described before handling, since handling may change the message or end the dialog.
  qvDebug_buildDialogHookMessage(text, 1024, m);
  comLog_printToFileAlways(log, draftText::kFmtDialogLogBefore, clockTime().c_str(), text);
  handleDialog(m);
  comLog_printToFileAlways(log, draftText::kFmtDialogLogAfter, clockTime().c_str());
}

}  // extern "C"

namespace {

// Reacts to the life of a dialog's window: activation, docking, resizing and closing. The index is
// negative for a dialog without a slot, so each case that uses a record tests it first.
void handleDialog(DialogMessage* m) {
  m->msgUnderstood = true;
  const int index = draftDialog_getIndex(m->db);
  switch (m->messageType) {
    case DIALOG_MESSAGE_CREATE:
      // Added to the attributes already there, which stay.
      mdlDialog_attributesSet(m->db, mdlDialog_attributesGet(m->db) | kCreateAttributes);
      break;
    case DIALOG_MESSAGE_ACTIVATE:
      if (index >= 0) {
        draftDialog_setCurrentIndex(index);
        gSettings.dialog.draft.iActiveArrayIndex = index;
      }
      break;
    case DIALOG_MESSAGE_DOCKEDEXTENT: {
      // Docked at the top or bottom the record's docked height is kept; .NET docking its state.
      if (index < 0) break;
      DRAFT_DIALOG_SETTINGS const& s = gSettings.dialog.draft.dialog[index];
      const int position = m->u.dockedExtent.dockPosition;
      // A height of 0 means none was recorded, and the host's own proposal stands.
      if ((position == 3 || position == 4) && s.iDockHeight > 0)
        m->u.dockedExtent.height = mdlDialog_toPixels(m->db, s.iDockHeight);
      if (s.iNETDockable) mdlWindow_dockableSet(m->db, true);
      break;
    }
    case DIALOG_MESSAGE_POPUPMENU: {
      // A right click asks for the pop-up menu of what is under the pointer; any other such
      // button message takes the record's docked height as the one the docking key-ins use.
      auto& p = m->u.popupMenu;
      if (p.button == DIALOGMGR_POPUP_BUTTON && p.event == DIALOGMGR_POPUP_EVENT) {
        const UInt32 type = p.item ? p.item->type : 0;
        // Written into the message as the answer: the display menu over list or tree, the tools
        // menu over an icon, the general one elsewhere, an empty spot included.
        p.menuId = type == RTYPE_ListBox || type == RTYPE_Tree                       ? DRAFTMENU_POPUP_List
                   : type == RTYPE_PushButton || type == RTYPE_IconPopup ? DRAFTMENU_POPUP_Icon
                   : DRAFTMENU_POPUP_None;
      } else if (index >= 0) {
        gSettings.dialog.draft.iActiveDockHeight = gSettings.dialog.draft.dialog[index].iDockHeight;
      }
      break;
    }
    case DIALOG_MESSAGE_DOCKINGSTATE:
      // A dialog docked with .NET docking stays dockable; the parts follow the new state.
      if (index >= 0 && gSettings.dialog.draft.dialog[index].iNETDockable) mdlWindow_dockableSet(m->db, true);
      draftDialog_update(m->db);
      break;
    case DIALOG_MESSAGE_RESIZE: {
      // Moving a window changes no size, so the parts are left alone.
      if (index < 0 || m->u.resize.whichCorners == RESIZE_MOVE_ONLY) break;
      auto& r = m->u.resize;
      // At least 48 dialog units and at least 72 pixels: if 48 units come to 60 pixels, 72
      // applies. The result goes back into the message, so the window itself gets this width.
      r.newWidth = std::max({r.newWidth, mdlDialog_toPixels(m->db, 48), 72});
      DRAFT_DIALOG_SETTINGS& s = gSettings.dialog.draft.dialog[index];
      const bool docked = mdlWindow_dockStateGet(m->db) == WINDOW_DOCKSTATE_DOCKED;
      // A floating window holds the drawing-scale panel below the menu's own parts.
      const bool panel = !docked && mdlDialog_itemGetByTypeAndId(m->db, RTYPE_Container, TOOLSDRAWINGSCALE_ContainerId, 0);
      // The panel's height is taken off first, or the parts would be laid out in room they do not
      // have. A docked window has no panel to allow for.
      const int height = mdlDialog_toDCoord(m->db, r.newHeight) - (panel ? TOOLSDRAWINGSCALE_EmbeddedHeight : 0);
      followUserSize(s, docked, mdlDialog_toDCoord(m->db, r.newWidth), std::max(height, 0));
      draftDialog_resize(m->db, s.iWinWidth, s.iWinHeight, false);
      break;
    }
    case DIALOG_MESSAGE_DESTROY: {
      // Read before closeFor clears the slot, as the last step still needs it.
      QVLIB_SYMBOLOGYFEATURE* list = draftDialog_getFeatureList(index);
      if (index >= 0) {
        closeFor(index);
        draftDialog_setDialog(index, nullptr);
        // Only the current dialog resets the current index; closing another one leaves it alone.
        if (draftDialog_getCurrentIndex() == index) {
          draftDialog_setCurrentIndex(-1);
          gSettings.dialog.draft.iActiveArrayIndex = 0;
        }
      }
      // Asked after the slot was emptied, so the closing dialog does not count as open.
      if (!draftDialog_get(true)) draftDropdown_closeDialog();
      // A torn-off group goes back to its parent's menu.
      if (!gRebuilding && list && tornOff(list->parent)) {
        list->parent->flags &= ~FEATURE_FLAG_TornOff;
        // Queued, because this window is still being destroyed; the rebuild then shows the group
        // in its parent's menu.
        mdlDialog_cmdNumberQueue(false, mainCommandNumber(DRAFTOPT_CMD_Rebuild), nullptr, true);
      }
      break;
    }
    default:
      m->msgUnderstood = false;
  }
}

}  // namespace

extern "C" {

// Acts on a chosen menu entry. The message's x holds the feature id given when the entry was
// inserted, and y its position in the menu.
QV_EXPORT void draftHooks_pulldownButton(DialogItemMessage* m) {
  m->msgUnderstood = true;
  if (m->messageType != DITEM_MESSAGE_BUTTON) {
    m->msgUnderstood = false;
    return;
  }
  QVLIB_SYMBOLOGYFEATURE* tree = loadedTree();
  QVLIB_SYMBOLOGYFEATURE* f = feature_getById(tree, m->u.button.x);
  // An id no longer in the tree, as after a change of tables, does nothing.
  if (!f) return;
  auto& draft = gSettings.dialog.draft;
  if (!isGroup(f)) {
    draftDialog_draftFeature(m->db, tree, f);
    return;
  }
  draft.iActiveFeatureID = f->id;
  // A position stands for an edit action only in a sub-menu; anywhere else -1 leads to the default
  // case.
  const bool editMenu = m->dialogItemP && m->dialogItemP->id >= DRAFTMENU_FIRST_MENU_ID &&
                        dialogMgr_menuIsSubMenu(reinterpret_cast<PulldownMenuP>(m->dialogItemP->rawItemP->hostItem));
  switch (editMenu ? m->u.button.y : -1) {
    case 0:
      f->flags ^= FEATURE_FLAG_TornOff;
      break;
    case 1:
      // Takes the id as decimal text. It returns without reaching the rebuild below.
      draftDialog_setDropdownByIdOrSelection(rt::fromUtf8(std::to_string(f->id)).c_str(), 2, true);
      return;
    case 2:
      f->flags ^= FEATURE_FLAG_HiddenAlt;
      break;
    default:
      // A group entry that is not an edit action has only the drop-down to open; without the flag
      // nothing happens.
      if (f->flags & FEATURE_FLAG_Dropdown) draftDropdown_draft(m->db, f, draftDialog_getSettings(m->db));
      return;
  }
  // Reached after tearing off and hiding only. Queued and not called, because the rebuild closes
  // the dialog whose menu sent this message.
  mdlDialog_cmdNumberQueue(false, mainCommandNumber(DRAFTOPT_CMD_Rebuild), nullptr, true);
}

}  // extern "C"
