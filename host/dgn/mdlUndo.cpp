// mdlUndo: the C functions over the active design file's undo history.
#include "host/dgn/mdlUndo.h"

#include <new>

#include "host/dgn/DgnFile.h"
#include "host/dgn/mdlModelRef.h"
#include "host/events/HostEvents.h"

namespace {

DgnUndo* activeUndo() {
  DgnFile* file = mdlSystem_getActiveDgnFile();
  return file ? &file->GetUndo() : nullptr;
}

// Runs an undo or redo of the active file and announces it when it was done; no exception
// leaves the host.
int step(int (DgnUndo::*operation)(), int finished) {
  DgnUndo* u = activeUndo();
  if (!u) return DGN_NO_ACTIVE_MODEL;
  int status = DGN_SUCCESS;
  try {
    status = (u->*operation)();
  } catch (std::bad_alloc const&) {
    return DGN_OUT_OF_MEMORY;
  }
  if (status == DGN_SUCCESS) eventsHost_raiseUndoFinished(finished);
  return status;
}

}  // namespace

extern "C" {

int mdlUndo_startGroup(void) {
  DgnUndo* u = activeUndo();
  if (!u) return DGN_NO_ACTIVE_MODEL;
  u->StartGroup();
  return DGN_SUCCESS;
}

int mdlUndo_endGroup(void) {
  DgnUndo* u = activeUndo();
  if (!u) return DGN_NO_ACTIVE_MODEL;
  u->EndGroup();
  return DGN_SUCCESS;
}

int mdlUndo_abandonGroup(void) {
  DgnUndo* u = activeUndo();
  if (!u) return DGN_NO_ACTIVE_MODEL;
  u->AbandonGroup();
  return DGN_SUCCESS;
}

int mdlUndo_undo(void) { return step(&DgnUndo::Undo, UNDO_FINISHED_Undo); }
int mdlUndo_redo(void) { return step(&DgnUndo::Redo, UNDO_FINISHED_Redo); }

BoolInt mdlUndo_canUndo(void) {
  DgnUndo* u = activeUndo();
  return u && u->CanUndo();
}

BoolInt mdlUndo_canRedo(void) {
  DgnUndo* u = activeUndo();
  return u && u->CanRedo();
}

void mdlUndo_clear(void) {
  if (DgnUndo* u = activeUndo()) u->Clear();
}

void mdlUndo_setEnabled(BoolInt on) {
  if (DgnUndo* u = activeUndo()) u->SetEnabled(on != 0);
}

}  // extern "C"
