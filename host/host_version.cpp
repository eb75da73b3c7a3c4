// The simulated host's version string.
#include "host/host_version.h"

extern "C" const char* dgnhost_versionString(void) { return "10.17.0"; }
