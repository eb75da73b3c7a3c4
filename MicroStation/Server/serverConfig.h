// serverConfig: the client/server configuration of a workstation, as far as the administration
// key-ins use it: the client configuration file's path and its writer, the client/server
// configuration dialog (47) and its refresh, the server version raised in the server's version
// file and the client configuration file, and the two restart messages.
//
// The settings live in gSettings.adminState (client and server folders, versions, the update
// switches, the local-client setting and the restart marks). Files are written atomically (a
// temporary file beside the target, renamed over it); a single variable is rewritten in place by
// the host's configuration-file writer. Everything runs on the host's thread.
#pragma once

#include <string>

#include "host/dialogmgr/DialogMgr.h"
#include "host/text/HostTypes.h"
#include "MicroStation/Server/serverSetup.h"

enum : int {
  SERVERCONFIG_ClientDialog = 47,     // the client/server configuration
  SERVERCONFIG_ServerDialog = 24,     // the server settings
  SERVERCONFIG_VersionDialog = 90,    // the server version to deploy
  SERVERCONFIG_ItemClientVersion = 36438,
  SERVERCONFIG_ItemCheckClient = 35586,
  SERVERCONFIG_ItemUpgradeClient = 34451,
  SERVERCONFIG_CMD_UpgradeServerVersion = 0x03190900,  // raise the server version ("1": with restart messages)
  SERVERCONFIG_CMD_RunProgram = 0x03060000,           // start a program (or a document's program)
  SERVERCONFIG_CMD_Explorer = 0x030f0700,             // open a file's folder in the file explorer
};

// The configuration file of the last definition that made a variable's present value; empty
// when a program defined it or it is not defined.
std::u16string serverConfig_fileDefining(WCharCP name);
// Whether two paths name one file (separators and case ignored); false for an empty path.
bool serverConfig_samePath(const std::u16string& a, const std::u16string& b);

extern "C" {

// The client configuration file (out: 256 bytes): without a client folder the expansion of
// "$(QUORVEX_CLIENT_DIR)Config\$(QUORVEX_CURRENT_PLATFORM).cfg"; with one, that folder (a
// backslash added) in its place. 0 in every case (out empty when nothing expands).
int serverSetup_getClientConfigFile(char* out, const char* clientFolder);

// Writes the client configuration file from the settings, after the configuration dialog (47)
// was confirmed (not asked when silent), defines _QUORVEX_CLIENT_VERSION at the user level and
// processes the new file at the application level. 0; 1 when a restart of the host was asked
// for and accepted; 32768 without the Configure privilege, on Cancel or when the file could not
// be written and the user gave up.
[[nodiscard]] int serverConfig_configure(bool silent);
// Refreshes the configuration dialog (47) by the local-client setting and the client update
// switch. 0; 32768 for a null dialog.
int serverConfig_updateDialog(MSDialogP db);
// Raises the server version (currentVersion in/out, 64 characters) to newVersion: the version
// file of the server, the client configuration file and _QUORVEX_EXTERNAL_CONFIG_FILE are
// rewritten (each retried on request), the variable defined for the session; without an external
// file, a definition locked at the site level or above is offered to the user: the file that
// defines it updated, opened in its program, or found in the file explorer (the last two need a
// restart of the host); at another level it is left to the user with a warning. With
// showRestartMessages and not quiet, the restart message follows. 0, or 32768 when an argument
// is missing or a file the user gave up on was not rewritten.
[[nodiscard]] int serverConfig_upgradeServerVersion(WCharP currentVersion, WCharCP newVersion, bool showRestartMessages,
                                                    bool quiet);
// At an administrator's log-in: when a higher version than _QUORVEX_SERVER_VERSION is installed
// beside QUORVEX_SERVER_BIN_PATH (and QUORVEX_CHECK_SERVER_UPDATES allows it), the upgrade is
// made at once with the installer's automatic patching switch, else offered: now (the upgrade
// command queued), not now (no question for the rest of the run), never (also written into the
// client configuration file). True when an upgrade was made or queued.
bool serverConfig_checkForNewerServerVersions(void);
// The installer's switch: "AutoPatchServer" of section [Installer] of MicroStation.INI in the
// folder of the administration configuration file is "1".
bool serverConfig_isAutoPatchServer(void);
// "Quorvex has been updated..." (information). false.
bool serverConfig_restartV4ORequiredMsgBox(void);
// "The changes to Quorvex will not take effect until MicroStation is restarted." true for Yes.
bool serverConfig_restartMSRequiredMsgBox(void);

// The client-installation check at start-up (0 continue, 1 unload scheduled, 0x8000 error): a
// weak least form in serverConfig.cpp answers 0 until the start-up sequence can run the writer
// silently.
[[nodiscard]] int serverConfig_checkForClientInstall(WCharCP pluginFolder, unsigned* counter);
// Reads the administration configuration file (processed at the application level; a missing one
// is made from the template when there is one, else the defaults stay and the user is warned)
// and the version file (the user level), with numbered lines; the product's variables are read
// again when the administration file had no error. The status of processing it, or 32768.
[[nodiscard]] int serverConfig_readAdminConfig(WCharCP configFile, WCharCP versionFile, WCharCP templateFile,
                                               unsigned* counter);

}  // extern "C"
