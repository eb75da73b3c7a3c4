// The host's control block and its start values.
#include "host/system/ControlBlock.h"

namespace {

// The 32-bit coordinate range of a design plane, in UORs.
constexpr double kPlaneLimit = 2147483647.0;

constexpr Tcb startValues() {
  Tcb t{};
  t.designPlane.low = {-kPlaneLimit, -kPlaneLimit, -kPlaneLimit};
  t.designPlane.high = {kPlaneLimit, kPlaneLimit, kPlaneLimit};
  t.dimensionCount = 3;
  return t;
}

// Constant-initialised, so the start values hold before any code of the process runs.
Tcb gControlBlock = startValues();

}  // namespace

extern "C" {

Tcb* tcb = &gControlBlock;

void systemHost_resetControlBlock(void) {
  gControlBlock = startValues();
  tcb = &gControlBlock;
}

}  // extern "C"
