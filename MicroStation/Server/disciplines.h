// disciplines: the disciplines of the standards, as far as other subsystems use them so far: the
// dictionary folder of the active discipline. The disciplines code and the standards server grow
// here.
#pragma once

#include "host/text/HostTypes.h"

extern "C" {

// The discipline's dictionary folder into folder (1024 characters): the configuration variable
// _QUORVEX_DISCIPLINE_DICT_DIR when it is set, else the disciplines folder joined with the
// discipline's name. 0; non-zero when neither gives a folder (no variable and an empty
// disciplines folder or discipline name, or a discipline name that is no single folder name).
int disciplines_getActiveDir(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName);

// The disciplines folder (state of the disciplines code; empty until set).
WCharCP disciplines_getFolder(void);
void disciplines_setFolder(WCharCP folder);

}  // extern "C"
