// fileClose: closing the loaded feature tables (what happens to unsaved changes), saving the
// editor's table as a dictionary file, and the retired settings-manager import.
//
// The saved copy of the tree: a table root whose child chain copies the loaded tree, taken when
// the editor opens on the loaded tables (file_setSavedTreeCopy). Closing consumes it (No restores
// it) or frees it.
#pragma once

#include "MicroStation/Features/tree/feature.h"
#include "host/text/HostTypes.h"

extern "C" {

// Hands the saved copy over (a previous one is freed); null frees the one held.
QV_EXPORT void file_setSavedTreeCopy(QVLIB_SYMBOLOGYFEATURE* copy);
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* file_getSavedTreeCopy(void);
// True when the caller may go on closing, false when the user cancelled or the export of the
// changes failed (the changes are kept then). With reload a discarded tree is loaded afresh.
QV_EXPORT bool file_fileClose(bool reload);
// Writes the editor's table as a format-4 dictionary: to the path given, else
// "<_QUORVEX_DICT_DIR><root name>.dict". Always 0.
QV_EXPORT int cmd_quorvex_file_save(WCharCP unparsed);

// Key-ins 03 0F 01 (close, reloading), 03 0F 07 (open a folder or file in the file manager) and
// 03 0F 08 09 (the retired settings-manager import).
QV_EXPORT void file_fileCloseKeyin(WCharCP unparsed);
QV_EXPORT void file_openInExplorerKeyin(WCharCP unparsed);
QV_EXPORT void file_importSettingsManagerKeyin(WCharCP unparsed);
// Key-in 03 0F 0B (QUORVEX FILE SAVE [path]): cmd_quorvex_file_save.
QV_EXPORT void file_saveKeyin(WCharCP unparsed);

}  // extern "C"
