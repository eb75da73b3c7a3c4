// featureDefine: conversions between feature records, options blocks, element symbology records
// and key-in scripts. Temporary blocks live on the heap (an options block is 27 KB) and build
// their text parameters with the host's constructor.
#include "MicroStation/Features/descriptions/featureDefine.h"

#include <cstddef>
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

// What a build may leave uncleared: nothing but the symbology, which it copies over whole; or,
// for a record no scripted build has written, also the key-in script and the placement key-ins,
// which an unscripted build never writes (8.7 KB of the 27 KB). A build reads the rest of the
// options (an empty range is filled, a placement of 0 set): all of it is cleared.
enum class Kept { Nothing, Script };

void clearAround(QVLIB_SYMBOLOGYFEATURE* feature, Kept kept) {
  auto* bytes = reinterpret_cast<unsigned char*>(feature);
  auto clear = [bytes](size_t from, size_t to) { std::memset(bytes + from, 0, to - from); };
  constexpr size_t options = offsetof(QVLIB_SYMBOLOGYFEATURE, options);
  constexpr size_t script = options + offsetof(QVLIB_SYMBOLOGYDIALOG, keyinScript);
  constexpr size_t scriptEnd = options + offsetof(QVLIB_SYMBOLOGYDIALOG, customKeyinOrder);
  constexpr size_t symbology = options + offsetof(QVLIB_SYMBOLOGYDIALOG, symbology);
  static_assert(offsetof(QVLIB_SYMBOLOGYDIALOG, placeKeyin) + sizeof(QVLIB_SYMBOLOGYDIALOG::placeKeyin) ==
                    offsetof(QVLIB_SYMBOLOGYDIALOG, customKeyinOrder),
                "the placement key-ins end the script part");
  static_assert(offsetof(QVLIB_SYMBOLOGYDIALOG, symbology) + sizeof(QVLIB_ELEMENTSYMBOLOGY) ==
                    sizeof(QVLIB_SYMBOLOGYDIALOG),
                "the symbology ends the options");
  if (kept == Kept::Script) {
    clear(0, script);
    clear(scriptEnd, symbology);
  } else {
    clear(0, symbology);
  }
  clear(symbology + sizeof(QVLIB_ELEMENTSYMBOLOGY), sizeof *feature);
}

// The build into a record cleared but for its symbology (clearAround); named: its default name
// too (else the name stays empty).
void build(QVLIB_SYMBOLOGYFEATURE* feature, QVLIB_ELEMENTSYMBOLOGY const* symbology, bool withScript,
           bool named = true) {
  // The record was just cleared: it is in no tree, whatever it held before.
  featureModel::LooseRecordWrites loose;
  feature->flags = FEATURE_FLAG_AutoName;
  feature->options.featureType = feature_getFeatureTypeBySym(symbology);
  std::memcpy(&feature->options.symbology, symbology, sizeof *symbology);
  feature_setDefaultOptions(feature, true, false, true, withScript, false, true);
  if (!named) return;
  char name[sizeof feature->options.name] = {};
  if (featureDefaults_getNameA(feature, name, false) == 0) std::memcpy(feature->options.name, name, sizeof name);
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
  if (!symbology) {
    std::memset(feature, 0, sizeof *feature);
    return 0;
  }
  clearAround(feature, Kept::Nothing);
  build(feature, symbology, withScript);
  return 0;
}

QV_EXPORT int featureDefine_rebuildFromSymbology(QVLIB_SYMBOLOGYFEATURE* kept, QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  if (!kept || !symbology) return kError;
  clearAround(kept, Kept::Script);
  build(kept, symbology, false);
  return 0;
}

QV_EXPORT int featureDefine_rebuildUnnamedFromSymbology(QVLIB_SYMBOLOGYFEATURE* kept,
                                                       QVLIB_ELEMENTSYMBOLOGY const* symbology) {
  if (!kept || !symbology) return kError;
  clearAround(kept, Kept::Script);
  build(kept, symbology, false, false);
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
