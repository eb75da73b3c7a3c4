// ftePickers: the commands that fill the editor's edit buffer (the published symbology dialog
// record, fteDialog_getSymbologyDialog) from pickers over the active design, and commit it to the
// selected feature; and the small shared pieces of the edit-buffer commands: the open option
// dialog, list texts cut at their last separator, the commit.
//
// The option dialogs belong to the editor's dialogs: fteDialog_getFeatureOptions here is a weak
// least form (the open option dialog found by id, no tab page) that the editor's own definition
// replaces at link time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "MicroStation/Features/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// The open option dialog (searched in the order 2, 3, 8, 4, 5, 9, 48, 6, 7, 10, 11), or null;
// with tabPage (may be null) also the id of its tab list's active page (0 when unknown).
QV_EXPORT MSDialogP fteDialog_getFeatureOptions(int* tabPage);

// Commits the edit buffer: synchronises the change-criteria dialog (96) when it is open, else
// saves the buffer into the selected feature (fteDialog_saveChanges). Its status.
QV_EXPORT int ftePickers_syncOrCommit(void);

}  // extern "C"

// The text cut to at most maxChars characters: whole when it fits, else up to (not including)
// the last separator that leaves it within maxChars; a text without such a separator is cut at
// maxChars. Separators inside quotes (quote, may be 0) are not cut at.
QV_EXPORT std::string ftePickers_cutAtSeparator(std::string_view text, size_t maxChars, char separator,
                                                char quote = 0);
// Copies text into a fixed field of size bytes (at most size - 1 characters and a terminator).
void ftePickers_store(char* field, size_t size, std::string_view text);
