// configVersion: the hook of the version combo boxes of the client and server configuration
// dialog (hook 41078): the server and client binary folders listed from the parent of their
// bin paths, focus help, the changed mark of the configuration, and the auto-start toggle,
// enabled only where the workspace leaves _USTN_FIRSTDGNFILE to the application.
//
// Relies on the administration dialog's focus help (MicroStation/Admin) and the server
// set-up's dialog refresh (serverConfig_updateDialog).
#pragma once

#include "host/dialogmgr/DialogMgr.h"

extern "C" {

// Items of the configuration dialog the hook serves.
enum {
  CONFIGVERSION_ServerCombo = 38057,
  CONFIGVERSION_ClientCombo = 38058,
  CONFIGVERSION_FirstItem = 35586,
  CONFIGVERSION_AutoStart = 35588,
  CONFIGVERSION_LastItem = 35589,
  CONFIGVERSION_OkButton = 34453,
  CONFIGVERSION_CancelButton = -4,
  CONFIGVERSION_FocusHelp = 40425,
  CONFIGVERSION_Hook = 41078,
};

void configVersion_versionComboHook(DialogItemMessage* message);

// Whether a configuration item or the client version changed since the dialog opened; cleared
// by configVersion_setChanged(false).
bool configVersion_isChanged(void);
void configVersion_setChanged(bool changed);

}  // extern "C"
