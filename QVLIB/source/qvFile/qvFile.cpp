// qvFile: names and paths, existence tests and folders, copy, delete and rename, search along
// folders and configuration variables, the runtime's buffered streams, and waiting for files.
//
// Thin, null-safe layers over the host's file functions (mdlFile_*) and the runtime's streams
// (rt_*); what they add is the handling of quoted and over-long names, configuration macros in
// paths (expanded through qvConfig), recursion over folders and the retry prompts. File search
// records, lock files and temporary names are in qvFileFind.cpp; folder creation comes from the
// base library (nlWinAPI_makeDirectory).
//
// Copy and remove walk a tree by listing it with qvFile_findFiles at each level. Their results
// keep the first failure: a later success never hides an earlier failed copy or delete, and a
// folder that has no entries of one kind (no sub-folders, or no files) is simply empty, not a
// failed listing.
#include "qvFile/qvFile.h"

#include <stdio.h>

#include <cerrno>
#include <cstring>

#include "host/dialog/MessageBox.h"
#include "host/file/mdlSystemTicks.h"
#include "host/text/HostAlloc.h"
#include "nlWinAPI.h"
#include "platform/rt_convert.h"
#include "platform/win/rt_files.h"
#include "platform/rt_string.h"
#include "qvConfig/qvConfig.h"
#include "qvDialog/qvDialog.h"
#include "qvFile/qvFileInternal.h"
#include "qvString/qvString.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

using namespace qvFileImpl;

// --- internal building blocks -----------------------------------------------------------------

namespace qvFileImpl {

// Writes up to maxChars characters and then a terminator, so out needs room for maxChars + 1. With
// maxChars 259, a text of 300 characters is cut to 259 and the terminator goes to out[259]. A null
// out is accepted, which lets callers pass optional outputs straight through.
void copyOut(std::u16string_view text, WCharP out, size_t maxChars) {
  if (!out) return;
  size_t n = text.size() < maxChars ? text.size() : maxChars;
  // The text may lie in out itself: move, do not copy.
  std::memmove(out, text.data(), n * sizeof(WChar));
  out[n] = u'\0';
}

// The view is first copied into a string because the host needs a terminated text, which a view
// does not promise.
PathParts splitPath(std::u16string_view path) {
  std::u16string text(path);
  WChar device[MAXFILELENGTH], directory[MAXFILELENGTH], name[MAXFILELENGTH], extension[MAXFILELENGTH];
  mdlFile_parseName(text.c_str(), device, directory, name, extension);
  return PathParts{device, directory, name, extension};
}

// A failed build comes back as an empty string, so a caller that must notice the failure has to
// test for empty.
std::u16string joinPath(std::u16string_view device, std::u16string_view directory,
                        std::u16string_view name, std::u16string_view extension) {
  WChar out[MAXFILELENGTH];
  std::u16string d(device), dir(directory), n(name), e(extension);
  if (mdlFile_buildName(out, d.c_str(), dir.c_str(), n.c_str(), e.c_str()) != 0) return u"";
  return out;
}

std::u16string folderOf(std::u16string_view path) {
  PathParts p = splitPath(path);
  return p.device + p.directory;
}

bool endsWithSeparator(std::u16string_view path) { return !path.empty() && path.back() == u'\\'; }

// An empty path stays empty; adding a separator to it would turn "no folder" into the root folder.
void ensureSeparator(std::u16string& path) {
  if (!path.empty() && !endsWithSeparator(path)) path += u'\\';
}

std::vector<std::u16string> listEntries(std::u16string_view list, bool trim, bool keepEmpty) {
  std::vector<std::u16string> out;
  std::u16string text(list);
  // Sized for the whole text plus a terminator, so a list that is one single entry still fits.
  std::u16string token(text.size() + 1, u'\0');
  const WChar* blanks = trim ? u" \t" : nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t used = qvStringToken_getTTokenExt(token.data(), text.c_str() + pos, blanks, blanks, nullptr,
                                             u";", nullptr, u"\"");
    // A call that consumes nothing ends the loop; otherwise pos would stand still and the loop
    // would not finish.
    if (used == 0) break;
    pos += used;
    std::u16string entry(token.c_str());
    if (!entry.empty() || keepEmpty) out.push_back(entry);
  }
  return out;
}

bool hasMacro(std::u16string_view text) {
  std::u16string t(text);
  return qvConfig_stringHasMacro(t.c_str());
}

// Text without a macro comes back unchanged, but a failed expansion gives an empty string and not
// the original text. The expanded text belongs to qvConfig, so it is copied before it is released.
std::u16string expandMacros(std::u16string_view text) {
  if (!hasMacro(text)) return std::u16string(text);
  std::u16string t(text);
  WCharP expanded = qvConfig_extExpandCfgVarNoFmt(t.c_str(), true);
  std::u16string out = expanded ? std::u16string(expanded) : std::u16string();
  qvConfig_free(expanded);
  return out;
}

// The text is split at ';' only when it holds a macro. A macro that expands to "c:\x\;d:\y\" gives
// "c:\x\", while a plain "a;b" comes back whole.
std::u16string expandFirstEntry(std::u16string_view text) {
  if (!hasMacro(text)) return std::u16string(text);
  std::vector<std::u16string> entries = listEntries(expandMacros(text), false);
  return entries.empty() ? std::u16string() : entries.front();
}

// False means the variable is not defined, and value is then left as it was; a defined but empty
// variable gives true with an empty value.
bool variableValue(WCharCP name, std::u16string& value) {
  WCharP expanded = qvConfig_getExpandedCfgVar(name);
  if (!expanded) return false;
  value = expanded;
  qvConfig_free(expanded);
  return true;
}

bool hasWildcard(std::u16string_view text) {
  std::u16string t(text);
  return qvStringMatch_findFirstWildCard(t.c_str(), QVSTRING_WILDCARD_Alternatives) != nullptr;
}

// Folder listings can hold "." and "..". The tree walks must skip them: following "." would list
// the same folder again without end, and ".." would lead out of the tree being copied or deleted.
bool isRealEntry(const findfileinfo& record) {
  std::u16string_view name(record.name);
  return !name.empty() && name != u"." && name != u"..";
}

int osRemoveFile(WCharCP path) { return rt_wremove(path) == 0 ? 0 : -1; }

int osRemoveDir(WCharCP path) { return rt_wrmdir(path) == 0 ? 0 : -1; }

// The runtime's rename never replaces an existing target.
int osRename(WCharCP oldPath, WCharCP newPath) { return rt_wrename(oldPath, newPath) == 0 ? 0 : -1; }

bool osCanWrite(WCharCP path) { return rt_waccess(path, 2) == 0; }

// Null and text that cannot be converted both give an empty string. Callers for which null means
// something else must test the pointer themselves, as qvFile_buildNameA does.
std::u16string wideOf(const char* text) {
  if (!text) return u"";
  WChar buf[kPathChars];
  if (qvTChar_frommbs(buf, text, kPathChars) == static_cast<size_t>(-1)) return u"";
  return buf;
}

}  // namespace qvFileImpl

namespace {

// Message texts.
constexpr const WChar* kMsgOpenForWrite =
    u"WARNING: Couldn't write to output file:\n '%s'\n\nPlease check that you have the necessary "
    u"privileges to write to this location, and that no other user has this file locked.\n\nDo you "
    u"wish to retry?";
constexpr const WChar* kMsgNoSourceFiles = u"WARNING: Couldn't find source files for copy operation:\n\n '%s'";
// Takes the source first and the destination second, the reverse of the argument order of
// mdlFile_copy.
constexpr const WChar* kMsgCopyFailed =
    u"WARNING: Could not copy local file:\n '%s'\nto this location:\n '%s'\n\nMake sure that no other "
    u"program (e.g. MicroStation) is currently using this file and press 'OK' to try again.";
constexpr const WChar* kMsgDeleteFailed =
    u"WARNING: The file:\n '%s'\ncould not be deleted. Check your login privileges and ensure no other "
    u"user has locked this file.\n\nRetry?";

// The characters a Windows file name cannot hold, in the order they are looked for.
constexpr const WChar kIllegalChars[] = u"\\/:?%*\"<>|";
// The characters qvFile_sanitiseName replaces.
constexpr const WChar kSanitisedChars[] = u"\\/?%*:|\"<>. ";
// Device names Windows reserves, whatever the case.
constexpr const WChar* kReservedNames[] = {
    u"CON",  u"PRN",  u"AUX",  u"NUL",  u"COM1", u"COM2", u"COM3", u"COM4", u"COM5", u"COM6", u"COM7",
    u"COM8", u"COM9", u"LPT1", u"LPT2", u"LPT3", u"LPT4", u"LPT5", u"LPT6", u"LPT7", u"LPT8", u"LPT9"};

// The pause between two looks at the file in the waiting functions, in host ticks.
constexpr uint32_t kPauseTicks = 12;

// A single quote character passes too, being first and last at once; qvFile_unquote therefore asks
// for at least two characters before it strips a pair.
bool isQuotedText(std::u16string_view t) { return !t.empty() && t.front() == u'"' && t.back() == u'"'; }

// Copies a text of the build's character type (at most 255 characters) for the W twins.
std::u16string bounded(WCharCP text) { return std::u16string(view(text).substr(0, kPathChars - 1)); }

// Wide text back to 8-bit text (locale), at most 255 characters, for the A twins.
void narrowInto(char* out, std::u16string_view text) {
  // A null out is an output the caller does not want. Any other out must have room for kPathChars
  // bytes; text that cannot be converted leaves it empty.
  if (!out) return;
  std::u16string t(text.substr(0, kPathChars - 1));
  if (qvTChar_tombs(out, t.c_str(), kPathChars) == static_cast<size_t>(-1)) out[0] = '\0';
}

// Lists a pattern into a vector of records.
bool listRecords(std::u16string_view pattern, int flags, std::vector<findfileinfo>& out) {
  // Cleared first, so a failed listing leaves no records of an earlier one behind.
  out.clear();
  std::u16string p(pattern);
  findfileinfo* records = nullptr;
  int count = 0;
  int status = qvFile_findFiles(&records, &count, p.c_str(), flags);
  // The records are copied into the vector so that the host array is released here, and the tree
  // walks can recurse without holding host memory.
  if (status == 0 && records)
    for (int i = 0; i < count; ++i) out.push_back(records[i]);
  dlmSystem_mdlFree(records);
  return status == 0;
}

bool isDirectoryEntry(const findfileinfo& record) { return (record.attributes & FILEATTR_DIRECTORY) != 0; }

// An empty path, a path whose attributes cannot be read and a folder all give false.
bool isExistingFile(std::u16string_view path) {
  std::u16string p(path);
  uint32_t attributes = 0;
  return !p.empty() && mdlFile_getFileAttributes(p.c_str(), &attributes) == 0 &&
         (attributes & FILEATTR_DIRECTORY) == 0;
}

// Keeps the first failure of a sequence of steps.
void keepFirstFailure(int& result, int step) {
  // A result of 0 is success. The steps 0, kError, 0 leave kError: the second step sets it, and
  // the third no longer changes it.
  if (result == 0) result = step;
}

// One set of counters is shared by every level of a copy, so the totals cover the whole tree. The
// pointers must not be null, since they are written without a test; qvFile_copyExt puts locals in
// place of missing ones.
struct CopyCounters {
  int* copied;
  int* created;
  int* cancelled;
};

// Declared ahead because copyTree and copyFolderContent call each other, going one folder level
// deeper each round.
int copyTree(WCharCP destination, WCharCP source, int flags, bool prompt, const CopyCounters& counters);

// Copies the sub-folders and then the files of a source folder into a target folder; a kind of
// entry the folder does not hold is skipped.
int copyFolderContent(const std::u16string& target, const std::u16string& sourceFolder, bool prompt,
                      const CopyCounters& counters) {
  int result = 0;
  const struct {
    const WChar* pattern;
    int flags;
  } kinds[] = {{u"*", QVFILE_FIND_Directories}, {u"*.*", QVFILE_FIND_Files}};
  for (const auto& kind : kinds) {
    std::u16string pattern = sourceFolder + kind.pattern;
    // Asked first because copyTree treats a failed listing as an error and, with prompt set, shows
    // a message for it. A folder with files but no sub-folders would otherwise count as a failed
    // copy.
    if (!qvFile_matchProperties(pattern.c_str(), kind.flags)) continue;
    int cancelledBefore = *counters.cancelled;
    keepFirstFailure(result, copyTree(target.c_str(), pattern.c_str(), kind.flags, prompt, counters));
    // A cancel and an ordinary failure both give kError, so the growing cancel count is what tells
    // them apart. After a cancel in the sub-folders the files of this folder are not started.
    if (*counters.cancelled != cancelledBefore) break;
  }
  return result;
}

// One file copy with the retry prompt; false when the user cancelled.
bool copyOneFile(const std::u16string& to, const std::u16string& from, bool prompt, const CopyCounters& counters,
                 int& result) {
  // Returning true means "go on with the next entry", not "copied": without prompting, a failed
  // file is noted in result and the copy carries on. With prompting, each answer other than Cancel
  // tries the same file again, without a limit.
  for (;;) {
    if (mdlFile_copy(to.c_str(), from.c_str()) == 0) {
      ++*counters.copied;
      return true;
    }
    if (!prompt) {
      keepFirstFailure(result, kError);
      return true;
    }
    if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxOKCancel, MessageBoxIconType_Question, kMsgCopyFailed, from.c_str(), to.c_str()) ==
        ACTIONBUTTON_CANCEL) {
      ++*counters.cancelled;
      keepFirstFailure(result, kError);
      return false;
    }
  }
}

// Lists the source, then works out a source and a destination path for each entry. Files go to
// copyOneFile; folders are created and handed to copyFolderContent, which calls back here with
// patterns for their sub-folders and files. A cancel returns at once through all levels, while
// other failures are kept in result and the loop goes on.
int copyTree(WCharCP destination, WCharCP source, int flags, bool prompt, const CopyCounters& counters) {
  std::vector<findfileinfo> entries;
  if (!listRecords(view(source), flags, entries)) {
    if (prompt) qvDialog_openMessageBoxV(DIALOGID_MsgBox, MessageBoxIconType_Warning, kMsgNoSourceFiles, source);
    return kError;
  }
  // From here on the paths are needed with macros replaced, and as a single path, since they are
  // split into parts and joined again with each entry's name.
  const std::u16string sourceText = expandFirstEntry(view(source));
  const std::u16string destinationText = expandFirstEntry(view(destination));
  const PathParts src = splitPath(sourceText);
  const PathParts dst = splitPath(destinationText);
  const bool wildcardSource = hasWildcard(sourceText);
  const bool severalEntries = entries.size() > 1;

  int result = 0;
  for (const findfileinfo& entry : entries) {
    if (!isRealEntry(entry)) continue;
    // A source that ends in a separator has no name part; the item is then that folder itself and
    // the entry's name is left out.
    std::u16string sourceItem = joinPath(src.device, src.directory, src.name.empty() ? u"" : entry.name, u"");
    std::u16string destinationItem = destinationText;
    if (wildcardSource) {
      // With a wildcard source just the device and directory of the destination are used, and the
      // entry supplies the name: "c:\a\*.txt" copied to "d:\b\" puts x.txt at "d:\b\x.txt".
      destinationItem = joinPath(dst.device, dst.directory, entry.name, u"");
      if (isDirectoryEntry(entry)) ensureSeparator(destinationItem);
    }

    const bool folderCopy = qvFile_pathIsDirectory(sourceItem.c_str());
    if (folderCopy) ensureSeparator(sourceItem);
    // Taken before anything is created, because the choice of target below depends on whether the
    // destination was there beforehand.
    const bool destinationIsFolder = qvFile_pathIsDirectory(destinationItem.c_str());
    if (destinationIsFolder) {
      ensureSeparator(destinationItem);
    } else if (folderCopy) {
      // A missing destination of a folder copy is created here and becomes the copy itself.
      int made = qvFile_mkdir(destinationItem.c_str());
      if (made == 0) ++*counters.created;
      keepFirstFailure(result, made);
    }

    if (folderCopy) {
      // A folder copied onto an existing folder lands in a sub-folder of its own name; with a
      // wildcard source the destination item already is that sub-folder.
      std::u16string target = destinationItem;
      // Copying "c:\a\sub" to an existing "d:\b\" fills "d:\b\sub\". If "d:\b\" did not exist, it
      // was made above and receives the contents of sub directly.
      if (destinationIsFolder && !wildcardSource) target = destinationItem + entry.name;
      // The separator is needed by the next level: copyTree splits this target and keeps its
      // directory part, so a last part without a separator would be taken for a file name and
      // lost.
      ensureSeparator(target);
      if (!qvFile_pathIsDirectory(target.c_str())) {
        int made = qvFile_mkdir(target.c_str());
        if (made == 0) ++*counters.created;
        keepFirstFailure(result, made);
      }
      int cancelledBefore = *counters.cancelled;
      keepFirstFailure(result, copyFolderContent(target, sourceItem, prompt, counters));
      // The cancel is already in result and in the counter; returning here keeps the remaining
      // entries from being copied.
      if (*counters.cancelled != cancelledBefore) return result;
      continue;
    }

    std::u16string destinationFile;
    // Several entries cannot share one destination name, so each keeps its own name in the
    // destination's folder. A single plain source may be given a new name, which is the last
    // branch below.
    if (severalEntries || wildcardSource) {
      destinationFile = joinPath(dst.device, dst.directory, entry.name, u"");
    } else if (destinationIsFolder) {
      qvFile_ensurePathExists(destinationItem.c_str(), true);
      destinationFile = destinationItem + entry.name;
    } else {
      // The destination is a file name here, so its folder is made first if it is missing. An
      // empty folder part needs nothing made.
      std::u16string folder = folderOf(destinationItem);
      if (!folder.empty() && !qvFile_pathIsDirectory(folder.c_str()) && qvFile_mkdir(folder.c_str()) == 0)
        ++*counters.created;
      destinationFile = destinationItem;
    }
    std::u16string from = sourceItem;
    // Drops the first and last character, as the copy is given the bare path without quotes.
    if (isQuotedText(from)) from = from.substr(1, from.size() - 2);
    if (!copyOneFile(destinationFile, from, prompt, counters, result)) return result;
  }
  return result;
}

// Works depth first: a folder can be removed only once it is empty, so its files and then its
// sub-folders go before the folder itself. A listing that fails gives kError, which is why the
// recursion below asks qvFile_matchProperties first. The two counters must not be null.
int removeTree(WCharCP path, int flags, bool prompt, int* deleted, int* foldersDeleted) {
  std::vector<findfileinfo> entries;
  if (!listRecords(view(path), flags, entries)) return kError;
  const std::u16string pathText = expandFirstEntry(view(path));
  const PathParts parts = splitPath(pathText);
  int result = 0;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const findfileinfo& entry = *it;
    if (!isRealEntry(entry)) continue;
    // A path ending in a separator has no name part and stands for the folder itself, so it is
    // used as it is and not joined with the entry's name.
    std::u16string full = parts.name.empty() && isDirectoryEntry(entry)
                              ? pathText
                              : joinPath(parts.device, parts.directory, entry.name, u"");
    // Folders are touched only when the flags ask for them. Without that flag a folder entry also
    // fails the file test below and is left alone.
    if ((flags & QVFILE_FIND_Directories) && qvFile_pathIsDirectory(full.c_str())) {
      std::u16string folder = full;
      ensureSeparator(folder);
      // An empty folder has nothing to list: only failed deletes count.
      const struct {
        const WChar* pattern;
        int flags;
      } kinds[] = {{u"*.*", QVFILE_FIND_Files}, {u"*", QVFILE_FIND_Directories}};
      for (const auto& kind : kinds) {
        std::u16string pattern = folder + kind.pattern;
        if (qvFile_matchProperties(pattern.c_str(), kind.flags))
          keepFirstFailure(result, removeTree(pattern.c_str(), kind.flags, prompt, deleted, foldersDeleted));
      }
      // If something inside could not be deleted, removing the folder fails as well; result then
      // still holds the earlier failure. The -1 of qvFile_removeDir becomes kError, the code used
      // by the rest of this function.
      int removed = qvFile_removeDir(full.c_str());
      if (removed == 0) ++*foldersDeleted;
      keepFirstFailure(result, removed == 0 ? 0 : kError);
    } else if (isExistingFile(full)) {
      for (;;) {
        if (osRemoveFile(full.c_str()) == 0) {
          ++*deleted;
          break;
        }
        // Without prompting, one failed attempt is enough. With prompting, Cancel gives up this
        // file alone and the loop goes on with the other entries, unlike a cancelled copy, which
        // stops as a whole.
        if (!prompt || qvDialog_openMessageBoxV(DIALOGID_MsgBoxConfirm, MessageBoxIconType_Warning, kMsgDeleteFailed, full.c_str()) ==
                           ACTIONBUTTON_CANCEL) {
          keepFirstFailure(result, kError);
          break;
        }
      }
    }
  }
  return result;
}

// The formatted writer: at most n characters, formatted into a stack area when n is small and
// into a host-heap area of n + 3 characters otherwise.
int writeFormatted(rt_FILE* stream, WCharCP format, size_t n, va_list args) {
  constexpr size_t kStackChars = 1022;
  WChar stackArea[kStackChars];
  WCharP heap = nullptr;
  // Up to 1021 characters fit the stack area with their terminator; from 1022 on the heap is used.
  // If that memory cannot be had, nothing is written and the result is 0.
  if (n >= kStackChars) {
    heap = static_cast<WCharP>(dlmSystem_mdlMalloc((n + 3) * sizeof(WChar)));
    if (!heap) return 0;
  }
  WCharP buffer = heap ? heap : stackArea;
  int formatted = qvTChar_vsnprintf(buffer, n, format, args);
  // An empty or failed format writes nothing and gives 0; otherwise the result is that of
  // qvTChar_fputs.
  int result = formatted > 0 ? qvTChar_fputs(buffer, stream) : 0;
  dlmSystem_mdlFree(heap);
  return result;
}

// Callback for the watch list; userData must point to a bool. It sets the flag and does not reset
// it, so one reported change is enough however many calls follow.
int recordChange(WCharCP file, FileChangeRecord const* change, void* userData) {
  if (file && change) *static_cast<bool*>(userData) = true;
  return 0;
}

// One ';'-candidate folder list of a variable: the entries of its expanded value (or the whole
// value when it holds no ';'), blanks around them removed, at most 255 characters each.
std::vector<std::u16string> candidateFolders(WCharCP variable, bool& defined) {
  std::u16string value;
  defined = variableValue(variable, value);
  std::vector<std::u16string> out;
  if (!defined) return out;
  // A value without ';' is taken as it stands, blanks included. A variable that is defined but
  // empty therefore gives one empty candidate, not an empty list.
  if (value.find(u';') == std::u16string::npos) {
    out.push_back(value);
  } else {
    out = listEntries(value, true);
  }
  for (std::u16string& c : out) c = c.substr(0, kPathChars - 1);
  return out;
}

}  // namespace

extern "C" {

// --- name building and splitting ---------------------------------------------------------------

QV_EXPORT void qvFile_buildName(WCharP out, WCharCP device, WCharCP directory, WCharCP name, WCharCP extension) {
  if (!out) return;
  WChar dir[260];
  // Only the directory has its quotes removed, and that on a local copy, since the caller's text
  // is const. The limit of 259 characters plus the terminator fills dir exactly.
  if (directory && isQuotedText(directory)) {
    copyOut(directory, dir, 259);
    qvFile_unquote(dir);
    directory = dir;
  }
  mdlFile_buildName(out, device, directory, name, extension);
}

QV_EXPORT void qvFile_buildNameW(WCharP out, WCharCP device, WCharCP directory, WCharCP name, WCharCP extension) {
  qvFile_buildName(out, device, directory, name, extension);
}

QV_EXPORT void qvFile_buildNameA(char* out, const char* device, const char* directory, const char* name,
                       const char* extension) {
  if (!out) return;
  qvText::guarded(0, [&] {
    std::u16string d = wideOf(device), dir = wideOf(directory), n = wideOf(name), e = wideOf(extension);
    WChar built[kPathChars];
    // qvFile_buildName reports no result, so the buffer starts empty and a build that writes
    // nothing gives an empty text instead of stray memory.
    built[0] = u'\0';
    // wideOf turns null into an empty string, so the original pointers are tested here to pass a
    // missing part on as null.
    qvFile_buildName(built, device ? d.c_str() : nullptr, directory ? dir.c_str() : nullptr,
                     name ? n.c_str() : nullptr, extension ? e.c_str() : nullptr);
    narrowInto(out, built);
    return 0;
  });
}

QV_EXPORT void qvFile_parseName(WCharCP path, WCharP device, WCharP directory, WCharP name, WCharP extension) {
  // The outputs are emptied before path is read, so an output that is path itself would wipe the
  // input. Such a call returns with every buffer unchanged.
  if (path && (path == device || path == directory || path == name || path == extension)) return;
  // Done before the other checks, so that each later early return leaves empty parts and not old
  // contents. Outputs may be null.
  for (WCharP o : {device, directory, name, extension})
    if (o) o[0] = u'\0';
  if (!path) return;
  size_t length = rt_wcslen(path);
  WChar work[260];
  WCharCP text = path;
  // Short texts go to the host directly, or through work when quotes have to come off. The limit
  // of 256 keeps the copy within the 260 characters of work.
  if (length <= 256) {
    if (isQuotedText(view(path))) {
      copyOut(path, work, 257);
      mdlFile_unquoteString(work);
      text = work;
    }
  } else {
    // A long text is a ';'-list: its first entry stands for it.
    std::u16string_view all(path);
    size_t semicolon = all.find(u';');
    // The first entry has to end within the first 256 characters. In a list of 300 characters
    // whose first ';' is at index 40, the first 40 characters are split; without a ';' in reach
    // all parts stay empty.
    if (semicolon == std::u16string_view::npos || semicolon >= 256) return;
    copyOut(all.substr(0, semicolon), work, 255);
    text = work;
  }
  mdlFile_parseName(text, device, directory, name, extension);
}

QV_EXPORT void qvFile_parseNameW(WCharCP path, WCharP device, WCharP directory, WCharP name, WCharP extension) {
  qvFile_parseName(path, device, directory, name, extension);
}

QV_EXPORT void qvFile_parseNameA(const char* path, char* device, char* directory, char* name, char* extension) {
  // Unlike the wide form, an output may be path itself: it is not emptied here, and wideOf has
  // copied path before the outputs are written. The text goes straight to the host, without
  // unquoting and without the treatment of long lists.
  for (char* o : {device, directory, name, extension})
    if (o && o != path) o[0] = '\0';
  if (!path) return;
  qvText::guarded(0, [&] {
    std::u16string p = wideOf(path);
    WChar d[MAXFILELENGTH], dir[MAXFILELENGTH], n[MAXFILELENGTH], e[MAXFILELENGTH];
    mdlFile_parseName(p.c_str(), d, dir, n, e);
    narrowInto(device, d);
    narrowInto(directory, dir);
    narrowInto(name, n);
    narrowInto(extension, e);
    return 0;
  });
}

// --- path texts ----------------------------------------------------------------------------------

QV_EXPORT int qvFile_ensureLastDirSeparator(WCharP path) {
  if (!path || !*path) return kError;
  size_t length = rt_wcslen(path);
  // A path that already ends in a separator gives kError and stays unchanged, so a result other
  // than 0 does not mean that the separator is missing. Otherwise the buffer needs room for one
  // more character.
  if (path[length - 1] == u'\\') return kError;
  path[length] = u'\\';
  path[length + 1] = u'\0';
  return 0;
}

QV_EXPORT int qvFile_ensureLastDirSeparatorA(char* path) {
  if (!path || !*path) return kError;
  size_t length = std::strlen(path);
  if (path[length - 1] == '\\') return kError;
  path[length] = '\\';
  path[length + 1] = '\0';
  return 0;
}

// Removes one separator: "c:\a\" becomes "c:\a" and "c:\" becomes "c:". A path without one at its
// end is left alone and gives kError.
QV_EXPORT int qvFile_stripLastDirSeparator(WCharP path) {
  if (!path || !*path) return kError;
  size_t length = rt_wcslen(path);
  if (path[length - 1] != u'\\') return kError;
  path[length - 1] = u'\0';
  return 0;
}

// size counts characters including the terminator. Text that does not fit is cut, and the result
// is still 0. With a null directory, relative is appended to what out already holds. A separator
// at the start of relative is kept, so "c:\a" and "\b" give "c:\a\\b".
QV_EXPORT int qvFile_appendPaths(WCharP out, WCharCP directory, WCharCP relative, bool endWithSeparator, size_t size) {
  if (!out || size == 0) return kError;
  const size_t maxChars = size - 1;
  size_t length;
  if (directory) {
    length = rt_wcslen(directory);
    if (length > maxChars) length = maxChars;
    // directory may be out itself, in which case the text is already in place; memmove also copes
    // with a partial overlap.
    if (directory != out) std::memmove(out, directory, length * sizeof(WChar));
    out[length] = u'\0';
    if (length > 0 && length < maxChars && out[length - 1] != u'\\') {
      out[length] = u'\\';
      out[length + 1] = u'\0';
    }
  } else {
    length = rt_wcslen(out);
  }
  if (relative) {
    size_t current = rt_wcslen(out);
    // Leaves room for a separator and the terminator; length was measured before the separator was
    // added. With size 10 and "c:\a", length is 4 and room is 4: "c:\a\" plus 4 characters makes
    // 9, and the terminator takes the tenth place.
    size_t room = size >= length + 2 ? size - length - 2 : 0;
    if (current + room > maxChars) room = current < maxChars ? maxChars - current : 0;
    size_t add = rt_wcslen(relative);
    if (add > room) add = room;
    std::memmove(out + current, relative, add * sizeof(WChar));
    out[current + add] = u'\0';
  }
  if (endWithSeparator) {
    size_t current = rt_wcslen(out);
    // An empty text gets no separator, and neither does one that already fills the buffer.
    if (current > 0 && current < maxChars && out[current - 1] != u'\\') {
      out[current] = u'\\';
      out[current + 1] = u'\0';
    }
  }
  return 0;
}

// Looks for a backslash alone, so "c:x" and "a/b" count as having no path.
QV_EXPORT bool qvFile_hasPath(WCharCP name) { return name && rt_wcschr(name, u'\\') != nullptr; }

QV_EXPORT bool qvFile_isQuoted(WCharCP text) { return text && isQuotedText(text); }

QV_EXPORT int qvFile_unquote(WCharP text) {
  if (!text) return 0;
  // Pairs are stripped until none is left, so a doubly quoted text loses both. The result is 1 as
  // soon as one pair was removed; a host call that fails ends the loop.
  int removed = 0;
  while (rt_wcslen(text) >= 2 && isQuotedText(text) && mdlFile_unquoteString(text) == 0) removed = 1;
  return removed;
}

QV_EXPORT int qvFile_getParentDir(WCharP out, WCharCP path, bool keepSeparator) {
  if (!out || !path) return kError;
  // Works on a copy of at most 255 characters, so out may be path itself.
  std::u16string copy = bounded(path);
  // A separator at the end is dropped first, so that "c:\a\b\" gives "c:\a", or "c:\a\" with
  // keepSeparator, and not the folder itself. If no separator is left, as with "c:\", out receives
  // the remaining "c:" and the result is kError.
  if (endsWithSeparator(copy)) copy.pop_back();
  size_t cut = copy.rfind(u'\\');
  int result = kError;
  if (cut != std::u16string::npos) {
    copy.resize(keepSeparator ? cut + 1 : cut);
    result = 0;
  }
  copyOut(copy, out);
  return result;
}

QV_EXPORT int qvFile_getParentDirName(WCharP out, WCharCP path) {
  if (!out || !path) return kError;
  uint32_t attributes = 0;
  if (mdlFile_getFileAttributes(path, &attributes) != 0) return kError;
  std::u16string folder;
  if (attributes != 0) {
    folder = bounded(path);
    if (endsWithSeparator(folder)) folder.pop_back();
  } else {
    WChar parent[kPathChars];
    qvFile_getParentDir(parent, path, false);
    folder = parent;
  }
  // The name is what follows the last separator, so "c:\a\b" gives "b". A folder text without a
  // separator has no such part, and out is then not written.
  size_t cut = folder.rfind(u'\\');
  if (cut == std::u16string::npos) return kError;
  copyOut(std::u16string_view(folder).substr(cut + 1), out);
  return 0;
}

QV_EXPORT WCharCP qvFile_containsIllegalChars(WCharCP fileName) {
  if (!fileName) return nullptr;
  // The search goes by the order of the table and not of the name: for "a*b\c" the result points
  // at the backslash, because it stands before '*' in the table.
  for (const WChar* c = kIllegalChars; *c; ++c)
    if (WCharCP found = rt_wcschr(fileName, *c)) return found;
  return nullptr;
}

QV_EXPORT bool qvFile_nameIsValidForWindows(WCharCP fileName, WCharP reason, size_t reasonSize) {
  if (!fileName) return false;
  // Every refusal ends here: the reason is written if the caller gave a buffer, and the result is
  // false. On success reason is not touched.
  auto fail = [&](WCharCP format, auto... args) {
    if (reason && reasonSize > 0) qvTChar_snprintf(reason, reasonSize - 1, format, args...);
    return false;
  };
  // The checks run from here in a fixed order, so a name with several problems reports the first
  // one met. The empty name must come first, since the later checks read fileName[length - 1].
  size_t length = rt_wcslen(fileName);
  if (length == 0) return fail(u"Windows file names cannot be empty.");
  if (length >= 256) return fail(u"Windows file names must be less than 256 characters.");
  if (WCharCP illegal = qvFile_containsIllegalChars(fileName))
    return fail(u"Windows file names cannot contain the character '%c'.", static_cast<int>(*illegal));
  if (fileName[length - 1] == u' ') return fail(u"Windows file names cannot end with a space ' ' character.");
  if (fileName[length - 1] == u'.') return fail(u"Windows file names cannot end with a dot '.' character.");
  for (WCharCP reserved : kReservedNames)
    if (rt_wcsicmp(fileName, reserved) == 0)
      return fail(u"Windows file names cannot match the reserved keyword: '%s'", fileName);
  return true;
}

QV_EXPORT int qvFile_sanitiseName(WCharP out, WCharCP name, WChar replacement) {
  if (!out || !name) return kError;
  // The replacement is passed on as a text of one character. Dots and blanks are in the table too:
  // with '_', "a b.txt" becomes "a_b_txt", so a caller that wants to keep the extension must add
  // it afterwards.
  const WChar with[2] = {replacement, u'\0'};
  int result = qvString_replaceChars(out, name, kSanitisedChars, with, false);
  if (rt_wcslen(out) > kPathChars - 1) out[kPathChars - 1] = u'\0';
  return result;
}

// --- existence, folders, copy, delete, rename ------------------------------------------------------

QV_EXPORT bool qvFile_matchProperties(WCharCP path, int findFlags) {
  if (!path) return false;
  return qvText::guarded(false, [&] {
    // The path may be a pattern. Only real entries count, so the pattern "*" in a folder that
    // lists nothing but "." and ".." gives false; the copy and delete walks rely on this to skip
    // empty folders.
    std::vector<findfileinfo> entries;
    if (!listRecords(path, findFlags, entries)) return false;
    for (const findfileinfo& e : entries)
      if (isRealEntry(e)) return true;
    return false;
  });
}

// Goes through the file search, so a pattern such as "c:\a\*.txt" is true when at least one file
// matches.
QV_EXPORT bool qvFile_exists(WCharCP path) { return path && qvFile_matchProperties(path, QVFILE_FIND_Files); }

QV_EXPORT bool qvFile_existsW(WCharCP path) {
  if (!path) return false;
  return qvText::guarded(false, [&] { return qvFile_exists(bounded(path).c_str()); });
}

QV_EXPORT bool qvFile_existsA(const char* path) {
  if (!path) return false;
  return qvText::guarded(false, [&] { return qvFile_exists(wideOf(path).c_str()); });
}

QV_EXPORT bool qvFile_dirExists(WCharCP path) { return path && qvFile_matchProperties(path, QVFILE_FIND_Directories); }

QV_EXPORT bool qvFile_dirExistsW(WCharCP path) {
  if (!path) return false;
  return qvText::guarded(false, [&] { return qvFile_dirExists(bounded(path).c_str()); });
}

// Asks for the attributes of this one path instead of searching, unlike qvFile_dirExists. A null
// or empty path and one whose attributes cannot be read give false.
QV_EXPORT bool qvFile_pathIsDirectory(WCharCP path) {
  uint32_t attributes = 0;
  return path && *path && mdlFile_getFileAttributes(path, &attributes) == 0 &&
         (attributes & FILEATTR_DIRECTORY) != 0;
}

QV_EXPORT int qvFile_mkdir(WCharCP path) {
  if (!path) return kError;
  return nlWinAPI_makeDirectory(path);
}

QV_EXPORT int qvFile_mkdirW(WCharCP path) {
  if (!path) return kError;
  return qvText::guarded(kError, [&] { return qvFile_mkdir(bounded(path).c_str()); });
}

QV_EXPORT int qvFile_ensurePathExists(WCharCP folder, bool create) {
  if (!folder) return kError;
  // An existing folder is success, so repeated calls do no harm. With create false the function is
  // a plain test.
  if (qvFile_matchProperties(folder, QVFILE_FIND_Directories)) return 0;
  if (!create) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string copy = bounded(folder);
    // The separator is taken off before the folder is made. A text that was nothing but a
    // separator is then empty and gives kError.
    if (endsWithSeparator(copy)) copy.pop_back();
    if (copy.empty()) return kError;
    return qvFile_mkdir(copy.c_str());
  });
}

// Folders are made through the file system: the same chain as qvFile_mkdir.
QV_EXPORT int qvFile_VBAMakeDirectory(WCharCP path) {
  if (!path || !*path) return kError;
  return qvFile_mkdir(path);
}

// The folder is removed through the file system (it must be empty).
QV_EXPORT int qvFile_VBARemoveDirectory(WCharCP path) {
  if (!qvFile_pathIsDirectory(path)) return kError;
  return osRemoveDir(path) == 0 ? 0 : kError;
}

// Fails with -1 and not with kError, so callers should compare with 0. The folder must be empty;
// qvFile_remove deletes the contents as well.
QV_EXPORT int qvFile_removeDir(WCharCP path) { return path ? osRemoveDir(path) : -1; }

QV_EXPORT int qvFile_rename(WCharCP oldPath, WCharCP newPath) {
  return oldPath && newPath ? osRename(oldPath, newPath) : -1;
}

// Counts the direct sub-folders, not those further down. A folder that cannot be listed gives 0,
// the same as one without sub-folders.
QV_EXPORT int qvFile_countSubDirs(WCharCP folder) {
  if (!folder) return 0;
  return qvText::guarded(0, [&] {
    std::u16string pattern(folder);
    ensureSeparator(pattern);
    pattern += u"*";
    std::vector<findfileinfo> entries;
    if (!listRecords(pattern, QVFILE_FIND_Directories, entries)) return 0;
    int count = 0;
    for (const findfileinfo& e : entries)
      if (isRealEntry(e)) ++count;
    return count;
  });
}

QV_EXPORT int qvFile_copy(WCharCP destination, WCharCP source, int findFlags, bool prompt) {
  return qvFile_copyExt(destination, source, findFlags, prompt, nullptr, nullptr, nullptr);
}

QV_EXPORT int qvFile_copyExt(WCharCP destination, WCharCP source, int findFlags, bool prompt, int* filesCopied,
                   int* foldersCreated, int* cancelled) {
  if (!destination || !source) return kError;
  int ownCopied = 0, ownCreated = 0, ownCancelled = 0;
  // Missing counters are replaced by the locals above. Counters the caller supplies are not set to
  // 0 here, so several copies can add up in them and the caller must give them their starting
  // value.
  CopyCounters counters{filesCopied ? filesCopied : &ownCopied, foldersCreated ? foldersCreated : &ownCreated,
                        cancelled ? cancelled : &ownCancelled};
  return qvText::guarded(kError, [&] { return copyTree(destination, source, findFlags, prompt, counters); });
}

QV_EXPORT int qvFile_remove(WCharCP path, int findFlags, bool prompt, int* filesDeleted, int* foldersDeleted) {
  if (!path) return kError;
  // Stand in for counters the caller left out, because removeTree adds to them without a test. As
  // with qvFile_copyExt, the caller's own counters are added to and not reset.
  int ownDeleted = 0, ownFolders = 0;
  return qvText::guarded(kError, [&] {
    return removeTree(path, findFlags, prompt, filesDeleted ? filesDeleted : &ownDeleted,
                      foldersDeleted ? foldersDeleted : &ownFolders);
  });
}

// --- search along folders and variables ------------------------------------------------------------

QV_EXPORT int qvFile_find(WCharP out, WCharCP name, WCharCP searchPathVariable, WCharCP defaultExtension) {
  if (!name) return kError;
  return qvText::guarded(kError, [&] {
    // Without a default extension the one in the name itself is used; if that is empty too, the
    // host gets null.
    std::u16string extension = defaultExtension ? std::u16string(defaultExtension) : splitPath(name).extension;
    std::u16string lookedUp(name);
    if (hasMacro(lookedUp)) {
      WCharP expanded = qvConfig_getExpandedCfgVar(name);
      if (!expanded) return kError;
      lookedUp = expanded;
      qvConfig_free(expanded);
    }
    WChar found[MAXFILELENGTH];
    if (mdlFile_find(found, lookedUp.c_str(), searchPathVariable, extension.empty() ? nullptr : extension.c_str(),
                     0) == 0) {
      // out may be null, so the function can also be used just to test whether the file can be
      // found.
      copyOut(found, out);
      return 0;
    }
    // Only a call without a default extension may be answered with a folder; a given extension
    // means that a file is wanted.
    if (!defaultExtension && qvFile_dirExists(name)) {
      copyOut(name, out);
      return 0;
    }
    return kError;
  });
}

QV_EXPORT int qvFile_getShortestPath(WCharP out, WCharCP path, WCharCP searchPath) {
  if (!out) return kError;
  return qvText::guarded(kError, [&] {
    if (path && searchPath) {
      PathParts parts = splitPath(view(path));
      std::u16string expanded = expandMacros(searchPath);
      // Looks for the search folder that, joined with the file's name, gives the path again,
      // ignoring case. For "c:\a\x.dgn" and the list "d:\b\;c:\a\" the second entry matches and
      // out becomes "x.dgn". The file must also exist there.
      for (const std::u16string& entry : listEntries(expanded, true)) {
        std::u16string candidate = joinPath(u"", entry, parts.name, parts.extension);
        int count = 0;
        if (!candidate.empty() && qvFile_findFiles(nullptr, &count, candidate.c_str(), QVFILE_FIND_Files) == 0 &&
            rt_wcsicmp(candidate.c_str(), path) == 0) {
          std::u16string shortForm = joinPath(u"", u"", parts.name, parts.extension);
          copyOut(shortForm, out);
          return 0;
        }
      }
    }
    // Without a match out receives the full path, so it is usable even though the result is
    // kError. The copy is skipped when both are the same buffer.
    if (path && out != path) copyOut(path, out);
    return kError;
  });
}

QV_EXPORT int qvFile_findRelativePathByVariable(WCharP out, WCharP folderOut, WCharCP path, WCharCP variable,
                                      bool onlyExisting) {
  if (!out || !path || !variable) return kError;
  return qvText::guarded(kError, [&] {
    // Copied before out is written, since out may be path itself. out then holds the unchanged
    // path for each later return with kError.
    std::u16string original(path);
    copyOut(original, out);
    bool defined = false;
    std::vector<std::u16string> candidates = candidateFolders(variable, defined);
    if (!defined) return kError;
    std::u16string best;
    bool kept = false;
    for (const std::u16string& candidate : candidates) {
      if (onlyExisting && !qvFile_pathIsDirectory(candidate.c_str())) continue;
      WChar relative[MAXFILELENGTH];
      if (mdlFile_findRelativePath(relative, original.c_str(), candidate.c_str()) != 0) continue;
      std::u16string form(relative);
      // A relative form equal to the path means that this folder shortened nothing, so it is no
      // candidate.
      if (form == original) continue;
      // The shortest form wins, and on equal length the earlier folder stays. folderOut is written
      // together with best, so the two belong to each other; without a match it is not touched.
      if (!kept || form.size() < best.size()) {
        best = form;
        kept = true;
        copyOut(candidate, folderOut);
      }
    }
    if (!kept) return kError;
    copyOut(best, out);
    return 0;
  });
}

QV_EXPORT int qvFile_resolveRelativePath(WCharP out, size_t outSize, WCharCP relative, WCharCP base) {
  if (!out || !relative || !base) return kError;
  return mdlFile_resolveRelativePath(out, outSize, relative, base);
}

QV_EXPORT int qvFile_resolveRelativePathByVariable(WCharP out, WCharP folderOut, WCharCP relative, WCharCP variable) {
  if (!out || !relative || !variable) return kError;
  return qvText::guarded(kError, [&] {
    std::u16string value;
    if (!variableValue(variable, value)) return kError;
    // The first folder that leads to an existing file wins, so the order of the entries matters
    // here, whereas qvFile_findRelativePathByVariable compares them all. Entries that are no
    // folders, or that lead to a folder instead of a file, are passed over.
    for (std::u16string entry : listEntries(value, true)) {
      entry = entry.substr(0, kPathChars - 1);
      if (!qvFile_pathIsDirectory(entry.c_str())) continue;
      WChar resolved[kPathChars];
      if (qvFile_resolveRelativePath(resolved, kPathChars - 1, relative, entry.c_str()) != 0) continue;
      if (!isExistingFile(resolved)) continue;
      copyOut(resolved, out);
      copyOut(entry, folderOut);
      return 0;
    }
    return kError;
  });
}

// --- streams -------------------------------------------------------------------------------------

QV_EXPORT rt_FILE* qvFile_fopen(WCharCP path, WCharCP mode) { return path && mode ? rt_wfopen(path, mode) : nullptr; }

QV_EXPORT rt_FILE* qvFile_wfopen(WCharCP path, WCharCP mode) { return path && mode ? rt_wfopen(path, mode) : nullptr; }

QV_EXPORT rt_FILE* qvFile_fopenWithRetry(WCharCP path, WCharCP mode) {
  if (!path || !mode) return nullptr;
  // Tries until the file opens or the user cancels, so null means that the user gave up or an
  // argument was missing.
  for (;;) {
    if (rt_FILE* stream = rt_wfopen(path, mode)) return stream;
    if (qvDialog_openMessageBoxV(DIALOGID_MsgBoxFileRetry, MessageBoxIconType_Warning, kMsgOpenForWrite, path) == ACTIONBUTTON_CANCEL)
      return nullptr;
  }
}

QV_EXPORT rt_FILE* qvFile_openCreate(WCharCP path, WCharCP mode) {
  if (!path || !*path || !mode) return nullptr;
  return qvText::guarded(static_cast<rt_FILE*>(nullptr), [&]() -> rt_FILE* {
    std::u16string folder = folderOf(path);
    // A path without a folder part goes straight to the open. Otherwise a missing folder is made
    // first, because opening a file does not create its folder.
    if (!folder.empty() && !qvFile_matchProperties(folder.c_str(), QVFILE_FIND_Directories)) {
      // The separator is removed before the folder is made, except from a lone "\", which would
      // become empty.
      if (endsWithSeparator(folder) && folder.size() > 1) folder.pop_back();
      if (qvFile_mkdir(folder.c_str()) != 0) return nullptr;
    }
    // The stream is opened with the mode the caller asked for.
    return rt_wfopen(path, mode);
  });
}

// A null stream gives EOF, the same as a close that failed, while most of the stream functions
// below answer null with 0.
QV_EXPORT int qvFile_fclose(rt_FILE* stream) { return stream ? rt_fclose(stream) : EOF; }

QV_EXPORT int qvFile_wfclose(rt_FILE* stream) { return qvFile_fclose(stream); }

// A null stream counts as not at its end, so a loop that runs until this is true needs its own
// null test.
QV_EXPORT int qvFile_feof(rt_FILE* stream) { return stream ? rt_feof(stream) : 0; }

QV_EXPORT int qvFile_fflush(rt_FILE* stream) { return stream ? rt_fflush(stream) : 0; }

QV_EXPORT int qvFile_fgetc(rt_FILE* stream) {
  if (!stream) return 0;
  // Read as unsigned, so that the byte 0xFF comes back as 255 and stays distinct from EOF. A null
  // stream gives 0, which looks like a zero byte.
  unsigned char c;
  return rt_fread(&c, 1, 1, stream) == 1 ? c : EOF;
}

QV_EXPORT uint16_t qvFile_fgetwc(rt_FILE* stream) { return stream ? rt_fgetwc(stream) : 0; }

// The position is narrowed to 32 bits, the width qvFile_fseek accepts, so it is meaningful up to 2
// GB.
QV_EXPORT int32_t qvFile_ftell(rt_FILE* stream) { return stream ? static_cast<int32_t>(rt_ftell(stream)) : 0; }

QV_EXPORT int qvFile_rewind(rt_FILE* stream) {
  if (stream) rt_rewind(stream);
  return 0;
}

QV_EXPORT int qvFile_fseek(rt_FILE* stream, int32_t offset, int origin) {
  return stream ? rt_fseek(stream, offset, origin) : 0;
}

QV_EXPORT size_t qvFile_fread(void* buffer, size_t itemSize, size_t itemCount, rt_FILE* stream) {
  return stream && buffer ? rt_fread(buffer, itemSize, itemCount, stream) : 0;
}

QV_EXPORT size_t qvFile_fwrite(const void* buffer, size_t itemSize, size_t itemCount, rt_FILE* stream) {
  return stream && buffer ? rt_fwrite(buffer, itemSize, itemCount, stream) : 0;
}

QV_EXPORT WCharP qvFile_fgets(WCharP buffer, int size, rt_FILE* stream) {
  return buffer && stream ? rt_fgetws(buffer, size, stream) : nullptr;
}

QV_EXPORT WCharP qvFile_readString(WCharP buffer, int size, rt_FILE* stream, bool keepNewline) {
  if (!buffer || !stream || size <= 0) return nullptr;
  // Cleared so that the length taken after the read is valid even when nothing was read; a failed
  // read then leaves an empty text.
  std::memset(buffer, 0, static_cast<size_t>(size) * sizeof(WChar));
  WCharP read = qvTChar_fgets(buffer, size, stream);
  size_t length = rt_wcslen(buffer);
  // Only a line feed is removed. A line longer than the buffer has none at this point, and its
  // rest comes with the next call.
  if (read && !keepNewline && length > 0 && buffer[length - 1] == u'\n') buffer[length - 1] = u'\0';
  return read;
}

QV_EXPORT WCharP qvFile_readWString(WCharP buffer, int size, rt_FILE* stream, bool keepNewline) {
  if (!buffer || !stream || size <= 0) return nullptr;
  std::memset(buffer, 0, static_cast<size_t>(size) * sizeof(WChar));
  // Differs from qvFile_readString in the reader alone: the runtime's wide fgets instead of the
  // qvTChar one. The treatment of the line end is the same.
  WCharP read = rt_fgetws(buffer, size, stream);
  size_t length = rt_wcslen(buffer);
  if (read && !keepNewline && length > 0 && buffer[length - 1] == u'\n') buffer[length - 1] = u'\0';
  return read;
}

QV_EXPORT char* qvFile_readStringA(char* buffer, int size, rt_FILE* stream, bool keepNewline) {
  if (!buffer || !stream || size <= 0) return nullptr;
  std::memset(buffer, 0, static_cast<size_t>(size));
  char* read = rt_fgets(buffer, size, stream);
  size_t length = std::strlen(buffer);
  if (read && !keepNewline && length > 0 && buffer[length - 1] == '\n') buffer[length - 1] = '\0';
  return read;
}

QV_EXPORT int qvFile_writeString(WCharCP text, rt_FILE* stream, bool addNewline) {
  // An empty text writes nothing at all, not even the newline, so addNewline cannot produce a
  // blank line.
  if (!text || !*text || !stream) return 0;
  int result = qvTChar_fputs(text, stream);
  size_t length = rt_wcslen(text);
  // Only a full CR LF counts as a line end. "a\r\n" gets nothing added, while "a\n" gets a second
  // newline. When one is added, the result is that of writing the newline and not the text.
  bool endsInCrLf = length >= 2 && text[length - 2] == u'\r' && text[length - 1] == u'\n';
  if (addNewline && !endsInCrLf) result = qvTChar_fputs(u"\n", stream);
  return result;
}

QV_EXPORT int qvFile_writeWString(WCharCP text, rt_FILE* stream, bool addNewline) {
  if (!text || !*text || !stream) return 0;
  int result = rt_fputws(text, stream);
  size_t length = rt_wcslen(text);
  bool endsInCrLf = length >= 2 && text[length - 2] == u'\r' && text[length - 1] == u'\n';
  // Writes the CR itself, where qvFile_writeString writes a line feed alone.
  if (addNewline && !endsInCrLf) result = rt_fputws(u"\r\n", stream);
  return result;
}

QV_EXPORT int qvFile_vfprintfn(rt_FILE* stream, WCharCP format, size_t n, va_list args) {
  if (!stream || !format) return 0;
  return writeFormatted(stream, format, n, args);
}

QV_EXPORT int qvFile_fprintf(rt_FILE* stream, WCharCP format, ...) {
  if (!stream || !format) return 0;
  va_list args, again;
  va_start(args, format);
  // Measuring uses up args, so the writing pass needs its own copy; reading args twice would be
  // undefined.
  va_copy(again, args);
  // The first pass measures the text, so that it is written uncut: "%d" with 1234 gives 4, which
  // is then the limit for the second pass.
  int length = qvTChar_vscprintf(format, args);
  int result = length > 0 ? qvFile_vfprintfn(stream, format, static_cast<size_t>(length), again) : 0;
  va_end(again);
  va_end(args);
  return result;
}

// The size argument has no effect: the text is measured as in qvFile_fprintf and written whole.
// The result is 0 whether or not anything was written.
QV_EXPORT int qvFile_fprintfn(rt_FILE* stream, size_t /*size*/, WCharCP format, ...) {
  if (!stream || !format) return 0;
  va_list args, again;
  va_start(args, format);
  va_copy(again, args);
  int length = qvTChar_vscprintf(format, args);
  if (length > 0) qvFile_vfprintfn(stream, format, static_cast<size_t>(length), again);
  va_end(again);
  va_end(args);
  return 0;
}

QV_EXPORT int qvFile_wfprintf(rt_FILE* stream, WCharCP format, ...) {
  if (!stream || !format) return 0;
  // The text is formatted in one pass into a fixed buffer of 4095 characters and a terminator, not
  // measured first as in qvFile_fprintf.
  constexpr size_t kMaxChars = 4095;
  WChar buffer[kMaxChars + 1];
  va_list args;
  va_start(args, format);
  int formatted = qvTChar_vsnprintf(buffer, kMaxChars, format, args);
  va_end(args);
  if (formatted <= 0) return 0;
  // Writes the 16-bit characters as they lie in memory, without the terminator. The result is the
  // number of characters written.
  return static_cast<int>(qvFile_fwrite(buffer, sizeof(WChar), rt_wcslen(buffer), stream));
}

// --- waiting -----------------------------------------------------------------------------------

QV_EXPORT int qvFile_waitForCreation(WCharCP path, uint32_t timeoutTicks) {
  if (!path) return kError;
  const uint32_t start = mdlSystem_getTicks();
  for (;;) {
    // Looks, pauses if the file is missing, and looks again before the time is checked. Even a
    // timeout of 0 therefore gives the file one pause in which to appear.
    if (!qvFile_exists(path)) mdlSystem_pauseTicks(kPauseTicks);
    if (qvFile_exists(path)) return 0;
    if (start + timeoutTicks < mdlSystem_getTicks()) return kError;
    // Lets the host handle its messages between the looks, so that it stays responsive during a
    // long wait.
    qvSystem_pumpMessages();
  }
}

QV_EXPORT int qvFile_waitForChange(WCharCP path, uint32_t timeoutTicks) {
  if (!path) return kError;
  FileWatchList* list = nullptr;
  if (mdlFile_createWatchList(&list) != 0 || !list) return kError;
  WChar watched[kPathChars];
  copyOut(path, watched);
  mdlFile_updateWatchList(list, watched, true);
  bool changed = false;
  const uint32_t start = mdlSystem_getTicks();
  while (mdlSystem_getTicks() < start + timeoutTicks) {
    if (mdlFile_getWatchedFileChanges(list, recordChange, &changed) != 0) break;
    mdlSystem_pauseTicks(kPauseTicks);
  }
  // Reached however the loop ends, so the list is released after a change, an early end and a
  // timeout alike.
  mdlFile_deleteWatchList(list);
  // The answer rests on the flag set by recordChange and not on how the loop ended; a loop that
  // stopped early without a recorded change gives kError, like a timeout.
  return changed ? 0 : kError;
}

QV_EXPORT int qvSystem_pumpMessages(void) {
  mdlSystem_pumpMessages();
  return 0;
}

}  // extern "C"
