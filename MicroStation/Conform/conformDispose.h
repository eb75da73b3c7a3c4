// conformDispose: the Conform key-ins that dispose of the located element: Delete (a component's
// complex element is dropped first), Drop All (every unmatched cell of the located symbology
// dropped into its components) and Select. Each is one undo group with its counters and
// tracking row.
//
// Relies on the Conform run state (gSettings.conform), the find-next step (conformNavigate.h)
// and the toolkit's complex drop (qvElm_dropComplex).
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

void cmd_quorvex_conform_delete(WCharCP unparsed);
void cmd_quorvex_conform_dropall(WCharCP unparsed);
void cmd_quorvex_conform_select(WCharCP unparsed);

}  // extern "C"
