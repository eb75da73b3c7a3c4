// The host's status values and the guard of its exported functions: they return a status and
// let no exception out. guardedStatus runs the body of one through the platform's guard and turns
// any exception (in practice an allocation failure) into the general error.
#pragma once

#include "platform/rt_guard.h"

namespace hostsys {

// The host's general error (also: a missing required argument); success is 0.
inline constexpr int kError = 32768;

template <typename Body>
int guardedStatus(Body body, const char* where = __builtin_FUNCTION()) noexcept {
  return rt::guarded(kError, body, where);
}

}  // namespace hostsys
