// conformDispose: the Conform key-ins that dispose of the located element: Delete (a component's
// complex element is dropped first) and Delete All (every unmatched element of the located
// symbology); Drop (a cell into its components, a shared cell into a normal cell or its
// components, as the drop-cell question or its remembered answer says) and Drop All; Select and
// Select All (the elements of the located symbology that no feature matches). Each is one undo
// group and one host primitive command, with its counters and tracking row.
//
// Relies on the Conform run state (gSettings.conform), the find-next step (conformNavigate.h)
// the toolkit's complex drop (qvElm_dropComplex), the host's shared-cell conversion and the feature
// search (scan_processMatchingFeatures).
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

void cmd_quorvex_conform_delete(WCharCP unparsed);
void cmd_quorvex_conform_deleteall(WCharCP unparsed);
void cmd_quorvex_conform_drop(WCharCP unparsed);
void cmd_quorvex_conform_dropall(WCharCP unparsed);
void cmd_quorvex_conform_select(WCharCP unparsed);
void cmd_quorvex_conform_selectall(WCharCP unparsed);

}  // extern "C"
