// mainUtility: the frame's small services and the 14-step unload (see mainUtility.h).
//
// State: the application's resource handle (open from start-up step 6 to unload step 10), the
// loaded feature tree and tables. The unload sets the unloading flag (MicroStation/Common/mainFlags) first.
#include "MicroStation/Dialog/dialog.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Main/mainUtility.h"

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <string>

#include "MicroStation/Features/tree/featureTable.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Draft/draftChooseCell.h"
#include "MicroStation/Main/mainStartup.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Server/disciplineUpdate.h"
#include "MicroStation/Tools/toolsSmall.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/app/AppLoader.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "qvConfig/qvConfig.h"
#include "qvDB/qvDB.h"
#include "qvDebug/qvDebugText.h"
#include "qvList/qvList.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

// The debug level of the numbered start-up lines.
constexpr int kStepLevel = 1;

struct State {
  RscFileHandle resources = nullptr;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

extern "C" {

QV_EXPORT void mainUtility_criticalError(WCharCP text) {
  rt::guarded([&] {
    // The process goes on: the error is reported, counted against the plug-in and its unload is
    // scheduled, so a batch run ends with a non-zero status and an interactive host keeps running.
    if (text) errorMsg_logDBError(text, 0);
    appHost_reportError(text ? text : u"critical error");
    mdlSystem_exit(0, 1);
  });
}



QV_EXPORT int main_locateSettingsRscFile(WCharP path) {
  return rt::guarded(kError, [&]() -> int {
    if (!path) return kError;
    WChar client[1024] = {};
    if (qvConfig_getString(u"QUORVEX_CLIENT_DIR", client, 1023) != 0) return kError;
    WChar folderDefault[512] = {};
    rt_snwprintf(folderDefault, 512, mainTexts::kSettingsDirDefault, u"QUORVEX_CLIENT_DIR");
    WChar platform[256] = {};
    if (qvConfig_getString(u"QUORVEX_CURRENT_PLATFORM", platform, 255) == 0) {
      std::u16string withPlatform = std::u16string(folderDefault) + u"/" + platform + u"/";
      if (withPlatform.size() > 511) return kError;
      std::char_traits<char16_t>::copy(folderDefault, withPlatform.c_str(), withPlatform.size() + 1);
    }
    if (!mdlSystem_isCfgVarDefined(u"QUORVEX_SETTINGS_DIR") &&
        mdlSystem_defineCfgVar(u"QUORVEX_SETTINGS_DIR", folderDefault, ConfigurationVariableLevel::User) != 0)
      return kError;
    WChar folder[512] = {};
    if (qvConfig_getAndExpandN(folder, u"QUORVEX_SETTINGS_DIR", 256) != 0) return kError;
    std::error_code ec;
    const std::filesystem::path osDir(rt::osPath(folder));
    if (!std::filesystem::is_directory(osDir, ec) && !std::filesystem::create_directories(osDir, ec)) return kError;
    std::u16string full = folder;
    if (!full.empty() && full.back() != u'/' && full.back() != u'\\') full += u"/";
    full += mainTexts::kSettingsRscName;
    if (full.size() > 511) return kError;
    std::char_traits<char16_t>::copy(path, full.c_str(), full.size() + 1);
    return std::filesystem::exists(rt::osPath(full), ec) ? 0 : 1;
  });
}

QV_EXPORT void main_logStep(unsigned* counter, WCharCP format, ...) {
  // A line the debug level leaves out takes no number, so the written ones run without gaps.
  if (!format || comLog_getThreshold() < kStepLevel) return;
  WChar line[4096] = {};
  size_t used = 0;
  WCharCP rest = format;
  if (std::char_traits<char16_t>::compare(format, u"%d) ", 4) == 0) {
    rest = format + 4;
    if (counter) used = rt_snwprintf(line, 64, u"%u) ", (*counter)++);
  }
  va_list args;
  va_start(args, format);
  rt_vsnwprintf(line + used, 4096 - used, rest, args);
  va_end(args);
  line[4095] = 0;
  comLog_print(true, kStepLevel, u"%s", line);
}

QV_EXPORT void mainUtility_setResourceHandle(RscFileHandle handle) { state().resources = handle; }
QV_EXPORT RscFileHandle mainUtility_getResourceHandle(void) { return state().resources; }

// The loaded tree and table list have one home, the feature model's, which the table loads
// (quorvex ftm open, the start-up job, branding) fill: the frame reads and replaces them there.
QV_EXPORT QVLIB_SYMBOLOGYFEATURE* main_getFeatureTree(void) { return featureModel_getSettings()->loadedTree; }
QV_EXPORT void main_setFeatureTree(QVLIB_SYMBOLOGYFEATURE* tree) {
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  if (s->loadedTree && s->loadedTree != tree) featureTable_destroyList(&s->loadedTree);
  s->loadedTree = tree;
}
QV_EXPORT QVLIB_LINKEDLISTNODE* main_getLoadedTables(void) { return featureModel_getSettings()->loadedTables; }
QV_EXPORT void main_setLoadedTables(QVLIB_LINKEDLISTNODE* tables) {
  FEATURE_MODEL_SETTINGS* s = featureModel_getSettings();
  if (s->loadedTables && s->loadedTables != tables) qvList_destroy(&s->loadedTables);
  s->loadedTables = tables;
}

QV_EXPORT int mainHooks_unload(int reason) {
  return rt::guarded(0, [&] {
    State& s = state();
    comLog_begin(mainTexts::kShutdownLog, 1);
    WChar reasonText[256] = {};
    qvDebug_mdlUnloaded(reasonText, reason);
    comLog_print(true, 1, u"%s", reasonText);
    // The host unloads the plug-in because it failed: the user is offered the crash report.
    if (reason == SYSTEM_TERMINATED_EXCEPTION) {
      std::u16string why = reasonText;
      while (!why.empty() && (why.back() == u'\n' || why.back() == u'\r')) why.pop_back();
      tools_generateCrashReportEmail(why.c_str());
    }
    mainUtility_setUnloading(true);
    // A catalogue fetch still running is cancelled and its worker joined before anything goes.
    disciplineUpdate_shutdown();
    qvMisc_displayMSPrompts(true);
    dialog_closeAllWindows(true, true);
    // Only what exists is freed and cleared.
    main_setFeatureTree(nullptr);
    if (users_getList()) users_setList(nullptr);
    main_setLoadedTables(nullptr);
    featureListBox_setPalette(nullptr);
    main_saveSettingsFile();
    qvDB_disconnectDatabase();
    mdlSystem_deleteCfgVar(u"QUORVEX_DRAWING_SCALE");
    comConfig_freeVariables(&gSettings);
    comLog_print(true, 1, mainTexts::kClosingSession, static_cast<int>(reinterpret_cast<uintptr_t>(s.resources) & 0x7fffffff));
    if (s.resources) mdlResource_closeFile(s.resources);
    s.resources = nullptr;
    comLog_end(mainTexts::kShutdownLog, 1);
    mdlSystem_exit(0, 1);
    return 0;
  });
}

QV_EXPORT void mainUtility_resetForTests(void) {
  main_setFeatureTree(nullptr);
  main_setLoadedTables(nullptr);
  state() = State{};
  mainUtility_setFenceHookEnabled(0);
  mainUtility_setUnloading(false);
}

}  // extern "C"
