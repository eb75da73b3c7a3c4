// The headless locate highlight and element display (see LocateHilite.h).
//
// Design notes. The highlight set is a list of (file, model, position) with the element
// reference it was given by; entries of a model or file that goes away are dropped (a
// dgnLifetime listener), so the set never names a model that no longer exists. The display
// record keeps values; its model reference is only for comparing.
#include "host/ui/LocateHilite.h"

#include <algorithm>
#include <vector>

#include "host/dgn/DgnFile.h"
#include "platform/rt_guard.h"

namespace {

struct Hilite {
  DgnFile const* file;
  DgnModel const* model;
  ElementRefP ref;
  DgnModelRefP modelRef;
};

void dropGone(DgnFile const* file, DgnModel const* model);

struct State {
  std::vector<Hilite> hilited;
  std::vector<ElementDisplayRecord> displays;
  State() { dgnLifetime::addListener(dropGone); }
};

State& state() {
  static State s;
  return s;
}

void dropGone(DgnFile const* file, DgnModel const* model) {
  auto& h = state().hilited;
  h.erase(std::remove_if(h.begin(), h.end(), [&](Hilite const& e) { return e.file == file && (!model || e.model == model); }),
          h.end());
}

}  // namespace

extern "C" {

int mdlLocate_hilitePersistent(ElementRefP ref, DgnModelRefP modelRef) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!ref || !ref->Exists()) return DGN_ERROR;
    auto& h = state().hilited;
    if (std::none_of(h.begin(), h.end(), [&](Hilite const& e) { return e.ref == ref; }))
      h.push_back({&ref->GetDgnModelP()->GetDgnFile(), ref->GetDgnModelP(), ref, modelRef});
    return DGN_SUCCESS;
  });
}

void mdlLocate_clearHilite(BoolInt) { state().hilited.clear(); }

int uiHost_hiliteCount(void) { return int(state().hilited.size()); }

int uiHost_getHilited(ElementRefP* ref, DgnModelRefP* modelRef, int index) {
  auto const& h = state().hilited;
  if (index < 0 || size_t(index) >= h.size()) return DGN_ERROR;
  if (ref) *ref = h[size_t(index)].ref;
  if (modelRef) *modelRef = h[size_t(index)].modelRef;
  return DGN_SUCCESS;
}

BoolInt uiHost_isHilited(ElementRefP ref) {
  auto const& h = state().hilited;
  return ref && std::any_of(h.begin(), h.end(), [&](Hilite const& e) { return e.ref == ref; });
}

int mdlElmdscr_display(MSElementDescrCP descr, DgnModelRefP modelRef, int drawMode) {
  return rt::guarded<int>(DGN_ERROR, [&]() -> int {
    if (!descr || drawMode < DRAW_MODE_Normal || drawMode > DRAW_MODE_Flash) return DGN_ERROR;
    state().displays.push_back({descr->h.filePos, descr->el.GetType(), drawMode, modelRef});
    return DGN_SUCCESS;
  });
}

int uiHost_displayCount(void) { return int(state().displays.size()); }

ElementDisplayRecord const* uiHost_getDisplay(int index) {
  auto const& d = state().displays;
  return index >= 0 && size_t(index) < d.size() ? &d[size_t(index)] : nullptr;
}

void uiHost_resetLocate(void) {
  state().hilited.clear();
  state().displays.clear();
}

}  // extern "C"
