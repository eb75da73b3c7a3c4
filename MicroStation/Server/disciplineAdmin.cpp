// disciplineAdmin: the discipline administration the first-standard set-up uses (see
// disciplineAdmin.h). A discipline stored as files is a folder under the disciplines folder with
// its configuration file "<name>.cfg" beside it; a database discipline is a File DSN in the
// file-DSN folder.
#include "MicroStation/Server/disciplineAdmin.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "MicroStation/Common/mainCommandNumber.h"
#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Reports/reportJob.h"
#include "MicroStation/Server/disciplineConvert.h"
#include "MicroStation/Server/disciplineManage.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Common/loginState.h"
#include "MicroStation/Common/usersList.h"
#include "MicroStation/Server/standards.h"
#include "host/dialog/MessageBox.h"
#include "host/dialogmgr/DialogMgr.h"
#include "host/input/InputQueue.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "qvString/qvStringDynamic.h"
#include "platform/rt_guard.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvConfig/qvConfigFile.h"
#include "qvDB/qvDBWin.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Server/serverText.h"

using qv::kError;

namespace {

using serverText::wide;

// Puts one separator between folder and name. An empty folder gives the bare name, and a folder
// that already ends in either slash gets no second one. With an empty name it only ends the folder
// in a separator: D:\std becomes D:\std\.
std::u16string join(std::u16string folder, const std::u16string& name) {
  if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  return folder + name;
}
std::u16string baseName(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"\\/");
  std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind(u'.');
  return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Copies the usable entries out of the list. A null list gives an empty result, and members that
// are unreadable, null or empty are dropped, so the number of given files in a report is the
// number after this filter.
std::vector<std::u16string> members(StringListP list) {
  std::vector<std::u16string> out;
  for (int i = 0, n = list ? mdlStringList_size(list) : 0; i < n; ++i) {
    WCharCP member = nullptr;
    if (mdlStringList_getMember(&member, nullptr, list, i) == 0 && member && *member) out.push_back(member);
  }
  return out;
}

std::u16string lines(const std::vector<std::u16string>& names) {
  std::u16string out;
  for (const std::u16string& n : names) out += (out.empty() ? u"" : u"\n") + n;
  return out;
}

// The summary of an import: what was imported into where and what failed. 0 when anything was
// imported, else "did not import anything" and 32768.
int report(WCharCP done, WCharCP listLabel, WCharCP failedFormat, size_t given,
           const std::u16string& where, const std::vector<std::u16string>& imported,
           const std::vector<std::u16string>& failed) {
  // With nothing imported the failed names are not shown either; the user gets the short message
  // only.
  if (imported.empty()) {
    qvDialog_openMessageBox(DIALOGID_MsgBox, serverMessages::kImportNothing, MessageBoxIconType_Warning);
    return kError;
  }
  WString head, tail;
  head.Sprintf(done, int(imported.size()), int(given), where.c_str());
  std::u16string summary = head.str() + u"\n\n" + listLabel + u"\n" + lines(imported);
  if (!failed.empty()) {
    tail.Sprintf(failedFormat, lines(failed).c_str());
    summary += u"\n\n" + tail.str();
  }
  // A failure or a batch of five or more files selects the warning form. Four files that all
  // succeed give the information box, five that all succeed already give the warning one.
  const bool loud = !failed.empty() || given >= 5;
  qvDialog_openMessageBox(loud ? DIALOGID_MsgBoxWarning : DIALOGID_MsgBox, summary.c_str(),
                          loud ? MessageBoxIconType_Warning : MessageBoxIconType_Information);
  return 0;
}

constexpr unsigned kRunProgram = 0x03060000;

// A copy of a configuration file, written whole or not at all; an existing target is replaced
// only when the user agrees. 0, or 32768.
int copyWhole(const std::u16string& source, WCharCP target) {
  // An unset default configuration arrives here as an empty source and ends before the user is
  // asked anything.
  if (source.empty() || !qvFile_exists(source.c_str())) return kError;
  if (qvFile_exists(target) &&
      qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, serverMessages::kDisciplineCfgOverwrite,
                               target) != ACTIONBUTTON_OK)
    return kError;
  // The source is read into memory before the target is touched. Binary mode keeps the line ends
  // as they are. A source that cannot be opened has the fail bit without the end bit, which the
  // check below turns into the error.
  std::ifstream in(rt::osPath(source), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in.good() && !in.eof()) return kError;
  const std::string content = bytes.str();
  return win_writeFileReplacing(target, content.data(), content.size()) == 0 ? 0 : kError;
}

// Re-reads the variables on each call, which also replaces the File DSN lists. The status is not
// looked at: with an undefined variable the folder set earlier is used, and a null folder becomes
// an empty string.
std::u16string disciplinesFolder() {
  discipline_rereadConfigVariables();
  return disciplines_getFolder() ? disciplines_getFolder() : u"";
}

}  // namespace

extern "C" {

// Works in two stages: the File DSN lists are replaced first, then the disciplines folder is set
// only if its variable can be read and expanded. An error status therefore does not mean that the
// lists are unchanged.
QV_EXPORT int discipline_rereadConfigVariables(void) {
  return rt::guarded(kError, [&]() -> int {
    // Each File DSN list replaced; an undefined variable leaves it empty.
    for (auto [name, list] : {std::pair{u"_QUORVEX_REPORT_FILEDSN_DIR", &gSettings.config.cReportFiledsnDirP},
                              std::pair{u"_QUORVEX_FILEDSN_DIR", &gSettings.config.cFiledsnDirP}}) {
      // The settings own these heap strings, so the old one is released before it is replaced. A
      // pointer to it taken from the settings earlier is invalid after this call.
      std::free(*list);
      *list = nullptr;
      WCharP text = nullptr;
      if (qvConfig_getStringDynamicP(&text, name) == 0 && text) {
        const std::string bytes = rt::toUtf8(text);
        // The extra zeroed byte from calloc terminates the copied text; if the allocation fails,
        // the list stays null.
        if ((*list = static_cast<char*>(std::calloc(bytes.size() + 1, 1)))) std::memcpy(*list, bytes.c_str(), bytes.size());
      }
      qvStringDynamic_free(&text);
    }
    // The disciplines folder; an undefined variable leaves it unchanged.
    WChar folder[256] = {};
    if (qvConfig_getStringExt(u"_QUORVEX_DISCIPLINES_DIR", folder, 255, u"\"") != 0) return kError;
    // Expansion goes into a second buffer, and the folder is handed over only after both steps
    // succeeded, so a failure keeps the previous one.
    WChar expanded[256] = {};
    if (qvConfig_expandN(expanded, folder, 255) != 0) return kError;
    disciplines_setFolder(expanded);
    return 0;
  });
}

// All files go into the folder of the discipline the user is logged in to. They are copied one by
// one so that success can be recorded for each file.
QV_EXPORT int disciplineFile_importDICTStringList(StringListP list) {
  const std::vector<std::u16string> paths = members(list);
  if (paths.empty()) return kError;
  return rt::guarded(kError, [&]() -> int {
    WChar target[1024] = {};
    const std::u16string discipline = wide(gSettings.login.Discipline);
    if (disciplines_getActiveDir(target, disciplinesFolder().c_str(), discipline.c_str()) != 0) return kError;
    const std::u16string folder = join(target, u"");
    std::vector<std::u16string> imported, failed;
    for (const std::u16string& path : paths) {
      // Reset for each file, since the copy count and not the call's status decides whether the
      // file counts as imported.
      int copied = 0;
      qvFile_ensurePathExists(folder.c_str(), true);
      qvFile_copyExt(folder.c_str(), path.c_str(), QVFILE_FIND_Files, true, &copied, nullptr, nullptr);
      (copied > 0 ? imported : failed).push_back(baseName(path));
    }
    return report(serverMessages::kImportFilesDone, serverMessages::kImportFilesList, serverMessages::kImportFilesFailed, paths.size(),
                  discipline, imported, failed);
  });
}

// Each File DSN is either converted into a native discipline folder or copied as it is; both ways
// name the result after the file's base name. Success is tracked per file, so one failure does not
// stop the rest.
QV_EXPORT int disciplineFile_importDSNStringList(StringListP list, bool convert) {
  const std::vector<std::u16string> paths = members(list);
  if (paths.empty()) return kError;
  return rt::guarded(kError, [&]() -> int {
    discipline_rereadConfigVariables();
    WChar dsn[1024] = {};
    loginDialog_getFileDsnFolder(dsn, 1024);
    std::u16string destination = dsn;
    // The folder part of the first entry: a file pattern in it is dropped.
    if (!destination.empty() && !qvFile_dirExists(destination.c_str())) {
      // Example: D:\dsn\*.dsn is not an existing folder, its last separator is at position 6 and a
      // wildcard follows, so the text is cut to D:\dsn. A path without a wildcard is kept even
      // when it does not exist, because the folder is requested before the copy.
      const size_t slash = destination.find_last_of(u"\\/");
      if (slash != std::u16string::npos && destination.find_first_of(u"*?", slash) != std::u16string::npos)
        destination.resize(slash);
    }
    std::vector<std::u16string> imported, failed;
    for (const std::u16string& path : paths) {
      const std::u16string name = baseName(path);
      bool done = false;
      // Without convert, an empty destination leaves done false for each file, so they all land in
      // the failed list and the report returns the error.
      if (convert) {
        // The File DSN itself is the search list that reaches its database.
        done = disciplineConvert_fromDatabase(name.c_str(), path.c_str(), join(disciplinesFolder(), name + u"\\").c_str()) == 0;
      } else if (!destination.empty()) {
        int copied = 0;
        qvFile_ensurePathExists(destination.c_str(), true);
        // The target name is built from the base name, so the copy ends in .dsn whatever extension
        // the source had.
        qvFile_copyExt(join(destination, name + u".dsn").c_str(), path.c_str(), QVFILE_FIND_Files, true, &copied, nullptr,
                       nullptr);
        done = copied > 0;
      }
      (done ? imported : failed).push_back(name);
    }
    return report(serverMessages::kImportDisciplinesDone, serverMessages::kImportDisciplinesList, serverMessages::kImportDisciplinesFailed,
                  paths.size(), wide(gSettings.login.cStandardA), imported, failed);
  });
}

QV_EXPORT int disciplineFile_importMDBStringList(StringListP list, bool) {
  const std::vector<std::u16string> paths = members(list);
  if (paths.empty()) return kError;
  return rt::guarded(kError, [&]() -> int {
    discipline_rereadConfigVariables();
    std::vector<std::u16string> imported, failed;
    for (const std::u16string& path : paths) {
      // The path is one value of the connect text: one that would end it is not opened.
      if (path.find_first_of(u";{}") != std::u16string::npos) continue;
      WString connect;
      connect.Sprintf(serverMessages::kAccessConnect, path.c_str());
      // A database that cannot be opened is skipped: neither imported nor failed.
      if (qvDBWin_attachDatabaseW(connect.c_str()) != 0) continue;
      const std::u16string name = baseName(path);
      WChar target[1024] = {};
      // The database could be opened at this point, so a problem from here on is recorded as
      // failed instead of skipped.
      if (disciplines_getActiveDir(target, disciplinesFolder().c_str(), name.c_str()) != 0) {
        failed.push_back(name);
        continue;
      }
      const bool done = disciplineConvert_fromDatabase(name.c_str(), nullptr, join(target, u"").c_str()) == 0;
      (done ? imported : failed).push_back(name);
    }
    // Skipped paths still count as given: with three databases, one that cannot be opened and two
    // that convert, the text gets the numbers 2 and 3, has no failure part and appears in the
    // information box.
    return report(serverMessages::kImportDisciplinesDone, serverMessages::kImportDisciplinesList,
                  serverMessages::kImportDisciplinesFailed, paths.size(), wide(gSettings.login.cStandardA), imported, failed);
  });
}

// Asks for the source first, writes the file, and only then starts the review, so a cancel in
// either dialog ends before anything is written.
QV_EXPORT int disciplineFile_promptForNewConfig(WCharCP disciplinesFolder, WCharCP disciplineName, WCharCP configFile,
                                                bool reviewAtOnce) {
  if (!disciplinesFolder || !disciplineName || !configFile || !*configFile) return kError;
  return rt::guarded(kError, [&]() -> int {
    int choice = 0, review = 0;
    if (qvDialogMsgBox_radioOKCancel(&choice, &review, serverMessages::kNewConfigTitle, serverMessages::kNewConfigQuestion,
                                     serverMessages::kNewConfigActive, serverMessages::kNewConfigExisting,
                                     serverMessages::kNewConfigDefault, nullptr, serverMessages::kNewConfigReview,
                                     0) != ACTIONBUTTON_OK)
      return kError;
    const std::u16string defaults = wide(gSettings.adminState.cDefaultDisciplineCfgA);
    int status = kError;
    // Choice 0 writes the active variables, 1 copies a file the user picks, and the remaining
    // choice copies the default configuration.
    if (choice == 0) {
      status = qvConfig_outputSubset(configFile, serverMessages::kNewConfigInclude, serverMessages::kNewConfigExclude,
                                     QVSTRING_WILDCARD_Alternatives, false, false, false);
    } else {
      std::u16string source = defaults;
      if (choice == 1) {
        WChar chosen[MAXFILELENGTH] = {};
        if (qvDialog_requestSingleFileWithDir(chosen, u"", serverMessages::kNewConfigPickerFilter,
                                              serverMessages::kNewConfigPickerTitle, defaults.c_str(), false, 0) != 0 ||
            !chosen[0])
          return kError;
        source = chosen;
      }
      status = copyWhole(source, configFile);
    }
    WChar program[768] = {};
    // The review needs a file that was written and a program path that expands to something.
    // Otherwise it is left out without a message, and the status of the writing is still what the
    // caller gets.
    if (review && status == 0 && qvFile_exists(configFile) &&
        qvConfig_expandN(program, serverMessages::kSettingsPreferences, 767) == 0 && program[0]) {
      WString line;
      line.Sprintf(serverMessages::kReviewPreferencesLine, program, configFile,
                   wide(gSettings.currentUser.cLoginNameA).c_str());
      // At once when the caller asks for it, else after the current command.
      mdlDialog_cmdNumberQueue(reviewAtOnce, mainCommandNumber(kRunProgram), serverText::narrow(line.str()).c_str(), 1);
    }
    return status;
  });
}

}  // extern "C"
