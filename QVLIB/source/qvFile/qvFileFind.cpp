// qvFile (second half): file search, lock files, temporary and unique names.
//
// File search lists the entries that match a wildcard path, along ';'-lists of folders and
// configuration-variable macros, into arrays of host finder records (host heap) and host string
// lists; nearly every existence test of the file module rests on qvFile_findFiles.
//
// Lock files let the users of a shared file see who holds it. Nothing on this system refuses
// to open a file another process keeps open, so a lock is held the platform's way
// (win_lockFile*): the lock file appears under its name complete and exclusively created, and
// its owner holds an advisory lock on it for as long as it owns it. States, as a checker sees
// them:
//   none                  no lock file                                   -> 2
//   held                  a lock file whose advisory lock is taken       -> 1
//   left behind (stale)   a lock file whose advisory lock is free        -> 0
// Transitions: none -> held by qvFile_createLockFile (exactly one of several contenders wins);
// held -> none by qvFile_deleteLockFile; stale -> none when the next qvFile_createLockFile
// removes it (it checks that the file under the name is still the stale one). An owner that ends
// without deleting its lock file frees the advisory lock with its process, so the file is stale.
//
// Temporary names are created exclusively, so two callers never get the same name, and a
// search never deletes a file it did not create.
#include <cstring>
#include <string>
#include <vector>

#include "host/dialog/MessageBox.h"
#include "host/text/HostAlloc.h"
#include "platform/rt_string.h"
#include "platform/win/win_error.h"
#include "platform/win/win_files.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFile.h"
#include "qvFile/qvFileInternal.h"
#include "qvString/qvString.h"
#include "qvString/qvStringDynamic.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"
#include "qvTime/qvTime.h"

using namespace qvFileImpl;

namespace {

constexpr const WChar* kMsgLockedByOther =
    u"WARNING: The file:\n '%s'\nis currently locked by another user.\n\nDo you wish to retry?";
constexpr const WChar* kMsgLockedBy =
    u"WARNING: The file:\n '%s'\nis currently locked by:\n\nUser: %s\nOn computer: %s\nat: %s\n\nDo you "
    u"wish to retry?";
constexpr const WChar* kMsgCannotCreateLock =
    u"WARNING: Could not create lock file:\n '%s'\n\nCheck that the user has permission to write to this "
    u"directory.";
constexpr const WChar* kMsgCannotDeleteLock =
    u"WARNING: The lock file:\n '%s'\ncould not be deleted.\n\nDo you wish to retry?";

// The three lines of a lock file: prefix and the text written when a value is missing.
constexpr const WChar* kLockUserPrefix = u"USER=";
constexpr const WChar* kLockComputerPrefix = u"COMPUTER=";
constexpr const WChar* kLockDatePrefix = u"DATE=";
constexpr const WChar* kLockUnknown = u"<UNKNOWN>";
constexpr const WChar* kLockExtension = u"lock";

constexpr const WChar* kTempPrefix = u"_QV_";
constexpr const WChar* kTempExtension = u"tmp";
constexpr int kTempNames = 100;
// The configuration variables that name the temporary folder, in the order they are tried.
constexpr const WChar* kTempVariables[] = {u"TEMP", u"TMP", u"MS_TMP"};

constexpr size_t kLockLineChars = 1023;

// Records and the folder each was found in, collected before they are handed out.
struct Found {
  std::vector<findfileinfo> records;
  std::vector<std::u16string> folders;
};

// Hands records out as one host-heap array; false (nothing handed out) when the heap fails.
bool handOut(const std::vector<findfileinfo>& records, findfileinfo** out) {
  if (!out) return true;
  *out = nullptr;
  if (records.empty()) return true;
  auto* array = static_cast<findfileinfo*>(dlmSystem_mdlMalloc(records.size() * sizeof(findfileinfo)));
  if (!array) return false;
  std::memcpy(array, records.data(), records.size() * sizeof(findfileinfo));
  *out = array;
  return true;
}

// The pattern as one token, surrounding double quotes removed.
std::u16string patternToken(WCharCP pattern) {
  std::u16string_view text(pattern);
  std::u16string token(text.size() + 1, u'\0');
  qvStringToken_getTTokenExt(token.data(), pattern, nullptr, nullptr, nullptr, nullptr, nullptr, u"\"");
  return std::u16string(token.c_str());
}

int findInto(std::u16string_view pattern, int flags, std::vector<findfileinfo>& out);

// Lists one plain pattern (no list, no macro) with the host's finder.
int findPlain(std::u16string pattern, int flags, std::vector<findfileinfo>& out) {
  if ((flags & QVFILE_FIND_Directories) && endsWithSeparator(pattern)) pattern.pop_back();
  findfileinfo* records = nullptr;
  int count = 0;
  int status = mdlFile_findFiles(&records, &count, pattern.c_str(), flags);
  if (status == 0 && records) out.insert(out.end(), records, records + count);
  dlmSystem_mdlFree(records);
  return status;
}

// The whole search of qvFile_findFiles, into a vector.
int findInto(std::u16string_view patternText, int flags, std::vector<findfileinfo>& out) {
  std::u16string pattern(patternText);
  bool list = hasMacro(pattern) || pattern.find(u';') != std::u16string::npos;
  if (!list) return findPlain(pattern, flags, out);
  // A list: every entry is listed; a failed entry does not stop the others, and the search
  // succeeds when any entry listed something.
  int last = kError;
  size_t before = out.size();
  for (const std::u16string& entry : listEntries(expandMacros(pattern), true)) {
    if (hasMacro(entry)) continue;  // an entry still holding a reference names nothing
    last = findPlain(entry, flags, out);
  }
  return out.size() > before ? 0 : last;
}

// Completes a pattern from a folder text: the folder's device and directory when the pattern
// has none, and the folder's name and extension (or "*") where the pattern has none.
std::u16string completePattern(std::u16string_view folder, std::u16string_view pattern) {
  PathParts f = splitPath(folder);
  PathParts p = splitPath(pattern);
  if (pattern.find(u'\\') == std::u16string_view::npos) {
    p.device = f.device;
    p.directory = f.directory;
  }
  if (p.name.empty()) p.name = f.name.empty() ? u"*" : f.name;
  if (p.extension.empty()) p.extension = f.extension.empty() ? u"*" : f.extension;
  return joinPath(p.device, p.directory, p.name, p.extension);
}

void findInFolder(std::u16string folderText, std::u16string_view pattern, int flags, Found& found);

// Folders holding wildcards: the folders that match the first wildcard level are listed and the
// rest of the directory is searched below each of them.
void findThroughWildcardFolders(std::u16string_view path, int flags, Found& found) {
  PathParts parts = splitPath(path);
  const std::u16string& dir = parts.directory;
  size_t wildcard = dir.find_first_of(u"*?");
  if (wildcard == std::u16string::npos) return;
  size_t levelStart = dir.rfind(u'\\', wildcard);
  levelStart = levelStart == std::u16string::npos ? 0 : levelStart + 1;
  size_t levelEnd = dir.find(u'\\', wildcard);
  if (levelEnd == std::u16string::npos) levelEnd = dir.size();
  std::u16string prefix = parts.device + dir.substr(0, levelStart);
  std::u16string level = dir.substr(levelStart, levelEnd - levelStart);
  std::u16string rest = levelEnd < dir.size() ? dir.substr(levelEnd + 1) : std::u16string();

  std::vector<findfileinfo> folders;
  if (findPlain(prefix + level, QVFILE_FIND_Directories, folders) != 0) return;
  std::u16string leaf = joinPath(u"", u"", parts.name, parts.extension);
  for (const findfileinfo& f : folders) {
    if (!isRealEntry(f)) continue;
    std::u16string below = prefix + f.name + u"\\" + rest;
    findInFolder(below, leaf, flags, found);
  }
}

// One folder of qvFile_findFilesExt: the completed pattern listed there, each record noted with
// the folder text it was found through.
void findInFolder(std::u16string folderText, std::u16string_view pattern, int flags, Found& found) {
  if ((flags & QVFILE_FIND_Directories) && endsWithSeparator(folderText)) folderText.pop_back();
  std::u16string search = pattern.empty() ? folderText : completePattern(folderText, pattern);
  size_t before = found.records.size();
  findPlain(search, flags, found.records);
  if (found.records.size() > before) {
    found.folders.resize(found.records.size(), folderText);
    return;
  }
  if (!(flags & QVFILE_FIND_Directories)) findThroughWildcardFolders(search, flags, found);
}

std::u16string lockFilePath(WCharCP file) {
  PathParts p = splitPath(view(file));
  return joinPath(p.device, p.directory, p.name, kLockExtension);
}

std::u16string valueOrUnknown(WCharCP value) { return value ? std::u16string(value) : std::u16string(kLockUnknown); }

// The bytes a text-mode stream in the locale's code page would write for the three lines.
std::string lockContent(WCharCP user, WCharCP computer) {
  std::u16string text = std::u16string(kLockUserPrefix) + valueOrUnknown(user) + u"\n" + kLockComputerPrefix +
                        valueOrUnknown(computer) + u"\n" + kLockDatePrefix + qvMisc_getAsciiTime();
  std::string bytes;
  for (std::u16string_view rest = text; !rest.empty();) {
    size_t lineEnd = rest.find(u'\n');
    std::u16string line(rest.substr(0, lineEnd));
    std::string converted(line.size() * 4 + 1, '\0');
    size_t need = qvTChar_tombs(converted.data(), line.c_str(), converted.size());
    if (need != static_cast<size_t>(-1)) bytes += converted.c_str();
    if (lineEnd == std::u16string_view::npos) break;
    bytes += "\r\n";
    rest.remove_prefix(lineEnd + 1);
  }
  return bytes;
}

// Reads the three lines of a lock file into the outputs; false when it cannot be opened.
bool readLockLines(const std::u16string& lockPath, WCharP user, WCharP computer, WCharP date) {
  rt_FILE* stream = qvFile_fopen(lockPath.c_str(), u"r");
  if (!stream) return false;
  struct Line {
    WCharP out;
    size_t prefixLength;
  } lines[] = {{user, 5}, {computer, 9}, {date, 5}};
  for (Line& line : lines) {
    WChar text[kLockLineChars + 1];
    if (!qvFile_readString(text, static_cast<int>(kLockLineChars + 1), stream, false)) text[0] = u'\0';
    size_t length = rt_wcslen(text);
    if (length > 0 && text[length - 1] == u'\r') text[--length] = u'\0';
    if (!line.out) continue;
    line.out[0] = u'\0';
    // The prefixes are skipped by their lengths, not compared.
    if (length > line.prefixLength) copyOut(std::u16string_view(text).substr(line.prefixLength), line.out);
  }
  qvFile_fclose(stream);
  return true;
}

// The temporary folder of the configuration, a backslash at its end; false when none is set.
bool configuredTempFolder(std::u16string& folder) {
  for (WCharCP name : kTempVariables) {
    WChar raw[kPathChars];
    if (qvConfig_getCfgVar(raw, name, kPathChars - 1) != 0) continue;
    std::u16string reference = std::u16string(u"$(") + name + u")";
    WCharP expanded = qvConfig_getExpandedCfgVar(reference.c_str());
    folder = expanded ? std::u16string(expanded) : std::u16string(raw);
    qvConfig_free(expanded);
    ensureSeparator(folder);
    return true;
  }
  return false;
}

int fromTempWide(char* out, const std::u16string& name) {
  if (qvTChar_tombs(out, name.c_str(), kPathChars) == static_cast<size_t>(-1)) out[0] = '\0';
  return 0;
}

}  // namespace

extern "C" {

// --- file search -------------------------------------------------------------------------------

QV_EXPORT int qvFile_findFiles(findfileinfo** records, int* count, WCharCP pattern, int findFlags) {
  if (!count || !pattern) return kError;
  if (records) *records = nullptr;
  *count = 0;
  return qvText::guarded(kError, [&] {
    std::vector<findfileinfo> found;
    int status = findInto(patternToken(pattern), findFlags, found);
    if (status != 0) return status;
    if (!handOut(found, records)) return kError;
    *count = static_cast<int>(found.size());
    return 0;
  });
}

QV_EXPORT int qvFile_findFilesExt(findfileinfo** records, WCharP** folderNames, int* count, WCharCP folderList,
                        WCharCP pattern, int findFlags) {
  if (!count) return kError;
  if (records) *records = nullptr;
  *count = 0;
  return qvText::guarded(kError, [&] {
    Found found;
    std::u16string patternText = pattern ? std::u16string(pattern) : std::u16string();
    if (folderList) {
      std::u16string working = patternToken(folderList);
      if (hasMacro(working) || working.find(u';') != std::u16string::npos) {
        for (const std::u16string& entry : listEntries(expandMacros(working), true))
          if (!hasMacro(entry)) findInFolder(entry, patternText, findFlags, found);
      } else {
        findInFolder(working, patternText, findFlags, found);
      }
    } else if (pattern) {
      findInFolder(patternText, u"", findFlags, found);
    }
    if (found.records.empty()) return kError;
    if (!handOut(found.records, records)) return kError;
    if (folderNames) {
      for (const std::u16string& folder : found.folders)
        if (qvStringDynamic_arrayAdd(folderNames, folder.c_str()) != 0) break;
    }
    *count = static_cast<int>(found.records.size());
    return 0;
  });
}

QV_EXPORT bool qvFile_getInfo(WCharCP path, findfileinfo* record) {
  if (!path) return false;
  findfileinfo* records = nullptr;
  int count = 0;
  bool found = qvFile_findFiles(&records, &count, path, QVFILE_FIND_Files) == 0 && count > 0 && records;
  if (found && record) *record = records[0];
  dlmSystem_mdlFree(records);
  return found;
}

QV_EXPORT findfileinfo* qvFile_findHighestNumberFileInfo(findfileinfo* records, WCharCP pattern, int count) {
  if (!records || count < 1) return nullptr;
  auto numberOf = [](WCharCP name, size_t digits) -> int64_t {
    size_t length = rt_wcslen(name);
    if (digits > length) digits = length;
    int64_t value = 0;
    for (size_t i = length - digits; i < length; ++i) {
      if (name[i] < u'0' || name[i] > u'9') return -1;
      value = value * 10 + (name[i] - u'0');
      if (value > INT64_MAX / 10) break;
    }
    return value;
  };
  WCharCP firstWildcard = qvStringMatch_findFirstWildCard(pattern, QVSTRING_WILDCARD_Simple);
  size_t wildcard = firstWildcard ? static_cast<size_t>(firstWildcard - pattern) : std::u16string_view::npos;
  findfileinfo* best = &records[0];
  size_t bestDigits = qvString_countTrailingDigits(best->name);
  int64_t bestNumber = numberOf(best->name, bestDigits);
  for (int i = 0; i < count; ++i) {
    findfileinfo* candidate = &records[i];
    size_t length = rt_wcslen(candidate->name);
    if (wildcard != std::u16string_view::npos &&
        (wildcard >= length || !qvStringMatch_isNumeric(candidate->name + wildcard, true, false, false)))
      continue;
    size_t digits = qvString_countTrailingDigits(candidate->name);
    if (digits > bestDigits || numberOf(candidate->name, bestDigits) > bestNumber) {
      best = candidate;
      bestDigits = digits;
      bestNumber = numberOf(candidate->name, digits);
    }
  }
  return best;
}

QV_EXPORT findfileinfo* qvFile_findOldestFileInfo(findfileinfo* records, int count) {
  if (!records || count < 1) return nullptr;
  findfileinfo* oldest = &records[0];
  for (int i = 1; i < count; ++i) {
    const findfileinfo& r = records[i];
    if (r.date < oldest->date || (r.date == oldest->date && r.time < oldest->time)) oldest = &records[i];
  }
  return oldest;
}

QV_EXPORT int qvFile_findByCompactedPath(WCharP out, WCharCP compactedPath) {
  if (!out || !compactedPath) return kError;
  return qvText::guarded(kError, [&] {
    const std::u16string path(compactedPath);
    PathParts parts = splitPath(path);
    // The last element is taken whole: an elided name may have lost a dot to the extension.
    const std::u16string leaf = joinPath(u"", u"", parts.name, parts.extension);
    constexpr std::u16string_view kElided = u"...";
    const bool dirElided = parts.directory.find(kElided) != std::u16string::npos;
    const bool leafElided = leaf.find(kElided) != std::u16string::npos;
    // Only a rooted path is searched: one with a device, or a UNC path whose server exists.
    const bool unc = parts.directory.rfind(u"\\\\", 0) == 0;
    bool rooted = !parts.device.empty() || (!unc && !parts.directory.empty() && parts.directory[0] == u'\\');
    if (unc) {
      std::u16string server = parts.directory.substr(0, parts.directory.find(u'\\', 2));
      rooted = qvFile_pathIsDirectory(server.c_str());
    }
    if (!rooted) return kError;
    auto starred = [&](std::u16string text) {
      for (size_t at; (at = text.find(kElided)) != std::u16string::npos;) text.replace(at, kElided.size(), u"*");
      return text;
    };
    std::u16string pattern = parts.device + starred(parts.directory) + starred(leaf);
    findfileinfo* records = nullptr;
    WCharP* folders = nullptr;
    int count = 0;
    int result = kError;
    if (qvFile_findFilesExt(&records, &folders, &count, nullptr, pattern.c_str(), QVFILE_FIND_Files) == 0) {
      for (int i = 0; i < count && result != 0; ++i) {
        if (!leafElided && rt_wcsicmp(records[i].name, leaf.c_str()) != 0) continue;
        std::u16string folder = parts.device + parts.directory;
        if (dirElided && folders && folders[i]) {
          folder = folders[i];
          if (!endsWithSeparator(folder)) folder = folderOf(folder);
        }
        std::u16string candidate = folder + records[i].name;
        if (qvFile_exists(candidate.c_str())) {
          copyOut(candidate, out);
          result = 0;
        }
      }
    }
    dlmSystem_mdlFree(records);
    qvStringDynamic_arrayFree(&folders);
    return result;
  });
}

QV_EXPORT int qvFileList_fromString(StringListP* list, WCharCP text) {
  if (!text || !*text) return -1;
  WCharP copy = dlmSystem_wcsdup(text);
  if (!copy) return -1;
  int result = mdlFileList_fromString(list, copy);
  dlmSystem_mdlFree(copy);
  return result;
}

QV_EXPORT int qvFileList_fromStringExt(StringListP* list, WCharCP text, int findFlags, bool withFolder, bool withExtension) {
  if (!list || !text || !*text) return -1;
  *list = nullptr;
  return qvText::guarded(-1, [&] {
    int count = 0;
    for (const std::u16string& entry : listEntries(expandMacros(text), true)) {
      std::vector<findfileinfo> records;
      if (findInto(entry, findFlags, records) != 0) continue;
      // The finder's names carry no folder: the folder is the one of the list entry.
      std::u16string folder = folderOf(entry);
      for (const findfileinfo& r : records) {
        if (!isRealEntry(r)) continue;
        if (!*list && !(*list = mdlStringList_create(0, 6))) return count;
        int index = -1;
        if (mdlStringList_insertMember(&index, *list, -1, 1) != 0) continue;
        ++count;
        std::u16string name = withExtension ? std::u16string(r.name) : splitPath(r.name).name;
        if (withFolder) name = folder + name;
        mdlStringList_setMember(*list, index, name.c_str(), nullptr);
      }
    }
    return count;
  });
}

// --- lock files ----------------------------------------------------------------------------------

QV_EXPORT int qvFile_checkLockFile(WCharCP file, WCharP user, WCharP computer, WCharP date) {
  if (!file) return QVFILE_LOCKFILE_None;
  return qvText::guarded(static_cast<int>(QVFILE_LOCKFILE_Held), [&] {
    std::u16string lockPath = lockFilePath(file);
    int state = win_lockFileState(lockPath.c_str());
    if (state == WIN_LOCK_NONE) return static_cast<int>(QVFILE_LOCKFILE_None);
    if (!readLockLines(lockPath, user, computer, date))
      return static_cast<int>(qvFile_exists(lockPath.c_str()) ? QVFILE_LOCKFILE_Held : QVFILE_LOCKFILE_None);
    return static_cast<int>(state == WIN_LOCK_FREE ? QVFILE_LOCKFILE_NotHeld : QVFILE_LOCKFILE_Held);
  });
}

QV_EXPORT rt_FILE* qvFile_createLockFile(WCharCP file, WCharCP userName, WCharCP computerName, bool prompt) {
  if (!file) return nullptr;
  return qvText::guarded(static_cast<rt_FILE*>(nullptr), [&]() -> rt_FILE* {
    const std::u16string lockPath = lockFilePath(file);
    for (;;) {
      WChar user[kPathChars] = u"", computer[kPathChars] = u"", date[kPathChars] = u"";
      int status = qvFile_checkLockFile(file, user, computer, date);
      if (status == QVFILE_LOCKFILE_Held) {
        if (!prompt ||
            qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Question, kMsgLockedByOther, file) == ACTIONBUTTON_CANCEL)
          return nullptr;
        continue;
      }
      if (status == QVFILE_LOCKFILE_NotHeld) {
        int removed = win_lockFileRemoveStale(lockPath.c_str());
        if (removed != 0 && removed != WIN_ERROR_FILE_NOT_FOUND) {
          if (!prompt || qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, kMsgLockedBy, file, user, computer,
                                                  date) == ACTIONBUTTON_CANCEL)
            return nullptr;
          continue;
        }
      }
      std::string content = lockContent(userName, computerName);
      int created = win_lockFileCreate(lockPath.c_str(), content.data(), content.size());
      if (created == WIN_ERROR_FILE_EXISTS) continue;  // another owner came first: check again
      if (created == 0) {
        // The owner's stream: opened for appending, so the written lines stay as they are.
        if (rt_FILE* stream = qvFile_fopen(lockPath.c_str(), u"a")) {
          qvFile_fflush(stream);
          return stream;
        }
        win_lockFileRelease(lockPath.c_str());
      }
      if (prompt) qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Critical, kMsgCannotCreateLock, file);
      return nullptr;
    }
  });
}

QV_EXPORT int qvFile_deleteLockFile(rt_FILE** stream, WCharCP file) {
  if (!file) return kError;
  if (stream && *stream) {
    qvFile_fclose(*stream);
    *stream = nullptr;
  }
  return qvText::guarded(kError, [&] {
    const std::u16string lockPath = lockFilePath(file);
    int result = kError;
    while (win_lockFileState(lockPath.c_str()) != WIN_LOCK_NONE) {
      // Our own lock is released; a left-behind one is removed; another owner's is refused.
      int removed = win_lockFileRelease(lockPath.c_str());
      if (removed != 0) removed = win_lockFileRemoveStale(lockPath.c_str());
      if (removed == 0 || removed == WIN_ERROR_FILE_NOT_FOUND) {
        result = 0;
        break;
      }
      if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Critical, kMsgCannotDeleteLock, lockPath.c_str()) ==
          ACTIONBUTTON_CANCEL)
        break;
    }
    return result;
  });
}

// --- temporary and unique names ------------------------------------------------------------------

QV_EXPORT int qvFile_getTempFolder(WCharP out, WCharCP fileName, WCharCP subFolder, bool testWriteAccess) {
  if (!out) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string folder;
    if (!configuredTempFolder(folder)) return kError;
    PathParts parts = splitPath(folder);
    if (subFolder && *subFolder) {
      std::u16string deeper = joinPath(parts.device, parts.directory, subFolder, u"");
      ensureSeparator(deeper);
      parts = splitPath(deeper);
    }
    std::u16string result = joinPath(parts.device, parts.directory, fileName ? fileName : u"", u"");
    copyOut(result, out);
    if (!testWriteAccess) return 0;
    if (fileName) {
      rt_FILE* stream = qvFile_openCreate(out, u"w");
      if (!stream) return kError;
      qvFile_fclose(stream);
      return 0;
    }
    return osCanWrite(out) ? 0 : kError;
  });
}

QV_EXPORT int qvFile_getTemporaryFilename(WCharP out, WCharCP folder, WCharCP extension) {
  if (!out) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string ext = extension ? std::u16string(extension) : std::u16string(kTempExtension);
    std::u16string where = folder ? expandFirstEntry(folder) : std::u16string();
    PathParts parts;
    if (!where.empty()) {
      parts = splitPath(where);
      if (!extension) ext = parts.extension;
    } else {
      std::u16string configured;
      if (!configuredTempFolder(configured)) return kError;
      parts = splitPath(configured);
    }
    for (int number = 0; number < kTempNames; ++number) {
      WChar name[16];
      qvTChar_snprintf(name, 15, u"%s%03d", kTempPrefix, number);
      std::u16string candidate = joinPath(parts.device, parts.directory, name, ext);
      copyOut(candidate, out);
      // The name is taken by creating it: two callers never get the same one.
      int created = win_createNewFile(candidate.c_str());
      if (created == 0) return 0;
      if (created != WIN_ERROR_FILE_EXISTS) return kError;
    }
    // Every name is taken. The files belong to others: none is deleted.
    WChar name[16];
    qvTChar_snprintf(name, 15, u"%s%03d", kTempPrefix, 0);
    copyOut(joinPath(parts.device, parts.directory, name, ext), out);
    return kError;
  });
}

QV_EXPORT int qvFile_getTemporaryFilenameW(WCharP out, WCharCP folder, WCharCP extension) {
  if (!out) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string f = folder ? std::u16string(folder).substr(0, kPathChars - 1) : std::u16string();
    std::u16string e = extension ? std::u16string(extension).substr(0, kPathChars - 1) : std::u16string();
    WChar name[kPathChars];
    name[0] = u'\0';
    int result = qvFile_getTemporaryFilename(name, folder ? f.c_str() : nullptr, extension ? e.c_str() : nullptr);
    if (result == 0) copyOut(name, out);
    return result;
  });
}

QV_EXPORT int qvFile_getTemporaryFilenameA(char* out, const char* folder, const char* extension) {
  if (!out) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string f = wideOf(folder), e = wideOf(extension);
    WChar name[kPathChars];
    name[0] = u'\0';
    int result = qvFile_getTemporaryFilename(name, folder ? f.c_str() : nullptr, extension ? e.c_str() : nullptr);
    if (result == 0) fromTempWide(out, name);
    return result;
  });
}

QV_EXPORT int qvFile_getUniqueCopyFileName(WCharP out, WCharCP name, QVFILE_InUseFunc inUse, void* userData) {
  if (!out || !name || !inUse) return kError;
  return qvText::guarded(kError, [&] {
    constexpr std::u16string_view kCopyOf = u"Copy of ";
    constexpr std::u16string_view kCopyNumbered = u"Copy (";
    constexpr std::u16string_view kNumberedEnd = u") of ";
    std::u16string_view text(name);
    std::u16string base(text);
    int counter = 1;
    copyOut(text, out);
    if (qvStringMatch_cmpPrefixNoCase(name, u"Copy of ") == 0) {
      base = text.substr(kCopyOf.size());
    } else if (qvStringMatch_cmpPrefixNoCase(name, u"Copy (") == 0) {
      counter = qvTChar_atoi(name + kCopyNumbered.size());
      size_t end = text.find(kNumberedEnd);
      if (end != std::u16string_view::npos) base = text.substr(end + kNumberedEnd.size());
    } else {
      qvTChar_snprintf(out, kPathChars - 1, u"Copy of %s", name);
    }
    while (inUse(out, userData) != 0) {
      if (counter == INT32_MAX) return kError;
      ++counter;
      qvTChar_snprintf(out, kPathChars - 1, u"Copy (%d) of %s", counter, base.c_str());
    }
    return 0;
  });
}

}  // extern "C"
