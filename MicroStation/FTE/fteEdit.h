// fteEdit: the editor's commands that edit the tree of the loaded tables (add, delete, cut, copy,
// paste, move, merge, undo all, remove duplicates) and write the loaded tables as dictionary
// files or to the store. Their handlers are rows of the command table (fteCommands.h); the
// texts are fteEditTexts.h.
//
// The rows a command works on are the selected rows of the editor's list box, read into the
// records' selected flag (0x80) first and taken in tree order. The first table root (id 0) is
// never cut or deleted: a walk over the selection stops there.
#pragma once

#include <string>

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostTypes.h"
#include "qvList/qvList.h"

extern "C" {

// Saves loaded tables as dictionary files (format 4). path null or empty: the dictionary folder
// (_QUORVEX_DICT_DIR) with the first table's name. activeOnly: the loaded tree goes to path as
// it is and only the first entry is written; otherwise one table goes to path itself and several
// go to the path's folder, each under its own name. A table is marked unmodified only once its
// file is written; a refused retry leaves it modified. Always 0.
QV_EXPORT int fte_fileSaveActive(QVLIB_LINKEDLISTNODE* list, WCharCP path, bool activeOnly);

// Merges the selected features of the editor's list into the first one selected (groups are
// passed over); interactive asks first and reports. 0 when a feature was merged, else 32768.
QV_EXPORT int fte_mergeSelectedFeatures(QVLIB_SYMBOLOGYFEATURE* tree, QVLIB_LINKEDLISTNODE* list,
                                        bool interactive);

// The cut and paste commands of the editor's list (also what a drop in the list runs).
QV_EXPORT void cmd_quorvex_edit_cut(WCharCP unparsed);
QV_EXPORT void cmd_quorvex_edit_paste(WCharCP unparsed);

}  // extern "C"

// The feature's full dotted name with its table ("Table.Group.Feature", dots in names escaped).
std::u16string fteEdit_fullName(const QVLIB_SYMBOLOGYFEATURE* record);
