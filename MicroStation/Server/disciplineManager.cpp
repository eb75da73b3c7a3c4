// disciplineManager: the discipline manager dialog and its key-ins (see disciplineManager.h).
//
// The record of the manager: its mode (0 feature, 1 reporting disciplines), set by
// disciplineDialog_initManager when the manager opens; the list and the active discipline are
// read from the settings each time the list is built, so a re-read of the folders or File DSN
// lists shows at the next rebuild. The list box owns nothing: the hook destroys the model with
// the dialog.
#include "MicroStation/Server/disciplineManager.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplineDialog.h"
#include "MicroStation/Server/disciplineManage.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/standards.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvDialog/qvDialogItem.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Server/serverText.h"

using qv::kError;

namespace {

// Returns a reference into the shared dialog record, not a copy. Every helper below asks it
// afresh, so a mode written to the record takes effect at the next call.
int& mode() { return disciplineDialog_getRecord()->mode; }

using serverText::wide;

bool isAdministrator() { return (gSettings.currentUser.ulPrivileges & USERPRIV_Administrator) != 0; }

// The mode's folder, File DSN list and active discipline (256 bytes).
std::u16string searchFolder() {
  // The reporting folder comes from the configuration settings, the feature folder from the
  // disciplines module. A null feature folder becomes an empty string, because constructing a
  // std::u16string from null is undefined.
  return mode() == DISCIPLINEMANAGE_ModeReporting ? wide(gSettings.config.cReportDisciplinesDirA)
                                                 : std::u16string(disciplines_getFolder() ? disciplines_getFolder() : u"");
}
std::u16string fileDsnList() {
  const char* list = mode() == DISCIPLINEMANAGE_ModeReporting ? gSettings.config.cReportFiledsnDirP
                                                             : gSettings.config.cFiledsnDirP;
  // An unset list gives an empty string, so callers can use c_str() without a null test.
  return list ? rt::fromUtf8(list) : std::u16string();
}
// Hands out the live settings buffer of the current mode. A change to the log-in's discipline
// therefore shows in the next list built in feature mode, and callers must not free the pointer.
char* activeDiscipline() {
  return mode() == DISCIPLINEMANAGE_ModeReporting ? gSettings.dialog.report.cDatabaseNameA : gSettings.login.Discipline;
}

// Null when the dialog is closed or has no such item. Callers take that as "nothing to do", which
// lets the rebuild run without first checking that the manager is open.
RawItemHdr* listBox(MSDialogP db) {
  DialogItem* item = db ? mdlDialog_itemGetByTypeAndId(db, RTYPE_ListBox, DISCIPLINEMANAGER_List, 0) : nullptr;
  return item ? item->rawItemP : nullptr;
}

// Builds the list from the current mode's folder, File DSNs and active discipline, then brings the
// buttons in line with the selection that is left. With the manager closed both steps do nothing.
void rebuild() {
  if (RawItemHdr* raw = listBox(disciplineDialog_getManagerDialogP()))
    disciplineDialog_rebuildListModel(raw, searchFolder().c_str(), nullptr, activeDiscipline(), nullptr, nullptr,
                                      fileDsnList().c_str());
  disciplineDialog_updateMgr(disciplineDialog_getManagerDialogP());
}

void queue(unsigned command) { mdlDialog_cmdNumberQueue(0, mainCommandNumber(command), nullptr, 1); }

// The log-in's own feature discipline: disconnected, and the log-in offered again (with the new
// name after a rename, none after a delete).
void reconnect(const std::u16string& name, const char* newName) {
  // Only the feature discipline of the log-in itself matters here: in reporting mode, or when
  // another discipline was changed, the connection stays as it is.
  if (mode() != DISCIPLINEMANAGE_ModeFeature || wide(gSettings.login.Discipline) != name) return;
  queue(DISCIPLINEMANAGER_CMD_Disconnect);
  // Clearing the whole buffer and copying at most one byte less than its size keeps the name
  // terminated, even when newName is too long. An empty newName leaves the buffer all zero. The
  // sizeof relies on the field being an array.
  std::memset(gSettings.login.Discipline, 0, sizeof gSettings.login.Discipline);
  std::strncpy(gSettings.login.Discipline, newName, sizeof gSettings.login.Discipline - 1);
  queue(DISCIPLINEMANAGER_CMD_Connect);
}

}  // namespace

// The selected row's name and storage type; false without a selection.
bool disciplineManager::selected(std::u16string& name, int& storage, int* rowOut) {
  RawItemHdr* raw = listBox(disciplineDialog_getManagerDialogP());
  ListModelP model = raw ? mdlDialog_listBoxGetListModelP(raw) : nullptr;
  BoolInt found = false;
  int row = -1, column = -1;
  // Starting from row and column -1, the search yields the first selected cell. A failed call, no
  // selection or a negative row all count as no selection.
  if (!model || mdlDialog_listBoxGetNextSelection(&found, &row, &column, raw) != 0 || !found || row < 0) return false;
  WCharCP value = nullptr;
  mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, row, 0), &value);
  if (!value || !*value) return false;
  // The text is copied out of the cell, so callers may go on using the name after a rebuild has
  // replaced the rows.
  name = value;
  if (rowOut) *rowOut = row;
  storage = disciplines_getStorageTypeFromListModelRow(model, row);
  // A row without a valid storage type also gives false, though name and rowOut are already filled
  // in by then. Callers may rely on the outputs only when the result is true.
  return storage >= 0;
}

extern "C" {

// The dialog is looked up by its id on each call and no pointer is kept, so null reliably means
// that the manager is not open.
QV_EXPORT MSDialogP disciplineDialog_getManagerDialogP(void) { return mdlDialog_find(DISCIPLINEADMIN_ManagerDialog, nullptr); }

QV_EXPORT int disciplineDialog_initManager(int newMode) {
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  // Any value other than reporting falls back to feature, so the record never holds a third mode.
  // This must come first, as the folder, list and active discipline fetched below all depend on
  // the mode.
  r->mode = newMode == DISCIPLINEMANAGE_ModeReporting ? DISCIPLINEMANAGE_ModeReporting : DISCIPLINEMANAGE_ModeFeature;
  r->featureMode = r->mode == DISCIPLINEMANAGE_ModeFeature;
  // The record stores bare pointers into these strings, so they have to outlive the call.
  // Assigning them again may move their text, which is why the record's pointers are set anew each
  // time.
  static std::u16string folder, list;
  folder = searchFolder();
  list = fileDsnList();
  r->searchFolder = folder.c_str();
  r->fileDsnList = list.c_str();
  r->activeDiscipline = activeDiscipline();
  r->lockedList = nullptr;
  r->spare = nullptr;
  return 0;
}

QV_EXPORT void disciplineDialog_setDefaults(void) {
  DisciplineDialogRecord* r = disciplineDialog_getRecord();
  *r = DisciplineDialogRecord{};
  // The reset above zeroes the record, which means feature mode, so the flag is set to agree with
  // it.
  r->featureMode = 1;
  // Zero would pass for a storage type, since a selected row accepts 0 and up; -1 stands for none.
  r->fixedStorageType = -1;
  r->chosenStorageType = 1;
}
QV_EXPORT void disciplineDialog_resetForTests(void) { disciplineDialog_setDefaults(); }

QV_EXPORT int disciplineDialog_rebuildListModel(RawItemHdr* raw, WCharCP folder, const char* lockedList, char* active,
                                      int* storageType, void* ignored, WCharCP dsnList) {
  if (!raw || !mdlDialog_listBoxGetListModelP(raw)) return kError;
  return rt::guarded(kError, [&]() -> int {
    BoolInt found = false;
    int row = -1, column = -1;
    // The selection is read before the model is detached, as it could not be found afterwards.
    mdlDialog_listBoxGetNextSelection(&found, &row, &column, raw);
    ListModelP model = mdlDialog_listBoxGetListModelP(raw);
    // The list box lets go of the model while its rows are rebuilt, so it cannot draw from a
    // half-built or replaced one.
    mdlDialog_listBoxSetListModelP(raw, nullptr, 2);
    const int status = disciplines_buildListModel(&model, rt::toLocale(folder ? folder : u"").c_str(), lockedList,
                                                  active, storageType, ignored, dsnList);
    // If the builder leaves no model, an empty one with two columns takes its place, so the list
    // box and the row count below always have one to work on.
    if (!model) model = mdlListModel_create(2);
    mdlDialog_listBoxSetListModelP(raw, model, 2);
    mdlDialog_listBoxNRowsChanged(raw);
    if (found && row >= 0) {
      const int rows = mdlListModel_getRowCount(model);
      if (rows > 0) {
        // The selection is kept by position, not by name. With five rows and row 4 selected, a
        // delete leaves four rows; 4 is out of range, so row 0 is selected. Row 1 would stay row
        // 1.
        const int keep = row < rows ? row : 0;
        mdlDialog_listBoxSelectCells(raw, keep, keep, 0, column < 0 ? 0 : column, true, false);
      }
    }
    // The builder's status goes back to the caller, though the list box has received a model
    // whatever the status was.
    return status;
  });
}

QV_EXPORT int disciplineDialog_refreshManager(void) {
  MSDialogP db = disciplineDialog_getManagerDialogP();
  if (!db) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The settings are read again first, because the rebuild takes its folder and File DSN list
    // from them.
    discipline_rereadConfigVariables();
    rebuild();
    return 0;
  });
}

// For the manager it sets the menu mark and enables the controls by privilege and selection.
// Another dialog is merely synchronised, and null is ignored, so callers can pass the result of
// the lookup unchecked.
QV_EXPORT int disciplineDialog_updateMgr(MSDialogP db) {
  if (!db || mdlDialog_getId(db) != DISCIPLINEADMIN_ManagerDialog) {
    if (db) mdlDialog_itemsSynch(db);
    return 0;
  }
  rt::guarded([&] {
    std::u16string name;
    int storage = -1;
    const bool admin = isAdministrator(), row = disciplineManager::selected(name, storage);
    // The Options menu's mark: the offer of a new configuration file is switched off.
    if (DialogItem* bar = mdlDialog_itemGetByTypeAndId(db, RTYPE_MenuBar, DISCIPLINEMANAGER_MenuBar, 0)) {
      PulldownMenuP menu = nullptr;
      int entry = -1;
      if (mdlDialog_menuBarFindItem(&menu, &entry, bar, RTYPE_PulldownMenu, DISCIPLINEMANAGER_OptionsMenu,
                                    DISCIPLINEMANAGER_NoNewConfig) == 0 &&
          menu)
        mdlDialog_textPDMItemSetMark(menu, entry, gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig ? 2 : 1);
    }
    qvDialog_itemEnable(db, DISCIPLINEMANAGER_List, RTYPE_ListBox, admin);
    qvDialog_itemEnable(db, DISCIPLINEMANAGER_New, RTYPE_PushButton, admin);
    // These three act on a row, so they need a selection as well as the privilege: an
    // administrator with nothing selected can use the list and New, but not Delete, Rename or
    // Settings.
    for (int id : {DISCIPLINEMANAGER_Delete, DISCIPLINEMANAGER_Rename, DISCIPLINEMANAGER_Settings})
      qvDialog_itemEnable(db, id, RTYPE_PushButton, admin && row);
    mdlDialog_itemsSynch(db);
  });
  return 0;
}

// One hook serves several dialogs and routes each message by dialog id. Messages are marked as
// understood up front, and the branches that don't handle one take the mark back.
QV_EXPORT void disciplineHooks_generic(DialogItemMessage* m) {
  if (!m || !m->dialogItemP) return;
  rt::guarded([&] {
    m->msgUnderstood = true;
    if (mdlDialog_getId(m->db) == DISCIPLINEDIALOG_New) {
      disciplineDialog_newDialogItem(m);
      return;
    }
    if (mdlDialog_getId(m->db) == DISCIPLINEDIALOG_Settings) {
      disciplineDialog_settingsItem(m);
      return;
    }
    RawItemHdr* raw = m->dialogItemP->rawItemP;
    const bool list = m->dialogItemP->id == DISCIPLINEMANAGER_List;
    switch (m->messageType) {
      case DITEM_MESSAGE_CREATE:
        if (list) {
          ListModelP model = nullptr;
          int activeStorage = -1;
          disciplines_buildListModel(&model, rt::toLocale(searchFolder()).c_str(), nullptr, activeDiscipline(), &activeStorage,
                                     nullptr, fileDsnList().c_str());
          if (!model) model = mdlListModel_create(2);
          mdlDialog_listBoxSetListModelP(raw, model, 2);
          // The active discipline's row is selected: of the rows of that name (a folder and a File
          // DSN may share one), the one of the storage type the list reported.
          const std::u16string active = wide(activeDiscipline());
          int chosen = -1;
          for (int r = 0, n = mdlListModel_getRowCount(model); r < n; ++r) {
            WCharCP value = nullptr;
            mdlListCell_getStringValue(mdlListModel_getCellAtIndexes(model, r, 0), &value);
            if (!value || active != value) continue;
            // The first row of the name is the fallback if no storage type matches. With the name
            // in rows 2 and 5 and the reported type in row 5, chosen goes from 2 to 5; without a
            // match it stays 2.
            if (chosen < 0) chosen = r;
            if (disciplines_getStorageTypeFromListModelRow(model, r) == activeStorage) {
              chosen = r;
              break;
            }
          }
          if (chosen >= 0) mdlDialog_listBoxSelectCells(raw, chosen, chosen, 0, 0, true, false);
          mdlDialog_listBoxSetTopRow(raw, 0);
          // Runs after the selection is made, since the row buttons depend on it.
          disciplineDialog_updateMgr(m->db);
        }
        break;
      case DITEM_MESSAGE_DESTROY:
        if (list)
          if (ListModelP model = mdlDialog_listBoxGetListModelP(raw)) {
            // Detached before it is destroyed, so the list box never points to a freed model.
            mdlDialog_listBoxSetListModelP(raw, nullptr, 2);
            mdlListModel_destroy(model, true);
          }
        break;
      case DITEM_MESSAGE_BUTTON:
        // A double click acts on the release of the second click and queues the Settings command;
        // other button messages are passed back as not understood.
        if (list && m->u.button.clickCount == 2 && m->u.button.buttonTrans == BUTTONTRANS_UP)
          queue(DISCIPLINEMANAGER_CMD_Settings);
        else
          m->msgUnderstood = false;
        break;
      case DITEM_MESSAGE_STATECHANGED:
        if (list) {
          disciplineDialog_updateMgr(m->db);
        } else if (m->dialogItemP->id == DISCIPLINEMANAGER_ModeFeature || m->dialogItemP->id == DISCIPLINEMANAGER_ModeReporting) {
          // The mode radio buttons stored the new mode: its folder, File DSNs and list.
          disciplineDialog_initManager(mode());
          rebuild();
        } else {
          m->msgUnderstood = false;
        }
        break;
      case DITEM_MESSAGE_FOCUSIN:
        disciplineDialog_settingsItem(m);
        break;
      default:
        m->msgUnderstood = false;
    }
  });
}

QV_EXPORT void cmd_quorvex_disciplines_manager(WCharCP unparsed) {
  if (!server_requireAdministrator()) return;
  rt::guarded([&] {
    // Only the exact report argument selects reporting; a missing or different argument means
    // feature.
    const int wanted = unparsed && std::u16string(unparsed) == serverMessages::kManagerReportArgument
                           ? DISCIPLINEMANAGE_ModeReporting
                           : DISCIPLINEMANAGE_ModeFeature;
    if (MSDialogP open = disciplineDialog_getManagerDialogP()) {
      // A manager already open in the wanted mode is refreshed in place. For the other mode it is
      // closed and opened again below.
      if (wanted == mode()) {
        disciplineDialog_refreshManager();
        return;
      }
      mdlDialog_closeDialog(open);
    }
    discipline_rereadConfigVariables();
    // The mode must be in the record before the dialog opens, because the list box builds its rows
    // from it when it is created.
    disciplineDialog_initManager(wanted);
    disciplineDialog_publish();
    MSDialogP db = mdlDialog_open(nullptr, DISCIPLINEADMIN_ManagerDialog);
    if (!db) return;
    WString title;
    title.Sprintf(serverMessages::kManagerTitle, wide(gSettings.login.cStandardA).c_str());
    mdlWindow_titleSet(db, title.c_str());
    disciplineDialog_updateMgr(db);
  });
}

QV_EXPORT void cmd_quorvex_disciplines_new(WCharCP) {
  if (!server_requireAdministrator() || !disciplineDialog_getManagerDialogP()) return;
  rt::guarded([&] {
    char name[256] = {}, copyFrom[256] = {};
    std::u16string row;
    int storage = -1;
    if (disciplineManager::selected(row, storage)) {
      WString proposed;
      proposed.Sprintf(serverMessages::kManagerProposedName, row.c_str());
      std::snprintf(name, sizeof name, "%s", rt::toLocale(proposed.str()).c_str());
      std::snprintf(copyFrom, sizeof copyFrom, "%s", rt::toLocale(row).c_str());
    }
    // Without a selected row there is no discipline to copy from, so null is passed instead of an
    // empty name. The list is rebuilt only when the prompt returns 0, while the buttons are
    // updated either way.
    if (disciplineFile_promptForNew(name, copyFrom, copyFrom[0] ? copyFrom : nullptr,
                                    wide(gSettings.adminState.cDefaultDisciplineCfgA).c_str(), searchFolder().c_str(),
                                    mode(), nullptr) == 0)
      rebuild();
    disciplineDialog_updateMgr(disciplineDialog_getManagerDialogP());
  });
}

QV_EXPORT void cmd_quorvex_disciplines_delete(WCharCP) {
  if (!server_requireAdministrator() || !disciplineDialog_getManagerDialogP()) return;
  rt::guarded([&] {
    std::u16string name;
    int storage = -1;
    if (!disciplineManager::selected(name, storage)) return;
    // A result other than 0 ends the command with the list and the log-in untouched.
    if (disciplineFile_delete(wide(gSettings.login.cStandardA).c_str(), name.c_str(), mode(), storage, true) != 0) return;
    // Comes before the rebuild: if the log-in's own discipline was deleted, its name is cleared
    // first and the new list is built without it as the active one.
    reconnect(name, "");
    rebuild();
  });
}

QV_EXPORT void cmd_quorvex_disciplines_rename(WCharCP) {
  if (!server_requireAdministrator() || !disciplineDialog_getManagerDialogP()) return;
  rt::guarded([&] {
    std::u16string name;
    int storage = -1;
    if (!disciplineManager::selected(name, storage)) return;
    char buffer[256] = {};
    std::snprintf(buffer, sizeof buffer, "%s", rt::toLocale(name).c_str());
    // The buffer goes in with the old name and comes back with the new one. A failure or an
    // unchanged name leaves nothing to update.
    if (disciplineFile_rename(buffer, rt::toLocale(name).c_str(), mode(), storage) != 0 || wide(buffer) == name) return;
    discipline_rereadConfigVariables();
    // The old name is compared with the log-in's discipline and the new one replaces it, so the
    // rebuild that follows is given the new name as active.
    reconnect(name, buffer);
    rebuild();
  });
}

QV_EXPORT void cmd_quorvex_disciplines_save(WCharCP) {
  // The manager closes only when the changed settings pages (if any) were saved.
  if (disciplineFile_saveChanges() == 0)
    if (MSDialogP db = disciplineDialog_getManagerDialogP()) mdlDialog_closeDialog(db);
}

QV_EXPORT void cmd_quorvex_disciplines_close(WCharCP) {
  if (MSDialogP db = disciplineDialog_getManagerDialogP()) mdlDialog_closeDialog(db);
}

}  // extern "C"
