// qvSymbLineStyle: the session's resolvable custom line-style names.
#include "MicroStation/Features/symbology/qvSymbLineStyle.h"

#include <string>
#include <vector>

#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {
// Answers whether a line-style name is known by scanning one process-wide list, which registration
// fills and the reset empties; null or empty names are neither stored nor matched, and a name
// registered twice is simply kept twice.
std::vector<std::u16string> gNames;
}

extern "C" {

QV_EXPORT bool qvSymb_isLineStyleDefined(WCharCP name, DgnModelRefP) {
  if (!name || !*name) return false;
  for (auto const& n : gNames)
    if (!rt_wcsicmp(n.c_str(), name)) return true;
  return false;
}

QV_EXPORT void qvSymb_registerLineStyleName(WCharCP name) {
  if (name && *name) rt::guarded([&] { gNames.emplace_back(name); });
}

QV_EXPORT void qvSymb_resetLineStyleNames(void) { gNames.clear(); }

}  // extern "C"
