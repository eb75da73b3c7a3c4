// featureType: feature types of host element types and their compatibility (see the header).
#include "MicroStation/Features/featureType.h"

// Host element type numbers are mapped to feature types, and a requested feature type is then
// tested against that result. The element check classifies first, tries its own exceptions, and
// leaves the remaining pairs to the general compatibility rules.
#define QV_EXPORT __attribute__((visibility("default")))

extern "C" {

QV_EXPORT int feature_getFeatureType(int hostType, bool isOpen, bool shapesAsLinear) {
  switch (hostType) {
    case 1: case 2: case 34: case 35:
      return FEATURETYPE_Cell;
    case 3: case 4: case 11: case 12: case 13: case 16:
      return FEATURETYPE_Linear;
    case 7: case 17: case 37:
      return FEATURETYPE_Text;
    case 18: case 19: case 23: case 24: case 105: case 106:
      return FEATURETYPE_3DObject;
    case 33:
      return FEATURETYPE_Dimension;
    // Only this type consults isOpen: open gives Linear whatever shapesAsLinear says, while closed
    // is treated like 6, 14 and 15.
    case 27:
      if (isOpen) return FEATURETYPE_Linear;
      [[fallthrough]];
    case 6: case 14: case 15:
      return shapesAsLinear ? FEATURETYPE_Linear : FEATURETYPE_Shape;
    default:
      // Unlisted types yield None, yet the element check still accepts them when Any is requested.
      return FEATURETYPE_None;
  }
}

QV_EXPORT bool feature_typesAreCompatible(int a, int b, bool shapesAsLinear) {
  auto drawable = [](int t) { return t == 1 || t == 2 || t == 3 || t == 6; };
  if (a == b || a == FEATURETYPE_Any || b == FEATURETYPE_Any) return true;
  if ((a == FEATURETYPE_Note && drawable(b)) || (b == FEATURETYPE_Note && drawable(a))) return true;
  if (shapesAsLinear && ((a == 1 && b == 2) || (a == 2 && b == 1))) return true;
  // Unlike the tests above, this one is one-directional, so swapping a and b can change the
  // answer.
  return a == FEATURETYPE_Hatch && (b == 1 || b == 2);
}

QV_EXPORT bool feature_allowElmTypeByFeatureType(int hostType, int featureType, bool isOpen, bool shapesAsLinear) {
  int type = feature_getFeatureType(hostType, isOpen, shapesAsLinear);
  if (type == featureType || featureType == FEATURETYPE_Any) return true;
  // Type 2 classifies as Cell, so these three requests are granted here before the general rules
  // see that Cell.
  if (hostType == 2 && (featureType == FEATURETYPE_Note || featureType == FEATURETYPE_Hatch ||
                        featureType == FEATURETYPE_3DObject))
    return true;
  return feature_typesAreCompatible(type, featureType, shapesAsLinear);
}

}  // extern "C"
