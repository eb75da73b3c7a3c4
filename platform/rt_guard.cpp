// rt_guard: the reporter of the exceptions the export guard stops (see the header).
#include "platform/rt_guard.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <stdexcept>

namespace {

// Null arguments are replaced because passing null to %s is undefined: a missing function name
// prints as "?".
void toStandardError(const char* function, const char* what) {
  std::fprintf(stderr, "%s stopped by an exception: %s\n", function ? function : "?", what ? what : "");
}

std::atomic<rt_GuardReporter> gReporter{nullptr};

}  // namespace

extern "C" rt_GuardReporter rt_setGuardReporter(rt_GuardReporter reporter) { return gReporter.exchange(reporter); }

extern "C" void rt_reportGuardedException(const char* function) noexcept {
  const char* what = "an unknown exception";
  // A bare throw with nothing being handled would call std::terminate, so that case is settled
  // first.
  if (!std::current_exception()) what = "no exception";
  else try {
    throw;
  } catch (std::bad_alloc const&) {
    what = "out of memory";
  } catch (std::exception const& e) {
    // The pointer stays valid below because the caller's own catch block still holds this
    // exception.
    what = e.what();
  } catch (...) {
  }
  // Loaded once, so the null test and the call use the same reporter.
  rt_GuardReporter reporter = gReporter.load();
  try {
    (reporter ? reporter : toStandardError)(function, what);
  } catch (...) {
    toStandardError(function, what);
  }
}
