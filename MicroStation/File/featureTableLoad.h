// featureTableLoad: feature tables loaded into the loaded dictionary (the chain of table roots
// and the loaded-table list of the feature model's settings): from dictionary files through
// their cache files or from the standards database, one table or a comma list of names;
// replacing the loaded dictionary by one empty table; refreshing the editor after a load; and
// committing the editor's edited options into the selected feature.
//
// A table that fails to load leaves the loaded dictionary as it was; in a list load the other
// tables still load.
#pragma once

#include "MicroStation/File/ftm.h"
#include "MicroStation/Features/tree/featureTable.h"

extern "C" {

// What loading tables and the XML dictionary's commands ask of the standards server and the
// log-in (MicroStation/Server/serverTables.h, MicroStation/Users/usersLogin.h), handed over by the
// server when the plug-in loads (featureTableLoad_setServer). Before that no table comes from
// the database (32768), no stored table's information is read and nobody counts as logged in.
typedef struct FeatureTableServer {
  int (*importFeatureTable)(FeatureTableEntry* entry, WCharCP database, WCharCP discipline, int loginType,
                            QVLIB_SYMBOLOGYFEATURE* root, bool checkLevels, bool show);
  int (*getSingleTableInfoA)(const char* shortName, const char* database, char* description, char* version,
                             char* created, char* modified, char* cacheDate, char* latestDate, int latestSize,
                             int* count, char* info);
  bool (*loggedIn)(void);
  // Whether the attached database holds the feature table of a short name; writing a table's
  // tree back to the database (entry, tree, user's full name, database name).
  bool (*findFeatureTable)(WCharCP shortName);
  int (*exportTable)(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE* tree, WCharCP userFullName, WCharCP database);
} FeatureTableServer;
void featureTableLoad_setServer(FeatureTableServer const* server);
FeatureTableServer const* featureTableLoad_server(void);
// Whether somebody is logged in, through the server handed over (nobody before that).
bool featureTableLoad_loggedIn(void);
// Whether somebody is logged in who may edit features (tools_allowFeatureEdit).
bool featureTableLoad_mayEditFeatures(void);

// Replaces the loaded tree by one empty table root named tableName and the loaded-table list by
// one entry (the former first entry, or a new one) pointing to it with 0 features.
int featureTable_initList(FEATURE_MODEL_SETTINGS* settings, WCharCP tableName);
// Destroys the loaded tree (the entries lose their roots); with reload, starts again with an
// empty table of the former first root's name.
int featureTable_flush(FEATURE_MODEL_SETTINGS* settings, bool reload);
// Loads the entry's table (storage type 1: its dictionary file in the discipline's folder, or
// its cache when that is fresh; otherwise the standards database) and appends it to *tree.
[[nodiscard]] int featureTable_importTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE** tree, WCharCP database,
                                           WCharCP discipline, int storageType, bool a, bool b);
// Loads every table of the comma list that is not loaded yet (a name already in the list only
// gets its selected mark). 0 when every name loaded, else the status of the last that failed.
[[nodiscard]] int featureTable_importTableFromList(QVLIB_SYMBOLOGYFEATURE** tree, QVLIB_LINKEDLISTNODE** list,
                                                   WCharCP names, WCharCP database, WCharCP discipline,
                                                   bool databaseSwitch, bool replace);
// Refreshes the open editor's list box and title from the loaded tables.
int featureTable_initialise(void);


}  // extern "C"
