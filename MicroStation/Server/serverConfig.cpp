// serverConfig: the client configuration file and the server version (see serverConfig.h).
//
// The client configuration file is built line by line from the area's table
// (kClientConfigHeader / kClientConfigEntries in serverMessages.h): 8-bit text of the locale, CR LF
// line ends, folder values with forward slashes and a final slash, macro references unexpanded.
// It is written whole to a temporary file beside it and renamed over the old one, so a failed
// write leaves the old file as it was.
#include "MicroStation/Server/serverConfig.h"

#include <strings.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverLog.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Common/comConfig.h"
#include "MicroStation/Common/userProfile.h"
#include "base/nlWinAPI.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/input/InputQueue.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_copy.h"
#include "platform/rt_guard.h"
#include "platform/rt_time.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogItem.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Server/serverText.h"

using qv::kError;
using Level = ConfigurationVariableLevel;

namespace {

// The one administration record that the functions here share. What readSettings or a dialog round
// leaves in it is what the file writer, the upgrade and later calls use, so a change outlives the
// call that made it.
auto& state() { return gSettings.adminState; }
using serverText::narrow;
using serverText::wide;

// Takes the field as an array and not as a pointer, so its size stays part of the type when it is
// passed on.
template <size_t N>
void setText(char (&field)[N], const std::string& value) {
  rt::setText(field, value.c_str());
}

// Gives an empty text for an undefined variable, so callers treat undefined and empty alike. The
// buffer has one character more than the limit for the terminator, and the result is then cut to
// the text's real length.
std::u16string variable(WCharCP name, size_t limit = 255) {
  std::u16string out(limit + 1, u'\0');
  if (qvConfig_getStringExt(name, out.data(), limit, u"\"") != 0) return {};
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}
// A switch that is on unless its value begins with '0'; on when undefined.
bool switchOn(WCharCP name) {
  WChar value[8] = {};
  if (qvConfig_getString(name, value, 7) != 0) return true;
  // Only the first character counts: "0" and "01" are off, while "1", "no" and an empty value are
  // on.
  return value[0] != u'0';
}

// Makes a folder ready for a name to be appended: "C:\Work" becomes "C:\Work\" and "C:/Work/"
// stays as it is. An empty folder stays empty, since a lone separator would mean the root of the
// drive.
std::u16string withSeparator(std::u16string folder) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder;
}
// The form folders have in the client file: "C:\Work\Server" becomes "C:/Work/Server/". Empty
// stays empty here too.
std::u16string forwardSlashes(std::u16string folder) {
  for (char16_t& c : folder)
    if (c == u'\\') c = u'/';
  if (!folder.empty() && folder.back() != u'/') folder += u'/';
  return folder;
}

// The user's application-data folder joined with the product's client folder.
std::u16string defaultClientFolder() {
  // The configuration variable comes first, and the system's own answer is used only when it is
  // undefined or empty.
  std::u16string appData = variable(u"APPDATA", 511);
  if (appData.empty()) {
    char16_t shell[1024] = {};
    if (nlWinAPI_fileGetUserAppDataPath(shell) == 0) appData = shell;
  }
  return withSeparator(appData) + u"Norlith Software\\Quorvex Client\\";
}

// The settings the writer takes: folders, versions and the switches, from the variables when
// the settings hold none.
void readSettings() {
  // Text fields are filled only while they are empty, so a path or version chosen earlier in the
  // session survives a second call. The two update switches and the new server version are set
  // afresh each time.
  auto& s = state();
  if (!s.cClientPathA[0]) {
    std::u16string client = variable(u"QUORVEX_CLIENT_DIR");
    setText(s.cClientPathA, narrow(client.empty() ? defaultClientFolder() : client));
  }
  if (!s.cServerPathA[0]) setText(s.cServerPathA, narrow(variable(u"QUORVEX_SERVER_DIR")));
  // Read outside the condition below because the client version falls back on it. The fallback is
  // the variable's value, not a server version already held in the settings.
  const std::u16string server = variable(serverMessages::kServerVersionVariable, 63);
  if (!s.cServerVersionA[0]) setText(s.cServerVersionA, narrow(server));
  if (!s.cClientVersionA[0]) {
    const std::u16string client = variable(u"_QUORVEX_CLIENT_VERSION", 63);
    setText(s.cClientVersionA, narrow(client.empty() ? server : client));
  }
  setText(s.cNewServerVersionA, s.cServerVersionA);
  // These replace a choice made in the dialog earlier, so the settings and the variables agree
  // right after this call.
  s.bCheckServerUpdates = switchOn(u"QUORVEX_CHECK_SERVER_UPDATES");
  s.bCheckClientUpdates = switchOn(u"QUORVEX_CHECK_CLIENT_UPDATES");
}

// The administration configuration file, which is also the default configuration of a new
// discipline: the path looked for, then the file found.
void rememberAdminConfig(WCharCP path) {
  auto& s = state();
  setText(s.cAdminConfigFileA, narrow(path));
  setText(s.cDefaultDisciplineCfgA, narrow(path));
}

// One value (a wide text or a number) put into a format by the host's wide string.
template <class Value>
std::u16string format(WCharCP fmt, Value value) {
  // The conversion in the format must suit the type of Value: a wide text pointer or a number.
  WString out;
  out.Sprintf(fmt, value);
  return out.str();
}

// Turns a table entry's pattern into its finished line. The kind picks the setting to insert, so a
// new kind needs a case here as well as an entry in the table.
std::u16string definition(serverMessages::ConfigValue kind, WCharCP fmt) {
  const auto& s = state();
  switch (kind) {
    case serverMessages::ConfigValue::ClientDir: {
      // Compared without regard to case and with a final separator on both sides, so that
      // "...\Client" and "...\client\" both count as the default folder.
      const std::u16string client = wide(s.cClientPathA);
      // The default folder is written by reference, so it follows the user's profile.
      if (!strcasecmp(narrow(withSeparator(client)).c_str(), narrow(defaultClientFolder()).c_str()))
        return format(fmt, serverMessages::kConfigDefaultClientDir);
      return format(fmt, forwardSlashes(client).c_str());
    }
    case serverMessages::ConfigValue::ServerDir: return format(fmt, forwardSlashes(wide(s.cServerPathA)).c_str());
    // Written as exactly 1 or 0, which fits switchOn: it takes a value as off by its leading '0'.
    case serverMessages::ConfigValue::CheckServer: return format(fmt, s.bCheckServerUpdates ? 1 : 0);
    case serverMessages::ConfigValue::CheckClient: return format(fmt, s.bCheckClientUpdates ? 1 : 0);
    case serverMessages::ConfigValue::ServerVersion: return format(fmt, wide(s.cServerVersionA).c_str());
    case serverMessages::ConfigValue::ClientVersion: return format(fmt, wide(s.cClientVersionA).c_str());
    case serverMessages::ConfigValue::None: break;
  }
  // Entries without a value are copied unformatted, so a percent sign in them stays as written.
  return fmt;
}

// The whole client configuration file.
std::string clientConfigText() {
  // Puts the file together as wide text, header first and then one block for each table entry, and
  // converts it to 8-bit text once at the end.
  std::u16string out;
  auto line = [&](const std::u16string& l) { out += l + u"\r\n"; };
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  // The C library's time text ends with a line feed. The loop below removes it, because the date
  // is put inside a header line and a break would split that line in two.
  std::string when = rt_ctime64(&now) ? rt_ctime64(&now) : "";
  while (!when.empty() && (when.back() == '\n' || when.back() == '\r')) when.pop_back();
  // Two header lines are formats, found by their position in the table, and the rest are copied as
  // they are. A line inserted above them in the header must move the two position constants as
  // well.
  int index = 0;
  for (WCharCP l : serverMessages::kClientConfigHeader) {
    if (index == serverMessages::kClientConfigBannerLine) line(format(l, serverMessages::kConfigBanner));
    else if (index == serverMessages::kClientConfigDateLine) line(format(l, rt::fromUtf8(when).c_str()));
    else line(l);
    ++index;
  }
  // A block is an empty line, "#", the comment, an optional second comment, an optional closing
  // "#" and then the definition.
  for (const serverMessages::ClientConfigEntry& entry : serverMessages::kClientConfigEntries) {
    line(u"");
    line(u"#");
    line(entry.comment);
    if (entry.moreComment) line(entry.moreComment);
    if (entry.closing) line(u"#");
    line(definition(entry.value, entry.definition));
  }
  line(u"");
  return narrow(out);
}

// True only for OK, so another way of leaving the box counts as giving up.
bool confirm(WCharCP id, const std::u16string& file) {
  return qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Question, id, file.c_str()) ==
         ACTIONBUTTON_OK;
}

// Asks to retry a step of the client configuration; in the non-graphical batch start the
// question is logged and answered Cancel. True to try again.
bool retry(WCharCP question, const std::u16string& path) {
  if (gSettings.runtime.bBatchActive) {
    comLog_print(true, 0, question, path.c_str());
    return false;
  }
  return confirm(question, path);
}

// Writes the client configuration file, asking to retry a folder or a file that cannot be
// written. 0, or 32768 when the user gave up.
int writeClientConfig(const std::u16string& file) {
  // Both separators are accepted: "C:\Work\Config\a.cfg" gives the folder "C:\Work\Config". A bare
  // file name gives an empty folder, and then the loop that creates it is skipped.
  const size_t cut = file.find_last_of(u"\\/");
  const std::u16string folder = cut == std::u16string::npos ? std::u16string() : file.substr(0, cut);
  while (!folder.empty() && qvFile_ensurePathExists(folder.c_str(), true) != 0)
    if (!retry(serverMessages::kConfigMkdirRetry, folder)) return kError;
  for (;;) {
    // Built again for each try, so the date in the file is that of the write that succeeded.
    const std::string content = clientConfigText();
    if (win_writeFileReplacing(file.c_str(), content.data(), content.size()) == 0) return 0;
    if (!retry(serverMessages::kConfigLocalWriteRetry, file)) return kError;
  }
}

// The end of a configuration: the restart messages; 1 when the host is to be restarted now.
int restartChecks() {
  // The product message only informs and leaves its flag set. The host question clears its flag
  // only on Yes, so a user who declines is asked again after the next configuration.
  auto& s = state();
  if (s.bRestartProductRequired) serverConfig_restartV4ORequiredMsgBox();
  if (s.bRestartHostRequired && serverConfig_restartMSRequiredMsgBox()) {
    s.bRestartHostRequired = 0;
    return 1;
  }
  return 0;
}

// Rewrites the server version in one file; asks to retry on failure. True when rewritten.
bool rewriteVersion(const std::u16string& file, const std::u16string& version, WCharCP retry) {
  // The parameter named retry holds the text of the question and hides the function of that name,
  // which is why the question is asked through confirm.
  WCharCP name = serverMessages::kServerVersionVariable;
  for (;;) {
    if (mdlSystem_rewriteCfgVarFile(file.c_str(), name, version.c_str()) == 0) {
      comLog_print(true, 1, serverMessages::kLogConfigUpdated, file.c_str(), version.c_str());
      return true;
    }
    comLog_print(true, 0, serverMessages::kLogConfigUpdateFailed, version.c_str(), file.c_str());
    if (!confirm(retry, file)) return false;
  }
}

// A null folder makes the path function use its default pattern. The result is empty when the
// pattern could not be expanded, and callers have to test for that.
std::u16string clientConfigFile() {
  char file[256] = {};
  serverSetup_getClientConfigFile(file, state().cClientPathA[0] ? state().cClientPathA : nullptr);
  return wide(file);
}

// The server version locked at a level of the workspace: the file that defines it is updated,
// opened in its program or left to the user in the file explorer, as the user chooses.
void lockedVersion(Level level, const std::u16string& version, int& result) {
  // Finds the file that really holds the definition, words the question for it and carries out the
  // choice. The result is changed only when an update fails and the user gives up, so a failure
  // recorded earlier by the caller is kept.
  auto& s = state();
  WCharCP name = serverMessages::kServerVersionVariable;
  comLog_print(true, 1, serverMessages::kLogServerVersionLevel, static_cast<int>(level));
  // The question, update and edit texts are for a definition in the level's own file, and the last
  // two are the log lines for a rewrite that worked or failed.
  struct Kind {
    Level level;
    WCharCP file;  // the level's own file: a variable, or a pattern to expand
    WCharCP question, update, edit, updated, failed;
  };
  static const Kind kKinds[] = {
      {Level::WorkSpace, u"$(_USTN_PROJECTCFG)", serverMessages::kLockedProject, serverMessages::kLockedUpdateProject,
       serverMessages::kLockedEditProject, serverMessages::kLogProjectUpdated, serverMessages::kLogProjectFailed},
      {Level::User, u"$(_USTN_USERCFG)", serverMessages::kLockedUser, serverMessages::kLockedUpdateUser, serverMessages::kLockedEditUser,
       serverMessages::kLogUserUpdated, serverMessages::kLogUserFailed},
      {Level::Organisation, u"$(_USTN_SITE)standards.cfg", serverMessages::kLockedSite, serverMessages::kLockedUpdateSite,
       serverMessages::kLockedEditSite, serverMessages::kLogSiteUpdated, serverMessages::kLogSiteFailed},
  };
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (k.level == level) kind = &k;
  WCharCP levelName = qvConfig_getConfigLevelName(level);
  // A level without an entry in the table is not edited from here: the user is told to change it,
  // and a host restart is noted.
  if (!kind) {
    comLog_print(true, 1, serverMessages::kLogServerManualUpgrade, version.c_str());
    s.bRestartHostRequired = 1;
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kServerManualLevelWarning, name,
                             levelName ? levelName : u"");
    return;
  }
  WChar own[512] = {};
  qvConfig_expandN(own, kind->file, 511);
  // The defining file need not be the level's own one, for instance when the user configuration
  // includes another file that sets the version. The comparison below decides which of the two
  // wordings is used.
  const std::u16string defining = serverConfig_fileDefining(name);
  // Without a file behind the definition there is nothing to rewrite or open.
  if (defining.empty()) return;
  const bool inOwn = serverConfig_samePath(defining, own);
  WString question;
  if (inOwn) question.Sprintf(kind->question, name, defining.c_str());
  else question.Sprintf(serverMessages::kLockedOther, name, levelName ? levelName : u"", defining.c_str(), levelName ? levelName : u"");
  // 0 updates the file, 1 opens it in its program and 2 shows it in the explorer. Updating is
  // preselected.
  int choice = 0;
  const int answer = qvDialogMsgBox_radioOKCancel(
      &choice, nullptr, serverMessages::kLockedTitle, question.c_str(),
      (inOwn ? kind->update : serverMessages::kLockedUpdateOther), (inOwn ? kind->edit : serverMessages::kLockedEditOther),
      serverMessages::kLockedExplorer, nullptr, nullptr, 0);
  // Points the user to the variable that avoids this question: when it names a file, the upgrade
  // rewrites that file and does not come here.
  auto note = [&] {
    qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, serverMessages::kLockedNote,
                             u"_QUORVEX_EXTERNAL_CONFIG_FILE");
  };
  if (answer != ACTIONBUTTON_OK) {
    comLog_print(true, 0, serverMessages::kLogCancelChoice, version.c_str());
    note();
    return;
  }
  // Quoted so that a path with spaces stays one argument of the program that is started.
  const std::string quoted = "\"" + narrow(defining) + "\"";
  if (choice == 0) {
    for (;;) {
      if (mdlSystem_rewriteCfgVarFile(defining.c_str(), name, version.c_str()) == 0) {
        comLog_print(true, 0, (inOwn ? kind->updated : serverMessages::kLogOtherUpdated), defining.c_str(), version.c_str());
        // Defined at the level where it was found, so the running session has the new version
        // without reading the file again. This happens only after the file was written, so the two
        // do not drift apart.
        mdlSystem_defineCfgVar(name, version.c_str(), level);
        return;
      }
      comLog_print(true, 0, (inOwn ? kind->failed : serverMessages::kLogOtherFailed), version.c_str(), defining.c_str());
      if (!confirm(serverMessages::kConfigLocalWriteRetry, defining)) {
        result = kError;
        return;
      }
    }
  }
  // For the two remaining choices the file is edited by hand after this call returns, so the
  // session does not pick the change up and the host has to be restarted.
  s.bRestartHostRequired = 1;
  if (choice == 1) {
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(SERVERCONFIG_CMD_RunProgram), quoted.c_str(), 1);
    comLog_print(true, 0, serverMessages::kLogManualChoice, version.c_str());
  } else {
    note();
    mdlDialog_cmdNumberQueue(0, mainCommandNumber(SERVERCONFIG_CMD_Explorer), narrow(defining).c_str(), 1);
    comLog_print(true, 0, serverMessages::kLogExplorerChoice, version.c_str());
  }
}

}  // namespace

// Each traced definition overwrites the one before, so the file of the last one remains. The
// result is empty when the variable is undefined or its last definition came from no file. The
// callback captures nothing and reaches the result through the user pointer.
std::u16string serverConfig_fileDefining(WCharCP name) {
  std::u16string file;
  mdlSystem_traceCfgVar(
      name,
      [](CfgVarDefinition const* d, void* user) { *static_cast<std::u16string*>(user) = d->file ? d->file : u""; },
      &file);
  return file;
}

// Compares text only, ignoring case and the kind of slash: "C:\Cfg\User.cfg" equals
// "c:/cfg/user.CFG". Relative parts are not resolved, and an empty path equals nothing, not even
// another empty one.
bool serverConfig_samePath(const std::u16string& a, const std::u16string& b) {
  auto normal = [](std::u16string p) {
    for (char16_t& c : p)
      if (c == u'\\') c = u'/';
    return narrow(p);
  };
  return !a.empty() && !strcasecmp(normal(a).c_str(), normal(b).c_str());
}

extern "C" {

// The buffer must hold 256 bytes. The return value is 0 in every case, so a failure shows only as
// an empty text.
QV_EXPORT int serverSetup_getClientConfigFile(char* out, const char* clientFolder) {
  if (!out) return 0;
  out[0] = 0;
  rt::guarded([&] {
    std::u16string pattern = serverMessages::kConfigClientFileDefault;
    if (clientFolder && *clientFolder) {
      // At most 254 characters of the folder are used, which makes 255 with the separator.
      std::u16string folder = wide(clientFolder).substr(0, 254);
      // The platform macro is left for the expansion below, so each platform gets its own file in
      // the same client folder.
      pattern = withSeparator(folder) + u"Config\\$(QUORVEX_CURRENT_PLATFORM).cfg";
    }
    WChar expanded[512] = {};
    if (qvConfig_expandN(expanded, pattern.c_str(), 511) != 0) return;
    // strncpy adds no terminator to a text of 255 bytes or more; the cleared last byte provides
    // it.
    std::memset(out, 0, 256);
    std::strncpy(out, narrow(expanded).c_str(), 255);
  });
  return 0;
}

// Informs only and returns false, so a caller never takes it for a wish to restart.
QV_EXPORT bool serverConfig_restartV4ORequiredMsgBox(void) {
  qvDialog_openMessageBox(DIALOGID_MsgBox, serverMessages::kConfigRestartProduct, MessageBoxIconType_Information);
  return false;
}

// True only for Yes. The restart itself and the clearing of the flag are left to the caller.
QV_EXPORT bool serverConfig_restartMSRequiredMsgBox(void) {
  return qvDialog_openMessageBox(DIALOGID_MsgBoxYesNo, serverMessages::kConfigRestartHost, MessageBoxIconType_Question) ==
         ACTIONBUTTON_YES;
}

// Applies the rules between the settings first and then sets which items are enabled, because the
// upgrade button depends on a switch that the first rule may turn off.
QV_EXPORT int serverConfig_updateDialog(MSDialogP db) {
  if (!db) return kError;
  rt::guarded([&] {
    auto& s = state();
    // Without a local client there is nothing to check for updates, and the client version simply
    // follows the server's.
    if (!s.iLocalClientAllowed) {
      s.bCheckClientUpdates = 0;
      setText(s.cClientVersionA, s.cServerVersionA);
    }
    qvDialog_itemEnable(db, SERVERCONFIG_ItemClientVersion, RTYPE_Text, s.iLocalClientAllowed != 0);
    qvDialog_itemEnable(db, SERVERCONFIG_ItemCheckClient, RTYPE_ToggleButton, s.iLocalClientAllowed != 0);
    // Checking for client updates keeps the client on the server's version.
    if (s.bCheckClientUpdates) setText(s.cClientVersionA, s.cServerVersionA);
    qvDialog_itemEnable(db, SERVERCONFIG_ItemUpgradeClient, RTYPE_PushButton,
                        s.iLocalClientAllowed && !s.bCheckClientUpdates);
    // Comes last, so that the items show the values changed above.
    mdlDialog_itemsSynch(db);
  });
  return 0;
}

// Runs the configuration from the settings to the written and processed client file. The result is
// 32768 when it is cancelled or fails, the processing status of the client file when that is not
// 0, 1 when the host is to be restarted now, and otherwise 0.
QV_EXPORT int serverConfig_configure(bool silent) {
  if (!(gSettings.currentUser.ulPrivileges & USERPRIV_Configure)) return kError;
  return rt::guarded(kError, [&]() -> int {
    readSettings();
    auto& s = state();
    for (;;) {
      // Fixed for this round before silent can change below, so it tells whether the user has seen
      // the dialog this time. A silent start with a wrong server folder gets a message and then a
      // second round with the dialog.
      const bool shown = !silent;
      if (shown) {
        // Starts as Cancel, so a dialog that closes without setting an action changes nothing.
        int action = ACTIONBUTTON_CANCEL;
        if (mdlDialog_openModal(&action, nullptr, SERVERCONFIG_ClientDialog) != 0 || action != ACTIONBUTTON_OK)
          return kError;
      }
      setText(s.cClientPathA, narrow(withSeparator(wide(s.cClientPathA))));
      setText(s.cServerPathA, narrow(withSeparator(wide(s.cServerPathA))));
      WChar serverBin[512] = {};
      serverSetup_getDefaultServerBinPath(serverBin, wide(s.cServerPathA).c_str());
      // The server folder is judged by whether its bin folder holds the server application, since
      // a folder that merely exists could be a wrong one.
      const std::u16string application = withSeparator(serverBin) + serverMessages::kConfigServerApplication;
      // A switch locked above the application level keeps its value: the change lasts this run only.
      Level level = Level::System;
      // In a silent first round the switch and the variable agree, because readSettings has just
      // copied one from the other. They differ only after the user changed the switch in the
      // dialog.
      if (mdlSystem_getCfgVarLevel(&level, u"QUORVEX_CHECK_CLIENT_UPDATES") == 0 && static_cast<int>(level) > 1 &&
          switchOn(u"QUORVEX_CHECK_CLIENT_UPDATES") != bool(s.bCheckClientUpdates)) {
        const bool on = switchOn(u"QUORVEX_CHECK_CLIENT_UPDATES");
        WCharCP levelName = qvConfig_getConfigLevelName(level);
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, serverMessages::kConfigCheckClientLocked,
                                 (s.bCheckClientUpdates ? serverMessages::kConfigOn : serverMessages::kConfigOff),
                                 (on ? serverMessages::kConfigOn : serverMessages::kConfigOff), static_cast<int>(level),
                                 levelName ? levelName : u"", u"QUORVEX_CHECK_CLIENT_UPDATES", on ? 1 : 0);
        silent = false;
      }
      if (!qvFile_exists(application.c_str())) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Critical, serverMessages::kConfigServerPathWrong,
                                 wide(s.cServerPathA).c_str(), application.c_str());
        // Without a dialog to correct the path the batch start cannot go on.
        if (gSettings.runtime.bBatchActive) return kError;
        if (shown) return restartChecks();
        silent = false;
        continue;
      }
      WChar version[512] = {};
      // The version found in the server's folder replaces the one held so far; when none is found,
      // the earlier one stays.
      if (serverSetup_getDefaultVersionName(version, serverMessages::kServerVersionVariable, serverBin, nullptr) == 0)
        setText(s.cServerVersionA, narrow(version));
      // Each value is one line of the file: a line break would add definitions of its own.
      for (const char* value : {s.cClientPathA, s.cServerPathA, s.cServerVersionA, s.cClientVersionA})
        if (std::strpbrk(value, "\r\n")) {
          qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kConfigLineBreak,
                                   wide(value).c_str());
          return kError;
        }
      const std::u16string file = clientConfigFile();
      if (file.empty()) return kError;
      setText(s.cClientCfgFileA, narrow(file));
      // Tested before the client file is written and processed, because the path may be replaced
      // afterwards by the one the newly read variables give.
      const bool adminFileExisted = s.cAdminConfigFileA[0] && qvFile_exists(wide(s.cAdminConfigFileA).c_str());
      if (writeClientConfig(file) != 0) return kError;
      // Defined directly, so the session has the chosen client version even if processing the new
      // file fails.
      mdlSystem_defineCfgVar(u"_QUORVEX_CLIENT_VERSION", wide(s.cClientVersionA).c_str(), Level::User);
      // The status is kept and returned only near the end, so a bad client file does not stop the
      // administration configuration or the update check.
      const int processed = mdlSystem_processCfgVarFile(file.c_str(), Level::Application);
      if (adminFileExisted) {
        // The client file may have changed which administration file applies; an undefined
        // variable keeps the old path.
        const std::u16string admin = variable(u"_QUORVEX_CONFIG_FILE");
        if (!admin.empty()) setText(s.cAdminConfigFileA, narrow(admin));
        WChar versionFile[256] = {}, templ[256] = {};
        serverSetup_getDefaultServerConfigFile(versionFile, u"Version");
        serverSetup_getDefaultServerConfigFile(templ, u"Bentley_Platforms_Template");
        // It warns the user itself.
        (void)serverConfig_readAdminConfig(wide(s.cAdminConfigFileA).c_str(), versionFile, templ, nullptr);
      }
      serverSetup_checkForUpdates(true, nullptr);
      // A processing error is reported in preference to the restart questions, which are then not
      // asked.
      if (processed != 0) return processed;
      return restartChecks();
    }
  });
}

// Decides at start-up whether a client is set up. With both folders and the bin path defined it
// logs them and returns 0; if one of the three is missing it goes on to the configuration and
// returns that result.
QV_EXPORT int serverConfig_checkForClientInstall(WCharCP, unsigned* counter) {
  return rt::guarded(kError, [&]() -> int {
    const bool serverDefined = mdlSystem_isCfgVarDefined(u"QUORVEX_SERVER_DIR");
    if (mdlSystem_isCfgVarDefined(u"QUORVEX_CLIENT_DIR") && serverDefined) {
      // Fills the client and server paths that are logged below.
      readSettings();
      const auto& s = state();
      if (mdlSystem_isCfgVarDefined(u"QUORVEX_CLIENT_BIN_PATH")) {
        WCharCP version = serverMessages::kServerVersionVariable;
        serverLog_step(counter, 0, serverMessages::kConfigClientLine, version, variable(version, 64).c_str());
        serverLog_step(counter, 0, serverMessages::kConfigClientLine, u"_QUORVEX_CLIENT_VERSION",
                       variable(u"_QUORVEX_CLIENT_VERSION", 64).c_str());
        serverLog_step(counter, 0, serverMessages::kConfigClientLine, u"QUORVEX_CLIENT_DIR", wide(s.cClientPathA).c_str());
        serverLog_step(counter, 0, serverMessages::kConfigClientLine, u"QUORVEX_SERVER_DIR", wide(s.cServerPathA).c_str());
        serverLog_step(counter, 0, serverMessages::kConfigClientLine, u"QUORVEX_CLIENT_BIN_PATH",
                       variable(u"QUORVEX_CLIENT_BIN_PATH").c_str());
        serverLog_step(counter, 0, serverMessages::kConfigNoReconfiguration);
        return 0;
      }
    }
    // Without a server folder the user is always asked; with one only when the site wants it.
    bool show = false;
    // An undefined server folder settles it without reading the variable. Otherwise the variable
    // must be readable and true, so by default a site with a server is not asked.
    const bool ask = !serverDefined || (qvConfig_getBoolean(u"_QUORVEX_SERVER_SHOWMSG_NOCLIENT", &show) == 0 && show);
    if (ask && qvDialog_openMessageBox(DIALOGID_MsgBoxOKCancel, serverMessages::kConfigNoClient,
                                       MessageBoxIconType_Question) != ACTIONBUTTON_OK)
      return kError;
    // A known server folder makes the configuration silent; without one the dialog has to open so
    // that the user can enter it.
    return serverConfig_configure(serverDefined);
  });
}

// Writes the new version to the server's version file, the client configuration file and the
// external file if one is named, and otherwise deals with a locked definition. A step that fails
// sets the result to 32768 but does not stop the later ones, and nothing already written is
// undone.
QV_EXPORT int serverConfig_upgradeServerVersion(WCharP current, WCharCP next, bool showRestartMessages, bool quiet) {
  if (!current || !next) return kError;
  return rt::guarded(kError, [&]() -> int {
    auto& s = state();
    WCharCP section = serverMessages::kLogUpdateServerSection;
    // Taken before current is overwritten, because the restart message and the end of the log
    // section still need the answer.
    const bool changed = std::u16string(current) != next;
    if (changed) {
      s.bRestartProductRequired = 1;
      comLog_begin(section, 0);
      comLog_print(true, 0, serverMessages::kLogServerVersions, current, next);
      const std::u16string copy = next;
      // The caller's buffer must hold 64 characters. A version of 5 characters copies 6 with its
      // terminator; one of 70 copies 64, and the last of these is then replaced by the terminator.
      std::memcpy(current, copy.c_str(), (std::min<size_t>(copy.size(), 63) + 1) * sizeof(WChar));
      current[std::min<size_t>(copy.size(), 63)] = 0;
    }
    setText(s.cServerVersionA, narrow(current));
    // A dialog that is already open is refreshed, so it does not go on showing the old version.
    if (MSDialogP db = mdlDialog_find(SERVERCONFIG_ClientDialog, nullptr)) serverConfig_updateDialog(db);
    int result = 0;
    const std::u16string version = next;
    WCharCP name = serverMessages::kServerVersionVariable;
    // Where the version was set before this call defines it for the session.
    Level level = Level::System;
    const bool definedAt = mdlSystem_getCfgVarLevel(&level, name) == 0;
    const std::u16string defining = serverConfig_fileDefining(name);
    WChar versionFile[256] = {};
    serverSetup_getDefaultServerConfigFile(versionFile, u"Version");
    WChar expanded[256] = {};
    qvConfig_expandN(expanded, versionFile, 255);
    comLog_print(true, 1, serverMessages::kLogFoundConfig, expanded);
    // The session's variable follows only after the file was rewritten. An empty path counts as a
    // failure, whereas a missing client file path below is simply skipped.
    if (expanded[0] && rewriteVersion(expanded, version, serverMessages::kConfigServerWriteRetry))
      mdlSystem_defineCfgVar(name, version.c_str(), Level::User);
    else
      result = kError;
    const std::u16string client = clientConfigFile();
    if (!client.empty() && !rewriteVersion(client, version, serverMessages::kConfigLocalWriteRetry)) result = kError;
    const std::u16string external = variable(u"_QUORVEX_EXTERNAL_CONFIG_FILE", 511);
    if (!external.empty()) {
      for (;;) {
        if (mdlSystem_rewriteCfgVarFile(external.c_str(), name, version.c_str()) == 0) {
          comLog_print(true, 0, serverMessages::kLogExternalUpdated, external.c_str(), version.c_str());
          // The external file stands for the workspace's definition, so the session gets the
          // version at that level too.
          mdlSystem_defineCfgVar(name, version.c_str(), Level::WorkSpace);
          break;
        }
        comLog_print(true, 0, serverMessages::kLogExternalUpdateFailed, external.c_str(), version.c_str());
        if (!confirm(serverMessages::kConfigLocalWriteRetry, external)) {
          result = kError;
          break;
        }
      }
    }
    // Locked at the site level or above: the file that defines it is the user's choice.
    if (external.empty() && definedAt && static_cast<int>(level) >= 2 && mdlSystem_isCfgVarLocked(name))
      lockedVersion(level, version, result);
    serverSetup_checkForUpdates(false, nullptr);
    if (showRestartMessages && !quiet) {
      // A host restart covers the product as well, so at most one of the two messages is shown.
      if (s.bRestartHostRequired) serverConfig_restartMSRequiredMsgBox();
      else if (changed) serverConfig_restartV4ORequiredMsgBox();
    }
    // Closes the log section, which was opened only for a real change.
    if (changed) comLog_end(section, 0);
    return result;
  });
}

// Finds the administration file, or makes it from the template, then processes it and after it the
// version file. The returned status is that of the administration file; trouble with the version
// file is only logged.
QV_EXPORT int serverConfig_readAdminConfig(WCharCP configFile, WCharCP versionFile, WCharCP templateFile, unsigned* counter) {
  if (!configFile || !*configFile) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Remembered before the search, so the settings name the wanted path even when nothing is
    // found. The full path found replaces it further down.
    rememberAdminConfig(configFile);
    WChar found[1024] = {};
    const std::u16string templ = templateFile ? templateFile : u"";
    if (qvFile_find(found, configFile, nullptr, nullptr) != 0) {
      WChar templateFound[1024] = {};
      if (templ.empty() || qvFile_find(templateFound, templ.c_str(), nullptr, nullptr) != 0) {
        serverLog_step(counter, 0, serverMessages::kAdminNeither, configFile, templ.c_str());
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kAdminMissingWarning,
                                 configFile, templ.c_str());
        return kError;
      }
      serverLog_step(counter, 1, serverMessages::kAdminFoundTemplate, templateFound);
      int copied = 0;
      qvFile_copyExt(configFile, templateFound, QVFILE_FIND_Files, true, &copied, nullptr, nullptr);
      // Exactly one file must have been copied, and it must now be found under the wanted name,
      // before the template counts as a new administration file.
      if (copied != 1 || qvFile_find(found, configFile, nullptr, nullptr) != 0) {
        qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, serverMessages::kAdminMissingWarning,
                                 configFile, templ.c_str());
        return kError;
      }
    }
    serverLog_step(counter, 2, serverMessages::kAdminFound, found);
    rememberAdminConfig(found);
    // A failure here does not end the call: the version file is still processed, so the server
    // version can be known even with a faulty administration file.
    const int processed = mdlSystem_processCfgVarFile(found, Level::Application);
    if (processed != 0) serverLog_step(counter, 0, serverMessages::kAdminProcessError, processed, found);
    WChar version[1024] = {};
    if (!versionFile || qvFile_find(version, versionFile, nullptr, nullptr) != 0) {
      serverLog_step(counter, 0, serverMessages::kAdminNoVersionFile, versionFile ? versionFile : u"");
    } else {
      serverLog_step(counter, 1, serverMessages::kAdminFoundVersion, version);
      const int status = mdlSystem_processCfgVarFile(version, Level::User);
      // Read back from the variable, because a version file can be processed without error and
      // still not define a version.
      const std::u16string current = variable(serverMessages::kServerVersionVariable, 511);
      if (status != 0) serverLog_step(counter, 0, serverMessages::kAdminVersionError, status, version);
      else if (!current.empty()) serverLog_step(counter, 0, serverMessages::kAdminVersionSet, current.c_str());
      else serverLog_step(counter, 0, serverMessages::kAdminVersionUnset);
    }
    if (processed != 0) {
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxLarge, MessageBoxIconType_Warning, serverMessages::kAdminParseWarning, found);
    } else {
      // The old values are released before the new ones are read into the same settings. After a
      // parse error neither step runs, so the product keeps the values it had.
      comConfig_freeVariables(&gSettings);
      comConfig_getVariables(&gSettings);
    }
    return processed;
  });
}

}  // extern "C"
