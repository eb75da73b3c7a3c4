// newHisto: the element modification history of the active model (the file-history dialog and
// its chart are not built yet). What the Conform tool's scan-period key-ins need of it: selecting
// the elements modified inside or outside the scan period.
#pragma once

extern "C" {

// Selects (add true) or deselects the graphic elements of the active model whose last
// modification lies inside (inside true) or outside the scan period. Nothing happens unless the
// first period is on. 0, or 32768 without an active model.
int newHisto_selectWithinScanPeriod(bool add, bool inside);
// Closes the element history dialog (least form: there is none yet).
void newHisto_closeDialog(void);

}  // extern "C"
