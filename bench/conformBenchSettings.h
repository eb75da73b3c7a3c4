// The settings of the Conform benchmarks' passes: the defaults, the supported types, no dialog,
// batch answers and the advanced score.
#pragma once

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/scanTypes.h"
#include "qvString/qvStringMatch.h"

namespace conformBench {

inline void conformSettings() {
  mainSettings_setTableDefaults(&gSettings);
  mainSettings_resetRunTimeMembers(&gSettings);
  scan_initSupportedTypes(&gSettings.conform.searchTypes);
  gSettings.runtime.bBatchActive = 1;
  gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;
  gSettings.conform.ignoreListId = -1;
  gSettings.dialog.conform.bZoom = 0;
  gSettings.dialog.conform.cLevelDescrA[0] = 0;
  gSettings.dialog.conform.display.iScoreMethod = 1;
}

}  // namespace conformBench
