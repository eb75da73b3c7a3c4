// The host's user-preference file: small typed resources by id for one user (integers, short
// 8-bit texts, and the file the file-open dialog remembers per user-preference id).
//
// The file lives in the user's configuration folder (<RoamingAppData>\dgnhost\userprefs.rsc,
// tests point it elsewhere with dlgHost_setUserPrefFolder). It is a resource file like any other
// (host/resource): opened for each use, read with the mdlResource_* calls and closed again; every
// change replaces the file atomically, and a file that does not read is refused (32768 on open)
// and left as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/resource/ResourceFile.h"
#include "host/text/HostTypes.h"

extern "C" {

enum {
  USERPREF_OPEN_Read = RSC_READONLY,         // the file must exist
  USERPREF_OPEN_ReadWrite = RSC_READWRITE,   // created (with its folder) when missing
};

// Opens the user-preference file. 0 with *handle; 32768 for a null handle, a missing file in
// read mode, a file that does not read, or a folder that cannot be made. Close it with
// mdlResource_closeFile.
int mdlDialog_userPrefFileOpen(RscFileHandle* handle, int mode);

// The file remembered under a user-preference id into out (outSize characters with the
// terminator). 0, or 32768 when none is remembered, it does not fit, or an argument is missing.
int mdlUserPrefs_getFileName(WCharP out, size_t outSize, RscFileHandle handle, int32_t prefId);
// Remembers a file under an id (a read-write handle). 0, or 32768.
int mdlUserPrefs_setFileName(RscFileHandle handle, int32_t prefId, WCharCP path);

// The folder of the user-preference file; null or empty goes back to the user's configuration
// folder.
void dlgHost_setUserPrefFolder(WCharCP folder);
// The full path of the user-preference file into out (outSize characters). 0, or 32768.
int dlgHost_getUserPrefFilePath(WCharP out, size_t outSize);

}  // extern "C"
