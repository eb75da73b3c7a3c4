// qvModelRef: the model object behind a model reference.
//
// Owns the two questions the product asks of a model reference's model object: which it is and
// whether it is read-only. Relies on the host's model references. Keeps no state.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// The model object of a model reference; null for null.
DgnModelP qvModelRef_getModelP(DgnModelRefP model);
// The host's read-only state of the model reference's model.
bool qvModelRef_isReadOnly(DgnModelRefP model);

}  // extern "C"
