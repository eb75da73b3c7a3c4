// nlMiscVersion: the base library's nlMisc module as NorlithLib carries it. The plug-in's source
// (base/nlMisc.cpp) is compiled here unchanged but for one function: NorlithLib's
// nlMisc_getWindowsVersion always reports the product version of the system's core library and
// knows no product-style numbering for older systems, so the plug-in's form is renamed out of the
// way (and, unused, left out of the library by the linker).
#include "platform/win/win_system.h"

#define nlMisc_getWindowsVersion norlithMisc_getProductStyleVersion
#include "nlMisc.cpp"
#undef nlMisc_getWindowsVersion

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
