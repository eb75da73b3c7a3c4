// The session's views and their rotations.
#include "host/geom/mdlView.h"

#include <cmath>

namespace {

RotMatrix identity() {
  RotMatrix m{};
  for (int i = 0; i < 3; ++i) m.form3d[i][i] = 1.0;
  return m;
}

constexpr BSIColorDescr kDefaultBackground{{0, 0, 0}, 0};

}  // namespace

// Defined outside the unnamed namespace because the header declares this type for callers, who
// hold pointers to it.
struct ViewWindow {
  BSIColorDescr background = kDefaultBackground;
};

namespace {

// A writable copy of the constant, needed because the function that returns it hands out a
// non-const pointer.
BSIColorDescr gDefaultBackground = kDefaultBackground;

// The state of all views, held in arrays indexed by view number. The constructor calls reset, so a
// fresh session and a reset one cannot differ.
struct Views {
  ViewWindow window[MAX_VIEWS];
  RotMatrix rotation[MAX_VIEWS];
  ViewFlags flags[MAX_VIEWS];
  int redraws[MAX_VIEWS];
  bool on[MAX_VIEWS];
  DPoint3d fitLow[MAX_VIEWS], fitHigh[MAX_VIEWS], centre[MAX_VIEWS];
  UInt32 fitOption[MAX_VIEWS];
  int current = 0;
  Views() { reset(); }
  void reset() {
    current = 0;
    for (int i = 0; i < MAX_VIEWS; ++i) {
      on[i] = true;
      fitLow[i] = fitHigh[i] = centre[i] = DPoint3d{};
      fitOption[i] = 0;
      // Assigns into the existing window, so window pointers already handed out stay valid and see
      // the default background.
      window[i] = ViewWindow{};
    }
    for (RotMatrix& m : rotation) m = identity();
    for (ViewFlags& f : flags) f = ViewFlags{};
    for (int& r : redraws) r = 0;
  }
};

// The views are built on the first call, so they are ready even when used during the start-up of
// other static objects.
Views& views() {
  static Views v;
  return v;
}

bool validView(int view) { return view >= 0 && view < MAX_VIEWS; }

}  // namespace

extern "C" int mdlView_getRotation(RotMatrix* rotation, int view) {
  if (!rotation || !validView(view)) return DGN_ERROR;
  *rotation = views().rotation[view];
  return DGN_SUCCESS;
}

extern "C" int mdlView_setRotation(int view, RotMatrix const* rotation) {
  if (!rotation || !validView(view)) return DGN_ERROR;
  // All rows are checked before anything is stored, so a refused matrix leaves the old rotation in
  // place. Only zero or non-finite lengths are refused; unit length and right angles are up to the
  // caller.
  for (auto const& row : rotation->form3d) {
    double len = std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    if (!std::isfinite(len) || len == 0) return DGN_ERROR;
  }
  views().rotation[view] = *rotation;
  return DGN_SUCCESS;
}

extern "C" int mdlView_getFlags(ViewFlags* flags, int view) {
  if (!flags || !validView(view)) return DGN_ERROR;
  *flags = views().flags[view];
  return DGN_SUCCESS;
}

extern "C" int mdlView_setFlags(int view, ViewFlags const* flags) {
  if (!flags || !validView(view)) return DGN_ERROR;
  views().flags[view] = *flags;
  return DGN_SUCCESS;
}

// Counts a redraw even for a view that is off; a caller that wants only the views that are on must
// ask mdlView_isActive first.
extern "C" int mdlView_updateSingle(int view) {
  if (!validView(view)) return DGN_ERROR;
  views().redraws[view]++;
  return DGN_SUCCESS;
}

extern "C" int mdlView_getCurrent(void) { return views().current; }

// Any valid number is accepted, including that of a view that is off.
extern "C" int mdlView_setCurrent(int view) {
  if (!validView(view)) return DGN_ERROR;
  views().current = view;
  return DGN_SUCCESS;
}

extern "C" int dgnHost_getViewRedrawCount(int view) { return validView(view) ? views().redraws[view] : -1; }

extern "C" void dgnHost_resetViews(void) { views().reset(); }

extern "C" BoolInt mdlView_isActive(int view) { return validView(view) && views().on[view]; }

extern "C" int mdlView_turnOn(int view, BoolInt on) {
  if (!validView(view)) return DGN_ERROR;
  // Only the switch changes: rotation, flags, fit and background are kept for when the view is
  // turned on again.
  views().on[view] = on != 0;
  return DGN_SUCCESS;
}

extern "C" int mdlView_fitToBox(int view, DPoint3d const* low, DPoint3d const* high, UInt32 const* fitOptions) {
  if (!validView(view) || !low || !high) return DGN_ERROR;
  // All six coordinates are checked before any is stored, so a refused box leaves the last fit
  // intact. The order of the corners is not checked.
  for (double v : {low->x, low->y, low->z, high->x, high->y, high->z})
    if (!std::isfinite(v)) return DGN_ERROR;
  Views& v = views();
  v.fitLow[view] = *low;
  v.fitHigh[view] = *high;
  // Without options the word is stored as 0, which replaces the option of an earlier fit.
  v.fitOption[view] = fitOptions ? fitOptions[0] : 0;
  return DGN_SUCCESS;
}

extern "C" int mdlView_setCenter(int view, DPoint3d const* centre) {
  if (!validView(view) || !centre) return DGN_ERROR;
  views().centre[view] = *centre;
  return DGN_SUCCESS;
}

extern "C" int mdlView_getCenter(DPoint3d* centre, int view) {
  if (!validView(view) || !centre) return DGN_ERROR;
  *centre = views().centre[view];
  return DGN_SUCCESS;
}

// Each output may be null when the caller does not need it. A view not fitted since the last reset
// gives zero corners and option 0.
extern "C" int dgnHost_getViewFit(int view, DPoint3d* low, DPoint3d* high, UInt32* fitOption) {
  if (!validView(view)) return DGN_ERROR;
  Views& v = views();
  if (low) *low = v.fitLow[view];
  if (high) *high = v.fitHigh[view];
  if (fitOption) *fitOption = v.fitOption[view];
  return DGN_SUCCESS;
}

// The pointer leads into the shared view state, so the caller must not free it, and a background
// written through it changes the view.
extern "C" ViewWindowP mdlView_getWindow(int view) {
  return validView(view) && views().on[view] ? &views().window[view] : nullptr;
}

extern "C" BSIColorDescr* mdlWindow_getBackgroundColorDescr(ViewWindowP window) {
  return window ? &window->background : nullptr;
}

extern "C" int mdlView_setBackgroundColor(int view, BSIColorDescr const* colour) {
  if (!validView(view) || !colour) return DGN_ERROR;
  // Writes to the stored window directly, because mdlView_getWindow would return null for a view
  // that is off.
  views().window[view].background = *colour;
  return DGN_SUCCESS;
}

extern "C" BSIColorDescr* mdlColorDescr_getDefaultBackground(void) {
  // There is one shared object, so this also restores the value seen through pointers returned
  // earlier.
  gDefaultBackground = kDefaultBackground;   // callers may have written through the pointer
  return &gDefaultBackground;
}
