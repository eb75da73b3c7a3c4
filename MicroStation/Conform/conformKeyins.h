// conformKeyins: the Conform tool's key-ins that open its windows and act on the view or the
// feature tree rather than on the scan: Open, Add (a suggested feature), Match (pick an element to
// choose its feature), Levels, Scan area, Zoom, Find border, Show differences, the colour-table
// check, the preview switch and the selection by scan period.
//
// Relies on the Conform run state in gSettings.conform, the dialog refresh of conformDialog, the
// scan borders of clipBorder, the colour-table check of conformColourTable, the suggested-feature
// filing of conformHooks and the host's modify command (host/input/ModifyCommand.h). Open needs a
// login and the Conform privilege; Add needs the suggest-features privilege and ends silently
// without it. Only the colour-table check writes to the design file, as one undo group.
#pragma once

#include "MicroStation/Conform/conformHooks.h"
#include "host/text/HostTypes.h"

enum : int {
  CONFORMBORDER_DialogId = 82,
};

extern "C" {

void cmd_quorvex_conform_single(WCharCP unparsed);
void cmd_quorvex_conform_add(WCharCP unparsed);
void cmd_quorvex_conform_match(WCharCP unparsed);
void cmd_quorvex_conform_levels(WCharCP unparsed);
void cmd_quorvex_conform_scanarea(WCharCP unparsed);
void cmd_quorvex_conform_zoom(WCharCP unparsed);
void cmd_quorvex_conform_findborder(WCharCP unparsed);
void cmd_quorvex_conform_showdiffs(WCharCP unparsed);
void cmd_quorvex_conform_checkcolourtable(WCharCP unparsed);
void cmd_quorvex_dialog_displaypreview(WCharCP unparsed);
void cmd_quorvex_tools_selectinsideperiod(WCharCP unparsed);
void cmd_quorvex_tools_selectoutsideperiod(WCharCP unparsed);

// The element routine of Match's modify command: the picked element's feature is chosen in the
// match list (conformMatch_selectMatchingFeature).
void conformMatch_locateCallback(void);

// The add-feature record: Add proposes it in the tools' suggestion dialog (79) and keeps what
// was confirmed there; its target group stays from one Add to the next.
CONFORM_ADDFEATURE* conformAdd_record(void);

// Rebuilds gSettings.dialog.conform.cLevelDescrA from the active model's levels by
// iDefaultLevelMode; kept only when the rebuild succeeds. 0, or the rebuild's error.
int conformKeyin_setLevelsByDefaultMode(void);

}  // extern "C"
