// disciplines: the disciplines folder, the active discipline's dictionary folder, and loading a
// discipline for the user who logs in.
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverLinks.h"
#include "MicroStation/Server/serverText.h"

#include <cstring>
#include <string>

#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Features/tree/featureServices.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/serverMessages.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"
#include "host/text/HostStrings.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"

namespace {
std::u16string gFolder;
std::string gConfigFile;

bool isListedDiscipline(std::u16string const& name) {
  if (name == u"." || name == u".." || name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos) return false;
  if (gFolder.empty()) return false;
  std::u16string folder = gFolder;
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return qvFile_pathIsDirectory((folder + name).c_str());
}

}  // namespace

extern "C" {

QV_EXPORT WCharCP disciplines_getFolder(void) { return gFolder.c_str(); }
QV_EXPORT void disciplines_setFolder(WCharCP folder) {
  rt::guarded([&] { gFolder = folder ? folder : u""; });
}

QV_EXPORT int disciplines_getActiveDir(WCharP folder, WCharCP disciplinesFolder, WCharCP disciplineName) {
  if (!folder) return 1;
  return rt::guarded<int>(1, [&] {
    folder[0] = u'\0';
    WString value;
    std::u16string result;
    if (mdlSystem_getCfgVar(&value, u"_QUORVEX_DISCIPLINE_DICT_DIR") == 0 && !value.empty()) {
      result = value.c_str();
    } else {
      std::u16string base(disciplinesFolder ? disciplinesFolder : u"");
      std::u16string name(disciplineName ? disciplineName : u"");
      // The discipline's name is one folder name.
      if (base.empty() || name.empty() || name == u"." || name == u".." ||
          name.find_first_of(u"\\/:*?\"<>|") != std::u16string::npos)
        return 1;
      if (base.back() != u'\\' && base.back() != u'/') base += u'\\';
      result = base + name;
    }
    if (result.size() > 1023) return 1;
    rt_wcscpy(folder, result.c_str());
    return 0;
  });
}

QV_EXPORT int disciplines_load(const char* disciplineName, const UserProfile* user) {
  if (!disciplineName || !user) return qv::kError;
  return rt::guarded<int>(qv::kError, [&]() -> int {
    const std::u16string name = serverText::wide(disciplineName);
    if (name.empty() || name == serverMessages::kNoDiscipline) return qv::kError;
    const std::u16string allowed = serverText::wide(user->cDisciplinesA);
    if ((user->ulPrivileges & USERPRIV_LockDisciplines) && !allowed.empty() && !qvStringAsList_isMember(allowed.c_str(), name.c_str(), u",;", u" \t", true)) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxWarning, MessageBoxIconType_Critical,
                               serverMessages::kDisciplineNotAllowed, name.c_str(), allowed.c_str());
      return qv::kError;
    }
    if (gFolder.empty()) {
      // The disciplines folder of the workspace until the disciplines code sets one.
      WChar folder[256] = {};
      if (qvConfig_getStringExt(u"_QUORVEX_DISCIPLINES_DIR", folder, 255, u"\"") == 0) gFolder = folder;
    }
    // Only a discipline the discipline list offers is loaded: a folder of the disciplines folder
    // (a name with separators or ".." never names one), so that no other configuration file is
    // processed.
    if (!isListedDiscipline(name)) return qv::kError;
    mdlSystem_defineCfgVar(u"QUORVEX_CURRENT_DISCIPLINE", name.c_str(), ConfigurationVariableLevel::User);
    // A native discipline keeps its feature tables as dictionary files in its folder.
    featureModel_getSettings()->storageType = 1;
    std::u16string base = gFolder;
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
    const std::u16string config = base + name + u".cfg";
    // No configuration file is no failure (32768, silent).
    if (!gFolder.empty()) (void)disciplineFile_processCfgFile(gFolder.c_str(), name.c_str());
    gConfigFile = rt::toLocale(config);
    return 0;
  });
}

QV_EXPORT int disciplineFile_processCfgFile(WCharCP folder, WCharCP disciplineName) {
  if (!folder || !disciplineName) return qv::kError;
  return rt::guarded<int>(qv::kError, [&]() -> int {
    std::u16string base = folder;
    if (!base.empty() && base.back() != u'\\' && base.back() != u'/') base += u'\\';
    const std::u16string config = base + disciplineName + u".cfg";
    if (qvFile_exists(config.c_str())) {
      const int status = mdlSystem_processCfgVarFile(config.c_str(), ConfigurationVariableLevel::Application);
      if (status != 0) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning,
                                 serverMessages::kDisciplineConfigError,
                                 serverMessages::kDisciplineWord, config.c_str());
        return status;
      }
      // The product's variables as the discipline's file left them.
      comConfig_freeVariables(&gSettings);
      comConfig_getVariables(&gSettings);
      return 0;
    }
    // Missing: an administrator is offered one made from the administration configuration.
    int& dontAsk = gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig;
    if (!(gSettings.currentUser.ulPrivileges & USERPRIV_Administrator) || dontAsk) return qv::kError;
    WChar admin[256] = {};
    if (qvConfig_getAndExpandN(admin, u"_QUORVEX_CONFIG_FILE", 255) != 0 || !qvFile_exists(admin)) return qv::kError;
    WString question;
    question.Sprintf(serverMessages::kDisciplineConfigCreate, disciplineName);
    int toggle = dontAsk;
    const int answer = qvDialogMsgBox_promptOKCancel(&toggle, serverMessages::kDisciplineTitle,
                                                     question.c_str(), serverMessages::kDoNotShowAgain,
                                                     nullptr, nullptr, 0);
    dontAsk = toggle ? 1 : 0;
    if (answer != ACTIONBUTTON_OK) return qv::kError;
    return disciplineFile_promptForNewConfig(folder, disciplineName, config.c_str(), false);
  });
}

QV_EXPORT const char* disciplines_getConfigFilePath(void) { return gConfigFile.c_str(); }

QV_EXPORT void disciplines_resetForTests(void) {
  gFolder.clear();
  gConfigFile.clear();
}

}  // extern "C"

// The feature model finds the discipline's dictionary folder through these
// (MicroStation/Features/tree/featureServices.h).
namespace {
const FeatureDisciplineServices kDisciplines{&disciplines_getActiveDir, &disciplines_getFolder};
}  // namespace

// What this file hands over when the plug-in loads (serverLinks.h).
FeatureDisciplineServices const* disciplines_featureServices() { return &kDisciplines; }
