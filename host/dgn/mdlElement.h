// mdlElement: reading, adding, rewriting and deleting elements, and the element's header fields.
//
// The I/O functions address the active model unless a model reference is given; file positions
// are the element ordinals of DgnModel. Adding assigns the next file position, a new element id
// and the current time (milliseconds since 1970) and writes id and time back into the caller's
// buffer. A rewrite keeps the element's id and position. Every change joins the design file's
// undo history. Functions that return a file position return 0 on failure and leave the reason
// in dgnHost_getLastStatus().
#pragma once

#include "host/dgn/MSElement.h"

extern "C" {

// The status of the last element call that returns a position instead of a status.
int dgnHost_getLastStatus(void);

int mdlElement_getType(MSElementCP el);
// Size in bytes (the size word times 2); 0 for null.
int mdlElement_size(MSElementCP el);
BoolInt mdlElement_isGraphic(MSElementCP el);
BoolInt mdlElement_is3D(MSElementCP el);
BoolInt mdlElement_isComplexHeader(MSElementCP el);
BoolInt mdlElement_isComplexComponent(MSElementCP el);
BoolInt mdlElement_isDeleted(MSElementCP el);
ElementId mdlElement_getID(MSElementCP el);
double mdlElement_getLastModified(MSElementCP el);

// Properties; every output and input may be null (skipped). Graphic group, class, new, modified,
// view independent and solid/hole exist only on graphic elements: reading them from a
// non-graphic element gives 0, setting them there is ignored. solidHole is 1 for a hole.
int mdlElement_getProperties(LevelId* level, UInt32* graphicGroup, UInt32* elementClass, BoolInt* locked,
                             BoolInt* newElm, BoolInt* modified, BoolInt* viewIndependent, Int32* solidHole,
                             MSElementCP el);
int mdlElement_setProperties(MSElementP el, LevelId const* level, UInt32 const* graphicGroup,
                             UInt32 const* elementClass, BoolInt const* locked, BoolInt const* newElm,
                             BoolInt const* modified, BoolInt const* viewIndependent, Int32 const* solidHole);
// Colour, weight and style of a graphic element (32768 for a non-graphic one).
int mdlElement_getSymbology(UInt32* colour, UInt32* weight, Int32* style, MSElementCP el);
int mdlElement_setSymbology(MSElementP el, UInt32 const* colour, UInt32 const* weight, Int32 const* style);
int mdlElement_getRange(DRange3d* range, MSElementCP el);
int mdlElement_setRange(MSElementP el, DRange3d const* range);
// Recomputes the stored range from the body (elements whose range comes from their components
// keep theirs); 0, or 32768 when the element's range cannot be computed from its body.
int mdlElement_validateRange(MSElementP el);

// Reads the element at filePos of the model (the active model when modelRef is null).
// DGN_BAD_FILE_POSITION past the end, DGN_ELEMENT_DELETED for a deleted element.
int mdlElement_read(MSElementP out, DgnModelRefP modelRef, UInt32 filePos);
// Adds the element to the active model; the new file position, 0 on failure.
UInt32 mdlElement_add(MSElementP el);
UInt32 mdlElement_addToModel(MSElementP el, DgnModelRefP modelRef);
// Replaces the element at filePos of the active model with newEl (oldEl is not needed and may
// be null); the file position, 0 on failure.
UInt32 mdlElement_rewrite(MSElementP newEl, MSElementCP oldEl, UInt32 filePos);
UInt32 mdlElement_rewriteInModel(MSElementP newEl, UInt32 filePos, DgnModelRefP modelRef);
// Deletes the element at filePos of the active model (a complex header with its components),
// undoably. el (may be null) is not needed; display is accepted and unused (no views yet).
int mdlElement_undoableDelete(MSElementP el, UInt32 filePos, BoolInt display);
int mdlElement_deleteInModel(UInt32 filePos, DgnModelRefP modelRef);

}  // extern "C"
