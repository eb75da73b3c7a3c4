// The session's views and their rotations.
#include "host/geom/mdlView.h"

#include <cmath>

namespace {

RotMatrix identity() {
  RotMatrix m{};
  for (int i = 0; i < 3; ++i) m.form3d[i][i] = 1.0;
  return m;
}

struct Views {
  RotMatrix rotation[MAX_VIEWS];
  ViewFlags flags[MAX_VIEWS];
  int redraws[MAX_VIEWS];
  int current = 0;
  Views() { reset(); }
  void reset() {
    current = 0;
    for (RotMatrix& m : rotation) m = identity();
    for (ViewFlags& f : flags) f = ViewFlags{};
    for (int& r : redraws) r = 0;
  }
};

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

extern "C" int mdlView_updateSingle(int view) {
  if (!validView(view)) return DGN_ERROR;
  views().redraws[view]++;
  return DGN_SUCCESS;
}

extern "C" int mdlView_getCurrent(void) { return views().current; }

extern "C" int mdlView_setCurrent(int view) {
  if (!validView(view)) return DGN_ERROR;
  views().current = view;
  return DGN_SUCCESS;
}

extern "C" int dgnHost_getViewRedrawCount(int view) { return validView(view) ? views().redraws[view] : -1; }

extern "C" void dgnHost_resetViews(void) { views().reset(); }
