// mdlTransient: transient element sets, the elements a tool shows over the design (previews,
// highlights) without writing them to the file. A set keeps copies of its elements; while it is
// displayed the views show them. Headless: erasing and redrawing are recorded.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/mdlElmdscr.h"

struct TransientElmSet;
typedef TransientElmSet* TransDescrP;

extern "C" {

// Adds a copy of the descriptor to the set (a new set when *set is null) and displays the set.
// 0; DGN_ERROR for null arguments or no memory.
int mdlTransient_addElemDescr(TransDescrP* set, MSElementDescrCP descr);
int mdlTransient_getCount(TransDescrP set);
// Whether the set is shown in the views.
BoolInt mdlTransient_isDisplayed(TransDescrP set);
// Erases the set's display (its elements stay); with redraw the views are updated at once
// (each view that is on counts one redraw). 0; DGN_ERROR for a null set.
int mdlTransient_eraseDisplay(TransDescrP set, BoolInt redraw);
// Frees the set and its copies and clears the pointer; null does nothing.
void mdlTransient_free(TransDescrP* set);

}  // extern "C"
