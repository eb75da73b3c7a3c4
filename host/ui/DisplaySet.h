// The views' display sets, headless.
//
// Each view has a display set: elements (model and file position, each once, in the order they
// were added). A view whose display-set flag is on (VIEWFLAGS1_DisplaySetOnly in the second word
// of its display flags) shows only the elements of its set, the components of a complex element
// in the set with it; with the flag off it shows every live graphic element. What a view shows
// is what its text picture lists (viewHost_textOfView, the console's "view text"), what its PNG
// picture draws (viewHost_writePng, "view png") and what a pick in the current view may take
// (stateHost_pickElement). Entries of a model or file that goes away
// are dropped.
#pragma once

#include <string>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

// The display-set flag: bit 21 of the second view-flag word (ViewFlags::words[1]).
inline constexpr UInt32 VIEWFLAGS1_DisplaySetOnly = 1u << 21;

extern "C" {

// Adds a live element to the view's display set (the active model for a null model).
// DGN_BAD_FILE_POSITION or DGN_ELEMENT_DELETED without a live element there; DGN_ERROR for a bad
// view or no model.
int mdlView_addToDisplaySet(int view, UInt32 filePos, DgnModelRefP model);
// Adds every member of the selection set to the view's display set. 0 or DGN_ERROR for a bad view.
int mdlView_addSelectionToDisplaySet(int view);
// Empties the view's display set (its flag is left alone). 0 or DGN_ERROR.
int mdlView_clearDisplaySet(int view);
// Turns the view's display-set flag on or off. 0 or DGN_ERROR.
int mdlView_setDisplaySetOnly(int view, BoolInt on);
BoolInt mdlView_isDisplaySetOnly(int view);
// The number of elements of the view's set (-1 for a bad view) and the index-th (0 based);
// DGN_ERROR past the end.
int mdlView_displaySetCount(int view);
int mdlView_getDisplaySetElement(UInt32* filePos, DgnModelRefP* model, int view, int index);
// Whether the view shows the element: a live graphic element, and with the flag on one of the
// set or a component of one.
BoolInt mdlView_showsElement(int view, UInt32 filePos, DgnModelRefP model);

// The view's picture as a PNG file of width x height pixels: the view's background, and every
// element it shows of the active model (the components of complex elements each) stroked in its
// colour, the top view of what is shown fitted in with a 10-pixel margin. The file is replaced
// whole or not at all. 0; DGN_ERROR for a bad view or size (16 to 4096 pixels a side), the
// image library's error when the file cannot be written.
int viewHost_writePng(int view, WCharCP path, int width, int height);

}  // extern "C"

// The elements the view shows of the active model, one line each: "<file position> <type>",
// after a first line "view <n>" (and " display set" when the flag is on). Empty for a bad view.
DGNHOST_EXPORT std::string viewHost_textOfView(int view);
