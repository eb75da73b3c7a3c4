// Test support for the Conform tests: a small dictionary (features by level) and the settings a
// Conform run needs, on top of the fixture builder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "MicroStation/Conform/conform.h"
#include "MicroStation/Conform/conformGlobal.h"
#include "MicroStation/Conform/flatList.h"
#include "MicroStation/Conform/scanStats.h"
#include "MicroStation/Conform/scanTypes.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureTestTree.h"
#include "MicroStation/Common/mainSettings.h"
#include "host/dgn/mdlModelRef.h"
#include "host/testing/DgnFixture.h"
#include "qvString/qvStringMatch.h"

namespace conformTest {

// A feature that accepts the host types of its feature type on one level.
inline void onLevel(QVLIB_SYMBOLOGYFEATURE* f, const char* level, int featureType = FEATURE_TYPE_Linear) {
  f->options.featureType = featureType;
  int types[64];
  int n = scan_featureTypeElementTypes(featureType, false, types, 64);
  for (int i = 0; i < n; ++i) f->options.switches.allowedElementTypes[types[i]] = 1;
  f->options.switches.levelOn = 1;
  std::strncpy(f->options.symbology.levelName, level, sizeof f->options.symbology.levelName - 1);
}

// Settings of a Conform run in a test: defaults, the supported types, no dialog, batch answers.
struct Session {
  explicit Session(QVLIB_SYMBOLOGYFEATURE* tree) {
    mainSettings_setTableDefaults(&gSettings);
    mainSettings_resetRunTimeMembers(&gSettings);
    scan_initSupportedTypes(&gSettings.conform.searchTypes);
    gSettings.runtime.bBatchActive = 1;
    gSettings.config.iWildcardType = QVSTRING_WILDCARD_Alternatives;  // the configuration's default
    gSettings.conform.ignoreListId = -1;
    gSettings.dialog.conform.iClipFence = 0;
    gSettings.dialog.conform.bZoom = 0;
    gSettings.dialog.conform.cLevelDescrA[0] = 0;
    conform_setGlobalSettings(&gSettings, 1);  // the file-wide checks have their own tests
    featureModel_getSettings()->loadedTree = tree;
    conform_resetModuleStateForTests();
  }
  ~Session() {
    flatList_replaceCandidates(nullptr);
    featureModel_getSettings()->loadedTree = nullptr;
  }
  // One further step, as Next does.
  void next() {
    conform_findNextError(conform_getFeatureTree(), mdlModelRef_getActive(), &gSettings.conform.scanFilePos,
                          nullptr, true);
  }
  uint64_t located() const { return gSettings.conform.locatedElementId; }
};

}  // namespace conformTest
