// The simulated host's own version, as applications query it.
#pragma once

extern "C" {

// Version of the simulated host as "major.minor.patch".
const char* dgnhost_versionString(void);

}
