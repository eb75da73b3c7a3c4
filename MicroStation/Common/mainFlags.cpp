// mainFlags: the frame's flags (see mainFlags.h).
#include "MicroStation/Common/mainFlags.h"

#include "qvMisc/qvMisc.h"

namespace {

// Keeps two process-wide flags in one function-local object, built with both off at its first use,
// and passes the abort question straight on to the toolkit.
struct Flags {
  bool fenceHook = false;
  bool unloading = false;
};

Flags& flags() {
  static Flags f;
  return f;
}

}  // namespace

extern "C" {

QV_EXPORT bool mainUtility_handleUserAbort(WCharCP question, bool ask) { return qvMisc_handleUserAbort(question, ask); }
// Any nonzero value counts as on and reads back as 1.
QV_EXPORT void mainUtility_setFenceHookEnabled(int enabled) { flags().fenceHook = enabled != 0; }
QV_EXPORT int mainUtility_checkFenceHookEnabled(void) { return flags().fenceHook ? 1 : 0; }
QV_EXPORT bool mainUtility_isUnloading(void) { return flags().unloading; }
QV_EXPORT void mainUtility_setUnloading(bool unloading) { flags().unloading = unloading; }

}  // extern "C"
