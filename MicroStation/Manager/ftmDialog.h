// ftmDialog: the Feature Table Manager dialog (22): its items, the dialog state (edit state,
// update block), the list box of the store's tables and the update of every item.
#pragma once

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/File/ftm.h"
#include "host/dialogmgr/DialogMgr.h"

// Items of dialog 22 (and of the synchronise dialog 93).
enum {
  FTMDIALOG_Id = 22,
  FTMDIALOG_SyncId = 93,
  FTMDIALOG_VersionId = 60,   // the version of a table being written back
  FTMDIALOG_List = 36912,
  FTMDIALOG_MenuBar = 30408,
  FTMDIALOG_Create = 34009,      // "~Create"; "~OK" while a table is created or modified
  FTMDIALOG_Open = 34011,        // the default button of the normal state
  FTMDIALOG_CancelEdit = 34012,  // shown only while a table is created or modified
  FTMDIALOG_CloseButton = -4,
  FTMDIALOG_Modify = 34010,
  FTMDIALOG_Delete = 34071,
  FTMDIALOG_Html = 34105,
  FTMDIALOG_Brand = 34142,
  FTMDIALOG_Unbrand = 34143,
  FTMDIALOG_Caches = 34136,
  FTMDIALOG_AutoBrand = 35284,
  FTMDIALOG_AutoRevision = 35282,
  FTMDIALOG_Zurezu = 36386,
  FTMDIALOG_Version = 36249,
  FTMDIALOG_SyncSource = 38069,
  FTMDIALOG_SyncDest = 38074,
};

// The edit states of the dialog.
enum {
  FTMEDIT_Normal = 0,
  FTMEDIT_Creating = 1,
  FTMEDIT_Modifying = 2,
  FTMEDIT_ToModify = -1,
};

typedef struct QVS_DIALOG_FTM_SELECTED FTM_SELECTED;

extern "C" {

// The open dialog 22 and its list box, or null.
MSDialogP ftmDialog_find(void);
RawItemHdr* ftmDialog_getListBox(void);
// With dialog 22 open: the "," names of the selected entries of list (a host-heap text) and their
// count. 0 when at least one is selected, else 32768.
[[nodiscard]] int ftmDialog_getSelectionsString(WCharP* names, int* count, QVLIB_LINKEDLISTNODE* list);
void ftmDialog_blockUpdate(bool flag);
bool ftmDialog_isUpdateBlocked(void);
[[nodiscard]] int ftmDialog_getEditState(void);
void ftmDialog_setEditState(int state);
// Rebuilds the list box's rows from the store (marks of the given locked and branded tables);
// the selection and the top row follow the names selected before.
int ftmDialog_recreateListBox(RawItemHdr* listBox, WCharCP lockedTables, WCharCP brandedTables);
// Brings the store lines and, with a dialog, every item in line with the edit state, selection
// and privileges (rebuildList: the list box rows too); cSelectedDictsA always. 0.
int ftmDialog_updateDialog(MSDialogP db, bool rebuildList);
// The hooks: the table list (41011), the dialog (41042), the databases of dialog 93 (41086).
void ftmHooks_listBox(DialogItemMessage* message);
void ftmHooks_generic(DialogMessage* message);
void ftmHooks_syncComboBox(DialogItemMessage* message);
// The detail record of the dialog from an entry, and back (the fields the form edits).
void ftm_entryToSelected(const FeatureTableEntry* entry, FTM_SELECTED* selected);
void ftm_selectedToEntry(const FTM_SELECTED* selected, FeatureTableEntry* entry);

}  // extern "C"
