// The host's locate highlight and element display, headless.
//
// A persistently highlighted element stays highlighted until the highlight is cleared; the host
// keeps the set of highlighted elements (model and file position, each once, in order) so that
// tests can see what a user would see highlighted. Element display (mdlElmdscr_display) draws
// nothing: each call is recorded with its draw mode.
#pragma once

#include "host/dgn/mdlElmdscr.h"

// Draw modes of mdlElmdscr_display.
enum : int {
  DRAW_MODE_Normal = 0,
  DRAW_MODE_Erase = 1,
  DRAW_MODE_Hilite = 2,
  DRAW_MODE_TempDraw = 3,
  DRAW_MODE_Flash = 4,  // drawn once over the views, gone at their next update
};

extern "C" {

// Highlights an existing element persistently; DGN_ERROR for a null reference or one whose
// element no longer exists.
int mdlLocate_hilitePersistent(ElementRefP ref, DgnModelRefP modelRef);
// Clears the highlight of every element.
void mdlLocate_clearHilite(BoolInt redraw);
int uiHost_hiliteCount(void);
// The index-th highlighted element (0 based); DGN_ERROR past the end.
int uiHost_getHilited(ElementRefP* ref, DgnModelRefP* modelRef, int index);
BoolInt uiHost_isHilited(ElementRefP ref);

// Displays a descriptor in a draw mode (records it); DGN_ERROR for a null descriptor or an
// unknown mode.
int mdlElmdscr_display(MSElementDescrCP descr, DgnModelRefP modelRef, int drawMode);
typedef struct ElementDisplayRecord {
  UInt32 filePos;       // the descriptor's file position (0 for elements not in a model)
  int type;             // the element type of its first element
  int drawMode;
  DgnModelRefP modelRef;   // as given; for comparing only (it may be gone since)
} ElementDisplayRecord;
int uiHost_displayCount(void);
ElementDisplayRecord const* uiHost_getDisplay(int index);

// Forgets every highlight and display record.
void uiHost_resetLocate(void);

}  // extern "C"
