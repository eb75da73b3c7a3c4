// The host's command state: which command is active. The default command (element selection)
// runs until an application starts a primitive command, which stays active until another one
// starts or the default command is restarted. A primitive command is named by the message
// number of its command name in the application's message list; the host only keeps the number.
#pragma once

extern "C" {

// Called when a primitive command ends (another command starts) and when the user resets it.
typedef void (*StateFunc_Reset)(void);
typedef void (*StateFunc_Cleanup)(void);

// Ends the active command (its cleanup function runs) and makes a primitive command active:
// reset and cleanup may be null ("without callbacks"); commandName and prompt are message
// numbers of the application's message list. 0.
int mdlState_startPrimitive(StateFunc_Reset reset, StateFunc_Cleanup cleanup, int commandName, int prompt);
// Ends the active primitive command (its cleanup function runs) and restarts the default command.
void mdlState_startDefaultCommand(void);
// Starts the active primitive command afresh: its cleanup runs, then it starts again with the
// same functions, name and prompt (a start that tests see). The default command when none is
// active.
void mdlState_restartCurrentCommand(void);

// Test support: the command-name number of the active primitive command (0 while the default
// command is active), how many primitive commands were started since the last reset, and the
// command-name numbers of the last ones (index 0 the first since the reset; 0 past the end).
int dgnHost_activeCommandName(void);
int dgnHost_primitiveStartCount(void);
int dgnHost_startedCommandName(int index);

}  // extern "C"
