// qvSymbLineStyle: whether a named (custom) line style resolves for a model. The host has no
// line-style libraries yet, so the names that resolve are kept here for the session (the least
// form until the host's line-style names arrive); registered names are compared ignoring case.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

bool qvSymb_isLineStyleDefined(WCharCP name, DgnModelRefP model);
void qvSymb_registerLineStyleName(WCharCP name);
void qvSymb_resetLineStyleNames(void);

}  // extern "C"
