// toolsKeyins: the small commands of the tools group that belong to no other tool: the tools
// dialog (03 1a 03 00), the idle tool (03 11 1f 00), the regular-expression test without a
// dialog (03 11 1f 01) and the window reordering (03 11 1a 00).
#pragma once

#include "host/text/HostTypes.h"

enum {
  // The idle tool's command name: its tool settings (the tool settings window while it runs) are
  // the regular-expression tester, item list TOOLSKEYINS_TesterItems (toolsDialog.rsrc).
  TOOLSKEYINS_IdleCommandName = 45,
  TOOLSKEYINS_TesterItems = 31101,
};

extern "C" {

// Opens the tools dialog (31) or brings the open one to the front.
QV_EXPORT void toolsDialog_open(WCharCP unparsed);
// A modify command without accept step, prompt or points, started again by its reset: it holds
// the cursor until another command replaces it, the regular-expression tester in its tool
// settings.
QV_EXPORT void tools_startIdleTool(WCharCP unparsed);
// Clears the Regex settings' Result and runs the tester of the tool settings window (the idle
// tool's) without a dialog of its own.
QV_EXPORT void tools_testRegex(WCharCP unparsed);
// Brings every open dialog box that is not dockable to the front, in their order.
QV_EXPORT void tools_reorderWindows(WCharCP unparsed);

}  // extern "C"
