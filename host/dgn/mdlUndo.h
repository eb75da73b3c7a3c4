// mdlUndo: the undo history of the active design file (see DgnUndo.h for its rules).
#pragma once

#include "host/dgn/DgnTypes.h"

extern "C" {

// Changes between startGroup and the matching endGroup are undone and redone as one step.
int mdlUndo_startGroup(void);
int mdlUndo_endGroup(void);
// Ends the innermost group and takes back every change made since its start (a change that
// failed part-way); DGN_NO_ACTIVE_MODEL without an active file.
int mdlUndo_abandonGroup(void);
// Undo or redo one step; DGN_NOTHING_TO_UNDO / DGN_NOTHING_TO_REDO when there is none.
int mdlUndo_undo(void);
int mdlUndo_redo(void);
BoolInt mdlUndo_canUndo(void);
BoolInt mdlUndo_canRedo(void);
void mdlUndo_clear(void);
// Recording can be switched off (bulk loads); switching it off clears the history.
void mdlUndo_setEnabled(BoolInt on);

}  // extern "C"
