// The settings of the Conform benchmarks' passes: the defaults, the supported types, no dialog,
// batch answers and the advanced score.
#pragma once

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "host/dgn/mdlModelRef.h"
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

// One whole Conform pass over the active model from its first element to the end; the number of
// stops.
inline int pass() {
  conform_setGlobalSettings(&gSettings, 1);
  conform_start(mdlModelRef_getActive());
  int stops = 0;
  while (gSettings.conform.locatedElementId) {
    ++stops;
    conform_findNextError(conform_getFeatureTree(), mdlModelRef_getActive(), &gSettings.conform.scanFilePos, nullptr,
                          true);
  }
  return stops;
}

}  // namespace conformBench
