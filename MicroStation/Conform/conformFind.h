// conformFind: finding the elements of a model that match a feature, in its least form so far:
// an element matches when its host type may be tested against the feature's type. The Conform
// tool's full comparison (symbology, ranges, tolerance) grows here.
#pragma once

#include "MicroStation/Features/feature.h"
#include "MicroStation/Conform/conformSearchTypes.h"
#include "host/dgn/DgnTypes.h"

extern "C" {

// 0 when no element of the model matches the feature; 1 otherwise (also for a null model).
int conformFind_byFeature(const QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double tolerance,
                          double errorScale);
// Scans the model for the elements that match the feature; so far only counts them. 0, or
// 0x8000 for a null feature or model. The remaining arguments are passed through.
int scan_processMatchingFeatures(const QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, double scale,
                                 bool s1, bool s2, bool s3, bool byteSwitch, int i1, int i2, bool s4, void* value1,
                                 void* value2, void* value3, bool byteSwitch2, void* last);

}  // extern "C"
