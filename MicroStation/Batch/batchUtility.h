// batchUtility: the batch utility of the report dialog's utility and search-and-replace pages:
// the chosen action checked and confirmed, then run over every listed design file by the loop
// of batch.h with the frame's per-model command function (MicroStation/Main/commandFunc.h).
#pragma once

#include <cstddef>

#include "MicroStation/Features/tree/feature.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"

extern "C" {

// The feature records of the search page: what is searched for and what replaces it.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* batch_searchRecord(void);
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* batch_replaceRecord(void);

// The page id (42451 utility, 42454 search and replace, ...) the report dialog's tab item shows;
// without the dialog the stored page as it stands.
QV_EXPORT int batch_activePage(void);

// Checks the settings of a page (the utility or the search-and-replace page id) and builds its
// confirmation text into out (size characters). 0; 32768 after the refusal's message.
[[nodiscard]] QV_EXPORT int batch_checkCommand(int page, WCharP out, size_t size);

// The process key-in: checks, confirms and runs the chosen action of the active page. The run's
// status, the confirmation's answer when it was not OK, or 32768 when it was refused.
[[nodiscard]] QV_EXPORT int batch_process_command(void);
// What the next process key-in runs: the pages' Preview button (34119) asks for a preview of the
// search and replace (nothing written to the designs, whatever the Preview toggle says), the Run
// button (34118) for the run itself. The request holds for one key-in; a preview asked on another
// page, or of the bilingual import, runs nothing.
QV_EXPORT void batch_requestPreview(bool preview);

// The browse button of the pages: the command, import or export file of the search page, the
// feature tables (action 4) or the key-in file (action 7) of the utility page, the output folder
// of the Conform page. The picker's status (32768 when cancelled or the action has nothing to
// browse for).
[[nodiscard]] QV_EXPORT int batch_browseFile(void);

// The hooks of the report dialog's batch pages: the page items (41056: a value change updates
// the item and refreshes the dialog) and the tab item (41055: a page change lays the dialog out
// at its stored size and remembers the page).
QV_EXPORT void batchHooks_generic(DialogItemMessage* message);
QV_EXPORT void batchHooks_tabPage(DialogItemMessage* message);

}  // extern "C"
