// qvSelect: the host's selection set, by file position or by element reference.
//
// Owns adding elements to and removing them from the session's selection set and the questions
// whether an element is selected. Relies on the host's selection set. Keeps no state.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// By file position in a model; the host's status.
int qvSelect_addElement(UInt32 filePos, DgnModelRefP model, int hostFlag);
int qvSelect_removeElement(UInt32 filePos, DgnModelRefP model, int hostFlag);
// By element reference; the last argument has no effect.
int qvSelect_addByElementRef(ElementRefP ref, DgnModelRefP model, bool unused);
int qvSelect_removeByElementRef(ElementRefP ref, DgnModelRefP model, bool unused);
bool qvSelect_isElementSelected(UInt32 filePos, DgnModelRefP model);
// True when the selection set is active and holds the element.
bool qvSelect_isInActiveSelectionSet(ElementRefP ref, DgnModelRefP model);
// Adds (or removes) element i of the arrays for every i below count. 0; 32768 for a missing
// array or a count of 0 or less.
int qvSelect_setElements(UInt32 const* positions, DgnModelRefP const* models, int count, bool add);

}  // extern "C"
