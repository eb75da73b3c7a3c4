// The host's system services: its own version numbers and those of loaded applications, the
// Windows version it reports, and the extended abort request that long operations poll.
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

// A version number: four 16-bit fields, most significant first.
typedef struct VersionNumbers {
  uint16_t generation;
  uint16_t major;
  uint16_t minor;
  uint16_t build;
} VersionNumbers;

// A loaded application, as the host knows it. Its layout belongs to the application loader;
// the functions here only use its address.
typedef struct MdlDesc MdlDesc;

// The host's version numbers, from its version text (dgnhost_versionString: the numbers in
// order, missing ones 0). 0, or 32768 for a null version.
int mdlVersion_getVersionNumbers(VersionNumbers* version);

// The version number an application set for itself. 32768 and a cleared version for a null or
// unknown application or one that set no version.
int mdlSystem_getMdlAppVersionNumber(MdlDesc const* app, VersionNumbers* version);
// Sets an application's version number; 32768 for a null argument.
int mdlSystem_setMdlAppVersionNumber(MdlDesc const* app, VersionNumbers const* version);
// The loader's call when it unloads an application: forgets its version.
void systemHost_forgetApplication(MdlDesc const* app);

// Whether the Windows version the host reports is Windows 8 (6.2) or later, and Windows 10 or
// later. The host reports Windows 10 build 19045 unless told otherwise.
bool mdlSystem_isRunningWin8orLater(void);
bool mdlSystem_isRunningWin10orLater(void);
void systemHost_setWindowsVersion(int major, int minor, int build);

// Extended abort. While abort detection is enabled (at start), a user's abort request (the
// completion bar's Cancel, the interrupt key: systemHost_requestAbort) stays pending until the
// application calls mdlSystem_extendedAbortEnable; while it is disabled requests are ignored.
bool mdlSystem_extendedAbortRequested(void);
// Enables (non-zero) or disables abort detection and drops a pending request either way.
void mdlSystem_extendedAbortEnable(int enable);
void systemHost_requestAbort(void);
// The abort key from a script: the key is pressed (systemHost_requestAbort) at the n-th poll of
// mdlSystem_extendedAbortRequested from now (1: the next poll); 0 cancels a scheduled press.
void systemHost_scheduleAbortKey(int afterPolls);

// The batch-processing state: on while an application processes design files unattended and
// wants no prompts of its own session. Off at start; only applications change it.
bool mdlSystem_getBatchProcessingState(void);
void mdlSystem_setBatchProcessingState(bool on);

// Capabilities of the host (features an administrator may switch off, by number): all enabled at
// start.
bool mdlCapability_isEnabled(int capability);
void systemHost_setCapability(int capability, bool enabled);

// Back to the start state: batch processing off, every capability enabled, no application versions, Windows 10 build 19045, abort detection
// enabled with nothing pending or scheduled, and the control block's start values (ControlBlock.h).
void systemHost_reset(void);

}  // extern "C"
