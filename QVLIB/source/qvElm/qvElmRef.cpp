// qvElmRef: element references (see qvElmRef.h).
#include "qvElm/qvElmRef.h"

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"
#include "host/ui/LocateHilite.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

extern "C" {

// The output is written only after the element is found, so a failed lookup leaves the caller's
// reference as it was.
QV_EXPORT int qvElmRef_getFromIDAndModel(ElementRefP* ref, ElementId id, DgnModelRefP model) {
  DgnModelP dgnModel = mdlModelRef_getDgnModel(model ? model : mdlModelRef_getActive());
  if (!ref || !dgnModel) return kError;
  ElementRefP found = dgnModel_findElemByID(dgnModel, id);
  if (!found) return kError;
  *ref = found;
  return 0;
}

// A null reference ends the loop at once and comes back as null.
QV_EXPORT ElementRefP qvElmRef_getTopParent(ElementRefP ref) {
  while (ElementRefP parent = ref ? elementRef_getParent(ref) : nullptr) ref = parent;
  return ref;
}

QV_EXPORT int qvElmRef_setPersistHilite(ElementRefP ref, DgnModelRefP model, bool on) {
  // This check precedes the on/off choice, so even clearing needs a reference that is not a
  // component.
  if (!ref || elementRef_isComplexComponent(ref)) return kError;
  if (on) return mdlLocate_hilitePersistent(ref, model);
  mdlLocate_clearHilite(true);
  return 0;
}

}  // extern "C"
