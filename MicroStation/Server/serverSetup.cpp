// serverSetup: the client installation and its update (see serverSetup.h).
//
// Design notes: the copy of a version folder.
//   target   <parent of the client bin path>\<server version>
//   staging  <parent>\.~<server version>.copying (removed first: a killed copy leaves it)
//   1. A target that exists is trusted when every file of the server folder is there, not older
//      and of the same size; then nothing is copied. Otherwise it is copied afresh.
//   2. The server's files are copied into the staging folder; only when every copy succeeded is
//      the staging folder renamed to the target (an untrusted old target is moved aside first
//      and removed afterwards, or put back when the rename fails).
//   Invariant: the target folder, when present, is a complete copy or was there before us; the
//   client configuration names the new version only after a complete copy.
#include "MicroStation/Server/serverSetup.h"

#include <cstring>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/serverConfig.h"
#include "MicroStation/Server/serverLog.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "base/nlWinAPI.h"
#include "com/comLog.h"
#include "host/config/mdlSystemCfgFile.h"
#include "host/config/mdlSystemCfgVar.h"
#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvMisc/qvMisc.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Server/serverText.h"

using qv::kError;
using namespace serverPaths;

namespace {

using serverText::wide;

// Passes the caller's counter through as a pointer, so numbering runs on across nested calls. The
// arguments go on to a variadic log call unchanged, which is why callers hand over c_str() and not
// the string object.
template <class... Args>
void step(unsigned* counter, int level, WCharCP id, Args... args) {
  serverLog_step(counter, level, id, args...);
}
// The unnumbered counterpart of step, for copyVersion and serverSetup_updateAppFiles, which
// receive no counter.
template <class... Args>
void line(int level, WCharCP id, Args... args) {
  comLog_print(true, level, id, args...);
}

// An undefined variable, a failed read and an empty value all come back as empty text, so callers
// that must tell "undefined" from "empty" ask mdlSystem_isCfgVarDefined first.
std::u16string variable(WCharCP name, size_t limit = 255) {
  std::u16string out(limit + 1, u'\0');
  if (qvConfig_getStringExt(name, out.data(), limit, u"\"") != 0) return {};
  // The buffer was created limit + 1 characters long and full of zeros. Without this cut the
  // padding would stay part of the string, and anything appended later would land behind the first
  // zero, where c_str() readers do not see it.
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}
// Bin paths are written with a final separator; the folder is found all the same.
bool folderExists(const std::u16string& folder) { return qvFile_dirExists(withoutSeparator(folder).c_str()); }

// A failed expansion gives empty text instead of the unexpanded input. Callers lean on this: the
// parent or last name of an empty path is empty too, and they turn that into kError.
std::u16string expand(const std::u16string& textWithMacros, size_t limit = 511) {
  std::u16string out(limit + 1, u'\0');
  if (qvConfig_expandN(out.data(), textWithMacros.c_str(), limit) != 0) return {};
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

// The size counts the terminator: "abcdef" with size 4 is written as "abc" and a zero. Cutting is
// not reported, and the result is 0 in either case so that callers can return it directly. Size 0
// would still write the terminator, hence the exported functions that take a size refuse 0
// beforehand.
int copyOut(WCharP out, const std::u16string& value, size_t size) {
  const std::u16string cut = value.substr(0, size ? size - 1 : 0);
  std::char_traits<char16_t>::copy(out, cut.c_str(), cut.size());
  out[cut.size()] = 0;
  return 0;
}

// The entries a pattern lists (both files and folders when flags is -1), without "." and "..".
std::vector<findfileinfo> listing(const std::u16string& pattern, int flags) {
  std::vector<findfileinfo> out;
  // Two searches, folders before files; flags of -1 lets both run, otherwise one is skipped. A
  // failed search adds nothing, so callers cannot tell it from an empty folder.
  for (int kind : {QVFILE_FIND_Directories, QVFILE_FIND_Files}) {
    if (flags != -1 && flags != kind) continue;
    findfileinfo* records = nullptr;
    int count = 0;
    if (qvFile_findFiles(&records, &count, pattern.c_str(), kind) == 0 && records)
      for (int i = 0; i < count; ++i) {
        const std::u16string name = records[i].name;
        if (name.empty() || name == u"." || name == u"..") continue;
        const bool folder = records[i].attributes & FILEATTR_DIRECTORY;
        // An entry is kept only in the pass that matches its own attribute. Should a search return
        // both kinds, a folder still appears once in the result and not twice.
        if ((kind == QVFILE_FIND_Directories) == folder) out.push_back(records[i]);
      }
    // The record array is released here once its entries have been copied into the vector. This
    // also runs after a failed search, when the pointer may still be null.
    dlmSystem_mdlFree(records);
  }
  return out;
}

// A version name read as a decimal integer: its leading digits, 0 without them.
long long versionNumber(const std::u16string& name) {
  // "0805" and "805" both give 805, "900 beta" gives 900, and a name such as "old805" gives 0
  // because reading stops at the first character that is not a digit.
  long long n = 0;
  for (char16_t c : name) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    // Stops long digit runs before they can overflow: n is at most 10^12 when multiplied, so it
    // ends at no more than 10^13 + 9. Further digits are ignored.
    if (n > 1'000'000'000'000LL) break;
  }
  return n;
}

// Compares names, not numbers: "0805" and "805" differ here although versionNumber reads them as
// equal.
bool sameNoCase(const std::u16string& a, const std::u16string& b) { return !rt_wcsicmp(a.c_str(), b.c_str()); }

// The host's folder of application versions ("MicroStation CONNECT").
std::u16string hostFolder() {
  WCharCP name = qvMisc_getMSFormatString(false);
  return name ? name : u"";
}

// Whether the folder holds every file of the source folder, none older and each of its size.
bool completeCopy(const std::u16string& target, const std::u16string& source) {
  // Walks the source's files and looks up the same name in the target. Sub-folders are not
  // compared, and extra files in the target do not matter.
  const std::vector<findfileinfo> files = listing(withSeparator(source) + u"*.*", QVFILE_FIND_Files);
  // An empty or unreadable source must not count as copied. Without this test the loop would have
  // nothing to object to and any target would pass.
  if (files.empty()) return false;
  for (const findfileinfo& file : files) {
    findfileinfo copy{};
    if (!qvFile_getInfo((withSeparator(target) + file.name).c_str(), &copy) || serverSetup_compareFileInfo(&file, &copy))
      return false;
  }
  return true;
}

// A folder that is absent is simply skipped. The outcome of the removal is not passed on, so
// callers continue either way; the two counters exist only because the call wants them.
void removeTree(const std::u16string& folder) {
  if (!folderExists(folder)) return;
  int files = 0, folders = 0;
  qvFile_remove(withoutSeparator(folder).c_str(), QVFILE_FIND_Directories, false, &files, &folders);
}

// The files of the server folder into target, through the staging folder. 0, or the first error.
int copyVersion(const std::u16string& target, const std::u16string& source) {
  // The target may end in a separator, which both helpers ignore. For "C:\c\805\" the parent is
  // "C:\c", the name "805" and the staging folder "C:\c\.~805.copying". The leading "." matters:
  // versionNumber reads such a name as 0, so a leftover staging or old folder is not picked by
  // serverSetup_getHighestVersionName.
  const std::u16string parent = parentOf(target), name = lastName(target);
  const std::u16string staging = withSeparator(parent) + u".~" + name + u".copying";
  removeTree(staging);
  // Repeats until the staging folder exists or the user declines the retry. Declining only leaves
  // the loop; the copy below is still attempted, and its status together with completeCopy decides
  // the result.
  for (;;) {
    if (qvFile_ensurePathExists(staging.c_str(), true) == 0 && folderExists(staging)) break;
    if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Question, serverMessages::kConfigMkdirRetry,
                                 withSeparator(target).c_str()) != ACTIONBUTTON_OK) {
      line(0, serverMessages::kSetupMkdirCancelled, withSeparator(target).c_str());
      break;
    }
  }
  int status = qvFile_copy(withSeparator(staging).c_str(), (withSeparator(source) + u"*.*").c_str(), QVFILE_FIND_Files,
                           false);
  // A reported success is checked against the source before the target is touched. A source
  // without files fails here as well, so an existing target is not replaced by an empty folder.
  if (status == 0 && !completeCopy(staging, source)) status = kError;
  if (status == 0) {
    const std::u16string aside = withSeparator(parent) + u".~" + name + u".old";
    const bool hadOld = folderExists(target);
    if (hadOld) {
      // Clears an old folder left by an earlier run, whose name would otherwise be in the way of
      // the rename on the next line.
      removeTree(aside);
      // The target's name has to be free before the staging folder can take it. When the old
      // folder cannot be moved, the error status skips the next rename and the old target stays
      // where it was.
      if (qvFile_rename(withoutSeparator(target).c_str(), aside.c_str()) != 0) status = kError;
    }
    if (status == 0 && qvFile_rename(staging.c_str(), withoutSeparator(target).c_str()) != 0) {
      status = kError;
      if (hadOld) qvFile_rename(aside.c_str(), withoutSeparator(target).c_str());
    }
    if (status == 0 && hadOld) removeTree(aside);
  }
  // After a successful rename nothing exists under the staging name and this returns at once;
  // after a failure it clears away the partial copy.
  removeTree(staging);
  return status;
}

// Writes the eight-line include block of the networked workspace settings.
void writeIncludeBlock(const std::u16string& appConfig, unsigned* counter) {
  WString include;
  // The lambda returns a temporary string, which lives until the end of this whole statement, so
  // its c_str() is valid for the duration of Sprintf. Splitting the pointer off into a variable
  // would leave it dangling.
  include.Sprintf(serverMessages::kSetupNetworkSettings, [] {
    std::u16string tag = qvMisc_getMSFormatString(true) ? qvMisc_getMSFormatString(true) : u"";
    for (char16_t& c : tag)
      if (c == u' ') c = u'_';
    return tag;
  }().c_str());
  // Two forms of one path: the form with macros goes into the configuration text, for the host to
  // expand when it reads the file, while the expanded form serves the existence test and the log.
  const std::u16string path = include.str(), expanded = expand(path, 255);
  step(counter, 0, serverMessages::kSetupCreatingBlock, appConfig.c_str(), expanded.c_str());
  if (expanded.empty() || !qvFile_exists(expanded.c_str())) {
    step(counter, 0, serverMessages::kSetupNetworkMissing, expanded.c_str(), appConfig.c_str());
    return;
  }
  // The outer condition makes the host skip the include when QUORVEX_SERVER_DIR is already
  // defined, and the inner one when the settings file cannot be found at that moment, for example
  // with the server disconnected.
  const std::u16string block = std::u16string(u"#\r\n# ") + serverMessages::kSetupBlockComment + u"\r\n#\r\n" +
                               u"%if !defined (QUORVEX_SERVER_DIR)\r\n\t%if exists (" + path + u")\r\n\t\t%include " +
                               path + u"\r\n\t%endif\r\n%endif\r\n";
  const std::string bytes = rt::toLocale(block);
  win_writeFileReplacing(appConfig.c_str(), bytes.data(), bytes.size());  // a file that cannot be written stays
}

}  // namespace

extern "C" {

QV_EXPORT int serverSetup_getDefaultAllUsersAppDataPath(WCharP out) {
  if (!out) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar shell[1024] = {};
    // A call that succeeds but leaves the text empty counts as a failure too, and the next source
    // is tried.
    if (nlWinAPI_fileGetAllUsersAppDataPath(shell) == 0 && shell[0]) return copyOut(out, shell, 256);
    const std::u16string all = variable(u"ALLUSERSPROFILE", 511);
    if (!all.empty()) return copyOut(out, withSeparator(all) + serverMessages::kSetupAllUsersSuffix, 256);
    return copyOut(out, serverMessages::kSetupAllUsersDefault, 256);
  });
}

QV_EXPORT int serverSetup_getDefaultUserAppDataPath(WCharP out) {
  if (!out) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar shell[1024] = {};
    if (nlWinAPI_fileGetUserAppDataPath(shell) == 0 && shell[0]) return copyOut(out, shell, 256);
    const std::u16string appData = variable(u"APPDATA", 511);
    // Used as it stands, whereas ALLUSERSPROFILE in the function above names a profile folder and
    // needs a suffix.
    if (!appData.empty()) return copyOut(out, appData, 256);
    return serverSetup_getDefaultAllUsersAppDataPath(out);
  });
}

QV_EXPORT int serverSetup_getDefaultClientPath(WCharP out, size_t size) {
  if (!out || !size) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Sized for serverSetup_getDefaultUserAppDataPath, which writes up to 256 characters whatever
    // the size given here; size limits only the finished path.
    WChar appData[256] = {};
    if (serverSetup_getDefaultUserAppDataPath(appData) != 0) return kError;
    return copyOut(out, withSeparator(appData) + serverMessages::kSetupClientFolder, size);
  });
}

// An empty base folder stays empty, because withSeparator adds nothing to empty text; the result
// is then not turned into a root path.
QV_EXPORT int serverSetup_getDefaultServerPath(WCharP out, WCharCP baseFolder, size_t size) {
  if (!out || !baseFolder || !size) return kError;
  return rt::guarded(kError, [&]() -> int { return copyOut(out, withSeparator(baseFolder), size); });
}

QV_EXPORT int serverSetup_getDefaultQuorvexPath(WCharP out, size_t size) {
  if (!out || !size) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar shell[1024] = {};
    if (nlWinAPI_fileGetProgramFilesPath(shell) == 0 && shell[0])
      return copyOut(out, withSeparator(shell) + serverMessages::kSetupQuorvexFolder, size);
    const std::u16string programs = variable(u"ProgramFiles", 511);
    if (!programs.empty()) return copyOut(out, withSeparator(programs) + serverMessages::kSetupQuorvexFolder, size);
    return copyOut(out, serverMessages::kSetupProgramFilesDefault, size);
  });
}

QV_EXPORT int serverSetup_getDefaultServerConfigFile(WCharP out, WCharCP name) {
  if (!out || !name) return kError;
  return rt::guarded(kError, [&]() -> int {
    WString path;
    if (mdlSystem_isCfgVarDefined(u"QUORVEX_SERVER_DIR"))
      path.Sprintf(serverMessages::kSetupServerConfigVar, u"QUORVEX_SERVER_DIR", name);
    else
      path.Sprintf(serverMessages::kSetupServerConfigDir, withSeparator(wide(gSettings.adminState.cServerPathA)).c_str(),
                   name);
    // A path that does not fit is refused instead of cut, since a shortened path would name a
    // different file. The limit of 511 leaves room for the terminator in 512.
    return path.str().size() > 511 ? kError : copyOut(out, path.str(), 512);
  });
}

QV_EXPORT int serverSetup_getDefaultServerMenuFile(char* out, const char* variableName, const char* folder, const char* name) {
  if (!out || !variableName || !folder || !name) return kError;
  return rt::guarded(kError, [&]() -> int {
    WString path;
    const std::u16string var = wide(variableName);
    if (mdlSystem_isCfgVarDefined(var.c_str()))
      path.Sprintf(serverMessages::kSetupServerMenuVar, var.c_str(), wide(name).c_str());
    else
      path.Sprintf(serverMessages::kSetupServerMenuDir, wide(folder).c_str(), wide(name).c_str());
    // strncpy writes no terminator when the text has 255 bytes or more. Clearing all 256 bytes
    // first keeps the last one zero, so longer paths are cut but still terminated.
    std::memset(out, 0, 256);
    std::strncpy(out, rt::toLocale(path.str()).c_str(), 255);
    return 0;
  });
}

QV_EXPORT int serverSetup_getDefaultVersionNameFromBinPath(WCharP out, WCharCP binPath) {
  if (!out || !binPath) return kError;
  return rt::guarded(kError, [&]() -> int {
    // Works on the text alone: "C:\c\bin\805\" gives "805". An empty path, or one that is just a
    // separator, leaves no name and is refused.
    const std::u16string name = lastName(binPath);
    if (name.empty() || isSeparator(name.back())) return kError;
    return copyOut(out, name, 512);
  });
}

QV_EXPORT int serverSetup_getHighestVersionName(WCharP out, WCharCP versionsFolder) {
  if (!out || !versionsFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    long long best = 0;
    std::u16string bestName;
    for (const findfileinfo& entry : listing(withSeparator(versionsFolder) + u"*", -1)) {
      const long long n = versionNumber(entry.name);
      // Starting from 0 with a strict comparison leaves out names without leading digits, and of
      // two equal numbers the first one listed wins. Numbers are compared, so "1005" beats "805",
      // which a text comparison would put the other way round.
      if (n > best) {
        best = n;
        bestName = entry.name;
      }
    }
    return best > 0 ? copyOut(out, bestName, 512) : kError;
  });
}

// The first source available decides and there is no falling back: if a bin path is given and
// yields no name, the versions folder is not tried. Callers pass null to rule a source out. A
// defined variable wins even with an empty value, so status 0 can come with an empty name.
QV_EXPORT int serverSetup_getDefaultVersionName(WCharP out, WCharCP variableName, WCharCP binPath, WCharCP versionsFolder) {
  if (!out) return kError;
  return rt::guarded(kError, [&]() -> int {
    if (variableName && mdlSystem_isCfgVarDefined(variableName)) return copyOut(out, variable(variableName, 511), 512);
    if (binPath) return serverSetup_getDefaultVersionNameFromBinPath(out, binPath);
    if (versionsFolder) return serverSetup_getHighestVersionName(out, versionsFolder);
    return kError;
  });
}

QV_EXPORT int serverSetup_getDefaultClientBinPath(WCharP out, WCharCP clientFolder) {
  if (!out || !clientFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    std::u16string path = withSeparator(clientFolder) + u"bin\\" + hostFolder();
    WChar version[512] = {};
    const int status =
        serverSetup_getDefaultVersionName(version, u"_QUORVEX_CLIENT_VERSION", nullptr, path.c_str());
    // Without a version the path ends at the host folder and is still written; the status tells
    // the caller which of the two it received.
    if (status == 0) path = withSeparator(path) + version;
    copyOut(out, path, 256);
    return status;
  });
}

QV_EXPORT int serverSetup_getDefaultServerBinPath(WCharP out, WCharCP serverFolder) {
  if (!out || !serverFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string defined = variable(u"QUORVEX_SERVER_BIN_PATH", 511);
    // The expansion serves only the existence test; the value is handed out as it was read. A
    // variable that names a missing folder is passed over and the default path is built instead.
    if (!defined.empty() && folderExists(expand(defined))) {
      copyOut(out, defined, 512);
      return kError;
    }
    std::u16string path = withSeparator(serverFolder) + u"bin\\" + hostFolder();
    WChar version[512] = {};
    const int status =
        serverSetup_getDefaultVersionName(version, u"_QUORVEX_SERVER_VERSION", nullptr, path.c_str());
    if (status == 0) path = withSeparator(path) + version;
    // Ends in a separator, unlike the client bin path above; code that compares or extends the two
    // has to allow for that.
    copyOut(out, withSeparator(path), 512);
    return status;
  });
}

QV_EXPORT int serverSetup_getServerUpdateVersions(WCharCP serverBinPath, WCharP currentVersion, WCharP highestVersion) {
  if (!serverBinPath || !currentVersion || !highestVersion) return kError;
  return rt::guarded(kError, [&]() -> int {
    // The bin path names one version folder, and its siblings are the candidates:
    // "D:\s\bin\H\805\" leads to a search in "D:\s\bin\H".
    const std::u16string versions = parentOf(expand(serverBinPath));
    std::u16string current = variable(serverMessages::kServerVersionVariable, 511);
    // "805 beta" becomes "805". Without a blank the search gives npos and the whole value is kept;
    // a value that begins with a blank becomes empty and is refused below.
    current = current.substr(0, current.find_first_of(u" \t"));
    if (versions.empty() || current.empty()) return kError;
    WChar highest[512] = {};
    if (serverSetup_getHighestVersionName(highest, versions.c_str()) != 0) return kError;
    // Both outputs are written after the last check, so a failing call leaves the caller's buffers
    // as they were.
    copyOut(currentVersion, current, 64);
    return copyOut(highestVersion, highest, 64);
  });
}

QV_EXPORT bool serverSetup_isServerUpdateRequired(WCharCP serverBinPath) {
  WChar current[64] = {}, highest[64] = {};
  if (serverSetup_getServerUpdateVersions(serverBinPath, current, highest) != 0) return false;
  // A current version without leading digits reads as 0, so any numbered folder counts as newer.
  // Equal numbers, and versions that cannot be determined, need no update.
  return versionNumber(current) < versionNumber(highest);
}

QV_EXPORT bool serverSetup_isClientUpdateRequired(bool checkClientUpdates, bool force, unsigned* counter) {
  return rt::guarded(false, [&]() -> bool {
    // With both flags set the answer is true before the variables are read, even when they are
    // undefined or the versions match.
    if (checkClientUpdates && force) {
      step(counter, 1, serverMessages::kSetupForcing);
      return true;
    }
    if (!mdlSystem_isCfgVarDefined(u"_QUORVEX_CLIENT_VERSION") ||
        !mdlSystem_isCfgVarDefined(serverMessages::kServerVersionVariable)) {
      step(counter, 1, serverMessages::kSetupAbortUndefined);
      return false;
    }
    const std::u16string client = variable(u"_QUORVEX_CLIENT_VERSION", 127),
                         server = variable(serverMessages::kServerVersionVariable, 127);
    if (sameNoCase(client, server)) {
      step(counter, 2, serverMessages::kSetupVersionsMatch, server.c_str());
      return false;
    }
    // Exactly one flag can be set here, as the case of both returned earlier. The versions are
    // only known to differ, not which is higher: client 900 against server 805 also gives true,
    // which takes the client back to the server's version.
    if (force || checkClientUpdates) {
      step(counter, 0, serverMessages::kSetupMismatch, (force ? serverMessages::kSetupForced : serverMessages::kSetupNewVersion),
           client.c_str(), server.c_str());
      return true;
    }
    step(counter, 1, serverMessages::kSetupSkipping, server.c_str(), client.c_str());
    return false;
  });
}

QV_EXPORT int serverSetup_verifyPaths(WCharCP clientFolder, WCharCP serverFolder, unsigned* counter) {
  if (!clientFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    struct Check {
      std::u16string folder;
      WCharCP found, missing;
    };
    // The folders carry no final separator or wildcard, so the listing looks up the folder itself
    // as an entry in its parent; this tests that it exists, not what it contains. The client comes
    // first, and a missing one ends the check before the server is looked at.
    std::vector<Check> checks{{withoutSeparator(clientFolder), serverMessages::kSetupClientBinFiles, serverMessages::kSetupClientBinMissing}};
    if (serverFolder)
      checks.push_back({withSeparator(serverFolder) + u"bin", serverMessages::kSetupServerBinFiles, serverMessages::kSetupServerBinMissing});
    for (const Check& c : checks) {
      const size_t entries = listing(c.folder, -1).size();
      if (entries == 0) {
        step(counter, 2, c.missing);
        return kError;
      }
      step(counter, 2, c.found, static_cast<int>(entries));
    }
    return 0;
  });
}

QV_EXPORT int serverSetup_updateAppFiles(WCharCP serverBinPath, WCharCP clientBinPath, WCharCP clientConfigFile, int) {
  WCharCP section = serverMessages::kSetupUpdateSection;
  comLog_begin(section, 0);
  // The work sits in a lambda so that its many early returns all come back here, where a failure
  // is logged and the log section opened above is closed.
  const int result = rt::guarded(kError, [&]() -> int {
    if (!serverBinPath || !clientBinPath) {
      line(1, serverMessages::kSetupBinUndefined, (serverBinPath ? serverMessages::kSetupClientWord : serverMessages::kSetupServerWord));
      return kError;
    }
    const std::u16string serverBin = expand(serverBinPath), clientBin = expand(clientBinPath);
    WChar server[512] = {}, client[512] = {};
    if (serverSetup_getDefaultVersionNameFromBinPath(server, serverBin.c_str()) != 0) {
      line(0, serverMessages::kSetupNoServerVersion, serverBin.c_str());
      return kError;
    }
    line(1, serverMessages::kSetupServerBin, serverBin.c_str(), server);
    bool rewrite = false;
    if (serverSetup_getDefaultVersionNameFromBinPath(client, clientBin.c_str()) == 0) {
      line(1, serverMessages::kSetupClientVersion, client);
      // Equal names do not end the update. The file check below still runs, so files replaced on
      // the server under the same version name reach the client; only the configuration rewrite is
      // left out.
      if (sameNoCase(client, server)) {
        line(1, serverMessages::kSetupNoUpdate, server);
      } else if (!gSettings.adminState.bCheckClientUpdates) {
        if (client[0]) line(1, serverMessages::kSetupUpdatesOff, client, server);
        else line(1, serverMessages::kSetupClientVersionUnset);
        line(0, serverMessages::kSetupSkipped);
        return kError;
      } else {
        line(1, serverMessages::kSetupScheduled, client, server);
        rewrite = true;
      }
    }
    const std::u16string parent = parentOf(clientBin);
    if (parent.empty()) {
      line(0, serverMessages::kSetupNoParent, clientBin.c_str());
      return kError;
    }
    // Client bin "C:\c\bin\H\805" and server version "900" give "C:\c\bin\H\900\". The new version
    // is placed beside the old one, whose folder is not removed.
    const std::u16string target = withSeparator(withSeparator(parent) + server);
    line(1, serverMessages::kSetupFinding, target.c_str());
    if (!listing(target + u"*.*", QVFILE_FIND_Files).empty() && completeCopy(target, serverBin)) {
      line(1, serverMessages::kSetupDestinationTrusted, target.c_str());
      line(0, serverMessages::kSetupCopyIgnored, target.c_str());
    } else {
      if (folderExists(target)) line(0, serverMessages::kSetupDestinationIncomplete, target.c_str());
      if (const int status = copyVersion(target, serverBin); status != 0) {
        line(0, serverMessages::kSetupCopyFailed, serverBin.c_str(), target.c_str());
        return status;
      }
      line(0, serverMessages::kSetupCopied, serverBin.c_str(), target.c_str());
    }
    if (rewrite && clientConfigFile && *clientConfigFile) {
      // If this write fails the copied files stay. Repeating the call with the same arguments
      // finds the target complete, skips the copy and tries just the rewrite again.
      const int status = mdlSystem_rewriteCfgVarFile(clientConfigFile, u"_QUORVEX_CLIENT_VERSION", server);
      if (status != 0) {
        line(0, serverMessages::kSetupConfigNotUpdated, clientConfigFile, server, status);
        return status;
      }
      line(0, serverMessages::kSetupConfigUpdated, server);
    } else {
      line(2, serverMessages::kSetupNoConfigUpdate);
    }
    line(0, serverMessages::kSetupSuccessful, server);
    return 0;
  });
  if (result != 0) line(0, serverMessages::kSetupUnsuccessful);
  comLog_end(section, 0);
  return result;
}

QV_EXPORT int serverSetup_checkForUpdates(bool force, unsigned* counter) {
  return rt::guarded(kError, [&]() -> int {
    // Nothing is done without a server bin path. The client bin path is tested further down, after
    // the include block, so that block can be written even on a client whose bin path is still
    // undefined.
    const std::u16string serverBin = variable(u"QUORVEX_SERVER_BIN_PATH", 255);
    if (serverBin.empty()) return kError;
    // The include block: only where the host has an application configuration folder.
    if (mdlSystem_isCfgVarDefined(u"_USTN_APPL")) {
      const std::u16string appConfig = expand(serverMessages::kSetupAppConfigFile, 255);
      if (qvFile_exists(appConfig.c_str())) {
        // An undefined or non-numeric client version reads as 0, falls below the limit and has the
        // block written.
        const int version = static_cast<int>(versionNumber(variable(u"_QUORVEX_CLIENT_VERSION", 127)));
        if (version < 60500) {
          step(counter, 0, serverMessages::kSetupAppConfigOld, appConfig.c_str(), version);
          writeIncludeBlock(appConfig, counter);
        } else {
          step(counter, 2, serverMessages::kSetupAppConfigFound, appConfig.c_str(), version);
        }
      } else if (!mdlSystem_isCfgVarDefined(u"QUORVEX_CLIENT_DIR") || !mdlSystem_isCfgVarDefined(u"QUORVEX_SERVER_DIR")) {
        step(counter, 0, serverMessages::kSetupAppConfigMissing, appConfig.c_str());
        writeIncludeBlock(appConfig, counter);
      }
    }
    const std::u16string clientBin = variable(u"QUORVEX_CLIENT_BIN_PATH", 255);
    if (clientBin.empty()) return kError;
    step(counter, 2, serverMessages::kSetupClientBinDefined, clientBin.c_str());
    const auto& s = gSettings.adminState;
    const std::u16string clientFolder = wide(s.cClientPathA), serverFolder = wide(s.cServerPathA);
    char config[256] = {};
    // Expanded forms are for the folder tests here. The log and serverSetup_updateAppFiles get the
    // values as read, and the latter expands them itself.
    const std::u16string clientBinExpanded = expand(clientBin), serverBinExpanded = expand(serverBin);
    if (!folderExists(clientBinExpanded)) {
      step(counter, 0, serverMessages::kSetupClientBinNotFound, clientBin.c_str());
      // A missing client folder is treated as a forced check whatever the caller passed. With
      // update checks on this gives true outright; with them off, the version variables must be
      // defined and differ.
      if (!serverSetup_isClientUpdateRequired(s.bCheckClientUpdates, true, counter)) {
        step(counter, 1, serverMessages::kSetupBinariesNotRequired);
        return kError;
      }
      step(counter, 0, serverMessages::kSetupBinariesRequired);
      if (serverSetup_verifyPaths(clientFolder.c_str(), serverFolder.c_str(), counter) != 0) {
        step(counter, 0, serverMessages::kSetupNotVerified, serverFolder.c_str(), clientFolder.c_str());
        return kError;
      }
      // Creates the client's bin folder, possibly the very folder to be filled. Being empty, it
      // does not pass as a complete copy, so copyVersion moves it aside and puts the finished copy
      // in its place.
      if (qvFile_ensurePathExists(clientBinExpanded.c_str(), true) == 0 && folderExists(serverBinExpanded)) {
        serverSetup_getClientConfigFile(config, s.cClientPathA);
        return serverSetup_updateAppFiles(serverBin.c_str(), clientBin.c_str(), wide(config).c_str(), 0);
      }
      step(counter, 0, serverMessages::kSetupPathMissing, serverFolder.c_str(), clientFolder.c_str());
      return kError;
    }
    if (!serverSetup_isClientUpdateRequired(s.bCheckClientUpdates, force, counter)) {
      step(counter, 1, serverMessages::kSetupNotRequired, clientBin.c_str());
      return kError;
    }
    step(counter, 1, serverMessages::kSetupOlderExists);
    serverSetup_getClientConfigFile(config, s.cClientPathA);
    return serverSetup_updateAppFiles(serverBin.c_str(), clientBin.c_str(), wide(config).c_str(), 0);
  });
}

QV_EXPORT bool serverSetup_compareFileInfo(const findfileinfo* source, const findfileinfo* copy) {
  if (!source || !copy) return false;
  // The time counts only between equal dates: a copy dated one day later with an earlier time of
  // day is not older. A newer copy still goes on to the size test, so a file changed on the client
  // to another size is reported as well.
  if (copy->date != source->date) {
    if (copy->date < source->date) return true;
  } else if (copy->time < source->time) {
    return true;
  }
  return copy->size != source->size;
}

}  // extern "C"
