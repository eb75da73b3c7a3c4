// mdlFile: the host's file-name, search, copy and listing functions.
//
// Names are in the host's (Windows) syntax: a device ("C:"), a directory from the root ending in
// a separator, a name and an extension (without its dot). Both `\` and `/` are separators on
// input; every name the host builds uses `\`. A UNC directory begins with two separators
// ("\\server\share\"). The operating system sees the names through rt_osPath, which turns `\`
// into `/`; a drive device stays part of the text (this file system has no drives).
//
// Wildcards ("*", "?") are allowed in the last element of a pattern and match without regard to
// case, with the runtime's rules ("*.*" matches every name); a name without wildcards is looked
// up exactly. Listings come in name order.
//
// Buffers: every name output holds MAXFILELENGTH characters with its terminator. A result that
// would not fit is not cut: the output is emptied and the call fails.
//
// Status: 0 for success, MDLFILE_ERROR (32768, the host's general error) for failure.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/stringlist/StringList.h"
#include "host/system/StatusGuard.h"
#include "host/text/HostTypes.h"

#define MAXFILELENGTH 256
#define MAXDEVICELENGTH 256
#define MAXDIRLENGTH 256
#define MAXNAMELENGTH 256
#define MAXEXTENSIONLENGTH 256

extern "C" {

enum {
  MDLFILE_SUCCESS = 0,
  MDLFILE_ERROR = hostsys::kError,
};

// File attribute bits of the host.
enum { FILEATTR_DIRECTORY = 2 };

// Find flags of mdlFile_findFiles and mdlFileList_fromString.
enum {
  FINDFILE_FILES = 0,        // regular files only
  FINDFILE_DIRECTORIES = 2,  // folders only
};

// The host's file-finder record.
struct findfileinfo {
  WChar name[256];      // name and extension, without folder
  uint32_t attributes;  // FILEATTR_DIRECTORY for a folder
  uint32_t time;        // last change, local time: second | minute << 8 | hour << 16
  uint32_t date;        // last change, local time: day | month << 8 | year << 16
  uint32_t size;        // bytes (UINT32_MAX for a larger file)
};

// --- names ---------------------------------------------------------------------------------------

// Joins the parts (each may be null or empty, and is then left out): the device gets its colon
// when it has none, the directory its separator, the extension its dot; a name and extension of
// "*" give "*.*". 0, or MDLFILE_ERROR when out is null or the result is MAXFILELENGTH or longer
// (out emptied).
int mdlFile_buildName(WCharP out, WCharCP device, WCharCP directory, WCharCP name, WCharCP extension);

// Splits a path into the non-null outputs: device with its colon, directory with its trailing
// separator (the separators as given), name, extension without its dot (after the last dot of the
// last element; "." and ".." are names). A path ending in a separator has an empty name. A part
// too long for its buffer empties that output. 0, or MDLFILE_ERROR for a null path.
int mdlFile_parseName(WCharCP path, WCharP device, WCharP directory, WCharP name, WCharP extension);

// Removes one pair of surrounding double quotes in place; 0 when removed, MDLFILE_ERROR otherwise.
int mdlFile_unquoteString(WCharP text);

// The host's attribute bits of an existing file or folder (FILEATTR_DIRECTORY for a folder, 0 for
// anything else). 0, or MDLFILE_ERROR when the path does not exist.
int mdlFile_getFileAttributes(WCharCP path, uint32_t* attributes);

// --- search --------------------------------------------------------------------------------------

// Looks up a file (never a folder). A name without an extension gets defaultExtension. A name
// with a device or directory is tested where it says. A bare name is looked up in each folder of
// searchPath in order: searchPath is the name of a configuration variable holding a ';'-list of
// folders, or such a list itself (configuration references are expanded; blanks around and
// quotes on entries are removed); without a search path the current folder is searched. found
// (may be null) receives the full name found, absolute, in the host's syntax. option must be 0.
// 0, or MDLFILE_ERROR when nothing is found.
int mdlFile_find(WCharP found, WCharCP name, WCharCP searchPath, WCharCP defaultExtension, int option);

// Lists the entries matching a pattern (wildcards in its last element) into a new array of
// records on the host heap (free it with dlmSystem_mdlFree); records may be null to count only.
// flags: FINDFILE_FILES or FINDFILE_DIRECTORIES. 0 with *records and *count when at least one
// entry matched; MDLFILE_ERROR with *records null and *count 0 otherwise.
int mdlFile_findFiles(findfileinfo** records, int* count, WCharCP pattern, int flags);

// Fills a new string list (no info fields; destroy it with mdlStringList_destroy) with the full
// names of the files that a ';'-list of names and patterns finds, in list order, each pattern's
// files in name order; configuration references in the list are expanded; names of files that do
// not exist are left out. Returns the number of names (the list is made even when it is 0), or -1
// for a null list pointer or text.
int mdlFileList_fromString(StringListP* list, WCharCP text);

// --- copy and relative paths -------------------------------------------------------------------

// Copies a file's content, permissions and last-write time to dst, replacing dst atomically
// (written beside it under a temporary name, then renamed). A missing source, a folder, or a
// destination that is the source itself gives MDLFILE_ERROR and changes nothing.
int mdlFile_copy(WCharCP dst, WCharCP src);

// The relative form of target seen from the folder base (a trailing separator optional):
// "..\" for each folder of base below the common part, then the rest of target. Both must be
// absolute on the same device (or the same UNC share) and are compared case-sensitively; when
// they have nothing in common, relative receives target itself. 0, or MDLFILE_ERROR for a null
// argument or a result that does not fit.
int mdlFile_findRelativePath(WCharP relative, WCharCP target, WCharCP base);

// Resolves relative against the folder base: an absolute relative path stands alone; "." and
// ".." elements are folded (never above the root). The result, with `\` separators, fills out
// (outSize characters with its terminator). 0, or MDLFILE_ERROR for a null argument or a result
// that does not fit (out emptied).
int mdlFile_resolveRelativePath(WCharP out, size_t outSize, WCharCP relative, WCharCP base);

// --- watch lists -----------------------------------------------------------------------------------

typedef struct FileWatchList FileWatchList;

// What happened to a watched file since it was added or last reported.
enum { FILECHANGE_Modified = 1, FILECHANGE_Created = 2, FILECHANGE_Deleted = 3 };

struct FileChangeRecord {
  int kind;               // FILECHANGE_...
  int64_t lastWriteTime;  // seconds since 1970 (0 for a deleted file)
  int64_t size;           // bytes (0 for a deleted file)
};

// Called once per changed file; the return value is ignored.
typedef int (*FileChangeFunc)(WCharCP file, FileChangeRecord const* change, void* userData);

// A new, empty watch list. 0, or MDLFILE_ERROR for a null output.
int mdlFile_createWatchList(FileWatchList** list);
// Adds a file to the list (add true; its present state is the state changes are measured from)
// or removes it (add false). 0, or MDLFILE_ERROR for a null argument or a file not on the list.
int mdlFile_updateWatchList(FileWatchList* list, WCharCP file, bool add);
// Reports each watched file whose state (existence, last-write time, size, identity) differs
// from the state last seen, through func (may be null), then takes the new state as seen.
// Returns the number of changed files (0 when none; also for a null list).
int mdlFile_getWatchedFileChanges(FileWatchList* list, FileChangeFunc func, void* userData);
// Releases a watch list; null does nothing.
void mdlFile_deleteWatchList(FileWatchList* list);

}  // extern "C"
