// conformFind: elements of a model that match a feature (least form: by host element type).
#include "MicroStation/Main/mainSettings.h"
#include "MicroStation/Conform/conformFind.h"

#include "MicroStation/Features/featureTable.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlScanCriteria.h"
#include "platform/rt_guard.h"

namespace {

struct Search {
  const QVLIB_SYMBOLOGYFEATURE* feature;
  int matches;
  bool firstOnly;
};

int onElement(MSElementDescrP descr, void* arg, ScanCriteriaP) {
  auto* search = static_cast<Search*>(arg);
  int type = mdlElement_getType(&descr->el);
  if (feature_allowElmTypeByFeatureType(type, search->feature->options.featureType, false,
                                        gSettings.config.bCheckShapesaslinear))
    ++search->matches;
  return search->firstOnly && search->matches ? 1 : 0;
}

int scan(const QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, bool firstOnly) {
  Search search{feature, 0, firstOnly};
  ScanCriteriaP criteria = mdlScanCriteria_create();
  if (!criteria) return -1;
  mdlScanCriteria_setModel(criteria, model);
  mdlScanCriteria_setReturnType(criteria, SCAN_RETURN_ELMDSCR, false, false);
  mdlScanCriteria_setElmDscrCallback(criteria, onElement, &search);
  mdlScanCriteria_scan(criteria, nullptr, nullptr, nullptr);
  mdlScanCriteria_free(criteria);
  return search.matches;
}

}  // namespace

extern "C" {

int conformFind_byFeature(const QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double, double) {
  if (!feature || !model) return 1;
  int type = feature->options.featureType;
  if (feature_isGroup(feature) || type == FEATURE_TYPE_Unknown || type == FEATURE_TYPE_Separator) return 0;
  return rt::guarded<int>(1, [&] { return scan(feature, model, true) > 0 ? 1 : 0; });
}

int scan_processMatchingFeatures(const QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double, bool, bool,
                                 bool, bool, int, int, bool, void*, void*, void*, bool, void*) {
  if (!feature || !model) return 0x8000;
  return rt::guarded<int>(0x8000, [&] { return scan(feature, model, false) < 0 ? 0x8000 : 0; });
}

}  // extern "C"
