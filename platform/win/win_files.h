// win_files: file services of the Windows stand-ins: file times, drive types, short and quoted
// paths, exclusive creation and lock files.
//
// Lock files. Windows detects a held lock file by its share mode: nobody else can open a file
// its owner keeps open for writing. Nothing refuses an open on Linux, so a lock file here is
// created exclusively (it appears under its name complete and already locked: written under a
// temporary name, locked with flock, then linked to its name, which fails when the name exists)
// and its owner holds an advisory lock on it while it owns it. A lock file whose advisory lock
// is free is stale: its owner ended without removing it. The owner's descriptors are closed on
// exec, so programs it starts do not keep its locks alive.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// The creation, last-access and last-write times of the first entry a path finds (wildcards
// allowed in its last element), in seconds since 1 January 1970 (UTC); each output may be null.
// 0 or WIN_ERROR_FILE_NOT_FOUND.
int win_getFileTimes(const char16_t* path, int64_t* creation, int64_t* lastAccess,
                     int64_t* lastWrite);

// GetFinalPathNameByHandle for a path: the existing file's absolute path with every link,
// "." and ".." resolved, in Windows syntax, so two names of one file compare equal (what an
// include-cycle guard needs). 0, WIN_ERROR_FILE_NOT_FOUND, WIN_ERROR_INSUFFICIENT_BUFFER (out
// emptied) or WIN_ERROR_INVALID_PARAMETER.
int win_getFinalPathName(const char16_t* path, char16_t* out, size_t outSize);

// Drive types (GetDriveType).
enum {
  WIN_DRIVE_UNKNOWN = 0,
  WIN_DRIVE_NO_ROOT_DIR = 1,
  WIN_DRIVE_REMOVABLE = 2,
  WIN_DRIVE_FIXED = 3,
  WIN_DRIVE_REMOTE = 4,
  WIN_DRIVE_CDROM = 5,
  WIN_DRIVE_RAMDISK = 6,
};

// The type of the file system a path lies on: a UNC path ("\\server\share") is remote; otherwise
// the file system's type decides (network file systems remote, tmpfs a RAM disk, ISO 9660 and
// UDF a CD); a path that does not exist has no root.
uint32_t win_getDriveType(const char16_t* path);
// True when the path lies on a network drive (win_getDriveType is WIN_DRIVE_REMOTE).
int win_isRemotePath(const char16_t* path);

// The short (8.3) form of an existing path: file systems here keep no short names, so it is
// the path itself. 0; WIN_ERROR_FILE_NOT_FOUND (out emptied); WIN_ERROR_INSUFFICIENT_BUFFER
// (out emptied); WIN_ERROR_INVALID_PARAMETER for null arguments.
int win_getShortPathName(const char16_t* longPath, char16_t* out, size_t outSize);

// PathQuoteSpaces: a path holding a blank and not yet quoted is put in double quotes in place.
// 1 when it was quoted; 0 when it needs none or the buffer (size units) has no room.
int win_pathQuoteSpaces(char16_t* path, size_t size);
// PathUnquoteSpaces: one pair of surrounding double quotes is removed in place; 1 when removed.
int win_pathUnquoteSpaces(char16_t* path);

// Writes a whole file atomically (the effect of ReplaceFile): the data goes to a temporary file
// beside it (named as win_createReplacementTemp names it), is flushed to disk and renamed over the
// target, whose permissions and owner it keeps; readers see the old or the new file whole, never
// a part. 0 or a Windows error.
int win_writeFileReplacing(const char16_t* path, const void* data, size_t size);

// win_writeFileReplacing for files that must not be world-readable: an existing target keeps its
// mode, owner and group as there; a new one gets exactly newFileMode (e.g. 0640, whatever the
// umask) and the group of its folder (where this process may give it). 0 or a Windows error.
int win_writeFileReplacingAs(const char16_t* path, const void* data, size_t size, unsigned newFileMode);

// MoveFileEx with MOVEFILE_REPLACE_EXISTING for files: renames from to to, replacing a file
// there in one step (readers see the old or the new file). A folder on either side is refused
// (WIN_ERROR_ACCESS_DENIED). 0 or a Windows error.
int win_moveFileReplacing(const char16_t* from, const char16_t* to);

// Creates the temporary file a rewrite of target writes before renaming it over target:
// "<target>.tmp-<pid>-<8 hex digits>" beside it, with the target's permissions and (where it can)
// owner, or 0666 less the umask for a new target. Temporaries of the same target that this
// user's ended processes left (killed mid-write) are removed first. 0 with *fd open (close on
// exec) and the temporary's path in temp (Windows syntax, tempSize units), or a Windows error
// (*fd -1). The caller writes, closes and renames the temporary, or removes it.
int win_createReplacementTemp(const char16_t* target, int* fd, char16_t* temp, size_t tempSize);

// CopyFile: copies content and last-write time, replacing dst atomically; with failIfExists an
// existing dst is left alone (WIN_ERROR_FILE_EXISTS). A dst that is replaced keeps its own
// permissions and owner; a new one gets the source's permissions. A folder, a missing source or
// a destination that is the source itself is refused and nothing changes. 0 or a Windows error.
int win_copyFile(const char16_t* src, const char16_t* dst, int failIfExists);

// Creates a new empty file, never replacing one (O_CREAT|O_EXCL). 0, WIN_ERROR_FILE_EXISTS, or
// another Windows error.
int win_createNewFile(const char16_t* path);

// Creates a new file that only its owner may read and write (mode 0600, whatever the umask),
// never replacing one, and writes the data to it, flushed to disk. On a failure after creation
// the file is removed again. 0, WIN_ERROR_FILE_EXISTS, or another Windows error.
int win_writeNewPrivateFile(const char16_t* path, const void* data, size_t size);

// Lock-file states.
enum { WIN_LOCK_FREE = 0, WIN_LOCK_HELD = 1, WIN_LOCK_NONE = 2 };

// Creates the lock file at path with its whole content (may be null) and holds it for this
// process. 0; WIN_ERROR_FILE_EXISTS when a lock file is there, held or stale; another error.
int win_lockFileCreate(const char16_t* path, const char* content, size_t length);
// The state of the lock file at path: held by a live owner (this process included), free
// (stale), or none. A lock file that cannot be opened counts as held.
int win_lockFileState(const char16_t* path);
// Removes a stale lock file: 0; WIN_ERROR_SHARING_VIOLATION when it is held (or was replaced
// meanwhile); WIN_ERROR_FILE_NOT_FOUND when there is none.
int win_lockFileRemoveStale(const char16_t* path);
// Ends this process's ownership: removes the lock file, then frees its advisory lock. 0, or
// WIN_ERROR_FILE_NOT_FOUND when this process owns no lock file at path.
int win_lockFileRelease(const char16_t* path);

}  // extern "C"
