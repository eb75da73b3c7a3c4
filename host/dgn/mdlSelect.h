// mdlSelect and mdlSelectionSet: the session's selection set.
//
// The selection set holds elements of any models of the session, each once, in the order they
// were added; an element is named by its model and file position (the selection-set manager's
// functions take element references, which name the same thing). Only live (existing, not
// deleted) elements can be added. Closing or switching the active design file, closing a work
// file and dgnHost_resetSession empty it of the models that went away. The display flag of the
// position functions is accepted and unused (the host has no views to redraw).
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// By file position in a model (the active model for null). DGN_BAD_FILE_POSITION or
// DGN_ELEMENT_DELETED for a position without a live element; removing an element that is not
// selected gives DGN_ERROR.
int mdlSelect_addElement(UInt32 filePos, DgnModelRefP modelRef, BoolInt display);
int mdlSelect_removeElement(UInt32 filePos, DgnModelRefP modelRef, BoolInt display);
BoolInt mdlSelect_isElementSelected(UInt32 filePos, DgnModelRefP modelRef);
// Number of selected elements, and the index-th one (0 based); DGN_ERROR past the end.
int mdlSelect_numSelected(void);
int mdlSelect_getElement(UInt32* filePos, DgnModelRefP* modelRef, int index);
int mdlSelect_freeAll(void);
// Adds every live graphic element of the active model that is not a component of a complex
// element (the components go with their header). DGN_ERROR without an active model.
int mdlSelect_allElements(void);

// By element reference (the selection-set manager). modelRef (may be null) is the model
// reference the element was found through; the element's own model is used.
int mdlSelectionSet_addElementRef(ElementRefP ref, DgnModelRefP modelRef);
int mdlSelectionSet_removeElementRef(ElementRefP ref, DgnModelRefP modelRef);
BoolInt mdlSelectionSet_isElementRefSelected(ElementRefP ref);
// The manager is active while the selection set holds at least one element.
BoolInt mdlSelectionSet_isActive(void);

}  // extern "C"
