// featureType: the feature types of host element types and which element types a feature type
// may test, the least the symbology engine needs of the feature model until that subsystem
// builds them in full.
//
// Feature types: 0 Cell, 1 Linear, 2 Shape, 3 Text, 4 none, 6 Dimension, 7 Note, 8 Hatch,
// 9 3D Object, 10 Any Element.
#pragma once

enum {
  FEATURETYPE_Cell = 0,
  FEATURETYPE_Linear = 1,
  FEATURETYPE_Shape = 2,
  FEATURETYPE_Text = 3,
  FEATURETYPE_None = 4,
  FEATURETYPE_Dimension = 6,
  FEATURETYPE_Note = 7,
  FEATURETYPE_Hatch = 8,
  FEATURETYPE_3DObject = 9,
  FEATURETYPE_Any = 10,
};

extern "C" {

// The feature type of a host element type; closed B-spline curves (27) and the shape types 6,
// 14 and 15 are shapes, or linear when shapes count as linear.
int feature_getFeatureType(int hostType, bool isOpen, bool shapesAsLinear);
// True when a feature of type featureType may be applied to an element of locatedType.
bool feature_typesAreCompatible(int locatedType, int featureType, bool shapesAsLinear);
// True when an element of the host type may be tested against a feature of the type.
bool feature_allowElmTypeByFeatureType(int hostType, int featureType, bool isOpen, bool shapesAsLinear);

}  // extern "C"
