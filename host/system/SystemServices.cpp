// The host's system services: version numbers, the reported Windows version and extended abort.
//
// Design notes. The module keeps:
//   appVersions    the version each application set, by its descriptor's address; an entry
//                  is added or replaced by mdlSystem_setMdlAppVersionNumber and dropped by
//                  systemHost_forgetApplication;
//   windows        the Windows version reported (10.0.19045 at start);
//   abort state    detection enabled (at start) or disabled, and a pending request. A request
//                  is latched only while detection is enabled; mdlSystem_extendedAbortEnable
//                  sets the detection and always drops the pending request. A scripted abort
//                  key counts polls down and presses the key at the poll that reaches 0.
//   capabilities   every capability enabled at start; systemHost_setCapability disables one;
//   batch state    the batch-processing switch applications set (off at start).
// systemHost_reset restores the start state of all of them and of the control block.
#include "host/system/SystemServices.h"

#include <map>
#include <set>

#include "host/host_version.h"
#include "host/system/ControlBlock.h"
#include "host/system/StatusGuard.h"

namespace {

using hostsys::kError;

struct WindowsVersion {
  int major, minor, build;
};
constexpr WindowsVersion kStartWindows = {10, 0, 19045};

struct State {
  std::map<MdlDesc const*, VersionNumbers> appVersions;
  WindowsVersion windows = kStartWindows;
  bool abortEnabled = true;
  bool abortPending = false;
  int abortKeyInPolls = 0;   // 0: no scripted press
  std::set<int> disabledCapabilities;
  bool batchProcessing = false;
};

State& state() {
  static State s;
  return s;
}

bool windowsAtLeast(int major, int minor) {
  WindowsVersion const& w = state().windows;
  return w.major > major || (w.major == major && w.minor >= minor);
}

}  // namespace

extern "C" {

int mdlVersion_getVersionNumbers(VersionNumbers* version) {
  if (!version) return kError;
  uint16_t fields[4] = {};
  int field = 0;
  for (char const* p = dgnhost_versionString(); *p && field < 4; ++p) {
    if (*p == '.')
      ++field;
    else if (*p >= '0' && *p <= '9')
      fields[field] = static_cast<uint16_t>(fields[field] * 10 + (*p - '0'));
  }
  *version = {fields[0], fields[1], fields[2], fields[3]};
  return 0;
}

int mdlSystem_getMdlAppVersionNumber(MdlDesc const* app, VersionNumbers* version) {
  if (!version) return kError;
  *version = {};
  auto found = state().appVersions.find(app);
  if (!app || found == state().appVersions.end()) return kError;
  *version = found->second;
  return 0;
}

int mdlSystem_setMdlAppVersionNumber(MdlDesc const* app, VersionNumbers const* version) {
  if (!app || !version) return kError;
  return hostsys::guardedStatus([&] {
    state().appVersions[app] = *version;
    return 0;
  });
}

void systemHost_forgetApplication(MdlDesc const* app) { state().appVersions.erase(app); }

bool mdlSystem_isRunningWin8orLater(void) { return windowsAtLeast(6, 2); }

bool mdlSystem_isRunningWin10orLater(void) { return windowsAtLeast(10, 0); }

void systemHost_setWindowsVersion(int major, int minor, int build) {
  state().windows = {major, minor, build};
}

bool mdlSystem_extendedAbortRequested(void) {
  State& s = state();
  if (s.abortKeyInPolls > 0 && --s.abortKeyInPolls == 0) systemHost_requestAbort();
  return s.abortPending;
}

void mdlSystem_extendedAbortEnable(int enable) {
  state().abortEnabled = enable != 0;
  state().abortPending = false;
}

void systemHost_requestAbort(void) {
  if (state().abortEnabled) state().abortPending = true;
}

void systemHost_scheduleAbortKey(int afterPolls) { state().abortKeyInPolls = afterPolls > 0 ? afterPolls : 0; }

bool mdlCapability_isEnabled(int capability) {
  return state().disabledCapabilities.count(capability) == 0;
}

void systemHost_setCapability(int capability, bool enabled) {
  if (enabled) state().disabledCapabilities.erase(capability);
  else state().disabledCapabilities.insert(capability);
}

bool mdlSystem_getBatchProcessingState(void) { return state().batchProcessing; }
void mdlSystem_setBatchProcessingState(bool on) { state().batchProcessing = on; }

void systemHost_reset(void) {
  State& s = state();
  s.batchProcessing = false;
  s.disabledCapabilities.clear();
  s.abortKeyInPolls = 0;
  s.appVersions.clear();
  s.windows = kStartWindows;
  s.abortEnabled = true;
  s.abortPending = false;
  systemHost_resetControlBlock();
}

}  // extern "C"
