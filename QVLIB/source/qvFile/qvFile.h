// qvFile: the toolkit's file module: names and paths, existence tests and folders, copy, delete
// and rename, search along folders and configuration variables, the runtime's buffered streams,
// waiting for files; file search records, lock files, temporary and unique names.
//
// Texts are wide unless a name ends in A; the A twins convert to wide (at most 255 characters),
// call the wide function and convert results back (at most 255 characters). Path buffers hold
// 256 characters (a name of at most 255 and its terminator) unless a size is passed. Results:
// 0 for success and 0x8000 (32768) for failure unless a function returns a truth value, a count,
// a pointer or a stream. Null arguments never fault: each function returns its failure value
// without side effects.
//
// Paths may hold configuration-variable macros ("$(VAR)", "${VAR}"), wildcards, surrounding
// double quotes and ';'-lists where a function says so. File operations that may meet a busy or
// locked file take a prompt flag: with it they ask (host message boxes) and retry until success
// or Cancel, without it they fail at once.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "host/file/mdlFile.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostTypes.h"
#include "platform/rt_stream.h"
#include "qvStatus/qvStatus.h"

#define QVFILE_ERROR qv::kError

// Find flags (the host's): 0 lists files, 2 lists directories.
enum {
  QVFILE_FIND_Files = 0,
  QVFILE_FIND_Directories = 2,
};

// The state of the lock file of a file (qvFile_checkLockFile).
typedef enum QVFILE_LOCKFILE_Status {
  QVFILE_LOCKFILE_NotHeld = 0,  // a lock file exists but no owner holds it (left behind)
  QVFILE_LOCKFILE_Held = 1,     // a lock file exists and its owner holds it
  QVFILE_LOCKFILE_None = 2,     // there is no lock file (also for a null file name)
} QVFILE_LOCKFILE_Status;

// The in-use test of qvFile_getUniqueCopyFileName: non-zero when the candidate name is taken.
typedef int (*QVFILE_InUseFunc)(WCharCP candidate, void* userData);

extern "C" {

// --- name building and splitting ---------------------------------------------------------------
// Joins device, directory, name and extension (each may be null or empty) into out; a quoted
// directory is unquoted first.
void qvFile_buildName(WCharP out, WCharCP device, WCharCP directory, WCharCP name, WCharCP extension);
void qvFile_buildNameW(WCharP out, WCharCP device, WCharCP directory, WCharCP name, WCharCP extension);
void qvFile_buildNameA(char* out, const char* device, const char* directory, const char* name,
                       const char* extension);
// Splits a path into the non-null outputs (each cleared first). A quoted path loses one level of
// quotes; a path longer than 256 characters is taken as a ';'-list and its first entry split.
// When the path is the same buffer as an output nothing is touched.
void qvFile_parseName(WCharCP path, WCharP device, WCharP directory, WCharP name, WCharP extension);
void qvFile_parseNameW(WCharCP path, WCharP device, WCharP directory, WCharP name, WCharP extension);
// Splits directly with the host's parser (no quote or length handling).
void qvFile_parseNameA(const char* path, char* device, char* directory, char* name, char* extension);

// --- path texts --------------------------------------------------------------------------------
// Appends a backslash to a non-empty path without one; 0x8000 for null, empty or one present.
int qvFile_ensureLastDirSeparator(WCharP path);
int qvFile_ensureLastDirSeparatorA(char* path);
// Removes one trailing backslash; 0x8000 for null or when there is none.
int qvFile_stripLastDirSeparator(WCharP path);
// out = directory (may be null, may be out itself) + backslash + relative (may be null), with a
// trailing backslash when endWithSeparator; never more than size - 1 characters.
int qvFile_appendPaths(WCharP out, WCharCP directory, WCharCP relative, bool endWithSeparator, size_t size);
bool qvFile_hasPath(WCharCP name);
bool qvFile_isQuoted(WCharCP text);
// Removes every level of surrounding double quotes; 1 when a pair was removed, else 0.
int qvFile_unquote(WCharP text);
// The path without its last element (with its separator when keepSeparator); 0 when a backslash
// was found, else 0x8000 (out then holds the path without its trailing backslash).
int qvFile_getParentDir(WCharP out, WCharCP path, bool keepSeparator);
// The name of the last folder of a path (of the path itself when it is a folder).
int qvFile_getParentDirName(WCharP out, WCharCP path);
// The first illegal character of a file name (tried in the order \ / : ? % * " < > |), or null.
WCharCP qvFile_containsIllegalChars(WCharCP fileName);
// True when the name is a valid Windows file name; otherwise false and the reason in reason
// (formatted into at most reasonSize characters; may be null).
bool qvFile_nameIsValidForWindows(WCharCP fileName, WCharP reason, size_t reasonSize);
// Replaces the characters \ / ? % * : | " < > . and blank by replacement, cut at 255 characters.
int qvFile_sanitiseName(WCharP out, WCharCP name, WChar replacement);

// --- existence, folders, copy, delete, rename ----------------------------------------------------
// True when qvFile_findFiles (path, flags) lists an entry other than "", "." and "..".
bool qvFile_matchProperties(WCharCP path, int findFlags);
// A file (not a folder) matches the path (macros and wildcards allowed).
bool qvFile_exists(WCharCP path);
bool qvFile_existsW(WCharCP path);
bool qvFile_existsA(const char* path);
// A folder matches the path (macros and wildcards allowed).
bool qvFile_dirExists(WCharCP path);
bool qvFile_dirExistsW(WCharCP path);
// The path itself is an existing directory (no macros, no wildcards).
bool qvFile_pathIsDirectory(WCharCP path);
// Creates the folder and any missing parents.
int qvFile_mkdir(WCharCP path);
int qvFile_mkdirW(WCharCP path);
// 0 when the folder exists; else, with create, makes it.
int qvFile_ensurePathExists(WCharCP folder, bool create);
// Creates a folder chain; 0 when the folder exists afterwards.
int qvFile_VBAMakeDirectory(WCharCP path);
// Removes an existing, empty folder; 0x8000 when the path is not a folder or cannot be removed.
int qvFile_VBARemoveDirectory(WCharCP path);
// The runtime's folder removal and rename: 0 on success.
int qvFile_removeDir(WCharCP path);
int qvFile_rename(WCharCP oldPath, WCharCP newPath);
// The number of sub-folders of a folder.
int qvFile_countSubDirs(WCharCP folder);
// Copies files or folder trees (wildcards allowed); the counters (each may be null) grow by the
// files copied, the folders created and the copies the user cancelled.
int qvFile_copy(WCharCP destination, WCharCP source, int findFlags, bool prompt);
int qvFile_copyExt(WCharCP destination, WCharCP source, int findFlags, bool prompt, int* filesCopied,
                   int* foldersCreated, int* cancelled);
// Deletes the files (and, with the directory flag, the folder trees) that match the path.
int qvFile_remove(WCharCP path, int findFlags, bool prompt, int* filesDeleted, int* foldersDeleted);

// --- search along folders and variables ------------------------------------------------------------
// Looks a file up along the search-path variable (may be null); out (may be null) receives the
// full name found.
int qvFile_find(WCharP out, WCharCP name, WCharCP searchPathVariable, WCharCP defaultExtension);
// 0 when the path lies directly in a folder of the ';'-list searchPath: out receives name and
// extension alone; else 0x8000 and out a copy of the path.
int qvFile_getShortestPath(WCharP out, WCharCP path, WCharCP searchPath);
// The shortest relative form of path seen from a folder of the variable's value.
int qvFile_findRelativePathByVariable(WCharP out, WCharP folderOut, WCharCP path, WCharCP variable,
                                      bool onlyExisting);
// The host's resolution of relative against base into out (outSize characters).
int qvFile_resolveRelativePath(WCharP out, size_t outSize, WCharCP relative, WCharCP base);
// The first existing file that relative names in a folder of the variable's value.
int qvFile_resolveRelativePathByVariable(WCharP out, WCharP folderOut, WCharCP relative, WCharCP variable);

// --- streams -------------------------------------------------------------------------------------
// The runtime's wide open (mode such as u"r", u"w", u"a+", u"rb"); null on failure.
rt_FILE* qvFile_fopen(WCharCP path, WCharCP mode);
rt_FILE* qvFile_wfopen(WCharCP path, WCharCP mode);
// Opens; while that fails asks the user to retry (Cancel gives null).
rt_FILE* qvFile_fopenWithRetry(WCharCP path, WCharCP mode);
// Creates the file's folder when missing, then opens the file with the mode given.
rt_FILE* qvFile_openCreate(WCharCP path, WCharCP mode);
// The runtime's close; a null stream is refused with a non-zero result.
int qvFile_fclose(rt_FILE* stream);
int qvFile_wfclose(rt_FILE* stream);
// The runtime's functions; 0 for a null stream.
int qvFile_feof(rt_FILE* stream);
int qvFile_fflush(rt_FILE* stream);
int qvFile_fgetc(rt_FILE* stream);
uint16_t qvFile_fgetwc(rt_FILE* stream);
int32_t qvFile_ftell(rt_FILE* stream);
int qvFile_rewind(rt_FILE* stream);
int qvFile_fseek(rt_FILE* stream, int32_t offset, int origin);
size_t qvFile_fread(void* buffer, size_t itemSize, size_t itemCount, rt_FILE* stream);
size_t qvFile_fwrite(const void* buffer, size_t itemSize, size_t itemCount, rt_FILE* stream);
// The runtime's wide line read.
WCharP qvFile_fgets(WCharP buffer, int size, rt_FILE* stream);
// One line into a cleared buffer, the trailing line feed removed unless keepNewline.
WCharP qvFile_readString(WCharP buffer, int size, rt_FILE* stream, bool keepNewline);
WCharP qvFile_readWString(WCharP buffer, int size, rt_FILE* stream, bool keepNewline);
char* qvFile_readStringA(char* buffer, int size, rt_FILE* stream, bool keepNewline);
// Writes a text and, with addNewline, "\n" ("\r\n" for the W form) unless it ends in "\r\n";
// the last write's result, 0 for an empty or null text or a null stream.
int qvFile_writeString(WCharCP text, rt_FILE* stream, bool addNewline);
int qvFile_writeWString(WCharCP text, rt_FILE* stream, bool addNewline);
// Formatted writes of any length.
int qvFile_fprintf(rt_FILE* stream, WCharCP format, ...);
int qvFile_fprintfn(rt_FILE* stream, size_t size, WCharCP format, ...);
int qvFile_vfprintfn(rt_FILE* stream, WCharCP format, size_t n, va_list args);
// Formats into at most 4095 characters and writes the UTF-16 units raw; the item count.
int qvFile_wfprintf(rt_FILE* stream, WCharCP format, ...);

// --- waiting -----------------------------------------------------------------------------------
// 0 as soon as the file exists, 0x8000 after the time-out (host ticks).
int qvFile_waitForCreation(WCharCP path, uint32_t timeoutTicks);
// 0 when the file changed during the wait, else 0x8000.
int qvFile_waitForChange(WCharCP path, uint32_t timeoutTicks);
// Lets the host process pending messages; 0.
int qvSystem_pumpMessages(void);

// --- file search -------------------------------------------------------------------------------
// Lists the entries matching a pattern (wildcards, quotes, macros and ';'-lists allowed) into a
// new host-heap array (free with dlmSystem_mdlFree; records may be null to count only).
int qvFile_findFiles(findfileinfo** records, int* count, WCharCP pattern, int findFlags);
// As qvFile_findFiles over the folders of a ';'-list or macro; folderNames (may be null; a
// null-terminated qvStringDynamic array) receives the folder of each record. 0 when something
// was found.
int qvFile_findFilesExt(findfileinfo** records, WCharP** folderNames, int* count, WCharCP folderList,
                        WCharCP pattern, int findFlags);
// True when the path lists a file; its first record is copied to record (may be null).
bool qvFile_getInfo(WCharCP path, findfileinfo* record);
// The record whose name ends in the highest number.
findfileinfo* qvFile_findHighestNumberFileInfo(findfileinfo* records, WCharCP pattern, int count);
// The record with the oldest date and time (the first of equals).
findfileinfo* qvFile_findOldestFileInfo(findfileinfo* records, int count);
// Resolves a path in which "..." stands for elided folders to an existing file.
int qvFile_findByCompactedPath(WCharP out, WCharCP compactedPath);
// The host's file list of a ';'-list of paths and wildcards; -1 for a null or empty text.
int qvFileList_fromString(StringListP* list, WCharCP text);
// The names the ';'-list finds, with or without folder and extension; the number added.
int qvFileList_fromStringExt(StringListP* list, WCharCP text, int findFlags, bool withFolder,
                             bool withExtension);

// --- lock files ----------------------------------------------------------------------------------
// The lock file of a file is the file's device, directory and name with the extension "lock".
// Its three lines are "USER=...", "COMPUTER=..." and "DATE=..." (each output may be null; 256
// characters).
int qvFile_checkLockFile(WCharCP file, WCharP user, WCharP computer, WCharP date);
// Creates and holds the lock file of file; the open lock-file stream, or null when another owner
// holds it (with prompt: after the user cancelled) or it cannot be created.
rt_FILE* qvFile_createLockFile(WCharCP file, WCharCP userName, WCharCP computerName, bool prompt);
// Closes the stream (the caller's pointer is nulled) and deletes the lock file; 0 when deleted.
int qvFile_deleteLockFile(rt_FILE** stream, WCharCP file);

// --- temporary and unique names ------------------------------------------------------------------
// The temporary folder (from TEMP, TMP or MS_TMP), optionally with a sub-folder and a file name.
int qvFile_getTempFolder(WCharP out, WCharCP fileName, WCharCP subFolder, bool testWriteAccess);
// Creates a free name "_QV_nnn.ext" in the folder (or the temporary folder); 0 when one was had.
int qvFile_getTemporaryFilename(WCharP out, WCharCP folder, WCharCP extension);
int qvFile_getTemporaryFilenameA(char* out, const char* folder, const char* extension);
int qvFile_getTemporaryFilenameW(WCharP out, WCharCP folder, WCharCP extension);
// "Copy of NAME", then "Copy (n) of NAME" until the in-use test accepts the name.
int qvFile_getUniqueCopyFileName(WCharP out, WCharCP name, QVFILE_InUseFunc inUse, void* userData);

}  // extern "C"
