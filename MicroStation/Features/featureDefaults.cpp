// featureDefaults: default options and automatic names of new features (least form).
#include "MicroStation/Features/featureDefaults.h"

#include <cstring>

#include "MicroStation/Features/feature.h"
#include "MicroStation/Features/featureKeyin.h"
#include "MicroStation/Main/mainSettings.h"
#include "host/text/HostConvert.h"

extern "C" {

int featureDefaults_setDefaultOptions(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool, bool, bool, bool,
                                      bool, bool) {
  if (!options) return 0x8000;
  std::memset(options, 0, sizeof *options);
  options->featureType = featureType;
  options->customKeyinOrder = -1;
  return 0;
}

int featureDefaults_getNameA(char* out, size_t size, const QVLIB_SYMBOLOGYDIALOG* options) {
  if (!out || !options || size == 0) return 0x8000;
  if (options->name[0]) {
    std::strncpy(out, options->name, size - 1);
  } else {
    mdlCnv_convertUnicodeToMultibyte(feature_getFeatureTypeName(options->featureType), -1, out, int(size));
  }
  out[size - 1] = '\0';
  return 0;
}

int featureDefaults_getElmTypeFromFeatureType(int featureType) {
  switch (featureType) {
    case FEATURE_TYPE_Cell:
    case FEATURE_TYPE_Note:
    case FEATURE_TYPE_Hatch: return 2;
    case FEATURE_TYPE_Linear:
    case FEATURE_TYPE_Any: return 4;
    case FEATURE_TYPE_Shape: return 6;
    case FEATURE_TYPE_Text: return 17;
    case FEATURE_TYPE_Dimension: return 33;
    case FEATURE_TYPE_3DObject: return 19;
    default: return 0;
  }
}

int featureDefaults_setElmTypeMask(QVLIB_SYMBOLOGYDIALOG* options, int featureType, bool shapesAsLinear) {
  if (!options) return 0;
  options->featureType = featureType;
  static constexpr int kCell[] = {2, 34, 35}, kLinear[] = {3, 4, 11, 12, 16, 27}, kClosed[] = {6, 14, 15},
                       kShape[] = {6, 14, 15, 27}, kText[] = {7, 17, 37}, kDim[] = {33},
                       kNote[] = {2, 3, 4, 6, 7, 11, 12, 14, 15, 16, 17, 27, 33},
                       kHatch[] = {2, 3, 4, 6, 11, 12, 14, 15, 16, 27}, kSolid[] = {2, 18, 19, 23, 24, 105};
  int32_t* table = options->switches.allowedElementTypes;
  auto on = [table](auto const& list) {
    for (int t : list) table[t] = 1;
  };
  switch (featureType) {
    case FEATURE_TYPE_Cell: on(kCell); break;
    case FEATURE_TYPE_Linear:
      on(kLinear);
      if (shapesAsLinear) on(kClosed);
      break;
    case FEATURE_TYPE_Shape: on(kShape); break;
    case FEATURE_TYPE_Text: on(kText); break;
    case FEATURE_TYPE_Dimension: on(kDim); break;
    case FEATURE_TYPE_Note: on(kNote); break;
    case FEATURE_TYPE_Hatch: on(kHatch); break;
    case FEATURE_TYPE_3DObject: on(kSolid); break;
    case FEATURE_TYPE_Any:
      on(kCell), on(kLinear), on(kClosed), on(kShape), on(kText), on(kDim), on(kNote), on(kHatch), on(kSolid);
      break;
    default: break;
  }
  return 0;
}

int feature_setDefaultOptions(QVLIB_SYMBOLOGYFEATURE* feature, bool, bool nameElementType, bool resetTests,
                              bool rebuildKeyin, bool, bool setTypeMask) {
  if (!feature) return 0;
  QVLIB_SYMBOLOGYDIALOG& o = feature->options;
  bool shapes = gSettings.config.bCheckShapesaslinear != 0;
  if (resetTests) o.switches.colourOn = o.switches.weightOn = o.switches.styleOn = o.switches.levelOn = 1;
  if (rebuildKeyin) {
    o.keyinScript[0] = '\0';
    o.customKeyinOrder = -1;
    if (o.featureType == FEATURE_TYPE_Linear && o.linearPlacement == 0) o.linearPlacement = shapes ? 14 : 9;
    if (o.featureType == FEATURE_TYPE_Shape && o.shapePlacement == 0) o.shapePlacement = 6;
    if (o.featureType == FEATURE_TYPE_Dimension && o.dimPlacement == 0) o.dimPlacement = 8;
    if (o.featureType == FEATURE_TYPE_Note && o.notePlacement == 0) o.notePlacement = 1;
    featureKeyin_getKeyinFromDialog(&o, o.keyinScript);
  }
  if (setTypeMask) featureDefaults_setElmTypeMask(&o, o.featureType, shapes);
  if (nameElementType && (feature->flags & FEATURE_FLAG_AutoName)) {
    char name[sizeof o.name] = {};
    o.name[0] = '\0';
    featureDefaults_getNameA(name, sizeof name, &o);
    std::memcpy(o.name, name, sizeof name);
  }
  return 0;
}

}  // extern "C"
