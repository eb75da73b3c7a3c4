// qvModelRef: model objects of model references (see qvModelRef.h).
#include "qvDgnFile/qvModelRef.h"

#include "host/dgn/mdlModelRef.h"

extern "C" QV_EXPORT DgnModelP qvModelRef_getModelP(DgnModelRefP model) { return model ? mdlModelRef_getDgnModel(model) : nullptr; }

extern "C" QV_EXPORT bool qvModelRef_isReadOnly(DgnModelRefP model) { return mdlModelRef_isReadOnly(model) != 0; }
