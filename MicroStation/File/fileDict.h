// fileDict: dictionary files, one feature table a file: the format-4 writer, the reader of
// formats 2, 3 and 4 (magics "Quorvex V" and "Brevane V"), the header and body CRC-32 checks,
// the row descriptor operations, and the per-version cache files built on them.
//
// Every file is written whole to a temporary file in its folder and renamed into place, so a
// failed or interrupted save leaves the previous file as it was. A load builds its own chain and
// pastes it into the destination only at the end: a failed or declined load changes nothing.
#pragma once

#include <cstdint>

#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/feature.h"
#include "host/stringlist/StringList.h"
#include "platform/rt_stream.h"
#include "qvDB/qvDBWin.h"

#define FDICT_FORMAT 4
#define FDICT_COLUMNS 14
#define FDICT_RECORD_SIZE 27312

extern "C" {

// --- writing ---------------------------------------------------------------------------------------
[[nodiscard]] int fDict_saveDictionary(FeatureTableEntry* entry, WCharCP path, WCharCP company, int format);
// One line into the file being written (the body checksum covers it); appends to collector
// (a std::string*, may be null). 0x8000 when no file is being written.
[[nodiscard]] int fDict_writeColumn(const char* text, void* collector);

// --- reading ---------------------------------------------------------------------------------------
[[nodiscard]] int fDict_loadDictionary(QVLIB_SYMBOLOGYFEATURE* destination, int position, WCharCP path,
                                       const int* minMajor, const int* minMinor, const int* minBuild);
// Reads the header and binary block of an open file (outputs may be null; lineCount is needed
// for formats 2 to 4). text receives a heap string (dlmSystem_mdlFree).
[[nodiscard]] int fDict_readDictHeader(rt_FILE* file, WCharP firstLine, int* format, int* recordSize, int* count,
                                       WCharP* text, int* lineCount, char* version, char* zurezu, char* codePage,
                                       char* decimal, int32_t* checksum);
[[nodiscard]] int fDict_buildDictVersion(char* text, int major, int minor);
int fDict_splitDictVersion(WCharCP text, int* major, int* minor);
[[nodiscard]] int fDict_copyOldFeature(QVLIB_SYMBOLOGYFEATURE* destination, const void* source, int recordSize,
                                       int format);

// --- row descriptors -------------------------------------------------------------------------------
[[nodiscard]] int fDict_allocSqlData(MS_sqlda* descriptor, int count);
int fDict_setSqlString(MS_sqlda* descriptor, WCharP name, WCharP value, int index);
int fDict_allocSqlString(MS_sqlda* descriptor, WCharCP name, WCharCP value, int index);
int fDict_freeSqlData(MS_sqlda* descriptor, bool freeStrings);

// --- cache files -----------------------------------------------------------------------------------
// The cache folder: QUORVEX_CACHE_DIR (or its default), "major.minor", then the database name
// (login type other than 1) or the discipline name. Each name must be one safe path component.
int fDict_getCachePath(WCharP path, WCharCP user, WCharCP database, WCharCP discipline, int loginType,
                       WCharCP tableName, WCharCP extension, bool createFolder);
// fDict_getCachePath for the logged-in user, database, discipline and login type (folder created).
int fDict_getLoginCachePath(WCharP path, WCharCP name, WCharCP extension);
int fDict_loadCacheFile(QVLIB_SYMBOLOGYFEATURE* destination, WCharCP database, WCharCP discipline, int loginType,
                        WCharCP tableName);
[[nodiscard]] int fDict_saveCacheFile(FeatureTableEntry* entry, WCharCP database, WCharCP discipline, int loginType,
                                      WCharCP company);
// Saves every loaded table as its cache file for the login (fDict_saveCacheFile). After a table
// that did not save, onFailure (with the table's name) decides whether to go on: false (or no
// onFailure) stops with 0x8000. 0 when every table was saved or the user went on.
int fDict_saveLoadedCacheFiles(bool (*onFailure)(WCharCP tableName));
// The created and modified texts (header lines 3 and 4) and header checksum of a table's cache
// file; both texts start as "[Cache file not found]". 0x8000 without the table name, without
// either text output or name, or when there is no cache file.
int fileDict_getCacheDates(char* created, char* modified, WCharCP database, WCharCP discipline, int loginType,
                           WCharCP tableName, int32_t* checksum);
// Deletes a table's cache file (with tell, says so). 0 when it was removed; 0x8000 when it did
// not exist, could not be removed or a name is missing.
[[nodiscard]] int fileDict_deleteCache(WCharCP database, WCharCP discipline, int loginType, WCharCP tableName,
                                       bool tell);
// Removes the cache folder of a login, which lies strictly inside the cache root, and reports the
// counts. 0x8000 without a message when the folder does not exist, or when something could not
// be removed.
[[nodiscard]] int fileDict_deleteAllCacheFiles(WCharCP database, WCharCP discipline, int loginType);
int fDict_getFileInfo(WCharCP path, char* description, char* created, char* modified, WCharP firstLine,
                      int* format, char* version, int* count, char* zurezu, char* codePage, char* decimal,
                      int32_t* checksum);
// True for one safe path component: not empty, no separator, no "..", no drive, no wildcard.
bool fDict_isSafeComponent(WCharCP name);
// The product version that names the cache folder (default 8.1).
void fDict_setProductVersion(int major, int minor);

// --- tables of a native discipline (dictionary files in the discipline's dictionary folder) ---------
// The context of fileDict_deleteCacheByTableList.
typedef struct FDICT_DELETECONTEXT {
  WCharCP user;
  WCharCP database;
  bool tell;
} FDICT_DELETECONTEXT;

// Fills record from a dictionary file: the path is tableName as given, or with _QUORVEX_DICT_DIR
// defined that folder's "<tableName>.dict" (tableName must then be one safe component). The
// node count is added to the entry's count. 0x8000 only for a null argument.
[[nodiscard]] int fDict_getSingleFileInfo(FeatureTableEntry* record, WCharCP tableName, bool skipTexts);
// Fills the entry (cleared first) from the table's file in the discipline's dictionary folder,
// the cache text from its cache file; zurezuText (64 bytes, may be null) gets the entry's ZUREZU
// text. A missing file leaves the texts empty. 0x8000 only for a null entry or name.
int fileDict_getSingleTableInfoA(FeatureTableEntry* entry, WCharCP tableName, WCharCP discipline, char* zurezuText);
// Empties list and appends an entry per "*.dict" file of the logged-in discipline's folder that
// is not excluded (";" and ","), marked selected when named in selected (","). 0 when a file was
// found, else 0x8000.
[[nodiscard]] int fileDict_readFeatureTableList(QVLIB_LINKEDLISTNODE* list, int* count, WCharCP selected,
                                                WCharCP discipline, WCharCP excluded);
// The names of the discipline's dictionary files, except "Suggested_Features" and the excluded
// ones, one row each through ftm_insertTableName (locked and branded marks), sorted by name or,
// with orderBy 1, by description. 0x8000 only for a null list.
int fDict_copyFilesToSLP(StringListP list, WCharCP lockedTables, WCharCP brandedTables, WCharCP excluded,
                         int orderBy, WCharCP disciplinesFolder, WCharCP discipline);
// The path of a table's dictionary file in the discipline's dictionary folder (out of size
// characters). 0x8000 for an unsafe name, no folder or a path that does not fit.
[[nodiscard]] int fileDict_buildTablePath(WCharP out, size_t size, WCharCP discipline, WCharCP tableName);
int fDict_compareByDescription(WCharCP a, int64_t const* infoA, WCharCP b, int64_t const* infoB);
int fDict_compareByName(WCharCP a, int64_t const* infoA, WCharCP b, int64_t const* infoB);
// Writes the table under root back to its dictionary file in the discipline's folder (backed up
// first), stamps the entry's modified text with the time and user, and refreshes the cache file.
// On success the modified mark is cleared; a failed write is reported, keeps the mark and the
// old file, and the cache copy is offered instead. 0x8000 for a missing argument or unsafe name.
[[nodiscard]] int fileDict_exportTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* root, WCharCP user,
                                       WCharCP discipline, WCharCP company);
// Whether the discipline's folder holds the file <tableName>.<extension> (false for an unsafe
// name or without a folder).
bool fileDict_tableFileExists(WCharCP discipline, WCharCP tableName, WCharCP extension);
// Moves the table's dictionary file of the logged-in discipline into the backup store (the
// backup's result). Without a file, errorText (512 characters, may be null) gets the message
// and the result is 0. 0x8000 for a null or unsafe name.
[[nodiscard]] int fileDict_deleteFeatureTable(WCharCP tableName, WCharP errorText);
// List callback: deletes the cache file of tableName with the context's database and tell flag.
[[nodiscard]] int fileDict_deleteCacheByTableList(WCharCP list, WCharCP tableName, int number, void* context);

// Test support: the next save fails after writing limit bytes of its temporary file, as a
// killed process would leave it (-1 switches this off).
void fDict_setWriteLimitForTests(long long limit);
// Test support: called once the stopped save has written its bytes, before the temporary file is
// closed (a test's stop may end the process there, as a kill would); null switches it off.
void fDict_setWriteStopForTests(void (*stop)(void));

}  // extern "C"
