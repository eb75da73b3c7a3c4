// fteItems: the items of the editor's dialogs (dialog 1, the option dialogs, 15 and 55) as one
// table generated with their resources (fteItemTable.inc): the item type and picker kind of an
// id, finding an item of an open dialog by id alone, and the edit buffer's published type.
#pragma once

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

enum { FTEDIALOG_IconPixels = 23 };  // the host's common icon size

extern "C" {

// Whether the id is an item of the editor's dialogs; its item type (0 when unknown); its picker
// kind (qvComboBox_setListModel kinds; 0 when it is not a picker).
QV_EXPORT bool fteItem_isKnown(int id);
QV_EXPORT UInt32 fteItem_type(int id);
QV_EXPORT int fteItem_pickerKind(int id);
// The item of that id in the dialog, or null.
QV_EXPORT DialogItem* fteItem_find(MSDialogP db, int id);
// Shows or hides, enables or disables the item of that id; nothing when the dialog lacks it.
QV_EXPORT void fteItem_show(MSDialogP db, int id, bool show);
QV_EXPORT void fteItem_enable(MSDialogP db, int id, bool enable);

}  // extern "C"
