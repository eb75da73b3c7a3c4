// The host's resource files: typed resources by four-character type code and 32-bit id, kept in
// one documented binary file format (host/resource/README.md), read whole on open and written
// whole, atomically, on every change.
//
// The same calls serve every resource file of the session: the application's own files (opened
// with mdlResource_openFile), the files the resource compiler makes at build time, and the
// user-preference file (host/dialog/UserPrefs.h opens it). A file opened while an application
// task is current belongs to that task and is closed when the task is removed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

typedef struct RscFile* RscFileHandle;

// The four-character type code of a resource: the first character in the most significant byte.
constexpr uint32_t mdlResource_typeCode(char a, char b, char c, char d) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) | static_cast<unsigned char>(d);
}

// The resource types the host knows; host/resource/README.md gives each one's bytes.
enum : uint32_t {
  RTYPE_Intg = mdlResource_typeCode('I', 'n', 't', 'g'),          // 4-byte little-endian integer
  RTYPE_Chr = mdlResource_typeCode('C', 'h', 'r', '#'),           // 8-bit text (size fixed at add)
  RTYPE_FileName = mdlResource_typeCode('F', 'N', 'a', 'm'),      // remembered file (UTF-8)
  RTYPE_Icon = mdlResource_typeCode('I', 'c', 'o', 'n'),          // icon: size and RGBA pixels
  RTYPE_StringList = mdlResource_typeCode('S', 't', 'r', 'L'),    // string list
  RTYPE_CommandTable = mdlResource_typeCode('C', 'm', 'd', 'T'),  // key-in command table
  RTYPE_Dialog = mdlResource_typeCode('d', 'l', 'o', 'g'),        // dialog: canonical JSON text
  RTYPE_DialogItems = mdlResource_typeCode('d', 'i', 't', 'm'),   // item list: canonical JSON text
  RTYPE_ToolSettings = mdlResource_typeCode('t', 's', 'e', 't'),  // a command's tool settings: its item list id (JSON)
};

enum {
  RSC_READONLY = 0,   // loads only
  RSC_READWRITE = 1,  // loads, writes, adds and deletes
};

// Opens an existing resource file. 0 with *handle; 32768 for a missing argument, a bad mode, a
// missing file, a file that does not read as a resource file (rscHost_getLastError says why) or,
// for RSC_READWRITE, a file that cannot be written.
int mdlResource_openFile(RscFileHandle* handle, WCharCP path, int mode);
// Makes a new, empty resource file (its folder must exist). 32768 when the file exists already
// or cannot be written; an existing file is never replaced.
int mdlResource_createFile(WCharCP path);
// Closes a file; resources still loaded from it stay valid until freed but no longer write.
int mdlResource_closeFile(RscFileHandle handle);

// A copy of the resource's bytes (writable, mdlResource_size bytes) or null when there is none
// of that type and id. A null handle searches every open file, the most recently opened first.
// Free with mdlResource_free.
void* mdlResource_load(RscFileHandle handle, uint32_t type, int32_t id);
// The size of a loaded resource; 0 for anything mdlResource_load did not hand out.
uint32_t mdlResource_size(void const* resource);
// Writes a loaded resource's bytes back to its file. 0, or 32768 (unknown resource, closed or
// read-only file, failed write; the file is then as it was).
int mdlResource_write(void* resource);
void mdlResource_free(void* resource);
// Adds a resource of size bytes (copied from data; zeros when data is null). 32768 when one of
// that type and id exists, for a read-only file or a failed write.
int mdlResource_add(RscFileHandle handle, uint32_t type, int32_t id, void const* data, uint32_t size);
// Removes a resource. 0, or 32768 when there is none, for a read-only file or a failed write.
int mdlResource_delete(RscFileHandle handle, uint32_t type, int32_t id);

// The number of resources of a type in an open file (every type for type 0), and the id of the
// index-th of them in ascending order of (type, id). 32768 out of range.
int mdlResource_count(RscFileHandle handle, uint32_t type);
int mdlResource_getIdByIndex(RscFileHandle handle, uint32_t type, int index, uint32_t* typeOut,
                             int32_t* idOut);

// Why the last open or create failed, with the file name, into out (outSize characters). 0, or
// 32768 when nothing failed since the start or out is missing.
int rscHost_getLastError(WCharP out, size_t outSize);

}  // extern "C"
