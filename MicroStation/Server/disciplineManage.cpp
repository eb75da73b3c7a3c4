// disciplineManage: creating, copying, renaming and deleting disciplines (see disciplineManage.h).
//
// Design notes. Every step that changes the disciplines folder is one rename where it can be:
//   copy of a folder   source -> "<parent>\.~<new>.copying\<source name>" (staging, removed
//                      first when a killed copy left it) -> renamed to "<parent>\<new>"; the
//                      staging folder is removed whatever happened, so a failed copy leaves no
//                      half-filled discipline behind.
//   delete a folder    "<parent>\<name>" -> "<parent>\.~<name>.deleting" (one rename, so the
//                      discipline leaves the list whole), then that folder is removed; when the
//                      removal stops part-way the user is told where the rest is.
//   configuration file read whole and written whole (win_copyFile replaces in one step); when
//                      the discipline's folder cannot be made afterwards, the file is put back
//                      as it was (removed when it was new).
//   rename             folder, then configuration file; when the second fails and the user
//                      gives up, the folder gets its old name back.
// Invariant: a folder the discipline list shows is never half-copied or half-deleted by us; the
// staging names begin with ".~", which no valid discipline name does.
#include "MicroStation/Server/disciplineManage.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MicroStation/Common/mainSettings.h"
#include "MicroStation/Server/disciplines.h"
#include "MicroStation/Server/serverMessages.h"
#include "MicroStation/Server/serverPaths.h"
#include "host/dialog/MessageBox.h"
#include "host/stringlist/StringList.h"
#include "host/text/HostStrings.h"
#include "platform/rt_convert.h"
#include "platform/rt_guard.h"
#include "platform/rt_string.h"
#include "platform/rt_wholefile.h"
#include "platform/win/rt_files.h"
#include "platform/win/win_files.h"
#include "qvDialog/qvDialog.h"
#include "qvDialog/qvDialogMsgBox.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "MicroStation/Server/serverText.h"

using qv::kError;
using namespace serverPaths;

namespace {

using serverText::wide;

template <class... Args>
void warn(WCharCP id, Args... args) {
  qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, id, args...);
}
// An OK/Cancel question; true for OK.
template <class... Args>
bool ask(WCharCP id, Args... args) {
  return qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, id, args...) ==
         ACTIONBUTTON_OK;
}

// A discipline name is one plain folder name. A character file names may not hold gets the
// "cannot contain" warning, any other refusal (empty, ".", "..", a staging name) its own.
bool plainName(const std::u16string& name, bool tell) {
  if (WCharCP bad = qvFile_containsIllegalChars(name.c_str()); bad && *bad) {
    if (tell) warn(serverMessages::kDisciplineIllegalChar, *bad);
    return false;
  }
  if (name.empty() || name == u"." || name == u".." || name.rfind(u".~", 0) == 0 ||
      name.find_first_of(u"\r\n\t") != std::u16string::npos) {
    if (tell) warn(serverMessages::kDisciplineBadName, name.c_str());
    return false;
  }
  return true;
}

std::u16string disciplinesFolder() { return disciplines_getFolder() ? disciplines_getFolder() : u""; }
std::u16string baseFolder(int mode) {
  return mode == DISCIPLINEMANAGE_ModeReporting ? wide(gSettings.config.cReportDisciplinesDirA) : disciplinesFolder();
}
std::u16string dsnList(int mode) {
  const char* list = mode == DISCIPLINEMANAGE_ModeReporting ? gSettings.config.cReportFiledsnDirP
                                                            : gSettings.config.cFiledsnDirP;
  return list ? rt::fromUtf8(list) : std::u16string();
}

// The File DSN of a discipline in the mode's list (name without extension, case ignored).
std::u16string findDsn(int mode, const std::u16string& name) {
  const std::u16string list = dsnList(mode);
  StringListP files = nullptr;
  std::u16string found;
  if (!list.empty() && qvFileList_fromStringExt(&files, list.c_str(), QVFILE_FIND_Files, true, true) > 0 && files)
    for (int i = 0, n = mdlStringList_size(files); i < n && found.empty(); ++i) {
      WCharCP member = nullptr;
      if (mdlStringList_getMember(&member, nullptr, files, i) != 0 || !member) continue;
      std::u16string file = lastName(member);
      const size_t dot = file.rfind(u'.');
      if (dot != std::u16string::npos) file.resize(dot);
      if (!rt_wcsicmp(file.c_str(), name.c_str())) found = member;
    }
  if (files) mdlStringList_destroy(files);
  return found;
}

// Copies a configuration file whole, asking to retry after a failure. 0 or the last error.
int copyConfig(const std::u16string& target, const std::u16string& source) {
  for (;;) {
    const int status = win_copyFile(source.c_str(), target.c_str(), 0);
    if (status == 0) return 0;
    if (!ask(serverMessages::kDisciplineCopyRetry, source.c_str(), target.c_str())) return status;
  }
}

// A configuration file about to be written: what it held before (or that it was not there), so
// that a discipline whose folder could not be made leaves no configuration file changed.
class ConfigUndo {
 public:
  explicit ConfigUndo(const std::u16string& path) : path_(path), existed_(qvFile_exists(path.c_str())) {
    if (existed_) rt::readWholeFile(path_, before_);
  }
  void restore() const {
    if (existed_) win_writeFileReplacing(path_.c_str(), before_.data(), before_.size());
    else rt_wremove(path_.c_str());
  }

 private:
  std::u16string path_;
  bool existed_;
  std::string before_;
};

// Removes a folder tree quietly; the counters (may be null) grow by what was removed.
int removeTree(const std::u16string& folder, int* files, int* folders) {
  if (!qvFile_dirExists(folder.c_str())) return 0;
  int ownFiles = 0, ownFolders = 0;
  return qvFile_remove(withoutSeparator(folder).c_str(), QVFILE_FIND_Directories, false, files ? files : &ownFiles,
                       folders ? folders : &ownFolders);
}

// One attempt at copying a folder tree whole to target (which must not exist).
int copyTreeWhole(const std::u16string& target, const std::u16string& source) {
  const std::u16string staging = join(parentOf(target), u".~" + lastName(target) + u".copying");
  removeTree(staging, nullptr, nullptr);
  if (qvFile_mkdir(staging.c_str()) != 0) return kError;
  int files = 0, folders = 0, cancelled = 0;
  int status = qvFile_copyExt(staging.c_str(), withoutSeparator(source).c_str(), QVFILE_FIND_Directories, false, &files,
                              &folders, &cancelled);
  const std::u16string copied = join(staging, lastName(source));
  if (status == 0 && cancelled == 0 && qvFile_dirExists(copied.c_str()))
    status = qvFile_rename(copied.c_str(), withoutSeparator(target).c_str()) == 0 ? 0 : kError;
  else if (status == 0)
    status = kError;
  removeTree(staging, nullptr, nullptr);
  return status;
}

// Renames a file or folder, asking to retry after each failure; a target that exists is never
// replaced. 0 or the last error.
int renameWithRetry(const std::u16string& from, const std::u16string& to, WCharCP retry) {
  for (;;) {
    if (!qvFile_exists(to.c_str()) && !qvFile_dirExists(to.c_str()) &&
        qvFile_rename(withoutSeparator(from).c_str(), withoutSeparator(to).c_str()) == 0)
      return 0;
    if (!ask(retry, from.c_str())) return kError;
  }
}

// The File DSN's rename target: "<name>.renamed", or "<name>.<n>.renamed" when an earlier
// deletion left that name, so no renamed DSN is ever replaced.
std::u16string renamedDsn(const std::u16string& dsn) {
  std::u16string stem = dsn;
  const size_t dot = stem.rfind(u'.');
  if (dot != std::u16string::npos && dot > stem.find_last_of(u"\\/") + 1) stem.resize(dot);
  std::u16string candidate = stem + u".renamed";
  for (int n = 2; qvFile_exists(candidate.c_str()) && n < 1000; ++n)
    candidate = stem + u"." + rt::fromUtf8(std::to_string(n)) + u".renamed";
  return candidate;
}

}  // namespace

extern "C" {

QV_EXPORT int disciplineFile_createNewEmpty(WCharCP name, WCharCP sourceName, WCharCP sourceExtension, WCharCP parentFolder) {
  if (!name || !parentFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    if (!plainName(name, true)) return kError;
    const std::u16string folder = join(parentFolder, name);
    if (qvFile_dirExists(folder.c_str()) || qvFile_exists(folder.c_str())) {
      warn(serverMessages::kDisciplineExists, folder.c_str());
      return kError;
    }
    if (sourceName && sourceExtension) {
      const std::u16string source = join(parentFolder, std::u16string(sourceName) + u"." + sourceExtension);
      const std::u16string config = folder + u".cfg";
      if (!qvFile_exists(source.c_str())) {
        warn(serverMessages::kDisciplineNotFound, source.c_str());
        return kError;
      }
      if (qvFile_exists(config.c_str())) {
        warn(serverMessages::kDisciplineExists, config.c_str());
        return kError;
      }
      if (const int status = copyConfig(config, source); status != 0) return status;
    }
    for (;;) {
      if (qvFile_ensurePathExists(folder.c_str(), true) == 0 && qvFile_dirExists(folder.c_str())) return 0;
      if (!ask(serverMessages::kDisciplineMkdirRetry, folder.c_str())) {
        if (sourceName && sourceExtension) rt_wremove((folder + u".cfg").c_str());  // made above: no half discipline
        return kError;
      }
    }
  });
}

QV_EXPORT int disciplineFile_copy(WCharCP newName, WCharCP existingName) {
  if (!newName || !existingName) return kError;
  return rt::guarded(kError, [&]() -> int {
    if (!plainName(newName, true) || !plainName(existingName, true)) return kError;
    const std::u16string base = disciplinesFolder();
    return disciplineFile_copyByPaths(join(base, std::u16string(newName) + u"\\").c_str(), join(base, existingName).c_str(),
                                      join(base, std::u16string(newName) + u".cfg").c_str(),
                                      join(base, std::u16string(existingName) + u".cfg").c_str());
  });
}

QV_EXPORT int disciplineFile_copyByPaths(WCharCP newFolder, WCharCP sourceFolder, WCharCP newConfigFile, WCharCP sourceConfigFile) {
  if (!newFolder) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string target = withoutSeparator(newFolder);
    if (sourceFolder && !qvFile_dirExists(sourceFolder)) {
      warn(serverMessages::kDisciplineNotFound, sourceFolder);
      return kError;
    }
    if (qvFile_dirExists(target.c_str()) || qvFile_exists(target.c_str())) {
      warn(serverMessages::kDisciplineExists, target.c_str());
      return kError;
    }
    std::unique_ptr<ConfigUndo> undo;
    if (newConfigFile && sourceConfigFile) {
      if (!qvFile_exists(sourceConfigFile)) {
        warn(serverMessages::kDisciplineNotFound, sourceConfigFile);
        return kError;
      }
      if (qvFile_exists(newConfigFile) && !ask(serverMessages::kDisciplineCfgOverwrite, newConfigFile)) return kError;
      undo = std::make_unique<ConfigUndo>(newConfigFile);
      if (const int status = copyConfig(newConfigFile, sourceConfigFile); status != 0) return status;
    }
    // The folder that could not be made takes the configuration file back to what it was.
    auto failed = [&](int status) {
      if (undo) undo->restore();
      return status;
    };
    if (sourceFolder) {
      for (;;) {
        const int status = copyTreeWhole(target, sourceFolder);
        if (status == 0) return 0;
        if (!ask(serverMessages::kDisciplineCopyRetry, sourceFolder, target.c_str())) return failed(status);
      }
    }
    for (;;) {
      if (qvFile_ensurePathExists(target.c_str(), true) == 0 && qvFile_dirExists(target.c_str())) return 0;
      if (!ask(serverMessages::kDisciplineFolderRetry, target.c_str())) return failed(kError);
    }
  });
}

QV_EXPORT int disciplineFile_rename(char* nameBuffer, const char* currentName, int mode, int storageType) {
  if (!nameBuffer || !currentName) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string current = wide(currentName);
    const bool feature = mode != DISCIPLINEMANAGE_ModeReporting;
    int result = 0;
    for (;;) {
      WChar entry[512] = {};
      const std::u16string proposed = wide(nameBuffer).substr(0, 511);
      std::char_traits<char16_t>::copy(entry, proposed.c_str(), proposed.size());
      int toggle = 0;
      if (qvDialogMsgBox_textOKCancel(entry, &toggle, serverMessages::kDisciplineTitle, serverMessages::kRenamePrompt,
                                      serverMessages::kDisciplineNameLabel, nullptr, nullptr, u"%s", u"%s", nullptr,
                                      0) != ACTIONBUTTON_OK)
        return result;
      const std::u16string next = entry;
      if (!plainName(next, true)) continue;
      if (next == current) return 0;
      result = 0;
      if (storageType == LOGINTYPE_Database) {
        // A File DSN that is not there, or a new name that another holds, renames nothing: the
        // caller is never told of a rename that did not happen.
        const std::u16string dsn = findDsn(mode, current);
        if (dsn.empty()) {
          warn(serverMessages::kDisciplineNotFound, current.c_str());
          return kError;
        }
        const size_t dot = dsn.rfind(u'.');
        const std::u16string extension = dot == std::u16string::npos ? u"" : dsn.substr(dot);
        const std::u16string target = join(parentOf(dsn), next + extension);
        if (qvFile_exists(target.c_str())) {
          warn(serverMessages::kRenameDsnExists, target.c_str());
          continue;
        }
        result = renameWithRetry(dsn, target, serverMessages::kRenameFileRetry);
      } else {
        const std::u16string base = baseFolder(mode);
        const std::u16string from = join(base, current), to = join(base, next);
        if (!qvFile_dirExists(from.c_str())) {
          warn(serverMessages::kRenameFolderMissing, from.c_str());
          return kError;
        }
        bool folderMoved = false;
        if (qvFile_dirExists(to.c_str()) || qvFile_exists(to.c_str())) {
          if (!ask(serverMessages::kDisciplineExists, to.c_str())) return kError;
        } else {
          result = renameWithRetry(from, to, serverMessages::kRenameFolderRetry);
          folderMoved = result == 0;
        }
        const std::u16string fromConfig = from + u".cfg", toConfig = to + u".cfg";
        if (feature && result == 0 && qvFile_exists(fromConfig.c_str())) {
          if (qvFile_exists(toConfig.c_str())) {
            if (!ask(serverMessages::kDisciplineExists, toConfig.c_str())) {
              if (folderMoved) qvFile_rename(to.c_str(), from.c_str());
              return kError;
            }
          } else if ((result = renameWithRetry(fromConfig, toConfig, serverMessages::kRenameFolderRetry)) != 0) {
            // The discipline keeps its old name whole: the folder goes back, and a name is asked again.
            if (folderMoved) qvFile_rename(to.c_str(), from.c_str());
            continue;
          }
        }
      }
      if (result == 0) {
        std::memset(nameBuffer, 0, 256);
        std::strncpy(nameBuffer, rt::toLocale(next).c_str(), 255);
        return 0;
      }
    }
  });
}

QV_EXPORT int disciplineFile_delete(WCharCP standardName, WCharCP disciplineName, int mode, int storageType, bool confirm) {
  if (!disciplineName) return kError;
  return rt::guarded(kError, [&]() -> int {
    const std::u16string name = disciplineName, standard = standardName ? standardName : u"";
    if (!plainName(name, true)) return kError;
    const bool feature = mode != DISCIPLINEMANAGE_ModeReporting;
    const std::u16string config = join(disciplinesFolder(), name + u".cfg");
    const bool hadConfig = feature && qvFile_exists(config.c_str());
    int result = kError;
    bool gone = false, missing = false;  // the folder or DSN is no longer listed; it was not there
    if (storageType == LOGINTYPE_Native) {
      const std::u16string folder = join(baseFolder(mode), name);
      if (!qvFile_dirExists(folder.c_str())) {
        warn(serverMessages::kDisciplineNotFound, folder.c_str());
        gone = missing = true;
      } else {
        if (confirm && !ask(feature ? serverMessages::kDeleteConfirmFeature : serverMessages::kDeleteConfirmReporting, name.c_str(),
                            standard.c_str()))
          return kError;
        const std::u16string aside = join(baseFolder(mode), u".~" + name + u".deleting");
        removeTree(aside, nullptr, nullptr);
        result = renameWithRetry(folder, aside, serverMessages::kRenameFolderRetry);
        if (result != 0) return result;
        gone = true;
        int files = 0, folders = 0;
        result = removeTree(aside, &files, &folders);
        if (result != 0 || qvFile_dirExists(aside.c_str())) {
          warn(serverMessages::kDeleteIncomplete, name.c_str(), aside.c_str());
          if (result == 0) result = kError;
        }
        if (files > 0 || folders > 0)
          qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Information, serverMessages::kDeleteRemoved, files,
                                   folders, name.c_str());
      }
    } else if (storageType == LOGINTYPE_Database) {
      const std::u16string dsn = findDsn(mode, name);
      if (!dsn.empty()) {
        if (confirm && !ask(feature ? serverMessages::kDeleteDsnConfirmFeature : serverMessages::kDeleteDsnConfirmReporting,
                            name.c_str(), standard.c_str()))
          return kError;
        for (;;) {
          result = win_moveFileReplacing(dsn.c_str(), renamedDsn(dsn).c_str()) == 0 ? 0 : kError;
          if (result == 0 || !ask(serverMessages::kRenameFileRetry, dsn.c_str())) break;
        }
        if (result != 0) return result;
        gone = true;
      }
    }
    // The configuration file goes with its discipline, never before it.
    if (gone && hadConfig && qvFile_exists(config.c_str())) {
      const int removed = rt_wremove(config.c_str()) == 0 ? 0 : kError;
      return missing || result == 0 ? removed : result;
    }
    return result;
  });
}

}  // extern "C"
