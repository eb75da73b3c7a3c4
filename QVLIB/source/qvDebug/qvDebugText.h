// qvDebugText: one-line diagnostic texts of host events: a dialog hook message, the reason the
// host unloads the plug-in, a four-character resource type code and a button event. The exact
// texts are the tables of qvDebugText.cpp.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// Describes the message's type (with its fields for the types that carry some) into buffer of
// size characters, cut to fit. 0 whatever the type; 32768 with nothing written for a null buffer
// or a size of 0; 32768 with "No dialog message ptr" for a null message.
int qvDebug_buildDialogHookMessage(WCharP buffer, int size, DialogMessage const* message);
// The unload reason's text with the reason as its number and a line end (callers give 256
// characters); a null buffer is ignored.
void qvDebug_mdlUnloaded(WCharP buffer, int reason);
// The code's four bytes, most significant first, as text in the module's 5-byte buffer, which
// the next call overwrites; a zero byte ends the text early.
const char* qvDebug_rscTypeToString(UInt32 type);
// The button event as 8-bit text in the caller's 256-byte buffer (at most 129 characters); a
// null buffer is ignored.
void qvDebug_buttonEventText(char* buffer, int buttonNumber, int transition, int clickCount, UInt8 dragging,
                             int dragTime, int qualifierMask);
// Dock position (0-6) and docking state (0-3) texts; "<UNKNOWN>" for others. Null ignored.
void qvDebug_dockPositionText(WCharP buffer, int position);
void qvDebug_dockingStateText(WCharP buffer, int state);

}  // extern "C"
