// batchUtility: the batch utility of the report dialog's utility and search-and-replace pages:
// the chosen action checked and confirmed, then run over every listed design file by the loop
// of batch.h with the frame's per-model command function (MicroStation/Main/commandFunc.h).
#pragma once

#include <cstddef>

#include "MicroStation/Features/feature.h"
#include "host/text/HostTypes.h"

extern "C" {

// The feature records of the search page: what is searched for and what replaces it.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* batch_searchRecord(void);
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* batch_replaceRecord(void);

// Checks the settings of a page (the utility or the search-and-replace page id) and builds its
// confirmation text into out (size characters). 0; 32768 after the refusal's message.
QV_EXPORT int batch_checkCommand(int page, WCharP out, size_t size);

// The process key-in: checks, confirms and runs the chosen action of the active page. The run's
// status, the confirmation's answer when it was not OK, or 32768 when it was refused.
QV_EXPORT int batch_process_command(void);

// The browse button of both pages: the command, import or export file of the search page, the
// feature tables (action 4) or the key-in file (action 7) of the utility page. The picker's
// status (32768 when cancelled or the action has nothing to browse for).
QV_EXPORT int batch_browseFile(void);

}  // extern "C"
