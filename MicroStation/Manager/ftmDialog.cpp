// ftmDialog: the Feature Table Manager dialog (22). Its list box shows the store's tables (rows
// marked locked or branded), its detail fields show gSettings.dialog.ftm.selected, and the
// update brings every item in line with the edit state, the selection and the privileges.
//
// Design notes — the dialog state:
// - edit state: 0 normal, 1 creating, 2 modifying, -1 passing from normal to modifying
//   (ftmDialog_setEditState; the create, modify and cancel commands move it);
// - update-blocked: while set the list box hook does not refresh the dialog;
// - the selection of the list box is copied into the manager's table list (biSelected of each
//   entry) on every update of the normal state.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/File/ftmIO.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Manager/ftmLinks.h"
#include "errorMsg/errorMsg.h"
#include "MicroStation/Manager/ftmDialog.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverTables.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "qvDB/qvDB.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvStringList/qvStringList.h"
#include <algorithm>
#include <vector>

namespace {

using qv::kError;
namespace T = ftmText;

// File-wide rather than per dialog, so the values outlive the dialog window. The ftmDialog_
// accessors below are how command code reads and moves them, and runManagerDialog puts editState
// back to 0 when the modal dialog returns.
struct DialogState {
  int editState = 0;
  bool blocked = false;
} gDialog;

// True when at least one bit of the mask is held, so a mask of several privileges would pass with
// just one of them.
bool has(uint32_t bit) { return (gSettings.currentUser.ulPrivileges & bit) != 0; }

// A variable counts as on when it is defined, not empty and does not start with '0'. "1" and "yes"
// are on; "0" and also "01" are off.
bool configOn(WCharCP name) {
  WString value;
  return mdlSystem_getCfgVar(&value, name) == 0 && value.c_str()[0] && value.c_str()[0] != u'0';
}

// Taking the array by reference lets N follow the field's real size, so a longer value is cut to N
// - 1 bytes and still terminated. A plain pointer does not compile here, which keeps a wrong size
// from being passed.
template <size_t N>
void setText(char (&field)[N], std::u16string const& value) {
  std::snprintf(field, N, "%s", hostText::toLocale(value).c_str());
}

// Returns -1 for an item the dialog does not have. show and enable skip that case, so the update
// code can name any item without checking for it first.
int indexOf(MSDialogP db, UInt32 type, int id) {
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, type, id, 0);
  return item ? item->itemIndex : -1;
}
void show(MSDialogP db, UInt32 type, int id, bool on) {
  const int i = indexOf(db, type, id);
  if (i >= 0) on ? mdlDialog_itemShow(db, i) : mdlDialog_itemHide(db, i);
}
void enable(MSDialogP db, UInt32 type, int id, bool on) {
  const int i = indexOf(db, type, id);
  if (i >= 0) mdlDialog_itemSetEnabledState(db, i, on, false);
}
void setButton(MSDialogP db, int id, bool visible, bool enabled) {
  show(db, RTYPE_PushButton, id, visible);
  enable(db, RTYPE_PushButton, id, enabled);
}

// The menu entries that follow privileges and prompt flags.
void setMenus(MSDialogP db, bool enabled) {
  DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, FTMDIALOG_MenuBar, 0);
  if (!bar) return;
  const bool edit = has(USERPRIV_EditFeatureTables);
  auto const& prompts = gSettings.tools.Prompts.Disabled;
  struct Entry {
    int menu, value;
    bool enabled;
    int mark;  // -1: no mark
  } const entries[] = {
      {30563, 32781, edit, -1}, {30563, 32782, edit, -1}, {30563, 32784, edit, -1},
      {30571, 32887, true, prompts.ConfirmFeatureTables != 0}, {30571, 32785, edit, prompts.SuggestedFeatures != 0},
      {30571, 32786, true, prompts.HTMLMergeCSS != 0}, {30571, 32888, true, prompts.MultiTableDelete != 0},
  };
  // An entry is enabled only if its own condition and the dialog's state both allow it: with
  // enabled false, during creating or modifying, all of them are greyed whatever the privileges.
  // The mark is set from the prompt's Disabled flag, and a mark of -1 leaves the entry's mark
  // untouched.
  for (Entry const& e : entries) {
    PulldownMenuP menu = nullptr;
    int index = -1;
    if (mdlDialog_menuBarFindItem(&menu, &index, bar, RTYPE_PulldownMenu, e.menu, e.value) != 0 || !menu) continue;
    mdlDialog_textPDMItemSetEnabled(menu, index, e.enabled && enabled);
    if (e.mark >= 0) mdlDialog_textPDMItemSetMark(menu, index, e.mark);
  }
  // This pass works on whole menus, with 0 as the entry value. What decides is whether the menu
  // pointer was filled in, not the returned status. Menu 30572 also needs the privilege to edit
  // feature tables.
  for (int id : {30563, 30571, 30572}) {
    PulldownMenuP menu = nullptr;
    int index = -1;
    if (mdlDialog_menuBarFindItem(&menu, &index, bar, RTYPE_PulldownMenu, id, 0) == 0 || menu)
      if (menu) mdlDialog_menuBarMenuSetEnabled(bar, menu, enabled && (id != 30572 || edit));
  }
}

// The store line and the branding line from the active design's branding.
void setStoreLines(FtmBranding const& brand) {
  auto& ftm = gSettings.dialog.ftm;
  auto const& login = gSettings.login;
  const bool native = login.Type == LOGINTYPE_Native;
  const std::u16string discipline = rt::fromLocale(login.Discipline), database = rt::fromLocale(login.cDatabaseNameA);
  WString line;
  if (native)
    line.Sprintf(T::kActiveDiscipline, discipline.c_str());
  else
    line.Sprintf(T::kActiveDatabase, database.c_str());
  std::u16string store = line.c_str(), branded;
  if (brand.branded) {
    const std::u16string active = native ? discipline : database;
    // The branding may carry a discipline name, a database name or both, and a case-insensitive
    // match of either with the active store counts as the same store.
    const bool same = !rt_wcsicmp(brand.discipline.c_str(), active.c_str()) ||
                      !rt_wcsicmp(brand.database.c_str(), active.c_str());
    WString s;
    if (same) {
      s.Sprintf(native ? T::kBrandedDiscipline : T::kBrandedDatabase, active.c_str());
      store = s.c_str();
      branded = brand.tableNames;
    } else {
      // For a foreign branding the name of the same kind as the active login is preferred, and the
      // other kind stands in when that one is empty.
      const std::u16string other = native ? (brand.discipline.empty() ? brand.database : brand.discipline)
                                          : (brand.database.empty() ? brand.discipline : brand.database);
      s.Sprintf(T::kBrandedWith, other.c_str());
      branded = std::u16string(s.c_str()) + u" " + brand.tableNames;
    }
  }
  // Cuts at a comma so that no table name is shown in part. With commas at positions 190 and 205,
  // rfind starting at 200 finds 190 and the text keeps its first 190 characters. Without a comma
  // in that range it is cut hard at 200.
  if (branded.size() > 200) {
    const size_t comma = branded.rfind(u',', 200);
    branded.resize(comma == std::u16string::npos ? 200 : comma);
  }
  setText(ftm.cDatabaseStringA, store);
  setText(ftm.cBrandedTablesStringA, branded);
}

// Copies the list box's selection into the manager's table list.
int copySelection(MSDialogP db) {
  // Returns the number of table entries marked, not the number of selected cells. Without a list
  // box or a table list it returns 0 and leaves the earlier marks as they are.
  DialogItem* item = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, FTMDIALOG_List, 0);
  StringListP rows = item ? mdlDialog_listBoxGetStrListP(item->rawItemP) : nullptr;
  QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
  if (!rows || !list) return 0;
  // The marks are cleared first so that a table deselected since the last update loses its mark.
  // The walk starts at list->next because the head node carries no entry.
  for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) static_cast<FeatureTableEntry*>(n->data)->selectedMark = 0;
  int selected = 0;
  for (std::u16string const& name : ftmManager::selectedNames(item->rawItemP)) {
    FeatureTableEntry* e = ftm_findTableByName(list, name.c_str());
    // A name without an entry is passed over, and an entry already marked is not counted twice.
    if (!e || e->selectedMark) continue;
    e->selectedMark = 1;
    ++selected;
  }
  return selected;
}

// The login type picks the source of the rows: dictionary files in the active discipline's folder
// for a native login, the server's tables otherwise. Both get the same locked, branded and
// disallowed names and the same sort order, so callers need not know which store is active.
void fillRows(StringListP rows, WCharCP locked, WCharCP branded) {
  auto const& login = gSettings.login;
  const std::u16string disallowed = rt::fromLocale(gSettings.config.cDisallowedTableNamesP);
  if (login.Type == LOGINTYPE_Native) {
    fDict_copyFilesToSLP(rows, locked, branded, disallowed.c_str(), gSettings.dialog.ftm.orderBy,
                         disciplines_getFolder(), rt::fromLocale(login.Discipline).c_str());
    return;
  }
  server_copyTablesToSLP(rows, locked, branded, disallowed.c_str(), gSettings.dialog.ftm.orderBy);
}


// Disables the rows of tables the workspace does not allow, for users who may not edit tables.
void limitRows(RawItemHdr* item, StringListP rows) {
  const std::u16string allowed = rt::fromLocale(gSettings.config.cAllowedTableNamesP);
  // An empty list of allowed tables means no restriction, not that nothing is allowed.
  if (has(USERPRIV_EditFeatureTables) || allowed.empty()) return;
  const int n = mdlStringList_size(rows);
  // All rows are disabled first and the allowed ones enabled again one by one. The test on n keeps
  // an empty list from asking for the range 0 to -1.
  if (n > 0) mdlDialog_listBoxEnableCells(item, 0, n - 1, 0, -1, false, false);
  for (int i = 0; i < n; ++i) {
    WCharCP text = nullptr;
    if (mdlStringList_getMember(&text, nullptr, rows, i) == 0 && text &&
        qvStringAsList_isMember(allowed.c_str(), text, u",", u" ", true))
      mdlDialog_listBoxEnableCells(item, i, i, 0, -1, true, false);
  }
}

}  // namespace

namespace ftmManager {

// The arguments are not checked against the format, so they must match its specifiers exactly;
// pass a u16string as its c_str().
std::u16string format(const char16_t* fmt, ...) {
  WString s;
  va_list args;
  va_start(args, fmt);
  s.VSprintf(fmt, args);
  va_end(args);
  return s.c_str();
}

// Compares without regard to case and returns the first match, or -1 when the name is not there or
// rows is null.
int rowOfName(StringList* rows, std::u16string const& name) {
  for (int i = 0, n = rows ? mdlStringList_size(rows) : 0; i < n; ++i) {
    WCharCP text = nullptr;
    if (mdlStringList_getMember(&text, nullptr, rows, i) == 0 && text && !rt_wcsicmp(text, name.c_str())) return i;
  }
  return -1;
}

// Returns copies of the names, so the result stays valid after the list box's rows are replaced;
// ftmDialog_recreateListBox depends on that.
std::vector<std::u16string> selectedNames(RawItemHdr* listBox) {
  std::vector<std::u16string> out;
  StringListP rows = listBox ? mdlDialog_listBoxGetStrListP(listBox) : nullptr;
  if (!rows) return out;
  int count = 0;
  Point2d* cells = nullptr;
  mdlDialog_listBoxGetSelections(&count, &cells, listBox);
  for (int i = 0; i < count; ++i) {
    WCharCP text = nullptr;
    if (mdlStringList_getMember(&text, nullptr, rows, cells[i].y) != 0 || !text) continue;
    // The selection comes as cells, with the row in y, so a row selected across several columns
    // appears several times. Only the first occurrence of a name is kept, compared without case.
    bool seen = false;
    for (auto const& o : out) seen = seen || !rt_wcsicmp(o.c_str(), text);
    if (!seen) out.emplace_back(text);
  }
  // The host allocates the array of cells and the caller has to free it, with the host's own
  // function.
  dlmSystem_mdlFree(cells);
  return out;
}

}  // namespace ftmManager

extern "C" {

QV_EXPORT MSDialogP ftmDialog_find(void) { return mdlDialog_find(FTMDIALOG_Id, nullptr); }

QV_EXPORT RawItemHdr* ftmDialog_getListBox(void) {
  MSDialogP db = ftmDialog_find();
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, FTMDIALOG_List, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

// Builds the list from the marks in the table list, not from the list box, so it reflects the last
// copySelection. Two marked tables Kerbs and Signs give "Kerbs,Signs" and a count of 2. The string
// comes from the host's allocator and the caller must free it with dlmSystem_mdlFree.
QV_EXPORT int ftmDialog_getSelectionsString(WCharP* names, int* count, QVLIB_LINKEDLISTNODE* list) {
  if (count) *count = 0;
  if (!names || !list || !ftmDialog_find()) return kError;
  std::u16string text;
  int n = 0;
  for (QVLIB_LINKEDLISTNODE* node = list->next; node; node = node->next) {
    auto* e = static_cast<FeatureTableEntry*>(node->data);
    if (!e || !e->selectedMark) continue;
    text += (text.empty() ? u"" : u",") + rt::fromLocale(e->name);
    ++n;
  }
  if (count) *count = n;
  // An empty selection is reported as an error with a count of 0, and *names is not written, so
  // callers must check the status before using or freeing it.
  if (!n) return kError;
  *names = static_cast<WCharP>(dlmSystem_mdlMalloc((text.size() + 1) * sizeof(WChar)));
  if (!*names) return kError;
  std::copy(text.begin(), text.end(), *names);
  (*names)[text.size()] = 0;
  return 0;
}

// A plain flag, not a counter: the first release ends the block however many times it was set.
// ftmDialog_updateDialog releases it itself, so a block set before calling that function in the
// normal state is gone afterwards.
QV_EXPORT void ftmDialog_blockUpdate(bool flag) { gDialog.blocked = flag; }
QV_EXPORT bool ftmDialog_isUpdateBlocked(void) { return gDialog.blocked; }
QV_EXPORT int ftmDialog_getEditState(void) { return gDialog.editState; }
// Only stores the state. The buttons, list and menus follow at the next ftmDialog_updateDialog.
QV_EXPORT void ftmDialog_setEditState(int state) { gDialog.editState = state; }

QV_EXPORT int ftmDialog_recreateListBox(RawItemHdr* listBox, WCharCP lockedTables, WCharCP brandedTables) {
  if (!listBox) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The names must be read before the new rows are set, because the old rows holding them are
    // destroyed then. Selection is restored by name, since row numbers can shift when tables are
    // added, removed or sorted differently.
    const std::vector<std::u16string> selected = ftmManager::selectedNames(listBox);
    StringListP rows = mdlStringList_create(0, FTM_ROW_INFO_FIELDS);
    if (!rows) return kError;
    fillRows(rows, lockedTables, brandedTables);
    mdlDialog_listBoxSetStrListP(listBox, rows, 1);  // the list box destroys the old rows
    mdlDialog_listBoxNRowsChanged(listBox);
    // Works on cells of the list box, so it has to come after the box has received the new rows.
    limitRows(listBox, rows);
    int top = 0;
    for (size_t i = 0; i < selected.size(); ++i) {
      const int r = ftmManager::rowOfName(rows, selected[i]);
      // A table that no longer exists silently drops out of the selection. If it was the first
      // selected one, the list scrolls to row 0, because only the first name sets the top row.
      if (r < 0) continue;
      mdlDialog_listBoxSelectCells(listBox, r, r, 0, -1, true, false);
      if (i == 0) top = r;
    }
    mdlDialog_listBoxSetTopRow(listBox, top);
    return 0;
  });
}

// With a null db only the text fields in gSettings are refreshed: the store and branding lines and
// the string of selected dictionary versions. With rebuildList the rows are read again from the
// store; otherwise only the items around them change.
QV_EXPORT int ftmDialog_updateDialog(MSDialogP db, bool rebuildList) {
  return rt::guarded(0, [&]() -> int {
    auto& ftm = gSettings.dialog.ftm;
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    const bool versioning = configOn(T::kUseDictVersioningVariable);
    const bool zurezu = gSettings.config.bSupportZurezu != 0;
    const bool manage = ftmDialog_isManageMode();
    const bool edit = has(USERPRIV_EditFeatureTables);
    FtmBranding brand;
    ftm_readBranding(&brand);
    setStoreLines(brand);
    if (db) {
      // Branding items.
      bool brandShown = false;
      const bool autoBrandShown = has(USERPRIV_BrandNewFile) && gSettings.config.bBrandingAuto && !manage;
      // Everything about branding starts hidden and each privilege then reveals its part. The
      // privilege to brand new files shows Unbrand but leaves it disabled; only the privilege to
      // modify branding, handled after it, enables Unbrand, and then only for a branded file.
      setButton(db, FTMDIALOG_Brand, false, false);
      setButton(db, FTMDIALOG_Unbrand, false, false);
      show(db, RTYPE_ToggleButton, FTMDIALOG_AutoBrand, false);
      if (has(USERPRIV_BrandNewFile)) {
        setButton(db, FTMDIALOG_Brand, true, !brand.branded);
        setButton(db, FTMDIALOG_Unbrand, true, false);
        show(db, RTYPE_ToggleButton, FTMDIALOG_AutoBrand, autoBrandShown);
        enable(db, RTYPE_ToggleButton, FTMDIALOG_AutoBrand, !brand.branded || has(USERPRIV_ModifyBranding));
        brandShown = true;
      }
      if (has(USERPRIV_ModifyBranding)) {
        setButton(db, FTMDIALOG_Unbrand, true, brand.branded);
        brandShown = true;
      }
      DialogItem* listItem = mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, FTMDIALOG_List, 0);
      const int state = gDialog.editState;
      // State -1 takes the normal branch too, so the selected table's values are loaded into
      // ftm.selected before modifying begins. In states 1 and 2 that structure holds what the user
      // is typing and must not be cleared or refilled.
      if (state == 0 || state == -1) {
        ftm.selected = {};
        setMenus(db, true);
        if (DialogItem* create = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, FTMDIALOG_Create, 0)) {
          mdlDialog_itemSetLabel(db, create->itemIndex, T::kCreateLabel);
          mdlDialog_pushButtonSetDefault(create->rawItemP, false);
        }
        setButton(db, FTMDIALOG_Create, edit && manage, edit && manage);
        enable(db, RTYPE_ListBox, FTMDIALOG_List, true);
        setButton(db, FTMDIALOG_CancelEdit, false, false);
        show(db, RTYPE_PushButton, FTMDIALOG_Open, true);
        show(db, RTYPE_PushButton, FTMDIALOG_CloseButton, true);
        show(db, RTYPE_PushButton, FTMDIALOG_Caches, true);
        if (DialogItem* open = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, FTMDIALOG_Open, 0))
          mdlDialog_pushButtonSetDefault(open->rawItemP, true);
        // The list gives up rows when branding items are shown. In manage mode that is 13 instead
        // of 15. Otherwise it is 13 with the branding buttons alone, 12 when the auto-brand toggle
        // is shown too, and 15 with neither.
        int rowsShown = 12;
        if (manage)
          rowsShown = brandShown ? 13 : 15;
        else
          rowsShown = brandShown && !autoBrandShown ? 13 : (brandShown ? 12 : 15);
        if (listItem) mdlDialog_listBoxSetVisibleRows(listItem->rawItemP, rowsShown);

        // Replacing rows and selecting cells can send state changes to the list box hook, which
        // would call this function again from within itself. The block holds until the rows are in
        // place.
        ftmDialog_blockUpdate(true);
        const int selected = copySelection(db);
        ftm.iNumSelected = selected;
        if (rebuildList && listItem) {
          // The locked names are passed on only for users who may lock tables; for others the list
          // is built without them.
          const std::u16string locked =
              has(USERPRIV_LockFeatureTables) ? rt::fromLocale(gSettings.currentUser.cLockedFeatureTablesA) : u"";
          ftmDialog_recreateListBox(listItem->rawItemP, locked.c_str(), brand.tableNames.c_str());
        }
        ftmDialog_blockUpdate(false);

        // Several tables share one set of details: their names joined and their feature counts
        // added, so tables of 40 and 25 features show 65. Delete is hidden here, while Modify
        // stays available in manage mode.
        if (selected >= 2) {
          setButton(db, FTMDIALOG_Html, true, true);
          show(db, RTYPE_PushButton, FTMDIALOG_Modify, edit && manage);
          show(db, RTYPE_PushButton, FTMDIALOG_Delete, false);
          show(db, RTYPE_Text, FTMDIALOG_Zurezu, false);
          std::u16string names;
          int total = 0;
          for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
            auto* e = static_cast<FeatureTableEntry*>(n->data);
            if (!e->selectedMark) continue;
            const std::u16string name = rt::fromLocale(e->name);
            // A name that would bring the text to 512 characters is left out whole, but its
            // features still count in the total.
            if (names.size() + name.size() + 1 < 512) names += (names.empty() ? u"" : u",") + name;
            total += e->featureCount;
          }
          setText(ftm.selected.cShortNameA, ftmManager::cutAtComma(names, 64));
          ftm.selected.iNumFeatures = total;
        } else {
          show(db, RTYPE_PushButton, FTMDIALOG_Html, true);
          show(db, RTYPE_PushButton, FTMDIALOG_Modify, edit && manage);
          show(db, RTYPE_PushButton, FTMDIALOG_Delete, edit && manage);
          // At most one entry is marked here. With none, ftm.selected stays as cleared above and
          // the detail fields show empty.
          for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
            if (static_cast<FeatureTableEntry*>(n->data)->selectedMark)
              ftm_entryToSelected(static_cast<FeatureTableEntry*>(n->data), &ftm.selected);
          show(db, RTYPE_Text, FTMDIALOG_Zurezu, zurezu);
        }
        for (int id : {int(FTMDIALOG_Open), int(FTMDIALOG_Modify), int(FTMDIALOG_Delete), int(FTMDIALOG_Html)})
          enable(db, RTYPE_PushButton, id, selected > 0);
      } else {
        // While creating or modifying, the Create button doubles as the confirm button and becomes
        // the default in place of Open. The list is disabled so that the selection cannot change
        // under the form.
        if (DialogItem* create = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, FTMDIALOG_Create, 0)) {
          mdlDialog_itemSetLabel(db, create->itemIndex, T::kConfirmLabel);
          mdlDialog_pushButtonSetDefault(create->rawItemP, true);
        }
        enable(db, RTYPE_ListBox, FTMDIALOG_List, false);
        for (int id : {int(FTMDIALOG_CloseButton), int(FTMDIALOG_Open), int(FTMDIALOG_Modify), int(FTMDIALOG_Delete),
                       int(FTMDIALOG_Html), int(FTMDIALOG_Brand), int(FTMDIALOG_Unbrand), int(FTMDIALOG_Caches)})
          show(db, RTYPE_PushButton, id, false);
        show(db, RTYPE_ToggleButton, FTMDIALOG_AutoBrand, false);
        setButton(db, FTMDIALOG_CancelEdit, true, true);
        setMenus(db, false);
      }
      show(db, RTYPE_ToggleButton, FTMDIALOG_AutoRevision, manage && (state == 0 || state == -1));
      show(db, RTYPE_Text, FTMDIALOG_Version, versioning);
      // Must come after ftm.selected and the store lines are filled, since this is what brings the
      // items in line with those fields.
      mdlDialog_itemsSynch(db);
    }
    ftm_buildSelectedDictVersString(list, ftm.cSelectedDictsA, sizeof ftm.cSelectedDictsA);
    return 0;
  });
}

QV_EXPORT void ftmHooks_listBox(DialogItemMessage* m) {
  if (!m) return;
  m->msgUnderstood = true;
  RawItemHdr* item = m->dialogItemP ? m->dialogItemP->rawItemP : nullptr;
  switch (m->messageType) {
    // Fills the list before the dialog is shown and selects the tables from the last used list of
    // short names. For users who may lock tables, rows with a nonzero info[2], the lock mark, are
    // selected as well. The first selected row becomes the top row.
    case DITEM_MESSAGE_CREATE: {
      if (!item) break;
      StringListP rows = mdlStringList_create(0, FTM_ROW_INFO_FIELDS);
      FtmBranding brand;
      ftm_readBranding(&brand);
      const std::u16string locked =
          has(USERPRIV_LockFeatureTables) ? rt::fromLocale(gSettings.currentUser.cLockedFeatureTablesA) : u"";
      fillRows(rows, locked.c_str(), brand.tableNames.c_str());
      mdlDialog_listBoxSetStrListP(item, rows, 1);
      mdlDialog_listBoxNRowsChanged(item);
      limitRows(item, rows);
      const std::u16string last = rt::fromLocale(gSettings.dialog.feature.cLastShortNameListA);
      int top = -1;
      for (int i = 0, n = mdlStringList_size(rows); i < n; ++i) {
        WCharCP text = nullptr;
        int64_t* info = nullptr;
        if (mdlStringList_getMember(&text, &info, rows, i) != 0 || !text) continue;
        const bool marked = has(USERPRIV_LockFeatureTables) && info && info[2] != 0;
        if (marked || (!last.empty() && qvStringAsList_isMember(last.c_str(), text, u",", u" ", true))) {
          mdlDialog_listBoxSelectCells(item, i, i, 0, -1, true, false);
          if (top < 0) top = i;
        }
      }
      mdlDialog_listBoxSetTopRow(item, top < 0 ? 0 : top);
      break;
    }
    case DITEM_MESSAGE_DESTROY:  // the list box owns its rows and destroys them
      break;
    // A double click on a row does what pressing Open does, so the open command has a single path.
    case DITEM_MESSAGE_BUTTON:
      if (m->u.button.clickCount == 2)
        if (DialogItem* open = mdlDialog_itemGetByTypeAndId(m->db, RTYPE_PushButton, FTMDIALOG_Open, 0))
          mdlDialog_pushButtonActivate(open->rawItemP);
      break;
    case DITEM_MESSAGE_STATECHANGED:
      // This is where the update block takes effect: selection changes made by
      // ftmDialog_updateDialog itself are ignored, those of the user refresh the details and
      // buttons.
      if (!ftmDialog_isUpdateBlocked()) ftmDialog_updateDialog(m->db, false);
      break;
    // The title is replaced only when one has been set. The rows were filled at creation, so the
    // update need not rebuild them.
    case DITEM_MESSAGE_INIT:
      if (*ftmDialog_getTitle()) mdlWindow_titleSet(m->db, ftmDialog_getTitle());
      ftmDialog_updateDialog(m->db, false);
      break;
    default:
      m->msgUnderstood = false;
  }
}

QV_EXPORT void ftmHooks_generic(DialogMessage* m) {
  if (!m) return;
  m->msgUnderstood = m->messageType == DIALOG_MESSAGE_INIT;
}

QV_EXPORT void ftmHooks_syncComboBox(DialogItemMessage* m) {
  if (!m) return;
  m->msgUnderstood = true;
  RawItemHdr* item = m->dialogItemP ? m->dialogItemP->rawItemP : nullptr;
  switch (m->messageType) {
    case DITEM_MESSAGE_CREATE: {
      if (!item) break;
      StringListP names = mdlStringList_create(0, 1);
      std::u16string patterns;
      for (std::u16string const& dir : ftmManager::splitNames(rt::fromLocale(gSettings.config.cFiledsnDirP))) {
        std::u16string d = dir;
        if (!d.empty() && d.back() != u'\\' && d.back() != u'/') d += u'\\';
        patterns += (patterns.empty() ? u"" : u";") + d + u"*.dsn";
      }
      WChar current[256] = {0};
      qvDB_getActiveDatabase(current);
      // The empty list made above serves when no folder is configured. Otherwise it has to be
      // destroyed before the pointer is reused for the list built from the files, or it would
      // leak.
      if (!patterns.empty()) {
        mdlStringList_destroy(names);
        names = nullptr;
        qvStringList_createFromPath(&names, patterns.c_str(), current, true);
      }
      mdlDialog_comboBoxSetStrListP(item, names, 1);
      auto& sync = gSettings.dialog.ftm.sync;
      const std::string active = hostText::toLocale(current);
      // The active database fills only blank fields, so a source or destination chosen earlier is
      // kept when the dialog opens again.
      if (!sync.cSourceDatabaseA[0]) std::snprintf(sync.cSourceDatabaseA, sizeof sync.cSourceDatabaseA, "%s", active.c_str());
      if (!sync.cDestDatabaseA[0]) std::snprintf(sync.cDestDatabaseA, sizeof sync.cDestDatabaseA, "%s", active.c_str());
      mdlDialog_itemsSynch(m->db);
      break;
    }
    case DITEM_MESSAGE_DESTROY:  // the combo box owns its list and destroys it
    case DITEM_MESSAGE_STATECHANGED:
    case DITEM_MESSAGE_INIT:
      break;
    default:
      m->msgUnderstood = false;
  }
}

// The target is cleared first, so nothing of the table shown before remains. If either pointer is
// null, nothing is changed.
QV_EXPORT void ftm_entryToSelected(const FeatureTableEntry* e, FTM_SELECTED* s) {
  if (!e || !s) return;
  *s = {};
  std::snprintf(s->cShortNameA, sizeof s->cShortNameA, "%s", e->name);
  std::snprintf(s->cDescrA, sizeof s->cDescrA, "%s", e->description);
  std::snprintf(s->cCreatedA, sizeof s->cCreatedA, "%s", e->created);
  std::snprintf(s->cModifiedA, sizeof s->cModifiedA, "%s", e->modified);
  std::snprintf(s->cCacheCreatedA, sizeof s->cCacheCreatedA, "%s", e->cacheCreated);
  std::snprintf(s->cVersionA, sizeof s->cVersionA, "%s", e->versionText);
  std::snprintf(s->cIsZUREZUA, sizeof s->cIsZUREZUA, "%s", e->zurezuText);
  s->iNumFeatures = e->featureCount;
  s->iMajorVersion = e->majorVersion;
  s->iMinorVersion = e->minorVersion;
  s->iIsZUREZU = e->zurezu;
  s->biLocked = e->lockedMark;
  s->biModified = e->modifiedMark;
  s->biSelected = e->selectedMark;
}

// The reverse of ftm_entryToSelected except for the locked, modified and selected marks, which the
// entry keeps as they were. The entry is not cleared first.
QV_EXPORT void ftm_selectedToEntry(const FTM_SELECTED* s, FeatureTableEntry* e) {
  if (!e || !s) return;
  std::snprintf(e->name, sizeof e->name, "%s", s->cShortNameA);
  std::snprintf(e->description, sizeof e->description, "%s", s->cDescrA);
  std::snprintf(e->created, sizeof e->created, "%s", s->cCreatedA);
  std::snprintf(e->modified, sizeof e->modified, "%s", s->cModifiedA);
  std::snprintf(e->cacheCreated, sizeof e->cacheCreated, "%.*s", int(sizeof e->cacheCreated - 1), s->cCacheCreatedA);
  std::snprintf(e->versionText, sizeof e->versionText, "%s", s->cVersionA);
  std::snprintf(e->zurezuText, sizeof e->zurezuText, "%s", s->cIsZUREZUA);
  e->featureCount = s->iNumFeatures;
  e->majorVersion = s->iMajorVersion;
  e->minorVersion = s->iMinorVersion;
  e->zurezu = s->iIsZUREZU;
}

}  // extern "C"

// The version question of a write-back (dialog 60) and the manager dialog of the selection step.
namespace {
// On entry major and minor hold the proposed version, on return the one left in the dialog. The
// result is the button that ended the dialog, or OK when the dialog cannot be opened. It borrows
// ftm.selected to exchange values with the dialog and so overwrites the details held there.
int askVersion(FeatureTableEntry* entry, int* major, int* minor) {
  auto& sel = gSettings.dialog.ftm.selected;
  int oldMajor = 0, oldMinor = 0;  // the last saved version (the entry's text is not rewritten yet)
  fDict_splitDictVersion(rt::fromLocale(entry->versionText).c_str(), &oldMajor, &oldMinor);
  sel = {};
  std::snprintf(sel.cShortNameA, sizeof sel.cShortNameA, "%s", entry->name);
  std::snprintf(sel.cDescrA, sizeof sel.cDescrA, "%s", entry->description);
  std::snprintf(sel.cModifiedA, sizeof sel.cModifiedA, "%s", entry->modified);
  sel.iMajorVersion = *major;
  sel.iMinorVersion = *minor;
  int action = ACTIONBUTTON_OK;
  for (;;) {
    // Reset on every round, so that a dialog that closes without setting an answer counts as
    // cancelled and not as the previous round's button.
    action = ACTIONBUTTON_CANCEL;
    if (mdlDialog_openModal(&action, nullptr, FTMDIALOG_VersionId) != 0) return ACTIONBUTTON_OK;  // accepts as is
    *major = sel.iMajorVersion;
    *minor = sel.iMinorVersion;
    // With 2.3 saved last, 2.4 and 3.0 are raised, 2.3 is the same and 1.9 is smaller. The minor
    // number counts only when the major numbers are equal. The same version passes without a
    // question when automatic revision is off.
    const bool raised = *major > oldMajor || (*major == oldMajor && *minor > oldMinor);
    const bool same = *major == oldMajor && *minor == oldMinor;
    if (raised || (same && !gSettings.dialog.ftm.iAutoIncrementRevision)) return action;
    if (errorMsg_logMessage(same ? T::kVersionSame : T::kVersionSmaller, DIALOGID_MsgBoxYesNo,
                            MessageBoxIconType_Warning, false) == ACTIONBUTTON_YES)
      return action;
    // Unless the user insists with Yes, the dialog opens again with the next minor version
    // proposed: 2.4 after 2.3.
    sel.iMajorVersion = oldMajor;
    sel.iMinorVersion = oldMinor + 1;
  }
}

int runManagerDialog(int* answer) {
  int action = ACTIONBUTTON_CANCEL;
  const int status = mdlDialog_openModal(&action, nullptr, FTMDIALOG_Id);
  if (answer) *answer = action;
  // The dialog can be closed in the middle of creating or modifying; without this reset the next
  // opening would start in that state, with the list disabled.
  gDialog.editState = 0;
  return status;
}
// Does nothing while the manager dialog is not open, so branding code can call it at any time.
void refreshAfterBranding(bool rebuild) {
  if (MSDialogP db = ftmDialog_find()) ftmDialog_updateDialog(db, rebuild);
}
}  // namespace

// What this file hands over when the plug-in loads (ftmLinks.h).
FtmDialogRunner ftmDialog_modalRunner() { return &runManagerDialog; }
FtmDialogRefresh ftmDialog_brandingRefresh() { return &refreshAfterBranding; }
FtmIOVersionAsker ftmDialog_versionAsker() { return &askVersion; }
