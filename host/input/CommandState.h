// The host's command state: which command is active. The default command (element selection)
// runs until an application starts a primitive command, which stays active until another one
// starts or the default command is restarted. A primitive command is named by the message
// number of its command name in the application's message list; the host only keeps the number.
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// Called when a primitive command ends (another command starts) and when the user resets it.
typedef void (*StateFunc_Reset)(void);
typedef void (*StateFunc_Cleanup)(void);
// The data point entered for the active primitive command (UORs of the active model, view 0-7).
typedef void (*StateFunc_DataPoint)(DPoint3d const* point, int view);
// Dynamics: the cursor is at the point; drawMode is the host's draw mode for dynamics
// (DRAW_MODE_TempDraw, host/ui/LocateHilite.h).
typedef void (*StateFunc_Dynamics)(DPoint3d const* point, int view, int drawMode);

// Ends the active command (its cleanup function runs) and makes a primitive command active:
// reset and cleanup may be null ("without callbacks"); commandName and prompt are message
// numbers of the application's message list; the tool settings window then shows the command's
// own items (dialogMgr_registerToolSettings, host/dialogmgr/DialogMgr.h). The command belongs to
// the task current at the start (stateHost_commandTask). 0.
int mdlState_startPrimitive(StateFunc_Reset reset, StateFunc_Cleanup cleanup, int commandName, int prompt);
// Ends the active primitive command (its cleanup function runs) and restarts the default command.
void mdlState_startDefaultCommand(void);
// Starts the active primitive command afresh: its cleanup runs, then it starts again with the
// same functions, name and prompt (a start that tests see). The default command when none is
// active.
void mdlState_restartCurrentCommand(void);

// Test support: the command-name number of the active primitive command (0 while the default
// command is active), how many primitive commands were started since the last reset, the
// command-name numbers of the last ones (index 0 the first since the reset; 0 past the end), and
// how many times the default command was started (mdlState_startDefaultCommand) since the reset.
// The data-point and dynamics functions of the active primitive command (set after the start;
// a start clears them, a restart keeps them).
void mdlState_setDataPointFunction(StateFunc_DataPoint function);
void mdlState_setDynamicsFunction(StateFunc_Dynamics function);

// The user's side: a data point for the active command (its data-point function runs), the
// cursor moved to a point (its dynamics function runs with DRAW_MODE_TempDraw), a reset (its
// reset function runs; the command stays active). 0 when a function ran, else 32768.
int stateHost_dataPoint(DPoint3d const* point, int view);
int stateHost_cursorAt(DPoint3d const* point, int view);
int stateHost_reset(void);
// The cursor leaves the views (to a dialog, say); the next stateHost_cursorAt brings it back.
void stateHost_cursorLeft(void);
// The task current when the active command started (the host's for the default command): its
// data-point, dynamics, reset and element routines run with that task current, as key-in
// handlers do, so that they find their application's resources.
int stateHost_commandTask(void);

// Where the cursor is: 0 with its last point and view (either may be null) while it is in a view,
// else 32768 (never moved into one, or left since).
int mdlState_getCursor(DPoint3d* point, int* view);

int dgnHost_activeCommandName(void);
int dgnHost_primitiveStartCount(void);
int dgnHost_startedCommandName(int index);
int dgnHost_defaultStartCount(void);

}  // extern "C"
