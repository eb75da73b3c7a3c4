// qvElmRef: element references (the host's handles of elements in models).
//
// Owns finding an element reference by element id, its outermost parent, and the persistent
// locate highlight of the element it names. Relies on the host's models and locate highlight.
// Keeps no state.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// The reference of the element with that id in the model (the active model for null); 32768
// when absent.
int qvElmRef_getFromIDAndModel(ElementRefP* ref, ElementId id, DgnModelRefP model);
// The outermost complex header that owns the element, or the reference itself.
ElementRefP qvElmRef_getTopParent(ElementRefP ref);
// On: highlights the element persistently; off: clears every highlight. 32768 for a null
// reference or a complex component.
int qvElmRef_setPersistHilite(ElementRefP ref, DgnModelRefP model, bool on);

}  // extern "C"
