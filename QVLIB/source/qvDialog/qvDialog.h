// qvDialog: the toolkit's dialog wrappers over the host's dialog manager.
//
// Owns the toolkit's entry to the host's predefined message boxes: a box is named by its host
// dialog id and an icon type (MessageBoxIconType: 1 information, 2 question, 3 warning,
// 4 critical) and answers with an action-button code (3 OK, 4 Cancel, 6 Yes, 7 No). And the
// file and folder requests: the host's file-open record (FileOpenParams) filled from a filter
// list, a title, a folder and a user-preference id, the file the host remembers under that id,
// the default extension of a chosen name, and the folder request of the file-list editor.
#pragma once

#include <cstdarg>

#include "host/dialog/FileDialog.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostTypes.h"

extern "C" {

// Shows the host's predefined modal message box dialogId with the text and the icon; the host's
// answer.
int qvDialog_openMessageBox(int dialogId, WCharCP text, int iconType);
// Formats the text (printf style, wide) and shows it as qvDialog_openMessageBox does, whatever
// its length; the answer, or 0 with nothing shown for a null or faulty format or an exhausted
// heap.
int qvDialog_openMessageBoxV(int dialogId, int iconType, WCharCP format, ...);

// --- file and folder requests ------------------------------------------------------------------
// Path buffers hold MAXFILELENGTH (256) characters. Results: 0 with the chosen path, 32768 when
// the user cancels, the host fails or a required argument is missing; the buffer is then as it
// was.

// Runs the host's file-open dialog on the record from an empty name. With a user-preference id
// and the mode word 4128 the file remembered under the id goes into the record's folder slot.
int qvDialog_requestFileExt(WCharP chosen, FileOpenParams* params);
// The same starting from the caller's path, which the chosen path replaces; the mode word 4128
// alone decides the remembered file. A chosen name without extension gets the default filter's
// extension when that holds no wildcard ("*.dsn" gives ".dsn", "*.*" nothing).
int qvDialog_requestSingleFileExt(WCharP path, FileOpenParams* params);
// Clears a record and fills it: mode word 4128 with remember, else 16; the name, the
// comma-separated filter list with its first member as the default filter, the title and the
// user-preference id (0 none); then qvDialog_requestFileExt.
int qvDialog_requestSingleFile(WCharP chosen, WCharCP name, WCharCP filterList, WCharCP title, bool remember,
                               int userPrefId);
// The same with the record's folder slot set to folder.
int qvDialog_requestSingleFileWithDir(WCharP chosen, WCharCP name, WCharCP filterList, WCharCP title,
                                      WCharCP folder, bool remember, int userPrefId);
// Runs the host's file-open dialog with the record as it is, starting from startName (may be
// null). The host's status: 0 with the chosen path, else the buffer as it was; 32768 for a null
// output or record.
int qvDialog_requestFileWithName(WCharP chosen, WCharCP startName, FileOpenParams const* params);
// Asks for a folder with the host's file-list editor in folder mode (list title "Directory"),
// starting at startFolder. 0 with the folder on OK; 32768 when cancelled or out is null.
int qvDialog_requestSingleDir(WCharP folder, WCharCP startFolder, WCharCP title, int unused);

}  // extern "C"
