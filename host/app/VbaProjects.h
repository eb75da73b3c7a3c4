// VbaProjects: the host's VBA project seam. Projects load and unload by name, as the host's VBA
// interface does, with a result code for each call; this host has no VBA runtime, so a loaded
// project is a name and the project file it was found as, and nothing in it ever runs.
//
// A project name without a folder is looked up as "<name>.mvba" in the folders of
// MS_VBASEARCHDIRECTORIES; a name with a folder or an extension names its file. Names compare
// without case. Each load and unload is told in the message centre and kept in a record for
// tests. The "VBA LOAD" and "VBA UNLOAD" key-ins (added with the loader's) reach the same calls.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// Result codes of the VBA calls.
enum {
  VBA_SUCCESS = 0,
  VBA_ERROR_NoName = 1,         // no project name, or a blank one
  VBA_ERROR_NotFound = 2,       // no project file of that name on the VBA search path
  VBA_ERROR_AlreadyLoaded = 3,  // a project of that name is loaded
  VBA_ERROR_NotLoaded = 4,      // no project of that name is loaded
};

// Loads the project of that name (its file must exist); a result code.
int mdlVBA_loadProject(WCharCP projectName);
// Unloads the loaded project of that name; a result code.
int mdlVBA_unloadProject(WCharCP projectName);
BoolInt mdlVBA_isProjectLoaded(WCharCP projectName);

// The loaded projects in loading order (null past the end), and the record of calls since the
// session's start: "load NAME <code>" and "unload NAME <code>" (UTF-8, valid until the reset).
WCharCP vbaHost_loadedProject(int index);
int vbaHost_recordCount(void);
CharCP vbaHost_record(int index);
// Unloads everything and forgets the record (part of dgnHost_resetSession).
void vbaHost_reset(void);
// Adds the "VBA LOAD name" and "VBA UNLOAD name" key-ins for the host's task.
void vbaHost_installKeyins(void);

}  // extern "C"
