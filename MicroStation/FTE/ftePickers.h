// ftePickers: the commands that fill the editor's edit buffer (the published symbology dialog
// record, fteDialog_getSymbologyDialog) from pickers over the active design, and commit it to the
// selected feature; and the small shared pieces of the edit-buffer commands: the open option
// dialog (fteDialog_getFeatureOptions, fteOptions.h), list texts cut at their last separator,
// the commit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "MicroStation/FTE/fteOptions.h"
#include "MicroStation/Features/symbology/qvSymbDialog.h"
#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// Commits the edit buffer: synchronises the change-criteria dialog (96) when it is open, else
// saves the buffer into the selected feature (fteDialog_saveChanges). Its status.
QV_EXPORT int ftePickers_syncOrCommit(void);

}  // extern "C"

// The text cut to at most maxChars characters: whole when it fits, else up to (not including)
// the last separator that leaves it within maxChars; a text without such a separator is cut at
// maxChars. Separators inside quotes (quote, may be 0) are not cut at.
QV_EXPORT std::string ftePickers_cutAtSeparator(std::string_view text, size_t maxChars, char separator,
                                                char quote = 0);
// The cell selector at a cell and library (cell and library receive the choice, 256 bytes each);
// anyLibrary lets the user choose the library, anyCell any name. 0 after a choice.
int ftePickers_chooseCell(char* cell, char* library, bool anyLibrary, bool anyCell, const char* cellIn,
                          const char* libraryIn);
// An 8-bit field's text widened byte for byte (the options block's texts are 8-bit).
std::u16string ftePickers_widen(const char* text);
// Copies text into a fixed field of size bytes (at most size - 1 characters and a terminator).
void ftePickers_store(char* field, size_t size, std::string_view text);

extern "C" {

// The cell picker: the pattern cell of an open hatch option dialog, else the feature's cell (and
// its library when none is attached by the feature), chosen in the cell selector. 0 after a
// choice, else the selector's status; 32768 without the right to edit while dialog 96 is closed.
QV_EXPORT int fteDialog_browseCell(void);

QV_EXPORT void cmd_0x03101100(WCharCP unparsed);  // levels
QV_EXPORT void cmd_0x03101200(WCharCP unparsed);  // colour range
QV_EXPORT void cmd_0x03101300(WCharCP unparsed);  // weight range
QV_EXPORT void cmd_0x03101400(WCharCP unparsed);  // line-style range
QV_EXPORT void cmd_0x03101500(WCharCP unparsed);  // text styles
QV_EXPORT void cmd_0x03101600(WCharCP unparsed);  // dimension styles
QV_EXPORT void cmd_0x03101700(WCharCP unparsed);  // fonts
QV_EXPORT void cmd_0x03102000(WCharCP unparsed);  // allowed tags
QV_EXPORT void cmd_0x03102100(WCharCP unparsed);  // tag sets
QV_EXPORT void cmd_0x03102200(WCharCP unparsed);  // tags of a picked element
QV_EXPORT void cmd_0x03102300(WCharCP unparsed);  // the Text feature to match
QV_EXPORT void cmd_0x03102400(WCharCP unparsed);  // VBA project (the tag macro text)
QV_EXPORT void cmd_0x03102500(WCharCP unparsed);  // tag values
QV_EXPORT void cmd_0x03102700(WCharCP unparsed);  // the feature of a wait command
QV_EXPORT void cmd_0x03102800(WCharCP unparsed);  // allowed string patterns
QV_EXPORT void cmd_0x03102d02(WCharCP unparsed);  // item type properties
QV_EXPORT void cmd_0x03102d05(WCharCP unparsed);  // symbology of a picked element
QV_EXPORT void cmd_0x031c0100(WCharCP unparsed);  // cell
QV_EXPORT void cmd_0x031c0200(WCharCP unparsed);  // cell library
// While Conform's cell-scale check dialog (49) is open the chosen cell library goes to that
// dialog: attach attaches it and refills the dialog's cell list (Conform, above this area, hands
// it over when the plug-in loads; without it the library is not taken).
typedef int (*FteCellLibraryAttach)(MSDialogP dialog, WCharCP library);
QV_EXPORT void ftePickers_setCellLibraryAttach(FteCellLibraryAttach attach);
QV_EXPORT void cmd_0x031c0300(WCharCP unparsed);  // user data of a picked element

}  // extern "C"
