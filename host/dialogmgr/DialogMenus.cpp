// The dialog manager's menu calls: menus of a menu bar and the entries of a pull-down menu.
#include "host/dialogmgr/DialogMgr.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/dialog/DialogHost.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgrCalls.h"
#include "host/dialogmgr/DialogMgrInternal.h"
#include "host/dialogmgr/DialogRender.h"
#include "host/system/HostTasks.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_convert.h"

using namespace dlgmgr;

namespace {
// Menu bars and pop-up menus hold pull-down menus.
bool holdsMenus(Item const* it) {
  // Null gives false, so callers can pass the result of itemOf on unchecked and test both
  // conditions at once.
  return it && (it->di.type == RTYPE_MenuBar || it->di.type == RTYPE_PopupMenu);
}
}  // namespace

extern "C" {

// The handle returned is the address of the menu's item. menuOf compares it with the items of open
// dialogs and of the command window, so it stops being accepted once the menu or its dialog is
// gone.
PulldownMenuP mdlDialog_menuBarFindMenu(DialogItem* menuBar, UInt32 menuType, int menuId) {
  Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
  if (!holdsMenus(bar)) return nullptr;
  // Occurrence 0 takes the first match when several menus share a type and id.
  Item* m = findItem(bar->children, menuType, menuId, 0);
  return m ? asMenu(m) : nullptr;
}

int mdlDialog_menuBarMenuSetEnabled(DialogItem* menuBar, PulldownMenuP menu, BoolInt enabled) {
  Item* m = menuOf(menu);
  if (!menuBar || !m) return DIALOGMGR_ERROR;
  // Entries keep their own enabled flags; dialogMgr_pdmChoose tests both, so a disabled menu
  // blocks all its entries and enabling it brings back their former state.
  m->menuEnabled = enabled != 0;
  return 0;
}

int dialogMgr_menuBarRemoveMenu(DialogItem* menuBar, UInt32 menuType, int menuId) {
  Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
  if (!holdsMenus(bar)) return DIALOGMGR_ERROR;
  for (auto it = bar->children.begin(); it != bar->children.end(); ++it)
    if ((*it)->di.type == menuType && (*it)->di.id == menuId) {
      // Erasing destroys the menu item and invalidates the iterator, so the loop must end here; a
      // second menu with the same type and id stays.
      bar->children.erase(it);
      return 0;
    }
  return DIALOGMGR_ERROR;
}

// Searches the entries of the one menu named, without following submenu ids. The outputs are
// written only on a hit, and either may be null.
int mdlDialog_menuBarFindItem(PulldownMenuP* menu, int* entryIndex, DialogItem* menuBar, UInt32 menuType, int menuId,
                              int searchValue) {
  PulldownMenuP found = mdlDialog_menuBarFindMenu(menuBar, menuType, menuId);
  Item* m = menuOf(found);
  if (!m) return DIALOGMGR_ERROR;
  for (size_t k = 0; k < m->entries.size(); ++k) {
    // Separators can carry a value too, as mdlDialog_textPDMItemInsert stores one for them, so
    // they have to be skipped explicitly.
    if (!m->entries[k].separator && m->entries[k].value == searchValue) {
      if (menu) *menu = found;
      if (entryIndex) *entryIndex = static_cast<int>(k);
      return 0;
    }
  }
  return DIALOGMGR_ERROR;
}

namespace {
// The pointer leads into the menu's entry vector, so it must not be kept across an insertion,
// which can move the entries.
MenuEntry* entryOf(PulldownMenuP menu, int index) {
  Item* m = menuOf(menu);
  if (!m || index < 0 || static_cast<size_t>(index) >= m->entries.size()) return nullptr;
  return &m->entries[static_cast<size_t>(index)];
}
// A label's text and the mnemonic its "~" marks (0 when none).
void readLabel(WCharCP label, std::u16string& text, int& mnemonic) {
  text.clear();
  mnemonic = 0;
  for (WCharCP c = label; *c; ++c) {
    // The "~" is dropped and the next character is both remembered and, on the next pass, added to
    // the text: "Save ~As" gives "Save As" with mnemonic 'A'. With several marks the last one
    // wins. A "~" at the very end has nothing to mark and stays as text.
    if (*c == u'~' && c[1]) {
      mnemonic = c[1];
      continue;
    }
    text += *c;
  }
}
}  // namespace

int mdlDialog_textPDMItemSetEnabled(PulldownMenuP menu, int entryIndex, BoolInt enabled) {
  MenuEntry* e = entryOf(menu, entryIndex);
  if (!e) return DIALOGMGR_ERROR;
  e->enabled = enabled != 0;
  return 0;
}

int mdlDialog_textPDMItemSetLabel(PulldownMenuP menu, int entryIndex, WCharCP label) {
  MenuEntry* e = entryOf(menu, entryIndex);
  if (!e || !label) return DIALOGMGR_ERROR;
  return guarded([&] { readLabel(label, e->label, e->mnemonic); return 0; }, DIALOGMGR_ERROR);
}

int mdlDialog_textPDMItemSetMark(PulldownMenuP menu, int entryIndex, int markState) {
  MenuEntry* e = entryOf(menu, entryIndex);
  // Only 1 (unmarked) and 2 (marked) are accepted; 0 is refused rather than read as unmarked.
  if (!e || (markState != 1 && markState != 2)) return DIALOGMGR_ERROR;
  e->marked = markState == 2;
  return 0;
}

// An index of -1 or of the entry count appends. With three entries, -1 to 3 are valid, and 1 puts
// the new entry before the old second one. A null label makes a separator.
int mdlDialog_textPDMItemInsert(PulldownMenuP menu, int entryIndex, WCharCP label, int searchValue, int subMenuId) {
  Item* m = menuOf(menu);
  if (!m || entryIndex < -1 || entryIndex > static_cast<int>(m->entries.size())) return DIALOGMGR_ERROR;
  return guarded([&] {
    // The entry is completed before the vector is touched, so a failure while reading the label
    // leaves the menu as it was.
    MenuEntry e;
    if (!label) {
      e.separator = true;
    } else {
      readLabel(label, e.label, e.mnemonic);
    }
    e.value = searchValue;
    e.subMenu = subMenuId;
    auto at = entryIndex < 0 ? m->entries.end() : m->entries.begin() + entryIndex;
    m->entries.insert(at, e);
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_pdmEntryCount(PulldownMenuP menu) {
  Item* m = menuOf(menu);
  // A refused handle counts as empty, which lets callers loop over the count without a separate
  // check.
  return m ? static_cast<int>(m->entries.size()) : 0;
}

// A null label in the result is how a separator is told from an entry with empty text. The texts
// are passed as pointers into the entry's own strings, so use them before the menu changes.
BoolInt dialogMgr_pdmEntry(PulldownMenuP menu, int entryIndex, DialogMgrMenuEntry* out) {
  MenuEntry* e = entryOf(menu, entryIndex);
  if (!e || !out) return false;
  *out = DialogMgrMenuEntry{e->separator ? nullptr : e->label.c_str(), e->value, e->mnemonic, e->enabled, e->marked,
                            e->subMenu, e->icon, e->keyin.c_str(), e->command, e->task.c_str()};
  return true;
}

PulldownMenuP mdlDialog_menuBarInsertMenu(DialogItem* menuBar, int menuId, WCharCP label, int hookId,
                                          BoolInt subMenu) {
  Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
  if (!holdsMenus(bar)) return nullptr;
  return guarded([&]() -> PulldownMenuP {
    auto child = std::make_unique<Item>();
    child->dialog = bar->dialog;
    child->parent = bar;
    child->di.type = child->raw.type = RTYPE_PulldownMenu;
    child->di.id = child->raw.id = menuId;
    // The index is the count before the new menu is added: on a bar with two menus the new one
    // gets 2. sendItem copies it into each message.
    child->di.itemIndex = static_cast<Int32>(bar->children.size());
    child->di.rawItemP = &child->raw;
    child->raw.ownerDialogP = bar->raw.ownerDialogP;
    // itemOf needs both the owner dialog and this back pointer to get from the raw header to the
    // item.
    child->raw.hostItem = child.get();
    child->raw.itemRect = bar->raw.itemRect;
    // The label is kept as given, "~" included; only entry labels go through readLabel.
    child->label = label ? label : u"";
    child->hookId = hookId;
    child->subMenu = subMenu != 0;
    bar->children.push_back(std::move(child));
    // The local pointer is empty after the move, so the handle is taken from the vector. Items are
    // held by pointer, so earlier menu handles survive the vector's growth.
    return asMenu(bar->children.back().get());
  }, nullptr);
}

int mdlDialog_menuBarDeleteMenus(DialogItem* menuBar) {
  Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
  if (!holdsMenus(bar)) return DIALOGMGR_ERROR;
  bar->children.clear();
  return 0;
}

PulldownMenuP dialogMgr_menuBarMenuAt(DialogItem* menuBar, int index) {
  Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
  // Unlike the other bar calls, this one refuses pop-up menus.
  if (!bar || bar->di.type != RTYPE_MenuBar || index < 0 || static_cast<size_t>(index) >= bar->children.size())
    return nullptr;
  return asMenu(bar->children[static_cast<size_t>(index)].get());
}

BoolInt dialogMgr_menuIsSubMenu(PulldownMenuP menu) {
  Item* m = menuOf(menu);
  return m && m->subMenu;
}

WCharCP dialogMgr_menuLabel(PulldownMenuP menu) {
  Item* m = menuOf(menu);
  return m ? m->label.c_str() : nullptr;
}

int mdlDialog_textPDMItemSetIcon(PulldownMenuP menu, int entryIndex, int iconId) {
  MenuEntry* e = entryOf(menu, entryIndex);
  if (!e) return DIALOGMGR_ERROR;
  e->icon = iconId;
  return 0;
}

int mdlDialog_textPDMItemSetCommand(PulldownMenuP menu, int entryIndex, UInt64 commandNumber, WCharCP keyin) {
  MenuEntry* e = entryOf(menu, entryIndex);
  if (!e || e->separator) return DIALOGMGR_ERROR;
  return guarded([&] {
    e->command = commandNumber;
    e->keyin = keyin ? keyin : u"";
    // The current task is stored by name and looked up again when the entry is chosen. Command 0
    // stores no task, though the keyin is still kept.
    CharCP task = commandNumber ? hostTask_getName(hostTask_getCurrent()) : nullptr;
    e->task = task ? task : "";
    return 0;
  }, DIALOGMGR_ERROR);
}

int dialogMgr_menuBarLoadMenus(DialogItem* menuBar, Utf8CP menuFileText, Utf8CP* error) {
  static std::string why;
  auto refuse = [&](std::string reason) {
    // The reason is static so that the pointer given to the caller outlives the call; the next
    // refusal overwrites it.
    why = std::move(reason);
    if (error) *error = why.c_str();
    return DIALOGMGR_ERROR;
  };
  if (error) *error = nullptr;
  Item* bar = menuBar ? itemOf(menuBar->rawItemP) : nullptr;
  if (!holdsMenus(bar) || !menuFileText) return refuse("no menu bar or no menu file");
  try {
    const nlohmann::json file = nlohmann::json::parse(menuFileText);
    if (!file.is_object() || file.size() != 1 || !file.contains("menus"))
      return refuse("(top): expected an object with the one member \"menus\"");
    // The menus are read as those of a menu bar item of a dialog definition, so a menu file
    // takes exactly what a dialog's menu bar takes.
    const nlohmann::json definition = {
        {"extent", {0, 0, 600, 20}},
        {"items", {{{"type", "mBar"}, {"id", 1}, {"extent", {0, 0, 600, 14}}, {"menus", file["menus"]}}}}};
    // This dialog only serves as a reader: it never joins the open list, and its menus are moved
    // out before it is destroyed.
    Dialog read;
    std::string reason;
    if (!readDefinition(read, definition.dump(), reason)) {
      // The wrapper item is unknown to the caller, so a reason starting "items[0].menus[2]" is
      // reported as starting "menus[2]".
      const std::string prefix = "items[0].";
      return refuse(reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason);
    }
    std::vector<std::unique_ptr<Item>>& menus = read.items.at(0)->children;
    // All ids are checked before the first menu is moved, so a clash leaves the bar unchanged.
    for (size_t k = 0; k < menus.size(); ++k)
      if (findItem(bar->children, RTYPE_PulldownMenu, menus[k]->di.id, 0))
        return refuse("menus[" + std::to_string(k) + "].id: the menu bar has a menu of that id");
    // The menus still refer to the temporary dialog and its bar, so each is tied to the real ones
    // before it is handed over.
    for (auto& m : menus) {
      m->dialog = bar->dialog;
      m->parent = bar;
      m->di.itemIndex = static_cast<Int32>(bar->children.size());
      m->raw.ownerDialogP = bar->raw.ownerDialogP;
      m->raw.itemRect = bar->raw.itemRect;
      bar->children.push_back(std::move(m));
    }
    return 0;
  } catch (nlohmann::json::exception const& e) {
    return refuse(e.what());
  } catch (...) {
    return refuse("the menus cannot be added");
  }
}

int dialogMgr_pdmChoose(PulldownMenuP menu, int entryIndex) {
  Item* m = menuOf(menu);
  MenuEntry* e = entryOf(menu, entryIndex);
  if (!m || !e || e->separator || !e->enabled || !m->menuEnabled) return DIALOGMGR_ERROR;
  return guarded([&] {
    // The entry is read in full before the message goes out, because the hook may change the menu
    // and leave e dangling. For value 42 at index 3 the hook sees x 42 and y 3.
    int chosen[2] = {e->value, entryIndex};
    UInt64 command = e->command;
    const int named = e->task.empty() ? -1 : hostTask_find(e->task.c_str());
    sendItem(*m, DITEM_MESSAGE_BUTTON, [](DialogItemMessage& msg, void* p) {
      msg.u.button.buttonTrans = BUTTONTRANS_UP;
      msg.u.button.clickCount = 1;
      msg.u.button.x = static_cast<int*>(p)[0];   // the entry's search value
      msg.u.button.y = static_cast<int*>(p)[1];   // its index in the menu
    }, chosen);
    // The command goes to the task named by the entry if it is found, else to the dialog's task,
    // else to the current one. Command 0 queues nothing, so such an entry only sends the message.
    if (command) queueCommand(command, 0, named >= 0 ? named : m->dialog ? m->dialog->task : hostTask_getCurrent());
    return 0;
  }, DIALOGMGR_ERROR);
}

PulldownMenuP dialogMgr_popupMenuFind(MSDialogP db, int menuId) {
  Dialog* d = dialogOf(db);
  // Id 0 means that no menu was chosen, as dialogMgr_popupMenuRequest reports it.
  if (!d || menuId == 0) return nullptr;
  for (Item* it : allItems(*d))
    if (it->di.type == RTYPE_PopupMenu && it->di.id == menuId) return asMenu(it);
  return nullptr;
}

// The dialog hook is asked which pop-up menu to show, then the first entry with the search value
// is chosen as if the user had picked it.
int dialogMgr_popupMenuChoose(RawItemHdr* item, int x, int y, int searchValue) {
  int menuId = 0;
  if (!item || dialogMgr_popupMenuRequest(item, x, y, &menuId) != 0 || menuId == 0) return DIALOGMGR_ERROR;
  PulldownMenuP popup = dialogMgr_popupMenuFind(item->ownerDialogP, menuId);
  Item* holder = menuOf(popup);
  if (!holder) return DIALOGMGR_ERROR;
  // Its own entries first, then those of the pull-down menus it holds.
  std::vector<PulldownMenuP> menus{popup};
  for (auto& child : holder->children)
    if (child->di.type == RTYPE_PulldownMenu) menus.push_back(asMenu(child.get()));
  // The first match decides: if it is disabled, the call fails even when a later menu has an
  // enabled entry with the same value.
  for (PulldownMenuP menu : menus)
    for (int k = 0, n = dialogMgr_pdmEntryCount(menu); k < n; ++k) {
      DialogMgrMenuEntry e{};
      if (dialogMgr_pdmEntry(menu, k, &e) && e.label && e.searchValue == searchValue) return dialogMgr_pdmChoose(menu, k);
    }
  return DIALOGMGR_ERROR;
}

}  // extern "C"
