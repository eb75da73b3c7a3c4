// rt_guard: the one guard that keeps exceptions from crossing an exported function. Every layer
// runs the body of an export that can throw (in practice: allocate) through rt::guarded, which
// reports the exception and hands back the function's own failure value instead, so a failure is
// never read as success and never passes without a trace.
//
// The report goes to the guard reporter: the plug-in's message funnel registers itself
// (errorMsg), so the exception reaches the user as a message box or the batch error log; before
// any reporter is registered (the host and the platform on their own) it goes to standard error.
#pragma once

#include <exception>
#include <utility>

extern "C" {

// Receives the name of the function the exception stopped and the exception's text. Must not
// throw.
typedef void (*rt_GuardReporter)(const char* function, const char* what);

// Installs the reporter (null: standard error again); returns the one it replaces.
rt_GuardReporter rt_setGuardReporter(rt_GuardReporter reporter);
// Reports the exception now being handled as stopping function.
void rt_reportGuardedException(const char* function) noexcept;

}  // extern "C"

namespace rt {

// Runs body and returns what it returns; any exception is reported and gives onFailure instead.
// where names the calling function (the compiler fills it in; a wrapper passes its own caller's).
template <typename R, typename F>
R guarded(R onFailure, F&& body, const char* where = __builtin_FUNCTION()) noexcept {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    rt_reportGuardedException(where);
    return onFailure;
  }
}

// The same for a function without a result: an exception is reported and ends the body.
template <typename F>
void guarded(F&& body, const char* where = __builtin_FUNCTION()) noexcept {
  try {
    std::forward<F>(body)();
  } catch (...) {
    rt_reportGuardedException(where);
  }
}

}  // namespace rt
