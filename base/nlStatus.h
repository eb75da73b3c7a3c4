// nlStatus: the base library's status values: 0 for success and nl::kError (the host's general
// error) for failure; sources name it through `using nl::kError;`.
#pragma once

#include "host/system/StatusGuard.h"

namespace nl {

inline constexpr int kError = hostsys::kError;

}  // namespace nl
