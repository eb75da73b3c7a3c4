// The session's locks (see mdlParams.h): one bit per lock number.
#include "host/dgn/mdlParams.h"

#include <bitset>

#include "host/events/HostEvents.h"

namespace {

// One bit more than ACTIVELOCK_MAX, so that lock 1023 has its own.
std::bitset<ACTIVELOCK_MAX + 1>& locks() {
  static std::bitset<ACTIVELOCK_MAX + 1> l;
  return l;
}

bool valid(int lock) { return lock >= 0 && lock <= ACTIVELOCK_MAX; }

}  // namespace

extern "C" {

// The range check must come first: test() throws past the last bit.
BoolInt mdlParams_getLock(int lockName) { return valid(lockName) && locks().test(size_t(lockName)); }

int mdlParams_setLock(int lockName, BoolInt on) {
  if (!valid(lockName)) return DGN_ERROR;
  bool was = locks().test(size_t(lockName));
  locks().set(size_t(lockName), on != 0);
  // Raised only on a real change, after the new state is stored.
  if (was != (on != 0)) eventsHost_raiseLockChanged(lockName, on != 0);
  return DGN_SUCCESS;
}

// Unlike mdlParams_setLock, raises no change event for locks that were on.
void dgnHost_resetLocks(void) { locks().reset(); }

}  // extern "C"
