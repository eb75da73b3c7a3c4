// mainFlags: the frame's flags (see mainFlags.h).
#include "MicroStation/Common/mainFlags.h"

#include "qvMisc/qvMisc.h"

namespace {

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

bool mainUtility_handleUserAbort(WCharCP question, bool ask) { return qvMisc_handleUserAbort(question, ask); }
void mainUtility_setFenceHookEnabled(int enabled) { flags().fenceHook = enabled != 0; }
int mainUtility_checkFenceHookEnabled(void) { return flags().fenceHook ? 1 : 0; }
bool mainUtility_isUnloading(void) { return flags().unloading; }
void mainUtility_setUnloading(bool unloading) { flags().unloading = unloading; }

}  // extern "C"
