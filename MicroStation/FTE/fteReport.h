// fteReport: the editor's HTML pages of the loaded tables (command 0x03140700), and the CSS
// merge question every HTML export asks.
//
// The page writer is the manager's (MicroStation/Manager, above this area): it hands it over
// when the plug-in loads (fte_setHtmlReportWriter). Before that the command writes nothing.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// Writes the HTML page of the tables named in tableNames (a "," list), as the manager's
// ftm_exportHTMLReport does; 0 when written.
typedef int (*FteHtmlReportWriter)(WCharCP tableNames, bool askFile, bool openAfter, WCharCP outDir, bool mergeCss);
QV_EXPORT void fte_setHtmlReportWriter(FteHtmlReportWriter writer);

// The merge question, or its remembered answer (gSettings.tools.Prompts.Disabled.HTMLMergeCSS):
// the choice goes to gSettings.dialog.exportDialog.iHTMLMergeCSS (1 separate, 2 merged) and
// *merge is true for a merged style. Returns the box's answer (3 OK; anything else stops).
QV_EXPORT int fte_askMergeCss(bool* merge);

// The HTML pages: offers to write modified tables back to the store first, opens the export
// options (dialog 114), asks the merge question and writes one page of every loaded table.
QV_EXPORT void cmd_0x03140700(WCharCP unparsed);

}  // extern "C"
