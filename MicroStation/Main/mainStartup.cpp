// mainStartup: MdlMain and the routines of the start-up (see mainStartup.h).
//
// Design notes. One step counter numbers the start-up log: it starts at 1 and every numbered line
// takes its value and increments it, also the lines of the routines it is passed to. MdlMain ends
// early in two ways (an unload scheduled by the client-installation check, another edition
// chosen): the callbacks, the users file and the login are then skipped, the last line is still
// logged and the section closed. A client-installation error and a resource file that cannot be
// opened unload the plug-in; the host process is never ended by the plug-in.
#include "MicroStation/Main/mainStartup.h"

#include <clocale>
#include <cstring>
#include <string>
#include <utility>

#include "MicroStation/Admin/adminMenuFile.h"
#include "MicroStation/Common/batchOutcome.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Dialog/featureListBox.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/Common/mainTables.h"
#include "MicroStation/Conform/conformChangeCriteria.h"
#include "MicroStation/DataQuality/dqmDraft.h"
#include "MicroStation/Draft/draftCmd.h"
#include "MicroStation/Main/mainHooks.h"
#include "MicroStation/Main/mainInternal.h"
#include "MicroStation/Main/mainLinks.h"
#include "MicroStation/Main/mainTexts.h"
#include "MicroStation/Main/mainUtility.h"
#include "MicroStation/Main/menu.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/standardsSetup.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/app/AppLoader.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dgn/mdlModelRef.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/input/Keyins.h"
#include "host/output/MessageCenter.h"
#include "host/system/SystemServices.h"
#include "host/ui/Clipboard.h"
#include "platform/rt_convert.h"
#include "platform/rt_format.h"
#include "platform/rt_guard.h"
#include "platform/rt_locale.h"
#include "platform/rt_string.h"
#include "platform/win/rt_files.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvList/qvList.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvStringAsList.h"

using qv::kError;

namespace {

using namespace mainInternal;

// The version MdlMain logs and registers with the host. main_setDefaultSettings packs the
// registered numbers one byte each, so 8, 0, 1, 80 become 0x08000150; a part above 255 would spill
// into its neighbour.
constexpr int kGeneration = 8, kMajor = 0, kMinor = 1, kBuild = 80;
constexpr unsigned kCmdUserManager = 0x03140500, kCmdStandardEmpty = 0x03250600, kCmdAutoLogin = 0x03140900,
                   kCmdUnblockWatermarks = 0x031e0d00, kCmdUpdateWatermarks = 0x031e0800,
                   kCmdReorderWindows = 0x03111a00, kCmdAutoStartToggle = 0x03090000;

// The supported element types copied into the settings at every start-up, in this order.
constexpr int32_t kSupportedTypes[MAINSETTINGS_SUPPORTED_TYPES] = {2,  35, 17, 7,  3,  4,  14, 12, 27, 16, 11,
                                                                   15, 6,  33, 37, 34, 23, 18, 19, 24, 105};

// The other editions of the product family (task name, display name).
struct Edition {
  char const* task;
  WCharCP display;
};
// The row order counts when several other editions are loaded: main_checkOtherEditions keeps the
// last match. A new row also needs an entry in kEditionTasks, which picks the rows by index.
constexpr Edition kEditions[] = {{"QVSTANDARDS", u"Quorvex Standards"},
                                 {"QVSTANDARDSLT", u"Quorvex Standards LT"},
                                 {"QVSTANDARDSPRO", u"Quorvex Standards Pro"},
                                 {"QVSTANDARDSSRV", u"Quorvex Standards Server"}};
char const* const kEditionTasks[] = {kEditions[0].task, kEditions[1].task, kEditions[2].task, kEditions[3].task,
                                     nullptr};

// Published to the host by address as "main_markerScale", so it must stay at namespace scope and
// outlive MdlMain.
double gMarkerScale = 1.0;
// The feature table editor's clipboard format (step 17).
uint32_t gFteClipboardFormat = 0;

// A batch start's report job makes its standard and feature source current for the run only:
// the client settings keep the workstation's own, as they were before the job was read, so that
// the next automatic log-in from the same client folder finds what it logged in with.
struct ClientSource {
  // Set when a batch start reads a report job. While it is false, main_saveSettingsFile writes the
  // log-in area as it stands, without swapping.
  bool held = false;
  // The buffers take their sizes from the log-in members themselves: std::swap on arrays needs the
  // same element type and length on both sides.
  char standard[sizeof gSettings.login.cStandardA] = {};
  char discipline[sizeof gSettings.login.Discipline] = {};
  char database[sizeof gSettings.login.cDatabaseNameA] = {};
  decltype(gSettings.login.Type) type = 0;
};
ClientSource gClientSource;

// Must run before reportJob_read, which may replace these members. The arrays are copied whole,
// terminator and tail included.
void holdClientSource() {
  auto const& login = gSettings.login;
  gClientSource.held = true;
  std::memcpy(gClientSource.standard, login.cStandardA, sizeof gClientSource.standard);
  std::memcpy(gClientSource.discipline, login.Discipline, sizeof gClientSource.discipline);
  std::memcpy(gClientSource.database, login.cDatabaseNameA, sizeof gClientSource.database);
  gClientSource.type = login.Type;
}

// Swaps the held source with the run's (twice: back as it was).
void swapClientSource() {
  // Four members are exchanged. The rest of the log-in area, such as User and AutoLogin, is not
  // held and reaches the settings file with whatever value it has at the time of the save.
  auto& login = gSettings.login;
  std::swap(gClientSource.standard, login.cStandardA);
  std::swap(gClientSource.discipline, login.Discipline);
  std::swap(gClientSource.database, login.cDatabaseNameA);
  std::swap(gClientSource.type, login.Type);
}

// The unload is queued, not done here: control returns to the caller, which has to skip the
// remaining start-up itself. MdlMain does that through giveWay.
void queueUnloadOf(char const* task) { mdlDialog_cmdNumberQueue(0, APPHOST_UnloadCommand, task, 0); }


// A failed read gives an empty text, so callers cannot tell an undefined variable from an empty
// one and treat both alike.
std::u16string configText(WCharCP name, size_t limit = 255) {
  WChar value[1024] = {};
  if (qvConfig_getStringExt(name, value, limit, u"") != 0) return {};
  return value;
}

WCharCP trueFalse(bool value) { return value ? u"True" : u"False"; }

// Compares as many characters as the prefix has, ignoring case: "-IJjob" starts with "-ij". A text
// shorter than the prefix does not match, because its terminator differs.
bool startsWithNoCase(WCharCP text, WCharCP prefix) {
  return rt_wcsnicmp(text, prefix, std::char_traits<char16_t>::length(prefix)) == 0;
}

// Step 13: the client installation. 0 go on, 1 unload scheduled, 0x8000 error (unloaded).
int checkClientInstall(unsigned* counter) {
  // The plug-in folder is filled by main_setDefaultSettings, so that routine has to run before
  // this check.
  std::u16string folder = rt::fromUtf8(gSettings.runtime.cPluginDirA);
  int status = serverConfig_checkForClientInstall(folder.c_str(), counter);
  main_logStep(counter, mainTexts::kUpdateCheck, status);
  if (status == kError) {
    main_logStep(counter, mainTexts::kClientInstallError);
    // The host goes on: the plug-in reports the error and unloads instead of ending the process.
    appHost_reportError(u"the client installation check failed");
    // The unload request does not end MdlMain. The error status returned below is what keeps it
    // from registering callbacks and queueing a login.
    mainHooks_unload(SYSTEM_TERMINATED_BY_APP);
  } else if (status == 1) {
    main_logStep(counter, mainTexts::kUnloadScheduled);
  }
  return status;
}

// Step 18: the server configuration files.
void readServerConfig(unsigned* counter) {
  WChar defaultPath[512] = {};
  serverSetup_getDefaultServerConfigFile(defaultPath, u"Global Configuration");
  // The default file is a fallback: a path already given by the configuration wins, and an empty
  // default defines nothing.
  if (!mdlSystem_isCfgVarDefined(u"_QUORVEX_CONFIG_FILE") && defaultPath[0])
    mdlSystem_defineCfgVar(u"_QUORVEX_CONFIG_FILE", defaultPath, ConfigurationVariableLevel::User);
  WChar configFile[256] = {};
  // Without a configuration file path the whole step ends here, so neither the version file nor
  // the update check is reached.
  if (qvConfig_getString(u"_QUORVEX_CONFIG_FILE", configFile, 255) != 0) return;
  main_logStep(counter, mainTexts::kConfigFileFrom, configFile);
  WChar versionFile[512] = {}, templateFile[512] = {};
  serverSetup_getDefaultServerConfigFile(versionFile, u"Version");
  main_logStep(counter, mainTexts::kVersionFileFrom, versionFile);
  serverSetup_getDefaultServerConfigFile(templateFile, u"Bentley_Platforms_Template");
  // A failed read merely leaves out the log line. The update check below runs in both cases.
  if (serverConfig_readAdminConfig(configFile, versionFile, templateFile, counter) == 0)
    main_logStep(counter, mainTexts::kConfigFileRead);
  main_logStep(counter, mainTexts::kCheckingUpdates);
  serverSetup_checkForUpdates(false, counter);
  main_logStep(counter, mainTexts::kUpdatesChecked);
}

// Step 19: the users file. True when there is none (the user manager is queued).
bool readUsers(unsigned* counter) {
  // Three outcomes: users read (false), a file that is there but unusable (false), and no file
  // (true). False therefore means that no first installation is under way, not that there are
  // users.
  main_logStep(counter, mainTexts::kReadingPasswords);
  if (users_readConfigDefinedPasswordFile() == 0) {
    // The list can still be null after a successful read; the log then shows 0 users.
    main_logStep(counter, mainTexts::kPasswordFileRead, users_getList() ? qvList_getSize(users_getList()) : 0);
    return false;
  }
  if (users_isUsersFileUnusable()) {
    // The file is there but gave no user: every log-in is refused; it starts no installation.
    main_logStep(counter, mainTexts::kPasswordFileUnusable, users_getUsersFilePath());
    return false;
  }
  main_logStep(counter, mainTexts::kNoPasswordFile);
  users_setList(nullptr);
  // The bit is added to the profile that main_setDefaultSettings has reset, so this must come
  // after it. Without a users file the session runs with the administrator privilege.
  gSettings.currentUser.ulPrivileges |= USERPRIV_Administrator;
  // A batch start shows no box; its failure is reported later by decideLogin.
  if (gSettings.runtime.bGraphicsActive) mdlDialog_openMessageBox(DIALOGID_MsgBox, mainTexts::kNoUsersBox, MessageBoxIconType_Information);
  users_setList(users_createList());
  queueFront(kCmdUserManager);
  return true;
}

// Step 20: the product's icons in MS_ICONRSCLIST.
void addIconResources() {
  std::u16string list = configText(u"MS_ICONRSCLIST", 4095);
  // The lower-case copies serve the search alone. The list written back is built from the
  // untouched text, so existing entries keep their spelling.
  std::u16string lower = list;
  for (auto& c : lower) c = static_cast<char16_t>(rt_towlower(c));
  std::u16string name = mainTexts::kIconRsc;
  for (auto& c : name) c = static_cast<char16_t>(rt_towlower(c));
  // Without this return, each start in a session whose list already names the icon file would
  // append it once more.
  if (lower.find(name) != std::u16string::npos) return;
  WChar entry[512] = {};
  rt_snwprintf(entry, 512, mainTexts::kIconRscValue, mainTexts::kIconRsc);
  std::u16string value = list + u";" + entry;
  mdlSystem_defineCfgVar(u"MS_ICONRSCLIST", value.c_str(), ConfigurationVariableLevel::Application);
}

// Step 23: the standards. True when there are none and no lock (the standard-empty command is
// queued).
bool countStandards(unsigned* counter, bool noUsers) {
  // Read unexpanded for the log lines; the folder that is really counted is expanded separately
  // below.
  std::u16string folder = configText(u"QUORVEX_STANDARDS_DIR", 1023);
  // With no users the standards are not counted, and the log shows 0 whatever the folder holds.
  // The false returned here does no harm because decideLogin tests noUsers first.
  if (noUsers) {
    main_logStep(counter, mainTexts::kStandardsFound, 0, folder.c_str());
    return false;
  }
  WChar expanded[1024] = {};
  // A variable that is missing or cannot be expanded counts as no standards, the same as an empty
  // folder.
  int count = qvConfig_getAndExpandN(expanded, u"QUORVEX_STANDARDS_DIR", 1023) == 0 ? standard_countInDir(expanded) : 0;
  if (count > 0) {
    main_logStep(counter, mainTexts::kStandardsFound, count, folder.c_str());
    return false;
  }
  std::string lock = firstToken(u"QUORVEX_LOCK_STANDARD_NAME");
  // A locked standard keeps the result false even with nothing counted, so decideLogin can still
  // reach queueAutoLogin, which takes over the lock and checks that its folder exists.
  if (!lock.empty()) {
    main_logStep(counter, mainTexts::kNoStandardsButLock, folder.c_str(), rt::fromUtf8(lock.c_str()).c_str());
    return false;
  }
  // Both names loaded from the settings file are dropped here, since no standard was found that
  // they could refer to.
  setText(gSettings.login.cStandardA, mainTexts::kUnnamed);
  setText(gSettings.login.Discipline, mainTexts::kUnnamed);
  queueFront(kCmdStandardEmpty);
  main_logStep(counter, mainTexts::kNoStandards, folder.c_str());
  return true;
}

// Step 25: the start-up job.
void readStartupJob(unsigned* counter) {
  // Filled by the "-ij" start argument, so main_readStartArguments must have run.
  if (!gSettings.runtime.cStartupJobA[0]) {
    main_logStep(counter, mainTexts::kNoJobs);
    return;
  }
  WChar user[512] = {}, workSet[512] = {}, ui[512] = {};
  // The workspace is looked up for the log alone; a failure is noted and the job is still handled.
  if (qvConfig_getCurrentMSWorkspace(user, workSet, ui, false) != 0) {
    main_logStep(counter, mainTexts::kWorkspaceError);
  } else {
    errorMsg_logInfoV(mainTexts::kWorkspaceInfo, workSet, user);
    main_logStep(counter, mainTexts::kWorkspaceLog, workSet, user);
  }
  std::u16string job = rt::fromUtf8(gSettings.runtime.cStartupJobA);
  size_t dot = job.find_last_of(u'.');
  // The extension is compared exactly, in lower case. A dot in a folder name does no harm:
  // "C:\a.b\job" gives "b\job", which is not a report job. Other jobs are only logged here.
  bool reportJob = dot != std::u16string::npos && job.substr(dot + 1) == u"repjob";
  if (reportJob) {
    main_logStep(counter, mainTexts::kReportJob, job.c_str());
    // Must come before the read below, or the held copy would already contain the job's values. A
    // graphical start holds nothing, so its later saves keep what the job set.
    if (!gSettings.runtime.bGraphicsActive) holdClientSource();
    // A job that cannot be read or has a wrong line is told and refused by the reader; the
    // log-in that follows does not run it (batchOutcome_jobRefused).
    (void)reportJob_read(job.c_str());
  } else {
    main_logStep(counter, mainTexts::kJobFile, job.c_str());
  }
}

// Step 26: the active user group.
void setActiveGroup(unsigned* counter) {
  std::u16string group = configText(u"_QUORVEX_USERS_CURRENT_GROUP", 1023);
  // Both are needed: groups allowed and a group named. The log line is the same whichever is
  // missing.
  if (!configOn(u"_QUORVEX_USERS_ALLOW_GROUPS") || group.empty()) {
    main_logStep(counter, mainTexts::kNoActiveGroup);
    return;
  }
  // A group is logged in through the same member as an individual, so a user name loaded from the
  // settings file takes precedence and the group is ignored.
  if (gSettings.login.User[0]) {
    main_logStep(counter, mainTexts::kLastLoginIndividual);
    return;
  }
  main_logStep(counter, mainTexts::kActiveGroup, group.c_str());
  std::u16string first = group;
  if (qvStringAsList_getCount(group.c_str(), u";", u"\"", false) > 1) {
    WCharCP entry = qvStringAsList_getEntryP(group.c_str(), u",;", u"\"", 0);
    first = entry ? entry : u"";
  }
  setText(gSettings.login.User, rt::toUtf8(first));
}

// A batch start with a start-up job cannot run it without a log-in: that is the run's failure.
// Without a job the batch session only runs its key-ins, and the log-in's absence is a note.
bool batchJob() { return !gSettings.runtime.bGraphicsActive && gSettings.runtime.cStartupJobA[0]; }
// With a batch job the missing login becomes the exit outcome BATCHEXIT_Login; in other starts it
// is just an information line.
void failLogin(WCharCP text) {
  if (batchJob())
    batchOutcome_fail(BATCHEXIT_Login, text);
  else
    errorMsg_logInfo(text);
}

// Step 28: the locks and the automatic login.
void queueAutoLogin(unsigned* counter) {
  // Each lock is the first token of its variable; an empty token means no lock, and the choice
  // from the settings stays.
  std::string disciplineLock = firstToken(u"QUORVEX_LOCK_DISCIPLINE_NAME");
  std::string standardLock = firstToken(u"QUORVEX_LOCK_STANDARD_NAME");
  if (!standardLock.empty()) {
    setText(gSettings.login.cStandardA, standardLock);
    // main_setDefaultSettings defined this variable from the saved standard. It has to be defined
    // again here, or it would go on naming the old one after the lock replaced it.
    mdlSystem_defineCfgVar(u"QUORVEX_STANDARD_NAME", rt::fromUtf8(standardLock.c_str()).c_str(), ConfigurationVariableLevel::Application);
    std::u16string disciplines = configText(u"_QUORVEX_DISCIPLINES_DIR");
    main_logStep(counter, mainTexts::kStandardLocked, rt::fromUtf8(standardLock.c_str()).c_str(), disciplines.c_str());
  } else {
    main_logStep(counter, mainTexts::kStandardFree);
  }
  if (!disciplineLock.empty()) {
    // Tested before the next line fills the member; the other way round it would never be empty. A
    // discipline that was already chosen keeps its log-in type.
    if (!gSettings.login.Discipline[0]) gSettings.login.Type = LOGINTYPE_Native;
    setText(gSettings.login.Discipline, disciplineLock);
    main_logStep(counter, mainTexts::kDisciplineLocked, rt::fromUtf8(disciplineLock.c_str()).c_str());
  } else {
    main_logStep(counter, mainTexts::kDisciplineFree);
  }
  std::u16string standard = rt::fromUtf8(gSettings.login.cStandardA);
  // Without the standard's folder nothing is queued. For a batch job that is the run's failure;
  // otherwise a log line is all that remains.
  if (!standard_dirExists(gSettings.login.cStandardA)) {
    main_logStep(counter, mainTexts::kStandardMissing, standard.c_str());
    if (batchJob()) batchOutcome_failV(BATCHEXIT_Login, mainTexts::kBatchStandardMissing, standard.c_str());
    return;
  }
  std::u16string standards = configText(u"QUORVEX_STANDARDS_DIR", 1023);
  main_logStep(counter, mainTexts::kStandardLocated, standard.c_str(), standards.c_str());
  std::u16string discipline = rt::fromUtf8(gSettings.login.Discipline);
  // For a native log-in the discipline must exist as a folder. For other types just the database
  // name is logged, and nothing is checked at this point.
  if (gSettings.login.Type == LOGINTYPE_Native) {
    std::u16string disciplines = configText(u"_QUORVEX_DISCIPLINES_DIR", 1023);
    WChar folder[1024] = {};
    // The discipline is located only when its folder exists; otherwise nothing is queued.
    if (disciplines_getActiveDir(folder, disciplines.c_str(), discipline.c_str()) != 0 || !qvFile_dirExists(folder)) {
      main_logStep(counter, mainTexts::kDisciplineMissing, discipline.c_str(), disciplines.c_str());
      if (batchJob())
        batchOutcome_failV(BATCHEXIT_Login, mainTexts::kBatchDisciplineMissing, discipline.c_str(),
                           disciplines.c_str());
      return;
    }
    main_logStep(counter, mainTexts::kDisciplineLocated, discipline.c_str());
  } else {
    main_logStep(counter, mainTexts::kDatabaseAutoLogin, rt::fromUtf8(gSettings.login.cDatabaseNameA).c_str());
  }
  // Reached once the standard's folder exists and, for a native log-in, the discipline's folder
  // too.
  queueFront(kCmdAutoLogin);
}

// Steps 27 and 28: whether and how the login is queued.
void decideLogin(unsigned* counter, bool noUsers, bool noStandards) {
  bool graphics = gSettings.runtime.bGraphicsActive;
  // Tested first because countStandards returns false without counting when there are no users;
  // noStandards says nothing in that case.
  if (noUsers) {
    main_logStep(counter, mainTexts::kNoUsersYet);
    if (!graphics) failLogin(mainTexts::kBatchNeedsAutoLogin);
    return;
  }
  // A graphical start queues no login here because countStandards has already queued the
  // standard-empty command. A batch start has nobody to answer that, so it is reported as a failed
  // login.
  if (noStandards) {
    if (!graphics) {
      main_logStep(counter, mainTexts::kSkippingLogin);
      failLogin(mainTexts::kBatchNeedsAutoLogin);
    } else if (gSettings.login.AutoLogin) {
      main_logStep(counter, mainTexts::kAutoLoginWaiting);
    }
    return;
  }
  // AutoLogin decides for graphical starts alone: a batch start tries the automatic login even
  // when it is off. A graphical start with it off leaves without queueing anything.
  if (gSettings.login.AutoLogin || !graphics) queueAutoLogin(counter);
}

}  // namespace

extern "C" {

// Gives 0 until MdlMain has registered the format, and stays 0 when the start-up ends early.
QV_EXPORT uint32_t main_getFteClipboardFormat(void) { return gFteClipboardFormat; }

QV_EXPORT void dlmPassword(char* out) {
  // Twelve characters and the terminator make 13 bytes, all of which are copied, so the caller's
  // buffer must hold at least 13. A null pointer is ignored.
  static constexpr char kHandshake[13] = "qvx8-0180-hs";
  if (out) std::memcpy(out, kHandshake, sizeof kHandshake);
}

// The array is static and closed by nullptr, so a caller walks it to the end without a count and
// frees nothing.
QV_EXPORT char const* const* main_otherEditionTasksForTests(void) { return kEditionTasks; }

// The counter also chooses how a missing file is judged: with one it is logged and returned as an
// error, with nullptr it counts as success. A file that is there but cannot be read is an error
// either way.
QV_EXPORT int main_loadSettingsFile(unsigned* counter) {
  return rt::guarded(kError, [&]() -> int {
    WChar path[256] = {};
    if (int status = main_locateSettingsXmlFile(path); status != 0) return status;
    if (rt_waccess(path, 0) == 0) {
      if (main_readSettingsXml(path)) return 0;
      if (counter) main_logStep(counter, mainTexts::kSettingsFileError);
      return kError;
    }
    if (!counter) return 0;
    std::string shortPath = rt::toLocale(path).substr(0, 256);
    main_logStep(counter, mainTexts::kSettingsFileMissing, shortPath.c_str());
    return kError;
  });
}

QV_EXPORT int main_saveSettingsFile(void) {
  return rt::guarded(kError, [&]() -> int {
    WChar path[256] = {};
    if (main_locateSettingsXmlFile(path) != 0) return kError;
    // Asked before anything is written, because clearing the dummy password depends on a user
    // being logged in without the store privilege.
    bool loggedIn = loginDialog_loggedIn();
    if (loggedIn && !(gSettings.currentUser.ulPrivileges & USERPRIV_StorePassword)) {
      // The settings never hold a password verifier; the shown dummy is cleared with the rest.
      std::memset(gSettings.login.DummyPassword, 0, sizeof gSettings.login.DummyPassword);
    }
    // Comes after the clearing above, so the dummy password is gone from the record even when the
    // save is refused.
    if (users_isSaveSettingsBlocked()) return kError;
    // If the workstation uses standard A and the job set B, the file receives A and the run goes
    // on with B. The second swap stands before the result is tested, so a failed write also
    // restores the run's values.
    if (gClientSource.held) swapClientSource();
    const bool written = main_writeSettingsXml(path);
    if (gClientSource.held) swapClientSource();
    if (written) return 0;
    comLog_warnUnwritable(COMLOG_FOLDER_Settings, path);
    return kError;
  });
}

QV_EXPORT int main_setDefaultSettings(WCharCP loadPath, unsigned* counter) {
  return rt::guarded<int>(kError, [&] {
    // The record owns its heap texts. They must be freed before the memset, which wipes the
    // pointers to them.
    mainSettings_freeHeapTexts(&gSettings);
    std::memset(static_cast<void*>(&gSettings), 0, sizeof gSettings);
    main_logStep(counter, mainTexts::kSettingDefaults);
    setText(gSettings.runtime.cTaskIdA, mdlSystem_getCurrTaskID() ? mdlSystem_getCurrTaskID() : "");
    VersionNumbers app{}, host{};
    mdlSystem_getMdlAppVersionNumber(mdlSystem_getCurrMdlDesc(), &app);
    mdlVersion_getVersionNumbers(&host);
    gSettings.runtime.iAppVersion = (app.generation << 24) | (app.major << 16) | (app.minor << 8) | app.build;
    gSettings.runtime.iHostVersion = (host.generation << 24) | (host.major << 16) | (host.minor << 8) | host.build;
    gSettings.runtime.bWindows8 = qvSystem_isWin8OrLater();
    gSettings.runtime.bWindows10 = qvSystem_isWin10OrLater();
    gSettings.runtime.bWindows11 = qvSystem_isWin11OrLater();
    qvConfig_getWorkspaceName(gSettings.runtime.cWorkspaceName);
    qvConfig_getWorkSetName(gSettings.runtime.cWorkSetName);
    main_logStep(counter, mainTexts::kCurrentWorkspace, gSettings.runtime.cWorkspaceName, gSettings.runtime.cWorkSetName);
    std::u16string path = loadPath ? loadPath : u"";
    size_t slash = path.find_last_of(u"/\\");
    // The closing slash stays in the folder: "C:\qv\a.ma" gives "C:\qv\". A path without a slash
    // gives an empty folder.
    setText(gSettings.runtime.cPluginDirA, rt::toUtf8(slash == std::u16string::npos ? u"" : path.substr(0, slash + 1)));
    setText(gSettings.runtime.cPluginPathA, rt::toUtf8(path));
    // The order from here on matters: table defaults first, then the settings file over them, then
    // the configuration variables. Moving the defaults later would wipe what was loaded.
    mainSettings_setTableDefaults(&gSettings);
    std::memcpy(gSettings.runtime.iSupportedTypesA, kSupportedTypes, sizeof kSupportedTypes);
    setText(gSettings.runtime.cTaskIdA, mdlSystem_getCurrTaskID() ? mdlSystem_getCurrTaskID() : "");
    // The colour palette the product's lists and dialogs draw in; none without a colour table.
    static FEATURELISTBOX_PALETTE palette;
    // The palette is static because its address is handed over and must outlive this call; nullptr
    // is passed when it could not be made.
    featureListBox_setPalette(featureListBox_makePalette(&palette, nullptr) == 0 ? &palette : nullptr);
    // A missing or unreadable file does not stop the start: it is logged and the defaults stay in
    // force.
    if (main_loadSettingsFile(counter) != 0) main_logStep(counter, mainTexts::kDefaultsFailed);
    comConfig_getVariables(&gSettings);
    mainSettings_resetRunTimeMembers(&gSettings);
    setText(gSettings.runtime.cProductNameA, rt::toUtf8(mainTexts::kProductName));
    if (!gSettings.login.cStandardA[0]) setText(gSettings.login.cStandardA, mainTexts::kUnnamed);
    // Defined after the settings file was read and an empty name replaced, so the variable carries
    // the saved standard or the unnamed one, never an empty text.
    mdlSystem_defineCfgVar(u"QUORVEX_STANDARD_NAME", rt::fromUtf8(gSettings.login.cStandardA).c_str(),
                           ConfigurationVariableLevel::Application);
    return 0;
  });
}

// Must follow main_setDefaultSettings, which zeroes the whole record and would wipe the mode and
// the job set here.
QV_EXPORT int main_readStartArguments(int argc, WCharCP argv[]) {
  return rt::guarded<int>(kError, [&] {
    gSettings.runtime.bGraphicsActive = 1;
    gSettings.runtime.cStartupJobA[0] = 0;
    // Drops a source held by an earlier call, so that a save does not swap in stale values.
    gClientSource = {};
    // A batch start is told by argument 1 also when no further argument follows (a start with two
    // arguments would otherwise run a non-graphical start as a graphical one).
    if (argv && argc > 1 && argv[1] && std::u16string_view(argv[1]) == u"MS_INITAPPS") gSettings.runtime.bGraphicsActive = 0;
    if (argv && argc > 2) {
      // Certifying is off unless this command line asks for it, whatever the settings file said.
      // With no arguments beyond the second the loaded value stays.
      gSettings.dialog.report.iCertify = 0;
      for (int i = 2; i < argc; ++i) {
        WCharCP arg = argv[i];
        if (!arg || !*arg) continue;
        if (startsWithNoCase(arg, u"-ij")) {
          // The value follows the switch without a space: "-ijC:\jobs\a.repjob" gives
          // "C:\jobs\a.repjob". If the switch is repeated, the last one wins.
          setText(gSettings.runtime.cStartupJobA, rt::toUtf8(arg + 3));
        } else if (startsWithNoCase(arg, u"-icertify")) {
          gSettings.dialog.report.iCertify = 1;
        } else if (startsWithNoCase(arg, u"-il")) {
          mdlSystem_defineCfgVar(u"QUORVEX_LOG_FILE", arg + 3, ConfigurationVariableLevel::User);
        } else {
          WChar found[1024] = {};
          // An argument that is none of the switches is taken as a design file; one that cannot be
          // found is skipped silently.
          if (qvFile_find(found, arg, nullptr, nullptr) != 0) continue;
          std::u16string file = found;
          size_t slash = file.find_last_of(u"/\\");
          std::u16string base = slash == std::u16string::npos ? file : file.substr(slash + 1);
          // The host's own program name can stand among the arguments; it exists as a file, so
          // without this test it would be opened as a drawing.
          if (rt_wcsicmp(base.c_str(), u"MicroStation.exe") == 0) continue;
          mdlSystem_newDesignFile(found);
        }
      }
    }
    gSettings.runtime.bBatchActive = !gSettings.runtime.bGraphicsActive;
    mainSettings_publishMode();
    return 0;
  });
}

// kError tells MdlMain that this edition gives way and must skip the rest of its start-up; 0 means
// it goes on, alone or after queueing the other's unload.
QV_EXPORT int main_checkOtherEditions(void) {
  return rt::guarded<int>(kError, [&]() -> int {
    Edition const* other = nullptr;
    CharCP self = mdlSystem_getCurrTaskID();
    // There is no break, so the last loaded edition in the table is the one dealt with. Task names
    // are compared without regard to case, so this edition does not find itself.
    for (Edition const& e : kEditions)
      if ((!self || rt_stricmp(self, e.task) != 0) && mdlSystem_findMdlDesc(e.task)) other = &e;
    if (!other) return 0;
    // A batch start asks nothing: it goes straight to unloading the other edition and keeps
    // running.
    if (gSettings.runtime.bGraphicsActive) {
      int radio = 0, toggle = 0;
      WChar text[512] = {};
      rt_snwprintf(text, 512, mainTexts::kLaunchText, mainTexts::kProductName);
      int action = qvDialogMsgBox_radioOKCancel(&radio, &toggle, mainTexts::kLaunchTitle, text, mainTexts::kProductName,
                                                other->display, nullptr, nullptr, mainTexts::kLaunchToggle, -1304);
      // Cancelling the question gives way as well, but leaves the start-up configuration
      // untouched.
      if (action != ACTIONBUTTON_OK) {
        queueUnloadOf(self);
        return kError;
      }
      // The second choice is the other edition. With the toggle set, this edition's start-up file
      // and variables are removed too, before it unloads.
      if (radio == 1) {
        queueUnloadOf(self);
        if (toggle) {
          WChar folder[512] = {};
          qvConfig_expandN(folder, mainTexts::kStartupCfgFolder, 511);
          WChar name[128] = {};
          rt_snwprintf(name, 128, mainTexts::kStartupCfgName, mainTexts::kProductName);
          std::u16string file = std::u16string(folder) + name + u".cfg";
          rt_wremove(file.c_str());
          menu_removeStartupVars();
        }
        return kError;
      }
      // Sent before the unload below is queued, because the command is addressed to the other
      // edition's task, which must still be loaded to take it.
      if (toggle) mdlInput_sendCommand(mainCommandNumber(kCmdAutoStartToggle), u"QUIET", other->task);
    }
    queueUnloadOf(other->task);
    return 0;
  });
}

QV_EXPORT void MdlMain(int argc, WCharCP argv[]) {
  rt::guarded([&] {
    // The areas' links first: everything after may reach an area above through them.
    mainLinks_handOver();
    // One counter for the whole log: it is handed on by address, so lines written inside the
    // called routines continue the same numbering.
    unsigned counter = 1;
    comLog_begin(mainTexts::kStartupLog, 1);
    rt_initLocale();
    WCharCP loadPath = argc > 0 && argv && argv[0] ? argv[0] : u"";
    comLog_print(true, 1, mainTexts::kCompiledVersion, kGeneration, kMajor, kMinor, kBuild, loadPath);
    int level = 0;
    // Read straight from the configuration because the settings record is not filled until
    // main_setDefaultSettings runs.
    qvConfig_getInteger(u"_QUORVEX_LOG_FILE_DEBUGLEVEL", &level);
    comLog_print(true, 1, mainTexts::kLogLevel, level);
    WChar expanded[2048] = {};
    if (qvConfig_expandN(expanded, u"$(MS_MDLAPPS)", 2047) == 0) comLog_print(true, 1, mainTexts::kMdlApps, expanded);
    if (qvConfig_expandN(expanded, u"$(MS_MDL)", 2047) == 0) comLog_print(true, 1, mainTexts::kMdl, expanded);
    VersionNumbers version{kGeneration, kMajor, kMinor, kBuild};
    // Must precede main_setDefaultSettings, which asks the host for this number to fill
    // iAppVersion.
    mdlSystem_setMdlAppVersionNumber(mdlSystem_getCurrMdlDesc(), &version);

    // Steps 6 to 10: resources, command table, published variables, hooks and commands.
    MdlAppInfo info{};
    mdlSystem_getMdlAppInfo(mdlSystem_getCurrMdlDesc(), &info);
    WCharCP rscPath = info.resourcePath ? info.resourcePath : u"";
    RscFileHandle rsc = nullptr;
    int status = mdlResource_openFile(&rsc, rscPath, RSC_READWRITE);
    if (status != 0) {
      comLog_print(true, 1, mainTexts::kRscReadOnly, status);
      // Second attempt for a resource file that cannot be opened for writing, for example in a
      // protected folder; read-only access is enough to go on.
      status = mdlResource_openFile(&rsc, rscPath, RSC_READONLY);
      if (status != 0) {
        comLog_print(true, 1, mainTexts::kRscFailed, status);
        mdlOutput_error(mainTexts::kRscFailedHost);
        mdlOutput_messageCenter(OUTPUT_MESSAGE_Error, mainTexts::kUnloaded, nullptr, OUTPUT_ALERT_None);
        appHost_reportError(mainTexts::kRscFailedHost);
        mainHooks_unload(SYSTEM_TERMINATED_BY_APP);
      }
    }
    if (status == 0) mainUtility_setResourceHandle(rsc);
    // The handle is cut to its low 31 bits to be logged as a non-negative int; the number
    // identifies nothing and is not used again.
    main_logStep(&counter, mainTexts::kRscOpen, static_cast<int>(reinterpret_cast<uintptr_t>(rsc) & 0x7fffffff));
    mdlParse_loadCommandTable(rsc, rt::toUtf8(mainTexts::kCommandTableName).c_str());
    main_logStep(&counter, mainTexts::kCommandTableLoaded);
    CExprSet* set = mdlCExpression_initializeSet(0, 0, false);
    if (!set) {
      main_logStep(&counter, mainTexts::kCexpressionFailed, kError);
      queueUnloadOf(mdlSystem_getCurrTaskID());
    }
    // "symbologyDialog": the record the change-criteria dialog edits, with its structure type.
    conformChangeCriteria_publish();
    mainSettings_publish();
    mdlDialog_publishBasicVariable(set, CEXPR_TYPE_DOUBLE, "main_markerScale", &gMarkerScale);
    mainHooks_publishHooks();
    mainUtility_publishCommands();
    draftCmd_addHostKeyins();
    dqmDraft_addHostKeyins();
    main_logStep(&counter, mainTexts::kPublished);

    // Steps 11 to 14.
    main_setDefaultSettings(loadPath, &counter);
    main_readStartArguments(argc, argv);
    main_logStep(&counter, mainTexts::kDefaultsApplied);
    int install = checkClientInstall(&counter);
    bool giveWay = main_checkOtherEditions() == kError;
    // The gate for everything that hooks into the host or queues work. Skipping it leads straight
    // to the closing log line and comLog_end.
    if (install != kError && install != 1 && !giveWay) {
      // Steps 15 to 17.
      main_logStep(&counter, mainTexts::kSettingHooks);
      if (!gSettings.runtime.bGraphicsActive) {
        main_logStep(&counter, mainTexts::kNonGraphical);
        errorMsg_logInfoV(mainTexts::kBatchLogCreated, mainTexts::kVersionText);
      }
      mainHooks_registerCallbacks();
      mainUtility_setFenceHookEnabled(1);
      gFteClipboardFormat = mdlClipboard_registerFormat(mainTexts::kFteClipboardFormat);
      // Steps 18 to 30.
      readServerConfig(&counter);
      bool noUsers = readUsers(&counter);
      addIconResources();
      char menuFile[512] = {}, templateFile[256] = {};
      adminMenuFile_getPath(menuFile, templateFile, "QUORVEX_MENU_FILE");
      // Either the saved AutoLogin stands, or the configured default overwrites it. This has to
      // follow the reading of the settings and the server configuration, and come before
      // decideLogin uses the value.
      if (configOn(u"_QUORVEX_AUTOLOGIN_USERDEFINED")) {
        main_logStep(&counter, mainTexts::kAutoLoginUserDefined, trueFalse(gSettings.login.AutoLogin));
      } else {
        gSettings.login.AutoLogin = configOn(u"_QUORVEX_AUTOLOGIN_DEFAULTVALUE") ? 1 : 0;
        main_logStep(&counter, mainTexts::kAutoLoginLocked, trueFalse(gSettings.login.AutoLogin));
      }
      bool noStandards = countStandards(&counter, noUsers);
      main_logStep(&counter, mainTexts::kOdbcInit);
      main_logStep(&counter, mainTexts::kOdbcDone);
      // Before the group and the login decision, because a report job can change the log-in
      // members that both of them read.
      readStartupJob(&counter);
      setActiveGroup(&counter);
      decideLogin(&counter, noUsers, noStandards);
      main_logStep(&counter, mainTexts::kActiveScale, gSettings.tools.ToolsDrawingScale.ActiveScale);
      // The block is set at once, while its removal is queued below, so it lasts until the host
      // works through its queue.
      mainHooks_setBlockUpdateWatermarksFromHooks(true);
      queueFront(kCmdUnblockWatermarks);
      queueFront(kCmdUpdateWatermarks);
      if (configOn(u"_QUORVEX_TOOLS_REORDERALLWINDOWS")) {
        main_logStep(&counter, mainTexts::kReorderWindows);
        queueFront(kCmdReorderWindows);
      } else {
        main_logStep(&counter, mainTexts::kSkipReorder);
      }
      main_logStep(&counter, mainTexts::kQueueingUpdates);
    }
    main_logStep(&counter, mainTexts::kCompleted, kGeneration, kMajor, kMinor, kBuild);
    comLog_end(mainTexts::kStartupLog, 1);
  });
}

}  // extern "C"
