// fteFind: finding the elements of the active model that match the features selected in the
// editor's list and adding them to, or removing them from, the selection set.
#pragma once

#include <cstdarg>

#include "MicroStation/Features/tree/feature.h"
#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlScanCriteria.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

extern "C" {

// For each selected row of the list (a group: its features depth first) the matching elements
// of the active model are selected (select) or deselected; inside the fence only with
// insideFence and a fence. 0, or 32768 without a list or when the user aborted.
QV_EXPORT int fte_findAndSelectByListBox(RawItemHdr* listBox, bool insideFence, bool select);
// The same for one feature; the scan names the search (the feature model's search service walks
// the model). 0, or 32768 for a missing feature or scan, or when the user aborted.
QV_EXPORT int fte_findAndSelectOneFeature(QVLIB_SYMBOLOGYFEATURE* feature, ScanCriteriaP scan, DgnModelRefP model,
                                          int unused, bool select);
// Visitor forms for walking a group: the scan, model, an ignored integer and the select switch
// (as an int) follow the feature.
QV_EXPORT int fte_findAndSelectOneFeatureVAList(QVLIB_SYMBOLOGYFEATURE* feature, va_list args);
QV_EXPORT int fte_findAndSelectOneFeatureV(QVLIB_SYMBOLOGYFEATURE* feature, ...);

}  // extern "C"
