// qvStatus: the toolkit's status values. Toolkit functions return 0 for success and the host's
// general error for failure (also for a missing required argument); sources name it through
// `using qv::kError;`.
#pragma once

#include "host/system/StatusGuard.h"

namespace qv {

inline constexpr int kError = hostsys::kError;

}  // namespace qv
