// watermarkKeyins: the watermark key-ins that remove watermark cells or their invalidation
// crosses and that stop or restart invalidation, and the refresh of the valid watermarks.
// Removing and stopping need a user with the Certify (or Administrator) privilege, as certifying
// and signing do; they and the restart are written to the general log.
#pragma once

#include "host/dgn/DgnTypes.h"
#include "host/text/HostTypes.h"

extern "C" {

// Deletes every watermark cell of the active model (transient ones too) as undoable changes,
// tells the count in the message centre and queues the update-all key-in. The count, or -1
// without the privilege.
int watermarkKeyins_removeAll(void);
// Removes the drawn single cross (the cell's last component when it is a line) of every
// invalidated (state 2) watermark cell of the active model; the records keep state 2. The
// number of crosses removed, or -1 without the privilege.
int watermarkKeyins_removeInvalidation(void);

// Find first (03 1E 05): the first watermark cell of the active model (and its references with
// the Scan setting SearchRefFiles) shown in the watermark dialog and selected. Find next
// (03 1E 06): only with a selected one, the next from there. 0 when one was shown, else 32768.
int watermarkKeyins_findFirst(void);
int watermarkKeyins_findNext(void);
// The watermark the find key-ins selected; false without one.
bool watermarkKeyins_selected(UInt32* filePos, DgnModelRefP* model);

void cmd_quorvex_watermark_findfirst(WCharCP unparsed);
void cmd_quorvex_watermark_findnext(WCharCP unparsed);
// Key-ins 03 1E 08 and 03 1E 0B (the watermark dialog's Show Changes button): update all and
// Show Changes of the selected watermark.
void cmd_quorvex_watermark_updateall(WCharCP unparsed);
void cmd_quorvex_watermark_showchanges(WCharCP unparsed);
void cmd_quorvex_watermark_removeall(WCharCP unparsed);
void cmd_quorvex_watermark_removeinvalidation(WCharCP unparsed);
// True for a user with the Certify or Administrator privilege; else the missing privilege is
// reported and false.
bool watermarkKeyins_mayChangeCertification(void);
// Writes the stop (blocked) or restart of invalidation with the user's name to the general log.
void watermarkKeyins_logBlock(bool blocked);
// Key-in 03 1E 07: the locate command (03 11 01) in its watermark mode (iLocateMode 4).
void cmd_quorvex_watermark_readwatermark(WCharCP unparsed);
void cmd_quorvex_tools_findvalidwatermarks(WCharCP unparsed);

}  // extern "C"
