// mainUtility: the frame's small services and the unload.
//
// Owns the critical-error report, the settings resource file's path, the numbered lines of the start-up log (one counter shared by
// every routine that logs a step), the application's resource handle and the unload sequence
// (mainHooks_unload), which the host calls as its unload callback and the start-up calls when it
// has to give up. The flags the areas below read (abort request, fence hook, unloading) are in
// MicroStation/Common/mainFlags.h.
//
// The plug-in never ends the host process: a critical error is reported, counted as the
// application's error (a batch run of dgnhost then exits non-zero) and the unload of the plug-in
// is scheduled; the caller abandons its operation and returns.
#pragma once

#include "MicroStation/Common/mainFlags.h"
#include "host/resource/ResourceFile.h"
#include "host/text/HostTypes.h"

extern "C" {

// Reports text (may be null) as a database error and as the application's error, and schedules
// the plug-in's unload. Returns; the caller gives up what it was doing.
void mainUtility_criticalError(WCharCP text);
// The settings resource file's path (512 characters): 0 when it exists, 1 when not, 0x8000 for
// an undefined QUORVEX_CLIENT_DIR or a folder that cannot be made (path unchanged then).
int main_locateSettingsRscFile(WCharP path);

// Writes a numbered line of the start-up log at level 1: format begins with "%d) ", which gets
// *counter (then incremented); the rest is formatted with the arguments. A null counter writes
// the line without the number. Below debug level 1 nothing is written and the counter stays.
void main_logStep(unsigned* counter, WCharCP format, ...);

// The application's resource file, opened by the start-up and closed by the unload.
void mainUtility_setResourceHandle(RscFileHandle handle);
RscFileHandle mainUtility_getResourceHandle(void);
// The loaded feature tree and the list of loaded tables: the feature model's
// (featureModel_getSettings), freed by the unload; a new one set here frees the one it replaces.
struct QVLIB_SYMBOLOGYFEATURE;
struct QVLIB_LINKEDLISTNODE;
struct QVLIB_SYMBOLOGYFEATURE* main_getFeatureTree(void);
void main_setFeatureTree(struct QVLIB_SYMBOLOGYFEATURE* tree);
struct QVLIB_LINKEDLISTNODE* main_getLoadedTables(void);
void main_setLoadedTables(struct QVLIB_LINKEDLISTNODE* tables);

// The unload sequence (the host's unload callback); 0.
int mainHooks_unload(int reason);

// Test support: forgets the frame's flags (fence hook, unloading, resource handle).
void mainUtility_resetForTests(void);

}  // extern "C"
