// serverSetup: the client installation and its update. The default locations of the server and
// client folders and of their configuration and menu files, the version names of the application
// versions installed (one folder each, below bin\<host folder>\), the decision whether the
// client's copy is out of date, the copy of one version folder from the server to the client and
// the new client version written into the client configuration file, and the include block that
// makes the host read the server's networked workspace settings.
//
// The module keeps no state: it reads the configuration variables and the client/server settings
// of gSettings.adminState. A version folder is copied into a staging folder beside its target and
// renamed into place when complete, and a target that already exists is trusted only when it
// holds every file of the server's folder, none older and each of the same size
// (serverSetup_compareFileInfo); so a copy that was stopped half-way is never taken for an
// installed version. Numbered log lines ("%d) ...") continue the caller's step counter (may be
// null). Everything runs on the host's thread.
#pragma once

#include <cstddef>

#include "host/file/mdlFile.h"
#include "host/text/HostTypes.h"

extern "C" {

// The check at start-up and after a configuration or a server upgrade: the include block of
// "$(_USTN_APPL)Quorvex.cfg" when it is needed, then the client bin folder brought up to date.
// 32768 when a bin path variable is undefined or nothing needed doing; else the update's status.
int serverSetup_checkForUpdates(bool force, unsigned* counter);
// Whether the client files must be copied (the decision table); one numbered line.
bool serverSetup_isClientUpdateRequired(bool checkClientUpdates, bool force, unsigned* counter);
// 0 when the client folder exists and, with a server folder, its "bin" folder too; else 32768.
[[nodiscard]] int serverSetup_verifyPaths(WCharCP clientFolder, WCharCP serverFolder, unsigned* counter);
// Copies the server bin folder's files to the version folder beside the client bin path and,
// when the versions differed, writes the server version as _QUORVEX_CLIENT_VERSION into the
// client configuration file (may be null). 0, or the failing step's status.
[[nodiscard]] int serverSetup_updateAppFiles(WCharCP serverBinPath, WCharCP clientBinPath, WCharCP clientConfigFile,
                                             int unused);
// True when a version folder numbered higher than _QUORVEX_SERVER_VERSION lies beside the server
// bin path.
bool serverSetup_isServerUpdateRequired(WCharCP serverBinPath);
// The current server version (first token of _QUORVEX_SERVER_VERSION, 64 characters) and the
// highest installed beside the server bin path (64 characters). 0 or 32768.
[[nodiscard]] int serverSetup_getServerUpdateVersions(WCharCP serverBinPath, WCharP currentVersion,
                                                      WCharP highestVersion);
// The version name (512 characters): the variable's value when defined, else the bin path's last
// folder name, else the highest version of the versions folder. 0 or 32768.
[[nodiscard]] int serverSetup_getDefaultVersionName(WCharP out, WCharCP variableName, WCharCP binPath,
                                                    WCharCP versionsFolder);
// The last folder name of the path (a trailing separator ignored), whether it exists or not.
[[nodiscard]] int serverSetup_getDefaultVersionNameFromBinPath(WCharP out, WCharCP binPath);
// The name of the sub-folder whose name reads as the highest decimal number above 0 (leading
// digits; the folder's own name is kept, so "0805" stays "0805"). 32768 when there is none.
[[nodiscard]] int serverSetup_getHighestVersionName(WCharP out, WCharCP versionsFolder);
// <server folder>bin\<host folder>\<version>\ (512 characters), or QUORVEX_SERVER_BIN_PATH when
// it names an existing folder (status 32768 then, as the callers take only the path).
int serverSetup_getDefaultServerBinPath(WCharP out, WCharCP serverFolder);
// <client folder>bin\<host folder>\<version> (256 characters): the version of
// _QUORVEX_CLIENT_VERSION or the highest there; the path is written either way.
[[nodiscard]] int serverSetup_getDefaultClientBinPath(WCharP out, WCharCP clientFolder);
// <user application data>\Norlith Software\Quorvex Client\, cut to size characters.
[[nodiscard]] int serverSetup_getDefaultClientPath(WCharP out, size_t size);
// The base folder with a trailing backslash, cut to size characters.
[[nodiscard]] int serverSetup_getDefaultServerPath(WCharP out, WCharCP baseFolder, size_t size);
// <Program Files>\Norlith Software\Quorvex\, cut to size characters.
[[nodiscard]] int serverSetup_getDefaultQuorvexPath(WCharP out, size_t size);
// The user's roaming application data (shell, else APPDATA, else the all-users folder), and the
// all-users application data (shell, else ALLUSERSPROFILE\Application Data, else the
// documented default). out: 256 characters.
[[nodiscard]] int serverSetup_getDefaultUserAppDataPath(WCharP out);
int serverSetup_getDefaultAllUsersAppDataPath(WCharP out);
// A server configuration file (512 characters): "$(QUORVEX_SERVER_DIR)Config\<name>.cfg" while
// the variable is defined, else the client/server settings' server folder in its place.
int serverSetup_getDefaultServerConfigFile(WCharP out, WCharCP name);
// A server menu file (8-bit, 256 bytes): "$(<variable>)Menus\<name>.menu" when the variable is
// defined, else "<folder>Menus\<name>.menu".
[[nodiscard]] int serverSetup_getDefaultServerMenuFile(char* out, const char* variableName, const char* folder,
                                                       const char* name);
// True when the copy is not an up-to-date copy of the source: older (date, then time) or of
// another size. False when either record is missing.
bool serverSetup_compareFileInfo(const findfileinfo* source, const findfileinfo* copy);

}  // extern "C"
