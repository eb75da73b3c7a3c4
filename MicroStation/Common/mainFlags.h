// mainFlags: the frame's flags that the areas below it read and set: the host's abort request,
// the fence-hook flag and whether the plug-in is unloading.
//
// The fence-hook flag is set by the start-up and cleared by the scan-border code while it changes
// the fence; the unloading flag is set first by the unload (MicroStation/Main/mainUtility) and
// never cleared for a load.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// False without an abort request; with one, true unless ask is set, in which case the question
// (yes/no box -121) decides: yes is true, anything else re-arms the request and is false.
bool mainUtility_handleUserAbort(WCharCP question, bool ask);
void mainUtility_setFenceHookEnabled(int enabled);
int mainUtility_checkFenceHookEnabled(void);
// Whether the unload has begun; the unload sets it.
bool mainUtility_isUnloading(void);
void mainUtility_setUnloading(bool unloading);

}  // extern "C"
