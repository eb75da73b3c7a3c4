// fileReportCache: hands the feature-table cache folder's path builder to the report cache of the
// reports area (below this one), and the loading of a report job's feature tables, when the
// plug-in is loaded.
#include "MicroStation/File/featureTableLoad.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Reports/reportCache.h"
#include "MicroStation/Reports/reportJob.h"

namespace {

int loadJobTables(WCharCP names, WCharCP database, WCharCP discipline, bool interactive) {
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  return featureTable_importTableFromList(&s->loadedTree, &s->loadedTables, names, database, discipline, interactive,
                                          false);
}

const bool gRegistered = (reportCache_setPathBuilder(&fDict_getCachePath), true);
const bool gJobTables = (reportJob_setTableLoader(&loadJobTables), true);

}  // namespace
