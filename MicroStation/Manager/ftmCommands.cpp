// ftmCommands: the Feature Table Manager's commands (group 0x0312, rows in
// ftmCommands.h): create or confirm, cancel, modify, delete, open, brand and
// unbrand, cache files, synchronise, the prompt toggles and the list order. Most run inside the
// modal dialog 22 and do nothing when it is not open; those that change tables need the edit
// rights (tools_allowFeatureEdit).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/handOver.h"
#include "MicroStation/Common/userProfile.h"
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Draft/draftDialog.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/FTE/fteListEditor.h"
#include "MicroStation/FTE/fteReport.h"
#include "MicroStation/File/ftm.h"
#include "MicroStation/File/ftmTexts.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Import/importDialogs.h"
#include "MicroStation/Manager/ftmDialog.h"
#include "MicroStation/Manager/ftmManager.h"
#include "MicroStation/Manager/ftmManagerInternal.h"
#include "MicroStation/Server/serverTables.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "MicroStation/Common/loginState.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/FileDialog.h"
#include "host/file/mdlFile.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "host/output/MessageCenter.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_trim.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "qvTime/qvTime.h"

namespace {

using qv::kError;
namespace T = ftmText;
constexpr int kPromptId = -1304;

// True when at least one of the bits in the mask is set, so a mask that combines two privileges is
// met by either of them. Test them separately where both are required.
bool has(uint32_t bit) { return (gSettings.currentUser.ulPrivileges & bit) != 0; }
// This and the three helpers below build a new string on every call. A pointer from c_str() on the
// result lives only until the end of the full statement, which is enough for a call argument; keep
// the string in a variable when the pointer is needed longer.
std::u16string locked() { return rt::fromLocale(gSettings.currentUser.cLockedFeatureTablesA); }
std::u16string database() { return rt::fromLocale(gSettings.login.cDatabaseNameA); }
std::u16string discipline() { return rt::fromLocale(gSettings.login.Discipline); }
std::u16string fullName() { return rt::fromLocale(gSettings.currentUser.cFullNameA); }
// Decides in the delete command between removing a table's file and asking the server, and in the
// rename branch whether caches are dropped.
bool native() { return gSettings.login.Type == LOGINTYPE_Native; }

// Does nothing while the dialog is closed, so commands that also work without it, such as the
// prompt toggles, can call it freely. The flag is handed on to ftmDialog_updateDialog unchanged.
void update(bool rebuild) {
  if (MSDialogP db = ftmDialog_find()) ftmDialog_updateDialog(db, rebuild);
}

// Reads the store's list into the manager's table list again.
void rereadList() {
  // The read also stores the new count in iNumTables. A caller that needs the count from before a
  // change has to save it first, as the delete command does. FeatureTableEntry pointers taken from
  // this list should not be used across the call.
  QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
  if (!list) return;
  // An unreadable store leaves the list empty, which the dialog shows.
  (void)ftm_readFeatureTableList(list, &gSettings.dialog.ftm.iNumTables, locked().c_str(), database().c_str(),
                                 rt::fromLocale(gSettings.config.cFiledsnDirP).c_str(), discipline().c_str(),
                                 rt::fromLocale(gSettings.config.cDisallowedTableNamesP).c_str());
}

// The names of the selected rows of the list box.
std::vector<std::u16string> selectedRows() { return ftmManager::selectedNames(ftmDialog_getListBox()); }

// Clears the selection of all rows first and then selects the row that carries the name. When no
// row has the name the list ends up with nothing selected. The row is looked up in the strings the
// box shows now, so the box must be rebuilt before this is called for a new or renamed table.
void selectOnly(std::u16string const& name) {
  RawItemHdr* box = ftmDialog_getListBox();
  StringListP rows = box ? mdlDialog_listBoxGetStrListP(box) : nullptr;
  if (!rows) return;
  const int n = mdlStringList_size(rows);
  // With an empty list the last row would be -1, so the clearing is skipped.
  if (n > 0) mdlDialog_listBoxSelectCells(box, 0, n - 1, 0, -1, false, false);
  const int r = ftmManager::rowOfName(rows, name);
  if (r >= 0) {
    mdlDialog_listBoxSelectCells(box, r, r, 0, -1, true, false);
    mdlDialog_listBoxSetTopRow(box, r);
  }
}

// Unloads a table from the loaded dictionary and the opened-tables list.
void unloadTable(std::u16string const& name) {
  // A table can be present in two ways: with a node in the opened-tables list, or only as a root
  // in the loaded tree. The tree is searched by table name only when no node was found.
  FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
  if (QVLIB_LINKEDLISTNODE* node = ftm_findTableNodeByName(model->loadedTables, name.c_str())) {
    auto* e = static_cast<FeatureTableEntry*>(node->data);
    // The features go before the node, because the root is reached through the entry that the node
    // holds.
    if (e && e->root) featureTable_destroyChain(&model->loadedTree, e->root);
    qvList_deleteNode(node, nullptr);
  } else if (QVLIB_SYMBOLOGYFEATURE* root = featureTable_findByTableName(model->loadedTree, name.c_str(), false)) {
    featureTable_destroyChain(&model->loadedTree, root);
  }
}

// Any nonzero value counts as set and becomes 0, and 0 becomes 1. The flags passed in sit under
// Prompts.Disabled, so 1 means that the question is no longer asked.
void togglePrompt(int32_t& flag) {
  flag = flag ? 0 : 1;
  update(false);
}

}  // namespace

extern "C" {

// --- create, confirm, cancel, modify ---------------------------------------------------------------

QV_EXPORT void cmd_0x03120100(WCharCP) {
  // One command serves as both the Create button and the OK of the form, told apart by the edit
  // state. Normal asks how to start and opens the form as Creating; ToModify opens it without
  // asking; Creating and Modifying check the name, settle a clash, write the table and return to
  // Normal.
  rt::guarded([&] {
    MSDialogP db = ftmDialog_find();
    if (!db || !tools_allowFeatureEdit()) return;
    auto& sel = gSettings.dialog.ftm.selected;
    // Read once, so all branches below judge the state the command was started in, even though
    // ftmDialog_setEditState changes it on the way.
    const int state = ftmDialog_getEditState();
    if (state == FTMEDIT_Normal || state == FTMEDIT_ToModify) {
      // With ToModify no question is asked and option stays 0, so the form starts blank. The
      // modify command, which sets that state, puts the table's own values back afterwards.
      int option = 0, zurezuToggle = 0;
      if (state == FTMEDIT_Normal) {
        const int answer = qvDialogMsgBox_radioOKCancel(
            &option, &zurezuToggle, T::kCreateTitle, T::kCreateQuestion, T::kCreateBlank, T::kCreateFromDict, nullptr,
            nullptr, gSettings.config.bSupportZurezu ? T::kCreateZurezu : nullptr, kPromptId);
        if (answer != ACTIONBUTTON_OK) {
          ftmDialog_updateDialog(db, true);
          return;
        }
      }
      // The toggle counts only where the question was asked; the box offers it only when the
      // configuration supports it.
      const bool zurezu = zurezuToggle != 0 && state == FTMEDIT_Normal;
      int status = 0;
      // Option 1 is the second choice of the box, reading the values from a dictionary file.
      // Option 0 starts with a cleared form and the version text made from 0 and 0.
      if (option == 1) {
        FeatureTableEntry entry{};
        status = ftm_createTableFromDict(&entry, nullptr);
        if (status == 0) ftm_entryToSelected(&entry, &sel);
      } else {
        sel = {};
        std::snprintf(sel.cVersionA, sizeof sel.cVersionA, T::kVersionFormat, 0, 0);
      }
      // The flag is kept as a number and as text. Both are set here, after either way of filling
      // the form, because each way replaces the earlier contents; setting them sooner would lose
      // the user's choice.
      sel.iIsZUREZU = zurezu ? 1 : 0;
      std::snprintf(sel.cIsZUREZUA, sizeof sel.cIsZUREZUA, "%s", zurezu ? T::kZurezuTrue : T::kZurezuFalse);
      // If reading the dictionary failed the state stays as it was, and the update below shows the
      // dialog without opening the form.
      if (status == 0) ftmDialog_setEditState(FTMEDIT_Creating);
      ftmDialog_updateDialog(db, true);
      return;
    }

    // The OK of the form.
    if (!sel.cShortNameA[0]) {
      errorMsg_logMessage(state == FTMEDIT_Creating ? T::kNameNeededCreate : T::kNameNeededModify, DIALOGID_MsgBoxLarge,
                          MessageBoxIconType_Information, true);
      return;
    }
    // A copy of the typed name in wide characters. It is used for the checks, the write and the
    // final selection, so it does not depend on the form's buffer, which the dialog updates may
    // change.
    std::u16string name = rt::fromLocale(sel.cShortNameA);
    WChar message[FTM_MESSAGE_CHARS] = {0};
    // The check writes its reason into message, and that text is what the user sees. The form
    // stays open with its contents, so the name can be corrected and OK pressed again.
    if (!ftm_isValidTableName(name.c_str(), rt::fromLocale(gSettings.config.cDisallowedTableNamesP).c_str(), message)) {
      errorMsg_logMessage(message, DIALOGID_MsgBox, MessageBoxIconType_Critical, true);
      return;
    }
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    // The old name of a table being modified is not kept in the form; it is the first selected row
    // of the list. The selection must therefore still stand on that table when OK is pressed.
    const std::vector<std::u16string> oldRows = selectedRows();
    const std::u16string oldName = oldRows.empty() ? u"" : oldRows.front();
    FeatureTableEntry* clash = ftm_findTableByName(list, name.c_str());
    // Modifying a table under its own name is no clash.
    if (clash && state == FTMEDIT_Modifying && !rt_wcsicmp(oldName.c_str(), name.c_str())) clash = nullptr;
    if (clash && (state == FTMEDIT_Creating || !std::strcmp(clash->description, sel.cDescrA))) {
      WString text;
      text.Sprintf(T::kNameClash, name.c_str());
      // Option 0 moves the existing table to a free name and carries on, option 1 returns to the
      // form to type another name, and option 2 gives up the whole edit. Closing the box without
      // OK acts like option 1.
      int option = 0;
      if (qvDialogMsgBox_radioOKCancel(&option, nullptr, T::kCreateTitle, text.c_str(), T::kClashRename,
                                       T::kClashOtherName, T::kClashCancel, nullptr, nullptr, kPromptId) !=
              ACTIONBUTTON_OK ||
          option == 1)
        return;
      if (option == 2) {
        // Queues the cancel command, cmd_0x03120600, instead of calling it, so the form is cleared
        // only after this command has returned.
        mdlDialog_cmdNumberQueue(false, 0x0312060000000000ull, nullptr, false);
        return;
      }
      WChar freeName[FTM_NAME_CHARS] = {0};
      // When no free name can be found the command ends here, before anything has been written.
      if (ftm_getFreeTableName(freeName, name.c_str(), list) != 0) return;
      // Taken before the rename, because the cache is deleted under the old name further down and
      // the entry may carry the new name by then.
      const std::u16string clashName = rt::fromLocale(clash->name);
      // Remembers whether the features were in memory before the rename. If they were not, a root
      // found afterwards was read by the rename and has to be freed; a root that was there before
      // belongs to the list and must stay.
      QVLIB_SYMBOLOGYFEATURE* const loaded = clash->root;
      const int renamed =
          ftm_renameFeatureTable(clash, clash->root, freeName, clashName.c_str(), rt::fromLocale(clash->description).c_str());
      if (!loaded && clash->root) featureTable_destroyList(&clash->root);  // the copy the rename read
      // The new table is written only if the old one has really moved out of the way; otherwise
      // both would claim the same name.
      if (renamed != 0) return;
      // A cache left behind is refused by its modified date.
      (void)fileDict_deleteCache(database().c_str(), discipline().c_str(), gSettings.login.Type, clashName.c_str(),
                                 false);
    }
    int status = 0;
    if (state == FTMEDIT_Creating) {
      // One time is taken for both stamps, so a new table without dates gets the same created and
      // modified time.
      const std::u16string now = qvMisc_getAsciiTime();
      char createdBy[129] = {0}, createdDate[FTM_STAMP_CHARS] = {0}, modifiedBy[129] = {0},
           modifiedDate[FTM_STAMP_CHARS] = {0};
      // Completes one stamp in two forms: the text in the form's field and its user and date
      // parts. A filled field is split into the parts; an empty one gets a text of the current
      // time and full name. Parts still empty then take the same defaults. For example, a field
      // that yields a user but no date keeps that user and gets the current time. The user buffer
      // must hold 129 characters and the date buffer FTM_STAMP_CHARS, as those sizes are fixed in
      // the code.
      auto stamp = [&](char* field, size_t size, char* user, char* date) {
        if (field[0]) {
          ftm_splitCreateString(user, date, field);
        } else {
          std::snprintf(field, size, T::kStampFormat, hostText::toLocale(now).c_str(),
                        hostText::toLocale(fullName()).c_str());
        }
        if (!user[0]) std::snprintf(user, 129, "%s", hostText::toLocale(fullName()).c_str());
        if (!date[0]) std::snprintf(date, FTM_STAMP_CHARS, "%s", hostText::toLocale(now).c_str());
      };
      stamp(sel.cCreatedA, sizeof sel.cCreatedA, createdBy, createdDate);
      stamp(sel.cModifiedA, sizeof sel.cModifiedA, modifiedBy, modifiedDate);
      FeatureTableEntry entry{};
      // Copied only after both stamps are done, so the entry carries the completed created and
      // modified texts.
      ftm_selectedToEntry(&sel, &entry);
      status = ftm_createAndExportNewFeatureTable(&entry, rt::fromLocale(createdBy).c_str(), rt::fromLocale(createdDate).c_str(),
                                                  rt::fromLocale(modifiedBy).c_str(), rt::fromLocale(modifiedDate).c_str(),
                                                  fullName().c_str(), database().c_str(), discipline().c_str());
    } else {
      // The rename works on the entry in the manager's list where there is one. If the old name is
      // not found there, an entry filled from the form takes its place.
      FeatureTableEntry* target = ftm_findTableByName(list, oldName.c_str());
      FeatureTableEntry form{};
      ftm_selectedToEntry(&sel, &form);
      FeatureTableEntry* entry = target ? target : &form;
      // As in the clash case above, features that were not loaded before the rename are freed
      // after it.
      QVLIB_SYMBOLOGYFEATURE* const loaded = entry->root;
      status = ftm_renameFeatureTable(entry, entry->root, name.c_str(), oldName.c_str(), rt::fromLocale(sel.cDescrA).c_str());
      if (!loaded && entry->root) featureTable_destroyList(&entry->root);  // the copy the rename read
      // Caches under both names are dropped: the old name no longer has a table, and a file under
      // the new name could stem from an earlier table of that name.
      if (status == 0 && !native()) {
        // A cache left behind is refused by its modified date.
        (void)fileDict_deleteCache(database().c_str(), discipline().c_str(), gSettings.login.Type, oldName.c_str(),
                                   false);
        // A cache left behind is refused by its modified date.
        (void)fileDict_deleteCache(database().c_str(), discipline().c_str(), gSettings.login.Type, name.c_str(), false);
      }
    }
    // After a failed write the edit state and the form are kept, so the user can change the input
    // and try again without typing it all anew.
    if (status != 0) return;
    ftmDialog_setEditState(FTMEDIT_Normal);
    // The order matters: the list is read from the store, the box is rebuilt from it, and only
    // then can the row with the new name be found and selected. The last update shows the dialog
    // for that selection.
    rereadList();
    ftmDialog_updateDialog(db, true);
    selectOnly(name);
    ftmDialog_updateDialog(db, false);
  });
}

QV_EXPORT void cmd_0x03120600(WCharCP) {
  MSDialogP db = ftmDialog_find();
  // In the Normal state no form is open, so the shown values are left alone.
  if (!db || ftmDialog_getEditState() == FTMEDIT_Normal) return;
  gSettings.dialog.ftm.selected = {};
  ftmDialog_setEditState(FTMEDIT_Normal);
  ftmDialog_updateDialog(db, false);
}

QV_EXPORT void cmd_0x03120800(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = ftmDialog_find();
    if (!db || !tools_allowFeatureEdit()) return;
    // A full copy of the form, needed because the create command clears the form when it starts in
    // ToModify. An empty short name means that no table is chosen, and nothing happens.
    const FTM_SELECTED kept = gSettings.dialog.ftm.selected;
    if (!kept.cShortNameA[0]) return;
    // ToModify makes the create command prepare the form without its opening question. It leaves
    // the state at Creating, so Modifying has to be set after the call; otherwise OK would write a
    // new table instead of renaming this one.
    ftmDialog_setEditState(FTMEDIT_ToModify);
    cmd_0x03120100(nullptr);
    ftmDialog_setEditState(FTMEDIT_Modifying);
    gSettings.dialog.ftm.selected = kept;
    rereadList();
    ftmDialog_updateDialog(db, true);
    // Restored a second time, because the update with rebuild may fill the form from the list
    // again. The items are then synchronised so that they show the kept values.
    gSettings.dialog.ftm.selected = kept;
    mdlDialog_itemsSynch(db);
  });
}

// --- delete -------------------------------------------------------------------------------------------

QV_EXPORT void cmd_0x03120200(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = ftmDialog_find();
    if (!db || !tools_allowFeatureEdit()) return;
    // The names are copied before any question or deletion, so later changes to the list box do
    // not alter what is deleted.
    const std::vector<std::u16string> names = selectedRows();
    if (names.empty()) return;
    int answer = ACTIONBUTTON_CANCEL;
    if (names.size() == 1) {
      answer = errorMsg_logMessageV(DIALOGID_MsgBoxFileRetry, MessageBoxIconType_Question, false, T::kDeleteOne,
                                    names.front().c_str());
    } else {
      std::u16string joined;
      // Builds a list such as A,B,C, with no comma before the first name.
      for (auto const& n : names) joined += (joined.empty() ? u"" : u",") + n;
      answer = errorMsg_logMessageV(DIALOGID_MsgBoxFileRetry, MessageBoxIconType_Question, false, T::kDeleteMany,
                                    int(names.size()), joined.c_str());
      auto& flag = gSettings.tools.Prompts.Disabled.MultiTableDelete;
      // Several tables need a second confirmation unless the user has switched it off. Its answer
      // replaces the first one, so Cancel here stops the deletion. The choice not to ask again is
      // stored with either answer.
      if (answer == ACTIONBUTTON_OK && !flag) {
        int toggle = 0;
        answer = qvDialogMsgBox_promptOKCancel(&toggle, T::kDeleteConfirmTitle, T::kDeleteConfirm, T::kDoNotShowAgain,
                                               nullptr, nullptr, kPromptId);
        if (toggle) flag = 1;
      }
    }
    if (answer != ACTIONBUTTON_OK) return;
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    // Saved now, because rereadList overwrites iNumTables with the count after the deletion.
    const int countBefore = gSettings.dialog.ftm.iNumTables;
    int deleted = 0, last = 0;
    std::vector<std::u16string> gone;
    for (auto const& name : names) {
      FeatureTableEntry* e = ftm_findTableByName(list, name.c_str());
      // Only an entry whose own name equals the selected one, ignoring case, is deleted. Any
      // looser match of the search is passed over.
      if (!e || rt_wcsicmp(rt::fromLocale(e->name).c_str(), name.c_str())) continue;
      WChar error[512] = {0};
      // Native tables are deleted as files and all others through the server. Both return 0 on
      // success and may put a message into error. A failure does not stop the loop, so the
      // remaining names are still tried.
      last = native() ? fileDict_deleteFeatureTable(name.c_str(), error) : server_deleteFeatureTable(name.c_str(), error);
      if (last == 0) {
        ++deleted;
        gone.push_back(name);
      } else if (error[0]) {
        errorMsg_logMessage(error, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true);
      }
    }
    if (deleted > 1)
      errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true, T::kDeletedTables, deleted);
    int row = 0;
    BoolInt found = false;
    int col = 0;
    if (RawItemHdr* box = ftmDialog_getListBox()) mdlDialog_listBoxGetNextSelection(&found, &row, &col, box);
    // Chooses the row to select afterwards. With five tables and row 4 deleted, the row becomes 3,
    // the new last one. When several go at once this may not be enough: with row 2 of five and two
    // tables left, the limit below brings it to 1.
    if (row == countBefore - 1 && row > 0) --row;
    rereadList();
    // Every deleted table leaves the loaded dictionary by its own name.
    for (auto const& name : gone) unloadTable(name);
    if (last != 0) return;
    ftmDialog_updateDialog(db, true);
    RawItemHdr* box = ftmDialog_getListBox();
    StringListP rows = box ? mdlDialog_listBoxGetStrListP(box) : nullptr;
    if (rows && mdlStringList_size(rows) > 0) {
      const int n = mdlStringList_size(rows);
      mdlDialog_listBoxSelectCells(box, 0, n - 1, 0, -1, false, false);
      if (row >= n) row = n - 1;
      mdlDialog_listBoxSelectCells(box, row, row, 0, -1, true, false);
      mdlDialog_listBoxSetTopRow(box, row);
    }
    ftmDialog_updateDialog(db, false);
  });
}

// --- branding ----------------------------------------------------------------------------------------

QV_EXPORT void cmd_0x03120e00(WCharCP unparsed) {
  rt::guarded([&] {
    auto const& login = gSettings.login;
    const std::u16string names = unparsed ? unparsed : u"";
    // Text after the command that is more than spaces names the tables to brand, and then the
    // dialog and its selection are not used. Without such text the marks in the manager's list
    // decide.
    if (names.find_first_not_of(u" ") != std::u16string::npos) {
      // The named tables of the store, branded as the selection would be.
      QVLIB_LINKEDLISTNODE* storeList = ftm_createTableList();
      // An unreadable store leaves the list empty, which the dialog shows.
      (void)ftm_readFeatureTableList(storeList, nullptr, nullptr, database().c_str(),
                                     rt::fromLocale(gSettings.config.cFiledsnDirP).c_str(), discipline().c_str(),
                                     rt::fromLocale(gSettings.config.cDisallowedTableNamesP).c_str());
      // Sets the marks in the temporary list that ftm_brandSelected then reads, so it has to come
      // after the list is read and before the branding.
      ftm_setSelectedTablesFromString(storeList, names.c_str(), nullptr);
      // It names a missing privilege or an empty selection.
      (void)ftm_brandSelected(storeList, login.cStandardA, login.cDatabaseNameA, login.Discipline, true);
      qvList_destroy(&storeList);
      return;
    }
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    const std::u16string allowed = rt::fromLocale(gSettings.config.cAllowedTableNamesP);
    std::u16string refused;
    // The walk begins at list->next because the first node is the head of the list and stands for
    // no table. The other walks over table lists here do the same.
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
      auto* e = static_cast<FeatureTableEntry*>(n->data);
      // An empty list of allowed names permits every table. Otherwise the name must be a member,
      // and a single refused table stops the branding of the whole selection, with all refused
      // names shown in one message.
      if (e->selectedMark && !allowed.empty() &&
          !qvStringAsList_isMember(allowed.c_str(), rt::fromLocale(e->name).c_str(), u",", u" ", true))
        refused += rt::fromLocale(e->name) + u"\n";
    }
    if (!refused.empty()) {
      errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kBrandNotAllowed, refused.c_str());
      return;
    }
    // It names a missing privilege or an empty selection.
    (void)ftm_brandSelected(list, login.cStandardA, login.cDatabaseNameA, login.Discipline, true);
  });
}

QV_EXPORT void cmd_0x03120f00(WCharCP) { (void)ftm_unbrandAll(); }  // it names a missing privilege

// --- cache files ---------------------------------------------------------------------------------------

QV_EXPORT void cmd_0x03121000(WCharCP) {
  rt::guarded([&] {
    // It reports the counts.
    (void)fileDict_deleteAllCacheFiles(database().c_str(), discipline().c_str(), gSettings.login.Type);
    // Without the dialog, or while its updates are blocked, the files are still deleted and only
    // the shown cache dates are left as they are.
    if (!ftmDialog_find() || ftmDialog_isUpdateBlocked()) return;
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
      std::snprintf(static_cast<FeatureTableEntry*>(n->data)->cacheCreated, 128, "%s",
                    hostText::toLocale(T::kCacheNotFound).c_str());
    update(false);
  });
}

QV_EXPORT void cmd_0x03120a00(WCharCP) {
  rt::guarded([&] {
    if (!ftmDialog_find()) return;
    const std::vector<std::u16string> names = selectedRows();
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    int deleted = 0;
    for (auto const& name : names) {
      FeatureTableEntry* e = ftm_findTableByName(list, name.c_str());
      if (!e) continue;
      // The last argument is true only for a single table. For several, one message with the count
      // follows after the loop instead. A cache that cannot be deleted is skipped, and its shown
      // date stays.
      if (fileDict_deleteCache(database().c_str(), discipline().c_str(), gSettings.login.Type, name.c_str(),
                               names.size() == 1) != 0)
        continue;
      ++deleted;
      if (!ftmDialog_isUpdateBlocked()) {
        std::snprintf(e->cacheCreated, sizeof e->cacheCreated, "%s", hostText::toLocale(T::kCacheNotFound).c_str());
        update(false);
      }
    }
    if (deleted > 1)
      errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true, T::kDeletedCaches, deleted);
  });
}

// --- synchronise ------------------------------------------------------------------------------------

QV_EXPORT void cmd_0x03121900(WCharCP) {
  rt::guarded([&] {
    if (!ftmDialog_find()) return;
    if (!has(USERPRIV_EditFeatureTables)) {
      errorMsg_noPrivilege(T::kPrivilegeAdministrator);
      return;
    }
    int action = ACTIONBUTTON_CANCEL;
    // Both must hold: the dialog could be opened and was closed with OK. The dialog leaves its two
    // database names in the sync settings, which are read next.
    if (mdlDialog_openModal(&action, nullptr, FTMDIALOG_SyncId) != 0 || action != ACTIONBUTTON_OK) return;
    auto const& sync = gSettings.dialog.ftm.sync;
    // Compared without regard to case, so two spellings of one database are not taken for source
    // and destination.
    if (!rt_stricmp(sync.cSourceDatabaseA, sync.cDestDatabaseA)) {
      errorMsg_logMessage(T::kSyncSame, DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true);
      return;
    }
    WCharP names = nullptr;
    const std::u16string source = rt::fromLocale(sync.cSourceDatabaseA), dest = rt::fromLocale(sync.cDestDatabaseA);
    // The tables are picked from the source database. If the selection fails or is cancelled
    // nothing is synchronised, and the name list is released on either path.
    if (dialog_browseForFeatureTables(&names, source.c_str(), LOGINTYPE_Database, nullptr, discipline().c_str()) == 0)
      (void)ftm_synchroniseDatabases(source.c_str(), dest.c_str(), names);  // it shows the outcome
    dlmSystem_mdlFree(names);
  });
}

// --- prompt toggles and the order of the list ------------------------------------------------------

QV_EXPORT void cmd_0x03121a00(WCharCP) { togglePrompt(gSettings.tools.Prompts.Disabled.SuggestedFeatures); }
QV_EXPORT void cmd_0x03121b00(WCharCP) { togglePrompt(gSettings.tools.Prompts.Disabled.HTMLMergeCSS); }
QV_EXPORT void cmd_0x03121c00(WCharCP) { togglePrompt(gSettings.tools.Prompts.Disabled.ConfirmFeatureTables); }
QV_EXPORT void cmd_0x03121d00(WCharCP) { togglePrompt(gSettings.tools.Prompts.Disabled.MultiTableDelete); }

static void orderBy(int order) {
  // The order is not an argument of ftmDialog_recreateListBox, so it has to be stored before the
  // box is built again. With the dialog closed only the setting changes.
  gSettings.dialog.ftm.orderBy = order;
  FtmBranding brand;
  ftm_readBranding(&brand);
  if (RawItemHdr* box = ftmDialog_getListBox()) ftmDialog_recreateListBox(box, locked().c_str(), brand.tableNames.c_str());
}
QV_EXPORT void cmd_0x03121e01(WCharCP) { orderBy(0); }
QV_EXPORT void cmd_0x03121e02(WCharCP) { orderBy(1); }

// --- dictionary files -------------------------------------------------------------------------------

QV_EXPORT void cmd_0x03121100(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = ftmDialog_find();
    if (!db || !tools_allowFeatureEdit()) return;
    FeatureTableEntry entry{};
    // A failed read leaves the form and the edit state untouched. After a good one the form opens
    // as Creating, and the create command's OK branch writes the table.
    if (ftm_createTableFromDict(&entry, nullptr) != 0) return;
    // The features read stay with the form until the table is created.
    if (entry.root) featureTable_destroyList(&entry.root);
    ftm_entryToSelected(&entry, &gSettings.dialog.ftm.selected);
    ftmDialog_setEditState(FTMEDIT_Creating);
    ftmDialog_updateDialog(db, true);
  });
}

QV_EXPORT void cmd_0x03121200(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = ftmDialog_find();
    if (!db || !tools_allowFeatureEdit()) return;
    WString folder;
    mdlSystem_getCfgVar(&folder, T::kDictDirVariable);
    int action = ACTIONBUTTON_CANCEL;
    StringListP files = mdlFileList_edit(&action, folder.c_str(), T::kImportFilter, T::kImportTitle,
                                         T::kImportListTitle, 0);
    int imported = 0;
    // The count is 0 unless files were chosen and OK was pressed, so a cancelled box runs through
    // no file. The string list is still destroyed below.
    for (int i = 0, n = files && action == ACTIONBUTTON_OK ? mdlStringList_size(files) : 0; i < n; ++i) {
      WCharCP path = nullptr;
      if (mdlStringList_getMember(&path, nullptr, files, i) != 0 || !path) continue;
      // Takes the file name without folder and last extension as the basis of the table name:
      // D:\in\Roads.v2.csv gives Roads.v2. Only the last dot is cut, and it is looked for after
      // the folder is removed, so a dot in a folder name does no harm.
      std::u16string base = path;
      const size_t slash = base.find_last_of(u"\\/");
      if (slash != std::u16string::npos) base = base.substr(slash + 1);
      if (const size_t dot = base.rfind(u'.'); dot != std::u16string::npos) base.resize(dot);
      WChar name[FTM_NAME_CHARS] = {0};
      // Turns the base name into the name the table will get; a nonzero result skips this file and
      // goes on with the next.
      if (ftm_getImportTableName(name, base.c_str()) != 0) continue;
      FeatureTableEntry entry{};
      char version[64] = {0}, zurezu[64] = {0};
      // Reads only the description of the file into the entry, before any features are loaded. An
      // invalid file is reported and passed over without stopping the import.
      if (fDict_getFileInfo(path, entry.description, entry.created, entry.modified, nullptr, nullptr, version,
                            &entry.featureCount, zurezu, nullptr, nullptr, nullptr) != 0) {
        errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, true, T::kDictInvalid, path);
        continue;
      }
      std::snprintf(entry.name, sizeof entry.name, "%s", hostText::toLocale(name).c_str());
      // At most 31 characters are copied, which leaves room for the terminator in the 32
      // characters written here.
      std::snprintf(entry.versionText, 32, "%.31s", version);
      entry.zurezu = ftmManager::containsNoCase(rt::fromLocale(zurezu), u"TRUE") ? 1 : 0;
      // The entry owns this list for one pass of the loop. It is destroyed at the end of the pass
      // whether loading and creating worked or not, so no step after this one may leave the pass
      // early without freeing it.
      entry.root = featureTable_createList(name);
      if (!entry.root) continue;
      if (fDict_loadDictionary(entry.root, 0, path, nullptr, nullptr, nullptr) == 0) {
        char createdBy[129] = {0}, createdDate[FTM_STAMP_CHARS] = {0}, modifiedBy[129] = {0},
             modifiedDate[FTM_STAMP_CHARS] = {0};
        ftm_splitCreateString(createdBy, createdDate, entry.created);
        ftm_splitModifyString(modifiedBy, modifiedDate, entry.modified);
        if (ftm_createAndExportNewFeatureTable(&entry, rt::fromLocale(createdBy).c_str(), rt::fromLocale(createdDate).c_str(),
                                               rt::fromLocale(modifiedBy).c_str(), rt::fromLocale(modifiedDate).c_str(),
                                               fullName().c_str(), database().c_str(), discipline().c_str()) == 0)
          ++imported;
      }
      featureTable_destroyList(&entry.root);
    }
    if (files) mdlStringList_destroy(files);
    dialog_refreshAllFeatureListBoxes();
    // Read once after all files, so the box shows every new table together. The updates run after
    // a cancelled selection too.
    rereadList();
    ftmDialog_updateDialog(db, true);
    if (RawItemHdr* box = ftmDialog_getListBox()) {
      mdlDialog_listBoxSetTopRow(box, 0);
      mdlDialog_listBoxSelectCells(box, 0, 0, 0, -1, true, false);
    }
    if (imported > 0)
      errorMsg_logMessageV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Information, true, T::kImported, imported);
    ftmDialog_updateDialog(db, false);
  });
}

// Exports the tables (all of the store, or the selected ones) as dictionary files.
static void exportDictionaries(WCharCP argument, bool selectedOnly) {
  rt::guarded([&] {
    QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
    if (!ftmDialog_find() || !list) return;
    // Either sign of a selection is enough to go on: the dialog's count or a selected row in the
    // box.
    if (selectedOnly && gSettings.dialog.ftm.iNumSelected < 1 && selectedRows().empty()) return;
    WChar folder[MAXFILELENGTH] = {0};
    std::u16string given = argument ? argument : u"";
    // A folder given with the command is used when it is not blank and exists or can be created.
    // In all other cases the user is asked, starting from the configured dictionary folder, and
    // cancelling ends the export.
    if (given.find_first_not_of(u" ") != std::u16string::npos && qvFile_ensurePathExists(given.c_str(), true) == 0) {
      // Cut to MAXFILELENGTH - 1 characters so that the terminator still fits into the buffer.
      rt_wcscpy(folder, given.substr(0, MAXFILELENGTH - 1).c_str());
    } else {
      WString start;
      mdlSystem_getCfgVar(&start, T::kDictDirVariable);
      if (qvDialog_requestSingleDir(folder, start.c_str(), T::kExportDictTitle, -28012) != 0) return;
    }
    std::u16string dir = folder;
    // The file name is appended directly, so a missing separator is added here: D:\out becomes
    // D:\out\, while a folder that already ends in a slash of either kind is kept.
    if (!dir.empty() && dir.back() != u'\\' && dir.back() != u'/') dir += u'\\';
    const std::vector<std::u16string> chosen = selectedRows();
    for (QVLIB_LINKEDLISTNODE* n = list->next; n; n = n->next) {
      // Works on a copy of the list entry, with its root cleared below, so loading the table for
      // the export does not change the entry the dialog uses.
      FeatureTableEntry copy = *static_cast<FeatureTableEntry*>(n->data);
      const std::u16string name = rt::fromLocale(copy.name);
      if (selectedOnly) {
        bool picked = false;
        for (auto const& c : chosen) picked = picked || !rt_wcsicmp(c.c_str(), name.c_str());
        if (!picked) continue;
      }
      QVLIB_SYMBOLOGYFEATURE* tree = nullptr;
      copy.root = nullptr;
      if (featureTable_importTable(&copy, &tree, database().c_str(), discipline().c_str(), gSettings.login.Type, false,
                                   false) != 0)
        return;  // the export stops at the first table that cannot be loaded
      const std::u16string path = dir + name + u"." + T::kExportDictExtension;
      const std::u16string company = rt::fromLocale(featureModel_getSettings()->companyName);
      // Tries the same file again until it is written or the user cancels, for instance after
      // closing a program that holds it. Cancel gives up this table only, and the loop goes on
      // with the next one.
      while (fDict_saveDictionary(&copy, path.c_str(), company.c_str(), 4) != 0)
        if (errorMsg_logMessageV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, false, T::kExportDictRetry,
                                 path.c_str()) == ACTIONBUTTON_CANCEL)
          break;
      // Each table's features are freed before the next is loaded, so only one exported table at a
      // time is held by this loop.
      featureTable_destroyList(&tree);
    }
  });
}
QV_EXPORT void cmd_0x03121300(WCharCP unparsed) { exportDictionaries(unparsed, true); }
QV_EXPORT void cmd_0x03121400(WCharCP unparsed) { exportDictionaries(unparsed, false); }

// --- download, explorer ---------------------------------------------------------------------------------

namespace {
FtmFileRunner gFileRunner = nullptr;  // the frame's command_runFileFromConfig, handed over at load
}  // namespace

QV_EXPORT void ftm_setFileRunner(FtmFileRunner runner) {
  handOver_record(__func__);
  // Until a runner has been handed over the download command does nothing. A later call replaces
  // the earlier runner.
  gFileRunner = runner;
}

QV_EXPORT void cmd_0x03120c00(WCharCP) {
  rt::guarded([&] {
    // A nonzero result of the runner ends the command, so the loaded tables are reset only after
    // the download has been started successfully.
    if (!gFileRunner || gFileRunner(T::kDownloadVariable, true, false) != 0) return;
    errorMsg_logMessage(T::kDownloadNote, DIALOGID_MsgBox, MessageBoxIconType_Information, true);
    // Replaces the loaded dictionary by an untitled one. The manager is then closed by activating
    // its own Close button, so its normal closing steps run.
    featureTable_initList(featureModel_getSettings(), T::kUntitledTable);
    if (MSDialogP db = ftmDialog_find())
      if (DialogItem* close = mdlDialog_itemGetByTypeAndId(db, RTYPE_PushButton, FTMDIALOG_CloseButton, 0))
        mdlDialog_pushButtonActivate(close->rawItemP);
  });
}

QV_EXPORT void cmd_0x03120b00(WCharCP) {
  char argument[512];
  // Output longer than the buffer is cut to 511 characters. The queued command is the same one
  // that shows the folder after the export of a page per table.
  std::snprintf(argument, sizeof argument, T::kExplorerArgument, gSettings.dialog.ftm.cDatabaseStringA);
  mdlDialog_cmdNumberQueue(false, 0x030f070000000000ull, argument, false);
}

// --- HTML exports --------------------------------------------------------------------------------------

static std::vector<std::u16string> htmlTables(bool selectedOnly) {
  // The selection comes from the list box, whereas all tables come from the manager's list. Either
  // can be empty, and both exports then stop before asking anything.
  if (selectedOnly) return selectedRows();
  std::vector<std::u16string> all;
  QVLIB_LINKEDLISTNODE* list = ftm_getManagerTableList();
  for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next)
    all.push_back(rt::fromLocale(static_cast<FeatureTableEntry*>(n->data)->name));
  return all;
}

// The export options (dialog 114, the switches of the delimited exports the page is made of),
// modal: true when closed with OK.
static bool exportOptionsConfirmed() {
  int action = 0;
  // Failing to open the dialog counts as not confirmed, just like closing it without OK.
  return mdlDialog_openModal(&action, nullptr, FILEHOOKS_ExportOptionsDialogId) == 0 && action == ACTIONBUTTON_OK_CODE;
}

// One page of the tables, asking for the file and opening it afterwards.
static void exportHtmlOnePage(bool selectedOnly) {
  rt::guarded([&] {
    const std::vector<std::u16string> names = htmlTables(selectedOnly);
    if (names.empty() || !exportOptionsConfirmed()) return;
    bool merge = false;
    // Asked after the options and before any export, so cancelling here leaves no page written.
    if (fte_askMergeCss(&merge) != ACTIONBUTTON_OK) return;
    std::u16string joined;
    // All tables go into a single call as a list with commas, such as A,B, which makes them one
    // page. The export of a page per table calls the same function once for each name.
    for (auto const& n : names) joined += (joined.empty() ? u"" : u",") + n;
    // It reports a missing tool and failed exports.
    (void)ftm_exportHTMLReport(joined.c_str(), true, true, nullptr, merge);
  });
}

// A page per table in a folder the user picks, shown in the file explorer afterwards.
static void exportHtmlPagePerTable(bool selectedOnly) {
  rt::guarded([&] {
    const std::vector<std::u16string> names = htmlTables(selectedOnly);
    if (names.empty() || !exportOptionsConfirmed()) return;
    WString start;
    mdlSystem_getCfgVar(&start, T::kHtmlOutDirVariable);
    WChar folder[MAXFILELENGTH] = {0};
    // The folder is chosen once and used for all pages. Cancelling ends the command before the
    // question about the style sheets.
    if (qvDialog_requestSingleDir(folder, start.c_str(), T::kHtmlDirTitle, -28035) != 0) return;
    bool merge = false;
    const int answer = fte_askMergeCss(&merge);
    if (answer == ACTIONBUTTON_OK)
      // It reports a missing tool and failed exports.
      for (auto const& n : names) (void)ftm_exportHTMLReport(n.c_str(), false, false, folder, merge);
    if (answer == ACTIONBUTTON_OK || selectedOnly) {
      const std::string argument = hostText::toLocale(folder);
      mdlDialog_cmdNumberQueue(false, 0x030f070000000000ull, argument.c_str(), false);
    }
  });
}

QV_EXPORT void cmd_0x03121500(WCharCP) { exportHtmlOnePage(true); }
QV_EXPORT void cmd_0x03121700(WCharCP) { exportHtmlOnePage(false); }
QV_EXPORT void cmd_0x03121800(WCharCP) { exportHtmlPagePerTable(true); }
QV_EXPORT void cmd_0x03121600(WCharCP) { exportHtmlPagePerTable(false); }

// --- the match-type clean-up --------------------------------------------------------------------------

QV_EXPORT void cmd_0x03120d00(WCharCP) {
  rt::guarded([&] {
    // A rewrite of every table of the database: a logged-in administrator only.
    if (!loginDialog_loggedIn()) return;
    if (!has(USERPRIV_Administrator)) {
      errorMsg_noPrivilege(T::kPrivilegeAdministrator);
      return;
    }
    QVLIB_LINKEDLISTNODE* list = ftm_createTableList();
    // An unreadable store leaves the list empty, which the dialog shows.
    (void)ftm_readFeatureTableList(list, nullptr, nullptr, nullptr, nullptr, discipline().c_str(),
                                   rt::fromLocale(gSettings.config.cDisallowedTableNamesP).c_str());
    for (QVLIB_LINKEDLISTNODE* n = list ? list->next : nullptr; n; n = n->next) {
      const std::u16string name = rt::fromLocale(static_cast<FeatureTableEntry*>(n->data)->name);
      // Each table passes through the five clean-ups one after the other, in the order listed
      // here, before the next table is begun.
      for (auto clean : {ftm_CleanType_Cells, ftm_CleanType_Lines, ftm_CleanType_Shapes, ftm_CleanType_Texts,
                         ftm_CleanType_Dimensions})
        clean(name.c_str());
    }
    // The names were copied out of the list, which was created only for this command and is freed
    // here without touching the manager's own list.
    qvList_destroy(&list);
    mdlOutput_messageCenter(OUTPUT_MESSAGE_Temporary, T::kCleanDone, nullptr, OUTPUT_ALERT_None);
  });
}

// --- open -----------------------------------------------------------------------------------------------

QV_EXPORT void cmd_quorvex_ftm_open(WCharCP unparsed) {
  // Begin and end stand outside the guarded block. A return inside it leaves only the lambda, so
  // the log section is closed after a refused name as well.
  comLog_begin(T::kOpenSection, 0);
  rt::guarded([&] {
    FEATURE_MODEL_SETTINGS* model = featureModel_getSettings();
    std::u16string names(rt::trimmed(unparsed ? unparsed : u""));
    auto& lastText = gSettings.dialog.feature.cLastShortNameListA;
    if (!names.empty()) {
      // Names from a key-in reach the store only when they are plain table names of its list.
      QVLIB_LINKEDLISTNODE* storeList = ftm_createTableList();
      // An unreadable store leaves the list empty, which the dialog shows.
      (void)ftm_readFeatureTableList(storeList, nullptr, nullptr, database().c_str(),
                                     rt::fromLocale(gSettings.config.cFiledsnDirP).c_str(), discipline().c_str(),
                                     rt::fromLocale(gSettings.config.cDisallowedTableNamesP).c_str());
      std::u16string refused;
      // Each name must be a plain table name and be in the store's list. One bad name refuses the
      // whole request before anything is loaded; if several are bad, the message shows the last of
      // them.
      for (auto const& name : ftmManager::splitNames(names))
        if (!ftm_isPlainTableName(name.c_str()) || !ftm_findTableByName(storeList, name.c_str())) refused = name;
      qvList_destroy(&storeList);
      if (!refused.empty()) {
        errorMsg_logMessageV(DIALOGID_MsgBox, MessageBoxIconType_Critical, true, T::kOpenRefused, refused.c_str());
        return;
      }
      // Adds the tables to the loaded tree and the opened-tables list. The remembered names are
      // replaced only on success, so after a failure they still describe what was opened before.
      const int status = featureTable_importTableFromList(&model->loadedTree, &model->loadedTables, names.c_str(),
                                                          database().c_str(), discipline().c_str(), false, true);
      if (status == 0) {
        std::snprintf(lastText, sizeof lastText, "%s", hostText::toLocale(names).c_str());
        comLog_print(true, 0, T::kOpenLoaded, names.c_str(),
                     model->loadedTree ? featureTable_getListSize(model->loadedTree) : 0);
      } else {
        errorMsg_logInfoV(T::kOpenFailed, names.c_str());
      }
    } else {
      // Without names the check decides which tables to open and may rewrite the remembered names.
      // The old text is kept only if a dictionary with features is loaded; otherwise the copy
      // stays empty, and a failed check then clears the remembered names.
      char remembered[sizeof lastText] = {0};
      if (model->loadedTree && !featureTable_isEmpty(model->loadedTree)) std::memcpy(remembered, lastText, sizeof lastText);
      if (ftm_checkFeatureTable(nullptr, false, false, true, true, false, true, true, false) != 0)
        std::memcpy(lastText, remembered, sizeof lastText);
    }
    // Runs after a successful or a failed load alike, but not after a refusal, which has already
    // returned. The tables come first, then the conform step with the remembered names, and the
    // draft part last.
    featureTable_initialise();
    ftm_runConformInitialise(rt::fromLocale(lastText).c_str());
    draft_initialise();
  });
  comLog_end(T::kOpenSection, 0);
}

}  // extern "C"
