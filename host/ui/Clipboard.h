// The host's clipboard formats: applications register a format by name and get its id, the
// number their data objects carry (drag and drop, copy and paste).
//
// Ids are those of a Windows session's registered formats: 0xC000 upwards in order of first
// registration, and a name registered again (compared without case) gets the id it had. The
// registry lives for the host session (dgnHost_resetSession forgets it).
#pragma once

#include <cstdint>

#include "host/text/HostTypes.h"

extern "C" {

enum { CLIPBOARD_FIRST_REGISTERED_FORMAT = 0xC000 };

// The id of the named format, registering it on first use; 0 for a null or empty name.
uint32_t mdlClipboard_registerFormat(WCharCP name);
// The name of a registered format (null when the id is not registered).
WCharCP mdlClipboard_getFormatName(uint32_t id);

}  // extern "C"
