// mainTablesTexts: the texts of the command and hook tables (publication warning, the stubs'
// reports), each named once for the code and its tests.
#pragma once

#include "host/text/HostTypes.h"

namespace mainTablesTexts {

inline constexpr WChar kCommandsNotPublished[] = u"2) WARNING: Command table could not be published.";
inline constexpr WChar kHandlerNotBuilt[] = u"Quorvex: '%s' is not built yet";
inline constexpr WChar kHandlerNotBuiltDetail[] =
    u"The key-in handler '%s' (command 0x%016I64x) is not built yet; the key-in '%s' does nothing.";
inline constexpr WChar kHookNotBuilt[] = u"The dialog hook '%s' (hook %d) is not built yet.";

}  // namespace mainTablesTexts
