// mdlTransient: transient element sets and their display (see mdlTransient.h).
#include "host/geom/mdlTransient.h"

#include <vector>

#include "host/geom/mdlView.h"
#include "platform/rt_guard.h"

// Owns the descriptor copies in elements; the destructor frees each of them, so they must not be
// freed elsewhere.
struct TransientElmSet {
  std::vector<MSElementDescrP> elements;
  bool displayed = false;
  ~TransientElmSet() {
    for (MSElementDescrP& d : elements) mdlElmdscr_freeAll(&d);
  }
};

extern "C" {

int mdlTransient_addElemDescr(TransDescrP* set, MSElementDescrCP descr) {
  if (!set || !descr) return DGN_ERROR;
  return rt::guarded(int(DGN_ERROR), [&] {
    MSElementDescrP copy = nullptr;
    // The copy is made before the set is touched, so a failed duplication leaves *set as it was.
    if (mdlElmdscr_duplicate(&copy, descr) != 0 || !copy) return int(DGN_ERROR);
    // Remembers whether this call made the set. If storing the copy fails, a new set is freed and
    // *set returns to null, while an existing set keeps its earlier elements.
    bool created = !*set;
    if (created) *set = new TransientElmSet;
    try {
      (*set)->elements.push_back(copy);
    } catch (...) {
      mdlElmdscr_freeAll(&copy);
      if (created) mdlTransient_free(set);
      throw;
    }
    (*set)->displayed = true;
    return 0;
  });
}

int mdlTransient_getCount(TransDescrP set) { return set ? int(set->elements.size()) : 0; }

BoolInt mdlTransient_isDisplayed(TransDescrP set) { return set && set->displayed; }

int mdlTransient_eraseDisplay(TransDescrP set, BoolInt redraw) {
  if (!set) return DGN_ERROR;
  // The flag is cleared with or without a redraw; redraw only decides whether the views that are
  // on are updated now.
  set->displayed = false;
  if (redraw)
    for (int v = 0; v < MAX_VIEWS; ++v)
      if (mdlView_isActive(v)) mdlView_updateSingle(v);
  return 0;
}

void mdlTransient_free(TransDescrP* set) {
  if (!set) return;
  // Deleting null does nothing, so a handle that never received a set is accepted too.
  delete *set;
  *set = nullptr;
}

}  // extern "C"
