// The host's modify commands: an application's command that runs an element routine on each
// element the user picks, and the locate settings that say which element types a pick accepts.
// A modify command is a primitive command of the command state (CommandState.h) with its own
// command-name number: starting another command, or the default command, ends it.
//
// Headless: there is no cursor. A data point for a modify command (the console's "XY=") locates
// the element under it (mdlLocate_findElementAtPoint) and picks that; a pick may also name the
// element (stateHost_pickElement, the tests' shortcut). While the element routine runs,
// mdlElement_getFilePos(FILEPOS_CURRENT, ...) reports the picked element.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/dgn/MSElement.h"
#include "host/input/CommandState.h"
#include "host/text/HostTypes.h"

extern "C" {

typedef void (*StateFunc_Accept)(void);

enum { FILEPOS_CURRENT = 3 };

// Starts a modify command (the active command ends first): accept runs for each element picked,
// reset (may be null) when the user resets. 0; 32768 without an element routine.
int mdlState_startModifyCommand(StateFunc_Reset reset, StateFunc_Accept accept, int commandName, int prompt);

// Locate: initialise the settings of the next locate (every element type accepted, locked
// elements too, no filter), and accept only the listed host element types (0 entries mean
// nothing).
void mdlLocate_init(void);
int mdlLocate_setElemSearchMask(int count, int const* types);
// Whether picks may take locked elements.
void mdlLocate_allowLocked(BoolInt allowed);
// The pre-locate filter: asked for each element a pick would take (after the mask); a non-zero
// answer refuses it. Null removes it.
typedef int (*LocateFilterFunc)(MSElementCP element, UInt32 filePos, DgnModelRefP model);
void mdlLocate_setFilter(LocateFilterFunc filter);

// The element under a point of a view (UORs of the model): of the elements the locate settings
// accept (the mask, locked elements, the filter, a view showing only its display set), the last
// in the model whose range holds the point in the view's x and y axes (range edges included).
// A complex element is located whole, by its header; deleted and non-graphic elements never.
// Any command may ask, not only a modify command. The file position, 0 when nothing is there
// (or without a model or point, or for a view outside the views).
UInt32 mdlLocate_findElementAtPoint(DgnModelRefP model, DPoint3d const* point, int view);

// The file position (and model) of the element the active command works on; 0 outside an
// element routine or for another which.
UInt32 mdlElement_getFilePos(int which, DgnModelRefP* model);

// --- the user's side and tests -------------------------------------------------------------------

// Whether a modify command is active.
bool stateHost_isModifyActive(void);
// Whether a pick would accept an element of the host type (the locate mask).
bool stateHost_typeIsLocatable(int type);
// The user picks the element at the file position of the model for the active modify command:
// its element routine runs with the element current. 0 when it ran; 32768 without a modify
// command, for an element that does not exist, whose type the locate mask refuses, that is
// locked while locked elements are not allowed, that the current view does not show while it shows
// only its display set (host/ui/DisplaySet.h), or that the pre-locate filter refuses.
int stateHost_pickElement(UInt32 filePos, DgnModelRefP model);

}  // extern "C"
