// featureTableLoad: feature tables loaded into the loaded dictionary (the chain of table roots
// and the loaded-table list of the feature model's settings): from dictionary files through
// their cache files or from the standards database, one table or a comma list of names;
// replacing the loaded dictionary by one empty table; refreshing the editor after a load; and
// committing the editor's edited options into the selected feature.
//
// A table that fails to load leaves the loaded dictionary as it was; in a list load the other
// tables still load.
#pragma once

#include "MicroStation/FTE/ftm.h"
#include "MicroStation/Features/featureTable.h"

extern "C" {

// Replaces the loaded tree by one empty table root named tableName and the loaded-table list by
// one entry (the former first entry, or a new one) pointing to it with 0 features.
int featureTable_initList(FEATURE_MODEL_SETTINGS* settings, WCharCP tableName);
// Destroys the loaded tree (the entries lose their roots); with reload, starts again with an
// empty table of the former first root's name.
int featureTable_flush(FEATURE_MODEL_SETTINGS* settings, bool reload);
// Loads the entry's table (storage type 1: its dictionary file in the discipline's folder, or
// its cache when that is fresh; otherwise the standards database) and appends it to *tree.
int featureTable_importTable(FeatureTableEntry* entry, QVLIB_SYMBOLOGYFEATURE** tree, WCharCP database,
                             WCharCP discipline, int storageType, bool a, bool b);
// Loads every table of the comma list that is not loaded yet (a name already in the list only
// gets its selected mark). 0 when every name loaded, else the status of the last that failed.
int featureTable_importTableFromList(QVLIB_SYMBOLOGYFEATURE** tree, QVLIB_LINKEDLISTNODE** list, WCharCP names,
                                     WCharCP database, WCharCP discipline, bool databaseSwitch, bool replace);
// Refreshes the open editor's list box and title from the loaded tables.
int featureTable_initialise(void);
// Applies the editor's edited options to the selected feature. 0.
int featureTable_commitChange(QVLIB_SYMBOLOGYFEATURE* tree);


}  // extern "C"
