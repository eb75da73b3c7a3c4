// qvSelect: the selection set (see qvSelect.h).
#include "qvScan/qvSelect.h"

#include "host/dgn/mdlSelect.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

QV_EXPORT int qvSelect_addElement(UInt32 filePos, DgnModelRefP model, int hostFlag) {
  return mdlSelect_addElement(filePos, model, hostFlag);
}

QV_EXPORT int qvSelect_removeElement(UInt32 filePos, DgnModelRefP model, int hostFlag) {
  return mdlSelect_removeElement(filePos, model, hostFlag);
}

// The unnamed flag is accepted for the signature's sake and never read; the host's status is
// returned as it is.
QV_EXPORT int qvSelect_addByElementRef(ElementRefP ref, DgnModelRefP model, bool) {
  return mdlSelectionSet_addElementRef(ref, model);
}

QV_EXPORT int qvSelect_removeByElementRef(ElementRefP ref, DgnModelRefP model, bool) {
  return mdlSelectionSet_removeElementRef(ref, model);
}

QV_EXPORT bool qvSelect_isElementSelected(UInt32 filePos, DgnModelRefP model) {
  return mdlSelect_isElementSelected(filePos, model) != 0;
}

// The order of the tests matters: a null reference gives false before the host is asked, and the
// element is looked up only when the set is active. The model plays no part in the answer.
QV_EXPORT bool qvSelect_isInActiveSelectionSet(ElementRefP ref, DgnModelRefP) {
  return ref && mdlSelectionSet_isActive() && mdlSelectionSet_isElementRefSelected(ref);
}

// Both arrays must hold at least count entries, paired by index. The 0 returned means that the
// arguments were usable; the host's status for each element is not part of the result.
QV_EXPORT int qvSelect_setElements(UInt32 const* positions, DgnModelRefP const* models, int count, bool add) {
  if (!positions || !models || count <= 0) return kError;
  for (int i = 0; i < count; i++)
    add ? mdlSelect_addElement(positions[i], models[i], 0) : mdlSelect_removeElement(positions[i], models[i], 0);
  return 0;
}

}  // extern "C"
