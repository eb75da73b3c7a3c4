// The small commands of the tools group (see toolsKeyins.h).
#include "MicroStation/Tools/toolsKeyins.h"

#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Tools/toolsDisplay.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/CommandState.h"
#include "host/input/ModifyCommand.h"
#include "platform/rt_guard.h"

namespace {

// Serves the small key-ins by handing their work to the host's dialog and command functions inside
// rt::guarded. The idle tool keeps itself going: its reset function calls tools_startIdleTool,
// which registers the same reset and the empty accept again.
void idleReset() { tools_startIdleTool(nullptr); }
void idleAccept() {}

}  // namespace

extern "C" {

QV_EXPORT void toolsDialog_open(WCharCP) {
  rt::guarded([] { mdlDialog_open(nullptr, TOOLSDIALOG_Id); });
}

QV_EXPORT void tools_startIdleTool(WCharCP) {
  rt::guarded([] { mdlState_startModifyCommand(&idleReset, &idleAccept, TOOLSKEYINS_IdleCommandName, 0); });
}

QV_EXPORT void tools_testRegex(WCharCP) {
  rt::guarded([] {
    gSettings.tools.Regex.Result[0] = '\0';
    tools_matchRegex(nullptr);
  });
}

QV_EXPORT void tools_reorderWindows(WCharCP) {
  rt::guarded([] {
    // The ids are gathered before any dialog is opened, because opening one moves it to the front
    // and would shift the indexes this loop walks by.
    std::vector<int> ids;
    for (int i = 0; MSDialogP db = dialogMgr_openDialogAt(i); ++i)
      if (!mdlWindow_isDockable(db) && !dialogMgr_isHidden(db)) ids.push_back(mdlDialog_getId(db));
    for (int id : ids) mdlDialog_open(nullptr, id);
  });
}

}  // extern "C"
