// reportNames: a report's two names. The user's name (cUserReportNameA) is typed or picked in the
// report dialog's report-name combo box (item 38004), whose list (three text columns: name, user,
// date; the first carries the report number in its first information field, -1 for none) is
// built from the report index; the internal name (cReportNameA) forms the report's table and
// file names: the report number as decimal text, or the report's own name for a report the index
// knows without a number. Also the naming templates that propose new report and output names.
#pragma once

#include <cstdint>

#include "host/dialogmgr/DialogMgr.h"
#include "host/listmodel/ListModel.h"
#include "host/text/HostTypes.h"

enum { REPORTNAMES_COMBO_ID = 38004, REPORTNAMES_DIALOG_ID = 32 };

extern "C" {

// A new, empty report-name list (three columns).
ListModelP reportNames_createList(void);
// The report dialog's report-name list when the dialog is open, else null.
ListModelP reportNames_getDialogList(void);

// Appends a row. 0; 32768 for a missing argument; the list's error.
[[nodiscard]] int reportNames_addEntry(ListModelP list, WCharCP name, WCharCP user, WCharCP date, int64_t number);
// Rewrites the first row of that name. 0; 32768 when missing.
[[nodiscard]] int reportNames_updateEntryByName(ListModelP list, WCharCP name, WCharCP user, WCharCP date,
                                                int64_t number);
// Reads the first row of that name (outputs optional; texts new host-heap copies, dlmSystem_mdlFree).
[[nodiscard]] int reportNames_getEntryByName(ListModelP list, WCharCP name, WCharP* user, WCharP* date,
                                             int64_t* number);
int reportNames_getEntryByRow(ListModelP list, WCharP* name, WCharP* user, WCharP* date, int64_t* number, int row);

// Rebuilds the list from the index (rebuilding the index from the information tables when it
// cannot be read) and gives it to the dialog's combo box. Always 32768 (no meaning).
int reportNames_buildReportNames(MSDialogP dialog);
// Sets the internal name from the report name and the list.
void reportNames_updateReportNumFromName(ListModelP list);
// The internal name into out (256 bytes): the name for a negative number when one is given,
// otherwise the next free report number (1 at least) as decimal text. 0.
int reportNames_getInternalName(char* out, WCharCP name, int64_t number);
// Proposed names: the template copied (at most maxLength characters) with each naming macro
// replaced once; output names also expand "$(" configuration references. 0; an empty or missing
// template leaves out unchanged.
[[nodiscard]] int reportNames_getDefaultReportName(WCharP out, WCharCP nameTemplate, int maxLength);
int reportNames_getDefaultReportOutputName(WCharP out, WCharCP nameTemplate, int maxLength);

}  // extern "C"
