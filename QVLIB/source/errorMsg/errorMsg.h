// errorMsg: the one funnel for messages that may have to reach a user who is not there.
//
// With graphics a message is a host message box and its answer goes back to the caller. In the
// host's batch mode the same call appends the message to "Error Messages.log" in the log folder
// and, for a user logged in to a standards database, a row to the table Log_BatchReport, and
// answers with the default (3 OK when defaultOK is set, else 4 Cancel) so that the batch goes on.
// The plug-in hands the mode over with errorMsg_setMode whenever its settings change; before it
// has set either mode nothing is shown or written and the default answer is returned. Icon types are the host's (1 information, 3 warning, 4 critical); dialog ids are the
// host's predefined message boxes.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "host/text/HostTypes.h"

// The mode the messages go out in, owned here and set by the plug-in from its settings record.
struct ERRORMSG_MODE {
  uint8_t graphicsActive;  // messages are message boxes
  uint8_t batchActive;     // messages go to the error log (and the batch report, see below)
  uint8_t databaseLogin;   // the user is logged in to a standards database: batch report rows too
  char loginNameA[64];     // the user named in batch report rows (locale text)
};

extern "C" {

// Takes a copy of the mode; a null mode is neither graphics nor batch.
void errorMsg_setMode(const ERRORMSG_MODE* mode);

// The box's answer with graphics, otherwise the default answer (also for a null message).
int errorMsg_logMessage(WCharCP message, int dialogId, int iconType, bool defaultOK);
// Formats the message (any length; a text the heap cannot hold is reported cut to 511
// characters) and reports it as errorMsg_logMessage does. 0x8000 for a null format.
int errorMsg_logMessageV(int dialogId, int iconType, bool defaultOK, WCharCP format, ...);
int errorMsg_logMessageVAList(int dialogId, int iconType, bool defaultOK, WCharCP format, va_list args);
// Information: dialog -119 (Large and Small: -97), the information icon, default OK. 0, or
// 0x8000 for null; the V form returns the report's answer.
int errorMsg_logInfo(WCharCP message);
int errorMsg_logInfoV(WCharCP format, ...);
int errorMsg_logInfoLarge(WCharCP message);
int errorMsg_logInfoSmall(WCharCP message);
// The caller's text with the database's message or code (qvDB_getErrorText, 1023 characters),
// dialog -120, warning icon, default OK. 0, or 0x8000 for a null text.
int errorMsg_logDBError(WCharCP text, int code);
// The missing-privilege warning, naming the privilege when one is given (dialog -119, critical
// icon, default OK). 0.
int errorMsg_noPrivilege(WCharCP privilege);
// The text of a runtime file error number (2, 13, 22: 0; any other: "Unknown file error." and
// 0x8000); 0x8000 for a null out. The two further arguments are not used by the texts.
int errorMsg_getFromErrNo(WCharP out, int errorNumber, WCharCP argument1, WCharCP argument2);

// Test support: closes the error log so that the next batch message opens it again, and clears
// the mode.
void errorMsg_resetForTests(void);

}  // extern "C"
