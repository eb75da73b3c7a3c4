// qvElmdscr: element descriptors as wholes: display, used levels, times, symbology, properties
// and the offset-from-id maps that name a complex element's members by walk position.
//
// An offset-from-id map is an array of element ids on the host heap, one per element of a
// complex element in walk order (the header first, index 0); it is freed with
// qvElmdscr_freeOffsetFromIDMap. Relies on the host's descriptors and the walkers of qvElm.
// Keeps no state.
#pragma once

#include "host/dgn/mdlElmdscr.h"

extern "C" {

// Draws the descriptor in a host draw mode; 32768 for a null descriptor.
int qvElmdscr_display(MSElementDescrCP descr, DgnModelRefP model, int drawMode);
// Sets the level-code bit of every level the chain's elements use (B-spline poles and knots,
// stores and non-graphic headers left out). 32768 for a missing argument.
int qvElmdscr_getUsedLevels(BitMaskP mask, MSElementDescrP descr, DgnModelRefP model);
// A cell header's latest direct component time (not the header's own); other elements their
// own time; 0 for null.
double qvElmdscr_getLastModifiedTime(MSElementDescrCP descr);
// Colour, weight and style of the element; for a solid cell those of its first drawn component.
// Each output may be null. 0; 32768 for a null descriptor.
int qvElmdscr_getSymbology(UInt32* colour, UInt32* weight, Int32* style, MSElementDescrCP descr, DgnModelRefP model,
                           bool unused);
// The host's property setter on every element of the descriptor; null keeps a property, an int
// flag counts as true when not 0.
int qvElmdscr_setProperties(MSElementDescrH descr, LevelId const* level, UInt32 const* graphicGroup,
                            UInt32 const* elementClass, int const* locked, int const* newElm, int const* modified,
                            int const* viewIndependent, Int32 const* solidHole);

// The ids of a complex header's elements in walk order in a new map (*count the entries). 32768
// for anything that is no complex header with components.
int qvElmdscr_buildOffsetFromIDMap(MSElementDescrP descr, UInt64** map, int* count, DgnModelRefP model);
// The first index from start on whose id is id; 0 when absent, for id 0 or a null map (so also
// for the header).
int qvElmdscr_getOffsetFromIDMap(UInt64 id, UInt64 const* map, int count, int start);
// The walk position (0 the header) of the element with the component's element id; -1 when
// absent or an argument is missing.
int qvElmdscr_componentOffset(MSElementDescrP descr, MSElementDescrCP component, DgnModelRefP model);
// Frees a map, nulls the pointer and zeroes the count; 32768 for a missing argument.
int qvElmdscr_freeOffsetFromIDMap(UInt64** map, int* count);

}  // extern "C"
