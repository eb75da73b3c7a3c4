// The host's command state: the active command a user's input goes to. An application starts a
// modify command (an element routine run on each element the user picks) or goes back to the
// host's default command; the locate settings say which element types a pick accepts.
//
// Headless: there is no cursor. A pick names the element (stateHost_pickElement), as the
// console's and the tests' stand-in for a data point that locates it. While the element routine
// runs, mdlElement_getFilePos(FILEPOS_CURRENT, ...) reports the picked element.
#pragma once

#include <cstdint>

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

typedef void (*StateFunc_Void)(void);

enum { FILEPOS_CURRENT = 3 };

// Starts a modify command: accept runs for each element picked, reset (may be null) when the
// user resets. commandName and prompt are message numbers of the application's resources (kept
// only). The previous command ends. 0; 32768 without an element routine.
int mdlState_startModifyCommand(StateFunc_Void reset, StateFunc_Void accept, int commandName, int prompt);
// Starts a primitive command that takes no elements (an application's command that only keeps
// other tools from staying active). 0.
int mdlState_startPrimitive(StateFunc_Void reset, int commandName, int prompt);
// Ends the active command: the host's default command (element selection) is active again.
void mdlState_startDefaultCommand(void);
// Restarts the active command: it waits for its first pick again. 0.
int mdlState_restartCurrentCommand(void);

// Locate: initialise the settings of the next locate (every element type accepted), and accept
// only the listed host element types. The mask holds 0 entries, which mean nothing.
void mdlLocate_init(void);
int mdlLocate_setElemSearchMask(int count, int const* types);

// The file position (and model) of the element the active command works on; 0 outside an
// element routine or for another which.
UInt32 mdlElement_getFilePos(int which, DgnModelRefP* model);

// --- the user's side, the record and tests ------------------------------------------------------

enum {
  STATECMD_Default = 0,
  STATECMD_Modify = 1,
  STATECMD_Primitive = 2,
};
// The kind of the active command and its command-name number (0 for the default command).
int stateHost_activeKind(void);
int stateHost_activeCommandName(void);
// Whether a pick would accept an element of the host type (the locate mask).
bool stateHost_typeIsLocatable(int type);
// The user picks the element at the file position of the model for the active modify command:
// its element routine runs with the element current. 0 when it ran; 32768 without a modify
// command, for an element that does not exist or whose type the locate mask refuses.
int stateHost_pickElement(UInt32 filePos, DgnModelRefP model);
// Back to the default command with every locate type accepted.
void stateHost_reset(void);

}  // extern "C"
