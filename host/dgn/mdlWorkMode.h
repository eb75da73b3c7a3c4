// The session's work mode: DGN (0, the default) or DWG (1), which limits what may change in the
// file (the colour table among others). Reset to DGN with the session.
#pragma once

enum { DGNHOST_WORKMODE_Dgn = 0, DGNHOST_WORKMODE_Dwg = 1 };

extern "C" {

int dgnHost_getWorkMode(void);
// DGN_ERROR for a mode other than the two.
int dgnHost_setWorkMode(int mode);

}  // extern "C"
