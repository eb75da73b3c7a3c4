// What the Server area (standards, disciplines, the server) hands over to the areas below it when
// the plug-in loads. The frame's composition root (MicroStation/Main/mainLinks.cpp) gives each to
// its setter; each is defined beside what it returns.
#pragma once

#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/Tools/toolsHooks.h"

// The feature model finds the discipline's dictionary folder through these.
FeatureDisciplineServices const* disciplines_featureServices();
// Loading tables and the XML dictionary's commands reach the database tables and the log-in through
// these.
FeatureTableServer const* serverTables_featureTableServer();
// The feature-table picker's list: the dictionary files of a discipline, or the tables of the
// attached database.
ToolsTableLister serverTables_dictionaryLister();
ToolsTableLister serverTables_databaseLister();
