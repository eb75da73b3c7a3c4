// adminServer: the administration key-ins of the installation: the menu file opened in the text
// editor and reloaded, the client configuration (dialog 47, written by the server set-up), the
// server settings (dialog 24) and the server version deployed to all users (dialog 90).
//
// The menu file and the versions are held in gSettings.adminState; the files themselves are
// written by MicroStation/Server's serverConfig. Everything runs on the host's thread.
#include <cstring>
#include <string>

#include "MicroStation/Admin/adminInternal.h"
#include "MicroStation/Admin/adminMenuFile.h"
#include "MicroStation/Server/serverConfig.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"

using namespace adminImpl;

namespace {

template <size_t N>
void setText(char (&field)[N], const std::string& value) {
  std::memset(field, 0, N);
  std::strncpy(field, value.c_str(), N - 1);
}

// The menu file from QUORVEX_MENU_FILE (or the server's default menu), at most 257 characters.
void resolveMenuFile() {
  char menu[512] = {}, templ[256] = {};
  adminMenuFile_getPath(menu, templ, "QUORVEX_MENU_FILE");
  setText(gSettings.adminState.cMenuFileA, menu);
}

std::string variableA(const char* name) {
  char value[64] = {};
  return qvConfig_getStringA(name, value, 63) == 0 ? value : "";
}

}  // namespace

extern "C" {

QV_EXPORT void cmd_quorvex_profile_editmenufile(WCharCP) {
  if (!configurer()) return;
  rt::guarded([&] {
    auto& s = gSettings.adminState;
    if (!s.cMenuFileA[0]) resolveMenuFile();
    if (!s.cMenuFileA[0]) return;
    send(ADMIN_CMD_RunProgram, quoted(rt::fromLocale(s.cMenuFileA)));
    if (box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Information, adminText::kMenuFileOpen) != ACTIONBUTTON_OK) return;
    // The edited file may be another one now: the variable is read again before the reload.
    resolveMenuFile();
    adminMenuFile_load();
  });
}

QV_EXPORT void cmd_quorvex_settings_client(WCharCP unparsed) {
  if (!configurer()) return;
  rt::guarded([&] {
    auto& s = gSettings.adminState;
    char file[256] = {};
    serverSetup_getClientConfigFile(file, s.cClientPathA[0] ? s.cClientPathA : nullptr);
    setText(s.cClientCfgFileA, file);
    // It tells the user what failed.
    (void)serverConfig_configure(unparsed && std::u16string(unparsed) == u"1");
  });
}

QV_EXPORT void cmd_quorvex_settings_server(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    auto& s = gSettings.adminState;
    const std::string server = variableA("_QUORVEX_SERVER_VERSION");
    const std::string client = variableA("_QUORVEX_CLIENT_VERSION");
    setText(s.cServerVersionA, server);
    setText(s.cClientVersionA, client.empty() ? server : client);
    if (!s.cMenuFileA[0]) resolveMenuFile();
    MSDialogP db = mdlDialog_find(SERVERCONFIG_ServerDialog, nullptr);
    if (!db) db = mdlDialog_open(nullptr, SERVERCONFIG_ServerDialog);
    if (db) mdlDialog_itemsSynch(db);
  });
}

QV_EXPORT void cmd_quorvex_settings_upgradeserverversion(WCharCP unparsed) {
  if (!administrator()) return;
  rt::guarded([&] {
    auto& s = gSettings.adminState;
    setText(s.cNewServerVersionA, s.cServerVersionA);
    int action = ACTIONBUTTON_CANCEL;
    if (mdlDialog_openModal(&action, nullptr, SERVERCONFIG_VersionDialog) != 0 || action != ACTIONBUTTON_OK) return;
    WChar current[64] = {};
    const std::u16string from = rt::fromLocale(s.cServerVersionA).substr(0, 63);
    std::memcpy(current, from.c_str(), from.size() * sizeof(WChar));
    const bool restartMessages = unparsed && unparsed[0] == u'1';
    // It tells the user which file it could not rewrite.
    (void)serverConfig_upgradeServerVersion(current, rt::fromLocale(s.cNewServerVersionA).c_str(), restartMessages,
                                            false);
    if (MSDialogP db = mdlDialog_find(SERVERCONFIG_ServerDialog, nullptr)) mdlDialog_itemsSynch(db);
  });
}

}  // extern "C"
