// ftm: the list of loaded feature tables as the feature model and the table commands use it: the
// entry record FeatureTableEntry, the lookups by table name, the open editor and its list box,
// the editor's state and clipboard mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Features/tree/featureTableEntry.h"
#include "host/dialogmgr/DialogMgr.h"
#include "qvList/qvList.h"
#include "host/text/HostTypes.h"
#include "host/stringlist/StringList.h"

// The feature table editor (dialog 1) and its items that the table commands find.
enum {
  FTEDIALOG_ID = DIALOGID_FeatureTableEditor,
  FTEDIALOG_LISTBOX_ID = 36910,                   // the feature list box
  FTEDIALOG_TREE_ID = 57002,                      // the feature tree (tree layout)
  FTEDIALOG_MLTEXT_ID = DIALOGITEM_EditorMLText,  // the key-in script text
  FTEDIALOG_MENUBAR_ID = 30401,
  FTEDIALOG_POPUP_ID = 31051,
};

extern "C" {

// A new loaded-table list (list flags 2, no members); null when it cannot be allocated.
QVLIB_LINKEDLISTNODE* ftm_createTableList(void);
// Whether the entry's short name is name, case ignored: the comparison of every lookup by name.
bool ftm_compareTableNames(const FeatureTableEntry* entry, WCharCP name);
// The entry with that short name, or null; its list node (for removing it), or null.
FeatureTableEntry* ftm_findTableByName(QVLIB_LINKEDLISTNODE* list, WCharCP name);
QVLIB_LINKEDLISTNODE* ftm_findTableNodeByName(QVLIB_LINKEDLISTNODE* list, WCharCP name);
// The root of the named loaded table, or null.
QVLIB_SYMBOLOGYFEATURE* ftm_findFeatureListByTableName(QVLIB_LINKEDLISTNODE* list, WCharCP name);
// Points each entry at its table root in the chain of roots (by the root's name). 32768 for an
// empty chain and as soon as a root has no entry.
int ftm_resetFeaturesTablePtrs(QVLIB_SYMBOLOGYFEATURE* chainOfRoots, QVLIB_LINKEDLISTNODE* list);
// Selects (never clears) every entry named in the "," list names; with a non-empty allowedOnly
// list only those also named there. 0 when one was selected, else 32768.
int ftm_setSelectedTablesFromString(QVLIB_LINKEDLISTNODE* list, WCharCP names, WCharCP allowedOnly);
// Appends each selected entry's name, version, modified text and checksum to the growing lists
// (featureTableInfo_getStrings). The status of the last entry; 32768 with none selected.
int ftm_buildSelectedTablesString(QVLIB_LINKEDLISTNODE* list, WCharP* names, WCharP* versions, WCharP* modified,
                                  WCharP* checksums);
// "<name>: v<version>" (or "<name>: [Unspecified Version]") of each selected entry, joined by
// ",\n", into out of size bytes; an item that does not fit ends the text after its last ",".
// Always 0.
int ftm_buildSelectedDictVersString(QVLIB_LINKEDLISTNODE* list, char* out, size_t size);
// The same text over the opened tables (the feature model's table list), as wide text of at most
// size - 1 characters: the dictionary versions a new watermark records. 0; 32768 for a null or
// empty buffer.
int ftm_getCurrentDictVersions(WCharP out, size_t size);

// The manager's table names and its list-box rows (ftmNames).
enum {
  FTM_MESSAGE_CHARS = 1024,   // messageOut of ftm_isValidTableName
  FTM_NAME_CHARS = 64,        // a table's short name with its terminator
  FTM_STAMP_CHARS = 128,      // the date of a split stamp with its terminator
  FTM_ROW_INFO_FIELDS = 6,    // information values of a list-box row
  FTM_ICON_Locked = -4901,    // the row marks (icon id, kind 8) of locked and branded tables
  FTM_ICON_Branded = 39148,
};
// Whether name may be a new table's name: no blank, no apostrophe, not "Suggested_Features" nor
// one of disallowedTables ("," or ";", blanks and case ignored), at most 24 characters. A refusal
// writes its message (FTM_MESSAGE_CHARS) naming the table. False without a name or buffer.
bool ftm_isValidTableName(WCharCP name, WCharCP disallowedTables, WCharP messageOut);
// Whether name is a plain table name: 1 to 24 letters, digits or '_'. Names from key-in arguments
// must be plain before they reach a store.
bool ftm_isPlainTableName(WCharCP name);
// The name a table makes way under: "<base>_NNN" with the first number from 2 (or one past the
// name's own "_NNN" suffix, which is left out of the base) up to 998 not in list. 32768 when all
// are taken. out holds FTM_NAME_CHARS.
int ftm_getFreeTableName(WCharP out, WCharCP name, QVLIB_LINKEDLISTNODE* list);
// Appends a row for name to a list-box string list of six information values: {0,0,0,24,0,0},
// locked (member of lockedTables, ",") {0,0,-4901,8,0,0}, branded {0,0,39148,8,0,0}; the
// branded mark wins. 32768 without list or name.
int ftm_insertTableName(StringListP list, WCharCP name, WCharCP lockedTables, WCharCP brandedTables);
// Split a "<date> by <user>." stamp at its first " by " (case ignored): the date trimmed of blanks
// and tabs (FTM_STAMP_CHARS), the user up to a "." or tab (at most 128 characters, 129 bytes).
// Nothing is written when the stamp has no " by ". Either output may be null.
void ftm_splitCreateString(char* userOut, char* dateOut, const char* stamp);
void ftm_splitModifyString(char* userOut, char* dateOut, const char* stamp);

// The open editor, or null; whether a dialog is it; the raw item of its feature list box, or null.
MSDialogP fteDialog_getDBP(void);
bool fteDialog_isFTEDBP(MSDialogP dialog);
RawItemHdr* fteDialog_getListBoxP(void);
// The feature table editor as the table commands see it: whether it is open, its current table
// (null when none) and the id selected in its list box (0 when nothing is selected). The editor
// sets it as it opens, changes table or selection, and closes.
bool fteDialog_isOpen(void);
FeatureTableEntry* fteDialog_getCurrentTable(void);
int fteDialog_getSelectedId(void);
void fteDialog_setEditorState(bool open, FeatureTableEntry* current, int selectedId);

// The editor's clipboard mode: 1 after copy, 2 after cut.
int fteDialog_getClipboardMode(void);
// The Conform tool's fresh start after tables are opened (conform_initialise), handed over by
// Conform when the plug-in loads (ftm_setConformInitialise); not called before.
typedef int (*FtmConformInitialise)(WCharCP tableNames);
void ftm_setConformInitialise(FtmConformInitialise initialise);
// Runs the handed-over start (0 when none was handed over).
int ftm_runConformInitialise(WCharCP tableNames);
void fteDialog_setClipboardMode(int mode);

}  // extern "C"
