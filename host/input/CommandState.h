// The host's current command: the tool that takes data points and resets (a placement, a
// modification), or the default command (element selection) when none runs.
//
// An application starts a command with mdlState_startCommand, naming it and giving the
// function that starts it again; mdlState_restartCurrentCommand runs that function (a fresh
// start of the same tool), or starts the default command when none is current;
// mdlState_startDefaultCommand ends the current command. The state lives for the host session.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

typedef void (*CommandRestartFunc)(void* userData);

// Makes a command current: its name (copied) and its restart function (may be null).
void mdlState_startCommand(WCharCP name, CommandRestartFunc restart, void* userData);
// Starts the current command afresh (its restart function); the default command when none runs.
void mdlState_restartCurrentCommand(void);
// Ends the current command; the default command is current.
void mdlState_startDefaultCommand(void);
// The current command's name; "" for the default command.
WCharCP mdlState_getCurrentCommandName(void);

// The record: restarts of a command made so far, default-command starts.
int inputHost_commandRestarts(void);
int inputHost_defaultCommandStarts(void);

}  // extern "C"
