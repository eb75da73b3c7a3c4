// adminKeyins: the administration key-ins (see adminKeyins.h). The client version upgrade asks
// the host which configuration file defines _QUORVEX_CLIENT_VERSION (the definitions the host
// traces to their file) and rewrites the variable there, at the level of that file.
#include "MicroStation/Admin/adminKeyins.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "MicroStation/Admin/adminDialog.h"
#include "MicroStation/Admin/adminInternal.h"
#include "MicroStation/Admin/adminTexts.h"
#include "MicroStation/File/fileDict.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Common/mainSettingsXml.h"
#include "MicroStation/Server/disciplineAdmin.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/serverConnect.h"
#include "MicroStation/Users/users.h"
#include "MicroStation/Users/usersDialog.h"
#include "MicroStation/Users/usersFile.h"
#include "MicroStation/Users/usersLogin.h"
#include "MicroStation/Users/usersMessages.h"
#include "MicroStation/Users/usersPassword.h"
#include "com/comLog.h"
#include "errorMsg/errorMsg.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/win/win_library.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"

using qv::kError;

namespace {

using Level = ConfigurationVariableLevel;

using namespace adminImpl;

// The arguments go on to comLog_print as they are, so they must fit the placeholders of the
// format. Strings are therefore passed as c_str() and not as string objects.
template <typename... Args>
void logLine(WCharCP format, Args... args) {
  comLog_print(true, 1, format, args...);
}

// A text with its configuration references expanded; empty when it cannot be.
std::u16string expand(WCharCP value, size_t limit = 512) {
  // The extra character leaves room for the terminating zero when the expansion fills the whole
  // limit. The string is then shortened to the real length, as it would otherwise carry the
  // padding into comparisons and command lines.
  std::u16string out(limit + 1, u'\0');
  if (qvConfig_expandN(out.data(), value, limit) != 0) return {};
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

std::u16string fullName() { return rt::fromLocale(gSettings.currentUser.cFullNameA); }

// The product's current configuration variables in a new temporary ".cfg" file; empty on failure.
std::u16string writeProductVariables(WCharCP include, WCharCP exclude = nullptr) {
  // The file stays on disk when this returns, because the viewer or editor is given its name and
  // reads it afterwards. Callers must test for an empty result before they start anything.
  WChar path[1024] = {};
  if (qvFile_getTemporaryFilename(path, nullptr, adminText::kConfigExtension) != 0) return {};
  if (qvConfig_outputSubset(path, include, exclude, QVSTRING_WILDCARD_Alternatives, false, false, false) != 0) return {};
  return path;
}

// The Preferences program with a configuration file (and, for the defaults, the current one).
void queuePreferences(unsigned command, const std::u16string& file, bool withCurrent) {
  // If the program's path cannot be expanded, nothing is queued and the user sees no message from
  // here.
  const std::u16string program = expand(adminText::kPreferencesProgram, 256);
  if (program.empty()) return;
  // The switch and the file are joined before quoting, so that they reach the program as one
  // argument even when the path contains blanks. With withCurrent the same file is passed both as
  // the default and as the current one.
  const std::u16string def = std::u16string(adminText::kArgDefault) + file;
  const std::u16string user = std::u16string(adminText::kArgUser) + fullName();
  if (withCurrent)
    queue(command, admin_commandLine({program, def, std::u16string(adminText::kArgCurrent) + file, user}));
  else
    queue(command, admin_commandLine({program, def, user}));
}

// The preferences dialog library (client's, else server's) shows the file and waits; false
// when no library could be loaded or it lacks the viewer, so the caller starts the program.
bool showInPreferencesLibrary(const std::u16string& file) {
  using ShowDialogEx = int (*)(void* parent, const char16_t* file, int flags, const char16_t* user);
  // The next library is tried when a path does not expand, when loading fails or when the function
  // is absent. The server's library therefore serves only when the client's cannot show the file.
  for (WCharCP name : {adminText::kPreferencesClientDll, adminText::kPreferencesServerDll}) {
    const std::u16string path = expand(name, 256);
    if (path.empty()) continue;
    void* library = win_loadLibrary(path.c_str());
    if (!library) continue;
    // The cast is not checked by the compiler: ShowDialogEx must agree with the exported function
    // in its parameters and result.
    auto show = reinterpret_cast<ShowDialogEx>(win_getProcAddress(library, "nlPreferences_showDialogEx"));
    if (show) show(nullptr, file.c_str(), 0, fullName().c_str());  // the host has no native main window
    // The library is released right after the call, so the dialog must have finished by then.
    // Below, show is merely tested against null and no longer called. The dialog's own result is
    // not looked at, so a shown dialog counts as success.
    win_freeLibrary(library);
    if (show) return true;
  }
  return false;
}

int levelNumber(Level level) { return static_cast<int>(level); }

// What offerUpdate needs for one place of definition: the labels of the first two choices, the
// word used in the log, and the level at which the session's variable is set after a successful
// rewrite. The question is a format, which the caller fills in and passes separately.
struct UpgradeKind {
  WCharCP question, update, edit, kind;
  Level defineAt;
};

// Rewrites the variable in the file, asking to retry on failure. True when rewritten.
bool rewrite(const std::u16string& file, const std::u16string& version, WCharCP kind) {
  // The loop ends with a successful rewrite or with any answer other than OK. Each failure is
  // logged before the question, so repeated attempts leave one line each.
  for (;;) {
    if (mdlSystem_rewriteCfgVarFile(file.c_str(), adminText::kClientVersionVariable, version.c_str()) == 0) {
      logLine(adminText::kLogRewriteDone, kind, file.c_str(), version.c_str());
      return true;
    }
    logLine(adminText::kLogRewriteFailed, kind, version.c_str(), file.c_str());
    if (box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Question, adminText::kRewriteRetry, file.c_str()) != ACTIONBUTTON_OK)
      return false;
  }
}

// Asks what to do with the file that sets the variable and does it.
void offerUpdate(const UpgradeKind& k, const std::u16string& file, const std::u16string& version,
                 const std::u16string& question) {
  // The choice starts at the first option: 0 rewrites the file, 1 opens it for editing, and any
  // other value opens its folder.
  int choice = 0, toggle = 0;
  if (qvDialogMsgBox_radioOKCancel(&choice, &toggle, adminText::kFileOptionsTitle, question.c_str(), k.update,
                                   k.edit, adminText::kExplorerChoice, nullptr, nullptr, 0) != ACTIONBUTTON_OK) {
    logLine(adminText::kLogUpgradeCancelled, version.c_str());
    return;
  }
  auto& s = gSettings.adminState;
  if (choice == 0) {
    // The session's variable follows only when the file was really rewritten. Otherwise the
    // session would show a version that is lost at the next start, when the file is read again.
    if (rewrite(file, version, k.kind))
      mdlSystem_defineCfgVar(adminText::kClientVersionVariable, version.c_str(), k.defineAt);
  } else if (choice == 1) {
    // The user now edits the file by hand and the outcome is unknown here. The variable therefore
    // keeps its value, and the pending flag records that a manual update is outstanding.
    queue(ADMIN_CMD_RunProgram, quoted(file));
    s.bManualClientUpdatePending = 1;
    logLine(adminText::kLogUpgradeManual, version.c_str());
  } else {
    // The folder command takes the bare path, whereas the run command above needs it quoted as one
    // word of a command line.
    queue(ADMIN_CMD_OpenFolder, file);
    s.bManualClientUpdatePending = 1;
    logLine(adminText::kLogUpgradeExplorer, version.c_str());
  }
}

// Texts put into a format by the host's wide string; texts not given read as empty.
std::u16string format(WCharCP fmt, WCharCP a, WCharCP b = u"", WCharCP c = u"", WCharCP d = u"") {
  WString out;
  // All four texts are always passed and the format uses as many as it has placeholders for. It
  // may hold string placeholders only, as every argument is a wide string.
  out.Sprintf(fmt, a, b, c, d);
  return out.str();
}

// First the level of the variable selects the file expected to set it and the matching texts. Then
// the file that really defines it is compared with that one. Depending on the result the user is
// offered the update, the client configuration file is rewritten directly, or a warning asks for a
// manual change.
void upgradeClientVersion(const std::u16string& version) {
  WCharCP name = adminText::kClientVersionVariable;
  Level level = Level::System;
  // A variable that is undefined or stands at a level below 2 is simply defined for the session at
  // the application level. No file is touched and no question is asked.
  if (mdlSystem_getCfgVarLevel(&level, name) != 0 || levelNumber(level) < 2) {
    mdlSystem_defineCfgVar(name, version.c_str(), Level::Application);
    return;
  }
  logLine(adminText::kLogVersionLevel, levelNumber(level));
  // The name serves the messages only, so a level without a name becomes an empty text instead of
  // a null in the format.
  const std::u16string levelName = qvConfig_getConfigLevelName(level) ? qvConfig_getConfigLevelName(level) : u"";
  std::u16string file;
  UpgradeKind kind{};
  if (level == Level::WorkSpace) {
    WChar pcf[258] = {};
    // Without a workspace file there is nothing to compare with, and the upgrade ends here without
    // a message.
    if (qvConfig_getString(u"_USTN_WORKSPACECFG", pcf, 257) != 0) return;
    file = pcf;
    kind = {adminText::kProjectLevelQuestion, adminText::kProjectUpdate, adminText::kProjectEdit, adminText::kKindProject, Level::WorkSpace};
  } else if (level == Level::User) {
    WChar ucf[258] = {};
    // Unlike in the workspace case, a failed lookup does not end the upgrade: the file that really
    // defines the variable decides further down.
    qvConfig_getString(u"_USTN_USERCFG", ucf, 257);
    file = ucf;
    kind = {adminText::kUserLevelQuestion, adminText::kUserUpdate, adminText::kUserEdit, adminText::kKindUser, Level::User};
  } else if (level == Level::Organisation) {
    // The file name follows the variable directly, so the value of _USTN_SITE must end with a path
    // separator.
    file = expand(u"$(_USTN_SITE)standards.cfg");
    kind = {adminText::kSiteLevelQuestion, adminText::kSiteUpdate, adminText::kSiteEdit, adminText::kKindSite, Level::Organisation};
  } else {
    // The remaining levels have no file of their own that could be offered here, so the user is
    // told to change the variable by hand and the pending flag is set.
    logLine(adminText::kLogManualUpgrade, version.c_str());
    gSettings.adminState.bManualClientUpdatePending = 1;
    box(DIALOGID_MsgBox, MessageBoxIconType_Warning, adminText::kManualLevelWarning, name, levelName.c_str());
    return;
  }
  // The level alone does not prove which file set the variable, since one configuration file can
  // include another. The answer found here decides whether the level's own file may be rewritten.
  const std::u16string defining = serverConfig_fileDefining(name);
  if (serverConfig_samePath(defining, file)) {
    offerUpdate(kind, file, version, format(kind.question, name, file.c_str()));
    return;
  }
  // The variable has a level but no file could be traced, so there is nothing to rewrite and the
  // manual way remains.
  if (defining.empty()) {
    logLine(adminText::kLogManualUpgrade, version.c_str());
    gSettings.adminState.bManualClientUpdatePending = 1;
    box(DIALOGID_MsgBox, MessageBoxIconType_Warning, adminText::kManualLevelWarning, name, levelName.c_str());
    return;
  }
  // Set in another file than the level's own one (for the site level, any of its .cfg files).
  WChar client[1024] = {};
  admin_getClientConfigFile(client);
  // The client configuration file is rewritten without offering the choices; a question comes up
  // only if the rewrite fails. The session's variable is then set at the user level, whatever
  // level it had before.
  if (serverConfig_samePath(defining, client)) {
    if (rewrite(defining, version, adminText::kKindExternal)) {
      logLine(adminText::kLogClientConfigUpdated, defining.c_str(), version.c_str(), levelNumber(level));
      mdlSystem_defineCfgVar(name, version.c_str(), Level::User);
    }
    return;
  }
  // Any other file gets the full choice, as in the level cases, but with texts that name both the
  // level and the file. The variable is likewise set at the user level afterwards.
  const UpgradeKind external{adminText::kExternalQuestion, adminText::kExternalUpdate, adminText::kExternalEdit,
                             adminText::kKindExternal, Level::User};
  offerUpdate(external, defining, version,
              format(adminText::kExternalQuestion, name, levelName.c_str(), defining.c_str(), levelName.c_str()));
}

// With the configuration dialog (47) open: a folder asked for, starting at the path, becomes it.
void browseFolder(char (&path)[256], WCharCP title, int hostId) {
  rt::guarded([&] {
    MSDialogP db = mdlDialog_find(47, nullptr);
    if (!db) return;
    WChar folder[1024] = {};
    // The stored path changes only when a folder was chosen. A cancelled request leaves it as it
    // was.
    if (qvDialog_requestSingleDir(folder, rt::fromLocale(path).c_str(), title, hostId) == 0) {
      const std::string chosen = rt::toLocale(folder);
      // strncpy adds no zero when the source fills its limit. The array is cleared first and at
      // most 255 bytes are copied, so the last byte stays zero and a longer path is cut.
      std::memset(path, 0, sizeof path);
      std::strncpy(path, chosen.c_str(), sizeof path - 1);
    }
    mdlDialog_itemsSynch(db);
  });
}

// The advanced logging options: a temporary high threshold, or back to the configured one;
// optionally the log folder cleared and opened.
void loggingOptions() {
  // Values of 2 and above read as high, 1 as medium, and 0 or less as low.
  auto levelName = [](int level) {
    return level >= 2 ? adminText::kLoggingHigh : level == 1 ? adminText::kLoggingMedium : adminText::kLoggingLow;
  };
  const int current = comLog_getThreshold();
  const int configured = gSettings.config.iLogFileDebuglevel;
  int explorer = 0, clear = 0, unused = 0;
  // A threshold above 1 is already high, so the offer is to go back. With current 2 and configured
  // 0 the user is asked to lower it, and OK sets 0. With configured 2 the text says that the
  // variable fixes it, and OK changes no threshold.
  if (current > 1) {
    const std::u16string message = configured >= 2 ? format(adminText::kLoggingFixedHigh, adminText::kLoggingVariable)
                                                   : format(adminText::kLoggingLowerQuestion, levelName(configured));
    if (qvDialogMsgBox_promptOKCancel(&explorer, adminText::kLoggingTitle, message.c_str(),
                                      adminText::kLoggingExplorerToggle, nullptr, nullptr, 0) != ACTIONBUTTON_OK)
      return;
    if (configured < 2) comLog_setThreshold(configured);
  } else {
    const std::u16string message = std::u16string(adminText::kLoggingRaiseQuestion) + u"\n\n" +
                                   adminText::kLoggingCurrent + levelName(current) + u"\n" +
                                   adminText::kLoggingProposed + adminText::kLoggingHigh + u"\n" +
                                   adminText::kLoggingRaiseConfirm;
    // The dialog takes four toggles but only two have labels here, so the same spare variable
    // receives both others.
    if (qvDialogMsgBox_toggleOKCancel(&explorer, &clear, &unused, &unused, adminText::kLoggingTitle, message.c_str(),
                                      adminText::kLoggingExplorerToggle, adminText::kLoggingClearToggle, nullptr,
                                      nullptr, 0) != ACTIONBUTTON_OK)
      return;
    // The threshold is raised before any clearing, and the configured value is left alone, so the
    // next call still knows what to go back to.
    comLog_setThreshold(2);
    const std::u16string raised = std::u16string(adminText::kLoggingCurrent) + u" " + adminText::kLoggingHigh +
                                  u"\n\n" + adminText::kLoggingRaised;
    qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, raised.c_str(), MessageBoxIconType_Information);
    // Clearing is offered only when the level is raised. The count is shown only if at least one
    // file was deleted.
    if (clear) {
      int deleted = 0;
      const std::u16string files = std::u16string(comLog_getFolder()) + u"\\*.*";
      qvFile_remove(files.c_str(), QVFILE_FIND_Files, false, &deleted, nullptr);
      if (deleted > 0) box(DIALOGID_MsgBox, MessageBoxIconType_Information, adminText::kLoggingFilesDeleted, deleted);
    }
  }
  // Both ways through the dialog end here, so the toggle works alike for raising and lowering.
  // Cancelling has returned before this point.
  if (explorer) queue(ADMIN_CMD_OpenFolder, comLog_getFolder());
}

}  // namespace

// Builds a line that a program splitting its arguments by the usual Windows rules reads back as
// the same words. Every word is quoted, with or without blanks, so an empty word becomes a pair of
// quotes and keeps its place.
QV_EXPORT std::u16string admin_commandLine(std::initializer_list<std::u16string> words) {
  std::u16string line;
  for (const std::u16string& word : words) {
    // The first word leaves at least its two quotes in the line, so every later word gets a
    // separating blank, even after an empty word.
    if (!line.empty()) line += u' ';
    line += u'"';
    // Counts the backslashes directly before the current character. For the word a\"b the count is
    // 1 at the quote, so two more are added and the line holds a\\\"b, which is read back as a\"b.
    size_t backslashes = 0;
    for (char16_t c : word) {
      if (c == u'\\') {
        ++backslashes;
        line += c;
        continue;
      }
      // Backslashes before a quote are doubled and the quote escaped, so the word stays one.
      if (c == u'"') line.append(backslashes + 1, u'\\');
      // Any other character ends the run: backslashes followed by an ordinary character stand for
      // themselves and must not be doubled.
      backslashes = 0;
      line += c;
    }
    line.append(backslashes, u'\\');  // before the closing quote
    line += u'"';
  }
  return line;
}

extern "C" {

// The buffer must hold 1024 characters: up to 1023 are copied and a zero is added. On kError for
// an empty name it is still written, as an empty string; a null buffer returns at once.
QV_EXPORT int admin_getClientConfigFile(WCharP out) {
  if (!out) return kError;
  // A file already named in the settings takes precedence. Otherwise the name is derived from the
  // client path, and an empty client path is passed as null.
  std::u16string file = rt::fromLocale(gSettings.adminState.cClientCfgFileA);
  if (file.empty()) {
    char path[256] = {};
    const char* client = gSettings.adminState.cClientPathA;
    serverSetup_getClientConfigFile(path, client[0] ? client : nullptr);
    file = rt::fromLocale(path);
  }
  const size_t n = std::min<size_t>(file.size(), 1023);
  std::memcpy(out, file.c_str(), n * sizeof(WChar));
  out[n] = 0;
  return file.empty() ? kError : 0;
}

QV_EXPORT void cmd_quorvex_administration(WCharCP) {
  if (!loggedIn()) return;
  rt::guarded([&] {
    // An open dialog is not opened a second time, but it is refreshed in either case, so the
    // command also brings its buttons up to date.
    if (!mdlDialog_find(ADMINDIALOG_Id, nullptr)) mdlDialog_open(nullptr, ADMINDIALOG_Id);
    adminDialog_updateAdminDialog();
  });
}

QV_EXPORT void cmd_quorvex_administration_editdefaultsettings(WCharCP) {
  if (!administrator()) return;
  // The default discipline file is passed as both the default and the current file, so the program
  // edits it in place of the session's own settings.
  rt::guarded([&] { queuePreferences(ADMIN_CMD_LaunchProgramCopy, rt::fromLocale(gSettings.adminState.cDefaultDisciplineCfgA), true); });
}

QV_EXPORT void cmd_quorvex_administration_editdefaultconfig(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] { send(ADMIN_CMD_RunProgram, quoted(rt::fromLocale(gSettings.adminState.cDefaultDisciplineCfgA))); });
}

QV_EXPORT void cmd_quorvex_administration_viewcurrentsettings(WCharCP) {
  if (!loggedIn()) return;
  rt::guarded([&] {
    const std::u16string file = writeProductVariables(adminText::kProductVariables);
    if (file.empty()) return;
    // The dialog library is preferred, and the separate program is started only when neither
    // library could show the file.
    if (!showInPreferencesLibrary(file)) queuePreferences(ADMIN_CMD_RunProgram, file, false);
  });
}

QV_EXPORT void cmd_quorvex_administration_viewcurrentconfig(WCharCP) {
  if (!loggedIn()) return;
  rt::guarded([&] {
    const std::u16string file = writeProductVariables(adminText::kProductVariables);
    if (!file.empty()) send(ADMIN_CMD_RunProgram, quoted(file));
  });
}

QV_EXPORT void cmd_quorvex_administration_prompt_disablecreatenewdisciplinecfg(WCharCP) {
  if (!loggedIn()) return;
  auto& flag = gSettings.dialog.prompts.disabled.iCreateNewDisciplineConfig;
  // Any value other than 0 becomes 0, and 0 becomes 1. The manager dialog is refreshed afterwards
  // if it is open, so that it shows the new state.
  flag = !flag;
  if (MSDialogP manager = mdlDialog_find(DISCIPLINEADMIN_ManagerDialog, nullptr)) disciplineDialog_updateMgr(manager);
}

// No login is required, since the login line has a text for that case too. If the dialog cannot be
// opened, the update receives null and returns.
QV_EXPORT void cmd_quorvex_administration_help_about(WCharCP) {
  rt::guarded([&] {
    MSDialogP db = mdlDialog_find(ABOUTDIALOG_Id, nullptr);
    if (!db) db = mdlDialog_open(nullptr, ABOUTDIALOG_Id);
    aboutDialog_updateLoginInfo(db);
  });
}

QV_EXPORT void cmd_quorvex_administration_help_manual(WCharCP) {
  // The path is quoted, so blanks in it do not split the argument of the key-in.
  const std::u16string keyin = std::u16string(adminText::kRunFromCacheKeyin) + u" " + quoted(adminText::kManualPath);
  mdlInput_sendKeyin(keyin.c_str(), 0, INPUTQ_END, nullptr);
}

QV_EXPORT void cmd_quorvex_administration_help_quick(WCharCP) {
  const std::u16string keyin =
      std::u16string(adminText::kRunFromCacheKeyin) + u" " + quoted(adminText::kQuickHelpPath);
  mdlInput_sendKeyin(keyin.c_str(), 0, INPUTQ_END, nullptr);
}

QV_EXPORT void cmd_quorvex_administration_help_releasenotes(WCharCP) {
  rt::guarded([&] {
    WCharCP variable = u"_QUORVEX_README_FILE";
    WChar value[1024] = {};
    // An undefined variable and a file that cannot be found are reported by different messages,
    // which tells an administrator whether to correct the setting or supply the file.
    if (qvConfig_getString(variable, value, 1023) != 0) {
      errorMsg_logInfoV(adminText::kReleaseNotesUndefined, variable);
      return;
    }
    WChar found[1024] = {};
    // The file that is opened is the one the search returned, not the variable's raw value.
    if (qvFile_find(found, value, nullptr, nullptr) != 0) {
      errorMsg_logInfoV(adminText::kReleaseNotesMissing, value, variable);
      return;
    }
    queue(ADMIN_CMD_LaunchProgramCopy, quoted(found));
  });
}

QV_EXPORT void cmd_quorvex_administration_help_techsupport(WCharCP) {
  rt::guarded([&] {
    int choice = 0, toggle = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, &toggle, adminText::kSupportTitle, adminText::kSupportQuestion,
                                     adminText::kSupportWebsite, adminText::kSupportAdvanced, nullptr, nullptr,
                                     nullptr, 0) != ACTIONBUTTON_OK)
      return;
    if (choice == 0) {
      std::u16string url = rt::fromLocale(gSettings.config.cTechSupportUrlA);
      // The configured address wins, and the built-in one is used only when the setting is empty.
      if (url.empty()) url = adminText::kDefaultTechSupportUrl;
      queue(ADMIN_CMD_StartProgram, url);
      return;
    }
    // The tools are independent of each other and run in the order below. Several can be chosen at
    // once, and cancelling one tool's own dialog does not stop those that follow.
    int show = 0, debugLog = 0, logging = 0, recorder = 0;
    if (qvDialogMsgBox_toggleOKCancel(&show, &debugLog, &logging, &recorder, adminText::kSupportTitle,
                                      adminText::kSupportTools, adminText::kSupportShowVariables,
                                      adminText::kSupportDebugLog, adminText::kSupportLogging,
                                      adminText::kSupportRecorder, 0) != ACTIONBUTTON_OK)
      return;
    if (show) {
      // The filter is preset to the product's variables and the user may change it. Cancelling
      // this dialog skips the export only.
      WChar filter[512] = u"*QUORVEX*";
      int t = 0;
      if (qvDialogMsgBox_textOKCancel(filter, &t, adminText::kSupportFilterTitle, adminText::kSupportFilterQuestion,
                                      adminText::kSupportFilterLabel, nullptr, nullptr, u"%s", u"%s", nullptr,
                                      0) == ACTIONBUTTON_OK)
        send(ADMIN_CMD_ExportConfiguration, filter);
    }
    if (debugLog) send(ADMIN_CMD_ShowLaunchParameters, u"");
    if (logging) loggingOptions();
    if (recorder) queue(ADMIN_CMD_StartProgram, adminText::kProblemStepsRecorder);
  });
}

QV_EXPORT void cmd_quorvex_administration_help_website(WCharCP) {
  rt::guarded([&] {
    WChar url[1024] = {};
    // A variable that is defined but empty is treated like an undefined one, so no program is
    // started without an address.
    if (qvConfig_getString(u"_QUORVEX_WEBSITE_URL", url, 1023) != 0 || !url[0]) {
      errorMsg_logInfo(adminText::kWebsiteUndefined);
      return;
    }
    queue(ADMIN_CMD_StartProgram, url);
  });
}

QV_EXPORT void cmd_quorvex_clear_settings(WCharCP) {
  rt::guarded([&] {
    WChar path[256] = {};
    main_locateSettingsXmlFile(path);
    if (!path[0] || !qvFile_exists(path)) {
      box(DIALOGID_MsgBox, MessageBoxIconType_Information, adminText::kSettingsAlreadyDeleted, path);
      return;
    }
    // The unload would write the file again: the next save is blocked.
    users_blockSaveSettings(true);
    // The call reports a count, but the message below goes by whether the file still exists, which
    // also covers a removal that failed.
    int files = 0;
    qvFile_remove(path, QVFILE_FIND_Files, false, &files, nullptr);
    box(DIALOGID_MsgBox, MessageBoxIconType_Information,
        qvFile_exists(path) ? adminText::kSettingsNotDeleted : adminText::kSettingsDeleted, path);
  });
}

QV_EXPORT void cmd_quorvex_clear_cache(WCharCP) {
  rt::guarded([&] {
    const auto& login = gSettings.login;
    // It reports the counts; a missing folder has nothing to remove.
    (void)fileDict_deleteAllCacheFiles(rt::fromLocale(login.cDatabaseNameA).c_str(),
                                       rt::fromLocale(login.Discipline).c_str(), login.Type);
  });
}

QV_EXPORT void cmd_quorvex_database_users(WCharCP) {
  rt::guarded([&] {
    const uint32_t p = gSettings.currentUser.ulPrivileges;
    QVLIB_LINKEDLISTNODE* list = users_getList();
    // A missing list counts as an empty one, so the first administrator can reach the dialog
    // before any user has been created.
    const bool emptyList = !list || qvList_getSize(list) == 0;
    // An administrator of an installation without users goes on without a login.
    if (!loginDialog_loggedIn() && !((p & USERPRIV_Administrator) && emptyList) && server_openConnectDialog() != 0) return;
    // The privileges are read from the settings again and not from p, because the login just above
    // may have changed the current user.
    if (!(gSettings.currentUser.ulPrivileges & (USERPRIV_Administrator | USERPRIV_ViewUserManager))) {
      errorMsg_noPrivilege(usersText::kPrivilegeViewUserManager);
      return;
    }
    // An open dialog is left as it is. Going on would clear the flags below and lose the record of
    // changes made in it.
    if (usersDialog_getDialogP()) return;
    auto& s = gSettings.adminState;
    s.bUsersListModified = s.bUsersCurrentUserChanged = s.bUsersPasswordChanged = 0;
    mdlDialog_open(nullptr, USERSDIALOG_Id);
  });
}

QV_EXPORT void cmd_quorvex_database_edit(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    WChar dsn[1024] = {};
    loginDialog_getFileDsnFolder(dsn, 1024);
    std::u16string folder = dsn;
    while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
    const std::u16string database = folder + u"\\" + adminText::kDatabaseSibling;
    int choice = 0, toggle = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, &toggle, adminText::kDataSourcesTitle, adminText::kDataSourcesQuestion,
                                     adminText::kDataSourcesOdbc, adminText::kDataSourcesManual, nullptr, nullptr,
                                     nullptr, 0) != ACTIONBUTTON_OK)
      return;
    // The second choice is handled by a command of its own. The first starts the external program
    // with the folder and the database as separate arguments, provided its path can be expanded.
    if (choice == 1) {
      queue(ADMIN_CMD_EditFileDsns);
      return;
    }
    const std::u16string program = expand(adminText::kDsnkeeperProgram, 512);
    if (!program.empty()) send(ADMIN_CMD_RunProgram, admin_commandLine({program, folder, database}));
  });
}

QV_EXPORT void cmd_quorvex_dialog_changepassword(WCharCP) {
  // The change is made on a record of the user list, so without a list there is nothing to change
  // and the command ends silently.
  if (!loggedIn() || !users_getList()) return;
  rt::guarded([&] {
    const UserProfile& current = gSettings.currentUser;
    const std::u16string login = rt::fromLocale(current.cLoginNameA);
    // A group login is refused before any password is asked for.
    if (users_isGroup(&current)) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning,
                               usersText::kChangePasswordGroupLogin, login.c_str());
      return;
    }
    // Asked again until the change is made or the user cancels; the current password is needed.
    while (loginDialog_askNewPassword(true)) {
      const char* next = loginDialog_passwordEntry(PASSWORDDIALOG_New);
      const char* confirm = loginDialog_passwordEntry(PASSWORDDIALOG_Confirm);
      // An empty new password is treated as a mismatch, so it cannot be set from here. The entries
      // are cleared before the message box opens, so they are not kept while it waits.
      if (!next[0] || std::strcmp(next, confirm) != 0) {
        loginDialog_forgetPasswordEntries();
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning,
                                 usersText::kChangePasswordMismatch, login.c_str());
        continue;
      }
      // The change must reach the record in the list and not the separate current user in the
      // settings. It is looked up again in each round, so no pointer is carried over from before
      // the dialog.
      UserProfile* member = users_findFirstByLogin(users_getList(), current.cLoginNameA);
      if (!member) {
        loginDialog_forgetPasswordEntries();
        continue;
      }
      const int result = users_changeOwnPassword(member, loginDialog_passwordEntry(PASSWORDDIALOG_Current), next, confirm);
      // next and confirm come from the dialog's entries, so they are cleared only after their last
      // use above, and before the result is examined, so that success and failure both leave them
      // empty.
      loginDialog_forgetPasswordEntries();
      if (result != USERSAUTH_Ok) {
        qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, usersText::kPasswordWrongCurrent,
                                MessageBoxIconType_Warning);
        continue;
      }
      // A failed save is reported but ends the loop as well: the password in the list has been
      // changed by then, and asking again would need the new one as the current password.
      if (users_profile_applyChanges() != 0)
        qvDialog_openMessageBox(DIALOGID_MsgBoxLarge, usersText::kChangePasswordSaveFailed,
                                MessageBoxIconType_Warning);
      break;
    }
    // Leaving the loop by cancelling skips the clearing inside it, so the entries are cleared here
    // too. After a successful change this only repeats it.
    loginDialog_forgetPasswordEntries();
  });
}

QV_EXPORT void cmd_quorvex_disciplines_edit_config(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    const std::u16string file =
        std::u16string(disciplines_getFolder() ? disciplines_getFolder() : u"") + u"\\" + rt::fromLocale(gSettings.login.Discipline) + u".cfg";
    const std::u16string name = rt::fromLocale(gSettings.login.Discipline);
    // The offer to create the file is made only when it is missing. Declining is not handled here,
    // since the next check covers both a refusal and a failed creation.
    if (!qvFile_exists(file.c_str()) &&
        box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Question, adminText::kDisciplineConfigMissing, name.c_str()) ==
            ACTIONBUTTON_OK)
      // Refused: the check below tells that the file is missing.
      (void)disciplineFile_promptForNewConfig(disciplines_getFolder(), name.c_str(), file.c_str(), false);
    if (!qvFile_exists(file.c_str())) {
      box(DIALOGID_MsgBox, MessageBoxIconType_Warning, adminText::kDisciplineConfigStillMissing, file.c_str());
      return;
    }
    queuePreferences(ADMIN_CMD_RunProgram, file, false);
  });
}

QV_EXPORT void cmd_quorvex_profile_viewconfigfile(WCharCP) {
  rt::guarded([&] {
    int choice = 0, toggle = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, &toggle, adminText::kViewConfigTitle, adminText::kViewConfigQuestion,
                                     adminText::kViewConfigPreferences, adminText::kViewConfigText, nullptr,
                                     nullptr, nullptr, 0) != ACTIONBUTTON_OK)
      return;
    // The variables are written only after the user has confirmed, so cancelling leaves no
    // temporary file behind.
    const std::u16string file = writeProductVariables(adminText::kViewConfigVariables);
    if (file.empty()) return;
    if (choice == 1) {
      send(ADMIN_CMD_RunProgram, quoted(file));
      return;
    }
    // The arguments match those of queuePreferences without a current file, but the command is
    // sent in step with the input queue instead of being queued behind the current command.
    const std::u16string program = expand(adminText::kPreferencesProgram, 256);
    send(ADMIN_CMD_RunProgram,
         admin_commandLine({program, std::u16string(adminText::kArgDefault) + file,
                            std::u16string(adminText::kArgUser) + fullName()}));
  });
}

QV_EXPORT void cmd_quorvex_settings_clientcfg(WCharCP) {
  if (!administrator()) return;
  rt::guarded([&] {
    WChar file[1024] = {};
    if (admin_getClientConfigFile(file) != 0) return;
    if (box(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Information, adminText::kClientCfgEdit) == ACTIONBUTTON_OK)
      queue(ADMIN_CMD_RunProgram, quoted(file));
  });
}

QV_EXPORT void cmd_quorvex_settings_edit_client(WCharCP) {
  if (!configurer()) return;
  rt::guarded([&] {
    WChar file[1024] = {};
    if (admin_getClientConfigFile(file) != 0) return;
    std::u16string folder = file;
    // Either kind of separator is accepted. The folder is created first so that the editor can
    // save a file that does not exist yet. A bare file name has no folder part, and the step is
    // skipped.
    const size_t cut = folder.find_last_of(u"\\/");
    if (cut != std::u16string::npos) qvFile_ensurePathExists(folder.substr(0, cut).c_str(), true);
    queue(ADMIN_CMD_RunProgram, quoted(file));
  });
}

QV_EXPORT void cmd_quorvex_settings_browseclient(WCharCP) {
  if (loggedIn()) browseFolder(gSettings.adminState.cClientPathA, adminText::kClientPathTitle, -28020);
}

// The login state is only read: no login is needed to choose the server.
QV_EXPORT void cmd_quorvex_settings_browseserver(WCharCP) {
  browseFolder(gSettings.adminState.cServerPathA, adminText::kServerPathTitle, -28019);
}

QV_EXPORT void cmd_quorvex_settings_upgradeclientversion(WCharCP) {
  if (!loggedIn()) return;
  rt::guarded([&] {
    auto& s = gSettings.adminState;
    // The dialog works on a copy, so cancelling it leaves the stored version unchanged.
    std::memcpy(s.cVersionEditA, s.cClientVersionA, sizeof s.cVersionEditA);
    int action = ACTIONBUTTON_CANCEL;
    if (mdlDialog_openModal(&action, nullptr, CLIENTVERSIONDIALOG_Id) != 0 || action != ACTIONBUTTON_OK) return;
    // Confirming without a change ends here, so no file is rewritten and the changed flag is not
    // set for an equal version.
    if (!std::strcmp(s.cVersionEditA, s.cClientVersionA)) return;
    s.bClientVersionChanged = 1;
    // The new version is stored before the upgrade runs and is not taken back if the user cancels
    // the file update, so the settings can be ahead of the configuration file.
    std::memcpy(s.cClientVersionA, s.cVersionEditA, sizeof s.cClientVersionA);
    upgradeClientVersion(rt::fromLocale(s.cClientVersionA));
    serverConfig_updateDialog(mdlDialog_find(SERVERCONFIG_ClientDialog, nullptr));
  });
}

}  // extern "C"
