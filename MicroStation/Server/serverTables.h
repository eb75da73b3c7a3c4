// serverTables: feature tables stored in the standards database, as far as loading them needs:
// the information of one table ("iTable_<name>") and reading its rows ("Table_<name>", in id
// order, the first row being the table root) into a tree.
#pragma once

#include "MicroStation/Features/feature.h"

extern "C" {

// Loads the feature table shortName of the attached database into root (its table root already
// made). 0 or an error.
int server_importFeatureTable(WCharCP shortName, WCharCP database, WCharCP discipline, int storageType,
                              QVLIB_SYMBOLOGYFEATURE* root, bool a, bool b);
// The information of one stored table (outputs may be null; sizes: description 255, version
// 63, created and modified 127, info 255). 0 on success.
int server_getSingleTableInfoA(const char* shortName, const char* database, char* description, char* version,
                               char* created, char* modified, int* count, char* info);

}  // extern "C"
