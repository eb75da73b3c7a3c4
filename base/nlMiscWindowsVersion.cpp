// nlMiscWindowsVersion: nlMisc_getWindowsVersion as the plug-in carries it. The version comes from
// the platform's version stand-in, which answers as the newest version: at least 10.0 reads the
// version of the system's core library; older versions map through a table of product-style
// numbers. NorlithLib carries its own form of this one function (NorlithLib/nlMiscVersion.cpp at the top of the tree)
// in place of this file.
#include "nlMisc.h"

#include "host/text/HostTypes.h"
#include "nlStatus.h"
#include "platform/win/win_system.h"

namespace {

using nl::kError;

// Versions before 10.0, newest first: the "at least" version and what is reported for it.
struct OlderVersion {
  uint32_t atLeastMajor, atLeastMinor;
  uint32_t major, minor, build;
};
constexpr OlderVersion kOlderVersions[] = {
    {6, 3, 8, 1, 9600}, {6, 2, 8, 0, 9200}, {6, 1, 7, 0, 7601}, {6, 0, 6, 0, 6002}, {5, 1, 5, 1, 2600},
};

}  // namespace

extern "C" {

QV_EXPORT int nlMisc_getWindowsVersion(uint32_t* major, uint32_t* minor, uint32_t* build) {
  uint32_t values[3] = {0, 0, 0};
  int result = 0;
  if (win_isVersionAtLeast(10, 0, 0)) {
    uint16_t parts[4] = {0, 0, 0, 0};
    if (win_getSystemFileVersion(u"Kernel32.dll", parts) == 0) {
      values[0] = parts[0];
      values[1] = parts[1];
      values[2] = parts[2];
    } else if (!major && !minor && !build) {
      result = kError;
    }
  } else {
    const OlderVersion* found = nullptr;
    for (const OlderVersion& v : kOlderVersions)
      if (win_isVersionAtLeast(v.atLeastMajor, v.atLeastMinor, 0)) {
        found = &v;
        break;
      }
    if (!found) return kError;
    values[0] = found->major;
    values[1] = found->minor;
    values[2] = found->build;
  }
  if (major) *major = values[0];
  if (minor) *minor = values[1];
  if (build) *build = values[2];
  return result;
}

}  // extern "C"
