// fileReportCache: hands the feature-table cache folder's path builder to the report cache of the
// reports area (below this one), and the loading of a report job's feature tables, when the
// plug-in is loaded.
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/File/fileLinks.h"
#include "MicroStation/Reports/reportCache.h"
#include "MicroStation/Reports/reportJob.h"

namespace {

// An empty source is no source: the importer takes a database only when one is named.
int loadJobTables(WCharCP names, WCharCP database, WCharCP discipline, bool interactive) {
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  auto named = [](WCharCP text) -> WCharCP { return text && *text ? text : nullptr; };
  return featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, names, named(database), named(discipline),
                                          interactive, false);
}

}  // namespace

// What this file hands over when the plug-in loads (fileLinks.h).
ReportJobTableLoader fileReportCache_jobTableLoader() { return &loadJobTables; }
