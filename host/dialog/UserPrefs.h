// The host's user-preference file: small typed resources by id for one user (integers, short
// 8-bit texts, and the file the file-open dialog remembers per user-preference id).
//
// The file lives in the user's configuration folder (<RoamingAppData>\dgnhost\userprefs.txt,
// tests point it elsewhere with dlgHost_setUserPrefFolder). It is opened for each use and
// closed again; every add or write replaces the file atomically (temporary file, rename), so a
// crash never leaves half a file. The resource calls here serve the user-preference file.
//
// File format, UTF-8 text, one resource a line, kept sorted by type and id:
//   dgnhost user preferences 1
//   <type: four characters> <id: decimal> <bytes: lowercase hex, two digits a byte>
// A file that does not read this way is refused (32768 on open) and left as it is.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

typedef struct RscFile* RscFileHandle;

// The four-character type code of a resource.
constexpr uint32_t mdlResource_typeCode(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) | static_cast<unsigned char>(d);
}
enum : uint32_t {
  RTYPE_Intg = mdlResource_typeCode('I', 'n', 't', 'g'),      // 4-byte integer
  RTYPE_Chr = mdlResource_typeCode('C', 'h', 'r', '#'),       // 8-bit text
  RTYPE_FileName = mdlResource_typeCode('F', 'N', 'a', 'm'),  // remembered file (UTF-8)
};

enum {
  USERPREF_OPEN_Read = 0,       // the file must exist
  USERPREF_OPEN_ReadWrite = 1,  // created (with its folder) when missing
};

// Opens the user-preference file. 0 with *handle; 32768 for a null handle, a missing file in
// read mode, a file that does not read, or a folder that cannot be made.
int mdlDialog_userPrefFileOpen(RscFileHandle* handle, int mode);
// Closes it; resources still loaded stay valid until freed but can no longer be written.
int mdlResource_closeFile(RscFileHandle handle);

// A copy of the resource's bytes (writable, mdlResource_size bytes) or null when the file has
// none of that type and id. Free with mdlResource_free.
void* mdlResource_load(RscFileHandle handle, uint32_t type, int32_t id);
uint32_t mdlResource_size(void const* resource);
// Writes a loaded resource's bytes back to its file. 0, or 32768 (unknown resource, closed or
// read-only file, failed write).
int mdlResource_write(void* resource);
void mdlResource_free(void* resource);
// Adds a resource of size bytes (copied from data; zeros when data is null). 32768 when one of
// that type and id exists, for a read-only file or a failed write, and for what the file could
// not read back: no bytes, or a type code holding a blank or a line break.
int mdlResource_add(RscFileHandle handle, uint32_t type, int32_t id, void const* data, uint32_t size);
// Removes a resource. 0, or 32768 when there is none or the write fails.
int mdlResource_delete(RscFileHandle handle, uint32_t type, int32_t id);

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
