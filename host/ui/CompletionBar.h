// The host's completion bar: the progress bar of a long operation, headless.
//
// One bar is open at a time; opening another replaces it. What the bar shows depends on the
// mode of the dialog host (host/dialog/MessageBox.h): in scripted mode (tests) every open,
// update and close is recorded; in console mode it is also printed to the console output as a
// line "title: 40%" (each update that changes the percentage); in batch mode nothing is shown
// or recorded. Pressing the bar's Cancel button (uiHost_pressCompletionBarCancel, or a cancel
// scheduled by a test) is the user's abort request: it calls systemHost_requestAbort, which
// long operations poll with mdlSystem_extendedAbortRequested.
#pragma once

#include "host/text/HostTypes.h"

struct CompletionBar;  // opaque: a handle is a serial number that is never reused
typedef CompletionBar* CompletionBarP;

extern "C" {

// Opens the bar with a title (null: none) at 0 per cent; never null.
CompletionBarP mdlDialog_completionBarOpen(WCharCP title);
// Shows the percentage (clamped to 0..100) and, when message is not null, a new message. A bar
// that is not the open one is ignored.
void mdlDialog_completionBarUpdate(CompletionBarP bar, WCharCP message, int percent);
// Closes the bar; a bar that is not the open one is ignored.
void mdlDialog_completionBarClose(CompletionBarP bar);

// --- tests and the console ----------------------------------------------------------------------

typedef enum CompletionBarEventKind {
  COMPLETIONBAR_OPEN = 0,
  COMPLETIONBAR_UPDATE = 1,
  COMPLETIONBAR_CLOSE = 2,
  COMPLETIONBAR_CANCEL = 3,
} CompletionBarEventKind;

typedef struct CompletionBarEvent {
  int kind;        // CompletionBarEventKind
  WCharCP text;    // the title (open) or message (update; the last message when none was given)
  int percent;     // the percentage shown after the event
} CompletionBarEvent;

// The open bar, null when none is.
CompletionBarP uiHost_getOpenCompletionBar(void);
// Recorded events in order; the texts stay valid until uiHost_resetCompletionBar.
int uiHost_completionBarEventCount(void);
CompletionBarEvent const* uiHost_getCompletionBarEvent(int index);
// Presses Cancel on the open bar (nothing when none is open).
void uiHost_pressCompletionBarCancel(void);
// Presses Cancel by itself at the n-th update (1 based) of the bars opened from now on; 0 never.
void uiHost_scheduleCompletionBarCancel(int afterUpdates);
// Console output of the bar (stdout by default; null restores it).
void uiHost_setCompletionBarStream(void* file);
// Closes any bar and forgets the record and any scheduled cancel.
void uiHost_resetCompletionBar(void);

}  // extern "C"
