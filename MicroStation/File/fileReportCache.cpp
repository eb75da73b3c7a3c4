// fileReportCache: hands the feature-table cache folder's path builder to the report cache of the
// reports area (below this one), when the plug-in is loaded.
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Reports/reportCache.h"

namespace {

const bool gRegistered = (reportCache_setPathBuilder(&fDict_getCachePath), true);

}  // namespace
