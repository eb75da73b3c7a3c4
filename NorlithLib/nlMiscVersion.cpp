// nlMiscVersion: NorlithLib's nlMisc_getWindowsVersion. The library carries the base library's
// nlMisc module (base/nlMisc.cpp) as it stands and this file in place of the plug-in's
// nlMiscWindowsVersion.cpp: NorlithLib always reports the product version of the system's core
// library and knows no product-style numbering for older systems.
#include "nlMisc.h"

#include "nlStatus.h"
#include "platform/win/win_system.h"

namespace {

using nl::kError;

}  // namespace

extern "C" {

// The major, minor and build parts of Kernel32.dll's product version; 0x8000, with nothing
// written, when that version cannot be read.
int nlMisc_getWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build) {
  uint16_t parts[4] = {0, 0, 0, 0};
  if (win_getSystemFileVersion(u"Kernel32.dll", parts) != 0) return kError;
  if (major) *major = parts[0];
  if (minor) *minor = parts[1];
  if (build) *build = parts[2];
  return 0;
}

}  // extern "C"
