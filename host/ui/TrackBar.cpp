// The track-bar processing (see TrackBar.h).
//
// Design notes. State: the running processing (its record, null when none runs), its completion
// bar, and whether a Cancel was confirmed. A run: open the bar, enable abort detection, then
// until the end: ask a pending Cancel, stop when it is confirmed, else run one step. The end
// calls the completion or the cancel function, closes the bar when they did not, and forgets the
// run, so a step or an end function may start nothing new while it runs (refused).
#include "host/ui/TrackBar.h"

#include "host/dgn/SessionReset.h"
#include "host/dialog/MessageBox.h"
#include "host/system/StatusGuard.h"
#include "host/system/SystemServices.h"
#include "host/ui/CompletionBar.h"

namespace {

struct Run {
  TrackBarProcess process{};
  CompletionBarP bar = nullptr;
  bool cancelled = false;
};

Run*& running() {
  static Run* run = nullptr;
  return run;
}

void resetState() {
  if (Run* r = running(); r && r->bar) mdlDialog_completionBarClose(r->bar);
  running() = nullptr;
}

dgnSession::ResetHook gReset(&resetState);

}  // namespace

extern "C" {

int mdlTrackBar_process(TrackBarProcess const* process) {
  if (!process || !process->step || running()) return hostsys::kError;
  Run run;
  run.process = *process;
  running() = &run;
  run.bar = mdlDialog_completionBarOpen(process->title);
  mdlSystem_extendedAbortEnable(1);
  while (!mdlTrackBar_cancelRequested() && !run.process.step(run.process.userData)) {
  }
  // A Cancel confirmed during the last step still cancels.
  const bool cancelled = run.cancelled;
  TrackBarEndFunc end = cancelled ? run.process.cancel : run.process.completion;
  if (end) end(run.process.userData);
  if (run.bar) mdlDialog_completionBarClose(run.bar);
  running() = nullptr;
  return cancelled ? 1 : 0;
}

void mdlTrackBar_update(WCharCP message, int percent) {
  if (Run* r = running(); r && r->bar) mdlDialog_completionBarUpdate(r->bar, message, percent);
}

void mdlTrackBar_stop(void) {
  Run* r = running();
  if (!r || !r->bar) return;
  mdlDialog_completionBarClose(r->bar);
  r->bar = nullptr;
}

bool mdlTrackBar_cancelRequested(void) {
  Run* r = running();
  if (!r) return false;
  if (!r->cancelled && mdlSystem_extendedAbortRequested()) {
    mdlSystem_extendedAbortEnable(1);  // the request is answered here
    r->cancelled = !r->process.cancelPrompt ||
                   mdlDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, r->process.cancelPrompt,
                                            MessageBoxIconType_Question) == ACTIONBUTTON_OK;
  }
  return r->cancelled;
}

bool trackBarHost_isRunning(void) { return running() != nullptr; }

}  // extern "C"
