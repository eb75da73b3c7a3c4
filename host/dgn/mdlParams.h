// mdlParams: the session's locks (grid, snap, annotation scale, ...), addressed by number.
//
// A lock is a switch of the session, not of a design file; every lock starts off.
// dgnHost_resetSession switches every lock off again.
#pragma once

#include "host/dgn/DgnTypes.h"

enum : int {
  ACTIVELOCK_GRID = 501,
  ACTIVELOCK_SNAP = 502,
  ACTIVELOCK_GRAPHICGROUP = 503,   // elements located or changed take their whole graphic group
  ACTIVELOCK_ANNOTATIONSCALE = 520,
  ACTIVELOCK_MAX = 1023,
};

extern "C" {

// The lock's state; false for a number outside 0..ACTIVELOCK_MAX.
BoolInt mdlParams_getLock(int lockName);
// DGN_ERROR for a number outside 0..ACTIVELOCK_MAX.
int mdlParams_setLock(int lockName, BoolInt on);
// Every lock off (part of dgnHost_resetSession).
void dgnHost_resetLocks(void);

}  // extern "C"
