// serverUpgrade: the offer to raise the server version when a newer application version has
// been installed in the server folder (see serverConfig.h). The question is asked of an
// administrator at log-in; the installer's automatic patching switch (AutoPatchServer of section
// [Installer] in MicroStation.INI beside the administration configuration file) makes the
// upgrade without a question.
#include <cstring>
#include <string>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "base/nlProfile.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "MicroStation/Server/serverText.h"

namespace {

// "Don't upgrade for now": no further question while the host runs.
void noMoreQuestions() {
  mdlSystem_defineCfgVar(u"QUORVEX_CHECK_SERVER_UPDATES", u"0", ConfigurationVariableLevel::Application);
}

}  // namespace

extern "C" {

QV_EXPORT bool serverConfig_isAutoPatchServer(void) {
  return rt::guarded(false, [&]() -> bool {
    WChar admin[256] = {};
    if (qvConfig_getAndExpandN(admin, u"_QUORVEX_CONFIG_FILE", 255) != 0 || !admin[0]) return false;
    const std::u16string ini = serverPaths::join(serverPaths::parentOf(admin), serverMessages::kUpgradeIniFile);
    if (!qvFile_exists(ini.c_str())) return false;
    char value[2] = {};
    nlProfile_getProfileString("Installer", "AutoPatchServer", "0", value, sizeof value, rt::toLocale(ini).c_str());
    return std::strcmp(value, "1") == 0;
  });
}

QV_EXPORT bool serverConfig_checkForNewerServerVersions(void) {
  return rt::guarded(false, [&]() -> bool {
    auto& s = gSettings.adminState;
    WChar check[8] = {};
    if (qvConfig_getString(u"QUORVEX_CHECK_SERVER_UPDATES", check, 7) != 0) s.bCheckServerUpdates = 1;
    else if (check[0] == u'0') return false;
    WChar bin[256] = {};
    if (qvConfig_getString(u"QUORVEX_SERVER_BIN_PATH", bin, 255) != 0 || !serverSetup_isServerUpdateRequired(bin))
      return false;
    WChar current[64] = {}, highest[64] = {};
    if (serverSetup_getServerUpdateVersions(bin, current, highest) != 0) return false;
    if (serverConfig_isAutoPatchServer()) {
      // It tells the user which file it could not rewrite.
      (void)serverConfig_upgradeServerVersion(current, highest, false, true);
      return true;
    }
    int choice = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, nullptr, serverMessages::kUpgradeTitle, serverMessages::kUpgradeQuestion,
                                     serverMessages::kUpgradeNow, serverMessages::kUpgradeNotNow,
                                     serverMessages::kUpgradeNever, nullptr, nullptr, 0) != ACTIONBUTTON_OK)
      return false;
    if (choice == 0) {
      mdlDialog_cmdNumberQueue(0, mainCommandNumber(SERVERCONFIG_CMD_UpgradeServerVersion), "1", 1);
      return true;
    }
    if (choice == 2) {
      char file[256] = {};
      serverSetup_getClientConfigFile(file, s.cClientPathA[0] ? s.cClientPathA : nullptr);
      if (file[0]) {
        s.bCheckServerUpdates = 0;
        mdlSystem_rewriteCfgVarFile(serverText::wide(file).c_str(), u"QUORVEX_CHECK_SERVER_UPDATES",
                                    u"0");
      }
    }
    noMoreQuestions();
    return false;
  });
}

}  // extern "C"
