// fteFind: selecting the elements that match the editor's selected features.
#include "MicroStation/FTE/fteFind.h"

#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlSelect.h"
#include "host/system/SystemServices.h"
#include "host/ui/Fence.h"
#include "platform/rt_guard.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// Carries the fence choice from fte_findAndSelectByListBox down to oneFeature, because the
// functions between them have no parameter for it. It is set before the rows are walked and
// cleared after them.
bool gInsideFence = false;

// Adds or removes the top-level element of the found component.
int selectFound(QVLIB_SYMBOLOGYFEATURE*, MSElementDescrP element, uint64_t, DgnModelRefP model, int, va_list args) {
  // Read as int because a bool cannot be fetched from a va_list; oneFeature passes int(select) to
  // match.
  const bool select = va_arg(args, int) != 0;
  MSElementDescrP top = element;
  while (top && top->h.myHeader) top = top->h.myHeader;
  // The match may be a component nested in a cell, while the selection set is given the file
  // position of the outermost header. An element whose position is 0 is skipped.
  if (!top || !top->h.filePos) return 0;
  // Two components of one cell can both match, so the same top element can arrive twice; the test
  // makes the second arrival do nothing.
  const bool selected = mdlSelect_isElementSelected(top->h.filePos, model);
  if (select && !selected) mdlSelect_addElement(top->h.filePos, model, true);
  if (!select && selected) mdlSelect_removeElement(top->h.filePos, model, true);
  return 0;
}

int oneFeature(QVLIB_SYMBOLOGYFEATURE* feature, DgnModelRefP model, bool select) {
  FeatureSearchServices const* search = featureServices_search();
  if (!search || !search->processMatchingFeatures) return kError;
  // The last argument, int(select), is the one that selectFound reads back from its va_list.
  search->processMatchingFeatures(feature, model, 0, gInsideFence, true, false, false, false, false, 0, &selectFound,
                                  nullptr, false, int(select));
  // An abort becomes an error here, which ends walkGroup as well as the row loop of the list box
  // function.
  return mdlSystem_extendedAbortRequested() ? int(kError) : 0;
}

// The features of a group, depth first; a non-zero result ends the walk.
int walkGroup(QVLIB_SYMBOLOGYFEATURE* first, ScanCriteriaP scan, DgnModelRefP model, bool select) {
  for (QVLIB_SYMBOLOGYFEATURE* f = first; f; f = f->next) {
    // A nested group is walked through its children, a plain feature is searched at once. The
    // variadic call must pass scan, model, int, int in just this order and type, since nothing
    // checks them.
    int status = (f->flags & FEATURE_FLAG_Group) ? walkGroup(f->firstChild, scan, model, select)
                                                 : fte_findAndSelectOneFeatureV(f, scan, model, 0, int(select));
    if (status) return status;
  }
  return 0;
}

}  // namespace

extern "C" {

QV_EXPORT int fte_findAndSelectOneFeature(QVLIB_SYMBOLOGYFEATURE* feature, ScanCriteriaP scan, DgnModelRefP model, int,
                                          bool select) {
  // The scan only has to exist; it is not handed on to oneFeature.
  if (!feature || !scan) return kError;
  return rt::guarded(int(kError), [&] { return oneFeature(feature, model, select); });
}

QV_EXPORT int fte_findAndSelectOneFeatureVAList(QVLIB_SYMBOLOGYFEATURE* feature, va_list args) {
  // These reads mirror the argument order of the call in walkGroup; change both together.
  ScanCriteriaP scan = va_arg(args, ScanCriteriaP);
  DgnModelRefP model = va_arg(args, DgnModelRefP);
  const int unused = va_arg(args, int);
  const bool select = va_arg(args, int) != 0;
  return fte_findAndSelectOneFeature(feature, scan, model, unused, select);
}

QV_EXPORT int fte_findAndSelectOneFeatureV(QVLIB_SYMBOLOGYFEATURE* feature, ...) {
  va_list args;
  va_start(args, feature);
  const int status = fte_findAndSelectOneFeatureVAList(feature, args);
  va_end(args);
  return status;
}

QV_EXPORT int fte_findAndSelectByListBox(RawItemHdr* listBox, bool insideFence, bool select) {
  if (!listBox) return kError;
  return rt::guarded(int(kError), [&] {
    DgnModelRefP model = mdlModelRef_getActive();
    ScanCriteriaP scan = mdlScanCriteria_create();
    if (!scan) return int(kError);
    // Without a defined fence the request is dropped and the whole model is searched.
    gInsideFence = insideFence && mdlFence_isDefined();
    int status = 0;
    BoolInt found = false;
    int row = -1, col = -1;
    while (status == 0) {
      // The first pass starts at -1, -1. Later passes continue from the last column, so a row with
      // several selected cells is handled once: with 3 columns, row 4 resumes at column 2 and the
      // next hit lies in a later row.
      col = row < 0 ? -1 : mdlDialog_listBoxGetNColumns(listBox) - 1;
      if (mdlDialog_listBoxGetNextSelection(&found, &row, &col, listBox) != 0 || !found) break;
      QVLIB_SYMBOLOGYFEATURE* f = featureListBox_getFeatureByRow(listBox, row);
      // A row without a feature is passed over; status is still 0, so the loop goes on.
      if (!f) continue;
      status = (f->flags & FEATURE_FLAG_Group) ? walkGroup(f->firstChild, scan, model, select)
                                               : fte_findAndSelectOneFeature(f, scan, model, 0, select);
    }
    // Reached after the last selection as well as after an abort, so the scan is freed on both
    // ways out.
    mdlScanCriteria_free(scan);
    gInsideFence = false;
    return status;
  });
}

}  // extern "C"
