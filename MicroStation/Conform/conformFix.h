// conformFix: what Change does when the Conform scan stopped at a failed file-wide check (no
// located element) and a fix row of the match list is selected: rename the active model or save
// the design file under a name from the naming templates, attach an allowed colour table, make a
// signature or title-block cell active for placing (or select or delete one of the extra ones),
// attach a border sheet or run the place-border key-in, select or delete the elements outside
// the scan border. One table row per rule decides what the selected row means.
//
// Relies on the pending rule and the cell-library lookup of conformGlobal, the row texts of
// conformFunc, the colour-table attach of conformColourTable, the modal text entry of the shared
// dialogs, and the host's model rename, save-as, reference attach and active parameters. Names
// handed to the host as a cell or a reference are refused when they hold a ';' or a control
// character; no key-in is ever built from a name.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Performs the fix the row names for the first pending file-wide check. After a fix its message
// and "Press <Next> to continue." are in the dialog's text, the element display is cleared and
// the fix-pending flag is set. 0 after a fix or a notice shown in its place; 32768 when the row
// fits no fix of the rule, the user cancelled or the fix failed (the drawing as it was).
int conformFix_applyRow(WCharCP rowText);

}  // extern "C"
