// disciplineDialog: the discipline dialog record that the manager (58), the settings of a
// discipline (59) and the new-discipline dialog (98) share, published as "disciplineDialog" for
// their items' access strings, and the new-discipline dialog with the creation of a discipline:
// a native folder (empty beside a copy of the default configuration, or a copy of another
// discipline) or a File DSN that points at an Access database. Everything runs on the host's
// thread.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum : int {
  DISCIPLINEDIALOG_New = 98,
  DISCIPLINEDIALOG_Settings = 59,
  DISCIPLINEDIALOG_Name = 36803,
  DISCIPLINEDIALOG_FileDsnFolder = 36807,
  DISCIPLINEDIALOG_AccessDatabase = 36820,
  DISCIPLINEDIALOG_CopyFrom = 38130,
  DISCIPLINEDIALOG_ChooseAccess = 34194,
  DISCIPLINEDIALOG_CreateAccess = 34497,
  DISCIPLINEDIALOG_ChooseFileDsnFolder = 34498,
  DISCIPLINEDIALOG_StorageDatabase = 40155,
  DISCIPLINEDIALOG_StorageNative = 40156,
  DISCIPLINEDIALOG_StorageReadOnly = 40157,
  DISCIPLINEDIALOG_CopyFromIcon = 39360,
  // Storage types of a discipline.
  DISCIPLINEDIALOG_StoredInDatabase = 0,
  DISCIPLINEDIALOG_StoredNative = 1,
};

// The record; the dialogs' items are bound to its fields. The copy-from name of the
// new-discipline dialog is kept after the stored fields, at the end, so their layout is unchanged.
typedef struct DisciplineDialogRecord {
  char name[256];
  unsigned char changed;
  char accessDatabase[256];
  char fileDsnFolder[256];
  int mode;         // 1 reporting disciplines, 0 feature disciplines
  int featureMode;  // the opposite of mode
  WCharCP searchFolder;
  const char* lockedList;
  char* activeDiscipline;
  void* spare;
  WCharCP fileDsnList;
  int storageType;
  WChar title[256];
  char configFile[256];
  int fixedStorageType;   // -1: the user chooses
  int chosenStorageType;  // 0 Database, 1 Native
  char currentConfigFile[256];
  char copyFrom[256];
  // The settings pages of dialog 59. Nothing stores them: they start from the defaults each time
  // the dialog opens, and OK keeps only the storage type (converted after the dialog closed).
  unsigned char lockDatabase;   // 35053
  char lockedDatabase[256];     // 36722
  char reportDatabase[256];     // 36809
  unsigned char useBorder;      // 35280
  int borderPlacement;          // 35291 reference file (0), 35292 cell (1)
  char borderFile[512];         // 36806
  char borderCell[512];         // 38038: the border cell, or the model of a reference file
  int scaleMode;                // 35293 Fixed (0), 35294 User defined (1), 35352 From Attachment (2)
  double scale;                 // 38654
  char scaleName[64];           // 36817
  int unitSystem;               // 37179: 1 metric, 2 English, 3 US survey
  char masterUnit[64];          // 38041: standard unit names
  char subUnit[64];             // 38042
  char masterLabel[64];         // 36810: the chosen units' labels
  char subLabel[64];            // 36811
  double subPerMaster;          // 36812
  double uorPerSub;             // 36813
  unsigned char singleOrigin;   // 35355
  int originPlacement;          // 37181: 0 centre, 1 lower left
  double origin[3];             // 36814-36816
  unsigned char requireWorkspace;   // 35360
  unsigned char requireUser, requireProject, requireInterface, checkAtLogin;   // 42432-42435
  char workspaceUser[128];      // 38029
  char workspaceProject[128];   // 38030
  char workspaceInterface[128]; // 38031
} DisciplineDialogRecord;

extern "C" {

// The one record (never null).
DisciplineDialogRecord* disciplineDialog_getRecord(void);
// Publishes the record as "disciplineDialog" for the dialogs' access strings; done before each
// of them opens, since a session reset forgets published variables.
void disciplineDialog_publish(void);

// Asks for a new discipline in dialog 98 until its name is one a file name may hold or the user
// cancels, and creates it under parentFolder (mode 1 reporting, else feature disciplines): the
// chosen storage Native makes a folder, Database a File DSN in the dialog's File DSN folder that
// points at its Access database (the database must exist). fixedStorage (may be null) allows
// only that storage type. name (in/out, 256 bytes) and copyFrom (out, may be null) receive the
// name made and the discipline copied from. 0 when made, else 32768 or the failing step's status.
[[nodiscard]] int disciplineFile_promptForNew(char* name, char* copyFrom, const char* initialCopyFrom,
                                              WCharCP defaultConfig, WCharCP parentFolder, int mode,
                                              const int* fixedStorage);

// Dialog 98's item states: OK only for Native or a Database with name, Access database and File
// DSN folder; the copy-from list only for Native, the database fields only for Database; the
// storage radio buttons disabled while the storage type is fixed.
void disciplineDialog_updateNewDialog(MSDialogP db);
// The items of dialog 98 (messages of hook 0xa058 for that dialog).
void disciplineDialog_newDialogItem(DialogItemMessage* message);

// Hook 0xa12b: the copy-from combo box, "<Default Configuration>" first, then the disciplines of
// the record's family (hidden in reporting mode).
void disciplineHooks_newDiscipline(DialogItemMessage* message);

// The database buttons of dialog 98 (a logged-in administrator only): choose an existing Access
// database, create a new one, choose the File DSN folder.
void cmd_0x03150a05(WCharCP unparsed);
void cmd_0x03150a06(WCharCP unparsed);
void cmd_0x03150a07(WCharCP unparsed);

// The settings of a discipline (59): the open dialog or null; its OK enabled by the changed flag
// and its items synchronised; its items (messages of hook 0xa058 for that dialog).
MSDialogP disciplineDialog_getDialogP(void);
void disciplineDialog_update(MSDialogP db);
void disciplineDialog_settingsItem(DialogItemMessage* message);
// The settings pages back to their defaults (done as the settings dialog opens).
void disciplineDialog_resetPages(void);
// Fills the border combo box (38038) with the cells of the record's border file, or the models of
// a version-8 design file placed as a reference, and makes the first the record's border name.
// 32768 with a warning for a file of the wrong kind; a reference file that is not a version-8
// design file gets the model "Default".
int disciplineDialog_updateCells(RawItemHdr* comboBox);
// Hooks: 0xa059 accepts the init message; 0xa12c titles dialog 59 from the record.
void disciplineHooks_listBox(DialogItemMessage* message);
void disciplineHooks_editDialog(DialogMessage* message);
// Key-ins: the settings of the manager's selected feature discipline (the storage conversion when
// its type was changed), its configuration file in its program, its folder and its File DSN in
// the file explorer, and its configuration in the Preferences program. Each needs a logged-in
// administrator.
void cmd_0x03150a00(WCharCP unparsed);
void cmd_0x03150a02(WCharCP unparsed);
void cmd_0x03150a03(WCharCP unparsed);
void cmd_0x03150a04(WCharCP unparsed);
void cmd_0x03131400(WCharCP unparsed);

}  // extern "C"
