// qvDgnModel: model objects and element references (see qvDgnModel.h).
#include "qvDgnFile/qvDgnModel.h"

#include "host/dgn/DgnModel.h"
#include "host/dgn/mdlModelRef.h"

extern "C" {

// Thin exported C functions that hand their arguments straight to the host. Both model getters end
// in mdlModelRef_getDgnModel, one with the active reference and one with the caller's, and no
// argument is checked for null here.
QV_EXPORT DgnModelP qvDgnModel_getActive(void) { return mdlModelRef_getDgnModel(mdlModelRef_getActive()); }

QV_EXPORT DgnModelP qvDgnModel_getFromModelRef(DgnModelRefP model) { return mdlModelRef_getDgnModel(model); }

QV_EXPORT ElementRefP qvDgnModel_findElemByFilePos(DgnModelP model, UInt32 filePos, int flag) {
  return dgnModel_findElemByFilePos(model, filePos, flag);
}

QV_EXPORT ElementRefP qvDgnModel_findElemByID(DgnModelP model, UInt64 elementId) { return dgnModel_findElemByID(model, elementId); }

}  // extern "C"
