// Session reset hooks: host services with session state (attached libraries, active settings)
// register a function that dgnHost_resetSession calls, so a test can start from a fresh session
// without the document model knowing every service.
#pragma once

namespace dgnSession {

typedef void (*ResetFn)();

// Registers fn to run at every dgnHost_resetSession, after the design files are closed. Meant
// for static registration: `static dgnSession::ResetHook hook(&myReset);`.
struct ResetHook {
  explicit ResetHook(ResetFn fn);
};

// Runs every registered hook in registration order (called by dgnHost_resetSession).
void runResetHooks();

}  // namespace dgnSession
