// qvDgnModel: the host's model objects and the elements found in them.
//
// Owns the toolkit's access to the model of the active model reference or of any model
// reference, and to the element reference found in a model by file position or element id.
// Arguments go to the host unchanged. Keeps no state.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

DgnModelP qvDgnModel_getActive(void);
DgnModelP qvDgnModel_getFromModelRef(DgnModelRefP model);
// The element reference at a file position (flag passed to the host), or null.
ElementRefP qvDgnModel_findElemByFilePos(DgnModelP model, UInt32 filePos, int flag);
// The element reference with that element id, or null.
ElementRefP qvDgnModel_findElemByID(DgnModelP model, UInt64 elementId);

}  // extern "C"
