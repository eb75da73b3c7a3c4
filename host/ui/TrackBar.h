// The host's track-bar processing: a long operation the host runs in steps under a progress
// window (a title, a message, a bar and Cancel), headless.
//
// The application hands over a step, a completion and a cancel function. The host calls the step
// until it reports the end, then the completion function. Cancel pressed on the bar (or the abort
// key) is the user's request: the host asks the cancel prompt (OK / Cancel, default Cancel) and,
// when it is confirmed, calls the cancel function instead of the next step. A step that works for
// long may ask itself (mdlTrackBar_cancelRequested), so a download stops at once; the processing
// then ends with the cancel function as soon as that step returns. The window is the host's
// completion bar (host/ui/CompletionBar.h): what it shows is recorded, printed or dropped as the
// dialog host's mode says. One processing runs at a time; it runs to its end inside the start, as
// a modal dialog does.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// A step: true when the work is done (no further step), false to be called again.
typedef bool (*TrackBarStepFunc)(void* userData);
typedef void (*TrackBarEndFunc)(void* userData);

typedef struct TrackBarProcess {
  WCharCP title;          // the window's title (null: none)
  WCharCP cancelPrompt;   // asked when the user presses Cancel (null: Cancel ends without asking)
  TrackBarStepFunc step;  // required
  TrackBarEndFunc completion;  // after the last step (may be null)
  TrackBarEndFunc cancel;      // after a confirmed Cancel, in place of the completion (may be null)
  void* userData;
} TrackBarProcess;

// Runs the processing to its end: 0 when it completed, 1 when the user cancelled it, 32768 (and
// nothing runs) without a step function or while another processing runs.
int mdlTrackBar_process(TrackBarProcess const* process);
// The message and the share done (0..100) shown while the processing runs; ignored otherwise.
void mdlTrackBar_update(WCharCP message, int percent);
// Closes the window of the running processing (the completion and cancel functions call it when
// they report); the processing still ends as described above.
void mdlTrackBar_stop(void);
// Whether the user pressed Cancel and confirmed the prompt: a pending request is asked here, once.
// False outside a processing.
bool mdlTrackBar_cancelRequested(void);

// Tests: whether a processing runs now.
bool trackBarHost_isRunning(void);

}  // extern "C"
