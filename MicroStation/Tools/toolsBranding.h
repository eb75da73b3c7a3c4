// toolsBranding: branding the active design with the standard, discipline or database and the
// feature tables it was drawn against (the discipline record of the design file: standard,
// discipline, database, and the tables' names, versions, modified texts and checksums as
// ","-lists). toolsBranding_brandDesign itself is declared in tools.h.
//
// Which of the named tables the store holds and their four lists are the feature-table
// manager's, handed over through toolsBranding_setTables.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// The four lists (new host-heap texts) of the tables of the ","-list that the login's store
// holds, without the disallowed names and, when allowed names are configured, only those: 0,
// or 32768 when none of them is there.
typedef int (*ToolsBrandingTables)(WCharCP tables, WCharP* names, WCharP* versions, WCharP* modified,
                                   WCharP* checksums);
QV_EXPORT void toolsBranding_setTables(ToolsBrandingTables tables);

}  // extern "C"
