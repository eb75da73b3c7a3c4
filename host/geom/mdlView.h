// The host's views: eight views of the session, each with its rotation.
//
// A view's rotation matrix turns model coordinates into view coordinates: its rows are the
// view's x, y and z axes in model coordinates, so row 2 (the third) is the direction the view
// looks out of. Views start as top views (the identity). The views belong to the session, not to
// a design file; dgnHost_resetViews (tests) puts them back to the start.
#pragma once

#include "host/dgn/DgnTypes.h"

// Number of views; views are numbered 0 to MAX_VIEWS - 1.
inline constexpr int MAX_VIEWS = 8;

// A view's display flags: three 32-bit words of switches (which element classes and decorations
// the view draws). Views start with every flag off.
struct ViewFlags {
  UInt32 words[3];
};

// A colour descriptor: an RGB and the colour-table index it stands for (-1 for none).
struct BSIColorDescr {
  RgbColorDef rgb;
  int index;
};

// The window a view draws in: every view that is on has one.
struct ViewWindow;
typedef ViewWindow* ViewWindowP;

extern "C" {

// The view's rotation. 0; DGN_ERROR for a null matrix or a view number outside the views.
int mdlView_getRotation(RotMatrix* rotation, int view);
// Sets the view's rotation (an orthonormal matrix; rows of zero length are refused). 0 or
// DGN_ERROR.
int mdlView_setRotation(int view, RotMatrix const* rotation);
// The view's display flags. 0; DGN_ERROR for a null argument or a view number outside the views.
int mdlView_getFlags(ViewFlags* flags, int view);
int mdlView_setFlags(int view, ViewFlags const* flags);
// Redraws one view (headless: the redraw is counted). 0 or DGN_ERROR for a bad view.
int mdlView_updateSingle(int view);
// The current view: the view of the last input, which commands that need a view act in; view 0
// until set.
int mdlView_getCurrent(void);
// 0, or DGN_ERROR for a view number outside the views.
int mdlView_setCurrent(int view);
// Whether the view is on (views start on); turning one on or off. 0 or DGN_ERROR.
BoolInt mdlView_isActive(int view);
int mdlView_turnOn(int view, BoolInt on);
// Fits the view to a box given by two corners in view coordinates (fitOptions: words of the
// host's fit options, the first one kept; may be null). 0; DGN_ERROR for a bad view or box.
int mdlView_fitToBox(int view, DPoint3d const* low, DPoint3d const* high, UInt32 const* fitOptions);
// The window centre of the view (model coordinates).
int mdlView_setCenter(int view, DPoint3d const* centre);
int mdlView_getCenter(DPoint3d* centre, int view);
// The window of a view that is on; null for a view that is off or a bad number.
ViewWindowP mdlView_getWindow(int view);
// The background colour descriptor of a view window; views start with the host's default.
BSIColorDescr* mdlWindow_getBackgroundColorDescr(ViewWindowP window);
// Sets a view's window background (kept while the view is off). 0 or DGN_ERROR.
int mdlView_setBackgroundColor(int view, BSIColorDescr const* colour);
// The host's default window background (black, colour index 0).
BSIColorDescr* mdlColorDescr_getDefaultBackground(void);
// Tests: the box and first fit option of the last fit of the view.
int dgnHost_getViewFit(int view, DPoint3d* low, DPoint3d* high, UInt32* fitOption);
// Tests: the redraws of a view since the last reset; -1 for a bad view.
int dgnHost_getViewRedrawCount(int view);
// Tests: every view back to a top view with every flag off, no redraws counted, view 0 current,
// the default background.
void dgnHost_resetViews(void);

}  // extern "C"
