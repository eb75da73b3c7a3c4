// conformChange: the fixing commands of the Conform tool. Change rewrites the located element to
// the feature chosen in the match list of dialog 30; Change All rewrites it and every later
// element of the model with the same symbology. Both are one undo group, count into the Conform
// counters and add a tracking row once the outcome of the write is known.
//
// Relies on the run state in gSettings.conform (located element, parent position, resume
// position, candidates), the writers (qvSymb_writeToElement and the header writers of the
// Features area), the feature search of conformFind and the dialog refresh of conformDialog.
#pragma once

#include "MicroStation/Features/write/qvSymbWrite.h"
#include "host/dgn/mdlElmdscr.h"
#include "host/text/HostTypes.h"

extern "C" {

void cmd_quorvex_conform_change(WCharCP unparsed);
void cmd_quorvex_conform_changeall(WCharCP unparsed);

// The per-component writer of Change All (a component-walk callback over one complex element,
// the header's descriptor walked in order): from the component with the context's element id on,
// every component that still has the search symbology (conformSymbology) is rewritten with the
// context's feature into *replacement's copy of that component. The write flags of
// qvSymb_writeToElement, 0 when nothing was written, 4 to stop (no located element, or an abort).
// option: 1 starts the walk of a new complex element (clears the writer's state).
int conform_writeSymOnMatch(MSElementP element, QVLIB_SYMBOLOGYWRITE* changeContext, DgnModelRefP model,
                            MSElementDescrP descriptor, MSElementDescrH replacement, int option);

// Re-validates the complex element at filePos of the active model after a change (components
// re-validated, a cell's range recomputed) and writes the checked copy back. 0.
int conform_validateWrittenElm(MSElementP element, UInt32 filePos);

}  // extern "C"
