// featureDefine: conversions between feature records, options blocks, element symbology records
// and key-in scripts. Temporary blocks live on the heap (an options block is 27 KB) and build
// their text parameters with the host's constructor.
#include "MicroStation/Features/descriptions/featureDefine.h"

#include <cstring>
#include <memory>
#include <new>

#include "MicroStation/Features/tree/featureDefaults.h"
#include "MicroStation/Features/tree/featureInternal.h"
#include "MicroStation/Features/descriptions/featureKeyin.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// A zeroed options block whose text parameters hold the host's defaults.
void clearOptions(QVLIB_SYMBOLOGYDIALOG& o) {
  std::memset(&o, 0, sizeof o);
  new (&o.symbology.textParams) TextParamWide();
}

}  // namespace

extern "C" {

QV_EXPORT int featureDefine_dialogFromFeature(QVLIB_SYMBOLOGYDIALOG* options, QVLIB_SYMBOLOGYFEATURE const* feature) {
  if (!options || !feature) return kError;
  std::memcpy(options, &feature->options, sizeof *options);
  return 0;
}

QV_EXPORT int featureDefine_featureFromDialog(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_SYMBOLOGYDIALOG const* options) {
  if (!feature || !options) return kError;
  std::memset(feature, 0, sizeof *feature);
  std::memcpy(&feature->options, options, sizeof *options);
  return 0;
}

QV_EXPORT int featureDefine_featureFromSymbology(QVLIB_SYMBOLOGYFEATURE* feature,
                                                 QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  return featureDefine_featureFromSymbologyExt(feature, symbology, true);
}

QV_EXPORT int featureDefine_featureFromSymbologyExt(QVLIB_SYMBOLOGYFEATURE* feature,
                                                    QVLIB_ELEMENTSYMBOLOGY const* symbology, bool withScript) {
  if (!feature) return kError;
  std::memset(feature, 0, sizeof *feature);
  if (!symbology) return 0;
  // The record was just cleared: it is in no tree, whatever it held before.
  featureModel::LooseRecordWrites loose;
  feature->flags = FEATURE_FLAG_AutoName;
  feature->options.featureType = feature_getFeatureTypeBySym(symbology);
  std::memcpy(&feature->options.symbology, symbology, sizeof *symbology);
  feature_setDefaultOptions(feature, true, false, true, withScript, false, true);
  char name[sizeof feature->options.name] = {};
  if (featureDefaults_getNameA(feature, name, false) == 0) std::memcpy(feature->options.name, name, sizeof name);
  return 0;
}

QV_EXPORT int featureDefine_dialogFromSymbology(QVLIB_SYMBOLOGYDIALOG* options,
                                                QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  if (!options || !symbology) return 0;
  auto feature = std::make_unique<QVLIB_SYMBOLOGYFEATURE>();
  featureDefine_featureFromSymbology(feature.get(), symbology);
  std::memcpy(options, &feature->options, sizeof *options);
  return 0;
}

QV_EXPORT int featureDefine_dialogFromKeyin(QVLIB_SYMBOLOGYDIALOG* options, WCharCP script, int featureType,
                                            bool shapesAsLinear) {
  if (!options || !script || !*script) return kError;
  clearOptions(*options);
  options->featureType = featureType;
  options->symbology.elementType = featureDefaults_getElmTypeFromFeatureType(featureType);
  int status = featureKeyin_getDialogFromKeyin(options, script, shapesAsLinear, true, false, nullptr, nullptr);
  if (featureTypeMask_isEmpty(options->switches.allowedElementTypes))
    featureDefaults_setElmTypeMask(options, featureType, gSettings.config.bCheckShapesaslinear != 0);
  return status;
}

QV_EXPORT int featureDefine_symbologyFromKeyin(QVLIB_ELEMENTSYMBOLOGY* symbology, WCharCP script, int featureType,
                                               bool shapesAsLinear) {
  if (!symbology) return kError;
  auto options = std::make_unique<QVLIB_SYMBOLOGYDIALOG>();
  clearOptions(*options);
  int status = featureDefine_dialogFromKeyin(options.get(), script, featureType, shapesAsLinear);
  std::memcpy(symbology, &options->symbology, sizeof *symbology);
  return status;
}

}  // extern "C"
