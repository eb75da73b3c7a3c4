// disciplineManager: the discipline manager (dialog 58): the disciplines of the active standard,
// feature disciplines (mode 0) or reporting disciplines (mode 1), in list box 36921, and the
// key-ins that open and close it and create, delete and rename the selected discipline through
// disciplineManage. Every key-in of the manager needs a logged-in administrator (the log-in is
// offered first); deleting or renaming the log-in's own discipline disconnects and offers a new
// log-in, so the product never works in a discipline that is gone. Everything runs on the host's
// thread.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

#include <string>

enum : int {
  DISCIPLINEMANAGER_List = 36921,
  DISCIPLINEMANAGER_New = 34486,
  DISCIPLINEMANAGER_Delete = 34487,
  DISCIPLINEMANAGER_Rename = 34489,
  DISCIPLINEMANAGER_Settings = 34496,
  DISCIPLINEMANAGER_MenuBar = 30410,
  DISCIPLINEMANAGER_OptionsMenu = 30598,
  DISCIPLINEMANAGER_NoNewConfig = 32808,
  DISCIPLINEMANAGER_ModeFeature = 40169,
  DISCIPLINEMANAGER_ModeReporting = 40170,
  DISCIPLINEMANAGER_CMD_Settings = 0x03150a00,
  DISCIPLINEMANAGER_CMD_Connect = 0x03140100,
  DISCIPLINEMANAGER_CMD_Disconnect = 0x03140200,
};

namespace disciplineManager {
// The manager's selected row: its name, storage type and index; false without one.
bool selected(std::u16string& name, int& storage, int* row = nullptr);
}  // namespace disciplineManager

extern "C" {

// The open manager (58) or null.
MSDialogP disciplineDialog_getManagerDialogP(void);
// Sets the manager's mode: 1 the reporting disciplines (their folder, _QUORVEX_REPORT_FILEDSN_DIR,
// the report's discipline), anything else the feature disciplines (the disciplines folder,
// _QUORVEX_FILEDSN_DIR, the log-in's discipline). 0.
int disciplineDialog_initManager(int mode);
// Clears the manager's record (mode 0, nothing selected).
void disciplineDialog_setDefaults(void);
// Rebuilds a list box's discipline list (disciplines_buildListModel over the arguments), keeping
// the selected row (row 0 when the list became shorter) at the top. 32768 for a missing item or
// a list box without a model; else the builder's status.
int disciplineDialog_rebuildListModel(RawItemHdr* listBox, WCharCP searchFolder, const char* lockedList,
                                      char* activeDiscipline, int* storageType, void* ignored, WCharCP fileDsnList);

// The items' hook of the manager (0xa058): the list built on creation and destroyed with the
// dialog, the buttons enabled by the selection, a double click opening the settings.
void disciplineHooks_generic(DialogItemMessage* message);

// Key-ins: open the manager ("REPORT", exactly, for the reporting disciplines), new, delete and
// rename the selected discipline, save (stores nothing: the manager stays open), close.
void cmd_quorvex_disciplines_manager(WCharCP unparsed);
void cmd_quorvex_disciplines_new(WCharCP unparsed);
void cmd_quorvex_disciplines_delete(WCharCP unparsed);
void cmd_quorvex_disciplines_rename(WCharCP unparsed);
void cmd_quorvex_disciplines_save(WCharCP unparsed);
void cmd_quorvex_disciplines_close(WCharCP unparsed);

// Forgets the record (tests).
void disciplineDialog_resetForTests(void);

}  // extern "C"
