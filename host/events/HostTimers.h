// HostTimers: one-shot and repeating timers in host ticks (a sixtieth of a second).
//
// A timer is due interval ticks after it was started (host/file/mdlSystemTicks.h: the host's
// clock, which tests switch to manual and advance). Due timers run from the host's message pump
// (mdlSystem_pumpMessages), so a timer fires when the host is idle or a long operation pumps
// messages, never in the middle of other work. A timer fires at most once per pump: a repeating
// timer whose clock jumped over several intervals fires once and is next due at the first
// interval boundary after the present tick. A one-shot timer is gone before its function runs.
// Timers belong to the current task (host/system/HostTasks.h) and run with it current; removing
// the task cancels them.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"

extern "C" {

typedef void (*TimerFunc)(void* argument, int timerHandle);

// Starts a timer: func(argument, handle) runs interval ticks from now (0: at the next pump), once
// or, with repeat, every interval ticks until cancelled. *timerHandle (may be null) receives the
// handle, a positive number never reused. 0, or 32768 for a null function or a negative interval.
int mdlSystem_setTimerFunction(int* timerHandle, int interval, TimerFunc func, void* argument, BoolInt repeat);
// Cancels a timer: 0, or 32768 when no timer has that handle (already fired or cancelled).
int mdlSystem_cancelTimer(int timerHandle);

// --- the host's side ---------------------------------------------------------------------------

// Runs the due timers once (the message pump's handler; tests may call it after advancing the
// clock instead of pumping every handler).
void timerHost_runDue(void);
// Timers waiting.
int timerHost_activeCount(void);
// Ticks until the next timer is due: 0 when one is due now, -1 when none waits (an idle loop
// sleeps that long before it pumps the messages again).
int timerHost_ticksToNextDue(void);
// Cancels every timer (eventsHost_reset calls it).
void timerHost_reset(void);

}  // extern "C"
