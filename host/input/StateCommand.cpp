// StateCommand: the host's active command and its locate settings (see StateCommand.h).
#include "host/input/StateCommand.h"

#include <vector>

#include "host/dgn/mdlElmdscr.h"

namespace {

// One record holds both the active command and the locate settings, yet their lifetimes differ:
// starting a command replaces kind, name and routines but leaves locateTypes alone. currentPos and
// currentModel are set only while a pick runs its element routine.
struct State {
  int kind = STATECMD_Default;
  int commandName = 0;
  StateFunc_Void accept = nullptr;
  StateFunc_Void reset = nullptr;
  std::vector<int> locateTypes;  // empty: every type
  UInt32 currentPos = 0;
  DgnModelRefP currentModel = nullptr;
};

State& state() {
  static State s;
  return s;
}

// The new active command replaces the previous one. 0.
int start(int kind, int commandName, StateFunc_Void accept, StateFunc_Void reset) {
  State& s = state();
  s.kind = kind;
  s.commandName = commandName;
  s.accept = accept;
  s.reset = reset;
  return 0;
}

}  // namespace

extern "C" {

int mdlState_startModifyCommand(StateFunc_Void reset, StateFunc_Void accept, int commandName, int) {
  // Refused before start() is reached, so the previous command stays active.
  if (!accept) return 32768;
  return start(STATECMD_Modify, commandName, accept, reset);
}

int mdlState_startPrimitive(StateFunc_Void reset, int commandName, int) {
  // The null accept makes stateHost_pickElement refuse picks while this command is active.
  return start(STATECMD_Primitive, commandName, nullptr, reset);
}

void mdlState_startDefaultCommand(void) { start(STATECMD_Default, 0, nullptr, nullptr); }

int mdlState_restartCurrentCommand(void) { return 0; }

void mdlLocate_init(void) { state().locateTypes.clear(); }

int mdlLocate_setElemSearchMask(int count, int const* types) {
  State& s = state();
  s.locateTypes.clear();
  // Entries that are not positive are skipped, so {0, 17, 0} accepts type 17 alone, while a null
  // list or one of zeros leaves the mask empty, which accepts every type.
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

int stateHost_activeKind(void) { return state().kind; }
int stateHost_activeCommandName(void) { return state().commandName; }

bool stateHost_typeIsLocatable(int type) {
  State const& s = state();
  if (s.locateTypes.empty()) return true;
  for (int t : s.locateTypes)
    if (t == type) return true;
  return false;
}

int stateHost_pickElement(UInt32 filePos, DgnModelRefP model) {
  State& s = state();
  if (s.kind != STATECMD_Modify || !s.accept) return 32768;
  MSElementDescrP d = nullptr;
  if (mdlElmdscr_read(&d, filePos, model, false, nullptr) <= 0 || !d) return 32768;
  const int type = d->el.ehdr.type;
  // The type was copied out first because the descriptor is gone after this call.
  mdlElmdscr_freeAll(&d);
  if (!stateHost_typeIsLocatable(type)) return 32768;
  s.currentPos = filePos;
  s.currentModel = model;
  // The routine may start another command, which overwrites s.accept. Afterwards only the current
  // element is cleared, so a command started there stays active.
  StateFunc_Void accept = s.accept;
  accept();
  s.currentPos = 0;
  s.currentModel = nullptr;
  return 0;
}

void stateHost_reset(void) {
  mdlState_startDefaultCommand();
  mdlLocate_init();
  state().currentPos = 0;
  state().currentModel = nullptr;
}

}  // extern "C"
