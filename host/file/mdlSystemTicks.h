// mdlSystemTicks: the host's clock in ticks, pauses, and the message pump.
//
// A tick is a sixtieth of a second, counted from a monotonic clock since the host started. The
// message pump runs the handlers that host services register (timers, file watches, a test's
// script), once each per call. For tests the clock can be switched to manual: it then moves only
// by mdlSystem_pauseTicks and mdlSystem_advanceTicks, so waiting code runs instantly and exactly.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

#define HOST_TICKS_PER_SECOND 60

extern "C" {

// Ticks since the host started (wraps after about 2.2 years).
uint32_t mdlSystem_getTicks(void);
// Waits the given number of ticks (on the manual clock: advances it instead).
void mdlSystem_pauseTicks(uint32_t ticks);
// Lets the host process pending messages: runs every registered handler once.
void mdlSystem_pumpMessages(void);

typedef void (*MessagePumpFunc)(void* userData);
// Registers a handler (the same function and data once); 0, or 32768 for a null function.
int mdlSystem_addMessagePumpHandler(MessagePumpFunc func, void* userData);
// Removes a handler: 0, or 32768 when it was not registered.
int mdlSystem_removeMessagePumpHandler(MessagePumpFunc func, void* userData);

// Test support: switches the manual clock on (starting at the present tick) or off.
void mdlSystem_setManualTicks(bool manual);
// Test support: moves the manual clock on.
void mdlSystem_advanceTicks(uint32_t ticks);

}  // extern "C"
