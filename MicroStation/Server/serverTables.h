// serverTables: feature tables stored in the standards database, as far as loading them needs:
// the information of one table ("iTable_<name>") and reading its rows ("Table_<name>", in id
// order, the first row being the table root) into a tree.
#pragma once

#include "MicroStation/Features/feature.h"

extern "C" {

struct FeatureTableEntry;

// Loads the feature table of the entry's short name from the attached database into root (its
// table root already made). The cache file of the table (placed by database, discipline and
// login type) is read instead when its modified text equals the latest information row's, and
// written after a read from the database. Either way the tree's mapping check follows: levels
// when checkLevels is set, fonts and line styles always, its messages when show is set. 0 or an
// error.
int server_importFeatureTable(FeatureTableEntry* entry, WCharCP database, WCharCP discipline, int loginType,
                              QVLIB_SYMBOLOGYFEATURE* root, bool checkLevels, bool show);
// The information of one stored table (outputs may be null; sizes: description 255, version
// 63, created and modified 127, cache date 127 (the entry's cache text: the cache file's
// modified text or "[Cache file not found]"), the latest action date latestSize, info 255). 0 on
// success.
int server_getSingleTableInfoA(const char* shortName, const char* database, char* description, char* version,
                               char* created, char* modified, char* cacheDate, char* latestDate, int latestSize,
                               int* count, char* info);

}  // extern "C"
