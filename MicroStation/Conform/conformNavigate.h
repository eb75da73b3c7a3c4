// conformNavigate: the Conform key-ins that move the scan on (Start, Next, Ignore, Ignore All)
// and the option switches. Ignore All keeps the ignored symbologies as features of a transient
// table ("Ignore List <time>", marked Flagged like its features) that the next Start removes.
//
// Relies on the Conform loop (conform.h), the file-wide checks (conformGlobal.h) and the dialog
// refresh of conformDialog.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

void cmd_quorvex_conform_start(WCharCP unparsed);
void cmd_quorvex_conform_next(WCharCP unparsed);
void cmd_quorvex_conform_ignore(WCharCP unparsed);
void cmd_quorvex_conform_ignoreall(WCharCP unparsed);
void cmd_quorvex_conform_batch(WCharCP unparsed);
void cmd_quorvex_conform_autofixtagvalues(WCharCP unparsed);
void cmd_quorvex_conform_mldimrepair(WCharCP unparsed);
void cmd_quorvex_conform_prompt_cellsettings(WCharCP unparsed);
void cmd_quorvex_conform_prompt_colourtable(WCharCP unparsed);
void cmd_quorvex_conform_prompt_duplicatecells(WCharCP unparsed);
void cmd_quorvex_conform_prompt_dropcell(WCharCP unparsed);
// 03 18 1d 04, the Options entry "Local Style Definitions Prompt": switches the prompt.
void cmd_quorvex_conform_prompt_localstyledef(WCharCP unparsed);

// The find-next step shared by Next and the delete and drop commands: continues the scan from
// the resume position with the scan's levels; the results are shown (and the dialog refreshed)
// unless the dialog-refresh suppression flag is set. 0.
int conformCommands_findNext(void);
// Marks every file-wide check as not passed yet, so that the next find runs them all.
void conformCommands_clearGlobalChecks(void);

}  // extern "C"
