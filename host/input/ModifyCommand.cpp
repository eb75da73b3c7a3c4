// ModifyCommand: modify commands and the locate mask (see ModifyCommand.h).
#include "host/input/ModifyCommand.h"

#include <algorithm>
#include <vector>

#include "host/dgn/SessionReset.h"
#include "host/dgn/mdlElement.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/geom/mdlView.h"
#include "host/ui/DisplaySet.h"

namespace {

struct State {
  StateFunc_Accept accept = nullptr;  // null while no modify command is active
  std::vector<int> locateTypes;       // empty: every type
  bool allowLocked = true;
  LocateFilterFunc filter = nullptr;
  UInt32 currentPos = 0;
  DgnModelRefP currentModel = nullptr;
};

State& state() {
  static State s;
  return s;
}

// The command state's cleanup of a modify command: it takes no more picks.
void endModify() { state().accept = nullptr; }

void resetState() { state() = State{}; }

dgnSession::ResetHook gReset(&resetState);

}  // namespace

extern "C" {

int mdlState_startModifyCommand(StateFunc_Reset reset, StateFunc_Accept accept, int commandName, int prompt) {
  if (!accept) return DGN_ERROR;
  mdlState_startPrimitive(reset, endModify, commandName, prompt);
  state().accept = accept;
  return 0;
}

void mdlLocate_init(void) {
  State& s = state();
  s.locateTypes.clear();
  s.allowLocked = true;
  s.filter = nullptr;
}

void mdlLocate_allowLocked(BoolInt allowed) { state().allowLocked = allowed != 0; }

void mdlLocate_setFilter(LocateFilterFunc filter) { state().filter = filter; }

int mdlLocate_setElemSearchMask(int count, int const* types) {
  State& s = state();
  s.locateTypes.clear();
  for (int i = 0; types && i < count; ++i)
    if (types[i] > 0) s.locateTypes.push_back(types[i]);
  return 0;
}

UInt32 mdlElement_getFilePos(int which, DgnModelRefP* model) {
  State const& s = state();
  if (which != FILEPOS_CURRENT) return 0;
  if (model) *model = s.currentModel;
  return s.currentPos;
}

bool stateHost_isModifyActive(void) { return state().accept != nullptr; }

bool stateHost_typeIsLocatable(int type) {
  State const& s = state();
  return s.locateTypes.empty() || std::find(s.locateTypes.begin(), s.locateTypes.end(), type) != s.locateTypes.end();
}

int stateHost_pickElement(UInt32 filePos, DgnModelRefP model) {
  State& s = state();
  if (!s.accept) return DGN_ERROR;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, filePos, model, false, nullptr) <= 0 || !d) return DGN_ERROR;
  const int type = d->el.ehdr.type;
  BoolInt locked = false;
  mdlElement_getProperties(nullptr, nullptr, nullptr, &locked, nullptr, nullptr, nullptr, nullptr, &d->el);
  // A view that shows only its display set offers nothing else to pick.
  const int view = mdlView_getCurrent();
  const bool refused = !stateHost_typeIsLocatable(type) || (locked && !s.allowLocked) ||
                       (mdlView_isDisplaySetOnly(view) && !mdlView_showsElement(view, filePos, model)) ||
                       (s.filter && s.filter(&d->el, filePos, model) != 0);
  mdlElmdscr_freeAll(&d);
  if (refused) return DGN_ERROR;
  s.currentPos = filePos;
  s.currentModel = model;
  StateFunc_Accept accept = s.accept;
  accept();
  s.currentPos = 0;
  s.currentModel = nullptr;
  return 0;
}

}  // extern "C"
