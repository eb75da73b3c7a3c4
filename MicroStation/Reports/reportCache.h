// reportCache: the report cache file "<report>.report.xml" in the feature-table cache folder:
// root Report_Cache (ReportName, DatabaseName, UserName, ReportCreated), then ErrorList,
// ErrorSummary and FeatureSummary, each with the text forms of its row sets (RowsConformed,
// RowsDropped, RowsDeleted). In memory: nine row sets (host bit masks), three per list.
//
// The cache folder is the feature-table area's (above this one): it hands its path builder down
// with reportCache_setPathBuilder; without one the cache functions answer 32768.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// The cache path builder: (path out, user, database, discipline, login type, name, extension,
// create folder) as the feature-table cache files use it; path written also when the file is new.
typedef int (*ReportCachePathFn)(WCharP path, WCharCP user, WCharCP database, WCharCP discipline, int loginType,
                                 WCharCP name, WCharCP extension, bool createFolder);
void reportCache_setPathBuilder(ReportCachePathFn builder);

enum { REPORTCACHE_ErrorList = 0, REPORTCACHE_ErrorSummary = 1, REPORTCACHE_FeatureSummary = 2 };
enum { REPORTCACHE_Dropped = 0, REPORTCACHE_Conformed = 1, REPORTCACHE_Deleted = 2 };
// The row set of a list (REPORTCACHE_ErrorList ...) and kind (REPORTCACHE_Dropped ...), or null
// outside a cache's life.
BitMaskP reportCache_getRowSet(int list, int which);

// Starts the cache of a report: a new file (an old one deleted), new empty row sets, the cache
// times set to now. The save's status; 32768 without a path or document.
[[nodiscard]] int reportCache_create(WCharCP reportName, WCharCP databaseName, WCharCP userName);
// Stores the row sets in the file and frees them. The save's status (a failed save is reported
// as such); the load's error; 32768 without a path or document.
[[nodiscard]] int reportCache_destroy(WCharCP reportName, WCharCP databaseName, WCharCP userName);

}  // extern "C"
