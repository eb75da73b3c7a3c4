// Branding the active design (see toolsBranding.h).
#include "MicroStation/Tools/toolsBranding.h"

#include <string>

#include "MicroStation/Common/handOver.h"
#include "MicroStation/Tools/tools.h"
#include "MicroStation/Tools/toolsText.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_guard.h"
#include "qvData/dgnData.h"
#include "qvStatus/qvStatus.h"

namespace {

using qv::kError;

// Holds the one handed-over function that both exported functions share; it stays null until
// toolsBranding_setTables runs, and branding fails with kError until then.
ToolsBrandingTables& tablesOf() {
  static ToolsBrandingTables tables = nullptr;
  return tables;
}

bool empty(const char* text) { return !text || !*text; }

}  // namespace

extern "C" {

// A later call replaces the earlier function, and passing null makes branding fail again.
QV_EXPORT void toolsBranding_setTables(ToolsBrandingTables tables) {
  handOver_record(__func__);
  tablesOf() = tables;
}

QV_EXPORT int toolsBranding_brandDesign(const char* standard, const char* tables, const char* discipline,
                                        const char* database) {
  // A standard alone is not enough: a discipline or a database must be named too.
  if ((empty(discipline) && empty(database)) || empty(tables) || !tablesOf()) return kError;
  return rt::guarded<int>(kError, [&] {
    WCharP names = nullptr, versions = nullptr, modified = nullptr, checksums = nullptr;
    const std::u16string list = toolsText::wide(tables);
    int status = tablesOf()(list.c_str(), &names, &versions, &modified, &checksums);
    // Success with an empty names list counts as failure, so no record without tables is stored.
    if (status == 0 && names && *names) {
      const std::u16string s = toolsText::wide(standard), d = toolsText::wide(discipline),
                           b = toolsText::wide(database);
      status = dgnData_storeDisciplineInDGN(s.c_str(), d.c_str(), b.c_str(), names, versions, modified, checksums);
    } else {
      // Whatever code the lookup gave, callers see kError; only the store's own status passes
      // through unchanged.
      status = kError;
    }
    // The lists are owned here and the store reads them, so they are released only after it, on
    // either branch.
    dlmSystem_mdlFree(names), dlmSystem_mdlFree(versions), dlmSystem_mdlFree(modified), dlmSystem_mdlFree(checksums);
    return status;
  });
}

}  // extern "C"
