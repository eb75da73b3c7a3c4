// disciplineManage: the file operations behind the discipline manager and the new-discipline
// prompt: creating an empty discipline, copying one (folder and configuration file), renaming and
// deleting, for feature disciplines (mode 0: the disciplines folder, _QUORVEX_FILEDSN_DIR) and
// reporting disciplines (mode 1: the reporting disciplines folder, _QUORVEX_REPORT_FILEDSN_DIR).
//
// Promise: a failed or cancelled operation leaves every discipline whole. A folder is copied into
// a hidden staging folder beside the target and renamed into place only when the copy is
// complete; a configuration file is written whole or not at all; a folder to delete is first
// renamed aside in one step, so it disappears from the list whole; a rename that fails half-way
// (folder renamed, configuration file not) is put back. A discipline name is one plain folder
// name: no separator, no character file names may not hold, not "." or "..". Every refusal and
// failure is shown to the user; file steps offer a retry. Everything runs on the host's thread.
#pragma once

#include "host/text/HostTypes.h"

enum : int {
  DISCIPLINEMANAGE_ModeFeature = 0,
  DISCIPLINEMANAGE_ModeReporting = 1,
};

extern "C" {

// Creates <parent>\<name>; with a source name and extension, first copies
// <parent>\<source>.<extension> to <parent>\<name>.cfg (an existing target refused). 0, or 32768
// (also for a name that exists or that is not a plain folder name).
[[nodiscard]] int disciplineFile_createNewEmpty(WCharCP name, WCharCP sourceName, WCharCP sourceExtension,
                                                WCharCP parentFolder);
// disciplineFile_copyByPaths in the disciplines folder: <new>\, <existing>, <new>.cfg,
// <existing>.cfg.
[[nodiscard]] int disciplineFile_copy(WCharCP newName, WCharCP existingName);
// Copies a discipline: the configuration file (when both paths are given; an existing target is
// overwritten only when the user agrees) and the source folder tree (or, without one, an empty
// new folder). A new folder that exists is refused. 0, or the failing step's status.
[[nodiscard]] int disciplineFile_copyByPaths(WCharCP newFolder, WCharCP sourceFolder, WCharCP newConfigFile,
                                             WCharCP sourceConfigFile);
// Asks for a new name (text box, nameBuffer's text first; 8-bit, 256 bytes, receives the new
// name) and renames the discipline currentName (8-bit): the File DSN of a database discipline,
// else the folder and, for a feature discipline, its configuration file. 0 when renamed (or the
// name is unchanged); on Cancel the last result (0 the first time).
[[nodiscard]] int disciplineFile_rename(char* nameBuffer, const char* currentName, int mode, int storageType);
// Deletes a discipline after the confirmation (when asked for): a native one's folder with all it
// holds ("Removed %d files ..." reported), a database one's File DSN renamed to "<name>.renamed"
// (the database stays), and a feature discipline's configuration file once its folder or DSN is
// gone. 0, or the failing step's status (32768 also for a refused confirmation).
[[nodiscard]] int disciplineFile_delete(WCharCP standardName, WCharCP disciplineName, int mode, int storageType,
                                        bool confirm);
// Saves the changed settings pages of the open discipline settings dialog (59) into the
// discipline's configuration file (disciplineSettings.cpp). 0 when saved, or when there is
// nothing to save (the dialog is not open or no page changed); 32768 after the failure's message
// (the file cannot be read or written; it is left as it was).
[[nodiscard]] int disciplineFile_saveChanges(void);

}  // extern "C"
