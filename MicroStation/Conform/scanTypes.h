// scanTypes: the element-type tests a scan is built with: the Conform scan types, the types a
// feature allows, the global dialog's allowed types, and the fixed sets (all but raster, all
// plus shared-cell definitions, normal cells). Each test has the type-test shape
// (QVScan_TypeTestFunc): 0 keeps the test as set, non-zero makes the scan visit drawn elements.
#pragma once

#include <cstdint>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/mdlScanCriteria.h"

extern "C" {

extern QVLIB_SYMBOLOGYDIALOG gScanGlobalDialog;

// The host types of a feature type into types (at most maxTypes); the count, 0 for feature types
// without element types (4, 5 and unknown ones).
int scan_featureTypeElementTypes(int featureType, bool shapesAsLinear, int* types, int maxTypes);
int scan_addElementTypesOfFeatureType(ScanCriteriaP scan, DgnModelRefP model, int featureType, bool shapesAsLinear);
// Bit t - 1 of the mask for every type t from 1 to 111 whose entry is non-zero; 0 when one bit is
// set, else 32768.
int scan_buildTypeMaskFromTable(UInt16* mask, int maskBytes, const int32_t* allowedTypes);

int scan_setLastSavedElementTypes(ScanCriteriaP scan, DgnModelRefP model);
int scan_setElementsByFeature(ScanCriteriaP scan, DgnModelRefP model, const QVLIB_SYMBOLOGYFEATURE* feature);
int scan_setByGlobalDialog(ScanCriteriaP scan, DgnModelRefP model);
int scan_setAllElementsExceptRaster(ScanCriteriaP scan, DgnModelRefP model);
int scan_setAllElementsPlusSharedCellDefs(ScanCriteriaP scan, DgnModelRefP model);
int scan_setNormalCellsOnly(ScanCriteriaP scan, DgnModelRefP model);
void scan_setGlobalDialog(const QVLIB_SYMBOLOGYFEATURE* feature);

}  // extern "C"
